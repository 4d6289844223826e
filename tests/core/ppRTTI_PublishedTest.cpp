// tests/core/ppRTTI_PublishedTest.cpp
// The script layer's published path: how a class's published properties are described, read,
// written and shown as text when no descriptor names them, and the record fillers.
#include "core/ppRTTI.h"
#include "core/ppRTTITable.h"
#include "core/ppRTTI_Core.h"
#include "core/ppBands.h"
#include "core/ppDB.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Event.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The order of the values matters: describe() lists their names in the same order, so ordinal 0 is
// shown as shLight and ordinal 1 as shDark. A value added here needs its name added there at the
// same place.
enum TScriptShade { shLight, shDark };

/// A component publishing one property of every kind a script meets.
class TScriptSubject : public vcl::Component
{
    VCL_CLASS(TScriptSubject, vcl::Component)
public:
    // Binds the published names to getters and setters. Where no type() follows, the kind comes
    // from the C++ type, which is enough for bool, int, float and QString. Amount and Total are
    // both double in C++, so each has to name its runtime type to be told apart, and Shade needs
    // one to know the names of its values.
    static void describe(vcl::ClassBuilder<TScriptSubject> &b)
    {
        static const vcl::TypeInfo &shade = vcl::defineEnum<TScriptShade>("TScriptShade", {"shLight", "shDark"});
        b.prop("Flag", &TScriptSubject::flag, &TScriptSubject::setFlag);
        b.prop("Count", &TScriptSubject::count, &TScriptSubject::setCount);
        b.prop("Ratio", &TScriptSubject::ratio, &TScriptSubject::setRatio);
        b.prop("Amount", &TScriptSubject::amount, &TScriptSubject::setAmount).type(vcl::types::currency());
        b.prop("Total", &TScriptSubject::total, &TScriptSubject::setTotal).type(vcl::types::extended());
        b.prop("Shade", &TScriptSubject::shade, &TScriptSubject::setShade).type(shade);
        b.prop("Label", &TScriptSubject::label, &TScriptSubject::setLabel);
        // Without a setter the property can be read but not written. It reads the same m_count as
        // Count, so a write to Count is accepted while one to Fixed is refused.
        b.prop("Fixed", &TScriptSubject::count);
        b.event("OnChange", &TScriptSubject::OnChange);
    }
    bool flag() const { return m_flag; }
    void setFlag(bool v) { m_flag = v; }
    int count() const { return m_count; }
    // The setter's check: a count is never negative.
    void setCount(int v) { m_count = std::max(0, v); }
    float ratio() const { return m_ratio; }
    void setRatio(float v) { m_ratio = v; }
    double amount() const { return m_amount; }
    void setAmount(double v) { m_amount = v; }
    double total() const { return m_total; }
    void setTotal(double v) { m_total = v; }
    TScriptShade shade() const { return m_shade; }
    void setShade(TScriptShade v) { m_shade = v; }
    QString label() const { return m_label; }
    void setLabel(const QString &v) { m_label = v; }
    vcl::NotifyEvent OnChange;

private:
    bool m_flag = true;
    int m_count = 3;
    // Widened to double, 0.1f is 0.10000000149011612. The expected text is "0.1", so the case
    // fails if the text is formed at double instead of single precision.
    float m_ratio = 0.1f;
    double m_amount = 12.5;
    // Two thirds has no exact binary form. The expected 0.66666666666666663 has the 17 significant
    // digits that are needed to read the same double back.
    double m_total = 2.0 / 3.0;
    TScriptShade m_shade = shDark;
    QString m_label = QStringLiteral("Sales");
};
VCL_DEFINE_CLASS(TScriptSubject)

struct PublishedCase
{
    // One row for each published property: the name as declared, the kind and type name its record
    // must carry, whether GetPropValue must succeed, and the text. An empty typeName means the
    // record names no type. An unreadable property, such as Amount, is expected to give an empty
    // text, not an error.
    const char *name;
    TraDataKind kind;
    const char *typeName;
    bool readable;
    const char *text;
};
void PrintTo(const PublishedCase &c, std::ostream *os) { *os << c.name; }

class PublishedPath : public ::testing::TestWithParam<PublishedCase>
{
protected:
    // The subject is made without an owner, so nothing else frees it. GoogleTest builds a new
    // fixture for each case, hence each row starts from the initial member values.
    void TearDown() override { subject->free(); }
    TScriptSubject *subject = vcl::make<TScriptSubject>();
};

// Asks the plain component descriptor, which has no entries for these names, so the answers come
// from what describe() published. The name is looked up in lower case and must come back as
// declared: "onchange" finds the record named OnChange.
TEST_P(PublishedPath, DescribedReadAndShownByKind)
{
    const PublishedCase &c = GetParam();
    const TraRTTI &d = TraTComponentRTTI::instance();
    TraPropertyRecord rec;
    ASSERT_TRUE(d.GetPropRec(subject->classInfo(), QString::fromLatin1(c.name).toLower(), rec));
    EXPECT_EQ(rec.Name, QString::fromLatin1(c.name));
    EXPECT_EQ(rec.DataKind, c.kind);
    EXPECT_EQ(rec.TypeName, QString::fromLatin1(c.typeName));
    EXPECT_TRUE(rec.Published);
    EXPECT_FALSE(rec.ReadOnly); // published records never say read-only
    QVariant v;
    EXPECT_EQ(d.GetPropValue(subject, c.name, v), c.readable);
    EXPECT_EQ(d.GetPropText(subject, c.name), QString::fromUtf8(c.text));
}

// The last argument turns the row's name into the test's suffix, as in
// DescribedReadAndShownByKind/Flag. GoogleTest accepts only letters, digits and underscores there
// and wants each name once.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PublishedPath,
    ::testing::Values(PublishedCase{"Flag", dkBoolean, "Boolean", true, "True"},
                      PublishedCase{"Count", dkInteger, "", true, "3"},
                      PublishedCase{"Ratio", dkSingle, "", true, "0.1"},
                      PublishedCase{"Amount", dkCurrency, "", false, ""},
                      PublishedCase{"Total", dkExtended, "", true, "0.66666666666666663"},
                      PublishedCase{"Shade", dkEnum, "TScriptShade", true, "shDark"},
                      PublishedCase{"Label", dkString, "", true, "Sales"},
                      PublishedCase{"OnChange", dkUnsupported, "", false, ""}),
    [](const ::testing::TestParamInfo<PublishedCase> &i) { return std::string(i.param.name); });

TEST(PublishedWrite, GoesThroughTheSetterAndItsChecks)
{
    auto *subject = vcl::make<TScriptSubject>();
    const TraRTTI &d = TraTComponentRTTI::instance();
    // A write that the setter corrects still counts as written: -5 goes through max(0, -5), so the
    // call answers true and the count becomes 0 instead of keeping its initial 3.
    EXPECT_TRUE(d.SetPropValue(subject, "Count", -5));
    EXPECT_EQ(subject->count(), 0);
    // An enum is written by its ordinal. The subject starts at shDark, so reading shLight back
    // proves that ordinal 0 arrived.
    EXPECT_TRUE(d.SetPropValue(subject, "Shade", int(shLight)));
    EXPECT_EQ(subject->shade(), shLight);
    EXPECT_TRUE(d.SetPropValue(subject, "flag", false));
    EXPECT_FALSE(subject->flag());
    EXPECT_TRUE(d.SetPropValue(subject, "Label", QStringLiteral("Costs")));
    EXPECT_EQ(subject->label(), "Costs");
    // Currency, events, read-only and unknown names are not written.
    EXPECT_FALSE(d.SetPropValue(subject, "Amount", 3.0));
    EXPECT_EQ(subject->amount(), 12.5);
    EXPECT_FALSE(d.SetPropValue(subject, "Fixed", 9));
    EXPECT_FALSE(d.SetPropValue(subject, "OnChange", 0));
    EXPECT_FALSE(d.SetPropValue(subject, "Missing", 0));
    // Tag is the component descriptor's own.
    EXPECT_TRUE(d.SetPropValue(subject, "Tag", 7));
    EXPECT_EQ(subject->tag(), 7);
    subject->free();
}

TEST(RecordFillers, MethodRecordsTakeTheClassOfAClassResult)
{
    // GetBand answers a band: its record's class is the band class.
    TraPropertyRecord rec;
    ASSERT_TRUE(TraTppCustomReportRTTI::instance().GetPropRec(TppCustomReport::staticClassInfo(), "GetBand", rec));
    EXPECT_EQ(rec.ClassType, &TppBand::staticClassInfo());
    EXPECT_TRUE(rec.ReadOnly);
    ASSERT_TRUE(rec.Params);
    EXPECT_EQ(rec.Params->Count(), 3);
    // A method whose Result is no class keeps the class empty.
    ASSERT_TRUE(TraTppDataPipelineRTTI::instance().GetPropRec(TppDataPipeline::staticClassInfo(), "GetFieldValue", rec));
    EXPECT_EQ(rec.ClassType, nullptr);
    // Events with parameters carry them; the others none.
    ASSERT_TRUE(TraTppGroupRTTI::instance().GetPropRec(TppGroup::staticClassInfo(), "OnGetBreakValue", rec));
    EXPECT_EQ(rec.EventId, 31);
    ASSERT_TRUE(rec.Params);
    EXPECT_TRUE(rec.Params->GetParamRec(0).IsVar);
    ASSERT_TRUE(TraTppGroupRTTI::instance().GetPropRec(TppGroup::staticClassInfo(), "BeforeHeader", rec));
    EXPECT_EQ(rec.Params, nullptr);
    // The root's constructor takes only Class and Result.
    ASSERT_TRUE(TraTObjectRTTI::instance().GetPropRec(TppPrinterSetup::staticClassInfo(), "Create", rec));
    ASSERT_TRUE(rec.Params);
    ASSERT_EQ(rec.Params->Count(), 2);
    EXPECT_EQ(rec.Params->GetParamRec(0).Name, "Class");
    EXPECT_EQ(rec.Params->GetParamRec(0).ClassType, &TppPrinterSetup::staticClassInfo());
}

TEST(RecordFillers, TheRootsCreateMakesAWholeObjectTheCallerOwns)
{
    TraPropertyRecord rec;
    ASSERT_TRUE(TraTObjectRTTI::instance().GetPropRec(TppPrinterSetup::staticClassInfo(), "Create", rec));
    vcl::Object *classArg = nullptr;
    vcl::Object *created = nullptr;
    // The list takes the addresses of the caller's variables: index 0 is the class, index 1
    // receives the result. classArg stays null, so the class to make is the one GetPropRec put
    // into the parameter's own record.
    rec.Params->SetParamData(0, &classArg);
    rec.Params->SetParamData(1, &created);
    // There is no object yet when a constructor is called, so the object argument is null and the
    // new instance comes back only through created.
    ASSERT_TRUE(TraTObjectRTTI::instance().CallMethod(nullptr, "Create", rec.Params.get(), false));
    auto *setup = dynamic_cast<TppPrinterSetup *>(created);
    ASSERT_NE(setup, nullptr);
    EXPECT_NE(setup->PageDef(), nullptr); // its own constructor ran
    QVariant copies;
    EXPECT_TRUE(TraTppPrinterSetupRTTI::instance().GetPropValue(setup, "Copies", copies));
    EXPECT_EQ(copies.toInt(), setup->Copies());
    setup->free();
}

} // namespace

// tests/components/ppRTTI_DescriptorsTest.cpp
// What a script sees of the report classes through their descriptors: golden tables of every
// descriptor's own members (names, kinds, types, access, events, parameter lists, in order), the
// name lists, and reads, writes and calls on live report objects: a label's caption, a band's
// height, a pipeline's records, components created and assigned by name.
#include "components/ppCtrls_RTTI.h"
#include "core/ppRTTI_Core.h"
#include "core/ppRTTITable.h"
#include "tests/components/ComponentFixture.h"

#include <gtest/gtest.h>

using namespace comptest;

namespace {

QString kindText(TraDataKind k)
{
    static const char *const names[] = {"unsupported", "integer", "single", "double", "extended", "currency",
                                        "char", "string", "datetime", "date", "time", "boolean", "variant",
                                        "13", "class", "enum", "method"};
    return QString::fromLatin1(names[k]);
}

QString paramsText(const TraParamList *p)
{
    if (!p)
        return QString();
    QStringList parts;
    for (int i = 0; i < p->Count(); ++i) {
        const TraParamRecord r = p->GetParamRec(i);
        QString s = (r.IsConst ? QStringLiteral("const ") : QString()) + (r.IsVar ? QStringLiteral("var ") : QString()) +
                    r.Name + QLatin1Char(':') + kindText(r.DataKind);
        if (r.ClassType)
            s += QLatin1Char('/') + r.ClassType->name();
        if (!r.TypeName.isEmpty())
            s += QLatin1Char('/') + r.TypeName;
        parts << s;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

/// One line per member: name, kind with class or type, r or rw, event number, array or
/// constructor marks and the parameters the record carries.
QString recordText(const TraPropertyRecord &r)
{
    QString s = r.Name + QLatin1Char(' ') + kindText(r.DataKind);
    if (r.ClassType)
        s += QLatin1Char('/') + r.ClassType->name();
    if (!r.TypeName.isEmpty())
        s += QLatin1Char('/') + r.TypeName;
    s += r.ReadOnly ? QStringLiteral(" r") : QStringLiteral(" rw");
    if (r.EventId >= 0)
        s += QStringLiteral(" event%1").arg(r.EventId);
    if (r.IsArray)
        s += QStringLiteral(" indexed");
    if (r.IsConstructor)
        s += QStringLiteral(" constructor");
    if (r.Published)
        s += QStringLiteral(" published");
    return s + paramsText(r.Params.get());
}

QStringList ownTable(const TraRTTI &d)
{
    QStringList lines;
    for (const TraMember &m : d.OwnMembers()->members) {
        TraPropertyRecord rec;
        EXPECT_TRUE(d.GetPropRec(d.RefClass(), m.name.toLower(), rec)) << m.name.toStdString();
        lines << recordText(rec);
    }
    return lines;
}

struct GoldenCase
{
    const char *name;
    const TraRTTI &(*descriptor)();
    const char *described;
    QStringList lines;
};
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

template <class D>
const TraRTTI &descriptorOf()
{
    return D::instance();
}

class DescriptorGolden : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(DescriptorGolden, OwnMembersAreDescribedInOrderWithTheirTypes)
{
    const GoldenCase &c = GetParam();
    const TraRTTI &d = c.descriptor();
    EXPECT_EQ(d.RefClass().name(), QString::fromLatin1(c.described));
    EXPECT_EQ(ownTable(d), c.lines);
    // The registry holds the descriptor under its class's name.
    EXPECT_EQ(ppFindRTTI(QString::fromLatin1(c.described).toUpper()), &d);
}

TEST(DescriptorDump, Print)
{
    { std::printf("CASE TraTppCommunicatorRTTI TppCommunicator\n"); for (const QString &l : ownTable(TraTppCommunicatorRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppRelativeRTTI TppRelative\n"); for (const QString &l : ownTable(TraTppRelativeRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppCacheableRTTI TppCacheable\n"); for (const QString &l : ownTable(TraTppCacheableRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppPrintableRTTI TppPrintable\n"); for (const QString &l : ownTable(TraTppPrintableRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppComponentRTTI TppComponent\n"); for (const QString &l : ownTable(TraTppComponentRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppStretchableRTTI TppStretchable\n"); for (const QString &l : ownTable(TraTppStretchableRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppBandRTTI TppBand\n"); for (const QString &l : ownTable(TraTppBandRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppProducerRTTI TppProducer\n"); for (const QString &l : ownTable(TraTppProducerRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppCustomReportRTTI TppCustomReport\n"); for (const QString &l : ownTable(TraTppCustomReportRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppDataPipelineRTTI TppDataPipeline\n"); for (const QString &l : ownTable(TraTppDataPipelineRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppFieldRTTI TppField\n"); for (const QString &l : ownTable(TraTppFieldRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppCustomTextRTTI TppCustomText\n"); for (const QString &l : ownTable(TraTppCustomTextRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppDBTextRTTI TppDBText\n"); for (const QString &l : ownTable(TraTppDBTextRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppBarCodeRTTI TppBarCode\n"); for (const QString &l : ownTable(TraTppBarCodeRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppCustomRichTextRTTI TppCustomRichText\n"); for (const QString &l : ownTable(TraTppCustomRichTextRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
    { std::printf("CASE TraTppDBRichTextRTTI TppDBRichText\n"); for (const QString &l : ownTable(TraTppDBRichTextRTTI::instance())) std::printf("L %s\n", qPrintable(l)); }
}
// GOLDEN_CASES

} // namespace

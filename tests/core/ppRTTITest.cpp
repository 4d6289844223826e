// tests/core/ppRTTITest.cpp
// Parameter lists of event notifications (how a subscriber reads and changes the sender's
// arguments) and the descriptor registry.
#include "core/ppComm.h"
#include "core/ppRTTI.h"

#include "platform/vcl/Exceptions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A name already in the list doesn't block a second entry: "TEXT" gets its own index 1, yet a
// lookup by either spelling yields 0, so the later entry can only be reached by index.
TEST(ParamList, NamesAreFoundWithoutCaseFirstOneWinsAndAreCut)
{
    TraParamList list;
    EXPECT_EQ(list.AddParam("Text", dkString, nullptr, "", false, true), 0);
    EXPECT_EQ(list.AddParam("TEXT", dkInteger, nullptr, "", false, false), 1);
    // The last two arguments are the const and var flags, in that order, as the record read back
    // below shows. Both strings go in with 300 characters and are kept with 255.
    EXPECT_EQ(list.AddParam(QString(300, u'n'), dkEnum, nullptr, QString(300, u't'), true, false), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf("text"), 0);
    EXPECT_EQ(list.IndexOf("Missing"), -1);
    const TraParamRecord rec = list.GetParamRec(2);
    EXPECT_EQ(rec.Name.size(), 255);
    EXPECT_EQ(rec.TypeName.size(), 255);
    EXPECT_TRUE(rec.IsConst);
    EXPECT_FALSE(rec.IsVar);
    // With no SetParamData call the record holds the empty alternative of the variant, which is
    // how an unset parameter is told from one that points at a variable.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rec.Data));
}

TEST(ParamList, UnsetDataIsReportedNotDereferenced)
{
    TraParamList list;
    list.AddParam("BreakValue", dkString, nullptr, "", false, true);
    QString value = "untouched";
    // Reading an unset parameter returns false and leaves the output variable as it was, so a
    // caller can preload a default.
    EXPECT_FALSE(list.GetParamValue(0, value));
    EXPECT_FALSE(list.SetParamValue(0, QString("lost")));
    EXPECT_EQ(value, "untouched");
}

TEST(ParamList, IndexOutsideTheListRaisesTheListError)
{
    TraParamList list;
    list.AddParam("Text", dkString, nullptr, "", false, true);
    QString text;
    EXPECT_THROW(list.GetParamRec(1), vcl::EListError);
    // -1 is also what IndexOf returns for an unknown name, so passing a failed lookup straight on
    // raises the error instead of returning false.
    EXPECT_THROW(list.GetParamValue(-1, text), vcl::EListError);
    EXPECT_THROW(list.SetParamValue(1, text), vcl::EListError);
    EXPECT_THROW(list.SetParamData(1, &text), vcl::EListError);
}

TEST(ParamList, AVariableOfAnotherWidthIsRefused)
{
    TraParamList list;
    list.AddParam("aShowDialog", dkBoolean, nullptr, "", false, true);
    list.AddParam("Amount", dkCurrency, nullptr, "", false, false);
    list.AddParam("Stamp", dkDate, nullptr, "", false, false);
    int32_t wrongWidth = 0;
    double stamp = 45000.5;
    int64_t amount = 12345678;
    // The pointer's type is checked against the declared kind when the variable is attached: a
    // boolean parameter refuses an int32_t. Currency refuses it too, but takes an int64_t, and a
    // date takes a double.
    EXPECT_THROW(list.SetParamData(0, &wrongWidth), vcl::EInvalidOperation);
    EXPECT_THROW(list.SetParamData(1, &wrongWidth), vcl::EInvalidOperation);
    list.SetParamData(1, &amount);
    list.SetParamData(2, &stamp);
    // Asked for with another type, the value is refused rather than reinterpreted.
    double asDouble = 0;
    EXPECT_FALSE(list.GetParamValue(1, asDouble));
    EXPECT_TRUE(list.GetParamValue(2, asDouble));
    EXPECT_EQ(asDouble, 45000.5);
}

/// A subscriber that changes the var arguments of the events it is told, as attached code does.
class TTestScript : public TppCommunicator
{
    VCL_CLASS(TTestScript, TppCommunicator)
public:
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override
    {
        inherited::EventNotify(aCommunicator, aEventID, aParams);
        if (aEventID == ciReportNoData) {
            vcl::Object *dialog = nullptr;
            // Arguments are found by name here, so the sender may order them freely, but must
            // supply each name used.
            aParams->GetParamValue(aParams->IndexOf("aDialog"), dialog);
            seenDialog = dialog;
            aParams->SetParamValue(aParams->IndexOf("aShowDialog"), false);
            aParams->SetParamValue(aParams->IndexOf("aAddDrawCommand"), true);
        } else if (aEventID == ciProducerSaveText) {
            QString text;
            // The text is taken by position, so the sender has to put it at index 0. The read
            // fills a local copy; only the SetParamValue call changes the sender's string.
            aParams->GetParamValue(0, text);
            aParams->SetParamValue(0, text + " (checked)");
        }
    }
    // Kept only to compare addresses after the event; the script doesn't own the object.
    vcl::Object *seenDialog = nullptr;
};
VCL_DEFINE_CLASS(TTestScript)

TEST(ParamList, SubscribersChangeTheSendersVarArguments)
{
    auto *report = vcl::make<TppCommunicator>();
    auto *script = vcl::make<TTestScript>();
    script->EventSet().set(ciReportNoData);
    script->EventSet().set(ciProducerSaveText);
    report->AddEventNotify(script);

    // OnSaveText: the list points at the caller's own text.
    QString text = "line";
    {
        // The list stores the address of the text, not its contents, so the variable must outlive
        // the list. The inner scope ensures that.
        TraParamList params;
        params.AddParam("Text", dkString, nullptr, "", false, true);
        params.SetParamData(0, &text);
        report->SendEventNotify(report, ciProducerSaveText, &params);
    }
    EXPECT_EQ(text, "line (checked)");

    // OnNoData: local copies, the two flags copied back afterwards.
    vcl::Object *dialog = report;
    vcl::Object *drawCommand = nullptr;
    bool showDialog = true;
    bool addDrawCommand = false;
    {
        TraParamList params;
        params.AddParam("aDialog", dkClass, &vcl::Object::staticClassInfo(), "", false, false);
        params.AddParam("aShowDialog", dkBoolean, nullptr, "", false, true);
        params.AddParam("aDrawCommand", dkClass, &vcl::Object::staticClassInfo(), "", false, false);
        params.AddParam("aAddDrawCommand", dkBoolean, nullptr, "", false, true);
        // For an object parameter the data is the address of the pointer variable, not the object
        // itself. That is why drawCommand can be attached below although it is null.
        params.SetParamData(0, &dialog);
        params.SetParamData(1, &showDialog);
        params.SetParamData(2, &drawCommand);
        params.SetParamData(3, &addDrawCommand);
        report->SendEventNotify(report, ciReportNoData, &params);
    }
    EXPECT_EQ(script->seenDialog, report);
    // Both flags start at the opposite of what the script writes, so neither check could pass if
    // the write didn't reach these variables.
    EXPECT_FALSE(showDialog);
    EXPECT_TRUE(addDrawCommand);
    script->free();
    report->free();
}

TEST(ParamList, PlatformDescriptorsBuildTheirParameterLists)
{
    // GetParams hands the caller a new list to own, and the member name matches in any case.
    const std::unique_ptr<TraParamList> create = TraTComponentRTTI::instance().GetParams("create");
    ASSERT_TRUE(create);
    ASSERT_EQ(create->Count(), 1);
    EXPECT_EQ(create->GetParamRec(0).Name, "Owner");
    EXPECT_EQ(create->GetParamRec(0).ClassType, &vcl::Component::staticClassInfo());
    const std::unique_ptr<TraParamList> objectCreate = TraTObjectRTTI::instance().GetParams("Create");
    ASSERT_TRUE(objectCreate);
    // A known member without parameters gives an empty list, not null.
    EXPECT_EQ(objectCreate->Count(), 0);
    const std::unique_ptr<TraParamList> className = TraTComponentRTTI::instance().GetParams("ClassName");
    ASSERT_TRUE(className);
    EXPECT_EQ(className->GetParamRec(0).DataKind, dkString);
    // Null comes back for "Free" just as for a name that doesn't exist, so callers must test the
    // pointer before using it and can't tell the two cases apart.
    EXPECT_FALSE(TraTComponentRTTI::instance().GetParams("Free"));
    EXPECT_FALSE(TraTComponentRTTI::instance().GetParams("NoSuchMember"));
}

// ---- registry ----------------------------------------------------------------------------------

/// A second descriptor for TComponent, as a later unit might try to register.
class TraOtherComponentRTTI : public TraTComponentRTTI
{
};

QStringList registeredNames()
{
    QStringList names;
    for (const TraRTTIEntry &e : ppGetRTTIList())
        names << e.ClassName;
    return names;
}

TEST(RTTIRegistry, StartUpRegistersThePlatformDescriptorsAndTheFirstOneStays)
{
    // Only the first two entries are compared, so further descriptors may follow them without
    // breaking the test.
    EXPECT_EQ(registeredNames().mid(0, 2), QStringList({"TObject", "TComponent"}));
    // It overrides nothing and so has the same class name key as the registered descriptor. Being
    // a local object, it must not stay in the registry, which keeps descriptor pointers.
    const TraOtherComponentRTTI other;
    ppRegisterRTTI(other);
    ASSERT_EQ(registeredNames().count("TComponent"), 1);
    for (const TraRTTIEntry &e : ppGetRTTIList())
        if (e.ClassName == "TComponent") {
            // The name count alone wouldn't show a replaced entry; comparing addresses proves that
            // the first descriptor is still the one in place.
            EXPECT_EQ(e.Descriptor, &TraTComponentRTTI::instance());
        }

    // Any descriptor with the key removes the registered one; a second removal does nothing.
    ppUnRegisterRTTI(other);
    EXPECT_FALSE(registeredNames().contains("TComponent"));
    ppUnRegisterRTTI(other);
    // The registry is shared by the whole process, so the platform descriptor is put back for
    // whatever runs afterwards.
    ppRegisterRTTI(TraTComponentRTTI::instance());
    EXPECT_TRUE(registeredNames().contains("TComponent"));
}

} // namespace

// tests/core/ppEnumTypesTest.cpp
// The enumeration registry: the start-up names in order, replacement, removal and shut-down.
#include "core/CoreUnits.h"
#include "core/ppEnumTypes.h"
#include "core/ppTypes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The names come back in registry order, so a test can check positions as well as membership.
QStringList registeredNames()
{
    QStringList names;
    for (const TppEnumTypeEntry &e : ppGetEnumTypeList())
        names << e.name;
    return names;
}

TEST(EnumRegistry, HoldsTheStartUpEnumerationsInOrderWithTheirDescriptions)
{
    const QStringList expected = {
        "Boolean", "TBrushStyle", "TPenStyle", "TAlignment", "TppBarCodeType", "TppBarCodeOrientation",
        "TppBreakType", "TppCalcType", "TppDataType", "TppDBCalcType", "TppDuplexType", "TppFileType",
        "TppFormatType", "TppLanguageType", "TppLinePositionType", "TppLineStyleType", "TppPassSettingType",
        "TppPrintBehaviorType", "TppPrintHeightType", "TppRangeBeginType", "TppRangeEndType", "TppSaveToType",
        "TppSearchOperatorType", "TShapeType", "TppSortOrderType", "TppUnitType", "TppVarEventType", "TppVarType",
        "TPrinterOrientation"};
    // Later units (the bands) add their own after these.
    ASSERT_GE(registeredNames().size(), expected.size());
    // Position matters: TppDataType, for example, must be entry 8, which the replacement test
    // relies on. An entry appended after these 29 does no harm, but one inserted among them fails
    // here.
    EXPECT_EQ(registeredNames().mid(0, expected.size()), expected);
    for (const TppEnumTypeEntry &e : ppGetEnumTypeList()) {
        ASSERT_NE(e.typeInfo, nullptr) << e.name.toStdString();
        EXPECT_EQ(e.typeInfo->name, e.name);
        EXPECT_EQ(e.typeInfo->kind, vcl::TypeKind::Enumeration);
    }
    // Both types are absent from the registry, not merely missing from the first 29 names.
    EXPECT_FALSE(registeredNames().contains("TppBandType"));
    EXPECT_FALSE(registeredNames().contains("TppPropEditType"));
}

TEST(EnumRegistry, ASecondRegistrationReplacesAndUnknownNamesAreIgnored)
{
    // The count is taken at run time because entries beyond the 29 start-up ones may be present.
    const int count = int(ppGetEnumTypeList().size());
    vcl::TypeInfo other;
    other.kind = vcl::TypeKind::Enumeration;
    other.name = "TppDataType";
    // The lower-case name finds the entry TppDataType, so names are matched without regard to
    // case. The entry is replaced in place: the count stays the same and index 8 now points to the
    // new description.
    ppRegisterEnumType("tppdatatype", other);
    EXPECT_EQ(int(ppGetEnumTypeList().size()), count);
    EXPECT_EQ(ppGetEnumTypeList()[8].typeInfo, &other);
    // The list keeps the address it was given, and `other` is a local, so the real description
    // must be put back before the test ends.
    ppRegisterEnumType("TppDataType", *vcl::typeInfoOf<TppDataType>());
    EXPECT_EQ(ppGetEnumTypeList()[8].typeInfo, vcl::typeInfoOf<TppDataType>());

    ppUnRegisterEnumType("TppNoSuchType");
    EXPECT_EQ(int(ppGetEnumTypeList().size()), count);
}

TEST(EnumRegistry, AfterShutDownARegistrationStartsANewList)
{
    ppEnumTypesFinalize();
    // Registering works without a prior initialize call, and the new list holds nothing from
    // before the shut-down.
    ppRegisterEnumType("TppDataType", *vcl::typeInfoOf<TppDataType>());
    EXPECT_EQ(registeredNames(), QStringList({"TppDataType"}));
    // The single entry is cleared first so that initialization builds the start-up list from
    // nothing.
    ppEnumTypesFinalize();
    ppEnumTypesInitialize();
    // The count is exact here because entries added by other units are not brought back. Tests
    // that run later in the same process see just these 29.
    EXPECT_EQ(registeredNames().size(), 29);
}

} // namespace

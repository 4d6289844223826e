// core/ppEnumTypes.cpp
#include "core/ppEnumTypes.h"

#include "core/CoreUnits.h"
#include "core/ppTypes.h"
#include "core/ppUtils.h"
#include "platform/vcl/Canvas.h"

#include <memory>

namespace {

/// Made on first use, freed at shut-down.
std::unique_ptr<std::vector<TppEnumTypeEntry>> &list()
{
    // A function-local static is built the first time control gets here, so a registration made
    // during another unit's static initialisation finds it ready. It starts as a null pointer, not
    // as an empty vector.
    static std::unique_ptr<std::vector<TppEnumTypeEntry>> entries;
    return entries;
}

std::vector<TppEnumTypeEntry> &entries()
{
    // The vector is made here and not in list(), so that code which must not create it can still
    // test list() for null.
    if (!list())
        list() = std::make_unique<std::vector<TppEnumTypeEntry>>();
    return *list();
}

/// The enumerations registered at start-up, in registration order.
std::vector<std::pair<QString, const vcl::TypeInfo *>> startupTypes()
{
    using vcl::typeInfoOf;
    // Built anew on each call and used by both start-up and shut-down, so a type added here is
    // registered and removed without further edits. Its order becomes the registry's order.
    return {
        {QStringLiteral("Boolean"), &vcl::types::boolean()},
        {QStringLiteral("TBrushStyle"), typeInfoOf<vcl::TBrushStyle>()},
        {QStringLiteral("TPenStyle"), typeInfoOf<vcl::TPenStyle>()},
        {QStringLiteral("TAlignment"), typeInfoOf<TAlignment>()},
        {QStringLiteral("TppBarCodeType"), typeInfoOf<TppBarCodeType>()},
        {QStringLiteral("TppBarCodeOrientation"), typeInfoOf<TppBarCodeOrientation>()},
        {QStringLiteral("TppBreakType"), typeInfoOf<TppBreakType>()},
        {QStringLiteral("TppCalcType"), typeInfoOf<TppCalcType>()},
        {QStringLiteral("TppDataType"), typeInfoOf<TppDataType>()},
        {QStringLiteral("TppDBCalcType"), typeInfoOf<TppDBCalcType>()},
        {QStringLiteral("TppDuplexType"), typeInfoOf<TppDuplexType>()},
        {QStringLiteral("TppFileType"), typeInfoOf<TppFileType>()},
        {QStringLiteral("TppFormatType"), typeInfoOf<TppFormatType>()},
        {QStringLiteral("TppLanguageType"), typeInfoOf<TppLanguageType>()},
        {QStringLiteral("TppLinePositionType"), typeInfoOf<TppLinePositionType>()},
        {QStringLiteral("TppLineStyleType"), typeInfoOf<TppLineStyleType>()},
        {QStringLiteral("TppPassSettingType"), typeInfoOf<TppPassSettingType>()},
        {QStringLiteral("TppPrintBehaviorType"), typeInfoOf<TppPrintBehaviorType>()},
        {QStringLiteral("TppPrintHeightType"), typeInfoOf<TppPrintHeightType>()},
        {QStringLiteral("TppRangeBeginType"), typeInfoOf<TppRangeBeginType>()},
        {QStringLiteral("TppRangeEndType"), typeInfoOf<TppRangeEndType>()},
        {QStringLiteral("TppSaveToType"), typeInfoOf<TppSaveToType>()},
        {QStringLiteral("TppSearchOperatorType"), typeInfoOf<TppSearchOperatorType>()},
        {QStringLiteral("TShapeType"), typeInfoOf<TShapeType>()},
        {QStringLiteral("TppSortOrderType"), typeInfoOf<TppSortOrderType>()},
        {QStringLiteral("TppUnitType"), typeInfoOf<TppUnitType>()},
        {QStringLiteral("TppVarEventType"), typeInfoOf<TppVarEventType>()},
        {QStringLiteral("TppVarType"), typeInfoOf<TppVarType>()},
        {QStringLiteral("TPrinterOrientation"), typeInfoOf<TPrinterOrientation>()},
    };
}

} // namespace

// The reference stays good until ppEnumTypesFinalize frees the vector, but references to single
// entries may not outlive a registration or removal, since the vector can move its elements.
const std::vector<TppEnumTypeEntry> &ppGetEnumTypeList() { return entries(); }

void ppRegisterEnumType(const QString &aName, const vcl::TypeInfo &aTypeInfo)
{
    for (TppEnumTypeEntry &e : entries()) {
        if (ppTextEqual(e.name, aName)) {
            // A replaced entry keeps its place: registering "boolean" again after start-up changes
            // the description at index 0 and leaves the stored spelling "Boolean".
            e.typeInfo = &aTypeInfo;
            return;
        }
    }
    // Only the address is stored, so the description has to outlive its entry.
    entries().push_back({aName, &aTypeInfo});
}

void ppUnRegisterEnumType(const QString &aName)
{
    // Tests list() and not entries(), because a call after shut-down would otherwise make the
    // vector again.
    if (!list())
        return;
    auto &v = *list();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (ppTextEqual(it->name, aName)) {
            // Erasing invalidates the iterator, so the loop must end here; names are unique, so
            // one hit is enough.
            v.erase(it);
            return;
        }
    }
}

void ppEnumTypesInitialize()
{
    for (const auto &[name, info] : startupTypes()) {
        // The description is dereferenced next, so ppTypes has to run its own set-up before this
        // function.
        Q_ASSERT_X(info, "ppEnumTypesInitialize", "ppTypes describes its enumerations first");
        ppRegisterEnumType(name, *info);
    }
}

void ppEnumTypesFinalize()
{
    // Removal goes by name alone, so a start-up type whose description was replaced later is
    // removed too.
    for (const auto &[name, info] : startupTypes())
        ppUnRegisterEnumType(name);
    // Frees the entries that others registered and did not remove.
    list().reset();
}

// core/ppEnumTypes.h
#pragma once
#include <QString>
#include <vector>

namespace vcl {
struct TypeInfo;
}

/// One entry of the enumeration registry: a type name and the type's description (value names and
/// ordinals), which the property registry owns.
struct TppEnumTypeEntry
{
    QString name;
    const vcl::TypeInfo *typeInfo = nullptr;
};

/// The enumeration registry: enumeration type names to their descriptions, in registration order,
/// so that a script layer can turn the type name of an enumerated member into value names and back.
/// Names compare without regard to case and are present at most once. Filled at unit start-up.
const std::vector<TppEnumTypeEntry> &ppGetEnumTypeList();
/// Appends `aName` with `aTypeInfo`, or replaces the description stored under it.
void ppRegisterEnumType(const QString &aName, const vcl::TypeInfo &aTypeInfo);
/// Deletes the entry of that name; nothing when there is none.
void ppUnRegisterEnumType(const QString &aName);

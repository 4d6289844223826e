// platform/vcl/PlatformUnits.cpp
#include "platform/vcl/PlatformUnits.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/StringList.h"

namespace vcl {

// Registers the descriptions of the seven basic types; unitClassesFinalize takes the same seven
// out again, so a type added here belongs in its list too.
void unitClassesInitialize()
{
    TypeRegistry::registerType(types::boolean());
    TypeRegistry::registerType(types::integer());
    TypeRegistry::registerType(types::string());
    TypeRegistry::registerType(types::doubleType());
    TypeRegistry::registerType(types::extended());
    TypeRegistry::registerType(types::single());
    TypeRegistry::registerType(types::dateTime());
}

void unitClassesFinalize()
{
    // The list holds addresses because an initializer list cannot hold references; each is
    // dereferenced for the call.
    for (const TypeInfo *t : {&types::boolean(), &types::integer(), &types::string(), &types::doubleType(),
                              &types::extended(), &types::single(), &types::dateTime()})
        TypeRegistry::unregisterType(*t);
}

} // namespace vcl

// app/UnitTable.cpp
#include "app/UnitTable.h"
#include "platform/vcl/PlatformUnits.h"

namespace folionex {

void initResources();

namespace {
void resourcesInitialize() { initResources(); }

const vcl::UnitEntry kUnits[] = {
    {"Resources", resourcesInitialize, nullptr},
    {"vcl.Classes", vcl::unitClassesInitialize, vcl::unitClassesFinalize},
    {"vcl.Graphics", vcl::unitGraphicsInitialize, vcl::unitGraphicsFinalize},
};
} // namespace

std::span<const vcl::UnitEntry> unitTable() { return kUnits; }

} // namespace folionex

// components/ppStretchables.cpp
// Start-up of the unit that registers the growing components: memos, regions and subreports.
#include "components/ComponentUnits.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppSubRpt.h"
#include "core/ppRegComponent.h"

#include <array>

namespace {
std::array<const vcl::ClassInfo *, 4> stretchableClasses()
{
    return {&TppMemo::staticClassInfo(), &TppDBMemo::staticClassInfo(), &TppRegion::staticClassInfo(),
            &TppSubReport::staticClassInfo()};
}
} // namespace

void ppStretchablesInitialize()
{
    const auto classes = stretchableClasses();
    ppRegisterPaletteComponents(classes);
}

void ppStretchablesFinalize()
{
    const auto classes = stretchableClasses();
    ppUnRegisterPaletteComponents(classes);
}

// components/ppCtrls_Palette.cpp
// Start-up of the unit that puts the seventeen report component classes on the designer's
// palettes, in one pass in the palette table's order: the palettes show their buttons in the order
// the classes were registered, so no layer may register its own classes ahead of the others.
#include "components/ComponentUnits.h"
#include "components/ppBarCod.h"
#include "components/ppCtrls.h"
#include "components/ppCtrls_Graphic.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppRichTx.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"
#include "core/ppRegComponent.h"

#include <array>

namespace {
std::array<const vcl::ClassInfo *, 17> paletteClasses()
{
    return {&TppLabel::staticClassInfo(),     &TppMemo::staticClassInfo(),        &TppRichText::staticClassInfo(),
            &TppSystemVariable::staticClassInfo(), &TppVariable::staticClassInfo(), &TppImage::staticClassInfo(),
            &TppShape::staticClassInfo(),     &TppLine::staticClassInfo(),        &TppBarCode::staticClassInfo(),
            &TppDBText::staticClassInfo(),    &TppDBMemo::staticClassInfo(),      &TppDBRichText::staticClassInfo(),
            &TppDBCalc::staticClassInfo(),    &TppDBImage::staticClassInfo(),     &TppDBBarCode::staticClassInfo(),
            &TppRegion::staticClassInfo(),    &TppSubReport::staticClassInfo()};
}
} // namespace

void ppCtrlsPaletteInitialize()
{
    const auto classes = paletteClasses();
    ppRegisterPaletteComponents(classes);
}

void ppCtrlsPaletteFinalize()
{
    const auto classes = paletteClasses();
    ppUnRegisterPaletteComponents(classes);
}

// dialogs/ppDataTreeFactory.cpp
// Fields dropped from the designer's data tree become components through the report wizard's
// layout factory, so that a drop and a generated report make the same components.
#include "dialogs/DialogUnits.h"
#include "dialogs/ppRptWiz.h"

#include "components/ppCtrls.h"
#include "designer/ppDataTree.h"

namespace {

// Turns a field dropped from the data tree into report components by passing each request to the
// factory that LayoutFactoryClass() returns, with the base class's own components as the fallback
// when it returns null. The initialize function installs a maker for this class and the finalize
// function removes it again.
class TppLayoutFactoryComponents : public TppFieldComponentFactory
{
public:
    TppComponent *CreateFieldLabel(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont) override
    {
        // The factory is asked for in each call and not stored, so a change of layout factory
        // takes effect at the next drop.
        TppLayoutFactory *factory = LayoutFactoryClass();
        return factory ? factory->CreateFieldLabel(aReport, aBand, aField, aFont)
                       : TppFieldComponentFactory::CreateFieldLabel(aReport, aBand, aField, aFont);
    }
    TppComponent *CreateDataComponent(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont) override
    {
        TppLayoutFactory *factory = LayoutFactoryClass();
        return factory ? factory->CreateDataComponent(aReport, aBand, aField, aFont)
                       : TppFieldComponentFactory::CreateDataComponent(aReport, aBand, aField, aFont);
    }
    TppComponent *CreateGridShape(TppCustomReport *aReport, TppComponent *aComponent) override
    {
        TppLayoutFactory *factory = LayoutFactoryClass();
        return factory ? factory->CreateGridShape(aReport, aComponent) : TppFieldComponentFactory::CreateGridShape(aReport, aComponent);
    }
};

} // namespace

void ppDataTreeFactoryInitialize()
{
    // The maker builds a new object at each call and passes its ownership on through the
    // unique_ptr.
    ppSetFieldComponentFactoryMaker([] { return std::make_unique<TppLayoutFactoryComponents>(); });
}

void ppDataTreeFactoryFinalize() { ppSetFieldComponentFactoryMaker(nullptr); }

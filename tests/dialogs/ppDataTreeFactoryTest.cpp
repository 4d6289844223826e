// tests/dialogs/ppDataTreeFactoryTest.cpp
// Fields dropped from the designer's data tree become components through the layout factory in
// use, as the report wizard's do.
#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppDB.h"
#include "core/ppReport.h"
#include "designer/ppDataTree.h"
#include "dialogs/ppRptWiz.h"

#include <gtest/gtest.h>

namespace {

// Checks that a label for a dropped field is built by whichever layout factory is installed at
// that moment. A counting subclass stands in for the installed factory during one call and still
// lets its base class build the label, so the test can check both the count and the finished
// label's caption and band.
class CountingFactory : public TppLayoutFactory
{
public:
    TppLabel *CreateFieldLabel(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont) override
    {
        ++labels;
        return TppLayoutFactory::CreateFieldLabel(aReport, aBand, aField, aFont);
    }
    int labels = 0;
};

TEST(DataTreeFactory, DroppedFieldsUseTheLayoutFactoryInUse)
{
    TppLayoutFactory *previous = LayoutFactoryClass();
    CountingFactory counting;
    ppSetLayoutFactoryClass(&counting);
    auto *form = vcl::make<vcl::Component>();
    auto *report = vcl::make<TppReport>(form);
    auto *band = vcl::make<TppDetailBand>(form);
    band->SetReport(report);
    auto *field = vcl::make<TppField>(form);
    field->SetFieldName(QStringLiteral("city"));
    field->SetFieldAlias(QStringLiteral("City"));
    vcl::Font font;
    TppComponent *label = ppMakeFieldComponentFactory()->CreateFieldLabel(report, band, field, &font);
    // Restored before the first check: counting lives on this stack frame, and a failed
    // ASSERT_TRUE returns at once.
    ppSetLayoutFactoryClass(previous);
    EXPECT_EQ(counting.labels, 1);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetCaption(), QStringLiteral("City"));
    EXPECT_EQ(label->Band(), band);
    form->free();
}

} // namespace

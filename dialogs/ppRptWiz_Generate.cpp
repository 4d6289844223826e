// dialogs/ppRptWiz_Generate.cpp
// The report wizard's generation and the layout factory. All geometry is in screen pixels through
// the sp* accessors of components and bands.
#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppClassUtils.h"
#include "core/ppDB.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "dialogs/ppRptWiz.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/TypInfo.h"

#include <cfenv>
#include <cmath>
#include <map>

namespace {

// Turns the wizard's choices into a finished report. Generate prepares bands and groups, makes a
// component and, where the layout wants one, a label for the selected fields, measures and places
// them, then hands the report to layout and style. Layout and style are built before the labels,
// which take their band and font from them, and applied last, once positions stand. This pointer
// holds the registered factory, which picks component classes; while it is null a plain
// TppLayoutFactory does so. Nothing here deletes it, so whoever registers a factory keeps
// ownership.
TppLayoutFactory *g_layoutFactory = nullptr;

// Looks the property up by name at run time, so no common base class with a font is needed. A null
// component counts as having none.
bool componentHasFont(TppComponent *aComponent)
{
    return aComponent && vcl::rtti::hasProperty(aComponent, QStringLiteral("Font"));
}

// Rounding of the shrink rule: ties to even, as the unit conversions round.
int roundWidthHalfEven(double aValue)
{
    // nearbyint follows the current rounding mode, which is shared by the whole thread, so the
    // mode is set for this one call and put back. 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(aValue);
    std::fesetround(mode);
    return int(r);
}

// Pads with leading spaces to eight characters so that the string order of a map equals number
// order: plain "10" would sort before "9", padded it sorts after.
QString key8(int aValue) { return QStringLiteral("%1").arg(aValue, 8); }

// What generation keeps per field: its group, its component, its label, its working width.
struct FieldWork
{
    // Stays null for a field that is not grouped, or whose group could not be made; the field then
    // goes to the detail band.
    TppGroup *group = nullptr;
    TppComponent *component = nullptr;
    // Null for group fields shown in their header band, so each use has to check it.
    TppLabel *label = nullptr;
    // Read back only when the columns are shrunk to fit; otherwise the component keeps the width
    // it was measured with.
    int width = 0;
};

} // namespace

TppLayoutFactory *LayoutFactoryClass() { return g_layoutFactory; }

void ppSetLayoutFactoryClass(TppLayoutFactory *aFactory) { g_layoutFactory = aFactory; }

// Width is a character count times the width of aCharacter plus 4 pixels: 10 characters at 7
// pixels give 74. Images and memos then replace that with fixed sizes, which is why the class
// checks come after the font branch.
void ppSizeWizardComponent(TppComponent *aComponent, vcl::Font *aFont, QChar aCharacter, int aExtraHeight)
{
    if (!aComponent)
        return;
    if (componentHasFont(aComponent) && aFont) {
        int count = 0;
        TAlignment alignment = taLeftJustify;
        TppDataPipeline *pipeline = aComponent->DataPipeline();
        // Display width and alignment come from the data only when both pipeline and field name
        // are set. Otherwise the present text is counted, and an empty text leaves a width of 4.
        if (pipeline && !aComponent->DataField().isEmpty()) {
            count = pipeline->GetFieldDisplayWidth(aComponent->DataField());
            alignment = pipeline->GetFieldAlignment(aComponent->DataField());
        } else {
            count = int(aComponent->GetText().size());
        }
        aComponent->SetspWidth(count * ppGetTextWidth(aFont, QString(aCharacter)) + 4);
        aComponent->SetspHeight(ppGetTextHeight(aFont, QStringLiteral("W")) + aExtraHeight);
        aComponent->SetAlignment(alignment);
    }
    if (ppIsClassNamed(aComponent, "TppCustomImage")) {
        if (vcl::rtti::hasProperty(aComponent, QStringLiteral("Stretch")))
            vcl::rtti::setOrdProp(aComponent, QStringLiteral("Stretch"), 1);
        aComponent->SetspWidth(50);
        aComponent->SetspHeight(50);
    } else if (ppIsClassNamed(aComponent, "TppCustomMemo")) {
        aComponent->SetspWidth(150);
        aComponent->SetspHeight(50);
    }
}

// ---- TppLayoutFactory

const char *TppLayoutFactory::GetComponentClass(TppDataType aDataType) const
{
    // Yields a class name, which ppCreateWizardComponent turns into an object. A data type without
    // a case of its own is shown as text.
    switch (aDataType) {
    case dtBLOB:
    case dtGraphic: return "TppDBImage";
    case dtMemo: return "TppDBMemo";
    default: return "TppDBText";
    }
}

// Font() is called before the sizing function can test for null, hence the check in the argument.
// Measuring with 'O' and no extra height gives slightly different sizes from Generate, which uses
// '0' and 2 pixels more.
void TppLayoutFactory::SizeComponent(TppComponent *aComponent)
{
    ppSizeWizardComponent(aComponent, aComponent ? aComponent->Font() : nullptr, QLatin1Char('O'), 0);
}

// The class comes from the registered factory even when another factory object is asked, while the
// sizing is done by this object. Returns null without a field or when the component cannot be
// made.
TppComponent *TppLayoutFactory::CreateDataComponent(TppCustomReport *aReport, TppBand *aBand, TppField *aField,
                                                    vcl::Font *aFont)
{
    if (!aField)
        return nullptr;
    TppLayoutFactory *factory = LayoutFactoryClass() ? LayoutFactoryClass() : this;
    TppComponent *component = ppCreateWizardComponent(aReport, aBand, factory->GetComponentClass(aField->DataType()));
    if (!component)
        return nullptr;
    // Field, pipeline and font have to be set before SizeComponent, which reads all three.
    component->SetDataField(aField->FieldName());
    component->SetDataPipeline(aField->DataPipeline());
    if (componentHasFont(component) && aFont) {
        component->SetFont(aFont);
        component->SetTransparent(true);
    }
    SizeComponent(component);
    return component;
}

// The frame stands 2 pixels outside the component on each side: left 10 and width 100 become left
// 8 and width 104. It goes into the component's own band and behind it, so the component stays in
// front.
TppComponent *TppLayoutFactory::CreateGridShape(TppCustomReport *aReport, TppComponent *aComponent)
{
    if (!aComponent)
        return nullptr;
    TppComponent *shape = ppCreateWizardComponent(aReport, aComponent->Band(), "TppShape");
    if (!shape)
        return nullptr;
    shape->SetspBounds(aComponent->spLeft() - 2, aComponent->spTop() - 2, aComponent->spWidth() + 4,
                       aComponent->spHeight() + 4);
    shape->SetTransparent(true);
    shape->SendToBack();
    return shape;
}

TppLabel *TppLayoutFactory::CreateFieldLabel(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont)
{
    if (!aField)
        return nullptr;
    auto *label = dynamic_cast<TppLabel *>(ppCreateReportComponent(aReport, TppLabel::staticClassInfo()));
    if (!label)
        return nullptr;
    label->SetBand(aBand);
    // Switched off first, so that the height and width set at the end are the ones that hold.
    label->SetAutoSize(false);
    label->SetCaption(aField->FieldAlias());
    label->SetAlignment(aField->Alignment());
    if (aFont)
        label->SetFont(aFont);
    label->SetTransparent(true);
    // Measured with the label's own font rather than aFont, which may be null.
    label->SetspHeight(ppGetTextHeight(label->Font(), aField->FieldAlias()));
    label->SetspWidth(ppGetTextWidth(label->Font(), aField->FieldAlias()) + 4);
    return label;
}

// ---- Generate

void TppReportWizard::Generate()
{
    // Any other kind of report is left untouched; this test comes before BeginUpdate, so nothing
    // has to be balanced.
    auto *report = dynamic_cast<TppBandedReport *>(m_report);
    if (!report)
        return;
    report->BeginUpdate();
    // Balances BeginUpdate on every way out, exceptions included. Being declared before style and
    // layout, it is destroyed after them, so the update ends when both are gone.
    struct EndUpdate
    {
        TppCustomReport *report;
        ~EndUpdate()
        {
            report->EndUpdate();
            report->SetModified(true);
        }
    } endUpdate{report};

    report->PrinterSetup()->setOrientation(m_orientation == 1 ? poLandscape : poPortrait);

    // The bands the generation fills. A report handed back with only some of its bands (a label
    // report) gets the missing default ones first.
    const bool child = dynamic_cast<TppChildReport *>(report) != nullptr;
    if (TppBand *title = report->GetTitleBand())
        title->SetspHeight(50);
    else
        report->CreateBand(btTitle, 0);
    // A child report works without header and footer: they are removed, the summary band takes the
    // print date and page number, and the title band is the fallback for labels.
    if (child) {
        if (TppBand *summary = report->GetSummaryBand())
            summary->SetspHeight(50);
        else
            report->CreateBand(btSummary, 0);
        if (TppBand *header = report->GetHeaderBand())
            header->free();
        if (TppBand *footer = report->GetFooterBand())
            footer->free();
    } else {
        if (!report->GetHeaderBand())
            report->CreateBand(btHeader, 0);
        if (!report->GetFooterBand())
            report->CreateBand(btFooter, 0);
    }
    TppBand *detail = report->GetDetailBand();

    // Groups, outermost first.
    std::map<TppField *, FieldWork> work;
    QList<TppField *> groups;
    for (int i = 0; i < m_groupFields->count(); ++i)
        if (auto *field = dynamic_cast<TppField *>(m_groupFields->object(i)))
            groups.append(field);
    QList<TppField *> selected;
    for (int i = 0; i < m_selectedFields->count(); ++i)
        if (auto *field = dynamic_cast<TppField *>(m_selectedFields->object(i)))
            selected.append(field);
    // A group on a field that is no longer selected is not made.
    for (int i = int(groups.size()) - 1; i >= 0; --i)
        if (!selected.contains(groups[i]))
            groups.removeAt(i);

    // The list runs from the outermost group inwards, so the groups are created in that order.
    for (TppField *field : groups) {
        auto *group = dynamic_cast<TppGroup *>(ppCreateReportObject(report, TppGroup::staticClassInfo()));
        if (!group)
            continue;
        group->SetReport(report);
        auto *footer = dynamic_cast<TppGroupBand *>(ppCreateReportObject(report, TppGroupFooterBand::staticClassInfo()));
        auto *header = dynamic_cast<TppGroupBand *>(ppCreateReportObject(report, TppGroupHeaderBand::staticClassInfo()));
        if (footer)
            footer->SetGroup(group);
        if (header) {
            header->SetGroup(group);
            header->SetspHeight(50);
        }
        group->SetBreakName(field->FieldName());
        group->SetDataPipeline(field->DataPipeline());
        work[field].group = group;
    }

    std::unique_ptr<TppReportStyle> style = ppCreateReportStyle(ppReportStyleClassName(m_styleType));
    std::unique_ptr<TppReportLayout> layout = ppCreateReportLayout(ppReportLayoutClassName(m_layoutType));
    // With a plain base object as fallback, the code below can use style and layout without null
    // checks.
    if (!style)
        style = std::make_unique<TppReportStyle>();
    if (!layout)
        layout = std::make_unique<TppReportLayout>();
    // Has to follow the bands and groups and precede the labels, because LabelBand,
    // GroupFieldsInHeader and the band styles are consulted from here on.
    style->Build(report);
    layout->Build(report);
    // A layout whose label band is not on this report (no group left for a group layout) puts
    // the labels into the header band.
    if (!layout->LabelBand)
        layout->LabelBand = child ? report->GetTitleBand() : report->GetHeaderBand();

    // Makes a bold caption sized to its text. If the style knows nothing of the band, font and
    // size stay as the label was created.
    auto createLabel = [&](TppBand *aBand, const QString &aCaption) -> TppLabel * {
        auto *label = dynamic_cast<TppLabel *>(ppCreateReportComponent(report, TppLabel::staticClassInfo()));
        if (!label)
            return nullptr;
        label->SetBand(aBand);
        label->SetAutoSize(false);
        label->SetCaption(aCaption);
        if (TppBandStyle *bandStyle = style->GetBandStyle(aBand)) {
            // Bold is set on a copy; changing the style's own font would also change the measuring
            // of the field components.
            auto font = std::unique_ptr<vcl::Font, void (*)(vcl::Font *)>(vcl::make<vcl::Font>(),
                                                                         [](vcl::Font *f) { f->free(); });
            font->assign(bandStyle->Font());
            font->setStyle(font->style() + vcl::TFontStyles{vcl::fsBold});
            label->SetFont(font.get());
            label->SetTransparent(true);
            label->SetspHeight(ppGetTextHeight(label->Font(), aCaption));
            label->SetspWidth(ppGetTextWidth(label->Font(), aCaption) + 4);
        }
        return label;
    };

    // Title.
    QString title = report->Template() ? report->Template()->GetDescription() : QString();
    // The first text that is not empty wins: template description, data name, then the report's
    // user name.
    if (title.isEmpty())
        title = DataName();
    if (title.isEmpty())
        title = report->GetUserName();
    if (TppLabel *label = createLabel(report->GetTitleBand(), title)) {
        label->SetspLeft(5);
        label->SetspTop(5);
    }

    // Print date and page number.
    if (TppBand *footer = child ? report->GetSummaryBand() : report->GetFooterBand()) {
        TppBandStyle *footerStyle = style->GetBandStyle(footer);
        auto sysVar = [&](const char *aVarType) -> TppComponent * {
            TppComponent *v = ppCreateWizardComponent(report, footer, "TppSystemVariable");
            if (!v)
                return nullptr;
            if (footerStyle)
                v->SetFont(footerStyle->Font());
            v->SetTransparent(true);
            vcl::rtti::setEnumProp(v, QStringLiteral("VarType"), QString::fromLatin1(aVarType));
            // The designer has let go of the report while the wizard works and takes it back at
            // the end, so the variable does not caption itself from its type as it does on the
            // surface: it is given the text it shows, and sizes itself to it. Without it the
            // footer would hold two variables 0 pixels wide, and the page number's place at the
            // band's right end could not be worked out.
            v->SetCaption(v->GetText());
            v->SetspTop(5);
            return v;
        };
        if (TppComponent *date = sysVar("vtPrintDateTime"))
            date->SetspLeft(5);
        if (TppComponent *page = sysVar("vtPageNoDesc")) {
            page->SetAlignment(taRightJustify);
            // Leaves 5 pixels at the right end: a band of 800 and a text of 100 give left 695.
            // This needs the width the caption has just produced.
            page->SetspLeft(footer->spWidth() - page->spWidth() - 5);
        }
    }

    // Field components and labels.
    TppLayoutFactory fallback;
    TppLayoutFactory *factory = LayoutFactoryClass() ? LayoutFactoryClass() : &fallback;
    for (TppField *field : selected) {
        const bool inGroups = groups.contains(field);
        TppBand *band = detail;
        if (layout->GroupFieldsInHeader && inGroups && work[field].group && work[field].group->HeaderBand())
            band = work[field].group->HeaderBand();
        TppComponent *component = ppCreateWizardComponent(report, band, factory->GetComponentClass(field->DataType()));
        if (!component)
            continue;
        if (componentHasFont(component))
            component->SetTransparent(true);
        // A group field that stays in the detail band would otherwise print the same value on each
        // row of its group.
        if (inGroups && band == detail)
            if (auto *dbText = dynamic_cast<TppDBText *>(component))
                dbText->SetSuppressRepeatedValues(true);
        component->SetDataField(field->FieldName());
        component->SetDataPipeline(field->DataPipeline());
        TppBandStyle *bandStyle = style->GetBandStyle(band);
        // Measures with the band style's font although the component has not been given it;
        // ApplyStyle has yet to run.
        ppSizeWizardComponent(component, bandStyle ? bandStyle->Font() : component->Font(), QLatin1Char('0'), 2);
        TppLabel *label = nullptr;
        if (!(layout->GroupFieldsInHeader && inGroups))
            label = createLabel(layout->LabelBand, field->FieldAlias());
        FieldWork &w = work[field];
        w.component = component;
        w.label = label;
        w.width = component->spWidth();
        // Column and caption share the wider of the two widths: a label of 90 over a component of
        // 60 widens the component to 90.
        if (label) {
            if (label->spWidth() >= component->spWidth())
                component->SetspWidth(label->spWidth());
            w.width = std::max(label->spWidth(), component->spWidth());
        }
    }

    // Measure.
    std::map<QString, TppField *> headerList;
    std::map<QString, TppField *> detailList;
    int total = 0;
    for (int s = 0; s < selected.size(); ++s) {
        TppField *field = selected[s];
        FieldWork &w = work[field];
        // Fields without a component enter neither list, so the placing loops below can use the
        // component unchecked.
        if (!w.component)
            continue;
        const int g = int(groups.indexOf(field));
        if (g >= 0 && layout->GroupFieldsInHeader) {
            headerList[key8(g)] = field;
            continue;
        }
        // Group fields sort first by level, then the rest in selection order. With two groups, the
        // second group's field gets 1 and an ungrouped field at position 3 gets 5, so keys cannot
        // collide.
        detailList[key8(g >= 0 ? g : int(groups.size()) + s)] = field;
        total += std::max(w.component->spWidth(), w.label ? w.label->spWidth() : 0) + 5;
    }
    // Takes off the gap after the last column: widths 100, 50 and 80 add up to 245 and leave 240.
    if (total > 0)
        total -= 5;
    const int detailCount = int(detailList.size());
    const bool overflow =
        m_layoutType != rlVertical && (detailCount - 1) * 5 + total > detail->spWidth();
    if (overflow && AdjustFieldWidth) {
        int excess = total - detail->spWidth();
        // The overflow test adds the gaps to a total that already holds them, so it can be true
        // while the excess is zero or negative. The widths then stay as they are.
        if (excess > 0) {
            excess += 15;
            for (auto &entry : detailList) {
                FieldWork &w = work[entry.second];
                const int width = std::max(w.component->spWidth(), w.label ? w.label->spWidth() : 0);
                // Each column gives up its share of the excess. With total 400, detail width 315
                // and so excess 100, a column of 100 loses 25.5, rounded to 26, and keeps 74. No
                // column falls below 5.
                w.width = std::max(5, width - roundWidthHalfEven(double(width) / total * excess + 0.5));
            }
        }
    }

    // Group fields in their header bands.
    int start = 5;
    int index = 0;
    for (auto &entry : headerList) {
        FieldWork &w = work[entry.second];
        // Indented levels start at 5, 25, 45 and so on.
        const int left = layout->IndentGroupFields ? 20 * index + 5 : 5;
        w.component->SetspLeft(left);
        w.component->SetspTop(2);
        // When labels share the band with a group field, they move below it.
        if (w.component->Band() == layout->LabelBand)
            layout->LabelTop = w.component->spTop() + w.component->spHeight() + 5;
        // The detail columns begin under the innermost group field, so the last left edge is kept.
        start = left;
        ++index;
    }

    if (m_layoutType == rlVertical) {
        // A first pass finds the widest label so that all components start at one left edge: 80
        // gives 90.
        int labelWidth = 0;
        for (auto &entry : detailList)
            if (TppLabel *label = work[entry.second].label)
                labelWidth = std::max(labelWidth, label->spWidth());
        int top = 10;
        for (auto &entry : detailList) {
            FieldWork &w = work[entry.second];
            w.component->SetspLeft(labelWidth + 10);
            w.component->SetspTop(top);
            if (w.label) {
                w.label->SetspTop(top);
                w.label->SetspLeft(5);
            }
            top = w.component->spTop() + w.component->spHeight() + 5;
            // The band only ever grows here; a height that already suffices is kept.
            if (top > detail->spHeight())
                detail->SetspHeight(top + 5);
        }
    } else {
        int x = start;
        int componentTop = 2;
        int labelTop = layout->LabelTop;
        int bottom = 0;
        for (auto &entry : detailList) {
            FieldWork &w = work[entry.second];
            TppComponent *c = w.component;
            TppLabel *l = w.label;
            c->SetspLeft(x);
            c->SetspTop(componentTop);
            if (l) {
                l->SetspLeft(x);
                l->SetspTop(labelTop);
                l->SetAlignment(c->Alignment());
            }
            if (overflow && AdjustFieldWidth) {
                c->SetspWidth(w.width);
                if (l)
                    l->SetspWidth(w.width);
            }
            const int width = std::max(c->spWidth(), l ? l->spWidth() : 0);
            x += width + 5;
            bottom = std::max(bottom, c->spTop() + c->spHeight());
            // x already includes the gap after this column, hence the 5. In a band of 400, a
            // column of 100 at 300 gives 405 and stays; one pixel more moves it to the next row.
            if (x > detail->spWidth() + 5) {
                // Has to be taken before componentTop changes. Labels may lie in another band, so
                // they move by the same distance, not to the same place: bottom 22 and top 2 give
                // 25 and a shift of 23.
                const int shift = bottom + 3 - componentTop;
                componentTop = bottom + 3;
                labelTop += shift;
                x = start;
                c->SetspLeft(x);
                c->SetspTop(componentTop);
                if (l) {
                    l->SetspLeft(x);
                    l->SetspTop(labelTop);
                }
                x += width + 5;
            }
            // Lines up the right edges: a component at 10 with width 40 under a label of 90 moves
            // to 60.
            if (l && c->Alignment() == taRightJustify && c->spWidth() < l->spWidth())
                c->SetspLeft(c->spLeft() + l->spWidth() - c->spWidth());
            // Counted again, since a wrap may have moved the component down.
            bottom = std::max(bottom, c->spTop() + c->spHeight());
            if (detail->spHeight() < bottom)
                detail->SetspHeight(bottom + 5);
        }
    }

    // Both work on the finished positions and sizes, so they stay behind all placing.
    layout->ApplyLayout(report);
    style->ApplyStyle(report);
}

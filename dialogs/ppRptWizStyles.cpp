// dialogs/ppRptWizStyles.cpp
#include "dialogs/ppRptWizStyles.h"

#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppClassUtils.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/TypInfo.h"

#include <algorithm>
#include <functional>
#include <map>

using vcl::TColor;

// ---- helpers

bool ppIsClassNamed(const vcl::Object *aObject, const char *aClassName)
{
    // A null object matches no class, so the result of a failed lookup may be passed straight in.
    if (!aObject)
        return false;
    const QString name = QString::fromLatin1(aClassName);
    // Climbs from the object's own class to the root, so a descendant matches its ancestor's name
    // too. The comparison is by name and ignores case, which is why the class itself need not be
    // linked in.
    for (const vcl::ClassInfo *c = &aObject->classInfo(); c; c = c->parent())
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// False as well for a null band and for a band without a report, since the cast of a null pointer
// gives null.
bool ppIsChildReportBand(TppBand *aBand)
{
    return aBand && dynamic_cast<TppChildReport *>(aBand->Report()) != nullptr;
}

// Sorts a band by its class first and then, for titles, summaries and group headers, by where it
// stands. The style classes and the layout table both branch on this result, so a change here
// moves fonts, lines and labels together.
TppWizardBandCategory ppWizardBandCategory(TppBand *aBand)
{
    using C = TppWizardBandCategory;
    if (!aBand)
        return C::Other;
    const bool child = ppIsChildReportBand(aBand);
    if (dynamic_cast<TppTitleBand *>(aBand))
        return child ? C::Header : C::Title;
    if (dynamic_cast<TppHeaderBand *>(aBand))
        return C::Header;
    if (dynamic_cast<TppFooterBand *>(aBand))
        return C::Footer;
    if (dynamic_cast<TppSummaryBand *>(aBand))
        return child ? C::Footer : C::Other;
    if (dynamic_cast<TppDetailBand *>(aBand))
        return C::Detail;
    if (auto *header = dynamic_cast<TppGroupHeaderBand *>(aBand)) {
        auto *report = dynamic_cast<TppCustomReport *>(aBand->Report());
        const int count = report ? report->GroupCount() : 0;
        const int no = header->GroupIndex();
        // The innermost test comes first and wins when both fit. With three groups, index 2 is
        // inner, 0 is outer and 1 falls through to Other; with a single group, index 0 equals
        // count - 1, so that header is inner and the report has no outer one.
        if (count > 0 && no == count - 1)
            return C::InnerGroupHeader;
        if (no == 0)
            return C::OuterGroupHeader;
    }
    // Reached by the headers of middle groups and by band classes not tested above. Styles leave
    // such bands at their base values and layouts give them no decoration.
    return C::Other;
}

// The class is looked up by name at run time, so callers must expect null and go on without the
// line or shape.
TppComponent *ppCreateWizardComponent(TppCustomReport *aReport, TppBand *aBand, const char *aClassName)
{
    const vcl::ClassInfo *info = vcl::ClassRegistry::getClass(QString::fromLatin1(aClassName));
    if (!info)
        return nullptr;
    TppComponent *component = ppCreateReportComponent(aReport, *info);
    // A null band is allowed and leaves the component unplaced.
    if (component && aBand)
        component->SetBand(aBand);
    return component;
}

// Works through the published property rather than a component class, so a registered graphic
// component with a Pen is served without its header. A component without one is left as it is.
void ppSetWizardPen(TppComponent *aComponent, TColor aColor, int aWidth)
{
    if (!aComponent || !vcl::rtti::hasProperty(aComponent, QStringLiteral("Pen")))
        return;
    if (auto *pen = dynamic_cast<vcl::PenObject *>(vcl::rtti::getObjectProp(aComponent, QStringLiteral("Pen")))) {
        pen->setColor(aColor);
        // A negative width, the default, means that only the colour changes; the background shape
        // in ApplyStyle relies on that.
        if (aWidth >= 0)
            pen->setWidth(aWidth);
    }
}

// The counterpart of ppSetWizardPen for the fill, with the same silent return when there is no
// such property.
void ppSetWizardBrush(TppComponent *aComponent, TColor aColor)
{
    if (!aComponent || !vcl::rtti::hasProperty(aComponent, QStringLiteral("Brush")))
        return;
    if (auto *brush = dynamic_cast<vcl::BrushObject *>(vcl::rtti::getObjectProp(aComponent, QStringLiteral("Brush"))))
        brush->setColor(aColor);
}

namespace {

bool hasFont(TppComponent *aComponent) { return vcl::rtti::hasProperty(aComponent, QStringLiteral("Font")); }

// Changes one flag and assigns the whole set back, so italic and the other flags survive.
void setBold(vcl::Font *aFont, bool aBold)
{
    vcl::TFontStyles style = aFont->style();
    if (aBold)
        style += vcl::fsBold;
    else
        style -= vcl::fsBold;
    aFont->setStyle(style);
}

void setItalic(vcl::Font *aFont)
{
    vcl::TFontStyles style = aFont->style();
    style += vcl::fsItalic;
    aFont->setStyle(style);
}

} // namespace

// ---- TppBandStyle

TppBandStyle::TppBandStyle() : m_font(vcl::make<vcl::Font>(), [](vcl::Font *f) { f->free(); }) {}

// ---- TppReportStyle

void TppReportStyle::setBase(TppBandStyle *aStyle, const QString &aName, int aSize, TColor aColor, TColor aLineColor,
                             int aLineWidth, bool aBold)
{
    // Style->Color is not touched here: it stays clWhite, meaning no background, until a style
    // sets it.
    aStyle->Font()->setName(aName);
    aStyle->Font()->setSize(aSize);
    aStyle->Font()->setColor(aColor);
    // Replaces the whole flag set, so setBold and setItalic have to come after setBase.
    aStyle->Font()->setStyle(aBold ? vcl::TFontStyles{vcl::fsBold} : vcl::TFontStyles{});
    aStyle->LineColor = aLineColor;
    aStyle->LineWidth = aLineWidth;
}

// Must run before GetBandStyle or ApplyStyle can find anything. It calls the virtual
// SetupBandStyle, so it belongs after construction, not in a base constructor.
void TppReportStyle::Build(TppCustomReport *aReport)
{
    m_report = aReport;
    // The two vectors run in parallel: m_styles[i] belongs to m_classes[i]. Clearing them frees
    // the earlier styles, so pointers from GetBandStyle do not outlive a new Build.
    m_classes.clear();
    m_styles.clear();
    if (!aReport)
        return;
    for (int i = 0; i < aReport->BandCount(); ++i) {
        TppBand *band = aReport->Bands(i);
        // The first band of a class settles the style for all bands of that class. Two group
        // headers of one class therefore share the style made from the first one's category.
        if (!band || std::find(m_classes.begin(), m_classes.end(), &band->classInfo()) != m_classes.end())
            continue;
        m_classes.push_back(&band->classInfo());
        m_styles.push_back(std::make_unique<TppBandStyle>());
        SetupBandStyle(m_styles.back().get(), band);
    }
}

// Matches the exact class by the address of its class info; a descendant of a class seen in Build
// does not inherit that class's style.
TppBandStyle *TppReportStyle::GetBandStyle(TppBand *aBand) const
{
    if (!aBand)
        return nullptr;
    auto it = std::find(m_classes.begin(), m_classes.end(), &aBand->classInfo());
    return it == m_classes.end() ? nullptr : m_styles[size_t(it - m_classes.begin())].get();
}

// Belongs after Build and after ApplyLayout: the lines that ApplyLayout adds get their colour and
// width here, and the background takes the final band height. Run first, it would add a full-size
// background that ApplyLayout would then measure as content.
void TppReportStyle::ApplyStyle(TppCustomReport *aReport)
{
    if (!aReport)
        return;
    for (int b = 0; b < aReport->BandCount(); ++b) {
        TppBand *band = aReport->Bands(b);
        TppBandStyle *style = GetBandStyle(band);
        if (!style)
            continue;
        // White serves as the mark for no background, so a style cannot ask for a white one.
        const bool background = style->Color != vcl::clWhite;
        for (int i = 0; i < band->ObjectCount(); ++i) {
            TppComponent *c = band->Objects(i);
            // Labels keep the bold font the generation gave them.
            if (hasFont(c) && !ppIsClassNamed(c, "TppLabel"))
                c->SetFont(style->Font());
            // Only lines take the style's pen; the box shapes of a layout keep their own.
            if (ppIsClassNamed(c, "TppLine"))
                ppSetWizardPen(c, style->LineColor, style->LineWidth);
            // Text with an opaque background would cover the shape placed behind it below.
            if (background && (ppIsClassNamed(c, "TppCustomText") || ppIsClassNamed(c, "TppCustomMemo")))
                c->SetTransparent(true);
        }
        if (!background)
            continue;
        // The background is made beside the factory, as the report's owner's component: it has no
        // name of its own.
        const vcl::ClassInfo *shapeClass = vcl::ClassRegistry::getClass(QStringLiteral("TppShape"));
        if (!shapeClass)
            continue;
        // A report without an owner becomes the owner of the shape itself.
        vcl::Component *owner = aReport->owner() ? aReport->owner() : aReport;
        auto *shape = dynamic_cast<TppComponent *>(shapeClass->newInstance(owner));
        if (!shape)
            continue;
        // Pen and brush share one colour, so the shape shows no separate outline. No width is
        // passed, so the pen keeps its own.
        ppSetWizardPen(shape, style->Color);
        ppSetWizardBrush(shape, style->Color);
        shape->SetBand(band);
        // Covers the band as it measures now; a later change of the band's size would not be
        // followed.
        shape->SetspBounds(0, 0, band->spWidth(), band->spHeight());
        // Sent back last, so it lies behind the text and also behind the lines and boxes the
        // layout had sent back earlier.
        shape->SendToBack();
    }
}

namespace {

using C = TppWizardBandCategory;

// Bold serif text throughout with an Arial header. In a child report the title band counts as a
// header, so it gets Arial 10 with a maroon line of width 2 and not the 20 point maroon title.
class TppBoldStyle : public TppReportStyle
{
public:
    void SetupBandStyle(TppBandStyle *s, TppBand *aBand) override
    {
        // Bold is set in the base values, so no case below has to add it; changing name, size or
        // colour leaves it in place.
        setBase(s, QStringLiteral("TIMES NEW ROMAN"), 10, vcl::clBlack, vcl::clBlack, 1, true);
        switch (ppWizardBandCategory(aBand)) {
        case C::Header:
            s->Font()->setName(QStringLiteral("ARIAL"));
            s->LineColor = vcl::clMaroon;
            s->LineWidth = 2;
            break;
        case C::Title:
            s->Font()->setSize(20);
            s->Font()->setColor(vcl::clMaroon);
            break;
        case C::Footer: s->LineWidth = 3; break;
        case C::Detail: s->Font()->setSize(9); break;
        default: break;
        }
    }
};

// Teal lines, heaviest in the footer, where the width goes from 2 to 5. Detail bands and group
// headers have no case and keep the plain Arial 10 of the base.
class TppCasualStyle : public TppReportStyle
{
public:
    void SetupBandStyle(TppBandStyle *s, TppBand *aBand) override
    {
        setBase(s, QStringLiteral("ARIAL"), 10, vcl::clBlack, vcl::clTeal, 2);
        switch (ppWizardBandCategory(aBand)) {
        case C::Header: setBold(s->Font(), true); break;
        case C::Title:
            s->Font()->setSize(24);
            s->Font()->setColor(vcl::clTeal);
            setBold(s->Font(), true);
            break;
        case C::Footer:
            s->Font()->setSize(9);
            s->LineWidth = 5;
            break;
        default: break;
        }
    }
};

// Narrow type for the headings and Arial 8 for detail and footer. The base size of 10 remains only
// where no case applies, such as in group headers.
class TppCompactStyle : public TppReportStyle
{
public:
    void SetupBandStyle(TppBandStyle *s, TppBand *aBand) override
    {
        setBase(s, QStringLiteral("HAETTENSCHWEILER"), 10, vcl::clBlack, vcl::clBlack, 2);
        switch (ppWizardBandCategory(aBand)) {
        case C::Header:
            s->Font()->setSize(14);
            setBold(s->Font(), false);
            break;
        case C::Title:
            s->Font()->setSize(28);
            setBold(s->Font(), false);
            break;
        case C::Footer:
            s->Font()->setName(QStringLiteral("ARIAL"));
            s->Font()->setSize(8);
            s->LineColor = vcl::clGray;
            s->LineWidth = 1;
            break;
        case C::Detail:
            s->Font()->setName(QStringLiteral("ARIAL"));
            s->Font()->setSize(8);
            break;
        default: break;
        }
    }
};

// Navy text and lines with bold italic headings. The detail case turns only its text black; its
// line colour stays navy from the base.
class TppCorporateStyle : public TppReportStyle
{
public:
    void SetupBandStyle(TppBandStyle *s, TppBand *aBand) override
    {
        setBase(s, QStringLiteral("TIMES NEW ROMAN"), 9, vcl::clNavy, vcl::clNavy, 2);
        switch (ppWizardBandCategory(aBand)) {
        case C::Header:
            s->Font()->setSize(11);
            setBold(s->Font(), true);
            setItalic(s->Font());
            break;
        case C::Title:
            s->Font()->setSize(20);
            setBold(s->Font(), true);
            setItalic(s->Font());
            break;
        case C::Footer:
            s->Font()->setSize(9);
            s->LineColor = vcl::clGray;
            s->LineWidth = 2;
            break;
        case C::Detail:
            s->Font()->setName(QStringLiteral("ARIAL"));
            s->Font()->setSize(8);
            s->Font()->setColor(vcl::clBlack);
            break;
        default: break;
        }
    }
};

// Detail has no case of its own and stays at the base size of 8, while header and title grow from
// it to 10 and 24.
class TppFormalStyle : public TppReportStyle
{
public:
    void SetupBandStyle(TppBandStyle *s, TppBand *aBand) override
    {
        setBase(s, QStringLiteral("TIMES NEW ROMAN"), 8, vcl::clBlack, vcl::clBlack, 2);
        switch (ppWizardBandCategory(aBand)) {
        case C::Header:
            s->Font()->setSize(10);
            setBold(s->Font(), true);
            break;
        case C::Title: s->Font()->setSize(24); break;
        case C::Footer:
            s->LineColor = vcl::clGray;
            s->LineWidth = 1;
            break;
        default: break;
        }
    }
};

// The one style here that sets Color, and so the one for which ApplyStyle adds background shapes.
// In a child report the title counts as a header and stays without a background, while the summary
// counts as a footer and gets one.
class TppSoftGrayStyle : public TppReportStyle
{
public:
    void SetupBandStyle(TppBandStyle *s, TppBand *aBand) override
    {
        setBase(s, QStringLiteral("ARIAL"), 9, vcl::clBlack, vcl::clGray, 3);
        switch (ppWizardBandCategory(aBand)) {
        case C::Header: setBold(s->Font(), true); break;
        case C::Title:
            s->Color = vcl::clSilver;
            s->Font()->setSize(24);
            setBold(s->Font(), true);
            // White text is readable here only because of the silver shape ApplyStyle puts behind
            // it.
            s->Font()->setColor(vcl::clWhite);
            break;
        case C::Footer:
            s->Color = vcl::clSilver;
            setBold(s->Font(), true);
            s->LineWidth = 3;
            break;
        case C::Detail:
            s->Font()->setName(QStringLiteral("TIMES NEW ROMAN"));
            s->Font()->setSize(11);
            break;
        default: break;
        }
    }
};

} // namespace

// ---- TppReportLayout

void TppReportLayout::Build(TppCustomReport *aReport)
{
    // Kept for boxEachComponent, which creates its boxes through this report, so ApplyLayout must
    // be given the same report as Build.
    m_report = aReport;
    m_bands.clear();
    m_layouts.clear();
    if (!aReport)
        return;
    for (int i = 0; i < aReport->BandCount(); ++i) {
        TppBand *band = aReport->Bands(i);
        if (!band)
            continue;
        // One entry per band object, not per class as in TppReportStyle: the inner and outer group
        // headers may share a class yet need different decorations. Both vectors grow together, so
        // equal indexes belong together.
        m_bands.push_back(band);
        m_layouts.push_back(std::make_unique<TppBandLayout>());
        SetupBandLayout(m_layouts.back().get(), band);
    }
}

// Compares band addresses. Null bands are not stored by Build, so a null argument gives null, as
// does a band added since.
TppBandLayout *TppReportLayout::GetBandLayout(TppBand *aBand) const
{
    auto it = std::find(m_bands.begin(), m_bands.end(), aBand);
    return it == m_bands.end() ? nullptr : m_layouts[size_t(it - m_bands.begin())].get();
}

void TppReportLayout::setupFromRow(TppBandLayout *aLayout, TppBand *aBand, const int aRow[6], bool aTitleAlsoForChild)
{
    // aRow: title, header, detail, footer, innermost group header, outermost group header.
    const bool childTitle = aTitleAlsoForChild && ppIsChildReportBand(aBand) && dynamic_cast<TppTitleBand *>(aBand);
    // The category of a child report's title is Header, which would pick aRow[1]. With the flag
    // set it takes the title's entry instead: under kOutline1 that is 2, double lines, rather than
    // 0.
    if (childTitle) {
        aLayout->Decoration = aRow[0];
        return;
    }
    switch (ppWizardBandCategory(aBand)) {
    case C::Title: aLayout->Decoration = aRow[0]; break;
    case C::Header: aLayout->Decoration = aRow[1]; break;
    case C::Detail: aLayout->Decoration = aRow[2]; break;
    case C::Footer: aLayout->Decoration = aRow[3]; break;
    // A report with one group uses this entry and not the outermost one. Under kAlignLeft1 a
    // single group header gets 1, while the outer of two gets 4.
    case C::InnerGroupHeader: aLayout->Decoration = aRow[4]; break;
    case C::OuterGroupHeader: aLayout->Decoration = aRow[5]; break;
    default: aLayout->Decoration = 0; break;
    }
}

// Draws a box behind each component so that the boxes of a row touch, each ending halfway to the
// next component. The row starts at pixel 2.
void TppReportLayout::boxEachComponent(TppBand *aBand)
{
    // Components in rows: by top, then by left.
    std::vector<TppComponent *> sorted;
    // Copied before any box exists, so the boxes created below are neither sorted nor boxed
    // themselves.
    for (int i = 0; i < aBand->ObjectCount(); ++i)
        sorted.push_back(aBand->Objects(i));
    // Components are in one row only when their tops are exactly equal; a difference of one pixel
    // starts a new row.
    std::stable_sort(sorted.begin(), sorted.end(), [](TppComponent *a, TppComponent *b) {
        return std::make_pair(a->spTop(), a->spLeft()) < std::make_pair(b->spTop(), b->spLeft());
    });
    int rowTop = -1;
    int boxLeft = 0;
    int next = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        TppComponent *c = sorted[i];
        const int left = c->spLeft();
        const int right = left + c->spWidth();
        // For the last component, next keeps the value from the round before, which is that
        // component's own left. The equal case below then supplies the right edge.
        if (i + 1 < sorted.size())
            next = sorted[i + 1]->spLeft();
        // A smaller left means the next component starts a new row, so there is no neighbour to
        // meet and the box ends 1 pixel past the component. In the equal case it ends 2 pixels
        // past.
        if (next < left)
            next = right + 2;
        else if (next == left)
            next = right + 4;
        if (c->spTop() != rowTop) {
            boxLeft = 2;
            rowTop = c->spTop();
        }
        TppComponent *box = ppCreateWizardComponent(m_report, aBand, "TppShape");
        // Example: components at left 10, width 50 and left 80, width 40. The first has right 60
        // and next 80, so its box runs from 2 to 70. The second is last, so next becomes 124 and
        // its box runs from 70 to 122.
        const int boxRight = right + (next - right) / 2;
        if (box) {
            // Both edges are inclusive, hence the + 1: from 2 to 70 is 69 pixels. The box reaches
            // 2 pixels above and 2 below the component.
            box->SetspBounds(boxLeft, c->spTop() - 2, boxRight - boxLeft + 1, c->spHeight() + 4);
            box->SendToBack();
        }
        // The next box starts on this one's right edge, so the two share that column. This also
        // moves on when no box could be created.
        boxLeft = boxRight;
    }
}

// Needs Build first, as bands without a layout entry are skipped and keep their height. It
// measures the content, fits the band to it and only then adds decorations, so these do not count
// as content.
void TppReportLayout::ApplyLayout(TppCustomReport *aReport)
{
    if (!aReport)
        return;
    for (int b = 0; b < aReport->BandCount(); ++b) {
        TppBand *band = aReport->Bands(b);
        TppBandLayout *layout = GetBandLayout(band);
        if (!layout)
            continue;
        // The start values are the opposite extremes, so the first component replaces them.
        // Example: in a band 600 wide, components at left 10, top 8 and left 120, top 30, both 15
        // high, give bottom 45, top 8 and left 10.
        int bottom = 0;
        int top = band->spHeight();
        int left = band->spWidth();
        const int count = band->ObjectCount();
        for (int i = 0; i < count; ++i) {
            TppComponent *c = band->Objects(i);
            bottom = std::max(bottom, c->spTop() + c->spHeight());
            top = std::min(top, c->spTop());
            left = std::min(left, c->spLeft());
        }
        // Leaves 5 pixels under the content, so a bottom of 45 gives a height of 50. Without
        // content the band collapses to 0.
        band->SetspHeight(bottom == 0 ? 0 : bottom + 5);
        // A band without components has nothing to decorate (its lines would get a negative width).
        if (count == 0)
            continue;
        // Value 6 is handled here and matches no case in the switch below.
        if (layout->Decoration == 6)
            boxEachComponent(band);
        // In the label band the upper line or box starts at the label position, not at the topmost
        // component. Under kStepped a child report's title has decoration 1 and gets its upper
        // line at 41.
        if (band == LabelBand)
            top = LabelTop;
        // Ends the decoration 5 pixels short of the band's right edge: with left 10 in a band 600
        // wide the width is 585, reaching 595.
        const int width = band->spWidth() - (left + 5);
        auto line = [&](int aTop, bool aDouble) {
            TppComponent *l = ppCreateWizardComponent(aReport, band, "TppLine");
            if (!l)
                return;
            // A line component without a published Style stays a single line.
            if (aDouble && vcl::rtti::hasProperty(l, QStringLiteral("Style")))
                vcl::rtti::setEnumProp(l, QStringLiteral("Style"), QStringLiteral("lsDouble"));
            l->SetspWidth(width);
            l->SetspTop(aTop);
            l->SetspLeft(left);
            // Lines have no pen set here; ApplyStyle colours them afterwards.
            l->SendToBack();
        };
        switch (layout->Decoration) {
        case 1:
        case 2:
            line(top, layout->Decoration == 2);
            // Sits directly under the content, inside the 5 pixels added to the height.
            line(bottom, layout->Decoration == 2);
            break;
        case 3: line(top, false); break;
        case 4: line(bottom, false); break;
        case 5:
            if (TppComponent *box = ppCreateWizardComponent(aReport, band, "TppShape")) {
                box->SetspBounds(left, top, width, bottom - top);
                box->SendToBack();
            }
            break;
        default: break;
        }
    }
}

namespace {

// The layout table: title, header, detail, footer, innermost and outermost group header.
struct LayoutRow
{
    // The order is the one setupFromRow indexes by, and the values are the codes of
    // TppBandLayout::Decoration.
    int decorations[6];
    bool groupFieldsInHeader;
    bool indent;
    // 0: header band (a child report's title band, top 41); 1: detail band; 2: innermost group header.
    int labelBand;
    bool titleForChildToo;
};

// Makes one class per table row. The row is a template argument by reference, so it must be an
// object with static storage, as the constants below are.
template <LayoutRow const &Row>
class TppTableLayout : public TppReportLayout
{
public:
    void SetupBandLayout(TppBandLayout *aLayout, TppBand *aBand) override
    {
        // These members are filled while the bands are walked, so they and LabelBand mean
        // something only after Build on a report that has bands.
        GroupFieldsInHeader = Row.groupFieldsInHeader;
        IndentGroupFields = Row.indent;
        setupFromRow(aLayout, aBand, Row.decorations, Row.titleForChildToo);
        const TppWizardBandCategory category = ppWizardBandCategory(aBand);
        switch (Row.labelBand) {
        case 0:
            // The title test applies to child reports only; a main report's title is passed over
            // and its header band is taken. If several bands match, the last in band order stays.
            if (ppIsChildReportBand(aBand) && dynamic_cast<TppTitleBand *>(aBand)) {
                LabelBand = aBand;
                LabelTop = 41;
            } else if (dynamic_cast<TppHeaderBand *>(aBand)) {
                LabelBand = aBand;
                LabelTop = 5;
            }
            break;
        case 1:
            if (category == C::Detail) {
                LabelBand = aBand;
                LabelTop = 5;
            }
            break;
        default:
            // Without groups no band matches, and LabelBand stays null.
            if (category == C::InnerGroupHeader) {
                LabelBand = aBand;
                LabelTop = 5;
            }
            break;
        }
    }
};

constexpr LayoutRow kTabular{{0, 4, 0, 4, 0, 0}, false, false, 0, false};
constexpr LayoutRow kVertical{{0, 0, 3, 4, 0, 0}, false, false, 1, false};
constexpr LayoutRow kStepped{{3, 1, 0, 4, 0, 0}, true, true, 0, false};
// The one row that uses 6, so only this layout reaches boxEachComponent.
constexpr LayoutRow kBlock{{3, 1, 6, 4, 0, 0}, false, false, 0, false};
constexpr LayoutRow kOutline1{{2, 0, 0, 4, 1, 0}, true, true, 2, true};
// Read across: lines above and below the title, nothing on the header, a line below detail and
// footer, a line above the innermost group header and a box around the outermost. Labels go to the
// innermost group header.
constexpr LayoutRow kOutline2{{1, 0, 4, 4, 3, 5}, true, true, 2, true};
constexpr LayoutRow kAlignLeft1{{2, 0, 0, 4, 1, 4}, true, false, 2, true};
constexpr LayoutRow kAlignLeft2{{1, 0, 4, 4, 3, 5}, true, false, 2, true};

// Gives every style the same plain function signature, so the functions fit one map. The object is
// later deleted through the base class, whose destructor is virtual.
template <class T>
std::unique_ptr<TppReportStyle> makeStyle()
{
    return std::make_unique<T>();
}
template <LayoutRow const &Row>
std::unique_ptr<TppReportLayout> makeLayout()
{
    return std::make_unique<TppTableLayout<Row>>();
}

// Keys must be in upper case, because ppCreateReportStyle converts the requested name before
// looking it up. A new style needs an entry here as well as an enumeration value and a name in
// ppReportStyleClassName.
const std::map<QString, std::unique_ptr<TppReportStyle> (*)()> &styleClasses()
{
    static const std::map<QString, std::unique_ptr<TppReportStyle> (*)()> map{
        {QStringLiteral("TPPBOLDSTYLE"), &makeStyle<TppBoldStyle>},
        {QStringLiteral("TPPCASUALSTYLE"), &makeStyle<TppCasualStyle>},
        {QStringLiteral("TPPCOMPACTSTYLE"), &makeStyle<TppCompactStyle>},
        {QStringLiteral("TPPCORPORATESTYLE"), &makeStyle<TppCorporateStyle>},
        {QStringLiteral("TPPFORMALSTYLE"), &makeStyle<TppFormalStyle>},
        {QStringLiteral("TPPSOFTGRAYSTYLE"), &makeStyle<TppSoftGrayStyle>},
    };
    return map;
}

const std::map<QString, std::unique_ptr<TppReportLayout> (*)()> &layoutClasses()
{
    // Built on the first call and kept. The order of the entries does not matter, unlike that of
    // the names in ppReportLayoutClassName.
    static const std::map<QString, std::unique_ptr<TppReportLayout> (*)()> map{
        {QStringLiteral("TPPTABULARLAYOUT"), &makeLayout<kTabular>},
        {QStringLiteral("TPPVERTICALLAYOUT"), &makeLayout<kVertical>},
        {QStringLiteral("TPPSTEPPEDLAYOUT"), &makeLayout<kStepped>},
        {QStringLiteral("TPPBLOCKLAYOUT"), &makeLayout<kBlock>},
        {QStringLiteral("TPPOUTLINE1LAYOUT"), &makeLayout<kOutline1>},
        {QStringLiteral("TPPOUTLINE2LAYOUT"), &makeLayout<kOutline2>},
        {QStringLiteral("TPPALIGNLEFT1LAYOUT"), &makeLayout<kAlignLeft1>},
        {QStringLiteral("TPPALIGNLEFT2LAYOUT"), &makeLayout<kAlignLeft2>},
    };
    return map;
}

} // namespace

// Case does not matter: "TppSoftGrayStyle" becomes "TPPSOFTGRAYSTYLE" and is found. The new object
// holds no band styles until Build is called.
std::unique_ptr<TppReportStyle> ppCreateReportStyle(const QString &aClassName)
{
    auto it = styleClasses().find(aClassName.toUpper());
    return it == styleClasses().end() ? nullptr : it->second();
}

// Same lookup for layouts. The caller owns the result, and its flags and LabelBand are still at
// their defaults until Build.
std::unique_ptr<TppReportLayout> ppCreateReportLayout(const QString &aClassName)
{
    auto it = layoutClasses().find(aClassName.toUpper());
    return it == layoutClasses().end() ? nullptr : it->second();
}

QString ppReportStyleClassName(TppReportStyleType aType)
{
    // Indexed directly by the enumeration value, so the order must follow TppReportStyleType and
    // aType must be one of its values.
    static const char *const names[] = {"Bold", "Casual", "Compact", "Corporate", "Formal", "SoftGray"};
    return QStringLiteral("Tpp%1Style").arg(QLatin1String(names[aType]));
}

QString ppReportLayoutClassName(TppReportLayoutType aType)
{
    // Follows TppReportLayoutType, where Vertical comes before Tabular: rlTabular is 1 and gives
    // "TppTabularLayout".
    static const char *const names[] = {"Vertical", "Tabular", "Stepped", "Block", "Outline1", "Outline2", "AlignLeft1", "AlignLeft2"};
    return QStringLiteral("Tpp%1Layout").arg(QLatin1String(names[aType]));
}

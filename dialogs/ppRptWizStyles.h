// dialogs/ppRptWizStyles.h
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

#include <QString>

#include <memory>
#include <vector>

class TppBand;
class TppComponent;
class TppCustomReport;

// The report wizard's styles and layouts. A style gives each band of a generated report a font, a
// line colour and width and, for some bands, a background; a layout gives each band its
// decoration (lines above and below, a box, a box per component) and says where the field labels
// go and how group fields are placed. One style and one layout object live for one generation.
//
// All geometry is in screen pixels through the sp* accessors. Lines and shapes are made by class
// name through the report's component factory, so the wizard works with whatever graphic
// components the program has registered.

enum TppReportLayoutType { rlVertical, rlTabular, rlStepped, rlBlock, rlOutline1, rlOutline2, rlAlignLeft1, rlAlignLeft2 };
enum TppReportStyleType { rsBold, rsCasual, rsCompact, rsCorporate, rsFormal, rsSoftGray };

/// The band categories the style and layout tables speak of.
enum class TppWizardBandCategory { Other, Title, Header, Footer, Detail, InnerGroupHeader, OuterGroupHeader };
/// The category of aBand on its report: a child report's title band counts as its header, its
/// summary band as its footer; the innermost group header is the last group's.
TppWizardBandCategory ppWizardBandCategory(TppBand *aBand);
/// Whether aBand's report is a child report.
bool ppIsChildReportBand(TppBand *aBand);

/// Whether aObject's class is or descends from the class named aClassName (which need not be
/// linked into the program).
bool ppIsClassNamed(const vcl::Object *aObject, const char *aClassName);
/// A component of the class registered as aClassName, through the report's factory and on aBand;
/// null when the program has no such class.
TppComponent *ppCreateWizardComponent(TppCustomReport *aReport, TppBand *aBand, const char *aClassName);
/// The pen or brush colour and pen width of a line or shape, through its published Pen and Brush.
void ppSetWizardPen(TppComponent *aComponent, vcl::TColor aColor, int aWidth = -1);
void ppSetWizardBrush(TppComponent *aComponent, vcl::TColor aColor);

class TppBandStyle
{
public:
    TppBandStyle();
    /// clWhite: no background.
    vcl::TColor Color = vcl::clWhite;
    vcl::Font *Font() const { return m_font.get(); }
    vcl::TColor LineColor = vcl::clBlack;
    int LineWidth = 1;

private:
    std::unique_ptr<vcl::Font, void (*)(vcl::Font *)> m_font;
};

class TppReportStyle
{
public:
    virtual ~TppReportStyle() = default;
    /// Walks the report's bands; one band style per band class, set up by SetupBandStyle.
    void Build(TppCustomReport *aReport);
    /// The style of aBand's class; null when the class has none.
    TppBandStyle *GetBandStyle(TppBand *aBand) const;
    virtual void SetupBandStyle(TppBandStyle *aBandStyle, TppBand *aBand) {}
    /// Fonts, pens and backgrounds on every band's components.
    void ApplyStyle(TppCustomReport *aReport);

protected:
    /// Name, size, colour and bold of the base values.
    static void setBase(TppBandStyle *aStyle, const QString &aName, int aSize, vcl::TColor aColor,
                        vcl::TColor aLineColor, int aLineWidth, bool aBold = false);

private:
    TppCustomReport *m_report = nullptr;
    std::vector<const vcl::ClassInfo *> m_classes;
    std::vector<std::unique_ptr<TppBandStyle>> m_styles;
};

struct TppBandLayout
{
    /// 0 none; 1 single line above and below the content; 2 double lines; 3 a line above; 4 a line
    /// below; 5 a box around the content; 6 a box behind each component.
    int Decoration = 0;
};

class TppReportLayout
{
public:
    virtual ~TppReportLayout() = default;
    /// Walks the report's bands; one band layout per band object, set up by SetupBandLayout.
    void Build(TppCustomReport *aReport);
    TppBandLayout *GetBandLayout(TppBand *aBand) const;
    virtual void SetupBandLayout(TppBandLayout *aBandLayout, TppBand *aBand) {}
    /// Band heights to their content, then the decorations.
    void ApplyLayout(TppCustomReport *aReport);

    bool GroupFieldsInHeader = false;
    bool IndentGroupFields = false;
    TppBand *LabelBand = nullptr;
    int LabelTop = 5;

protected:
    /// Sets the decoration of aBand by its category from one row of the layout table.
    void setupFromRow(TppBandLayout *aLayout, TppBand *aBand, const int aRow[6], bool aTitleAlsoForChild);

private:
    void boxEachComponent(TppBand *aBand);
    TppCustomReport *m_report = nullptr;
    std::vector<TppBand *> m_bands;
    std::vector<std::unique_ptr<TppBandLayout>> m_layouts;
};

/// The style and layout classes by name ("TppSoftGrayStyle", "TppAlignLeft2Layout"), as the
/// enumeration value's name makes it; null for an unknown name.
std::unique_ptr<TppReportStyle> ppCreateReportStyle(const QString &aClassName);
std::unique_ptr<TppReportLayout> ppCreateReportLayout(const QString &aClassName);
/// "Tpp" + the value's name without its prefix + "Style" / "Layout".
QString ppReportStyleClassName(TppReportStyleType aType);
QString ppReportLayoutClassName(TppReportLayoutType aType);

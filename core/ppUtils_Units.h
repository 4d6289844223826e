// core/ppUtils_Units.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Classes.h"

#include <QRect>
#include <QString>

namespace vcl {
class Font;
class StringList;
} // namespace vcl
class TppPrinter;

// Units, the page definition and measuring: the part of the utilities unit that converts the
// stored geometry of every report object (integer thousandths of a millimetre) into the units
// users see and back.

/// The axis a length lies on: printers may have different horizontal and vertical resolutions.
enum TppAxis { axHorizontal = 0, axVertical = 1 };

/// Inches per millimetre, held in single precision as stored reports were computed with it: 11
/// inches are 279401 thousandths, not 279400.
constexpr float kPPInchesPerMM = 0.03937f;

/// `aValue` thousandths of a millimetre in `aUnits` (screen and printer pixels rounded half to
/// even, inches to four decimals). Printer pixels use `aPrinter`'s resolution on `aAxis`, or the
/// screen's without a printer. Unknown units give 0.
float ppMMThousandthsToUnits(int aValue, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter);
/// The reverse, rounded half to even (thousandths are truncated toward zero).
int ppUnitsToMMThousandths(TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter, float aValue);
/// Screen pixels to `aUnits`, through thousandths.
float ppScreenPixelsToUnits(int aPixels, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter);
/// `aValue` in `aUnits` to whole screen pixels, through thousandths.
int ppUnitsToScreenPixels(TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter, float aValue);
/// Tenths of a millimetre (printer driver paper sizes) to `aUnits`: millimetres come out whole,
/// inches at screen-pixel precision, as stored reports were computed.
float ppTenthsMMToUnits(int aValue, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter);
/// `aValue` in `aUnits` to tenths of a millimetre (inches through screen pixels).
int ppUnitsToTenthsMM(TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter, float aValue);
/// Converts each item in place from thousandths (not an integer: 0) to `aUnits`, written with up
/// to seven significant digits and the locale's decimal separator. Tab stops and column positions.
void ppMMThousandthsListToUnits(vcl::StringList *aList, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter);
/// The reverse: each item read as a number in `aUnits` (not a number: 0), written as an integer.
void ppUnitsListToMMThousandths(vcl::StringList *aList, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter);

/// A page's size and margins in thousandths of a millimetre. The printer setup holds one and every
/// generated page carries one.
class TppPageDef : public vcl::Persistent
{
    VCL_CLASS(TppPageDef, vcl::Persistent)
public:
    static void describe(vcl::ClassBuilder<TppPageDef> &b);

    int mmHeight() const { return m_mmHeight; }
    void setmmHeight(int v) { m_mmHeight = v; }
    int mmWidth() const { return m_mmWidth; }
    void setmmWidth(int v) { m_mmWidth = v; }
    int mmMarginLeft() const { return m_mmMarginLeft; }
    void setmmMarginLeft(int v) { m_mmMarginLeft = v; }
    int mmMarginRight() const { return m_mmMarginRight; }
    void setmmMarginRight(int v) { m_mmMarginRight = v; }
    int mmMarginTop() const { return m_mmMarginTop; }
    void setmmMarginTop(int v) { m_mmMarginTop = v; }
    int mmMarginBottom() const { return m_mmMarginBottom; }
    void setmmMarginBottom(int v) { m_mmMarginBottom = v; }

    /// From (mmMarginLeft, mmMarginTop) to (mmWidth − mmMarginRight, mmHeight − mmMarginBottom),
    /// made as ppMakeRect makes rectangles.
    QRect PrintableRect() const;
    int mmPrintableWidth() const { return m_mmWidth - m_mmMarginLeft - m_mmMarginRight; }
    int mmPrintableHeight() const { return m_mmHeight - m_mmMarginTop - m_mmMarginBottom; }
    bool IsEqual(const TppPageDef *aPageDef) const;
    /// From another page definition; anything else raises the platform's assignment error.
    void assign(vcl::Persistent *aSource) override;

    // Screen-pixel views.
    int spPageWidth() const;
    int spPageHeight() const;
    int spPrintableWidth() const;
    int spMarginLeft() const;
    int spMarginRight() const;
    int spMarginTop() const;
    int spMarginBottom() const;

private:
    int m_mmHeight = 0;
    int m_mmWidth = 0;
    int m_mmMarginLeft = 0;
    int m_mmMarginRight = 0;
    int m_mmMarginTop = 0;
    int m_mmMarginBottom = 0;
};

/// The extent of `aText` in `aFont`, in screen pixels.
int ppGetTextWidth(const vcl::Font *aFont, const QString &aText);
int ppGetTextHeight(const vcl::Font *aFont, const QString &aText);
/// Width and height of the screen in pixels.
QSize ppGetScreenResolution();
/// The smaller of the two scales that fit the source into the target; 0 when a source side is 0
/// or less.
double ppGetFitScale(int aSourceWidth, int aSourceHeight, int aTargetWidth, int aTargetHeight);
/// A rectangle from its four edges: QRect(left, top, right − left, bottom − top), so that
/// left() + width() gives `aRight` back.
QRect ppMakeRect(int aLeft, int aTop, int aRight, int aBottom);

// core/ppUtils_Units.cpp
#include "core/ppUtils_Units.h"
#include "core/ppPrintr.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FloatText.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/StringList.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <cfenv>
#include <cmath>

namespace {

/// Round to the nearest whole number, ties to the even one, in extended precision.
long double roundEven(long double v)
{
    // nearbyintl follows the current rounding mode, so the half-to-even result (2.5 gives 2, 3.5
    // gives 4) depends on the mode in force here.
    const int old = std::fegetround();
    // Nearly always so already: setting the mode costs more than the conversion around it.
    if (old == FE_TONEAREST)
        return std::nearbyintl(v);
    // Another mode was in force: switch for this one rounding, then put the old mode back so the
    // caller's own arithmetic is unaffected.
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(v);
    std::fesetround(old);
    return r;
}

// Converts to int without ever casting an out-of-range value, which C++ leaves undefined: too
// large or too small stops at the int limits. A fraction is cut off, so callers round first.
int toInt(long double v)
{
    // Tested before the limits because NaN compares false with both of them. Infinities end here
    // too and give 0, not a limit.
    if (!std::isfinite(v))
        return 0;
    if (v > 2147483647.0L)
        return 2147483647;
    if (v < -2147483648.0L)
        return int(-2147483647 - 1);
    return int(v);
}

long double screenPPI() { return vcl::Application::screenPixelsPerInch(); }

// Falls back to the screen's resolution without a printer, and also when the printer reports 0 or
// less on the axis, since callers divide by the result.
long double printerPPI(TppAxis aAxis, TppPrinter *aPrinter)
{
    if (!aPrinter)
        return screenPPI();
    const QSize ppi = aPrinter->pixelsPerInch();
    const int v = aAxis == axVertical ? ppi.height() : ppi.width();
    return v > 0 ? v : screenPPI();
}

// Every step in extended precision on the single-precision constant, as stored values were made.
const long double kInch = static_cast<long double>(kPPInchesPerMM);

} // namespace

// Example for inches: 25400 is 25.4 mm, times 0.03937 is 0.999998, and rounding to four decimals
// makes it exactly 1. That rounding hides the slightly short inch constant.
float ppMMThousandthsToUnits(int aValue, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter)
{
    const long double mm = static_cast<long double>(aValue) / 1000.0L;
    switch (aUnits) {
    case utScreenPixels:
        return float(roundEven(mm * kInch * screenPPI()));
    case utInches:
        return float(roundEven(mm * kInch * 10000.0L) / 10000.0L);
    case utMillimeters:
        return float(mm);
    case utPrinterPixels:
        return float(roundEven(mm * kInch * printerPPI(aAxis, aPrinter)));
    case utMMThousandths:
        // No scaling, but a float holds whole numbers exactly only up to 16777216; beyond that the
        // last digits may change.
        return float(aValue);
    }
    return 0;
}

// Divides where ppMMThousandthsToUnits multiplies, then rounds to a whole thousandth: 1 inch is
// 25400.05 and gives 25400.
int ppUnitsToMMThousandths(TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter, float aValue)
{
    const long double v = aValue;
    switch (aUnits) {
    case utScreenPixels:
        return toInt(roundEven(v / screenPPI() / kInch * 1000.0L));
    case utInches:
        return toInt(roundEven(v / kInch * 1000.0L));
    case utMillimeters:
        return toInt(roundEven(v * 1000.0L));
    case utPrinterPixels:
        return toInt(roundEven(v / printerPPI(aAxis, aPrinter) / kInch * 1000.0L));
    case utMMThousandths:
        return toInt(std::trunc(v));
    }
    return 0;
}

float ppScreenPixelsToUnits(int aPixels, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter)
{
    const int mm = ppUnitsToMMThousandths(utScreenPixels, aAxis, aPrinter, float(aPixels));
    return ppMMThousandthsToUnits(mm, aUnits, aAxis, aPrinter);
}

// Example at 96 pixels per inch: 0.5 inch becomes 12700 thousandths, then 47.9999 pixels, rounded
// to 48.
int ppUnitsToScreenPixels(TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter, float aValue)
{
    const int mm = ppUnitsToMMThousandths(aUnits, aAxis, aPrinter, aValue);
    return toInt(roundEven(ppMMThousandthsToUnits(mm, utScreenPixels, aAxis, aPrinter)));
}

float ppTenthsMMToUnits(int aValue, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter)
{
    switch (aUnits) {
    case utMillimeters:
        // Ties go to the even millimetre: 25 tenths give 2, 35 give 4.
        return float(roundEven(static_cast<long double>(aValue) / 10.0L));
    case utMMThousandths:
        return float(static_cast<long double>(aValue) * 100.0L);
    case utInches: {
        // Snaps to a whole pixel before converting to inches. At 96 pixels per inch, 2159 tenths
        // become 816 pixels, then 215900 thousandths, then 8.5 inches.
        const float px = ppMMThousandthsToUnits(aValue * 100, utScreenPixels, aAxis, aPrinter);
        return ppScreenPixelsToUnits(toInt(px), utInches, aAxis, aPrinter);
    }
    case utScreenPixels:
    case utPrinterPixels:
        return ppMMThousandthsToUnits(aValue * 100, aUnits, aAxis, aPrinter);
    }
    return 0;
}

int ppUnitsToTenthsMM(TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter, float aValue)
{
    switch (aUnits) {
    case utMillimeters:
        return toInt(roundEven(static_cast<long double>(aValue) * 10.0L));
    case utMMThousandths:
        return toInt(roundEven(static_cast<long double>(aValue) / 100.0L));
    case utInches: {
        const int px = ppUnitsToScreenPixels(utInches, aAxis, aPrinter, aValue);
        // The integer division drops the remainder instead of rounding.
        return ppUnitsToMMThousandths(utScreenPixels, aAxis, aPrinter, float(px)) / 100;
    }
    case utScreenPixels:
    case utPrinterPixels:
        // Cut toward zero, unlike the millimetre and thousandths cases, which round: one screen
        // pixel at 96 per inch is 265 thousandths and gives 2 tenths, not 3.
        return ppUnitsToMMThousandths(aUnits, aAxis, aPrinter, aValue) / 100;
    }
    return 0;
}

void ppMMThousandthsListToUnits(vcl::StringList *aList, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter)
{
    if (!aList)
        return;
    const QChar sep = vcl::formatSettings().decimalSeparator;
    for (int i = 0; i < aList->count(); ++i) {
        bool ok = false;
        int value = aList->string(i).trimmed().toInt(&ok);
        if (!ok)
            value = 0;
        const float units = ppMMThousandthsToUnits(value, aUnits, aAxis, aPrinter);
        QString text;
        if (std::isfinite(units)) {
            // Seven significant digits, then the general format of stored numbers.
            long double rounded = 0;
            // Going through seven digits removes the noise of single precision: 0.265 held as a
            // float is about 0.26499999 when widened, and would otherwise show up in the text.
            vcl::textToFloat(QString::number(double(units), 'g', 7), rounded);
            text = vcl::floatToStr(rounded, sep);
        } else
            text = QStringLiteral("0") + sep + QStringLiteral("0");
        aList->setString(i, text);
    }
}

void ppUnitsListToMMThousandths(vcl::StringList *aList, TppUnitType aUnits, TppAxis aAxis, TppPrinter *aPrinter)
{
    if (!aList)
        return;
    for (int i = 0; i < aList->count(); ++i) {
        long double value = 0;
        // Text that is not a number and values that are not finite both count as 0, so the item
        // stays in the list and the positions of the others do not shift.
        if (!vcl::localeStrToFloat(aList->string(i).trimmed(), value) || !std::isfinite(value))
            value = 0;
        aList->setString(i, QString::number(ppUnitsToMMThousandths(aUnits, aAxis, aPrinter, float(value))));
    }
}

// ---- TppPageDef -----------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TppPageDef)

void TppPageDef::describe(vcl::ClassBuilder<TppPageDef> &b)
{
    b.prop("mmHeight", &TppPageDef::mmHeight, &TppPageDef::setmmHeight);
    b.prop("mmWidth", &TppPageDef::mmWidth, &TppPageDef::setmmWidth);
    b.prop("mmMarginLeft", &TppPageDef::mmMarginLeft, &TppPageDef::setmmMarginLeft);
    b.prop("mmMarginRight", &TppPageDef::mmMarginRight, &TppPageDef::setmmMarginRight);
    b.prop("mmMarginTop", &TppPageDef::mmMarginTop, &TppPageDef::setmmMarginTop);
    b.prop("mmMarginBottom", &TppPageDef::mmMarginBottom, &TppPageDef::setmmMarginBottom);
}

// Edges, not sizes, go in: a page 210000 wide with side margins of 6350 runs from 6350 to 203650,
// a width of 197300, the same as mmPrintableWidth().
QRect TppPageDef::PrintableRect() const
{
    return ppMakeRect(m_mmMarginLeft, m_mmMarginTop, m_mmWidth - m_mmMarginRight, m_mmHeight - m_mmMarginBottom);
}

// Compares the stored thousandths exactly, and null is never equal. Heights of 279400 and 279401
// differ here although both convert to 11 inches.
bool TppPageDef::IsEqual(const TppPageDef *aPageDef) const
{
    return aPageDef && m_mmHeight == aPageDef->m_mmHeight && m_mmWidth == aPageDef->m_mmWidth &&
           m_mmMarginLeft == aPageDef->m_mmMarginLeft && m_mmMarginRight == aPageDef->m_mmMarginRight &&
           m_mmMarginTop == aPageDef->m_mmMarginTop && m_mmMarginBottom == aPageDef->m_mmMarginBottom;
}

// A field added to the class must be copied here and compared in IsEqual, or copies silently lose
// it. A null source fails the cast and goes to the base class as well.
void TppPageDef::assign(vcl::Persistent *aSource)
{
    if (auto *p = dynamic_cast<TppPageDef *>(aSource)) {
        m_mmHeight = p->m_mmHeight;
        m_mmWidth = p->m_mmWidth;
        m_mmMarginLeft = p->m_mmMarginLeft;
        m_mmMarginRight = p->m_mmMarginRight;
        m_mmMarginTop = p->m_mmMarginTop;
        m_mmMarginBottom = p->m_mmMarginBottom;
        return;
    }
    vcl::Persistent::assign(aSource);
}

namespace {
// The cast loses nothing, as screen pixels come back already rounded. No printer is needed because
// only printer pixels consult one.
int sp(int mm, TppAxis axis) { return int(ppMMThousandthsToUnits(mm, utScreenPixels, axis, nullptr)); }
} // namespace

int TppPageDef::spPageWidth() const { return sp(m_mmWidth, axHorizontal); }
int TppPageDef::spPageHeight() const { return sp(m_mmHeight, axVertical); }
// Converts the printable width in one go, so it can differ by a pixel from the page width less the
// margins. At 96 pixels per inch, 210000 with margins of 12000 gives 703, while 794 - 45 - 45 is
// 704.
int TppPageDef::spPrintableWidth() const { return sp(mmPrintableWidth(), axHorizontal); }
int TppPageDef::spMarginLeft() const { return sp(m_mmMarginLeft, axHorizontal); }
int TppPageDef::spMarginRight() const { return sp(m_mmMarginRight, axHorizontal); }
int TppPageDef::spMarginTop() const { return sp(m_mmMarginTop, axVertical); }
int TppPageDef::spMarginBottom() const { return sp(m_mmMarginBottom, axVertical); }

// ---- Measuring ------------------------------------------------------------------------------------

namespace {
QSize textExtent(const vcl::Font *aFont, const QString &aText)
{
    // A temporary screen bitmap's canvas takes the font, as the screen measures.
    QImage image(1, 1, QImage::Format_RGB32);
    // Declared after the image, so it is destroyed first and its device outlives it. One pixel is
    // enough, as nothing is drawn.
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    // Without a font the text is measured in the canvas's own.
    if (aFont)
        canvas.setFont(aFont);
    return canvas.textExtent(aText);
}
} // namespace

int ppGetTextWidth(const vcl::Font *aFont, const QString &aText) { return textExtent(aFont, aText).width(); }
int ppGetTextHeight(const vcl::Font *aFont, const QString &aText) { return textExtent(aFont, aText).height(); }

QSize ppGetScreenResolution()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    // A default QSize is -1 by -1, not 0 by 0, so callers can test it with isValid().
    return {};
}

double ppGetFitScale(int aSourceWidth, int aSourceHeight, int aTargetWidth, int aTargetHeight)
{
    if (aSourceWidth <= 0 || aSourceHeight <= 0)
        return 0;
    // The casts prevent integer division. Fitting 800 x 600 into 400 x 400 compares 0.5 with 0.667
    // and takes 0.5, so both sides fit.
    return std::min(double(aTargetWidth) / aSourceWidth, double(aTargetHeight) / aSourceHeight);
}

// QRect::right() is left() + width() - 1, so edges 10 and 110 give a width of 100 but a right() of
// 109. Use left() + width() for the edge.
QRect ppMakeRect(int aLeft, int aTop, int aRight, int aBottom) { return QRect(aLeft, aTop, aRight - aLeft, aBottom - aTop); }

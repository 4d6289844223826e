// output/ppDrwCmd_BarCode.cpp
#include "output/ppDrwCmd_BarCode.h"

#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

// Turns bar code data into a string of pixel columns and measures or paints that string on a
// canvas, in four orientations. Encode must run before Render, because it builds the bar pattern
// and supplement in module widths for one resolution. Render then works out the symbol's width and
// height, settles the font, and paints only when asked to. Sizes left in the object by Render feed
// CanvasSize, and SizeForDevice writes them back as the command's own Width and Height. Painting
// is done in unturned symbol coordinates, which Geometry maps to the canvas, so the layout code
// never deals with orientation.
VCL_DEFINE_CLASS(TppDrawBarCode)

namespace {
// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// Pixel sizes depend on this, so std::lround would shift some of them by one.
int roundEven(double v) { return int(std::nearbyint(v)); }
} // namespace

// Takes thousandths of a millimetre, so 25400 gives 1 and 254 gives 0.01.
float ppMMThousandthsToInches(int aValue) { return ppMMThousandthsToUnits(aValue, utInches, axHorizontal, nullptr); }

/// Where the symbol lies on the canvas. Drawing works in symbol coordinates (x along the symbol,
/// y across it from the top) and maps them by the orientation.
struct TppDrawBarCode::Geometry
{
    // Canvas position of the top left corner of the turned symbol, whatever the orientation.
    int x = 0;
    int y = 0;
    int canvasWidth = 0;  ///< Wc: the symbol's width on the canvas (H for vertical orientations)
    int canvasHeight = 0; ///< Hc
    TppBarCodeOrientation orientation = orLeftToRight;

    /// The canvas pixels of the symbol pixels [x0, x1) × [y0, y1): the same pixels turned, so
    /// a turned symbol covers exactly the rectangle of the unturned one turned, and none outside.
    QRect map(int x0, int y0, int x1, int y1) const
    {
        // The ranges are half-open. For a symbol 100 long and 40 high turned orTopToBottom,
        // canvasWidth is 40, so columns 10 to 12 and rows 0 to 30 become l = 10, r = 40, t = 10, b
        // = 12.
        int l = 0, t = 0, r = 0, b = 0;
        switch (orientation) {
        case orLeftToRight: l = x + x0, r = x + x1, t = y + y0, b = y + y1; break;
        case orRightToLeft:
            l = x + canvasWidth - x1, r = x + canvasWidth - x0;
            t = y + canvasHeight - y1, b = y + canvasHeight - y0;
            break;
        case orTopToBottom: l = x + canvasWidth - y1, r = x + canvasWidth - y0, t = y + x0, b = y + x1; break;
        case orBottomToTop: l = x + y0, r = x + y1, t = y + canvasHeight - x1, b = y + canvasHeight - x0; break;
        }
        // QRect built from two points includes the second one, hence the minus one that turns the
        // half-open ends into last pixels.
        return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    }
    /// The canvas point where text that starts at symbol point (sx, sy) is drawn.
    QPoint textPoint(int sx, int sy) const
    {
        // Text is turned about its starting point, so the anchor moves to the corner where the
        // first character begins: the far corner for orRightToLeft, the right edge for
        // orTopToBottom, the bottom edge for orBottomToTop.
        switch (orientation) {
        case orLeftToRight: return {x + sx, y + sy};
        case orRightToLeft: return {x + canvasWidth - sx, y + canvasHeight - sy};
        case orTopToBottom: return {x + canvasWidth - sy, y + sx};
        case orBottomToTop: return {x + sy, y + canvasHeight - sx - 1};
        }
        return {};
    }
    /// Text angle, counter-clockwise, in tenths of a degree.
    int textEscapement() const
    {
        // Must agree with textPoint: each angle runs the text along the symbol's x direction from
        // the anchor chosen there.
        switch (orientation) {
        case orLeftToRight: return 0;
        case orRightToLeft: return 1800;
        case orTopToBottom: return 2700;
        case orBottomToTop: return 900;
        }
        return 0;
    }
};

void TppDrawBarCode::describe(vcl::ClassBuilder<TppDrawBarCode> &b)
{
    b.prop("Alignment", &TppDrawBarCode::Alignment, &TppDrawBarCode::SetAlignment).defaultValue(taLeftJustify);
    b.prop("AddOnCode", &TppDrawBarCode::AddOnCode, &TppDrawBarCode::SetAddOnCode).byteString();
    b.prop("AutoEncode", &TppDrawBarCode::AutoEncode, &TppDrawBarCode::SetAutoEncode).defaultValue(false);
    b.prop("AutoSize", &TppDrawBarCode::AutoSize, &TppDrawBarCode::SetAutoSize).defaultValue(true);
    b.prop("AutoSizeFont", &TppDrawBarCode::AutoSizeFont, &TppDrawBarCode::SetAutoSizeFont).defaultValue(true);
    b.prop("BarCodeType", &TppDrawBarCode::BarCodeType, &TppDrawBarCode::SetBarCodeType);
    b.prop("BarColor", &TppDrawBarCode::BarColor, &TppDrawBarCode::SetBarColor);
    b.prop("BarWidth", &TppDrawBarCode::BarWidth, &TppDrawBarCode::SetBarWidth);
    b.prop("BearerBars", &TppDrawBarCode::BearerBars, &TppDrawBarCode::SetBearerBars).defaultValue(false);
    b.prop("CalcCheckDigit", &TppDrawBarCode::CalcCheckDigit, &TppDrawBarCode::SetCalcCheckDigit).defaultValue(true);
    b.prop("CodeOK", &TppDrawBarCode::CodeOK, &TppDrawBarCode::SetCodeOK).defaultValue(true);
    b.prop("Color", &TppDrawBarCode::Color, &TppDrawBarCode::SetColor);
    b.prop("Data", &TppDrawBarCode::Data, &TppDrawBarCode::SetData).byteString();
    b.subObject("Font", &TppDrawBarCode::Font, &TppDrawBarCode::SetFont);
    b.prop("Orientation", &TppDrawBarCode::Orientation, &TppDrawBarCode::SetOrientation).defaultValue(orLeftToRight);
    b.prop("PrintHumanReadable", &TppDrawBarCode::PrintHumanReadable, &TppDrawBarCode::SetPrintHumanReadable)
        .defaultValue(true);
    b.prop("Transparent", &TppDrawBarCode::Transparent, &TppDrawBarCode::SetTransparent).defaultValue(false);
    b.prop("WideBarRatio", &TppDrawBarCode::WideBarRatio, &TppDrawBarCode::SetWideBarRatio);
}

void TppDrawBarCode::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // The command owns this font for its whole life; SetFont, assign and fitFont copy into it and
    // never replace the pointer.
    m_font = vcl::make<TppFont>();
}

void TppDrawBarCode::destroy()
{
    vcl::freeAndNil(m_font);
    inherited::destroy();
}

void TppDrawBarCode::assign(vcl::Persistent *aSource)
{
    // The base fields are copied even when the source is not a bar code; the cast below then ends
    // the copy. The encoded pattern and the measured sizes are not copied here, so a copy has to
    // be encoded and measured again before it is drawn.
    inherited::assign(aSource);
    auto *src = dynamic_cast<TppDrawBarCode *>(aSource);
    if (!src)
        return;
    m_alignment = src->m_alignment;
    m_addOnCode = src->m_addOnCode;
    m_autoEncode = src->m_autoEncode;
    m_autoSize = src->m_autoSize;
    m_autoSizeFont = src->m_autoSizeFont;
    m_barCodeType = src->m_barCodeType;
    m_barColor = src->m_barColor;
    m_barWidth = src->m_barWidth;
    m_bearerBars = src->m_bearerBars;
    m_calcCheckDigit = src->m_calcCheckDigit;
    m_codeOK = src->m_codeOK;
    m_color = src->m_color;
    m_data = src->m_data;
    m_font->assign(src->m_font);
    m_orientation = src->m_orientation;
    m_printHumanReadable = src->m_printHumanReadable;
    m_transparent = src->m_transparent;
    m_wideBarRatio = src->m_wideBarRatio;
}

void TppDrawBarCode::SetFont(vcl::Font *aFont)
{
    // A null font is ignored and leaves the current one unchanged.
    if (aFont)
        m_font->assign(aFont);
}

QSize TppDrawBarCode::CanvasSize() const
{
    // The symbol's length runs down the canvas when vertical, so the two sizes swap. The values
    // come from the last Render that had a canvas.
    return isVertical() ? QSize(m_symbolHeight, m_symbolWidth) : QSize(m_symbolWidth, m_symbolHeight);
}

void TppDrawBarCode::ShowMessage(const QString &aText)
{
    // While printing, no dialog is opened; an encoding failure then shows only through m_codeOK.
    if (!m_printing)
        vcl::messageDlg(aText, vcl::mtInformation, {vcl::mbOK});
}

void TppDrawBarCode::Encode(int aResolution)
{
    // Clearing first means that every early return below leaves no bars from an earlier value.
    m_pattern.clear();
    m_supplement.clear();
    // A failure sticks: once m_codeOK is false, this method encodes nothing more until the flag is
    // set again elsewhere.
    if (!m_codeOK)
        return;
    const TppBarCodeModules modules = TppBarCodeModules::fromBarWidth(m_barWidth, m_wideBarRatio, aResolution);
    TppBarCodeError error;
    std::string pattern = ppEncodeBarCode(m_barCodeType, m_data, m_calcCheckDigit, m_autoEncode, modules, error);
    if (error.isSet()) {
        m_codeOK = false;
        ShowMessage(error.message);
        return;
    }
    // Only UPC and EAN types take a supplement, and only one of two or five characters. An add-on
    // of another length is left out without an error.
    const bool withSupplement = isUPCOrEAN() && (m_addOnCode.size() == 2 || m_addOnCode.size() == 5);
    // A supplement of letters (stored, or a field's value) has no bars: printed without it, the
    // symbol would scan as other data. It is refused as letters in the data are.
    if (withSupplement) {
        if (const TppBarCodeError addOn = ppBarCodeAddOnError(m_barCodeType, m_addOnCode); addOn.isSet()) {
            m_codeOK = false;
            ShowMessage(addOn.message);
            return;
        }
    }
    // Stored only after both checks have passed, so a refused supplement leaves the main pattern
    // empty as well.
    m_pattern = std::move(pattern);
    if (withSupplement)
        m_supplement = ppEncodeBarCodeSupplement(m_addOnCode, modules.narrow);
}

void TppDrawBarCode::RenderToCanvas(vcl::Canvas *aCanvas)
{
    if (!aCanvas)
        return;
    const vcl::DeviceCaps &caps = aCanvas->deviceCaps();
    Encode(caps.logPixelsX);
    // Passing false makes Render stop before painting: the call leaves the pattern, the measured
    // sizes and possibly a fitted font behind, but puts no pixels on the canvas.
    Render(aCanvas, 0, 0, QPoint(caps.logPixelsX, caps.logPixelsY), false);
}

QSize TppDrawBarCode::SizeForDevice(vcl::Canvas *aCanvas, QPoint aResolution, TppUnitType aUnits, TppPrinter *aPrinter)
{
    // The bars are spaced along the symbol, which is the canvas's y axis when vertical, so the
    // pattern needs the resolution of that axis.
    Encode(isVertical() ? aResolution.y() : aResolution.x());
    Render(aCanvas, 0, 0, aResolution, false);
    const QSize extent = CanvasSize();
    // An empty extent leaves the old Width and Height alone. The extent is in pixels of
    // aResolution, so aUnits has to describe those same pixels for the conversion to hold.
    if (extent.width() > 0 && extent.height() > 0) {
        setWidth(ppUnitsToMMThousandths(aUnits, axHorizontal, aPrinter, float(extent.width())));
        setHeight(ppUnitsToMMThousandths(aUnits, axVertical, aPrinter, float(extent.height())));
    }
    return extent;
}

void TppDrawBarCode::fitFont(vcl::Canvas &aCanvas, int aHeight, int aModule, QPoint aResolution)
{
    // FIM prints no text, so its font stays as it was.
    if (m_barCodeType == bcFIM)
        return;
    vcl::Font &font = *aCanvas.font();
    // The fitted size is chosen on the screen's scale, so that preview and print agree.
    const int screenHeight = roundEven(double(vcl::Application::screenPixelsPerInch()) / aResolution.y() * aHeight);
    if (m_barCodeType == bcPostnet) {
        // Storing the result in m_font makes the fitted size replace the command's own, so later
        // drawing starts from it.
        font.setSize(screenHeight / 2);
        m_font->assign(&font);
        return;
    }
    // The comparison relies on the order of the bar code types: those up to bcEAN_8 get 0.2. With
    // a screen height of 48 that is 9.6, rounded to a starting size of 10.
    const double factor = m_barCodeType <= bcEAN_8 ? 0.2 : m_barCodeType == bcInt2of5 ? 0.15 : 0.25;
    int size = roundEven(screenHeight * factor);
    font.setSize(size);
    // The digits must fit the gap between the guard bars. For bcUPC_A with a 2 pixel module, five
    // digits have 72 pixels; at 15 pixels each they need 75, so the size drops. The default case
    // compares against m_symbolWidth, which Render must already have set.
    auto tooWide = [&]() {
        switch (m_barCodeType) {
        case bcUPC_A: return 5 * aCanvas.textWidth(QStringLiteral("0")) > 36 * aModule;
        case bcUPC_E: return 6 * aCanvas.textWidth(QStringLiteral("0")) > 42 * aModule;
        case bcEAN_13: return aCanvas.textWidth(QStringLiteral("000000")) > 42 * aModule;
        case bcEAN_8: return aCanvas.textWidth(QStringLiteral("0000")) > 28 * aModule;
        default: return aCanvas.textWidth(QStringLiteral("0")) * m_data.size() > m_symbolWidth;
        }
    };
    // Stops at size 1 even if the text is still too wide.
    while (size > 1 && tooWide())
        font.setSize(--size);
    m_font->assign(&font);
}

void TppDrawBarCode::drawText(vcl::Canvas &aCanvas, const Geometry &aGeometry, int aX, int aY, const QString &aText)
{
    const QPoint p = aGeometry.textPoint(aX, aY);
    // The clear brush keeps the text from painting a background over bars or boxes. The old style
    // is put back afterwards, and the angle returns to 0 so that later output starts upright.
    const vcl::TBrushStyle brushStyle = aCanvas.brush().style;
    aCanvas.brush().style = vcl::bsClear;
    aCanvas.setTextEscapement(aGeometry.textEscapement());
    aCanvas.textOut(p.x(), p.y(), aText);
    aCanvas.setTextEscapement(0);
    aCanvas.brush().style = brushStyle;
}

void TppDrawBarCode::Render(vcl::Canvas *aCanvas, int aX, int aY, QPoint aResolution, bool aDrawIt)
{
    if (!aCanvas)
        return;
    vcl::Canvas &c = *aCanvas;
    // Each character of the pattern is one pixel column, so the string lengths are widths in
    // pixels.
    const int n = int(m_pattern.size());
    const int a = int(m_supplement.size());
    // A bar width of 254 is 0.01 inch: 3 pixels per module at 300 per inch. At 40 per inch it
    // would be 0.4, which the minimum below raises to 1.
    const double inches = ppMMThousandthsToInches(m_barWidth);
    const bool vertical = isVertical();
    // A module never rounds away to nothing: a narrow bar width at a coarse resolution still
    // draws one pixel, so the symbol stays visible (and mostly readable) rather than blank.
    const int M = std::max(1, roundEven(inches * (vertical ? aResolution.y() : aResolution.x())));

    // The quiet zone on each side is nine modules for UPC and EAN, taken from the unrounded bar
    // width, and 3% of the pattern for bcInt2of5; for the other types it is 0.
    int Q = 0;
    if (isUPCOrEAN())
        Q = roundEven(inches * 9 * aResolution.x());
    else if (m_barCodeType == bcInt2of5)
        Q = roundEven(n * 0.03);
    // With 3 pixel modules, an EAN-13 pattern of 285 columns and Q = 27 give 339. A 60 column
    // supplement adds its own width and a 27 pixel gap, making 426.
    int W = m_barCodeType == bcPostnet ? n : n + 2 * Q;
    if (a > 0)
        W += a + 9 * M;

    int H = 0;
    // With AutoSize this is the height of the bars alone, and the text row is added further down.
    // Otherwise it is the whole box, and the text row is taken out of it.
    if (m_autoSize) {
        switch (m_barCodeType) {
        case bcUPC_A:
        case bcUPC_E:
            H = roundEven(ppMMThousandthsToInches(roundEven(m_barWidth * 73.85)) * aResolution.x());
            break;
        case bcEAN_13:
        case bcEAN_8: H = roundEven(n * 0.85); break;
        case bcInt2of5: H = roundEven(W * 0.6); break;
        case bcCode128:
        case bcCode39:
        case bcCodabar: H = roundEven(W * 0.25); break;
        case bcMSI: H = roundEven(W * 0.2); break;
        case bcPostnet: H = roundEven(aResolution.y() * 0.125); break;
        case bcFIM: H = roundEven(20.0 * M); break;
        }
        H = std::max(H, 5);
    } else {
        // The height lies across the bars: on the canvas's x axis for the vertical orientations.
        H = vertical ? roundEven(ppMMThousandthsToInches(Width()) * aResolution.x())
                     : roundEven(ppMMThousandthsToInches(Height()) * aResolution.y());
    }
    // Set before the font is fitted, because fitFont reads it for the types without guard bars.
    m_symbolWidth = W;
    m_quietZone = Q;

    // The canvas font at the canvas's resolution, with the command's point size.
    c.font()->setPixelsPerInch(aResolution.y());
    c.setFont(m_font);
    // Fitting comes before the text height is measured, since that height decides the total height
    // or the room left for the bars. An invalid code keeps its font size.
    if (m_autoSizeFont && m_codeOK)
        fitFont(c, H, M, aResolution);

    // B is where the bars end and the text row starts. With bars of 222 and text of 30, AutoSize
    // gives B = 222 and H = 252; a fixed box of 252 also gives B = 222.
    int B = H;
    if (m_printHumanReadable) {
        const int textHeight = c.textHeight(QStringLiteral("0"));
        if (m_autoSize)
            H += textHeight;
        else
            B = H - textHeight;
    }
    m_symbolHeight = H;
    // Measuring ends here, with the sizes and the font settled; a caller that only needs the
    // extent gets it without any painting.
    if (!aDrawIt)
        return;

    const Geometry g{aX, aY, vertical ? H : W, vertical ? W : H, m_orientation};
    // Empty or reversed ranges are dropped before mapping, so callers need not check for them.
    auto fill = [&](int x0, int y0, int x1, int y1, vcl::TColor color) {
        if (x1 <= x0 || y1 <= y0)
            return;
        c.brush().style = vcl::bsSolid;
        c.brush().color = color;
        c.fillRect(g.map(x0, y0, x1, y1));
    };
    if (!m_transparent) {
        c.brush().style = vcl::bsSolid;
        c.brush().color = m_color;
        c.fillRect(QRect(aX, aY, g.canvasWidth, g.canvasHeight));
    }
    // Tested after the background is painted, so an invalid code shows as a plain box, or as
    // nothing when transparent.
    if (!m_codeOK)
        return;
    c.pen() = vcl::Pen{m_barColor, 1, vcl::psSolid, vcl::pmCopy};
    // The text takes the bar colour; the colour stored in m_font is not used for drawing.
    c.font()->setColor(m_barColor);

    // Bars: runs of equal columns from the quiet zone on.
    const int upcBarBottom = B + (H - B) / 2 - M;
    // Equal neighbours are painted as one rectangle: "1110011" gives one bar 3 wide at Q and one 2
    // wide at Q + 5.
    for (int i = 0, x = Q; i < n;) {
        const char ch = m_pattern[std::size_t(i)];
        int k = 1;
        while (i + k < n && m_pattern[std::size_t(i + k)] == ch)
            ++k;
        if (x <= W && ch != '0') {
            // In Postnet '2' is a tall bar and other marks are 60% high, standing on the same
            // base: with B = 40 a short one starts at 16. UPC and EAN bars run past B into the
            // upper half of the text row when there is one; the boxes drawn later cut them back,
            // which leaves the guard bars longer.
            if (m_barCodeType == bcPostnet)
                fill(x, ch == '2' ? 0 : B - roundEven(B * 0.6), x + k, B, m_barColor);
            else
                fill(x, 0, x + k, isUPCOrEAN() ? upcBarBottom : B, m_barColor);
        }
        x += k;
        i += k;
    }

    // The bearer bars span the full width, quiet zones included, and lie inside the bar height, so
    // they do not change the measured size.
    if (m_bearerBars) {
        fill(0, 0, W, 3 * M, m_barColor);
        fill(0, B - 3 * M, W, B, m_barColor);
    }

    if (m_printHumanReadable) {
        const int T = c.textHeight(QStringLiteral("5"));
        // Painted in the background colour even when transparent, because it has to clear the
        // lower ends of the bars where the digits go.
        auto box = [&](int x0, int x1) { fill(x0, B, x1, B + T, m_color); };
        auto text = [&](int x, int y, const QString &s) { drawText(c, g, x, y, s); };
        // UPC prints its first and last digit smaller, outside the symbol.
        auto smallOuterDigits = [&](const QString &first, int lastX) {
            // The size is restored at the end, since the supplement below measures its text with
            // the same font.
            const int size = c.font()->size();
            c.font()->setSize(std::max(1, size - 2));
            const int line = B + M + c.textHeight(QStringLiteral("0")) / 2;
            text(1, line, first);
            text(lastX, line, m_data.right(1));
            c.font()->setSize(size);
        };
        switch (m_barCodeType) {
        case bcUPC_A:
            // Positions are in modules from the first bar: 10 to 45 and 50 to 85 each hold five
            // digits of seven modules. The bars of the first and last digit lie outside the boxes
            // and so stay long.
            box(Q + 10 * M, Q + 45 * M);
            text(Q + 10 * M, B + M, m_data.mid(1, 5));
            box(Q + 50 * M, Q + 85 * M);
            text(Q + 50 * M, B + M, m_data.mid(6, 5));
            smallOuterDigits(m_data.left(1), Q + 95 * M + c.textWidth(QStringLiteral("0")));
            break;
        case bcUPC_E:
            box(Q + 3 * M, Q + 42 * M + 3);
            text(Q + 3 * M, B + M, m_data.left(6));
            smallOuterDigits(QStringLiteral("0"), Q + 51 * M + c.textWidth(QStringLiteral("0")));
            break;
        case bcEAN_13:
            // Two groups of six digits, 42 modules each, leave the guard bars at the start, middle
            // and end uncovered. The thirteenth digit stands alone in the left quiet zone.
            box(Q + 3 * M, Q + 45 * M);
            box(Q + 50 * M, Q + 92 * M);
            text(Q + 3 * M, B, m_data.mid(1, 6));
            text(Q + 50 * M, B, m_data.mid(7, 6));
            text(1, B, m_data.left(1));
            break;
        case bcEAN_8:
            // The same layout with four digits, 28 modules, on each side.
            box(Q + 3 * M, Q + 31 * M);
            box(Q + 36 * M, Q + 64 * M);
            text(Q + 3 * M, B, m_data.left(4));
            text(Q + 36 * M, B, m_data.mid(4, 4));
            break;
        case bcFIM: break;
        default: {
            // Works on a copy, so control characters vanish from the printed text but stay in the
            // encoded data. They go before the width is taken, so alignment counts only what is
            // shown: with W = 300 and a width of 100, centred text starts at 100 and right-aligned
            // text at 200.
            QString s = m_data;
            if (m_barCodeType == bcCode128)
                s.removeIf([](QChar ch) { return ch.unicode() < 32 || ch.unicode() > 126; });
            const int width = c.textWidth(s);
            const int x = m_alignment == taRightJustify ? W - width : m_alignment == taCenter ? (W - width) / 2 : 0;
            text(x, B, s);
        }
        }
    }

    if (a > 0) {
        // The supplement carries its digits above its bars, so the bars start one text height
        // down, whether or not the text is printed.
        const int top = c.textHeight(QStringLiteral("0"));
        // Skips the left quiet zone, the main pattern and the nine module gap that the width
        // calculation reserved.
        const int x0 = Q + n + 9 * M;
        for (int j = 0; j < a; ++j)
            if (m_supplement[std::size_t(j)] == '1')
                fill(x0 + j, top, x0 + j + 1, B, m_barColor);
        if (m_printHumanReadable)
            drawText(c, g, x0 + a - c.textWidth(m_addOnCode), 0, m_addOnCode);
    }
}

// platform/vcl/Canvas.h
#pragma once
#include "platform/vcl/Graphics.h"

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

#include <functional>

class QPaintDevice;

namespace vcl {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
/// How the pen combines with what is already drawn: pmCopy paints, pmXor and pmNotXor draw the
/// rubber-band outlines of the designer that vanish when drawn twice.
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
/// FloodFill: fsSurface fills the area of the given colour, fsBorder fills up to a border of it.
enum TFillStyle { fsSurface, fsBorder };

/// Raster operation codes of CopyRect and of drawing bitmaps (the classic ternary codes).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

/// Flags of Canvas::drawText.
enum DrawTextFlag : uint32_t {
    DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
};

/// Indexes of DeviceCaps::value (the classic device capability numbers).
enum DeviceCapIndex {
    HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24,
    RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113,
};
constexpr int RC_STRETCHBLT = 0x0800;

/// What a drawing device reports about itself. Screen bitmaps report the fixed screen resolution;
/// printers report what their backend says.
struct DeviceCaps
{
    int logPixelsX = 96;
    int logPixelsY = 96;
    /// Printable area in device pixels.
    int horzRes = 0;
    int vertRes = 0;
    /// Whole sheet in device pixels, and where the printable area starts on it.
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int bitsPixel = 32;
    int planes = 1;
    /// -1 for more than 256 colours; 2 for a monochrome printer.
    int numColors = -1;
    /// Every Qt device stretches images.
    bool stretchBlt = true;

    int value(int index) const;
    /// Caps of a screen-compatible bitmap of `size`.
    static DeviceCaps screen(QSize size = {});
};

/// TEXTMETRIC in the parts the report uses, in device pixels.
struct TextMetric
{
    int height = 0; ///< ascent + descent: the cell height
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; ///< cell height less the em height
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

struct Pen
{
    TColor color = clBlack;
    /// Device pixels; 0 and 1 are the one-pixel cosmetic pen.
    int width = 1;
    TPenStyle style = psSolid;
    TPenMode mode = pmCopy;
};

struct Brush
{
    TColor color = clWhite;
    TBrushStyle style = bsSolid;
};

/// A pen as report objects store it ("Pen.Color", "Pen.Style" ...): Color, Mode, Style and Width,
/// each written only when it differs from the new pen's value (black, pmCopy, psSolid, 1).
class PenObject : public Persistent
{
    VCL_CLASS(PenObject, Persistent)
public:
    static void describe(ClassBuilder<PenObject> &b);
    const Pen &value() const { return m_pen; }
    TColor color() const { return m_pen.color; }
    void setColor(TColor color);
    TPenMode mode() const { return m_pen.mode; }
    void setMode(TPenMode mode);
    TPenStyle style() const { return m_pen.style; }
    void setStyle(TPenStyle style);
    int width() const { return m_pen.width; }
    void setWidth(int width);
    void assign(Persistent *source) override;
    NotifyEvent onChange;

private:
    void changed();
    Pen m_pen;
};

/// A brush as report objects store it: Color (clWhite) and Style (bsSolid).
class BrushObject : public Persistent
{
    VCL_CLASS(BrushObject, Persistent)
public:
    static void describe(ClassBuilder<BrushObject> &b);
    const Brush &value() const { return m_brush; }
    TColor color() const { return m_brush.color; }
    void setColor(TColor color);
    TBrushStyle style() const { return m_brush.style; }
    void setStyle(TBrushStyle style);
    void assign(Persistent *source) override;
    NotifyEvent onChange;

private:
    void changed();
    Brush m_brush;
};

/// A drawing surface with the pixel rules that report layouts were made with, on a QPainter:
/// lines leave out their end point, Rectangle(l, t, r, b) covers x from l to r − 1, FillRect and
/// FrameRect work on [l, r) × [t, b), text is placed by the top of its cell, tab stops are measured
/// from an origin, and a justified line spreads its extra pixels over its blanks, the first blanks
/// taking the remainder.
///
/// The canvas draws on a device it does not own (an image, a printer, a picture): it begins a
/// painter on first use and ends it in flush(), which must run before the device's pixels are
/// read. During a print job it draws through the job's painter instead. Coordinates are device
/// pixels. Without a device it still measures (at the screen resolution) and draws nothing.
class Canvas
{
public:
    Canvas();
    virtual ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    /// Draws on `device`, which must outlive the canvas or be released first.
    void setDevice(QPaintDevice *device, const DeviceCaps &caps);
    /// Draws through `painter`, begun and ended by its owner (a print job); `device` is where it
    /// paints, for measuring.
    void setPainter(QPainter *painter, QPaintDevice *device, const DeviceCaps &caps);
    /// Measures on `device` and draws nothing: the information context of a printer.
    void setMeasuringDevice(QPaintDevice *device, const DeviceCaps &caps);
    /// Ends any painting and forgets the device.
    void releaseDevice();
    bool hasDevice() const { return m_device != nullptr; }
    QPaintDevice *device() const { return m_device; }
    /// The device's capabilities (asks for the device first).
    const DeviceCaps &deviceCaps();
    /// Ends the painter this canvas began, so that the device can be read.
    void flush();

    Font *font() const { return m_font; }
    /// Copies `font` into the canvas's font.
    void setFont(const Font *font);
    Pen &pen() { return m_pen; }
    Brush &brush() { return m_brush; }
    TCopyMode copyMode() const { return m_copyMode; }
    void setCopyMode(TCopyMode mode) { m_copyMode = mode; }
    QPoint penPos() const { return m_penPos; }
    void setPenPos(QPoint pos) { m_penPos = pos; }
    /// Later drawing is clipped to `rect` (device pixels).
    void setClipRect(const QRect &rect);
    void clearClipRect();
    /// Text is drawn turned counter-clockwise by `tenthsOfDegree` around its start point.
    void setTextEscapement(int tenthsOfDegree) { m_escapement = tenthsOfDegree; }

    void moveTo(int x, int y) { m_penPos = {x, y}; }
    /// A line from the pen position to (x, y), without (x, y) itself; the pen moves there.
    void lineTo(int x, int y);
    /// Outline on x = l and x = r − 1, y = t and y = b − 1 with the pen, filled inside with the
    /// brush. With a clear pen the fill covers [l, r − 1) × [t, b − 1).
    void rectangle(int l, int t, int r, int b);
    void rectangle(const QRect &rect) { rectangle(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()); }
    void roundRect(int l, int t, int r, int b, int cornerWidth, int cornerHeight);
    void ellipse(int l, int t, int r, int b);
    /// Segments between consecutive points, each without its end point.
    void polyline(const QVector<QPoint> &points);
    void polygon(const QVector<QPoint> &points);
    /// Fills [l, r) × [t, b) with the brush; no outline.
    void fillRect(const QRect &rect);
    /// A one-pixel frame of brush colour on the inner edge of [l, r) × [t, b).
    void frameRect(const QRect &rect);

    /// The text with its cell's top-left at (x, y), on the brush colour unless the brush is clear,
    /// spread by the text justification. The pen moves to the end of the text.
    void textOut(int x, int y, const QString &text);
    /// As textOut, clipped to `rect`, which is first filled with the brush unless it is clear.
    void textRect(const QRect &rect, int x, int y, const QString &text);
    /// As textRect, with the text's left edge worked out from its width by `leftForWidth` (a right
    /// or centred alignment): the text is measured by the same shaping that draws it.
    void textRect(const QRect &rect, const std::function<int(int width)> &leftForWidth, int y, const QString &text);
    int textWidth(const QString &text);
    /// The width of `text` from memory when measured lately; else, for a text of letters, digits
    /// and ideographs that shape alone, the sum of its characters' widths, with the number of
    /// joins between them: a join of two printable ASCII characters is corrected by how that pair
    /// measures whole, and so differs from the whole only by rounding, at most one pixel
    /// (`pairedJoins`); any other join may differ by kerning and rounding (`joins`); else
    /// measured whole. Both are 0 for a width measured or remembered whole.
    int textWidthInParts(const QString &text, int &joins, int &pairedJoins);
    /// What the two printable ASCII characters `left` `right` measured whole add to the sum of
    /// their widths (the font's kerning of the pair, rounding), from memory; false for other
    /// characters and while the text is justified.
    bool pairAdjustment(QChar left, QChar right, int &adjustment);
    int textHeight(const QString &text);
    /// Includes the justification extra of the blanks in `text`.
    QSize textExtent(const QString &text);
    TextMetric textMetrics();
    /// Formatted text in `rect` (see DrawTextFlag); with DT_CALCRECT only measures and sets the
    /// rectangle's right to the widest line and its bottom to the last line. Returns the text
    /// height. Lines break at CR LF, LF or CR unless DT_SINGLELINE; DT_WORDBREAK breaks at blanks
    /// (a word wider than the rectangle stays whole); DT_EXPANDTABS puts tab stops every eight
    /// average character widths; without DT_NOPREFIX "&&" is "&" and a single "&" is dropped.
    int drawText(QRect &rect, const QString &text, uint32_t flags);
    /// Text with tabs: each tab moves to the next stop beyond the current x. Stops are
    /// `tabStops` pixels right of `origin`: none means every eight average character widths, one
    /// means every tabStops[0]; past the last of several stops the eight-character steps go on.
    /// Returns the extent.
    QSize tabbedTextOut(int x, int y, const QString &text, const QVector<int> &tabStops, int origin);
    QSize tabbedTextExtent(const QString &text, const QVector<int> &tabStops);
    /// Makes later text output spread `extra` pixels over the next `breakCount` blanks: each gets
    /// extra / breakCount and the first extra % breakCount one more. (0, 0) ends it.
    void setTextJustification(int extra, int breakCount);

    /// Draws `graphic` at its own size, bitmaps through the copy mode.
    void draw(int x, int y, const Graphic &graphic);
    void stretchDraw(const QRect &rect, const Graphic &graphic);
    /// Draws `image` scaled into `rect` through the copy mode (transparent pixels leave the
    /// target as it is).
    void drawImage(const QRect &rect, const QImage &image);
    /// Copies `src` of `source` (an image canvas) into `dest`, scaled, with the copy mode:
    /// cmSrcCopy replaces, cmSrcAnd keeps the darker of both (white lets the target show).
    void copyRect(const QRect &dest, Canvas &source, const QRect &src);

    /// On image devices only; other devices answer clNone and ignore writes.
    TColor pixel(int x, int y);
    void setPixel(int x, int y, TColor color);
    /// Fills with the brush colour from (x, y): fsSurface the connected pixels of `color`,
    /// fsBorder the connected pixels up to a border of `color`. Image devices only.
    void floodFill(int x, int y, TColor color, TFillStyle style);

    /// The painter, for drawing that the canvas's own operations cannot express (rich text), with
    /// the canvas's clipping set; null when the canvas has nothing to draw on.
    QPainter *painter() { return beginDraw(); }

    /// Told after each drawing operation (an image's owner marks it modified).
    NotifyEvent onChange;

protected:
    /// Asked before the device is used when the canvas has none: a printer canvas takes its
    /// printer's context here.
    virtual void createHandle() {}
    /// Asked before each drawing or measuring operation: a printer canvas puts its font at the
    /// printer's resolution here.
    virtual void changing() {}
    void changed();
    /// The painter for drawing, null when the canvas has nothing to draw on.
    QPainter *beginDraw();
    QFont currentQFont();
    /// The width of `text` measured with `fm` (made for `font`), from memory when measured lately.
    int textWidthOn(const QFont &font, const QFontMetrics &fm, const QString &text);

private:
    struct JustifyState
    {
        int extra = 0;
        int count = 0;
        int used = 0;
    };
    void applyPen(QPainter &p);
    /// Puts `font` and the font's colour on the painter for drawing text, each only when it differs.
    void setTextState(QPainter &p, const QFont &font);
    void applyBrush(QPainter &p);
    void applyClip(QPainter &p);
    QPainter::CompositionMode copyComposition(QPainter &p) const;
    void drawLineSegment(QPainter &p, QPoint from, QPoint to);
    /// Text run at (x, y) without tabs; returns its advance. `measureOnly` consumes nothing.
    int textRun(QPainter *p, const QFontMetrics &fm, int x, int y, const QString &text, bool draw, bool measure = true);
    int justifyShare(int breakIndex) const;
    int nextTabStop(int pos, const QVector<int> &tabStops, int origin, int aveCharWidth) const;
    QImage *image() const;

    QPaintDevice *m_device = nullptr;
    QPainter *m_externalPainter = nullptr;
    QPainter m_painter;
    bool m_measureOnly = false;
    DeviceCaps m_caps;
    Font *m_font = nullptr;
    Pen m_pen;
    Brush m_brush;
    TCopyMode m_copyMode = cmSrcCopy;
    QPoint m_penPos;
    QRect m_clip;
    bool m_clipped = false;
    int m_escapement = 0;
    JustifyState m_justify;
};

/// The device capabilities of a bitmap of `image`'s size at the screen resolution.
DeviceCaps imageDeviceCaps(const QImage &image);

} // namespace vcl

// platform/vcl/Canvas.cpp
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ShapedLine.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vcl {

// ---- Device capabilities -------------------------------------------------------------------------

int DeviceCaps::value(int index) const
{
    switch (index) {
    case HORZSIZE:
        return logPixelsX > 0 ? mulDiv(horzRes, 254, logPixelsX * 10) : 0;
    case VERTSIZE:
        return logPixelsY > 0 ? mulDiv(vertRes, 254, logPixelsY * 10) : 0;
    case HORZRES:
        return horzRes;
    case VERTRES:
        return vertRes;
    case BITSPIXEL:
        return bitsPixel;
    case PLANES:
        return planes;
    case NUMCOLORS:
        return numColors;
    case RASTERCAPS:
        return stretchBlt ? RC_STRETCHBLT : 0;
    case LOGPIXELSX:
        return logPixelsX;
    case LOGPIXELSY:
        return logPixelsY;
    case PHYSICALWIDTH:
        return physicalWidth;
    case PHYSICALHEIGHT:
        return physicalHeight;
    case PHYSICALOFFSETX:
        return physicalOffsetX;
    case PHYSICALOFFSETY:
        return physicalOffsetY;
    default:
        return 0;
    }
}

DeviceCaps DeviceCaps::screen(QSize size)
{
    DeviceCaps c;
    c.logPixelsX = c.logPixelsY = Application::screenPixelsPerInch();
    c.horzRes = c.physicalWidth = size.width();
    c.vertRes = c.physicalHeight = size.height();
    return c;
}

DeviceCaps imageDeviceCaps(const QImage &image)
{
    DeviceCaps c = DeviceCaps::screen(image.size());
    c.bitsPixel = image.depth();
    if (image.depth() == 1)
        c.numColors = 2;
    return c;
}

// ---- Set-up --------------------------------------------------------------------------------------

Canvas::Canvas() : m_font(make<Font>()) {}

Canvas::~Canvas()
{
    flush();
    m_font->free();
}

void Canvas::setDevice(QPaintDevice *device, const DeviceCaps &caps)
{
    releaseDevice();
    m_device = device;
    m_caps = caps;
}

void Canvas::setPainter(QPainter *painter, QPaintDevice *device, const DeviceCaps &caps)
{
    releaseDevice();
    m_externalPainter = painter;
    m_device = device;
    m_caps = caps;
}

void Canvas::setMeasuringDevice(QPaintDevice *device, const DeviceCaps &caps)
{
    releaseDevice();
    m_device = device;
    m_measureOnly = true;
    m_caps = caps;
}

void Canvas::releaseDevice()
{
    flush();
    m_device = nullptr;
    m_externalPainter = nullptr;
    m_measureOnly = false;
    m_caps = DeviceCaps::screen();
}

const DeviceCaps &Canvas::deviceCaps()
{
    if (!m_device)
        createHandle();
    return m_caps;
}

void Canvas::flush()
{
    if (m_painter.isActive())
        m_painter.end();
}

void Canvas::setFont(const Font *font) { m_font->assign(const_cast<Font *>(font)); }

void Canvas::setClipRect(const QRect &rect)
{
    m_clip = rect;
    m_clipped = true;
}

void Canvas::clearClipRect() { m_clipped = false; }

void Canvas::changed() { onChange(nullptr); }

QImage *Canvas::image() const
{
    if (m_device && m_device->devType() == QInternal::Image)
        return static_cast<QImage *>(m_device);
    return nullptr;
}

QPainter *Canvas::beginDraw()
{
    if (!m_device)
        createHandle();
    changing();
    if (!m_device || m_measureOnly)
        return nullptr;
    QPainter *p = m_externalPainter;
    if (!p) {
        if (!m_painter.isActive() && !m_painter.begin(m_device))
            return nullptr;
        p = &m_painter;
    }
    if (!p->isActive())
        return nullptr;
    // Report pixels are exact pixels: no antialiasing, plain copy unless the pen says otherwise.
    // Hints are set only when they differ: setting them marks the painter's whole state changed,
    // which a PDF writer answers by writing its brush again before the next drawing.
    const QPainter::RenderHints hints = p->renderHints();
    if (hints.testFlag(QPainter::Antialiasing) || !hints.testFlag(QPainter::TextAntialiasing)) {
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    applyClip(*p);
    return p;
}

void Canvas::applyClip(QPainter &p)
{
    if (m_clipped)
        p.setClipRect(m_clip);
    else
        p.setClipping(false);
}

static bool isRaster(QPainter &p) { return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster; }

void Canvas::applyPen(QPainter &p)
{
    if (m_pen.style == psClear || m_pen.mode == pmNop) {
        p.setPen(Qt::NoPen);
        return;
    }
    QColor color = toQColor(m_pen.color);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_pen.mode) {
    case pmBlack:
        color = Qt::black;
        break;
    case pmWhite:
        color = Qt::white;
        break;
    case pmNot:
        color = Qt::white;
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case pmNotCopy:
        mode = QPainter::RasterOp_NotSource;
        break;
    case pmXor:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case pmNotXor:
        mode = QPainter::RasterOp_NotSourceXorDestination;
        break;
    case pmMerge:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case pmMask:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    default:
        break;
    }
    if (mode != QPainter::CompositionMode_SourceOver && isRaster(p))
        p.setCompositionMode(mode);
    QPen pen(color);
    if (m_pen.width <= 1) {
        pen.setWidth(0);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::SquareCap);
    } else {
        // Wide pens are geometric with round ends, centred on the line.
        pen.setWidth(m_pen.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    switch (m_pen.style) {
    case psDash:
        pen.setStyle(Qt::DashLine);
        break;
    case psDot:
        pen.setStyle(Qt::DotLine);
        break;
    case psDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case psDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    p.setPen(pen);
}

void Canvas::applyBrush(QPainter &p)
{
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const QBrush brush(toQColor(m_brush.color), styles[m_brush.style]);
    // QPainter takes any new brush as a change, and a PDF writer writes it out again.
    if (p.brush() != brush)
        p.setBrush(brush);
}

// ---- Lines and shapes ----------------------------------------------------------------------------

void Canvas::drawLineSegment(QPainter &p, QPoint from, QPoint to)
{
    if (from == to)
        return;
    if (m_pen.width > 1) {
        p.drawLine(from, to);
        return;
    }
    // The end point is left out, as the platform's lines do: the last pixel drawn is one step back
    // along the longer axis. Qt's one-pixel pen with square ends draws both ends of what it gets,
    // in either direction (with flat ends it always leaves out the right/bottom end instead).
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int n = std::max(std::abs(dx), std::abs(dy));
    const QPoint last(from.x() + int(std::lround(double(dx) * (n - 1) / n)),
                      from.y() + int(std::lround(double(dy) * (n - 1) / n)));
    p.drawLine(from, last);
}

void Canvas::lineTo(int x, int y)
{
    if (QPainter *p = beginDraw()) {
        applyPen(*p);
        drawLineSegment(*p, m_penPos, QPoint(x, y));
        changed();
    }
    m_penPos = {x, y};
}

void Canvas::polyline(const QVector<QPoint> &points)
{
    if (points.size() < 2)
        return;
    if (QPainter *p = beginDraw()) {
        applyPen(*p);
        for (int i = 0; i + 1 < points.size(); ++i)
            drawLineSegment(*p, points[i], points[i + 1]);
        changed();
    }
}

void Canvas::polygon(const QVector<QPoint> &points)
{
    if (QPainter *p = beginDraw()) {
        applyPen(*p);
        applyBrush(*p);
        p->drawPolygon(points.constData(), int(points.size()));
        changed();
    }
}

void Canvas::rectangle(int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    QPainter *p = beginDraw();
    if (!p)
        return;
    const bool hasPen = m_pen.style != psClear && m_pen.mode != pmNop;
    if (m_brush.style != bsClear) {
        p->setPen(Qt::NoPen);
        applyBrush(*p);
        const QRect inside = hasPen ? QRect(l + 1, t + 1, r - l - 2, b - t - 2) : QRect(l, t, r - l - 1, b - t - 1);
        if (inside.width() > 0 && inside.height() > 0)
            p->drawRect(inside);
    }
    if (hasPen && r - l >= 1 && b - t >= 1) {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        applyPen(*p);
        p->setBrush(Qt::NoBrush);
        // drawRect(QRect(l, t, w, h)) outlines x from l to l + w with a one-pixel pen.
        p->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    }
    changed();
}

void Canvas::roundRect(int l, int t, int r, int b, int cornerWidth, int cornerHeight)
{
    if (QPainter *p = beginDraw()) {
        applyPen(*p);
        applyBrush(*p);
        p->drawRoundedRect(QRectF(l, t, r - l - 1, b - t - 1), cornerWidth / 2.0, cornerHeight / 2.0);
        changed();
    }
}

void Canvas::ellipse(int l, int t, int r, int b)
{
    if (QPainter *p = beginDraw()) {
        applyPen(*p);
        applyBrush(*p);
        p->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
        changed();
    }
}

void Canvas::fillRect(const QRect &rect)
{
    if (m_brush.style == bsClear || rect.width() <= 0 || rect.height() <= 0)
        return;
    if (QPainter *p = beginDraw()) {
        p->setPen(Qt::NoPen);
        applyBrush(*p);
        p->drawRect(rect);
        changed();
    }
}

void Canvas::frameRect(const QRect &rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (QPainter *p = beginDraw()) {
        const QColor c = toQColor(m_brush.color);
        const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
        p->fillRect(QRect(l, t, r - l, 1), c);
        p->fillRect(QRect(l, b - 1, r - l, 1), c);
        p->fillRect(QRect(l, t, 1, b - t), c);
        p->fillRect(QRect(r - 1, t, 1, b - t), c);
        changed();
    }
}

// ---- Text ------------------------------------------------------------------------------------------

namespace {
/// The Qt font last made for a canvas font: report texts measure word after word and draw in the
/// same few fonts, and making a Qt font (family mapping, fallbacks) costs more than measuring.
struct QFontMemo
{
    bool valid = false;
    QString name;
    int height = 0;
    TFontStyles style;
    TFontPitch pitch = fpDefault;
    int dpi = 0;
    QFont font;
};
} // namespace

QFont Canvas::currentQFont()
{
    static thread_local QFontMemo memo;
    const int dpi = deviceCaps().logPixelsY;
    if (memo.valid && memo.dpi == dpi && memo.height == m_font->height() && memo.pitch == m_font->pitch() &&
        memo.style == m_font->style() && memo.name == m_font->name())
        return memo.font;
    QFont f = m_font->toQFont(dpi);
    // Chinese text in a Latin face takes its glyphs from a Simplified Chinese face, as on the
    // Chinese systems the layouts were made on; left to the font configuration it would take the
    // Japanese face, whose forms of many characters differ.
    const QString fallback = mapFontFamily(m_font->name()) == QStringLiteral("Liberation Serif")
                                 ? QStringLiteral("Noto Serif CJK SC")
                                 : QStringLiteral("Noto Sans CJK SC");
    QStringList families = f.families();
    if (!families.contains(fallback, Qt::CaseInsensitive)) {
        families << fallback;
        f.setFamilies(families);
    }
    memo = {true, m_font->name(), m_font->height(), m_font->style(), m_font->pitch(), dpi, f};
    return f;
}

/// The metrics last made for a Qt font on a device's resolution. Metrics made afresh for a device
/// start with an empty font-engine cache and look the face up in the font database on their first
/// measurement, which costs more than shaping a word; a text measured word by word reuses these.
static QFontMetrics metricsOn(const QFont &font, QPaintDevice *device)
{
    struct Memo
    {
        QFont font;
        int dpi = -1;
        QFontMetrics metrics{QFont()};
        bool valid = false;
    };
    static thread_local Memo memo;
    const int dpi = device ? device->logicalDpiY() : 0;
    if (memo.valid && memo.dpi == dpi && memo.font.isCopyOf(font))
        return memo.metrics;
    memo.metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    memo.font = font;
    memo.dpi = dpi;
    memo.valid = true;
    return memo.metrics;
}

namespace {
/// The widths of texts measured lately in the last few fonts, so that a word measured again (report
/// texts repeat their words record after record) is not laid out again. Bounded: a font's widths
/// live in two generations of at most kGeneration entries; when the newer is full it becomes the
/// older and the oldest widths go. Long texts are not kept: they seldom come again.
class TextWidthMemo
{
public:
    static constexpr int kFonts = 4;
    static constexpr qsizetype kGeneration = 2048;
    static constexpr qsizetype kLongestText = 64;

    /// The width of `text` in `font` at `dpi`, measured with `measure` when not known.
    template <typename Measure>
    int width(const QFont &font, int dpi, const QString &text, Measure measure)
    {
        if (text.size() > kLongestText)
            return measure();
        return widthIn(widthsOf(font, dpi), text, measure);
    }

    /// The sum of the widths of `text`'s characters one by one, in `font` at `dpi`, each measured
    /// with `measure(characters)` when not known. A join between two printable ASCII characters
    /// adds what that pair measured whole differs from its two characters (the font's kerning of
    /// the pair and rounding), remembered per font, and counts in `pairedJoins`; any other join
    /// counts in `joins`.
    template <typename Measure>
    int sumOfCharacters(const QFont &font, int dpi, const QString &text, Measure measure, int &joins,
                        int &pairedJoins)
    {
        Widths &widths = widthsOf(font, dpi);
        joins = 0;
        pairedJoins = 0;
        int sum = 0;
        char16_t previous = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar &c = text[i];
            const char16_t u = c.unicode();
            int w = 0;
            if (u < kDirect) {
                // The characters of Western text: a table of their own, indexed directly.
                w = directWidth(widths, c, measure);
            } else {
                const QString one = QString::fromRawData(&c, 1);
                w = widthIn(widths, one, [&] { return measure(one); });
            }
            sum += w;
            if (i == 0) {
                previous = u;
                continue;
            }
            if (isPairable(previous) && isPairable(u)) {
                sum += pairIn(widths, text[i - 1], c, measure);
                ++pairedJoins;
            } else {
                ++joins;
            }
            previous = u;
        }
        return sum;
    }

    /// What the pair `left` `right` adds to the sum of their widths in `font` at `dpi`, measured
    /// with `measure(characters)` when not known; false unless both are printable ASCII.
    template <typename Measure>
    bool pairAdjustment(const QFont &font, int dpi, QChar left, QChar right, Measure measure, int &adjustment)
    {
        if (!isPairable(left.unicode()) || !isPairable(right.unicode()))
            return false;
        adjustment = pairIn(widthsOf(font, dpi), left, right, measure);
        return true;
    }

    /// The width of `text` in `font` at `dpi` when measured lately, else null.
    const int *known(const QFont &font, int dpi, const QString &text)
    {
        if (text.size() > kLongestText)
            return nullptr;
        Widths &widths = widthsOf(font, dpi);
        const size_t hash = hashOf(text);
        if (const int *w = widths.newer.find(hash, text))
            return w;
        return widths.older.find(hash, text);
    }

private:
    static constexpr char16_t kDirect = 0x250;
    /// Printable ASCII: the characters whose pairs are remembered.
    static constexpr char16_t kFirstPairable = 0x20;
    static constexpr char16_t kPairables = 0x7f - kFirstPairable;
    static constexpr qint16 kUnknownPair = std::numeric_limits<qint16>::min();
    static bool isPairable(char16_t u) { return u >= kFirstPairable && u < kFirstPairable + kPairables; }
    struct Widths;
    /// The width of a printable ASCII character, from the direct table.
    template <typename Measure>
    static int directWidth(Widths &widths, QChar c, Measure measure)
    {
        if (widths.direct.empty())
            widths.direct.assign(kDirect, -1);
        int &w = widths.direct[c.unicode()];
        if (w < 0)
            w = measure(QString(c));
        return w;
    }
    /// The pair's adjustment; both characters printable ASCII.
    template <typename Measure>
    static int pairIn(Widths &widths, QChar left, QChar right, Measure measure)
    {
        if (widths.pairs.empty())
            widths.pairs.assign(size_t(kPairables) * kPairables, kUnknownPair);
        qint16 &pair = widths.pairs[size_t(left.unicode() - kFirstPairable) * kPairables + (right.unicode() - kFirstPairable)];
        if (pair == kUnknownPair) {
            const QChar both[2] = {left, right};
            const int whole = measure(QString(both, 2));
            pair = qint16(std::clamp(whole - directWidth(widths, left, measure) - directWidth(widths, right, measure),
                                     -32767, 32767));
        }
        return pair;
    }
    template <typename Measure>
    int widthIn(Widths &widths, const QString &text, Measure measure)
    {
        const size_t hash = hashOf(text);
        if (const int *w = widths.newer.find(hash, text))
            return *w;
        const int *older = widths.older.find(hash, text);
        const int w = older ? *older : measure();
        if (widths.newer.size() >= kGeneration) {
            std::swap(widths.older, widths.newer);
            widths.newer.clear();
        }
        widths.newer.insert(hash, text, w);
        return w;
    }

    /// FNV-1a over the UTF-16 units: the words are short, and Qt's seeded string hash costs more
    /// than the rest of a look-up.
    static size_t hashOf(const QString &aText)
    {
        size_t h = 14695981039346656037ull;
        for (QChar c : aText)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return h;
    }
    /// Open addressing with linear probing, at most half full: a look-up mostly touches one slot.
    class Table
    {
    public:
        qsizetype size() const { return m_size; }
        const int *find(size_t hash, const QString &text) const
        {
            if (m_slots.empty())
                return nullptr;
            for (size_t i = hash & kMask;; i = (i + 1) & kMask) {
                const Slot &slot = m_slots[i];
                if (!slot.used)
                    return nullptr;
                if (slot.hash == hash && slot.text == text)
                    return &slot.width;
            }
        }
        void insert(size_t hash, const QString &text, int width)
        {
            if (m_slots.empty())
                m_slots.resize(kSlots);
            size_t i = hash & kMask;
            while (m_slots[i].used)
                i = (i + 1) & kMask;
            // A copy of its own: the text may be a view into a longer line (QString::fromRawData).
            m_slots[i] = Slot{hash, QString(text.constData(), text.size()), width, true};
            ++m_size;
        }
        void clear()
        {
            m_slots.clear();
            m_size = 0;
        }

    private:
        static constexpr size_t kSlots = 2 * size_t(kGeneration);
        static constexpr size_t kMask = kSlots - 1;
        static_assert((kSlots & kMask) == 0, "a power of two");
        struct Slot
        {
            size_t hash = 0;
            QString text;
            int width = 0;
            bool used = false;
        };
        std::vector<Slot> m_slots;
        qsizetype m_size = 0;
    };
    struct Widths
    {
        QFont font;
        int dpi = -1;
        Table newer;
        Table older;
        std::vector<int> direct; // characters below kDirect; -1 not measured yet
        /// What each pair of printable ASCII characters adds to the sum of their widths;
        /// kUnknownPair not measured yet.
        std::vector<qint16> pairs;
    };
    /// The widths of `font` at `dpi`, the font used longest ago giving way to a new one.
    Widths &widthsOf(const QFont &font, int dpi)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].dpi == dpi && (m_fonts[i].font.isCopyOf(font) || m_fonts[i].font == font)) {
                if (i > 0)
                    std::rotate(m_fonts.begin(), m_fonts.begin() + qsizetype(i), m_fonts.begin() + qsizetype(i) + 1);
                return m_fonts.front();
            }
        }
        if (m_fonts.size() >= size_t(kFonts))
            m_fonts.pop_back();
        m_fonts.insert(m_fonts.begin(), Widths{font, dpi, {}, {}, {}, {}});
        return m_fonts.front();
    }
    std::vector<Widths> m_fonts;
};
} // namespace

void Canvas::setTextJustification(int extra, int breakCount)
{
    if (breakCount <= 0 || extra == 0)
        m_justify = {};
    else
        m_justify = {extra, breakCount, 0};
}

int Canvas::justifyShare(int breakIndex) const
{
    if (m_justify.count <= 0 || breakIndex >= m_justify.count)
        return 0;
    const int base = m_justify.extra / m_justify.count;
    const int rest = m_justify.extra % m_justify.count;
    return base + (breakIndex < std::abs(rest) ? (rest > 0 ? 1 : -1) : 0);
}

int Canvas::textRun(QPainter *p, const QFontMetrics &fm, int x, int y, const QString &text, bool draw, bool measure)
{
    if (m_justify.count <= 0) {
        if (draw && p)
            p->drawText(QPoint(x, y + fm.ascent()), text);
        // Measuring lays the text out once more: only for callers that use the width.
        return measure ? fm.horizontalAdvance(text) : 0;
    }
    // Justified: word by word, each blank wider by its share of the extra. Each word stands where
    // the unjustified text would put it plus the shares so far: advances of single words, rounded
    // one by one, would drift from the width the line was measured with, and a justified line
    // would miss the right edge by a few pixels.
    int shares = 0;
    int used = m_justify.used;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u' ')
            continue;
        if (draw && p && i > start)
            p->drawText(QPoint(x + fm.horizontalAdvance(text.left(start)) + shares, y + fm.ascent()),
                        text.mid(start, i - start));
        if (i < text.size()) {
            shares += justifyShare(used);
            ++used;
        }
        start = i + 1;
    }
    if (draw)
        m_justify.used = used;
    return measure ? fm.horizontalAdvance(text) + shares : 0;
}

namespace {
thread_local TextWidthMemo t_widthMemo;

/// Characters whose run shapes as the sum of their own advances, up to kerning and rounding:
/// Latin, Greek and Cyrillic letters, digits and punctuation, and the CJK ideographs and their
/// punctuation. Marks, joining scripts, controls and the soft hyphen change with their neighbours.
bool shapesAlone(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u < 0x2b0 && u != 0xad) || (u >= 0x370 && u < 0x482 && u != 0x37a) ||
           (u >= 0x3000 && u < 0x302a) || (u >= 0x4e00 && u < 0xa000) || (u >= 0xff01 && u < 0xff61);
}
} // namespace

int Canvas::textWidthOn(const QFont &font, const QFontMetrics &fm, const QString &text)
{
    if (m_justify.count > 0)
        return textRun(nullptr, fm, 0, 0, text, false);
    return t_widthMemo.width(font, m_device ? m_device->logicalDpiY() : 0, text,
                             [&] { return fm.horizontalAdvance(text); });
}

int Canvas::textWidthInParts(const QString &text, int &joins, int &pairedJoins)
{
    joins = 0;
    pairedJoins = 0;
    changing();
    const QFont font = currentQFont();
    const QFontMetrics fm = metricsOn(font, m_device);
    const int dpi = m_device ? m_device->logicalDpiY() : 0;
    if (m_justify.count > 0 || text.size() < 2 || text.size() > TextWidthMemo::kLongestText)
        return textWidthOn(font, fm, text);
    if (const int *w = t_widthMemo.known(font, dpi, text))
        return *w;
    if (!std::all_of(text.begin(), text.end(), shapesAlone))
        return textWidthOn(font, fm, text);
    // A text not met lately (a number, a name seen once): its characters come back all the time.
    return t_widthMemo.sumOfCharacters(
        font, dpi, text, [&](const QString &part) { return fm.horizontalAdvance(part); }, joins, pairedJoins);
}

bool Canvas::pairAdjustment(QChar left, QChar right, int &adjustment)
{
    adjustment = 0;
    if (m_justify.count > 0)
        return false;
    changing();
    const QFont font = currentQFont();
    const QFontMetrics fm = metricsOn(font, m_device);
    return t_widthMemo.pairAdjustment(font, m_device ? m_device->logicalDpiY() : 0, left, right,
                                      [&](const QString &part) { return fm.horizontalAdvance(part); }, adjustment);
}

QSize Canvas::textExtent(const QString &text)
{
    changing();
    const QFont font = currentQFont();
    const QFontMetrics fm = metricsOn(font, m_device);
    return QSize(textWidthOn(font, fm, text), fm.height());
}

int Canvas::textWidth(const QString &text)
{
    changing();
    const QFont font = currentQFont();
    return textWidthOn(font, metricsOn(font, m_device), text);
}

int Canvas::textHeight(const QString &)
{
    // The cell height of the font, whatever the text: no need to lay the text out for it.
    changing();
    return metricsOn(currentQFont(), m_device).height();
}

TextMetric Canvas::textMetrics()
{
    changing();
    const QFont f = currentQFont();
    const QFontMetrics fm = metricsOn(f, m_device);
    TextMetric tm;
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - (f.pixelSize() > 0 ? f.pixelSize() : fm.height()));
    tm.externalLeading = std::max(0, fm.leading());
    tm.aveCharWidth = fm.averageCharWidth();
    tm.maxCharWidth = fm.maxWidth();
    return tm;
}

void Canvas::setTextState(QPainter &p, const QFont &font)
{
    // Kept on the painter from one text to the next and set only when they differ: saving and
    // restoring the painter around every text makes a PDF writer close and reopen its graphics
    // state and write the clip, pen and brush again each time.
    if (!(p.font() == font))
        p.setFont(font);
    p.setPen(toQColor(m_font->color()));
}

void Canvas::textOut(int x, int y, const QString &text)
{
    const QFont f = currentQFont();
    QPainter *p = beginDraw();
    const QFontMetrics fm = metricsOn(f, m_device);
    if (!p) {
        m_penPos = {x + textRun(nullptr, fm, x, y, text, false), y};
        return;
    }
    if (m_escapement != 0 || m_justify.count > 0) {
        p->save();
        if (m_escapement != 0) {
            p->translate(x, y);
            p->rotate(-m_escapement / 10.0);
            p->translate(-x, -y);
        }
        const int width = textRun(nullptr, fm, x, y, text, false);
        if (m_brush.style != bsClear)
            p->fillRect(QRect(x, y, width, fm.height()), toQColor(m_brush.color));
        p->setFont(f);
        p->setPen(toQColor(m_font->color()));
        textRun(p, fm, x, y, text, true);
        p->restore();
        m_penPos = {x + width, y};
        changed();
        return;
    }
    setTextState(*p, f);
    const ShapedLine line(text, *p);
    if (m_brush.style != bsClear)
        p->fillRect(QRect(x, y, line.width(), fm.height()), toQColor(m_brush.color));
    line.draw(*p, QPointF(x, y + fm.ascent()));
    m_penPos = {x + line.width(), y};
    changed();
}

void Canvas::textRect(const QRect &rect, int x, int y, const QString &text)
{
    textRect(rect, [x](int) { return x; }, y, text);
}

void Canvas::textRect(const QRect &rect, const std::function<int(int width)> &leftForWidth, int y,
                      const QString &text)
{
    const QFont f = currentQFont();
    QPainter *p = beginDraw();
    if (!p)
        return;
    const QFontMetrics fm = metricsOn(f, m_device);
    if (m_justify.count > 0) {
        const int x = leftForWidth(textRun(nullptr, fm, 0, y, text, false));
        p->save();
        p->setClipRect(rect, m_clipped ? Qt::IntersectClip : Qt::ReplaceClip);
        if (m_brush.style != bsClear)
            p->fillRect(rect, toQColor(m_brush.color));
        p->setFont(f);
        p->setPen(toQColor(m_font->color()));
        textRun(p, fm, x, y, text, true, false);
        p->restore();
        changed();
        return;
    }
    if (m_brush.style != bsClear && rect.width() > 0 && rect.height() > 0)
        p->fillRect(rect, toQColor(m_brush.color));
    setTextState(*p, f);
    const ShapedLine line(text, *p);
    const int x = leftForWidth(line.width());
    // The clip costs as much as the text on a PDF page; it is needed only when the text's cell
    // (its advance by the font's height) reaches out of the rectangle.
    const bool inside = x >= rect.left() && y >= rect.top() && y + fm.height() <= rect.top() + rect.height() &&
                        x + line.exactWidth() <= rect.left() + rect.width();
    if (inside) {
        line.draw(*p, QPointF(x, y + fm.ascent()));
    } else {
        p->save();
        p->setClipRect(rect, m_clipped ? Qt::IntersectClip : Qt::ReplaceClip);
        line.draw(*p, QPointF(x, y + fm.ascent()));
        p->restore();
    }
    changed();
}

int Canvas::nextTabStop(int pos, const QVector<int> &tabStops, int origin, int aveCharWidth) const
{
    int interval = std::max(1, aveCharWidth * 8);
    if (tabStops.size() == 1 && tabStops[0] > 0)
        interval = tabStops[0];
    else if (tabStops.size() > 1) {
        for (int stop : tabStops)
            if (origin + stop > pos)
                return origin + stop;
    }
    const int rel = pos - origin;
    const int steps = rel < 0 ? 0 : rel / interval + 1;
    return origin + steps * interval;
}

QSize Canvas::tabbedTextOut(int x, int y, const QString &text, const QVector<int> &tabStops, int origin)
{
    const QFont f = currentQFont();
    QPainter *p = beginDraw();
    const QFontMetrics fm = metricsOn(f, m_device);
    const int ave = fm.averageCharWidth();
    if (p)
        setTextState(*p, f);
    int pos = x;
    const QStringList parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            pos = nextTabStop(pos, tabStops, origin, ave);
        if (p && m_justify.count <= 0) {
            // Shaped once for its width and its drawing.
            const ShapedLine part(parts[i], *p);
            if (m_brush.style != bsClear)
                p->fillRect(QRect(pos, y, part.width(), fm.height()), toQColor(m_brush.color));
            part.draw(*p, QPointF(pos, y + fm.ascent()));
            pos += part.width();
            continue;
        }
        const int w = textRun(nullptr, fm, pos, y, parts[i], false);
        if (p && m_brush.style != bsClear)
            p->fillRect(QRect(pos, y, w, fm.height()), toQColor(m_brush.color));
        textRun(p, fm, pos, y, parts[i], true);
        pos += w;
    }
    if (p)
        changed();
    m_penPos = {pos, y};
    return QSize(pos - x, fm.height());
}

QSize Canvas::tabbedTextExtent(const QString &text, const QVector<int> &tabStops)
{
    changing();
    const QFontMetrics fm = metricsOn(currentQFont(), m_device);
    int pos = 0;
    const QStringList parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            pos = nextTabStop(pos, tabStops, 0, fm.averageCharWidth());
        pos += textRun(nullptr, fm, pos, 0, parts[i], false);
    }
    return QSize(pos, fm.height());
}

namespace {
QString stripPrefixes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}
} // namespace

int Canvas::drawText(QRect &rect, const QString &text, uint32_t flags)
{
    changing();
    const QFont f = currentQFont();
    const QFontMetrics fm = metricsOn(f, m_device);
    const int lineHeight = fm.height() + ((flags & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
    const int tabWidth = std::max(1, 8 * fm.averageCharWidth());
    QString source = (flags & DT_NOPREFIX) ? text : stripPrefixes(text);

    auto expandTabs = [&](const QString &line) {
        if (!(flags & DT_EXPANDTABS) || !line.contains(u'\t'))
            return line;
        // Blanks up to the next stop, measured, so that proportional text lines up too.
        QString out;
        for (QChar ch : line) {
            if (ch != u'\t') {
                out += ch;
                continue;
            }
            const int w = fm.horizontalAdvance(out);
            const int target = (w / tabWidth + 1) * tabWidth;
            do
                out += u' ';
            while (fm.horizontalAdvance(out) < target);
        }
        return out;
    };

    QStringList paragraphs;
    if (flags & DT_SINGLELINE)
        paragraphs << source;
    else {
        source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        source.replace(u'\r', u'\n');
        paragraphs = source.split(u'\n');
    }
    QStringList lines;
    const int maxWidth = rect.width();
    for (const QString &para : std::as_const(paragraphs)) {
        const QString expanded = expandTabs(para);
        if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE) || fm.horizontalAdvance(expanded) <= maxWidth) {
            lines << expanded;
            continue;
        }
        // Break at blanks: as many words as fit; a word wider than the rectangle goes alone.
        const QStringList words = expanded.split(u' ');
        QString line;
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > maxWidth) {
                lines << line;
                line = word;
            } else
                line = candidate;
        }
        lines << line;
    }

    int widest = 0;
    for (const QString &l : std::as_const(lines))
        widest = std::max(widest, fm.horizontalAdvance(l));
    const int height = int(lines.size()) * lineHeight;
    if (flags & DT_CALCRECT) {
        rect.setWidth(widest);
        rect.setHeight(height);
        return height;
    }
    QPainter *p = beginDraw();
    if (!p)
        return height;
    p->save();
    if (!(flags & DT_NOCLIP))
        p->setClipRect(rect, m_clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    p->setFont(f);
    int y = rect.top();
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            y = rect.top() + (rect.height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = rect.top() + rect.height() - lineHeight;
    }
    for (const QString &l : std::as_const(lines)) {
        const int w = fm.horizontalAdvance(l);
        int x = rect.left();
        if (flags & DT_CENTER)
            x = rect.left() + (rect.width() - w) / 2;
        else if (flags & DT_RIGHT)
            x = rect.left() + rect.width() - w;
        if (m_brush.style != bsClear)
            p->fillRect(QRect(x, y, w, lineHeight), toQColor(m_brush.color));
        p->setPen(toQColor(m_font->color()));
        p->drawText(QPoint(x, y + fm.ascent()), l);
        y += lineHeight;
    }
    p->restore();
    changed();
    return height;
}

// ---- Graphics and pixels --------------------------------------------------------------------------

QPainter::CompositionMode Canvas::copyComposition(QPainter &p) const
{
    if (!isRaster(p))
        return QPainter::CompositionMode_SourceOver;
    switch (m_copyMode) {
    case cmSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case cmSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case cmSrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case cmNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

void Canvas::draw(int x, int y, const Graphic &graphic)
{
    stretchDraw(QRect(x, y, graphic.width(), graphic.height()), graphic);
}

void Canvas::stretchDraw(const QRect &rect, const Graphic &graphic)
{
    if (graphic.empty())
        return;
    if (QPainter *p = beginDraw()) {
        p->save();
        if (dynamic_cast<const Bitmap *>(&graphic))
            p->setCompositionMode(copyComposition(*p));
        graphic.draw(*p, QRectF(rect));
        p->restore();
        changed();
    }
}

void Canvas::drawImage(const QRect &rect, const QImage &image)
{
    if (image.isNull())
        return;
    if (QPainter *p = beginDraw()) {
        p->save();
        p->setCompositionMode(copyComposition(*p));
        p->drawImage(QRectF(rect), image);
        p->restore();
        changed();
    }
}

void Canvas::copyRect(const QRect &dest, Canvas &source, const QRect &src)
{
    source.flush();
    QImage *si = source.image();
    if (!si)
        return;
    QImage part = si->copy(src);
    QPainter *p = beginDraw();
    if (!p)
        return;
    p->save();
    if (m_copyMode == cmSrcAnd && !isRaster(*p)) {
        // Vector devices have no raster operations: keep what AND with white keeps, the target.
        part = part.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                    line[x] = 0;
        }
    } else if (m_copyMode == cmWhiteness || m_copyMode == cmBlackness) {
        p->fillRect(dest, m_copyMode == cmWhiteness ? Qt::white : Qt::black);
        p->restore();
        changed();
        return;
    } else
        p->setCompositionMode(copyComposition(*p));
    p->drawImage(QRectF(dest), part);
    p->restore();
    changed();
}

TColor Canvas::pixel(int x, int y)
{
    if (!m_device)
        createHandle();
    flush();
    QImage *img = image();
    if (!img || !img->valid(x, y))
        return clNone;
    return fromQColor(img->pixelColor(x, y));
}

void Canvas::setPixel(int x, int y, TColor color)
{
    if (!m_device)
        createHandle();
    changing();
    flush();
    QImage *img = image();
    if (!img || !img->valid(x, y))
        return;
    img->setPixelColor(x, y, toQColor(color));
    changed();
}

void Canvas::floodFill(int x, int y, TColor color, TFillStyle style)
{
    if (!m_device)
        createHandle();
    changing();
    flush();
    QImage *img = image();
    if (!img || !img->valid(x, y))
        return;
    const QRgb match = toQColor(color).rgb() & 0xFFFFFF;
    const QColor fill = toQColor(m_brush.color);
    const QRect clip = m_clipped ? m_clip.intersected(img->rect()) : img->rect();
    if (!clip.contains(x, y))
        return;
    // Each pixel is tested against the image as it was, through a visited map, so that the fill
    // ends whatever the fill colour becomes on a grey or palette image.
    const int w = clip.width();
    std::vector<bool> seen(size_t(w) * size_t(clip.height()), false);
    auto mark = [&](int px, int py) -> bool {
        const size_t k = size_t(py - clip.top()) * size_t(w) + size_t(px - clip.left());
        if (seen[k])
            return false;
        seen[k] = true;
        return true;
    };
    auto inside = [&](int px, int py) {
        const QRgb c = img->pixel(px, py) & 0xFFFFFF;
        return style == fsSurface ? c == match : c != match;
    };
    if (!inside(x, y))
        return;
    std::vector<QPoint> todo{{x, y}};
    std::vector<QPoint> fillList;
    mark(x, y);
    while (!todo.empty()) {
        const QPoint pt = todo.back();
        todo.pop_back();
        fillList.push_back(pt);
        for (QPoint n : {QPoint(pt.x() - 1, pt.y()), QPoint(pt.x() + 1, pt.y()), QPoint(pt.x(), pt.y() - 1),
                         QPoint(pt.x(), pt.y() + 1)}) {
            if (clip.contains(n) && inside(n.x(), n.y()) && mark(n.x(), n.y()))
                todo.push_back(n);
        }
    }
    for (const QPoint &pt : fillList)
        img->setPixelColor(pt, fill);
    changed();
}

} // namespace vcl

namespace vcl {

// ---- Stored pens and brushes --------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(PenObject, "TPen")

void PenObject::describe(ClassBuilder<PenObject> &b)
{
    b.prop("Color", &PenObject::color, &PenObject::setColor).defaultValue(clBlack);
    b.prop("Mode", &PenObject::mode, &PenObject::setMode).defaultValue(pmCopy);
    b.prop("Style", &PenObject::style, &PenObject::setStyle).defaultValue(psSolid);
    b.prop("Width", &PenObject::width, &PenObject::setWidth).defaultValue(1);
}

void PenObject::setColor(TColor color)
{
    if (color != m_pen.color) {
        m_pen.color = color;
        changed();
    }
}

void PenObject::setMode(TPenMode mode)
{
    if (mode != m_pen.mode) {
        m_pen.mode = mode;
        changed();
    }
}

void PenObject::setStyle(TPenStyle style)
{
    if (style != m_pen.style) {
        m_pen.style = style;
        changed();
    }
}

void PenObject::setWidth(int width)
{
    if (width != m_pen.width) {
        m_pen.width = width;
        changed();
    }
}

void PenObject::assign(Persistent *source)
{
    auto *p = dynamic_cast<PenObject *>(source);
    if (!p) {
        inherited::assign(source);
        return;
    }
    m_pen = p->m_pen;
    changed();
}

void PenObject::changed() { onChange(this); }

VCL_DEFINE_CLASS_NAMED(BrushObject, "TBrush")

void BrushObject::describe(ClassBuilder<BrushObject> &b)
{
    b.prop("Color", &BrushObject::color, &BrushObject::setColor).defaultValue(clWhite);
    b.prop("Style", &BrushObject::style, &BrushObject::setStyle).defaultValue(bsSolid);
}

void BrushObject::setColor(TColor color)
{
    if (color != m_brush.color) {
        m_brush.color = color;
        changed();
    }
}

void BrushObject::setStyle(TBrushStyle style)
{
    if (style != m_brush.style) {
        m_brush.style = style;
        changed();
    }
}

void BrushObject::assign(Persistent *source)
{
    auto *b = dynamic_cast<BrushObject *>(source);
    if (!b) {
        inherited::assign(source);
        return;
    }
    m_brush = b->m_brush;
    changed();
}

void BrushObject::changed() { onChange(this); }

} // namespace vcl

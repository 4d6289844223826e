// platform/vcl/RichTextEngine.cpp
#include "platform/vcl/RichTextEngine.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextPicture.h"
#include "platform/vcl/Rtf.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

// Qt scales tab positions by the layout device's resolution over this one (its logical screen
// resolution); the layout gives its stops in twips and converts with it.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace vcl {

namespace {

// Doubles as the layout device's resolution, which makes one layout unit one twip; line tops,
// heights and widths below are all in that unit until draw() scales them to the target.
constexpr double kTwipsPerInch = 1440;
// Where RTF puts default tab stops when the paragraph sets none beyond (\deftab720).
constexpr double kDefaultTabTwips = 720;
// The room a bullet takes before a bulleted paragraph's first line.
constexpr double kBulletIndentTwips = 360;
// Qt layout units (1/96 inch) in the document's block formats, to twips.
constexpr double kTwipsPerQtUnit = 15;

// Nothing is painted on this image; it exists for its resolution, by which Qt sizes fonts and
// lines. QImage takes whole dots per metre, so 1440 / 0.0254 = 56692.9 becomes 56693, which still
// rounds back to 1440 dpi.
QImage layoutDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(kTwipsPerInch / 0.0254));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

/// Tab stops for a line starting `lineX` twips right of the box's edge: Qt measures stops from
/// the line's start, RTF from the box's edge.
QList<QTextOption::Tab> tabsForLine(const QList<QTextOption::Tab> &stops, double lineX, double width)
{
    // Cancels the factor Qt applies during layout. With a default of 96 dpi, a stop at 1440 twips
    // for a line starting at 360 is handed over as (1440 - 360) * 96 / 1440 = 72.
    const double toQt = qt_defaultDpiY() / kTwipsPerInch;
    QList<QTextOption::Tab> tabs;
    double last = 0;
    for (const QTextOption::Tab &t : stops) {
        const double at = t.position * kTwipsPerQtUnit;
        // Stops left of the line start count here too although they are not handed on: default
        // stops may begin only beyond the paragraph's last own stop. A last stop at 1000 gives the
        // first default at 1440; one exactly at 1440 gives 2160.
        last = std::max(last, at);
        if (at > lineX) {
            QTextOption::Tab q = t;
            q.position = (at - lineX) * toQt;
            tabs.append(q);
        }
    }
    // Default stops to the box's right edge; Qt's own every-720-twips stops take over past that
    // (and past a few hundred, for a box wider than any page).
    double at = (std::floor(std::max(last, lineX) / kDefaultTabTwips) + 1) * kDefaultTabTwips;
    for (int n = 0; n < 256 && at <= width + kDefaultTabTwips; ++n, at += kDefaultTabTwips)
        tabs.append(QTextOption::Tab((at - lineX) * toQt, QTextOption::LeftTab));
    return tabs;
}

/// A line's height under the paragraph's line spacing (RTF's \sl): a multiple of the single
/// height, at least a height, or exactly a height; the extra room goes below the text.
double spacedHeight(const QTextBlockFormat &bf, double single)
{
    // Proportional heights are percentages, so 150 turns a single height of 280 into 420; minimum
    // and fixed heights are Qt units and need the conversion to twips. A fixed height may be
    // smaller than the text, and then lines overlap.
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return single * bf.lineHeight() / 100.0;
    case QTextBlockFormat::MinimumHeight:
        return std::max(single, bf.lineHeight() * kTwipsPerQtUnit);
    case QTextBlockFormat::FixedHeight:
        return bf.lineHeight() * kTwipsPerQtUnit;
    default:
        return single;
    }
}

} // namespace

// ---- RichTextLayout -----------------------------------------------------------------------------

RichTextLayout::RichTextLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document), m_device(layoutDevice())
{
    // Must be set before any block is laid out, because fonts are measured against this device;
    // with another one the line heights would not be twips.
    setPaintDevice(&m_device);
}

// Lays nothing out itself, so a run of edits costs one layout at the next lines() or lineAt(). The
// counter is separate from the dirty flag because layout() clears the flag, while the count has to
// keep growing.
void RichTextLayout::documentChanged(int, int, int)
{
    m_dirty = true;
    ++m_changes;
}

// The reference is to the cached list: a later call with another width, or after a change of the
// text, refills it and makes earlier indices meaningless.
const QVector<RichTextLayout::Line> &RichTextLayout::lines(double width)
{
    layout(width);
    return m_lines;
}

int RichTextLayout::lineAt(double width, int position)
{
    layout(width);
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), position,
                                     [](int pos, const Line &l) { return pos < l.start; });
    return std::max(0, int(it - m_lines.begin()) - 1);
}

void RichTextLayout::layout(double width)
{
    // Widths are compared exactly, and one layout is kept: callers that alternate between two
    // widths lay out the whole document each time.
    if (!m_dirty && width == m_width)
        return;
    m_lines.clear();
    m_width = width;
    m_dirty = false;
    double y = 0;
    int blockNumber = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next(), ++blockNumber) {
        const QTextBlockFormat bf = b.blockFormat();
        const double li = bf.leftMargin() * kTwipsPerQtUnit;
        const double ri = bf.rightMargin() * kTwipsPerQtUnit;
        const double fi = bf.textIndent() * kTwipsPerQtUnit;
        const double sb = bf.topMargin() * kTwipsPerQtUnit;
        const double sa = bf.bottomMargin() * kTwipsPerQtUnit;
        const bool bullet = bf.property(richtext::BulletProperty).toBool();
        const QList<QTextOption::Tab> stops = bf.tabPositions();

        QTextOption option;
        // A word wider than the line is broken inside rather than running out of the box.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        option.setAlignment(bf.alignment() & Qt::AlignHorizontal_Mask);
        option.setTabStopDistance(kDefaultTabTwips * qt_defaultDpiY() / kTwipsPerInch);

        // Space before adds to the previous paragraph's space after instead of merging with it:
        // 200 after and 100 before leave 300 twips.
        y += sb;
        QTextLayout *tl = b.layout();
        tl->setPosition(QPointF(0, y));
        tl->beginLayout();
        double blockY = 0;
        const qsizetype firstLine = m_lines.size();
        for (int n = 0;; ++n) {
            // A left indent of 720 with a first indent of -360 starts the first line at 360 and
            // the others at 720. With a bullet the first line's text moves to 720 too, leaving the
            // 360 twips in which draw() puts the bullet. Negative results are held at the box's
            // edge.
            const double x = std::max(0.0, li + (n == 0 ? fi + (bullet ? kBulletIndentTwips : 0) : 0));
            // Tab widths are worked out when a line is laid out, so each line gets its own stops.
            option.setTabs(tabsForLine(stops, x, width));
            tl->setTextOption(option);
            // An empty paragraph still yields one line, so it takes up height and can be found by
            // position.
            QTextLine line = tl->createLine();
            if (!line.isValid())
                break;
            // Indents wider than the box would leave no width or a negative one; at least one twip
            // keeps the layout advancing through the text.
            line.setLineWidth(std::max(1.0, width - x - ri));
            line.setPosition(QPointF(x, blockY));
            Line l;
            l.start = b.position() + line.textStart();
            l.top = y + blockY;
            // The spaced height, not Qt's own, moves blockY on, so the next line's position and
            // its recorded top agree.
            l.height = spacedHeight(bf, line.height());
            l.spaceBefore = n == 0 ? sb : 0;
            l.block = blockNumber;
            l.lineInBlock = n;
            m_lines.append(l);
            blockY += l.height;
        }
        tl->endLayout();
        // An end is the next line's start, hence known only once the block is done. The last line
        // runs to the block's length, which counts the paragraph mark: a block at 10 of length 15
        // with lines at 10 and 18 gets ends 18 and 25.
        for (qsizetype i = firstLine; i < m_lines.size(); ++i)
            m_lines[i].end = i + 1 < m_lines.size() ? m_lines[i + 1].start : b.position() + b.length();
        y += blockY + sa;
    }
}

void RichTextLayout::draw(QPainter *painter, const PaintContext &)
{
    // A negative width means no layout has been made yet, and none can be made here because the
    // width comes from the callers of lines().
    if (m_width < 0)
        return;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        b.layout()->draw(painter, QPointF());
}

int RichTextLayout::hitTest(const QPointF &, Qt::HitTestAccuracy) const { return -1; }

// Reports the last layout without making a new one; the last paragraph's space after is not
// included.
QSizeF RichTextLayout::documentSize() const
{
    if (m_lines.isEmpty())
        return {std::max(0.0, m_width), 0};
    const Line &l = m_lines.back();
    return {std::max(0.0, m_width), l.top + l.height};
}

QRectF RichTextLayout::frameBoundingRect(QTextFrame *) const { return {QPointF(), documentSize()}; }

// Covers the space before the paragraph but not the space after. A block without recorded lines
// gives a null rectangle.
QRectF RichTextLayout::blockBoundingRect(const QTextBlock &block) const
{
    double top = -1, bottom = 0;
    for (const Line &l : m_lines) {
        if (l.block != block.blockNumber())
            continue;
        if (top < 0)
            top = l.top - l.spaceBefore;
        bottom = l.top + l.height;
    }
    return top < 0 ? QRectF() : QRectF(0, top, m_width, bottom - top);
}

void RichTextLayout::resizeInlineObject(QTextInlineObject item, int, const QTextFormat &format)
{
    if (format.objectType() != richtext::PictureObjectType) {
        QAbstractTextDocumentLayout::resizeInlineObject(item, 0, format);
        return;
    }
    // The layout device counts twips, the unit the picture's size is stored in.
    const QSizeF size = richtext::pictureSize(format);
    // All of the height goes into the ascent, so the picture stands on the baseline and raises its
    // line.
    item.setWidth(size.width());
    item.setAscent(size.height());
    item.setDescent(0);
}

void RichTextLayout::drawInlineObject(QPainter *painter, const QRectF &rect, QTextInlineObject object, int pos,
                                      const QTextFormat &format)
{
    if (format.objectType() == richtext::PictureObjectType)
        richtext::drawPicture(*painter, rect, format);
    else
        QAbstractTextDocumentLayout::drawInlineObject(painter, rect, object, pos, format);
}

// ---- RichTextEngine -----------------------------------------------------------------------------

RichTextEngine::RichTextEngine(RichEdit &edit) : m_edit(edit) {}

// Relies on the document having a RichTextLayout installed; the cast yields null for any other
// layout.
RichTextLayout &RichTextEngine::layout()
{
    auto *l = dynamic_cast<RichTextLayout *>(m_edit.document().documentLayout());
    Q_ASSERT_X(l, "RichTextEngine", "a rich edit's document keeps the rich text layout");
    return *l;
}

// Takes off the same offset as measure() and draw(), so the lines returned are the ones those
// break, from the same cached layout.
const QVector<RichTextLayout::Line> &RichTextEngine::lines(double width)
{
    return layout().lines(width - kLeftOffsetTwips);
}

// Ends are inclusive. For a length of 10, both -1 and 10 give 9, the final paragraph mark, while 4
// stays 4.
int RichTextEngine::lastIndex(int end) const
{
    const int length = m_edit.textLength();
    return end < 0 || end >= length ? length - 1 : end;
}

namespace {

// What fitLines() hands to measure() and draw(). The default last = -1 lies before first, which is
// how draw() sees that no line is to be painted. The origin is the layout height that becomes the
// top of the target.
struct Span
{
    int first = 0;
    int last = -1; // lines first..last fit
    double origin = 0;
    RichTextEngine::Measure measure;
};

// Walks whole lines from the one containing start until one ends below the height or starts after
// end. With lines of 280 twips and a height of 600, two fit and the height is 560; if the third
// starts at 40, lastPos is 39. A start in mid-line counts that whole line.
Span fitLines(RichEdit &edit, RichTextLayout &layout, double width, double height, int start, int end)
{
    Span span;
    span.measure.lastPos = start - 1;
    const QVector<RichTextLayout::Line> &lines = layout.lines(width);
    if (edit.isEmpty() || start > end || lines.isEmpty()) {
        span.measure.fits = true;
        span.measure.lastPos = end;
        return span;
    }
    span.first = layout.lineAt(width, start);
    const RichTextLayout::Line &first = lines[span.first];
    // A part that begins with a paragraph keeps its space before; one that continues a paragraph
    // begins directly at the line's top.
    span.origin = first.top - first.spaceBefore;
    int i = span.first;
    for (; i < lines.size() && lines[i].start <= end; ++i) {
        const double bottom = lines[i].top + lines[i].height - span.origin;
        // The small tolerance keeps a line that fills the height exactly from being rejected
        // through rounding.
        if (bottom > height + 1e-6)
            break;
        span.last = i;
        span.measure.height = bottom;
    }
    if (i >= lines.size() || lines[i].start > end) {
        span.measure.fits = true;
        span.measure.lastPos = end;
        return span;
    }
    // When not even the first line fits and start lies inside it, the line's own start would put
    // lastPos too far back. With a line at 10 and start 14 this gives 13, so the next position is
    // 14 again: no progress, but no step backwards.
    span.measure.lastPos = std::max(start, lines[i].start) - 1;
    // A rest that is only a paragraph mark or a line break has nothing to print. It is read a
    // character at a time and no further than such a rest can be: a page part of a long text
    // must not read the whole rest of it.
    QString rest;
    for (int p = span.measure.lastPos + 1; p <= end && rest.size() <= 2; ++p)
        rest += edit.textRange(p, 1);
    // Here fits can be true while lastPos is still before end; the unprinted mark is not added to
    // lastPos.
    span.measure.fits = rest == QLatin1String("\r") || rest == QLatin1String("\v") || rest == QLatin1String("\n") ||
                        rest == QLatin1String("\r\n");
    return span;
}

} // namespace

RichTextEngine::Measure RichTextEngine::measure(int start, int end, double width, double height)
{
    return fitLines(m_edit, layout(), width - kLeftOffsetTwips, height, std::max(0, start), lastIndex(end)).measure;
}

// Paints the lines that measure() would count for the same arguments and returns the position to
// go on from, also when nothing is painted.
int RichTextEngine::draw(QPainter &painter, const QRectF &target, double width, double height, int start, int end)
{
    start = std::max(0, start);
    end = lastIndex(end);
    const double inner = width - kLeftOffsetTwips;
    RichTextLayout &l = layout();
    const Span span = fitLines(m_edit, l, inner, height, start, end);
    const int next = span.measure.lastPos + 1;
    if (span.last < span.first || width <= 0 || height <= 0 || target.isEmpty())
        return next;
    // Same width as in fitLines(), so this is the cached list and the span's indices still apply.
    const QVector<RichTextLayout::Line> &lines = l.lines(inner);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    // From here on coordinates are twips. The offset and origin below are twips as well and so
    // must come after the scaling; a target 816 wide for a width of 12240 scales by 1/15.
    painter.scale(target.width() / width, target.height() / height);
    painter.translate(kLeftOffsetTwips, -span.origin);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QTextDocument &doc = m_edit.document();
    for (int i = span.first; i <= span.last; ++i) {
        const RichTextLayout::Line &line = lines[i];
        const QTextBlock b = doc.findBlockByNumber(line.block);
        QTextLayout *tl = b.layout();
        const QTextLine tline = tl->lineAt(line.lineInBlock);
        // Lines are drawn singly because a block may be split between parts; the line holds its
        // place within the block, and the layout's position adds the block's.
        tline.draw(&painter, tl->position());
        // Goes with a paragraph's first line, so a part that continues a bulleted paragraph shows
        // no second bullet.
        if (line.lineInBlock == 0 && b.blockFormat().property(richtext::BulletProperty).toBool()) {
            const QTextBlockFormat bf = b.blockFormat();
            const QTextCharFormat cf = b.charFormat();
            // Binding the font to the layout device sizes it in twips like the text; by the
            // painter's own resolution it would be scaled twice.
            painter.setFont(QFont(cf.font(), l.paintDevice()));
            if (cf.hasProperty(QTextFormat::ForegroundBrush))
                painter.setPen(cf.foreground().color());
            const double x = std::max(0.0, (bf.leftMargin() + bf.textIndent()) * kTwipsPerQtUnit);
            painter.drawText(QPointF(x, line.top + tline.ascent()), QString(QChar(0x2022)));
            // Text without a colour of its own is drawn with the painter's pen, so the bullet's
            // colour must not carry over to the next lines.
            painter.setPen(Qt::black);
        }
    }
    painter.restore();
    return next;
}

namespace {
// Rounds up so the last line is not cut: 280 twips at 96 dpi are 18.67, hence 19 pixels. The small
// deduction stops a whole result with a rounding error from gaining a pixel.
int twipsToPixels(double twips, int dpi) { return int(std::ceil(twips * dpi / kTwipsPerInch - 1e-6)); }
} // namespace

bool RichTextEngine::measureRange(const QRect &rect, int dpiX, int dpiY, int start, int end, int &lastPos,
                                  int &heightPx)
{
    const Measure m = measure(start, end, rect.width() * kTwipsPerInch / dpiX, rect.height() * kTwipsPerInch / dpiY);
    lastPos = m.lastPos;
    // Text that goes on beyond the rectangle claims its full height; otherwise the height is that
    // of the lines used.
    heightPx = m.lastPos < lastIndex(end) && !m.fits ? rect.height() : twipsToPixels(m.height, dpiY);
    return m.fits;
}

// Limited by the rectangle: lines that do not fit into its height are not counted.
int RichTextEngine::measureHeight(const QRect &rect, int dpiX, int dpiY, int start, int end)
{
    const Measure m = measure(start, end, rect.width() * kTwipsPerInch / dpiX, rect.height() * kTwipsPerInch / dpiY);
    return twipsToPixels(m.height, dpiY);
}

int RichTextEngine::drawRange(QPainter &painter, const QRect &rect, int dpiX, int dpiY, int start, int end)
{
    return draw(painter, QRectF(rect), rect.width() * kTwipsPerInch / dpiX, rect.height() * kTwipsPerInch / dpiY,
                start, end);
}

int RichTextEngine::drawRange(Canvas &canvas, const QRect &rect, int start, int end)
{
    const DeviceCaps &caps = canvas.deviceCaps();
    if (QPainter *p = canvas.painter())
        return drawRange(*p, rect, caps.logPixelsX, caps.logPixelsY, start, end);
    // Without a painter the range is measured instead, and lastPos + 1 is the same next position
    // that drawing would return, so paging through a text advances alike.
    int lastPos = 0, height = 0;
    measureRange(rect, caps.logPixelsX, caps.logPixelsY, start, end, lastPos, height);
    return lastPos + 1;
}

} // namespace vcl

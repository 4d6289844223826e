// platform/vcl/RichTextEngine.h
#pragma once
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRect>
#include <QVector>

class QPainter;

namespace vcl {

class Canvas;
class RichEdit;

/// The layout of a rich edit's document (installed by RichEdit). It lays the whole text out in
/// twips for one box width and keeps that until the text or the width changes: fonts are resolved
/// at 1440 dots per inch and advances are the fonts' design metrics, so the same lines come out
/// whatever resolution the text is later drawn at. Indents, spacing and tab stops follow RTF: tab
/// stops are measured from the box's left edge, space before and after add up.
class RichTextLayout : public QAbstractTextDocumentLayout
{
public:
    struct Line
    {
        int start = 0; ///< first document position of the line
        int end = 0;   ///< one past its last, the paragraph mark included on a paragraph's last line
        double top = 0;    ///< twips from the text's top
        double height = 0; ///< twips
        double spaceBefore = 0; ///< on a paragraph's first line: the space above it
        int block = 0;
        int lineInBlock = 0;
    };

    explicit RichTextLayout(QTextDocument *document);

    /// The lines for a box `width` twips wide (laid out on demand).
    const QVector<Line> &lines(double width);
    /// Index of the line holding `position` (the last line for positions past the end).
    int lineAt(double width, int position);
    /// How many times the document changed (text, formats, anything it is laid out again for):
    /// what was made from the text can be kept while this stays the same.
    quint64 changeCount() const { return m_changes; }

    // QAbstractTextDocumentLayout: the rich edit is never shown, so these answer for the text
    // laid out at the last width asked for.
    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format) override;
    void drawInlineObject(QPainter *painter, const QRectF &rect, QTextInlineObject object, int posInDocument,
                          const QTextFormat &format) override;

private:
    void layout(double width);
    QImage m_device; // 1440 dpi, only for its resolution
    QVector<Line> m_lines;
    double m_width = -1;
    bool m_dirty = true;
    quint64 m_changes = 0;
};

/// Lays out a character range of a rich edit's text into a rectangle and draws it: the rich
/// edit's EM_FORMATRANGE. Ranges are (start, end) with `end` the last character included, -1 for
/// the end of the text. A range is laid out from the start of the line that holds `start`.
///
/// Layout happens in twips (1/1440 inch), once per box width, and drawing scales it to the
/// device, so a preview at 96 dpi and a printout at 600 dpi break lines at the same characters.
/// The forms that take a pixel rectangle convert it to twips with the device's resolution; a
/// caller that needs the same breaks at any resolution passes the box in twips.
class RichTextEngine
{
public:
    /// The rich edit's left inset: text starts this far right of the rectangle's left edge.
    static constexpr double kLeftOffsetTwips = 45;

    struct Measure
    {
        /// The whole range fits, or all that does not fit is one final paragraph mark or line break.
        bool fits = false;
        /// The last character that fits; start - 1 when not one line fits.
        int lastPos = -1;
        /// Twips used from the box's top to the bottom of the last line that fits.
        double height = 0;
    };

    explicit RichTextEngine(RichEdit &edit);

    /// Lays out the range into a box of `width` × `height` twips without drawing.
    Measure measure(int start, int end, double width, double height);
    /// Draws the range laid out in a box of `width` × `height` twips scaled into `target` (painter
    /// coordinates), clipped to it. Returns the first character not drawn (end + 1 when all was).
    int draw(QPainter &painter, const QRectF &target, double width, double height, int start, int end);

    /// MeasureRange on a device of `dpiX` × `dpiY`: true when the range fits `rect` (device
    /// pixels); `lastPos` the last character that fits, `heightPx` the pixels used (the
    /// rectangle's height when the range does not fit).
    bool measureRange(const QRect &rect, int dpiX, int dpiY, int start, int end, int &lastPos, int &heightPx);
    /// The exact height in device pixels of a range that fits `rect`.
    int measureHeight(const QRect &rect, int dpiX, int dpiY, int start, int end);
    /// DrawRange: the range into `rect` (device pixels of `painter`'s device at dpiX × dpiY).
    int drawRange(QPainter &painter, const QRect &rect, int dpiX, int dpiY, int start, int end);
    /// DrawRange on a canvas, at its device's resolution.
    int drawRange(Canvas &canvas, const QRect &rect, int start, int end);

    /// The laid-out lines for a box `width` twips wide: for the caret's line and column, and for
    /// checking where lines break.
    const QVector<RichTextLayout::Line> &lines(double width);

private:
    RichTextLayout &layout();
    int lastIndex(int end) const;
    RichEdit &m_edit;
};

/// Twips of a length in thousandths of a millimetre.
inline double mmThousandthsToTwips(int mm) { return mm * 1440.0 / 25400.0; }

} // namespace vcl

// platform/vcl/ShapedLine.h
#pragma once
#include <QPointF>
#include <QString>

#include <memory>

class QPainter;

namespace vcl {

/// One line of text shaped once in a font: its width and its drawing come from the same shaping.
/// Drawing a text that must be measured first (to place it, to fill behind it, or to know whether it
/// stays inside its box) would otherwise shape it twice, and shaping is most of what a short text
/// costs. It draws exactly what QPainter::drawText(QPointF, QString) draws, item by item through
/// QPainter::drawTextItem, so a paint engine sees the same text items (with their characters).
class ShapedLine
{
public:
    /// Shapes `text` in the painter's font (as the painter resolved it for its device) and layout
    /// direction, as the painter would draw it now.
    ShapedLine(const QString &text, const QPainter &painter);
    ~ShapedLine();
    ShapedLine(const ShapedLine &) = delete;
    ShapedLine &operator=(const ShapedLine &) = delete;

    /// The advance of the whole line in device pixels, rounded as QFontMetrics::horizontalAdvance.
    int width() const;
    /// The advance, not rounded.
    qreal exactWidth() const;
    /// Draws the line with its baseline starting at `baseline` in the painter's pen.
    void draw(QPainter &painter, QPointF baseline) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace vcl

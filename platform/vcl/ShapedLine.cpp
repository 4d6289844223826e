// platform/vcl/ShapedLine.cpp
#include "platform/vcl/ShapedLine.h"

#include <QPainter>
#include <QVarLengthArray>
#include <private/qfont_p.h>
#include <private/qtextengine_p.h>

namespace vcl {

// Lays out one line of text with Qt's text engine and paints it later from the stored result. The
// constructor splits the text into items, shapes them and adds up their widths; width() and
// exactWidth() read that sum, and draw() walks the same items. They share the engine kept here, so
// shaping happens once, before any of them runs.
struct ShapedLine::Data
{
    Data(const QString &text, const QFont &font) : engine(text, font) {}
    QStackTextEngine engine;
    QFixed width;
};

ShapedLine::ShapedLine(const QString &text, const QPainter &painter)
    : d(std::make_unique<Data>(text, painter.font()))
{
    // Empty text is left unshaped: the width stays 0, and draw() returns at its own empty check.
    if (text.isEmpty())
        return;
    QTextEngine &engine = d->engine;
    // Must come before itemize(), which takes the base direction for the bidi levels from it.
    engine.option.setTextDirection(painter.layoutDirection());
    engine.itemize();
    QScriptLine line;
    line.length = int(text.size());
    engine.shapeLine(line);
    for (const QScriptItem &item : std::as_const(engine.layoutData->items))
        d->width += item.width;
}

ShapedLine::~ShapedLine() = default;

int ShapedLine::width() const { return qRound(d->width); }

qreal ShapedLine::exactWidth() const { return d->width.toReal(); }

void ShapedLine::draw(QPainter &painter, QPointF baseline) const
{
    QTextEngine &engine = d->engine;
    if (!engine.layoutData || engine.layoutData->string.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    // As QPainter::drawText: the items in visual order, each drawn as one text item in the font
    // engine of its script, which keeps its characters and clusters for the paint engine.
    const int count = int(engine.layoutData->items.size());
    QVarLengthArray<int> visualOrder(count);
    QVarLengthArray<uchar> levels(count);
    for (int i = 0; i < count; ++i)
        levels[i] = engine.layoutData->items[i].analysis.bidiLevel;
    // Levels 0, 1, 1, 0 give the visual order 0, 2, 1, 3: the right-to-left run is reversed.
    QTextEngine::bidiReorder(count, levels.data(), visualOrder.data());

    QFixed x = QFixed::fromReal(baseline.x());
    for (int i = 0; i < count; ++i) {
        const int index = visualOrder[i];
        const QScriptItem &item = engine.layoutData->items.at(index);
        // Tabs and objects have no glyphs to draw here, but their width still moves x, or the
        // items after them would shift left.
        if (item.analysis.flags >= QScriptAnalysis::TabOrObject) {
            x += item.width;
            continue;
        }
        QFont font = engine.font(item);
        QTextItemInt textItem;
        // The text item only points to the font, which must therefore outlive the drawTextItem()
        // call.
        textItem.f = &font;
        textItem.fontEngine = QFontPrivate::get(font)->engineForScript(item.analysis.script);
        if (item.analysis.bidiLevel % 2)
            textItem.flags |= QTextItem::RightToLeft;
        if (font.underline()) {
            textItem.underlineStyle = QTextCharFormat::SingleUnderline;
            textItem.flags |= QTextItem::Underline;
        }
        if (font.overline())
            textItem.flags |= QTextItem::Overline;
        if (font.strikeOut())
            textItem.flags |= QTextItem::StrikeOut;
        textItem.ascent = item.ascent;
        textItem.descent = item.descent;
        textItem.glyphs = engine.shapedGlyphs(&item);
        textItem.chars = engine.layoutData->string.unicode() + item.position;
        textItem.num_chars = engine.length(index);
        textItem.width = item.width;
        textItem.logClusters = engine.logClusters(&item);
        painter.drawTextItem(QPointF(x.toReal(), baseline.y()), textItem);
        x += item.width;
    }
}

} // namespace vcl

// output/ppDevCanvas.cpp
#include "output/ppDevCanvas.h"

#include "core/ppPlainText.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Canvas.h"

#include <algorithm>
#include <cmath>

int ppRoundEven(double aValue)
{
    // nearbyint follows the rounding mode, which the program never changes from to-nearest-even.
    return int(std::nearbyint(aValue));
}

namespace {
QString withoutMarkup(const QString &aLine)
{
    return TppPlainText::RemoveText(aLine, TppTextMarkups::EndOfParagraph());
}

/// The words of a line once its surrounding blanks are gone: a line of one word cannot be spread.
bool hasInnerBlank(const QString &aLine)
{
    return aLine.trimmed().contains(u' ');
}
} // namespace

int ppTextLineWidth(vcl::Canvas &aCanvas, const TppDrawText &aText, const QString &aLine,
                    const QVector<int> &aTabStops)
{
    const QString line = withoutMarkup(aLine);
    if (aText.IsMemo())
        return TppPlainText::GetTabbedTextWidth(&aCanvas, line, aTabStops);
    return aCanvas.textWidth(line);
}

QRect ppDrawTextLines(vcl::Canvas &aCanvas, const TppDrawText &aText, QRect aBox, const QStringList &aLines,
                      const TppTextLinesOptions &aOptions)
{
    int left = aBox.left();
    int right = aBox.left() + aBox.width();
    const int top = aBox.top();
    const int bottom = aBox.top() + aBox.height();
    if (aText.AutoSize()) {
        int widest = 0;
        for (const QString &line : aLines)
            widest = std::max(widest, ppTextLineWidth(aCanvas, aText, line, aOptions.TabStops));
        switch (aText.Alignment()) {
        case taLeftJustify:
            right = left + widest;
            break;
        case taRightJustify:
            left = right - widest;
            break;
        case taCenter:
            left += ppRoundEven((right - left - widest) / 2.0);
            right = left + widest;
            break;
        }
    }
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));

    if (!aText.Transparent()) {
        aCanvas.brush().color = aText.Color();
        aCanvas.brush().style = vcl::bsSolid;
        aCanvas.fillRect(box);
    }
    aCanvas.brush().style = vcl::bsClear;

    bool justified = false;
    for (int i = 0; i < aLines.size(); ++i) {
        const int y = top + i * aOptions.LineHeight;
        const QRect lineRect(QPoint(left, y), QPoint(right - 1, bottom - 1));
        const bool endsParagraph = TppTextMarkups::EndsParagraph(aLines[i]);
        QString line = withoutMarkup(aLines[i]);
        int x = left;
        switch (aText.TextAlignment()) {
        case taLeftJustified:
            break;
        case taRightJustified:
            x = right - ppTextLineWidth(aCanvas, aText, line, aOptions.TabStops);
            break;
        case taCentered:
            x = left + ppRoundEven((right - left - ppTextLineWidth(aCanvas, aText, line, aOptions.TabStops)) / 2.0 - 0.5);
            break;
        case taFullJustified: {
            const bool spread = !endsParagraph || (aText.ForceJustifyLastLine() && hasInnerBlank(line));
            if (spread) {
                TppPlainText::JustifyLine(&aCanvas, QRect(QPoint(left, y), QPoint(right - 1, y)), aOptions.TabStops, line);
                justified = true;
            } else if (justified) {
                aCanvas.setTextJustification(0, 0);
            }
            break;
        }
        }
        if (aText.IsMemo())
            aCanvas.tabbedTextOut(x, y, line, aOptions.TabStops, x);
        else if (aOptions.ClipLines)
            aCanvas.textRect(lineRect, x, y, line);
        else
            aCanvas.textOut(x, y, line);
    }
    if (justified)
        aCanvas.setTextJustification(0, 0);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void ppDrawLineStrokes(vcl::Canvas &aCanvas, const QRect &aRect, TppLinePositionType aPosition,
                       TppLineStyleType aStyle, int aThickness, int aSecondOffset)
{
    const int left = aRect.left();
    const int top = aRect.top();
    const int right = aRect.left() + aRect.width();
    const int bottom = aRect.top() + aRect.height();
    const int bands = aStyle == lsDouble ? 2 : 1;
    for (int band = 0; band < bands; ++band) {
        const int offset = band == 0 ? 0 : aSecondOffset;
        for (int k = offset; k < offset + aThickness; ++k) {
            switch (aPosition) {
            case lpTop:
                aCanvas.moveTo(left, top + k);
                aCanvas.lineTo(right, top + k);
                break;
            case lpBottom:
                aCanvas.moveTo(left, bottom - k);
                aCanvas.lineTo(right, bottom - k);
                break;
            case lpLeft:
                aCanvas.moveTo(left + k, top);
                aCanvas.lineTo(left + k, bottom);
                break;
            case lpRight:
                aCanvas.moveTo(right - k, top);
                aCanvas.lineTo(right - k, bottom);
                break;
            }
        }
    }
}

void ppDrawShapeFigure(vcl::Canvas &aCanvas, const QRect &aRect, TShapeType aShapeType, int aCornerWidth,
                       int aCornerHeight)
{
    const int l = aRect.left();
    const int t = aRect.top();
    const int r = aRect.left() + aRect.width();
    const int b = aRect.top() + aRect.height();
    switch (aShapeType) {
    case stRectangle:
        if (aCanvas.brush().style == vcl::bsClear)
            aCanvas.polyline({{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}});
        else
            aCanvas.rectangle(l, t, r, b);
        break;
    case stRoundRect:
        aCanvas.roundRect(l, t, r, b, aCornerWidth, aCornerHeight);
        break;
    case stEllipse:
        aCanvas.ellipse(l, t, r, b);
        break;
    default:
        break;
    }
}

QRect ppImageTargetRect(const QRect &aBox, QSize aPicture, bool aStretch, bool aMaintainAspectRatio, bool aCenter)
{
    const int w = aBox.width();
    const int h = aBox.height();
    if (aStretch && !aMaintainAspectRatio)
        return aBox;
    int width = aPicture.width();
    int height = aPicture.height();
    if (aStretch) {
        const double scale = (width > 0 && height > 0) ? std::min(double(w) / width, double(h) / height) : 0.0;
        width = int(width * scale);
        height = int(height * scale);
    }
    QRect r(aBox.left(), aBox.top(), width, height);
    if (aCenter)
        r.translate((w - width) / 2, (h - height) / 2);
    return r;
}

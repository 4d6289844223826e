// output/ppDevCanvas.cpp
#include "output/ppDevCanvas.h"

#include "core/ppPlainText.h"
#include "core/ppUtils_Bitmap.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

// Paints text, line, shape and image commands on a canvas in device pixels, from sizes the caller
// has already worked out. Text takes the longest path: ppDrawText settles the line height and the
// box, lets fitMemo shrink the font and leading when asked, and hands the lines to
// ppDrawTextLines, which aligns and draws them. Lines and shapes copy the command's pen or brush
// to the canvas before a second function draws the geometry, and images are placed by
// ppImageTargetRect. All of them share the canvas's state: font, pen and brush stay changed
// afterwards, while copy mode, clipping and justification are reset.
int ppRoundEven(double aValue)
{
    // nearbyint follows the rounding mode, which the program never changes from to-nearest-even.
    return int(std::nearbyint(aValue));
}

namespace {
// The mark stays in the stored lines to tell where a paragraph ends, but it must be neither
// measured nor painted.
QString withoutMarkup(const QString &aLine)
{
    return TppPlainText::RemoveText(aLine, TppTextMarkups::EndOfParagraph());
}

/// The words of a line once its surrounding blanks are gone: a line of one word cannot be spread.
bool hasInnerBlank(const QString &aLine)
{
    return aLine.trimmed().contains(u' ');
}

/// One step of a font height toward zero (a negative height is the em height, a positive one the
/// cell height: both shrink by one pixel).
int shrinkHeight(int aHeight)
{
    return aHeight > 0 ? aHeight - 1 : aHeight + 1;
}

/// Fits the lines of a memo into `aBox` by shrinking the canvas's font and `aLeading` (see
/// ppDrawText); answers how many of the lines fit whole (at least one) and leaves the line height
/// to draw them with in `aLineHeight`.
int fitMemo(vcl::Canvas &aCanvas, const TppDrawText &aText, const QRect &aBox, const QStringList &aWrapped,
            const QVector<int> &aTabStops, int &aLeading, int &aLineHeight)
{
    vcl::Font &font = *aCanvas.font();
    // Reads the metrics afresh at each call, because both the font and aLeading change between
    // calls.
    auto lineHeightNow = [&] { return aCanvas.textMetrics().height + aLeading; };
    // Each line is measured once, with the font as the lines before it left it, and costs at most
    // one pixel: three lines found too wide take a height of -20 to -17.
    for (const QString &line : aWrapped) {
        // Stops at a height of 1 or -1. The next step would give 0, and shrinkHeight turns 0 into
        // 1, so the size would go back and forth instead of falling.
        if (std::abs(font.height()) <= 1)
            break;
        if (ppTextLineWidth(aCanvas, aText, line, aTabStops) > aBox.width())
            font.setHeight(shrinkHeight(font.height()));
    }
    aLineHeight = lineHeightNow();
    const int count = int(aWrapped.size());
    // The caller passes at least two lines, so the division is defined. perLine is cut down and is
    // the hard limit, while rounded serves the near match below: a box of 127 over 10 lines gives
    // 12 and 13.
    const int perLine = aBox.height() / count;
    const int rounded = ppRoundEven(double(aBox.height()) / count);
    // A line height within a tenth of the box's share is taken as the share: the lines then fill
    // the box exactly.
    if (aLineHeight > 0 && std::abs(rounded - aLineHeight) / double(aLineHeight) <= 0.1) {
        // The share may lie above or below the measured height. With a share of 20, a measured 22
        // is taken as 20 (2/22 is 0.09), but 23 is not (3/23 is 0.13) and goes on to the
        // shrinking.
        aLineHeight = rounded;
        return count;
    }
    bool fits = aLineHeight <= perLine;
    // Leading is used up before the font is touched. Each turn takes one pixel from one of them,
    // so the loop ends at the latest when the font is one pixel high.
    while (!fits && std::abs(font.height()) > 1) {
        if (aLeading > 0)
            --aLeading;
        else
            font.setHeight(shrinkHeight(font.height()));
        aLineHeight = lineHeightNow();
        fits = aLineHeight <= perLine;
    }
    // Only the lines that fit whole are drawn; the first always is.
    if (!fits && aLineHeight > 0)
        return std::min(count, std::max(1, aBox.height() / aLineHeight));
    return count;
}
} // namespace

void ppDrawText(vcl::Canvas &aCanvas, TppDrawText &aText, const TppTextOptions &aOptions)
{
    int leading = aOptions.MemoLeading;
    const vcl::TextMetric metric = aCanvas.textMetrics();
    TppTextLinesOptions options;
    options.TabStops = aOptions.TabStops;
    options.ClipLines = aOptions.ClipAutoSized || !aText.AutoSize();
    // For a font cell of 16 with an external leading of 1, a single text gets 17, and a memo with
    // a leading of 3 gets 19.
    options.LineHeight = metric.height + (aText.IsMemo() ? leading : metric.externalLeading);
    options.BlankBelow = aOptions.BlankBelow;

    QRect box = aText.GetDrawRect();
    if (aText.AutoSize() && !aText.WordWrap() && !aText.Text().isEmpty() && box.height() < options.LineHeight)
        box.setHeight(options.LineHeight);

    // The list may stay empty. A box of fixed size still gets its background then, while an
    // auto-sized command ends with a rectangle of no width and no height.
    QStringList lines;
    if (aText.WordWrap()) {
        if (aText.WrappedText())
            lines = aText.WrappedText()->toStringList();
    } else if (!aText.Text().isEmpty()) {
        lines << aText.Text();
    }
    if (aOptions.FitMemo && aText.IsMemo() && aText.WrappedText() && aText.WrappedText()->count() > 1) {
        // Has to come before the drawing: it shrinks the canvas's font and replaces
        // options.LineHeight, which both the lines and the auto-sized height below depend on.
        const int fitting = fitMemo(aCanvas, aText, box, aText.WrappedText()->toStringList(), options.TabStops,
                                    leading, options.LineHeight);
        if (fitting < lines.size())
            lines = lines.mid(0, fitting);
    }
    const QRect drawn = ppDrawTextLines(aCanvas, aText, box, lines, options);
    if (aText.AutoSize())
        aText.SetDrawRect(QRect(drawn.left(), drawn.top(), drawn.width(), int(lines.size()) * options.LineHeight));
}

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
    // right and bottom are exclusive edges here, since QRect::right() is one less than left plus
    // width. That is why 1 is taken off wherever a QRect is built from them.
    int right = aBox.left() + aBox.width();
    const int top = aBox.top();
    const int bottom = aBox.top() + aBox.height();
    if (aText.AutoSize()) {
        int widest = 0;
        for (const QString &line : aLines)
            widest = std::max(widest, ppTextLineWidth(aCanvas, aText, line, aOptions.TabStops));
        // The alignment decides which edge stays put. With edges 10 and 110 and a widest line of
        // 40, left gives 10 to 50, right gives 70 to 110 and centre gives 40 to 80.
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

    if (!aText.Transparent() && !(aOptions.BlankBelow && aText.Color() == vcl::clWhite)) {
        aCanvas.brush().color = aText.Color();
        aCanvas.brush().style = vcl::bsSolid;
        aCanvas.fillRect(box);
    }
    // The background is already filled or meant to show through, so the text must not paint one of
    // its own behind the letters.
    aCanvas.brush().style = vcl::bsClear;

    bool justified = false;
    for (int i = 0; i < aLines.size(); ++i) {
        const int y = top + i * aOptions.LineHeight;
        // The clip reaches to the bottom of the whole box rather than to the next line, so letters
        // that hang below a tight line height are not cut.
        const QRect lineRect(QPoint(left, y), QPoint(right - 1, bottom - 1));
        // Asked of the stored line, because the copy made next has lost the mark.
        const bool endsParagraph = TppTextMarkups::EndsParagraph(aLines[i]);
        QString line = withoutMarkup(aLines[i]);
        // A right or centred line's left edge follows from its width; a clipped line that is not a
        // memo's is placed by the canvas from the shaping that draws it, instead of being measured
        // first.
        std::function<int(int)> place;
        switch (aText.TextAlignment()) {
        case taLeftJustified:
            break;
        case taRightJustified:
            place = [right](int aWidth) { return right - aWidth; };
            break;
        case taCentered:
            // Half a pixel comes off before rounding to even: a free space of 5 gives 2 (from
            // 2.0), 4 gives 2 (from 1.5) and 6 also gives 2 (from 2.5).
            place = [left, right](int aWidth) { return left + ppRoundEven((right - left - aWidth) / 2.0 - 0.5); };
            break;
        case taFullJustified: {
            const bool spread = !endsParagraph || (aText.ForceJustifyLastLine() && hasInnerBlank(line));
            if (spread) {
                TppPlainText::JustifyLine(&aCanvas, QRect(QPoint(left, y), QPoint(right - 1, y)), aOptions.TabStops, line);
                justified = true;
            } else if (justified) {
                // The canvas keeps the spacing of the last spread line, so a line that is not
                // spread must clear it or its blanks would be widened too.
                aCanvas.setTextJustification(0, 0);
            }
            break;
        }
        }
        // place is empty for left and fully justified lines, which start at left. Memo lines are
        // measured here, as their width depends on the tab stops.
        const bool placedByCanvas = !aText.IsMemo() && aOptions.ClipLines;
        const int x = place && !placedByCanvas ? place(ppTextLineWidth(aCanvas, aText, line, aOptions.TabStops)) : left;
        // Tab stops count from the line's own start, hence x is passed a second time as their
        // origin.
        if (aText.IsMemo())
            aCanvas.tabbedTextOut(x, y, line, aOptions.TabStops, x);
        else if (place && placedByCanvas)
            aCanvas.textRect(lineRect, place, y, line);
        else if (aOptions.ClipLines)
            aCanvas.textRect(lineRect, x, y, line);
        else
            aCanvas.textOut(x, y, line);
    }
    // Without this, text drawn later on the same canvas would still have widened blanks.
    if (justified)
        aCanvas.setTextJustification(0, 0);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void ppDrawLine(vcl::Canvas &aCanvas, TppDrawLine &aLine, int aThickness, int aSecondOffset)
{
    QRect rect = aLine.GetDrawRect();
    if (aLine.LinePosition() == lpBottom)
        rect.setHeight(rect.height() - 1);
    else if (aLine.LinePosition() == lpRight)
        rect.setWidth(rect.width() - 1);
    // The shortened rectangle stays in the command, so the device rectangle has to be set anew
    // before the command is drawn again, or another pixel comes off.
    aLine.SetDrawRect(rect);
    aCanvas.pen() = aLine.Pen()->value();
    // Thickness comes from the number of strokes, so the command's own pen width must not widen
    // each of them.
    aCanvas.pen().width = 1;
    ppDrawLineStrokes(aCanvas, rect, aLine.LinePosition(), aLine.LineStyle(), aThickness, aSecondOffset);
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
        // With a thickness of 2 and a second offset of 4, a double line has strokes 0, 1, 4 and 5
        // pixels from the edge, and a single line only 0 and 1.
        for (int k = offset; k < offset + aThickness; ++k) {
            switch (aPosition) {
            case lpTop:
                aCanvas.moveTo(left, top + k);
                aCanvas.lineTo(right, top + k);
                break;
            // Here k = 0 lies on the exclusive edge, one pixel past the rectangle, and likewise
            // for lpRight. ppDrawLine has moved that edge in by one to make up for it.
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

void ppDrawShape(vcl::Canvas &aCanvas, const TppDrawShape &aShape, int aPenWidth, int aCornerWidth,
                 int aCornerHeight)
{
    aCanvas.pen() = aShape.Pen()->value();
    aCanvas.pen().width = aPenWidth;
    aCanvas.brush() = aShape.Brush()->value();
    ppDrawShapeFigure(aCanvas, aShape.GetDrawRect(), aShape.ShapeType(), aCornerWidth, aCornerHeight);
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
        // rectangle takes exclusive right and bottom edges while polyline takes the points
        // themselves, so 1 is taken off to give the same outline.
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
        // The smaller ratio makes both sides fit: a picture of 200 by 100 in a box of 100 by 100
        // gets 0.5 and becomes 100 by 50, moved down 25 when centred. A picture without width or
        // height gets 0 instead of a division by zero.
        const double scale = (width > 0 && height > 0) ? std::min(double(w) / width, double(h) / height) : 0.0;
        width = int(width * scale);
        height = int(height * scale);
    }
    QRect r(aBox.left(), aBox.top(), width, height);
    if (aCenter)
        r.translate((w - width) / 2, (h - height) / 2);
    return r;
}

void ppDrawImagePicture(vcl::Canvas &aCanvas, TppDrawImage &aImage, const QRect &aBox, QSize aPicture, bool aAsBitmap)
{
    const QRect target =
        ppImageTargetRect(aBox, aPicture, aImage.Stretch(), aImage.MaintainAspectRatio(), aImage.Center());
    // A stretched picture cannot leave the box, but one at its own size may be larger than it.
    const bool clip = !aImage.Stretch();
    if (clip)
        aCanvas.setClipRect(aBox);
    aCanvas.setCopyMode(aImage.Transparent() ? vcl::cmSrcAnd : vcl::cmSrcCopy);
    vcl::Graphic *graphic = aImage.Picture()->graphic();
    vcl::Bitmap *bitmap = nullptr;
    if (aAsBitmap) {
        bitmap = dynamic_cast<vcl::Bitmap *>(graphic);
        if (!bitmap)
            bitmap = aImage.GetAsBitmap();
    }
    // bitmap is still null when aAsBitmap is off or GetAsBitmap gave nothing; the graphic itself
    // is drawn then.
    if (bitmap && aImage.Transparent())
        ppDrawBitmapOnDevice(&aCanvas, target, bitmap, vcl::cmSrcCopy);
    else if (bitmap)
        ppStretchDIBits(&aCanvas, target, bitmap, vcl::cmSrcCopy);
    else
        aCanvas.stretchDraw(target, *graphic);
    // Both settings would outlast this call. They go back to plain copying and no clip, not to
    // whatever the caller had set.
    aCanvas.setCopyMode(vcl::cmSrcCopy);
    if (clip)
        aCanvas.clearClipRect();
}

void ppDrawImageInMemory(vcl::Canvas &aCanvas, TppDrawImage &aImage, const QRect &aBox, QSize aMemory, QSize aPicture)
{
    if (aMemory.width() <= 0 || aMemory.height() <= 0)
        return;
    TppDeviceCompatibleCanvas memory(&aCanvas, aMemory.width(), aMemory.height());
    // Placement is worked out in the memory bitmap's own pixels from its corner, so aPicture must
    // be in those pixels too; drawImage below scales the whole into aBox.
    const QRect inner = ppImageTargetRect(QRect(QPoint(0, 0), aMemory), aPicture, aImage.Stretch(),
                                          aImage.MaintainAspectRatio(), aImage.Center());
    if (vcl::Bitmap *bitmap = aImage.GetAsBitmap())
        memory.stretchDraw(inner, *bitmap);
    else
        memory.stretchDraw(inner, *aImage.Picture()->graphic());
    aCanvas.setCopyMode(aImage.Transparent() ? vcl::cmSrcAnd : vcl::cmSrcCopy);
    aCanvas.drawImage(aBox, memory.image());
    aCanvas.setCopyMode(vcl::cmSrcCopy);
}

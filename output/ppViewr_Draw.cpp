// output/ppViewr_Draw.cpp
// The screen device draws the commands of the page on show onto its bitmap at the zoom: texts
// (memo fitting, tab stops, justification), lines, shapes, images and bar codes. Positions come
// from the command's device rectangle (CalcDrawRect).
#include "output/ppViewr.h"

#include "core/ppPlainText.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_BarCode.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
int roundEven(double aValue) { return int(std::nearbyint(aValue)); }

int screenPixels(int aMMThousandths, TppAxis aAxis)
{
    return int(std::trunc(ppMMThousandthsToUnits(aMMThousandths, utScreenPixels, aAxis, nullptr)));
}

/// One step of a font height toward zero (a negative height is the em height, a positive one the
/// cell height: both shrink by one pixel).
int shrinkHeight(int aHeight) { return aHeight > 0 ? aHeight - 1 : aHeight + 1; }

/// A device rectangle as its four edges (right and bottom exclusive).
struct Edges
{
    int l, t, r, b;
    explicit Edges(const QRect &aRect)
        : l(aRect.left()), t(aRect.top()), r(aRect.left() + aRect.width()), b(aRect.top() + aRect.height())
    {
    }
    int width() const { return r - l; }
    int height() const { return b - t; }
    QRect rect() const { return QRect(l, t, r - l, b - t); }
};

QStringList listOf(const vcl::StringList *aList)
{
    QStringList lines;
    if (aList)
        for (int i = 0; i < aList->count(); ++i)
            lines << (*aList)[i];
    return lines;
}

bool hasInnerBlank(const QString &aLine) { return aLine.trimmed().contains(u' '); }
} // namespace

bool TppScreenDevice::Draw(TppDrawCommand *aCommand)
{
    if (!m_rendered)
        return false;
    if (auto *text = dynamic_cast<TppDrawText *>(aCommand)) {
        CalcDrawRect(aCommand);
        drawText(text);
        return true;
    }
    if (auto *shape = dynamic_cast<TppDrawShape *>(aCommand)) {
        CalcDrawRect(aCommand);
        drawShape(shape);
        return true;
    }
    if (auto *line = dynamic_cast<TppDrawLine *>(aCommand)) {
        CalcDrawRect(aCommand);
        drawLine(line);
        return true;
    }
    if (auto *image = dynamic_cast<TppDrawImage *>(aCommand)) {
        CalcDrawRect(aCommand);
        drawImage(image);
        return true;
    }
    if (auto *barCode = dynamic_cast<TppDrawBarCode *>(aCommand)) {
        drawBarCode(barCode);
        return true;
    }
    return false;
}

void TppScreenDevice::drawBarCode(TppDrawBarCode *aBarCode)
{
    // The symbol is encoded and drawn at the screen's resolution into a bitmap of its own size,
    // which is stretched into the zoomed rectangle: bars keep their proportions at every zoom.
    // The command takes the symbol's size.
    const int ppi = vcl::Application::screenPixelsPerInch();
    QImage symbol(1, 1, QImage::Format_RGB32);
    {
        vcl::Canvas measure;
        measure.setDevice(&symbol, vcl::imageDeviceCaps(symbol));
        aBarCode->RenderToCanvas(&measure);
        measure.releaseDevice();
    }
    const QSize size = aBarCode->CanvasSize();
    if (size.width() > 0 && size.height() > 0) {
        aBarCode->setWidth(ppUnitsToMMThousandths(utScreenPixels, axHorizontal, nullptr, float(size.width())));
        aBarCode->setHeight(ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr, float(size.height())));
    }
    CalcDrawRect(aBarCode);
    if (size.width() <= 0 || size.height() <= 0)
        return;
    symbol = QImage(size, QImage::Format_RGB32);
    symbol.fill(Qt::white);
    {
        vcl::Canvas canvas;
        canvas.setDevice(&symbol, vcl::imageDeviceCaps(symbol));
        aBarCode->Render(&canvas, 0, 0, QPoint(ppi, ppi), true);
        canvas.releaseDevice();
    }
    m_canvas.setCopyMode(aBarCode->Transparent() ? vcl::cmSrcAnd : vcl::cmSrcCopy);
    m_canvas.drawImage(aBarCode->GetDrawRect(), symbol);
    m_canvas.setCopyMode(vcl::cmSrcCopy);
}

void TppScreenDevice::drawShape(TppDrawShape *aShape)
{
    const Edges box(aShape->GetDrawRect());
    m_canvas.pen() = aShape->Pen()->value();
    m_canvas.pen().width = roundEven(aShape->Pen()->width() * m_scaleX);
    m_canvas.brush() = aShape->Brush()->value();
    switch (aShape->ShapeType()) {
    case stRectangle:
        m_canvas.rectangle(box.l, box.t, box.r, box.b);
        break;
    case stRoundRect:
        m_canvas.roundRect(box.l, box.t, box.r, box.b,
                           roundEven(screenPixels(aShape->XCornerRound(), axHorizontal) * m_scaleX),
                           roundEven(screenPixels(aShape->YCornerRound(), axVertical) * m_scaleY));
        break;
    case stEllipse:
        m_canvas.ellipse(box.l, box.t, box.r, box.b);
        break;
    default:
        // Squares and circles reach pages as the three kinds above.
        break;
    }
}

void TppScreenDevice::drawLine(TppDrawLine *aLine)
{
    Edges box(aLine->GetDrawRect());
    const int ppi = vcl::Application::screenPixelsPerInch();
    const int thickness = std::max(1, roundEven(ppi * double(aLine->Weight()) / 72.0 * m_scaleX));
    if (aLine->LinePosition() == lpBottom)
        box.b -= 1;
    else if (aLine->LinePosition() == lpRight)
        box.r -= 1;
    aLine->SetDrawRect(box.rect());
    m_canvas.pen() = aLine->Pen()->value();
    m_canvas.pen().width = 1;
    const int bands = aLine->LineStyle() == lsDouble ? 2 : 1;
    for (int band = 0; band < bands; ++band) {
        const int offset = band * 2 * thickness;
        for (int k = 0; k < thickness; ++k) {
            const int d = offset + k;
            switch (aLine->LinePosition()) {
            case lpTop:
                m_canvas.moveTo(box.l, box.t + d);
                m_canvas.lineTo(box.r, box.t + d);
                break;
            case lpBottom:
                m_canvas.moveTo(box.l, box.b - d);
                m_canvas.lineTo(box.r, box.b - d);
                break;
            case lpLeft:
                m_canvas.moveTo(box.l + d, box.t);
                m_canvas.lineTo(box.l + d, box.b);
                break;
            case lpRight:
                m_canvas.moveTo(box.r - d, box.t);
                m_canvas.lineTo(box.r - d, box.b);
                break;
            }
        }
    }
}

void TppScreenDevice::drawImage(TppDrawImage *aImage)
{
    vcl::Graphic *graphic = aImage->Picture() ? aImage->Picture()->graphic() : nullptr;
    if (!graphic || graphic->empty())
        return;
    const Edges box(aImage->GetDrawRect());
    const int gw = graphic->width();
    const int gh = graphic->height();
    const vcl::TCopyMode mode = aImage->Transparent() ? vcl::cmSrcAnd : vcl::cmSrcCopy;
    if (aImage->DirectDraw()) {
        m_canvas.setCopyMode(mode);
        if (aImage->Stretch()) {
            QRect target = box.rect();
            if (aImage->MaintainAspectRatio() && gw > 0 && gh > 0) {
                const double fit = std::min(double(box.width()) / gw, double(box.height()) / gh);
                const int w = int(std::trunc(gw * fit));
                const int h = int(std::trunc(gh * fit));
                target = QRect(box.l, box.t, w, h);
                if (aImage->Center())
                    target.moveTo(box.l + (box.width() - w) / 2, box.t + (box.height() - h) / 2);
            }
            m_canvas.stretchDraw(target, *graphic);
        } else {
            m_canvas.setClipRect(box.rect());
            int x = box.l;
            int y = box.t;
            if (aImage->Center()) {
                const int w100 = screenPixels(aImage->Width(), axHorizontal);
                const int h100 = screenPixels(aImage->Height(), axVertical);
                x += int(std::trunc(((w100 - gw) / 2) * m_scaleX));
                y += int(std::trunc(((h100 - gh) / 2) * m_scaleY));
            }
            m_canvas.stretchDraw(QRect(x, y, int(std::trunc(gw * m_scaleX)), int(std::trunc(gh * m_scaleY))),
                                 *graphic);
            m_canvas.clearClipRect();
        }
        m_canvas.setCopyMode(vcl::cmSrcCopy);
        return;
    }
    // Through a bitmap of the box's size at 100 %, stretched to the zoom.
    const int w = screenPixels(aImage->Width(), axHorizontal);
    const int h = screenPixels(aImage->Height(), axVertical);
    if (w <= 0 || h <= 0)
        return;
    QImage inter(w, h, QImage::Format_RGB32);
    inter.fill(Qt::white);
    QRect target(0, 0, gw, gh);
    if (aImage->Stretch() && aImage->MaintainAspectRatio() && gw > 0 && gh > 0) {
        const double fit = std::min(double(w) / gw, double(h) / gh);
        target = QRect(0, 0, int(std::trunc(gw * fit)), int(std::trunc(gh * fit)));
        if (aImage->Center())
            target.moveTo((w - target.width()) / 2, (h - target.height()) / 2);
    } else if (aImage->Stretch()) {
        target = QRect(0, 0, w, h);
    } else if (aImage->Center()) {
        target.moveTo((w - gw) / 2, (h - gh) / 2);
    }
    {
        vcl::Canvas canvas;
        canvas.setDevice(&inter, vcl::imageDeviceCaps(inter));
        if (vcl::Bitmap *bitmap = aImage->GetAsBitmap())
            canvas.stretchDraw(target, *bitmap);
        else
            canvas.stretchDraw(target, *graphic);
        canvas.releaseDevice();
    }
    m_canvas.setCopyMode(mode);
    m_canvas.drawImage(box.rect(), inter);
    m_canvas.setCopyMode(vcl::cmSrcCopy);
}

void TppScreenDevice::drawText(TppDrawText *aText)
{
    vcl::Canvas &c = m_canvas;
    const QString eop = TppTextMarkups::EndOfParagraph();
    auto plain = [&eop](const QString &aLine) { return TppPlainText::RemoveText(aLine, eop); };

    // 1. Tab stops at the zoom.
    QVector<int> tabs;
    if (aText->IsMemo() && aText->TabStopPositions() && aText->TabStopPositions()->count() > 0) {
        TppPlainText::GetTabStopPositions(utScreenPixels, listOf(aText->TabStopPositions()), nullptr, tabs);
        if (tabs.size() > 100)
            tabs.resize(100);
        for (int &t : tabs)
            t = roundEven(t * m_scaleX);
    }
    auto lineWidth = [&](const QString &aLine) {
        return aText->IsMemo() ? TppPlainText::GetTabbedTextWidth(&c, aLine, tabs) : c.textWidth(aLine);
    };

    // 2. The font, in the screen face, scaled.
    c.setFont(aText->Font());
    c.font()->setName(GetScreenFontName(c.font()->name()));
    int fontHeight = roundEven(aText->Font()->height() * m_scaleY);
    if (fontHeight == 0)
        fontHeight = -1;
    c.font()->setHeight(fontHeight);

    // 3. The line height. A memo's leading is its own, not zoomed.
    int leading = aText->IsMemo() ? screenPixels(aText->Leading(), axVertical) : 0;
    auto lineHeightNow = [&] {
        const vcl::TextMetric tm = c.textMetrics();
        return tm.height + (aText->IsMemo() ? leading : tm.externalLeading);
    };
    int lineHeight = lineHeightNow();

    // 4. The box.
    Edges box(aText->GetDrawRect());
    if (aText->AutoSize() && !aText->WordWrap() && !aText->Text().isEmpty() && box.height() < lineHeight)
        box.b = box.t + lineHeight;

    // 6. The lines.
    QStringList lines;
    if (aText->WordWrap())
        lines = listOf(aText->WrappedText());
    else if (!aText->Text().isEmpty())
        lines << aText->Text();

    // 5. A memo of several lines is fitted into its box: first narrower, then its leading, then
    // its font, one pixel at a time.
    int drawCount = int(lines.size());
    const int wrappedCount = aText->WrappedText() ? aText->WrappedText()->count() : 0;
    if (aText->IsMemo() && wrappedCount > 1) {
        for (const QString &line : listOf(aText->WrappedText())) {
            if (std::abs(fontHeight) <= 1)
                break;
            if (lineWidth(plain(line)) > box.width()) {
                fontHeight = shrinkHeight(fontHeight);
                c.font()->setHeight(fontHeight);
            }
        }
        lineHeight = lineHeightNow();
        const int perLine = box.height() / wrappedCount;
        const int rounded = roundEven(double(box.height()) / wrappedCount);
        bool fits = false;
        if (lineHeight > 0 && std::abs(rounded - lineHeight) / double(lineHeight) <= 0.1) {
            lineHeight = rounded;
            fits = true;
        } else {
            fits = lineHeight <= perLine;
            while (!fits && std::abs(fontHeight) > 1) {
                if (leading > 0) {
                    --leading;
                } else {
                    fontHeight = shrinkHeight(fontHeight);
                    c.font()->setHeight(fontHeight);
                }
                lineHeight = lineHeightNow();
                fits = lineHeight <= perLine;
            }
        }
        // Only the lines that fit whole are drawn; the first always is.
        if (!fits && lineHeight > 0)
            drawCount = std::min(drawCount, std::max(1, box.height() / lineHeight));
    }
    drawCount = std::min<int>(drawCount, int(lines.size()));

    // 7. An AutoSize text takes the width of its widest line, kept at its aligned edge.
    if (aText->AutoSize() && drawCount > 0) {
        int widest = 0;
        for (int i = 0; i < drawCount; ++i)
            widest = std::max(widest, lineWidth(plain(lines[i])));
        if (widest != box.width()) {
            switch (aText->Alignment()) {
            case taLeftJustify:
                box.r = box.l + widest;
                break;
            case taRightJustify:
                box.l = box.r - widest;
                break;
            case taCenter:
                box.l = box.l + roundEven((box.width() - widest) / 2.0);
                box.r = box.l + widest;
                break;
            }
        }
    }

    // 8. The background.
    if (!aText->Transparent()) {
        c.brush().style = vcl::bsSolid;
        c.brush().color = aText->Color();
        c.fillRect(box.rect());
    }
    c.brush().style = vcl::bsClear;

    // 9, 10. The lines.
    bool justified = false;
    for (int i = 0; i < drawCount; ++i) {
        const QRect lineRect(box.l, box.t + i * lineHeight, box.width(), box.height() - i * lineHeight);
        QString line = lines[i];
        const int y = lineRect.top();
        int x = box.l;
        switch (aText->TextAlignment()) {
        case taLeftJustified:
            line = plain(line);
            break;
        case taRightJustified:
            line = plain(line);
            x = box.r - lineWidth(line);
            break;
        case taCentered:
            line = plain(line);
            x = box.l + roundEven((box.width() - lineWidth(line)) / 2.0 - 0.5);
            break;
        case taFullJustified: {
            const bool endsParagraph = TppTextMarkups::EndsParagraph(line);
            line = plain(line);
            const bool unjustified = endsParagraph && (!aText->ForceJustifyLastLine() || !hasInnerBlank(line));
            if (!unjustified) {
                TppPlainText::JustifyLine(&c, lineRect, tabs, line);
                justified = true;
            } else if (justified) {
                c.setTextJustification(0, 0);
            }
            break;
        }
        }
        if (aText->IsMemo())
            c.tabbedTextOut(x, y, line, tabs, x);
        else if (aText->AutoSize())
            c.textOut(x, y, line);
        else
            c.textRect(lineRect, x, y, line);
    }

    // 11.
    if (justified)
        c.setTextJustification(0, 0);
    if (aText->AutoSize())
        aText->SetDrawRect(QRect(box.l, box.t, box.width(), drawCount * lineHeight));
}

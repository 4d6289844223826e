// output/ppPreviewIcons.cpp
// The preview's toolbar glyphs, painted in code (unit ppPreviewIcons).
#include "output/ppPreviewIcons.h"

#include "platform/vcl/Canvas.h"

#include <QBitmap>

namespace {
void drawTriangle(vcl::Canvas *aCanvas, QPoint aA, QPoint aB, QPoint aC)
{
    aCanvas->pen().color = vcl::clBlack;
    aCanvas->pen().style = vcl::psSolid;
    aCanvas->pen().width = 1;
    aCanvas->brush().color = vcl::clBlack;
    aCanvas->brush().style = vcl::bsSolid;
    aCanvas->polygon({aA, aB, aC});
    // The outline again as lines from corner to corner, so that every corner pixel is black
    // whatever the fill rule leaves out.
    aCanvas->polyline({aA, aB, aC, aA});
}

void drawLeftTriangle(vcl::Canvas *aCanvas) { drawTriangle(aCanvas, {7, 9}, {12, 4}, {12, 14}); }
void drawRightTriangle(vcl::Canvas *aCanvas) { drawTriangle(aCanvas, {7, 4}, {12, 9}, {7, 14}); }

/// A page with a black frame and a white inside.
void drawPage(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2)
{
    ppMetaFillRect(aCanvas, aX1, aY1, aX2, aY2, vcl::clWhite);
    ppMetaFrameRect(aCanvas, aX1, aY1, aX2, aY2, vcl::clBlack);
}
} // namespace

QPixmap ppMaskedGlyph(const QImage &aImage, vcl::TColor aMaskColor)
{
    QPixmap pixmap = QPixmap::fromImage(aImage);
    pixmap.setMask(QBitmap::fromImage(
        aImage.createMaskFromColor(vcl::toQColor(aMaskColor).rgb(), Qt::MaskInColor)));
    return pixmap;
}

TppPreviewIcon::TppPreviewIcon()
{
    SetSize(16, 16);
    SetBackgroundColor(vcl::clGreen);
}

void TppPrinterIcon::Draw(vcl::Canvas *aCanvas)
{
    // The sheet stands out of the printer's top; its inside is filled white afterwards.
    ppMetaFrameRect(aCanvas, 4, 1, 11, 7, vcl::clBlack);
    ppMetaFloodFill(aCanvas, 5, 2, vcl::clWhite);
    ppMetaDrawLine(aCanvas, 6, 3, 9, 3, vcl::clGray);
    ppMetaDrawLine(aCanvas, 6, 5, 9, 5, vcl::clGray);
    // The body.
    ppMetaFillRect(aCanvas, 1, 7, 14, 13, vcl::clSilver);
    ppMetaFrameRect(aCanvas, 1, 7, 14, 13, vcl::clBlack);
    // The paper slot and its light.
    ppMetaDrawLine(aCanvas, 3, 11, 12, 11, vcl::clGray);
    ppMetaDrawLine(aCanvas, 11, 9, 12, 9, vcl::clYellow);
}

void TppAutoSearchIcon::Draw(vcl::Canvas *aCanvas)
{
    // The handle first, so the ring lies over its inner end.
    for (int k = 0; k < 5; ++k) {
        ppMetaFillRect(aCanvas, 9 + k, 9 + k, 10 + k, 10 + k, vcl::clNavy);
    }
    ppMetaEllipse(aCanvas, 0, 0, 11, 11, vcl::clBlack);
    ppMetaEllipse(aCanvas, 1, 1, 10, 10, vcl::clSilver);
    // Light on the upper left of the lens, shade on its lower right.
    ppMetaDrawLine(aCanvas, 4, 3, 6, 3, vcl::clWhite);
    ppMetaDrawLine(aCanvas, 3, 4, 3, 6, vcl::clWhite);
    ppMetaDrawLine(aCanvas, 8, 7, 8, 7, vcl::clGray);
    ppMetaDrawLine(aCanvas, 7, 8, 7, 8, vcl::clGray);
    ppMetaDrawLine(aCanvas, 6, 9, 6, 9, vcl::clGray);
    ppMetaDrawLine(aCanvas, 9, 6, 9, 6, vcl::clGray);
}

void TppFirstPageIcon::Draw(vcl::Canvas *aCanvas)
{
    ppMetaFillRect(aCanvas, 3, 4, 4, 14, vcl::clBlack);
    drawLeftTriangle(aCanvas);
}

void TppPriorPageIcon::Draw(vcl::Canvas *aCanvas) { drawLeftTriangle(aCanvas); }

void TppNextPageIcon::Draw(vcl::Canvas *aCanvas) { drawRightTriangle(aCanvas); }

void TppLastPageIcon::Draw(vcl::Canvas *aCanvas)
{
    drawRightTriangle(aCanvas);
    ppMetaFillRect(aCanvas, 15, 4, 16, 14, vcl::clBlack);
}

void TppZoomIcon::Draw(vcl::Canvas *aCanvas)
{
    ppMetaFillRect(aCanvas, 2, 2, 13, 13, vcl::clTeal);
    ppMetaFrameRect(aCanvas, 2, 2, 13, 13, vcl::clBlack);
    for (int y = 3; y <= 12; ++y)
        for (int x = 3; x <= 12; ++x)
            if ((x + y) % 4 == 0)
                aCanvas->setPixel(x, y, vcl::clGray);
}

void TppZoomWholePageIcon::Draw(vcl::Canvas *aCanvas)
{
    TppZoomIcon::Draw(aCanvas);
    drawPage(aCanvas, 5, 4, 10, 11);
    ppMetaDrawLine(aCanvas, 6, 6, 8, 6, vcl::clBlack);
    ppMetaDrawLine(aCanvas, 6, 8, 9, 8, vcl::clBlack);
}

void TppZoomPageWidthIcon::Draw(vcl::Canvas *aCanvas)
{
    TppZoomIcon::Draw(aCanvas);
    drawPage(aCanvas, 4, 5, 11, 13);
    for (int y = 7; y <= 11; y += 2) {
        ppMetaDrawLine(aCanvas, 5, y, 7, y, vcl::clBlack);
        ppMetaDrawLine(aCanvas, 9, y, 9, y, vcl::clBlack);
    }
}

void TppZoom100PercentIcon::Draw(vcl::Canvas *aCanvas)
{
    TppZoomIcon::Draw(aCanvas);
    drawPage(aCanvas, 5, 5, 13, 13);
    for (int y : {7, 10})
        for (int x : {7, 10})
            ppMetaFillRect(aCanvas, x, y, x + 1, y + 1, vcl::clBlack);
}

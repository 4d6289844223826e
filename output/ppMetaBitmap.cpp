// output/ppMetaBitmap.cpp
// Pictures painted in code: the base and its drawing primitives (unit ppMetaBitmap).
#include "output/ppMetaBitmap.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Classes.h"

#include <algorithm>

namespace {
// Sets pen and brush to the same solid colour, so a shape's outline and its inside match. The
// settings stay on the canvas afterwards; the primitives that call this do not restore the earlier
// ones.
void useColor(vcl::Canvas *aCanvas, vcl::TColor aColor)
{
    aCanvas->pen().color = aColor;
    aCanvas->pen().style = vcl::psSolid;
    aCanvas->pen().width = 1;
    aCanvas->brush().color = aColor;
    aCanvas->brush().style = vcl::bsSolid;
}

// Sorts the corners, so callers may pass them in either order. The two-point QRect constructor
// counts both corners as inside: (2, 5) and (6, 5) give a rectangle 5 wide and 1 high.
QRect inclusiveRect(int aX1, int aY1, int aX2, int aY2)
{
    return QRect(QPoint(std::min(aX1, aX2), std::min(aY1, aY2)), QPoint(std::max(aX1, aX2), std::max(aY1, aY2)));
}
} // namespace

void ppMetaDrawLine(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor)
{
    aCanvas->pen().color = aColor;
    aCanvas->pen().style = vcl::psSolid;
    aCanvas->pen().width = 1;
    // The canvas stops one pixel short of the end point; axis-parallel glyph strokes must reach it.
    if (aY1 == aY2)
        aX2 += aX2 >= aX1 ? 1 : -1;
    else if (aX1 == aX2)
        aY2 += aY2 >= aY1 ? 1 : -1;
    // By now (2, 5) to (6, 5) has become a line to x = 7, and the same line drawn leftwards ends
    // at x = 1. A single point takes the horizontal branch and paints one pixel.
    aCanvas->moveTo(aX1, aY1);
    aCanvas->lineTo(aX2, aY2);
}

void ppMetaFillRect(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor)
{
    useColor(aCanvas, aColor);
    aCanvas->fillRect(inclusiveRect(aX1, aY1, aX2, aY2));
}

void ppMetaFrameRect(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor)
{
    useColor(aCanvas, aColor);
    aCanvas->frameRect(inclusiveRect(aX1, aY1, aX2, aY2));
}

void ppMetaEllipse(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor)
{
    useColor(aCanvas, aColor);
    const QRect r = inclusiveRect(aX1, aY1, aX2, aY2);
    // QRect's right() and bottom() are the last pixels inside, so 1 is added to reach the outer
    // bounds.
    aCanvas->ellipse(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void ppMetaFloodFill(vcl::Canvas *aCanvas, int aX, int aY, vcl::TColor aColor)
{
    // Where the canvas reports clNone there is no colour to match, and the fill is skipped.
    const vcl::TColor surface = aCanvas->pixel(aX, aY);
    useColor(aCanvas, aColor);
    if (surface != vcl::clNone)
        aCanvas->floodFill(aX, aY, surface, vcl::fsSurface);
}

void ppMetaTextOut(vcl::Canvas *aCanvas, int aX, int aY, const QString &aText)
{
    aCanvas->textOut(aX - 1, aY - 2, aText);
}

void ppMetaTextRect(vcl::Canvas *aCanvas, int aX, int aY, int aWidth, int aHeight, const QString &aText)
{
    aCanvas->brush().style = vcl::bsSolid;
    aCanvas->brush().color =
        vcl::colorToRGB(aCanvas->font()->color()) == vcl::clWhite ? vcl::clBlack : vcl::clWhite;
    // Both dimensions must fit. A text that fits is shifted by (-1, -2) through ppMetaTextOut, a
    // clipped one is not.
    const QSize extent = aCanvas->textExtent(aText);
    if (extent.width() <= aWidth && extent.height() <= aHeight)
        ppMetaTextOut(aCanvas, aX, aY, aText);
    else
        aCanvas->textRect(QRect(aX, aY, aWidth, aHeight), aX, aY, aText);
}

void ppMetaAlignedTextOut(vcl::Canvas *aCanvas, int aX, int aY, const QString &aText, int aAlignment)
{
    if (aAlignment == 0)
        ppMetaTextOut(aCanvas, aX, aY, aText);
    else if (aAlignment == 1)
        aCanvas->textOut(aX - aCanvas->textWidth(aText) + 1, aY - 2, aText);
}

// ---- TppMetaBitmap ------------------------------------------------------------------------------

TppMetaBitmap::~TppMetaBitmap() { vcl::freeObject(m_attachedObject); }

void TppMetaBitmap::SetAttachedObject(vcl::Object *aObject)
{
    // Without this test, attaching the same object again would free it and keep a dangling
    // pointer.
    if (aObject == m_attachedObject)
        return;
    vcl::freeObject(m_attachedObject);
    m_attachedObject = aObject;
}

void TppMetaBitmap::PaintTo(QImage *aBitmap)
{
    if (!aBitmap)
        return;
    *aBitmap = QImage(std::max(m_width, 0), std::max(m_height, 0), QImage::Format_RGB32);
    // A width or height of 0 gives a null image, on which nothing can be painted.
    if (aBitmap->isNull())
        return;
    aBitmap->fill(vcl::toQColor(m_backgroundColor));
    vcl::Canvas canvas;
    canvas.setDevice(aBitmap, vcl::imageDeviceCaps(*aBitmap));
    Draw(&canvas);
    canvas.releaseDevice();
}

// ---- TppWizardBitmap ----------------------------------------------------------------------------

void TppWizardBitmap::DrawFieldColumns(vcl::Canvas *aCanvas, int aX, int aY, bool aColumn1, bool aColumn2,
                                       bool aColumn3)
{
    // Order matters: the navy title bar covers the frame's top three rows, and the white area then
    // fills what lies inside the frame.
    ppMetaFrameRect(aCanvas, aX, aY, aX + 30, aY + 24, vcl::clBlack);
    ppMetaFillRect(aCanvas, aX, aY, aX + 30, aY + 2, vcl::clNavy);
    ppMetaFillRect(aCanvas, aX + 1, aY + 3, aX + 29, aY + 23, vcl::clWhite);
    // The columns are 9 pixels apart, exactly the width of an aqua background (x - 1 to x + 7), so
    // neighbouring backgrounds touch without overlapping.
    const int offsets[] = {3, 12, 21};
    const bool flags[] = {aColumn1, aColumn2, aColumn3};
    for (int i = 0; i < 3; ++i) {
        const int x = aX + offsets[i];
        const int y = aY + 5;
        if (flags[i])
            ppMetaFillRect(aCanvas, x - 1, y - 1, x + 7, y + 17, vcl::clAqua);
        // Nine strokes on every second row, from y to y + 16, leave a one-pixel aqua margin above
        // and below.
        for (int k = 0; k < 9; ++k)
            ppMetaDrawLine(aCanvas, x, y + 2 * k, x + 6, y + 2 * k, flags[i] ? vcl::clBlack : vcl::clGray);
    }
}

// core/ppUtils_Bitmap.h
#pragma once
#include "platform/vcl/Canvas.h"

#include <QImage>
#include <QRect>

// Bitmaps on printers: a canvas on a memory image that takes the target device's resolution, and
// the drawing of a bitmap into a rectangle of a device either as it is or with its white pixels
// left out. Palettes and device-dependent bitmaps have no counterpart on Qt devices; what is kept
// is what a user sees: white lets the page show through on devices that stretch bitmaps.

/// A white memory image of the given size in device pixels, whose canvas text has the size it
/// would have on `aTarget` (its font takes the target's vertical resolution at the same point
/// size). RenderToDevice copies it onto the target.
class TppDeviceCompatibleCanvas : public vcl::Canvas
{
public:
    TppDeviceCompatibleCanvas(vcl::Canvas *aTarget, int aWidth, int aHeight);
    ~TppDeviceCompatibleCanvas() override;
    /// Copies the image, from its top-left corner and unscaled, to `aRect`'s position at `aRect`'s
    /// size, through `aRasterOp` (a copy mode).
    void RenderToDevice(const QRect &aRect, vcl::TCopyMode aRasterOp);
    const QImage &image();

protected:
    void createHandle() override;
    void changing() override;

private:
    vcl::Canvas *m_target;
    QImage m_image;
};

/// `aBitmap` stretched into `aRect` as it is, through `aRasterOp`.
void ppStretchDIBits(vcl::Canvas *aCanvas, const QRect &aRect, vcl::Bitmap *aBitmap, vcl::TCopyMode aRasterOp);
/// `aBitmap` stretched into `aRect` with its white pixels left out. On a monochrome target the
/// mask is made at the rectangle's size.
void ppDrawTransparentBitmap(vcl::Canvas *aCanvas, const QRect &aRect, vcl::Bitmap *aBitmap);
/// Transparently when the device stretches bitmaps (aRasterOp then unused), else as it is.
void ppDrawBitmapOnDevice(vcl::Canvas *aCanvas, const QRect &aRect, vcl::Bitmap *aBitmap, vcl::TCopyMode aRasterOp);

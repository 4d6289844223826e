// core/ppUtils_Bitmap.cpp
#include "core/ppUtils_Bitmap.h"

// Draws bitmaps onto a device canvas, either straight from a bitmap or by way of a memory image.
// The canvas class paints into its own white image, which createHandle binds as its device at the
// target's resolution, and RenderToDevice then hands the pixels to the target. The target is held
// as a plain pointer, so it must outlive that use. The free functions stretch a bitmap into a
// rectangle, with or without its white pixels, and put the canvas's previous copy mode back.
TppDeviceCompatibleCanvas::TppDeviceCompatibleCanvas(vcl::Canvas *aTarget, int aWidth, int aHeight)
    : m_target(aTarget), m_image(std::max(1, aWidth), std::max(1, aHeight), QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

// The device refers to m_image, which is destroyed before the base class, so it is released here
// while the image still exists.
TppDeviceCompatibleCanvas::~TppDeviceCompatibleCanvas() { releaseDevice(); }

void TppDeviceCompatibleCanvas::createHandle()
{
    vcl::DeviceCaps caps = vcl::imageDeviceCaps(m_image);
    if (m_target) {
        caps.logPixelsX = m_target->deviceCaps().logPixelsX;
        caps.logPixelsY = m_target->deviceCaps().logPixelsY;
    }
    setDevice(&m_image, caps);
}

void TppDeviceCompatibleCanvas::changing()
{
    // Text drawn in memory gets the size it would have on the device.
    if (!m_target)
        return;
    const int ppi = m_target->deviceCaps().logPixelsY;
    vcl::Font *f = font();
    if (ppi > 0 && f->pixelsPerInch() != ppi) {
        // The point size is read before the resolution changes and set again after it: 10 points
        // take about 13 pixels at 96 ppi but 83 at 600.
        const int size = f->size();
        f->setPixelsPerInch(ppi);
        f->setSize(size);
    }
}

const QImage &TppDeviceCompatibleCanvas::image()
{
    flush();
    return m_image;
}

void TppDeviceCompatibleCanvas::RenderToDevice(const QRect &aRect, vcl::TCopyMode aRasterOp)
{
    if (!m_target)
        return;
    const vcl::TCopyMode old = m_target->copyMode();
    m_target->setCopyMode(aRasterOp);
    // Cropping to the rectangle's size first keeps drawImage from scaling.
    m_target->drawImage(aRect, image().copy(QRect(0, 0, aRect.width(), aRect.height())));
    m_target->setCopyMode(old);
}

void ppStretchDIBits(vcl::Canvas *aCanvas, const QRect &aRect, vcl::Bitmap *aBitmap, vcl::TCopyMode aRasterOp)
{
    if (!aCanvas || !aBitmap || aBitmap->empty())
        return;
    const vcl::TCopyMode old = aCanvas->copyMode();
    aCanvas->setCopyMode(aRasterOp);
    aCanvas->drawImage(aRect, aBitmap->image());
    aCanvas->setCopyMode(old);
}

void ppDrawTransparentBitmap(vcl::Canvas *aCanvas, const QRect &aRect, vcl::Bitmap *aBitmap)
{
    if (!aCanvas || !aBitmap || aBitmap->empty() || aRect.isEmpty())
        return;
    const vcl::DeviceCaps &caps = aCanvas->deviceCaps();
    QImage source = aBitmap->image();
    // A monochrome device works at the rectangle's size, so the mask is made after scaling.
    if (caps.bitsPixel * caps.planes == 1)
        source = source.scaled(aRect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The mask needs an alpha channel. Only exact white is cleared to transparent; 0xFEFEFE stays
    // opaque.
    QImage masked = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    const vcl::TCopyMode old = aCanvas->copyMode();
    aCanvas->setCopyMode(vcl::cmSrcCopy);
    aCanvas->drawImage(aRect, masked);
    aCanvas->setCopyMode(old);
}

void ppDrawBitmapOnDevice(vcl::Canvas *aCanvas, const QRect &aRect, vcl::Bitmap *aBitmap, vcl::TCopyMode aRasterOp)
{
    if (!aCanvas)
        return;
    // Null or empty bitmaps need no test here, as both functions return on them.
    if (aCanvas->deviceCaps().value(vcl::RASTERCAPS) & vcl::RC_STRETCHBLT)
        ppDrawTransparentBitmap(aCanvas, aRect, aBitmap);
    else
        ppStretchDIBits(aCanvas, aRect, aBitmap, aRasterOp);
}

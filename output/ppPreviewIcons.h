// output/ppPreviewIcons.h
#pragma once
#include "output/ppMetaBitmap.h"

#include <QIcon>

/// A 16 × 16 glyph of the preview's toolbar (and the designer's Standard toolbar), painted in code on
/// green, which the buttons take as the transparent colour.
class TppPreviewIcon : public TppMetaBitmap
{
public:
    TppPreviewIcon();

    /// The glyph of icon class T as a pixmap whose green pixels are transparent; the caller owns it.
    template <class T>
    static QPixmap CreateBitmapHandle()
    {
        return ppMaskedGlyph(CreateBitmap<T>(), vcl::clGreen);
    }
    /// The same as an icon for a tool button.
    template <class T>
    static QIcon CreateIcon()
    {
        return QIcon(CreateBitmapHandle<T>());
    }
};

/// `aImage` as a pixmap in which every pixel of `aMaskColor` is transparent.
QPixmap ppMaskedGlyph(const QImage &aImage, vcl::TColor aMaskColor);

/// A printer in black outline with a silver body, a white sheet and the paper slot.
class TppPrinterIcon : public TppPreviewIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A magnifying glass: a silver lens in a black ring, a navy handle toward the bottom right.
class TppAutoSearchIcon : public TppPreviewIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A bar and a triangle pointing left.
class TppFirstPageIcon : public TppPreviewIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A triangle pointing left.
class TppPriorPageIcon : public TppPreviewIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A triangle pointing right.
class TppNextPageIcon : public TppPreviewIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A triangle pointing right and a bar.
class TppLastPageIcon : public TppPreviewIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// The base of the three zoom glyphs: a black frame filled teal with grey diagonal hatching.
class TppZoomIcon : public TppPreviewIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A small white page with two text strokes.
class TppZoomWholePageIcon : public TppZoomIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A wide white page with three text strokes and dots.
class TppZoomPageWidthIcon : public TppZoomIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A white page holding four black squares.
class TppZoom100PercentIcon : public TppZoomIcon
{
public:
    void Draw(vcl::Canvas *aCanvas) override;
};

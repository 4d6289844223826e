// output/ppMetaBitmap.h
#pragma once
#include "platform/vcl/Graphics.h"

#include <QImage>
#include <QPixmap>
#include <QString>

namespace vcl {
class Canvas;
class Object;
} // namespace vcl

// The program's small pictures are painted in code rather than loaded: the preview's toolbar
// glyphs, the collation pictures of the print dialog, the wizards' pictures. Each is a subclass of
// TppMetaBitmap that paints a picture of a fixed size with the primitives below.
//
// Every coordinate of the primitives is an inclusive pixel: (2, 5) to (6, 5) covers five pixels.

/// Pen colour `aColor`; a line from (aX1, aY1) to (aX2, aY2). The canvas leaves out a line's end
/// point, so horizontal and vertical lines are lengthened by one pixel to include it; a slanted
/// line keeps the canvas's rule.
void ppMetaDrawLine(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor);
/// Brush and pen colour `aColor`; fills aX1..aX2 × aY1..aY2.
void ppMetaFillRect(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor);
/// Brush and pen colour `aColor`; a one-pixel frame on the edge of aX1..aX2 × aY1..aY2.
void ppMetaFrameRect(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor);
/// Brush and pen colour `aColor`; a filled ellipse in aX1..aX2 × aY1..aY2.
void ppMetaEllipse(vcl::Canvas *aCanvas, int aX1, int aY1, int aX2, int aY2, vcl::TColor aColor);
/// Brush and pen colour `aColor`; fills the area around (aX, aY) that has the colour of that pixel.
void ppMetaFloodFill(vcl::Canvas *aCanvas, int aX, int aY, vcl::TColor aColor);
/// The text in the canvas's font with its top-left corner at (aX − 1, aY − 2).
void ppMetaTextOut(vcl::Canvas *aCanvas, int aX, int aY, const QString &aText);
/// On a white brush (black when the font is white): a text that fits aWidth × aHeight is drawn as
/// ppMetaTextOut; a larger one is clipped to that box at (aX, aY) and drawn at (aX, aY).
void ppMetaTextRect(vcl::Canvas *aCanvas, int aX, int aY, int aWidth, int aHeight, const QString &aText);
/// Alignment 0: as ppMetaTextOut; 1: right-aligned, ending at aX; other values draw nothing.
void ppMetaAlignedTextOut(vcl::Canvas *aCanvas, int aX, int aY, const QString &aText, int aAlignment);

/// A picture of a fixed size painted in code. Subclasses set the size (and the background colour)
/// in their constructor and paint in Draw, on a canvas whose origin is the picture's top-left
/// corner. An attached object a subclass hands over is freed with the picture.
class TppMetaBitmap
{
public:
    TppMetaBitmap() = default;
    virtual ~TppMetaBitmap();
    TppMetaBitmap(const TppMetaBitmap &) = delete;
    TppMetaBitmap &operator=(const TppMetaBitmap &) = delete;

    /// Paints the picture on `aCanvas`.
    virtual void Draw(vcl::Canvas *aCanvas) = 0;

    /// Sizes `aBitmap` to the picture, fills it with the background colour and paints on it.
    /// Nothing for null.
    void PaintTo(QImage *aBitmap);

    /// A new bitmap with a T painted on it.
    template <class T>
    static QImage CreateBitmap()
    {
        QImage image;
        FillBitmap<T>(image);
        return image;
    }
    /// Paints a T on `aBitmap`, resizing it.
    template <class T>
    static void FillBitmap(QImage &aBitmap)
    {
        T picture;
        picture.PaintTo(&aBitmap);
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    vcl::TColor BackgroundColor() const { return m_backgroundColor; }
    vcl::Object *AttachedObject() const { return m_attachedObject; }
    /// Takes ownership; an object attached before is freed.
    void SetAttachedObject(vcl::Object *aObject);

protected:
    void SetSize(int aWidth, int aHeight)
    {
        m_width = aWidth;
        m_height = aHeight;
    }
    void SetBackgroundColor(vcl::TColor aColor) { m_backgroundColor = aColor; }

private:
    vcl::Object *m_attachedObject = nullptr;
    vcl::TColor m_backgroundColor = vcl::clBlack;
    int m_width = 0;
    int m_height = 0;
};

/// The base of the report wizard's pictures.
class TppWizardBitmap : public TppMetaBitmap
{
public:
    /// A 31 × 25 window glyph at (aX, aY) with three columns of field strokes: a column whose flag
    /// is on stands on aqua in black strokes, one that is off in grey strokes.
    static void DrawFieldColumns(vcl::Canvas *aCanvas, int aX, int aY, bool aColumn1, bool aColumn2, bool aColumn3);
};

// output/ppDevCanvas.h
#pragma once
#include "core/ppTypes.h"

#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>

class TppDrawImage;
class TppDrawLine;
class TppDrawShape;
class TppDrawText;
namespace vcl {
class Canvas;
}

// Drawing of draw commands on a raster canvas in device pixels, shared by the devices that paint
// pages (the printer device and the screen device). Each device maps a command's thousandths of a
// millimetre into its own pixels (the printer at its resolution plus the unprintable offset, the
// screen at its zoom and page origin), sets the command's device rectangle, puts the command's font
// on the canvas in its own size and works out the tab stops, the leading, the stroke thickness, the
// pen width and the picture size by its own rules; what a command looks like once those are known
// is the same everywhere and lives here, so preview and paper cannot drift apart.

/// Rounds half to even, as every pixel computation of the devices does (2.5 gives 2, 3.5 gives 4).
int ppRoundEven(double aValue);

/// How the lines of a text command go onto the canvas.
struct TppTextLinesOptions
{
    /// Height of one line in device pixels (the font's cell plus the leading the device decides).
    int LineHeight = 0;
    /// Tab stops in device pixels from the line's start; used for memos only.
    QVector<int> TabStops;
    /// Lines that are not memo lines are clipped to the part of the box from their top down. The
    /// screen draws an auto-sized single text unclipped.
    bool ClipLines = true;
    /// Nothing has been drawn below the box yet on white paper: a white background is left out.
    bool BlankBelow = false;
};

/// How a device wants a whole text command drawn (ppDrawText).
struct TppTextOptions
{
    /// Tab stops in device pixels from the line's start; used for memos only.
    QVector<int> TabStops;
    /// A memo's leading in device pixels; memo lines are spaced by it instead of the font's external
    /// leading.
    int MemoLeading = 0;
    /// A memo of several lines is fitted into its box: the screen's zoomed font need not measure as
    /// the font the lines were wrapped with. Lines that still do not fit whole are left out.
    bool FitMemo = false;
    /// Whether an auto-sized text that is not a memo is clipped to its box (the printer clips it, the
    /// screen draws it unclipped).
    bool ClipAutoSized = true;
    /// Nothing has been drawn yet on white paper where the text's box lies: a white background is
    /// left out.
    bool BlankBelow = false;
};

/// Draws the text command `aText` into its device rectangle with the canvas's current font: the line
/// height from the font's metrics and the leading, a box lower than one line grown to one line for
/// an auto-sized single text, the memo fitted when asked (first narrower: the font one pixel smaller
/// for every line wider than the box; then lower: the leading, then the font, one pixel at a time
/// until the lines fit), then the lines through ppDrawTextLines. An auto-sized command takes the
/// drawn box's left and right and the height of the lines drawn as its device rectangle; with no
/// line at all it shrinks to nothing and nothing is filled.
void ppDrawText(vcl::Canvas &aCanvas, TppDrawText &aText, const TppTextOptions &aOptions);

/// The width a line of `aText` takes when drawn: without its end-of-paragraph markup, with its tabs
/// expanded when the command is a memo.
int ppTextLineWidth(vcl::Canvas &aCanvas, const TppDrawText &aText, const QString &aLine,
                    const QVector<int> &aTabStops);

/// Draws `aLines` of `aText` into `aBox` with the canvas's current font: an auto-sized box first
/// takes the widest line's width by the command's alignment, the box is filled with the command's
/// colour unless it is transparent, then each line goes at its alignment one line height below the
/// last, full justification spreading every line but the last of a paragraph (and that one too with
/// ForceJustifyLastLine, unless it is a single word). Answers the box as drawn, whose left and right
/// an auto-sized command takes.
QRect ppDrawTextLines(vcl::Canvas &aCanvas, const TppDrawText &aText, QRect aBox, const QStringList &aLines,
                      const TppTextLinesOptions &aOptions);

/// Draws the line command `aLine` in its device rectangle with its pen, one pixel wide: a bottom or
/// right line first moves that edge in by one pixel (the command's device rectangle takes it), so
/// that its strokes stay inside the box as a top or left line's do; then ppDrawLineStrokes.
void ppDrawLine(vcl::Canvas &aCanvas, TppDrawLine &aLine, int aThickness, int aSecondOffset);

/// The strokes of a line command inside `aRect` with the canvas's current pen (one pixel wide): a
/// band of `aThickness` one-pixel lines along the edge `aPosition`, inward; a double line adds a
/// second band `aSecondOffset` pixels in from the edge.
void ppDrawLineStrokes(vcl::Canvas &aCanvas, const QRect &aRect, TppLinePositionType aPosition,
                       TppLineStyleType aStyle, int aThickness, int aSecondOffset);

/// Draws the shape command `aShape` in its device rectangle with its pen (`aPenWidth` device pixels
/// wide) and brush; corner sizes in device pixels.
void ppDrawShape(vcl::Canvas &aCanvas, const TppDrawShape &aShape, int aPenWidth, int aCornerWidth,
                 int aCornerHeight);

/// A shape command's figure in `aRect` with the canvas's current pen and brush; corner sizes in
/// device pixels. A rectangle with a clear brush is drawn as its closed outline (so nothing behind it
/// is covered). Squares and circles are never handed to devices and draw nothing.
void ppDrawShapeFigure(vcl::Canvas &aCanvas, const QRect &aRect, TShapeType aShapeType, int aCornerWidth,
                       int aCornerHeight);

/// Where a picture of `aPicture` device pixels goes in `aBox`: stretched over the box, fitted into it
/// keeping its aspect (then centred with `aCenter`), or at its own size at the top left or centred.
/// Halves of the free space are cut toward zero.
QRect ppImageTargetRect(const QRect &aBox, QSize aPicture, bool aStretch, bool aMaintainAspectRatio, bool aCenter);

/// Draws the picture of `aImage` straight onto the canvas in `aBox`, `aPicture` device pixels large
/// when it is not stretched (placed by ppImageTargetRect), clipped to the box unless stretched, and
/// ANDed onto what is below when the command is transparent. `aAsBitmap` draws the command's bitmap
/// (the picture's own, else GetAsBitmap) as device-independent bits, white left out when
/// transparent; otherwise the graphic is stretched as it is.
void ppDrawImagePicture(vcl::Canvas &aCanvas, TppDrawImage &aImage, const QRect &aBox, QSize aPicture, bool aAsBitmap);

/// Draws the picture of `aImage` through a white memory bitmap of `aMemory` pixels (on the canvas's
/// resolution), placed there by ppImageTargetRect at `aPicture` pixels, which is then stretched into
/// `aBox` (ANDed when transparent). The command's bitmap is drawn when it has one, else its graphic.
void ppDrawImageInMemory(vcl::Canvas &aCanvas, TppDrawImage &aImage, const QRect &aBox, QSize aMemory, QSize aPicture);

// output/ppDevCanvas.h
#pragma once
#include "core/ppTypes.h"

#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>

class TppDrawText;
namespace vcl {
class Canvas;
}

// Drawing of draw commands on a raster canvas in device pixels, shared by the devices that paint
// pages (the printer device and the screen device). Each device maps a command's thousandths of a
// millimetre into its own pixels (the printer at its resolution plus the unprintable offset, the
// screen at its zoom) and works out the line height, the stroke thickness and the picture size by
// its own rules; what a command looks like once those are known is the same everywhere and lives
// here, so preview and paper cannot drift apart.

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
};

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

/// The strokes of a line command inside `aRect` with the canvas's current pen (one pixel wide): a
/// band of `aThickness` one-pixel lines along the edge `aPosition`, inward; a double line adds a
/// second band `aSecondOffset` pixels in from the edge.
void ppDrawLineStrokes(vcl::Canvas &aCanvas, const QRect &aRect, TppLinePositionType aPosition,
                       TppLineStyleType aStyle, int aThickness, int aSecondOffset);

/// A shape command's figure in `aRect` with the canvas's current pen and brush; corner sizes in
/// device pixels. A rectangle with a clear brush is drawn as its closed outline (so nothing behind it
/// is covered). Squares and circles are never handed to devices and draw nothing.
void ppDrawShapeFigure(vcl::Canvas &aCanvas, const QRect &aRect, TShapeType aShapeType, int aCornerWidth,
                       int aCornerHeight);

/// Where a picture of `aPicture` device pixels goes in `aBox`: stretched over the box, fitted into it
/// keeping its aspect (then centred with `aCenter`), or at its own size at the top left or centred.
/// Halves of the free space are cut toward zero.
QRect ppImageTargetRect(const QRect &aBox, QSize aPicture, bool aStretch, bool aMaintainAspectRatio, bool aCenter);

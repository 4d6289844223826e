// platform/vcl/Controls.cpp
#include "platform/vcl/Controls.h"

#include <QPalette>

namespace vcl {

MouseButton mouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool aDouble)
{
    ShiftState state;
    if (modifiers & Qt::ShiftModifier)
        state += ssShift;
    if (modifiers & Qt::AltModifier)
        state += ssAlt;
    if (modifiers & Qt::ControlModifier)
        state += ssCtrl;
    if (buttons & Qt::LeftButton)
        state += ssLeft;
    if (buttons & Qt::RightButton)
        state += ssRight;
    if (buttons & Qt::MiddleButton)
        state += ssMiddle;
    if (aDouble)
        state += ssDouble;
    return state;
}

int panelFrameWidth(BevelCut outer, BevelCut inner, int bevelWidth, int borderWidth, PanelBorderStyle border)
{
    int width = border == pbsSingle ? 1 : 0;
    width += outer != bvNone ? bevelWidth : 0;
    width += borderWidth;
    width += inner != bvNone ? bevelWidth : 0;
    return width;
}

namespace {

/// One bevel of aWidth lines inside aRect: light top-left and dark bottom-right when raised, the
/// other way round when lowered, nothing but space for bvSpace. Answers the rectangle inside it.
QRect paintBevel(QPainter &aPainter, QRect aRect, const QPalette &aPalette, BevelCut aCut, int aWidth)
{
    if (aCut == bvNone)
        return aRect;
    const QColor light = aPalette.color(QPalette::Light);
    const QColor dark = aPalette.color(QPalette::Dark);
    for (int i = 0; i < aWidth; ++i) {
        if (aCut != bvSpace) {
            const QColor topLeft = aCut == bvRaised ? light : dark;
            const QColor bottomRight = aCut == bvRaised ? dark : light;
            aPainter.setPen(topLeft);
            aPainter.drawLine(aRect.topLeft(), aRect.topRight());
            aPainter.drawLine(aRect.topLeft(), aRect.bottomLeft());
            aPainter.setPen(bottomRight);
            aPainter.drawLine(aRect.bottomLeft(), aRect.bottomRight());
            aPainter.drawLine(aRect.topRight(), aRect.bottomRight());
        }
        aRect.adjust(1, 1, -1, -1);
    }
    return aRect;
}

} // namespace

void paintPanelFrame(QPainter &painter, QRect rect, const QPalette &palette, BevelCut outer, BevelCut inner,
                     int bevelWidth, int borderWidth, PanelBorderStyle border)
{
    if (border == pbsSingle) {
        painter.setPen(palette.color(QPalette::WindowText));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    rect = paintBevel(painter, rect, palette, outer, bevelWidth);
    rect.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
    paintBevel(painter, rect, palette, inner, bevelWidth);
}

QList<const TypeInfo *> defineControlTypes()
{
    return {&defineEnum<Align>(QStringLiteral("TAlign"), {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}),
            &defineEnum<BevelCut>(QStringLiteral("TBevelCut"), {"bvNone", "bvLowered", "bvRaised", "bvSpace"}),
            &defineEnum<PanelBorderStyle>(QStringLiteral("TBorderStyle"), {"bsNone", "bsSingle"}),
            &defineEnum<MouseButton>(QStringLiteral("TMouseButton"), {"mbLeft", "mbRight", "mbMiddle"}),
            &defineEnum<ShiftFlag>(QStringLiteral("TShiftFlag"),
                                   {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"}),
            &defineSet<ShiftFlag>(QStringLiteral("TShiftState")),
            &defineEnum<DragState>(QStringLiteral("TDragState"), {"dsDragEnter", "dsDragLeave", "dsDragMove"})};
}

} // namespace vcl

// platform/vcl/Controls.h
#pragma once
#include "platform/vcl/Event.h"
#include "platform/vcl/TypInfo.h"

#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>

// What windowed controls publish beside their own properties: how they sit in their parent, the
// bevels and border of a panel, and the mouse and drag events with their buttons and shift state.

namespace vcl {

class Object;

/// Where a control sits in its parent: nowhere in particular, along one edge (the whole width or
/// height of the parent's free area), or filling it.
enum Align { alNone, alTop, alBottom, alLeft, alRight, alClient };
/// One bevel of a panel.
enum BevelCut { bvNone, bvLowered, bvRaised, bvSpace };
/// A panel's border: none or a single line.
enum PanelBorderStyle { pbsNone, pbsSingle };
enum MouseButton { mbLeft, mbRight, mbMiddle };
enum ShiftFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using ShiftState = Set<ShiftFlag>;
enum DragState { dsDragEnter, dsDragLeave, dsDragMove };

/// A button pressed or released at (x, y) in the control's own pixels.
using MouseEvent = Event<void(Object *sender, MouseButton button, ShiftState shift, int x, int y)>;
using MouseMoveEvent = Event<void(Object *sender, ShiftState shift, int x, int y)>;
/// Something dragged over the control at (x, y); the handler sets accept. The source is the
/// component dragged, or null for a drag from outside the program.
using DragOverEvent = Event<void(Object *sender, Object *source, int x, int y, DragState state, bool &accept)>;
using DragDropEvent = Event<void(Object *sender, Object *source, int x, int y)>;

/// The button of a Qt mouse event (the left one for any other).
MouseButton mouseButtonOf(Qt::MouseButton button);
/// The keys and buttons held during a Qt mouse event; aDouble for a double click.
ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool aDouble = false);

/// The width a panel's frame takes on each side: the outer bevel, the border width, the inner
/// bevel (each bevel BevelWidth wide unless bvNone) and a single border line.
int panelFrameWidth(BevelCut outer, BevelCut inner, int bevelWidth, int borderWidth, PanelBorderStyle border);
/// Paints a panel's frame inside `rect` with the palette's light and dark shades.
void paintPanelFrame(QPainter &painter, QRect rect, const QPalette &palette, BevelCut outer, BevelCut inner,
                     int bevelWidth, int borderWidth, PanelBorderStyle border);

/// Describes the enumerations and the shift set under their stored names ("TAlign", "TBevelCut",
/// "TBorderStyle", "TShiftState" ...) for the unit that publishes them, which unregisters the
/// answered types at its shut-down.
QList<const TypeInfo *> defineControlTypes();

} // namespace vcl

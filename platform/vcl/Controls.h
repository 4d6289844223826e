// platform/vcl/Controls.h
#pragma once
#include "platform/vcl/Event.h"
#include "platform/vcl/TypInfo.h"

#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QRect>

#include <functional>
#include <optional>

class QAbstractItemView;
class QWidget;

// What windowed controls publish beside their own properties: how they sit in their parent, the
// bevels and border of a panel, the settings they may take from their parent, and the mouse and
// drag events with their buttons and shift state.

namespace vcl {

class Object;

/// Where a control sits in its parent: nowhere in particular, along one edge (the whole width or
/// height of the parent's free area), or filling it.
enum Align { alNone, alTop, alBottom, alLeft, alRight, alClient };
/// An edge of its parent whose distance a control keeps when the parent is resized.
enum AnchorKind { akLeft, akTop, akRight, akBottom };
using Anchors = Set<AnchorKind>;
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

/// Where an anchored control goes when its parent's client area changes size. `rules` is the
/// control's rectangle when that area was `parentBefore`, `parentNow` the area's size now. Across
/// (and likewise down): anchored at both edges the control stretches, at the far edge alone it
/// moves with it, at the near edge alone it stays; anchored at neither its centre keeps its share
/// of the width. A stretched control never gets a negative size.
QRect anchoredRect(QRect rules, QSize parentBefore, QSize parentNow, Anchors anchors);

/// The width a panel's frame takes on each side: the single border (a sunken edge two pixels
/// wide for a 3D control, a line otherwise), the outer bevel, the border width and the inner bevel
/// (each bevel BevelWidth wide unless bvNone).
int panelFrameWidth(BevelCut outer, BevelCut inner, int bevelWidth, int borderWidth, PanelBorderStyle border,
                    bool ctl3D);
/// Paints a panel's frame inside `rect` with the palette's light and dark shades.
void paintPanelFrame(QPainter &painter, QRect rect, const QPalette &palette, BevelCut outer, BevelCut inner,
                     int bevelWidth, int borderWidth, PanelBorderStyle border, bool ctl3D);

/// What a control that follows its parent (ParentShowHint, ParentCtl3D) takes from it: the
/// Boolean Qt property `name` ("ShowHint", "Ctl3D") of `parent` or, where it does not set one, of
/// its nearest ancestor that does. Empty when none does (no window has such a setting of its own):
/// the control then keeps its value.
std::optional<bool> inheritedControlFlag(const QWidget *parent, const char *name);

/// Lets the user reorder a flat list by dragging one entry onto another. A left press on an entry
/// starts a drag once the pointer has moved the platform's drag distance
/// (QApplication::startDragDistance()); the entry dragged is always the one under the press. A
/// release over another entry drops it there: the handler gets the pressed row and the row under
/// the release. Over the pressed entry or off the entries the drop is refused, as the cursor shows.
/// From the press to the release the list does not see the pointer's moves: its own handling
/// would carry the selection to the entry under the pointer, so that a drag begun near an entry's
/// edge took the neighbour before the drag distance was reached. The press and the release still
/// reach the list (a press selects, a press and release on one entry is a click). Owned by the list.
class ListDragReorder : public QObject
{
public:
    using DropHandler = std::function<void(int aFrom, int aTo)>;
    ListDragReorder(QAbstractItemView *aList, DropHandler aOnDrop);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool aValue) { m_enabled = aValue; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    enum class State { None, Pending, Dragging };
    void end();

    QAbstractItemView *m_list;
    DropHandler m_onDrop;
    QPersistentModelIndex m_pressed;
    QPoint m_start;
    State m_state = State::None;
    bool m_enabled = true;
};

/// Describes the enumerations and the sets under their stored names ("TAlign", "TAnchors",
/// "TBevelCut", "TBorderStyle", "TShiftState" ...) for the unit that publishes them, which unregisters the
/// answered types at its shut-down.
QList<const TypeInfo *> defineControlTypes();

} // namespace vcl

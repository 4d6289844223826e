// platform/vcl/Controls.cpp
#include "platform/vcl/Controls.h"

#include "platform/vcl/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace vcl {

// Translates Qt mouse input into the control types, computes where anchored controls go, measures
// and paints panel frames, and lets a list be reordered by dragging. The geometry and painting
// functions keep no state; panelFrameWidth() and paintPanelFrame() must agree on the thickness of
// each layer, or a panel's contents would overlap its frame. The drag helper filters the events of
// the list's viewport and goes from a press, through enough movement, to a drop, with end()
// bringing it back to rest.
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
    // Qt leaves the button that caused a release out of its held buttons, so a left release passed
    // on as Qt reports it has no ssLeft.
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

namespace {

/// One axis of anchoredRect: the start and length of the control along it.
std::pair<int, int> anchoredSpan(int start, int length, int before, int now, bool nearEdge, bool farEdge)
{
    const int grown = now - before;
    // Both edges keep their distance, so the length takes the whole change: length 50 in a parent
    // going from 200 to 100 would be -50 and becomes 0.
    if (nearEdge && farEdge)
        return {start, std::max(0, length + grown)};
    // Start 10 in a parent growing from 200 to 300 becomes 110; the gap at the far edge stays the
    // same.
    if (farEdge)
        return {start + grown, length};
    // An earlier size of zero gives no share to keep and would divide by zero below.
    if (nearEdge || before <= 0)
        return {start, length};
    const int centre = start + length / 2;
    // The product is taken in 64 bits so that large coordinates do not overflow. Start 10 and
    // length 50 have their centre at 35; from 200 to 300 it goes to 52, and the start to 27.
    return {int(qint64(centre) * now / before) - length / 2, length};
}

} // namespace

QRect anchoredRect(QRect rules, QSize parentBefore, QSize parentNow, Anchors anchors)
{
    const auto [x, w] = anchoredSpan(rules.x(), rules.width(), parentBefore.width(), parentNow.width(),
                                     anchors.contains(akLeft), anchors.contains(akRight));
    const auto [y, h] = anchoredSpan(rules.y(), rules.height(), parentBefore.height(), parentNow.height(),
                                     anchors.contains(akTop), anchors.contains(akBottom));
    return QRect(x, y, w, h);
}

std::optional<bool> inheritedControlFlag(const QWidget *parent, const char *name)
{
    for (const QWidget *w = parent; w; w = w->parentWidget()) {
        const QVariant value = w->property(name);
        // A property set to false is still valid and ends the search; only an absent one passes
        // the question to the next ancestor.
        if (value.isValid())
            return value.toBool();
    }
    return std::nullopt;
}

int panelFrameWidth(BevelCut outer, BevelCut inner, int bevelWidth, int borderWidth, PanelBorderStyle border,
                    bool ctl3D)
{
    // A 3D single border with two bevels of width 1 and a border width of 3 gives 2 + 1 + 3 + 1 =
    // 7. A bvSpace bevel counts too, although it draws nothing.
    int width = border == pbsSingle ? (ctl3D ? 2 : 1) : 0;
    width += outer != bvNone ? bevelWidth : 0;
    width += borderWidth;
    width += inner != bvNone ? bevelWidth : 0;
    return width;
}

namespace {

/// One ring of lines just inside aRect: aTopLeft along the top and left, aBottomRight along the
/// bottom and right. Answers the rectangle inside it.
QRect paintRing(QPainter &aPainter, QRect aRect, const QColor &aTopLeft, const QColor &aBottomRight)
{
    aPainter.setPen(aTopLeft);
    aPainter.drawLine(aRect.topLeft(), aRect.topRight());
    aPainter.drawLine(aRect.topLeft(), aRect.bottomLeft());
    // Drawn second, so the bottom-left and top-right corner pixels, which both pairs of lines
    // share, take this colour.
    aPainter.setPen(aBottomRight);
    aPainter.drawLine(aRect.bottomLeft(), aRect.bottomRight());
    aPainter.drawLine(aRect.topRight(), aRect.bottomRight());
    return aRect.adjusted(1, 1, -1, -1);
}

/// One bevel of aWidth lines inside aRect: light top-left and dark bottom-right when raised, the
/// other way round when lowered, nothing but space for bvSpace. Answers the rectangle inside it.
QRect paintBevel(QPainter &aPainter, QRect aRect, const QPalette &aPalette, BevelCut aCut, int aWidth)
{
    if (aCut == bvNone)
        return aRect;
    const QColor light = aPalette.color(QPalette::Light);
    const QColor dark = aPalette.color(QPalette::Dark);
    for (int i = 0; i < aWidth; ++i) {
        // Space still shrinks the rectangle by one pixel a pass, so what follows lands where it
        // would after a drawn bevel.
        if (aCut == bvSpace)
            aRect.adjust(1, 1, -1, -1);
        else
            aRect = aCut == bvRaised ? paintRing(aPainter, aRect, light, dark) : paintRing(aPainter, aRect, dark, light);
    }
    return aRect;
}

} // namespace

void paintPanelFrame(QPainter &painter, QRect rect, const QPalette &palette, BevelCut outer, BevelCut inner,
                     int bevelWidth, int borderWidth, PanelBorderStyle border, bool ctl3D)
{
    if (border == pbsSingle && ctl3D) {
        // The sunken edge of a 3D control: shadow over highlight outside, dark shadow over the
        // light face inside.
        rect = paintRing(painter, rect, palette.color(QPalette::Dark), palette.color(QPalette::Light));
        // Starts from the rectangle the first ring returned, which makes the edge two pixels wide.
        rect = paintRing(painter, rect, palette.color(QPalette::Shadow), palette.color(QPalette::Midlight));
    } else if (border == pbsSingle) {
        painter.setPen(palette.color(QPalette::WindowText));
        // With a one-pixel pen drawRect() covers one pixel more than the rectangle's width and
        // height, so both are reduced to keep the line inside.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    // The layers go from the outside in, each starting from the rectangle the one before left
    // over.
    rect = paintBevel(painter, rect, palette, outer, bevelWidth);
    rect.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
    paintBevel(painter, rect, palette, inner, bevelWidth);
}

ListDragReorder::ListDragReorder(QAbstractItemView *aList, DropHandler aOnDrop)
    : QObject(aList), m_list(aList), m_onDrop(std::move(aOnDrop))
{
    // An item view gets its mouse events through its viewport, so a filter on the list itself
    // would miss them.
    m_list->viewport()->installEventFilter(this);
}

void ListDragReorder::end()
{
    m_state = State::None;
    m_pressed = QPersistentModelIndex();
    m_list->viewport()->unsetCursor();
}

bool ListDragReorder::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched != m_list->viewport())
        return false;
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(aEvent);
        // Clears what an earlier press left behind if its release never arrived; pressing another
        // button during a drag also cancels it.
        end();
        if (!m_enabled || mouse->button() != Qt::LeftButton)
            return false;
        const QPoint at = mouse->position().toPoint();
        const QModelIndex pressed = m_list->indexAt(at);
        if (pressed.isValid()) {
            // Held as a persistent index, so it follows the entry when the model moves rows and
            // turns invalid when the entry is removed.
            m_pressed = pressed;
            m_start = at;
            m_state = State::Pending;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(aEvent);
        if (m_state == State::None)
            return false;
        // The button came up without a release being seen here, so the drag is dropped instead of
        // following a pointer with nothing held.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            end();
            return false;
        }
        const QPoint at = mouse->position().toPoint();
        // Horizontal and vertical distance are added: with a drag distance of 10, a move by (6, 4)
        // is enough. Going back towards the press does not return to Pending.
        if (m_state == State::Pending && (at - m_start).manhattanLength() >= QApplication::startDragDistance())
            m_state = State::Dragging;
        if (m_state == State::Dragging) {
            const QModelIndex target = m_list->indexAt(at);
            // The same test as on release, so the cursor shows beforehand whether a drop will
            // count.
            const bool accepted = target.isValid() && m_pressed.isValid() && target.row() != m_pressed.row();
            m_list->viewport()->setCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(aEvent);
        if (mouse->button() != Qt::LeftButton || m_state == State::None)
            return false;
        // State and pressed entry are copied before end() clears them; resetting first also means
        // the handler runs with no drag in progress.
        const bool dragged = m_state == State::Dragging;
        const QPersistentModelIndex pressed = m_pressed;
        end();
        const QModelIndex target = m_list->indexAt(mouse->position().toPoint());
        if (dragged && pressed.isValid() && target.isValid() && target.row() != pressed.row() && m_onDrop)
            guarded([&] { m_onDrop(pressed.row(), target.row()); });
        return false;
    }
    default:
        return false;
    }
}

QList<const TypeInfo *> defineControlTypes()
{
    // Names stand in the order of the enumerators, so a change to an enumeration needs the same
    // change here. The braced list is evaluated from left to right, which defines each enumeration
    // before the set built on it.
    return {&defineEnum<Align>(QStringLiteral("TAlign"), {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}),
            &defineEnum<AnchorKind>(QStringLiteral("TAnchorKind"), {"akLeft", "akTop", "akRight", "akBottom"}),
            &defineSet<AnchorKind>(QStringLiteral("TAnchors")),
            &defineEnum<BevelCut>(QStringLiteral("TBevelCut"), {"bvNone", "bvLowered", "bvRaised", "bvSpace"}),
            &defineEnum<PanelBorderStyle>(QStringLiteral("TBorderStyle"), {"bsNone", "bsSingle"}),
            &defineEnum<MouseButton>(QStringLiteral("TMouseButton"), {"mbLeft", "mbRight", "mbMiddle"}),
            &defineEnum<ShiftFlag>(QStringLiteral("TShiftFlag"),
                                   {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"}),
            &defineSet<ShiftFlag>(QStringLiteral("TShiftState")),
            &defineEnum<DragState>(QStringLiteral("TDragState"), {"dsDragEnter", "dsDragLeave", "dsDragMove"})};
}

} // namespace vcl

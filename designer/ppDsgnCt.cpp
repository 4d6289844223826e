// designer/ppDsgnCt.cpp
#include "designer/ppDsgnCt.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppUtils_Units.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>

VCL_DEFINE_CLASS(TppDesignControl)
VCL_DEFINE_CLASS(TppSelectionObject)

namespace {

// Thousandths of a millimetre to the nearest whole screen pixel, so going to pixels and back can
// lose precision.
int toPixels(int aMM, TppAxis aAxis) { return int(std::lround(ppMMThousandthsToUnits(aMM, utScreenPixels, aAxis, nullptr))); }

// The square starts hidden and belongs to aParent; its "Tag" property carries the index of the
// handle it serves as.
QWidget *makeSquare(QWidget *aParent, const QColor &aColour, int aTag)
{
    auto *square = new QWidget(aParent);
    square->setProperty("Tag", aTag);
    square->resize(kppHandleSize, kppHandleSize);
    square->setAutoFillBackground(true);
    // Children take the workspace's background role (its Base) unless told otherwise.
    square->setBackgroundRole(QPalette::Window);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, aColour);
    square->setPalette(palette);
    square->hide();
    return square;
}

/// The selection rectangle: a dotted line over the controls.
class MarqueeFrame : public QWidget
{
public:
    explicit MarqueeFrame(QWidget *aParent) : QWidget(aParent)
    {
        setObjectName(QStringLiteral("Marquee"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the last
        // column and row are taken off to keep the line inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

// ---- editing rules

std::array<QPoint, 8> ppSizingHandlePositions(const QRect &r)
{
    // The order is the handle numbering used throughout: 0 to 2 along the top from left to right,
    // 3 left, 4 right, 5 to 7 along the bottom. kHandleCursors and ppSizeAnchor depend on it. A
    // rectangle at (10, 20) of 100 by 50 puts handle 0 at (8, 18) and handle 7 at (108, 68).
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
    return {QPoint(l - 2, t - 2),         QPoint(l + w / 2 - 2, t - 2),         QPoint(l + w - 2, t - 2),
            QPoint(l - 2, t + h / 2 - 2), QPoint(l + w - 2, t + h / 2 - 2),     QPoint(l - 2, t + h - 2),
            QPoint(l + w / 2 - 2, t + h - 2), QPoint(l + w - 2, t + h - 2)};
}

// Unlike the sizing handles, the marks lie wholly inside the rectangle, each flush with its
// corner. Left plus width is used because QRect::right() is one pixel less.
std::array<QPoint, 4> ppCornerMarkPositions(const QRect &r)
{
    const int s = kppHandleSize;
    return {QPoint(r.left(), r.top()), QPoint(r.left() + r.width() - s, r.top()),
            QPoint(r.left(), r.top() + r.height() - s), QPoint(r.left() + r.width() - s, r.top() + r.height() - s)};
}

// Finds the band for a workspace y, or -1 when no band with a bar matches. A band with no height
// cannot take anything, so a hit on one passes to the nearest earlier band that has height, then
// to the nearest later one, and to band 0 when none has any.
int ppBandAtPosition(const QList<TppBandSpan> &aBands, int y)
{
    int candidate = -1;
    for (int i = 0; i < aBands.size(); ++i) {
        const TppBandSpan &band = aBands.at(i);
        if (!band.hasBar)
            continue;
        // A band's range begins one bar height above its area, so a position on the bar between
        // two areas counts for the lower band. The range is half open: the row just below the area
        // is no longer part of it.
        if (y >= band.top - kppBandBarHeight && y < band.top + band.height) {
            candidate = i;
            break;
        }
    }
    if (candidate < 0 || aBands.at(candidate).height > 0)
        return candidate;
    for (int i = candidate - 1; i >= 0; --i)
        if (aBands.at(i).height > 0)
            return i;
    for (int i = candidate + 1; i < aBands.size(); ++i)
        if (aBands.at(i).height > 0)
            return i;
    return 0;
}

// Each area starts below the bar of the one before it: with bars 16 high, heights of 50 and 30
// give tops 0 and 66. The result has one entry per height, in the same order.
QList<int> ppBandTops(const QList<int> &aBandHeights)
{
    QList<int> tops;
    int top = 0;
    for (int height : aBandHeights) {
        tops.append(top);
        top += height + kppBandBarHeight;
    }
    return tops;
}

// Moves aValue to a grid line; a grid of zero or less leaves it alone. With aBandHeights the grid
// starts anew at the top of each band, as TppWorkspace::paintEvent draws it: with bars 16 high and
// heights 50 and 30, value 75 on a grid of 8 lies 9 below top 66 and snaps to 74.
int ppSnapPosition(int aValue, int aGrid, const QList<int> *aBandHeights)
{
    if (aGrid <= 0)
        return aValue;
    // In the default rounding mode halves go to the even number, so a grid of 5 gives 2 and a grid
    // of 7 gives 4.
    const int half = int(std::nearbyint(aGrid / 2.0));
    int rel = aValue;
    if (aBandHeights) {
        // The area that holds the value: the last one starting at or above it, else the first.
        const QList<int> tops = ppBandTops(*aBandHeights);
        int top = tops.isEmpty() ? 0 : tops.first();
        for (int start : tops)
            if (start <= aValue)
                top = start;
        rel = aValue - top;
    }
    // A remainder up to and including half goes back, a larger one forward: on a grid of 8, 20
    // becomes 16 and 21 becomes 24. The remainder of a negative value is negative, so -5 snaps up
    // to 0.
    const int rem = rel % aGrid;
    return rem <= half ? aValue - rem : aValue - rem + aGrid;
}

// Gives the anchor's new rectangle while handle aHandle is dragged to (x, y). A corner handle
// passes through two of the four blocks, one for each edge it moves; the opposite edge stays put.
// Dragging handle 0 of a 100 by 50 rectangle at (10, 20) to (15, 30) gives 95 by 40 at (15, 30).
QRect ppSizeAnchor(const QRect &aAnchor, const QRect &aOutline, int aHandle, int x, int y, int aLocks)
{
    int left = aAnchor.left(), top = aAnchor.top(), w = aAnchor.width(), h = aAnchor.height();
    const int k = aHandle;
    if (k == 0 || k == 1 || k == 2) {
        // The pointer has passed the bottom edge: the rectangle turns over and hangs from its
        // former bottom row instead of getting a negative height.
        if (top + h < y) {
            top = top + h - 1;
            h = y - top + 1;
        } else {
            h = h + top - y;
            top = y;
        }
    }
    if (k == 5 || k == 6 || k == 7) {
        if (y < top) {
            h = top - y + 1;
            top = y;
        } else {
            h = y - top;
        }
    }
    if (k == 0 || k == 3 || k == 5) {
        if (left + w < x) {
            left = left + w - 1;
            w = x - left;
        } else {
            w = w + left - x;
            left = x;
        }
    }
    if (k == 2 || k == 4 || k == 7) {
        if (x < left) {
            w = left - x + 1;
            left = x;
        } else {
            w = x - left;
        }
    }
    // Locks are applied last, so they override whatever the handle did: a locked right edge takes
    // the whole horizontal extent from aOutline, a locked bottom edge the vertical one.
    if (aLocks & ppfeRight) {
        left = aOutline.left();
        w = aOutline.width();
    }
    if (aLocks & ppfeBottom) {
        top = aOutline.top();
        h = aOutline.height();
    }
    // A drag onto the opposite edge can yield zero, so neither side drops below one pixel.
    return QRect(left, top, std::max(w, 1), std::max(h, 1));
}

// Returns one shift for the whole selection, worked out from the anchor, so the components keep
// their places relative to each other. With the anchor at left 13, the mouse at 30 and grabbed 5
// pixels in, dx is 12; a grid of 8 then takes the new left from 25 to 24 and the shift becomes 11.
QPoint ppMoveSelectionShift(const TppMoveRequest &r)
{
    const QRect &anchor = r.anchorOutline;
    int dx = (r.locks & ppfeLeft) ? 0 : r.mouse.x() - r.mouseDownOffset.x() - anchor.left();
    int dy = (r.locks & ppfeTop) ? 0 : r.mouse.y() - r.mouseDownOffset.y() - anchor.top();
    const QRect &b = r.selectionBounds;
    // The limits use the bounds of the whole selection, not the anchor's. The top is checked after
    // the bottom and so wins when the selection is higher than the room; there is no limit on the
    // right.
    if (b.left() + dx < 0)
        dx = -b.left();
    if (b.top() + b.height() + dy > r.bottomLimit)
        dy = r.bottomLimit - (b.top() + b.height());
    if (b.top() + dy < 0)
        dy = -b.top();
    if (!r.snapToGrid)
        return {dx, dy};
    // Only the anchor snaps; the others keep their offsets to it.
    const int left = (r.locks & ppfeLeft) ? anchor.left() : ppSnapPosition(anchor.left() + dx, r.xGrid);
    const int top = (r.locks & ppfeTop) ? anchor.top() : ppSnapPosition(anchor.top() + dy, r.yGrid, &r.bandHeights);
    int sx = left - anchor.left();
    int sy = top - anchor.top();
    // Snapping to the nearer line may cross a limit by up to half a grid: the next line inside.
    if (sx != 0 && b.left() + sx < 0)
        sx += r.xGrid;
    if (sy != 0 && b.top() + sy < 0)
        sy += r.yGrid;
    else if (sy != 0 && b.top() + b.height() + sy > r.bottomLimit && b.top() + sy - r.yGrid >= 0)
        sy -= r.yGrid;
    return {sx, sy};
}

// Kinds 0 to 2 line up left edges, centres and right edges, 3 to 5 tops, middles and bottoms, all
// against the first rectangle. Kinds 8 and 9 centre in the band. Other kinds return the input
// unchanged; 6 and 7 are handled by ppSpaceRects.
QList<QRect> ppAlignRects(int aKind, const QList<QRect> &aRects, const QRect &aBounds, const QRect &aBand)
{
    QList<QRect> result = aRects;
    if (aRects.isEmpty())
        return result;
    const QRect ref = aRects.first();
    if (aKind == 8 || aKind == 9) {
        // The group is centred as one block, each rectangle moving by the same amount: in a band
        // 400 wide, bounds 100 wide at left 50 should start at 150, so e is 100.
        const int e = (aBand.width() - aBounds.width()) / 2 - aBounds.left();
        const int f = (aBand.height() - aBounds.height()) / 2 + aBand.top() - aBounds.top();
        for (QRect &r : result)
            r.translate(aKind == 8 ? e : 0, aKind == 9 ? f : 0);
        return result;
    }
    // Starts at 1 because the first rectangle is the reference and stays where it is.
    for (qsizetype i = 1; i < result.size(); ++i) {
        QRect &r = result[i];
        switch (aKind) {
        case 0: r.moveLeft(ref.left()); break;
        case 1: r.moveLeft(ref.left() + ref.width() / 2 - r.width() / 2); break;
        case 2: r.moveLeft(ref.left() + ref.width() - r.width()); break;
        case 3: r.moveTop(ref.top()); break;
        case 4: r.moveTop(ref.top() + ref.height() / 2 - r.height() / 2); break;
        case 5: r.moveTop(ref.top() + ref.height() - r.height()); break;
        default: break;
        }
    }
    return result;
}

// Spreads left edges (kind 6) or tops (kind 7) evenly between the outermost two, which do not
// move. It spaces starting edges, not the gaps between rectangles, and needs at least three of
// them.
QList<QRect> ppSpaceRects(int aKind, const QList<QRect> &aRects)
{
    QList<QRect> result = aRects;
    const int count = int(aRects.size());
    if (count <= 2 || (aKind != 6 && aKind != 7))
        return result;
    const auto along = [aKind](const QRect &r) { return aKind == 6 ? r.left() : r.top(); };
    // Sorting indexes instead of the rectangles keeps the result in the caller's order; the stable
    // sort keeps rectangles at equal positions in their input order.
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return along(aRects.at(a)) < along(aRects.at(b)); });
    const int first = along(aRects.at(order.first()));
    // Whole-pixel division leaves the remainder in the last interval: lefts from 0 to 100 with
    // four rectangles give a step of 33 and positions 0, 33, 66 and 100.
    const int step = (along(aRects.at(order.last())) - first) / (count - 1);
    for (int i = 1; i < count - 1; ++i) {
        QRect &r = result[order.at(i)];
        if (aKind == 6)
            r.moveLeft(first + i * step);
        else
            r.moveTop(first + i * step);
    }
    return result;
}

// Kind 0 gives all the smallest width, 1 the largest width, 2 the smallest height and 3 the
// largest height. Left and top stay, so only the right or bottom edges move. Fewer than two
// rectangles or another kind change nothing.
QList<QRect> ppSizeRects(int aKind, const QList<QRect> &aRects)
{
    QList<QRect> result = aRects;
    if (aRects.size() < 2 || aKind < 0 || aKind > 3)
        return result;
    int target = aKind < 2 ? aRects.first().width() : aRects.first().height();
    for (const QRect &r : aRects) {
        const int v = aKind < 2 ? r.width() : r.height();
        target = (aKind == 0 || aKind == 2) ? std::min(target, v) : std::max(target, v);
    }
    for (QRect &r : result) {
        if (aKind < 2)
            r.setWidth(target);
        else
            r.setHeight(target);
    }
    return result;
}

// Kinds 0 to 3 move by one pixel up, down, left and right; the two tables are read with the same
// index. Any other kind returns aRect as it is.
QRect ppNudgeRect(int aKind, const QRect &aRect)
{
    static constexpr int kDx[] = {0, 0, -1, 1};
    static constexpr int kDy[] = {-1, 1, 0, 0};
    if (aKind < 0 || aKind > 3)
        return aRect;
    return aRect.translated(kDx[aKind], kDy[aKind]);
}

// Only the right or bottom edge moves, by one pixel a call, and a size never shrinks below 1.
// Other keys leave the rectangle unchanged.
QRect ppKeySizeRect(int aKey, const QRect &aRect)
{
    QRect r = aRect;
    switch (aKey) {
    case Qt::Key_Left: r.setWidth(std::max(1, r.width() - 1)); break;
    case Qt::Key_Right: r.setWidth(r.width() + 1); break;
    case Qt::Key_Up: r.setHeight(std::max(1, r.height() - 1)); break;
    case Qt::Key_Down: r.setHeight(r.height() + 1); break;
    default: break;
    }
    return r;
}

// A marquee dragged up or to the left has its corners swapped, so they are put in order first.
// Partial overlap is enough, and so is contact at the edge: a control at left 10, 20 wide, touches
// a marquee that starts at x 30.
bool ppTouchesMarquee(const QRect &aControl, const QRect &aMarquee)
{
    const int x0 = std::min(aMarquee.left(), aMarquee.right());
    const int x1 = std::max(aMarquee.left(), aMarquee.right());
    const int y0 = std::min(aMarquee.top(), aMarquee.bottom());
    const int y1 = std::max(aMarquee.top(), aMarquee.bottom());
    const int left = aControl.left(), right = aControl.left() + aControl.width();
    const int top = aControl.top(), bottom = aControl.top() + aControl.height();
    return left <= x1 && right >= x0 && top <= y1 && bottom >= y0;
}

// Keeps a dragged bar from going above the lowest control of its band or, when aMaxControlBottom
// is negative, above the bottom of the previous bar. A wanted top of 40 becomes 60 with a control
// ending at 60, and stays 40 with -1 and a previous bar ending at 16.
int ppBandResizeTop(int aWantedTop, int aMaxControlBottom, int aPreviousBarBottom)
{
    return std::max(aWantedTop, aMaxControlBottom >= 0 ? aMaxControlBottom : aPreviousBarBottom);
}

// ---- TppDesignControl

TppDesignControl::TppDesignControl(QWidget *aWorkspace) : QWidget(aWorkspace) {}

void TppDesignControl::BringToFront()
{
    raise();
}

void TppDesignControl::SendToBack()
{
    lower();
}

void TppDesignControl::paintEvent(QPaintEvent *)
{
    if (!m_paintHook)
        return;
    vcl::guarded([this] {
        // Declared before the canvas that holds its address, so that it is destroyed after it.
        QPainter painter(this);
        vcl::Canvas canvas;
        canvas.setPainter(&painter, this, vcl::DeviceCaps::screen(size()));
        m_paintHook(canvas);
    });
}

// ---- TppDesignBand

TppDesignBand::TppDesignBand(QWidget *aWorkspace, TppBand *aBand) : QWidget(aWorkspace), m_band(aBand)
{
    setObjectName(aBand->name());
    QFont barFont(QStringLiteral("MS SANS SERIF"));
    barFont.setPointSize(8);
    setFont(barFont);
    setCursor(Qt::SizeVerCursor);
    // This top assumes that the area starts at 0; SetTop moves the bar of a band further down.
    setGeometry(0, aBand->spHeight(), width(), kHeight);
    SetText(QStringLiteral("  ^  ") + aBand->Caption());
}

void TppDesignBand::SetText(const QString &aText)
{
    // An unchanged text returns early and saves a repaint.
    if (aText == m_text)
        return;
    m_text = aText;
    update();
}

// Bar and ruler sit in different parents, so the position travels through screen coordinates. Any
// ruler that is also a QWidget will do; without one, without either parent or with the window not
// visible, aTop comes back unconverted.
int TppDesignBand::MapTopToRulerParent(int aTop, const TppRulerIntf &aRuler) const
{
    const auto *ruler = dynamic_cast<const QWidget *>(&aRuler);
    if (!ruler || !parentWidget() || !ruler->parentWidget() || !window()->isVisible())
        return aTop;
    return ruler->parentWidget()->mapFromGlobal(parentWidget()->mapToGlobal(QPoint(0, aTop))).y();
}

void TppDesignBand::paintEvent(QPaintEvent *)
{
    {
        // The inner block ends this painter before AfterPaint runs, because Qt allows only one
        // active painter on a widget and the hook may open its own.
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }
    if (AfterPaint)
        vcl::guarded([this] { AfterPaint(); });
}

// ---- TppBoundsRect

TppBoundsRect::TppBoundsRect(QWidget *aWorkspace) : QWidget(aWorkspace)
{
    // The outline lies over the controls, so the mouse has to reach what is beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

// The exact bounds are kept in m_mm beside the geometry, which holds only whole pixels.
void TppBoundsRect::SetmmBounds(int aLeft, int aTop, int aWidth, int aHeight)
{
    m_mm = QRect(aLeft, aTop, aWidth, aHeight);
    setGeometry(toPixels(aLeft, axHorizontal), toPixels(aTop, axVertical), toPixels(aWidth, axHorizontal),
                toPixels(aHeight, axVertical));
}

void TppBoundsRect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Dark));
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A two-pixel pen reaches one pixel to either side of its line, so the inset of 1 keeps the
    // frame inside: at a width of 100 the lines run at 1 and 99 and cover 0 to 2 and 98 to 100.
    painter.drawRect(QRect(1, 1, width() - 2, height() - 2));
}

// ---- TppSizingHandles

namespace {
// Indexed by handle number, in the order of ppSizingHandlePositions; opposite handles share a
// shape.
constexpr Qt::CursorShape kHandleCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                               Qt::SizeHorCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                               Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
}

TppSizingHandles::TppSizingHandles(QWidget *aWorkspace)
{
    SetWorkspace(aWorkspace);
}

TppSizingHandles::~TppSizingHandles()
{
    // A handle that went with its workspace has already cleared its QPointer, and deleting null
    // does nothing.
    for (QPointer<QWidget> &handle : m_handles)
        delete handle.data();
}

// Makes the handles that do not exist yet and moves the others over. A null workspace is only
// remembered: existing handles stay with their old parent.
void TppSizingHandles::SetWorkspace(QWidget *aWorkspace)
{
    m_workspace = aWorkspace;
    if (!aWorkspace)
        return;
    for (int i = 0; i < 8; ++i) {
        if (!m_handles[size_t(i)]) {
            m_handles[size_t(i)] = makeSquare(aWorkspace, Qt::black, i);
            m_handles[size_t(i)]->setObjectName(QStringLiteral("SizingHandle%1").arg(i));
            m_handles[size_t(i)]->setCursor(kHandleCursors[i]);
        } else {
            // In Qt setParent() also hides the widget, so moved handles need ShowOn before they
            // appear again.
            m_handles[size_t(i)]->setParent(aWorkspace);
        }
    }
}

void TppSizingHandles::SetColour(const QColor &aColour)
{
    for (QWidget *handle : m_handles) {
        if (!handle)
            continue;
        // The colour goes into the Window role because makeSquare set that as the background role.
        QPalette palette = handle->palette();
        palette.setColor(QPalette::Window, aColour);
        handle->setPalette(palette);
    }
}

// The outline's geometry is used directly as handle positions. That works because the selection
// layer, the outline's usual parent, starts at the workspace's origin, so both share one
// coordinate system.
void TppSizingHandles::ShowOn(const QWidget *aOutline)
{
    if (!aOutline || !m_handles[0])
        return;
    const auto positions = ppSizingHandlePositions(aOutline->geometry());
    for (size_t i = 0; i < 8; ++i) {
        if (!m_handles[i])
            continue;
        m_handles[i]->move(positions[i]);
        m_handles[i]->raise();
        m_handles[i]->show();
    }
}

void TppSizingHandles::Hide()
{
    for (QWidget *handle : m_handles)
        if (handle && !handle->isHidden())
            handle->hide();
}

// The index found is the aHandle that ppSizeAnchor expects; -1 means that the widget is none of
// the handles.
int TppSizingHandles::IndexOf(const QObject *aWidget) const
{
    for (int i = 0; i < 8; ++i)
        if (m_handles[size_t(i)] && m_handles[size_t(i)] == aWidget)
            return i;
    return -1;
}

// Handle 0 speaks for all eight, since they are shown and hidden together. isHidden() asks whether
// it was hidden itself, so a hidden parent window does not change the answer.
bool TppSizingHandles::Showing() const
{
    return m_handles[0] && !m_handles[0]->isHidden();
}

// ---- TppSelectionHandles

TppSelectionHandles::TppSelectionHandles(QWidget *aWorkspace)
{
    SetWorkspace(aWorkspace);
}

TppSelectionHandles::~TppSelectionHandles()
{
    // The marks are stored in the layer under this object's address, so they are taken out before
    // the object goes and before the layer is released, which may delete it.
    Hide();
    TppSelectionLayer::Release(m_layer);
}

// Moving to another workspace takes the marks off the old layer and gives back its use before the
// new one is acquired. The marks are not shown again here; that needs a new ShowOn.
void TppSelectionHandles::SetWorkspace(QWidget *aWorkspace)
{
    if (m_layer && m_layer->parentWidget() == aWorkspace)
        return;
    Hide();
    TppSelectionLayer::Release(m_layer);
    m_layer = TppSelectionLayer::Acquire(aWorkspace);
}

// Nothing is drawn here: the four positions go to the layer shared by the workspace, which paints
// the marks of all selected components in one widget.
void TppSelectionHandles::ShowOn(const QWidget *aOutline)
{
    if (!aOutline || !m_layer)
        return;
    m_layer->ShowMarks(this, ppCornerMarkPositions(aOutline->geometry()));
    m_showing = true;
}

void TppSelectionHandles::Hide()
{
    if (!m_showing)
        return;
    m_showing = false;
    if (m_layer)
        m_layer->HideMarks(this);
}

bool TppSelectionHandles::Showing() const { return m_showing && m_layer; }

// ---- TppSelectionLayer

TppSelectionLayer::TppSelectionLayer(QWidget *aWorkspace) : QWidget(aWorkspace)
{
    setObjectName(QStringLiteral("SelectionLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(aWorkspace->rect());
    // The layer covers the whole workspace, so it watches the workspace's resize events to keep
    // its size in step; see eventFilter.
    aWorkspace->installEventFilter(this);
    show();
}

// Returns the workspace's one layer, made on first use, and counts the caller as a user. Each
// successful Acquire needs one Release; a null workspace gives null and counts nothing.
TppSelectionLayer *TppSelectionLayer::Acquire(QWidget *aWorkspace)
{
    if (!aWorkspace)
        return nullptr;
    // The workspace keeps its layer as a property: a search of its children would walk every
    // design control for every selected component.
    auto *layer = qobject_cast<TppSelectionLayer *>(aWorkspace->property("SelectionLayer").value<QObject *>());
    if (!layer) {
        layer = new TppSelectionLayer(aWorkspace);
        aWorkspace->setProperty("SelectionLayer", QVariant::fromValue<QObject *>(layer));
    }
    ++layer->m_users;
    return layer;
}

void TppSelectionLayer::Release(TppSelectionLayer *aLayer)
{
    // Only the last user gets past this line; a null layer is accepted and ignored.
    if (!aLayer || --aLayer->m_users > 0)
        return;
    // The last selection object went: nothing of the selection stays on the workspace.
    if (QWidget *workspace = aLayer->parentWidget())
        workspace->setProperty("SelectionLayer", QVariant());
    delete aLayer;
}

// Each owner has one entry, so showing again replaces its marks. After a move both the old and the
// new places are repainted; the same positions again cost no repaint.
void TppSelectionLayer::ShowMarks(const TppSelectionHandles *aOwner, const std::array<QPoint, 4> &aPositions)
{
    // Marks shown again after the components changed places in z-order stay in front of them.
    BringToFront();
    auto it = m_marks.find(aOwner);
    if (it != m_marks.end()) {
        if (*it == aPositions)
            return;
        invalidate(*it);
        *it = aPositions;
    } else {
        m_marks.insert(aOwner, aPositions);
    }
    invalidate(aPositions);
}

void TppSelectionLayer::HideMarks(const TppSelectionHandles *aOwner)
{
    auto it = m_marks.find(aOwner);
    if (it == m_marks.end())
        return;
    // The repaint is requested while the iterator is still valid, since the old positions are read
    // through it.
    invalidate(*it);
    m_marks.erase(it);
}

void TppSelectionLayer::BringToFront()
{
    const QWidget *workspace = parentWidget();
    // Qt keeps children in stacking order with the topmost last, so this check spares a raise()
    // for every mark when the layer is already in front.
    if (workspace && workspace->children().constLast() != this)
        raise();
}

// Grows a single rectangle around everything changed since the last paint and requests that,
// instead of many small regions when a large selection changes. paintEvent empties it again.
void TppSelectionLayer::invalidate(const std::array<QPoint, 4> &aPositions)
{
    QRect r;
    for (const QPoint &p : aPositions)
        r |= QRect(p, QSize(kppHandleSize, kppHandleSize));
    m_dirty |= r;
    update(m_dirty);
}

bool TppSelectionLayer::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == parentWidget() && aEvent->type() == QEvent::Resize)
        vcl::guarded([this] { setGeometry(parentWidget()->rect()); });
    // The event is only observed; returning false lets the workspace handle its own resize.
    return false;
}

void TppSelectionLayer::paintEvent(QPaintEvent *aEvent)
{
    // Reset at the start, so that changes from here on are collected for the next paint.
    m_dirty = QRect();
    QPainter painter(this);
    const QColor silver(0xC0, 0xC0, 0xC0);
    const QRect area = aEvent->rect();
    for (const std::array<QPoint, 4> &marks : std::as_const(m_marks))
        for (const QPoint &p : marks)
            if (const QRect square(p, QSize(kppHandleSize, kppHandleSize)); square.intersects(area))
                painter.fillRect(square, silver);
}

// ---- TppSelectionObject

TppSelectionObject::TppSelectionObject(QWidget *aWorkspace)
    : m_workspace(aWorkspace), m_layer(TppSelectionLayer::Acquire(aWorkspace)),
      m_outline(new TppBoundsRect(m_layer ? static_cast<QWidget *>(m_layer) : aWorkspace)),
      m_cornerMarks(std::make_unique<TppSelectionHandles>(aWorkspace))
{
}

// The order matters. The sizing handles are only borrowed, so they are hidden, not deleted.
// OnDestroyed runs while outline and marks still exist. The outline is a child of the layer, so it
// goes before the layer is released. The corner marks hold a use of the layer of their own, so two
// releases belong to each selection object.
TppSelectionObject::~TppSelectionObject()
{
    if (m_sizingHandles)
        m_sizingHandles->Hide();
    if (OnDestroyed)
        OnDestroyed(this);
    delete m_outline.data();
    m_cornerMarks.reset();
    TppSelectionLayer::Release(m_layer);
}

// Null without a component, and also when the component's control is missing or is of another
// class.
TppDesignControl *TppSelectionObject::DesignControl() const
{
    return m_component ? dynamic_cast<TppDesignControl *>(m_component->DesignControl()) : nullptr;
}

void TppSelectionObject::SetComponent(TppComponent *aComponent)
{
    m_component = aComponent;
    // The position comes from the control, which is in workspace pixels; the component's own
    // position is relative to its band, so only its size is used.
    if (TppDesignControl *control = DesignControl(); control && m_outline)
        m_outline->setGeometry(control->x(), control->y(), aComponent->spWidth(), aComponent->spHeight());
}

// Switches between the eight sizing handles and the corner marks; an object shows one set or the
// other. Passing handles to an object that already has some changes nothing: pass null first.
void TppSelectionObject::SetSizingHandles(TppSizingHandles *aHandles)
{
    if (aHandles && !m_sizingHandles && m_outline) {
        m_cornerMarks->Hide();
        m_sizingHandles = aHandles;
        m_sizingHandles->ShowOn(m_outline);
    } else if (!aHandles && m_sizingHandles) {
        m_sizingHandles->Hide();
        // Cleared before ShowHandles, which would otherwise put the sizing handles back instead of
        // the corner marks.
        m_sizingHandles = nullptr;
        ShowHandles(true);
    }
}

// Resting state of the selection: showing the handles hides the outline, as ShowOutline(true)
// hides the handles. Both do nothing without a component.
void TppSelectionObject::ShowHandles(bool aShow)
{
    if (!m_component || !m_outline)
        return;
    if (aShow) {
        m_outline->hide();
        if (m_sizingHandles)
            m_sizingHandles->ShowOn(m_outline);
        else
            m_cornerMarks->ShowOn(m_outline);
    } else if (m_sizingHandles) {
        m_sizingHandles->Hide();
    } else {
        m_cornerMarks->Hide();
    }
}

void TppSelectionObject::ShowOutline(bool aShow)
{
    if (!m_component || !m_outline)
        return;
    if (aShow) {
        if (m_sizingHandles)
            m_sizingHandles->Hide();
        else
            m_cornerMarks->Hide();
        // The outline can rise only within its parent, so the layer has to come to the front of
        // the controls first.
        if (m_layer)
            m_layer->BringToFront();
        m_outline->raise();
        m_outline->show();
    } else {
        // Ending the outline does not bring the handles back; that takes ShowHandles(true).
        m_outline->hide();
    }
}

int TppSelectionObject::GetLocks() const
{
    const TppDesignControl *control = DesignControl();
    // Without a design control nothing counts as locked.
    return control ? control->Locks() : 0;
}

// Writes the dragged outline back to the component; UpdateBounds goes the other way. Both work
// only while tracking is on.
void TppSelectionObject::ApplyBounds()
{
    if (!m_tracking || !m_component || !m_outline)
        return;
    TppComponent *c = m_component;
    // The outline is in workspace pixels and the component's top is counted from its band: with
    // the band at 66, an outline at 90 is stored as 24. A component without a band uses 0.
    const int bandTop = c->Band() ? c->Band()->spTop() : 0;
    const QRect r = m_outline->geometry();
    // Only what moved on the screen takes the value of its pixel: a component dragged sideways
    // keeps its stored top, width and height to the thousandth of a millimetre, so a saved
    // template differs only in what the user changed.
    const auto mm = [](int aOld, int aOldPixels, int aPixels, TppAxis aAxis) {
        return aPixels == aOldPixels ? aOld : ppUnitsToMMThousandths(utScreenPixels, aAxis, nullptr, float(aPixels));
    };
    c->SetmmBounds(mm(c->mmLeft(), c->spLeft(), r.left(), axHorizontal),
                   mm(c->mmTop(), c->spTop(), r.top() - bandTop, axVertical),
                   mm(c->mmWidth(), c->spWidth(), r.width(), axHorizontal),
                   mm(c->mmHeight(), c->spHeight(), r.height(), axVertical));
}

// Brings the outline back to the component after its control or size changed elsewhere.
void TppSelectionObject::UpdateBounds()
{
    if (!m_tracking || !m_component || !m_outline)
        return;
    if (TppDesignControl *control = DesignControl())
        m_outline->setGeometry(control->x(), control->y(), m_component->spWidth(), m_component->spHeight());
}

// ---- TppWorkspace

TppWorkspace::TppWorkspace(QWidget *aParent) : QWidget(aParent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TppWorkspace::SetDisplayGrid(bool aValue)
{
    m_displayGrid = aValue;
    update();
}

void TppWorkspace::SetXGridSpace(int aValue)
{
    m_xGridSpace = aValue;
    update();
}

void TppWorkspace::SetYGridSpace(int aValue)
{
    m_yGridSpace = aValue;
    update();
}

void TppWorkspace::SetBandHeights(const QList<int> &aHeights)
{
    // Heights that have not changed return early, so passing them again costs no repaint.
    if (aHeights == m_bandHeights)
        return;
    m_bandHeights = aHeights;
    update();
}

void TppWorkspace::SetShadeColumns(bool aValue)
{
    m_shadeColumns = aValue;
    update();
}

void TppWorkspace::SetColumnArea(const QRect &aArea)
{
    m_columnArea = aArea;
    update();
}

// Shows the selection rectangle, or hides it for a null rectangle.
void TppWorkspace::SetMarquee(const QRect &aRect)
{
    if (!m_marquee) {
        // A frame of its own over the controls: the workspace's painting lies below its children.
        m_marquee = new MarqueeFrame(this);
    }
    if (aRect.isNull()) {
        m_marquee->hide();
        return;
    }
    // normalized() turns round a rectangle dragged up or to the left; the extra pixel on the right
    // and bottom makes room for the frame's last line.
    m_marquee->setGeometry(aRect.normalized().adjusted(0, 0, 1, 1));
    m_marquee->raise();
    m_marquee->show();
    m_marquee->update();
}

void TppWorkspace::paintEvent(QPaintEvent *aEvent)
{
    {
        // This painter ends with the inner block, so AfterPaint can open one of its own on the
        // workspace.
        QPainter painter(this);
        if (m_shadeColumns)
            painter.fillRect(m_columnArea, palette().color(QPalette::Dark));
        // Besides switching the grid off, the tests for spaces above zero keep the loops below
        // from running without end on a step of 0.
        if (m_displayGrid && m_xGridSpace > 0 && m_yGridSpace > 0) {
            const QRect clip = aEvent->rect();
            painter.setPen(palette().color(QPalette::Text));
            const QList<int> tops = ppBandTops(m_bandHeights);
            for (int i = 0; i < m_bandHeights.size(); ++i) {
                const int t = tops.at(i);
                // Rows are counted from each band's own top, the same origin that ppSnapPosition
                // uses, so components snap onto the dots shown.
                for (int y = t; y <= t + m_bandHeights.at(i); y += m_yGridSpace) {
                    if (y < clip.top() || y > clip.bottom())
                        continue;
                    const bool shaded = m_shadeColumns && y >= m_columnArea.top() && y <= m_columnArea.bottom();
                    // Rows that cross the shaded columns stop one pixel short of them; other rows
                    // run the full width.
                    const int rowWidth = shaded ? m_columnArea.left() - 1 : width();
                    for (int x = 0; x <= rowWidth && x <= clip.right(); x += m_xGridSpace)
                        if (x >= clip.left())
                            painter.drawPoint(x, y);
                }
            }
        }
    }
    if (AfterPaint)
        vcl::guarded([this] { AfterPaint(); });
}

// ---- TppDocHistory

namespace {
const QString kHistorySection = QStringLiteral("Last Reports Accessed");
}

TppDocHistory::TppDocHistory(QMenu *aParentMenu) : m_parentMenu(aParentMenu)
{
    // The saved entries are loaded at once, so the menu is filled when the constructor returns.
    LoadHistory();
}

// Saves the list, then removes its items and separator from the menu. A settings error whose
// message equals m_shownRefusal is dropped here, so it is not reported twice; any other goes on to
// vcl::guarded.
TppDocHistory::~TppDocHistory()
{
    vcl::guarded([this] {
        try {
            SaveHistory();
        } catch (const vcl::EIniFileException &e) {
            if (e.message() != m_shownRefusal)
                throw;
        }
    });
    for (Entry &entry : m_entries)
        delete entry.item;
    delete m_separator;
}

// The counterpart of SplitFields. A field is quoted only when it holds a comma or starts with a
// quote, and quotes inside it are then doubled: the fields a,b and c become "a,b",c while x"y
// stays as it is.
QString TppDocHistory::JoinFields(const QStringList &aFields)
{
    QStringList parts;
    for (QString field : aFields) {
        if (field.contains(QLatin1Char(',')) || field.startsWith(QLatin1Char('"'))) {
            field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            field = QLatin1Char('"') + field + QLatin1Char('"');
        }
        parts << field;
    }
    return parts.join(QLatin1Char(','));
}

QStringList TppDocHistory::SplitFields(const QString &aText)
{
    // Unquoted fields read as the older lists wrote them: cut at every comma, no empty last field.
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = aText.size();
    while (i < n) {
        QString field;
        if (aText.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (aText.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row inside a quoted field stand for one; a single quote
                    // closes it. A field that is never closed runs to the end of the text.
                    if (i + 1 < n && aText.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += aText.at(i++);
            }
            // Anything between the closing quote and the next comma is kept as part of the field.
            while (i < n && aText.at(i) != QLatin1Char(','))
                field += aText.at(i++);
        } else {
            while (i < n && aText.at(i) != QLatin1Char(','))
                field += aText.at(i++);
        }
        fields << field;
        ++i; // the comma
    }
    return fields;
}

// Puts a report at the top of the list, each name appearing once: an older entry of that name is
// removed first, and entries beyond m_maxCount drop off the end. Only the fields are saved and
// LoadHistory takes the first one as the name, so aFields has to begin with aName for the entry to
// be recognised after a restart.
void TppDocHistory::AddItem(const QString &aName, const QStringList &aFields)
{
    if (!m_entries.isEmpty() && m_entries.first().name == aName) {
        // The same report saved elsewhere (file or database) reopens from where it is now.
        m_entries.first().fields = aFields;
        return;
    }
    // Starts at 1 because the first entry was just checked.
    for (int i = 1; i < m_entries.size(); ++i)
        if (m_entries.at(i).name == aName) {
            DeleteItem(i);
            break;
        }
    insertItem(aName, aFields);
    // With a maximum of 0 this removes the new entry again, so the list stays empty.
    while (m_entries.size() > m_maxCount)
        DeleteItem(int(m_entries.size()) - 1);
    refreshCaptions();
}

// Adds an entry and its menu item at the top without checking for duplicates or the maximum, and
// leaves the numbering to refreshCaptions. Without a menu the entry has no item.
void TppDocHistory::insertItem(const QString &aName, const QStringList &aFields)
{
    QAction *item = nullptr;
    if (m_parentMenu) {
        item = new QAction(m_parentMenu);
        QObject::connect(item, &QAction::triggered, item, [this, item] {
            vcl::guarded([&] {
                if (m_onItemClick)
                    m_onItemClick(GetItemFields(item));
            });
        });
        // The separator is made together with the first item, so a menu without history gets none.
        if (!m_separator) {
            m_separator = m_parentMenu->addSeparator();
            m_parentMenu->addAction(item);
        } else {
            QAction *before = m_entries.isEmpty() ? nullptr : m_entries.first().item;
            if (before)
                m_parentMenu->insertAction(before, item);
            else
                m_parentMenu->addAction(item);
        }
    }
    // Done last, because the code above needs the former first entry to place the new item before
    // it.
    m_entries.prepend(Entry{aName, aFields, item});
}

void TppDocHistory::DeleteItem(int aIndex)
{
    if (aIndex < 0 || aIndex >= m_entries.size())
        return;
    // Deleting a QAction also takes it out of its menu. The remaining captions are not renumbered
    // here; AddItem does that once after its changes.
    delete m_entries.at(aIndex).item;
    m_entries.removeAt(aIndex);
}

QStringList TppDocHistory::GetItemFields(const QAction *aItem) const
{
    for (const Entry &entry : m_entries)
        if (entry.item && entry.item == aItem)
            return entry.fields;
    // An item that is not in the list gives an empty list of fields.
    return {};
}

void TppDocHistory::SetOnItemClick(std::function<void(const QStringList &)> aHandler)
{
    m_onItemClick = std::move(aHandler);
}

void TppDocHistory::refreshCaptions()
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (QAction *item = m_entries.at(i).item)
            item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(m_entries.at(i).name));
}

void TppDocHistory::LoadHistory()
{
    std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
    // Old menu items go before the entries are cleared, so that a reload does not leave them in
    // the menu twice.
    for (Entry &entry : m_entries)
        delete entry.item;
    m_entries.clear();
    // A hand-edited count must not make the list read (and later write) endless keys.
    m_maxCount = std::clamp(storage->ReadInteger(kHistorySection, QStringLiteral("Max"), 5), 0, kMaxCountLimit);
    QList<QStringList> read;
    for (int n = 0; n < m_maxCount; ++n) {
        const QString value = storage->ReadString(kHistorySection, QStringLiteral("R%1").arg(n), QString());
        // Missing or empty keys are skipped, so gaps in the numbering close up.
        if (!value.isEmpty())
            read << SplitFields(value);
    }
    // Runs backwards because insertItem puts each entry at the top: R0 goes in last and ends up
    // first.
    for (qsizetype i = read.size() - 1; i >= 0; --i)
        insertItem(read.at(i).value(0), read.at(i));
    refreshCaptions();
}

void TppDocHistory::SaveHistory()
{
    std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
    // The list is rewritten whole, so it is stored in one change of the settings.
    storage->BeginUpdate();
    // Clearing the section removes keys the shorter list no longer writes: going from five entries
    // to three would otherwise leave R3 and R4 to be read again.
    storage->EraseSection(kHistorySection);
    // The maximum is erased with the section, so it has to be written back, in its clamped form.
    storage->WriteInteger(kHistorySection, QStringLiteral("Max"), m_maxCount);
    for (int i = 0; i < m_entries.size(); ++i)
        storage->WriteString(kHistorySection, QStringLiteral("R%1").arg(i), JoinFields(m_entries.at(i).fields));
    storage->UpdateFile();
}

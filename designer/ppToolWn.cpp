// designer/ppToolWn.cpp
#include "designer/ppToolWn.h"

#include "platform/vcl/Application.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <map>

// ---- Pure rules ---------------------------------------------------------------------------------

TppDropDownSide ppDropDownSide(std::optional<TppDockPosition> aDock)
{
    if (!aDock)
        return TppDropDownSide::Below;
    switch (*aDock) {
    case ppdpTop: return TppDropDownSide::Below;
    case ppdpBottom: return TppDropDownSide::Above;
    case ppdpLeft: return TppDropDownSide::Right;
    case ppdpRight: return TppDropDownSide::Left;
    }
    // Reached only when the value is none of the four enumerators, so such a value also opens
    // below.
    return TppDropDownSide::Below;
}

// The offset is measured from the button's top left, and the extra 1 leaves a one pixel gap. For a
// 24 by 24 button at (100, 50), Below gives (100, 75); Above with a panel 120 high gives y = 50 -
// 121 = -71, which the last step raises to the screen's top.
QPoint ppDropDownPosition(const QRect &aScreen, const QRect &aButton, TppDropDownSide aSide, const QSize &aPanel)
{
    QPoint offset;
    switch (aSide) {
    case TppDropDownSide::Below: offset = QPoint(0, aButton.height() + 1); break;
    case TppDropDownSide::Above: offset = QPoint(0, -(aPanel.height() + 1)); break;
    case TppDropDownSide::Right: offset = QPoint(aButton.width() + 1, 0); break;
    case TppDropDownSide::Left: offset = QPoint(-(aPanel.width() + 1), 0); break;
    }
    // Both flips are judged against the first choice, so a panel near the bottom right corner
    // opens above and to the left.
    const QPoint first = aButton.topLeft() + offset;
    // Computed from x and width because QRect::right() and bottom() lie one pixel inside the true
    // edge.
    const int screenRight = aScreen.x() + aScreen.width();
    const int screenBottom = aScreen.y() + aScreen.height();
    // With a screen bottom of 1080 and a panel 200 high, a first top of 870 still fits (870 + 200
    // + 10 = 1080), while 871 flips.
    if (screenBottom < aPanel.height() + first.y() + 10)
        offset.setY(-(aPanel.height() + 1));
    if (screenRight < aPanel.width() + first.x() + 10)
        offset.setX(-(aPanel.width() + 1));
    QPoint pos = aButton.topLeft() + offset;
    // The far edges are clamped before the near ones. A panel larger than the screen gets a
    // position before the screen's start here, and the clamps below then bring its top left back
    // into view.
    if (pos.y() + aPanel.height() > screenBottom)
        pos.setY(screenBottom - aPanel.height());
    if (pos.x() + aPanel.width() > screenRight)
        pos.setX(screenRight - aPanel.width());
    // The screen's own edge, not 0: a screen left of or above the primary one lies at negative
    // coordinates, and clamping to 0 would throw the panel onto another screen.
    pos.setY(std::max(pos.y(), aScreen.y()));
    pos.setX(std::max(pos.x(), aScreen.x()));
    return pos;
}

// In a button 35 wide the arrow covers x = 24 to 34.
bool ppIsOverDropDownArrow(int aWidth, int aX) { return aX >= aWidth - 11; }

bool ppCursorReachesPanel(const QRect &aPanel, const QPoint &aCursor)
{
    // The cursor is tested as a 2 by 2 square covering its own pixel and the one up and to the
    // left. For a panel spanning x = 100 to 199, the grown rectangle spans 98 to 201, so cursors
    // from x = 98 to 202 count as having reached it.
    const QRect grown = aPanel.adjusted(-2, -2, 2, 2);
    const QRect square(aCursor - QPoint(1, 1), QSize(2, 2));
    return grown.intersects(square);
}

QPoint ppKeepOnScreens(const QRect &aWindow, const QList<QRect> &aScreens)
{
    if (aScreens.isEmpty())
        return aWindow.topLeft();
    for (const QRect &screen : aScreens)
        if (screen.intersects(aWindow))
            return aWindow.topLeft();
    return aScreens.first().topLeft();
}

QRect ppFitOnScreens(const QRect &aWindow, const QList<QRect> &aScreens)
{
    if (aScreens.isEmpty())
        return aWindow;
    // Subtracting every screen from the window leaves the part no screen shows. A window that
    // straddles two adjoining screens leaves nothing and is kept, which a test against each screen
    // alone would miss.
    QRegion outside(aWindow);
    for (const QRect &screen : aScreens)
        outside -= QRegion(screen);
    if (outside.isEmpty())
        return aWindow;
    // Off every screen: at the primary one's top left corner, where a floating window always came
    // back to.
    QRect target = aScreens.first();
    QRect window = aWindow;
    // Without this move, the clamping below would put a window that is off every screen at the
    // nearest edge of the first screen instead of its corner.
    if (!std::any_of(aScreens.begin(), aScreens.end(), [&](const QRect &screen) { return screen.intersects(aWindow); }))
        window.moveTopLeft(target.topLeft());
    // The strict comparison keeps the earlier screen on a tie, and starting from 0 leaves the
    // first screen as the target when nothing overlaps. The area is computed in 64 bits so that
    // large rectangles cannot overflow an int.
    qint64 most = 0;
    for (const QRect &screen : aScreens) {
        const QRect common = screen.intersected(aWindow);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > most) {
            most = area;
            target = screen;
        }
    }
    // The size is cut to the target first, because std::clamp needs its upper bound to be no less
    // than its lower one. On a screen 1920 wide starting at 0, a window 1200 wide at x = 1500
    // keeps its width and moves to x = 1920 - 1200 = 720.
    const QSize size(std::min(window.width(), target.width()), std::min(window.height(), target.height()));
    const int left = std::clamp(window.left(), target.left(), target.left() + target.width() - size.width());
    const int top = std::clamp(window.top(), target.top(), target.top() + target.height() - size.height());
    return QRect(QPoint(left, top), size);
}

QList<QRect> ppScreenWorkAreas()
{
    QList<QRect> areas;
    // Null when there are no screens, in which case the list comes back empty. The primary screen
    // goes first because ppFitOnScreens and ppKeepOnScreens fall back to the first entry.
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            areas << screen->availableGeometry();
    return areas;
}

void ppFitWindowOnScreens(QWidget *aWindow)
{
    const QRect frame = aWindow->frameGeometry();
    const QRect fitted = ppFitOnScreens(frame, ppScreenWorkAreas());
    if (fitted == frame)
        return;
    const QRect client = aWindow->geometry();
    // setGeometry places the client area, while the fitting was done on the outer frame, so the
    // frame's margins are taken off again. With a left border of 8 and a title of 31, a frame
    // fitted to (0, 0) puts the client area at (8, 31).
    aWindow->setGeometry(fitted.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                         client.right() - frame.right(), client.bottom() - frame.bottom()));
}

int ppPaletteButtonHeight(double aPointSize, int aPixelsPerInch)
{
    // The font size is rounded to whole pixels before scaling, so the height moves in steps: 9
    // points at 96 per inch is 12 pixels, and 12 / 11 * 23 = 25.09 gives 25.
    const long pixels = std::lround(aPointSize * aPixelsPerInch / 72.0);
    const double scale = pixels == 11 ? 1.0 : pixels / 11.0;
    return int(std::lround(scale * 23));
}

// ---- Timers -------------------------------------------------------------------------------------

namespace {

/// The real timer: a QTimer whose ticks run inside vcl::guarded.
class TppQtTimer : public TppTimer
{
public:
    TppQtTimer()
    {
        m_timer.setSingleShot(false);
        m_timer.setInterval(m_interval);
        // OnTimer is looked up at each tick, so it may be set or replaced after construction. The
        // lambda holds a bare this, which is sound because the connection ends with m_timer, a
        // member of the same object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            vcl::guarded([this] {
                if (OnTimer)
                    OnTimer();
            });
        });
    }
    void SetInterval(int aInterval) override
    {
        // The base keeps the value as well, because SetEnabled tests m_interval before starting.
        TppTimer::SetInterval(aInterval);
        m_timer.setInterval(aInterval);
    }
    bool Enabled() const override { return m_timer.isActive(); }
    void SetEnabled(bool aValue) override
    {
        // An interval of 0 or less leaves the timer stopped; a QTimer at 0 would fire on every
        // pass of the event loop. Enabling a timer that already runs restarts its interval from
        // the beginning.
        if (aValue && m_interval > 0)
            m_timer.start();
        else
            m_timer.stop();
    }

private:
    QTimer m_timer;
};

// An empty function stands for the real timers. Holding it in a local static means it is
// constructed on first use, whatever order static objects are initialised in.
TppTimer::Factory &timerFactory()
{
    static TppTimer::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<TppTimer> TppTimer::create(int aInterval, std::function<void()> aOnTimer)
{
    // The first call only fetches the factory to test whether it is set; the second pair of
    // parentheses runs it. A replacement factory must return a non-null timer, as it is used at
    // once.
    std::unique_ptr<TppTimer> timer = timerFactory() ? timerFactory()() : std::make_unique<TppQtTimer>();
    timer->SetInterval(aInterval);
    timer->OnTimer = std::move(aOnTimer);
    return timer;
}

void TppTimer::setFactory(Factory aFactory) { timerFactory() = std::move(aFactory); }

// ---- Docks --------------------------------------------------------------------------------------

Qt::ToolBarArea ppToolBarArea(TppDockPosition aPosition)
{
    switch (aPosition) {
    case ppdpTop: return Qt::TopToolBarArea;
    case ppdpBottom: return Qt::BottomToolBarArea;
    case ppdpLeft: return Qt::LeftToolBarArea;
    case ppdpRight: return Qt::RightToolBarArea;
    }
    return Qt::TopToolBarArea;
}

TppDock::TppDock(QMainWindow *aWindow, TppDockPosition aPosition) : m_window(aWindow), m_position(aPosition) {}

void TppDock::InsertToolbar(TppToolbar *aToolbar, int aDockRow, int aDockPos)
{
    // Drops the toolbar's earlier request, so that a toolbar has at most one in this dock, along
    // with the requests of toolbars that have since been freed.
    m_requests.removeIf([aToolbar](const Request &r) { return r.toolbar == aToolbar || !r.toolbar; });
    m_requests.append({aToolbar, aDockRow, aDockPos});
    // The toolbar has to be in this area before Arrange runs, because Arrange discards requests
    // whose toolbar the window reports elsewhere.
    m_window->addToolBar(ppToolBarArea(m_position), aToolbar);
    Arrange();
}

bool TppDock::AddToolWindow(TppToolWindow *aToolWindow)
{
    if (m_position != ppdpLeft && m_position != ppdpRight)
        return false;
    m_window->addDockWidget(m_position == ppdpLeft ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, aToolWindow);
    return true;
}

void TppDock::Arrange()
{
    // The null test comes first, since the other two conditions use the toolbar.
    m_requests.removeIf([this](const Request &r) {
        return !r.toolbar || m_window->toolBarArea(r.toolbar) != ppToolBarArea(m_position) || r.toolbar->isFloating();
    });
    // A toolbar the window took here by other means (a drag by the user) keeps its place.
    std::stable_sort(m_requests.begin(), m_requests.end(),
                     [](const Request &a, const Request &b) { return a.row != b.row ? a.row < b.row : a.pos < b.pos; });
    // Rows map to toolbar breaks; within a row the window packs the toolbars in order from the
    // dock's start, so DockPos only orders them.
    const Qt::ToolBarArea area = ppToolBarArea(m_position);
    // removeToolBar hides the toolbar, so its visibility is noted first and restored after it is
    // added again. isHidden is used because isVisible would be false for every toolbar while the
    // main window itself is not shown.
    QList<bool> visible;
    for (const Request &r : std::as_const(m_requests)) {
        visible.append(!r.toolbar->isHidden());
        m_window->removeToolBar(r.toolbar);
        m_window->removeToolBarBreak(r.toolbar);
    }
    int row = m_requests.isEmpty() ? 0 : m_requests.first().row;
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        const Request &r = m_requests[i];
        // A break is added where the row number changes, not once per number, so gaps leave no
        // empty rows: requests in rows 0, 0 and 2 give one break and two rows.
        if (i > 0 && r.row != row)
            m_window->addToolBarBreak(area);
        row = r.row;
        m_window->addToolBar(area, r.toolbar);
        r.toolbar->setVisible(visible[i]);
    }
}

QList<TppToolbar *> TppDock::Toolbars() const
{
    QList<TppToolbar *> result;
    // Asks the window instead of m_requests, so toolbars the user dragged here are included.
    const auto toolbars = m_window->findChildren<TppToolbar *>();
    for (TppToolbar *t : toolbars)
        if (!t->isFloating() && m_window->toolBarArea(t) == ppToolBarArea(m_position))
            result.append(t);
    // Row and position are read from the current geometry, so the order follows the last layout
    // pass rather than the numbers asked for.
    std::sort(result.begin(), result.end(), [this](TppToolbar *a, TppToolbar *b) {
        const int ra = DockRow(a), rb = DockRow(b);
        return ra != rb ? ra < rb : DockPos(a) < DockPos(b);
    });
    return result;
}

int TppDock::DockRow(const TppToolbar *aToolbar) const
{
    // QMainWindow::toolBarArea takes a non-const pointer; the toolbar is not changed.
    auto *toolbar = const_cast<TppToolbar *>(aToolbar);
    if (!toolbar || toolbar->isFloating() || m_window->toolBarArea(toolbar) != ppToolBarArea(m_position))
        return -1;
    const bool horizontal = m_position == ppdpTop || m_position == ppdpBottom;
    // Rows are told apart by their offset across the dock; counted from the window's edge.
    std::map<int, int> rows;
    // The map serves as a sorted set of the distinct offsets, and its values are not used.
    // Toolbars sharing an offset fall together into one row.
    for (TppToolbar *t : m_window->findChildren<TppToolbar *>())
        if (!t->isFloating() && m_window->toolBarArea(t) == ppToolBarArea(m_position))
            rows[horizontal ? t->geometry().y() : t->geometry().x()] = 0;
    // On the bottom and right docks the row nearest the window's edge has the largest offset, so
    // the count runs backwards. With bottom toolbars at y = 700 and 726, the one at 726 is row 0
    // and the one at 700 is row 1.
    const bool fromFar = m_position == ppdpBottom || m_position == ppdpRight;
    const int mine = horizontal ? toolbar->geometry().y() : toolbar->geometry().x();
    int index = 0;
    if (fromFar) {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it, ++index)
            if (it->first == mine)
                return index;
    } else {
        for (auto it = rows.begin(); it != rows.end(); ++it, ++index)
            if (it->first == mine)
                return index;
    }
    return -1;
}

int TppDock::DockPos(const TppToolbar *aToolbar) const
{
    if (DockRow(aToolbar) < 0)
        return -1;
    const bool horizontal = m_position == ppdpTop || m_position == ppdpBottom;
    return horizontal ? aToolbar->geometry().x() : aToolbar->geometry().y();
}

bool TppDock::HasToolWindows() const
{
    // Top and bottom docks map to no area and report false, matching what AddToolWindow accepts.
    const Qt::DockWidgetArea area = m_position == ppdpLeft ? Qt::LeftDockWidgetArea
                                  : m_position == ppdpRight ? Qt::RightDockWidgetArea
                                                            : Qt::NoDockWidgetArea;
    if (area == Qt::NoDockWidgetArea)
        return false;
    for (TppToolWindow *w : m_window->findChildren<TppToolWindow *>())
        if (!w->isFloating() && m_window->dockWidgetArea(w) == area)
            return true;
    return false;
}

// ---- Toolbars -----------------------------------------------------------------------------------

TppToolbar::TppToolbar(QWidget *aParent)
    : QToolBar(aParent), m_closeTimer(TppTimer::create(1000, [this] { CloseDropDown(); }))
{
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TppToolbar::~TppToolbar() = default;

std::optional<TppDockPosition> TppToolbar::DockedTo() const
{
    // A floating toolbar still has the main window as its parent, so the parent alone does not
    // show that it is docked.
    auto *window = qobject_cast<QMainWindow *>(parentWidget());
    if (!window || isFloating())
        return std::nullopt;
    switch (window->toolBarArea(const_cast<TppToolbar *>(this))) {
    case Qt::TopToolBarArea: return ppdpTop;
    case Qt::BottomToolBarArea: return ppdpBottom;
    case Qt::LeftToolBarArea: return ppdpLeft;
    case Qt::RightToolBarArea: return ppdpRight;
    default: return std::nullopt;
    }
}

void TppToolbar::CloseDropDown()
{
    // The field is cleared before the button is told to close, so a ButtonClosedUp arriving during
    // that call finds no match and changes nothing.
    if (TppToolbarButton *button = m_dropDownButton) {
        m_dropDownButton = nullptr;
        button->SetDroppedDown(false);
    }
    // The timer repeats, so it must be stopped here or it would tick again every second with
    // nothing open.
    m_closeTimer->SetEnabled(false);
}

void TppToolbar::ButtonDroppedDown(TppToolbarButton *aButton)
{
    if (!aButton)
        return;
    // The old button is closed while it is still the recorded one; if that call clears the field,
    // the assignment below still records the new button.
    if (m_dropDownButton && m_dropDownButton != aButton)
        m_dropDownButton->SetDroppedDown(false);
    m_dropDownButton = aButton;
    m_closeTimer->SetEnabled(false);
}

void TppToolbar::ButtonClosedUp(TppToolbarButton *aButton)
{
    // A report from a button that is no longer the recorded one is ignored, so it cannot stop the
    // timer of the drop-down that replaced it.
    if (m_dropDownButton == aButton) {
        m_dropDownButton = nullptr;
        m_closeTimer->SetEnabled(false);
    }
}

void TppToolbar::DropDownEntered(TppToolbarButton *aButton)
{
    if (aButton && aButton == m_dropDownButton)
        m_closeTimer->SetEnabled(false);
}

void TppToolbar::DropDownLeft(TppToolbarButton *aButton)
{
    // The null test matters: with nothing open the field is null too, and a null aButton would
    // match it and start the timer. Leaving again while the timer runs starts the wait afresh.
    if (aButton && aButton == m_dropDownButton)
        m_closeTimer->SetEnabled(true);
}

void TppToolbar::moveEvent(QMoveEvent *aEvent)
{
    QToolBar::moveEvent(aEvent);
    // A panel left behind by a toolbar being dragged would float over nothing.
    vcl::guarded([this] {
        if (m_dropDownButton)
            CloseDropDown();
    });
}

// ---- Tool windows -------------------------------------------------------------------------------

TppToolWindow::TppToolWindow(QWidget *aParent) : QDockWidget(aParent)
{
    // Holds drags by the user to the same two sides that TppDock::AddToolWindow allows.
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

void TppToolWindow::DoHelp(QString &aHelpFile, QString &aKeyPhrase, bool &aCallHelp)
{
    // The arguments are references, so the handler's changes reach the caller; without a handler
    // they stay as passed in.
    if (OnHelp)
        OnHelp(this, aHelpFile, aKeyPhrase, aCallHelp);
}

// ---- Float hint ---------------------------------------------------------------------------------

namespace {
// The one set of hint objects shared by the panels. Each member stays null until its own accessor
// is first called, so code that goes to this struct directly has to test for null.
struct FloatHint
{
    std::unique_ptr<TppHintTimer> showTimer;
    std::unique_ptr<TppHintTimer> pollTimer;
    std::unique_ptr<QLabel> window;
};
FloatHint &floatHint()
{
    static FloatHint hint;
    return hint;
}
} // namespace

// The callback captures this, so the object must stay at one address; the accessors below keep it
// on the heap through a unique_ptr.
TppHintTimer::TppHintTimer(bool aShowMode, int aInterval)
    : m_showMode(aShowMode), m_timer(TppTimer::create(aInterval, [this] { TimerFired(); }))
{
}

void TppHintTimer::TimerFired()
{
    // The tag is a QPointer and becomes null when the panel is destroyed, in which case the timer
    // turns itself off instead of ticking on for nothing.
    TppDropDownPanel *panel = m_tag;
    if (!panel) {
        m_timer->SetEnabled(false);
        return;
    }
    if (m_showMode)
        panel->ShowFloatHint();
    else
        panel->HideFloatHint();
}

TppHintTimer &ppHintShowTimer()
{
    // A reference to the stored pointer, so the assignment below fills the shared slot. The
    // returned timer is valid until ppFreeFloatHint; a later call makes a new one, so callers
    // should not hold on to the reference.
    auto &timer = floatHint().showTimer;
    if (!timer)
        timer = std::make_unique<TppHintTimer>(true, 1000);
    return *timer;
}

TppHintTimer &ppHintPollTimer()
{
    auto &timer = floatHint().pollTimer;
    if (!timer)
        timer = std::make_unique<TppHintTimer>(false, 100);
    return *timer;
}

QLabel &ppFloatHintWindow()
{
    auto &window = floatHint().window;
    if (!window) {
        // The label has no parent and is owned by the unique_ptr alone. The tooltip palette is
        // copied once here, so later changes to it do not reach an existing window.
        window = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setPalette(QToolTip::palette());
        window->setAutoFillBackground(true);
        window->setFrameShape(QFrame::Box);
        window->setMargin(0);
        window->setAlignment(Qt::AlignCenter);
        window->hide();
    }
    return *window;
}

// The holder is a static that lasts until the program exits, but a widget must be destroyed while
// the application object still exists, so it is emptied explicitly. Calling this twice, or before
// anything was made, does nothing.
void ppFreeFloatHint()
{
    FloatHint &hint = floatHint();
    hint.showTimer.reset();
    hint.pollTimer.reset();
    hint.window.reset();
}

void ppForgetFloatHintPanel(TppDropDownPanel *aPanel)
{
    FloatHint &hint = floatHint();
    // Reads the slots directly because ppHintShowTimer and ppHintPollTimer would create the
    // timers. A timer tagged with another panel keeps running.
    for (TppHintTimer *timer : {hint.showTimer.get(), hint.pollTimer.get()})
        if (timer && timer->Tag() == aPanel) {
            timer->SetTag(nullptr);
            timer->Timer()->SetEnabled(false);
        }
}

// Nothing to prepare: the timers and the hint window are made on first use.
void ppToolWnInitialize() {}

void ppToolWnFinalize() { ppFreeFloatHint(); }

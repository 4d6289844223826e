// designer/ppToolWn_Button.cpp
// Toolbar buttons, drop-down panels, tearing off and the float hint.
#include "designer/ppToolWn.h"

#include "platform/vcl/Application.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {
// The arrow part of a split button: the rightmost 11 pixels take the press, and the picture
// leaves them free.
constexpr int kArrowWidth = 11;
// The grip strip's share of a panel: the controls sit this much lower while it shows.
constexpr int kGripHeight = 10;
// Copies in a torn-off window sit this much higher than in the panel; the window is the grip's
// height lower.
constexpr int kFloatShift = 8;

QList<QRect> screenRects()
{
    QList<QRect> rects;
    for (QScreen *screen : QGuiApplication::screens())
        rects.append(screen->geometry());
    return rects;
}
} // namespace

// ---- Buttons ------------------------------------------------------------------------------------

int ppNextGroupIndex(const QWidget *aParent)
{
    int largest = 0;
    if (aParent)
        for (const TppToolbarButton *b : aParent->findChildren<TppToolbarButton *>(Qt::FindDirectChildrenOnly))
            largest = std::max(largest, b->GroupIndex());
    return largest + 1;
}

TppToolbarButton::TppToolbarButton(QWidget *aParent) : QToolButton(aParent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QAbstractButton::clicked, this, [this] { vcl::guarded([this] { clickedByUser(); }); });
}

TppToolbarButton::~TppToolbarButton()
{
    if (TppToolbar *toolbar = GetToolbar())
        toolbar->ButtonClosedUp(this);
}

void TppToolbarButton::SetDown(bool aValue)
{
    if (m_down == aValue)
        return;
    m_down = aValue;
    if (aValue && m_groupIndex > 0 && parentWidget())
        for (TppToolbarButton *other : parentWidget()->findChildren<TppToolbarButton *>(Qt::FindDirectChildrenOnly))
            if (other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
                other->m_down = false;
                other->update();
            }
    update();
}

void TppToolbarButton::SetDropdownCombo(bool aValue)
{
    m_dropdownCombo = aValue;
    updateGeometry();
    update();
}

void TppToolbarButton::SetGlyph(const QPixmap &aGlyph)
{
    m_glyph = aGlyph;
    if (!aGlyph.isNull()) {
        setIconSize(aGlyph.deviceIndependentSize().toSize());
        setIcon(QIcon(aGlyph));
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        setIcon(QIcon());
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    updateGeometry();
    update();
}

void TppToolbarButton::SetDropDownPanel(TppDropDownPanel *aPanel)
{
    if (m_panel == aPanel)
        return;
    m_panel = aPanel;
    // A plain button with a panel toggles like a check button of a group of its own.
    if (aPanel && !m_dropdownCombo && m_groupIndex == 0) {
        if (parentWidget())
            m_groupIndex = ppNextGroupIndex(parentWidget());
        m_allowAllUp = true;
    }
}

TppToolbar *TppToolbarButton::GetToolbar() const { return qobject_cast<TppToolbar *>(parentWidget()); }

void TppToolbarButton::SetDroppedDown(bool aValue)
{
    TppDropDownPanel *panel = GetDropDownPanel();
    if (!panel)
        return;
    m_droppedDown = aValue;
    if (!aValue) {
        panel->hide();
        if (!m_dropdownCombo)
            SetDown(false);
        m_arrowPressed = false;
        update();
        return;
    }
    if (m_dropdownCombo) {
        SetDown(false);
        m_arrowPressed = true;
    } else {
        SetDown(true);
    }
    ShowDropDown();
    update();
}

void TppToolbarButton::DropDownShown()
{
    if (m_dropdownCombo)
        m_arrowPressed = true;
    else
        SetDown(true);
    m_droppedDown = true;
    update();
    if (TppToolbar *toolbar = GetToolbar())
        toolbar->ButtonDroppedDown(this);
}

void TppToolbarButton::DropDownClosed()
{
    if (m_dropdownCombo)
        m_arrowPressed = false;
    else
        SetDown(false);
    m_droppedDown = false;
    update();
    if (TppToolbar *toolbar = GetToolbar())
        toolbar->ButtonClosedUp(this);
}

void TppToolbarButton::ShowDropDown()
{
    TppDropDownPanel *panel = m_panel;
    if (!panel)
        return;
    panel->OnShowPanel = [this] { DropDownShown(); };
    panel->OnHidePanel = [this] { DropDownClosed(); };
    panel->OnEnterPanel = [this] {
        if (TppToolbar *toolbar = GetToolbar())
            toolbar->DropDownEntered(this);
    };
    panel->OnLeavePanel = [this] {
        if (TppToolbar *toolbar = GetToolbar())
            toolbar->DropDownLeft(this);
    };
    TppToolbar *toolbar = GetToolbar();
    const TppDropDownSide side = ppDropDownSide(toolbar ? toolbar->DockedTo() : std::nullopt);
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(QPoint(0, 0), QSize(1 << 20, 1 << 20));
    panel->adjustSize();
    panel->move(ppDropDownPosition(screenRect, button, side, panel->size()));
    panel->show();
    panel->raise();
}

void TppToolbarButton::clickedByUser()
{
    if (m_droppedDown) {
        SetDroppedDown(false);
        return;
    }
    TppDropDownPanel *panel = nullptr;
    if (!m_dropdownCombo || ppIsOverDropDownArrow(width(), m_mouseDownX))
        panel = GetDropDownPanel();
    if (panel) {
        SetDroppedDown(true);
        return;
    }
    Click();
}

void TppToolbarButton::Click()
{
    if (m_groupIndex > 0)
        SetDown(m_down && m_allowAllUp ? false : true);
    if (OnClick)
        OnClick(this);
}

TppToolbarButton *TppToolbarButton::CreateCopy(QWidget *aParent) const
{
    auto *copy = new TppToolbarButton(aParent);
    copy->setGeometry(geometry());
    copy->SetGroupIndex(m_groupIndex);
    copy->SetAllowAllUp(m_allowAllUp);
    copy->SetDropdownCombo(m_dropdownCombo);
    copy->SetTag(m_tag);
    copy->setText(text());
    copy->setToolTip(toolTip());
    copy->setFont(font());
    copy->SetGlyph(m_glyph);
    copy->SetDown(m_down);
    copy->setEnabled(isEnabled());
    return copy;
}

QSize TppToolbarButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    if (m_dropdownCombo)
        size.rwidth() += kArrowWidth;
    return size;
}

void TppToolbarButton::mousePressEvent(QMouseEvent *aEvent)
{
    m_mouseDownX = aEvent->position().toPoint().x();
    QToolButton::mousePressEvent(aEvent);
    if (m_dropdownCombo && m_droppedDown)
        m_arrowPressed = true;
}

void TppToolbarButton::enterEvent(QEnterEvent *aEvent)
{
    QToolButton::enterEvent(aEvent);
    vcl::guarded([this] {
        TppToolbar *toolbar = GetToolbar();
        if (!toolbar)
            return;
        // With one drop-down open, resting on another drop-down button opens that one instead.
        if (toolbar->DropDownButton() && toolbar->DropDownButton() != this && !m_droppedDown && GetDropDownPanel())
            SetDroppedDown(true);
        toolbar->DropDownEntered(this);
    });
}

void TppToolbarButton::leaveEvent(QEvent *aEvent)
{
    QToolButton::leaveEvent(aEvent);
    vcl::guarded([this] {
        TppToolbar *toolbar = GetToolbar();
        if (!m_droppedDown || !m_panel || !toolbar)
            return;
        if (!ppCursorReachesPanel(m_panel->frameGeometry(), QCursor::pos()))
            toolbar->DropDownLeft(this);
    });
}

void TppToolbarButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (m_down) {
        option.state |= QStyle::State_On;
        option.state &= ~QStyle::State_Raised;
    }
    if (!m_dropdownCombo) {
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        return;
    }
    // A split button: the picture centred in the main part, the arrow part drawn beside it with
    // its own pressed look, so the user sees which part opens the palette.
    const QRect arrowRect(width() - kArrowWidth, 0, kArrowWidth, height());
    QStyleOptionToolButton main = option;
    main.rect = rect().adjusted(0, 0, -kArrowWidth, 0);
    const bool hot = option.state.testFlag(QStyle::State_MouseOver) && isEnabled();
    if (m_arrowPressed)
        main.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    painter.drawComplexControl(QStyle::CC_ToolButton, main);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = arrowRect;
    arrow.state = option.state & ~(QStyle::State_Sunken | QStyle::State_On);
    if (m_arrowPressed)
        arrow.state |= QStyle::State_Sunken | QStyle::State_On;
    if (hot || m_arrowPressed) {
        arrow.state |= QStyle::State_Raised | QStyle::State_AutoRaise;
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, arrow);
    }
    arrow.rect = arrowRect.adjusted(2, height() / 2 - 3, -2, -(height() / 2 - 3));
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

// ---- Float window -------------------------------------------------------------------------------

TppFloatWindow::TppFloatWindow(QWidget *aParent) : QWidget(aParent, Qt::Tool | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TppFloatWindow::showEvent(QShowEvent *aEvent)
{
    QWidget::showEvent(aEvent);
    vcl::guarded([this] {
        if (OnVisibleChanged)
            OnVisibleChanged(true);
    });
}

void TppFloatWindow::hideEvent(QHideEvent *aEvent)
{
    StopFollowing();
    QWidget::hideEvent(aEvent);
    vcl::guarded([this] {
        if (OnVisibleChanged)
            OnVisibleChanged(false);
    });
}

void TppFloatWindow::FollowPointer(const QPoint &aPointer)
{
    m_following = true;
    m_grabTries = 0;
    // Kept from the window's inside, not its frame: a window manager frames the window only once
    // it shows, and the pointer must stay on the same control whatever frame comes.
    m_pointerOffset = aPointer - geometry().topLeft();
    // The window takes the pointer once the window system has it: while it is being shown it
    // cannot take it yet, and the press that tore it off belongs to the panel that goes.
    QMetaObject::invokeMethod(this, [this] { vcl::guarded([this] { TakePointer(); }); }, Qt::QueuedConnection);
}

void TppFloatWindow::TakePointer()
{
    if (!m_following || !isVisible())
        return;
    if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        // Let go before the window could take the pointer: it stays where it is.
        StopFollowing();
        return;
    }
    // Wayland lets no program place its windows: there only the compositor's own move can carry
    // the window, and it carries it to where the button is released.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (QWindow *handle = windowHandle())
            handle->startSystemMove();
        StopFollowing();
        return;
    }
    grabMouse();
    // A window manager maps the window itself, a moment after the program shows it, and until
    // then the window system refuses it the pointer: only what reaches the program's own windows
    // would come to it. Off them the window would stop, the release would never come, and the next
    // click anywhere would end the move instead of doing its work. So the pointer is taken again
    // once the window is on the screen (for a few seconds at most).
    constexpr int kTryEvery = 20; // milliseconds
    constexpr int kTries = 250;
    if (QWindow *handle = windowHandle(); handle && !handle->isExposed() && ++m_grabTries < kTries)
        QTimer::singleShot(kTryEvery, this, [this] { vcl::guarded([this] { TakePointer(); }); });
}

void TppFloatWindow::StopFollowing()
{
    m_following = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void TppFloatWindow::mouseMoveEvent(QMouseEvent *aEvent)
{
    if (!m_following) {
        QWidget::mouseMoveEvent(aEvent);
        return;
    }
    const QPoint pointer = aEvent->globalPosition().toPoint();
    const bool held = aEvent->buttons().testFlag(Qt::LeftButton);
    vcl::guarded([&] {
        if (held)
            MoveInsideTo(pointer - m_pointerOffset);
        else
            StopFollowing(); // the release went elsewhere
    });
}

void TppFloatWindow::mouseReleaseEvent(QMouseEvent *aEvent)
{
    if (!m_following || aEvent->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(aEvent);
        return;
    }
    const QPoint pointer = aEvent->globalPosition().toPoint();
    vcl::guarded([&] {
        MoveInsideTo(pointer - m_pointerOffset);
        StopFollowing();
    });
}

void TppFloatWindow::MoveInsideTo(const QPoint &aTopLeft)
{
    // move() places the frame; the frame's top left lies this far from the inside's.
    move(aTopLeft + (pos() - geometry().topLeft()));
}

// ---- Drop-down panels ---------------------------------------------------------------------------

TppDropDownPanel::TppDropDownPanel(QWidget *aParent)
    : QFrame(aParent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // Showing the panel must not take the activation from the designer, or the toolbar's
    // buttons would stop reacting to the mouse while it is open. A popup would grab the mouse and
    // close on the first click elsewhere, which rules out moving across the toolbar's buttons; a
    // tool-tip window neither grabs nor activates, and Wayland places it beside its parent window,
    // which it does for no free-standing tool window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setMouseTracking(true);
    hide();
}

TppDropDownPanel::~TppDropDownPanel()
{
    FreeFloatWindow();
    // The shared hint timers must not fire for a panel that is gone.
    ppForgetFloatHintPanel(this);
}

void TppDropDownPanel::SetShowGrip(bool aValue)
{
    if (m_showGrip == aValue)
        return;
    m_showGrip = aValue;
    const int shift = aValue ? kGripHeight : -kGripHeight;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() + shift);
    setFixedHeight(height() + shift);
    update();
}

QRect TppDropDownPanel::GripRect() const { return QRect(QPoint(3, 3), QPoint(width() - 3 - 1, 8 - 1)); }

bool TppDropDownPanel::IsOverGrip(const QPoint &aPoint) const { return m_showGrip && GripRect().contains(aPoint); }

void TppDropDownPanel::PaintGrip(QPainter &aPainter)
{
    const QPalette::ColorGroup group = m_gripHot ? QPalette::Active : QPalette::Inactive;
    const QRect grip = GripRect();
    aPainter.fillRect(grip, palette().color(group, QPalette::Highlight));
    // A row of dots says the strip can be dragged.
    aPainter.setPen(palette().color(group, QPalette::HighlightedText));
    for (int x = grip.center().x() - 8; x <= grip.center().x() + 8; x += 4)
        aPainter.drawPoint(x, grip.center().y());
}

void TppDropDownPanel::paintEvent(QPaintEvent *aEvent)
{
    QFrame::paintEvent(aEvent);
    if (m_showGrip) {
        QPainter painter(this);
        PaintGrip(painter);
    }
}

void TppDropDownPanel::MouseMovedTo(const QPoint &aPoint, bool aLeftButtonHeld)
{
    if (!m_showGrip)
        return;
    const bool hot = IsOverGrip(aPoint);
    if (hot == m_gripHot)
        return;
    m_gripHot = hot;
    if (!hot && aLeftButtonHeld && !m_tearingOff) {
        // The drag goes on with the torn-off window from the pointer's place here.
        m_tearOffPointer = mapToGlobal(aPoint);
        TearOff();
    } else if (!m_tearingOff)
        update();
}

void TppDropDownPanel::mouseMoveEvent(QMouseEvent *aEvent)
{
    QFrame::mouseMoveEvent(aEvent);
    const QPoint point = aEvent->position().toPoint();
    const bool held = aEvent->buttons().testFlag(Qt::LeftButton);
    vcl::guarded([&] { MouseMovedTo(point, held); });
}

void TppDropDownPanel::enterEvent(QEnterEvent *aEvent)
{
    QFrame::enterEvent(aEvent);
    vcl::guarded([this] {
        if (OnEnterPanel)
            OnEnterPanel();
        if (ppFloatHintWindow().isVisible()) {
            ShowFloatHint();
            return;
        }
        ppHintShowTimer().Timer()->SetEnabled(true);
        ppHintPollTimer().Timer()->SetEnabled(false);
        ppHintShowTimer().SetTag(this);
    });
}

void TppDropDownPanel::leaveEvent(QEvent *aEvent)
{
    QFrame::leaveEvent(aEvent);
    vcl::guarded([this] {
        // Moving onto one of the panel's own controls is not leaving it.
        if (!childAt(mapFromGlobal(QCursor::pos())) && OnLeavePanel)
            OnLeavePanel();
        if (ppHintShowTimer().Tag() == this && ppFloatHintWindow().isVisible()) {
            ppHintShowTimer().SetTag(nullptr);
            ppHintPollTimer().Timer()->SetEnabled(true);
        }
        if (m_gripHot) {
            m_gripHot = false;
            update();
        }
    });
}

void TppDropDownPanel::showEvent(QShowEvent *aEvent)
{
    QFrame::showEvent(aEvent);
    vcl::guarded([this] {
        if (OnShowPanel)
            OnShowPanel();
    });
}

void TppDropDownPanel::hideEvent(QHideEvent *aEvent)
{
    QFrame::hideEvent(aEvent);
    vcl::guarded([this] {
        m_gripHot = false;
        if (OnHidePanel)
            OnHidePanel();
    });
}

void TppDropDownPanel::ShowFloatHint()
{
    if (FloatHint.isEmpty())
        return;
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (!IsOverGrip(cursor)) {
        HideFloatHint();
        return;
    }
    ppHintShowTimer().SetTag(this);
    ppHintPollTimer().SetTag(this);
    ppHintShowTimer().Timer()->SetEnabled(false);
    ppHintPollTimer().Timer()->SetEnabled(true);
    QLabel &hint = ppFloatHintWindow();
    hint.setFont(font());
    hint.setText(FloatHint);
    const QFontMetrics metrics(hint.font());
    const QPoint topLeft = mapToGlobal(QPoint(cursor.x(), 12)) + QPoint(0, 5);
    hint.setGeometry(QRect(topLeft, QSize(metrics.horizontalAdvance(FloatHint) + 6, metrics.height() + 2)));
    hint.show();
    hint.raise();
}

void TppDropDownPanel::HideFloatHint()
{
    if (IsOverGrip(mapFromGlobal(QCursor::pos())) && isVisible())
        return;
    for (TppHintTimer *timer : {&ppHintShowTimer(), &ppHintPollTimer()}) {
        timer->SetTag(nullptr);
        timer->Timer()->SetEnabled(false);
    }
    ppFloatHintWindow().hide();
}

QWidget *TppDropDownPanel::CreateFloatingCopy(QWidget *aControl, QWidget *aFloatWindow)
{
    if (auto *button = qobject_cast<TppToolbarButton *>(aControl))
        return button->CreateCopy(aFloatWindow);
    if (auto *line = qobject_cast<QFrame *>(aControl); line && !qobject_cast<TppDropDownPanel *>(aControl)) {
        auto *copy = new QFrame(aFloatWindow);
        copy->setFrameShape(line->frameShape());
        copy->setFrameShadow(line->frameShadow());
        copy->setGeometry(line->geometry());
        return copy;
    }
    return nullptr;
}

void TppDropDownPanel::CreateFloatWindow()
{
    if (m_floatWindow)
        return;
    m_floatWindow = new TppFloatWindow(parentWidget());
    m_floatWindow->setWindowTitle(FloatCaption());
    m_floatWindow->setFont(font());
    m_floatWindow->setFixedSize(width(), height() - kGripHeight);
    m_floatWindow->move(-10000, -10000);
    m_floatWindow->OnVisibleChanged = [this](bool aVisible) { FloatWindowVisibleChanged(aVisible); };
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QWidget *copy = CreateFloatingCopy(child, m_floatWindow);
        if (!copy)
            continue;
        copy->move(child->x(), child->y() - kFloatShift);
        copy->setVisible(!child->isHidden());
    }
    if (OnFloatWindowCreated)
        OnFloatWindowCreated(m_floatWindow);
}

void TppDropDownPanel::FreeFloatWindow()
{
    delete m_floatWindow;
    m_floatWindow = nullptr;
}

void TppDropDownPanel::TearOff()
{
    if (!m_floatWindow)
        CreateFloatWindow();
    if (OnTearOff)
        OnTearOff();
    if (m_floatWindow->isVisible())
        m_floatWindow->hide();
    m_tearingOff = true;
    // The copies take the panel's place on the screen: the window's client area starts where the
    // controls moved up to, so nothing jumps under the mouse.
    const QRect client(mapToGlobal(QPoint(0, kFloatShift)), m_floatWindow->size());
    m_floatWindow->setGeometry(QRect(ppKeepOnScreens(client, screenRects()), client.size()));
    m_floatWindow->show();
}

void TppDropDownPanel::FloatWindowVisibleChanged(bool aVisible)
{
    if (aVisible && OnFloatWindowShow)
        OnFloatWindowShow(m_floatWindow);
    if (!aVisible && OnFloatWindowHide)
        OnFloatWindowHide(m_floatWindow);
    if (!m_tearingOff || !aVisible)
        return;
    m_tearingOff = false;
    // The drag that tore the panel off goes on with the window: it follows the mouse from here
    // and stays where the button is released.
    m_floatWindow->FollowPointer(std::exchange(m_tearOffPointer, std::nullopt).value_or(QCursor::pos()));
    hide();
}

// platform/vcl/Forms.cpp
#include "platform/vcl/Forms.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace vcl {

// Runs a window through its life as a component: registered on creation, shown, activated, closed
// or run modally, then freed. Showing and releasing partly work through posted messages, which
// come back to handlers set up at creation. A modal run spins a local event loop; the modal result
// is what wakes it, and the close questions are then asked by the run itself, not by the window's
// close event. Most entry points from Qt pass through guarded before they reach the event
// handlers. The last part keeps one application-wide cursor on top of Qt's override stack.
VCL_DEFINE_CLASS_NAMED(Form, "TForm")

Form::Form() = default;
Form::~Form() = default;

void Form::create(Component *owner)
{
    Component::create(owner);
    Application::addGlobalComponent(this);
    // Receives the message showEvent posts; a release request arrives the same way through the
    // handler below.
    onMessage(CM_ACTIVATE, [this](Message &) { activateOnce(); });
    onMessage(CM_RELEASE, [this](Message &) { free(); });
}

// OnDestroy fires first, while the child widgets and the global registration are still in place
// for its handler.
void Form::destroy()
{
    destroying();
    OnDestroy(this);
    // A form freed while its modal loop runs (a handler freed it) must not leave the loop waiting.
    if (m_modalLoop)
        m_modalLoop->quit();
    // Controls go before components: a grid leaves its data source while the source still exists.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Only direct children are listed, because deleting one also deletes its own descendants; a
    // recursive list would hold dangling pointers.
    for (QWidget *child : children)
        delete child;
    Application::removeGlobalComponent(this);
    Component::destroy();
}

void Form::setName(const QString &newName)
{
    Component::setName(newName);
    // Reads the name back from the component, so the window carries the name that was actually
    // kept.
    setObjectName(name());
}

void Form::setModalResult(int result)
{
    // The result is stored before quitting because showModal reads it as soon as its loop returns.
    // Zero only clears the result and lets the loop wait on.
    m_modalResult = result;
    if (result != 0 && m_modalLoop)
        m_modalLoop->quit();
}

void Form::setBorderStyle(BorderStyle style) { m_borderStyle = style; }

QPoint Form::screenCenter() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return pos();
    const QRect area = screen->geometry();
    // An 801 x 600 form on a 1920 x 1080 screen gets x = 960 - 400.5 = 559.5, cut to 559, and y =
    // 540 - 300 = 240.
    return QPoint(int(std::trunc(area.width() / 2.0 - width() / 2.0)),
                  int(std::trunc(area.height() / 2.0 - height() / 2.0)));
}

void Form::showForm()
{
    if (m_borderStyle == bsDialog || m_borderStyle == bsSingle || m_borderStyle == bsToolWindow)
        setFixedSize(size());
    // Moved before show, so the window does not appear in one place and then jump.
    if (m_position == poScreenCenter || m_position == poDesktopCenter)
        move(screenCenter());
    show();
    raise();
    activateWindow();
}

void Form::hideForm() { hide(); }

int Form::showModal()
{
    if (isVisible() || m_modalLoop)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    const QPointer<QWidget> previous = QApplication::activeWindow();
    // Taken while the form surely exists: after the loop its members may be gone, and the serial
    // tells it from a later object at the same address.
    const uint64_t mySerial = serial();
    QEventLoop loop;
    m_modalLoop = &loop;
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);

    CloseAction action = caHide;
    // Runs however the loop is left, also when OnCloseQuery or OnClose raise.
    struct Restore
    {
        Form *form;
        uint64_t serial;
        QPointer<QWidget> previous;
        ~Restore()
        {
            // The loop is a local of showModal, so the pointer to it must be cleared before it
            // goes. Hiding comes before the modality change because Qt applies such a change only
            // to a window that is not showing.
            if (Component::isAlive(form, serial)) {
                form->m_modalLoop = nullptr;
                form->hide();
                form->setWindowModality(Qt::NonModal);
            }
            if (previous && previous->isVisible())
                previous->activateWindow();
        }
    } restore{this, mySerial, previous};

    showForm();
    for (;;) {
        // A result already set while the form was being shown, by OnShow for example, skips the
        // wait; a quit sent before exec would be lost.
        if (m_modalResult == 0)
            loop.exec();
        // The form was freed during the wait, so no member may be touched from here on.
        if (!Component::isAlive(this, mySerial))
            return mrCancel;
        if (m_modalResult == 0)
            continue;
        if (!closeQuery()) {
            // Without the reset the next pass would skip the wait and ask again at once, over and
            // over.
            m_modalResult = 0;
            continue;
        }
        // Set afresh each round, since an earlier refusal left caNone here. Only caNone keeps the
        // form open; caMinimize ends the run like caHide.
        action = caHide;
        doClose(action);
        if (action == caNone) {
            m_modalResult = 0;
            continue;
        }
        break;
    }
    const int result = m_modalResult;
    if (action == caFree)
        release();
    return result;
}

bool Form::closeQuery()
{
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void Form::doClose(CloseAction &action) { OnClose(this, action); }

void Form::closeForm()
{
    if (m_modalLoop) {
        setModalResult(mrCancel);
        return;
    }
    close();
}

void Form::release()
{
    if (m_releasing)
        return;
    // Repeated calls post a single CM_RELEASE, so the form is freed once.
    m_releasing = true;
    post(CM_RELEASE, 0, 0);
}

void Form::setButtonModalResult(QAbstractButton *button, int result)
{
    // With the form as context object, Qt drops the connection when the form goes.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, result] { guarded([&] { setModalResult(result); }); });
    if (result == mrCancel)
        m_cancelButton = button;
}

void Form::activate() { OnActivate(this); }
void Form::deactivate() { OnDeactivate(this); }
void Form::doShow() { OnShow(this); }

void Form::activateOnce()
{
    // Both the posted message and Qt's own window activation lead here; the first to arrive fires
    // OnActivate and the other finds m_active set. A message that arrives after the form was
    // hidden does nothing.
    if (m_active || !isVisible())
        return;
    m_active = true;
    activate();
}

bool Form::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        guarded([this] { activateOnce(); });
        break;
    case QEvent::WindowDeactivate:
        guarded([this] {
            if (!m_active)
                return;
            m_active = false;
            deactivate();
        });
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Form::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    guarded([this] {
        doShow();
        // The platform activated a form right after showing it. Posting the first activation lets
        // the window paint before long work started from OnActivate (a print) begins.
        if (!m_active && !m_activationPosted) {
            m_activationPosted = true;
            post(CM_ACTIVATE, 0, 0);
        }
    });
}

void Form::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Cleared so that the next showing posts and fires its activation again. A window deactivation
    // that comes after hiding finds m_active false and fires no OnDeactivate.
    m_active = false;
    m_activationPosted = false;
}

void Form::closeEvent(QCloseEvent *e)
{
    // Refused by default: only the caHide and caFree branches accept, so a handler that says no or
    // raises leaves the window open.
    e->ignore();
    guarded([&] {
        if (m_modalLoop) {
            // The loop asks OnCloseQuery and closes the form itself.
            setModalResult(mrCancel);
            return;
        }
        if (!closeQuery())
            return;
        CloseAction action = caHide;
        doClose(action);
        // The main form that closes ends the program, whatever other windows are still open.
        if ((action == caHide || action == caFree) && Application::mainForm() == this)
            Application::terminate();
        switch (action) {
        case caNone:
            break;
        case caHide:
            e->accept();
            break;
        case caFree:
            e->accept();
            // Freed later through the message queue, because Qt is still working on this widget
            // when the handler returns.
            release();
            break;
        case caMinimize:
            showMinimized();
            break;
        }
    });
}

QPushButton *Form::returnButton() const
{
    const auto pressable = [this](QPushButton *aButton) {
        // The window test leaves out buttons of child dialogs, which findChildren also returns but
        // which are windows of their own.
        return aButton && aButton->window() == this && aButton->isVisible() && aButton->isEnabled();
    };
    // A button with the focus is the one Return means, as on any desktop.
    if (auto *focused = qobject_cast<QPushButton *>(focusWidget()); pressable(focused))
        return focused;
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->isDefault() && pressable(button))
            return button;
    return nullptr;
}

void Form::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && m_cancelButton && m_cancelButton->isEnabled()) {
        guarded([this] { m_cancelButton->click(); });
        return;
    }
    // Return reaches the form only when the control with the focus left it: controls that use
    // Return (a multi-line edit, an item edited in place, a combo box's open list) take it.
    const bool returnKey = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (returnKey) {
        if (QPushButton *button = returnButton()) {
            // An edit that could take its text has said editingFinished for this Return already:
            // its value is in, or was refused with a message; OK must not take it a second time.
            auto *edit = qobject_cast<QLineEdit *>(focusWidget());
            // QLineEdit does not emit editingFinished for text its validator refuses, so such an
            // edit is not recorded as finished.
            m_editFinishedByReturn = edit && edit->hasAcceptableInput() ? edit : nullptr;
            // The click may free the form, so the member is reset only if the form is still there.
            const QPointer<Form> self(this);
            guarded([button] { button->click(); });
            if (self)
                m_editFinishedByReturn = nullptr;
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

// ---- Screen

namespace {
TCursor g_cursor = crDefault;
// Tells whether setCursor has put an override of its own on Qt's stack.
bool g_cursorOverridden = false;
} // namespace

TCursor Screen::cursor() { return g_cursor; }

void Screen::setCursor(TCursor cursor)
{
    if (cursor == g_cursor)
        return;
    // Recorded even when no GUI application exists, so the getter still answers the last value
    // set.
    g_cursor = cursor;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (cursor == crDefault) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        g_cursorOverridden = false;
        return;
    }
    // Changing the top entry keeps the stack from growing: crHourGlass followed by crDrag leaves
    // one override. The second test covers an override that other code has already popped.
    if (g_cursorOverridden && QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(cursorShape(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(cursorShape(cursor)));
        g_cursorOverridden = true;
    }
}

Qt::CursorShape Screen::cursorShape(TCursor cursor)
{
    struct Pair
    {
        TCursor cursor;
        Qt::CursorShape shape;
    };
    static const Pair kShapes[] = {
        {crDefault, Qt::ArrowCursor},         {crArrow, Qt::ArrowCursor},      {crCross, Qt::CrossCursor},
        {crIBeam, Qt::IBeamCursor},           {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeNS, Qt::SizeVerCursor},
        {crSizeNWSE, Qt::SizeFDiagCursor},    {crSizeWE, Qt::SizeHorCursor},   {crUpArrow, Qt::UpArrowCursor},
        {crHourGlass, Qt::WaitCursor},        {crDrag, Qt::DragCopyCursor},    {crNoDrop, Qt::ForbiddenCursor},
        {crHSplit, Qt::SplitHCursor},         {crVSplit, Qt::SplitVCursor},    {crNo, Qt::ForbiddenCursor},
        {crAppStart, Qt::BusyCursor},         {crHelp, Qt::WhatsThisCursor},   {crHandPoint, Qt::PointingHandCursor},
        {crSizeAll, Qt::SizeAllCursor},
    };
    for (const Pair &p : kShapes)
        if (p.cursor == cursor)
            return p.shape;
    return Qt::ArrowCursor;
}

// Null also when the active window is not a Form, such as a plain Qt dialog.
Form *Screen::activeForm() { return dynamic_cast<Form *>(QApplication::activeWindow()); }

} // namespace vcl

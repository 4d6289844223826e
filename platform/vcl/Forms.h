// platform/vcl/Forms.h
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Event.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QEventLoop;
class QPushButton;

namespace vcl {

/// What happens to a form that closes: nothing (it stays open), hidden, freed, minimized.
enum CloseAction { caNone, caHide, caFree, caMinimize };
/// Where a form appears when it is shown.
enum Position { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
/// The frame of a form; bsDialog and bsSingle forms cannot be resized by the user.
enum BorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

using CloseQueryEvent = Event<void(Object *Sender, bool &CanClose)>;
using CloseEvent = Event<void(Object *Sender, CloseAction &Action)>;

/// A top-level window that is also a component: it owns the non-visual components made with it as
/// owner, and is registered with the application while it lives, so that dotted references such
/// as "Form1.ppDBPipeline1" find it. Made with vcl::make<T>(owner) and freed with free(), never with
/// delete: destroying frees the child widgets first, then the owned components, last made first.
///
/// It is also a message target (the window handle of the platform's forms): designer messages are
/// performed or posted to it.
///
/// Modal use: showModal runs its own event loop until ModalResult becomes nonzero (a button bound
/// with setButtonModalResult, code, a timer); OnCloseQuery may refuse, then the loop goes on. An
/// error raised by a handler while the loop runs is shown and the loop goes on.
///
/// Keys: Escape clicks the cancel button. Return (and Enter) presses the button that has the
/// focus, or else the default button (QPushButton::setDefault), from any control that leaves
/// Return to its window: an edit, a list, a closed combo box, a check box. Controls that use
/// Return themselves keep it: a multi-line edit, an item being edited in place, a combo box's
/// open list, an edit with a Return handler of its own that takes the key.
///
/// Events, in the order they fire: OnShow when the window is shown; OnActivate after it (the first
/// activation is posted once the window is shown, so that long work inside OnActivate runs with the
/// window painted), and on each later activation; OnDeactivate; OnCloseQuery and OnClose when it
/// closes; OnDestroy when it is freed.
class Form : public QWidget, public Component, public MessageTarget
{
    Q_OBJECT
    VCL_CLASS(Form, Component)
public:
    Form();
    ~Form() override;
    void create(Component *owner) override;
    void destroy() override;

    /// The component name is also the window's object name.
    void setName(const QString &newName) override;
    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    int modalResult() const { return m_modalResult; }
    /// A nonzero value ends a running showModal loop (after OnCloseQuery agrees).
    void setModalResult(int result);
    Position position() const { return m_position; }
    void setPosition(Position position) { m_position = position; }
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);

    /// Shows the form application-modal and waits until ModalResult is set; answers it. The window
    /// that was active before gets the focus back.
    int showModal();
    /// True while showModal runs.
    bool isModal() const { return m_modalLoop != nullptr; }
    /// Shows the form modelessly (OnShow, then the posted first activation).
    void showForm();
    /// Hides the form without closing it.
    void hideForm();
    /// Closes the form: OnCloseQuery, then OnClose with caHide (caFree for nothing else here);
    /// caHide hides, caFree releases, caNone keeps it open. Inside showModal it sets ModalResult to
    /// mrCancel instead, and the loop closes the form.
    void closeForm();
    /// Frees the form once the messages already queued for it have been handled; safe to call
    /// from the form's own event handlers.
    void release();

    /// Clicking `button` sets ModalResult to `result`; an mrCancel button also answers Escape.
    void setButtonModalResult(QAbstractButton *button, int result);
    /// The left and top that centre this form on the primary screen (fractions cut off).
    QPoint screenCenter() const;

    /// Asks OnCloseQuery; true when the form may close.
    virtual bool closeQuery();
    /// The button Return presses now: the enabled push button with the focus, else the form's
    /// shown and enabled default button; null when there is none.
    QPushButton *returnButton() const;

    NotifyEvent OnCreate;
    NotifyEvent OnShow;
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    CloseQueryEvent OnCloseQuery;
    CloseEvent OnClose;
    NotifyEvent OnDestroy;

protected:
    /// Fires OnActivate; called once per activation.
    virtual void activate();
    virtual void deactivate();
    /// Fires OnShow.
    virtual void doShow();
    /// Fires OnClose with `action` and answers what it chose.
    virtual void doClose(CloseAction &action);

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// The edit that the Return now pressing a button has already finished (it said
    /// editingFinished before it left the key to the form); null at any other time. OK handlers
    /// that finish the focused edit themselves leave this one alone, so that its value is taken
    /// (or refused) once.
    QWidget *editFinishedByReturn() const { return m_editFinishedByReturn; }

private:
    void activateOnce();

    int m_modalResult = 0;
    Position m_position = poDesigned;
    BorderStyle m_borderStyle = bsSizeable;
    QEventLoop *m_modalLoop = nullptr;
    bool m_active = false;
    bool m_activationPosted = false;
    bool m_releasing = false;
    QPointer<QAbstractButton> m_cancelButton;
    QPointer<QWidget> m_editFinishedByReturn;
};

// The platform's cursor numbers beyond crDefault and crHourGlass (Graphics.h).
constexpr TCursor crArrow{-2};
constexpr TCursor crCross{-3};
constexpr TCursor crIBeam{-4};
constexpr TCursor crSizeNESW{-6};
constexpr TCursor crSizeNS{-7};
constexpr TCursor crSizeNWSE{-8};
constexpr TCursor crSizeWE{-9};
constexpr TCursor crUpArrow{-10};
constexpr TCursor crDrag{-12};
constexpr TCursor crNoDrop{-13};
constexpr TCursor crHSplit{-14};
constexpr TCursor crVSplit{-15};
constexpr TCursor crNo{-18};
constexpr TCursor crAppStart{-19};
constexpr TCursor crHelp{-20};
constexpr TCursor crHandPoint{-21};
constexpr TCursor crSizeAll{-22};

/// The screen as the program sees it: the application-wide cursor. Setting a cursor puts one
/// override cursor in place (replacing ours); crDefault removes every override. The getter answers
/// the last value set, so "remember, show the hourglass, restore" works.
class Screen
{
public:
    static TCursor cursor();
    static void setCursor(TCursor cursor);
    /// The Qt shape for a cursor number (arrow for unknown numbers).
    static Qt::CursorShape cursorShape(TCursor cursor);
    /// The active top-level form, or null.
    static Form *activeForm();
};

} // namespace vcl

// platform/vcl/Application.h
#pragma once
#include <QApplication>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QTranslator;

namespace vcl {

class Component;

/// The program as a whole: its title, its folder, its top-level components (forms and data
/// modules, found by name for dotted references such as "Form1.ppDBPipeline1") and the one place
/// where an error that escaped an event handler is shown.
class Application
{
public:
    static QString title();
    static void setTitle(const QString &title);
    /// The program file and its folder (with a trailing separator).
    static QString exeName();
    static QString exeFolder();

    static Component *mainForm();
    /// A new main form also starts the program anew: terminated() is false again.
    static void setMainForm(Component *form);
    /// Ends the program: the main form closed. Every running message loop ends, and a wait on
    /// something outside the program gives up.
    static void terminate();
    /// True once terminate() has run for the current main form.
    static bool terminated();
    /// Registers a control that ends the program (the main window's exit button): it takes the
    /// user's input even while a UserInputHold refuses all other input.
    static void addExitControl(QWidget *control);
    /// Forms and data modules register here while they live.
    static void addGlobalComponent(Component *component);
    static void removeGlobalComponent(Component *component);
    /// The registered top-level component of that name (case-insensitive), or null.
    static Component *findGlobalComponent(const QString &name);
    /// The live forms and data modules, in the order they registered.
    static QList<Component *> globalComponents();

    /// Shows `e` in a message box titled with the program's title (stop icon, OK). EAbort is
    /// silent. A '.' is added when the text ends in a character above '.'.
    static void handleException(const std::exception &e);
    static void handleUnknownException();
    /// The message text handleException shows for `message`.
    static QString exceptionMessageText(const QString &message);
    /// Replaces the message box (tests record the text instead). Null restores the message box.
    static void setExceptionPresenter(std::function<void(const QString &title, const QString &text)> presenter);

    /// Reads a text of the program's UI text table: text `ident` with its placeholder tags ("<name>")
    /// filled, `values` in the order of `tags`.
    using TextSource = std::function<QString(int ident, const QStringList &values, const QStringList &tags)>;
    /// Installs the program's text table for the texts the platform shows (null removes it).
    static void setTextSource(TextSource source);
    /// Text `ident` of the program's table, filled; `fallback` (the platform's own words, already
    /// filled) when no table is installed or it has no such text.
    static QString text(int ident, const QStringList &values, const QStringList &tags, const QString &fallback);

    /// Lets queued window-system events run (long work calls it so the user can cancel).
    static void processMessages();

    /// Installs Qt's own translations (file dialogs, message box buttons, the printer dialogs)
    /// for the language of `locale` from Qt's translations folder, with the message boxes' titles
    /// in that language. Answers the translator, owned by the application, or null when Qt has
    /// none for that language (its texts stay English).
    static QTranslator *installQtTranslations(const QLocale &locale);

    /// Screen pixels per inch: a fixed setting, 96 unless configured, never read from the screen,
    /// so that stored sizes convert the same on every machine.
    static int screenPixelsPerInch();
    static void setScreenPixelsPerInch(int ppi);
};

/// While it lives, the windows go on painting but the user's clicks, keys, wheel turns and shortcuts
/// are refused, and so is closing a window from its title bar. A wait on something outside the
/// program (a database server that does not answer) holds one, so that nothing acts on work half
/// done. The way out stays open: the program's exit controls and the main form's close still work
/// (see Application::terminate), and the wait gives up when the program ends.
class UserInputHold : public QObject
{
public:
    UserInputHold();
    ~UserInputHold() override;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;
};

/// Runs `fn` and shows any exception that escapes it through Application::handleException. Every
/// slot, event override, timer and posted event of the program runs inside it.
template <class F>
void guarded(F &&fn) noexcept
{
    try {
        fn();
    } catch (const std::exception &e) {
        Application::handleException(e);
    } catch (...) {
        Application::handleUnknownException();
    }
}

/// The Qt application object of the program: the last safety net for an exception that escaped a
/// handler without its own guard.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace vcl

// platform/vcl/Application.cpp
#include "platform/vcl/Application.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Path.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWindow>

namespace vcl {

namespace {
// Keeps the program-wide state behind the static Application calls, reports escaped exceptions and
// refuses user input during waits. The variables below are the shared state: components, exit
// controls and the main form register in them, and the lookups and the input filter read them.
// GuardedApplication::notify delivers events inside guarded(), which passes an escaped exception
// to handleException, and that ends in the presenter, a message box or the log. A UserInputHold
// filters events on the application object before their receivers see them, and consults the exit
// controls and the main form to decide what still gets through.
QString g_title;
Component *g_mainForm = nullptr;
bool g_terminated = false;
// QPointer turns null when its widget is destroyed, so a dead control can never match a later
// widget at the same address.
QList<QPointer<QWidget>> g_exitControls;
Application::TextSource g_textSource;
QList<Component *> g_globals;
std::function<void(const QString &, const QString &)> g_presenter;
int g_pixelsPerInch = 96;
} // namespace

QString Application::title()
{
    if (!g_title.isEmpty())
        return g_title;
    return Path::changeFileExt(Path::extractFileName(exeName()), QString());
}

void Application::setTitle(const QString &title) { g_title = title; }

QString Application::exeName() { return QCoreApplication::applicationFilePath(); }

QString Application::exeFolder()
{
    return Path::includeTrailingDelimiter(QCoreApplication::applicationDirPath());
}

Component *Application::mainForm() { return g_mainForm; }
void Application::setMainForm(Component *form)
{
    g_mainForm = form;
    // Without this reset, a new main form would start with the previous one's terminated state,
    // and waits that check it would give up at once.
    g_terminated = false;
}

void Application::terminate()
{
    // quit() reaches only loops running now; the flag stays set for code that checks terminated()
    // later.
    g_terminated = true;
    // Ends the program's loop and every loop inside it (a no-op while no loop runs, as in tests
    // that drive the windows themselves).
    QCoreApplication::quit();
}

bool Application::terminated() { return g_terminated; }

void Application::addExitControl(QWidget *control)
{
    // Entries of destroyed controls are dropped here, on the next registration.
    g_exitControls.removeAll(nullptr);
    if (control && !g_exitControls.contains(control))
        g_exitControls.append(control);
}

void Application::addGlobalComponent(Component *component)
{
    if (!g_globals.contains(component))
        g_globals.append(component);
}

void Application::removeGlobalComponent(Component *component)
{
    g_globals.removeAll(component);
    // The main form is forgotten with its registration, so mainForm() and the input filter do not
    // keep a pointer to a destroyed form.
    if (g_mainForm == component)
        g_mainForm = nullptr;
}

// The caller gets its own list, so registrations during a loop over it do not disturb the loop;
// the pointers are still not owned and can go stale.
QList<Component *> Application::globalComponents() { return g_globals; }

Component *Application::findGlobalComponent(const QString &name)
{
    // When two names differ only in case, the component registered first wins.
    for (Component *c : std::as_const(g_globals))
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QString Application::exceptionMessageText(const QString &message)
{
    // The comparison is by character code: "Disk full" ends in 'l' (0x6C), above '.' (0x2E), and
    // becomes "Disk full."; "Done!" ends in '!' (0x21) and stays as it is.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void Application::handleException(const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return;
    QString text;
    if (auto *ve = dynamic_cast<const Exception *>(&e))
        text = ve->message();
    else
        text = QString::fromLocal8Bit(e.what());
    text = exceptionMessageText(text);
    // A presenter must not throw: guarded() is noexcept, so an exception leaving its handler would
    // end the program.
    if (g_presenter) {
        g_presenter(title(), text);
        return;
    }
    // Through the modal runner like every other message box, so that tests can script it.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        messageBox(text, title(), MB_OK | MB_ICONSTOP);
    else
        qWarning("%s", qPrintable(text));
}

void Application::handleUnknownException()
{
    // Wrapped as a standard exception to take the same path as the others; the text shown is
    // "Unknown error."
    const std::runtime_error e("Unknown error");
    handleException(e);
}

void Application::setExceptionPresenter(std::function<void(const QString &, const QString &)> presenter)
{
    g_presenter = std::move(presenter);
}

void Application::setTextSource(TextSource source) { g_textSource = std::move(source); }

QString Application::text(int ident, const QStringList &values, const QStringList &tags, const QString &fallback)
{
    const QString found = g_textSource ? g_textSource(ident, values, tags) : QString();
    return found.isEmpty() ? fallback : found;
}

// Event handlers run inside this call, so the caller's state may have changed when it returns.
void Application::processMessages() { QCoreApplication::processEvents(); }

int Application::screenPixelsPerInch() { return g_pixelsPerInch; }
void Application::setScreenPixelsPerInch(int ppi) { g_pixelsPerInch = ppi > 0 ? ppi : 96; }

namespace {

/// Qt's translations for one language, and the platform's own dialog texts in it.
class QtTranslator : public QTranslator
{
public:
    QtTranslator(QLocale::Language language, QObject *parent) : QTranslator(parent), m_language(language) {}
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        // The platform's own text comes first; an empty one means there is none, and Qt's loaded
        // catalogue is asked.
        const QString own = translateOwnDialogText(m_language, context, sourceText);
        return own.isEmpty() ? QTranslator::translate(context, sourceText, disambiguation, n) : own;
    }

private:
    QLocale::Language m_language;
};

} // namespace

QTranslator *Application::installQtTranslations(const QLocale &locale)
{
    auto *translator = new QtTranslator(locale.language(), QCoreApplication::instance());
    // The locale's languages in order of preference ("zh_CN", then "zh"); a language Qt does not
    // translate leaves its texts as they are.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    // Qt searches the newest translator first, and earlier ones stay installed until removed.
    QCoreApplication::installTranslator(translator);
    return translator;
}

// ---- UserInputHold -------------------------------------------------------------------------------

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Both shortcut events are listed because a shortcut can fire without its key press reaching a
    // widget.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool isExitControl(const QWidget *widget)
{
    // Walking up the parents lets a child widget inside an exit control count as that control.
    for (; widget; widget = widget->parentWidget())
        if (g_exitControls.contains(widget))
            return true;
    return false;
}

} // namespace

UserInputHold::UserInputHold()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

UserInputHold::~UserInputHold()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool UserInputHold::eventFilter(QObject *receiver, QEvent *event)
{
    // A window hands what it gets on to its widgets, which are asked one by one below.
    if (qobject_cast<QWindow *>(receiver))
        return false;
    if (event->type() == QEvent::Close) {
        // The program closes windows itself as it likes; the user closes only the main form.
        if (!event->spontaneous() || receiver == dynamic_cast<QWidget *>(g_mainForm))
            return false;
        // Swallowing the event is not enough: a close event starts out accepted, and the window
        // would still close.
        event->ignore();
        return true;
    }
    if (!isUserInput(event->type()))
        return false;
    // A receiver that is not a widget casts to null, which is no exit control, so its input is
    // refused too.
    return !isExitControl(qobject_cast<QWidget *>(receiver));
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // Stays false, meaning not handled, when an exception cuts the delivery short.
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace vcl

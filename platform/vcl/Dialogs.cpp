// platform/vcl/Dialogs.cpp
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vcl {

namespace {

MessagePresenter g_presenter;
ModalRunner *g_runner = nullptr;

struct ButtonInfo
{
    MsgDlgBtn button;
    int result;
    QMessageBox::ButtonRole role;
};

// In the order the platform placed them.
const ButtonInfo kButtons[] = {
    {mbYes, mrYes, QMessageBox::YesRole},          {mbNo, mrNo, QMessageBox::NoRole},
    {mbOK, mrOk, QMessageBox::AcceptRole},         {mbCancel, mrCancel, QMessageBox::RejectRole},
    {mbAbort, mrAbort, QMessageBox::RejectRole},   {mbRetry, mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, mrIgnore, QMessageBox::AcceptRole}, {mbAll, mrAll, QMessageBox::AcceptRole},
    {mbNoToAll, mrNoToAll, QMessageBox::NoRole},   {mbYesToAll, mrYesToAll, QMessageBox::YesRole},
    {mbHelp, mrNone, QMessageBox::HelpRole},
};

MessageRequest makeRequest(const QString &title, const QString &text, MsgDlgType type, MsgDlgButtons buttons)
{
    MessageRequest request{title, text, type, buttons, {}, {}};
    for (const ButtonInfo &b : kButtons)
        if (buttons.contains(b.button)) {
            request.captions << msgDlgButtonCaption(b.button);
            request.results << b.result;
        }
    return request;
}

int showBox(const MessageRequest &request) { return ModalRunner::current().messageBox(request); }

} // namespace

QString msgDlgButtonCaption(MsgDlgBtn button)
{
    switch (button) {
    case mbYes: return QStringLiteral("&Yes");
    case mbNo: return QStringLiteral("&No");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancel");
    case mbAbort: return QStringLiteral("&Abort");
    case mbRetry: return QStringLiteral("&Retry");
    case mbIgnore: return QStringLiteral("&Ignore");
    case mbAll: return QStringLiteral("&All");
    case mbNoToAll: return QStringLiteral("N&o to All");
    case mbYesToAll: return QStringLiteral("Yes to &All");
    case mbHelp: return QStringLiteral("&Help");
    }
    return QString();
}

QString msgDlgTitle(MsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
    }
    return QString();
}

// ---- file dialogs

QStringList qtNameFilters(const QString &vclFilter)
{
    QStringList filters;
    if (vclFilter.isEmpty())
        return filters;
    const QStringList parts = vclFilter.split(u'|');
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList masks;
        if (i + 1 < parts.size())
            for (const QString &mask : parts.at(i + 1).split(u';', Qt::SkipEmptyParts))
                masks << mask.trimmed();
        masks.removeAll(QString());
        if (masks.isEmpty())
            masks << QStringLiteral("*");
        const QString patterns = masks.join(u' ');
        // Qt reads the patterns from the parentheses that end a filter. A description that already
        // ends with exactly these patterns is kept; any other description gets them appended, so
        // that words in parentheses ("Text (tab separated)") are never taken for patterns.
        const QString suffix = QStringLiteral("(%1)").arg(patterns);
        if (description.endsWith(suffix))
            filters << description;
        else if (description.isEmpty())
            filters << suffix;
        else
            filters << description + u' ' + suffix;
    }
    return filters;
}

void configureFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.options.contains(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (request.options.contains(ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.options.contains(ofOverwritePrompt));
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    }
    QString ext = request.defaultExt;
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

// ---- the runner

int ModalRunner::messageBox(const MessageRequest &request)
{
    if (g_presenter)
        return g_presenter(request);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(request.text));
        return mrOk;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.type) {
    case mtWarning: icon = QMessageBox::Warning; break;
    case mtError: icon = QMessageBox::Critical; break;
    case mtInformation: icon = QMessageBox::Information; break;
    case mtConfirmation: icon = QMessageBox::Question; break;
    case mtCustom: break;
    }
    QMessageBox box(icon, request.title, request.text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<std::pair<QAbstractButton *, int>> buttons;
    int index = 0;
    for (const ButtonInfo &b : kButtons)
        if (request.buttons.contains(b.button)) {
            const QString caption = index < request.captions.size() ? request.captions.at(index) : msgDlgButtonCaption(b.button);
            buttons.append({box.addButton(caption, b.role), b.result});
            ++index;
        }
    if (buttons.isEmpty())
        buttons.append({box.addButton(msgDlgButtonCaption(mbOK), QMessageBox::AcceptRole), mrOk});
    box.exec();
    for (const auto &[button, result] : std::as_const(buttons))
        if (box.clickedButton() == button)
            return result;
    return mrCancel;
}

bool ModalRunner::fileDialog(const FileDialogRequest &request, FileDialogResult &result)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QFileDialog dialog(QApplication::activeWindow());
    configureFileDialog(dialog, request);
    const QStringList filters = qtNameFilters(request.filter);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return false;
        // Qt lets a typed name point into a folder that does not exist; the platform refused it.
        if (request.options.contains(ofPathMustExist) && !QFileInfo(chosen.first()).absoluteDir().exists()) {
            messageDlg(QStringLiteral("The folder of %1 does not exist.").arg(chosen.first()), mtWarning, MsgDlgButtons{mbOK});
            continue;
        }
        result.fileName = chosen.first();
        result.files = chosen;
        const int index = filters.indexOf(dialog.selectedNameFilter());
        result.filterIndex = index >= 0 ? index + 1 : request.filterIndex;
        return true;
    }
}

bool ModalRunner::colorDialog(TColor initial, TColor &chosen)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QColorDialog dialog(toQColor(initial), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = fromQColor(dialog.selectedColor());
    return true;
}

bool ModalRunner::fontDialog(const QFont &initial, QFont &chosen, const std::function<QPoint(const QSize &)> &place)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QFontDialog dialog(initial, QApplication::activeWindow());
    if (place) {
        dialog.adjustSize();
        dialog.move(place(dialog.size()));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.selectedFont();
    return true;
}

ModalRunner &ModalRunner::current()
{
    static ModalRunner real;
    return g_runner ? *g_runner : real;
}

void ModalRunner::setCurrent(ModalRunner *runner) { g_runner = runner; }

void setMessagePresenter(MessagePresenter presenter) { g_presenter = std::move(presenter); }

void showMessage(const QString &text)
{
    showBox(makeRequest(Application::title(), text, mtCustom, MsgDlgButtons{mbOK}));
}

int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons)
{
    const QString title = type == mtCustom ? Application::title() : msgDlgTitle(type);
    return showBox(makeRequest(title, text, type, buttons));
}

int messageBox(const QString &text, const QString &caption, unsigned flags)
{
    static const MsgDlgButtons kSets[] = {
        MsgDlgButtons{mbOK},          MsgDlgButtons{mbOK, mbCancel},       MsgDlgButtons{mbAbort, mbRetry, mbIgnore},
        MsgDlgButtons{mbYes, mbNo, mbCancel}, MsgDlgButtons{mbYes, mbNo}, MsgDlgButtons{mbRetry, mbCancel},
    };
    const unsigned set = flags & 0x0F;
    const MsgDlgButtons buttons = set < std::size(kSets) ? kSets[set] : MsgDlgButtons{mbOK};
    MsgDlgType type = mtCustom;
    switch (flags & 0xF0) {
    case MB_ICONHAND: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONEXCLAMATION: type = mtWarning; break;
    case MB_ICONASTERISK: type = mtInformation; break;
    default: break;
    }
    MessageRequest request = makeRequest(caption.isEmpty() ? Application::title() : caption, text, type, buttons);
    // The platform's message box answered with the same numbers as the modal results.
    return showBox(request);
}

bool OpenDialog::execute()
{
    const FileDialogRequest request{isSave(), title, filter, filterIndex, defaultExt, initialDir, fileName, options};
    FileDialogResult result;
    if (!ModalRunner::current().fileDialog(request, result))
        return false;
    fileName = result.fileName;
    files = result.files;
    filterIndex = result.filterIndex;
    return true;
}

} // namespace vcl

// platform/vcl/Dialogs.h
#pragma once
#include "platform/vcl/TypInfo.h"

#include <QColor>
#include "platform/vcl/Graphics.h"

#include <QFileDialog>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace vcl {

enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum MsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using MsgDlgButtons = Set<MsgDlgBtn>;

/// The answers of modal dialogs and message boxes.
enum ModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

/// One message box as it is asked for: what the user would see. `buttons` says which buttons,
/// `captions` their captions in the order shown, `results` the answer of each.
struct MessageRequest
{
    QString title;
    QString text;
    MsgDlgType type = mtCustom;
    MsgDlgButtons buttons;
    QStringList captions;
    QList<int> results;
};

/// The platform's caption of a message box button ("OK", "Cancel", "&Yes", "&No" ...), in the
/// language of the installed Qt translations (Application::installQtTranslations), else English.
QString msgDlgButtonCaption(MsgDlgBtn button);
/// The platform's title of a message box type ("Warning", "Error", "Information", "Confirm"), in
/// the language of the installed Qt translations, else English; empty for mtCustom (the program's
/// title is used then).
QString msgDlgTitle(MsgDlgType type);
/// The platform's own dialog texts (the titles above, "&All") in `language`, for the translator
/// that Application::installQtTranslations installs: Qt's translations lack them. Empty when the
/// text is not one of them or the language has no words for it (the text stays English then).
QString translateOwnDialogText(QLocale::Language language, const char *context, const char *text);

/// A file dialog's options as the platform named them.
enum OpenOption {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing
};
using OpenOptions = Set<OpenOption>;

/// One open or save dialog as it is asked for. `filter` is in the platform's form
/// ("Report file (*.rtm)|*.rtm|All files|*.*"), `filterIndex` counts from 1.
struct FileDialogRequest
{
    bool save = false;
    QString title;
    QString filter;
    int filterIndex = 1;
    QString defaultExt;
    QString initialDir;
    QString fileName;
    OpenOptions options;
};

/// What the user chose in a file dialog.
struct FileDialogResult
{
    QString fileName;
    QStringList files;
    int filterIndex = 1;
};

/// One font dialog as it is asked for: the font and colour it opens on, and where it goes on the
/// screen (centred when no placement is given).
struct FontDialogRequest
{
    QFont font;
    QColor color = Qt::black;
    std::function<QPoint(const QRect &screen, const QSize &dialog)> placement;
};

/// What the user chose in a font dialog: face, size and effects in `font`, and the colour.
struct FontDialogResult
{
    QFont font;
    QColor color;
};

/// The platform's filter text turned into Qt name filters, one per description/mask pair:
/// "Report file (*.rtm)|*.rtm" gives "Report file (*.rtm)"; "Text|*.txt;*.csv" gives
/// "Text (*.txt *.csv)". A description without a mask gets "*".
QStringList qtNameFilters(const QString &vclFilter);
/// Applies a request to a Qt file dialog: mode, options, name filters, default suffix, folder and
/// file name. ofReadOnly has no counterpart and is left to the caller.
void configureFileDialog(QFileDialog &dialog, const FileDialogRequest &request);

/// The one way to every modal interaction with the user: message boxes, file dialogs and the font
/// dialog. Tests put
/// a scripted runner in place, so nothing waits for a person.
class ModalRunner
{
public:
    virtual ~ModalRunner() = default;
    /// Shows a message box and answers the button pressed (a ModalResult), mrCancel when closed
    /// without one.
    virtual int messageBox(const MessageRequest &request);
    /// Shows a file dialog; false when the user cancelled.
    virtual bool fileDialog(const FileDialogRequest &request, FileDialogResult &result);
    /// Shows a font dialog with face, style, size, effects (underline, strike-out) and the colours
    /// of the font dialog the layouts were made with, opened on the request's font: a face that is
    /// not installed is offered and answered under its own name. False when the user cancelled.
    virtual bool fontDialog(const FontDialogRequest &request, FontDialogResult &result);
    /// Shows the colour chooser starting at `initial`; false when the user cancelled, and then
    /// `chosen` is left as it was. The answer is an RGB colour (0x00BBGGRR).
    virtual bool colorDialog(TColor initial, TColor &chosen);

    /// The runner in force: the real dialogs unless replaced.
    static ModalRunner &current();
    /// Replaces the runner (not owned); null restores the real dialogs.
    static void setCurrent(ModalRunner *runner);
};

/// Shows a message box and answers the button pressed (a ModalResult).
using MessagePresenter = std::function<int(const MessageRequest &request)>;

/// Replaces the message boxes of the real runner (tests script the answers); null restores them.
void setMessagePresenter(MessagePresenter presenter);

/// A plain message box with an OK button and no icon, titled with the program's title.
void showMessage(const QString &text);
/// A message box of `type` with `buttons`, titled "Warning", "Error", "Information" or "Confirm"
/// (the program's title for mtCustom); answers the button pressed, or mrCancel when the box is
/// closed without one.
int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons);

// The flags and answers of messageBox, as the platform's message box took them.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
/// A message box with the platform's button-set and icon flags; `caption` empty means the
/// program's title. Answers IDOK ... IDNO.
int messageBox(const QString &text, const QString &caption, unsigned flags);

/// The open and save dialogs of the platform: set the fields, call execute, read fileName.
class OpenDialog
{
public:
    virtual ~OpenDialog() = default;
    /// False when the user cancelled; then fileName stays as it was.
    bool execute();

    QString title;
    QString filter;
    int filterIndex = 1;
    QString defaultExt;
    QString initialDir;
    QString fileName;
    QStringList files;
    OpenOptions options = OpenOptions{ofHideReadOnly, ofEnableSizing};

protected:
    virtual bool isSave() const { return false; }
};

class SaveDialog : public OpenDialog
{
protected:
    bool isSave() const override { return true; }
};

} // namespace vcl

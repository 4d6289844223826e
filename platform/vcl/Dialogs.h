// platform/vcl/Dialogs.h
#pragma once
#include "platform/vcl/TypInfo.h"

#include <QString>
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

/// One message box as it is asked for.
struct MessageRequest
{
    QString title;
    QString text;
    MsgDlgType type = mtCustom;
    MsgDlgButtons buttons;
};

/// Shows a message box and answers with the button pressed (a ModalResult).
using MessagePresenter = std::function<int(const MessageRequest &request)>;

/// Replaces the message boxes (tests script the answers); null restores them.
void setMessagePresenter(MessagePresenter presenter);

/// A plain message box with an OK button, titled with the program's title.
void showMessage(const QString &text);
/// A message box of `type` with `buttons`, titled with the program's title; answers the button
/// pressed, or mrCancel when the box is closed without one.
int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons);

} // namespace vcl

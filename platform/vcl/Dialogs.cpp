// platform/vcl/Dialogs.cpp
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vcl {

namespace {

MessagePresenter g_presenter;

int showBox(const MessageRequest &request)
{
    if (g_presenter)
        return g_presenter(request);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(request.text));
        return mrOk;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.type) {
    case mtWarning:
        icon = QMessageBox::Warning;
        break;
    case mtError:
        icon = QMessageBox::Critical;
        break;
    case mtInformation:
        icon = QMessageBox::Information;
        break;
    case mtConfirmation:
        icon = QMessageBox::Question;
        break;
    case mtCustom:
        break;
    }
    QMessageBox box(icon, request.title, request.text, QMessageBox::NoButton, QApplication::activeWindow());
    struct Choice
    {
        MsgDlgBtn button;
        QMessageBox::StandardButton standard;
        int result;
    };
    static const Choice kChoices[] = {
        {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::NoButton, mrAll},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbHelp, QMessageBox::Help, mrNone},
    };
    QList<std::pair<QAbstractButton *, int>> buttons;
    for (const Choice &c : kChoices)
        if (request.buttons.contains(c.button))
            buttons.append({c.standard == QMessageBox::NoButton
                                ? static_cast<QAbstractButton *>(box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole))
                                : box.addButton(c.standard),
                            c.result});
    if (buttons.isEmpty())
        buttons.append({box.addButton(QMessageBox::Ok), mrOk});
    box.exec();
    for (const auto &[button, result] : buttons)
        if (box.clickedButton() == button)
            return result;
    return mrCancel;
}

} // namespace

void setMessagePresenter(MessagePresenter presenter) { g_presenter = std::move(presenter); }

void showMessage(const QString &text)
{
    showBox(MessageRequest{Application::title(), text, mtCustom, MsgDlgButtons{mbOK}});
}

int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons)
{
    return showBox(MessageRequest{Application::title(), text, type, buttons});
}

} // namespace vcl

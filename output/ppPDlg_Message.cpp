// output/ppPDlg_Message.cpp
// The look the cancel and no-data dialogs share.
#include "output/ppPDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>

namespace {
constexpr int kMessageClientWidth = 270;
constexpr int kMemoWidth = 187;
constexpr int kMemoTop = 8;
constexpr int kMessageButtonWidth = 75;
constexpr int kMessageButtonHeight = 25;
constexpr int kButtonBottomGap = 10;
} // namespace

TppMessageFormParts ppCreateMessageFormParts(vcl::Form *aForm, int aClientHeight, int aMemoHeight)
{
    aForm->setBorderStyle(vcl::bsDialog);
    aForm->setPosition(vcl::poScreenCenter);
    // A frame with a title but no close, minimise or maximise box: the dialog ends by its button.
    aForm->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    aForm->resize(kMessageClientWidth, aClientHeight);
    aForm->setCursor(Qt::WaitCursor);
    QFont bold = aForm->font();
    bold.setBold(true);
    aForm->setFont(bold);
    QFont plain = bold; // set explicitly, or the memo would inherit the form's bold
    plain.setBold(false);

    TppMessageFormParts parts;
    parts.Memo = new QPlainTextEdit(aForm);
    parts.Memo->setObjectName(QStringLiteral("memMessage"));
    parts.Memo->setFont(plain);
    parts.Memo->setReadOnly(true);
    parts.Memo->setFrameShape(QFrame::NoFrame);
    parts.Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.Memo->setFocusPolicy(Qt::NoFocus);
    parts.Memo->viewport()->setCursor(Qt::WaitCursor);
    QTextOption centred = parts.Memo->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    parts.Memo->document()->setDefaultTextOption(centred);
    // The button face of the running style, so the memo reads as part of the dialog.
    QPalette palette = parts.Memo->palette();
    palette.setColor(QPalette::Base, aForm->palette().color(QPalette::Button));
    parts.Memo->setPalette(palette);
    parts.Memo->setGeometry((kMessageClientWidth - kMemoWidth) / 2, kMemoTop, kMemoWidth, aMemoHeight);

    parts.Button = new QPushButton(aForm);
    parts.Button->setGeometry((kMessageClientWidth - kMessageButtonWidth) / 2, aClientHeight - kMessageButtonHeight - kButtonBottomGap,
                              kMessageButtonWidth, kMessageButtonHeight);
    return parts;
}

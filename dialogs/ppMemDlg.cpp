// dialogs/ppMemDlg.cpp
// The memo lines dialog (unit ppMemDlg).
#include "dialogs/ppMemDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>

VCL_DEFINE_CLASS(TppMemoDialog)

namespace {

// Upper and lower case: file names on this system keep their case.
const QString kFilter = QStringLiteral("Text files (*.TXT *.txt)|*.TXT;*.txt|All files (*.*)|*");

} // namespace

void TppMemoDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppMemoDialog"));
    memMemo = new QPlainTextEdit(this);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    memMemo->setGeometry(8, 8, 420, 240);
    memMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memMemo->setTabChangesFocus(false);
    QObject::connect(memMemo, &QPlainTextEdit::textChanged, this, [this] {
        // The lines are the editor's own: a caller reading them sees what is typed.
        m_lines.setStrings(memMemo->toPlainText().split(u'\n'));
    });
    auto button = [this](const char *aName, const QString &aText, int aLeft) {
        auto *b = new QPushButton(aText, this);
        b->setObjectName(QLatin1String(aName));
        b->setGeometry(aLeft, 256, 80, 26);
        b->setAutoDefault(false);
        return b;
    };
    btnLoad = button("btnLoad", QStringLiteral("&Load..."), 8);
    btnSave = button("btnSave", QStringLiteral("&Save..."), 96);
    QObject::connect(btnLoad, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnLoadClick(); }); });
    QObject::connect(btnSave, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnSaveClick(); }); });
    ppMakeOkCancel(this, btnOK, btnCancel, 260, 256, true);
    // The editor takes Enter for new lines; OK is clicked.
    btnOK->setDefault(false);
    resize(436, 290);
}

void TppMemoDialog::LanguageChanged()
{
    setCaption(ppLoadStr(211));
    btnLoad->setText(ppLoadStr(266));
    btnSave->setText(ppLoadStr(268));
    ppCaptionOkCancel(btnOK, btnCancel);
}

void TppMemoDialog::SetLines(const vcl::StringList &aLines)
{
    memMemo->setPlainText(aLines.toStringList().join(u'\n'));
    m_lines.setStrings(aLines.toStringList());
}

void TppMemoDialog::btnLoadClick()
{
    vcl::FileDialogRequest request;
    request.filter = kFilter;
    request.defaultExt = QStringLiteral("txt");
    request.options = vcl::OpenOptions{vcl::ofFileMustExist, vcl::ofHideReadOnly};
    vcl::FileDialogResult result;
    if (!vcl::ModalRunner::current().fileDialog(request, result))
        return;
    m_fileName = result.fileName;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw vcl::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(m_fileName, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    memMemo->setPlainText(text);
}

void TppMemoDialog::btnSaveClick()
{
    vcl::FileDialogRequest request;
    request.save = true;
    request.fileName = QStringLiteral("*.TXT");
    request.filter = kFilter;
    request.defaultExt = QStringLiteral("txt");
    request.options = vcl::OpenOptions{vcl::ofOverwritePrompt, vcl::ofHideReadOnly, vcl::ofPathMustExist};
    vcl::FileDialogResult result;
    if (!vcl::ModalRunner::current().fileDialog(request, result))
        return;
    m_fileName = result.fileName;
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vcl::Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(m_fileName, file.errorString()));
    QByteArray bytes;
    for (const QString &line : m_lines.toStringList())
        bytes += line.toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size())
        throw vcl::Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, file.errorString()));
}

void ppMemDlgInitialize()
{
    ppRegisterFormClass(TppCustomMemoDialog::staticClassInfo(), TppMemoDialog::staticClassInfo());
}

void ppMemDlgFinalize() { ppUnRegisterFormClass(&TppCustomMemoDialog::staticClassInfo()); }

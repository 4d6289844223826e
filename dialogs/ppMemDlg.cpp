// dialogs/ppMemDlg.cpp
// The memo lines dialog (unit ppMemDlg).
#include "dialogs/ppMemDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Streams.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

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
    // OK is the default button; Return in the editor still starts a new line, the editor takes it.
    ppMakeOkCancel(this, btnOK, btnCancel, 260, 256, true);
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
    // Read whole before anything changes: a file that cannot be read leaves the lines as they were.
    vcl::MemoryStream file;
    file.loadFromFile(m_fileName);
    // In the program's code page, as the text files it writes itself, unless the file says it is
    // Unicode.
    bool unreadable = false;
    QString text = vcl::decodeTextFile(file.bytes(), &unreadable);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    memMemo->setPlainText(text);
    // Saved, the lines would replace those bytes for good: the user hears of it now, not when the
    // file no longer holds them.
    if (unreadable)
        vcl::messageDlg(QStringLiteral("文件 \"%1\" 不全是可读的文本: 无法读取的部分显示为 \"\uFFFD\". "
                                       "保存这些行时, 原来的字节不会保留.")
                            .arg(QDir::toNativeSeparators(m_fileName)),
                        vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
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
    QString text;
    for (const QString &line : m_lines.toStringList())
        text += line + QStringLiteral("\r\n");
    // Written aside and renamed over an old file: a failed write leaves it whole.
    vcl::MemoryStream(vcl::encodeTextFile(text)).saveToFile(m_fileName);
}

void ppMemDlgInitialize()
{
    ppRegisterFormClass(TppCustomMemoDialog::staticClassInfo(), TppMemoDialog::staticClassInfo());
}

void ppMemDlgFinalize() { ppUnRegisterFormClass(&TppCustomMemoDialog::staticClassInfo()); }

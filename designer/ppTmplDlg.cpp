// designer/ppTmplDlg.cpp
// The database template dialog and the template read-error dialog (unit ppTmplDlg).
#include "designer/ppTmplDlg.h"

#include "core/ppDB.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

VCL_DEFINE_CLASS(TppTemplateDialog)
VCL_DEFINE_CLASS(TppTemplateErrorDialog)

namespace {
constexpr int kCancelText = 5;         // "取消"
constexpr int kForText = 38;           // "为"
constexpr int kNameText = 39;          // "名称"
constexpr int kNotFoundText = 45;      // "记录没找到:"
constexpr int kOpenButtonText = 134;   // "打开(&O).."
constexpr int kSaveButtonText = 138;   // "存盘(&S)"
constexpr int kInvalidValueText = 377; // "非法的值"
constexpr int kOpenCaptionText = 361;  // "打开"
constexpr int kSaveCaptionText = 362;  // "存盘"
constexpr int kIgnoreText = 416;       // "忽略(&I)"
constexpr int kIgnoreAllText = 417;    // "忽略所有的((&A)"
constexpr int kReadErrorText = 418;    // "读模板错误"
constexpr int kReplaceQuestionText = 494; // "替换存在的报表吗?"
constexpr int kExistsText = 523;       // "<name> 已经存在."

/// A push button of the dialogs: 75 × 25 at aLeft, aTop.
QPushButton *makeButton(QWidget *aParent, const char *aName, const QString &aText, int aLeft, int aTop)
{
    auto *button = new QPushButton(aText, aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setGeometry(aLeft, aTop, 75, 25);
    return button;
}

/// Widens each button of a row to show its caption whole (75 pixels at least) and lines the row
/// up again, 6 pixels apart, ending at aRight; a row that no longer fits right of aLeft ends
/// further right. Answers by how many pixels the dialog has to grow for it.
int fitButtonRow(const QList<QPushButton *> &aRow, int aLeft, int aRight)
{
    int total = -6;
    for (QPushButton *button : aRow) {
        button->resize(std::max(75, button->sizeHint().width()), button->height());
        total += button->width() + 6;
    }
    const int grow = std::max(0, aLeft + total - aRight);
    int x = aRight + grow - total;
    for (QPushButton *button : aRow) {
        button->move(x, button->y());
        x += button->width() + 6;
    }
    return grow;
}
} // namespace

// ---- TppTemplateDialog

void TppTemplateDialog::create(vcl::Component *aOwner)
{
    TppCustomTemplateDialog::create(aOwner);
    setObjectName(QStringLiteral("ppTemplateDialog"));
    setCaption(QStringLiteral("Open"));
    setBorderStyle(vcl::bsDialog);
    setPosition(vcl::poScreenCenter);
    resize(419, 265);

    m_header = new QLabel(QStringLiteral("Name"), this);
    m_header->setObjectName(QStringLiteral("hdrList"));
    m_header->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_header->setGeometry(6, 6, 406, 18);
    auto *list = new vcl::ListBox(this);
    m_list = list;
    m_list->setObjectName(QStringLiteral("lbxTemplates"));
    m_list->setSortingEnabled(true);
    m_list->setGeometry(6, 24, 406, 167);
    m_label = new QLabel(QStringLiteral("Name"), this);
    m_label->setObjectName(QStringLiteral("lblTemplateName"));
    m_label->setGeometry(6, 202, 60, 16);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtTemplateName"));
    m_edit->setGeometry(70, 199, 342, 21);
    m_ok = makeButton(this, "btnOK", QStringLiteral("&Open"), 256, 232);
    m_ok->setDefault(true);
    setButtonModalResult(m_ok, vcl::mrOk);
    m_cancel = makeButton(this, "btnCancel", QStringLiteral("Cancel"), 337, 232);
    setButtonModalResult(m_cancel, vcl::mrCancel);

    QObject::connect(list, &vcl::ListBox::itemChosen, this, [this](QListWidgetItem *aItem) {
        vcl::guarded([&] { m_edit->setText(aItem->text()); });
    });
    QObject::connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *aItem) {
        vcl::guarded([&] {
            m_edit->setText(aItem->text());
            m_ok->click();
        });
    });
}

QString TppTemplateDialog::GetTemplateName() const { return m_edit->text(); }

vcl::StringList &TppTemplateDialog::GetTemplateNames()
{
    m_names.clear();
    for (int i = 0; i < m_list->count(); ++i)
        m_names.add(m_list->item(i)->text());
    return m_names;
}

void TppTemplateDialog::SetTemplateName(const QString &aName) { m_edit->setText(aName); }

void TppTemplateDialog::SetTemplateNames(const vcl::StringList &aNames)
{
    m_list->clear();
    m_list->addItems(aNames.toStringList());
}

bool TppTemplateDialog::LoadTemplateNames()
{
    m_list->clear();
    TppDataPipeline *pipeline = DataPipeline();
    if (!pipeline)
        return false;
    if (!pipeline->GetActive())
        pipeline->Open();
    pipeline->First();
    bool any = false;
    QStringList names;
    while (!pipeline->GetEOF()) {
        any = true;
        // A row without a name holds no template one could open or save over (a table of data
        // keeps its layouts in a few of its rows): only named rows are offered.
        if (const QString name = pipeline->GetFieldAsString(NameField); !name.trimmed().isEmpty())
            names.append(name);
        pipeline->Next();
    }
    m_list->addItems(names);
    return any;
}

bool TppTemplateDialog::TemplateExists(const QString &aName, bool aIgnoreCase) const
{
    TppDataPipeline *pipeline = DataPipeline();
    if (!pipeline)
        return false;
    // The whole name is compared: a name cut to the column's width could name another row, which
    // a save would then overwrite.
    return pipeline->Locate(NameField, aName,
                            aIgnoreCase ? vcl::db::LocateOptions{vcl::db::loCaseInsensitive} : vcl::db::LocateOptions{});
}

void TppTemplateDialog::LanguageChanged()
{
    if (DialogMode == tmOpen) {
        setCaption(ppLoadStr(kOpenCaptionText));
        m_ok->setText(ppLoadStr(kOpenButtonText));
    } else {
        setCaption(ppLoadStr(kSaveCaptionText) + u' ' + m_edit->text() + u' ' + ppLoadStr(kForText));
        m_ok->setText(ppLoadStr(kSaveButtonText));
    }
    m_cancel->setText(ppLoadStr(kCancelText));
    m_header->setText(ppLoadStr(kNameText));
    m_label->setText(ppLoadStr(kNameText));
    // The captions of another language may be wider than the buttons laid out for them.
    if (const int grow = fitButtonRow({m_ok, m_cancel}, 6, 412)) {
        resize(419 + grow, height());
        for (QWidget *w : {static_cast<QWidget *>(m_header), static_cast<QWidget *>(m_list), static_cast<QWidget *>(m_edit)})
            w->resize(w->width() + grow, w->height());
    }
}

void TppTemplateDialog::activate()
{
    TppCustomTemplateDialog::activate();
    LoadTemplateNames();
    LanguageChanged();
    m_edit->selectAll();
    m_edit->setFocus();
}

bool TppTemplateDialog::closeQuery()
{
    if (!TppCustomTemplateDialog::closeQuery())
        return false;
    if (modalResult() == vcl::mrCancel)
        return true;
    const QString name = m_edit->text();
    // No row may be written or looked for under an empty name.
    if (name.trimmed().isEmpty()) {
        vcl::messageDlg(ppLoadStr(kInvalidValueText), vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
        m_edit->setFocus();
        return false;
    }
    if (DialogMode == tmOpen) {
        // The load finds a row whose name differs only in case.
        if (TemplateExists(name, true))
            return true;
        vcl::messageDlg(ppLoadStr(kNotFoundText) + u' ' + name, vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
        return false;
    }
    // A save overwrites only the row of exactly this name (another case makes a row of its own), so
    // that is the row the question is about.
    if (!TemplateExists(name, false))
        return true;
    const QString question =
        ppLoadStrFmt(kExistsText, {name}) + QStringLiteral("\n\n") + ppLoadStr(kReplaceQuestionText);
    return vcl::messageDlg(question, vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbYes, vcl::mbNo}) == vcl::mrYes;
}

// ---- TppTemplateErrorDialog

void TppTemplateErrorDialog::create(vcl::Component *aOwner)
{
    TppCustomTemplateErrorDialog::create(aOwner);
    setObjectName(QStringLiteral("ppTemplateErrorDialog"));
    setCaption(QStringLiteral("Error Reading Template"));
    setBorderStyle(vcl::bsDialog);
    setPosition(vcl::poScreenCenter);
    resize(317, 150);
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("bvlMessage"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 301, 97);
    m_message = new QLabel(bevel);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setGeometry(8, 8, 285, 81);
    m_ignore = makeButton(this, "btnIgnore", QStringLiteral("&Ignore"), 72, 116);
    m_ignore->setDefault(true);
    setButtonModalResult(m_ignore, vcl::mrIgnore);
    m_cancel = makeButton(this, "btnCancel", QStringLiteral("Cancel"), 153, 116);
    setButtonModalResult(m_cancel, vcl::mrCancel);
    m_ignoreAll = makeButton(this, "btnIgnoreAll", QStringLiteral("Ignore &All"), 234, 116);
    setButtonModalResult(m_ignoreAll, vcl::mrAll);
}

QString TppTemplateErrorDialog::GetMessageText() const { return m_message->text(); }

void TppTemplateErrorDialog::SetMessageText(const QString &aText) { m_message->setText(aText); }

void TppTemplateErrorDialog::LanguageChanged()
{
    setCaption(ppLoadStr(kReadErrorText));
    m_ignore->setText(ppLoadStr(kIgnoreText));
    m_cancel->setText(ppLoadStr(kCancelText));
    m_ignoreAll->setText(ppLoadStr(kIgnoreAllText));
    // 忽略所有的((&A) is wider than the buttons laid out for the original captions.
    const int grow = fitButtonRow({m_ignore, m_cancel, m_ignoreAll}, 8, 309);
    resize(317 + grow, height());
    QWidget *bevel = m_message->parentWidget();
    bevel->resize(301 + grow, bevel->height());
    m_message->resize(285 + grow, m_message->height());
}

void ppTmplDlgInitialize()
{
    ppRegisterFormClass(TppCustomTemplateDialog::staticClassInfo(), TppTemplateDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomTemplateErrorDialog::staticClassInfo(), TppTemplateErrorDialog::staticClassInfo());
}

void ppTmplDlgFinalize()
{
    ppUnRegisterFormClass(&TppCustomTemplateErrorDialog::staticClassInfo());
    ppUnRegisterFormClass(&TppCustomTemplateDialog::staticClassInfo());
}

// output/ppPDlg_Cancel.cpp
// The cancel dialog (unit ppCDlg).
#include "output/OutputUnits.h"
#include "output/ppPDlg.h"

#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"

#include <QPlainTextEdit>
#include <QPushButton>

VCL_DEFINE_CLASS(TppCancelDialog)

void TppCancelDialog::create(vcl::Component *aOwner)
{
    TppCustomCancelDialog::create(aOwner);
    setObjectName(QStringLiteral("ppCancelDialog")); // the form's own name; no component name that could clash
    setCaption(QStringLiteral("Printing"));
    const TppMessageFormParts parts = ppCreateMessageFormParts(this, 133, 75);
    m_memMessage = parts.Memo;
    m_memMessage->clear();
    m_btnCancel = parts.Button;
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setText(QStringLiteral("Cancel"));
    // The producer cancels first, then the dialog closes (inside its modal loop: with mrCancel).
    QObject::connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        vcl::guarded([this] {
            DoCancel();
            closeForm();
        });
    });
    // Escape acts as the button.
    setButtonModalResult(m_btnCancel, vcl::mrCancel);
}

void TppCancelDialog::activate()
{
    // The producer decides whether this print can be cancelled at all.
    m_btnCancel->setEnabled(CancelEnabled());
    TppCustomCancelDialog::activate();
}

void TppCancelDialog::PrintProgressChanged()
{
    // Rewriting the same text would make the memo flicker with every page.
    if (m_memMessage->toPlainText() != PrintProgress())
        m_memMessage->setPlainText(PrintProgress());
}

void TppCancelDialog::LanguageChanged()
{
    setCaption(ppLoadStr(24));
    m_btnCancel->setText(ppLoadStr(5));
    // As wide as its text in the default font plus a margin, centred under the memo.
    const int width = ppGetTextWidth(nullptr, m_btnCancel->text()) + 30;
    m_btnCancel->setGeometry((this->width() - width) / 2, m_btnCancel->y(), width, m_btnCancel->height());
}

void ppCDlgInitialize()
{
    ppRegisterFormClass(TppCustomCancelDialog::staticClassInfo(), TppCancelDialog::staticClassInfo());
}

void ppCDlgFinalize() { ppUnRegisterFormClass(&TppCustomCancelDialog::staticClassInfo()); }

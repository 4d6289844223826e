// output/ppPDlg_NoData.cpp
// The no-data dialog (unit ppNoDataDlg).
#include "output/OutputUnits.h"
#include "output/ppPDlg.h"

#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

// Builds the message box for a report without data and ends it by its one button. create puts in
// English texts that LanguageChanged later replaces from the UI text table. Mouse and keyboard
// share one path: keyPressEvent turns its keys into a click on the button, whose handler closes a
// modeless dialog, while a modal one ends through the button's modal result.
VCL_DEFINE_CLASS(TppNoDataDialog)

void TppNoDataDialog::create(vcl::Component *aOwner)
{
    TppCustomNoDataDialog::create(aOwner);
    setObjectName(QStringLiteral("ppNoDataDialog"));
    setCaption(QStringLiteral("No Data Found"));
    const TppMessageFormParts parts = ppCreateMessageFormParts(this, 93, 41);
    m_memMessage = parts.Memo;
    m_memMessage->setPlainText(QStringLiteral("No data found for this report."));
    m_btnOK = parts.Button;
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setText(QStringLiteral("OK"));
    m_btnOK->setDefault(true);
    setButtonModalResult(m_btnOK, vcl::mrOk);
    // Shown modelessly the dialog closes itself; in a modal loop the result ends it.
    QObject::connect(m_btnOK, &QPushButton::clicked, this, [this] {
        vcl::guarded([this] {
            if (!isModal())
                closeForm();
        });
    });
    // Focus given to the form goes on to the button.
    setFocusProxy(m_btnOK);
}

void TppNoDataDialog::LanguageChanged()
{
    setCaption(ppLoadStr(1034));
    m_memMessage->setPlainText(ppLoadStr(1035));
    m_btnOK->setText(ppLoadStr(17));
}

void TppNoDataDialog::keyPressEvent(QKeyEvent *event)
{
    // OK is the default button (Enter) and the cancel button (Escape) at once.
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        vcl::guarded([this] { m_btnOK->click(); });
        // The key is used up here; passing it on as well could have it handled twice.
        return;
    }
    TppCustomNoDataDialog::keyPressEvent(event);
}

void ppNoDataDlgInitialize()
{
    ppRegisterFormClass(TppCustomNoDataDialog::staticClassInfo(), TppNoDataDialog::staticClassInfo());
}

// Must name the same abstract class as the registration above.
void ppNoDataDlgFinalize() { ppUnRegisterFormClass(&TppCustomNoDataDialog::staticClassInfo()); }

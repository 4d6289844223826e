// dialogs/ppDBTDlg.cpp
// The reset group dialog of a DB text (unit ppDBTDlg).
#include "dialogs/ppDBTDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Lets the user choose the group that resets a DB text, and provides the reset group list that the
// DB calc dialog uses too. SetGroupNames has to come before the first show, when doShow fills the
// list once; btnOKClick then turns the text back into a position.
VCL_DEFINE_CLASS(TppDBTextDialog)

int ppResetGroupIndex(const QComboBox *aBox)
{
    const QString text = aBox->currentText();
    if (text.isEmpty())
        return -1;
    return aBox->findText(text, Qt::MatchExactly);
}

QComboBox *ppMakeResetGroupList(QWidget *aParent, int aLeft, int aTop)
{
    auto *box = new QComboBox(aParent);
    box->setObjectName(QStringLiteral("cbxResetGroup"));
    box->setEditable(true);
    // Without NoInsert, pressing Enter would add the typed text as a new row, and its position
    // would then match no group of the report.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(aLeft, aTop, 250, 24);
    return box;
}

void TppDBTextDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppDBTextDialog"));
    setBorderStyle(vcl::bsDialog);
    lblResetGroup = new QLabel(QStringLiteral("Reset Group"), this);
    lblResetGroup->setObjectName(QStringLiteral("lblResetGroup"));
    lblResetGroup->setGeometry(12, 12, 250, 16);
    cbxResetGroup = ppMakeResetGroupList(this, 12, 32);
    lblResetGroup->setBuddy(cbxResetGroup);
    ppMakeOkCancel(this, btnOK, btnCancel, 94, 70, false);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    setFixedSize(274, 106);
}

void TppDBTextDialog::LanguageChanged()
{
    setCaption(ppLoadStr(198));
    lblResetGroup->setText(ppLoadStr(198));
    ppCaptionOkCancel(btnOK, btnCancel);
}

void TppDBTextDialog::SetGroupNames(const vcl::StringList &aNames)
{
    m_groups.setStrings(aNames.toStringList());
}

void TppDBTextDialog::doShow()
{
    if (!m_shown) {
        m_shown = true;
        cbxResetGroup->clear();
        cbxResetGroup->addItems(m_groups.toStringList());
        // Qt selects the first row while the names are added, so the index is set explicitly; a
        // stored index outside the list becomes -1.
        cbxResetGroup->setCurrentIndex(ResetGroupIndex >= 0 && ResetGroupIndex < m_groups.count() ? ResetGroupIndex : -1);
        if (cbxResetGroup->currentIndex() < 0)
            cbxResetGroup->setEditText(QString());
    }
    inherited::doShow();
}

void TppDBTextDialog::btnOKClick()
{
    // A text that names no group is accepted and stored as -1; the dialog closes without a
    // message.
    ResetGroupIndex = ppResetGroupIndex(cbxResetGroup);
    setModalResult(vcl::mrOk);
}

void ppDBTDlgInitialize()
{
    ppRegisterFormClass(TppCustomDBTextDialog::staticClassInfo(), TppDBTextDialog::staticClassInfo());
}

void ppDBTDlgFinalize() { ppUnRegisterFormClass(&TppCustomDBTextDialog::staticClassInfo()); }

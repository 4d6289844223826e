// dialogs/ppShfDlg.cpp
// The shift relative to dialog (unit ppShfDlg).
#include "dialogs/ppShfDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Lets the user pick one name from a list the caller supplies. The first showing fills the
// controls from the names and SelectedComponentName; OK writes the pick back to that field and
// closes with mrOk. The initialize and finalize functions bind this class to TppCustomShiftDialog
// and release it.
VCL_DEFINE_CLASS(TppShiftDialog)

QString ppSelectionName(const QString &aEntry)
{
    const qsizetype colon = aEntry.indexOf(u':');
    return colon < 0 ? aEntry : aEntry.left(colon);
}

void TppSelectionControls::Create(TppForm *aForm)
{
    lblDescription = new QLabel(aForm);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setGeometry(12, 12, 260, 16);
    cbxSelectionList = new QComboBox(aForm);
    cbxSelectionList->setObjectName(QStringLiteral("cbxSelectionList"));
    cbxSelectionList->setGeometry(12, 32, 260, 24);
    cbxSelectionList->setMaxVisibleItems(12);
    lblDescription->setBuddy(cbxSelectionList);
    ppMakeOkCancel(aForm, btnOK, btnCancel, 104, 70, false);
    aForm->setBorderStyle(vcl::bsDialog);
    aForm->setFixedSize(284, 106);
}

void TppSelectionControls::Show(const vcl::StringList &aEntries, const QString &aName) const
{
    cbxSelectionList->clear();
    cbxSelectionList->addItems(aEntries.toStringList());
    int selected = -1;
    for (int i = 0; i < aEntries.count() && selected < 0; ++i)
        if (ppSelectionName(aEntries[i]) == aName)
            selected = i;
    // Set even when nothing matched: Qt selects the first entry when items are added to an empty
    // box, and -1 undoes that, so Chosen returns an empty name.
    cbxSelectionList->setCurrentIndex(selected);
}

QString TppSelectionControls::Chosen() const
{
    return cbxSelectionList->currentIndex() < 0 ? QString() : ppSelectionName(cbxSelectionList->currentText());
}

void TppShiftDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppShiftDialog"));
    // Creates btnOK, which the connection below needs.
    Controls.Create(this);
    QObject::connect(Controls.btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
}

void TppShiftDialog::LanguageChanged()
{
    setCaption(ppLoadStr(338));
    Controls.lblDescription->setText(ppLoadStr(340));
    ppCaptionOkCancel(Controls.btnOK, Controls.btnCancel);
}

void TppShiftDialog::doShow()
{
    // Later showings keep the list and the pick, so names have to be set before the first one.
    if (!m_shown) {
        m_shown = true;
        Controls.Show(m_names, SelectedComponentName);
        LanguageChanged();
    }
    inherited::doShow();
}

void TppShiftDialog::btnOKClick()
{
    // The only place that writes the name back; leaving by Cancel keeps the earlier one.
    SelectedComponentName = Controls.Chosen();
    setModalResult(vcl::mrOk);
}

void ppShfDlgInitialize()
{
    ppRegisterFormClass(TppCustomShiftDialog::staticClassInfo(), TppShiftDialog::staticClassInfo());
}

void ppShfDlgFinalize() { ppUnRegisterFormClass(&TppCustomShiftDialog::staticClassInfo()); }

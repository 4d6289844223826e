// dialogs/ppDrlDlg.cpp
// The drill-down component dialog (unit ppDrlDlg).
#include "dialogs/ppDrlDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Lets the user choose one component name: the first show puts the names and SelectedComponentName
// into the selection controls, and OK writes the choice back to that field and closes with mrOk.
// The caller therefore sets both before the first show. The initialize and finalize functions
// register and unregister the dialog under its base class.
VCL_DEFINE_CLASS(TppDrillDownDialog)

void TppDrillDownDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppDrillDownDialog"));
    Controls.Create(this);
    QObject::connect(Controls.btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
}

void TppDrillDownDialog::LanguageChanged()
{
    setCaption(ppLoadStr(261));
    Controls.lblDescription->setText(ppLoadStr(263));
    ppCaptionOkCancel(Controls.btnOK, Controls.btnCancel);
}

void TppDrillDownDialog::doShow()
{
    // Without the flag, a second show would refill the controls from the fields and drop a choice
    // not yet confirmed.
    if (!m_shown) {
        m_shown = true;
        Controls.Show(m_names, SelectedComponentName);
        LanguageChanged();
        Controls.cbxSelectionList->setFocus();
    }
    inherited::doShow();
}

void TppDrillDownDialog::btnOKClick()
{
    SelectedComponentName = Controls.Chosen();
    setModalResult(vcl::mrOk);
}

void ppDrlDlgInitialize()
{
    ppRegisterFormClass(TppCustomDrillDownDialog::staticClassInfo(), TppDrillDownDialog::staticClassInfo());
}

void ppDrlDlgFinalize() { ppUnRegisterFormClass(&TppCustomDrillDownDialog::staticClassInfo()); }

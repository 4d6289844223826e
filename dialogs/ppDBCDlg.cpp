// dialogs/ppDBCDlg.cpp
// The calculations dialog of a DB calc (unit ppDBCDlg).
#include "dialogs/ppDBCDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDBTDlg.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Edits the calc type of a DB calc and the group that resets it. The caller supplies the group
// names and the stored values before the first show; doShow copies them into the boxes once, and
// btnOKClick writes the choices back to the fields. The group box and the reading of its answer
// are shared with the DB text dialog.
VCL_DEFINE_CLASS(TppDBCalcDialog)

void TppDBCalcDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppDBCalcDialog"));
    setBorderStyle(vcl::bsDialog);
    lblCalcType = new QLabel(QStringLiteral("Calc Type"), this);
    lblCalcType->setObjectName(QStringLiteral("lblCalcType"));
    lblCalcType->setGeometry(12, 12, 250, 16);
    cbxCalcType = new QComboBox(this);
    cbxCalcType->setObjectName(QStringLiteral("cbxCalcType"));
    cbxCalcType->setGeometry(12, 32, 250, 24);
    // The row number is cast to TppDBCalcType on OK, so these rows, and the texts 1028 to 1032
    // that replace them, must keep the order of that type's values.
    cbxCalcType->addItems({"Count", "Sum", "Minimum", "Maximum", "Average"});
    lblCalcType->setBuddy(cbxCalcType);
    lblResetGroup = new QLabel(QStringLiteral("Reset Group"), this);
    lblResetGroup->setObjectName(QStringLiteral("lblResetGroup"));
    lblResetGroup->setGeometry(12, 64, 250, 16);
    cbxResetGroup = ppMakeResetGroupList(this, 12, 84);
    lblResetGroup->setBuddy(cbxResetGroup);
    ppMakeOkCancel(this, btnOK, btnCancel, 94, 122, false);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    setFixedSize(274, 158);
}

void TppDBCalcDialog::LanguageChanged()
{
    setCaption(ppLoadStr(197));
    lblCalcType->setText(ppLoadStr(196));
    lblResetGroup->setText(ppLoadStr(198));
    // The types are rebuilt in the new language, keeping the choice.
    const int chosen = cbxCalcType->currentIndex();
    cbxCalcType->clear();
    for (int text = 1028; text <= 1032; ++text)
        cbxCalcType->addItem(ppLoadStr(text));
    cbxCalcType->setCurrentIndex(chosen);
    ppCaptionOkCancel(btnOK, btnCancel);
}

// Only the names are taken over, in the order given, because a name's position is the answer.
// Names set after the first show do not reach the box.
void TppDBCalcDialog::SetGroupNames(const vcl::StringList &aNames) { m_groups.setStrings(aNames.toStringList()); }

void TppDBCalcDialog::doShow()
{
    // The fields are shown once; filling the boxes again on a later show would discard the user's
    // changes.
    if (!m_shown) {
        m_shown = true;
        // A stored value outside the rows selects nothing instead of a wrong type.
        cbxCalcType->setCurrentIndex(int(DBCalcType) >= 0 && int(DBCalcType) < cbxCalcType->count() ? int(DBCalcType) : -1);
        cbxResetGroup->clear();
        cbxResetGroup->addItems(m_groups.toStringList());
        cbxResetGroup->setCurrentIndex(ResetGroupIndex >= 0 && ResetGroupIndex < m_groups.count() ? ResetGroupIndex : -1);
        // With no group selected the edit has to be empty too, since OK judges by the text: an
        // empty one gives -1.
        if (cbxResetGroup->currentIndex() < 0)
            cbxResetGroup->setEditText(QString());
        cbxCalcType->setFocus();
    }
    inherited::doShow();
}

void TppDBCalcDialog::btnOKClick()
{
    // Without a chosen type the stored one stays: the field holds a TppDBCalcType, never -1.
    if (cbxCalcType->currentIndex() >= 0)
        DBCalcType = TppDBCalcType(cbxCalcType->currentIndex());
    // The group is read from the text and not from the current row, so a typed name counts as
    // well, and clearing the text means no group.
    ResetGroupIndex = ppResetGroupIndex(cbxResetGroup);
    setModalResult(vcl::mrOk);
}

void ppDBCDlgInitialize()
{
    ppRegisterFormClass(TppCustomDBCalcDialog::staticClassInfo(), TppDBCalcDialog::staticClassInfo());
}

void ppDBCDlgFinalize() { ppUnRegisterFormClass(&TppCustomDBCalcDialog::staticClassInfo()); }

// dialogs/ppMMDlg.cpp
// The insert field dialog (unit ppMMDlg).
#include "dialogs/ppMMDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"

#include <QListWidget>
#include <QPushButton>

// Lets the user pick a field name from a list. SetFieldList keeps a copy of the names and shows
// them, a double click closes the form with mrOk, and GetFieldName then reads the choice from the
// list widget. The two functions at the end tie the form to its base dialog class.
VCL_DEFINE_CLASS(TppMailMergeDialog)

void TppMailMergeDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppMailMergeDialog"));
    setBorderStyle(vcl::bsDialog);
    lbxFields = new QListWidget(this);
    lbxFields->setObjectName(QStringLiteral("lbxFields"));
    lbxFields->setGeometry(8, 8, 184, 220);
    QObject::connect(lbxFields, &QListWidget::itemDoubleClicked, this, [this] { setModalResult(vcl::mrOk); });
    ppMakeOkCancel(this, btnOK, btnCancel, 16, 236, true);
    setFixedSize(200, 270);
}

void TppMailMergeDialog::LanguageChanged()
{
    setCaption(ppLoadStr(630));
    ppCaptionOkCancel(btnOK, btnCancel);
}

QString TppMailMergeDialog::GetFieldName() const
{
    QListWidgetItem *item = lbxFields->currentItem();
    // The current item can be unselected, so both are checked. Callers must expect an empty string
    // when no row is selected.
    return item && item->isSelected() ? item->text() : QString();
}

void TppMailMergeDialog::SetFieldList(const vcl::StringList &aList)
{
    m_fields.setStrings(aList.toStringList());
    lbxFields->clear();
    lbxFields->addItems(m_fields.toStringList());
}

void ppMMDlgInitialize()
{
    ppRegisterFormClass(TppCustomMailMergeDialog::staticClassInfo(), TppMailMergeDialog::staticClassInfo());
}

void ppMMDlgFinalize() { ppUnRegisterFormClass(&TppCustomMailMergeDialog::staticClassInfo()); }

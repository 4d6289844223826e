// dialogs/ppDBCDlg.h
#pragma once
#include "core/ppForms.h"

class QComboBox;
class QLabel;
class QPushButton;

// The calculations dialog of a DB calc (unit ppDBCDlg): the calc type (count, sum, minimum,
// maximum, average) and the group whose break resets it (-1 for none).

class TppDBCalcDialog : public TppCustomDBCalcDialog
{
    VCL_CLASS(TppDBCalcDialog, TppCustomDBCalcDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;
    void SetGroupNames(const vcl::StringList &aNames) override;
    vcl::StringList &GetGroupNames() override { return m_groups; }
    void btnOKClick();

    QLabel *lblCalcType = nullptr;
    QComboBox *cbxCalcType = nullptr;
    QLabel *lblResetGroup = nullptr;
    QComboBox *cbxResetGroup = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    /// Fills the controls from the fields when the dialog is first shown.
    void doShow() override;

private:
    vcl::StringList m_groups;
    bool m_shown = false;
};

// dialogs/ppDBTDlg.h
#pragma once
#include "core/ppForms.h"

class QComboBox;
class QLabel;
class QPushButton;

// The reset group dialog of a DB text (unit ppDBTDlg): the group whose break resets the text's
// look-ahead value, by position in the report's group list (-1 for none).

/// The position in aBox's list of the group its text names, -1 when the text is empty or names
/// none: what the reset group lists answer.
int ppResetGroupIndex(const QComboBox *aBox);
/// An editable list of group descriptions at aLeft, aTop.
QComboBox *ppMakeResetGroupList(QWidget *aParent, int aLeft, int aTop);

class TppDBTextDialog : public TppCustomDBTextDialog
{
    VCL_CLASS(TppDBTextDialog, TppCustomDBTextDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;
    void SetGroupNames(const vcl::StringList &aNames) override;
    vcl::StringList &GetGroupNames() override { return m_groups; }
    void btnOKClick();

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

// dialogs/ppShfDlg.h
#pragma once
#include "core/ppForms.h"

class QComboBox;
class QLabel;
class QPushButton;

// The shift relative to dialog (unit ppShfDlg): the component a stretchable component's top
// follows, chosen by user name from its band's candidates ("<None>" first). Its twin is the
// drill-down component dialog; both share the choice list below.

/// An entry's user name: its text up to the first ':' (the whole text without one).
QString ppSelectionName(const QString &aEntry);

/// The choice list of the shift and drill-down dialogs: a pick list of user names with optional
/// ": description", a label above it, and OK and Cancel.
struct TppSelectionControls
{
    QComboBox *cbxSelectionList = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    void Create(TppForm *aForm);
    /// Fills the list from aEntries and selects the first entry whose name is aName exactly.
    void Show(const vcl::StringList &aEntries, const QString &aName) const;
    /// The selected entry's name, empty when none is selected.
    QString Chosen() const;
};

class TppShiftDialog : public TppCustomShiftDialog
{
    VCL_CLASS(TppShiftDialog, TppCustomShiftDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;
    void SetComponentNames(const vcl::StringList &aNames) override { m_names.setStrings(aNames.toStringList()); }
    vcl::StringList &GetComponentNames() override { return m_names; }
    void btnOKClick();

    TppSelectionControls Controls;

protected:
    /// Fills the controls from the fields when the dialog is first shown.
    void doShow() override;

private:
    vcl::StringList m_names;
    bool m_shown = false;
};

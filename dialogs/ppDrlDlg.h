// dialogs/ppDrlDlg.h
#pragma once
#include "dialogs/ppShfDlg.h"

// The drill-down component dialog (unit ppDrlDlg): the component whose click expands a
// subreport, chosen by user name from the subreport's candidates (each with a description).

class TppDrillDownDialog : public TppCustomDrillDownDialog
{
    VCL_CLASS(TppDrillDownDialog, TppCustomDrillDownDialog)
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

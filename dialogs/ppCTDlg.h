// dialogs/ppCTDlg.h
#pragma once
#include "core/ppForms.h"

class QComboBox;
class QLabel;
class QPushButton;

// The calc timing dialog of a variable (unit ppCTDlg): on which event the variable calculates and
// on which it resets, with the pipeline or group those events belong to. OK works out the two
// components: the detail band for a traversal, the chosen pipeline or group, else the report.

class TppCalcTimingDialog : public TppCustomCalcTimingDialog
{
    VCL_CLASS(TppCalcTimingDialog, TppCustomCalcTimingDialog)
public:
    enum Side { sdCalc, sdReset };

    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;

    /// Shows the stored types, calc first; runs once, on the first activation.
    void ShowValues();
    /// Stores aType for the side and shows its component list (pipelines, groups or none).
    void SetType(Side aSide, int aType);
    /// Whether the side's type needs a pipeline or group that is not chosen; OK is disabled then.
    bool MissesComponent(Side aSide) const;
    void btnOKClick();

    QLabel *lblCalcOn = nullptr;
    QComboBox *cbxCalcType = nullptr;
    QLabel *lblCalcComponent = nullptr;
    QComboBox *cbxCalcComponent = nullptr;
    QLabel *lblResetOn = nullptr;
    QComboBox *cbxResetType = nullptr;
    QLabel *lblResetComponent = nullptr;
    QComboBox *cbxResetComponent = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    /// Fills the controls from the fields when the dialog is first shown.
    void doShow() override;

private:
    struct SideControls
    {
        QComboBox *types;
        QLabel *label;
        QComboBox *components;
        int &type;
        vcl::Component *&component;
        const vcl::StringList &groups;
    };
    SideControls side(Side aSide);
    const vcl::StringList *listFor(int aType, Side aSide) const;
    vcl::Component *chosenComponent(Side aSide);
    void enableOK();
    bool m_shown = false;
};

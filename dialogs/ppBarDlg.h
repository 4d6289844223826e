// dialogs/ppBarDlg.h
#pragma once
#include "core/ppForms.h"
#include "dialogs/ppDlgUtils.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The barcode dialog (unit ppBarDlg): symbology, orientation, bar width, wide bar ratio, add-on
// code and the three options of a barcode component. It enables the options each symbology has and
// proposes a bar width when the user picks a symbology. Apply and OK hand the values to the
// component through OnApply; the dialog never writes it.

/// The narrow bar width proposed for a symbology, in inches.
double ppProposedBarWidth(TppBarCodeType aType);

class TppBarCodeDialog : public TppCustomBarCodeDialog
{
    VCL_CLASS(TppBarCodeDialog, TppCustomBarCodeDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;

    /// Shows the fields in the controls; runs once, on the first activation.
    void ShowValues();
    /// The symbology at aIndex; aUserChoice also proposes the bar width and the automatic encoding.
    void SetBarCodeTypeIndex(int aIndex, bool aUserChoice);
    void BarWidthArrow(int aDirection);
    void WideBarRatioArrow(int aDirection);
    /// The edits' commits; false, with a warning, when the text is refused.
    bool CommitBarWidth();
    bool CommitWideBarRatio();
    bool CommitAddOnCode();
    void btnApplyClick();
    void btnOKClick();

    QComboBox *cbxBarCodeType = nullptr;
    QComboBox *cbxOrientation = nullptr;
    TppNumberRow BarWidthRow;
    TppNumberRow WideBarRatioRow;
    QLabel *lblBarCodeType = nullptr;
    QLabel *lblOrientation = nullptr;
    QLabel *lblAddOnCode = nullptr;
    QLineEdit *edtAddOnCode = nullptr;
    QCheckBox *ckbBearerBars = nullptr;
    QCheckBox *ckbCalcCheckDigit = nullptr;
    QCheckBox *ckbAutoEncode = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnApply = nullptr;

protected:
    /// Fills the controls from the fields when the dialog is first shown.
    void doShow() override;

private:
    /// Marks edit aEdit (0 bar width, 1 ratio, 2 add-on code) refused and shows UI text aText.
    bool refuse(int aEdit, int aText);
    bool m_shown = false;
    /// The edits whose last commit was refused (one bit each): OK keeps the dialog open while
    /// any is, also when the refusal came as the focus left the edit for OK itself.
    unsigned m_refused = 0;
    int m_labelWidth = 0;
};

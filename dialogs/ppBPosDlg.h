// dialogs/ppBPosDlg.h
#pragma once
#include "core/ppForms.h"
#include "dialogs/ppDlgUtils.h"

#include <array>

class QPushButton;

// The band position dialog (unit ppBPosDlg): a band's height, bottom offset, print position and
// print count in the report's units, and the detail band's bands per record. Apply and OK hand
// the values to the band through OnApply (bands per record goes to the band's published
// BandsPerRecord by name first); the dialog never writes the band otherwise.

class TppBandPositionDialog : public TppCustomBandPositionDialog
{
    VCL_CLASS(TppBandPositionDialog, TppCustomBandPositionDialog)
public:
    enum Field { bpHeight, bpBottomOffset, bpPrintPosition, bpPrintCount, bpBandsPerRecord, bpCount };

    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;

    double Value(Field aField) const;
    int BandsPerRecord() const { return m_bandsPerRecord; }
    const TppNumberRow &Row(Field aField) const { return m_rows[aField]; }
    /// Shows the fields in the controls and fits the rows to the band; runs once, on the first
    /// activation.
    void ShowValues();
    void Arrow(Field aField, int aDirection);
    /// Takes the field's edit text; false, with a warning, when it is refused.
    bool CommitEdit(Field aField);
    void btnApplyClick();
    void btnOKClick();

    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnApply = nullptr;

protected:
    /// Fills the controls from the fields when the dialog is first shown.
    void doShow() override;

private:
    void showValue(Field aField);
    std::array<TppNumberRow, bpCount> m_rows;
    int m_bandsPerRecord = 1;
    int m_labelWidth = 0;
    bool m_shown = false;
    /// The edits whose last commit was refused (one bit each): OK keeps the dialog open while
    /// any is, also when the refusal came as the focus left the edit for OK itself.
    unsigned m_refused = 0;
};

// dialogs/ppPosDlg.h
#pragma once
#include "core/ppForms.h"
#include "dialogs/ppDlgUtils.h"

#include <array>

class QPushButton;

// The position dialog (unit ppPosDlg): a component's left, top, width and height in the report's
// units and, for stretchable components, its bottom offset, overflow offset and stop position.
// Apply and OK hand the values to the component through OnApply; the dialog never writes it.

class TppPositionDialog : public TppCustomPositionDialog
{
    VCL_CLASS(TppPositionDialog, TppCustomPositionDialog)
public:
    enum Field { pfLeft, pfTop, pfWidth, pfHeight, pfBottomOffset, pfOverFlowOffset, pfStopPosition, pfCount };

    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;

    /// The field's value and its row.
    double Value(Field aField) const;
    const TppNumberRow &Row(Field aField) const { return m_rows[aField]; }
    /// Shows the fields in the controls; runs once, on the first activation.
    void ShowValues();
    /// One arrow click on the field's row.
    void Arrow(Field aField, int aDirection);
    /// Takes the field's edit text; false, with a warning, when it is no number the component can
    /// hold (every position, size and offset is 0 or more).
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
    double &value(Field aField);
    void layOutColumns();
    std::array<TppNumberRow, pfCount> m_rows;
    bool m_shown = false;
    /// The edits whose last commit was refused (one bit each): OK keeps the dialog open while
    /// any is, also when the refusal came as the focus left the edit for OK itself.
    unsigned m_refused = 0;
};

// dialogs/ppGrdDlg.h
#pragma once
#include "core/ppForms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The grid options dialog of the designer (unit ppGrdDlg): snap to grid and the grid spaces in
// screen pixels, from 2 to 128. Whether the grid shows is set elsewhere; its box only tells.

class TppGridDialog : public TppCustomGridDialog
{
    VCL_CLASS(TppGridDialog, TppCustomGridDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;

    void ShowValues();
    /// Takes a grid space typed into aEdit (edtXGridSize or edtYGridSize): a whole number from 2 to
    /// 128 is stored; anything else shows the axis's error and keeps OK from closing.
    bool CommitGridSize(QLineEdit *aEdit);
    bool LastCommitValid() const { return m_valid; }
    void btnOKClick();

    QCheckBox *cbxDisplayGrid = nullptr;
    QCheckBox *cbxSnapToGrid = nullptr;
    QLabel *lblXGridSize = nullptr;
    QLineEdit *edtXGridSize = nullptr;
    QLabel *lblYGridSize = nullptr;
    QLineEdit *edtYGridSize = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    /// Fills the controls from the fields when the dialog is first shown.
    void doShow() override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    bool m_valid = true;
    /// The edit and text last refused: OK clicked away from it has refused it already.
    QLineEdit *m_refusedEdit = nullptr;
    QString m_refusedText;
    bool m_shown = false;
};

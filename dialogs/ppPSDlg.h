// dialogs/ppPSDlg.h
#pragma once
#include "core/ppForms.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The page setting dialog of a page style band (unit ppPSDlg): on all pages, the first, the last,
// or a typed list of pages and ranges ("1,3,5-12").

class TppPageSettingDialog : public TppCustomPageSettingDialog
{
    VCL_CLASS(TppPageSettingDialog, TppCustomPageSettingDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;
    /// Checks the button of the stored setting; runs once, on the first activation.
    void ShowValues();
    void btnOKClick();

    QFrame *bvlPageRange = nullptr;
    QLabel *lblPageRange = nullptr;
    QRadioButton *rdbAll = nullptr;
    QRadioButton *rdbFirstPage = nullptr;
    QRadioButton *rdbLastPage = nullptr;
    QRadioButton *rdbPages = nullptr;
    QLineEdit *edtPages = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    /// Fills the controls from the fields when the dialog is first shown.
    void doShow() override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void layOut();
    bool m_shown = false;
};

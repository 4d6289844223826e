// dialogs/ppFmtDlg.h
#pragma once
#include "core/ppForms.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The display format dialog (unit ppFmtDlg): a freely editable format and a list of samples, each
// "sample" + #1 + "format"; a click on a sample puts its format into the edit. The caller writes
// the component's DisplayFormat from GetFormat on OK.

class TppFormatDialog : public TppCustomFormatDialog
{
    VCL_CLASS(TppFormatDialog, TppCustomFormatDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;

    QString GetFormat() const override;
    vcl::StringList &GetFormatList() override { return m_formats; }
    void SetFormat(const QString &aFormat) override;
    /// Copies aList; an empty list hides the samples and makes the dialog shorter.
    void SetFormatList(const vcl::StringList &aList) override;
    /// Shows the entries of the format list (the caller may have filled it live).
    void ShowFormats();
    /// A click on entry aRow: its format goes into the edit.
    void SelectEntry(int aRow);

    QLabel *lblDisplayFormat = nullptr;
    QLineEdit *edtDisplayFormat = nullptr;
    QListWidget *lbxDisplayFormats = nullptr;
    QFrame *bvlBorder = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    /// Shows the entries the caller put into the live list.
    void doShow() override;
    /// Every activation puts the cursor into the format.
    void activate() override;

private:
    void shrink();
    vcl::StringList m_formats;
    bool m_short = false;
};

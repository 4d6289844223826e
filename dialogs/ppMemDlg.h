// dialogs/ppMemDlg.h
#pragma once
#include "core/ppForms.h"

class QPlainTextEdit;
class QPushButton;

// The memo lines dialog (unit ppMemDlg): a plain text editor of a memo's lines that loads from and
// saves to text files. The caller writes the memo's lines from GetLines on OK.

class TppMemoDialog : public TppCustomMemoDialog
{
    VCL_CLASS(TppMemoDialog, TppCustomMemoDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;

    void SetLines(const vcl::StringList &aLines) override;
    const vcl::StringList &GetLines() const override { return m_lines; }
    /// The last file loaded or saved.
    QString FileName() const { return m_fileName; }
    void btnLoadClick();
    void btnSaveClick();

    QPlainTextEdit *memMemo = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    vcl::StringList m_lines;
    QString m_fileName;
};

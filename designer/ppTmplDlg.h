// designer/ppTmplDlg.h
#pragma once
#include "core/ppForms.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

/// Opening a template from, or saving it to, the table of templates: the names stored in the
/// table's name column, sorted, above an edit box for the chosen name. Made by the template
/// storage through the form registry (TppCustomTemplateDialog).
///
/// OK is accepted only for a usable name: to open, a name that a row holds (case ignored, as the
/// load finds it); to save, a new name, or a name a row holds exactly (the row the save will
/// overwrite) once the user agrees to replace it. An empty name is never accepted, and names are
/// compared whole, however wide the column is.
class TppTemplateDialog : public TppCustomTemplateDialog
{
    VCL_CLASS(TppTemplateDialog, TppCustomTemplateDialog)
public:
    void create(vcl::Component *aOwner) override;

    QString GetTemplateName() const override;
    vcl::StringList &GetTemplateNames() override;
    void SetTemplateName(const QString &aName) override;
    void SetTemplateNames(const vcl::StringList &aNames) override;

    /// Fills the list with the name column of every named row (emptied first, so that an activation
    /// after one of the dialog's own message boxes lists each name once); true when any row was
    /// seen. Opens the pipeline when needed.
    bool LoadTemplateNames();
    /// Whether a row holds aName in the name column: ignoring case when aIgnoreCase, else exactly.
    /// False without a pipeline.
    bool TemplateExists(const QString &aName, bool aIgnoreCase) const;
    /// Captions of the mode from the UI texts (see activate).
    void LanguageChanged() override;

    QListWidget *lbxTemplates() const { return m_list; }
    QLineEdit *edtTemplateName() const { return m_edit; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    /// The close query: Cancel always closes; otherwise the name must be usable (see the class).
    bool closeQuery() override;

protected:
    /// Each activation: the list is filled again, the captions follow the mode (the save caption
    /// names the edit box's name) and the edit box takes the focus with its text selected.
    void activate() override;

private:
    QLabel *m_header = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    vcl::StringList m_names;
};

/// Asks what to do about an error met while reading a template: Ignore it, Cancel the read, or
/// Ignore All the further errors of this read (the modal result mrAll). Closing the window counts
/// as Cancel.
class TppTemplateErrorDialog : public TppCustomTemplateErrorDialog
{
    VCL_CLASS(TppTemplateErrorDialog, TppCustomTemplateErrorDialog)
public:
    void create(vcl::Component *aOwner) override;
    QString GetMessageText() const override;
    void SetMessageText(const QString &aText) override;
    void LanguageChanged() override;

    QLabel *lblMessage() const { return m_message; }
    QPushButton *btnIgnore() const { return m_ignore; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnIgnoreAll() const { return m_ignoreAll; }

private:
    QLabel *m_message = nullptr;
    QPushButton *m_ignore = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ignoreAll = nullptr;
};

/// Unit start-up and shut-down: the template dialog is registered for TppCustomTemplateDialog and
/// the read-error dialog for TppCustomTemplateErrorDialog.
void ppTmplDlgInitialize();
void ppTmplDlgFinalize();

// dialogs/ppNewDlg.h
#pragma once
#include "core/ppForms.h"

class QListWidget;
class QPushButton;
class QTabWidget;

// File | New: large icons of the registered report wizards on the New page (and of templates on
// the Templates page, when a caller fills that list). The designer runs the class of the chosen
// entry.

class TppNewDialog : public TppCustomNewDialog
{
    Q_OBJECT
    VCL_CLASS(TppNewDialog, TppCustomNewDialog)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void LanguageChanged() override;
    /// The object stored with the chosen entry of the active page's list; null when none.
    vcl::Object *GetItem() const override;
    vcl::StringList &GetWizardList() override { return *m_wizards; }
    vcl::StringList &GetTemplateList() override { return *m_templates; }
    void SetWizardList(const vcl::StringList &aList) override;
    void SetTemplateList(const vcl::StringList &aList) override;

    /// Fills the lists' icons and entries (on the first activation).
    void FillLists();
    /// OK and double-click: closes with OK only when the active page's list has a chosen entry.
    void Choose();

    QTabWidget *nbkNew = nullptr;
    QListWidget *lvwWizards = nullptr;
    QListWidget *lvwTemplates = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void activate() override;

private:
    QListWidget *activeList() const;
    vcl::StringList *m_wizards = nullptr;
    vcl::StringList *m_templates = nullptr;
    bool m_filled = false;
};

/// The 32 × 32 picture of a wizard class for the New page: the bitmap resource named like the
/// class, else the class's own picture, else "PPNOWIZARDBITMAP"; a null pixmap when that is not
/// 32 × 32.
QPixmap ppNewDialogPicture(const QString &aClassName, const QPixmap &aClassPicture);

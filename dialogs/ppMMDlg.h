// dialogs/ppMMDlg.h
#pragma once
#include "core/ppForms.h"

class QListWidget;
class QPushButton;

// The insert field dialog of the rich text editor (unit ppMMDlg): a list of the report's field
// names; OK, or a double click on a field, answers the field chosen.

class TppMailMergeDialog : public TppCustomMailMergeDialog
{
    VCL_CLASS(TppMailMergeDialog, TppCustomMailMergeDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;
    QString GetFieldName() const override;
    const vcl::StringList &GetFieldList() const override { return m_fields; }
    void SetFieldList(const vcl::StringList &aList) override;

    QListWidget *lbxFields = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    vcl::StringList m_fields;
};

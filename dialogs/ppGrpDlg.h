// dialogs/ppGrpDlg.h
#pragma once
#include "core/ppForms.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TppCustomReport;
class TppDataPipeline;
class TppGroup;

// The groups dialog (unit ppGrpDlg): which groups a report has, in which nesting order, what each
// breaks on and what happens at a break. It works on copies of the groups' settings and writes
// them all on OK, making, reordering and freeing groups; Cancel leaves the report alone.

/// The dialog's copy of one group's settings. Group is the report's group it came from; none for a
/// group added in the dialog.
struct TppGroupOptions
{
    QString BreakName;
    TppBreakType BreakType = btDataField;
    TppDataPipeline *DataPipeline = nullptr;
    TppGroup *Group = nullptr;
    bool KeepTogether = true;
    bool NewColumn = false;
    double NewColumnThreshold = 0;
    bool NewPage = false;
    double NewPageThreshold = 0;
    bool ReprintOnSubsequentColumn = true;
    bool ReprintOnSubsequentPage = true;
    bool ResetPageNo = false;
};

class TppGroupDialog : public TppCustomGroupDialog
{
    VCL_CLASS(TppGroupDialog, TppCustomGroupDialog)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void ReportAssigned() override;
    void LanguageChanged() override;
    const vcl::StringList &GetBreakDescriptions() const override { return *m_dataDescriptions; }
    void SetBreakDescriptions(const vcl::StringList &aList) override;

    /// Fills the lists and the controls from the report; runs once, on the first showing.
    void FillDialog();
    int GroupCount() const { return int(m_copies.size()); }
    TppGroupOptions *Copy(int aIndex) const;
    /// The copy of the selected entry; null when none is selected.
    TppGroupOptions *SelectedCopy() const;
    int SelectedIndex() const;
    void SelectGroup(int aIndex);
    /// The label of entry aIndex: "组[i]:" and the break's display text.
    QString EntryLabel(int aIndex) const;
    /// The text a break is shown by: its description when there is one, else its name.
    QString BreakDisplayText(const TppGroupOptions &aCopy) const;
    const vcl::StringList &DataBreakNames() const { return *m_dataNames; }
    const vcl::StringList &CustomBreakNames() const { return *m_customNames; }
    const vcl::StringList &CustomBreakDescriptions() const { return *m_customDescriptions; }
    int MinimumHeight() const { return m_minimumHeight; }

    // The handlers; the controls call them, tests may too.
    void lstGroupsClick();
    void ShowGroup();
    void EnableGroupControls(bool aEnabled);
    void rdbDataFieldClick();
    void rdbCustomFieldClick();
    void cbxBreakDescriptionsChange();
    void btnAddClick();
    void btnInsertClick();
    void btnDeleteClick();
    /// Moves entry aFrom to aTo, as a drag and drop in the list does.
    void MoveEntry(int aFrom, int aTo);
    void btnOKClick();

    QLabel *lblGroups = nullptr;
    QComboBox *cbxBreakDescriptions = nullptr;
    QListWidget *lstGroups = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnInsert = nullptr;
    QPushButton *btnDelete = nullptr;
    QGroupBox *gbxBreakOn = nullptr;
    QRadioButton *rdbDataField = nullptr;
    QRadioButton *rdbCustomField = nullptr;
    QGroupBox *gbxOnGroupBreak = nullptr;
    QCheckBox *cbxNewPage = nullptr;
    QCheckBox *cbxResetPageNo = nullptr;
    QLabel *lblNewPageThreshold = nullptr;
    QLineEdit *edtNewPageThreshold = nullptr;
    QCheckBox *cbxNewColumn = nullptr;
    QLabel *lblNewColumnThreshold = nullptr;
    QLineEdit *edtNewColumnThreshold = nullptr;
    QCheckBox *cbxKeepTogether = nullptr;
    QCheckBox *cbxReprintOnPage = nullptr;
    QCheckBox *cbxReprintOnColumn = nullptr;
    QFrame *bvlWindow = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void doClose(vcl::CloseAction &aAction) override;

private:
    TppCustomReport *report() const;
    bool hasDataBreaks() const { return m_dataNames->count() > 0; }
    bool hasCustomBreaks() const { return m_customNames->count() > 0; }
    void showBreakList(bool aData);
    void relabel();
    std::unique_ptr<TppGroupOptions> newCopy();
    /// Points aCopy's break at the description aDescription of its kind.
    void setBreak(TppGroupOptions &aCopy, const QString &aDescription);
    void newPageToggled(bool aChecked);
    void newColumnToggled(bool aChecked);
    void keepTogetherToggled(bool aChecked);
    void thresholdChanged(QLineEdit *aEdit);
    void setThresholdEnabled(QLabel *aLabel, QLineEdit *aEdit, bool aEnabled);
    void setEditText(QLineEdit *aEdit, const QString &aText);
    void fitCaptions();
    void saveBounds();

    vcl::StringList *m_dataNames = nullptr;
    vcl::StringList *m_dataDescriptions = nullptr;
    vcl::StringList *m_customNames = nullptr;
    vcl::StringList *m_customDescriptions = nullptr;
    std::vector<std::unique_ptr<TppGroupOptions>> m_copies;
    bool m_filled = false;
    bool m_sortDataBreaks = false;
    bool m_settingText = false;
    int m_spacing = 9;
    int m_minimumHeight = 380;
    int m_minimumWidth = 300;
};

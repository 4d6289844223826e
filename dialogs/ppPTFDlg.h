// dialogs/ppPTFDlg.h
#pragma once
#include "core/ppForms.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class QWidget;
class TppBand;
class TppCustomText;

// The print to file setup dialog (unit ppPTFDlg): per band, which text components a text export
// writes and in which order, their widths in fixed-length files, and the file's name and type.
// Edits go to copies; OK writes them to the components, the bands and the main report.

/// The dialog's copy of one text component's export settings.
struct TppSaveSetting
{
    TppBand *Band = nullptr;
    TppCustomText *TextComponent = nullptr;
    QString Name;
    bool Save = false;
    int SaveLength = 0;
    int SaveOrder = -1;
    /// The order key: SaveOrder in eight characters when saved, "99999999" when not.
    QString Key() const;
};

/// A file name as the text export takes it: ".txt" appended to a name without any '.', "txt" to
/// a name whose first '.' ends it; other names unchanged.
QString ppNormalizeTextFileName(const QString &aFileName);

class TppPrintToFileSetupDialog : public TppCustomPrintToFileSetupDialog
{
    VCL_CLASS(TppPrintToFileSetupDialog, TppCustomPrintToFileSetupDialog)
public:
    void create(vcl::Component *aOwner) override;
    void ReportAssigned() override;
    void SaveReportAssigned() override;
    void LanguageChanged() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &aFileName);
    TppFileType FileType() const { return m_fileType; }
    void SetFileType(TppFileType aFileType);
    int BandCount() const { return int(m_bands.size()); }
    TppBand *Band(int aIndex) const;
    int CurrentBand() const { return m_currentBand; }
    /// The copies of band aIndex in order-key order (stored from the lists when it is shown).
    QList<TppSaveSetting *> Settings(int aIndex) const;
    int SavedCount() const { return m_savedCount; }

    // The handlers; the controls call them, tests may too.
    void ShowBand(int aIndex);
    void SelectItem();
    void SelectAllItems();
    void DeselectItem();
    void DeselectAllItems();
    void MoveFieldUp();
    void MoveFieldDown();
    /// Moves entry aFrom of the selected list to aTo, as a drag does.
    void MoveSelectedEntry(int aFrom, int aTo);
    void lbxItemsSelectedClick();
    void btnFileClick();
    void btnOKClick();
    /// The layout for the file type; runs from the first activation on.
    void LayoutForFileType();

    QLineEdit *edtTextFileName = nullptr;
    QPushButton *btnFile = nullptr;
    QComboBox *cbxTextFileType = nullptr;
    QListWidget *lbxBands = nullptr;
    QListWidget *lbxItemsAvailable = nullptr;
    QListWidget *lbxItemsSelected = nullptr;
    QToolButton *spbSelectItem = nullptr;
    QToolButton *spbSelectAllItems = nullptr;
    QToolButton *spbDeselectItem = nullptr;
    QToolButton *spbDeselectAllItems = nullptr;
    QToolButton *spbMoveFieldUp = nullptr;
    QToolButton *spbMoveFieldDown = nullptr;
    QLabel *lblSaveLength = nullptr;
    QLineEdit *edtSaveLength = nullptr;
    QWidget *pnlPrintToFile = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void activate() override;

private:
    struct BandEntry
    {
        TppBand *band = nullptr;
        std::vector<std::unique_ptr<TppSaveSetting>> settings;
    };
    void storeCurrentBand();
    void sortSettings(BandEntry &aEntry);
    void enableArrows();
    void moveEntries(QListWidget *aSource, QListWidget *aTarget, bool aAll);
    void addAvailable(QListWidgetItem *aItem);
    TppSaveSetting *settingOf(QListWidgetItem *aItem) const;
    TppSaveSetting *selectedSetting() const;
    void showSaveLength();

    std::vector<BandEntry> m_bands;
    int m_currentBand = -1;
    int m_savedCount = 0;
    QString m_fileName;
    TppFileType m_fileType = ftComma;
    bool m_layoutPending = true;
    QLabel *lblFileName = nullptr;
    QLabel *lblFileType = nullptr;
    QLabel *lblBands = nullptr;
    QLabel *lblAvailableControls = nullptr;
    QLabel *lblSelectedControls = nullptr;
    QLabel *lblOrder = nullptr;
};

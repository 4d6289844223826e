// dialogs/ppLabWiz.h
#pragma once
#include "designer/ppWizard.h"
#include "dialogs/ppLabelDef.h"
#include "platform/vcl/Forms.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TppCustomReport;
class TppLabelTemplateWizard;
class TppReport;
class TppShape;
class TppViewer;

// The label wizard turns a report into a sheet of labels: the user picks the printer kind, a label
// set, one stock of it and a paper tray, and watches a live preview of a page of empty labels. On
// OK the wizard asks its runner for the report, keeps only its detail band (and no groups) and
// applies the stock: units, paper, margins, label height and row spacing, columns and their
// positions; the tray becomes the printer's bin.

/// The wizard's dialog: a plain form made for one run.
class TppLabelTemplateWizardDialog : public vcl::Form
{
    Q_OBJECT
    VCL_CLASS(TppLabelTemplateWizardDialog, vcl::Form)
public:
    /// Builds the controls and the preview report, then shows laser printers, "Avery Standard"
    /// and its first stock, and fills the trays.
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    TppLabelTemplateWizard *Wizard = nullptr;
    bool DotMatrix() const { return m_dotMatrix; }
    /// The stock last shown (and applied by OK).
    const TppLabelDefinition &Definition() const { return m_definition; }
    /// Whether the chosen list entry is the stock Definition holds (false for a stock whose sheet
    /// layout is not known, which OK cannot apply).
    bool HasDefinition() const { return m_hasDefinition; }
    /// The captions from the UI texts.
    void LoadCaptions();

    void SetPrinterKind(bool aDotMatrix);
    void FillLabels();
    void ShowLabel();
    /// Fills the trays from the bins of the preview's printer, preselecting the last one whose
    /// name holds "Manual", else the first.
    void FillPaperTrays();

    TppReport *PreviewReport() const { return m_previewReport; }
    TppShape *PreviewShape() const { return m_previewShape; }
    TppViewer *Viewer() const { return m_viewer; }

    QLabel *lblPrinterInfo = nullptr;
    QRadioButton *rdbDotMatrix = nullptr;
    QRadioButton *rdbLaser = nullptr;
    QLabel *lblPaperTray = nullptr;
    QComboBox *cbxPaperTrays = nullptr;
    QLabel *lblProducts = nullptr;
    QComboBox *cbxLabelProducts = nullptr;
    QListWidget *lbxLabels = nullptr;
    QLabel *lblLabelInfo = nullptr;
    QLabel *lblLabelInfoType = nullptr;
    QLabel *lblLabelInfoHeight = nullptr;
    QLabel *lblLabelInfoWidth = nullptr;
    QLabel *lblLabelInfoPageSize = nullptr;
    QLabel *lblType = nullptr;
    QLabel *lblHeight = nullptr;
    QLabel *lblWidth = nullptr;
    QLabel *lblPageSize = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void buildControls();
    void buildPreviewReport();
    void wire();
    /// The set of the product box's text, or null.
    const TppLabelSet *chosenSet() const;

    /// Shows the chosen stock once: its definition, information and preview page.
    void showChosenLabel();

    bool m_dotMatrix = false;
    bool m_hasDefinition = false;
    // A stock chosen while the preview page was still drawing: shown as soon as it is done.
    bool m_labelPending = false;
    bool m_showingLabel = false;
    TppLabelDefinition m_definition;
    TppReport *m_previewReport = nullptr;
    TppShape *m_previewShape = nullptr;
    TppViewer *m_viewer = nullptr;
};

class TppLabelTemplateWizard : public TppCustomReportWizard
{
    VCL_CLASS(TppLabelTemplateWizard, TppCustomReportWizard)
public:
    /// UI text 1119.
    static QString DisplayName();
    /// The bitmap "TPPREPORTWIZARD".
    static QPixmap BitmapHandle();
    static bool ShowsDialog() { return true; }

    bool Execute() override;
    TppCustomReport *Report() const override { return m_report; }
    /// The report template's description; empty without a report.
    QString Description() const override;
    TppLabelTemplateWizardDialog *Dialog() const { return m_dialog; }
    /// Called once the dialog is up (tests script the run through it).
    std::function<void(TppLabelTemplateWizardDialog *)> OnDialogShown;

    /// Keeps only the report's detail band (making default bands first when it has none), frees
    /// its groups, applies aDefinition and makes aTray the bin (empty when no tray was chosen).
    static void ApplyToReport(TppCustomReport *aReport, const TppLabelDefinition &aDefinition, const QString &aTray);

private:
    TppLabelTemplateWizardDialog *m_dialog = nullptr;
    TppCustomReport *m_report = nullptr;
};

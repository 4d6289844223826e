// dialogs/ppRptWiz.h
#pragma once
#include "designer/ppWizard.h"
#include "dialogs/ppRptWizStyles.h"
#include "platform/vcl/Forms.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TppBand;
class TppComponent;
class TppCustomReport;
class TppField;
class TppGroup;
class TppLabel;
class TppReportWizard;

// The report wizard: six pages (a pipeline and its fields, up to three group fields, a layout and
// an orientation without or with groups, a style, preview or design), then Generate turns the
// choices into report content: title, groups, column labels, data-aware components placed in the
// chosen layout, the layout's lines and boxes and the style's fonts and colours. The blank report
// wizard only asks its runner for the report, which the runner empties.

/// The class-only service that makes data-aware components and labels for fields: the wizard
/// chooses component classes through it, the data tree window uses all of it when fields are
/// dropped. LayoutFactoryClass() is the one in use.
class TppLayoutFactory
{
public:
    virtual ~TppLayoutFactory() = default;
    /// A component of GetComponentClass's class for the field's type on aBand, bound to the field,
    /// with aFont (transparent), sized by SizeComponent.
    virtual TppComponent *CreateDataComponent(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont);
    /// A transparent shape 2 pixels around aComponent, behind it.
    virtual TppComponent *CreateGridShape(TppCustomReport *aReport, TppComponent *aComponent);
    /// A label with the field's alias and alignment in aFont, transparent, text width + 4 wide.
    virtual TppLabel *CreateFieldLabel(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont);
    /// "TppDBImage" for blobs and graphics, "TppDBMemo" for memos, else "TppDBText".
    virtual const char *GetComponentClass(TppDataType aDataType) const;
    /// Sized by the field's display width in its own font's "O" (see ppSizeWizardComponent).
    virtual void SizeComponent(TppComponent *aComponent);
};
/// The factory in use; null outside the wizard unit's run.
TppLayoutFactory *LayoutFactoryClass();
void ppSetLayoutFactoryClass(TppLayoutFactory *aFactory);

/// Sizes a new data-aware component: count × the width of aCharacter in aFont + 4 wide and the
/// height of "W" (+ aExtraHeight) high, the count and alignment from the pipeline's field (else the
/// text's length, left); images 50 × 50 stretched, memos 150 × 50.
void ppSizeWizardComponent(TppComponent *aComponent, vcl::Font *aFont, QChar aCharacter, int aExtraHeight);

/// The dialog of the report wizard: a plain form the wizard makes for one run.
class TppReportWizardDialog : public vcl::Form
{
    Q_OBJECT
    VCL_CLASS(TppReportWizardDialog, vcl::Form)
public:
    void create(vcl::Component *aOwner) override;
    TppReportWizard *Wizard = nullptr;
    /// The captions from the UI texts.
    void LoadCaptions();

    QStackedWidget *nbkWizard = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnFinish = nullptr;
    // page 0
    QLabel *imgSelectFields = nullptr;
    QLabel *lblPage1SelectFields = nullptr;
    QLabel *lblPage1DataName = nullptr;
    QComboBox *cbxDataName = nullptr;
    QLabel *lblPage1AvailableFields = nullptr;
    QLabel *lblPage1SelectedFields = nullptr;
    QLabel *lblPage1Order = nullptr;
    QListWidget *lbxFieldsAvailable = nullptr;
    QListWidget *lbxFieldsSelected = nullptr;
    QToolButton *spbSelectField = nullptr;
    QToolButton *spbSelectAllFields = nullptr;
    QToolButton *spbDeselectField = nullptr;
    QToolButton *spbDeselectAllFields = nullptr;
    QToolButton *spbMoveFieldUp = nullptr;
    QToolButton *spbMoveFieldDown = nullptr;
    // page 1
    QLabel *imgGroups = nullptr;
    QLabel *lblPage2AvailableFields = nullptr;
    QLabel *lblPage2Groups = nullptr;
    QLabel *lblPage2Priority = nullptr;
    QListWidget *lbxGroupFieldsAvailable = nullptr;
    QListWidget *lbxGroupFields = nullptr;
    QToolButton *spbAddGroup = nullptr;
    QToolButton *spbRemoveGroup = nullptr;
    QToolButton *spbMoveGroupUp = nullptr;
    QToolButton *spbMoveGroupDown = nullptr;
    // page 2
    QLabel *lblPage3aLayout = nullptr;
    QGroupBox *gbxSimpleLayout = nullptr;
    QRadioButton *rdbLayoutVertical = nullptr;
    QRadioButton *rdbLayoutTabular = nullptr;
    QGroupBox *gbxSimpleOrientation = nullptr;
    QRadioButton *rdbSimplePortrait = nullptr;
    QRadioButton *rdbSimpleLandscape = nullptr;
    QCheckBox *cbxSimpleAdjustField = nullptr;
    QLabel *lblSimpleAdjustField = nullptr;
    QLabel *imgSimpleLayout = nullptr;
    QLabel *imgSimpleOrientation = nullptr;
    // page 3
    QLabel *lblPage3bLayout = nullptr;
    QGroupBox *gbxGroupLayout = nullptr;
    QRadioButton *rdbLayoutStepped = nullptr;
    QRadioButton *rdbLayoutBlock = nullptr;
    QRadioButton *rdbLayoutOutline1 = nullptr;
    QRadioButton *rdbLayoutOutline2 = nullptr;
    QRadioButton *rdbLayoutAlignLeft1 = nullptr;
    QRadioButton *rdbLayoutAlignLeft2 = nullptr;
    QGroupBox *gbxGroupOrientation = nullptr;
    QRadioButton *rdbGroupPortrait = nullptr;
    QRadioButton *rdbGroupLandscape = nullptr;
    QCheckBox *cbxGroupAdjustField = nullptr;
    QLabel *lblGroupFieldAdjust = nullptr;
    QLabel *imgGroupLayout = nullptr;
    QLabel *imgGroupOrientation = nullptr;
    // page 4
    QLabel *lblPage4Style = nullptr;
    QListWidget *lbxStyles = nullptr;
    QLabel *imgStyle = nullptr;
    // page 5
    QLabel *lblPage5ThatsAll = nullptr;
    QLabel *lblDescription = nullptr;
    QLineEdit *edtDescription = nullptr;
    QLabel *lblPage5Preview = nullptr;
    QRadioButton *rdbPreview = nullptr;
    QRadioButton *rdbDesign = nullptr;

private:
    void buildControls();
    void wire();
};

class TppReportWizard : public TppCustomReportWizard
{
    VCL_CLASS(TppReportWizard, TppCustomReportWizard)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    static QString DisplayName();
    static QPixmap BitmapHandle();
    static bool ShowsDialog() { return true; }

    bool Execute() override;
    TppCustomReport *Report() const override { return m_report; }
    QString Description() const override { return m_description; }
    void SetDataName(const QString &aName) override;

    bool AdjustFieldWidth = true;
    TppReportLayoutType LayoutType() const { return m_layoutType; }
    int Orientation() const { return m_orientation; }
    TppReportStyleType StyleType() const { return m_styleType; }
    const vcl::StringList &DataNames() const { return *m_dataNames; }
    const vcl::StringList &AvailableFields() const { return *m_availableFields; }
    const vcl::StringList &SelectedFields() const { return *m_selectedFields; }
    const vcl::StringList &GroupFields() const { return *m_groupFields; }
    TppReportWizardDialog *Dialog() const { return m_dialog; }
    /// Called once the dialog is up (tests script the run through it).
    std::function<void(TppReportWizardDialog *)> OnDialogShown;

    // The dialog's behaviour; its controls call these.
    void InitDialog();
    void ChangePage(int aDelta);
    int CurrentPage() const;
    void UpdateNavigation();
    /// Moves the marked entries (all of them with aAll) of Available to Selected, or back.
    void MoveFields(bool aToSelected, bool aAll);
    void MoveField(int aDelta);
    void UpdateFieldButtons();
    void RebuildGroupLists();
    void MoveGroupFields(bool aToGroups);
    void MoveGroup(int aDelta);
    void UpdateGroupButtons();
    void SelectLayout(TppReportLayoutType aType);
    void SelectOrientation(int aOrientation);
    void SelectStyle(int aIndex);
    void DataNameChange();
    /// Paints the group boxes and the remaining fields over a fresh groups background.
    void PaintGroups();
    /// The groups overlay on aImage (a groups background), as PaintGroups paints it.
    static void PaintGroupsOverlay(QImage &aImage, const QStringList &aGroups, const QStringList &aRemaining);

    /// Turns the choices into report content (also without the dialog, for tests and callers that
    /// set the lists themselves).
    void Generate();
    /// The choices, for a run without the dialog.
    void SetChoices(const QList<TppField *> &aSelected, const QList<TppField *> &aGroups, TppReportLayoutType aLayout,
                    int aOrientation, TppReportStyleType aStyle);
    void SetReport(TppCustomReport *aReport) { m_report = aReport; }

private:
    bool closeQuery();
    void renumber();
    QListWidget *groupSource(bool aToGroups) const;
    void paintLayoutPictures();

    TppReportWizardDialog *m_dialog = nullptr;
    vcl::StringList *m_dataNames = nullptr;
    vcl::StringList *m_availableFields = nullptr;
    vcl::StringList *m_selectedFields = nullptr;
    vcl::StringList *m_groupFields = nullptr;
    TppReportLayoutType m_layoutType = rlTabular;
    int m_orientation = 0;
    TppReportStyleType m_styleType = rsCorporate;
    TppCustomReport *m_report = nullptr;
    QString m_description;
};

/// The description a wizard that fills a report it obtained gives: its template's description
/// (the row's name or the file name), empty before it has a report.
QString ppReportTemplateDescription(const TppCustomReport *aReport);

/// Asks its runner for the report (an empty data name) and changes nothing in it.
class TppBlankReportWizard : public TppCustomReportWizard
{
    VCL_CLASS(TppBlankReportWizard, TppCustomReportWizard)
public:
    static QString DisplayName();
    static QPixmap BitmapHandle();
    static bool ShowsDialog() { return false; }
    bool Execute() override;
    TppCustomReport *Report() const override { return m_report; }
    QString Description() const override { return ppReportTemplateDescription(m_report); }

private:
    TppCustomReport *m_report = nullptr;
};

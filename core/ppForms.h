// core/ppForms.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringList.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QTimer;
class QTextEdit;
class TppAutoSearchField;
class TppBand;
class TppCustomReport;
class TppDataPipeline;
class TppPageRequest;
class TppPrinter;
class TppProducer;
class TppViewer;
class TppForm;

namespace vcl {
class Icon;
class RichEditLines;
class Timer;
}

/// A hook of a dialog form: the form is the argument.
using TppFormHook = std::function<void(TppForm *aForm)>;

/// The base of every dialog of the report model. Callers never name a concrete form: they look the
/// class up with ppGetFormClass by its abstract class (TppCustomPrintDialog ...), make it with an
/// owner, set the language index and the report, fill its state, show it, read the state back on
/// mrOk and free it.
///
/// Hooks: ActivateHook fires after each activation of the window; CancelHook from DoCancel;
/// CloseHook and then DestroyHook at the start of destruction. The report is not owned.
class TppForm : public vcl::Form
{
    VCL_CLASS(TppForm, vcl::Form)
public:
    void destroy() override;

    int LanguageIndex() const { return m_languageIndex; }
    /// Stores the index, then LanguageChanged.
    void SetLanguageIndex(int aLanguageIndex);
    TppProducer *Report() const { return m_report; }
    /// Stores the report, then ReportAssigned.
    void SetReport(TppProducer *aReport);

    /// Fires CancelHook.
    virtual void DoCancel();
    /// Concrete forms reload their captions from the UI texts; empty here.
    virtual void LanguageChanged() {}
    /// Concrete forms read the report; empty here.
    virtual void ReportAssigned() {}

    /// The left and top that centre the form on the screen.
    void GetScreenCenter(int &aLeft, int &aTop) const;
    /// Keeps the dialog open (ModalResult none) and shows aText in a warning box with OK. While a
    /// mouse button is held down the box waits for its release (see the .cpp).
    void ShowWarning(const QString &aText);
    /// When the focused control is an edit box, finishes its editing, so that a value being typed
    /// is taken before OK is processed. An edit that the Return pressing OK has finished already
    /// is left alone.
    void ExitActiveEdit();
    /// Shows the report's Icon in the title bar; an empty icon leaves the form's own.
    void SetReportIcon(const vcl::Icon *aIcon);

    TppFormHook ActivateHook;
    TppFormHook CancelHook;
    TppFormHook CloseHook;
    TppFormHook DestroyHook;

protected:
    void activate() override;

private:
    void showHeldWarnings();
    int m_languageIndex = 0;
    TppProducer *m_report = nullptr;
    /// Warnings that wait for the mouse button to come up, and the timer that watches for it.
    QStringList m_heldWarnings;
    QTimer *m_releaseWatch = nullptr;
};

/// The up-down arrows several dialogs glue to the right end of an edit box. Position runs from
/// -100 (not 0) to Max; the arrows step it by one and write it into the associated edit.
class TppUpDown : public QWidget
{
public:
    explicit TppUpDown(QWidget *aParent = nullptr);
    /// Glues the arrows inside aEdit's right end, in aEdit's parent.
    static TppUpDown *CreateForEdit(QLineEdit *aEdit);

    int Min() const { return m_min; }
    void SetMin(int aMin);
    int Max() const { return m_max; }
    void SetMax(int aMax);
    int Position() const { return m_position; }
    /// When set, a click reports +1 (upper arrow) or -1 (lower arrow) here instead of moving
    /// Position: the dialogs step their own values by the report's units.
    std::function<void(int aDirection)> OnClick;
    /// Clamped to Min..Max.
    void SetPosition(int aPosition);
    QLineEdit *Associate() const { return m_associate; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_min = -100;
    int m_max = 100;
    int m_position = 0;
    QLineEdit *m_associate = nullptr;
};

// ---- the abstract dialog classes (registry keys). Their state is plain data the caller fills
// before showing the dialog and reads back on mrOk.

class TppCustomPreviewer : public TppForm
{
    VCL_CLASS(TppCustomPreviewer, TppForm)
public:
    /// The viewer of the preview; none in the base.
    virtual TppViewer *GetViewer() const { return nullptr; }
    /// Called after SetReport; empty here.
    virtual void Init() {}
};

class TppCustomRTFEditor : public TppForm
{
    VCL_CLASS(TppCustomRTFEditor, TppForm)
public:
    /// The text edit that shows the text being edited.
    virtual QTextEdit *RichEdit() = 0;
    /// The editor's text as its rich edit's lines: the caller loads the component's RTF into them
    /// before showing the editor and saves them after OK.
    virtual vcl::RichEditLines *GetLines() = 0;
    bool MailMerge = false;
};

class TppCustomMailMergeDialog : public TppForm
{
    VCL_CLASS(TppCustomMailMergeDialog, TppForm)
public:
    /// Empty when no field is selected.
    virtual QString GetFieldName() const = 0;
    virtual const vcl::StringList &GetFieldList() const = 0;
    /// Copies aList.
    virtual void SetFieldList(const vcl::StringList &aList) = 0;
};

class TppCustomAutoSearchDialog : public TppForm
{
    VCL_CLASS(TppCustomAutoSearchDialog, TppForm)
public:
    /// Builds the search panels from AutoSearchFields.
    virtual void Init() = 0;
    /// Not owned.
    QList<TppAutoSearchField *> *AutoSearchFields = nullptr;
};

class TppCustomPageSettingDialog : public TppForm
{
    VCL_CLASS(TppCustomPageSettingDialog, TppForm)
public:
    TppPageSettingType PageSetting = psAll;
    vcl::StringList PageList;
    QString ValidPages;
};

class TppCustomPrintDialog : public TppForm
{
    VCL_CLASS(TppCustomPrintDialog, TppForm)
public:
    /// Stores the reference; the dialog writes the user's page choice into it.
    virtual void SetPageRequest(TppPageRequest *aPageRequest) { PageRequest = aPageRequest; }
    /// Called after the fields are filled.
    virtual void Init() = 0;

    bool AllowPrintToArchive = false;
    bool AllowPrintToFile = false;
    QString ArchiveFileName;
    QString DeviceType;
    QString TextFileName;
    TppPageRequest *PageRequest = nullptr;
    TppPrinter *Printer = nullptr;
    // The user's choice, read back on mrOk.
    bool PrintToFile = false;
    bool PrintToArchive = false;
};

/// The dialog a print runs inside. Its modal protocol: ShowModalLoop shows it modally; the
/// printer's work runs from its activation (ActivateHook, which fires once: a re-activation while
/// the print runs, for example after a message box, starts no second print); CloseModal, called
/// when the print has ended, lets a 10 ms timer end the modal loop once the loop has settled. An
/// error that escapes the activation hook closes the dialog too, and is then shown.
class TppCustomCancelDialog : public TppForm
{
    VCL_CLASS(TppCustomCancelDialog, TppForm)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    /// Shows the dialog modally; answers the modal result.
    int ShowModalLoop();
    /// Ends the modal loop on the next tick of the 10 ms timer.
    void CloseModal();
    const QString &PrintProgress() const { return m_printProgress; }
    /// Stores the text, then PrintProgressChanged.
    void SetPrintProgress(const QString &aText);
    /// Concrete forms show PrintProgress; empty here.
    virtual void PrintProgressChanged() {}

    bool CancelEnabled() const { return m_cancelEnabled; }
    void SetCancelEnabled(bool aEnabled) { m_cancelEnabled = aEnabled; }
    bool Modal() const { return m_modal; }
    vcl::Timer *CloseTimer() const { return m_timer; }

protected:
    void activate() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void giveFocusBack();

    QPointer<QWidget> m_activeForm;
    bool m_cancelEnabled = true;
    bool m_modal = false;
    QString m_printProgress;
    vcl::Timer *m_timer = nullptr;
};

class TppCustomNoDataDialog : public TppForm
{
    VCL_CLASS(TppCustomNoDataDialog, TppForm)
};

class TppCustomPageSetupDialog : public TppForm
{
    VCL_CLASS(TppCustomPageSetupDialog, TppForm)
};

class TppCustomPrintToFileSetupDialog : public TppForm
{
    VCL_CLASS(TppCustomPrintToFileSetupDialog, TppForm)
public:
    /// The report whose bands and texts are edited (the current design tab's report, which may be
    /// a subreport's); TppForm's report is the main report, which holds the file settings. Stores
    /// it, then SaveReportAssigned.
    void SetExportReport(TppCustomReport *aReport);
    TppCustomReport *ExportReport() const { return m_exportReport; }
    /// Empty here.
    virtual void SaveReportAssigned() {}

private:
    TppCustomReport *m_exportReport = nullptr;
};

class TppCustomDataDialog : public TppForm
{
    VCL_CLASS(TppCustomDataDialog, TppForm)
public:
    virtual void Init() = 0;
    TppDataPipeline *DetailPipeline = nullptr;
    TppDataPipeline *ReportPipeline = nullptr;
};

class TppCustomGroupDialog : public TppForm
{
    VCL_CLASS(TppCustomGroupDialog, TppForm)
public:
    using BreakDescriptionHook = std::function<void(TppCustomGroupDialog *aDialog, const QString &aBreakName,
                                                    vcl::Object *&aDataPipeline, QString &aDescription)>;
    /// The dialog's own list of data-field descriptions (not a copy).
    virtual const vcl::StringList &GetBreakDescriptions() const = 0;
    /// Copies a caller's descriptions; the caller then also sets OnGetBreakDescription, which
    /// answers the pipeline and field name each description stands for.
    virtual void SetBreakDescriptions(const vcl::StringList &aList) = 0;
    /// Fires OnGetBreakDescription when assigned.
    void DoGetBreakDescription(const QString &aBreakName, vcl::Object *&aDataPipeline, QString &aDescription);
    BreakDescriptionHook OnGetBreakDescription;
};

class TppCustomFormatDialog : public TppForm
{
    VCL_CLASS(TppCustomFormatDialog, TppForm)
public:
    virtual QString GetFormat() const = 0;
    /// The list of offered formats, to fill.
    virtual vcl::StringList &GetFormatList() = 0;
    virtual void SetFormat(const QString &aFormat) = 0;
    /// Copies aList; an empty list makes the concrete form smaller.
    virtual void SetFormatList(const vcl::StringList &aList) = 0;
};

class TppCustomGridDialog : public TppForm
{
    VCL_CLASS(TppCustomGridDialog, TppForm)
public:
    bool SnapToGrid = false;
    bool DisplayGrid = false;
    int GridSpacingX = 0;
    int GridSpacingY = 0;
};

class TppCustomAboutDialog : public TppForm
{
    VCL_CLASS(TppCustomAboutDialog, TppForm)
};

class TppCustomPositionDialog : public TppForm
{
    VCL_CLASS(TppCustomPositionDialog, TppForm)
public:
    /// Fires OnApply when assigned (the Apply button).
    void DoApply();
    std::function<void(TppCustomPositionDialog *aDialog)> OnApply;
    vcl::Component *PositionComponent = nullptr;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    /// Stretchable components only.
    double BottomOffset = 0;
    double OverFlowOffset = 0;
    double StopPosition = 0;
    bool ParentWidth = false;
    bool ParentHeight = false;
    TppUnitType Units = utScreenPixels;
};

class TppCustomBandPositionDialog : public TppForm
{
    VCL_CLASS(TppCustomBandPositionDialog, TppForm)
public:
    void DoApply();
    std::function<void(TppCustomBandPositionDialog *aDialog)> OnApply;
    TppBand *Band = nullptr;
    double Height = 0;
    double BottomOffset = 0;
    int PrintCount = 0;
    double PrintPosition = 0;
    TppUnitType Units = utScreenPixels;
};

class TppCustomMemoDialog : public TppForm
{
    VCL_CLASS(TppCustomMemoDialog, TppForm)
public:
    /// Copies aLines.
    virtual void SetLines(const vcl::StringList &aLines) = 0;
    virtual const vcl::StringList &GetLines() const = 0;
};

class TppCustomDBTextDialog : public TppForm
{
    VCL_CLASS(TppCustomDBTextDialog, TppForm)
public:
    /// Copies aNames.
    virtual void SetGroupNames(const vcl::StringList &aNames) = 0;
    virtual vcl::StringList &GetGroupNames() = 0;
    int ResetGroupIndex = 0;
};

class TppCustomDBCalcDialog : public TppForm
{
    VCL_CLASS(TppCustomDBCalcDialog, TppForm)
public:
    virtual void SetGroupNames(const vcl::StringList &aNames) = 0;
    virtual vcl::StringList &GetGroupNames() = 0;
    TppDBCalcType DBCalcType = dcSum;
    int ResetGroupIndex = 0;
};

class TppCustomCalcTimingDialog : public TppForm
{
    VCL_CLASS(TppCustomCalcTimingDialog, TppForm)
public:
    /// Copy into CalcComponents / ResetComponents: the groups offered to the calc and the reset
    /// side (each entry a group's description with the group as object).
    void SetCalcComponents(const vcl::StringList &aList);
    void SetResetComponents(const vcl::StringList &aList);
    /// Copies into DataPipelines: the report's pipelines (user name, pipeline as object) offered
    /// for a pipeline traversal.
    void SetDataPipelines(const vcl::StringList &aList);
    int CalcType = -1;
    int ResetType = -1;
    vcl::Component *CalcComponent = nullptr;
    vcl::Component *ResetComponent = nullptr;
    vcl::StringList CalcComponents;
    vcl::StringList ResetComponents;
    vcl::StringList DataPipelines;
};

/// No concrete form is registered for it: callers offer nothing then.
class TppCustomCalcDialog : public TppForm
{
    VCL_CLASS(TppCustomCalcDialog, TppForm)
};

class TppCustomShiftDialog : public TppForm
{
    VCL_CLASS(TppCustomShiftDialog, TppForm)
public:
    virtual void SetComponentNames(const vcl::StringList &aNames) = 0;
    virtual vcl::StringList &GetComponentNames() = 0;
    QString SelectedComponentName;
};

class TppCustomDrillDownDialog : public TppForm
{
    VCL_CLASS(TppCustomDrillDownDialog, TppForm)
public:
    virtual void SetComponentNames(const vcl::StringList &aNames) = 0;
    virtual vcl::StringList &GetComponentNames() = 0;
    QString SelectedComponentName;
};

class TppCustomTemplateDialog : public TppForm
{
    VCL_CLASS(TppCustomTemplateDialog, TppForm)
public:
    enum Mode { tmOpen, tmSave };
    virtual QString GetTemplateName() const = 0;
    virtual vcl::StringList &GetTemplateNames() = 0;
    virtual void SetDataPipeline(TppDataPipeline *aDataPipeline) { m_dataPipeline = aDataPipeline; }
    TppDataPipeline *DataPipeline() const { return m_dataPipeline; }
    virtual void SetTemplateName(const QString &aName) = 0;
    /// Copies aNames.
    virtual void SetTemplateNames(const vcl::StringList &aNames) = 0;
    Mode DialogMode = tmOpen;
    QString NameField;

private:
    TppDataPipeline *m_dataPipeline = nullptr;
};

class TppCustomTemplateErrorDialog : public TppForm
{
    VCL_CLASS(TppCustomTemplateErrorDialog, TppForm)
public:
    virtual QString GetMessageText() const = 0;
    virtual void SetMessageText(const QString &aText) = 0;
};

class TppCustomBarCodeDialog : public TppForm
{
    VCL_CLASS(TppCustomBarCodeDialog, TppForm)
public:
    void DoApply();
    std::function<void(TppCustomBarCodeDialog *aDialog)> OnApply;
    QString AddOnCode;
    bool AutoEncode = false;
    double BarWidth = 0;
    bool BearerBars = false;
    bool CalcCheckDigit = false;
    TppBarCodeOrientation Orientation = orLeftToRight;
    TppBarCodeType BarCodeType = bcUPC_A;
    TppUnitType Units = utScreenPixels;
    double WideBarRatio = 0;
};

class TppCustomNewDialog : public TppForm
{
    VCL_CLASS(TppCustomNewDialog, TppForm)
public:
    /// The object of the selected wizard or template entry; null when none.
    virtual vcl::Object *GetItem() const = 0;
    virtual vcl::StringList &GetWizardList() = 0;
    virtual vcl::StringList &GetTemplateList() = 0;
    /// Both copy the given list.
    virtual void SetWizardList(const vcl::StringList &aList) = 0;
    virtual void SetTemplateList(const vcl::StringList &aList) = 0;
};

class TppCustomCalcOrderDialog : public TppForm
{
    VCL_CLASS(TppCustomCalcOrderDialog, TppForm)
public:
    /// Selects aBand in the dialog's tree.
    virtual void SetBand(TppBand *aBand) = 0;
    virtual vcl::Object *GetSelectedObject() const = 0;
};

// ---- the form-class registry

/// Registers aFormClass as the concrete form of aAbstractClass, replacing an earlier registration
/// (whose class also leaves the platform's class registry); aFormClass joins the class registry.
void ppRegisterFormClass(const vcl::ClassInfo &aAbstractClass, const vcl::ClassInfo &aFormClass);
/// Forgets the registration for aAbstractClass; nothing when there is none.
void ppUnRegisterFormClass(const vcl::ClassInfo *aAbstractClass);
/// The concrete form registered for aAbstractClass (by name, ignoring case), or null.
const vcl::ClassInfo *ppGetFormClass(const vcl::ClassInfo &aAbstractClass);

/// Makes the concrete form registered for T with aOwner; null when none is registered.
template <class T>
T *ppMakeForm(vcl::Component *aOwner)
{
    const vcl::ClassInfo *formClass = ppGetFormClass(T::staticClassInfo());
    if (!formClass)
        return nullptr;
    return static_cast<T *>(formClass->newInstance(aOwner));
}

/// Frees a form made by ppMakeForm when its holder goes, on every way out of the caller.
struct TppFreeForm
{
    void operator()(vcl::Object *aObject) const { aObject->free(); }
};
/// `TppFormHolder<TppCustomMemoDialog> dialog(ppMakeForm<TppCustomMemoDialog>(nullptr));`
template <class T>
using TppFormHolder = std::unique_ptr<T, TppFreeForm>;

// designer/ppDsgner.h
#pragma once
#include "core/ppDesignerIntf.h"
#include "core/ppTypes.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QFrame>
#include <QTabBar>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QMainWindow;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class TppBand;
class TppCustomTemplate;
class TppDataPipelineList;
class TppDataSettings;
class TppDataTreeWindow;
class TppReportTreeWindow;
class TppWizardClass;
class TppDesignClipboard;
class TppDesignSelection;
class TppReport;
class TppDesignerWindow;
class TppDesignSurface;
class TppDesignerToolbars;
class TppDocHistory;
class TppRuler;
class TppWorkspace;
namespace vcl {
class MainMenu;
}
enum TppBandTypeNo : uint8_t;

/// The window states of the platform that the designer keeps and restores.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

/// Named states of the designer window's state word.
enum TppDesignerState : uint32_t {
    ppdsRunningModally = 1,  ///< the designer component runs the window modally
    ppdsUndoAvailable = 2,   ///< the design surface can undo its last edit
    ppdsDestroying = 4,      ///< the window is being freed
    ppdsPreviewing = 8,      ///< the Preview page is active
    ppdsPrinting = 16,       ///< the report prints (designer message 1141)
    ppdsUpdating = 32,       ///< the report is in a bulk update (messages 1148 to 1149)
};

/// What the designer window needs of the screen preview on its Preview page (whose controls it
/// puts on the page it is made on): the report it shows, and the steps of entering and leaving the
/// page. The window drives the print itself (the report prints to its devices, the screen device
/// among them).
class TppDesignerPreview
{
public:
    virtual ~TppDesignerPreview() = default;
    /// The report the viewer shows; null lets go of it (its screen device leaves the publisher).
    virtual void SetReport(TppCustomReport *aReport) = 0;
    /// Entering the page: the preview takes the viewer's report, the screen device becomes active
    /// and the viewer starts again at the first page.
    virtual void BeginPreview() = 0;
    /// Leaving the page: the screen device becomes inactive.
    virtual void EndPreview() = 0;
    /// The screen device still receives pages of a running job.
    virtual bool Busy() const = 0;
    /// Cancels the report's running job.
    virtual void Cancel() = 0;
    /// A key pressed while the page is active; true when the preview used it.
    virtual bool KeyDown(QKeyEvent *aEvent) { return false; }
    /// The window's language was applied: the preview reloads its hints and captions.
    virtual void LanguageChanged() {}

    /// Set by the window: called when a print started from the preview begins and ends.
    std::function<void()> OnPrintStart;
    std::function<void()> OnPrintEnd;
};

/// Makes the preview of a designer window on its Preview page (aPage) with the window's status
/// bar. Unless replaced, the preview registered with TppPreviewPlugIn (the screen preview).
using TppDesignerPreviewFactory = std::function<std::unique_ptr<TppDesignerPreview>(QWidget *aPage, QStatusBar *aStatusBar)>;
/// Replaces the factory (tests); null restores the screen preview.
void ppSetDesignerPreviewFactory(TppDesignerPreviewFactory aFactory);

/// Unit start-up: the designer's text group "fxIDE" joins the UI-text manager; shut-down removes it
/// and the preview factory.
void ppDsgnerInitialize();
void ppDsgnerFinalize();

/// The bottom tab set of the Design page: one tab per report (the main report first, then its child
/// reports). A user's click is asked for first (OnChanging may refuse it and leave the tab where it
/// was); selecting a tab from code asks nobody.
class TppReportTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TppReportTabBar(QWidget *aParent);
    /// Asked before a click selects tab aIndex; false keeps the old tab.
    std::function<bool(int aIndex)> OnChanging;

protected:
    void mousePressEvent(QMouseEvent *aEvent) override;
};

/// The end-user designer's window. The designer component (TppDesigner) makes it on the first
/// request, owns it and keeps it hidden between requests. It attaches one main report
/// (SetMainReport) and shows one report at a time on its Design page (the current report: the main
/// report or a child report, chosen with the tabs at the bottom); its Preview page shows the main
/// report's pages against live data. Report objects tell it what changed through the designer
/// messages (handled in ppDsgner_Messages.cpp).
///
/// Layout: a QMainWindow fills the form and carries the main menu, the status bar with five panels
/// and, as its central widget, the page control with the Design and Preview pages. The Design page
/// holds the rulers and the workspace (the area the design surface works on) above the report tabs.
class TppDesignerWindow : public TppComponentDesigner
{
    Q_OBJECT
    VCL_CLASS(TppDesignerWindow, TppComponentDesigner)
public:
    TppDesignerWindow();
    ~TppDesignerWindow() override;
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- reports
    /// Attaches a main report, or detaches the one attached (null). The report and its child reports
    /// take this window as their designer; the main report becomes current.
    void SetMainReport(TppReport *aReport);
    TppReport *MainReport() const { return m_mainReport; }
    /// Makes a report current (its design controls are made), or none (null).
    void SetCurrentReport(TppCustomReport *aReport);
    TppCustomReport *CurrentReport() const { return m_currentReport; }
    /// The report of the selected tab; null when no tab is selected.
    TppCustomReport *GetTabReport() const;
    void RefreshReportTabs(TppCustomReport *aChild);
    void RemoveReportTab(TppCustomReport *aChild);
    /// Selects the report's tab without making the report current (for a report made current
    /// already).
    void ShowReportTab(TppCustomReport *aReport);
    /// Does what a click on the report's tab does: the report becomes current and its tab is
    /// selected; when making it current fails, the error is shown and the report shown stays.
    /// Nothing for a report without a tab or the one whose tab is selected.
    void ChooseReportTab(TppCustomReport *aReport);
    void RenameReportTab(TppCustomReport *aReport);

    // ---- the report designer operations
    /// The base stores the report; a TppReport (or null) becomes the main report.
    void SetReport(TppCustomReport *aReport) override;
    /// The current report.
    TppCustomReport *GetReport() const override { return m_currentReport; }
    void SelectReportTab(TppCustomReport *aReport) override { ShowReportTab(aReport); }
    QWidget *GetStatusBar() override;
    /// Marks the current report modified (not while it or the window goes).
    void Modified() override;
    /// Selects the list's components on the design surface.
    void SetSelection(TppDesignerSelectionList *aList) override;

    // ---- caption, pages, layout
    void SetDesignerCaption(const QString &aCaption);
    QString DesignerCaption() const { return m_baseCaption; }
    void UpdateCaption();
    void SetTabsVisible(bool aVisible);
    bool TabsVisible() const { return m_tabsVisible; }
    /// The viewer shows the main report while the Design page's tab shows or the Preview page is
    /// active, and nothing otherwise.
    void UpdateViewerReport();
    /// Makes the Design (0) or Preview (1) page active as a user's click does: the old page is
    /// left, the new one entered, and a refused or failed change goes back.
    void ChangePage(int aIndex);
    int ActivePage() const;
    void LayoutBands();
    /// The workspace takes the page's printable width; a report of several columns gets its column
    /// header and footer bands and the shaded column area, one column loses them again.
    void UpdatePageLayout();
    /// A band of that type joins the current report (nothing when it has one); the report's band
    /// of that type is freed.
    TppBand *CreateBandOfType(TppBandTypeNo aType);
    void FreeBandOfType(TppBandTypeNo aType);
    void ResetStatusPanels();
    void SetRulerUnits(TppUnitType aUnits);
    /// File | Print: the main report prints to the printer, its print dialog always shown.
    void FilePrintClick();
    /// Report | Groups: the groups dialog on the current report, when one is registered.
    void ReportGroupsClick();
    /// The component whose design popup menu opened last (display formats are asked for it).
    void SetPopupComponent(vcl::Component *aComponent);
    TppUnitType RulerUnits() const { return m_rulerUnits; }
    void ClickDeselect();
    /// The close check: every report's unsaved template is offered for saving, child reports first.
    bool CanCloseDesigner();

    // ---- saving templates
    /// Asks (Yes/No/Cancel) whether a changed report kept as a template is saved; false when the
    /// user cancelled or the save did not happen. True at once for a report that needs no save.
    bool QuerySaveTemplate(TppCustomReport *aReport);
    /// Whether the report's layout lives in its template, so that changes not saved there are
    /// lost: a report kept as a template (SaveAsTemplate), or the main report opened from a row or
    /// file its template names (the layout a program hands over from its own table). A child
    /// report that is no template of its own is saved inside its main report.
    bool KeepsItsTemplate(TppCustomReport *aReport) const;
    /// Saves where the template lives; an unnamed, still new or read-only one goes through Save As.
    bool SaveTemplate(TppCustomReport *aReport);
    /// Asks where to save (file dialog, or the template dialog of the database), then saves.
    bool SaveTemplateAs(TppCustomReport *aReport);
    /// OnCustomSaveDoc when assigned, else the template's save.
    void DoSaveTemplate(TppCustomReport *aReport);
    /// Loads the report's template (OnCustomOpenDoc when assigned); the main report's joins the
    /// recent reports.
    void LoadTemplate(TppCustomReport *aReport);
    /// File | Open (main report), File | Load Subreport (current report): the save prompt, the
    /// open dialog of where the template lives, the load. A failed load keeps the old name.
    void OpenTemplate(TppCustomReport *aReport);
    /// Imports a layout from a file: afterwards the template still lives where it lived before.
    void LoadTemplateFromFile(TppCustomReport *aReport);
    /// Exports the report to a file (in the text form when aTextForm); where the template lives
    /// does not change.
    void SaveTemplateToFile(TppCustomReport *aReport, bool aTextForm);
    /// A recent entry under the template's name: the name, SaveTo and Offset, in decimal.
    void AddToRecentList(TppCustomTemplate *aTemplate);
    /// Opens a recent entry (name, SaveTo, Offset) into the main report; nothing for the report
    /// open. A click on the entry's File menu item runs it.
    void OpenRecentReport(const QStringList &aEntry);
    /// Help on the selection: the help file and keyword go through the designer's help request.
    void ShowContextHelp();

    // ---- menus and commands (ppDsgner_Menus.cpp)
    /// The enabling, checks and visibility each menu takes when it opens (also run by tests).
    void UpdateFileMenu();
    void UpdateEditMenu();
    void UpdateViewMenu();
    void UpdateReportMenu();
    void UpdateUnitsMenu();
    void FileNewClick();
    void FileNewReportClick();
    void FilePageSetupClick();
    void FilePrintToFileSetupClick();
    void EditUndoClick();
    /// The text the Edit toolbar's box held before its last change, which Edit | Undo puts back
    /// while the box has the focus; forgotten when the box is entered or left.
    void KeepEditBoxUndoText(const QString &aText);
    void ForgetEditBoxUndoText();
    void EditCutClick();
    void EditCopyClick();
    void EditPasteClick();
    void EditDeleteClick();
    void EditSelectAllClick();
    void EditBringToFrontClick();
    void EditSendToBackClick();
    /// View | Rulers: both rulers show exactly when checked.
    void SetRulersVisible(bool aVisible);
    void ViewGridOptionsClick();
    void ReportDataClick();
    /// Report | Title, Summary, Header, Footer, Page Style: a band of that kind is made, or the
    /// report's band of that kind freed.
    void SetReportBand(uint8_t aBandType, bool aPresent);
    void HelpTopicsClick();
    void HelpAboutClick();
    /// Makes the Preview page active (from the Design page).
    void ShowPreviewPage();

    // ---- wizards (ppDsgner_Wizards.cpp)
    /// Runs a wizard on the current report: its events answered by the window, the selected tab's
    /// report in bulk update while it works; a finished run with result code 2 opens the Preview
    /// page. Nothing without a class.
    void RunWizard(TppWizardClass *aClass);
    /// File | New Report: the save prompt, then the new-report wizard (the blank report wizard
    /// empties the report to its default bands).
    void NewReport();
    void WizardGetDataNames(vcl::Object *aWizard, vcl::StringList *aList);
    void WizardGetFields(vcl::Object *aWizard, const QString &aDataName, vcl::StringList *aList);
    void WizardCreateReport(vcl::Object *aWizard, const QString &aDataName, vcl::Object *&aReport);

    // ---- selection and clipboard (ppClipboard.cpp)
    /// The selection the Edit commands and the clipboard work on: the design surface's (null only
    /// once the window is being freed).
    TppDesignSelection *Selection() const;
    TppDesignClipboard *DesignClipboard();

    // ---- settings
    bool ShowData() const { return m_showData; }
    void SetShowData(bool aValue);
    bool AllowSaveToFile() const { return m_allowSaveToFile; }
    void SetAllowSaveToFile(bool aValue) { m_allowSaveToFile = aValue; }
    bool AllowDataSettingsChange() const { return m_allowDataSettingsChange; }
    void SetAllowDataSettingsChange(bool aValue) { m_allowDataSettingsChange = aValue; }
    /// The application's menu merged into the window's menu bar (not owned); null takes it out.
    void SetMergeMenu(vcl::MainMenu *aMenu);
    vcl::MainMenu *MergeMenu() const { return m_mergeMenu; }
    /// The designer's data settings (not owned).
    TppDataSettings *DataSettings() const { return m_dataSettings; }
    void SetDataSettings(TppDataSettings *aValue) { m_dataSettings = aValue; }
    int ScriptInterface() const { return m_scriptInterface; }
    void SetScriptInterface(int aValue) { m_scriptInterface = aValue; }
    int ScriptOptions() const { return m_scriptOptions; }
    void SetScriptOptions(int aValue) { m_scriptOptions = aValue; }
    /// The report component classes the palettes offer.
    /// The palettes follow; an empty list offers every registered class.
    void SetComponentList(const QStringList &aClassNames);
    const QStringList &ComponentList() const { return m_componentList; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState aState);
    void LoadPreferences();
    void SavePreferences();
    /// The last LoadPreferences found a stored window place.
    bool HasStoredPlace() const { return m_hasStoredPlace; }

    // ---- the state word
    uint32_t States() const { return m_state; }
    bool HasState(uint32_t aState) const { return (m_state & aState) != 0; }
    void IncludeDesignerState(uint32_t aState) { m_state |= aState; }
    void ExcludeDesignerState(uint32_t aState) { m_state &= ~aState; }

    // ---- controls
    QMainWindow *Frame() const { return m_frame; }
    QTabWidget *PageControl() const { return pgcDesigner; }
    QWidget *DesignPage() const { return tshDesign; }
    QWidget *PreviewPage() const { return tshPreview; }
    TppReportTabBar *ReportTabs() const { return tbsReport; }
    QStatusBar *StatusBar() const { return stbStatusBar; }
    const QList<QLabel *> &StatusPanels() const { return m_statusPanels; }
    /// The design surface's area inside the scroll box: design controls and bars live on it.
    QWidget *Workspace() const;
    TppWorkspace *DesignWorkspace() const { return m_workspace; }
    /// The selection and the editing on the Design page.
    TppDesignSurface *Surface() const { return m_surface.get(); }
    TppRuler *HorizontalRuler() const { return m_horizontalRuler; }
    /// The recently used reports at the end of the File menu.
    TppDocHistory *DocHistory() const { return m_docHistory.get(); }
    /// Font given to components made from the palette.
    QString DefaultFontName() const { return m_defaultFontName; }
    int DefaultFontSize() const { return m_defaultFontSize; }
    void SetDefaultFont(const QString &aName, int aSize)
    {
        m_defaultFontName = aName;
        m_defaultFontSize = aSize;
    }
    /// The docks, the toolbar manager and the toolbars' commands (ppDsgner_Toolbars.cpp).
    TppDesignerToolbars *Toolbars() const { return m_toolbars.get(); }
    /// The grid options (View | Grid Options, kept with the preferences): snapping reaches the
    /// design surface, the display and the spacings the workspace, which repaints.
    bool SnapToGrid() const { return m_snapToGrid; }
    void SetSnapToGrid(bool aValue);
    bool DisplayGrid() const { return m_displayGrid; }
    void SetDisplayGrid(bool aValue);
    int XGridSpace() const { return m_xGridSpace; }
    void SetXGridSpace(int aValue);
    int YGridSpace() const { return m_yGridSpace; }
    void SetYGridSpace(int aValue);
    /// A ruler's units were chosen by the user: every ruler and the report take them.
    void RulerUnitsChanged(TppRuler *aRuler);
    /// Keeps the rulers in step with the workspace's scroll position.
    void SyncRulersWithScroll();
    QFrame *VerticalRulerPanel() const { return pnlVerticalRuler; }
    QFrame *HorizontalRulerPanel() const { return pnlHorizontalRuler; }
    TppDesignerPreview *Preview() const { return m_preview.get(); }
    /// A menu or menu item by its form name ("mniFile", "mniFileSave" ...); null when none.
    QAction *MenuItem(const QString &aName) const { return m_menuItems.value(aName); }

    // ---- events the designer hands over
    vcl::NotifyEvent OnAssignField;
    TppComponentEvent OnCreateComponent;
    TppCreateReportEvent OnCreateReport;
    vcl::NotifyEvent OnCustomOpenDoc;
    vcl::NotifyEvent OnCustomSaveDoc;
    TppComponentEvent OnDestroyComponent;
    TppGetDataNamesEvent OnGetDataNames;
    TppGetDisplayFormatsEvent OnGetDisplayFormats;
    TppGetFieldsEvent OnGetFields;
    vcl::NotifyEvent OnHide;
    vcl::NotifyEvent OnResize;
    vcl::NotifyEvent OnReportSelected;
    TppTabChangeEvent OnTabChange;
    vcl::NotifyEvent OnTabChanged;
    TppValidateComponentEvent OnValidateComponent;
    /// The designer's callbacks: the window goes, the attached report goes, the window shows.
    std::function<void()> OnWindowDestroyed;
    std::function<void()> OnReportDestroyed;
    std::function<void()> OnWindowShow;
    /// The report tree's hook: every object that joins the design (a band added, a component's
    /// design control made), is renamed or leaves (removed or destroyed), with the message number.
    std::function<void(int aMessage, vcl::Component *aObject)> OnTreeObjectMessage;
    /// Shows a help file at a keyword (empty: its contents). Unless replaced, the desktop opens
    /// the file (a name without a folder is looked for beside the program); a missing file is
    /// reported with the path looked for.
    std::function<void(const QString &aHelpFile, const QString &aKeyword)> ShowHelp;

protected:
    bool closeQuery() override;
    void doShow() override;
    void activate() override;
    void deactivate() override;
    void showEvent(QShowEvent *aEvent) override;
    void hideEvent(QHideEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void keyPressEvent(QKeyEvent *aEvent) override;
    /// Follows the status bar's own resizing (it gets its width after the window's).
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void buildControls();
    void buildMenu();
    /// The tool windows the toolbar manager made; null before it or when one is missing.
    TppReportTreeWindow *reportTree() const;
    TppDataTreeWindow *dataTree() const;
    /// The design surface, the horizontal ruler and the recent-reports list (ppDsgner_Surface.cpp).
    void buildSurface();
    void applyRulerUnits(TppUnitType aUnits);
    /// The help file and the keyword go through the designer's help request, then to ShowHelp.
    void requestHelp(const QString &aKeyword);
    void showHelpFile(const QString &aHelpFile, const QString &aKeyword);
    /// The rulers' menus in the current language.
    void applyRulerLanguage();
    /// The workspace shades the area right of the first column of a report with several columns.
    void updateColumnArea();
    /// A band's vertical ruler, made with its bar.
    TppRuler *makeBandRuler();
    void registerMessages();
    void applyLanguage();
    QString tabCaption(TppCustomReport *aReport) const;
    int tabIndexOf(const TppCustomReport *aReport) const;
    void setTabSetVisible();
    bool tbsReportChanging(int aIndex);
    bool pgcDesignerChanging(int aNewIndex);
    void pgcDesignerChange(int aNewIndex);
    void DoTabChange(int aPage, bool aActivate, bool &aAllow);
    void ActivateDesignPage(bool aActivate);
    void ActivatePreviewPage(bool aActivate, bool &aAllow);
    void ShowPreviewError(const QString &aMessage);
    void setPreviewMenusEnabled(bool aEnabled);
    void stbStatusBarResize();
    void UpdateStatusBar();
    void CloseCleanup();
    /// SavePreferences, a refusal shown to the user; the recent reports' list, saved when the
    /// window is freed, does not show the same refusal a second time.
    void StorePreferences();
    void FileCloseClick();
    bool isDestroying() const { return HasState(ppdsDestroying); }
    void showWorkspace(bool aShow);
    /// A window shown over the designer without a place of its own opens centred on it.
    void centreUnplacedWindow(QWidget *aWindow);
    /// Runs a designer-message reaction on an object still alive (a posted message's object is
    /// checked by the platform before delivery).

    // The report attached and the one shown.
    TppReport *m_mainReport = nullptr;
    TppCustomReport *m_currentReport = nullptr;
    /// The pipelines of the report a wizard runs on, for the run.
    TppDataPipelineList *m_wizardPipelines = nullptr;
    QString m_baseCaption;
    int m_previousPage = 0;
    bool m_showData = true;
    bool m_tabsVisible = true;
    bool m_allowSaveToFile = true;
    bool m_allowDataSettingsChange = false;
    TppDataSettings *m_dataSettings = nullptr;
    vcl::MainMenu *m_mergeMenu = nullptr;
    bool m_hasStoredPlace = false;
    /// The stored place is checked against the screens once more when the window first shows:
    /// only then does the window system tell the size of the frame around it.
    bool m_fitPlaceOnShow = false;
    int m_scriptInterface = 3;
    int m_scriptOptions = 63;
    QStringList m_componentList;
    TppUnitType m_rulerUnits = utInches;
    uint32_t m_state = 0;
    bool m_changingPage = false;
    bool m_snapToGrid = false;
    bool m_displayGrid = false;
    int m_xGridSpace = 8;
    int m_yGridSpace = 8;
    QString m_defaultFontName = QStringLiteral("Arial");
    int m_defaultFontSize = 10;

    QMainWindow *m_frame = nullptr;
    QTabWidget *pgcDesigner = nullptr;
    QWidget *tshDesign = nullptr;
    QWidget *tshPreview = nullptr;
    TppReportTabBar *tbsReport = nullptr;
    QFrame *pnlDesign = nullptr;
    QFrame *pnlHorizontalRuler = nullptr;
    QFrame *pnlVerticalRuler = nullptr;
    QScrollArea *sbxWorkspace = nullptr;
    TppWorkspace *m_workspace = nullptr;
    TppRuler *m_horizontalRuler = nullptr;
    std::unique_ptr<TppDesignSurface> m_surface;
    std::unique_ptr<TppDocHistory> m_docHistory;
    std::unique_ptr<TppDesignerToolbars> m_toolbars;
    int m_lastScrollLeft = 0;
    int m_lastScrollTop = 0;
    QStatusBar *stbStatusBar = nullptr;
    QList<QLabel *> m_statusPanels;
    QHash<QString, QAction *> m_menuItems;
    QList<TppCustomReport *> m_tabReports;
    vcl::Component *m_popupComponent = nullptr;
    uint64_t m_popupComponentSerial = 0;
    std::unique_ptr<TppDesignerPreview> m_preview;
    void buildMenuCommands();
    void applyMenuLanguage();
    QString m_editBoxSavedText;
    bool m_editBoxHasSavedText = false;
    std::shared_ptr<TppDesignClipboard> m_clipboard;
};

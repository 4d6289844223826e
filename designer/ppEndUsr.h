// designer/ppEndUsr.h
#pragma once
#include "core/ppComm.h"
#include "designer/ppDsgner.h"
#include "platform/vcl/Forms.h"

#include <QStringList>

class TppDataSettings;
namespace vcl {
class Icon;
class MainMenu;
} // namespace vcl
class TppReport;

/// All twenty TppShowComponent values (1048575) and all six script options.
constexpr uint32_t ppAllShowComponents = (1u << 20) - 1;
constexpr uint32_t ppAllScriptOptions = (1u << 6) - 1;

/// The end-user designer as a program places it beside its report: it keeps every designer setting,
/// makes the designer window on the first request (and again after the window was freed), hands it
/// its settings, events and report, and runs it modally. The window is owned by the designer and
/// kept, hidden, between requests, so the next request shows it where the user left it.
///
/// Settings apply to an existing window at once; Window* values are read back from it. The window's
/// stored position and size (the ini storage chosen by IniStorageType and IniStorageName) win over
/// the Window* values when the window is made.
class TppDesigner : public TppCommunicator
{
    VCL_CLASS(TppDesigner, TppCommunicator)
public:
    static void describe(vcl::ClassBuilder<TppDesigner> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void loaded() override;
    void notification(vcl::Component *aComponent, vcl::Operation aOperation) override;
    /// A data dictionary the data settings name that goes is forgotten.
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

    /// Shows the window modally (made when there is none) and returns when the user closed it. The
    /// running-modally state is cleared also when an exception passes.
    void ShowModal();
    /// The window, made when there is none.
    TppDesignerWindow *DesignerWindow();
    /// The window when one exists; never makes one.
    TppDesignerWindow *ExistingWindow() const { return m_window; }
    /// Makes the window; raises when one exists.
    void CreateDesignerWindow();
    /// Makes the storage IniStorageType names (when registered) the one in force, on IniStorageName.
    void ApplyIniStorage();
    /// The class names the palettes offer: every registered palette class but the hidden ones.
    const QStringList &ComponentList() const { return m_componentList; }

    // ---- published settings
    bool AllowDataSettingsChange() const { return m_allowDataSettingsChange; }
    void SetAllowDataSettingsChange(bool aValue);
    bool AllowSaveToFile() const { return m_allowSaveToFile; }
    void SetAllowSaveToFile(bool aValue);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &aValue);
    /// How data access is configured for the user; owned. Setting copies the values into it.
    TppDataSettings *DataSettings() const { return m_dataSettings; }
    void SetDataSettings(TppDataSettings *aValue);
    bool EnableHelp() const { return m_enableHelp; }
    void SetEnableHelp(bool aValue) { m_enableHelp = aValue; }
    QString HelpFile() const { return m_helpFile; }
    void SetHelpFile(const QString &aValue) { m_helpFile = aValue; }
    /// The window's icon; owned, empty at first (the program's icon shows). Setting copies the
    /// given icon into it, and every change of it reaches the window.
    vcl::Icon *Icon() const { return m_icon; }
    void SetIcon(vcl::Icon *aIcon);
    /// The application's menu, merged into the window's menu bar by group index (File 10, Edit 20,
    /// View 30, Report 40, Help 50).
    vcl::MainMenu *MergeMenu() const { return m_mergeMenu; }
    void SetMergeMenu(vcl::MainMenu *aValue);
    vcl::Position Position() const { return m_position; }
    void SetPosition(vcl::Position aValue);
    TppShowComponents ShowComponents() const { return m_showComponents; }
    void SetShowComponents(TppShowComponents aValue);
    TppScriptInterfaceOptions ScriptInterface() const { return m_scriptInterface; }
    void SetScriptInterface(TppScriptInterfaceOptions aValue);
    TppScriptOptions ScriptOptions() const { return m_scriptOptions; }
    void SetScriptOptions(TppScriptOptions aValue);
    TppReport *Report() const { return m_report; }
    void SetReport(TppReport *aReport);
    bool ShowData() const;
    void SetShowData(bool aValue);
    QString IniStorageType() const { return m_iniStorageType; }
    /// Taken only when the ini storage registry holds the type (case ignored); else kept.
    void SetIniStorageType(const QString &aValue);
    QString IniStorageName() const { return m_iniStorageName; }
    void SetIniStorageName(const QString &aValue);
    bool TabsVisible() const { return m_tabsVisible; }
    void SetTabsVisible(bool aValue);
    bool Visible() const;
    void SetVisible(bool aValue);
    int WindowHeight() const;
    void SetWindowHeight(int aValue);
    int WindowLeft() const;
    void SetWindowLeft(int aValue);
    int WindowTop() const;
    void SetWindowTop(int aValue);
    int WindowWidth() const;
    void SetWindowWidth(int aValue);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState aValue);
    int WindowTag() const;
    void SetWindowTag(int aValue);

    // ---- events
    vcl::NotifyEvent OnActivate;
    vcl::NotifyEvent OnAssignField;
    vcl::CloseEvent OnClose;
    vcl::CloseQueryEvent OnCloseQuery;
    vcl::NotifyEvent OnCreate;
    TppComponentEvent OnCreateComponent;
    TppCreateReportEvent OnCreateReport;
    vcl::NotifyEvent OnCustomOpenDoc;
    vcl::NotifyEvent OnCustomSaveDoc;
    TppComponentEvent OnDestroyComponent;
    vcl::NotifyEvent OnDeactivate;
    vcl::NotifyEvent OnDestroy;
    TppGetDataNamesEvent OnGetDataNames;
    TppGetDisplayFormatsEvent OnGetDisplayFormats;
    TppGetFieldsEvent OnGetFields;
    TppHelpEvent OnHelp;
    vcl::NotifyEvent OnHide;
    vcl::NotifyEvent OnResize;
    vcl::NotifyEvent OnReportSelected;
    TppSelectionChangedEvent OnSelectionChanged;
    vcl::NotifyEvent OnShow;
    TppTabChangeEvent OnTabChange;
    vcl::NotifyEvent OnTabChanged;
    TppValidateComponentEvent OnValidateComponent;

private:
    void BuildComponentList();
    void SetComponentList();
    void WindowDestroyed();
    void ReportDestroyed();
    void DoWindowShow();
    void DoHelp(vcl::Object *aSender, QString &aHelpFile, QString &aKeyphrase, bool &aCallHelp);
    bool isReading() const { return hasState(vcl::csReading) || hasState(vcl::csLoading); }
    void applyIcon();

    TppDesignerWindow *m_window = nullptr;
    TppReport *m_report = nullptr;
    TppDataSettings *m_dataSettings = nullptr;
    vcl::MainMenu *m_mergeMenu = nullptr;
    bool m_allowDataSettingsChange = false;
    bool m_allowSaveToFile = true;
    QString m_caption;
    bool m_enableHelp = true;
    QString m_helpFile;
    vcl::Icon *m_icon = nullptr;
    vcl::Position m_position = vcl::poScreenCenter;
    TppShowComponents m_showComponents = TppShowComponents::fromBits(ppAllShowComponents);
    TppScriptInterfaceOptions m_scriptInterface{riDialog, riNotebookTab};
    TppScriptOptions m_scriptOptions = TppScriptOptions::fromBits(ppAllScriptOptions);
    bool m_showData = true;
    QString m_iniStorageType;
    QString m_iniStorageName;
    bool m_tabsVisible = true;
    bool m_visible = true;
    int m_windowHeight = 400;
    int m_windowLeft = 100;
    int m_windowTop = 50;
    int m_windowWidth = 600;
    TWindowState m_windowState = wsNormal;
    int m_windowTag = 0;
    QStringList m_componentList;
};

/// Unit start-up: the designer joins the class registry (forms holding one can be read).
void ppEndUsrInitialize();
void ppEndUsrFinalize();

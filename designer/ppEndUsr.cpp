// designer/ppEndUsr.cpp
#include "designer/ppEndUsr.h"

#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "designer/ppDataSettings.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

#include <QIcon>
#include <QPixmap>

// Keeps the settings, events and report of an end-user designer and passes them to a designer
// window that is made when first asked for. The setters store a value and, where a window exists
// and conditions allow, hand it on; the getters for size, place, state, tag, visibility and
// ShowData read the window while there is one. CreateDesignerWindow replays the stored fields into
// a new window and then lets the stored preferences override them. m_window is the shared state:
// the window's callbacks and the component notifications clear it, so the next request makes a new
// window.
VCL_DEFINE_CLASS(TppDesigner)

namespace {

// The enum types registered at unit start-up, kept so that finalization can unregister exactly
// these. The list is a function-local static, so it exists from the first call, whatever the order
// in which other units initialise.
QList<const vcl::TypeInfo *> &registeredTypes()
{
    static QList<const vcl::TypeInfo *> types;
    return types;
}

} // namespace

// ---- description and life cycle

void TppDesigner::describe(vcl::ClassBuilder<TppDesigner> &b)
{
    // The defaults declared here repeat the field initialisers in the class, for example true for
    // AllowSaveToFile and 0 for WindowTag. Change both together: by the VCL convention a property
    // at its default is left out of the form, so a mismatch would load as another value.
    b.prop(QStringLiteral("AllowDataSettingsChange"), &TppDesigner::AllowDataSettingsChange,
           &TppDesigner::SetAllowDataSettingsChange).defaultValue(false);
    b.prop(QStringLiteral("AllowSaveToFile"), &TppDesigner::AllowSaveToFile, &TppDesigner::SetAllowSaveToFile)
        .defaultValue(true);
    b.prop(QStringLiteral("Caption"), &TppDesigner::Caption, &TppDesigner::SetCaption);
    b.subObject(QStringLiteral("DataSettings"), &TppDesigner::DataSettings, &TppDesigner::SetDataSettings);
    b.prop(QStringLiteral("EnableHelp"), &TppDesigner::EnableHelp, &TppDesigner::SetEnableHelp).defaultValue(true);
    b.prop(QStringLiteral("HelpFile"), &TppDesigner::HelpFile, &TppDesigner::SetHelpFile);
    b.subObject(QStringLiteral("Icon"), &TppDesigner::Icon, &TppDesigner::SetIcon);
    b.prop(QStringLiteral("MergeMenu"), &TppDesigner::MergeMenu, &TppDesigner::SetMergeMenu);
    b.prop(QStringLiteral("Position"), &TppDesigner::Position, &TppDesigner::SetPosition);
    b.prop(QStringLiteral("ShowComponents"), &TppDesigner::ShowComponents, &TppDesigner::SetShowComponents)
        .defaultValue(TppShowComponents::fromBits(ppAllShowComponents));
    // The interface is described before ScriptOptions because SetScriptOptions filters its value
    // by the interface in force.
    b.prop(QStringLiteral("ScriptInterface"), &TppDesigner::ScriptInterface, &TppDesigner::SetScriptInterface)
        .defaultValue(TppScriptInterfaceOptions{riDialog, riNotebookTab});
    b.prop(QStringLiteral("ScriptOptions"), &TppDesigner::ScriptOptions, &TppDesigner::SetScriptOptions)
        .defaultValue(TppScriptOptions::fromBits(ppAllScriptOptions));
    b.prop(QStringLiteral("Report"), &TppDesigner::Report, &TppDesigner::SetReport);
    b.prop(QStringLiteral("ShowData"), &TppDesigner::ShowData, &TppDesigner::SetShowData).defaultValue(true);
    // The storage type and name have no fixed default: create takes them from the storage in force
    // at run time.
    b.prop(QStringLiteral("IniStorageType"), &TppDesigner::IniStorageType, &TppDesigner::SetIniStorageType);
    b.prop(QStringLiteral("IniStorageName"), &TppDesigner::IniStorageName, &TppDesigner::SetIniStorageName);
    b.prop(QStringLiteral("TabsVisible"), &TppDesigner::TabsVisible, &TppDesigner::SetTabsVisible).defaultValue(true);
    b.prop(QStringLiteral("Visible"), &TppDesigner::Visible, &TppDesigner::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("WindowHeight"), &TppDesigner::WindowHeight, &TppDesigner::SetWindowHeight);
    b.prop(QStringLiteral("WindowLeft"), &TppDesigner::WindowLeft, &TppDesigner::SetWindowLeft);
    b.prop(QStringLiteral("WindowTop"), &TppDesigner::WindowTop, &TppDesigner::SetWindowTop);
    b.prop(QStringLiteral("WindowWidth"), &TppDesigner::WindowWidth, &TppDesigner::SetWindowWidth);
    b.prop(QStringLiteral("WindowState"), &TppDesigner::WindowState, &TppDesigner::SetWindowState).defaultValue(wsNormal);
    b.prop(QStringLiteral("WindowTag"), &TppDesigner::WindowTag, &TppDesigner::SetWindowTag).defaultValue(0);
    b.event(QStringLiteral("OnActivate"), &TppDesigner::OnActivate);
    b.event(QStringLiteral("OnAssignField"), &TppDesigner::OnAssignField);
    b.event(QStringLiteral("OnClose"), &TppDesigner::OnClose);
    b.event(QStringLiteral("OnCloseQuery"), &TppDesigner::OnCloseQuery);
    b.event(QStringLiteral("OnCreate"), &TppDesigner::OnCreate);
    b.event(QStringLiteral("OnCreateComponent"), &TppDesigner::OnCreateComponent);
    b.event(QStringLiteral("OnCreateReport"), &TppDesigner::OnCreateReport);
    b.event(QStringLiteral("OnCustomOpenDoc"), &TppDesigner::OnCustomOpenDoc);
    b.event(QStringLiteral("OnCustomSaveDoc"), &TppDesigner::OnCustomSaveDoc);
    b.event(QStringLiteral("OnDestroyComponent"), &TppDesigner::OnDestroyComponent);
    b.event(QStringLiteral("OnDeactivate"), &TppDesigner::OnDeactivate);
    b.event(QStringLiteral("OnDestroy"), &TppDesigner::OnDestroy);
    b.event(QStringLiteral("OnGetDataNames"), &TppDesigner::OnGetDataNames);
    b.event(QStringLiteral("OnGetDisplayFormats"), &TppDesigner::OnGetDisplayFormats);
    b.event(QStringLiteral("OnGetFields"), &TppDesigner::OnGetFields);
    b.event(QStringLiteral("OnHelp"), &TppDesigner::OnHelp);
    b.event(QStringLiteral("OnHide"), &TppDesigner::OnHide);
    b.event(QStringLiteral("OnResize"), &TppDesigner::OnResize);
    b.event(QStringLiteral("OnReportSelected"), &TppDesigner::OnReportSelected);
    b.event(QStringLiteral("OnShow"), &TppDesigner::OnShow);
    b.event(QStringLiteral("OnTabChange"), &TppDesigner::OnTabChange);
    b.event(QStringLiteral("OnTabChanged"), &TppDesigner::OnTabChanged);
    b.event(QStringLiteral("OnValidateComponent"), &TppDesigner::OnValidateComponent);
}

void TppDesigner::create(vcl::Component *aOwner)
{
    // The inherited part comes first, then the owned objects. Setters such as SetDataSettings and
    // SetIcon use m_dataSettings and m_icon without a null check, so both must exist before a
    // property is set.
    inherited::create(aOwner);
    m_caption = QStringLiteral("Folionex");
    m_dataSettings = vcl::make<TppDataSettings>();
    m_dataSettings->Init(this);
    m_icon = vcl::make<vcl::Icon>();
    // Changes made directly on the icon object, not just those through SetIcon, reach the window
    // this way.
    m_icon->onChange.bind([this](vcl::Object *) { applyIcon(); });
    // The type and name are read once, here. A storage registered later by other code does not
    // change what this designer already holds.
    const TppIniStorageClass *storage = TppIniStoragePlugIn::GetPlugInClass();
    m_iniStorageType = storage->TypeName();
    m_iniStorageName = storage->DefaultStorageName();
    // The list reflects the component classes registered at this moment; one registered later
    // appears after the next change of ShowComponents.
    BuildComponentList();
}

void TppDesigner::destroy()
{
    // Raised before anything is torn down, so a handler still finds the settings, icon, report and
    // window in place.
    OnDestroy(this);
    // The window holds a pointer to the settings freed next, so it has to let go of them first.
    if (m_window)
        m_window->SetDataSettings(nullptr);
    m_dataSettings->free();
    // Cleared as well as freed, because Notify tests this pointer and may still be called while
    // the rest of the object goes down.
    m_dataSettings = nullptr;
    m_icon->free();
    m_icon = nullptr;
    // The menu and the report belong to others and may outlive the designer. Withdrawing the free
    // notification keeps them from calling back a component that is gone.
    if (m_mergeMenu) {
        m_mergeMenu->removeFreeNotification(this);
        m_mergeMenu = nullptr;
    }
    if (m_report) {
        m_report->removeFreeNotification(this);
        m_report = nullptr;
    }
    if (m_window)
        m_window->free(); // its destruction tells WindowDestroyed
    inherited::destroy();
}

void TppDesigner::loaded()
{
    inherited::loaded();
    // OnCreate is raised here and not in create, because the handlers and properties read from a
    // form are in place only once loading is done.
    OnCreate(this);
}

void TppDesigner::notification(vcl::Component *aComponent, vcl::Operation aOperation)
{
    inherited::notification(aComponent, aOperation);
    // Insertions need no action; what follows drops pointers to components that are going away.
    if (aOperation != vcl::Operation::opRemove)
        return;
    if (aComponent == m_report)
        m_report = nullptr;
    if (aComponent == m_mergeMenu) {
        // The window lets go of the menu before the designer forgets it, since it has merged that
        // menu into its own menu bar.
        if (m_window)
            m_window->SetMergeMenu(nullptr);
        m_mergeMenu = nullptr;
    }
    // A second way to learn that the window is gone, beside WindowDestroyed. Both just clear the
    // pointer, so it does no harm when both happen, in either order.
    if (aComponent == m_window)
        m_window = nullptr;
}

void TppDesigner::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // The settings may be gone already: destroy clears them before the inherited part runs.
    if (aOperation == ppopRemove && m_dataSettings)
        m_dataSettings->Removed(aCommunicator);
}

// ---- the window

TppDesignerWindow *TppDesigner::DesignerWindow()
{
    // The pointer returned stays owned by the designer. Once the window is freed, m_window is null
    // and the next call makes another, so callers should ask again instead of keeping the pointer.
    if (!m_window)
        CreateDesignerWindow();
    return m_window;
}

void TppDesigner::ShowModal()
{
    TppDesignerWindow *window = DesignerWindow();
    // Set before the modal loop starts, so code running inside it can see that the designer is
    // modal.
    window->IncludeDesignerState(ppdsRunningModally);
    // However the modal run ends, the window must not stay marked as running modally (a later
    // request would think the designer still runs).
    struct ClearModal
    {
        TppDesignerWindow *window;
        // The serial is taken while the window surely exists. A handler may free the window during
        // the modal run, and the address alone could then belong to a newer object; address and
        // serial together identify this window.
        uint64_t serial;
        ~ClearModal()
        {
            if (vcl::Component::isAlive(window, serial)) {
                window->ExcludeDesignerState(ppdsRunningModally);
                // The next request shows the window where the user left it.
                window->setPosition(vcl::poDesigned);
            }
        }
    } clear{window, window->serial()};
    window->showModal();
}

void TppDesigner::CreateDesignerWindow()
{
    // Replacing the pointer would lose track of the existing window, so a second creation raises.
    // DesignerWindow is the call that accepts either case.
    if (m_window)
        throw vcl::Exception(QStringLiteral("TppDesigner.CreateDesignerWindow: DesignerWindow already exists."));
    // The window reads its preferences while it is made: the storage must be chosen first.
    ApplyIniStorage();
    TppDesignerWindow *window = vcl::make<TppDesignerWindow>(this);
    // Stored before the set-up goes on, because applyIcon below works through m_window and would
    // do nothing while it is null.
    m_window = window;
    // These callbacks capture the designer, so they may run only while it lives; destroy frees the
    // window before the inherited part for that reason.
    window->OnWindowDestroyed = [this] { WindowDestroyed(); };
    window->OnReportDestroyed = [this] { ReportDestroyed(); };
    window->OnWindowShow = [this] { DoWindowShow(); };
    window->OnHelp.bind([this](vcl::Object *aSender, QString &aHelpFile, QString &aKeyphrase, bool &aCallHelp) {
        DoHelp(aSender, aHelpFile, aKeyphrase, aCallHelp);
    });
    window->SetMergeMenu(m_mergeMenu);
    // With the full set of bits the window keeps the components it offers by itself. A list is
    // handed over only when something is hidden.
    if (m_showComponents.bits() != ppAllShowComponents)
        window->SetComponentList(m_componentList);

    window->SetTabsVisible(m_tabsVisible);
    window->SetAllowDataSettingsChange(m_allowDataSettingsChange);
    window->SetAllowSaveToFile(m_allowSaveToFile);
    window->SetDesignerCaption(m_caption);
    window->SetDataSettings(m_dataSettings);
    applyIcon();
    window->SetShowData(m_showData);
    // The fields are used here and not the getters: with m_window set, WindowWidth() and its like
    // would already answer from the new window. With untouched fields the window gets left 100,
    // top 50, width 600 and height 400.
    window->setGeometry(m_windowLeft, m_windowTop, m_windowWidth, m_windowHeight);
    window->SetWindowState(m_windowState);
    window->setTag(m_windowTag);

    // The handlers are handed over here and no setter passes on a later change, so assign them
    // before the window is made. OnShow and OnHelp are not in this list: they go through
    // DoWindowShow and DoHelp, which use the designer's handler of that moment.
    window->OnActivate = OnActivate;
    window->OnAssignField = OnAssignField;
    window->OnClose = OnClose;
    window->OnCloseQuery = OnCloseQuery;
    window->OnCreateReport = OnCreateReport;
    window->OnCreateComponent = OnCreateComponent;
    window->OnCustomOpenDoc = OnCustomOpenDoc;
    window->OnCustomSaveDoc = OnCustomSaveDoc;
    window->OnDestroyComponent = OnDestroyComponent;
    window->OnDeactivate = OnDeactivate;
    window->OnDestroy = OnDestroy;
    window->OnGetDataNames = OnGetDataNames;
    window->OnGetDisplayFormats = OnGetDisplayFormats;
    window->OnGetFields = OnGetFields;
    window->OnHide = OnHide;
    window->OnResize = OnResize;
    window->OnReportSelected = OnReportSelected;
    window->OnSelectionChanged = OnSelectionChanged;
    window->OnTabChange = OnTabChange;
    window->OnTabChanged = OnTabChanged;
    window->OnValidateComponent = OnValidateComponent;

    // The report comes after the handlers, so that events raised while the window takes it already
    // find them.
    window->SetMainReport(m_report);
    // The stored place, size and settings win over the values above wherever the storage holds
    // them; without them the window is centred at its default size.
    window->LoadPreferences();
    // The placement rule places the window when it first shows, unless the preferences hold
    // where the user left it.
    window->setPosition(window->HasStoredPlace() ? vcl::poDesigned : m_position);
}

void TppDesigner::ApplyIniStorage()
{
    // A type that is not registered leaves the storage in force, and its name, untouched. The
    // storage is static state of TppIniStoragePlugIn, shared by the whole program, so applying it
    // here also affects other users of it.
    if (const TppIniStorageClass *storage = TppIniStoragePlugIns::GetPlugInClass(m_iniStorageType)) {
        TppIniStoragePlugIn::Register(storage);
        TppIniStoragePlugIn::SetStorageName(m_iniStorageName);
    }
}

// Clearing the pointer makes the getters fall back to the stored fields and lets DesignerWindow
// make a new window.
void TppDesigner::WindowDestroyed() { m_window = nullptr; }

void TppDesigner::ReportDestroyed()
{
    // Called by the window. The report is dropped directly and not through SetReport, which would
    // call SetMainReport on the window that is just reporting the loss.
    if (m_report)
        m_report->removeFreeNotification(this);
    m_report = nullptr;
}

void TppDesigner::DoWindowShow()
{
    // Runs at each show of the window. The script setters pass their values on only to a visible
    // window, and SetTabsVisible holds back while a form is read, so what was set in the meantime
    // is delivered here.
    m_window->SetTabsVisible(m_tabsVisible);
    m_window->SetScriptInterface(int(m_scriptInterface.bits()));
    m_window->SetScriptOptions(int(m_scriptOptions.bits()));
    // The sender is the window, not the designer.
    OnShow(m_window);
}

void TppDesigner::DoHelp(vcl::Object *aSender, QString &aHelpFile, QString &aKeyphrase, bool &aCallHelp)
{
    // The designer's settings come first and the handler last, so OnHelp can still change the file
    // and the keyphrase, or allow a help call that EnableHelp turned off.
    aCallHelp = m_enableHelp;
    // With no help file set, the one the window proposed stays.
    if (!m_helpFile.isEmpty())
        aHelpFile = m_helpFile;
    OnHelp(aSender, aHelpFile, aKeyphrase, aCallHelp);
}

// ---- shown components

void TppDesigner::BuildComponentList()
{
    // The value names of TppShowComponent ("scLabel" ...) name the classes: "Tpp" + "Label".
    QStringList hidden;
    // The index of a name serves as the enum value, so the registered names must follow the order
    // of the enum without gaps. If the enum has no type information yet, nothing is hidden and the
    // list holds all registered classes.
    if (const vcl::TypeInfo *names = vcl::TypeSlot<TppShowComponent>::info)
        for (qsizetype i = names->enumNames.size() - 1; i >= 0; --i)
            if (!m_showComponents.contains(TppShowComponent(i)))
                hidden.append(QStringLiteral("Tpp") + names->enumNames.at(i).mid(2));
    m_componentList.clear();
    // The result keeps the order of the registry. A registered class that has no TppShowComponent
    // value cannot be hidden and stays in the list.
    TppRegList *registered = ppComponentRegList();
    for (int i = 0; i < registered->count(); ++i) {
        const QString className = (*registered)[i];
        if (!hidden.contains(className, Qt::CaseInsensitive))
            m_componentList.append(className);
    }
}

void TppDesigner::SetComponentList()
{
    // Without a window the list just waits in m_componentList until CreateDesignerWindow looks at
    // it.
    if (m_window)
        m_window->SetComponentList(m_componentList);
}

void TppDesigner::SetShowComponents(TppShowComponents aValue)
{
    // An equal value returns early and does not rebuild the list, even if more classes have been
    // registered since.
    if (aValue == m_showComponents)
        return;
    m_showComponents = aValue;
    BuildComponentList();
    // Unlike at creation, a full list is passed on too: a window that had components hidden needs
    // it to show them again.
    SetComponentList();
}

// ---- settings

void TppDesigner::SetAllowDataSettingsChange(bool aValue)
{
    m_allowDataSettingsChange = aValue;
    if (m_window)
        m_window->SetAllowDataSettingsChange(aValue);
}

void TppDesigner::SetAllowSaveToFile(bool aValue)
{
    m_allowSaveToFile = aValue;
    if (m_window)
        m_window->SetAllowSaveToFile(aValue);
}

void TppDesigner::SetCaption(const QString &aValue)
{
    m_caption = aValue;
    if (m_window)
        m_window->SetDesignerCaption(aValue);
}

void TppDesigner::SetDataSettings(TppDataSettings *aValue)
{
    // The values are copied into the owned object and the caller keeps its own. Null or the owned
    // object itself copies nothing, yet the window is still handed the settings again.
    if (aValue && aValue != m_dataSettings)
        m_dataSettings->assign(aValue);
    if (m_window)
        m_window->SetDataSettings(m_dataSettings);
}

void TppDesigner::SetMergeMenu(vcl::MainMenu *aValue)
{
    if (aValue == m_mergeMenu)
        return;
    // The notification moves from the old menu to the new one. Without it, freeing the menu
    // elsewhere would leave m_mergeMenu dangling; with it, notification clears the pointer.
    if (m_mergeMenu)
        m_mergeMenu->removeFreeNotification(this);
    m_mergeMenu = aValue;
    if (m_mergeMenu)
        m_mergeMenu->freeNotification(this);
    if (m_window)
        m_window->SetMergeMenu(aValue);
}

void TppDesigner::SetIcon(vcl::Icon *aIcon)
{
    // Null leaves the current icon as it is.
    if (aIcon && aIcon != m_icon)
        m_icon->assign(aIcon); // the icon's change reaches the window
}

void TppDesigner::applyIcon()
{
    // An empty icon gives the window back the program's own.
    if (m_window)
        m_window->setWindowIcon(m_icon->empty() ? QIcon() : QIcon(QPixmap::fromImage(m_icon->image())));
}

void TppDesigner::SetPosition(vcl::Position aValue)
{
    // Applies to the window's next show; after that it stays where the user leaves it.
    m_position = aValue;
    if (m_window)
        m_window->setPosition(aValue);
}

void TppDesigner::SetScriptInterface(TppScriptInterfaceOptions aValue)
{
    if (aValue == m_scriptInterface)
        return;
    // The former value is needed below to tell whether the notebook tab has just been added.
    const TppScriptInterfaceOptions old = m_scriptInterface;
    m_scriptInterface = aValue;
    // While a form is read the options are read as well, so the interface must not replace them
    // with the derived ones.
    if (isReading())
        return;
    if (m_window && m_window->isVisible())
        m_window->SetScriptInterface(int(aValue.bits()));
    // A new interface resets the options to what it can offer. None clears them; the dialog alone
    // leaves viewing and editing variables; adding the notebook tab grants all six, bits 63. Going
    // from the tab alone to the dialog and the tab fits no case, so the options stay.
    if (aValue.isEmpty())
        m_scriptOptions = {};
    else if (aValue == TppScriptInterfaceOptions{riDialog})
        m_scriptOptions = TppScriptOptions{roViewVariables, roEditVariables};
    else if (aValue.contains(riNotebookTab) && !old.contains(riNotebookTab))
        m_scriptOptions = TppScriptOptions::fromBits(ppAllScriptOptions);
}

void TppDesigner::SetScriptOptions(TppScriptOptions aValue)
{
    // Without a script interface there is nothing the options could apply to, so the value is
    // ignored and the field stays. Set ScriptInterface first.
    if (m_scriptInterface.isEmpty())
        return;
    TppScriptOptions stored;
    if (m_scriptInterface == TppScriptInterfaceOptions{riDialog}) {
        // The dialog alone deals with variables, so other options are masked out, and viewing them
        // is added in any case. Asking for roEditEvents alone therefore stores just
        // roViewVariables.
        stored = TppScriptOptions::fromBits(aValue.bits() & TppScriptOptions{roViewVariables, roEditVariables}.bits());
        stored += roViewVariables;
    } else {
        stored = aValue;
        stored += roViewVariables;
        // Editing implies viewing. With the notebook tab, roEditEvents alone becomes roEditEvents,
        // roViewEvents and roViewVariables.
        if (aValue.contains(roEditEvents))
            stored += roViewEvents;
        if (aValue.contains(roEditGlobals))
            stored += roViewGlobals;
    }
    m_scriptOptions = stored;
    // A hidden window gets the options from DoWindowShow when it is next shown.
    if (m_window && m_window->isVisible())
        m_window->SetScriptOptions(int(stored.bits()));
}

void TppDesigner::SetReport(TppReport *aReport)
{
    // The same report again must not detach and reattach it in the window.
    if (aReport == m_report)
        return;
    // The window is detached from the old report before the new one is attached: changing from one
    // report to another, it sees null first and then the new report.
    if (m_window && m_report)
        m_window->SetMainReport(nullptr);
    if (m_report)
        m_report->removeFreeNotification(this);
    m_report = aReport;
    // The report is not owned; the notification lets the designer forget it when it is freed
    // elsewhere.
    if (m_report)
        m_report->freeNotification(this);
    // While the form is read the window is not given the report; CreateDesignerWindow passes
    // m_report to a window made later.
    if (!hasState(vcl::csReading) && m_window)
        m_window->SetMainReport(aReport);
}

// The window's value counts while it exists. It is not written back to m_showData, so after the
// window is gone the value last set on the designer shows again.
bool TppDesigner::ShowData() const { return m_window ? m_window->ShowData() : m_showData; }

void TppDesigner::SetShowData(bool aValue)
{
    m_showData = aValue;
    if (m_window)
        m_window->SetShowData(aValue);
}

void TppDesigner::SetIniStorageType(const QString &aValue)
{
    // An unknown type is ignored without an error, so the field keeps naming a storage that was
    // registered when it was set.
    if (!TppIniStoragePlugIns::GetPlugInClass(aValue))
        return;
    m_iniStorageType = aValue;
    // Without a window, storing is enough: CreateDesignerWindow applies the storage before the
    // window reads its preferences.
    if (m_window)
        ApplyIniStorage();
}

void TppDesigner::SetIniStorageName(const QString &aValue)
{
    m_iniStorageName = aValue;
    // The new storage is put in force, but the existing window does not load its preferences from
    // it here.
    if (m_window)
        ApplyIniStorage();
}

void TppDesigner::SetTabsVisible(bool aValue)
{
    m_tabsVisible = aValue;
    // A value read from a form is held back here and reaches the window in DoWindowShow.
    if (m_window && !isReading())
        m_window->SetTabsVisible(aValue);
}

bool TppDesigner::Visible() const { return m_window ? m_window->isVisible() : m_visible; }

void TppDesigner::SetVisible(bool aValue)
{
    m_visible = aValue;
    // Without a window only the field changes; nothing is made or shown.
    if (m_window)
        m_window->setVisible(aValue);
}

// While a window exists this is its present height, including a change made by the user. Such a
// change is not copied to m_windowHeight, so a window made later starts from the last value set,
// 400 if none was, unless the stored preferences say otherwise.
int TppDesigner::WindowHeight() const { return m_window ? m_window->height() : m_windowHeight; }

void TppDesigner::SetWindowHeight(int aValue)
{
    m_windowHeight = aValue;
    // Qt resizes both dimensions at once, so the window's own width is passed back and not
    // m_windowWidth, which may be out of date.
    if (m_window)
        m_window->resize(m_window->width(), aValue);
}

int TppDesigner::WindowLeft() const { return m_window ? m_window->geometry().left() : m_windowLeft; }

void TppDesigner::SetWindowLeft(int aValue)
{
    m_windowLeft = aValue;
    if (m_window)
        m_window->move(aValue, m_window->geometry().top());
}

int TppDesigner::WindowTop() const { return m_window ? m_window->geometry().top() : m_windowTop; }

void TppDesigner::SetWindowTop(int aValue)
{
    m_windowTop = aValue;
    if (m_window)
        m_window->move(m_window->geometry().left(), aValue);
}

int TppDesigner::WindowWidth() const { return m_window ? m_window->width() : m_windowWidth; }

void TppDesigner::SetWindowWidth(int aValue)
{
    m_windowWidth = aValue;
    if (m_window)
        m_window->resize(aValue, m_window->height());
}

TWindowState TppDesigner::WindowState() const { return m_window ? m_window->WindowState() : m_windowState; }

void TppDesigner::SetWindowState(TWindowState aValue)
{
    m_windowState = aValue;
    if (m_window)
        m_window->SetWindowState(aValue);
}

int TppDesigner::WindowTag() const { return m_window ? m_window->tag() : m_windowTag; }

void TppDesigner::SetWindowTag(int aValue)
{
    m_windowTag = aValue;
    if (m_window)
        m_window->setTag(aValue);
}

// ---- unit

void ppEndUsrInitialize()
{
    // Stores the address of the type information, not a copy, so the object defineEnum returns has
    // to live until ppEndUsrFinalize has run.
    auto keep = [](const vcl::TypeInfo &info) { registeredTypes().append(&info); };
    // The names stand in the order of the enum values. The enums are defined before the class is
    // registered, because the designer's WindowState and Position properties use them.
    keep(vcl::defineEnum<TWindowState>(QStringLiteral("TWindowState"), {"wsNormal", "wsMinimized", "wsMaximized"}));
    keep(vcl::defineEnum<vcl::Position>(QStringLiteral("TPosition"),
                                        {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                         "poScreenCenter", "poDesktopCenter"}));
    vcl::ClassRegistry::registerClass(TppDesigner::staticClassInfo());
}

void ppEndUsrFinalize()
{
    // Undoes the start-up in reverse: first the class whose properties use the enums, then the
    // enums from last to first.
    vcl::ClassRegistry::unregisterClass(TppDesigner::staticClassInfo());
    for (auto it = registeredTypes().rbegin(); it != registeredTypes().rend(); ++it)
        vcl::TypeRegistry::unregisterType(**it);
    // Emptied so that another start-up begins with a fresh list and no type is unregistered twice.
    registeredTypes().clear();
}

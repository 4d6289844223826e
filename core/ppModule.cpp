// core/ppModule.cpp
#include "core/ppModule.h"

#include "core/CoreUnits.h"
#include "core/ppDB.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"

#include <exception>

// Ties extension objects to a report and lets each be loaded, saved and emptied apart from it. A
// module's parent is its report, and SetParent moves the notification link along with the parent,
// so both change in one place. Child changes run through AddChild, InsertChild and RemoveChild
// into SetModified, which passes them on to the report. A template load runs BeforeLoad,
// ReadComponentsCallback and AfterLoad in that order, sharing the remembered report, the backup
// and the module read. While it runs, ppcsTemplateLoading keeps SetModified silent.
VCL_DEFINE_CLASS(TppReportModuleTemplate)
VCL_DEFINE_CLASS(TppReportModule)

namespace {

/// Modules of templates from before this version were stored without a name.
constexpr int kNamedModulesVersion = 5600;

} // namespace

// ---- TppReportModule -------------------------------------------------------------------------------------

void TppReportModule::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // The call is virtual and made here rather than in a constructor, so a derived class's
    // CreateTemplate is the one that runs.
    m_template = CreateTemplate();
    IncludeState(ppcsReportModule);
}

TppReportModuleTemplate *TppReportModule::CreateTemplate()
{
    auto *t = new TppReportModuleTemplate;
    t->create(this);
    return t;
}

void TppReportModule::destroy()
{
    destroying();
    SetParent(nullptr);
    // The pointer goes null as the template is freed; Notify tests it, so a notification arriving
    // during the inherited teardown does not touch a freed template.
    vcl::freeAndNil(m_template);
    inherited::destroy();
}

TppCustomReport *TppReportModule::Report() const { return dynamic_cast<TppCustomReport *>(Parent()); }

void TppReportModule::SetReport(TppCustomReport *aReport)
{
    // Setting the same report again skips the removal but still calls AddReportModule. With null,
    // the old report drops the module first, and the SetParent below returns at once if that
    // already cleared the parent.
    if (TppCustomReport *old = Report(); old && old != aReport)
        old->RemoveReportModule(this);
    if (aReport)
        aReport->AddReportModule(this);
    else
        SetParent(nullptr);
}

void TppReportModule::SetParent(TppRelative *aParent)
{
    // The early return keeps the notify links balanced: one RemoveNotify and one AddNotify per
    // real change of parent, however often the same parent is set.
    TppRelative *old = Parent();
    if (old == aParent)
        return;
    if (auto *report = dynamic_cast<TppCustomReport *>(old))
        report->RemoveNotify(this);
    inherited::SetParent(aParent);
    if (auto *report = dynamic_cast<TppCustomReport *>(aParent))
        report->AddNotify(this);
}

void TppReportModule::setParentComponent(vcl::Component *aParent)
{
    // Only a report takes a module; anything else a stream names as parent is ignored.
    if (!aParent)
        SetReport(nullptr);
    else if (auto *report = dynamic_cast<TppCustomReport *>(aParent))
        SetReport(report);
}

void TppReportModule::SetTemplate(TppTemplate *aTemplate)
{
    // Settings are copied into the owned template, which stays the same object, so pointers
    // obtained from Template() remain valid. Null and the template itself are ignored.
    if (aTemplate && aTemplate != m_template)
        m_template->assign(aTemplate);
}

void TppReportModule::SetModified(bool aValue)
{
    if (hasState(vcl::csReading) || hasState(vcl::csLoading) || hasState(vcl::csDestroying) ||
        (State() & ppcsTemplateLoading))
        return;
    // Clearing the flag stops at the module: the report's own flag stays as it is. Only true goes
    // on to mark and reset the report.
    m_modified = aValue;
    if (!aValue)
        return;
    if (TppCustomReport *report = Report()) {
        report->SetModified(true);
        report->Reset();
    }
}

void TppReportModule::ChildAdded(TppRelative *aChild, bool aWasEmpty)
{
    if (aWasEmpty)
        ExcludeState(ppcsReportModule);
    SetModified(true);
    if (OnChildAdded)
        OnChildAdded(aChild);
}

void TppReportModule::AddChild(TppRelative *aChild)
{
    // Has to be read before the inherited call, since afterwards the count is at least 1 and the
    // change from empty to filled could not be seen.
    const bool wasEmpty = ChildCount() == 0;
    inherited::AddChild(aChild);
    ChildAdded(aChild, wasEmpty);
}

void TppReportModule::InsertChild(int aIndex, TppRelative *aChild)
{
    const bool wasEmpty = ChildCount() == 0;
    inherited::InsertChild(aIndex, aChild);
    ChildAdded(aChild, wasEmpty);
}

void TppReportModule::RemoveChild(TppRelative *aChild)
{
    // Fires before the removal, so the handler still finds the child in the module; OnChildAdded
    // fires after the insertion.
    if (OnChildRemoved)
        OnChildRemoved(aChild);
    inherited::RemoveChild(aChild);
    if (ChildCount() == 0)
        IncludeState(ppcsReportModule);
    SetModified(true);
}

void TppReportModule::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // The template's database pipeline is a reference the module hears of (linked as it was set):
    // one freed leaves the settings, as it leaves the report's own template.
    if (aOperation == ppopRemove && aCommunicator && m_template &&
        aCommunicator == m_template->DatabaseSettings()->DataPipeline())
        m_template->DatabaseSettings()->ClearDataPipeline();
    if (!aCommunicator || aCommunicator != Report())
        return;
    switch (aOperation) {
    // SetParent rather than SetReport, so that the report being removed is not called back through
    // RemoveReportModule.
    case ppopRemove: SetParent(nullptr); break;
    case ppopReportNew: ReportCleared(); break;
    case ppopLanguageChange: LanguageChanged(); break;
    default: break;
    }
}

void TppReportModule::LanguageChanged()
{
    if (OnLanguageChange)
        OnLanguageChange(this);
}

void TppReportModule::Convert(int aVersionNo)
{
    // Both conditions must hold: version 5500 with an empty name gets a new one, while version
    // 5600 or a module already named is left alone.
    if (aVersionNo >= kNamedModulesVersion || !name().isEmpty())
        return;
    QString newName;
    if (TppCustomReport *report = Report())
        report->GetNewComponentName(this, newName);
    else
        GetNewComponentName(this, newName);
    setName(newName);
}

TppReportModule *ppNewReportModule(const vcl::ClassInfo &aClass, TppCustomReport *aReport)
{
    Q_ASSERT_X(aClass.inheritsFrom(TppReportModule::staticClassInfo()), "ppNewReportModule",
               "a report module class");
    auto *module = static_cast<TppReportModule *>(aClass.newInstance(aReport ? aReport->owner() : nullptr));
    // Without a report the module has no owner and gets no name here; the caller has to free it.
    if (!aReport)
        return module;
    module->SetReport(aReport);
    QString name;
    aReport->GetNewComponentName(module, name);
    module->setName(name);
    return module;
}

// ---- TppReportModuleTemplate ----------------------------------------------------------------------------

void TppReportModuleTemplate::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // Null when the owner is no module; BeforeLoad then refuses the load, and AfterLoad and New do
    // only their inherited part.
    m_module = dynamic_cast<TppReportModule *>(aOwner);
}

bool TppReportModuleTemplate::BeforeLoad()
{
    inherited::BeforeLoad();
    if (!m_module)
        return false;
    if (!Root())
        SetRoot(m_module->owner() ? m_module->owner() : m_module);
    m_report = m_module->Report();
    m_readModule = nullptr;
    // Set first: the children moving out are no modification of the report.
    m_module->IncludeState(ppcsTemplateLoading);
    // Made from the module's run-time class, so a derived module is backed up by one of its own
    // kind.
    m_backupModule = static_cast<TppReportModule *>(m_module->classInfo().newInstance(nullptr));
    m_backupModule->IncludeState(ppcsTemplateLoading);
    // The children leave the window with the owner-less backup, so the stored ones can take their
    // names; the backup is no module of the report.
    m_backupModule->Transfer(m_module);
    m_backupModule->SetReport(nullptr);
    return true;
}

void TppReportModuleTemplate::ReadComponentsCallback(vcl::Component *aComponent)
{
    // Only the first module read counts; a second one, like any other component, goes to
    // KeepStray.
    if (auto *module = dynamic_cast<TppReportModule *>(aComponent); module && !m_readModule) {
        m_readModule = module;
        module->IncludeState(ppcsTemplateLoading);
    } else {
        KeepStray(aComponent);
    }
}

void TppReportModuleTemplate::OnSetName(vcl::Reader &aReader, vcl::Component *aComponent, QString &aName)
{
    inherited::OnSetName(aReader, aComponent, aName);
    RenameClash(m_module, aReader, aComponent, aName);
}

void TppReportModuleTemplate::AfterLoad(bool aSuccess)
{
    if (!m_module) {
        inherited::AfterLoad(aSuccess);
        return;
    }
    // A failure is held, not thrown at once, so that the report is reattached, the loading state
    // cleared and the inherited part run before it is rethrown at the end.
    std::exception_ptr failure = TakeReadOrBackup(m_module, m_readModule, m_backupModule, aSuccess, {});
    m_readModule = nullptr;
    m_backupModule = nullptr;
    // Reattached while ppcsTemplateLoading is still set, so joining the report again does not
    // count as a modification.
    m_module->SetReport(m_report);
    m_report = nullptr;
    m_module->ExcludeState(ppcsTemplateLoading);
    inherited::AfterLoad(aSuccess);
    if (failure)
        std::rethrow_exception(failure);
}

void TppReportModuleTemplate::New()
{
    if (m_module) {
        TppCustomReport *report = m_module->Report();
        auto *fresh = static_cast<TppReportModule *>(m_module->classInfo().newInstance(nullptr));
        try {
            m_module->Transfer(fresh);
        } catch (...) {
            // The fresh module has no owner to free it, so both the failing and the normal path
            // must do so.
            fresh->free();
            m_module->SetReport(report);
            throw;
        }
        fresh->free();
        // The fresh module has no report; emptying the module must not detach it from its own.
        m_module->SetReport(report);
    }
    inherited::New();
}

// Registers the template class only, not TppReportModule; ppModuleFinalize is its counterpart.
void ppModuleInitialize() { vcl::ClassRegistry::registerClass(TppReportModuleTemplate::staticClassInfo()); }

void ppModuleFinalize() { vcl::ClassRegistry::unregisterClass(TppReportModuleTemplate::staticClassInfo()); }

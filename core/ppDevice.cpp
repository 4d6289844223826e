// core/ppDevice.cpp
// The device base, the device-class registry and the unit's start-up.
#include "core/ppDevice.h"

#include "core/ppUtils_Units.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

// Runs the device's side of a print job and keeps the list of device classes. RequestPage has the
// publisher start the job, deliver pages and end the job; ReceivePage then decides for each page
// whether it is wanted, whether to skip it and whether more are needed. The busy flag ties the
// steps together: it blocks changes to the device's settings during a job and makes repeated
// starts and ends harmless. The class list is built on first registration and searched by name or
// class.
VCL_DEFINE_CLASS(TppDevice)
VCL_DEFINE_CLASS(TppRasterDevice)

// ---- TppDevice ----------------------------------------------------------------------------------

void TppDevice::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_pageRequest = vcl::make<TppPageRequest>();
}

void TppDevice::destroy()
{
    // The publisher hears of the device's end through the notify link.
    inherited::destroy();
    m_publisher = nullptr;
    // Freed after the inherited part, so the request still exists while the publisher is being
    // told.
    vcl::freeAndNil(m_pageRequest);
}

void TppDevice::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation == ppopRemove && aCommunicator && aCommunicator == m_publisher) {
        m_publisher = nullptr;
        if (OnPublisherChange)
            OnPublisherChange(this);
    }
}

void TppDevice::SetActive(bool aValue)
{
    if (!m_busy)
        m_active = aValue;
}

void TppDevice::SetPageRequest(TppPageRequest *aRequest)
{
    if (aRequest)
        m_pageRequest->assign(aRequest);
}

void TppDevice::SetPublisher(TppPublisher *aPublisher)
{
    // The old publisher is left before the new one is joined. Passing the same publisher detaches
    // and attaches again, null only detaches, and OnPublisherChange fires in each case.
    if (m_publisher)
        m_publisher->RemoveDevice(this);
    m_publisher = aPublisher;
    if (m_publisher)
        m_publisher->AddDevice(this);
    if (OnPublisherChange)
        OnPublisherChange(this);
}

void TppDevice::SetGrouping(bool aValue)
{
    // The publisher files its devices by group, so the grouping must not change while the device
    // is attached.
    if (!m_publisher && !m_busy)
        m_grouping = aValue;
}

void TppDevice::SetGroupName(const QString &aText)
{
    if (!m_publisher && !m_busy)
        m_groupName = aText;
}

QString TppDevice::DeviceName() const
{
    return ppDeviceClassName(classInfo());
}

void TppDevice::CancelJob()
{
    // With busy cleared here, a later EndJob returns at once and OnEndJob does not fire for a
    // cancelled job. The cancelled flag stays set until Reset; StartJob does not clear it.
    m_busy = false;
    m_cancelled = true;
    if (OnCancelJob)
        OnCancelJob(this);
}

void TppDevice::EndJob()
{
    if (!m_busy)
        return;
    m_busy = false;
    m_needsPages = true;
    if (OnEndJob)
        OnEndJob(this);
}

void TppDevice::ReceivePage(TppPage *aPage)
{
    m_skipPage = false;
    m_pageWanted = m_pageRequest->IsRequestedPage(aPage);
    if (aPage->Calculation() || (!aPage->Final() && SkipsNonFinalPages()))
        m_skipPage = true;
    // The hook sees PageWanted and SkipPage for this page, but NeedsPages is updated only
    // afterwards.
    if (OnPageReceive)
        OnPageReceive(this, aPage);
    // Calculation and non-final pages never complete a request. Once false, the flag is not raised
    // again here, but by EndJob, Reset, RequestPage or SetNeedsPages.
    if (m_needsPages && aPage->Final() && !aPage->Calculation())
        m_needsPages = !m_pageRequest->IsComplete(aPage);
}

void TppDevice::Reset()
{
    m_pageRequest->Reset();
    m_cancelled = false;
    m_needsPages = true;
}

void TppDevice::StartJob()
{
    if (m_busy)
        return;
    m_busy = true;
    if (OnStartJob)
        OnStartJob(this);
}

void TppDevice::DrawPage(TppPage *aPage)
{
    const TppPageDef *def = aPage->PageDef();
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        TppDrawCommand *c = aPage->GetDrawCommand(i);
        // Only the top left corner is tested, edge included: on a page 210000 wide, a command at
        // 210000 is drawn and one at 210001 is not. A command that starts on the paper and runs
        // past it is still drawn.
        if (c->Left() <= def->mmWidth() && c->Top() <= def->mmHeight())
            c->Draw(this);
    }
}

void TppDevice::RequestPage()
{
    if (!m_publisher)
        return;
    m_needsPages = true;
    // Kept locally so that the job ends on the publisher it started on, even if the device is
    // attached elsewhere during the run.
    TppPublisher *publisher = m_publisher;
    publisher->StartJob();
    try {
        publisher->RequestPages();
    } catch (...) {
        publisher->EndJob();
        throw;
    }
    publisher->EndJob();
}

// ---- Device-class registry --------------------------------------------------------------------

namespace {
QList<TppDeviceClassEntry> *g_deviceClasses = nullptr;
} // namespace

void ppRegisterDeviceClass(const vcl::ClassInfo *aClass, const QString &aDeviceName)
{
    if (!aClass)
        return;
    if (!g_deviceClasses)
        g_deviceClasses = new QList<TppDeviceClassEntry>;
    // The first name wins: registering a listed class again under another name changes nothing.
    for (const TppDeviceClassEntry &e : *g_deviceClasses)
        if (e.Class == aClass)
            return;
    vcl::ClassRegistry::registerClass(*aClass);
    g_deviceClasses->append({aDeviceName.isEmpty() ? aClass->name() : aDeviceName, aClass});
}

void ppUnRegisterDeviceClass(const vcl::ClassInfo *aClass)
{
    if (!aClass)
        return;
    vcl::ClassRegistry::unregisterClass(*aClass);
    if (g_deviceClasses)
        g_deviceClasses->removeIf([aClass](const TppDeviceClassEntry &e) { return e.Class == aClass; });
}

QList<TppDeviceClassEntry> ppGetDeviceClasses()
{
    return g_deviceClasses ? *g_deviceClasses : QList<TppDeviceClassEntry>();
}

QStringList ppDeviceClassNames()
{
    QStringList names;
    for (const TppDeviceClassEntry &e : ppGetDeviceClasses())
        names << e.DeviceName;
    return names;
}

const vcl::ClassInfo *ppGetDeviceClass(const QString &aName)
{
    // Two classes may share a name, as registration compares classes only; the earlier one is
    // found.
    for (const TppDeviceClassEntry &e : ppGetDeviceClasses())
        if (e.DeviceName.compare(aName, Qt::CaseInsensitive) == 0)
            return e.Class;
    return nullptr;
}

QString ppDeviceClassName(const vcl::ClassInfo &aClass)
{
    // Matches the exact class, so an unregistered descendant of a registered class gets its own
    // class name.
    for (const TppDeviceClassEntry &e : ppGetDeviceClasses())
        if (e.Class == &aClass)
            return e.DeviceName;
    return aClass.name();
}

// ---- Unit start-up ------------------------------------------------------------------------------

void ppDeviceInitialize()
{
    vcl::ClassRegistry::registerClass(TppPage::staticClassInfo());
    vcl::ClassRegistry::registerClass(TppPageRequest::staticClassInfo());
}

void ppDeviceFinalize()
{
    delete g_deviceClasses;
    g_deviceClasses = nullptr;
    vcl::ClassRegistry::unregisterClass(TppPageRequest::staticClassInfo());
    vcl::ClassRegistry::unregisterClass(TppPage::staticClassInfo());
}

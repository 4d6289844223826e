// core/ppProd.cpp
// The producer: print options, events with their notifications, the measuring printer, version
// conversion of stored templates, and the job protocol.
#include "core/ppProd.h"

#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"

#include <QCoreApplication>
#include <QThread>

// Collects what a report needs for printing and carries one job from its start to its end. A
// stored template enters through defineProperties, which reads the version as text and number, and
// loaded then converts by that number and sets it to the current one. For a job, StartJob opens
// the publisher, RequestPages lets it call back into PageRequest with each request, and EndJob
// closes or cancels it. The started and cancelled flags link these steps and outlive the job until
// Reset or the next StartJob. Changes in the printer setup come back through the events bound in
// create, so the hooks a report overrides run for direct edits of the setup too.
VCL_DEFINE_CLASS(TppProducer)

namespace {
const QString kScreenDeviceName = QStringLiteral("Screen");
/// The version every template is written with.
const QString kCurrentVersion = QStringLiteral("6.02");
// Must stay the number for kCurrentVersion: loaded stores the two together and converts whatever
// has a lower number.
constexpr int kCurrentVersionNo = 6020;
} // namespace

void TppProducer::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_deviceType = kScreenDeviceName;
    // The starting version is deliberately old and pairs with the 1000 in m_versionNo. A template
    // that stores no version keeps 1000, so loaded treats it as older than 4.0 and converts it.
    m_version = QStringLiteral("1.0");
    m_icon = vcl::make<vcl::Icon>();
    m_printerSetup = vcl::make<TppPrinterSetup>();
    // The setup and the publisher call back into this object through captured pointers, so neither
    // may fire its events after the producer is gone.
    m_printerSetup->setOwnerComponent(this);
    m_printerSetup->OnValidatePageDef.bind([this](vcl::Object *, TppPageDef *, bool &) { PageDefChanging(); });
    m_printerSetup->OnPageDefChange.bind([this](vcl::Object *) { DoPrinterSetupPageDefChange(); });
    m_printerSetup->OnChange.bind([this](vcl::Object *) { DoPrinterSetupChange(); });
    // The setup asks here for a printer instead of holding one, so it follows whichever printer
    // GetPrinter picks at that moment.
    m_printerSetup->OnGetPrinter.bind([this](vcl::Object *, TppPrinter *&aPrinter) { aPrinter = GetPrinter(); });
    m_publisher = vcl::make<TppPublisher>();
    m_publisher->OnPageRequest = [this](TppPublisher *aPublisher, TppPageRequest *aRequest) {
        PageRequest(aPublisher, aRequest);
    };
}

bool TppProducer::isReadingOrLoading() const
{
    return hasState(vcl::csReading) || hasState(vcl::csLoading);
}

// ---- print options ------------------------------------------------------------------------------

void TppProducer::setAllowPrintToArchive(bool aValue)
{
    if (!m_printing)
        m_allowPrintToArchive = aValue;
}

void TppProducer::setAllowPrintToFile(bool aValue)
{
    if (!m_printing)
        m_allowPrintToFile = aValue;
}

void TppProducer::setArchiveFileName(const QString &aValue)
{
    if (m_printing)
        return;
    m_archiveFileName = aValue;
    // Clears the started flag, so the next StartJob resets the publisher instead of carrying on
    // with what was set up for the old file name.
    Reset();
    m_publisher->ResetDevices();
}

void TppProducer::SetDeviceType(const QString &aValue)
{
    if (m_printing)
        return;
    // A template may name a device that this program does not have; it is kept as stored, and
    // Print reports it. Code and dialogs may only choose registered devices.
    if (!isReadingOrLoading() && !ppGetDeviceClass(aValue))
        return;
    m_deviceType = aValue;
}

void TppProducer::setIcon(vcl::Icon *aIcon)
{
    // The icon object made in create stays for good and only its content is replaced. Null is
    // ignored, so an icon cannot be cleared this way.
    if (m_printing || !aIcon || aIcon == m_icon)
        return;
    m_icon->assign(aIcon);
}

void TppProducer::SetLanguage(TppLanguageType aLanguage)
{
    if (m_printing)
        return;
    // The resource manager decides: m_language changes only once it has accepted the language. A
    // refused language outside loading leaves the present one in force, while a template being
    // loaded falls back to lgDefault.
    if (ppResourceManager().setLanguage(aLanguage)) {
        m_language = aLanguage;
        m_languageIndex = 0;
        LanguageChanged();
    } else if (isReadingOrLoading()) {
        ppResourceManager().setLanguage(lgDefault);
        m_language = lgDefault;
    }
}

void TppProducer::setModalCancelDialog(bool aValue)
{
    if (!m_printing)
        m_modalCancelDialog = aValue;
}

void TppProducer::setModalPreview(bool aValue)
{
    if (!m_printing)
        m_modalPreview = aValue;
}

void TppProducer::setShowCancelDialog(bool aValue)
{
    if (!m_printing)
        m_showCancelDialog = aValue;
}

void TppProducer::setShowPrintDialog(bool aValue)
{
    if (!m_printing)
        m_showPrintDialog = aValue;
}

void TppProducer::setTextFileName(const QString &aValue)
{
    if (!m_printing)
        m_textFileName = aValue;
}

void TppProducer::setTextFileType(TppFileType aValue)
{
    if (!m_printing)
        m_textFileType = aValue;
}

void TppProducer::SetPrinterSetup(TppPrinterSetup *aSetup)
{
    if (!aSetup || aSetup == m_printerSetup)
        return;
    // Holds the page as it was, because assign overwrites it in place and the comparison below
    // needs both states. The copy is freed by hand on the normal and on the error path.
    auto *before = vcl::make<TppPageDef>();
    before->assign(m_printerSetup->PageDef());
    const TPrinterOrientation orientation = m_printerSetup->Orientation();
    // One report of the whole change below, not one per value copied.
    const bool wasActive = m_printerSetup->Active();
    m_printerSetup->setActive(false);
    try {
        m_printerSetup->assign(aSetup);
    } catch (...) {
        m_printerSetup->setActive(wasActive);
        before->free();
        throw;
    }
    m_printerSetup->setActive(wasActive);
    const bool samePage = before->IsEqual(m_printerSetup->PageDef()) && orientation == m_printerSetup->Orientation();
    before->free();
    // While a template is being read no change is reported.
    if (isReadingOrLoading())
        return;
    // Orientation counts as part of the page here. Going from portrait to landscape ends in
    // PageDefChanged, while a setup that differs in other values only ends in PrinterSetupChanged.
    if (samePage)
        PrinterSetupChanged();
    else
        PageDefChanged();
}

TppPrinter *TppProducer::GetPrinter()
{
    // The order of choice matters: a private printer once made is used from then on, then the
    // printer of the running print device, then the shared one. The caller gets a borrowed
    // pointer, which is null when there is no shared printer.
    if (m_privatePrinter)
        return m_privatePrinter.get();
    if (auto *device = dynamic_cast<TppPrinterDeviceIntf *>(m_printerDevice))
        if (TppPrinter *printer = device->Printer())
            return printer;
    TppPrinter *shared = ppPrinter();
    // Without an application object there is no GUI thread to compare with, so the caller is
    // treated as being on it.
    const bool guiThread = !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
    if (guiThread || hasState(vcl::csDesigning) || !shared) {
        // The shared printer may still carry the setup of another producer, so this one's setup is
        // applied at every call, not just the first.
        if (shared)
            shared->SetPrinterSetup(m_printerSetup);
        return shared;
    }
    // A worker thread gets its own printer, so that measuring there does not change the setup of
    // the shared printer under the GUI thread.
    m_privatePrinter = std::make_unique<TppPrinter>();
    m_privatePrinter->SetPrinterSetup(m_printerSetup);
    return m_privatePrinter.get();
}

void TppProducer::SetDevice(int aDeviceKind)
{
    static const char *const kNames[] = {"Printer", "Screen", "TextFile", "ArchiveFile"};
    // A number outside 0 to 3 changes nothing. A valid one still passes the checks of
    // SetDeviceType, so 2 selects "TextFile" only if that device is registered or a template is
    // loading.
    if (aDeviceKind >= 0 && aDeviceKind < 4)
        SetDeviceType(QString::fromLatin1(kNames[aDeviceKind]));
}

void TppProducer::Convert(int aVersionNo)
{
    // Includes 4210 itself: a Spanish template of version 4210 is changed, one of 4211 keeps its
    // language.
    if (aVersionNo <= 4210 && m_language == lgSpanish)
        SetLanguage(lgSpanishMexico);
}

bool TppProducer::HasNonScreenDevice() const
{
    const vcl::ClassInfo *cls = ppGetDeviceClass(m_deviceType);
    // Compares the name of the registered class, not the device name. A device name without a
    // class counts as non-screen.
    return !cls || cls->name().compare(QLatin1String("TppScreenDevice"), Qt::CaseInsensitive) != 0;
}

void TppProducer::ProcessMessages()
{
    if (m_enableProcessMessages)
        vcl::Application::processMessages();
}

void TppProducer::SetOnSaveTextByName(const QString &aName)
{
    if (!owner())
        return;
    // The name comes from a stored template: only a declared report event handler may be bound.
    const vcl::MethodRef ref = ppGetMethodByName(owner(), aName);
    // A name that cannot be resolved leaves the present handler in place instead of clearing it.
    if (ref.isAssigned())
        OnSaveText.setMethod(ref);
}

// ---- event firers -------------------------------------------------------------------------------

void TppProducer::DoAfterPrint()
{
    // Raises the event alone; no notification is sent from here, unlike the dialog and preview
    // firers below.
    AfterPrint(this);
}

void TppProducer::DoBeforePrint()
{
    BeforePrint(this);
}

void TppProducer::DoOnCancel()
{
    OnCancel(this);
    SendEventNotify(this, ciProducerCancel, nullptr);
}

void TppProducer::DoOnCancelDialogCreate()
{
    OnCancelDialogCreate(this);
    SendEventNotify(this, ciProducerCancelDialogCreate, nullptr);
}

void TppProducer::DoOnCancelDialogClose()
{
    OnCancelDialogClose(this);
    SendEventNotify(this, ciProducerCancelDialogClose, nullptr);
}

void TppProducer::DoOnPageRequest(vcl::Object *aSender, TppPageRequest *aPageRequest)
{
    OnPageRequest(aSender, aPageRequest);
}

void TppProducer::DoOnPreviewFormCreate()
{
    OnPreviewFormCreate(this);
    SendEventNotify(this, ciProducerPreviewFormCreate, nullptr);
}

void TppProducer::DoOnPreviewFormClose()
{
    // Closing the preview during page generation first flags the job as cancelled, so handlers of
    // the close event already find it that way.
    if (m_printing)
        Cancel();
    OnPreviewFormClose(this);
    SendEventNotify(this, ciProducerPreviewFormClose, nullptr);
}

void TppProducer::DoOnPrintDialogCreate()
{
    OnPrintDialogCreate(this);
    SendEventNotify(this, ciProducerPrintDialogCreate, nullptr);
}

void TppProducer::DoOnPrintDialogClose()
{
    OnPrintDialogClose(this);
    SendEventNotify(this, ciProducerPrintDialogClose, nullptr);
}

void TppProducer::DoOnPrintingComplete()
{
    OnPrintingComplete(this);
}

void TppProducer::DoOnSaveText(QString &aText)
{
    OnSaveText(this, aText);
    TraParamList params;
    params.AddParam(QStringLiteral("Text"), dkString, nullptr, QString(), false, true);
    // Passes the address of the caller's string, not a copy. Listeners see the text as OnSaveText
    // left it, and what they write there goes back to the caller. The list must not be used after
    // this call returns.
    params.SetParamData(0, &aText);
    SendEventNotify(this, ciProducerSaveText, &params);
}

void TppProducer::Activate()
{
    SendEventNotify(this, ciProducerActivate, nullptr);
}

void TppProducer::Deactivate()
{
    SendEventNotify(this, ciProducerDeactivate, nullptr);
}

// ---- job protocol -------------------------------------------------------------------------------

void TppProducer::SaveTextCallback(vcl::Object *, QString &aText)
{
    DoOnSaveText(aText);
}

void TppProducer::StartJob()
{
    // A template older than 4.0 printed straight to devices (the preview does so) gets the notice
    // here, and then the ordinary start: one job, started once.
    if (m_convertedFromPre40 && !m_printing)
        showConversionNotice();
    DoBeforePrint();
    // Only the first job after a Reset clears the publisher. EndJob leaves m_started set, so a
    // second StartJob goes on with the publisher as it stands.
    if (!m_started && !m_cancelled)
        m_publisher->Reset();
    m_started = true;
    m_cancelled = false;
    m_publisher->StartJob();
}

void TppProducer::RequestPages()
{
    m_publisher->RequestPages();
}

void TppProducer::EndJob()
{
    // Cancel merely sets the flag, so this is where a cancelled job reaches the publisher as
    // CancelJob.
    if (m_cancelled)
        m_publisher->CancelJob();
    else
        m_publisher->EndJob();
    // Both events also fire after a cancelled job, and for a device name that is not registered. A
    // job for the screen device raises neither.
    if (HasNonScreenDevice()) {
        DoAfterPrint();
        DoOnPrintingComplete();
    }
}

void TppProducer::PrintToDevices()
{
    // Stands outside the try: if starting fails, EndJob is not called and no closing events are
    // raised.
    StartJob();
    try {
        RequestPages();
    } catch (...) {
        EndJob();
        throw;
    }
    EndJob();
}

void TppProducer::AbortPrint()
{
    m_publisher->CancelJob();
}

void TppProducer::Reset()
{
    // Keeps the flags of a running job intact, since EndJob still needs m_cancelled to choose how
    // to close the publisher.
    if (m_printing)
        return;
    m_started = false;
    m_cancelled = false;
}

void TppProducer::PageRequest(TppPublisher *aPublisher, TppPageRequest *aPageRequest)
{
    DoOnPageRequest(aPublisher, aPageRequest);
}

// ---- copying and streaming --------------------------------------------------------------------

void TppProducer::Transfer(TppRelative *aSource)
{
    inherited::Transfer(aSource);
    auto *src = dynamic_cast<TppProducer *>(aSource);
    if (!src || src == this)
        return;
    // Fields are copied directly, past the setters, so neither the printing guard nor the check
    // for a registered device applies. The source's conversion flags and version come along, which
    // keeps the conversion notice due for an old template loaded through another producer.
    m_allowPrintToFile = src->m_allowPrintToFile;
    m_allowPrintToArchive = src->m_allowPrintToArchive;
    m_archiveFileName = src->m_archiveFileName;
    m_converted = src->m_converted;
    m_convertedFromPre40 = src->m_convertedFromPre40;
    m_deviceType = src->m_deviceType;
    m_icon->assign(src->m_icon);
    m_language = src->m_language;
    m_languageIndex = src->m_languageIndex;
    m_modalCancelDialog = src->m_modalCancelDialog;
    // Both are stored with the template: a load that dropped them would write the shell report's
    // values back on the next save.
    m_modalPreview = src->m_modalPreview;
    m_savePrinterSetup = src->m_savePrinterSetup;
    m_showCancelDialog = src->m_showCancelDialog;
    m_showPrintDialog = src->m_showPrintDialog;
    setTag(src->tag());
    m_textFileName = src->m_textFileName;
    m_textFileType = src->m_textFileType;
    m_version = src->m_version;
    m_versionNo = src->m_versionNo;
    // Goes through the setter for its change report. The options above are already copied by then,
    // so an override of PageDefChanged sees the new values, but the event handlers below are still
    // the old ones.
    SetPrinterSetup(src->m_printerSetup);
    AfterPrint = src->AfterPrint;
    BeforePrint = src->BeforePrint;
    OnCancel = src->OnCancel;
    OnCancelDialogCreate = src->OnCancelDialogCreate;
    OnCancelDialogClose = src->OnCancelDialogClose;
    // Stored with the template like the other events: a load that left it behind would drop the
    // handler's name from the next save.
    OnPageRequest = src->OnPageRequest;
    OnPreviewFormCreate = src->OnPreviewFormCreate;
    OnPreviewFormClose = src->OnPreviewFormClose;
    OnPrintDialogCreate = src->OnPrintDialogCreate;
    OnPrintDialogClose = src->OnPrintDialogClose;
    OnPrintingComplete = src->OnPrintingComplete;
    OnSaveText = src->OnSaveText;
}

void TppProducer::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Old templates name the device by an identifier; it is read and never written.
    aFiler.defineProperty(
        QStringLiteral("Device"),
        [this](vcl::Reader &aReader) {
            // The identifier is read before it is looked up, so an unknown one is still consumed
            // and merely leaves the device type unchanged. As an example, "dvFile" becomes
            // "TextFile".
            const QString ident = aReader.readIdent();
            static const std::pair<const char *, const char *> kDevices[] = {
                {"dvScreen", "Screen"}, {"dvPrinter", "Printer"}, {"dvFile", "TextFile"}, {"dvArchive", "ArchiveFile"}};
            for (const auto &[stored, name] : kDevices)
                if (ident.compare(QLatin1String(stored), Qt::CaseInsensitive) == 0)
                    SetDeviceType(QString::fromLatin1(name));
        },
        nullptr, false);
    aFiler.defineProperty(
        QStringLiteral("Version"),
        [this](vcl::Reader &aReader) {
            m_version = aReader.readString();
            // The number is derived at once because loaded chooses the conversions by it, not by
            // the text.
            m_versionNo = ppVersionToNumber(m_version);
        },
        [](vcl::Writer &aWriter) { aWriter.writeString(kCurrentVersion); }, aFiler.ancestor() == nullptr);
}

void TppProducer::loaded()
{
    static const QString kBeta = QStringLiteral("Beta Build");
    const int beta = m_version.indexOf(kBeta);
    // Beta texts need their own number, since one at or above 6020 would otherwise skip
    // conversion. In "6.02 Beta Build 7" the match is at 5, so the digit is looked for at 5 + 10 +
    // 1 = 16. Build 7 gives 3999, build 6 gives 3998, and both count as older than 4.0.
    if (m_versionNo >= kCurrentVersionNo && beta >= 0) {
        // The build digit stands after "Beta Build" and a blank; a text that ends there or has no
        // digit there counts as an early build.
        const int at = beta + kBeta.size() + 1;
        const int build = at < m_version.size() && m_version.at(at).isDigit() ? m_version.at(at).digitValue() : 0;
        m_versionNo = build > 6 ? 3999 : 3998;
    }
    // Must follow the beta renumbering and precede the reset to the current version below. The
    // flag is kept for StartJob, which shows the notice long after the old number is gone.
    m_convertedFromPre40 = m_versionNo <= 3999;
    if (m_versionNo < kCurrentVersionNo) {
        Convert(m_versionNo);
        m_converted = true;
    }
    // From here on the template counts as current, so running loaded again would convert nothing
    // and would clear the pre-4.0 flag.
    m_version = kCurrentVersion;
    m_versionNo = kCurrentVersionNo;
    inherited::loaded();
}

// ---- unit start-up ------------------------------------------------------------------------------

void ppProdInitialize()
{
    ppResourceManager().addResourceModule(QStringLiteral("fxPrint"));
    // Registration lets the streaming system find these classes by the names stored in templates,
    // so it has to come before any template is read.
    vcl::ClassRegistry::registerClass(TppProducer::staticClassInfo());
    vcl::ClassRegistry::registerClass(TppPrinterSetup::staticClassInfo());
}

void ppProdFinalize()
{
    // Undoes the start-up in reverse order, so the resources go last, after the classes.
    vcl::ClassRegistry::unregisterClass(TppPrinterSetup::staticClassInfo());
    vcl::ClassRegistry::unregisterClass(TppProducer::staticClassInfo());
    ppResourceManager().removeResourceModule(QStringLiteral("fxPrint"));
}

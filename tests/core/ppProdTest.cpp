// tests/core/ppProdTest.cpp
// The producer: guarded print options, events with their notifications, loading and version
// conversion, Transfer, the job protocol, and the print flow with stand-in devices and dialogs.
#include "core/ppProd.h"

#include "core/ppDevice.h"
#include "core/ppForms.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- what the stand-ins record ----------------------------------------------------------------

struct Record
{
    QStringList log;          // job steps and events in order
    QList<int> printed;       // pages output by the printer device
    QList<int> filed;         // pages output by a file device
    QString fileName;
    int live = 0;             // stand-in devices and dialogs alive
    int dialogAnswer = vcl::mrOk;
    bool dialogToFile = false;
    int dialogCopies = 0;     // the copies the user picks in the print dialog (0: untouched)
};
// Shared by the classes below and the tests, and cleared in ProducerFixture::SetUp. A test that
// wants other dialog answers must set them after that and before it prints.
Record g;

/// The report: generates `pageCount` pages for each request until the request is met, as the
/// engine does, and stops when the job is cancelled.
class TTestReport : public TppProducer
{
    VCL_CLASS(TTestReport, TppProducer)
public:
    // Makes these options known to the streaming, so that load can set them from text. In VCL
    // streaming a property equal to its declared default is not stored, so each default here has
    // to match the value a new report starts with.
    static void describe(vcl::ClassBuilder<TTestReport> &b)
    {
        b.prop("DeviceType", &TppProducer::DeviceType, &TppProducer::SetDeviceType);
        b.prop("ModalPreview", &TppProducer::ModalPreview, &TppProducer::setModalPreview).defaultValue(true);
        b.prop("SavePrinterSetup", &TppProducer::SavePrinterSetup, &TppProducer::setSavePrinterSetup).defaultValue(false);
        b.prop("ShowPrintDialog", &TppProducer::ShowPrintDialog, &TppProducer::setShowPrintDialog).defaultValue(true);
    }
    // Makes pages in order and hands each to the publisher until the request is met, the pages run
    // out or the job is cancelled. Printing is true for the whole loop and is reset on both ways
    // out, because options are locked while it is set and a report left in that state would ignore
    // later changes.
    void PageRequest(TppPublisher *aPublisher, TppPageRequest *aRequest) override
    {
        inherited::PageRequest(aPublisher, aRequest);
        auto *engine = vcl::make<TppPageRequest>();
        // Completion is tracked on a copy of the request, so that the caller's request is left as
        // it was passed in.
        engine->assign(aRequest);
        SetPrinting(true);
        try {
            // Cancellation is looked at only before a page is started. A cancel that arrives
            // during onPage for page 3 still lets page 3 through and stops the loop before page 4.
            for (int n = 1; n <= pageCount && !JobCancelled(); ++n) {
                // Called before the page is made, so a hook that throws leaves no page to free.
                if (onPage)
                    onPage(n);
                auto *page = vcl::make<TppPage>();
                page->setAbsolutePageNo(n);
                page->setAbsolutePageCount(pageCount);
                page->setFirstPage(n == 1);
                page->setLastPage(n == pageCount);
                // Some devices skip pages that are not final; marking each page final lets those
                // devices take it.
                page->setFinal(true);
                aPublisher->ReceivePage(page);
                // The answer is fetched before the page is freed, because IsComplete reads the
                // page. The page belongs to this loop, not to the publisher.
                const bool done = engine->IsComplete(page);
                page->free();
                if (done)
                    break;
            }
        } catch (...) {
            SetPrinting(false);
            engine->free();
            throw;
        }
        SetPrinting(false);
        engine->free();
    }
    // The two counters tell a change of plain printer settings apart from one that alters the page
    // definition.
    void PrinterSetupChanged() override { ++setupChanges; }
    void PageDefChanged() override { ++pageDefChanges; }
    int pageCount = 3;
    int setupChanges = 0;
    int pageDefChanges = 0;
    // Lets a test step into the middle of a job, to throw, to cancel or to start a second print.
    // It receives the number of the page about to be made.
    std::function<void(int)> onPage;
};
VCL_DEFINE_CLASS(TTestReport)

/// Subscribes to a producer's event notifications and records their numbers.
class TTestListener : public TppCommunicator
{
    VCL_CLASS(TTestListener, TppCommunicator)
public:
    // Records the event number and, for saved text, appends "!" and writes the result back into
    // the parameter, which shows that a subscriber can change the text and not just see it.
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override
    {
        inherited::EventNotify(aCommunicator, aEventID, aParams);
        ids << aEventID;
        if (aEventID == ciProducerSaveText && aParams) {
            QString text;
            aParams->GetParamValue(0, text);
            aParams->SetParamValue(0, text + QStringLiteral("!"));
        }
    }
    QList<int> ids;
};
VCL_DEFINE_CLASS(TTestListener)

// ---- stand-in devices -------------------------------------------------------------------------

class TProdTestPrinterDevice : public TppRasterDevice, public TppPrinterDeviceIntf
{
    VCL_CLASS(TProdTestPrinterDevice, TppRasterDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("Printer"); }
    // Counting happens in create and destroy, so a device that is made but never freed leaves live
    // above zero at the end of the test.
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        m_printer = std::make_unique<TppPrinter>();
        ++g.live;
    }
    void destroy() override
    {
        --g.live;
        inherited::destroy();
    }
    TppPrinter *Printer() const override { return m_printer.get(); }
    void StartJob() override
    {
        g.log << QStringLiteral("printer start");
        inherited::StartJob();
    }
    void CancelJob() override
    {
        g.log << QStringLiteral("printer cancel");
        inherited::CancelJob();
    }
    // The base class takes the page first, and the device's state is read after that. A page
    // counts as printed only if the job is running, the page was requested and it is not to be
    // skipped.
    void ReceivePage(TppPage *aPage) override
    {
        inherited::ReceivePage(aPage);
        if (Busy() && PageWanted() && !SkipPage())
            g.printed << aPage->AbsolutePageNo();
    }

private:
    // Owned by the device, so the pointer returned by Printer() is good only for as long as the
    // device lives.
    std::unique_ptr<TppPrinter> m_printer;
};
VCL_DEFINE_CLASS(TProdTestPrinterDevice)

class TProdTestTextFileDevice : public TppDevice, public TppFileDeviceIntf, public TppTextFileDeviceIntf
{
    VCL_CLASS(TProdTestTextFileDevice, TppDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("TextFile"); }
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        ++g.live;
    }
    void destroy() override
    {
        --g.live;
        inherited::destroy();
    }
    QString FileName() const override { return m_fileName; }
    // The name is stored twice: in the device for FileName, and in the record because the device
    // is gone by the time a test checks it.
    void SetFileName(const QString &aFileName) override { m_fileName = g.fileName = aFileName; }
    void SetFileType(TppFileType aFileType) override { fileType = aFileType; }
    void SetOnSaveText(std::function<void(vcl::Object *, QString &)> aHook) override { m_onSaveText = std::move(aHook); }
    void ReceivePage(TppPage *aPage) override
    {
        inherited::ReceivePage(aPage);
        if (Busy() && PageWanted() && !SkipPage()) {
            g.filed << aPage->AbsolutePageNo();
            QString text = QStringLiteral("page %1").arg(aPage->AbsolutePageNo());
            // The hook may change the text in place, so it runs before the text is logged. With a
            // hook that appends ";", page 2 is logged as "page 2;".
            if (m_onSaveText)
                m_onSaveText(this, text);
            g.log << text;
        }
    }
    TppFileType fileType = ftComma;

private:
    QString m_fileName;
    std::function<void(vcl::Object *, QString &)> m_onSaveText;
};
VCL_DEFINE_CLASS(TProdTestTextFileDevice)

class TProdTestArchiveDevice : public TppDevice, public TppFileDeviceIntf
{
    VCL_CLASS(TProdTestArchiveDevice, TppDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("ArchiveFile"); }
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        ++g.live;
    }
    void destroy() override
    {
        --g.live;
        inherited::destroy();
    }
    QString FileName() const override { return g.fileName; }
    void SetFileName(const QString &aFileName) override { g.fileName = aFileName; }
    void ReceivePage(TppPage *aPage) override
    {
        inherited::ReceivePage(aPage);
        if (Busy() && PageWanted() && !SkipPage())
            g.filed << aPage->AbsolutePageNo();
    }
};
VCL_DEFINE_CLASS(TProdTestArchiveDevice)

// ---- stand-in dialogs -------------------------------------------------------------------------

/// The user at the print dialog: picks copies and a file, then answers.
class TTestPrintDialog : public TppCustomPrintDialog
{
    VCL_CLASS(TTestPrintDialog, TppCustomPrintDialog)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        ++g.live;
    }
    void destroy() override
    {
        --g.live;
        inherited::destroy();
    }
    void Init() override { g.log << QStringLiteral("print dialog"); }

protected:
    // Plays the user's part as soon as the dialog becomes active. The choices are made first and
    // the modal result last, since setting the result ends the dialog and the producer then reads
    // the fields.
    void activate() override
    {
        inherited::activate();
        // Zero copies means the user leaves the number alone. The pointers are checked because the
        // dialog may be shown without a printer.
        if (g.dialogCopies && Printer && Printer->PrinterSetup())
            Printer->PrinterSetup()->setCopies(g.dialogCopies);
        if (g.dialogToFile) {
            PrintToFile = true;
            DeviceType = QStringLiteral("TextFile");
            TextFileName = QStringLiteral("chosen.txt");
        }
        setModalResult(g.dialogAnswer);
    }
};
VCL_DEFINE_CLASS(TTestPrintDialog)

class TTestCancelDialog : public TppCustomCancelDialog
{
    VCL_CLASS(TTestCancelDialog, TppCustomCancelDialog)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        ++g.live;
    }
    void destroy() override
    {
        --g.live;
        // Leaves a trace of when the dialog goes, so that a failing test that prints the log shows
        // it in order with the job steps.
        g.log << QStringLiteral("cancel dialog freed");
        inherited::destroy();
    }
};
VCL_DEFINE_CLASS(TTestCancelDialog)

/// The preview: shows the pages of each activation, then the user closes it; it frees itself on
/// closing, as the program's preview does.
class TTestPreviewer : public TppCustomPreviewer
{
    VCL_CLASS(TTestPreviewer, TppCustomPreviewer)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        ++g.live;
    }
    void destroy() override
    {
        --g.live;
        inherited::destroy();
    }

protected:
    void activate() override
    {
        inherited::activate(); // prints to the screen device
        setModalResult(vcl::mrOk);
    }
    // The base class runs first and the action is set afterwards, so caFree is what counts
    // whatever the base class chose.
    void doClose(vcl::CloseAction &aAction) override
    {
        inherited::doClose(aAction);
        aAction = vcl::caFree;
    }
};
VCL_DEFINE_CLASS(TTestPreviewer)

class TppScreenDevice : public TppRasterDevice
{
    VCL_CLASS(TppScreenDevice, TppRasterDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("Screen"); }
    // Accepts pages that are still to change, as a preview may show them before they are final.
    bool SkipsNonFinalPages() const override { return false; }
    void ReceivePage(TppPage *aPage) override
    {
        inherited::ReceivePage(aPage);
        if (Busy() && PageWanted() && !SkipPage())
            g.log << QStringLiteral("shown %1").arg(aPage->AbsolutePageNo());
    }
};
VCL_DEFINE_CLASS(TppScreenDevice)

// ---- fixtures ---------------------------------------------------------------------------------

/// Replaces the registered device classes with the stand-ins for one test and puts the program's
/// own back afterwards.
class DeviceClassesScope
{
public:
    // Works from a copy of the registered list, because unregistering changes the list itself. The
    // old classes are removed before the new ones go in, so the same device names can be used
    // again.
    DeviceClassesScope()
    {
        m_saved = ppGetDeviceClasses();
        for (const TppDeviceClassEntry &e : m_saved)
            ppUnRegisterDeviceClass(e.Class);
        ppRegisterDeviceClass<TProdTestPrinterDevice>();
        ppRegisterDeviceClass<TProdTestTextFileDevice>();
        ppRegisterDeviceClass<TProdTestArchiveDevice>();
        ppRegisterDeviceClass<TppScreenDevice>();
    }
    // Clears whatever is registered at that moment, including classes a test may have added, and
    // then puts the saved ones back under their saved names.
    ~DeviceClassesScope()
    {
        for (const TppDeviceClassEntry &e : ppGetDeviceClasses())
            ppUnRegisterDeviceClass(e.Class);
        for (const TppDeviceClassEntry &e : m_saved)
            ppRegisterDeviceClass(e.Class, e.DeviceName);
    }

private:
    QList<TppDeviceClassEntry> m_saved;
};

/// The same for one form class.
class FormClassScope
{
public:
    // The class registered so far is fetched in the initializer list, before the body replaces it;
    // the other way round the scope would save its own class and never restore the old one.
    FormClassScope(const vcl::ClassInfo &aAbstract, const vcl::ClassInfo &aForm)
        : m_abstract(aAbstract), m_saved(ppGetFormClass(aAbstract))
    {
        ppRegisterFormClass(aAbstract, aForm);
    }
    ~FormClassScope()
    {
        ppUnRegisterFormClass(&m_abstract);
        // Null when no form was registered before; then unregistering alone restores the earlier
        // state.
        if (m_saved)
            ppRegisterFormClass(m_abstract, *m_saved);
    }

private:
    const vcl::ClassInfo &m_abstract;
    const vcl::ClassInfo *m_saved;
};

class ProducerFixture : public ::testing::Test
{
protected:
    // Clears the record first, then sets up what a report needs: its class registered so that a
    // template can name it, a printer, and a message handler that logs the text and answers OK
    // instead of waiting for a user. The events are bound to the log, so a test can check their
    // order against the device steps.
    void SetUp() override
    {
        g = Record();
        vcl::ClassRegistry::registerClass(TTestReport::staticClassInfo());
        testsupport::installPrinters({testsupport::officePrinter()}, QStringLiteral("Office"));
        vcl::setMessagePresenter([](const vcl::MessageRequest &r) {
            g.log << QStringLiteral("message: ") + r.text;
            return int(vcl::mrOk);
        });
        report = vcl::make<TTestReport>();
        report->AfterPrint.bind([](vcl::Object *) { g.log << QStringLiteral("AfterPrint"); });
        report->OnPrintingComplete.bind([](vcl::Object *) { g.log << QStringLiteral("OnPrintingComplete"); });
        report->OnCancel.bind([](vcl::Object *) { g.log << QStringLiteral("OnCancel"); });
        report->OnCancelDialogCreate.bind([](vcl::Object *) { g.log << QStringLiteral("OnCancelDialogCreate"); });
    }
    // The report is freed while the printers and the message handler still exist, since freeing it
    // may use them. After that the global settings go back to normal for the next test.
    void TearDown() override
    {
        report->free();
        vcl::setMessagePresenter(nullptr);
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
        vcl::ClassRegistry::unregisterClass(TTestReport::staticClassInfo());
    }
    // Reads a report from object text the way a template is read: the text is turned into the
    // binary form, then streamed in. The caller must free the result. It is null if the root is
    // not a TTestReport, which is why the tests check it before going on.
    static TTestReport *load(const QString &text)
    {
        vcl::MemoryStream in(text.toLatin1());
        vcl::MemoryStream bin;
        vcl::objectTextToBinary(in, bin);
        // Writing left the position at the end of the stream; without this the reader would find
        // nothing.
        bin.setPosition(0);
        vcl::Reader r(bin);
        return dynamic_cast<TTestReport *>(r.readRootComponent(nullptr));
    }
    // Wraps the given property lines into one object. Each line is passed as it stands, so string
    // values must bring their own quotes.
    static QString objectText(const QStringList &properties)
    {
        QString text = QStringLiteral("object ppReport1: TTestReport\r\n");
        for (const QString &p : properties)
            text += QStringLiteral("  ") + p + QStringLiteral("\r\n");
        return text + QStringLiteral("end\r\n");
    }

    // As a member it is set up before SetUp and undone after TearDown, so the test device classes
    // are registered for the report's whole life.
    DeviceClassesScope devices;
    TTestReport *report = nullptr;
};

// ---- options, events, loading ------------------------------------------------------------------

struct GuardCase
{
    const char *name;
    std::function<void(TppProducer *)> change;
    std::function<bool(const TppProducer *)> changed;
};
const GuardCase kGuards[] = {
    {"ShowPrintDialog", [](TppProducer *p) { p->setShowPrintDialog(false); }, [](const TppProducer *p) { return !p->ShowPrintDialog(); }},
    {"ShowCancelDialog", [](TppProducer *p) { p->setShowCancelDialog(false); }, [](const TppProducer *p) { return !p->ShowCancelDialog(); }},
    {"ModalPreview", [](TppProducer *p) { p->setModalPreview(false); }, [](const TppProducer *p) { return !p->ModalPreview(); }},
    {"DeviceType", [](TppProducer *p) { p->SetDeviceType("Printer"); }, [](const TppProducer *p) { return p->DeviceType() == "Printer"; }},
    {"TextFileName", [](TppProducer *p) { p->setTextFileName("a.txt"); }, [](const TppProducer *p) { return p->TextFileName() == "a.txt"; }},
    {"AllowPrintToFile", [](TppProducer *p) { p->setAllowPrintToFile(true); }, [](const TppProducer *p) { return p->AllowPrintToFile(); }},
};
class ProducerGuard : public ProducerFixture, public ::testing::WithParamInterface<GuardCase>
{
};
// The same change is made twice. It has no effect while printing and takes effect afterwards, so
// the first result comes from the guard and not from a setter that never works.
TEST_P(ProducerGuard, OptionsDoNotChangeWhilePrinting)
{
    report->SetPrinting(true);
    GetParam().change(report);
    EXPECT_FALSE(GetParam().changed(report));
    report->SetPrinting(false);
    GetParam().change(report);
    EXPECT_TRUE(GetParam().changed(report));
}
INSTANTIATE_TEST_SUITE_P(Producer, ProducerGuard, ::testing::ValuesIn(kGuards),
                         [](const auto &i) { return std::string(i.param.name); });

// The setter ignores a name that is not registered and keeps "Screen". A template keeps the
// unknown name instead, so loading and saving it does not lose the user's device on a machine that
// lacks it.
TEST_F(ProducerFixture, AnUnknownDeviceIsRefusedInCodeAndKeptFromATemplate)
{
    report->SetDeviceType(QStringLiteral("Plotter"));
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
    report->SetDevice(3);
    EXPECT_EQ(report->DeviceType(), QStringLiteral("ArchiveFile"));

    TTestReport *loaded = load(objectText({"DeviceType = 'Plotter'"}));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DeviceType(), QStringLiteral("Plotter"));
    // Printing it says so instead of printing nothing in silence.
    EXPECT_THROW(loaded->Print(), EPrintError);
    // The failed print must not leave the report marked as producing, or later prints would be
    // ignored.
    EXPECT_FALSE(loaded->Producing());
    loaded->free();
}

struct EventCase
{
    const char *name;
    std::function<void(TppProducer *)> fire;
    // A pointer to the event member, or null for the entries that have no event and only notify,
    // such as Activate and Deactivate.
    vcl::NotifyEvent TppProducer::*event;
    // The number subscribers receive, or -1 where only the event fires, as for AfterPrint.
    int notification;
};
const EventCase kEvents[] = {
    {"Cancel", [](TppProducer *p) { p->DoOnCancel(); }, &TppProducer::OnCancel, ciProducerCancel},
    {"CancelDialogCreate", [](TppProducer *p) { p->DoOnCancelDialogCreate(); }, &TppProducer::OnCancelDialogCreate, ciProducerCancelDialogCreate},
    {"CancelDialogClose", [](TppProducer *p) { p->DoOnCancelDialogClose(); }, &TppProducer::OnCancelDialogClose, ciProducerCancelDialogClose},
    {"PreviewFormCreate", [](TppProducer *p) { p->DoOnPreviewFormCreate(); }, &TppProducer::OnPreviewFormCreate, ciProducerPreviewFormCreate},
    {"PreviewFormClose", [](TppProducer *p) { p->DoOnPreviewFormClose(); }, &TppProducer::OnPreviewFormClose, ciProducerPreviewFormClose},
    {"PrintDialogCreate", [](TppProducer *p) { p->DoOnPrintDialogCreate(); }, &TppProducer::OnPrintDialogCreate, ciProducerPrintDialogCreate},
    {"PrintDialogClose", [](TppProducer *p) { p->DoOnPrintDialogClose(); }, &TppProducer::OnPrintDialogClose, ciProducerPrintDialogClose},
    {"AfterPrint", [](TppProducer *p) { p->DoAfterPrint(); }, &TppProducer::AfterPrint, -1},
    {"Activate", [](TppProducer *p) { p->Activate(); }, nullptr, ciProducerActivate},
    {"Deactivate", [](TppProducer *p) { p->Deactivate(); }, nullptr, ciProducerDeactivate},
};
class ProducerEvents : public ProducerFixture, public ::testing::WithParamInterface<EventCase>
{
};
TEST_P(ProducerEvents, FireTheEventThenTheNotification)
{
    auto *listener = vcl::make<TTestListener>();
    // Listens to every event number, so an additional or wrong notification shows up in ids and
    // fails the exact comparison below.
    listener->EventSet().set();
    report->AddEventNotify(listener);
    int calls = 0;
    if (GetParam().event)
        (report->*GetParam().event).bind([&](vcl::Object *sender) {
            EXPECT_EQ(sender, report);
            EXPECT_TRUE(listener->ids.isEmpty()); // the event comes first
            ++calls;
        });
    GetParam().fire(report);
    // Without an event nothing is bound and the count stays 0. The listener then has to receive
    // exactly the expected number, or nothing at all for -1.
    EXPECT_EQ(calls, GetParam().event ? 1 : 0);
    EXPECT_EQ(listener->ids, GetParam().notification < 0 ? QList<int>{} : QList<int>{GetParam().notification});
    listener->free();
}
INSTANTIATE_TEST_SUITE_P(Producer, ProducerEvents, ::testing::ValuesIn(kEvents),
                         [](const auto &i) { return std::string(i.param.name); });

// The handler and the subscriber each change the same text: "total" is made upper case and gets
// "!", giving "TOTAL!". The result must come back through the reference passed to
// SaveTextCallback, which is how a device receives it.
TEST_F(ProducerFixture, SavedTextPassesTheEventAndTheNotification)
{
    auto *listener = vcl::make<TTestListener>();
    listener->EventSet().set(ciProducerSaveText);
    report->AddEventNotify(listener);
    report->OnSaveText.bind([](vcl::Object *, QString &text) { text = text.toUpper(); });
    QString text = QStringLiteral("total");
    report->SaveTextCallback(nullptr, text);
    EXPECT_EQ(text, QStringLiteral("TOTAL!"));
    listener->free();
}

struct VersionCase
{
    const char *name;
    const char *stored; // null: not stored
    // Whether loading had to convert the report at all; false only if the stored version is the
    // current one.
    bool converted;
    bool pre40;
};
// A version from 4.0 on is converted without the pre-4.0 mark, as 5.0 shows. A report without a
// version counts as older than 4.0, and so does one whose version names a beta build, even though
// its number is 6.02.
const VersionCase kVersions[] = {
    {"Current", "6.02", false, false},
    {"FiveZero", "5.0", true, false},
    {"ThreeFive", "3.5", true, true},
    {"NotStored", nullptr, true, true},
    {"LateBetaBuild", "6.02 Beta Build 7", true, true},
    {"EarlyBetaBuild", "6.02 Beta Build 2", true, true},
    // The build digit is missing: no read past the text, counted as an early build.
    {"BetaBuildCutShort", "6.02 Beta Build", true, true},
    {"BetaBuildNoDigit", "6.02 Beta Build x", true, true},
};
class ProducerVersion : public ProducerFixture, public ::testing::WithParamInterface<VersionCase>
{
};
TEST_P(ProducerVersion, LoadingConvertsAndEndsAtTheCurrentVersion)
{
    const VersionCase &c = GetParam();
    QStringList props;
    if (c.stored)
        props << QStringLiteral("Version = '%1'").arg(QString::fromLatin1(c.stored));
    TTestReport *loaded = load(objectText(props));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Converted(), c.converted);
    EXPECT_EQ(loaded->ConvertedFromPre40(), c.pre40);
    // The object in memory is always at the current version after loading, whatever was stored;
    // VersionNo gives the same as a number, 6020 for "6.02".
    EXPECT_EQ(loaded->Version(), QStringLiteral("6.02"));
    EXPECT_EQ(loaded->VersionNo(), 6020);
    loaded->free();
}
INSTANTIATE_TEST_SUITE_P(Producer, ProducerVersion, ::testing::ValuesIn(kVersions),
                         [](const auto &i) { return std::string(i.param.name); });

struct DeviceIdentCase
{
    const char *name;
    const char *ident;
    const char *deviceType;
};
// Each old identifier maps to the registered name of a device. One that is not known, dvFax here,
// leaves the report on "Screen" instead of stopping the load.
const DeviceIdentCase kDeviceIdents[] = {
    {"Archive", "dvArchive", "ArchiveFile"}, {"File", "dvFile", "TextFile"},  {"Printer", "dvPrinter", "Printer"},
    {"Screen", "dvScreen", "Screen"},        {"Unknown", "dvFax", "Screen"},
};
class ProducerDeviceIdent : public ProducerFixture, public ::testing::WithParamInterface<DeviceIdentCase>
{
};
TEST_P(ProducerDeviceIdent, OldTemplatesNameTheDeviceByIdentifier)
{
    TTestReport *loaded = load(objectText({QStringLiteral("Device = %1").arg(QString::fromLatin1(GetParam().ident))}));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DeviceType(), QString::fromLatin1(GetParam().deviceType));
    loaded->free();
}
INSTANTIATE_TEST_SUITE_P(Producer, ProducerDeviceIdent, ::testing::ValuesIn(kDeviceIdents),
                         [](const auto &i) { return std::string(i.param.name); });

// The report is written in binary form and turned into text for the search. "Device =" with the
// space does not match "DeviceType =", so the second check finds only the old property.
TEST_F(ProducerFixture, WritesTheCurrentVersionAndNeverTheOldDevice)
{
    vcl::MemoryStream s;
    vcl::Writer(s).writeRootComponent(report);
    s.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(s, text);
    EXPECT_TRUE(text.bytes().contains("Version = '6.02'")) << text.bytes().toStdString();
    EXPECT_FALSE(text.bytes().contains("Device =")) << text.bytes().toStdString();
}

// A template load moves the read report into the shell's report with Transfer; the values it
// stores must survive, or the next save writes the shell's values back.
TEST_F(ProducerFixture, TransferKeepsEveryStoredOption)
{
    // Each option is stored with a value that differs from a new report's, so a value lost in
    // Transfer shows. The version is the current one, which keeps conversion out of the test.
    TTestReport *loaded = load(objectText({"ModalPreview = False", "SavePrinterSetup = True", "ShowPrintDialog = False",
                                           "DeviceType = 'Printer'", "Version = '6.02'"}));
    ASSERT_NE(loaded, nullptr);
    report->Transfer(loaded);
    EXPECT_FALSE(report->ModalPreview());
    EXPECT_TRUE(report->SavePrinterSetup());
    EXPECT_FALSE(report->ShowPrintDialog());
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Printer"));
    // Transfer takes over the contents but not the object, so the loaded report still has to be
    // freed here.
    loaded->free();
}

TEST_F(ProducerFixture, PrinterSetupChangesReportPageOrPlainChange)
{
    auto *setup = vcl::make<TppPrinterSetup>();
    // Starts from the report's own setup, so the number of copies is the only difference in the
    // first call.
    setup->assign(report->PrinterSetup());
    setup->setCopies(4);
    report->SetPrinterSetup(setup);
    EXPECT_EQ(report->setupChanges, 1);
    EXPECT_EQ(report->pageDefChanges, 0);
    setup->setOrientation(poLandscape);
    // Now the orientation differs as well, which changes the page size and is reported as a page
    // definition change. The copies set earlier must still be 4 afterwards.
    report->SetPrinterSetup(setup);
    EXPECT_EQ(report->pageDefChanges, 1);
    EXPECT_EQ(report->PrinterSetup()->Copies(), 4);
    setup->free();
}

// ---- job protocol -------------------------------------------------------------------------------

TEST_F(ProducerFixture, AfterACancelledJobThePageCacheSurvivesUntilReset)
{
    report->Publisher()->SetCachePages(true);
    auto *device = vcl::make<TProdTestPrinterDevice>();
    // Attaching the device to the publisher is what gives PrintToDevices something to print to.
    device->SetPublisher(report->Publisher());
    report->PrintToDevices();
    ASSERT_EQ(report->Publisher()->CachedPageCount(), 3);

    report->Cancel();
    report->StartJob(); // cancelled: no publisher reset
    EXPECT_EQ(report->Publisher()->CachedPageCount(), 3);
    report->EndJob();
    // Reset clears the cancelled state. Only then does the next StartJob reset the publisher,
    // which drops the three cached pages.
    report->Reset();
    report->StartJob();
    EXPECT_EQ(report->Publisher()->CachedPageCount(), 0);
    report->EndJob();
    device->free();
}

// The preview prints an old template straight to devices: the notice, then one ordinary job.
TEST_F(ProducerFixture, AnOldTemplateRunsOneJobWithItsStart)
{
    TTestReport *old = load(objectText({"Version = '3.5'"}));
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(old->ConvertedFromPre40());
    old->SetDeviceType(QStringLiteral("Printer"));
    // The fixture binds its handlers to its own report only, so this one needs its own. The other
    // events stay unbound, which is why they are missing from the expected log.
    old->AfterPrint.bind([](vcl::Object *) { g.log << QStringLiteral("AfterPrint"); });
    auto *device = vcl::make<TProdTestPrinterDevice>();
    device->SetPublisher(old->Publisher());
    old->PrintToDevices();
    // The whole log is compared, so a second start, a repeated notice or an early AfterPrint would
    // all fail here.
    EXPECT_EQ(g.log, (QStringList{"message: This report will be converted to 4.0 format before printing.",
                                  "printer start", "AfterPrint"}));
    EXPECT_EQ(g.printed, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(old->ConvertedFromPre40());
    EXPECT_FALSE(old->Printing());
    device->free();
    old->free();
}

// ---- the print flow -----------------------------------------------------------------------------

struct PrintCase
{
    const char *name;
    bool showPrintDialog;
    int dialogAnswer;
    bool dialogToFile;
    bool showCancelDialog;
    bool modalCancelDialog;
    bool savePrinterSetup;
    QList<int> printed;
    QList<int> filed;
    int copiesAfter;
};
// The dialog always picks 3 copies. They stay only in the last row, which saves the printer setup;
// elsewhere the report goes back to 1. Choosing a file sends all pages to the file device and none
// to the printer, and a cancelled dialog prints nothing at all.
const PrintCase kPrints[] = {
    {"NoDialogs", false, vcl::mrOk, false, false, true, false, {1, 2, 3}, {}, 1},
    {"PrintDialogOk", true, vcl::mrOk, false, false, true, false, {1, 2, 3}, {}, 1},
    {"PrintDialogCancelled", true, vcl::mrCancel, false, true, true, false, {}, {}, 1},
    {"PrintDialogToFile", true, vcl::mrOk, true, true, true, false, {}, {1, 2, 3}, 1},
    {"ModalCancelDialog", true, vcl::mrOk, false, true, true, false, {1, 2, 3}, {}, 1},
    {"ModelessCancelDialog", false, vcl::mrOk, false, true, false, false, {1, 2, 3}, {}, 1},
    {"SavePrinterSetupKeepsTheChoice", true, vcl::mrOk, false, true, true, true, {1, 2, 3}, {}, 3},
};
/// The print flow with the stand-in print and cancel dialogs registered.
template <class Param>
class ProducerPrintFlow : public ProducerFixture, public ::testing::WithParamInterface<Param>
{
protected:
    // The forms are registered after the basic setup and released in reverse order before it is
    // undone. They are held by pointer because a FormClassScope registers its form when it is
    // constructed, which must not happen before SetUp.
    void SetUp() override
    {
        ProducerFixture::SetUp();
        printDialog = std::make_unique<FormClassScope>(TppCustomPrintDialog::staticClassInfo(), TTestPrintDialog::staticClassInfo());
        cancelDialog = std::make_unique<FormClassScope>(TppCustomCancelDialog::staticClassInfo(), TTestCancelDialog::staticClassInfo());
    }
    void TearDown() override
    {
        cancelDialog.reset();
        printDialog.reset();
        ProducerFixture::TearDown();
    }
    std::unique_ptr<FormClassScope> printDialog;
    std::unique_ptr<FormClassScope> cancelDialog;
};

using ProducerPrint = ProducerPrintFlow<PrintCase>;

TEST_P(ProducerPrint, PrintsToTheChosenDeviceAndFreesTheRun)
{
    const PrintCase &c = GetParam();
    g.dialogAnswer = c.dialogAnswer;
    g.dialogToFile = c.dialogToFile;
    // Set for every case, but it matters only where the print dialog is shown; without it the
    // report keeps its single copy.
    g.dialogCopies = 3;
    report->SetDeviceType(QStringLiteral("Printer"));
    report->setShowPrintDialog(c.showPrintDialog);
    report->setShowCancelDialog(c.showCancelDialog);
    report->setModalCancelDialog(c.modalCancelDialog);
    report->setSavePrinterSetup(c.savePrinterSetup);
    report->Print();
    EXPECT_EQ(g.printed, c.printed) << g.log.join(" / ").toStdString();
    EXPECT_EQ(g.filed, c.filed);
    if (c.dialogToFile) {
        EXPECT_EQ(g.fileName, QStringLiteral("chosen.txt"));
    }
    // The column is used only if the dialog was shown and confirmed. Otherwise nothing may have
    // touched the report's setup, and the count must be 1.
    EXPECT_EQ(report->PrinterSetup()->Copies(), c.showPrintDialog && c.dialogAnswer == vcl::mrOk ? c.copiesAfter : 1);
    // The user's copies reached the report through the setter, and going back did too, so that
    // nothing stays keyed to the print-time setup.
    if (c.showPrintDialog && c.dialogAnswer == vcl::mrOk && !c.dialogToFile) {
        // Taking over the user's 3 copies is one change. Going back to 1 is a second one, and it
        // falls away when the setup is to be saved.
        EXPECT_EQ(report->setupChanges + report->pageDefChanges, c.savePrinterSetup ? 1 : 2);
    }
    // After the run no device or dialog may be left, and the report's pointers to them must be
    // null, so that the next print starts afresh.
    EXPECT_EQ(g.live, 0);
    EXPECT_EQ(report->PrinterDevice(), nullptr);
    EXPECT_EQ(report->FileDevice(), nullptr);
    EXPECT_EQ(report->PrintDialog(), nullptr);
    EXPECT_EQ(report->CancelDialog(), nullptr);
    EXPECT_FALSE(report->Producing());
    // The event fires even when the cancel dialog is switched off. Only a print dialog that was
    // cancelled ends the run before it, hence the second condition.
    EXPECT_TRUE(g.log.contains(QStringLiteral("OnCancelDialogCreate")) || c.dialogAnswer != vcl::mrOk);
}
INSTANTIATE_TEST_SUITE_P(Producer, ProducerPrint, ::testing::ValuesIn(kPrints),
                         [](const auto &i) { return std::string(i.param.name); });

struct FailureCase
{
    const char *name;
    bool showPrintDialog;
    bool showCancelDialog;
    bool modalCancelDialog;
};
const FailureCase kFailures[] = {
    {"NoDialogs", false, false, true},
    {"ModalCancelDialog", true, true, true},
    {"ModelessCancelDialog", true, true, false},
};
using ProducerPrintFailure = ProducerPrintFlow<FailureCase>;
// The error comes from the second page, after the job has started and one page is out. It must
// reach the caller of Print, yet the devices, the dialogs, the printing state and the user's 3
// copies must all be undone on the way.
TEST_P(ProducerPrintFailure, AnErrorInsideThePrintClosesAndFreesEverything)
{
    g.dialogCopies = 3;
    report->SetDeviceType(QStringLiteral("Printer"));
    report->setShowPrintDialog(GetParam().showPrintDialog);
    report->setShowCancelDialog(GetParam().showCancelDialog);
    report->setModalCancelDialog(GetParam().modalCancelDialog);
    // Thrown before page 2 is made, so page 1 is the only one the printer device receives.
    report->onPage = [](int n) {
        if (n == 2)
            throw EPrintError(QStringLiteral("disk full"));
    };
    EXPECT_THROW(report->Print(), EPrintError);
    EXPECT_EQ(g.printed, QList<int>{1});
    EXPECT_EQ(g.live, 0);
    EXPECT_EQ(report->CancelDialog(), nullptr);
    EXPECT_EQ(report->PrinterDevice(), nullptr);
    EXPECT_EQ(report->PrinterSetup()->Copies(), 1); // restored
    EXPECT_FALSE(report->Producing());
    EXPECT_FALSE(report->Printing());
}
INSTANTIATE_TEST_SUITE_P(Producer, ProducerPrintFailure, ::testing::ValuesIn(kFailures),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ProducerFixture, TheCancelDialogStopsThePrintAndAPrintInsideItDoesNothing)
{
    FormClassScope cancelDialog(TppCustomCancelDialog::staticClassInfo(), TTestCancelDialog::staticClassInfo());
    report->SetDeviceType(QStringLiteral("Printer"));
    report->setShowPrintDialog(false);
    report->pageCount = 5;
    report->onPage = [this](int n) {
        if (n == 2)
            report->Print(); // the cancel dialog is up: nothing happens
        // The cancel comes after the loop has checked for cancellation for page 3, so that page is
        // still printed and pages 4 and 5 are not. The cast is needed to call DoCancel, which
        // stands for the user pressing the button.
        if (n == 3)
            static_cast<TppForm *>(report->CancelDialog())->DoCancel();
    };
    report->Print();
    EXPECT_EQ(g.printed, (QList<int>{1, 2, 3}));
    // One start means that the nested Print on page 2 began no second job.
    EXPECT_EQ(g.log.count(QStringLiteral("printer start")), 1);
    EXPECT_TRUE(g.log.contains(QStringLiteral("OnCancel")));
    EXPECT_TRUE(g.log.contains(QStringLiteral("printer cancel")));
    EXPECT_EQ(g.live, 0);
}

// With no print dialog to choose a file, the name must come from the report's own TextFileName.
// The save event must still reach the device's text, so page 2 is logged with the added ";".
TEST_F(ProducerFixture, WithoutDialogsATextFileDeviceWritesTheStoredFile)
{
    report->SetDeviceType(QStringLiteral("TextFile"));
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    report->setTextFileName(QStringLiteral("out.csv"));
    report->setTextFileType(ftTab);
    report->OnSaveText.bind([](vcl::Object *, QString &text) { text += QStringLiteral(";"); });
    report->Print();
    EXPECT_EQ(g.filed, (QList<int>{1, 2, 3}));
    EXPECT_EQ(g.fileName, QStringLiteral("out.csv"));
    EXPECT_TRUE(g.log.contains(QStringLiteral("page 2;")));
    // Without a cancel dialog the event still fires.
    EXPECT_TRUE(g.log.contains(QStringLiteral("OnCancelDialogCreate")));
    EXPECT_EQ(g.live, 0);
}

TEST_F(ProducerFixture, APrinterWithoutAUsableContextIsReportedAndNothingPrints)
{
    vcl::FakePrinterBackend::Printer p;
    p.name = QStringLiteral("Broken");
    // The printer is listed but gives no drawing context, so the failure shows only when the print
    // tries to use it. The fixture's printer is replaced for this test.
    p.refuseContext = true;
    testsupport::installPrinters({p}, p.name);
    report->SetDeviceType(QStringLiteral("Printer"));
    report->setShowPrintDialog(false);
    report->Print();
    EXPECT_TRUE(g.printed.isEmpty());
    // The user is told through a message and Print returns normally, unlike the unknown device
    // type, which throws. Nothing may be left alive here either.
    EXPECT_TRUE(g.log.contains(QStringLiteral("message: ") + ppLoadStr(1020)));
    EXPECT_EQ(g.live, 0);
}

// The designer's screen device stays attached; the preview prints to it from its activation and
// its closing ends the run.
TEST_F(ProducerFixture, ThePreviewShowsThePagesAndEndsTheRunWhenClosed)
{
    FormClassScope previewer(TppCustomPreviewer::staticClassInfo(), TTestPreviewer::staticClassInfo());
    auto *screen = vcl::make<TppScreenDevice>();
    // Attached by the test before Print, so the run must use it as it finds it and must not free
    // it; the test does that at the end.
    screen->SetPublisher(report->Publisher());
    report->SetDeviceType(QStringLiteral("Screen"));
    report->Print();
    EXPECT_EQ(g.log.filter(QStringLiteral("shown")), (QStringList{"shown 1", "shown 2", "shown 3"}));
    // Only the previewer is counted here, so zero means that it freed itself when closed, and the
    // check on PreviewForm shows that the report let go of it.
    EXPECT_EQ(g.live, 0);
    EXPECT_EQ(report->PreviewForm(), nullptr);
    EXPECT_FALSE(report->Producing());
    // A screen-only job fires AfterPrint only once, when the preview closes.
    EXPECT_EQ(g.log.count(QStringLiteral("AfterPrint")), 1);
    screen->free();
}

} // namespace

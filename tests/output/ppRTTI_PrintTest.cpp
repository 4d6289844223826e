// tests/output/ppRTTI_PrintTest.cpp
// A script on a report that prints to a stand-in printer: it reads the producer's state through
// the descriptors while the pages come and cancels the job by calling Cancel.
#include "core/ppPrintr.h"
#include "core/ppRTTI_Core.h"
#include "output/ppPrnDev.h"
#include "platform/vcl/Printers.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using outputtest::TOutputTestReport;

namespace {

// Runs a whole print job on a fake printer and steers it from inside, through property and method
// names alone. SetUp ties a printer device to the report's publisher, print() hands that device
// the printer setup and starts the job, and a page passes the report's page hook before the device
// begins it. The hook works on the descriptor from rtti(), while the device's start-page hook
// notes in printed what reached the printer.
class ScriptedPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const vcl::FakePrinterBackend::Printer printer = testsupport::officePrinter(300);
        backend = testsupport::installPrinters({printer}, printer.name);
        report = vcl::make<TOutputTestReport>();
        report->PrinterSetup()->setPrinterName(printer.name);
        device = vcl::make<TppPrinterDevice>(report);
        device->SetPublisher(report->Publisher());
        device->OnStartPage = [this](TppDevice *, TppPage *aPage) { printed << aPage->AbsolutePageNo(); };
    }
    void TearDown() override
    {
        device->free();
        report->free();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
    void print()
    {
        // The setup, which names the printer, goes to the device before the pages start to come.
        device->Printer()->SetPrinterSetup(report->PrinterSetup());
        report->PrintToDevices();
    }
    const TraRTTI &rtti() const { return ppGetRTTI(report->classInfo()); }

    vcl::FakePrinterBackend *backend = nullptr;
    TOutputTestReport *report = nullptr;
    TppPrinterDevice *device = nullptr;
    QList<int> printed;
};

TEST_F(ScriptedPrint, CancelCalledByNameStopsTheJobAfterThePagesAlreadyOut)
{
    EXPECT_EQ(&rtti(), &TraTppProducerRTTI::instance());
    // The producer describes no DocumentName; its printer setup does.
    EXPECT_FALSE(rtti().SetPropValue(report, "DocumentName", QStringLiteral("x")));
    EXPECT_TRUE(TraTppPrinterSetupRTTI::instance().SetPropValue(report->PrinterSetup(), "DocumentName",
                                                               QStringLiteral("Invoices")));
    EXPECT_EQ(report->PrinterSetup()->DocumentName(), "Invoices");
    QList<bool> printing;
    report->onPage = [&](int aPageNo) {
        QVariant v;
        // The state is read before Cancel is called, so page 2 still notes true; the value after
        // the job is read separately below.
        rtti().GetPropValue(report, "Printing", v);
        printing << v.toBool();
        if (aPageNo == 2) {
            EXPECT_TRUE(rtti().CallMethod(report, "Cancel", nullptr, false));
        }
    };
    print();
    // Page 2 was made but cancelled in its hook before the device began it, so one page is out
    // against two readings of the state.
    EXPECT_EQ(printed, QList<int>{1});
    EXPECT_EQ(printing, (QList<bool>{true, true}));
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_EQ(backend->jobs[0].pages.size(), 1);
    QVariant after;
    EXPECT_TRUE(rtti().GetPropValue(report, "Printing", after));
    EXPECT_FALSE(after.toBool());
}

} // namespace

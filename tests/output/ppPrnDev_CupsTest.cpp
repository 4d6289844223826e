// tests/output/ppPrnDev_CupsTest.cpp
// Reports printed to a real CUPS queue of the test run's own print server (./test.sh starts it;
// the tests skip when it does not run): the pages and paper that come out of cups-pdf, a queue
// that refuses jobs, and a paused queue that holds them.
#include "core/ppPrintr.h"
#include "core/ppTypes.h"
#include "output/ppPrnDev.h"
#include "platform/vcl/Printers.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

using outputtest::addText;
using outputtest::cupsTool;
using outputtest::TOutputTestReport;

namespace {

/// A cups-pdf queue of its own for each test, on the test run's print server, and a report of three
/// pages printed to it through the printer device, as the print button does.
class CupsPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = qEnvironmentVariable("FOLIONEX_TEST_CUPS");
        if (server.isEmpty())
            GTEST_SKIP() << "no CUPS test server (./test.sh starts one)";
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        queue = QStringLiteral("Folionex%1%2").arg(QString::fromLatin1(info->name())).arg(QCoreApplication::applicationPid());
        docName = queue + QStringLiteral("Job");
        cupsSetServer(server.toLocal8Bit().constData());
        ASSERT_TRUE(cupsTool("lpadmin", {"-p", queue, "-v", "cups-pdf:/", "-P", qEnvironmentVariable("FOLIONEX_TEST_CUPS_PPD"),
                                         "-E"}))
            << "cannot add the queue " << queue.toStdString();
        queueMade = true;
        vcl::setPrinterBackend(std::make_unique<vcl::QtPrinterBackend>());
        ppPrinterList()->Refresh();
        report = vcl::make<TOutputTestReport>();
        report->documentName = docName;
        report->PrinterSetup()->setPrinterName(queue);
        report->PrinterSetup()->setDocumentName(docName);
        report->PrinterSetup()->setPaperName(QStringLiteral("A5"));
        report->fill = [](int aPageNo, TppPage *aPage) {
            addText(aPage, 20000, 20000, 100000, 6000, QStringLiteral("Page %1").arg(aPageNo));
        };
        report->setShowPrintDialog(false);
        report->setShowCancelDialog(false);
        report->SetDeviceType(QStringLiteral("Printer"));
    }
    void TearDown() override
    {
        if (report)
            report->free();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
        if (queueMade)
            cupsTool("lpadmin", {"-x", queue});
        for (const QString &file : outputFiles())
            QFile::remove(file);
        cupsSetServer(nullptr);
    }

    QStringList outputFiles() const { return outputtest::cupsPdfFiles(docName); }
    QString waitForOutput() const { return outputtest::waitForCupsPdf(queue, docName); }
    int activeJobs() const { return outputtest::cupsActiveJobs(queue, docName); }
    QString printAndTellTheUser()
    {
        try {
            report->Print();
        } catch (const EPrintError &e) {
            return e.message();
        }
        return QString();
    }

    QString server;
    QString queue;
    QString docName;
    bool queueMade = false;
    TOutputTestReport *report = nullptr;
};

TEST_F(CupsPrinting, ThePagesComeOutOnThePaperOfThePrinterSetup)
{
    EXPECT_EQ(printAndTellTheUser(), QString());
    const QString file = waitForOutput();
    ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote nothing into " << qPrintable(qEnvironmentVariable("FOLIONEX_TEST_CUPS_PDF"));
    const QString info = outputtest::runTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // A5 is 419.5 x 595.3 points; the queue's driver rounds it to 421 x 595.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+4(19|20|21)(\\.\\d+)? x 595(\\.\\d+)? pts"))))
        << info.toStdString();
}

TEST_F(CupsPrinting, AJobTheQueueRefusesIsAnErrorWithThePrintersReason)
{
    ASSERT_TRUE(cupsTool("cupsreject", {"-r", "Tray 2 is jammed", queue}));
    const QString shown = printAndTellTheUser();
    EXPECT_TRUE(shown.contains(QStringLiteral("打印机%1没有接受打印作业: ").arg(queue))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("not accepting jobs"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Tray 2 is jammed"))) << shown.toStdString();
    EXPECT_EQ(activeJobs(), 0);
    EXPECT_TRUE(outputFiles().isEmpty());
}

// A queue removed, or the print server gone, while the report's pages were being made: the job
// cannot be handed over, and the user reads why in the program's words (CUPS has only "No such
// file or directory" of its socket for the server, and English words of its own for the queue).
TEST_F(CupsPrinting, AQueueThatWentAwayMidJobIsNamedInTheProgramsWords)
{
    const auto fill = report->fill;
    report->fill = [&, fill](int aPageNo, TppPage *aPage) {
        fill(aPageNo, aPage);
        if (aPageNo == 2 && queueMade) {
            EXPECT_TRUE(cupsTool("lpadmin", {"-x", queue}));
            queueMade = false;
        }
    };
    EXPECT_EQ(printAndTellTheUser(),
              QStringLiteral("打印机%1没有接受打印作业: 打印服务器上已没有打印机 %1").arg(queue));
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(CupsPrinting, AServerThatWentAwayMidJobIsNamedInTheProgramsWords)
{
    QTemporaryDir gone;
    const QString socket = gone.filePath(QStringLiteral("cups.sock"));
    const auto fill = report->fill;
    report->fill = [&, fill](int aPageNo, TppPage *aPage) {
        fill(aPageNo, aPage);
        if (aPageNo == 2)
            cupsSetServer(socket.toLocal8Bit().constData());
    };
    const QString shown = printAndTellTheUser();
    cupsSetServer(server.toLocal8Bit().constData());
    EXPECT_EQ(shown, QStringLiteral("打印机%1没有接受打印作业: 无法连接打印服务器 %2, 它可能已经停止").arg(queue, socket));
    EXPECT_EQ(activeJobs(), 0);
}

TEST_F(CupsPrinting, APausedQueueHoldsTheJobUntilItGoesOn)
{
    ASSERT_TRUE(cupsTool("cupsdisable", {"-r", "Paused for new toner", queue}));
    EXPECT_EQ(printAndTellTheUser(), QString()) << "a paused queue takes the job";
    EXPECT_EQ(activeJobs(), 1) << "the job waits in the queue";
    QThread::msleep(500);
    EXPECT_TRUE(outputFiles().isEmpty()) << "nothing printed while the queue is paused";
    ASSERT_TRUE(cupsTool("cupsenable", {queue}));
    const QString file = waitForOutput();
    ASSERT_FALSE(file.isEmpty()) << "the held job never printed";
    EXPECT_TRUE(outputtest::runTool(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
}

} // namespace

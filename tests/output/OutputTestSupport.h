// tests/output/OutputTestSupport.h
#pragma once
#include "core/ppProd.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TppDrawText;
class TppPage;

namespace outputtest {

/// A report for device, viewer and preview tests: for each page request it makes `pageCount` pages,
/// fills each through `fill` (page number, page) and hands it to the publisher until the request is
/// met, as the page engine does; it stops when the job is cancelled. Pages carry the report's
/// printer setup and `documentName`.
class TOutputTestReport : public TppProducer
{
    VCL_CLASS(TOutputTestReport, TppProducer)
public:
    void PageRequest(TppPublisher *aPublisher, TppPageRequest *aRequest) override;

    int pageCount = 3;
    QString documentName = QStringLiteral("Invoices");
    bool twoPass = false;
    std::function<void(int aPageNo, TppPage *aPage)> fill;
    /// Runs before each page is made (a test cancels the job here).
    std::function<void(int aPageNo)> onPage;
    int requests = 0;

protected:
    /// Runs when a request arrives, before any page is made (a stand-in logs it or fails here).
    virtual void requestReceived(TppPageRequest *aRequest) { (void)aRequest; }
};

/// `aPage` in the binary stream form, as archives store pages.
QByteArray writePage(TppPage *aPage);
/// A page read back from its binary stream form; null when the stream holds another class.
TppPage *readPage(const QByteArray &aBytes);

/// A text command on `aPage` (thousandths of a millimetre), owned by the page.
TppDrawText *addText(TppPage *aPage, int aLeft, int aTop, int aWidth, int aHeight, const QString &aText);
/// A text saved to text files: band occurrence `aBand`, save order `aOrder`.
TppDrawText *addSavedText(TppPage *aPage, int aBand, int aOrder, const QString &aText);

/// Reads delimited text as RFC 4180 does: fields separated by `aSeparator`, records by CR LF (or
/// LF), a field in double quotes may hold separators, line breaks and doubled quotes.
QList<QStringList> readCsv(const QString &aText, QChar aSeparator);

using testsupport::runTool;

/// Runs one of CUPS's administration programs (lpadmin, cupsreject ...) against the test run's own
/// print server (FOLIONEX_TEST_CUPS, which ./test.sh sets); false when it fails.
bool cupsTool(const QString &aTool, const QStringList &aArguments);
/// The jobs of `aQueue` on the test run's print server that wait or print; only those titled
/// `aDocName` when it is given.
int cupsActiveJobs(const QString &aQueue, const QString &aDocName = QString());
/// What the test server's cups-pdf queue wrote for jobs titled `aDocName` (FOLIONEX_TEST_CUPS_PDF).
QStringList cupsPdfFiles(const QString &aDocName);
/// The PDF cups-pdf wrote for the job titled `aDocName` once `aQueue` is done with it and the file
/// reads whole; empty after a minute without one.
QString waitForCupsPdf(const QString &aQueue, const QString &aDocName);

} // namespace outputtest

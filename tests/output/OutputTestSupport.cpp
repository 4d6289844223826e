// tests/output/OutputTestSupport.cpp
#include "tests/output/OutputTestSupport.h"

#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

namespace outputtest {

VCL_DEFINE_CLASS(TOutputTestReport)

void TOutputTestReport::PageRequest(TppPublisher *aPublisher, TppPageRequest *aRequest)
{
    // The base call comes first, before the request is counted and passed to requestReceived(),
    // which may throw. At that point nothing has been allocated and the printing flag is not yet
    // set, so a failure there needs no clean-up.
    inherited::PageRequest(aPublisher, aRequest);
    ++requests;
    requestReceived(aRequest);
    // IsComplete() is asked on a copy of the request made here, and both ways out of the loop
    // below free it.
    auto *engine = vcl::make<TppPageRequest>();
    engine->assign(aRequest);
    SetPrinting(true);
    try {
        for (int n = 1; n <= pageCount && !JobCancelled(); ++n) {
            if (onPage)
                onPage(n);
            // The loop condition ran before onPage, so a cancel made inside that hook has to be
            // caught here. Without this test one more page would reach the publisher.
            if (JobCancelled())
                break;
            auto *page = vcl::make<TppPage>();
            page->setPrinterSetup(PrinterSetup());
            page->setAbsolutePageNo(n);
            page->setAbsolutePageCount(pageCount);
            page->setPageNo(n);
            page->setPageCount(pageCount);
            page->setDocumentName(documentName);
            page->setFirstPage(n == 1);
            page->setLastPage(n == pageCount);
            page->setFinal(true);
            page->setPassSetting(twoPass ? psTwoPass : psOnePass);
            try {
                if (fill)
                    fill(n, page);
                // The page stays owned by this loop, which frees it after delivery or when fill or
                // ReceivePage throws. A receiver that needs it longer has to take its own copy.
                aPublisher->ReceivePage(page);
            } catch (...) {
                page->free();
                throw;
            }
            // IsComplete() reads the page, so its answer is kept before the page is freed.
            const bool done = engine->IsComplete(page);
            page->free();
            if (done)
                break;
        }
    } catch (...) {
        // Clears the printing flag on the error path too, then passes the exception on to the
        // caller.
        SetPrinting(false);
        engine->free();
        throw;
    }
    SetPrinting(false);
    engine->free();
}

QByteArray writePage(TppPage *aPage)
{
    vcl::MemoryStream s;
    vcl::Writer(s).writeRootComponent(aPage);
    return s.bytes();
}

TppPage *readPage(const QByteArray &aBytes)
{
    vcl::MemoryStream s(aBytes);
    vcl::Reader r(s);
    return dynamic_cast<TppPage *>(r.readRootComponent(nullptr));
}

TppDrawText *addText(TppPage *aPage, int aLeft, int aTop, int aWidth, int aHeight, const QString &aText)
{
    auto *text = vcl::make<TppDrawText>();
    text->setLeft(aLeft);
    text->setTop(aTop);
    text->setWidth(aWidth);
    text->setHeight(aHeight);
    text->setText(aText);
    text->setTransparent(true);
    aPage->AddDrawCommand(text);
    return text;
}

TppDrawText *addSavedText(TppPage *aPage, int aBand, int aOrder, const QString &aText)
{
    // The place follows from the two numbers: band 2, order 3 lies at left 3000, top 10000. With a
    // height of 4000 and bands 5000 apart, texts of different bands do not overlap vertically.
    TppDrawText *text = addText(aPage, 1000 * aOrder, 5000 * aBand, 20000, 4000, aText);
    text->setBandSave(true);
    text->setComponentSave(true);
    text->setBandSaveNo(aBand);
    text->setComponentSaveNo(aOrder);
    return text;
}

QList<QStringList> readCsv(const QString &aText, QChar aSeparator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // True once a character has been read since the last record ended. A final line break
    // therefore adds no empty record, while "a," without one still gives the two fields "a" and
    // "".
    bool any = false;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText[i];
        any = true;
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < aText.size() && aText[i + 1] == u'"') {
                    // Two quotes inside a quoted field stand for one, and the second is skipped,
                    // so "b""c" in quotes reads as b"c.
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens a quoted field at the field's start; later in unquoted text it is an
            // ordinary character.
            quoted = true;
        } else if (c == aSeparator) {
            record << field;
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n')
                ++i;
            // A line break ends the field and the record together, so a blank line gives a record
            // with one empty field.
            record << field;
            records << record;
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        record << field;
        records << record;
    }
    return records;
}

bool cupsTool(const QString &aTool, const QStringList &aArguments)
{
    // The administration programs often live in /usr/sbin, which an ordinary user's PATH may lack,
    // so these two folders are searched instead.
    const QString program = QStandardPaths::findExecutable(aTool, {"/usr/sbin", "/usr/bin"});
    if (program.isEmpty())
        return false;
    QProcess p;
    p.start(program, QStringList{"-h", qEnvironmentVariable("FOLIONEX_TEST_CUPS")} + aArguments);
    // waitForFinished() is also false when the program could not start or runs past 20 seconds.
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int cupsActiveJobs(const QString &aQueue, const QString &aDocName)
{
    cups_job_t *jobs = nullptr;
    // The 0 asks for the jobs of all users. A failed query returns a negative count, which skips
    // the loop and gives 0.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, aQueue.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    int active = 0;
    for (int i = 0; i < count; ++i)
        if (aDocName.isEmpty() || QString::fromUtf8(jobs[i].title) == aDocName)
            ++active;
    cupsFreeJobs(count, jobs);
    return active;
}

QStringList cupsPdfFiles(const QString &aDocName)
{
    QStringList files;
    const QDir folder(qEnvironmentVariable("FOLIONEX_TEST_CUPS_PDF"));
    // The title is matched as a prefix and without regard to case, so "Invoices" also finds
    // "invoices-2.pdf"; titles in one test run should not begin alike.
    for (const QString &name : folder.entryList({"*.pdf"}, QDir::Files))
        if (name.startsWith(aDocName, Qt::CaseInsensitive))
            files << folder.filePath(name);
    return files;
}

QString waitForCupsPdf(const QString &aQueue, const QString &aDocName)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        const QStringList files = cupsPdfFiles(aDocName);
        // The file can appear while it is still being written, so it counts once the job has left
        // the queue and pdfinfo can report its pages. The empty check comes first because first()
        // needs an entry.
        if (!files.isEmpty() && cupsActiveJobs(aQueue, aDocName) == 0 &&
            runTool(QStringLiteral("pdfinfo"), {files.first()}).contains(QStringLiteral("Pages:")))
            return files.first();
        QThread::msleep(200);
    }
    return QString();
}

} // namespace outputtest

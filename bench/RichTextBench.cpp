// bench/RichTextBench.cpp
// A long stretching rich text over many pages: each page part must cost what its own lines cost,
// not what the whole text costs. One report of one record, an A4 page with 10 mm margins and a
// dynamic-height detail band holding one stretching text 180 mm wide of N lines (each line its own
// paragraph), given as plain text lines, as RTF paragraphs, as a data text's plain text or, for
// comparison, to a memo.
//
// BM_StretchingText/<kind>/<lines>/<output>: kind 0 a rich text's plain text lines, 1 a rich text
// given RTF, 2 a memo with the same lines, 3 a DB rich text given the lines as plain text by its
// OnGetRichText (read again at every page part, as a data field is), 4 a rich text with MailMerge
// whose every line holds a tag of the report's one record; output 0 generates the pages
// into a device that counts them (the engine's share), 1 prints them through the printer device
// into a PDF (drawing too).
#include "bench/BenchSupport.h"
#include "components/ppMemo.h"
#include "components/ppRichTx.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppPrnDev.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StringList.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

enum Kind { kRichTextLines = 0, kRichTextRtf = 1, kMemo = 2, kDBRichText = 3, kMailMerge = 4 };

/// The lines of the text; a merged text names its record's customer instead of the number.
QStringList textLines(int aCount, bool aMerged = false)
{
    QStringList lines;
    lines.reserve(aCount);
    for (int i = 1; i <= aCount; ++i)
        lines.append(QStringLiteral("Line %1 of the text: 客户 %3 lives at %2 Harbour Road")
                         .arg(i)
                         .arg(i % 97 + 3)
                         .arg(aMerged ? QStringLiteral("<customer>") : QString::number(i)));
    return lines;
}

QByteArray rtfOf(const QStringList &aLines)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                     "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (const QString &line : aLines) {
        for (const QChar c : line) {
            if (c.unicode() < 128)
                rtf += char(c.unicode());
            else
                rtf += "\\u" + QByteArray::number(c.unicode()) + '?';
        }
        rtf += "\\par\r\n";
    }
    return rtf + "}";
}

/// The report: one record, an A4 page, the text on a dynamic-height detail band.
struct TextReport
{
    TextReport(Kind aKind, int aLines, const QString &aFolder)
    {
        form = vcl::make<vcl::Component>();
        report = vcl::make<TppReport>(form);
        report->SetEnableProcessMessages(false);
        report->PrinterSetup()->setPrinterName(QString::fromLatin1(vcl::PdfPrinterBackend::kDefaultName));
        benchSetPage(report, 210000, 297000, 10000);
        auto *detail = vcl::make<TppDetailBand>(form);
        detail->SetReport(report);
        detail->SetmmHeight(10000);
        detail->SetPrintHeight(phDynamic);
        const QStringList lines = textLines(aLines, aKind == kMailMerge);
        if (aKind == kMailMerge)
            // The record the tags are merged with.
            report->SetDataPipeline(benchPipeline(form, aFolder + QStringLiteral("/merge.db"), {},
                                                  QStringLiteral("select 'Acme 北方' as customer")));
        TppStretchable *text = nullptr;
        if (aKind == kMemo) {
            auto *memo = vcl::make<TppMemo>(form);
            vcl::StringList list;
            list.addStrings(lines);
            memo->SetLines(&list);
            text = memo;
        } else if (aKind == kDBRichText) {
            auto *dbText = vcl::make<TppDBRichText>(form);
            dbText->OnGetRichText.bind([all = lines.join(QStringLiteral("\r\n"))](vcl::Object *, QString &aText) {
                aText = all;
            });
            text = dbText;
        } else {
            auto *richText = vcl::make<TppRichText>(form);
            if (aKind == kRichTextLines || aKind == kMailMerge) {
                vcl::StringList list;
                list.addStrings(lines);
                richText->SetLines(list);
                richText->SetMailMerge(aKind == kMailMerge);
            } else
                richText->SetRichText(QString::fromLatin1(rtfOf(lines)));
            text = richText;
        }
        text->SetBand(detail);
        text->SetmmBounds(0, 0, 180000, 8000);
        text->SetStretch(true);
        counter = vcl::make<TBenchPageCounter>(form);
        report->Publisher()->AddDevice(counter);
    }
    ~TextReport() { form->free(); }

    /// Every page generated into the counter, or printed into `aPdf` too when it is given.
    int print(const QString &aPdf)
    {
        if (aPdf.isEmpty())
            return benchGeneratePages(report, counter);
        counter->pages = 0;
        auto *printer = vcl::make<TppPrinterDevice>(nullptr);
        printer->SetPublisher(report->Publisher());
        printer->Printer()->SetPrinterSetup(report->PrinterSetup());
        printer->Printer()->OutputFileName = aPdf;
        report->PrintToDevices();
        printer->free();
        return counter->pages;
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TBenchPageCounter *counter = nullptr;
};

void BM_StretchingText(benchmark::State &state)
{
    QTemporaryDir out;
    vcl::setPrinterBackend(std::make_unique<vcl::PdfPrinterBackend>(out.path()));
    ppPrinterList()->Refresh();
    {
        TextReport report(Kind(state.range(0)), int(state.range(1)), out.path());
        const QString pdf = state.range(2) ? out.filePath(QStringLiteral("text.pdf")) : QString();
        int pages = 0;
        for (auto _ : state)
            pages = report.print(pdf);
        state.counters["pages"] = pages;
        if (pages == 0)
            state.SkipWithError("no page was printed");
    }
    vcl::setPrinterBackend(nullptr);
    ppPrinterList()->Refresh();
}
BENCHMARK(BM_StretchingText)
    ->ArgNames({"kind", "lines", "pdf"})
    ->ArgsProduct({{kRichTextLines, kRichTextRtf, kMemo, kDBRichText, kMailMerge}, {1000, 2000, 4000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

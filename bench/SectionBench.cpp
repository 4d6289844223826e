// bench/SectionBench.cpp
// A long section subreport must cost what the same pages cost as the report's own detail: every
// page of the section is one more page, not one more pass over the pages before it.
//
// BM_LongSection/<where>/<rows>: rows of 10 mm (nine a page of 100 mm with 5 mm margins), each a
// text of its row's number, generated into a device that counts the pages. where 0 lists them as
// the report's own detail band; 1 as the detail of a section subreport in the title band of a
// report without data, whose child report traverses them.
#include "bench/BenchSupport.h"
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

enum Where { kDetail = 0, kSection = 1 };

/// A detail band of 10 mm on aReport printing the row number of aRows.
void addRowBand(vcl::Component *aOwner, TppCustomReport *aReport, TppDBPipeline *aRows)
{
    auto *band = vcl::make<TppDetailBand>(aOwner);
    band->SetReport(aReport);
    band->SetmmHeight(10000);
    auto *text = vcl::make<TppDBText>(aOwner);
    text->SetBand(band);
    text->SetDataPipeline(aRows);
    text->SetDataField(QStringLiteral("id"));
    text->SetmmBounds(0, 0, 30000, 4000);
}

struct SectionReport
{
    SectionReport(Where aWhere, int aRows, const QString &aFolder)
    {
        form = vcl::make<vcl::Component>();
        report = vcl::make<TppReport>(form);
        report->SetEnableProcessMessages(false);
        benchSetPage(report, 100000, 100000, 5000);
        TppDBPipeline *rows = benchPipeline(
            form, aFolder + QStringLiteral("/rows.db"),
            {QStringLiteral("CREATE TABLE rows (id INTEGER PRIMARY KEY)"),
             QStringLiteral("INSERT INTO rows WITH RECURSIVE r(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM r "
                            "WHERE id < %1) SELECT id FROM r")
                 .arg(aRows)},
            QStringLiteral("select * from rows"));
        if (aWhere == kDetail) {
            report->SetDataPipeline(rows);
            addRowBand(form, report, rows);
        } else {
            auto *title = vcl::make<TppTitleBand>(form);
            title->SetReport(report);
            title->SetmmHeight(10000);
            auto *sub = vcl::make<TppSubReport>(form);
            sub->SetBand(title);
            sub->CreateReport(report);
            sub->SetPrintBehavior(pbSection);
            sub->SetDataPipeline(rows);
            benchSetPage(sub->Report(), 100000, 100000, 5000);
            addRowBand(form, sub->Report(), rows);
        }
        counter = vcl::make<TBenchPageCounter>(form);
        report->Publisher()->AddDevice(counter);
    }
    ~SectionReport() { form->free(); }

    int print() { return benchGeneratePages(report, counter); }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TBenchPageCounter *counter = nullptr;
};

void BM_LongSection(benchmark::State &state)
{
    QTemporaryDir folder;
    SectionReport report(Where(state.range(0)), int(state.range(1)), folder.path());
    int pages = 0;
    for (auto _ : state)
        pages = report.print();
    state.counters["pages"] = pages;
    if (pages < state.range(1) / 9)
        state.SkipWithError("not every row was printed");
}
BENCHMARK(BM_LongSection)
    ->ArgNames({"where", "rows"})
    ->ArgsProduct({{kDetail, kSection}, {900, 1800, 3600, 4500, 7200, 9000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

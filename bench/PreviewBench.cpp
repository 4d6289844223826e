// bench/PreviewBench.cpp
// The preview's own share of showing a page: rendering a page of texts into the viewer's bitmap,
// and paging between the ends of a report whose pages are cached (no generation). The report here
// publishes ready-made pages, so the figures leave the page engine out.
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "output/ppViewr.h"
#include "platform/vcl/ClassBuilder.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

/// Publishes `pageCount` pages of `rows` texts each (a list: one line of text per row).
class TBenchReport : public TppProducer
{
    VCL_CLASS(TBenchReport, TppProducer)
public:
    void PageRequest(TppPublisher *aPublisher, TppPageRequest *aRequest) override
    {
        inherited::PageRequest(aPublisher, aRequest);
        auto *wanted = vcl::make<TppPageRequest>();
        wanted->assign(aRequest);
        for (int n = 1; n <= pageCount; ++n) {
            TppPage *page = makePage(n);
            aPublisher->ReceivePage(page);
            const bool done = wanted->IsComplete(page);
            page->free();
            if (done)
                break;
        }
        wanted->free();
    }
    TppPage *makePage(int n)
    {
        auto *page = vcl::make<TppPage>();
        page->setPrinterSetup(PrinterSetup());
        page->setAbsolutePageNo(n);
        page->setAbsolutePageCount(pageCount);
        page->setFirstPage(n == 1);
        page->setLastPage(n == pageCount);
        page->setFinal(true);
        for (int r = 0; r < rows; ++r) {
            auto *text = vcl::make<TppDrawText>();
            text->setLeft(10000);
            text->setTop(15000 + r * 4500);
            text->setWidth(150000);
            text->setHeight(4000);
            text->setText(QStringLiteral("%1  客户 %2  上海市浦东新区  021-5555-%3").arg(n).arg(r).arg(r, 4, 10, QLatin1Char('0')));
            page->AddDrawCommand(text);
        }
        return page;
    }
    int pageCount = 1;
    int rows = 50;
};
VCL_DEFINE_CLASS(TBenchReport)

struct Preview
{
    Preview(int aPages, int aRows)
    {
        report = vcl::make<TBenchReport>();
        report->pageCount = aPages;
        report->rows = aRows;
        report->SetEnableProcessMessages(false);
        report->Publisher()->SetCachePages(true);
        viewer = vcl::make<TppViewer>();
        viewer->Control()->resize(800, 600);
        viewer->CreateControls();
        viewer->SetReport(report);
        report->PrintToDevices();
    }
    ~Preview()
    {
        viewer->free();
        report->free();
    }
    TBenchReport *report = nullptr;
    TppViewer *viewer = nullptr;
};

void BM_PreviewRenderPage(benchmark::State &state)
{
    Preview p(1, int(state.range(0)));
    for (auto _ : state)
        p.viewer->ScreenDevice()->RenderPage();
}
BENCHMARK(BM_PreviewRenderPage)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// Paging from one end of a generated report to the other: served from the publisher's cache.
void BM_PreviewPageToTheEnds(benchmark::State &state)
{
    Preview p(int(state.range(0)), 50);
    p.viewer->LastPage(); // generates every page once
    for (auto _ : state) {
        p.viewer->FirstPage();
        p.viewer->LastPage();
    }
    if (p.viewer->GetAbsolutePageNo() != int(state.range(0)))
        state.SkipWithError("the last page was not shown");
}
BENCHMARK(BM_PreviewPageToTheEnds)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

// bench/TemplateBench.cpp
// A label sheet or a wide form holds thousands of components; saving and loading its template, and
// freeing the report, must grow with the components, not with their square. The report here is the
// real one: a detail band holding N labels, saved and loaded through its template to a file.
#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

/// The form a report lives in, its report and a file the template goes to.
class LabelSheet
{
public:
    LabelSheet()
    {
        m_form = vcl::make<vcl::Component>();
        m_form->setName(QStringLiteral("Form1"));
        m_report = vcl::make<TppReport>(m_form);
        m_report->setName(QStringLiteral("ppReport1"));
        m_report->Template()->SetFileName(m_folder.filePath(QStringLiteral("sheet.rtm")));
    }
    ~LabelSheet() { m_form->free(); }
    LabelSheet(const LabelSheet &) = delete;
    LabelSheet &operator=(const LabelSheet &) = delete;

    TppReport *report() const { return m_report; }
    /// The report's template, which stores to files.
    TppTemplate *storage() const { return static_cast<TppTemplate *>(m_report->Template()); }

    /// A detail band with `aLabels` labels in rows, named as the designer names them.
    void fill(int aLabels)
    {
        auto *band = vcl::make<TppDetailBand>(m_form);
        band->setName(QStringLiteral("ppDetailBand1"));
        band->SetReport(m_report);
        band->SetmmHeight(300000);
        for (int i = 0; i < aLabels; ++i) {
            auto *label = vcl::make<TppLabel>(m_form);
            label->setName(QStringLiteral("ppLabel%1").arg(i + 1));
            label->setCaption(QStringLiteral("客户名称 %1").arg(i));
            label->SetBand(band);
            label->SetmmLeft((i % 20) * 10000);
            label->SetmmTop((i / 20) * 1000);
        }
    }

    void save(TppFormatType aFormat)
    {
        storage()->SetFormat(aFormat);
        storage()->SaveToFile();
    }

private:
    QTemporaryDir m_folder;
    vcl::Component *m_form = nullptr;
    TppReport *m_report = nullptr;
};

void saveBench(benchmark::State &state, TppFormatType aFormat)
{
    LabelSheet sheet;
    sheet.fill(int(state.range(0)));
    for (auto _ : state)
        sheet.save(aFormat);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void loadBench(benchmark::State &state, TppFormatType aFormat)
{
    LabelSheet sheet;
    {
        LabelSheet source;
        source.report()->Template()->SetFileName(sheet.report()->Template()->FileName());
        source.fill(int(state.range(0)));
        source.save(aFormat);
    }
    for (auto _ : state)
        sheet.storage()->LoadFromFile();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// Freeing a filled report: the form frees the report, its band and every label.
void BM_TemplateFree(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto *sheet = new LabelSheet;
        sheet->fill(int(state.range(0)));
        state.ResumeTiming();
        delete sheet;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TemplateSaveText(benchmark::State &state) { saveBench(state, ftASCII); }
void BM_TemplateSaveBinary(benchmark::State &state) { saveBench(state, ftBinary); }
void BM_TemplateLoadText(benchmark::State &state) { loadBench(state, ftASCII); }
void BM_TemplateLoadBinary(benchmark::State &state) { loadBench(state, ftBinary); }

BENCHMARK(BM_TemplateSaveText)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateSaveBinary)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateLoadText)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateLoadBinary)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateFree)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

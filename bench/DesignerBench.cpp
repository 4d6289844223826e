// bench/DesignerBench.cpp
// The designer on a label sheet of thousands of labels, driven as a user drives it: the designer
// window opened on the report (every design control made and painted), Edit | Select All by its
// shortcut, the selection moved by the keyboard, the window closed; and closed on each of the
// bundled sample layouts. Keys go to the shown window's
// real widgets; each step ends when the events it caused (the repaint included) are processed.
#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Streams.h"
#include "samples/SampleLayouts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

/// Runs everything the last user action left to do: posted events, layout, the repaint.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

/// A report in the designer: the label sheet (a detail band holding N labels in rows of twenty),
/// or a stored layout loaded from its template as the shell loads a row's. The settings go to a
/// folder of their own and every question is answered No.
class DesignedSheet
{
public:
    explicit DesignedSheet(int aLabels) : DesignedSheet()
    {
        auto *band = vcl::make<TppDetailBand>(m_form);
        band->setName(QStringLiteral("ppDetailBand1"));
        band->SetReport(m_report);
        const int rows = (aLabels + 19) / 20;
        band->SetmmHeight(std::max(300000, rows * 5000 + 10000));
        for (int i = 0; i < aLabels; ++i) {
            auto *label = vcl::make<TppLabel>(m_form);
            label->setName(QStringLiteral("ppLabel%1").arg(i + 1));
            label->SetUserName(QStringLiteral("Label%1").arg(i + 1));
            label->setCaption(QStringLiteral("客户名称 %1").arg(i));
            label->SetBand(band);
            label->SetmmBounds((i % 20) * 10000, (i / 20) * 5000, 9000, 4000);
        }
    }
    explicit DesignedSheet(const QByteArray &aTemplate) : DesignedSheet()
    {
        vcl::MemoryStream stream(aTemplate);
        static_cast<TppTemplate *>(m_report->Template())->LoadFromStream(stream);
    }
    ~DesignedSheet()
    {
        m_form->free();
        settle();
        vcl::setMessagePresenter(nullptr);
        vcl::setConfigFolder(m_previousFolder);
    }
    DesignedSheet(const DesignedSheet &) = delete;
    DesignedSheet &operator=(const DesignedSheet &) = delete;

    TppDesignerWindow *window() const { return m_window; }
    QWidget *workspace() const { return m_window->Workspace(); }
    TppDesignSurface *surface() const { return m_window->Surface(); }

    /// The designer is made for the report and its window shown: what a user waits for between
    /// asking for the designer and seeing the layout.
    void open()
    {
        if (!m_designer) {
            m_designer = vcl::make<TppDesigner>(m_form);
            m_designer->SetReport(m_report);
        }
        m_window = m_designer->DesignerWindow();
        m_window->resize(1000, 700);
        m_window->show();
        settle();
        m_window->activateWindow();
        settle();
    }
    /// The window closed as its close button closes it; the designer keeps it, hidden.
    void close()
    {
        m_window->close();
        settle();
    }
    /// The designer freed with its window and every design control; the report stays.
    void freeDesigner()
    {
        m_designer->free();
        m_designer = nullptr;
        m_window = nullptr;
        settle();
    }
    void clickSurface()
    {
        // A click on the workspace's empty right edge gives it the keyboard and clears the selection.
        QTest::mouseClick(workspace(), Qt::LeftButton, {}, QPoint(workspace()->width() - 5, 5));
        settle();
    }

private:
    DesignedSheet()
    {
        m_previousFolder = vcl::configFolder();
        vcl::setConfigFolder(m_settings.path());
        vcl::setMessagePresenter([](const vcl::MessageRequest &) { return int(vcl::mrNo); });
        m_form = vcl::make<vcl::Component>();
        m_form->setName(QStringLiteral("Form1"));
        m_report = vcl::make<TppReport>(m_form);
        m_report->setName(QStringLiteral("ppReport1"));
    }

    QTemporaryDir m_settings;
    QString m_previousFolder;
    vcl::Component *m_form = nullptr;
    TppReport *m_report = nullptr;
    TppDesigner *m_designer = nullptr;
    TppDesignerWindow *m_window = nullptr;
};

/// Making the designer for the report and showing its window with every design control.
void BM_DesignerOpen(benchmark::State &state)
{
    DesignedSheet sheet(int(state.range(0)));
    for (auto _ : state) {
        sheet.open();
        state.PauseTiming();
        if (sheet.surface()->SelectionCount() != 0)
            state.SkipWithError("the opened designer has a selection");
        sheet.close();
        sheet.freeDesigner();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// Times the window's close (File | Close and the close button end here), the window opened
/// untimed before each. It is opened and closed once first, so that the settings file exists as
/// it does after the first run: a first write looks for a missing file again for a moment before
/// it makes one.
void timeCloses(benchmark::State &state, DesignedSheet &aSheet)
{
    aSheet.open();
    aSheet.close();
    for (auto _ : state) {
        state.PauseTiming();
        aSheet.open();
        state.ResumeTiming();
        aSheet.close();
    }
}

/// Closing the shown window on the label sheet.
void BM_DesignerClose(benchmark::State &state)
{
    DesignedSheet sheet(int(state.range(0)));
    timeCloses(state, sheet);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// Closing the shown window on each layout of the bundled sample, loaded from its template.
void BM_DesignerCloseSample(benchmark::State &state)
{
    const QList<folionex::samples::SampleLayout> layouts = folionex::samples::buildSampleLayouts();
    if (state.range(0) >= layouts.size()) {
        state.SkipWithError("no such sample layout");
        return;
    }
    const folionex::samples::SampleLayout &layout = layouts.at(int(state.range(0)));
    state.SetLabel(layout.name.toStdString());
    DesignedSheet sheet(layout.body);
    timeCloses(state, sheet);
}

/// Freeing the closed designer, its window and every design control (the report stays).
void BM_DesignerFree(benchmark::State &state)
{
    DesignedSheet sheet(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        sheet.open();
        sheet.close();
        state.ResumeTiming();
        sheet.freeDesigner();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// Ctrl+A (Edit | Select All) on the shown designer; a click on the surface clears it again.
void BM_DesignerSelectAll(benchmark::State &state)
{
    DesignedSheet sheet(int(state.range(0)));
    sheet.open();
    for (auto _ : state) {
        state.PauseTiming();
        sheet.clickSurface();
        state.ResumeTiming();
        QTest::keyClick(sheet.workspace(), Qt::Key_A, Qt::ControlModifier);
        settle();
    }
    if (sheet.surface()->SelectionCount() != state.range(0))
        state.SkipWithError("Select All did not select every label");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// Ctrl+Right on the shown designer with every label selected: the selection moves a pixel.
void BM_DesignerMoveSelection(benchmark::State &state)
{
    DesignedSheet sheet(int(state.range(0)));
    sheet.open();
    sheet.clickSurface();
    QTest::keyClick(sheet.workspace(), Qt::Key_A, Qt::ControlModifier);
    settle();
    if (sheet.surface()->SelectionCount() != state.range(0))
        state.SkipWithError("Select All did not select every label");
    TppComponent *last = sheet.surface()->Selection().isEmpty() ? nullptr : sheet.surface()->Selection().last();
    int step = 0;
    for (auto _ : state) {
        // Right and left in turn, so the labels stay on the band however long it runs.
        const int left = last ? last->spLeft() : 0;
        QTest::keyClick(sheet.workspace(), (step++ % 2) ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        settle();
        if (last && last->spLeft() == left)
            state.SkipWithError("the selection did not move");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_DesignerOpen)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DesignerClose)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DesignerCloseSample)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DesignerFree)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DesignerSelectAll)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DesignerMoveSelection)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

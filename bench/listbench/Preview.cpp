// bench/listbench/Preview.cpp
// The list report in the preview window: the time from the start of the preview to the first page
// painted, the time to page to the last page once the report is generated and back from it to the
// first page, and a picture of the window with its first page.
#include "bench/listbench/ListReport.h"

#include "core/ppReport.h"
#include "output/ppPreview.h"
#include "output/ppViewr.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Application.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace listbench {

namespace {

/// Notes when the viewer's paint box has painted a page.
class PaintWatch : public QObject
{
public:
    PaintWatch(TppViewer *aViewer, std::function<void()> aPainted) : m_viewer(aViewer), m_painted(std::move(aPainted))
    {
        aViewer->PaintBox()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() != QEvent::Paint || m_viewer->GetAbsolutePageNo() <= 0 || !m_painted)
            return false;
        vcl::guarded([&] {
            // Paint first, then note the time: the figure includes painting the page.
            auto *widget = static_cast<QWidget *>(aWatched);
            widget->removeEventFilter(this);
            QCoreApplication::sendEvent(widget, aEvent);
            auto painted = std::move(m_painted);
            m_painted = nullptr;
            painted();
        });
        return true;
    }

private:
    TppViewer *m_viewer;
    std::function<void()> m_painted;
};

} // namespace

int runPreview(ListReport &aList, bool aTimed, const QString &aScreenshot)
{
    aList.removeCounter();
    TppReport *report = aList.report();
    report->SetDeviceType(QStringLiteral("Screen"));
    QElapsedTimer clock;
    std::unique_ptr<PaintWatch> watch;
    double firstPageMs = -1;
    double lastPageMs = -1;
    double firstVisitMs = -1;
    double backMs = -1;
    int pagesForFirst = 0;
    int lastPage = 0;
    // Pages the engine starts (both passes), to tell what paging had to generate.
    int pagesStarted = 0;
    report->OnStartPage.bind([&](vcl::Object *) { ++pagesStarted; });
    int pagesForLast = 0;
    QTimer poll;
    poll.setInterval(10);
    report->OnPreviewFormCreate.bind([&](vcl::Object *) {
        auto *form = dynamic_cast<TppPrintPreview *>(report->PreviewForm());
        if (!form)
            return;
        form->resize(900, 1000);
        watch = std::make_unique<PaintWatch>(form->GetViewer(), [&, form] {
            firstPageMs = clock.nsecsElapsed() / 1e6;
            // Out of the paint event: taking the picture paints the window again.
            QTimer::singleShot(0, form, [&, form] {
                vcl::guarded([&] {
                    if (!aScreenshot.isEmpty())
                        form->grab().save(aScreenshot);
                    if (aTimed)
                        poll.start();
                });
            });
        });
    });
    // Once the report is generated (the viewer idle), page to the last page and paint it; then close.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        vcl::guarded([&] {
            auto *form = dynamic_cast<TppPrintPreview *>(report->PreviewForm());
            if (!form)
                return;
            TppViewer *viewer = form->GetViewer();
            if (viewer->IsBusy())
                return;
            poll.stop();
            // The report is generated: to the last page, back to the first and to the last again.
            // The pages are not kept (the report does not cache them), so each visit generates
            // the page again from its page-state record.
            QElapsedTimer paging;
            paging.start();
            viewer->LastPage();
            viewer->PaintBox()->repaint();
            firstVisitMs = paging.nsecsElapsed() / 1e6;
            // Back to the first page: its page-state record names its first row by a bookmark,
            // which the dataset finds again by key, however far behind the window it lies.
            paging.restart();
            int before = pagesStarted;
            viewer->FirstPage();
            viewer->PaintBox()->repaint();
            backMs = paging.nsecsElapsed() / 1e6;
            pagesForFirst = pagesStarted - before;
            paging.restart();
            before = pagesStarted;
            viewer->LastPage();
            viewer->PaintBox()->repaint();
            lastPageMs = paging.nsecsElapsed() / 1e6;
            pagesForLast = pagesStarted - before;
            lastPage = viewer->GetAbsolutePageNo();
            form->setModalResult(vcl::mrCancel);
        });
    });
    clock.start();
    report->Print();
    if (aTimed) {
        std::fprintf(stderr,
                     "folionex-listbench: first page painted after %.1f ms; to the last page (%d): %.1f ms, back "
                     "to the first page: %.1f ms (%d page generated for it), again to the last page: %.1f ms (%d "
                     "page generated for it)\n",
                     firstPageMs, lastPage, firstVisitMs, backMs, pagesForFirst, lastPageMs, pagesForLast);
    }
    return firstPageMs >= 0 ? 0 : 1;
}

} // namespace listbench

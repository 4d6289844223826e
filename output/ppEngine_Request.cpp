// output/ppEngine_Request.cpp
// The page engine's runs, passes and page requests, and the columns of a page.
#include "output/ppEngine.h"

#include "core/ppBandKinds.h"
#include "core/ppDevice.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/TypInfo.h"

#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace {
// UI texts of the column errors: a column without a position, a position that is no number.
constexpr int kColumnPositionMissing = 43;
constexpr int kColumnPositionNotANumber = 42;

// How often the counting pass starts again because a handler freed an object of the pages while
// they were counted: a handler that frees something at every count ends it after these.
constexpr int kRecountsAfterAFree = 3;
// How often the pages left are counted again and drawn because handlers freed objects while they
// were drawn: each time a free of its own, so a bound only against a run that never ends.
constexpr int kRedrawsAfterAFree = 64;

/// Clears Busy however RequestPages leaves: a request that raised must not leave the engine
/// refusing every later one.
class BusyGuard
{
public:
    explicit BusyGuard(TppCustomEngine *aEngine) : m_engine(aEngine) { m_engine->SetBusy(true); }
    ~BusyGuard() { m_engine->SetBusy(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    TppCustomEngine *m_engine;
};

double nowAsDateTime()
{
    // Days since 30 December 1899, the date time every page carries.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return double(epoch.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
}
} // namespace

// ---- the run -------------------------------------------------------------------------------------------

TppCustomReport *TppEngine::mainReport() const { return Report() ? Report()->MainReport() : nullptr; }

TppEngine *TppEngine::mainEngine() const
{
    TppCustomReport *main = mainReport();
    return main ? dynamic_cast<TppEngine *>(main->Engine()) : nullptr;
}

bool TppEngine::isMainReportEngine() const { return Report() && mainReport() == Report(); }

bool TppEngine::isTwoPass() const
{
    TppCustomReport *main = mainReport();
    return main && main->PassSetting() == psTwoPass;
}

void TppEngine::RequestPages(TppPageRequest *aPageRequest)
{
    if (Busy() || !Report())
        return;
    BusyGuard busy(this);
    TppCustomReport *report = Report();
    if (!Page()->PageDef())
        Page()->setPrinterSetup(report->PrinterSetup());
    if (aPageRequest)
        m_pageRequest->assign(aPageRequest);
    else
        m_pageRequest->Reset();
    // No one produces a page-range request, and none of the rules that choose, draw and finish
    // pages knows one: served as it stands the loop would never end. It is served as all pages.
    if (m_pageRequest->PageSetting() == psPageRange)
        m_pageRequest->setPageSetting(psAll);

    const auto [master, detail] = withPageStyle(traversedPipelines());
    m_requestPositions = {recordPosition(master), recordPosition(detail)};
    // A pipeline the request found closed had no place to go back to: the run opened it, and it
    // stays where the run left it. Its noted place is empty, and putting that back would wipe the
    // no-records flag of a pipeline without records, so that the next print of the run would take
    // the report for one with data.
    auto wasOpen = [](TppDataPipeline *aPipeline) { return aPipeline && aPipeline->GetActive() ? aPipeline : nullptr; };
    // A child report's pipeline that no report around it traverses is the child's alone: its next
    // page continues where this one ends, so it is not put back. Put back after every page of a
    // long section, it would read its records again twice a page once past its first window.
    auto theReportsAround = [report](TppDataPipeline *aPipeline) {
        if (!report->PrintingAsSubReport())
            return aPipeline;
        for (TppCustomReport *around = report->ParentReport(); around; around = around->ParentReport())
            if (around->DataPipeline() == aPipeline)
                return aPipeline;
        return static_cast<TppDataPipeline *>(nullptr);
    };
    // Held while the request runs: one freed meanwhile is forgotten, not put back.
    m_requestPipelines = {wasOpen(theReportsAround(master)), wasOpen(theReportsAround(detail))};
    holdPipeline(master);
    holdPipeline(detail);
    // Whatever happens, the pipelines go back where the caller had them and the noted bookmarks
    // are let go.
    struct PutBack
    {
        TppEngine *engine;
        ~PutBack()
        {
            try {
                engine->applyPosition(engine->m_requestPipelines[0], engine->m_requestPositions[0]);
                engine->applyPosition(engine->m_requestPipelines[1], engine->m_requestPositions[1]);
            } catch (...) {
                // The request's own error (if any) is the one the user sees.
            }
            engine->m_requestPositions = {};
            engine->m_requestPipelines = {};
        }
    } putBack{this};

    if (report->PrintingAsSubReport() && m_positionsSaved) {
        // The master's move may run handlers that free the detail pipeline.
        const uint64_t detailSerial = detail ? detail->serial() : 0;
        applyPosition(master, m_pageEndPositions[0]);
        if (detail && vcl::Component::isAlive(detail, detailSerial))
            applyPosition(detail, m_pageEndPositions[1]);
        m_pageEndPositions = {};
        m_positionsSaved = false;
    }
    const bool counting = isTwoPass() && !dynamic_cast<TppChildReport *>(report) &&
                          (!PageCountKnown() || !(EngineState() & esRunStarted));
    if (counting) {
        const TppPageSettingType asked = m_pageRequest->PageSetting();
        m_pageRequest->setPageSetting(psAll);
        bool recounted = false;
        try {
            generatePages();
            // A handler freed an object the pages hold while they were counted: the pages counted
            // before it went hold it, those after do not, and the drawing pass, making the pages
            // again from the states the counting pass kept, would mix the two (a page made again
            // without the object ending where it ended with it: records printed twice, a count
            // naming pages that never come). The count starts again on the layout as it is now.
            for (int again = 0; again < kRecountsAfterAFree && !Cancelled() && report->TakeOwedCachesReset(); ++again) {
                restartRun();
                generatePages();
                recounted = true;
            }
        } catch (...) {
            m_pageRequest->setPageSetting(asked);
            throw;
        }
        m_pageRequest->setPageSetting(asked);
        if (!Cancelled())
            drawPages();
        // The next request starts afresh all the same, as after any object gone while the report
        // printed.
        if (recounted)
            report->ResetCaches();
    } else {
        drawPages();
    }
    if (report->PrintingAsSubReport() && !m_positionsSaved) {
        m_pageEndPositions = {recordPosition(master), recordPosition(detail)};
        m_positionsSaved = true;
    }
}

void TppEngine::drawPages()
{
    m_redrawFrom = 0;
    m_recountAfterPage = 0;
    m_freedWhileDrawing = false;
    const struct DrawingAll
    {
        bool &drawing;
        explicit DrawingAll(bool &aDrawing, bool aAll) : drawing(aDrawing) { drawing = aAll; }
        ~DrawingAll() { drawing = false; }
    } drawingAll(m_drawingAll, m_pageRequest->PageSetting() == psAll);
    // The pages left to count and draw again after a freed object are this drawing's, however it
    // ends: a print stopped among them (a band that never fits, an error in a handler) leaves
    // none to the next request, whose counting pass would else take its pages for pages only
    // counted and name an earlier page where it stops, or end its count on a page of this one's.
    const struct ForgetRedraw
    {
        TppEngine &engine;
        ~ForgetRedraw()
        {
            engine.m_redrawFrom = 0;
            engine.m_recountAfterPage = 0;
        }
    } forgetRedraw{*this};
    // The pages of two passes wait at the publisher until they are all drawn: a handler that
    // frees an object while they are drawn makes the count they were numbered with wrong, and a
    // printer or a file takes no page back.
    auto *producer = dynamic_cast<TppProducer *>(mainReport());
    TppPublisher *publisher =
        m_drawingAll && isMainReportEngine() && isTwoPass() && producer ? producer->Publisher() : nullptr;
    if (publisher)
        publisher->HoldPages();
    // The pages held go out with the count the drawing ended with. Where the run stopped (an
    // error, or the user cancelling) with the pages after a freed object counted again but not
    // drawn, that count, the print's before or the one counted again, names pages that never
    // come: it ends on the last page held.
    const auto releaseHeld = [this, publisher] {
        if (!publisher || !publisher->HoldsPages())
            return;
        if (m_redrawFrom > 0)
            publisher->EndHeldCountOnLastPage();
        publisher->ReleaseHeldPages();
    };
    try {
        generatePages();
        // A handler freed an object while the pages were drawn: the pages after the one it went
        // on were counted on the layout as it is now; they are drawn with that count, and the
        // pages drawn before take it too.
        for (int again = 0; again < kRedrawsAfterAFree && !Cancelled() && m_redrawFrom > 0 && PageCountKnown() &&
                            m_redrawFrom <= AbsolutePageCount();
             ++again) {
            m_firstPageToDraw = std::exchange(m_redrawFrom, 0);
            const struct ForgetFirst
            {
                int &first;
                ~ForgetFirst() { first = 0; }
            } forgetFirst{m_firstPageToDraw};
            generatePages();
        }
    } catch (...) {
        // The pages made before the run stopped go out as they went before, as they are. They
        // were made with an object a handler freed, and end with the count the stop left them:
        // kept for the next print, they would be served as the whole report. That print starts
        // afresh, as after a run that went to its end.
        try {
            releaseHeld();
        } catch (...) {
            // The run's own error is the one the user sees.
        }
        if (std::exchange(m_freedWhileDrawing, false))
            Report()->ResetCaches();
        throw;
    }
    releaseHeld();
    // The next request starts afresh, as after any object gone while the report printed.
    if (std::exchange(m_freedWhileDrawing, false))
        Report()->ResetCaches();
}

void TppEngine::restartRun()
{
    applyPosition(m_requestPipelines[0], m_requestPositions[0]);
    applyPosition(m_requestPipelines[1], m_requestPositions[1]);
    if (m_startBookmark && m_startBookmark->Pipeline())
        m_startBookmark->Pipeline()->SetCurrentRecordBookmark(0);
    m_startBookmark.reset();
    Page()->Clear();
    m_reportStarted = false;
    ExcludeEngineState(0xFFFF);
    ExcludePrintingBands(0xFFFF);
    SetAbsolutePageNo(0);
    SetAbsolutePageCount(0);
    SetPageCountKnown(false);
    m_endFirstPassFired = false;
    m_startSecondPassFired = false;
    SetDataDone(false);
    m_currentBandList = blTitle;
    m_currentBandIndex = 0;
    m_bodyBandList = -1;
}

void TppEngine::StartReport()
{
    TppCustomReport *report = Report();
    if (EngineState() & esRunStarted) {
        // Whether the run has data is what it found at its start, not what its report pipeline
        // says now: a request puts the pipeline back where it found it, flags and all. A run that
        // found no records goes on as one without data also when the flag was noted without them
        // (a pipeline the program closed while its dataset stayed open): taken for one with data,
        // it would make a page the print that found none did not. And a run that found records
        // goes on with them also when the flag put back is an earlier run's, one that skipped
        // every master for want of details the report no longer reads (its subreport freed
        // since): taken for one without data, it would print no page at all.
        if (EngineState() & esNoData)
            runStartNoData();
        return;
    }
    const bool mainFirstRun = isMainReportEngine() && !m_reportStarted;
    if (mainFirstRun) {
        report->Activate();
        // Its traversal is prepared below (BeforeFirstGeneration), after the pipelines open on
        // their first records.
        report->ForgetPreparedTraversal();
    }
    openPipelines();
    if (Cancelled() && m_reportPipeline)
        m_reportPipeline->IncludePositionFlags({TppPositionFlag::NoRecords});
    if (mainFirstRun) {
        report->BeforeFirstGeneration();
        m_reportStarted = true;
    }
    report->BeforeGeneration();
    ExcludePrintingBands(0xFFFF);
    ExcludeEngineState(0xFFFF);
    DoResetPageStates();

    m_startFirstPassFired = m_endFirstPassFired = false;
    m_startSecondPassFired = m_endSecondPassFired = false;
    SetPageCountKnown(false);
    SetUsedHeight(0);
    SetDataDone(false);
    m_advancingRecord = false;
    SetReAdvance(false);
    m_recordEventPending = false;
    m_pendingRecordGivenBack = false;
    m_lastColumnReached = false;
    m_columnBreakPending = false;
    m_columnFooterDue = false;
    m_footerGoesOnToSection = false;
    m_columnFooterGoesOnToSection = false;
    m_footerSectionEndsReport = false;
    m_noDataDialogShown = false;
    restartStallWatch();
    m_pageWatches.clear();
    m_twoPipelines = m_reportPipeline && m_detailPipeline;
    if (NoData()) {
        IncludeEngineState(esNoData);
        runStartNoData();
        // Nothing to traverse: the data has ended before it began, so no detail band prints.
        SetDataDone(true);
        IncludePrintingBands(pbSummary | 128);
    }
    m_recordEventPending = !DataDone();
    m_pendingRecordGivenBack = false;
    m_reportTraversed = m_reportPipeline != nullptr;
    m_detailTraversed = m_detailPipeline != nullptr;

    SetPageHasContent(false);
    pickSpecialGroups();
    buildBandLists();
    for (int i = 0; i < report->BandCount(); ++i)
        report->Bands(i)->Init();
    IncludePrintingBands(pbGroupHeader);
    if (!isMainReportEngine() && mainEngine())
        SetPrintDateTime(mainEngine()->PrintDateTime());
    else
        SetPrintDateTime(nowAsDateTime());
    IncludeEngineState(esRunStarted | esFirstPass);
    SetReportBandCount(0);
    SetPageBandCount(0);
    SetAbsolutePageNo(0);
    SetAbsolutePageCount(0);
    m_multiColumn = report->Columns() > 1;
    readColumnTraversal();
    IncludePrintingBands(pbTitle);
    m_currentBandList = blTitle;
    m_currentBandIndex = 0;
    m_bodyBandList = -1;
    // The state before the first page is page 0 of the cache.
    savePageEndPositions();
    m_pageOfLastEnd = 0;
    startPass();
}

void TppEngine::Reset()
{
    if (Busy())
        return;
    inherited::Reset();
    if (Page())
        Page()->Clear();
    m_reportStarted = false;
    m_endFirstPassFired = false;
    m_startSecondPassFired = false;
    SetDataDone(false);
    m_currentBandList = blTitle;
    m_currentBandIndex = 0;
    m_bodyBandList = -1;
    // The record the report started on is no longer the start of a run.
    if (m_startBookmark && m_startBookmark->Pipeline())
        m_startBookmark->Pipeline()->SetCurrentRecordBookmark(0);
    m_startBookmark.reset();
    if (Report() && isMainReportEngine())
        Report()->Deactivate();
}

void TppEngine::ResetToPage(int aPageNo)
{
    if (aPageNo != 0) {
        SetAbsolutePageCount(aPageNo);
    } else {
        SetAbsolutePageNo(0);
        SetAbsolutePageCount(0);
        ExcludeEngineState(0xFFFF);
        ExcludePrintingBands(0xFFFF);
    }
    Page()->Clear();
    SetPageCountKnown(false);
    m_endFirstPassFired = false;
    m_startSecondPassFired = false;
}

bool TppEngine::IsNewPage() const { return AbsolutePageNo() == LastCachedPage() + 1; }

bool TppEngine::PageNotCached() const
{
    const_cast<TppEngine *>(this)->DoGetLastCachedPage();
    return !(AbsolutePageNo() != 0 && LastCachedPage() >= AbsolutePageNo());
}

// ---- passes ----------------------------------------------------------------------------------------------

void TppEngine::startPass()
{
    TppCustomReport *report = Report();
    ExcludeEngineState(esFirstPass | esSecondPass);
    IncludeEngineState(isTwoPass() && PageCountKnown() ? esSecondPass : esFirstPass);
    if ((EngineState() & esFirstPass) && !m_startFirstPassFired) {
        m_startFirstPassFired = true;
        report->DoOnStartFirstPass();
    }
    if ((EngineState() & esSecondPass) && !m_startSecondPassFired) {
        m_startSecondPassFired = true;
        report->DoOnStartSecondPass();
    }
}

void TppEngine::checkEndOfPass()
{
    if (!PageCountKnown() || AbsolutePageNo() != AbsolutePageCount())
        return;
    TppCustomReport *report = Report();
    if (EngineState() & esFirstPass) {
        if (!m_endFirstPassFired) {
            m_endFirstPassFired = true;
            report->DoOnEndFirstPass();
        }
        ExcludeEngineState(esFirstPass);
    } else if (EngineState() & esSecondPass) {
        if (!m_endSecondPassFired) {
            m_endSecondPassFired = true;
            // The pass that draws has made its last page: the report is finished again.
            report->EndReport();
            report->DoOnEndSecondPass();
        }
        ExcludeEngineState(esSecondPass);
    }
}

void TppEngine::decideDrawPage()
{
    TppCustomReport *main = mainReport();
    const bool twoPass = isTwoPass();
    bool draw = false;
    if (EngineState() & esFirstPass)
        draw = !twoPass || m_pageRequest->PageRequested() == AbsolutePageNo();
    else if (EngineState() & esSecondPass)
        draw = twoPass;
    auto *producer = dynamic_cast<TppProducer *>(main);
    TppPublisher *publisher = producer ? producer->Publisher() : nullptr;
    if (draw && publisher && publisher->CachePages()) {
        SetDrawPage(true);
        return;
    }
    switch (m_pageRequest->PageSetting()) {
    case psPageList:
    case psSinglePage:
        draw = draw && m_pageRequest->PageRequested() == AbsolutePageNo();
        break;
    case psFirstPage:
        draw = draw && AbsolutePageNo() == 1;
        break;
    case psLastPage:
        draw = draw && PageCountKnown() && AbsolutePageNo() == AbsolutePageCount();
        break;
    default:
        break;
    }
    SetDrawPage(draw);
}

// ---- choosing pages --------------------------------------------------------------------------------------

void TppEngine::limitToCache(int aPageNo)
{
    DoGetLastCachedPage();
    // Pages are generated in order: only one page past the cache can be reached.
    SetAbsolutePageNo(std::min(aPageNo, LastCachedPage() + 1));
}

void TppEngine::chooseFirstPage()
{
    DoGetLastCachedPage();
    int page = 1;
    m_lastPageDrawn = false;
    switch (m_pageRequest->PageSetting()) {
    case psPageList:
        m_pageListCursor = 0;
        if (!pageListYields(page)) {
            SetDonePrinting(true);
            return;
        }
        break;
    case psSinglePage: {
        int requested = m_pageRequest->PageRequested();
        if (PageCountKnown() && requested > AbsolutePageCount())
            requested = AbsolutePageCount();
        else if (requested <= 0)
            requested = 1;
        m_pageRequest->setPageRequested(requested);
        page = requested;
        break;
    }
    case psLastPage:
        page = PageCountKnown() ? AbsolutePageCount() : LastCachedPage() + 1;
        break;
    default:
        page = std::max(1, m_firstPageToDraw);
        break;
    }
    limitToCache(std::max(page, 1));
}

void TppEngine::noteFreedWhileDrawing()
{
    // Only a request for all pages draws on past this one: a request for one page, a list or the
    // first page has drawn what it asked for, and the next request counts afresh.
    m_freedWhileDrawing = true;
    Report()->ForgetOwedCachesReset();
    if (m_pageRequest->PageSetting() == psAll)
        m_recountAfterPage = AbsolutePageNo();
}

void TppEngine::recountBeforePage()
{
    // A handler freed an object after the page before this one went out (at that page's end):
    // this page and those after it are counted from where that one ended, on the layout as it is
    // now, and drawn after that.
    // One pass counts its pages as it makes them, and a child report's follow its parent's.
    if (!m_drawingAll || !isMainReportEngine() || !isTwoPass() || !PageCountKnown() || AbsolutePageNo() <= 1 ||
        !Report()->CachesResetOwed())
        return;
    m_freedWhileDrawing = true;
    Report()->ForgetOwedCachesReset();
    Report()->DiscardCachesFrom(AbsolutePageNo());
    m_redrawFrom = AbsolutePageNo();
    SetAbsolutePageCount(AbsolutePageNo() - 1);
    SetPageCountKnown(false);
}

int TppEngine::PageStoppedAfter() const
{
    // The pages counted again after a freed object are made, not drawn: the pages the print has
    // end with the one before them (its held count ends there too), and the stop names that one.
    return m_redrawFrom > 0 ? std::min(AbsolutePageNo(), m_redrawFrom - 1) : AbsolutePageNo();
}

void TppEngine::recountAfterAFree()
{
    // The page the object went on, and those before it, have gone out with the count known then
    // (what it printed on its page stays there). The pages after it are counted (made, not drawn)
    // from where it ended, on the layout as it is now; the request draws them after that. On the
    // last page the count ends there.
    if (m_recountAfterPage == 0 || m_recountAfterPage != AbsolutePageNo())
        return;
    m_recountAfterPage = 0;
    SetAbsolutePageCount(AbsolutePageNo());
    if (LastPage()) {
        // The page the object went on is the last: held at the publisher with the count known
        // before, it is sent again with the count ending on it (and as the last page). The part
        // a page-number group numbers ends on it too: counted before, it ran on to pages that
        // never come.
        TppCustomReport *report = Report();
        for (int i = 0; i < report->GroupCount(); ++i)
            if (TppGroup *group = report->Groups(i); group->ResetPageNo() && group->LastPageNo() > AbsolutePageNo())
                group->UpdateLastPageNo();
        auto *producer = dynamic_cast<TppProducer *>(mainReport());
        if (producer && producer->Publisher()->HoldsPages()) {
            const int countBefore = Page()->AbsolutePageCount();
            fillPageFields();
            // A page a section handed over keeps the numbers the section gave it, made with the
            // count known before: where it counted the report's pages, that count ends here too.
            if (Page()->PageCount() == countBefore && countBefore != AbsolutePageCount()) {
                Page()->setPageCount(AbsolutePageCount());
                Page()->UpdateDeferredCommands(nullptr);
            }
            sendPage();
        }
        return;
    }
    m_redrawFrom = AbsolutePageNo() + 1;
    SetPageCountKnown(false);
}

void TppEngine::chooseNextPage()
{
    int page = AbsolutePageNo() + 1;
    switch (m_pageRequest->PageSetting()) {
    case psPageList:
        if (!pageListYields(page)) {
            SetDonePrinting(true);
            return;
        }
        break;
    case psSinglePage: {
        if (AbsolutePageNo() >= m_pageRequest->PageRequested())
            SetDonePrinting(DrawPage());
        if (DonePrinting())
            return;
        int requested = m_pageRequest->PageRequested();
        if (PageCountKnown() && requested > AbsolutePageCount())
            requested = AbsolutePageCount();
        else if (requested <= 0)
            requested = 1;
        m_pageRequest->setPageRequested(requested);
        page = requested;
        break;
    }
    case psFirstPage:
        SetDonePrinting(true);
        return;
    case psLastPage:
        if (LastPage()) {
            SetDonePrinting(DrawPage());
            if (DonePrinting())
                return;
            page = PageCountKnown() ? AbsolutePageCount() : AbsolutePageNo() + 1;
        }
        break;
    default:
        if (LastPage()) {
            SetDonePrinting(true);
            return;
        }
        break;
    }
    // The page just made is reached, whether or not its maker keeps it where the cache is asked
    // (a child report's pages are counted by its subreport only once the request is served): the
    // page after it is always next in order. Held to the cache alone, a request for a later page
    // would make the same page again and again, never reaching the one it asked for.
    const int made = AbsolutePageNo();
    limitToCache(page);
    if (page > made && AbsolutePageNo() <= made)
        SetAbsolutePageNo(made + 1);
}

void TppEngine::testRequestMet()
{
    bool met = false;
    if (LastPage() && DrawPage())
        m_lastPageDrawn = true;
    switch (m_pageRequest->PageSetting()) {
    case psPageList: {
        // An entry past the end is passed over as the list goes on: the pages listed after it are
        // still to come.
        met = true;
        vcl::StringList *list = m_pageRequest->PageList();
        for (int i = m_pageListCursor; met && list && i < list->count(); ++i) {
            int page = 0;
            met = !readPageListEntry(i, page);
        }
        break;
    }
    case psSinglePage:
        met = AbsolutePageNo() >= m_pageRequest->PageRequested() && DrawPage();
        break;
    case psFirstPage:
        met = AbsolutePageNo() != 0 && DrawPage();
        break;
    default:
        met = LastPage() && DrawPage() && AbsolutePageNo() == AbsolutePageCount();
        break;
    }
    if (met)
        SetDonePrinting(true);
}

bool TppEngine::readPageListEntry(int aIndex, int &aPageNo) const
{
    vcl::StringList *list = m_pageRequest->PageList();
    if (!list || aIndex < 0 || aIndex >= list->count())
        return false;
    bool ok = false;
    aPageNo = list->string(aIndex).trimmed().toInt(&ok);
    if (!ok)
        return false;
    // In a list merged from devices asking for single pages, a page past the end is the last page,
    // as the device asking for it alone gets it; once that page is drawn, the entry is served.
    if (m_pageRequest->LastPageForPagesPastTheEnd() && PageCountKnown() && aPageNo > AbsolutePageCount() &&
        !m_lastPageDrawn)
        aPageNo = AbsolutePageCount();
    m_pageRequest->setPageRequested(aPageNo);
    return aPageNo > 0 && (!PageCountKnown() || aPageNo <= AbsolutePageCount());
}

bool TppEngine::pageListYields(int &aPageNo)
{
    vcl::StringList *list = m_pageRequest->PageList();
    if (!list)
        return false;
    while (m_pageListCursor < list->count()) {
        int page = 0;
        if (!readPageListEntry(m_pageListCursor, page)) {
            ++m_pageListCursor;
            continue;
        }
        // A page more than one beyond those counted so far keeps the cursor: the pages up to it
        // are generated in order first.
        if (page <= AbsolutePageCount() + 1)
            ++m_pageListCursor;
        aPageNo = page;
        return true;
    }
    return false;
}

// ---- columns ---------------------------------------------------------------------------------------------

bool TppEngine::detailLeftToRight() const { return m_leftToRight; }

void TppEngine::readColumnTraversal()
{
    // The detail band's stored ColumnTraversal: records across the columns of a row, or down each
    // column first (the default, also for a detail band that has no such setting).
    TppBand *detail = Report()->FindDetailBand();
    static const QString kName = QStringLiteral("ColumnTraversal");
    m_leftToRight = detail && vcl::rtti::hasProperty(detail, kName) &&
                    vcl::rtti::getEnumProp(detail, kName) == QLatin1String("ctLeftToRight");
}

bool TppEngine::columnPosition(int aColumn, int &aLeft, int &aRight) const
{
    TppCustomReport *report = Report();
    TppPageDef *pageDef = Page()->PageDef();
    if (!pageDef)
        return false;
    aRight = pageDef->mmWidth() - pageDef->mmMarginRight();
    vcl::StringList *positions = report->StoredColumnPositions();
    const bool explicitPositions = positions && positions->count() > 0;
    if (!explicitPositions) {
        aLeft = pageDef->mmMarginLeft() + (aColumn - 1) * report->mmColumnWidth();
        return aLeft + report->mmColumnWidth() <= aRight;
    }
    const QString tag = QStringLiteral("<columnno>");
    if (aColumn > positions->count())
        report->PrintError(EPrintError(ppLoadStrFmt(kColumnPositionMissing, {QString::number(aColumn)}, {tag}) +
                                       QLatin1Char('.')));
    // The stored positions are thousandths of a millimetre, written as whole numbers.
    bool ok = false;
    aLeft = positions->string(aColumn - 1).trimmed().toInt(&ok);
    if (!ok)
        report->PrintError(EPrintError(ppLoadStrFmt(kColumnPositionNotANumber, {QString::number(aColumn)}, {tag}) +
                                       QLatin1Char('.')));
    return aLeft <= aRight;
}

void TppEngine::startColumn()
{
    if (EngineState() & (esTitle | esSummary))
        return;
    TppCustomReport *report = Report();
    const int savedList = m_currentBandList;
    const int savedIndex = m_currentBandIndex;
    const bool footersDue = savedList == blDetail && !DataDone() && (PrintingBands() & pbGroupFooter);
    // A column footer held back as its column started (see below) whose page stayed the report's
    // (the section printed nothing and gave it back) prints in its own column before the next starts.
    if (m_columnFooterDue && detailLeftToRight() && CurrentColumn() > 0 && !m_pageEnded && !pageIsSections()) {
        const TppPrintArea area = PrintArea();
        workColumnFooter();
        SetPrintArea(area.Left, area.Top, area.Right, area.Bottom);
        m_currentBandList = savedList;
        m_currentBandIndex = savedIndex;
        if (m_pageEnded)
            return;
        // Its section found the page taken and waits: the page ends here, as after a record
        // whose column footer began one. The next column's footer would run that section in
        // place, over the records and group bands already on the page.
        m_columnFooterDue = false;
        if (endPageBehindColumnFooterSection())
            return;
    }
    // Records across the columns: the row's next column starts at the row's top, and the next row
    // below the tallest column of this one, not below the column printed last.
    if (detailLeftToRight() && CurrentColumn() > 0)
        m_rowBottom = std::max(m_rowBottom, PrintArea().Top);
    if (CurrentColumn() == 0) {
        m_columnTop = detailLeftToRight() ? std::max(m_rowBottom, PrintArea().Top) : PrintArea().Top;
        m_rowBottom = m_columnTop;
    }
    m_columnFooterDue = detailLeftToRight();
    if (CurrentColumn() < report->Columns()) {
        SetCurrentColumn(CurrentColumn() + 1);
        // Columns filled top to bottom count their detail printings each; records across the
        // columns count them over the page.
        if (!detailLeftToRight())
            SetDetailPrintsHere(0);
        // A column a row of this page began before has its header and footer printed already.
        const bool begunBefore = detailLeftToRight() && CurrentColumn() <= m_columnsBegun;
        if (begunBefore)
            m_columnFooterDue = false;
        m_columnsBegun = std::max(m_columnsBegun, CurrentColumn());
        int left = 0;
        int right = 0;
        const bool fits = columnPosition(CurrentColumn(), left, right);
        if (fits) {
            const bool explicitPositions = report->StoredColumnPositions() && report->StoredColumnPositions()->count() > 0;
            SetPrintArea(left, m_columnTop, explicitPositions ? right : left + report->mmColumnWidth(), m_columnTop);
        }
        // The column headers print once per column of a page (rows across the columns start the
        // columns again for every row).
        // A page begun bare for a section is the section's until it prints: a column header at
        // its top would stand where the page header goes once the section prints nothing and
        // gives the page back. It is held back until then (a page the section takes has none).
        if (fits && !m_lastColumnReached) {
            report->DoOnStartColumn();
            if (m_sectionPageBare && CurrentColumn() == 1) {
                m_columnHeaderHeld = true;
            } else if (!begunBefore) {
                IncludePrintingBands(pbColumnHeader);
                m_currentBandList = blColumnHeader;
                // A column of a page a section has taken holds the section's rows: a band that finds
                // no room in it goes to the next page, not printed cut to nothing there.
                m_rowsAboveHoldContent = m_rowsAboveHoldContent || GetPageHasContent();
                SetPageHasContent(PageHandedOver());
                // A header that finds no room for its column (a box over all its data going on
                // over the columns) ends the page where the loop stood as the column began, not in
                // the column headers' list: the next page goes on with the footers the loop stood
                // at (going on after the column headers, the group's records would print again,
                // with the box, page after page). The record just printed broke its group: the
                // data stands backed up on it for the footers, and the next page goes on with
                // them: going on with the detail, it would print that record again as well.
                const bool resumesFooters = footersDue || savedList == blGroupFooter;
                const int resumeList = std::exchange(m_resumeBandList, resumesFooters ? int(blGroupFooter) : m_resumeBandList);
                const int resumeIndex =
                    std::exchange(m_resumeBandIndex, footersDue ? 0 : savedList == blGroupFooter ? savedIndex : m_resumeBandIndex);
                const auto resumed = qScopeGuard([this, resumeList, resumeIndex] {
                    m_resumeBandList = resumeList;
                    m_resumeBandIndex = resumeIndex;
                });
                // Across the columns the page's column headers stand in one line, where the first
                // column's printed: a column that a later row starts (a group band ended the row
                // before it) has its header up in that line, and its record at the row's top.
                const bool belowHeaderLine = detailLeftToRight() && CurrentColumn() > 1 && m_columnHeaderLine >= 0 &&
                                             m_columnTop > m_columnHeaderLine;
                if (belowHeaderLine)
                    SetPrintArea(PrintArea().Left, m_columnHeaderLine, PrintArea().Right, m_columnHeaderLine);
                else if (CurrentColumn() == 1)
                    m_columnHeaderLine = m_columnTop;
                workList(blColumnHeader, 0, false);
                // The headers of one line need not be equally tall (a child report in the header
                // makes one taller): the line's row of records starts below the tallest of them,
                // in every column, or the records of one row would print at different heights.
                // A header printed up in the line for a later row reaches down past that row's
                // top where it is taller than the rows above it: its column's record starts
                // below it, not over it.
                if (detailLeftToRight() && !m_pageEnded) {
                    const int headerBottom = PrintArea().Top;
                    int top = headerBottom;
                    if (CurrentColumn() == 1) {
                        m_columnHeaderBottom = headerBottom;
                    } else if (belowHeaderLine || m_columnTop == m_columnHeaderLine) {
                        top = std::max(headerBottom, m_columnHeaderBottom);
                        m_columnHeaderBottom = top;
                        if (belowHeaderLine)
                            top = std::max(top, m_columnTop);
                    }
                    SetPrintArea(PrintArea().Left, top, PrintArea().Right, top);
                }
            }
            if (CurrentColumn() == report->Columns())
                m_lastColumnReached = true;
        }
    }
    // Across the columns the column footer prints as each row's column starts. A column header
    // that found no room there has ended the page, the footer printed on it before it went: it is
    // not printed again afterwards, onto the page that follows.
    // The band the loop goes on with holds a section waiting for a fresh page: this page is the
    // section's once it prints, and the report's column footer has no place on it (its own section
    // begun here would wait behind the other's pages and go on from there, its label lost with the
    // page handed over). The footer stays due, to print as the column ends on a page still the
    // report's. So on a page begun bare for a section, wherever it waits (in the title or the page
    // header, or in a row of a child report there): the footer's own section would find that page
    // fresh and, printing nothing, give it the report's top, and the waiting section's rows then
    // take it with the report's records printed onto them.
    const bool pageMayBeSections =
        m_sectionPageBare ||
        (savedList >= blGroupHeader && savedList <= blGroupFooter &&
         (sectionWaitsIn(blGroupHeader) || sectionWaitsIn(blDetail) || sectionWaitsIn(blGroupFooter)));
    if (m_columnFooterDue && !m_pageEnded && !pageMayBeSections) {
        const TppPrintArea area = PrintArea();
        workColumnFooter();
        SetPrintArea(area.Left, area.Top, area.Right, area.Bottom);
        m_columnFooterDue = false;
    }
    m_columnFooterDue = m_columnFooterDue && !m_pageEnded;
    m_currentBandList = savedList;
    m_currentBandIndex = savedIndex;
    if (footersDue && m_pageEnded) {
        m_currentBandList = blGroupFooter;
        m_currentBandIndex = 0;
    }
}

bool TppEngine::printsBetweenRows(int aList) const
{
    // A group band is as wide as a column, but in columns filled across it starts and ends the
    // rows of its group's records: it stands in a row of its own, in the first column. The
    // summary spans the page below the last row.
    return m_multiColumn && detailLeftToRight() &&
           (aList == blGroupHeader || aList == blGroupFooter || aList == blSummary);
}

TppEngine::RowPlace TppEngine::endRowOfColumns(int aList)
{
    const RowPlace row{CurrentColumn(), PrintArea(), m_columnTop, m_rowBottom, GetPageHasContent()};
    if (CurrentColumn() == 0)
        return row;
    const int top = std::max(m_rowBottom, PrintArea().Top);
    int left = 0;
    int right = 0;
    if (!columnPosition(1, left, right))
        return row;
    // Across the columns a row's later column starts for the next record before that record's
    // breaks are known, and the column's start cues the group headers printed again at a column's
    // top. The breaks' footers and headers end the row instead and stand in a row of their own: no
    // column's top, so no header of a group going on prints again there (below an inner footer,
    // as the next row began). Such a header prints again where a page (or its first column) starts:
    // left at this row, it would end the page with the next record's header still to come, when
    // that header begins a new page, and the record going on there would stand under no header.
    if (CurrentColumn() > 1)
        ExcludePrintingBands(pbColumnHeader);
    const bool explicitPositions = Report()->StoredColumnPositions() && Report()->StoredColumnPositions()->count() > 0;
    if (aList == blSummary) {
        if (TppPageDef *pageDef = Page()->PageDef())
            left = pageDef->mmMarginLeft();
    } else if (!explicitPositions) {
        right = left + Report()->mmColumnWidth();
    }
    SetCurrentColumn(1);
    SetPrintArea(left, top, right, top);
    m_columnTop = top;
    m_rowBottom = top;
    // The row stands below the page's earlier rows: a page holding their records is no fresh page
    // for it, though its last columns held only the frame (their record's band freed meanwhile).
    if (m_rowsAboveHoldContent && !GetPageHasContent())
        SetPageHasContent(true);
    return row;
}

void TppEngine::backToRow(const RowPlace &aPlace)
{
    SetCurrentColumn(aPlace.column);
    SetPrintArea(aPlace.area.Left, aPlace.area.Top, aPlace.area.Right, aPlace.area.Bottom);
    m_columnTop = aPlace.top;
    m_rowBottom = aPlace.bottom;
    if (GetPageHasContent() != aPlace.hadContent)
        SetPageHasContent(aPlace.hadContent);
}

bool TppEngine::nextColumnFits()
{
    TppCustomReport *report = Report();
    if (CurrentColumn() >= report->Columns())
        return false;
    // A column the positions do not name stops the run here, before the page ends.
    int left = 0;
    int right = 0;
    return columnPosition(CurrentColumn() + 1, left, right);
}

void TppEngine::endColumn()
{
    TppCustomReport *report = Report();
    m_columnBreakPending = true;
    bool pageMustEnd = false;
    if (auto *header = dynamic_cast<TppGroupHeaderBand *>(m_currentBand))
        pageMustEnd = header->Group() && header->Group()->NewPage() && !header->Group()->NewColumn();
    // A section of a subreport prints whole pages: the page it waits for, hands over or ends on
    // has no further column for the report's bands.
    // A band out of room before the page's first column began (the page header, the title, a
    // child in them running over the page) spans the columns: the page is full.
    pageMustEnd = pageMustEnd || CurrentColumn() == 0 || detailLeftToRight() || PageHandedOver() ||
                  (EngineState() & (esSubReportStart | esSubReportPrint | esSubReportContinue));
    vcl::StringList *positions = report->StoredColumnPositions();
    if (CurrentColumn() > 0 && positions && positions->count() > 0 && CurrentColumn() == positions->count())
        pageMustEnd = true;
    const bool nextFits = nextColumnFits();
    // A page of the page style's record ends after its one pass over the lists.
    pageMustEnd = pageMustEnd || !nextFits || CurrentColumn() == report->Columns() ||
                  (DataDone() && m_currentBandList > blGroupFooter) ||
                  (detailListAwaitsNoRecord() && pageStylePipeline());
    if (pageMustEnd) {
        titleAfterHeaderSection();
        savePageEndPositions();
    }
    const bool backedUp = m_recordEventPending;
    if (m_recordEventPending) {
        givePendingRecordBack();
        SetReAdvance(nextFits && !pageMustEnd);
    }
    // Across the columns the footer printed as the column started, unless the column's header
    // ended the column before it could. A page full before its first column began (a title and
    // header leaving no room below them) has its first column's footer all the same, as when the
    // records fill the columns top to bottom.
    if (!detailLeftToRight() || m_columnFooterDue || CurrentColumn() == 0) {
        m_columnFooterDue = false;
        workColumnFooter();
    }
    pageMustEnd = columnFooterGoesOnToSection(pageMustEnd, backedUp) || pageMustEnd;
    if (pageMustEnd) {
        if (TppPageDef *pageDef = Page()->PageDef()) {
            const TppPrintArea area = PrintArea();
            SetPrintArea(pageDef->mmMarginLeft(), area.Top, pageDef->mmWidth() - pageDef->mmMarginRight(), area.Bottom);
        }
        endPage();
    }
}

bool TppEngine::columnFooterGoesOnToSection(bool aPageEnds, bool aBackedUp)
{
    // A section in the column footer waits for a fresh page: the page it ends goes out as it is,
    // its other columns left empty (a section prints whole pages), and the section's pages follow
    // it, begun from the column footer's list. They print the details of the column's last
    // record, which the data stands on now: the page's end is stored again there, the report
    // going on after the section's last page with the record after it.
    if (m_pageEnded)
        return false;
    // The engine's note of a section waiting for its page is one for all sections: another that
    // printed since the footer's began (the record's own, finding nothing to print) cleared it.
    // The footer's section still waits, and its pages follow this one.
    if (sectionAwaitsPageIn(blColumnFooter))
        IncludeEngineState(esSubReportStart);
    if (!footerGoingOnToSection(blColumnFooter))
        return false;
    if (!aPageEnds)
        titleAfterHeaderSection();
    if (aBackedUp)
        SetReAdvance(true);
    m_columnFooterGoesOnToSection = true;
    // The report's own bands may have ended here: the run then ends with the section's last page.
    m_footerSectionEndsReport = LastPage();
    SetLastPage(false);
    savePageEndPositions();
    // Stored again with the section waiting, for the pages made after this one (the page's state
    // was stored before the column footer started it).
    if (m_pageStateSaved) {
        m_positionsSaved = true;
        DoSavePageState();
    }
    return true;
}

void TppEngine::workColumnFooter()
{
    IncludePrintingBands(pbColumnFooter);
    // A section's page has the section's bands only, and keeps no room at its foot for the
    // report's column footer: that prints on the report's own pages.
    if (!pageIsSections())
        workList(blColumnFooter, 0, false);
    Report()->DoOnEndColumn();
    ExcludePrintingBands(pbColumnFooter);
}

int TppEngine::headersAbove(int aList, const TppBand *aBand) const
{
    if (aList == blDetail)
        return int(m_lists[blGroupHeader].size());
    if (aList == blGroupHeader)
        return std::max(0, int(m_lists[blGroupHeader].indexOf(aBand)));
    if (aList != blGroupFooter)
        return 0;
    // A footer's own group's header prints again above it only where the footer has no header of
    // its own group to follow (an orphaned footer's).
    const auto *footer = dynamic_cast<const TppGroupBand *>(aBand);
    const TppGroup *group = footer ? footer->Group() : nullptr;
    return group ? std::max(0, group->GroupNo() + (group->HeaderForOrphanedFooter() ? 1 : 0)) : 0;
}

void TppEngine::reprintOuterHeaders(int aCount)
{
    if (aCount <= 0)
        return;
    // The headers of the outer groups, as a list of their own. A handler may free a header as it
    // prints (any of them): the whole list comes back without the headers gone.
    const QList<TppBand *> all = m_lists[blGroupHeader];
    std::vector<uint64_t> serials;
    for (TppBand *band : all)
        serials.push_back(band->serial());
    const QList<TppBand *> outer = all.mid(0, aCount);
    m_lists[blGroupHeader] = outer;
    const int savedList = m_currentBandList;
    const int savedIndex = m_currentBandIndex;
    m_currentBandList = blGroupHeader;
    // A page the reprinted headers end (a child report in one longer than the rest of the page)
    // goes on at the band they print above, not at the group headers: the records of the break
    // would print again, and that band never. The headers print as reprints, whatever break is
    // pending: that break's header prints after the footers.
    auto reprintOnly = [&outer, &all, &serials](bool aValue) {
        for (int i = 0; i < outer.size(); ++i)
            if (auto *header = dynamic_cast<TppGroupHeaderBand *>(outer.at(i)); header && vcl::Component::isAlive(all.at(i), serials[i]))
                header->SetReprintOnly(aValue);
    };
    {
        const int resumeList = std::exchange(m_resumeBandList, savedList);
        const int resumeIndex = std::exchange(m_resumeBandIndex, savedIndex);
        reprintOnly(true);
        const auto resumed = qScopeGuard([this, &reprintOnly, resumeList, resumeIndex] {
            m_resumeBandList = resumeList;
            m_resumeBandIndex = resumeIndex;
            reprintOnly(false);
        });
        workList(blGroupHeader, 0, false);
    }
    m_currentBandList = savedList;
    m_currentBandIndex = savedIndex;
    QList<TppBand *> left;
    for (int i = 0; i < all.size(); ++i)
        if (vcl::Component::isAlive(all.at(i), serials[i]) && (i >= aCount || m_lists[blGroupHeader].contains(all.at(i))))
            left << all.at(i);
    m_lists[blGroupHeader] = left;
}

void TppEngine::reprintHeadersOverFooters()
{
    reprintOuterHeaders(headersAbove(blGroupFooter, m_lists[blGroupFooter].value(m_currentBandIndex)));
    ExcludePrintingBands(pbReprints);
    // A reprinted header with no room ended the column (or page): the footers go on in the next.
    if (m_pageEnded || m_columnBreakPending)
        return;
    const int from = m_currentBandIndex;
    const bool out = workList(blGroupFooter, from, true);
    TppGroup *lastGroup = nullptr;
    if (auto *footer = dynamic_cast<TppGroupBand *>(m_lists[blGroupFooter].value(m_currentBandIndex)))
        lastGroup = footer->Group();
    if (!out) {
        m_currentBandList = DataDone() ? int(blSummary) : int(blGroupHeader);
        m_currentBandIndex = 0;
    }
    resetGroupBreakValues();
    if (lastGroup && !lastGroup->NewPage())
        ResumeTraversal();
}

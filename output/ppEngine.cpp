// output/ppEngine.cpp
// The page engine: band lists, the page loop, page start and end, page numbers and the reports
// without data. Passes, requests and columns are in ppEngine_Request.cpp; data traversal and the
// page-state record in ppEngine_Traversal.cpp.
#include "output/ppEngine.h"

#include "core/CoreUnits.h"
#include "core/ppBandKinds.h"
#include "core/ppComm.h"
#include "core/ppDevice.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPrintRunIntf.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/OutputUnits.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/ClassBuilder.h"

#include <QMap>
#include <QScopeGuard>
#include <algorithm>
#include <functional>

VCL_DEFINE_CLASS(TppEngine)

namespace {
// UI text of the message printed on a page without data.
constexpr int kNoDataText = 1034;
// The no-data message's box, screen pixels.
constexpr int kNoDataTextHeight = 18;
constexpr int kNoDataTextWidth = 110;

// A page that ends this many times in a row with the band lists, the data and the current band's
// continuation exactly where they were makes no progress and never will.
constexpr int kMaxStalledPages = 3;

// Rounds of the group header, detail and group footer lists that come one after the other on a
// page with nothing printed, no record moved and no occasion changed, make no progress and never
// will. (Not just one: a user's event may change a band at its next print.)
constexpr int kMaxStalledRounds = 100;

// The least time between two turns of the event loop while pages generate.
constexpr qint64 kMessageIntervalMs = 15;

TppCustomBand *customBand(TppBand *aBand) { return dynamic_cast<TppCustomBand *>(aBand); }
} // namespace

TppHeldBookmark::~TppHeldBookmark()
{
    if (m_pipeline && m_bookmark)
        m_pipeline->FreeBookmark(m_bookmark);
}

// ---- life -----------------------------------------------------------------------------------------------

void TppEngine::create(vcl::Component *aOwner)
{
    m_pageRequest = vcl::make<TppPageRequest>();
    inherited::create(aOwner);
    SetCacheRecordSize(kCacheRecordSize);
    // A pipeline that closes takes its bookmarks with it.
    EventSet().set(ciPipelineClose);
}

void TppEngine::destroy()
{
    releasePipelines(false);
    m_cachedBookmarks.clear();
    m_bookmarkData.Clear();
    vcl::freeAndNil(m_pageRequest);
    inherited::destroy();
}

// ---- page numbers and page bottom ----------------------------------------------------------------------

TppPageDef *TppEngine::measuredPageDef() const
{
    TppCustomReport *report = Report();
    TppPageDef *pageDef = Page()->PageDef() ? Page()->PageDef() : report->GetPageDef();
    // A page a section handed over is laid out on the child's own page setup, which may be taller
    // than the report's: the report's bands that follow on it are measured on the report's page,
    // as the band that held the section was when it took the rest of the page. Else they would
    // find room below the section's last rows, on the section's page.
    if (PageHandedOver() && isMainReportEngine())
        pageDef = report->GetPageDef();
    return pageDef;
}

int TppEngine::GetPageBottom() const
{
    if (!Report())
        throw vcl::Exception(QStringLiteral("TppEngine.GetPageBottom: No Report assigned to this engine."));
    TppPageDef *pageDef = measuredPageDef();
    if (!pageDef)
        return 0;
    int bottom = pageDef->mmHeight() - pageDef->mmMarginBottom();
    for (int list : {int(blColumnFooter), int(blFooter)})
        for (TppBand *band : m_lists[list])
            if (band->Visible())
                bottom -= band->mmHeight();
    return bottom - m_roomKeptForHeader;
}

TppBand *TppEngine::BandThatNeverFits(TppBand *aStoppedAt) const
{
    // The foot bands keep their room on every page, from the bottom up: the page footer at the
    // foot, the column footers above it. One that reaches the top of the page body (a page made
    // smaller after the layout) leaves no room to any band above it: the header, or the first
    // record, found none only because of it, and would on no page.
    TppPageDef *pageDef = Report() ? measuredPageDef() : nullptr;
    if (!pageDef)
        return aStoppedAt;
    int bottom = pageDef->mmHeight() - pageDef->mmMarginBottom();
    for (int list : {int(blFooter), int(blColumnFooter)})
        for (TppBand *band : m_lists[list])
            if (band->Visible() && band->mmHeight() > 0) {
                bottom -= band->mmHeight();
                if (bottom <= pageDef->mmMarginTop())
                    return band;
            }
    return aStoppedAt;
}

namespace {
bool titleOnPageOfItsOwn(TppCustomReport *aReport)
{
    auto *title = dynamic_cast<TppTitleBand *>(aReport ? aReport->GetBand(btTitle, 0) : nullptr);
    return title && title->NewPage();
}
} // namespace

int TppEngine::GetPageNo() const
{
    if (AbsolutePageNo() == 1 && titleOnPageOfItsOwn(Report()))
        return AbsolutePageNo();
    if (Busy() && PageNumberGroup())
        return PageNumberGroup()->PageNo();
    return AbsolutePageNo();
}

int TppEngine::GetPageCount() const
{
    // One pass knows no page past the one it makes: its pages count the pages made so far, also
    // when one is made again after the run counted them all (a page asked again, a second print),
    // as the first run made it.
    const bool onePass = Busy() && !isTwoPass();
    if (AbsolutePageNo() == 1 && titleOnPageOfItsOwn(Report()))
        return PageNumberGroup() || onePass ? AbsolutePageNo() : AbsolutePageCount();
    if (Busy() && PageNumberGroup()) {
        const TppGroup *group = PageNumberGroup();
        return onePass ? std::min(group->PageCount(), group->PageNo()) : group->PageCount();
    }
    return onePass ? std::min(AbsolutePageCount(), AbsolutePageNo()) : AbsolutePageCount();
}

bool TppEngine::GetPageHasContent() const
{
    if (m_pageHasContentOwn)
        return true;
    // The page of a fixed box is the box, on every page alike (going over all its data) or on
    // every printing (its child's first page, made again for each record): what the page around
    // it holds leaves it as fresh as it gets, as it is under a page's first record.
    if (ppInFixedBox(Report()))
        return false;
    TppCustomReport *parent = Report() ? Report()->ParentReport() : nullptr;
    return parent && parent->Engine() && parent->Engine()->GetPageHasContent();
}

void TppEngine::SetPageHasContent(bool aValue)
{
    // The page style lies behind the page and puts no content on it, not even the page a section
    // in it hands over: a section in the detail waiting for a fresh page would else wait for ever,
    // the page style's section taking every page before it.
    if (aValue && m_currentBandList == blPageStyle)
        return;
    m_contentRepeatsOnNext = false;
    m_frameHeads.clear();
    m_pageHasContentOwn = aValue;
    inherited::SetPageHasContent(aValue);
    TppCustomReport *parent = Report() ? Report()->ParentReport() : nullptr;
    if (!aValue || !parent || !parent->Engine())
        return;
    TppCustomEngine *parentEngine = parent->Engine();
    const int list = parentEngine->GetCurrentBandList();
    if (list == blPageStyle || list == blHeader || list == blTitle || list == blColumnHeader)
        return;
    // What a child prints in a group header is the header's: frame where the header is reprinted
    // at a later page's or column's top (it repeats there), as the header's own components are.
    // Counted as content, a header reprinted with rows running over the column would leave every
    // column after it holding content, and a band below it that fits no column would be refused
    // on each of them for ever instead of printing cut where no column gives it more room.
    TppBand *parentBand = parentEngine->GetCurrentBand();
    const auto *parentPages = dynamic_cast<const TppEngine *>(parentEngine);
    const auto *header = dynamic_cast<const TppGroupHeaderBand *>(parentBand);
    if (list == blGroupHeader &&
        (groupReprintsOnPage(parentBand) ||
         (parentPages && header && header->Reprinting() && parentPages->groupHeaderPrintsAgain(parentBand))))
        return;
    parentEngine->SetPageHasContent(true);
}

bool TppEngine::groupReprintsOnPage(TppBand *aBand) const
{
    auto *groupBand = dynamic_cast<TppGroupBand *>(aBand);
    return groupBand && groupBand->Group() && groupBand->Group()->ReprintOnSubsequentPage();
}

int TppEngine::NextPageTopBelowRepeats(const TppBand *aAsking) const
{
    if (!m_contentRepeatsOnNext)
        return -1;
    int top = m_repeatsFrom + m_repeatedHeight;
    // A group header breaking its group takes the place of the header of the group it ends, and
    // of those within it: on the next page it prints where they would have printed again.
    auto *header = dynamic_cast<const TppGroupHeaderBand *>(aAsking);
    if (const int group = header && !header->Reprinting() ? header->GroupIndex() : -1; group >= 0)
        for (const FrameHead &head : m_frameHeads)
            if (head.group >= group)
                top -= head.counted;
    return top;
}

void TppEngine::endFrameHeadsFrom(int aGroup)
{
    for (qsizetype i = m_frameHeads.size() - 1; i >= 0; --i)
        if (m_frameHeads.at(i).group >= aGroup) {
            m_repeatedHeight -= m_frameHeads.at(i).counted;
            m_frameHeads.removeAt(i);
        }
}

bool TppEngine::groupHeaderPrintsAgain(TppBand *aBand) const
{
    auto *groupBand = dynamic_cast<TppGroupBand *>(aBand);
    const TppGroup *group = groupBand ? groupBand->Group() : nullptr;
    return group && (group->ReprintOnSubsequentPage() || (m_multiColumn && group->ReprintOnSubsequentColumn()));
}

void TppEngine::Stop()
{
    SetDataDone(true);
    IncludePrintingBands(pbGroupFooter | pbSummary);
}

void TppEngine::PageLimitReached()
{
    SetDataDone(true);
    SetLastPage(true);
    IncludePrintingBands(pbGroupFooter | pbSummary);
}

// ---- band lists ------------------------------------------------------------------------------------------

void TppEngine::buildBandLists()
{
    TppCustomReport *report = Report();
    if (report->BandCount() == 0)
        report->CreateDefaultBands();
    for (QList<TppBand *> &list : m_lists)
        list.clear();
    QMultiMap<QString, TppBand *> keys;
    for (int i = 0; i < report->BandCount(); ++i)
        keys.insert(report->Bands(i)->GetRank(), report->Bands(i));
    // A child subreport prints inside its parent's page, whose own header and footer stand there:
    // its report's page bands are left out for the run (their stored Visible is not touched).
    auto *child = dynamic_cast<TppChildReport *>(report);
    const bool pageBandsHidden = child && report->PrintingAsSubReport() && child->SubReport() &&
                                 child->SubReport()->HidesPageBands();
    for (TppBand *band : std::as_const(keys)) {
        const int occasions = band->GetPrintOccasions();
        int list = -1;
        if (occasions & 1)
            list = blTitle;
        else if (occasions & 64)
            list = blGroupHeader;
        else if ((occasions & 4) && dynamic_cast<TppPageStyle *>(band))
            list = blPageStyle;
        else if ((occasions & 4) && dynamic_cast<TppPageBand *>(band))
            list = blHeader;
        else if (occasions & 16)
            list = blColumnHeader;
        else if (occasions & 256)
            list = blDetail;
        else if (occasions & 128)
            list = blGroupFooter;
        else if (occasions & 32)
            list = blColumnFooter;
        else if (occasions & 8)
            list = blFooter;
        else if (occasions & 2)
            list = blSummary;
        if (pageBandsHidden && (list == blHeader || list == blFooter))
            list = -1;
        if (list >= 0) {
            m_lists[list].append(band);
            // A band freed while the report prints leaves the lists at once (see forgetBand).
            AddNotify(band);
        }
    }
    pickLastBand();
}

void TppEngine::pickLastBand()
{
    m_lastBand = nullptr;
    for (int list : {int(blSummary), int(blGroupFooter), int(blDetail)})
        if (!m_lists[list].isEmpty()) {
            m_lastBand = m_lists[list].last();
            break;
        }
}

void TppEngine::forgetBand(TppBand *aBand)
{
    bool listed = false;
    for (int list = 0; list < kBandListCount; ++list) {
        const qsizetype at = m_lists[list].indexOf(aBand);
        if (at < 0)
            continue;
        listed = true;
        m_lists[list].removeAt(at);
        // The loop's place stays on the band that came after it.
        if (list == m_currentBandList && at < m_currentBandIndex)
            --m_currentBandIndex;
    }
    if (m_currentBand == aBand)
        m_currentBand = nullptr;
    if (m_lastBand == aBand)
        pickLastBand();
    // The band the page was begun for went before it asked for its place here: the page stays
    // taken for its record. While the page's top prints, a section there judges the page by that
    // top alone, as on any page; the page is in use once the top is done.
    if (aBand == m_recordsPageBand) {
        m_recordsPageBand = nullptr;
        m_recordsPageBandFreed = true;
        const bool topPrinting = m_currentBandList == blPageStyle || m_currentBandList == blHeader ||
                                 m_currentBandList == blTitle;
        if (m_pageTopDone && !topPrinting && !m_pageEnded)
            SetPageHasContent(true);
    }
    m_commandBands.removeIf([aBand](const auto &aEntry) { return aEntry.value() == aBand; });
    m_headerRoomOnPage.remove(aBand);
    if (listed)
        runChanged();
}

void TppEngine::runChanged()
{
    // The cached page states name what went: the next run starts afresh (after the request that
    // prints now, which goes on with what is left).
    if (Report() && !Report()->hasState(vcl::csDestroying))
        Report()->ResetCaches();
}

void TppEngine::forgetGroup(TppGroup *aGroup)
{
    if (KeepTogetherGroup() == aGroup)
        SetKeepTogetherGroup(nullptr);
    if (PageNumberGroup() == aGroup)
        SetPageNumberGroup(nullptr);
}

void TppEngine::pickSpecialGroups()
{
    TppCustomReport *report = Report();
    SetPageNumberGroup(nullptr);
    SetKeepTogetherGroup(nullptr);
    for (int i = 0; i < report->GroupCount(); ++i) {
        TppGroup *group = report->Groups(i);
        group->Init();
        // A group freed while the report prints is forgotten at once (see forgetGroup).
        AddNotify(group);
        if (!PageNumberGroup() && group->NewPage() && group->ResetPageNo())
            SetPageNumberGroup(group);
    }
    for (int i = report->GroupCount() - 1; i >= 0; --i) {
        TppGroup *group = report->Groups(i);
        if (!KeepTogetherGroup() && group->KeepTogether() && !group->NewPage()) {
            // An outer group that starts on a new page already keeps its inner groups whole as far
            // as a page can; a group inside it cannot be kept together as well.
            bool outerNewPage = false;
            for (int j = i + 1; j < report->GroupCount(); ++j)
                outerNewPage = outerNewPage || report->Groups(j)->NewPage();
            if (!outerNewPage)
                SetKeepTogetherGroup(group);
        }
    }
}

// ---- the page loop ---------------------------------------------------------------------------------------

void TppEngine::generatePages()
{
    SetDonePrinting(false);
    SetCancelled(false);
    SetLastPage(false);
    StartReport();
    chooseFirstPage();
    while (!DonePrinting() && !Cancelled()) {
        SetUsedHeight(0);
        recountBeforePage();
        startPass();
        SetSectionPageMade(false);
        // A main report's page goes on from the watch the page before it left, whichever request
        // makes it. A child report's engine makes one page for each request of its subreport: its
        // pages are watched over its run (StartReport).
        if (!Report()->PrintingAsSubReport())
            resumeStallWatch();
        generatePage();
        recountAfterAFree();
        watchForStall();
        checkEndOfPass();
        if (!DonePrinting())
            chooseNextPage();
        processMessages();
    }
}

void TppEngine::restartStallWatch()
{
    // What an earlier run left is no repeat of this one's pages: a page 1 made by a new
    // run is not a repeat of the last run's page 1 (a section whose pages are made again starts its
    // child report again each time), and a child report that starts again on every page of its
    // parent (in a page footer, say) makes the same first page each time, and would else be
    // stopped as stalled after a few of them, or a few prints.
    m_watchedPage = 0;
    m_watchedFingerprint.clear();
    m_stalledPages = 0;
    m_groupHeaderGoneOn = 0;
    m_idlePages = 0;
    m_sectionReaches.clear();
}

void TppEngine::resumeStallWatch()
{
    // The page 1 of a run repeats nothing; a later page is watched as it was when the run made it
    // first: a request that goes on past the pages made so far (Last after the first page) counts
    // the pages that repeated before it, and a page made again counts what it counted then.
    const int before = AbsolutePageNo() - 1;
    if (before < 1 || before >= int(m_pageWatches.size())) {
        restartStallWatch();
        return;
    }
    const PageWatch &watch = m_pageWatches[size_t(before)];
    // How far the sections got was learned on the pages made last, not on those before this one.
    if (before != m_watchedPage)
        m_sectionReaches.clear();
    m_watchedPage = before;
    m_watchedFingerprint = QList<int>(watch.fingerprint.begin(), watch.fingerprint.end());
    m_stalledPages = watch.stalledPages;
    m_groupHeaderGoneOn = watch.groupHeaderGoneOn;
    m_idlePages = watch.idlePages;
}

void TppEngine::watchForStall()
{
    // The band the loop stopped at: the summary's too, whose child report may go on over many
    // pages once the data has ended; the title while it is not done (it ended the page before the
    // loop began, a child in it running over pages): it places its rows there, and it prints once
    // a run, so its pages end.
    TppBand *stoppedAt = nullptr;
    if ((PrintingBands() & pbTitle) && !m_lists[blTitle].isEmpty())
        stoppedAt = m_lists[blTitle].value(0);
    else if (m_currentBandList >= 0 && m_currentBandList < kBandListCount)
        stoppedAt = m_lists[m_currentBandList].value(m_currentBandIndex);
    TppCustomBand *band = customBand(stoppedAt);
    QList<int> fingerprint = {m_currentBandList,
                              m_currentBandIndex,
                              m_reportPipeline ? m_reportPipeline->TraversalCount() : 0,
                              m_detailPipeline ? m_detailPipeline->TraversalCount() : 0,
                              DataDone(),
                              band ? band->PartialAdjustment() : 0,
                              GetPageHasContent(),
                              bandsPerRecordCount(),
                              pageStyleRecord(),
                              0};
    // A page header whose child runs on over pages moves on by a page of the child each page,
    // though nothing of the report's own moves: its pages are told apart by how many pages in a row
    // the header has gone on, and a child that starts again with every page it ends on (a header
    // over records that never fit below it) repeats the page that many pages back.
    const bool headerGoesOn = std::any_of(m_lists[blHeader].begin(), m_lists[blHeader].end(),
                                          [](TppBand *aHeader) { return customBand(aHeader) && customBand(aHeader)->OverFlow(); });
    const bool afterWatched = AbsolutePageNo() == m_watchedPage + 1 && m_watchedFingerprint.size() == kFingerprintSize;
    fingerprint.last() = headerGoesOn ? (afterWatched ? m_watchedFingerprint.last() : 0) + 1 : 0;
    // A band that placed something made progress, however alike its pages look: a memo or a
    // subreport continuing over many pages of one record. So do the repeats of one record
    // (BandsPerRecord), counted in the fingerprint.
    // A run with a page limit ends by itself: pages of details printed again and again before it
    // (a sheet of one outline repeated, AutoStop off and no data) are what was asked for.
    // A section's page is its own: its child report's engine watches its pages, while the band
    // that holds the section stands still for as many pages as the section has.
    // What a band places is more than the room kept below it (its bottom offset) and more than
    // what it prints again on every page it goes on over (a frame reprinted on overflow), and a band
    // stopped part-way that placed nothing (its continuation starts at its top) placed nothing
    // however far its components moved the running position. One that placed components of its
    // own did, though what it still holds stands at its top: a record's texts printed above a
    // section that waits for a page of its own, beside a rich text at the band's top that prints
    // after the section (the page before, refused its room, looks the same to the watch).
    // It is placed on this page only when the band printed on it: a page ended before the loop
    // reached the band (a section in the page header taking the page over) leaves the band with
    // the space its last printing, on an earlier page, used.
    // Nor is a group header reprinted from its start at the page's (or a column's) top: it places
    // what every page of its group repeats, and a page that stops there, holding nothing else
    // new, moved nothing on (a reprinted header whose child runs over the column, leaving the
    // band below it no room in any column).
    // The title prints once a run: what it placed on the page is progress also where it ended there
    // and the loop stopped at a band after it (the title's last part, below a page header whose
    // child ran over the pages before).
    const auto *reprintedHeader = dynamic_cast<const TppGroupHeaderBand *>(band);
    const TppEngine *main = mainEngine();
    // Nor did the title place anything on a page a section in the page header took over: its print
    // went with the section's page, and it prints again on the next page, above the header whose
    // section takes that page over too (a header that never leaves the report a page of its own).
    const bool titleWentWithSection = m_titleWentWithSection && band && m_lists[blTitle].contains(band);
    const int pageNow = AbsolutePageNo();
    const auto placedHere = [pageNow](const TppCustomBand *aBand) {
        return aBand->PagePrinted() == pageNow && aBand->SpaceUsed() > aBand->mmBottomOffset() &&
               !(aBand->PartialGeneration() && aBand->PartialAdjustment() == 0 && !aBand->PlacedAfresh()) &&
               !aBand->PlacedOnlyReprints();
    };
    const bool bandPlaced = band && !titleWentWithSection && placedHere(band);
    // What moves the report on whatever its band placed: the title still printing, a record on a
    // page of a report that limits its pages, a section's page made.
    const bool elsewhere = titleBottom() > 0 || (Report()->PageLimit() > 0 && DetailOnPage()) ||
                           (main ? main : this)->SectionPageMade();
    // A group header printed again above the band the loop stopped at (a footer waiting for room)
    // whose child runs on over this page, placing rows it never placed before, moves the report on
    // as the band itself would: the footer prints once the child has ended.
    const bool headerRanOn = std::any_of(m_lists[blGroupHeader].begin(), m_lists[blGroupHeader].end(), [band, &placedHere](TppBand *aHeader) {
        const auto *header = dynamic_cast<const TppGroupHeaderBand *>(customBand(aHeader));
        return header && header != band && header->OverFlow() && !header->ReprintedFromItsStart() && placedHere(header);
    });
    const bool progressed =
        (bandPlaced && !(reprintedHeader && reprintedHeader->ReprintedFromItsStart())) || headerRanOn || elsewhere;
    // A group header printed again goes on over the pages after it with what it placed when it
    // printed there before (a child it holds starts again from its first row): those pages move
    // the report on only once the header is done and a band after it places something. The watch
    // over stalled pages counts them as progress, as it does the header's own pages going on; a
    // round of them that comes back to where it began is not (see roundMovingNothing).
    const bool movedOn = (bandPlaced && !(reprintedHeader && reprintedHeader->Reprinting())) || elsewhere;
    const bool groupHeaderGoesOn = std::any_of(m_lists[blGroupHeader].begin(), m_lists[blGroupHeader].end(),
                                               [](TppBand *aHeader) { return customBand(aHeader) && customBand(aHeader)->OverFlow(); });
    if (!Report()->PrintingAsSubReport())
        forgetSectionReaches(progressed);
    // Only the page after the last one watched repeats it: a page made again from the cache is
    // the page it was. It repeats the page before it, or one of the few before that: pages that
    // only take turns (a group header alone, then a band that places nothing; a header whose
    // child starts again over two pages, then a detail with no room) move nothing either.
    const int page = AbsolutePageNo();
    bool turnBack = false;
    for (int back = 2; back <= kTurnPages && !turnBack; ++back)
        turnBack = !Report()->PrintingAsSubReport() && page > back && page - back < int(m_pageWatches.size()) &&
                   fingerprint.size() == kFingerprintSize &&
                   std::equal(fingerprint.begin(), fingerprint.end(), m_pageWatches[size_t(page - back)].fingerprint.begin());
    // A page header whose child starts again only after running on over more pages than that
    // repeats the page as far back as its last run over the pages began before this one's.
    if (!turnBack && !Report()->PrintingAsSubReport() && fingerprint.size() == kFingerprintSize)
        if (const int back = headerRunBack(page, fingerprint.last()); back > kTurnPages && page - back < int(m_pageWatches.size()))
            turnBack = std::equal(fingerprint.begin(), fingerprint.end(), m_pageWatches[size_t(page - back)].fingerprint.begin());
    const bool afterLast = page == m_watchedPage + 1;
    const bool repeated = afterLast && (fingerprint == m_watchedFingerprint || turnBack);
    m_stalledPages = (repeated && !LastPage() && !progressed) ? m_stalledPages + 1 : 0;
    m_groupHeaderGoneOn = groupHeaderGoesOn ? (afterLast ? m_groupHeaderGoneOn : 0) + 1 : 0;
    m_idlePages = (!LastPage() && !movedOn) ? (afterLast ? m_idlePages : 0) + 1 : 0;
    m_watchedPage = AbsolutePageNo();
    m_watchedFingerprint = std::move(fingerprint);
    int round = 0;
    if (!Report()->PrintingAsSubReport() && m_watchedPage > 0 && m_watchedFingerprint.size() == kFingerprintSize) {
        if (int(m_pageWatches.size()) <= m_watchedPage)
            m_pageWatches.resize(size_t(m_watchedPage) + 1);
        PageWatch &watch = m_pageWatches[size_t(m_watchedPage)];
        std::copy(m_watchedFingerprint.begin(), m_watchedFingerprint.end(), watch.fingerprint.begin());
        watch.stalledPages = m_stalledPages;
        watch.groupHeaderGoneOn = m_groupHeaderGoneOn;
        watch.idlePages = m_idlePages;
        round = roundMovingNothing(m_watchedPage);
    }
    // Pages whose title went with the page header's section stall at that header: it is the band
    // that never leaves the report a page of its own.
    TppBand *holding = band;
    if (titleWentWithSection)
        for (TppBand *header : m_lists[blHeader])
            if (const TppCustomBand *printed = customBand(header); printed && printed->PagePrinted() == page) {
                holding = header;
                break;
            }
    if (m_stalledPages >= kMaxStalledPages)
        StopNeverFits(bandHoldingStall(holding, m_stalledPages));
    else if (round > 0)
        StopNeverFits(bandHoldingStall(holding, round - 1));
}

int TppEngine::roundMovingNothing(int aPage) const
{
    // A round of pages that moved nothing on, each the same as the page a round before it, goes
    // round again for ever: a group header printed again whose child runs on over the pages of the
    // round, and a band after it that finds no room on the last of them. It is seen once it has
    // come round whole, also in how far the header had gone on over its pages: the page after it
    // makes the round again. Rounds no group header goes on over (a section started again for a
    // record printed again), and a page the same as the one before it, are the watch over stalled
    // pages' own, which waits for a few of them.
    const auto same = [this](int aLater, int aEarlier) {
        const PageWatch &now = m_pageWatches[size_t(aLater)];
        const PageWatch &before = m_pageWatches[size_t(aEarlier)];
        return now.fingerprint == before.fingerprint && now.groupHeaderGoneOn == before.groupHeaderGoneOn;
    };
    if (aPage >= int(m_pageWatches.size()))
        return 0;
    for (int length = 2; length <= kTurnPages && length <= m_idlePages && 2 * length <= aPage; ++length) {
        bool round = true;
        bool headerWentOn = false;
        for (int p = aPage; round && p > aPage - length; --p) {
            round = same(p, p - length);
            headerWentOn = headerWentOn || m_pageWatches[size_t(p)].groupHeaderGoneOn > 0;
        }
        if (round && headerWentOn)
            return length;
    }
    return 0;
}

int TppEngine::headerRunBack(int aPage, int aPagesGoneOn) const
{
    // The page header's run over the pages this page is part of began aPagesGoneOn - 1 pages
    // back; the run before it ended on the last page before that where the header went on, after
    // the few pages between that it did not. 0 when there is no run before it.
    if (aPagesGoneOn <= 0)
        return 0;
    const int start = aPage - aPagesGoneOn + 1;
    for (int p = start - 1; p >= 1 && p > start - 1 - kTurnPages; --p) {
        if (p >= int(m_pageWatches.size()))
            return 0;
        const int goneOn = m_pageWatches[size_t(p)].fingerprint[kFingerprintSize - 1];
        if (goneOn > 0) {
            const int back = start - (p - goneOn + 1);
            return back < aPage ? back : 0;
        }
    }
    return 0;
}

void TppEngine::NoteSectionPage(const void *aSection, const std::vector<int> &aRecord, int aPageNo)
{
    // The first page of a run is no going on: a section started again on every page (in the page
    // style) makes that page each time, while the report's own bands may stand still for ever.
    if (aPageNo <= 1)
        return;
    // A page made again from the cache counts as it did when the run made it first. A run with a
    // page limit ends by itself: a detail printed again and again (AutoStop off, no data) starts
    // its section again each time, as was asked for.
    const bool newPage = AbsolutePageNo() == 0 || AbsolutePageNo() > LastCachedPage();
    if (!newPage || Report()->PageLimit() > 0) {
        SetSectionPageMade(true);
        return;
    }
    // A section started afresh for the record it already printed, with nothing else of the report
    // moved since, makes the pages it made for that record again: only a page past them (its rows
    // going on further) moves it on.
    auto reach = std::find_if(m_sectionReaches.begin(), m_sectionReaches.end(),
                              [aSection](const SectionReach &aReach) { return aReach.section == aSection; });
    if (reach != m_sectionReaches.end() && reach->record == aRecord && aPageNo <= reach->page)
        return;
    if (reach == m_sectionReaches.end())
        reach = m_sectionReaches.insert(m_sectionReaches.end(), SectionReach{aSection, {}, 0, false});
    reach->record = aRecord;
    reach->page = aPageNo;
    reach->movedOn = true;
    SetSectionPageMade(true);
}

void TppEngine::forgetSectionReaches(bool aProgressed)
{
    // A page that moved the report on by anything but a section's own pages (a band placed
    // something, another section went on) makes that section's next run no repeat of its last.
    if (aProgressed)
        std::erase_if(m_sectionReaches, [](const SectionReach &aReach) { return !aReach.movedOn; });
    for (SectionReach &reach : m_sectionReaches)
        reach.movedOn = false;
}

std::vector<int> TppEngine::RecordPlace() const
{
    const std::array<int, 6> data = dataPlace();
    std::vector<int> place(data.begin(), data.end());
    place.push_back(bandsPerRecordCount());
    return place;
}

TppBand *TppEngine::bandHoldingStall(TppBand *aStoppedAt, int aPagesBack) const
{
    // Pages that take turns stop at different bands: the one the loop reaches furthest on them,
    // and never gets past, is the band that does not fit (a detail below a page header whose
    // section ends every other page before the loop comes to the detail), not the group header
    // the loop stands at on the page the watch stops. The title the loop is held at, and a child
    // report's pages (watched over its run only), name the band they stopped at.
    if (Report()->PrintingAsSubReport() || (PrintingBands() & pbTitle))
        return aStoppedAt;
    const int page = AbsolutePageNo();
    std::pair<int, int> furthest(-1, -1);
    for (int p = std::max(1, page - aPagesBack); p <= page && p < int(m_pageWatches.size()); ++p) {
        const auto &fingerprint = m_pageWatches[size_t(p)].fingerprint;
        furthest = std::max(furthest, std::pair<int, int>(fingerprint[0], fingerprint[1]));
    }
    if (furthest.first < 0 || furthest.first >= kBandListCount)
        return aStoppedAt;
    TppBand *band = m_lists[furthest.first].value(furthest.second);
    return band ? band : aStoppedAt;
}

void TppEngine::watchRound()
{
    // The page never ends while its lists go round without printing: neither the watch over pages
    // nor the one over the records fetched sees it. Whatever a round prints (an invisible band
    // fires its events and lets its record go) or moves shows in the fingerprint.
    std::array<int, 17> fingerprint{Page()->GetDrawCommandCount(),
                                    PageBandCount(),
                                    ReportBandCount(),
                                    PrintingBands(),
                                    DataDone(),
                                    ReAdvance(),
                                    m_recordEventPending,
                                    CurrentColumn(),
                                    PrintArea().Top,
                                    UsedHeight(),
                                    bandsPerRecordCount()};
    const std::array<int, 6> data = dataPlace();
    std::copy(data.begin(), data.end(), fingerprint.begin() + 11);
    m_stalledRounds = m_roundFingerprint == fingerprint ? m_stalledRounds + 1 : 0;
    m_roundFingerprint = fingerprint;
    if (m_stalledRounds >= kMaxStalledRounds)
        StopNeverFits(m_lists[blDetail].value(0));
}

void TppEngine::generatePage()
{
    DoRestorePageState();
    // Whether this page is the report's last is learned while it is made: one request may make
    // the last page and then an earlier one (pages 2 and 1), and the earlier must not take the
    // last page's word for it (a footer off the last page would leave it as well).
    SetLastPage(false);
    forgetFreedSection();
    // A page of the report's own after its first, begun while the next record's events wait to
    // fire, is that record's. (The first page is the report's, begun before any record; a
    // section's page is the section's.) Putting the data back on the record fires its pipeline's
    // OnTraversal already.
    m_pageTopDone = false;
    m_recordsPageBandFreed = false;
    m_recordsPageBand = AbsolutePageNo() > 1 && (m_recordEventPending || ReAdvance()) &&
                                !(EngineState() & (esSubReportStart | esSubReportPrint))
                            ? Report()->FindDetailBand()
                            : nullptr;
    RestorePipelinePositions();
    // The groups' break values are not in the page's record: outside the group footers they are
    // read again from the record the data stands on, also on a page a section goes on (made again
    // after later pages, the groups would else hold the values those left, and miss a break).
    const bool readBreakValues = m_currentBandList != blGroupFooter;
    const bool footerSection = std::exchange(m_footerGoesOnToSection, false);
    const bool columnFooterSection = std::exchange(m_columnFooterGoesOnToSection, false);
    if (EngineState() & (esSubReportStart | esSubReportPrint)) {
        if (readBreakValues)
            resetGroupBreakValues();
        pageStart();
        m_sectionPageBare = true;
        SetPageHasContent(false);
        if (!footerSection && !columnFooterSection) {
            workBandLists(m_currentBandList, m_currentBandIndex);
            return;
        }
        if (workFooterSectionPage(columnFooterSection ? blColumnFooter : blFooter))
            return;
    } else {
        pageTop();
        m_pageTopDone = true;
        if (m_recordsPageBandFreed && !m_pageEnded && !PageHandedOver())
            SetPageHasContent(true);
    }
    if (readBreakValues) {
        ResumeTraversal();
        resetGroupBreakValues();
    }
    switch (m_currentBandList) {
    case blHeader:
    case blTitle:
    case blColumnHeader:
    case blDetail:
    case blGroupHeader:
        m_currentBandList = blGroupHeader;
        m_currentBandIndex = 0;
        break;
    case blGroupFooter:
        // Not on a page the page style's section took over: the reprinted headers and the footers
        // going on would print onto the section's rows. They go on on the next page.
        if (!m_multiColumn && !m_pageEnded && !m_pageStyleTookPage)
            reprintHeadersOverFooters();
        break;
    default:
        break;
    }
    workBandLists(m_currentBandList, m_currentBandIndex);
}

void TppEngine::forgetFreedSection()
{
    // The page goes on from the state stored at the end of the page before, which a section
    // waiting for its fresh page (or going on over its pages) left in the engine and in its band.
    // A handler freed the section since (after that page was stored, at its end): the page is
    // then no section's, begun bare for nothing, and the band would take the rest of each page it
    // prints on as behind a section, its components below the section going to the page after.
    // So it is where the band holds another section not under way (one after the freed, not
    // reached yet, or one that printed nothing before it): kept, the band would stop behind a
    // section that never comes, and its record print again from its top on the next page.
    if (!(EngineState() & (esSubReportStart | esSubReportPrint)))
        return;
    TppCustomReport *report = Report();
    bool forgotten = false;
    bool printing = false;
    for (int i = 0; i < report->BandCount(); ++i) {
        auto *band = dynamic_cast<TppCustomBand *>(report->Bands(i));
        if (!band || !band->PrintingSection())
            continue;
        if (band->HoldsSectionUnderWay()) {
            printing = true;
        } else {
            band->GoOnWithoutFreedSection();
            forgotten = true;
        }
    }
    // Another section still under way keeps the engine's state.
    if (forgotten && !printing)
        ExcludeEngineState(esSubReportStart | esSubReportPrint);
}

void TppEngine::resetGroupBreakValues()
{
    for (int i = 0; i < Report()->GroupCount(); ++i)
        Report()->Groups(i)->ResetBreakValues();
}

void TppEngine::pageTop()
{
    SetPageHasContent(false);
    pageStart();
    pageFrame();
}

void TppEngine::printFromPageTop()
{
    if (TppPageDef *pageDef = Page()->PageDef())
        SetPrintArea(pageDef->mmMarginLeft(), pageDef->mmMarginTop(), pageDef->mmWidth() - pageDef->mmMarginRight(),
                     pageDef->mmMarginTop());
}

bool TppEngine::SectionPageBare() const
{
    // A page a section handed over is the section's, whatever the bare page began as. The page
    // footer's section is the only band worked on a page begun for it: the page's top waits
    // until the section has printed (or printed nothing).
    return m_sectionPageBare && !PageHandedOver() && !m_workingFooterSection;
}

bool TppEngine::GiveSectionPageItsTop()
{
    if (!SectionPageBare())
        return false;
    m_sectionPageBare = false;
    // A section that still waits for its page (its band printed something before it here) holds
    // the engine's state meanwhile: the page's top is worked as on a page of the report's own.
    // A section printing in the page's top itself (the page style's, going on from the page before)
    // holds the state as it prints there: where it ended, the print it held is over, and held
    // again the report's next page would be taken for the section's, without its page footer.
    const uint16_t sectionState = EngineState() & (esSubReportStart | esSubReportPrint);
    ExcludeEngineState(sectionState);
    const uint16_t printingBefore = EngineState() & (esSubReportPrint | esSubReportContinue);
    const auto stateBack = qScopeGuard([this, sectionState, printingBefore] {
        const bool printedHere = (EngineState() & (esSubReportPrint | esSubReportContinue)) != printingBefore;
        IncludeEngineState(printedHere ? sectionState & ~esSubReportPrint : sectionState);
    });
    numberAsReportsPage();
    // The band waiting for the section stands in a column begun at the bare page's top: the page's
    // columns start below the frame printed now, the next ones too (else they print over the page
    // header), and the band keeps its column's width.
    const TppPrintArea columnArea = PrintArea();
    const bool inColumn = m_multiColumn && CurrentColumn() > 0;
    printFromPageTop();
    TppBand *const savedBand = m_currentBand;
    const bool listed = m_currentBandList >= 0 && m_currentBandList < kBandListCount;
    const int bandList = listed && m_lists[m_currentBandList].contains(savedBand) ? m_currentBandList : -1;
    const bool hadContent = GetPageHasContent();
    // A page header that goes on over pages itself (a fixed box with more rows than it shows)
    // runs out of room as it prints: the page is full, but it is the band printing now that ends
    // it, as it ends any page it finds full. Ended here, under the band, the page would go out
    // before the band's own end, and the band go on printing onto it (and end it again). So do
    // the group headers printed again below it.
    const auto workHeld = [this, savedBand](const std::function<void()> &aWork) {
        m_headerEndHeld = true;
        m_heldPageEnd = false;
        {
            const auto released = qScopeGuard([this] { m_headerEndHeld = false; });
            aWork();
        }
        m_currentBand = savedBand;
    };
    // The page full, the band finds no room left on it: it ends the page, and goes on on the next.
    const auto fullPage = [this, inColumn, &columnArea] {
        const int bottom = GetPageBottom();
        SetPrintArea(inColumn ? columnArea.Left : PrintArea().Left, bottom, inColumn ? columnArea.Right : PrintArea().Right,
                     bottom);
        if (inColumn) {
            m_columnTop = bottom;
            m_rowBottom = bottom;
        }
    };
    workHeld([this] { pageFrame(); });
    // The page's top took the page over: a section in the page style hands over every fresh page
    // it reaches (and ends it at once where it goes on over the pages after it). The page is that
    // section's, with its content: the band waiting here goes on on a later page.
    if (m_pageEnded || PageHandedOver())
        return false;
    SetPageHasContent(hadContent);
    if (std::exchange(m_heldPageEnd, false)) {
        fullPage();
        return true;
    }
    if (inColumn) {
        m_columnTop = PrintArea().Top;
        m_rowBottom = m_columnTop;
        SetPrintArea(columnArea.Left, m_columnTop, columnArea.Right, m_columnTop);
        // The column header held back while the page was the section's prints now, below the
        // page header, and the column's bands below it.
        if (std::exchange(m_columnHeaderHeld, false)) {
            const int savedList = m_currentBandList;
            const int savedIndex = m_currentBandIndex;
            IncludePrintingBands(pbColumnHeader);
            m_currentBandList = blColumnHeader;
            m_columnHeaderLine = m_columnTop;
            workList(blColumnHeader, 0, false);
            m_columnHeaderBottom = PrintArea().Top;
            m_currentBandList = savedList;
            m_currentBandIndex = savedIndex;
            m_currentBand = savedBand;
            // The column still starts at the header's line, as a column begun on a page of the
            // report's own does: the next column prints its header beside this one, not as much
            // lower as this header is tall, with that much less room for its bands.
        }
    }
    // The band went on to this page from the one before: as on any page (or column) a band goes
    // on to, the headers of the groups it goes on print again above it, where their groups print
    // them again. Left out, the band's rest would stand on the page under no group at all.
    workHeld([this, bandList, savedBand] { reprintOuterHeaders(headersAbove(bandList, savedBand)); });
    if (m_pageEnded || PageHandedOver())
        return false;
    SetPageHasContent(hadContent);
    if (std::exchange(m_heldPageEnd, false))
        fullPage();
    return true;
}

void TppEngine::pageFrame()
{
    const int savedList = m_currentBandList;
    const int savedIndex = m_currentBandIndex;
    if (!m_pageEnded) {
        // The page style is worked as the list it is: it lies behind the page and puts no content
        // on it, or a band taller than the page would never find the empty page it prints on.
        IncludePrintingBands(pbPageHeader);
        // A section in the page style that ends this page goes on on the pages after it, begun
        // from the page style's list: the body's place goes with the page's record, for the body
        // to go on there once the section has ended. (A top given to a page begun for such a
        // section from the frame's lists keeps the place noted where the section began.)
        const bool notesBody = savedList >= blGroupHeader;
        if (notesBody) {
            m_bodyBandList = savedList;
            m_bodyBandIndex = savedIndex;
        }
        m_currentBandList = blPageStyle;
        workList(blPageStyle, 0, false);
        m_currentBandList = savedList;
        if (notesBody && !m_pageEnded)
            m_bodyBandList = -1;
        ExcludePrintingBands(pbPageHeader);
    }
    // A section in the page style that goes on over pages ends its first page at once: the title
    // prints on the page where the section has ended, not onto the page already sent (made again,
    // that page would be a page on from the one the run sent twice).
    const bool titleDue = (PrintingBands() & pbTitle) && !m_pageEnded;
    if (titleDue && titleGoesOn()) {
        // The title goes on from an earlier page (a child in it ran over): this page is one of the
        // report's pages after its first, with its page header at its top and numbered; the
        // title's rest prints below the header.
        m_titleBelowHeader = true;
        workPageHeader(blTitle, 0);
        if (m_pageEnded)
            return;
        m_currentBandList = blTitle;
        workList(blTitle, 0, false);
        if (m_pageEnded)
            return;
        m_currentBandList = savedList;
        m_currentBandIndex = savedIndex;
        return;
    }
    if (titleDue) {
        m_currentBandList = blTitle;
        // The title comes above the page header on the report's first page. One that may run on
        // over the page leaves the header its room: where it does run on, the header goes to the
        // top of the page after all and the title's part below it, so that this page has its
        // header and number like every other page of the report, not the footer alone.
        // A title whose own height leaves the header no room below it keeps none: it takes its
        // height on this page like any title, and the header goes to the next page's top. Room
        // kept for the header would cut the title short, and the header print over its lower part.
        // A dynamic title is as tall as what it holds reaches (a box standing below the height it
        // was made): kept from that box, the room would leave the box's rows no place on the page,
        // and the header print where the box stands.
        const int headerRoom = headerRoomDue();
        int titleHeight = 0;
        for (TppBand *band : m_lists[blTitle])
            if (band->Visible()) {
                const TppCustomBand *custom = customBand(band);
                titleHeight += (custom ? custom->HeightHeld() : band->mmHeight()) + band->mmBottomOffset();
            }
        const bool headerFitsBelowTitle = PrintArea().Top + titleHeight + headerRoom <= GetPageBottom();
        m_roomKeptForHeader = headerRoom > 0 && titleMayRunOn() && headerFitsBelowTitle ? headerRoom : 0;
        m_pageEndHeld = headerRoom > 0;
        m_heldPageEnd = false;
        {
            const auto released = qScopeGuard([this] {
                m_roomKeptForHeader = 0;
                m_pageEndHeld = false;
            });
            workList(blTitle, 0, false);
        }
        if (m_heldPageEnd) {
            m_heldPageEnd = false;
            // A page a section in the title took over is the section's: it ends as it is. So does a
            // page where the title's part, or its height, leaves no room above the footers for the
            // header.
            const bool sections = PageHandedOver() || (EngineState() & (esSubReportPrint | esSubReportContinue));
            if (!sections && headerFitsBelowTitle && titleBottom() + headerRoom <= GetPageBottom()) {
                m_titleBelowHeader = true;
                // The title's part goes down into the room kept before the header prints: a header
                // that goes on over pages itself (a fixed box with more rows than it shows) ends
                // the page as it prints, and the page goes out as it is then.
                moveTitleDown(headerRoom);
                printFromPageTop();
                const int top = PrintArea().Top;
                workPageHeader(blTitle, 0);
                if (m_pageEnded)
                    return;
                moveTitleDown(PrintArea().Top - top - headerRoom);
            }
            m_currentBandList = blTitle;
            m_currentBandIndex = 0;
            if (m_multiColumn)
                endColumn();
            else
                endPage();
            return;
        }
        const TppCustomBand *title = customBand(m_lists[blTitle].value(0));
        m_titleInFrame = !m_pageEnded && title && title->Count() > 0;
        if (!m_pageEnded)
            ExcludePrintingBands(pbTitle);
    }
    if (m_pageEnded)
        return;
    const bool titleAbove = titleDue && std::any_of(m_lists[blTitle].begin(), m_lists[blTitle].end(),
                                                    [](TppBand *aBand) { return aBand->Visible(); });
    if (titleAbove && !m_headerEndHeld && headerStartsWholeOnAFreshPage()) {
        workHeaderBelowTitle(savedList, savedIndex);
        return;
    }
    workPageHeader(savedList, savedIndex);
}

bool TppEngine::headerStartsWholeOnAFreshPage() const
{
    // A header whose child or memo grows it with what it holds prints whole at a page's top, where
    // it has the page's body to itself. A section in it takes pages of its own, and a box over all
    // its data shows a page of it at a time: both go on over pages wherever they begin.
    for (TppBand *band : m_lists[blHeader])
        for (int i = 0; i < band->ObjectCount(); ++i) {
            TppComponent *component = band->Objects(i);
            const TppSubReportIntf *sub = component->AsSubReport();
            if (sub && (sub->PrintsSection() ||
                        !(ppStretchesInPrint(component->AsStretchable()) || ppGrowsStaticBand(component->AsStretchable()))))
                return false;
        }
    return true;
}

void TppEngine::dropCommandsFrom(int aCount)
{
    while (Page()->GetDrawCommandCount() > aCount) {
        TppDrawCommand *command = Page()->GetDrawCommand(Page()->GetDrawCommandCount() - 1);
        m_commandBands.remove(command);
        Page()->RemoveDrawCommand(command);
        command->free();
    }
}

void TppEngine::workHeaderBelowTitle(int aList, int aIndex)
{
    // Below the title on the report's first page, a header whose child's rows grow it may find no
    // room for all of them. Its page end is held while it prints: cut there, the header would show
    // part of its rows on this page and go on at the next page's top with the rest, without its
    // own texts and page number, and that page would have no header of its own. What it printed
    // here goes, and it starts again whole at the next page's top, as a header too tall for the
    // room below the title does.
    const int commandsBefore = Page()->GetDrawCommandCount();
    m_headerEndHeld = true;
    m_heldPageEnd = false;
    {
        const auto released = qScopeGuard([this] { m_headerEndHeld = false; });
        workPageHeader(aList, aIndex);
    }
    if (!std::exchange(m_heldPageEnd, false) || m_pageEnded)
        return;
    if (!PageHandedOver()) {
        dropCommandsFrom(commandsBefore);
        for (TppBand *band : m_lists[blHeader])
            if (TppCustomBand *custom = customBand(band))
                custom->DropContinuation();
        m_currentBandList = aList;
        m_currentBandIndex = aIndex;
    } else {
        m_currentBandList = blHeader;
        m_resumeBandList = aList;
        m_resumeBandIndex = aIndex;
    }
    const auto resumed = qScopeGuard([this] { m_resumeBandList = -1; });
    if (m_multiColumn)
        endColumn();
    else
        endPage();
}

void TppEngine::workPageHeader(int aList, int aIndex)
{
    const int savedList = aList;
    const int savedIndex = aIndex;
    IncludePrintingBands(pbPageHeader);
    m_currentBandList = blHeader;
    m_resumeBandList = savedList;
    m_resumeBandIndex = savedIndex;
    // A page the page style's section handed over keeps the title printed over it.
    m_titleInFrame = m_titleInFrame && !PageHandedOver();
    {
        // Also when the run stops inside the header.
        const auto resumed = qScopeGuard([this] { m_resumeBandList = -1; });
        workList(blHeader, 0, false);
    }
    // A section in the header took the page over and ended on it: the title printed above the
    // header went with it, and prints on the report's next page (armed again as the page ends,
    // after the group headers' lists have passed the page's top bands).
    m_titleAfterSection = m_titleInFrame && !m_pageEnded && PageHandedOver();
    m_titleInFrame = false;
    m_currentBandList = savedList;
    m_currentBandIndex = savedIndex;
}

void TppEngine::pageStart()
{
    TppCustomReport *report = Report();
    if (AbsolutePageNo() == 1)
        SendEventNotify(this, ciEngineReportStart, nullptr);
    report->DoOnStartPage();
    if (AbsolutePageNo() == 1)
        IncludePrintingBands(pbDetail);
    printFromPageTop();
    SetDetailOnPage(false);
    SetDetailPrintsHere(0);
    SetPageHandedOver(false);
    m_sectionPageBare = false;
    m_pageStyleTookPage = false;
    m_columnHeaderHeld = false;
    m_columnFooterDue = false;
    m_titleInFrame = false;
    m_titleAfterSection = false;
    m_titleWentWithSection = false;
    m_pageStateSaved = false;
    ++m_pageStarts;
    m_titleBelowHeader = false;
    m_stillData.reset();
    m_stillPlaces.clear();
    m_repeatedRecords = 0;
    m_roundFingerprint.reset();
    m_stalledRounds = 0;
    m_lastColumnReached = false;
    SetCurrentColumn(0);
    m_columnTop = 0;
    m_rowBottom = 0;
    m_rowsAboveHoldContent = false;
    m_columnHeaderLine = -1;
    m_columnHeaderBottom = -1;
    m_columnsBegun = 0;
    m_pageEnded = false;
    SetPageBandCount(1);
    m_pageCounted = !PageCountKnown() && AbsolutePageCount() < AbsolutePageNo();
    if (m_pageCounted) {
        SetAbsolutePageCount(AbsolutePageNo());
        updateGroupPageNumbers();
    }
    // Clear keeps the page's printer setup and report: only the commands and the run's numbers go.
    Page()->Clear();
    m_commandBands.clear();
    m_headerRoomOnPage.clear();
    m_titleBottom = 0;
    SetDrawPage(false);
    fillPageFields();
    sendPage();
    decideDrawPage();
    for (int i = 0; i < report->BandCount(); ++i) {
        report->Bands(i)->SetDrawPage(DrawPage());
        report->Bands(i)->StartPage();
    }
}

void TppEngine::numberAsReportsPage()
{
    // Begun as the section's, the page left the groups' page numbers and its own numbers alone:
    // it is the report's page after all, counted and numbered as one. Only a page counted as it
    // began (the first pass) moves the groups' last pages on: a page made again reads its numbers
    // from the pass that counted it.
    // Numbered as the report's too where a section before it went on to this page, or where a
    // section of a band printed before it still waits for a fresh page (its state stays held).
    const uint16_t sectionState = EngineState() & (esSubReportStart | esSubReportPrint | esSubReportContinue);
    ExcludeEngineState(sectionState);
    if (m_pageCounted)
        updateGroupPageNumbers();
    fillPageFields();
    IncludeEngineState(sectionState);
}

bool TppEngine::titleGoesOn() const
{
    for (TppBand *band : m_lists[blTitle])
        if (const TppCustomBand *title = customBand(band); title && (title->OverFlow() || title->PartialGeneration()))
            return true;
    return false;
}

namespace {
/// Whether a component of aBand stretches while the report prints (a section, which takes whole
/// pages, does not).
bool holdsStretching(const TppBand *aBand)
{
    for (int i = 0; i < aBand->ObjectCount(); ++i)
        if (ppStretchesInPrint(aBand->Objects(i)->AsStretchable()))
            return true;
    return false;
}

/// Whether aBand may grow beyond the height it holds as it prints: a dynamic band with something
/// that stretches or a subreport on it, or a band kept at its height (made so, or held so by a box
/// over all its data) with a child whose rows make it as tall as they reach.
bool mayGrowAsItPrints(const TppBand *aBand)
{
    if (ppBandGrowsInPrint(aBand))
        return holdsStretching(aBand) || aBand->HasSubReports();
    for (int i = 0; i < aBand->ObjectCount(); ++i)
        if (ppGrowsStaticBand(aBand->Objects(i)->AsStretchable()))
            return true;
    return false;
}
} // namespace

bool TppEngine::titleMayRunOn() const
{
    // A title whose rows may run on over the page (a child, a memo, a fixed box going over all its
    // data). One on a page of its own (NewPage) too: that page ends after the title's last part,
    // and each of its pages has the header at its top like the report's others.
    for (TppBand *band : m_lists[blTitle])
        if (band->Visible() && holdsStretching(band))
            return true;
    return false;
}

int TppEngine::headerRoomDue() const
{
    // The room the header bands take as they print: a band of fixed height its height, a dynamic
    // one down to its lowest component. A header that may grow beyond (a child in it) is not
    // known before it prints: 0, the header keeps its place below the title. So is one held at its
    // height by a box over all its data beside a child: the child's rows grow it all the same, and
    // the title's part, moved down only by the height held, would stand under the child's rows (or,
    // moved by what they took, below the page's body).
    int room = 0;
    for (TppBand *band : m_lists[blHeader]) {
        auto *pageBand = dynamic_cast<TppPageBand *>(band);
        if (!band->Visible() || (pageBand && !pageBand->PrintOnFirstPage() && AbsolutePageNo() == 1))
            continue;
        if (mayGrowAsItPrints(band))
            return 0;
        const TppCustomBand *custom = customBand(band);
        room += (custom ? custom->HeightHeld() : band->mmHeight()) + band->mmBottomOffset();
    }
    return room;
}

void TppEngine::moveTitleDown(int aHeight)
{
    // Up as well: by what the header took less than the room kept for it.
    if (aHeight == 0)
        return;
    if (m_titleBottom > 0)
        m_titleBottom += aHeight;
    TppPage *page = Page();
    for (int i = 0; i < page->GetDrawCommandCount(); ++i) {
        TppDrawCommand *command = page->GetDrawCommand(i);
        if (TppBand *maker = m_commandBands.value(command); maker && m_lists[blTitle].contains(maker))
            command->setTop(command->Top() + aHeight);
    }
}

void TppEngine::updateGroupPageNumbers()
{
    if (!PageNumberGroup())
        return;
    TppCustomReport *report = Report();
    // A subreport printing inside this page owns the page numbers of its child report, unless
    // its pages carry the report's own numbers.
    const bool subReportsNumbers =
        (EngineState() & (esSubReportStart | esSubReportPrint)) && !subReportKeepsPageNumbers();
    for (int i = 0; i < report->GroupCount(); ++i) {
        TppGroup *group = report->Groups(i);
        if (!group->ResetPageNo())
            continue;
        bool startsHere = false;
        if (m_currentBandList != blGroupFooter && m_currentBandList != blSummary) {
            auto *header = dynamic_cast<TppGroupBand *>(group->HeaderBand());
            const bool headerDue = header && header->Generation() && !header->OverFlow();
            startsHere = (PrintingBands() & pbTitle) || headerDue;
            if (startsHere)
                group->SetFirstPageNo(AbsolutePageNo());
        }
        // A part that starts on this page ends on it at the earliest, whoever numbers the page: a
        // header still waiting behind a section of the page style would else leave its part ending
        // before it starts, and the report's header on the section's page count it "2 / 0".
        if (!subReportsNumbers || startsHere)
            group->UpdateLastPageNo();
    }
}

int TppEngine::bandsPerRecordCount() const
{
    for (TppBand *band : m_lists[blDetail])
        if (auto *detail = dynamic_cast<TppDetailBand *>(band))
            return detail->BandsPerRecordCount();
    return 0;
}

TppDataPipeline *TppEngine::pageStylePipeline() const
{
    // Asked before the run starts too (a request notes the pipelines' places first): the rule
    // the page style applies when the run starts, not its flag of the last run.
    TppCustomReport *report = Report();
    if (!report || report->DataPipeline())
        return nullptr;
    auto *style = dynamic_cast<TppPageStyle *>(report->GetBand(btPageStyle, 0));
    return style ? style->GetDataPipeline() : nullptr;
}

int TppEngine::pageStyleRecord() const
{
    // Past its last record the page style's pipeline still counts a move at every page's end:
    // pages turned by nothing else move nothing on.
    TppDataPipeline *pipeline = pageStylePipeline();
    if (!pipeline)
        return 0;
    // Read without asking the pipeline (asking notes its end): the end it found at a page's end.
    const int end = pipeline->EndRecordNo();
    return end >= 0 && pipeline->RecordNo() >= end ? -1 : pipeline->TraversalCount();
}

bool TppEngine::pageStyleTurnsThePage() const
{
    // Its records turn the pages, one a page, whether it prints on the page or not: its end of
    // print moves its pipeline on every page, and the page setting only chooses the pages it shows
    // on. The last page of a known count is the last, whatever the style's records.
    return pageStylePipeline() && !(PageCountKnown() && AbsolutePageNo() >= AbsolutePageCount());
}

bool TppEngine::detailListAwaitsNoRecord() const
{
    return m_currentBandList == blDetail && m_lists[blDetail].isEmpty() && !DataDone();
}

bool TppEngine::subReportKeepsPageNumbers() const
{
    // The subreport that prints stands on the band the loop stopped at.
    if (m_currentBandList < 0 || m_currentBandList >= kBandListCount)
        return false;
    TppBand *band = m_lists[m_currentBandList].value(m_currentBandIndex);
    if (!band)
        return false;
    for (int i = 0; i < band->ObjectCount(); ++i)
        if (auto *sub = dynamic_cast<const TppSubReportIntf *>(band->Objects(i)))
            return !sub->RestartsPageNumbers();
    return false;
}

void TppEngine::workBandLists(int aList, int aIndex)
{
    m_currentBandList = aList;
    m_currentBandIndex = aIndex;
    while (m_currentBandList <= blGroupFooter && !m_pageEnded && !Cancelled()) {
        // The page the page style's section took over is the section's, in columns as on a page
        // of one: no column of the report's starts on it, its column header and the group
        // headers at its top would print onto the section's rows. The body goes on on the next
        // page (the check below, for the lists worked without a column starting).
        if (m_multiColumn && m_pageStyleTookPage && m_currentBandList >= blGroupHeader)
            break;
        if (m_multiColumn && (m_columnBreakPending || CurrentColumn() == 0)) {
            m_columnBreakPending = false;
            startColumn();
            // A column whose header found no room (a title crowding the page's top) has ended, its
            // column footer printed: the group headers and footers go on in the next column, not
            // in this one again, where a band refused its room would end it a second time.
            if (m_columnBreakPending || m_pageEnded)
                continue;
            // A page begun for a section is the section's until it prints: the group headers
            // reprinted at its column's top would stand where the page header goes once the
            // section prints nothing and gives the page back. The band holding the section goes on
            // where it stood, as on a page of one column.
            if (!m_sectionPageBare) {
                if (m_currentBandList == blGroupFooter) {
                    reprintHeadersOverFooters();
                } else if (m_currentBandList == blGroupHeader || m_currentBandList == blDetail) {
                    // A group header that ends the column or page here going on to its section
                    // (which waits for a fresh page) goes on where it stopped: the detail follows
                    // it, not onto the page begun for the header's section. The page's end keeps
                    // the group headers' list as where the loop stands. So does a header whose
                    // content goes on over the column's end (a box over all its data, a row a
                    // column): the page ends at the header, which placed what it went on with,
                    // not at the detail, which never printed there. (A header reprinted with no
                    // room is left, as ever.)
                    m_currentBandList = blGroupHeader;
                    const bool outOfSpace = workList(blGroupHeader, 0, true);
                    const TppCustomBand *stopped =
                        outOfSpace ? customBand(m_lists[blGroupHeader].value(m_currentBandIndex)) : nullptr;
                    if (!(stopped && (stopped->PrintingSection() || stopped->OverFlow()))) {
                        m_currentBandList = blDetail;
                        m_currentBandIndex = 0;
                    }
                }
            }
            // The footers the new column went on with were the data's last: the summary prints
            // once, across the page, after these lists (not here as well, in the column).
            if (m_currentBandList > blGroupFooter)
                break;
        }
        if (detailListAwaitsNoRecord()) {
            // Without a detail band nothing moves the data on. The page style's own records turn
            // the pages: this page has printed its record, the next page style moves on to the
            // next. Otherwise the report ends as one without data to traverse does, its bands
            // printed once.
            if (pageStyleTurnsThePage())
                break;
            Stop();
        }
        // The page style lies behind the page and leaves the body its room: where its section
        // took the page over, the body's bands would print onto the section's rows (and a section
        // of theirs take the page from it). They go on on the next page.
        if (m_pageStyleTookPage && m_currentBandList >= blGroupHeader)
            break;
        if (!(m_multiColumn && m_columnBreakPending)) {
            // Nor does the report's column header head the page the section went on to from the
            // page before and ended on: the next page's first column prints it as it starts.
            if (!(m_multiColumn && m_pageStyleTookPage && m_currentBandList == blColumnHeader))
                workList(m_currentBandList, m_currentBandIndex, true);
            // A page resumed in the lists of its frame (a section in the page style handed it
            // back) began its first column at the page's top, before the page header printed: the
            // column's next rows, and the next columns, start below the frame.
            if (m_multiColumn && m_currentBandList < blColumnHeader && CurrentColumn() > 0 && !m_pageEnded &&
                !m_columnBreakPending) {
                m_columnTop = std::max(m_columnTop, PrintArea().Top);
                m_rowBottom = std::max(m_rowBottom, m_columnTop);
            }
            if ((!m_multiColumn && !m_pageEnded) || (m_multiColumn && !m_columnBreakPending)) {
                if (m_currentBandList == blGroupFooter && !DataDone()) {
                    m_currentBandList = blGroupHeader;
                    watchRound();
                } else {
                    ++m_currentBandList;
                }
                m_currentBandIndex = 0;
                if (m_currentBandList == blGroupHeader)
                    goOnWhereBodyStood();
            }
        }
        processMessages();
    }
    if (!m_pageEnded && DataDone() && !Cancelled() && !m_pageStyleTookPage) {
        m_currentBandList = blSummary;
        // Every list is worked out once the summary has printed: this is the last page, also
        // for a report whose last band never printed (none, or one that prints nothing).
        if (!workList(blSummary, 0, true) && !m_pageEnded)
            SetLastPage(true);
    }
    if (!m_pageEnded) {
        if (m_multiColumn)
            endColumn();
        else
            endPage();
    }
}

void TppEngine::goOnWhereBodyStood()
{
    // Begun from the page style's list for its section, the page has gone through the lists of
    // the frame: the body goes on where it stood when the section took the page over. Its
    // footers and summary printed before are done; from the group headers they would print again.
    // (Within a group's records or its headers the group headers are where the body goes on.)
    const int list = std::exchange(m_bodyBandList, -1);
    if (list <= blDetail)
        return;
    m_currentBandList = list;
    m_currentBandIndex = m_bodyBandIndex;
}

void TppEngine::titleAfterHeaderSection()
{
    // A section in the page header took this page over, with the title printed above the header
    // on it: the title goes with the section's page, and prints on the report's page after the
    // section's last. Armed before the page's end is stored, for the page made again as well.
    if ((m_titleInFrame && m_currentBandList == blHeader && PageHandedOver()) || m_titleAfterSection) {
        IncludePrintingBands(pbTitle);
        m_titleWentWithSection = true;
    }
    m_titleInFrame = false;
    m_titleAfterSection = false;
}

TppBand *TppEngine::headerGoingOnToSection() const
{
    if (m_currentBandList != blHeader || !m_lists[blHeader].contains(m_currentBand))
        return nullptr;
    const TppCustomBand *band = customBand(m_currentBand);
    return band && band->PrintingSection() && (band->OverFlow() || band->PartialGeneration()) ? m_currentBand : nullptr;
}

bool TppEngine::footerGoingOnToSection(int aList) const
{
    return (EngineState() & (esSubReportStart | esSubReportPrint)) && sectionWaitsIn(aList);
}

bool TppEngine::sectionWaitsIn(int aList) const
{
    for (TppBand *band : m_lists[aList]) {
        const TppCustomBand *footer = customBand(band);
        if (footer && footer->PrintingSection() && (footer->OverFlow() || footer->PartialGeneration()))
            return true;
    }
    return false;
}

bool TppEngine::sectionAwaitsPageIn(int aList) const
{
    for (TppBand *band : m_lists[aList])
        for (int i = 0; band && i < band->ObjectCount(); ++i) {
            const TppSubReportIntf *sub = band->Objects(i)->AsSubReport();
            if (sub && sub->PrintsSection() && sub->AwaitsSectionPage())
                return true;
        }
    return false;
}

void TppEngine::noteFooterGoingOnToSection()
{
    // The footer prints at the page's end, on a page with content: a section in it waits for a
    // fresh page, and the page's state was stored before the footer started it. Its pages follow
    // this one, begun from the footer's list (the report's lists would never work the footer's
    // section); the report goes on after its last page where it stopped on this one.
    if (!footerGoingOnToSection()) {
        // A section of the footer that found the page fresh took it over and ran to its end
        // there: the page's state, stored before the footer printed, still holds it unprinted.
        // Stored again with the section done, or the page after would start it once more, and
        // so would every page after that.
        if (PageHandedOver() && m_pageStateSaved) {
            m_positionsSaved = true;
            DoSavePageState();
        }
        return;
    }
    m_footerGoesOnToSection = true;
    // The report's own bands have ended here: the run ends with the section's last page. A
    // section of the column footer that waits as well learned it at the column's end, and took
    // the page's word for it then.
    m_footerSectionEndsReport = LastPage() || (m_columnFooterGoesOnToSection && m_footerSectionEndsReport);
    SetLastPage(false);
    // Stored again with the section waiting, for the pages made again after this one: with the
    // page's end positions, not where backing up for the next page's record left the data.
    if (m_pageStateSaved) {
        m_positionsSaved = true;
        DoSavePageState();
    }
}

bool TppEngine::workFooterSectionPage(int aList)
{
    // The page is the section's: its own footer, not the report's, and none of the report's
    // columns (the footer's band goes on across the page). So it is for a column footer's section,
    // begun at a column's end: the report's next column is on the page after its last.
    const int printing = aList == blColumnFooter ? pbColumnFooter : pbFooter;
    IncludePrintingBands(printing);
    const int commandsBefore = Page()->GetDrawCommandCount();
    {
        m_workingFooterSection = true;
        const auto worked = qScopeGuard([this] { m_workingFooterSection = false; });
        workList(aList, 0, false);
    }
    if (m_pageEnded || Cancelled())
        return true;
    const bool goesOn = footerGoingOnToSection(aList);
    if (!goesOn && !PageHandedOver()) {
        // The section printed nothing: the page is the report's own, its top and footer still to
        // print (the section printed once: the footer prints without it). Working the footer's
        // list left the print at the page's foot: the page's top, and the records after it, print
        // from the top again, or a page header that holds a child would find no room and end the
        // page, which the report then ends once more under the same number.
        ExcludePrintingBands(printing);
        m_sectionPageBare = false;
        SetPageHasContent(false);
        // What the footer printed after the section, going on from the page before, goes: the
        // page's own footer prints whole at its end, and that part would print twice over it.
        dropCommandsFrom(commandsBefore);
        // Also numbered as the report's: a section of a band printed on the page before, waiting
        // for a fresh page of its own, holds the engine's section state, and the page's end
        // leaves the numbers of such a page alone.
        numberAsReportsPage();
        printFromPageTop();
        SetUsedHeight(0);
        pageFrame();
        if (!m_footerSectionEndsReport)
            return false;
        m_footerSectionEndsReport = false;
        SetLastPage(true);
        if (m_multiColumn && !m_pageEnded)
            workColumnFooter();
        if (!m_pageEnded)
            endPage();
        return true;
    }
    // The page's other footer (the column footer above the page footer, or the page footer below
    // it) began a section of its own on the same page: its pages follow this section's last, and
    // the report goes on, or ends, only after them.
    const int otherList = aList == blColumnFooter ? int(blFooter) : int(blColumnFooter);
    const bool otherWaits = !goesOn && (sectionAwaitsPageIn(otherList) || footerGoingOnToSection(otherList));
    if (otherWaits)
        IncludeEngineState(esSubReportStart);
    if (!goesOn && !otherWaits) {
        // Its last page: the report goes on on the next page where it stopped, or ends here.
        SetLastPage(m_footerSectionEndsReport);
        m_footerSectionEndsReport = false;
    }
    if (m_multiColumn) {
        titleAfterHeaderSection();
        savePageEndPositions();
    }
    endPage();
    if (aList == blColumnFooter) {
        ExcludePrintingBands(pbColumnFooter);
        m_columnFooterGoesOnToSection = goesOn;
        m_footerGoesOnToSection = otherWaits;
    } else {
        m_footerGoesOnToSection = goesOn;
        m_columnFooterGoesOnToSection = otherWaits;
    }
    return true;
}

bool TppEngine::pageIsSections() const
{
    // In the main report a page of the report's own that a section under way did not take (a band
    // going on between the section's pages) is no section's page: it has the report's footer and
    // column footers. A child report's page is its section's while the section prints or goes on.
    if (isMainReportEngine())
        return PageHandedOver();
    return PageHandedOver() || (EngineState() & (esSubReportPrint | esSubReportContinue));
}

bool TppEngine::bandOutOfSpace(TppBand *aBand) const
{
    const TppCustomBand *band = customBand(aBand);
    return band && band->OutOfSpace();
}

bool TppEngine::workList(int aList, int aFirstIndex, bool aStorePosition)
{
    const QList<TppBand *> bands = m_lists[aList];
    bool outOfSpace = false;
    int index = aFirstIndex;
    // The data has ended: the detail band has printed its last record (a report without data
    // prints none).
    if (aList == blDetail && DataDone())
        index = int(bands.size());
    while (index < bands.size() && !outOfSpace && !Cancelled()) {
        TppBand *band = bands.at(index);
        // A band freed by a handler while an earlier band printed has left the list.
        if (!m_lists[aList].contains(band)) {
            ++index;
            continue;
        }
        m_currentBand = band;
        const bool noteColumn = m_multiColumn && aList == blDetail && CurrentColumn() > 1;
        const int notedBottom = PrintArea().Top;
        const int notedUsed = UsedHeight();
        if (noteColumn)
            SetUsedHeight(0);
        // Bands that print with the data see the record they print: the record a group footer
        // backed up to is fetched again, and the pending traversal events fire, before they print.
        // The band kinds ask for this themselves as well; a second request does nothing. A group
        // header asks for itself, after deciding whether its break starts a new page: the record
        // that broke the group belongs to the next page, and so do its traversal events (page
        // totals).
        const uint64_t serial = band->serial();
        if (aList == blPageStyle || aList == blHeader || aList == blTitle || aList == blColumnHeader ||
            aList == blDetail)
            ResumeTraversal();
        // The traversal's events (a pipeline's OnTraversal or OnNext) freed the band: it has left
        // the lists, and the loop goes on with the band after it.
        if (!vcl::Component::isAlive(band, serial)) {
            ++index;
            continue;
        }
        const bool betweenRows = printsBetweenRows(aList);
        const RowPlace row = betweenRows ? endRowOfColumns(aList) : RowPlace{};
        const int commandsBefore = Page()->GetDrawCommandCount();
        const int topBefore = PrintArea().Top;
        const int pageStartsBefore = m_pageStarts;
        const bool handedOverBefore = PageHandedOver();
        const int pageBefore = AbsolutePageNo();
        const bool contentBefore = GetPageHasContent();
        const bool onlyHeadsBefore = m_contentRepeatsOnNext;
        const int bandsBefore = PageBandCount();
        band->Generate();
        // The record's band asked for its place on the page begun for it: what it did there
        // (printed, found no room, printed nothing) tells the page's use from now on.
        if (band == m_recordsPageBand && vcl::Component::isAlive(band, serial))
            m_recordsPageBand = nullptr;
        if (!vcl::Component::isAlive(band, serial)) {
            // A handler freed the band while it printed (a group's BeforeGroupBreak its header):
            // it has left the lists, and the loop goes on with the band after it. What it placed
            // on this page before stays there as the page's content: a band after it finds the
            // page as used as it is, not as fresh as it gets, and is sent on to the next page
            // rather than stopped as one that never fits. What it placed shows in the room it took
            // as well as in its commands: the first of two passes counts the pages without drawing
            // them, and a page it made must take the same turns as the same page drawn. So does a
            // band freed as its record began here, before it drew anything (its id's OnPrint): it
            // was given its place on this page, which was taken for it, and a page footer's child
            // finds the page as used as one holding the record, not a fresh one it never fits.
            const bool body = aList != blPageStyle && aList != blHeader && aList != blTitle &&
                              aList != blColumnHeader && aList != blColumnFooter && aList != blGroupHeader;
            if (body && m_pageStarts == pageStartsBefore &&
                (Page()->GetDrawCommandCount() > commandsBefore || PrintArea().Top > topBefore ||
                 PageBandCount() > bandsBefore))
                SetPageHasContent(true);
            // The record's band freed before its record printed (its BeforeGenerate, its next
            // record's OnNext) leaves the reprints its column or page start asked for with no
            // record to take them: the next record's move drops them, and none comes. Left, they
            // would have the group headers worked next print again as if a column or page began
            // there, below the records already on it (a header with a child report going over
            // the page, printed again whole on the next and leaving its footer no room).
            if (aList == blDetail)
                ExcludePrintingBands(pbColumnHeader | pbPageHeader);
            processMessages();
            ++index;
            continue;
        }
        // A band whose printing went over a page end (a section it holds) claims on the new page
        // only what no other band made: the page header printed there keeps its own commands.
        const bool samePage = m_pageStarts == pageStartsBefore;
        // A section that handed the page over put its own page in place of the page's commands:
        // the bands that made them, and the room the page header took above them, went with them
        // (the last page would else move the section's rows up by a header it does not show).
        const bool pageReplaced = PageHandedOver() && !(samePage && handedOverBefore) && isMainReportEngine();
        // Nor did the band that printed the section make them: the section's rows and its footer
        // are none of the report's bands', and the last page must not move them with a column
        // footer going down (or drop them with a band left off that page).
        if (pageReplaced) {
            m_commandBands.clear();
            m_headerRoomOnPage.clear();
            m_titleBottom = 0;
            // A group header printed again at the top of the page taken went with it: one running
            // on over it (a child it holds) prints again from its start on the report's next page,
            // not its rest alone there, below no header value and without its first rows. (One
            // that printed its part on a page sent before goes on as it is.)
            for (TppBand *frame : m_lists[blGroupHeader])
                if (auto *header = dynamic_cast<TppGroupHeaderBand *>(frame);
                    header && header != band && header->Reprinting() && header->PagePrinted() == pageBefore)
                    header->DropContinuation();
        }
        for (int i = pageReplaced ? Page()->GetDrawCommandCount() : samePage ? commandsBefore : 0; i < Page()->GetDrawCommandCount(); ++i)
            if (TppDrawCommand *command = Page()->GetDrawCommand(i); !m_commandBands.contains(command))
                m_commandBands.insert(command, band);
        if (aList == blHeader)
            if (const TppCustomBand *header = customBand(band); header && header->Count() > 0)
                m_headerRoomOnPage.insert(band, header->SpaceUsed());
        if (aList == blPageStyle && PageHandedOver())
            m_pageStyleTookPage = true;
        const TppCustomBand *printed = customBand(band);
        // The title's place is taken from its print, not from its commands: a page made without
        // them (passed on the way to a later page, or counted by the first of two passes) would
        // else hold no title, and take other turns than the same page drawn.
        if (aList == blTitle && printed && samePage && !pageReplaced && printed->Count() > 0 &&
            printed->PagePrinted() == AbsolutePageNo() && !printed->WentOnWithNothing() &&
            printed->SpaceUsed() > printed->mmBottomOffset())
            m_titleBottom = std::max(m_titleBottom, printed->PrintRect().top() + printed->SpaceUsed() - printed->mmBottomOffset());
        if (betweenRows && !m_pageEnded) {
            // A band that did not print leaves the row going on; one that printed is the row
            // above the next record's.
            if (printed && printed->Count() == 0 && !printed->OutOfSpace()) {
                backToRow(row);
            } else {
                m_columnTop = PrintArea().Top;
                m_rowBottom = PrintArea().Top;
            }
        }
        // A band not due on this page puts nothing on it: a group header that does not print
        // again on later pages left the page it was passed on holding content, and a band that
        // never fits found no fresh page to stop on. (One refused its room counts, as ever.)
        // Nor does one that only went on from an earlier page with nothing left to print, or that
        // went on and placed nothing here (no room for what it still holds).
        // Nor does a band designed with no height that placed nothing (a group footer kept only
        // to end its group): the page is as it was before it, and a group header after it that
        // starts its group on a new page must not break a page holding nothing but its frame.
        // (A taller band cut to nothing at the page's foot wanted room there: it counts.)
        const bool leftPageAsItWas = printed && samePage && !pageReplaced && band->mmHeight() == 0 &&
                                     !printed->OutOfSpace() && !printed->PlacedComponents() &&
                                     printed->SpaceUsed() == 0 && Page()->GetDrawCommandCount() == commandsBefore;
        if (!GetPageHasContent() && !(printed && printed->Count() == 0 && !printed->OutOfSpace()) && !leftPageAsItWas &&
            !(printed && (printed->WentOnWithNothing() || printed->WentOnPlacingNothing()))) {
            // A group header is part of the page's frame where it is reprinted, not where its
            // group begins with what it shows: a section after it must not take that page over.
            // In columns, a group that is not reprinted on later pages is still reprinted at the top
            // of their columns, the first one too.
            auto *groupHeader = dynamic_cast<TppGroupHeaderBand *>(band);
            const bool reprinted = groupHeaderPrintsAgain(band) && !(groupHeader && groupHeader->PrintedForBreak());
            // The column footer is frame too: across the columns it prints as each row of records
            // starts, and a page holding only frame is fresh for a section.
            // A title on a page of its own is that page's content, though: nothing else of the
            // report's body prints there, and a section in the page footer must not take the
            // title's page over (the title prints once, and would print on no page). So is a title
            // going on over the page's end (a child in it running over pages): nothing of the body
            // prints below it there either.
            const bool titlePage = aList == blTitle && printed && printed->Count() > 0 &&
                                   (titleOnPageOfItsOwn(Report()) || bandOutOfSpace(band));
            const bool frame = aList == blPageStyle || aList == blHeader || (aList == blTitle && !titlePage) ||
                               aList == blColumnHeader || aList == blColumnFooter || (aList == blGroupHeader && reprinted);
            if (!frame)
                SetPageHasContent(true);
        }
        // A group header that begins its group at the page's top, below nothing but the frame and
        // other such headers, prints again at the top of the next page, taking there at least its
        // own height: a band below it finds no more room there than below that, and one that does
        // not fit even so never will. What the header printed here beyond its own height (a child's
        // rows or a section that ended here, a text that stretched) need not print again: a band
        // that fits below the header's own height goes on to the next page. Anything else printed
        // is content the next page does not repeat.
        // A header prints again on the next page only while its group goes on, though: one whose
        // group a later header broke (the header of the next group, or of the group around it)
        // leaves the frame, and the next page gives the room it took to the bands below.
        if (printed && printed->Count() > 0 && !printed->WentOnWithNothing() && aList != blPageStyle &&
            aList != blHeader && aList != blTitle && aList != blColumnHeader && aList != blColumnFooter) {
            auto *groupHeader = dynamic_cast<TppGroupHeaderBand *>(band);
            const bool printsAgain = groupHeader && groupHeaderPrintsAgain(band);
            const int taken = std::max(PrintArea().Top - topBefore, 0);
            if (printsAgain && groupHeader->PrintedForBreak() && samePage && (!contentBefore || onlyHeadsBefore)) {
                if (!onlyHeadsBefore) {
                    // What lies above counts whole in the new top, the headers' too.
                    m_repeatsFrom = topBefore;
                    m_repeatedHeight = 0;
                    for (FrameHead &head : m_frameHeads)
                        head.counted = head.taken;
                }
                endFrameHeadsFrom(groupHeader->GroupIndex());
                const int own = printed->HeightHeld() + printed->mmBottomOffset();
                const int counted = std::min(taken, own);
                m_repeatedHeight += counted;
                m_frameHeads.append({groupHeader->GroupIndex(), counted, taken});
                m_contentRepeatsOnNext = true;
            } else if (printsAgain && !groupHeader->PrintedForBreak()) {
                // Printed again here (going on over pages, or reprinted at the page's top), above
                // the top the repeats start from.
                if (samePage && !contentBefore && !onlyHeadsBefore && !GetPageHasContent())
                    m_frameHeads.append({groupHeader->GroupIndex(), taken, taken});
            } else {
                m_contentRepeatsOnNext = false;
            }
        }
        if (noteColumn) {
            const int bottom = PrintArea().Top;
            SetUsedHeight(bottom < notedBottom ? notedBottom - bottom + notedUsed : notedUsed);
        } else {
            SetUsedHeight(std::max(UsedHeight(), PrintArea().Top));
        }
        // A run of the detail band ending on a record that took no cell leaves the next record
        // that cell: moved down to the row's bottom, it would print a row lower in the column,
        // and every later record of the row beside it.
        if (aList == blDetail && m_multiColumn && detailLeftToRight())
            keepRowBottom(std::exchange(m_cellLeftFree, false));
        outOfSpace = bandOutOfSpace(band);
        if (outOfSpace)
            keepTogetherCheck(band);
        if (DataDone() && band == m_lastBand && !outOfSpace)
            SetLastPage(true);
        processMessages();
        if (!outOfSpace)
            ++index;
    }
    if (aList == blGroupHeader && !outOfSpace)
        ExcludePrintingBands(pbReprints);
    // The title prints once: ended on a later page than its own (a section in it ran over pages),
    // it is done there too, whatever bands after it end that page.
    if (aList == blTitle && !outOfSpace)
        ExcludePrintingBands(pbTitle);
    // The outermost group footer has ended its break while more data follows: the record backed
    // up for the footers is fetched again before the next band that traverses data. So it is
    // when the footers went while the break waited for them (their group freed at a page end).
    if (aList == blGroupFooter && !outOfSpace && !DataDone() && (PrintingBands() & pbGroupFooter))
        SetReAdvance(true);
    if (aStorePosition) {
        // The place in the list as it is now, without the bands freed while it was worked.
        int place = 0;
        for (int i = 0; i < index && i < bands.size(); ++i)
            if (m_lists[aList].contains(bands.at(i)))
                ++place;
        m_currentBandIndex = std::clamp(place, 0, std::max(0, int(m_lists[aList].size()) - 1));
    }
    // Column footers and footers print in the room kept for them; one that reports no room does
    // not end the page (or column) it is ending already.
    // A page ended while the band printed (a section of the page's top took it over and went on
    // over the next page) is not ended again: it was sent once.
    if (outOfSpace && !m_pageEnded && !(PrintingBands() & (pbFooter | pbColumnFooter))) {
        if ((m_pageEndHeld && aList == blTitle) || (m_headerEndHeld && (aList == blHeader || aList == blGroupHeader)))
            m_heldPageEnd = true; // the page frame ends the page once the header has its place
        else if (m_multiColumn)
            endColumn();
        else
            endPage();
    }
    m_currentBand = nullptr;
    return outOfSpace;
}

void TppEngine::keepRowBottom(bool aCellFree)
{
    // The prints of one row across the columns need not be equally tall (a child report's rows
    // make the print of its record taller): what follows the row, the next row included, goes
    // below the tallest of them, not below the last one only.
    const TppPrintArea area = PrintArea();
    m_rowBottom = std::max(m_rowBottom, area.Top);
    if (!aCellFree)
        SetPrintArea(area.Left, m_rowBottom, area.Right, m_rowBottom);
    SetUsedHeight(std::max(UsedHeight(), m_rowBottom));
}

void TppEngine::keepTogetherCheck(TppBand *aBand)
{
    TppGroup *keep = KeepTogetherGroup();
    if (!keep)
        return;
    bool applies = dynamic_cast<TppDetailBand *>(aBand) != nullptr;
    if (auto *groupBand = dynamic_cast<TppGroupBand *>(aBand))
        applies = groupBand->Group() && groupBand->Group()->GroupNo() >= keep->GroupNo();
    // A band that stops at a section waiting for its page of its own found no lack of room: the
    // section breaks the group over pages whatever page it begins on, and moved on, the group
    // would leave its outer header alone on the page.
    if (const TppCustomBand *band = customBand(aBand); band && band->PrintingSection())
        applies = false;
    if (applies)
        restartKeptGroup(keep);
}

void TppEngine::restartKeptGroup(TppGroup *aGroup)
{
    keepCommandMakers([aGroup] { aGroup->RestartForKeepTogether(); });
}

void TppEngine::PutPageBack(TppPage *aSaved)
{
    // A region kept together puts back the page it found: the copies are still the page header's
    // and the other bands' commands, or the last page would move a header it leaves out up above
    // the paper's top instead of taking it away.
    keepCommandMakers([this, aSaved] { Page()->assign(aSaved); });
}

void TppEngine::keepCommandMakers(const std::function<void()> &aPutBack)
{
    // A group or region kept together puts the page back as it stood at its start: copies of the
    // commands then on it, in their order, in place of every command now. The copies keep the bands
    // that made them, so that the last page still knows its header's commands from the rest.
    TppPage *page = Page();
    struct Made
    {
        TppBand *band;
        QRect place;
    };
    QList<TppDrawCommand *> before;
    QList<Made> made;
    for (int i = 0; i < page->GetDrawCommandCount(); ++i) {
        TppDrawCommand *command = page->GetDrawCommand(i);
        before.append(command);
        made.append({m_commandBands.value(command),
                     QRect(command->Left(), command->Top(), command->Width(), command->Height())});
    }
    aPutBack();
    bool kept = page->GetDrawCommandCount() == before.size();
    for (int i = 0; kept && i < before.size(); ++i)
        kept = page->GetDrawCommand(i) == before[i];
    if (kept)
        return;
    for (TppDrawCommand *command : std::as_const(before))
        m_commandBands.remove(command);
    for (int i = 0; i < page->GetDrawCommandCount() && i < made.size(); ++i) {
        TppDrawCommand *copy = page->GetDrawCommand(i);
        if (made[i].band && made[i].place == QRect(copy->Left(), copy->Top(), copy->Width(), copy->Height()))
            m_commandBands.insert(copy, made[i].band);
    }
}

void TppEngine::endPage()
{
    TppCustomReport *report = Report();
    m_pageEnded = true;
    titleAfterHeaderSection();
    if (!m_multiColumn)
        savePageEndPositions();
    m_pageOfLastEnd = AbsolutePageNo();
    if (m_recordEventPending && !m_multiColumn)
        givePendingRecordBack();
    // A page a section handed over carries the section's own footer, not the report's: also when
    // a group kept together went back over the page and left the section's state behind.
    if (!(PrintingBands() & pbFooter) && !pageIsSections()) {
        // The title is frame only for the bands printing below it. A page that ends with nothing
        // of the body below the title (the next band found no room) holds it as its content: the
        // title prints once, and a section in the page footer taking the page over would leave
        // it on no page. The section waits for the next page instead.
        if (!GetPageHasContent() && titleBottom() > 0)
            SetPageHasContent(true);
        IncludePrintingBands(pbFooter);
        workList(blFooter, 0, false);
        noteFooterGoingOnToSection();
    }
    DoEndPage();
    if ((EngineState() & esFirstPass) && DataDone() && LastPage() && !PageCountKnown()) {
        SetPageCountKnown(true);
        // The part a page-number group numbers ends on the report's last page at the latest. A
        // count begun again from a page made from the cache (a handler freed an object while the
        // pages were drawn) finds there the part's last page as the count before knew it, the
        // pages it ran on to never coming now: each page of the part would carry that count.
        for (int i = 0; i < report->GroupCount(); ++i)
            if (TppGroup *group = report->Groups(i); group->ResetPageNo() && group->LastPageNo() > AbsolutePageNo())
                group->UpdateLastPageNo();
        SendEventNotify(this, ciEngineReportEnd, nullptr);
        report->EndReport();
        if (isMainReportEngine() && m_reportStarted)
            report->EndFirstPass();
    }
    if (PageCountKnown() && LastPage() && AbsolutePageNo() == AbsolutePageCount() && DrawPage())
        closeGaps();
    if (NoData() && UsedHeight() != 0)
        pageEndNoData();
    DoBeforeEndPage();
    fillPageFields();
    sendPage();
    testRequestMet();
    DoAfterEndPage();
    ExcludePrintingBands(pbFooter);
}

void TppEngine::fillPageFields()
{
    TppCustomReport *report = Report();
    TppPage *page = Page();
    page->setAbsolutePageNo(AbsolutePageNo());
    page->setAbsolutePageCount(AbsolutePageCount());
    if (PageNumberGroup())
        page->setControlGroupBreakNo(PageNumberGroup()->BreakNo());
    if (TppPrinterSetup *setup = report->PrinterSetup())
        page->setDocumentName(setup->DocumentName());
    page->setFirstPage(AbsolutePageNo() == 1);
    page->setLanguageIndex(report->LanguageIndex());
    page->setLastPage(LastPage() && AbsolutePageNo() == AbsolutePageCount());
    page->setPassSetting(report->PassSetting());
    if (!(EngineState() & (esSubReportStart | esSubReportPrint | esSubReportContinue))) {
        page->setPageNo(GetPageNo());
        page->setPageCount(GetPageCount());
    }
    page->setPrintDateTime(PrintDateTime());
    const bool twoPass = isTwoPass();
    page->setFinal((!twoPass && (EngineState() & esFirstPass)) || (twoPass && (EngineState() & esSecondPass) && DrawPage()));
    page->setCalculation(!DrawPage());
}

void TppEngine::sendPage() { DoSendPage(); }

void TppEngine::closeGaps()
{
    TppPage *page = Page();
    QList<TppDrawCommand *> removed;
    auto madeBy = [this](TppDrawCommand *aCommand) { return m_commandBands.value(aCommand); };
    auto isOneOf = [this](TppBand *aBand, std::initializer_list<int> aLists) {
        for (int list : aLists)
            if (aBand && m_lists[list].contains(aBand))
                return true;
        return false;
    };
    // A header closes up only the room it took on this page: one left out of the page (not printing
    // on the first) or gone with it (a section handed its own page over) took none, whatever it
    // used on the page before, and the page must not move up over the paper's top or the title.
    // A header off the last page prints there all the same (no pass knows the page is the last
    // before it ends), so every pass and every page made again closes up the same room. The page
    // style lies behind the page where it is, and stays there.
    int tallest = 0;
    for (TppBand *band : m_lists[blHeader]) {
        if (!m_headerRoomOnPage.contains(band))
            continue;
        tallest = std::max(tallest, m_headerRoomOnPage.value(band));
        auto *pageBand = dynamic_cast<TppPageBand *>(band);
        if (!pageBand || pageBand->PrintOnLastPage())
            continue;
        for (int i = 0; i < page->GetDrawCommandCount(); ++i) {
            TppDrawCommand *command = page->GetDrawCommand(i);
            TppBand *maker = madeBy(command);
            if (maker == band) {
                if (!removed.contains(command))
                    removed.append(command);
            } else if (!removed.contains(command) &&
                       !isOneOf(maker, m_titleBelowHeader
                                           ? std::initializer_list<int>{blPageStyle, blFooter, blColumnFooter}
                                           : std::initializer_list<int>{blPageStyle, blTitle, blFooter, blColumnFooter})) {
                command->setTop(command->Top() - tallest);
            }
        }
    }
    // A footer off the last page frees the room the page kept for it above its foot, which is
    // where the column footers stand: they go down by that room. The footer printed nothing on this
    // page, so the room is its height (what the page's bottom left out for it), not the space it used
    // where it last printed: none on a report of one page, nor on a last page made again alone.
    tallest = 0;
    for (TppBand *band : m_lists[blFooter]) {
        if (band->Visible())
            tallest = std::max(tallest, band->mmHeight());
        auto *pageBand = dynamic_cast<TppPageBand *>(band);
        if (!pageBand || pageBand->PrintOnLastPage())
            continue;
        for (int i = 0; i < page->GetDrawCommandCount(); ++i) {
            TppDrawCommand *command = page->GetDrawCommand(i);
            TppBand *maker = madeBy(command);
            if (maker == band) {
                if (!removed.contains(command))
                    removed.append(command);
            } else if (!removed.contains(command) && isOneOf(maker, {blColumnFooter})) {
                command->setTop(command->Top() + tallest);
            }
        }
    }
    for (TppDrawCommand *command : std::as_const(removed)) {
        m_commandBands.remove(command);
        page->RemoveDrawCommand(command);
        command->free();
    }
}

// ---- no data ----------------------------------------------------------------------------------------------

bool TppEngine::NoData() const
{
    // A cancelled run is not a run without data: the user who cancels must not be told that the
    // report found nothing, nor find "no data" stamped on a page that had data.
    TppDataPipeline *pipeline = m_reportPipeline ? m_reportPipeline : (Report() ? Report()->DataPipeline() : nullptr);
    return pipeline && pipeline->NoRecords();
}

TppCustomNoDataDialog *TppEngine::makeNoDataDialog()
{
    TppCustomReport *report = Report();
    auto *dialog = ppMakeForm<TppCustomNoDataDialog>(nullptr);
    if (!dialog)
        return nullptr;
    dialog->SetReport(report);
    dialog->SetLanguageIndex(report->LanguageIndex());
    dialog->SetReportIcon(report->Icon());
    return dialog;
}

TppDrawText *TppEngine::makeNoDataText()
{
    auto *text = vcl::make<TppDrawText>();
    text->setAutoSize(true);
    vcl::Font font;
    font.setName(QStringLiteral("Arial"));
    font.setSize(12);
    font.setColor(vcl::clBlack);
    text->SetFont(&font);
    text->setIsMemo(false);
    text->setText(ppLoadStr(kNoDataText));
    text->setTransparent(true);
    text->setWordWrap(false);
    const int height = ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr, kNoDataTextHeight);
    const int width = ppUnitsToMMThousandths(utScreenPixels, axHorizontal, nullptr, kNoDataTextWidth);
    text->setHeight(height);
    text->setWidth(width);
    const int printableWidth = Page()->PageDef() ? Page()->PageDef()->mmPrintableWidth() : 0;
    // On a page narrower than the message the message starts at the left edge rather than off it.
    text->setLeft(std::max(0, (printableWidth - width) / 2));
    text->setTop((UsedHeight() - height) / 2);
    return text;
}

bool TppEngine::runStartNoData()
{
    TppCustomReport *report = Report();
    const TppNoDataBehaviors behaviors = report->NoDataBehaviors();
    if (!behaviors.contains(ndBlankPage))
        return false;
    SetDonePrinting(true);
    SetLastPage(true);
    m_reportStarted = false;
    TppCustomNoDataDialog *dialog = behaviors.contains(ndMessageDialog) ? makeNoDataDialog() : nullptr;
    bool showDialog = true;
    bool addDrawCommand = false;
    try {
        report->DoOnNoData(dialog, showDialog, nullptr, addDrawCommand);
        if (dialog && showDialog)
            dialog->showModal();
    } catch (...) {
        if (dialog)
            dialog->free();
        throw;
    }
    if (dialog)
        dialog->free();
    return true;
}

void TppEngine::pageEndNoData()
{
    TppCustomReport *report = Report();
    const TppNoDataBehaviors behaviors = report->NoDataBehaviors();
    if (behaviors.contains(ndBlankPage))
        return;
    TppDrawText *text = behaviors.contains(ndMessageOnPage) ? makeNoDataText() : nullptr;
    // The dialog tells the user once per run, on a page that is drawn: not again in the second
    // pass, nor when the page is generated again.
    const bool dialogDue = behaviors.contains(ndMessageDialog) && DrawPage() && !m_noDataDialogShown;
    TppCustomNoDataDialog *dialog = dialogDue ? makeNoDataDialog() : nullptr;
    bool showDialog = dialog != nullptr;
    bool addDrawCommand = text != nullptr;
    try {
        report->DoOnNoData(dialog, showDialog, text, addDrawCommand);
        if (dialog && showDialog) {
            m_noDataDialogShown = true;
            dialog->showModal();
        }
    } catch (...) {
        if (dialog)
            dialog->free();
        if (text)
            text->free();
        throw;
    }
    if (dialog)
        dialog->free();
    if (text) {
        if (addDrawCommand)
            Page()->AddDrawCommand(text);
        else
            text->free();
    }
}

// ---- helpers ------------------------------------------------------------------------------------------

void TppEngine::processMessages()
{
    // The window stays responsive (a cancel is seen within a few milliseconds) without handing
    // control to the event loop after every one of the thousands of bands a second generates.
    if (m_messageClock.isValid() && m_messageClock.elapsed() < kMessageIntervalMs)
        return;
    m_messageClock.start();
    if (TppCustomReport *report = Report())
        report->ProcessMessages();
}

// ---- unit ----------------------------------------------------------------------------------------------

void ppEngineInitialize()
{
    vcl::ClassRegistry::registerClass(TppEngine::staticClassInfo());
    ppRegisterEngineClass(&TppEngine::staticClassInfo());
}

void ppEngineFinalize()
{
    if (&ppEngineClass() == &TppEngine::staticClassInfo())
        ppRegisterEngineClass(nullptr);
    if (vcl::ClassRegistry::getClass(TppEngine::staticClassInfo().name()) == &TppEngine::staticClassInfo())
        vcl::ClassRegistry::unregisterClass(TppEngine::staticClassInfo());
}


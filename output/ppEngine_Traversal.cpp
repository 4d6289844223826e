// output/ppEngine_Traversal.cpp
// The page engine's walk through the data (records, group breaks, backing up for the footers) and
// its page-state record with the pipeline positions.
#include "output/ppEngine.h"

#include "core/ppBandKinds.h"
#include "core/ppComm.h"
#include "core/ppGroup.h"
#include "core/ppPrnabl.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/DB.h"

#include <QScopeGuard>

#include <cstring>
#include <tuple>

namespace {
// UI text of a pipeline that cannot be opened.
constexpr int kCannotOpenDataSet = 40;

// Records that come back this many times in a row at a place of the page they were fetched at
// before, with the data where it was, make no progress and never will. (Not just one: a user's
// event may change the band at its next print.)
constexpr int kMaxRepeatedRecords = 100;

// The engine's page-state record. Flags are one byte each (0 or 1).
#pragma pack(push, 1)
struct PositionRecord
{
    quint8 noRecords;
    quint8 lastRecord;
    quint8 firstRecord;
    // How the record names its row: none, a held bookmark or the row's bytes (the kinds below).
    quint8 holdsBookmark;
    // Not the pipeline's bookmark itself: the id under which the engine keeps the shared bookmark
    // for this record (the cache never owns a bookmark, so none is freed while still in use), or
    // the id of the row's bytes in the engine's store.
    quint32 bookmarkId;
    qint32 traversalCount;
    qint32 recordNo;
};
struct EngineRecord
{
    quint8 reAdvance;
    quint8 lastColumnReached;
    quint8 dataDone;
    quint8 footerSection; // 1: the page footer's section goes on on the next page; 2: and ends the run; 4: the column footer's goes on
    qint32 currentBandIndex;
    qint32 currentBandList;
    qint32 reportBandCount;
    quint8 state[8];    // state bits 1, -, 8, 32, 16, 64, 128, -
    quint8 printing[9]; // printing bits 1, 4, 16, 64, 256, 128, 32, 8, 2
    quint8 reportTraversed;
    quint8 detailTraversed;
    quint8 recordEventPending;
    PositionRecord positions[2];
    qint32 bodyBandList; // where the body goes on after the page style's section, plus one (0: none)
    qint32 bodyBandIndex;
};
#pragma pack(pop)
static_assert(sizeof(PositionRecord) == 16, "a position record is 16 bytes");
static_assert(sizeof(EngineRecord) == TppEngine::kCacheRecordSize, "the engine's record is 76 bytes");

// What a position record's bookmark id names.
constexpr quint8 kNoBookmark = 0;
constexpr quint8 kHeldBookmark = 1;
constexpr quint8 kStoredBookmark = 2;

constexpr uint16_t kStateBits[8] = {1, 0, 8, 32, 16, 64, 128, 0};
constexpr uint16_t kPrintingBits[9] = {pbTitle,  pbPageHeader,   pbColumnHeader, pbGroupHeader, pbDetail,
                                       pbGroupFooter, pbColumnFooter, pbFooter,       pbSummary};

/// The pipelines an engine is putting back on a noted position just now (a child report's engine
/// may do so while its parent's does).
QList<const TppDataPipeline *> &pipelinesPutBack()
{
    static QList<const TppDataPipeline *> pipelines;
    return pipelines;
}
} // namespace

TppDataPipeline *TppEngine::detailPipeline() const
{
    TppCustomReport *report = Report();
    TppBand *detail = report ? report->FindDetailBand() : nullptr;
    TppDataPipeline *pipeline = detail ? detail->GetDataPipeline() : nullptr;
    return pipeline && pipeline != report->DataPipeline() ? pipeline : nullptr;
}

std::pair<TppDataPipeline *, TppDataPipeline *> TppEngine::traversedPipelines() const
{
    TppCustomReport *report = Report();
    TppDataPipeline *master = report ? report->DataPipeline() : nullptr;
    TppDataPipeline *detail = detailPipeline();
    if (!master)
        return {detail, nullptr};
    return {master, detail};
}

std::pair<TppDataPipeline *, TppDataPipeline *>
TppEngine::withPageStyle(std::pair<TppDataPipeline *, TppDataPipeline *> aTraversed) const
{
    TppDataPipeline *style = pageStylePipeline();
    if (!aTraversed.second && style != aTraversed.first)
        aTraversed.second = style;
    return aTraversed;
}

// ---- opening and closing ---------------------------------------------------------------------------------

void TppEngine::holdPipeline(TppDataPipeline *aPipeline)
{
    if (!aPipeline)
        return;
    AddNotify(aPipeline);
    aPipeline->AddEventNotify(this);
}

void TppEngine::openPipeline(TppDataPipeline *aPipeline)
{
    holdPipeline(aPipeline);
    const QString cannotOpen = ppLoadStr(kCannotOpenDataSet) + QStringLiteral(": ") + aPipeline->GetUserName();
    try {
        aPipeline->Open();
    } catch (const EDataError &e) {
        Report()->PrintError(EPrintError(cannotOpen + QStringLiteral("\r\n") + e.message()));
    } catch (const vcl::db::EDatabaseError &e) {
        // The database's own words say why (a missing table, a refused login).
        Report()->PrintError(EPrintError(cannotOpen + QStringLiteral("\r\n") + e.message()));
    }
    if (!aPipeline->GetActive())
        Report()->PrintError(EPrintError(cannotOpen));
}

void TppEngine::openExtraPipeline(TppDataPipeline *aPipeline)
{
    if (!m_extraPipelines.contains(aPipeline))
        m_extraPipelines.append(aPipeline);
    else if (aPipeline->GetActive())
        return;
    // Kept from an earlier run and closed by the program since: printed closed, its fields would
    // stay blank (the page style's records would end the run on a closed dataset) until the
    // pipelines were released.
    openPipeline(aPipeline);
}

void TppEngine::openPipelines()
{
    TppCustomReport *report = Report();
    m_positionsRestorePending = false;
    const std::pair<TppDataPipeline *, TppDataPipeline *> traversed = traversedPipelines();
    // A pipeline an earlier run opened and this one no longer traverses (the report was given
    // another pipeline) is still the engine's to close: ClosePipelines lets it go with the others.
    for (TppDataPipeline *earlier : {m_reportPipeline, m_detailPipeline})
        if (earlier && earlier != traversed.first && earlier != traversed.second && !m_extraPipelines.contains(earlier))
            m_extraPipelines.append(earlier);
    std::tie(m_reportPipeline, m_detailPipeline) = traversed;
    // Held from here on, also when another pipeline cannot open and the run stops before these
    // open: a pipeline freed afterwards must still be forgotten.
    holdPipeline(m_reportPipeline);
    holdPipeline(m_detailPipeline);
    m_startBookmark.reset();
    // The components' own pipelines open first: a subreport's detail pipeline must be open before
    // its master moves to its first record, or the master, skipping records without details,
    // would find none.
    for (int b = 0; b < report->BandCount(); ++b) {
        TppBand *band = report->Bands(b);
        for (int c = 0; c < band->ObjectCount(); ++c) {
            auto *component = dynamic_cast<TppPrintable *>(band->Objects(c));
            if (!component)
                continue;
            TppDataPipeline *pipeline = component->DataPipeline();
            const bool lookup = pipeline && pipeline != m_reportPipeline && pipeline != m_detailPipeline;
            component->SetLookupPipeline(lookup && component->IsDataAware());
            if (lookup)
                openExtraPipeline(pipeline);
        }
    }
    if (m_reportPipeline) {
        openPipeline(m_reportPipeline);
        if (isMainReportEngine() && m_reportPipeline->GetActive()) {
            m_startBookmark = std::make_shared<TppHeldBookmark>(m_reportPipeline, m_reportPipeline->GetBookmark());
            m_reportPipeline->SetCurrentRecordBookmark(m_startBookmark->Bookmark());
        }
        m_reportPipeline->First();
        m_reportTraversed = true;
    }
    if (m_detailPipeline) {
        openPipeline(m_detailPipeline);
        m_detailPipeline->First();
        m_detailTraversed = true;
    }
    // The page style whose records turn the pages starts each run at its first record.
    if (TppDataPipeline *style = pageStylePipeline(); style && style != m_detailPipeline && style != m_reportPipeline) {
        openExtraPipeline(style);
        style->First();
    }
    if (NoData())
        IncludeEngineState(esNoData);
    else
        ExcludeEngineState(esNoData);
}

void TppEngine::releasePipelines(bool aClose)
{
    QList<TppDataPipeline *> all = m_extraPipelines;
    all.prepend(m_detailPipeline);
    all.prepend(m_reportPipeline);
    QList<TppDataPipeline *> done;
    for (TppDataPipeline *pipeline : std::as_const(all)) {
        // A lookup pipeline of an earlier run may be traversed now: it is closed once.
        if (!pipeline || done.contains(pipeline))
            continue;
        done.append(pipeline);
        forgetPipeline(pipeline, false);
        pipeline->RemoveEventNotify(this);
        RemoveNotify(pipeline);
        if (aClose)
            pipeline->Close();
    }
    m_reportPipeline = nullptr;
    m_detailPipeline = nullptr;
    m_extraPipelines.clear();
}

void TppEngine::ClosePipelines() { releasePipelines(true); }

void TppEngine::forgetPipeline(TppDataPipeline *aPipeline, bool aRemoved)
{
    if (!aPipeline)
        return;
    // Its bookmarks die with it: every holder keeps its position record, without the bookmark.
    auto detach = [aPipeline](TppPipelinePosition &aPosition) {
        if (aPosition.Bookmark && aPosition.Bookmark->Pipeline() == aPipeline) {
            aPosition.Bookmark->Detach();
            aPosition.Bookmark.reset();
        }
    };
    for (TppPipelinePosition &position : m_pageEndPositions)
        detach(position);
    for (TppPipelinePosition &position : m_requestPositions)
        detach(position);
    for (auto &entry : m_cachedBookmarks)
        if (entry.second && entry.second->Pipeline() == aPipeline)
            entry.second->Detach();
    if (const qsizetype owner = m_bookmarkOwners.indexOf(aPipeline); owner >= 0) {
        m_bookmarkData.DropTagged(quint32(owner + 1));
        m_bookmarkOwners[owner] = nullptr;
    }
    if (m_startBookmark && m_startBookmark->Pipeline() == aPipeline) {
        m_startBookmark->Detach();
        m_startBookmark.reset();
    }
    if (aRemoved) {
        if (m_reportPipeline == aPipeline || m_detailPipeline == aPipeline || m_extraPipelines.contains(aPipeline))
            runChanged();
        // The watch over stalled pages tells pages apart by how far the traversed pipelines have
        // gone: without this one, the pages after it read no records moved, as the first pages of
        // the run did, and would pass for repeats of them while the report goes on with what is
        // left. The pages after it are watched afresh.
        if (m_reportPipeline == aPipeline || m_detailPipeline == aPipeline) {
            m_pageWatches.clear();
            restartStallWatch();
        }
        if (m_reportPipeline == aPipeline)
            m_reportPipeline = nullptr;
        if (m_detailPipeline == aPipeline)
            m_detailPipeline = nullptr;
        m_extraPipelines.removeAll(aPipeline);
        for (TppDataPipeline *&noted : m_requestPipelines)
            if (noted == aPipeline)
                noted = nullptr;
        // The run goes on with the pipeline left: a detail that went leaves the master to move
        // on its own.
        m_twoPipelines = m_reportPipeline && m_detailPipeline;
    }
}

void TppEngine::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    if (aOperation == ppopRemove) {
        if (auto *pipeline = dynamic_cast<TppDataPipeline *>(aCommunicator))
            forgetPipeline(pipeline, true);
        else if (auto *band = dynamic_cast<TppBand *>(aCommunicator))
            forgetBand(band);
        else if (auto *group = dynamic_cast<TppGroup *>(aCommunicator))
            forgetGroup(group);
    }
    inherited::Notify(aCommunicator, aOperation);
}

void TppEngine::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    if (aEventID != ciPipelineClose)
        return;
    auto *pipeline = dynamic_cast<TppDataPipeline *>(aCommunicator);
    if (!pipeline)
        return;
    forgetPipeline(pipeline, false);
    // Closed by the program between prints: the pages of the run so far were made on its records,
    // and made again from their saved places they would read it closed or off its place. The next
    // print starts a new run, which opens it again.
    if (TppCustomReport *main = mainReport(); main && !main->Printing())
        main->Reset();
}

// ---- records and breaks ---------------------------------------------------------------------------------

bool TppEngine::endPageBehindColumnFooterSection()
{
    if (!footerGoingOnToSection(blColumnFooter))
        return false;
    // The record printed last broke its group: the data stands backed up on it, and the page
    // after the section's goes on with the group's footers, not with that record again. A column
    // started within the footers goes on with the footer it stood at.
    if ((PrintingBands() & pbGroupFooter) && m_currentBandList != blGroupFooter) {
        m_currentBandList = blGroupFooter;
        m_currentBandIndex = 0;
    }
    endColumn();
    // The record's band goes on printing records until it finds no room: on the page sent it
    // finds none, as below a page footer. Without one the print would stand below the record,
    // and the next records print onto that page, sent again each time.
    if (TppPageDef *pageDef = Page()->PageDef()) {
        const int foot = pageDef->mmHeight() - pageDef->mmMarginBottom();
        SetPrintArea(PrintArea().Left, foot, PrintArea().Right, foot);
    }
    return true;
}

void TppEngine::NextRecord()
{
    m_advancingRecord = true;
    m_cellLeftFree = false;
    ExcludePrintingBands(pbGroupHeader | 16 | 4);
    IncludePrintingBands(pbDetail);
    if (DataDone())
        return;
    advanceAndCheckBreaks();
    if (m_reportPipeline && (m_reportPipeline->LastRecord() || m_reportPipeline->NoRecords())) {
        SetDataDone(true);
        IncludePrintingBands(pbGroupFooter | pbSummary);
        if (m_reportPipeline->LastRecord())
            m_reportPipeline->Last();
        else
            m_reportPipeline->Prior();
    } else if (!m_reportPipeline && !m_detailPipeline &&
               (Report()->AutoStop() || (Report()->PageLimit() <= 0 && !pageStylePipeline()))) {
        // Nothing to traverse: the report has printed its one record. Only a report that turned
        // the automatic stop off goes on (a sheet of repeated outlines), when something ends it:
        // its page limit, or the page style whose own records turn the pages.
        SetDataDone(true);
        IncludePrintingBands(pbGroupFooter | pbSummary);
    } else if (PrintingBands() & pbGroupFooter) {
        backUpOneRecord();
    } else {
        m_recordEventPending = true;
        m_pendingRecordGivenBack = false;
    }
    if (DataDone())
        return;
    // A record its detail band's BeforePrint hid printed nothing: across the columns it takes no
    // cell, and the next record prints in the column it left. The band's printing says whether it
    // showed: its AfterPrint may show the band again for the records after it.
    const auto *detailBand = dynamic_cast<const TppCustomBand *>(Report()->FindDetailBand());
    const bool recordHidden = detailBand && !detailBand->PrintShown();
    m_cellLeftFree = recordHidden && m_multiColumn && detailLeftToRight();
    if (detailLeftToRight() && !recordHidden) {
        // The record just printed ends its print: the next row goes below the row's tallest.
        if (m_multiColumn)
            keepRowBottom();
        // A column footer printed as a column of this page started (this record's, or the one the
        // page began with, above the group's footers and headers the record followed) and began a
        // section waiting for a page of its own. The page ends here, before the next record's
        // column: that column's footer would find the page fresh (a column holds only frame as
        // it starts) and the section would take the page over, its records and group bands gone
        // under the section's rows. The section's pages follow for the record just printed, and
        // the next record (or the group's footers it broke) goes on after them.
        if (m_multiColumn && endPageBehindColumnFooterSection())
            return;
        // The record's section handed this page over and ended on it: the page is the section's,
        // and the row's next column would print the next record beside the section's rows, a
        // page of the report's own without its header and footer. No column starts there: the
        // next record stands below the section's rows, at the page's foot where the band left
        // it, and once its BeforePrint has shown it, it finds no room there and begins the next
        // page's first column. One its BeforePrint hides takes no room and begins no page: where
        // the hidden records are the last, the report ends with the section's page, not with a
        // page of nothing but its frame. Footers the record broke begin no column either: they
        // start their row below the section's rows, where a footer that prints nothing passes
        // and one that prints goes on to the report's next page, as does the next group's header
        // (a page holding only the group's header reprinted otherwise).
        if (m_multiColumn && PageHandedOver() && detailBand && detailBand->TookPageBottom()) {
            m_currentBand = Report()->FindDetailBand();
            return;
        }
        if (CurrentColumn() == Report()->Columns())
            SetCurrentColumn(0);
        startColumn();
        m_currentBand = Report()->FindDetailBand();
    }
    checkRecordProgress();
}

std::array<int, 6> TppEngine::dataPlace() const
{
    std::array<int, 6> place{};
    int *at = place.data();
    for (TppDataPipeline *pipeline : {m_reportPipeline, m_detailPipeline, pageStylePipeline()}) {
        *at++ = pipeline ? pipeline->RecordNo() : 0;
        *at++ = pipeline ? pipeline->TraversalCount() : 0;
    }
    return place;
}

void TppEngine::checkRecordProgress()
{
    // A detail band that ends its page after so many prints turns the pages by itself.
    TppBand *detail = m_lists[blDetail].value(0);
    if (!detail || detail->PrintCountKind() == pckLimited)
        return;
    // Records of nothing (AutoStop off) printed in a band that takes no room, or records that
    // never get past a group break, come back at the same place with the data where it was: the
    // page never fills, so neither the page limit nor the page style's next record is ever
    // reached. Asked for every record: the numbers are compared in place, and the set of places
    // is only filled while the data stands still.
    const std::array<int, 6> data = dataPlace();
    const std::pair<int, int> place(CurrentColumn(), PrintArea().Top);
    if (m_stillData != data) {
        m_stillData = data;
        m_stillPlace = place;
        if (!m_stillPlaces.isEmpty())
            m_stillPlaces.clear();
        m_repeatedRecords = 0;
    } else if (place != m_stillPlace && !m_stillPlaces.contains(place)) {
        m_stillPlaces.insert(place);
        m_repeatedRecords = 0;
    } else if (++m_repeatedRecords >= kMaxRepeatedRecords) {
        StopNeverFits(detail);
    }
}

void TppEngine::advanceAndCheckBreaks()
{
    TppCustomReport *report = Report();
    m_firstBreakingGroup = report->GroupCount();
    auto canMoveOn = [](TppDataPipeline *p) { return !p->NoRecords() && !p->LastRecord(); };
    // With two pipelines the detail moves on first; the master moves only when the detail has
    // run out, and the detail starts again at its first record.
    // The handlers of a move (a pipeline's OnNext or OnFirst, a group's break events) may free a
    // pipeline: the engine has forgotten it then (forgetPipeline), and the move goes on with the
    // pipelines left, read again after every call.
    bool masterMoves = true;
    if (m_twoPipelines) {
        if (canMoveOn(m_detailPipeline)) {
            m_detailPipeline->Next();
            m_detailTraversed = true;
            m_reportTraversed = false;
            checkBreaks(m_detailPipeline);
            masterMoves = !m_detailPipeline || m_detailPipeline->LastRecord();
            if (masterMoves)
                m_detailTraversed = false;
        } else if (!canMoveOn(m_reportPipeline)) {
            return;
        }
        if (masterMoves && m_reportPipeline) {
            m_reportPipeline->Next();
            m_reportTraversed = true;
            if (m_detailPipeline) {
                m_detailPipeline->First();
                m_detailTraversed = true;
            }
            checkBreaks(m_reportPipeline);
        }
    } else if (m_reportPipeline) {
        m_reportPipeline->Next();
        m_reportTraversed = true;
        if (m_detailPipeline)
            m_detailTraversed = true;
        checkBreaks(m_reportPipeline);
    }
    if (m_firstBreakingGroup < report->GroupCount()) {
        startBreaks();
        IncludePrintingBands(pbGroupHeader | pbGroupFooter);
    }
}

void TppEngine::checkBreaks(TppDataPipeline *aPipeline)
{
    if (!m_advancingRecord)
        return;
    TppCustomReport *report = Report();
    for (int i = report->GroupCount() - 1; i >= 0; --i) {
        // A group's break events may free groups or the pipeline moved (null when it went before).
        if (i >= report->GroupCount())
            continue;
        TppGroup *group = report->Groups(i);
        const bool moved = aPipeline && (aPipeline == m_reportPipeline || aPipeline == m_detailPipeline);
        bool counted = false;
        if (moved && group->DataPipeline() == aPipeline && aPipeline->LastRecord()) {
            counted = true;
        } else {
            const uint64_t serial = group->serial();
            group->CheckForBreak();
            counted = vcl::Component::isAlive(group, serial) && group->Breaking();
        }
        if (counted)
            m_firstBreakingGroup = std::min(i, report->GroupCount());
    }
    m_firstBreakingGroup = std::min(m_firstBreakingGroup, report->GroupCount());
}

void TppEngine::startBreaks()
{
    if (!m_advancingRecord)
        return;
    TppCustomReport *report = Report();
    bool pageForced = false;
    for (int i = m_firstBreakingGroup; i < report->GroupCount(); ++i) {
        TppGroup *group = report->Groups(i);
        const uint64_t serial = group->serial();
        group->DoBreak();
        // A receiver of the break freed the group: the groups after it move up.
        if (!vcl::Component::isAlive(group, serial)) {
            --i;
            continue;
        }
        // Once an outer group forces the new page, the inner groups breaking with it find their
        // page break done: the page is forced only once.
        if (pageForced) {
            if (auto *header = dynamic_cast<TppGroupHeaderBand *>(group->HeaderBand()))
                header->SetAlreadyPageBreak(true);
        }
        pageForced = pageForced || group->NewPage();
    }
}

void TppEngine::backUpOneRecord()
{
    auto canGoBack = [](TppDataPipeline *p) { return !p->FirstRecord() && !p->NoRecords(); };
    auto backUp = [](TppDataPipeline *p) {
        if (p->LastRecord())
            p->Last();
        else
            p->Prior();
    };
    if (m_twoPipelines) {
        if (canGoBack(m_detailPipeline)) {
            if (!m_detailPipeline->LastRecord()) {
                m_detailPipeline->Prior();
                return;
            }
            m_detailPipeline->Last();
        } else if (canGoBack(m_reportPipeline)) {
            backUp(m_reportPipeline);
            m_detailPipeline->Last();
        }
        return;
    }
    if (m_reportPipeline)
        backUp(m_reportPipeline);
}

void TppEngine::givePendingRecordBack()
{
    if (m_pendingRecordGivenBack)
        return;
    backUpOneRecord();
    m_pendingRecordGivenBack = true;
}

void TppEngine::ResumeTraversal()
{
    if (!ReAdvance() && !m_recordEventPending)
        return;
    m_advancingRecord = false;
    m_pendingRecordGivenBack = false;
    if (ReAdvance()) {
        SetReAdvance(false);
        m_recordEventPending = false;
        advanceAndCheckBreaks();
        fireTraversalEvents();
        if (!(PrintingBands() & pbSummary))
            ExcludePrintingBands(pbGroupFooter);
        IncludePrintingBands(pbDetail | pbGroupHeader);
    } else {
        m_recordEventPending = false;
        fireTraversalEvents();
    }
    resetGroupBreakValues();
}

void TppEngine::fireTraversalEvents()
{
    if (m_reportPipeline && m_reportTraversed)
        m_reportPipeline->DoOnTraversal();
    if (m_detailPipeline && m_detailTraversed)
        m_detailPipeline->DoOnTraversal();
    SendEventNotify(this, ciEngineTraversal, nullptr);
}

// ---- positions -----------------------------------------------------------------------------------------

TppPipelinePosition TppEngine::recordPosition(TppDataPipeline *aPipeline)
{
    TppPipelinePosition position;
    if (!aPipeline)
        return position;
    position.NoRecords = aPipeline->NoRecords();
    position.LastRecord = aPipeline->LastRecord();
    position.FirstRecord = aPipeline->FirstRecord();
    position.TraversalCount = aPipeline->TraversalCount();
    if (position.LastRecord) {
        position.RecordNo = aPipeline->RecordNo();
        position.EndRecordNo = aPipeline->EndRecordNo();
    }
    if (aPipeline->GetActive()) {
        position.Bookmark = std::make_shared<TppHeldBookmark>(aPipeline, aPipeline->GetBookmark());
        position.RecordNo = aPipeline->RecordNo();
    }
    return position;
}

bool TppEngine::PuttingBack(const TppDataPipeline *aPipeline)
{
    return aPipeline && pipelinesPutBack().contains(aPipeline);
}

void TppEngine::applyPosition(TppDataPipeline *aPipeline, const TppPipelinePosition &aPosition)
{
    if (!aPipeline)
        return;
    const uint64_t serial = aPipeline->serial();
    pipelinesPutBack().append(aPipeline);
    const auto putBack = qScopeGuard([aPipeline] { pipelinesPutBack().removeOne(aPipeline); });
    aPipeline->ExcludePositionFlags({TppPositionFlag::NoRecords, TppPositionFlag::LastRecord, TppPositionFlag::FirstRecord});
    TppPositionFlags flags;
    if (aPosition.NoRecords)
        flags = flags + TppPositionFlags{TppPositionFlag::NoRecords};
    if (aPosition.LastRecord)
        flags = flags + TppPositionFlags{TppPositionFlag::LastRecord};
    if (aPosition.FirstRecord)
        flags = flags + TppPositionFlags{TppPositionFlag::FirstRecord};
    aPipeline->IncludePositionFlags(flags);
    aPipeline->SetTraversalCount(aPosition.TraversalCount);
    if (aPosition.FirstRecord) {
        aPipeline->First();
    } else if (aPosition.LastRecord) {
        // Last numbers the data's last record from where the traversal found the data's end, and
        // counts back from there over the masters without details it skips. A traversal started
        // since (a device's request for a page) may not have got there: the number comes from the
        // noted position, or the pipeline would stand on its last master under the number of the one
        // before, and its details would learn their masters' records under the wrong numbers.
        aPipeline->SetRecordNo(aPosition.EndRecordNo >= 0 ? aPosition.EndRecordNo : aPosition.RecordNo);
        aPipeline->Last();
    } else if (aPosition.Bookmark && aPosition.Bookmark->Pipeline() == aPipeline && aPipeline->GetActive()) {
        aPipeline->SetRecordNo(aPosition.RecordNo);
        aPipeline->GotoBookmark(aPosition.Bookmark->Bookmark());
    }
    // A handler of the move (the pipeline's OnFirst or OnLast) freed the pipeline.
    if (!vcl::Component::isAlive(aPipeline, serial))
        return;
    // Moving may have recomputed the flags from the dataset; the record's are the truth.
    aPipeline->ExcludePositionFlags({TppPositionFlag::NoRecords, TppPositionFlag::LastRecord, TppPositionFlag::FirstRecord});
    aPipeline->IncludePositionFlags(flags);
    aPipeline->SetTraversalCount(aPosition.TraversalCount);
}

void TppEngine::savePageEndPositions()
{
    // Once its page count is known a main report's pages are made again from its cache, which holds
    // where each page ended. A child report keeps no cache: where its page ended is where the next
    // page its subreport asks for goes on, however often the parent's pages are made again. A page
    // past the count known is none made again: the run went otherwise this time (a handler freed
    // a pipeline of it while its pages were made again): the count is not known any more, and the
    // page is stored, or the next request would make it again and again.
    if (isMainReportEngine() && PageCountKnown() && AbsolutePageNo() > AbsolutePageCount())
        SetPageCountKnown(false);
    // A handler freed an object of the pages while this page, known from the cache, was made
    // again: the states cached after it were kept with the object, and the next pages go on from
    // where this one ends without it (made again from those states, they would print records this
    // one printed). The cache keeps the pages before it; this page's end is stored anew. One pass
    // counts its pages again as it goes.
    // A report of two passes counts the pages left on the layout as it is now before it draws
    // them (noteFreedWhileDrawing): the pages drawn so far went out with the count known then.
    // A page whose end this making stored already (its end stored again for a section of the column
    // footer waiting for its page) is the page being made, not one known from the cache: dropped
    // there, the records just stored would go with what the objects noted of them, and a child
    // report would store its page's end where the data backed up to, its rows printed again on
    // the next page.
    if (isMainReportEngine() && AbsolutePageNo() > 0 && Report()->CachesResetOwed() && !m_pageStateSaved &&
        !PageNotCached()) {
        Report()->DiscardCachesFrom(AbsolutePageNo());
        if (!isTwoPass())
            SetPageCountKnown(false);
        else if (EngineState() & esSecondPass)
            noteFreedWhileDrawing();
    }
    if (isMainReportEngine() && PageCountKnown() && !PageNotCached())
        return;
    TppEngine *main = mainEngine();
    const auto [first, second] = positionedPipelines();
    m_pageEndPositions = {recordPosition(first), recordPosition(second)};
    m_positionsSaved = true;
    if (main ? main->PageNotCached() : PageNotCached()) {
        DoSavePageState();
        m_pageStateSaved = true;
    }
}

void TppEngine::RestorePipelinePositions()
{
    if (!m_positionsRestorePending)
        return;
    const auto [first, second] = positionedPipelines();
    // The first move's handlers may free the second pipeline.
    const uint64_t secondSerial = second ? second->serial() : 0;
    applyPosition(first, m_pageEndPositions[0]);
    if (second && vcl::Component::isAlive(second, secondSerial))
        applyPosition(second, m_pageEndPositions[1]);
    m_positionsRestorePending = false;
}

// ---- the page-state record ---------------------------------------------------------------------------

void TppEngine::SaveToCache(int aPageNo)
{
    EngineRecord record{};
    record.reAdvance = ReAdvance();
    record.lastColumnReached = m_lastColumnReached;
    record.dataDone = DataDone();
    // A page the page header or the headers reprinted over the footers ended goes on where the
    // loop stood, not in their list. A page header going on to a section it holds goes on first:
    // the section's next page is that of its header, and the loop goes on after the section.
    TppBand *const sectionHeader = headerGoingOnToSection();
    const bool resumeAside = m_resumeBandList >= 0 && !sectionHeader;
    record.currentBandIndex = resumeAside ? m_resumeBandIndex : m_currentBandIndex;
    record.currentBandList = resumeAside ? m_resumeBandList : m_currentBandList;
    if (sectionHeader)
        record.currentBandIndex = int(m_lists[blHeader].indexOf(sectionHeader));
    record.reportBandCount = ReportBandCount();
    for (int i = 0; i < 8; ++i)
        record.state[i] = kStateBits[i] && (EngineState() & kStateBits[i]) ? 1 : 0;
    // The footer is worked at every page's end: no page starts inside its list. A section in it
    // that goes on is noted as such: the next page is begun for it from the footer's list.
    for (int i = 0; i < 9; ++i)
        record.printing[i] = kPrintingBits[i] != pbFooter && kPrintingBits[i] != pbColumnFooter &&
                                     (PrintingBands() & kPrintingBits[i])
                                 ? 1
                                 : 0;
    // So is the column footer's, at a column's end.
    const bool footerSection = footerGoingOnToSection();
    const bool columnFooterSection = !footerSection && footerGoingOnToSection(blColumnFooter);
    record.footerSection = quint8((footerSection ? 1 : 0) | (columnFooterSection ? 4 : 0) |
                                  ((footerSection || columnFooterSection) && m_footerSectionEndsReport ? 2 : 0));
    record.reportTraversed = m_reportTraversed;
    record.detailTraversed = m_detailTraversed;
    // 1: a record pending; 2: and given back to the data already.
    record.recordEventPending = quint8((m_recordEventPending ? 1 : 0) | (m_pendingRecordGivenBack ? 2 : 0));
    record.bodyBandList = m_bodyBandList + 1;
    record.bodyBandIndex = m_bodyBandIndex;
    // The page's state stored again (the page footer's section found it waiting for a page of its
    // own) while this engine made no page since keeps the positions it stored: its data goes on
    // where the page ended, not at the record the page's end backed up to meanwhile (a child
    // report's last row printed again after the section's pages).
    const bool storedAgain =
        !m_positionsSaved && !m_positionsRestorePending && aPageNo == m_storedPage && m_pageStarts == m_storedStart &&
        CacheStream() == m_storedStream;
    std::array<TppPipelinePosition, 2> positions;
    if (m_positionsSaved) {
        positions = m_pageEndPositions;
        m_positionsSaved = false;
    } else if (m_positionsRestorePending) {
        // Given back for the next page and made no page since (a child report its subreport did
        // not ask on this page of its parent, beside a section's page): its data still goes on
        // where its last page ended, not at the record the page end backed up to.
        positions = m_pageEndPositions;
    } else if (!storedAgain) {
        const auto [first, second] = positionedPipelines();
        positions = {recordPosition(first), recordPosition(second)};
    }
    for (int i = 0; i < 2 && !storedAgain; ++i) {
        PositionRecord &out = record.positions[i];
        const TppPipelinePosition &in = positions[i];
        out.noRecords = in.NoRecords;
        out.lastRecord = in.LastRecord;
        out.firstRecord = in.FirstRecord;
        out.traversalCount = in.TraversalCount;
        out.recordNo = in.RecordNo;
        if (!in.Bookmark)
            continue;
        if (const quint32 stored = storeBookmark(*in.Bookmark)) {
            // The row as bytes: no bookmark stays held for the page.
            out.holdsBookmark = kStoredBookmark;
            out.bookmarkId = stored;
        } else {
            // The cache holds its own reference: the bookmark lives as long as any page needs it.
            const quint32 id = m_nextBookmarkId++;
            m_cachedBookmarks[id] = in.Bookmark;
            out.holdsBookmark = kHeldBookmark;
            out.bookmarkId = id;
        }
    }
    // A page written again drops the bookmarks of its old record first (stored again, it keeps
    // them).
    EngineRecord old{};
    ReadCacheRecord(aPageNo, &old);
    for (int i = 0; i < 2; ++i) {
        if (storedAgain)
            record.positions[i] = old.positions[i];
        else
            dropCachedBookmark(old.positions[i].holdsBookmark, old.positions[i].bookmarkId);
    }
    m_storedPage = aPageNo;
    m_storedStart = m_pageStarts;
    m_storedStream = CacheStream();
    WriteCacheRecord(aPageNo, &record);
}

quint32 TppEngine::storeBookmark(const TppHeldBookmark &aBookmark)
{
    TppDataPipeline *pipeline = aBookmark.Pipeline();
    if (!pipeline || !aBookmark.Bookmark())
        return 0;
    const QByteArray data = pipeline->GetBookmarkData(aBookmark.Bookmark());
    if (data.isEmpty())
        return 0;
    qsizetype owner = m_bookmarkOwners.indexOf(pipeline);
    if (owner < 0) {
        owner = m_bookmarkOwners.indexOf(nullptr);
        if (owner < 0) {
            owner = m_bookmarkOwners.size();
            m_bookmarkOwners.append(pipeline);
        } else {
            m_bookmarkOwners[owner] = pipeline;
        }
    }
    return m_bookmarkData.Add(data, quint32(owner + 1));
}

TppBookmarkRef TppEngine::restoreBookmark(quint32 aId)
{
    // Dropped with its pipeline (closed or gone): the position comes back without a bookmark, as a
    // detached one does.
    const quint32 tag = m_bookmarkData.Tag(aId);
    TppDataPipeline *pipeline = tag ? m_bookmarkOwners.value(qsizetype(tag) - 1) : nullptr;
    if (!pipeline)
        return nullptr;
    // A row no longer there gives no bookmark: going to it then falls back as for any bookmark that
    // is no longer valid.
    return std::make_shared<TppHeldBookmark>(pipeline, pipeline->BookmarkFromData(m_bookmarkData.Get(aId)));
}

void TppEngine::dropCachedBookmark(quint8 aKind, quint32 aId)
{
    if (aKind == kHeldBookmark)
        m_cachedBookmarks.erase(aId);
    else if (aKind == kStoredBookmark)
        m_bookmarkData.Drop(aId);
}

void TppEngine::RestoreFromCache(int aPageNo)
{
    EngineRecord record{};
    ReadCacheRecord(aPageNo, &record);
    SetReAdvance(record.reAdvance);
    m_lastColumnReached = record.lastColumnReached;
    SetDataDone(record.dataDone);
    m_footerGoesOnToSection = (record.footerSection & 1) != 0;
    m_columnFooterGoesOnToSection = (record.footerSection & 4) != 0;
    m_footerSectionEndsReport = (record.footerSection & 2) != 0;
    m_currentBandIndex = record.currentBandIndex;
    m_currentBandList = record.currentBandList;
    SetReportBandCount(record.reportBandCount);
    for (int i = 0; i < 8; ++i) {
        if (!kStateBits[i])
            continue;
        if (record.state[i])
            IncludeEngineState(kStateBits[i]);
        else
            ExcludeEngineState(kStateBits[i]);
    }
    // A section's last page waits for its page end while that page is made, and no longer: no
    // page starts with it. Left from the page made last (a later one, when the preview goes back
    // to page 1), it would take the page's numbers and footer away.
    ExcludeEngineState(esSubReportContinue);
    uint16_t printing = 0;
    for (int i = 0; i < 9; ++i)
        if (record.printing[i])
            printing |= kPrintingBits[i];
    ExcludePrintingBands(0xFFFF);
    IncludePrintingBands(printing);
    m_reportTraversed = record.reportTraversed;
    m_detailTraversed = record.detailTraversed;
    m_recordEventPending = (record.recordEventPending & 1) != 0;
    m_pendingRecordGivenBack = (record.recordEventPending & 2) != 0;
    m_bodyBandList = record.bodyBandList - 1;
    m_bodyBandIndex = record.bodyBandIndex;
    // The page-end pair now shares the cached bookmarks; the cache keeps its own references (or
    // the rows' bytes), so letting go of the old pair frees nothing the cache still needs.
    for (int i = 0; i < 2; ++i) {
        const PositionRecord &in = record.positions[i];
        TppPipelinePosition &out = m_pageEndPositions[i];
        out = {};
        out.NoRecords = in.noRecords;
        out.LastRecord = in.lastRecord;
        out.FirstRecord = in.firstRecord;
        out.TraversalCount = in.traversalCount;
        out.RecordNo = in.recordNo;
        if (in.holdsBookmark == kHeldBookmark) {
            auto found = m_cachedBookmarks.find(in.bookmarkId);
            if (found != m_cachedBookmarks.end())
                out.Bookmark = found->second;
        } else if (in.holdsBookmark == kStoredBookmark) {
            // A bookmark of its own, made from the row's bytes, which the cache keeps: it goes
            // back when the page-end pair moves on, and the record stays whole for the next visit.
            out.Bookmark = restoreBookmark(in.bookmarkId);
        }
    }
    m_positionsSaved = false;
    m_positionsRestorePending = true;
}

void TppEngine::ResetCache(int aPageNo)
{
    // The cached pages from the one ending now go (a handler freed an object while the main
    // report's pages were made again): where this engine's page ended, noted before the main
    // report's page end and not stored yet, is where its next page goes on all the same. Dropped,
    // the page would store where the data stood once the page end backed up, and the next page
    // would print that row again. The whole cache going starts the next run afresh: nothing noted.
    if (aPageNo <= 0) {
        m_pageEndPositions = {};
        m_positionsSaved = false;
    }
    m_storedPage = -1;
    if (!CacheStream())
        return;
    // Only what this cache's records name: the engine is in the report's cache and, while a group
    // is kept together, in the group's snapshot too, whose clearing must leave the report's pages
    // their rows.
    for (int page = aPageNo; page <= CachePageCount(); ++page) {
        EngineRecord record{};
        ReadCacheRecord(page, &record);
        for (const PositionRecord &p : record.positions)
            dropCachedBookmark(p.holdsBookmark, p.bookmarkId);
    }
    // Nothing named any more: the bytes and their file go too.
    if (m_bookmarkData.Count() == 0)
        m_bookmarkData.Clear();
}

int TppEngine::HeldBookmarkCount() const
{
    QSet<const TppHeldBookmark *> held;
    for (const auto &entry : m_cachedBookmarks)
        if (entry.second && entry.second->Bookmark())
            held.insert(entry.second.get());
    for (const TppPipelinePosition &p : m_pageEndPositions)
        if (p.Bookmark && p.Bookmark->Bookmark())
            held.insert(p.Bookmark.get());
    if (m_startBookmark && m_startBookmark->Bookmark())
        held.insert(m_startBookmark.get());
    return int(held.size());
}

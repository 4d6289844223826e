// output/ppEngine.h
#pragma once
#include "core/ppCache.h"
#include "core/ppDB.h"
#include "core/ppEngine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class TppBand;
class TppCustomNoDataDialog;
class TppDataPipeline;
class TppDrawCommand;
class TppDrawText;
class TppGroup;

/// A pipeline bookmark shared by everyone who holds it: the engine's page-end positions, its
/// request positions and the page-state records of the cache. The bookmark goes back to its pipeline
/// when the last holder lets go, so a page regenerated from the cache twice can never move to a
/// bookmark that was already given back, and none is given back twice. When the pipeline closes or
/// goes away its bookmarks die with it: the engine detaches every held one (Detach) and they are
/// then simply forgotten.
class TppHeldBookmark
{
public:
    TppHeldBookmark(TppDataPipeline *aPipeline, TppBookmark aBookmark) : m_pipeline(aPipeline), m_bookmark(aBookmark) {}
    ~TppHeldBookmark();
    TppHeldBookmark(const TppHeldBookmark &) = delete;
    TppHeldBookmark &operator=(const TppHeldBookmark &) = delete;

    TppDataPipeline *Pipeline() const { return m_pipeline; }
    TppBookmark Bookmark() const { return m_bookmark; }
    /// The pipeline closed or went away: nothing is given back.
    void Detach() { m_pipeline = nullptr; m_bookmark = 0; }

private:
    TppDataPipeline *m_pipeline;
    TppBookmark m_bookmark;
};
using TppBookmarkRef = std::shared_ptr<TppHeldBookmark>;

/// Where one pipeline stood: its position flags, its traversal count, its record number and a
/// bookmark of its record. A record without a pipeline is all empty.
struct TppPipelinePosition
{
    bool NoRecords = false;
    bool LastRecord = false;
    bool FirstRecord = false;
    TppBookmarkRef Bookmark;
    int TraversalCount = 0;
    int RecordNo = 0;
    /// At the last record, the number of the data's last record when the traversal had got there
    /// (-1 when not): a pipeline that skips masters without details stands before it.
    int EndRecordNo = -1;
};

/// The page engine: generates the pages of one report. It sorts the report's bands into ten lists
/// by the occasions on which they print and works them in a fixed order (page style, header,
/// title, column header, group headers, detail, group footers, summary, column footer, footer) as a
/// small state machine that survives page ends, so that the next page resumes in the list where the
/// previous one stopped. It fills pages and columns, counts pages (a two-pass report counts them
/// all in a first pass, so "page N of M" is known on every page it draws), serves page requests
/// (all pages, one page, a page list, the first or the last page) and traverses the report's
/// pipelines with their group breaks.
///
/// After every page it stores its state (76 bytes, see SaveToCache) in the report's page-state
/// cache, so that any earlier page can be generated again with the data where it was. The record
/// names the row the page ends on by bytes that find it again (TppDataPipeline::GetBookmarkData,
/// kept in a store that moves to a temporary file as it grows), so the memory of a long report does
/// not grow with its pages; a pipeline that gives no such bytes has its bookmark held instead.
/// Pipeline bookmarks are shared (TppHeldBookmark): the cache and the engine may hold the same
/// one, and it is given back once, when the last holder drops it.
///
/// Its report owns it (ppRegisterEngineClass makes reports create it); its page is its own. The
/// pipelines are notify-linked references: the engine opens and closes them, never frees them.
/// Heights and positions are thousandths of a millimetre.
class TppEngine : public TppCustomEngine
{
    VCL_CLASS(TppEngine, TppCustomEngine)
public:
    /// The band lists in dispatch order.
    enum BandList : int {
        blPageStyle = 0,
        blHeader = 1,
        blTitle = 2,
        blColumnHeader = 3,
        blGroupHeader = 4,
        blDetail = 5,
        blGroupFooter = 6,
        blSummary = 7,
        blColumnFooter = 8,
        blFooter = 9,
    };
    static constexpr int kBandListCount = 10;
    /// Bytes of the engine's page-state record.
    static constexpr int kCacheRecordSize = 76;

    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- TppCustomEngine -------------------------------------------------------------------------------
    bool IsNewPage() const override;
    TppBand *GetCurrentBand() const override { return m_currentBand; }
    bool GiveSectionPageItsTop() override;
    bool SectionPageBare() const override;
    bool PageHoldsTitle() const override { return m_titleBottom > 0 && m_currentBandList != blTitle; }
    void PutPageBack(TppPage *aSaved) override;
    int GetCurrentBandList() const override { return m_currentBandList; }
    /// Page height less the bottom margin, the visible column footers and the visible footers.
    int GetPageBottom() const override;
    /// The page footer or column footer that takes the whole page body, where one does: no band
    /// above it ever finds room, whichever the run stopped at.
    TppBand *BandThatNeverFits(TppBand *aStoppedAt) const override;
    /// The last page that went out while the pages after a freed object are counted again.
    int PageStoppedAfter() const override;
    int GetPageCount() const override;
    int GetPageNo() const override;
    bool GetPageHasContent() const override;
    void SetPageHasContent(bool aValue) override;
    int NextPageTopBelowRepeats(const TppBand *aAsking) const override;
    bool PageNotCached() const override;
    void ClosePipelines() override;
    void Stop() override;
    void PageLimitReached() override;
    void StartReport() override;
    void RequestPages(TppPageRequest *aPageRequest) override;
    void Reset() override;
    void ResetToPage(int aPageNo) override;
    void RestorePipelinePositions() override;
    void ResumeTraversal() override;
    void NextRecord() override;
    void NoteSectionPage(const void *aSection, const std::vector<int> &aRecord, int aPageNo) override;
    /// dataPlace, and how many times the detail band has printed the record (BandsPerRecord).
    std::vector<int> RecordPlace() const override;
    /// Whether an engine is putting aPipeline back on a position it noted (where a page began, where
    /// a request found it, where a group kept together began). The pipeline announces a traversal
    /// as it gets there, yet no record is traversed: what computes on a record's traversal must not
    /// count that one.
    static bool PuttingBack(const TppDataPipeline *aPipeline);

    // ---- state the tests and the bands read --------------------------------------------------------
    const QList<TppBand *> &BandListAt(int aList) const { return m_lists[aList]; }
    int CurrentBandIndex() const { return m_currentBandIndex; }
    TppBand *LastBand() const override { return m_lastBand; }
    bool PageEnded() const { return m_pageEnded; }
    bool ReportStarted() const { return m_reportStarted; }
    bool RecordEventPending() const { return m_recordEventPending; }
    bool MultiColumn() const { return m_multiColumn; }
    bool LastColumnReached() const { return m_lastColumnReached; }
    int PageOfLastEnd() const { return m_pageOfLastEnd; }
    /// The request being served (a copy of the caller's).
    TppPageRequest *PageRequest() const { return m_pageRequest; }
    /// Whether the report has no data: its pipeline has no records. A cancelled run is not a run
    /// without data (see HasNoData in the .cpp).
    bool NoData() const;
    /// Bookmarks the cache and the engine hold now, one count per distinct bookmark (tests watch
    /// them come and go).
    int HeldBookmarkCount() const;
    /// The page-state records' start rows kept as bytes instead of bookmarks (see SaveToCache).
    TppCacheDataStore &BookmarkData() { return m_bookmarkData; }

    // ---- page-state cache -----------------------------------------------------------------------------
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    void ResetCache(int aPageNo) override;

    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;

private:
    // ---- band lists and page loop (ppEngine.cpp)
    void buildBandLists();
    /// The band whose end, once the data is done, ends the report: the last summary, group
    /// footer or detail band.
    void pickLastBand();
    /// A band freed while the lists hold it: it leaves the lists, and the loop's place stays on
    /// the band after it.
    void forgetBand(TppBand *aBand);
    /// Something the run printed with went: its cached page states are no longer valid.
    void runChanged();
    /// A group freed while the engine keeps it together or numbers its pages by it.
    void forgetGroup(TppGroup *aGroup);
    void pickSpecialGroups();
    void generatePages();
    /// After a page: stops the run when the page and the pages before it left everything where it
    /// was (see generatePages).
    void watchForStall();
    /// How many pages back the page header's previous run over the pages began, seen from a page
    /// the header has gone on over aPagesGoneOn pages in a row; 0 when none did.
    int headerRunBack(int aPage, int aPagesGoneOn) const;
    /// How many pages long the round of pages ending on aPage is that moved nothing and came back
    /// whole to where the round before it stood; 0 when there is none.
    int roundMovingNothing(int aPage) const;
    /// The band lists went round once more on the page: a round after round that moves nothing
    /// stops the run.
    void watchRound();
    /// The band a run of pages that moved nothing never got past, for the never-fits message:
    /// aStoppedAt, the band the loop stands at on the last of them, unless the pages took turns
    /// (the last aPagesBack pages before it).
    TppBand *bandHoldingStall(TppBand *aStoppedAt, int aPagesBack) const;
    /// The page setup the page's bands are measured on (see GetPageBottom).
    TppPageDef *measuredPageDef() const;
    /// After the watch decided whether a main report's page moved on (aProgressed): how far the
    /// sections got is kept only for those that moved it on, or while nothing did.
    void forgetSectionReaches(bool aProgressed);
    /// Starts watching pages for a stall afresh: nothing watched, nothing counted.
    void restartStallWatch();
    /// Starts the run again from where the request found the pipelines, as a first print does.
    void restartRun();
    /// A handler freed an object of the pages while a report of two passes drew them: the pages
    /// after this one are counted again on the layout as it is now, and drawn after that.
    void noteFreedWhileDrawing();
    /// The pass that draws the pages a request asks for, and the pages left after a free on it.
    void drawPages();
    /// After the page a handler freed an object on while a request for all pages drew it: the
    /// count starts again from it (see noteFreedWhileDrawing).
    void recountAfterAFree();
    /// Before a page a request for all pages draws: a handler freed an object after the page
    /// before it went out, and the count starts again from this page.
    void recountBeforePage();
    /// Before a page of a main report: the watch as the page before it left it.
    void resumeStallWatch();
    void generatePage();
    /// After the page's state was restored: a section the state says is under way, which a handler
    /// freed since, is no more (see the .cpp).
    void forgetFreedSection();
    void pageTop();
    /// The page style, the title where due and the page header, from the top of the page.
    void pageFrame();
    /// The page header list at the page top, the loop standing at (aList, aIndex) meanwhile.
    void workPageHeader(int aList, int aIndex);
    bool headerStartsWholeOnAFreshPage() const;
    void workHeaderBelowTitle(int aList, int aIndex);
    /// Takes off the page what was drawn on it after its first aCount commands (a part of the
    /// page's top or footer taken back), newest first.
    void dropCommandsFrom(int aCount);
    /// The room the page header bands due on this page take as designed.
    int headerRoomDue() const;
    /// Whether the title goes on from an earlier page (a child in it ran over).
    bool titleGoesOn() const;
    /// Whether the title may run on over its page: it grows with what it holds.
    bool titleMayRunOn() const;
    /// The bottom of the title's place on this page, from its print (0: it placed nothing here).
    int titleBottom() const { return m_titleBottom; }
    /// Moves what the title placed on this page down by aHeight, below a header printed above it.
    void moveTitleDown(int aHeight);
    /// The print area from the top margin, between the side margins.
    void printFromPageTop();
    /// Each group's break value from the record the data stands on.
    void resetGroupBreakValues();
    void pageStart();
    void updateGroupPageNumbers();
    /// Whether the subreport printing on this page carries the report's page numbers.
    bool subReportKeepsPageNumbers() const;
    /// Where the detail band is in the repeats of its record (0 without a detail band).
    int bandsPerRecordCount() const;
    /// The page style's own pipeline when its records turn the pages (the report has no pipeline),
    /// else nil.
    TppDataPipeline *pageStylePipeline() const;
    /// The loop stands at the detail list, there is no detail band and the data goes on: no band
    /// will ever ask for the next record.
    bool detailListAwaitsNoRecord() const;
    /// The page style pipeline's place for the page watch: its moves, or -1 past its end.
    int pageStyleRecord() const;
    /// With no detail band: the page style's own records turn the pages, one record a page, until
    /// they end.
    bool pageStyleTurnsThePage() const;
    void workBandLists(int aList, int aIndex);
    /// Works one list; true when a band of it ran out of space.
    bool workList(int aList, int aFirstIndex, bool aStorePosition);
    /// After a print of the detail band filling its columns left to right: the print area goes on
    /// below the lowest print of the row so far. With aCellFree the row's bottom is only noted:
    /// the area stays where the next record prints in the column's cell it left free.
    void keepRowBottom(bool aCellFree = false);
    void keepTogetherCheck(TppBand *aBand);
    void endPage();
    void fillPageFields();
    /// A page begun bare for a section that printed nothing is the report's own after all: it is
    /// counted and numbered as one, whatever section still waits for a page of its own.
    void numberAsReportsPage();
    void sendPage();
    void closeGaps();
    /// Restarts the kept group aGroup on the page as it stood at the group's start, the bands that
    /// made the page's commands kept for the copies it puts back.
    void restartKeptGroup(TppGroup *aGroup);
    /// Runs what puts the page back as it was saved, and keeps each copy made by the band that
    /// made its original.
    void keepCommandMakers(const std::function<void()> &aPutBack);
    bool runStartNoData();
    void pageEndNoData();
    TppDrawText *makeNoDataText();
    TppCustomNoDataDialog *makeNoDataDialog();
    void processMessages();
    bool bandOutOfSpace(TppBand *aBand) const;
    /// Where the lists pass from the page's frame to its body: goes on where the body stood when
    /// the page style's section took the pages over.
    void goOnWhereBodyStood();
    /// Arms the title again as a page ends that a section in the page header took over from it.
    void titleAfterHeaderSection();
    /// The page header band that ends the page going on to a section it holds, or null.
    TppBand *headerGoingOnToSection() const;
    /// A section in a band of aList (the page footer's by default) goes on while the engine is at
    /// it: it waits for its fresh page, or has more.
    bool footerGoingOnToSection(int aList = blFooter) const;
    /// A band of aList holds a section that waits for a fresh page or goes on, whatever the engine
    /// is doing.
    bool sectionWaitsIn(int aList) const;
    /// After the footer list at a page's end: a section in it that goes on takes the next pages.
    void noteFooterGoingOnToSection();
    /// Works a page begun for the page footer's section; false when the section printed nothing
    /// and the page is the report's own after all (its top still to print).
    bool workFooterSectionPage(int aList);
    bool groupReprintsOnPage(TppBand *aBand) const;
    /// The page is a section's (it prints, goes on, or handed the page over): the report's own
    /// footers and column footers print on the report's pages only.
    bool pageIsSections() const;
    /// A section on a band of aList started and waits for a page of its own.
    bool sectionAwaitsPageIn(int aList) const;
    /// Whether aBand, a group header, prints again at the top of later pages: by its group's
    /// page reprint, or in columns by its column reprint at the top of every later column.
    bool groupHeaderPrintsAgain(TppBand *aBand) const;

    // ---- passes, requests and columns (ppEngine_Request.cpp)
    void startPass();
    void checkEndOfPass();
    void decideDrawPage();
    void chooseFirstPage();
    void chooseNextPage();
    void limitToCache(int aPageNo);
    void testRequestMet();
    bool pageListYields(int &aPageNo);
    bool readPageListEntry(int aIndex, int &aPageNo) const;
    void startColumn();
    void endColumn();
    /// Prints the column footer of the column ending (on the report's own pages) and tells the
    /// report the column ended.
    void workColumnFooter();
    /// Ends the page for a section of the column footer waiting for a fresh page; false if none.
    bool columnFooterGoesOnToSection(bool aPageEnds, bool aBackedUp);
    /// Across the columns: a column footer printed as a column started began a section that
    /// waits; the page ends before the next column starts, the section's pages following it.
    /// False if no such section waits.
    bool endPageBehindColumnFooterSection();
    bool columnPosition(int aColumn, int &aLeft, int &aRight) const;
    bool nextColumnFits();
    void reprintHeadersOverFooters();
    /// How many group headers, from the outermost, print again above aBand of list aList on a page
    /// (or column) it goes on to from an earlier one: every one above the detail band, those of the
    /// outer groups above a group's header or footer, none above the other bands.
    int headersAbove(int aList, const TppBand *aBand) const;
    /// Prints the first aCount group headers again (those that print again on later pages or
    /// columns), none of them for a break, where the page or column stands.
    void reprintOuterHeaders(int aCount);
    bool detailLeftToRight() const;
    /// Where a row of columns filled across stands: the column, the print area, the row's top and
    /// the lowest bottom its columns reached.
    struct RowPlace
    {
        int column = 0;
        TppPrintArea area;
        int top = 0;
        int bottom = 0;
        bool hadContent = false;
    };
    /// Whether a band of aList prints between the rows of columns filled across (group headers
    /// and footers, the summary) rather than in a column of a row.
    bool printsBetweenRows(int aList) const;
    /// Ends the row of columns filled across for a band of aList: the print area goes below the
    /// tallest column of the row, in the first column (across the page for the summary). Answers
    /// where the row stood, to go back to when the band after it prints nothing.
    RowPlace endRowOfColumns(int aList);
    void backToRow(const RowPlace &aPlace);
    void readColumnTraversal();
    TppCustomReport *mainReport() const;
    TppEngine *mainEngine() const;
    bool isMainReportEngine() const;
    bool isTwoPass() const;

    // ---- traversal and positions (ppEngine_Traversal.cpp)
    void openPipelines();
    /// Links aPipeline to the engine (its removal and closing are heard) before the engine keeps
    /// it.
    void holdPipeline(TppDataPipeline *aPipeline);
    void openPipeline(TppDataPipeline *aPipeline);
    /// Opens aPipeline, which the engine opens beside the ones it traverses, and keeps it to close
    /// with them; kept by an earlier run, it is opened again only if it was closed since.
    void openExtraPipeline(TppDataPipeline *aPipeline);
    void advanceAndCheckBreaks();
    void checkBreaks(TppDataPipeline *aPipeline);
    void startBreaks();
    void backUpOneRecord();
    /// Gives the pending record back to the data once, however many columns end before it prints.
    void givePendingRecordBack();
    void fireTraversalEvents();
    /// After a record that did not end the data: the run stops when records come again and again
    /// with nothing moved, neither the data nor the detail's place on the page.
    void checkRecordProgress();
    /// Where the data stands: each traversed pipeline's record number and traversal count (the
    /// report's, the detail's, the page style's; 0 for none).
    std::array<int, 6> dataPlace() const;
    void savePageEndPositions();
    TppPipelinePosition recordPosition(TppDataPipeline *aPipeline);
    void applyPosition(TppDataPipeline *aPipeline, const TppPipelinePosition &aPosition);
    void forgetPipeline(TppDataPipeline *aPipeline, bool aRemoved);
    quint32 storeBookmark(const TppHeldBookmark &aBookmark);
    TppBookmarkRef restoreBookmark(quint32 aId);
    void dropCachedBookmark(quint8 aKind, quint32 aId);
    void releasePipelines(bool aClose);
    TppDataPipeline *detailPipeline() const;
    /// The pipelines traversed: the report's, and the detail band's own as its detail. A detail
    /// band with records of its own in a report without a pipeline has no master to follow: its
    /// records are the ones traversed, as the report's would be.
    std::pair<TppDataPipeline *, TppDataPipeline *> traversedPipelines() const;
    /// The pipelines whose places a page-state record keeps: a traversed pair and, in the second
    /// place when that is free, the page style's pipeline whose records turn the pages (a report
    /// without a pipeline has no detail pipeline under it).
    std::pair<TppDataPipeline *, TppDataPipeline *> withPageStyle(std::pair<TppDataPipeline *, TppDataPipeline *> aTraversed) const;
    std::pair<TppDataPipeline *, TppDataPipeline *> positionedPipelines() const
    {
        return withPageStyle({m_reportPipeline, m_detailPipeline});
    }

    std::array<QList<TppBand *>, kBandListCount> m_lists;
    int m_currentBandList = blTitle;
    int m_currentBandIndex = 0;
    // While the page header is worked at the page top, or the group headers reprinted over the
    // footers, the place the loop stands at: a page they end (a child report in one longer than
    // the page) goes on there on the next page, not in their list (-1: none worked aside).
    int m_resumeBandList = -1;
    int m_resumeBandIndex = 0;
    TppBand *m_currentBand = nullptr;
    TppBand *m_lastBand = nullptr;
    bool m_pageEnded = false;
    /// The page was begun for a section to take over, without its page style, header and numbers.
    bool m_sectionPageBare = false;
    // A section in the page style handed this page over: it is the section's, and the report's
    // body bands go on on the next page instead of printing onto it.
    bool m_pageStyleTookPage = false;
    // Where the body's lists stood when the page style's section took the page and went on over
    // the pages after it (-1: no such section): the body goes on there once the section has
    // ended, not at the group headers, where footers or a summary already printed would print
    // again.
    int m_bodyBandList = -1;
    int m_bodyBandIndex = 0;
    // The column header of the page's first column was held back on a page begun bare for a
    // section: it prints below the page's top once the page is given one.
    bool m_columnHeaderHeld = false;
    /// The title printed in this page's frame, above the page header.
    bool m_titleInFrame = false;
    /// A section in the page header took over the page the title printed on, and ended on it.
    bool m_titleAfterSection = false;
    /// The title printed on this page went with the page a section in the page header took over:
    /// it prints again on the report's next page, and placed nothing here (see watchForStall).
    bool m_titleWentWithSection = false;
    /// The page footer's section goes on on the next page, begun for it from the footer's list.
    bool m_footerGoesOnToSection = false;
    bool m_columnFooterGoesOnToSection = false;
    /// The report's own pages ended on the page whose footer started the section: the section's
    /// last page is the run's last.
    bool m_footerSectionEndsReport = false;
    /// The footer's section is worked on a page begun for it.
    bool m_workingFooterSection = false;
    /// This page's end stored the page's state in the cache.
    bool m_pageStateSaved = false;
    /// While the title prints above the page header, the room kept below it for the header, so
    /// that a title running on over pages leaves its first page the header (see pageFrame).
    int m_roomKeptForHeader = 0;
    /// On this page the title prints below the page header (it goes on from the page before, or
    /// runs on from this one).
    bool m_titleBelowHeader = false;
    /// A band out of room leaves the page to the one working the list (workList does not end it).
    bool m_pageEndHeld = false;
    bool m_heldPageEnd = false;
    /// The same for the page header worked at the top of a page given back by a section while a
    /// band prints (see GiveSectionPageItsTop).
    bool m_headerEndHeld = false;
    /// The page begun last was counted as it began (a page beyond the count known so far).
    bool m_pageCounted = false;
    bool m_reportStarted = false;
    int m_pageOfLastEnd = 0;
    bool m_pageHasContentOwn = false;
    // The page's content is only group headers begun at its top that the next page prints again:
    // from this top, and with this much of their own height.
    bool m_contentRepeatsOnNext = false;
    int m_repeatsFrom = 0;
    int m_repeatedHeight = 0;
    /// The group headers of the page's frame that the next page prints again only while their
    /// groups go on: each group's index and the room it counts for in the top above.
    struct FrameHead
    {
        int group;
        int counted;
        int taken;
    };
    QList<FrameHead> m_frameHeads;
    /// Group aGroup and the groups within it ended (a header broke it): their headers leave the
    /// frame the next page repeats.
    void endFrameHeadsFrom(int aGroup);
    // The watch over pages that move nothing: the last page's number and fingerprint, and how
    // many pages in a row repeated it.
    int m_watchedPage = 0;
    QList<int> m_watchedFingerprint;
    int m_stalledPages = 0;
    /// How many pages in a row a group header has gone on over, printed for its break or again
    /// (a child it holds running on), and how many pages in a row moved nothing on by more than
    /// what a group header prints again on every page of its group.
    int m_groupHeaderGoneOn = 0;
    int m_idlePages = 0;
    /// The watch as each page of a main report's run left it, by page number: a page made again
    /// from the cache (or by a later request) goes on from the page before it as the run did.
    static constexpr int kFingerprintSize = 10;
    /// How many pages back a page that moved nothing may repeat one: pages taking turns (a group
    /// header alone, then a band that places nothing), and the pages of a page header whose child
    /// runs on over many pages and starts again over records that never fit below it.
    static constexpr int kTurnPages = 64;
    struct PageWatch
    {
        std::array<int, kFingerprintSize> fingerprint{};
        int stalledPages = 0;
        int groupHeaderGoneOn = 0;
        int idlePages = 0;
    };
    std::vector<PageWatch> m_pageWatches;
    /// How far each section's run got for the record it started on, since the report last moved
    /// on by anything else: a run started again for that record makes those pages again.
    struct SectionReach
    {
        const void *section = nullptr;
        std::vector<int> record;
        int page = 0;
        /// It made a page past its reach on the page being made.
        bool movedOn = false;
    };
    std::vector<SectionReach> m_sectionReaches;
    // The watch over the rounds of the group header, detail and group footer lists on one page that
    // move nothing: the last round's fingerprint and how many rounds in a row repeated it.
    std::optional<std::array<int, 17>> m_roundFingerprint;
    int m_stalledRounds = 0;
    bool m_noDataDialogShown = false;
    QElapsedTimer m_messageClock;
    // Draw commands of the page and the band that made each (the gaps on the last page close by
    // band).
    QHash<TppDrawCommand *, TppBand *> m_commandBands;
    /// The room each page header took on the current page, for those that printed on it: a header
    /// left out of the page (its last page, its first) took none, whatever it used before.
    QHash<TppBand *, int> m_headerRoomOnPage;
    /// The bottom of the title's place on the current page (0: the title placed nothing on it),
    /// noted as the title prints: a page made without its commands (one a request passes on its
    /// way, the counting pass's) decides as the page drawn does.
    int m_titleBottom = 0;

    // Requests and passes.
    TppPageRequest *m_pageRequest = nullptr;
    int m_pageListCursor = 0;
    // The request has had the report's last page drawn: an entry past the end that stands for it
    // has been served.
    bool m_lastPageDrawn = false;
    bool m_startFirstPassFired = false;
    bool m_endFirstPassFired = false;
    bool m_startSecondPassFired = false;
    bool m_endSecondPassFired = false;
    // The page the loop generates next.
    int m_nextPage = 0;

    // Columns.
    bool m_multiColumn = false;
    int m_columnTop = 0;
    // Columns filled across: the lowest bottom the prints of the current row reached on this page.
    int m_rowBottom = 0;
    // Columns filled across: whether the page held content before its columns began afresh for
    // a row (each column starts out as fresh as a page): a row below it stands on a used page.
    bool m_rowsAboveHoldContent = false;
    // Columns filled across: where the page's first column header printed (-1: none yet). The
    // later columns' headers print in that line, whichever row first starts them.
    int m_columnHeaderLine = -1;
    // Columns filled across: the bottom of the tallest column header printed in that line so far;
    // the records of the line's row start below it in every column.
    int m_columnHeaderBottom = -1;
    // Columns filled across: the last column of the page whose header and footer have printed. A row
    // that a group band ends early starts its columns again; those already begun print neither again.
    int m_columnsBegun = 0;
    bool m_columnBreakPending = false;
    // Columns filled across: the column footer of the column just started is still to print (it
    // prints after the column's header, or before the page ends where that header found no room).
    bool m_columnFooterDue = false;
    bool m_lastColumnReached = false;
    bool m_leftToRight = false;

    // Traversal.
    TppDataPipeline *m_reportPipeline = nullptr;
    TppDataPipeline *m_detailPipeline = nullptr;
    QList<TppDataPipeline *> m_extraPipelines;
    bool m_twoPipelines = false;
    bool m_reportTraversed = false;
    bool m_detailTraversed = false;
    bool m_advancingRecord = false;
    // Columns filled across: the record just passed printed nothing and took no cell; the next
    // record prints in the cell it left, at the print area where it stands.
    bool m_cellLeftFree = false;
    bool m_recordEventPending = false;
    // The data stands one record back already for the record still pending: a column (or page)
    // ending again before the record printed leaves it where it is, else the record before it
    // would print twice.
    bool m_pendingRecordGivenBack = false;
    // The detail band of the record the page under way was begun for (the record found no room
    // on the page before), until it asks for its place here. A handler that frees it first (the
    // pipeline's OnTraversal as the data is put back on the record, or as its events fire) leaves
    // the page in use, taken for the record: as fresh as it gets, the page would stop a page
    // footer's band that does not fit it as one that never fits, where the report without the
    // band prints whole. Freed before the page's top is done, the page is in use from then on.
    TppBand *m_recordsPageBand = nullptr;
    bool m_recordsPageBandFreed = false;
    bool m_pageTopDone = false;
    int m_firstBreakingGroup = 0;
    // The records fetched while the data and the page stood still: where the data stood (each
    // pipeline's record number and traversal count; none at a page's start), the place on the
    // page the first of them was fetched at, the other places (filled only while the data stands
    // still, so a record that moves it allocates nothing), and how many came in a row at a place
    // already seen.
    std::optional<std::array<int, 6>> m_stillData;
    std::pair<int, int> m_stillPlace;
    QSet<std::pair<int, int>> m_stillPlaces;
    int m_repeatedRecords = 0;
    TppBookmarkRef m_startBookmark;

    // Positions: the page-end pair and the pair noted by RequestPages.
    std::array<TppPipelinePosition, 2> m_pageEndPositions;
    bool m_positionsSaved = false;
    /// The first page left to draw after the pages were counted again (see noteFreedWhileDrawing).
    /// 0: none.
    int m_redrawFrom = 0;
    /// A request for all pages draws them (drawPages).
    bool m_drawingAll = false;
    /// The page under way when a handler freed an object while it was drawn (0: none).
    int m_recountAfterPage = 0;
    /// The first page a request for all pages draws (0: the first): the pages before it went out
    /// before a recount.
    int m_firstPageToDraw = 0;
    /// A handler freed an object while this request drew its pages: the run starts afresh after it.
    bool m_freedWhileDrawing = false;
    bool m_positionsRestorePending = false;
    // The page whose state was stored last, the page start it was stored after (pageStart counts
    // them) and the cache it went to: stored again there before the engine made another page, it
    // keeps its positions.
    int m_storedPage = -1;
    const vcl::Stream *m_storedStream = nullptr;
    int m_storedStart = -1;
    int m_pageStarts = 0;
    std::array<TppPipelinePosition, 2> m_requestPositions;
    // The pipelines whose positions RequestPages noted; one freed during the request is nulled.
    std::array<TppDataPipeline *, 2> m_requestPipelines{};
    // Bookmarks the cached page-state records refer to, by the id stored in the record.
    std::unordered_map<quint32, TppBookmarkRef> m_cachedBookmarks;
    quint32 m_nextBookmarkId = 1;
    // The records' rows of pipelines that give them as bytes, tagged by the pipeline's place in
    // m_bookmarkOwners plus one (a pipeline that closes drops its tag).
    TppCacheDataStore m_bookmarkData;
    QList<TppDataPipeline *> m_bookmarkOwners;
};

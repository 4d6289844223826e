// core/ppEngine.h
#pragma once
#include "core/ppCache.h"

#include <functional>
#include <vector>

class TppBand;
class TppCustomReport;
class TppGroup;
class TppPage;
class TppPageRequest;

/// Where the next band of a page goes, thousandths of a millimetre in page coordinates.
struct TppPrintArea
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

/// Bits of the engine's run state.
enum TppEngineState : uint16_t {
    esRunStarted = 1,        ///< the start steps of a run have been done since the last reset
    esFirstPass = 2,         ///< every page of a one-pass report; the counting pass of a two-pass one
    esSecondPass = 4,        ///< the second pass of a two-pass report
    esNoData = 8,            ///< the report's pipeline has no records, or the run was cancelled
    esTitle = 16,            ///< the title band is generating
    esSummary = 32,          ///< the summary band is generating
    esSubReportStart = 64,   ///< a subreport on this page starts its child report
    esSubReportPrint = 128,  ///< a subreport's child report generates inside this page
    esSubReportContinue = 256, ///< a subreport's child report continues on a later page
};

/// PrintingBands bits: the occasions on which bands print now.
enum TppPrintingBand : uint16_t {
    pbTitle = 1,
    pbSummary = 2,
    pbPageHeader = 4,
    pbFooter = 8,
    pbColumnHeader = 16,
    pbColumnFooter = 32,
    pbGroupHeader = 64,
    pbGroupFooter = 128,
    pbDetail = 256,
};
/// The reprint occasions end once the group headers have printed.
inline constexpr uint16_t pbReprints = pbTitle | pbPageHeader | pbColumnHeader;

/// The page-generation engine as the report, its bands, groups and components see it: the page
/// being built, where the next band goes, the page numbers, the run-state and print-occasion bits
/// and eight callbacks through which the engine reaches its report without knowing its class.
///
/// The report owns its engine (as a component) and the engine owns its page. The page engine of the
/// output layer derives from it and registers itself (ppRegisterEngineClass); until then a report
/// runs on this base, which generates nothing.
class TppCustomEngine : public TppCacheable
{
    VCL_CLASS(TppCustomEngine, TppCacheable)
public:
    using NotifyCallback = std::function<void(TppCustomEngine *aSender)>;
    using PageNoCallback = std::function<void(TppCustomEngine *aSender, int &aPageNo)>;

    /// Creates the page; the owner is the report the engine serves (Report).
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    TppCustomReport *Report() const { return m_report; }
    TppPage *Page() const { return m_page; }
    TppPage *GetPage() const { return m_page; }

    int AbsolutePageNo() const { return m_absolutePageNo; }
    void SetAbsolutePageNo(int aValue) { m_absolutePageNo = aValue; }
    int AbsolutePageCount() const { return m_absolutePageCount; }
    void SetAbsolutePageCount(int aValue) { m_absolutePageCount = aValue; }
    int CurrentColumn() const { return m_currentColumn; }
    void SetCurrentColumn(int aValue) { m_currentColumn = aValue; }
    bool DrawPage() const { return m_drawPage; }
    void SetDrawPage(bool aValue) { m_drawPage = aValue; }
    bool PageCountKnown() const { return m_pageCountKnown; }
    void SetPageCountKnown(bool aValue) { m_pageCountKnown = aValue; }
    bool DonePrinting() const { return m_donePrinting; }
    /// The band whose end, once the data is done, ends the report (none before the run starts).
    virtual TppBand *LastBand() const { return nullptr; }
    void SetDonePrinting(bool aValue) { m_donePrinting = aValue; }
    bool LastPage() const { return m_lastPage; }
    void SetLastPage(bool aValue) { m_lastPage = aValue; }
    int LastCachedPage() const { return m_lastCachedPage; }
    double PrintDateTime() const { return m_printDateTime; }
    void SetPrintDateTime(double aValue) { m_printDateTime = aValue; }
    bool Busy() const { return m_busy; }
    void SetBusy(bool aValue) { m_busy = aValue; }
    const TppPrintArea &PrintArea() const { return m_printArea; }
    void SetPrintArea(int aLeft, int aTop, int aRight, int aBottom);
    /// PrintArea.Left := the left margin of the page's printer setup.
    void ResetPrintLeft();
    int ReportBandCount() const { return m_reportBandCount; }
    void SetReportBandCount(int aValue) { m_reportBandCount = aValue; }
    int PageBandCount() const { return m_pageBandCount; }
    void SetPageBandCount(int aValue) { m_pageBandCount = aValue; }
    int UsedHeight() const { return m_usedHeight; }
    void SetUsedHeight(int aValue) { m_usedHeight = aValue; }
    bool Cancelled() const { return m_cancelled; }
    void SetCancelled(bool aValue) { m_cancelled = aValue; }

    /// The one group whose start the run keeps together with what follows; null when none.
    TppGroup *KeepTogetherGroup() const { return m_keepTogetherGroup; }
    void SetKeepTogetherGroup(TppGroup *aGroup) { m_keepTogetherGroup = aGroup; }

    /// The run's data has ended (end of the pipeline, Stop or the page limit); the detail band
    /// stops there.
    bool DataDone() const { return m_dataDone; }
    void SetDataDone(bool aValue) { m_dataDone = aValue; }
    /// A detail band has printed on this page: later detail printings ignore its print position.
    bool DetailOnPage() const { return m_detailOnPage; }
    void SetDetailOnPage(bool aValue) { m_detailOnPage = aValue; }
    /// The detail printings of this page's column (of the page, records across the columns),
    /// whatever group breaks and hidden records lie between: a detail band with a PrintCount
    /// prints no more of them there.
    int DetailPrintsHere() const { return m_detailPrintsHere; }
    void SetDetailPrintsHere(int aValue) { m_detailPrintsHere = aValue; }
    /// The group whose breaks restart the page numbers (the first with NewPage and ResetPageNo);
    /// null when none. The summary lowers its BreakNo once per run, so the summary's page keeps
    /// the break number of the last group.
    TppGroup *PageNumberGroup() const { return m_pageNumberGroup; }
    void SetPageNumberGroup(TppGroup *aGroup) { m_pageNumberGroup = aGroup; }
    /// The outermost group footer asks for the record to be advanced again before the next
    /// traversal (it printed for a break inside the data).
    bool ReAdvance() const { return m_reAdvance; }
    void SetReAdvance(bool aValue) { m_reAdvance = aValue; }
    /// A section subreport, in this main report or any report below it, made one of its pages for
    /// the current page (set through NoteSectionPage, cleared by the page engine at each page
    /// start): the page moved the section on, though the band that holds it stood still.
    bool SectionPageMade() const { return m_sectionPageMade; }
    void SetSectionPageMade(bool aValue) { m_sectionPageMade = aValue; }
    /// The main report's engine hears that aSection made page aPageNo of a run it started where
    /// aRecord says the data of its report and of the reports above it stood (RecordPlace of each).
    /// A page past the first moves the section on (SectionPageMade); the page engine holds a page
    /// the section already made for the same record, with nothing else moved since, as none.
    virtual void NoteSectionPage(const void *aSection, const std::vector<int> &aRecord, int aPageNo)
    {
        Q_UNUSED(aSection);
        Q_UNUSED(aRecord);
        if (aPageNo > 1)
            m_sectionPageMade = true;
    }
    /// Where the run's data stands: the records its pipelines are on (none in the base).
    virtual std::vector<int> RecordPlace() const { return {}; }
    /// A section has handed the current page over to its own rows (set by the subreport, cleared
    /// at each page start): the page is the section's, and has no further column for the report's
    /// bands.
    bool PageHandedOver() const { return m_pageHandedOver; }
    void SetPageHandedOver(bool aValue) { m_pageHandedOver = aValue; }

    uint16_t EngineState() const { return m_engineState; }
    void IncludeEngineState(uint16_t aBits) { m_engineState |= aBits; }
    void ExcludeEngineState(uint16_t aBits) { m_engineState &= uint16_t(~aBits); }
    uint16_t PrintingBands() const { return m_printingBands; }
    void IncludePrintingBands(uint16_t aBits) { m_printingBands |= aBits; }
    void ExcludePrintingBands(uint16_t aBits) { m_printingBands &= uint16_t(~aBits); }

    // ---- the slots the page engine fills; the base generates nothing ------------------------------
    virtual bool IsNewPage() const { return true; }
    virtual TppBand *GetCurrentBand() const { return nullptr; }
    virtual int GetCurrentBandList() const { return 0; }
    virtual int GetPageBottom() const { return 0; }
    virtual int GetPageCount() const { return m_absolutePageCount; }
    virtual int GetPageNo() const { return m_absolutePageNo; }
    virtual bool GetPageHasContent() const { return m_pageHasContent; }
    /// Where the page's content is nothing but group headers that began their groups at its top
    /// (below the bands every page starts with) and print again at the top of the next page: the
    /// top a band below them finds there, below the headers' own height (what a header printed
    /// here beyond it, a child's rows that ended here, a section, a text that stretched, need not
    /// print again). -1 where the page holds other content, or nothing of the kind. A group
    /// header asking for its break (aAsking) ends the groups of its level and those within it:
    /// their headers do not print on the next page, where it takes their place.
    virtual int NextPageTopBelowRepeats(const TppBand *aAsking) const
    {
        (void)aAsking;
        return -1;
    }
    virtual bool PageNotCached() const { return true; }
    virtual void ClosePipelines() {}
    virtual void Stop() {}
    virtual void PageLimitReached() {}
    virtual void StartReport() {}
    virtual void RequestPages(TppPageRequest *) {}
    /// Back to the state before any run.
    virtual void Reset();
    virtual void ResetToPage(int) {}
    virtual void RestorePipelinePositions() {}
    virtual void SetPageHasContent(bool aValue) { m_pageHasContent = aValue; }
    /// A page begun bare for a section to take over (no page style, header or page numbers), which
    /// the section left to the report's bands: it gets what a page of the report's own gets before
    /// they go on. Whether it was begun so.
    virtual bool GiveSectionPageItsTop() { return false; }
    /// Whether the page was begun so and has not got its top yet, nor been handed over.
    virtual bool SectionPageBare() const { return false; }
    /// Whether the report's title has printed on this page (its bands printing, not those of a
    /// band the title holds).
    virtual bool PageHoldsTitle() const { return false; }
    /// Puts the page back as it was saved (a region kept together that found no room): the page's
    /// commands become copies of the saved ones.
    virtual void PutPageBack(TppPage *aSaved);
    virtual void ResumeTraversal() {}
    virtual void NextRecord() {}
    /// Stops the run with the error that names aBand as one the page can never take (UI text
    /// 2003 with its name and the page the run stopped after, PageStoppedAfter), or the band that
    /// leaves it no room (BandThatNeverFits).
    [[noreturn]] void StopNeverFits(TppBand *aBand) const;
    /// The band the never-fits message names where the run stopped at aStoppedAt: aStoppedAt,
    /// unless a band every page keeps its room for leaves none for it.
    virtual TppBand *BandThatNeverFits(TppBand *aStoppedAt) const { return aStoppedAt; }
    /// The page a run stopped now has gone out to: the page under way.
    virtual int PageStoppedAfter() const { return AbsolutePageNo(); }

    // ---- callbacks to the report; each caller does nothing while its callback is unset -----------
    NotifyCallback AfterEndPage;
    NotifyCallback BeforeEndPage;
    PageNoCallback GetLastCachedPage;
    NotifyCallback EndPage;
    NotifyCallback SendPage;
    NotifyCallback RestorePageState;
    NotifyCallback ResetPageStates;
    NotifyCallback SavePageState;

    /// Hears every page end before AfterEndPage, the latest hooked first, until unhooked by
    /// aListener; whatever AfterEndPage is set to meanwhile (a handler set or cleared between
    /// prints) leaves the hook in place.
    void HookPageEnd(const void *aListener, NotifyCallback aCallback);
    void UnhookPageEnd(const void *aListener);

    void DoAfterEndPage();
    void DoBeforeEndPage();
    /// Stores the callback's page number in LastCachedPage.
    void DoGetLastCachedPage();
    void DoEndPage();
    void DoSendPage();
    void DoRestorePageState();
    void DoResetPageStates();
    void DoSavePageState();

private:
    static void call(const NotifyCallback &aCallback, TppCustomEngine *aSender);

    int m_absolutePageNo = 0;
    int m_absolutePageCount = 0;
    int m_currentColumn = 0;
    bool m_drawPage = false;
    uint16_t m_engineState = 0;
    bool m_pageCountKnown = false;
    bool m_donePrinting = false;
    bool m_lastPage = false;
    int m_lastCachedPage = 0;
    TppPage *m_page = nullptr;
    uint16_t m_printingBands = 0;
    double m_printDateTime = 0;
    bool m_busy = false;
    TppPrintArea m_printArea;
    bool m_pageHasContent = false;
    TppCustomReport *m_report = nullptr;
    int m_reportBandCount = 0;
    int m_pageBandCount = 0;
    int m_usedHeight = 0;
    bool m_cancelled = false;
    TppGroup *m_keepTogetherGroup = nullptr;
    bool m_dataDone = false;
    bool m_detailOnPage = false;
    int m_detailPrintsHere = 0;
    TppGroup *m_pageNumberGroup = nullptr;
    bool m_reAdvance = false;
    bool m_sectionPageMade = false;
    bool m_pageHandedOver = false;
    std::vector<std::pair<const void *, NotifyCallback>> m_pageEndHooks;
};

/// The engine class reports create (a TppCustomEngine descendant); null restores the base.
void ppRegisterEngineClass(const vcl::ClassInfo *aClass);
const vcl::ClassInfo &ppEngineClass();

// components/ppSubRpt.h
#pragma once
#include "core/ppDB.h"
#include "core/ppPrintRunIntf.h"
#include "core/ppReport.h"
#include "core/ppStrtch.h"
#include "core/ppTypes.h"

#include <QString>
#include <functional>

class TppChildReport;
class TppCustomEngine;
class TppDrawCommand;
class TppPrinterDevice;
namespace vcl {
class StringList;
}

/// A whole report placed inside a band of another report. The subreport owns a child report
/// (TppChildReport) with its own bands, groups, pipeline, printer setup and engine, and drives the
/// child engine one page at a time when its band generates it:
///
/// - pbChild: the child report's page is laid out in the rest of the parent page below the
///   subreport's top (its width the subreport's) and its draw commands are moved into the parent
///   page; when the child report is longer it continues on the parent's next page, from its next
///   page. The child's header and footer bands do not print.
/// - pbFixed: the first page of the child report shows in the subreport's own rectangle; with
///   TraverseAllData it continues down to the rectangle's bottom on every parent page.
/// - pbSection: the child report's pages become whole pages of the main report, with the main
///   report's or their own page numbers, optionally sent to a print job of their own.
///
/// A pbChild subreport with a drill-down component prints collapsed (no space) until the drill-down
/// component's draw command is clicked in the preview; the expanded instances are kept as keys in
/// Expansions (the subreport's Count as "%8d", after the report keys of the subreports it sits in),
/// which survive regeneration because they are text, never pointers.
///
/// The per-page record is 48 bytes (the run's state: Count, page requested, last child page, child
/// page count, child ended, in progress, complete, section started), so a cached parent page is
/// generated again with the same child page. The child report is stored inside the subreport's
/// object.
class TppSubReport : public TppStretchable, public TppSubReportIntf, public TppPrintRunIntf
{
    VCL_CLASS(TppSubReport, TppStretchable)
public:
    static void describe(vcl::ClassBuilder<TppSubReport> &b);
    void create(vcl::Component *aOwner) override;
    /// Frees the child report and the own print job.
    void destroy() override;

    // ---- the child report ----------------------------------------------------------------------------------
    TppChildReport *Report() const { return m_report; }
    /// The child report the subreport holds, or null: a subreport asked for its report answers
    /// the one it holds (what it prints in is its band's report, GetReport as a TppComponent).
    TppChildReport *GetReport() const { return m_report; }
    /// Makes the child report in aMasterReport's owner (nothing without one or when there is one).
    /// Its bands wait until it is first shown or printed: making them is a bulk update of the child
    /// report, whose end would make it the designer's current report.
    void CreateReport(TppCustomReport *aMasterReport);
    /// Detaches the old child report and takes aReport (null detaches).
    void SetReport(TppChildReport *aReport);
    /// Runs CreateReport with the main report of the band.
    void CreatedInDesigner() override;

    // ---- TppSubReportIntf -----------------------------------------------------------------------------------
    TppComponent *SubReportComponent() override { return this; }
    TppSubReportIntf *AsSubReport() override { return this; }
    TppCustomReport *ChildReport() const override;
    void SetChildReport(TppCustomReport *aReport) override;
    /// A handler of aReport's run frees it while that run is on the stack: the subreport drops it,
    /// stops the run and frees it once the run is back. False when no run of it is under way.
    bool TakeOverChildReportFree(TppChildReport *aReport);
    bool ParentPrinterSetup() const override { return m_parentPrinterSetup; }
    /// On copies the parent report's printer setup into the child report.
    void SetParentPrinterSetup(bool aValue) override;
    QString SubReportCaption() const override { return GetCaption(); }
    int SubReportCount() const override { return m_count; }
    void SetSubReportPipeline(TppDataPipeline *aPipeline) override { SetDataPipeline(aPipeline); }
    bool PrintsSection() const override { return m_printBehavior == pbSection; }
    bool AwaitsSectionPage() const override { return m_sectionStarted && m_awaitingPage; }
    bool SectionUnderWay() const override { return m_printBehavior == pbSection && (m_sectionStarted || m_pageEndOwed); }
    bool HidesPageBands() const override { return m_printBehavior == pbChild; }
    bool RestartsPageNumbers() const override { return m_resetPageNo; }
    /// Collapsed, where the child report runs in the band (a child, or a fixed box over all its
    /// data): that run is left out and uses no space.
    bool LaysOutNothing() const override;
    bool ShowsNothingOnAFreshPage() override;
    /// A child's page is the rest of its parent's page below the subreport: standing below what
    /// its band printed above it on this page, the band's continuation on the next page starts
    /// the child at that page's top, with more room.
    bool ChildPageAsRoomyAsItGets() const override;

    // ---- TppPrintRunIntf: what it is while its report prints ------------------------------------------
    /// A fixed subreport traversing all its data grows over the pages in its own box, and its band
    /// keeps its height; it stops at its own bottom edge on each page while its band prints.
    bool StretchesInPrint() const override { return Stretch() || traversesAllInItsBox(); }
    bool KeepsBandStatic() const override { return traversesAllInItsBox(); }
    int mmStopPositionInPrint() const override;
    /// A child report on a band of fixed height that goes down the page's body runs over pages
    /// as on a growing band: its band's print is as tall as its rows.
    bool GrowsStaticBand() const override;
    bool TakesPagesOfItsOwn() const override;
    /// A fixed box (not going over all its data) with nothing shifted below it: what prints below
    /// it needs the page's top before it prints.
    bool TopOnlyWhereItShows() const override;

    // ---- properties ----------------------------------------------------------------------------------------
    TppPrintBehaviorType PrintBehavior() const { return m_printBehavior; }
    /// Refused for pbSection inside a region; see the class comment for what each behaviour implies.
    void SetPrintBehavior(TppPrintBehaviorType aValue);
    bool ResetPageNo() const { return m_resetPageNo; }
    /// Only for pbSection.
    void SetResetPageNo(bool aValue);
    bool NewPrintJob() const { return m_newPrintJob; }
    /// On makes the subreport a section, with all the consequences of SetPrintBehavior.
    void SetNewPrintJob(bool aValue);
    bool TraverseAllData() const { return m_traverseAllData; }
    void SetTraverseAllData(bool aValue);
    bool ExpandAll() const { return m_expandAll; }
    void SetExpandAll(bool aValue);
    /// Outside writing, one that has left the band is dropped first.
    TppComponent *GetDrillDownComponent() const;
    /// Ignored unless pbChild; one drill-down component serves one subreport only.
    void SetDrillDownComponent(TppComponent *aComponent);
    vcl::StringList *Expansions() const { return m_expansions; }
    int Count() const { return m_count; }

    // ---- keys ---------------------------------------------------------------------------------------------
    /// Empty on the main report's bands, else the report key of the band's report.
    QString CurrentReportKey() const;
    /// CurrentReportKey followed by Count as "%8d".
    QString CurrentExpansionKey() const;
    /// A drill-down component is set and the subreport is no section.
    bool HasDrillDown() const;
    /// False without a drill-down; with one, whether this printing (CurrentExpansionKey) is
    /// expanded: always with ExpandAll, else once its draw command was clicked.
    bool DrillDownExpanded() const;
    /// Has a drill-down and this printing is not expanded: it prints nothing.
    bool Collapsed() const;
    int ExpansionCount() const;

    // ---- component -----------------------------------------------------------------------------------------
    /// "UserName: pipeline" or "UserName: No Data Pipeline Assigned".
    QString GetCaption() const override;
    void SetDataPipeline(TppDataPipeline *aPipeline) override;
    void SetUserName(const QString &aUserName) override;
    void SetParentWidth(bool aValue) override;
    void SetShiftRelativeTo(TppStretchable *aTarget) override;
    void LastShifterLeft() override;
    void SetBand(TppBand *aBand) override;
    /// A section that lands in a region becomes pbFixed.
    void SetRegion(TppComponent *aRegion) override;
    bool CanDrillDown() const override { return false; }
    bool HasColor() const override { return false; }
    bool HasFontColor() const override { return false; }
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName) override;
    void ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName) override;
    void GetDataPipelines(QList<TppDataPipeline *> &aList) override;
    void LanguageChanged() override;
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;
    void defineProperties(vcl::Filer &aFiler) override;

    // ---- generation ---------------------------------------------------------------------------------------
    void BeforeFirstGeneration() override;
    void BeforeGeneration() override
    {
        m_count = 0;
        m_printingEnded = false;
        m_printingBegunOnPage = 0;
    }
    void Init() override;
    void StartBandPrint() override;
    void Generate() override;
    void EndBandPrint() override;
    void LayoutContent() override;
    /// Moves the child page's draw commands into aPage (child and fixed).
    void CreateDrawCommand(TppPage *aPage) override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;

    // ---- design time ----------------------------------------------------------------------------------------
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// The drill-down dialog: "<None>" and the band's other components; nothing without a dialog.
    void ShowDrillDownDialog();

    // ---- published forms --------------------------------------------------------------------------------
    TppDataPipeline *dataPipeline() const { return DataPipeline(); }
    void setDataPipeline(TppDataPipeline *aPipeline) { SetDataPipeline(aPipeline); }
    TppComponent *drillDownComponent() const { return GetDrillDownComponent(); }
    void setDrillDownComponent(TppComponent *aComponent) { SetDrillDownComponent(aComponent); }

private:
    TppCustomEngine *childEngine() const;
    void resetChildEngine();
    TppCustomReport *parentReport() const;
    TppCustomReport *mainReport() const;
    void designerUpdate();
    void hookDrillDown(bool aHook);
    void drillDownCommandCreated(vcl::Object *aDrawCommand);
    void drillDownCommandClicked(vcl::Object *aDrawCommand);
    /// Notes aPageNo as aKey's printing's page where it is the earliest yet.
    void notePrintingPage(const QString &aKey, int aPageNo);
    void updateDefaultBands();
    void childStep();
    void fixedStep();
    void sectionStep();
    void sectionPageEnd();
    /// Ends the section's own print job, when one runs, and frees its device.
    void endOwnPrintJob();
    void generateChildPage();
    /// After generateChildPage: true when the step is over, the subreport freed by the run's
    /// handlers or its child report (it then shows nothing, as one without a child report).
    bool childRunLeft(uint64_t aSerial);
    /// Keeps aReport, left by a run on the stack, whole until the run is back; stops that run.
    void holdRunningChild(TppChildReport *aReport);
    void continueChildRun();
    void saveChildEnded();
    void updateSectionRecords();
    /// The pages of the run that ended, in the cache the subreport is pointed at.
    void updateStoredSectionRecords();
    /// Freed while its section is under way: its band and engine go on as after the section.
    void leaveSectionUnderWay();
    /// Leaves the sections under way in aReport, the child report of a box (and in the child
    /// reports inside it): the box asks its child for no further page.
    static void leaveSectionsInBox(TppCustomReport *aReport);
    /// What a walk over the subreports below a report does after one of them.
    enum class WalkStep { Stop, GoInto, PassBy };
    /// Hands aVisit each subreport with a child report on aReport's bands, band after band in their
    /// order, going into the child report of each it answers GoInto for; answers whether aVisit
    /// stopped the walk.
    static bool walkSubReports(TppCustomReport *aReport, const std::function<WalkStep(TppSubReport *)> &aVisit);
    /// The subreport whose child report holds aSub's band; null for a band of the main report.
    static const TppSubReport *hostOf(const TppSubReport *aSub);
    void sectionReset(bool aAllSectionsTest);
    /// The sections of aReport's subreports, at any depth, forget the run they were part of.
    static void forgetSectionsBelow(TppCustomReport *aReport);
    /// Whether a component of the band other than its sections prints on this page.
    bool othersPrintHere() const;
    /// Whether the page aParentEngine stands on is fresh for this section to take as its own.
    bool pageFreshForSection(const TppCustomEngine *aParentEngine) const;
    /// Whether the child report finds no records for the record its parent stands on and leaves
    /// out the blank page of a report without data: it hands no page over.
    bool childFindsNoData() const;
    /// A section in a band that prints again on later pages prints once: in a group header at its
    /// group's break, in the page header, footer or page style on the first page it reaches.
    bool sectionLeftOutOfReprint() const;
    /// Where the data of the report holding the section stands, and of each report above it.
    std::vector<int> parentRecords() const;

    TppChildReport *m_report = nullptr;
    TppPrintBehaviorType m_printBehavior = pbChild;
    bool m_parentPrinterSetup = true;
    bool m_resetPageNo = true;
    bool m_newPrintJob = false;
    bool m_traverseAllData = false;
    bool m_expandAll = false;
    TppComponent *m_drillDownComponent = nullptr;
    vcl::StringList *m_expansions = nullptr;
    int m_count = 0;
    /// Printed whole in this record of its band, not counted yet: the record goes on.
    bool m_printingEnded = false;
    /// The main report's page the current printing began on (-1: noted before a page made again).
    int m_printingBegunOnPage = 0;
    /// Each expansion key's page its printing began on (its caption's or its child's first page,
    /// the earlier), for the click that opens it.
    QHash<QString, int> m_printingPages;
    int m_pageRequested = 0;
    int m_lastChildPage = 0;
    int m_childPageCount = 0;
    bool m_childEnded = false;
    bool m_inProgress = false;
    bool m_complete = false;
    bool m_generated = false;
    bool m_sectionStarted = false;
    bool m_sectionPagePending = false;
    // A started section that found no fresh page where it began, and waits for one.
    bool m_awaitingPage = false;
    /// Where the data of the report holding the section, and of those above it, stood when the
    /// section's run began: the record its pages are made for.
    std::vector<int> m_runRecord;
    /// The section's run ended on this page without a last page to hand over: its end is
    /// processed at this page's end all the same.
    bool m_runEndsWithPage = false;
    /// This page's end is owed to the run that handed the page over or ended on it, and whether
    /// that run ended with it. The next record's run may begin on the same page meanwhile (and
    /// wait for a fresh page, or print nothing in place): the page's end is still the earlier
    /// run's, whose print job and engine state it closes.
    bool m_pageEndOwed = false;
    bool m_pageEndsRun = false;
    bool m_allSections = false;
    bool m_mainReportSection = false;
    /// Where a fixed subreport traversing all its data stops on the page while its band prints (0
    /// between band prints: its StopPosition holds then).
    int m_mmPrintStop = 0;
    /// A fixed subreport traversing all its data found, where it would send its band on to a fresh
    /// page, that a box of its size shows nothing of its data: this band print lays nothing out.
    bool m_showsNothingOfItsData = false;
    /// Whether the child page's command shows in the subreport: a fixed box leaves out what its
    /// child placed outside it.
    bool showsInBox(const TppDrawCommand *aCommand) const;
    bool traversesAllInItsBox() const { return m_printBehavior == pbFixed && m_traverseAllData; }
    TppPrinterDevice *m_printerDevice = nullptr;
    /// The parent engine whose page ends the subreport listens to.
    TppCustomEngine *m_hookedEngine = nullptr;
    // The hooked engine's liveness serial: the engine may go first (its report freed).
    uint64_t m_hookedEngineSerial = 0;
    /// Stops listening to the hooked engine's page ends.
    void unhookPageEnds();
};

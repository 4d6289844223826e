// core/ppBandKinds.h
#pragma once
#include "core/ppBands.h"
#include "core/ppEngine.h"
#include "core/ppGroup.h"
#include "core/ppReportIntf.h"

#include <QList>
#include <QPair>
#include <map>

class TppComponent;
class TppCustomEngine;
class TppPage;
class TppStretchable;

/// A band that generates onto the engine's page. Each call of Generate prints the band as often as
/// it is due (once for most kinds, per record for the detail band) while it has room: every
/// printing checks the space below the engine's print area (or takes the band's fixed print
/// position), lets its components generate section by section (static, stretch, stretch with
/// parent, shift with parent), draws the ones that used space in z-order and moves the print area
/// down. A component that runs out of room (a memo past the page bottom) leaves the band OverFlow
/// or PartialGeneration; the band reports OutOfSpace and continues there when the engine asks it
/// again on the next page or column, with its static components printed again above the rest.
///
/// A band taller than the whole page must still end: a band that finds no more room than it was
/// refused at its previous attempt (a fresh page behind the same page header) will never fit, so
/// it prints there, a static band clipped to the page. Heights and positions are thousandths of a
/// millimetre in page coordinates. The band keeps its place across pages in a 20-byte page-state
/// record (24 for the kinds that keep more), so a page regenerated from the cache continues the
/// same way.
class TppCustomBand : public TppBand, public TppBandLayoutIntf
{
    VCL_CLASS(TppCustomBand, TppBand)
public:
    TppBandLayoutIntf *Layout() override { return this; }
    void create(vcl::Component *aOwner) override;

    // ---- the band loop -------------------------------------------------------------------------------
    /// Prints the band as long as it is due and has room; see the class comment.
    void Generate() override;
    /// The engine of the band's report; null without report or engine.
    TppCustomEngine *Engine() const;
    /// Forgets the run: components initialised, no continuation pending, layout sections rebuilt.
    void Init() override;
    /// A component that leaves the band (or is freed) leaves its layout section and print list at
    /// once, also while the report prints: the next printing runs on the components left, and a
    /// continuation pending in that section continues at the same component.
    void RemoveObject(vcl::Component *aComponent) override;

    bool Generating() const { return m_generating; }
    bool GenerationComplete() const { return m_generationComplete; }
    /// Printings in the last call of Generate.
    int Count() const { return m_count; }
    bool AllObjectsPrinted() const { return m_allObjectsPrinted; }
    /// Components used space in the last printing.
    bool PlacedComponents() const { return !m_printList.empty(); }
    /// The band did not fit, stopped part-way or asks for a new page: the engine ends the page.
    bool OutOfSpace() const { return m_outOfSpace; }
    /// The band ended a page because its fixed print position lay above the print area.
    bool PrintPositionBreak() const { return m_printPositionBreak; }
    /// Set by a section-style subreport on the band while it prints whole pages.
    bool PrintingSection() const { return m_printingSection; }
    void SetPrintingSection(bool aValue) { m_printingSection = aValue; }
    /// This printing of the band ended at the page's bottom after a section of it, done on that
    /// page: the page is the section's.
    bool TookPageBottom() const { return m_pageTaken; }
    /// Whether the band's last printing showed: Visible as its before-print event left it (the
    /// printing was made or passed over by that). A handler showing the band again in its
    /// after-print event does not make a hidden printing one that showed.
    bool PrintShown() const { return m_printShown; }
    /// A section-style subreport other than aExcept stands on the band.
    bool HoldsSection(const TppComponent *aExcept = nullptr) const;
    /// A section-style subreport on the band is under way (see TppSubReportIntf::SectionUnderWay).
    bool HoldsSectionUnderWay() const;
    /// A handler freed the section the band waited for: the band goes on without it, from the
    /// highest of what it still has to print.
    void GoOnWithoutFreedSection();
    /// Places the band printing now again below the engine's print area, where the page it stands
    /// on got its top after the band began there (a section that took nothing of its page). The
    /// band stays on this page: refused here, it would start again on the next and wait for its
    /// section's fresh page once more.
    void PlaceAgainBelowPrintArea() { CheckSpaceBelowPrintArea(false); }
    /// Whether this printing of the band went on from an earlier page and aComponent has placed
    /// nothing on the current one: what it printed before the band went on is on that earlier page,
    /// and what follows a section the band goes on to prints after the section, on a later page.
    bool WentOnWithout(const TppComponent *aComponent) const;
    /// The band's last generation placed only components it prints again on every page it goes
    /// on over (ReprintOnOverFlow): nothing of its own moved on.
    bool PlacedOnlyReprints() const { return m_placedReprints && !m_placedAfresh; }
    /// The band's last generation placed a component it does not print again on every page it
    /// goes on over: something of its own moved on, wherever the band goes on from.
    bool PlacedAfresh() const { return m_placedAfresh; }
    /// Each printing of the band's last Generate went on from an earlier page and found nothing
    /// left to print: it took no room and put nothing on the page.
    bool WentOnWithNothing() const { return m_count > 0 && m_onlyWentOnWithNothing; }
    /// The band's last printing went on from an earlier page (or column) where it had stopped.
    bool WentOn() const { return m_wentOn; }
    /// The band's last printing went on from an earlier page and placed nothing on this one: what
    /// it still holds found no room here.
    bool WentOnPlacingNothing() const { return m_count > 0 && m_wentOn && m_printList.empty(); }
    /// The height the band takes where it does not grow in this print: a band of fixed height its
    /// height, a dynamic one what it holds whole.
    int HeightHeld() const;
    /// True when the last printing was clipped to the page (a band that can never fit).
    bool Clipped() const override { return m_clipped; }
    /// The page the band last printed on (its room granted): the used space and the partial state
    /// it reports are that printing's, which may stand on an earlier page than the engine's.
    int PagePrinted() const { return m_pagePrinted; }
    int StartingPosition() const { return m_startingPosition; }
    int CumulativeCurrentPosition() const { return m_cumulativeCurrentPosition; }
    /// The component generating now; null between components.
    TppComponent *CurrentObject() const { return m_currentObject; }
    /// The layout sections by key (1 static, 2 stretch, 3 stretch with parent, 4 shift with
    /// parent), each in z-order; only sections with members are listed.
    QList<QPair<int, QList<TppComponent *>>> LayoutSections() const { return m_sections; }
    /// Where the band stopped: the section (index into LayoutSections) and the member in it.
    int SectionIndex() const { return m_sectionIndex; }
    int ObjectIndex() const { return m_objectIndex; }

    // ---- TppBandLayoutIntf ---------------------------------------------------------------------------
    QRect PrintRect() const override;
    int CurrentPosition() const override { return m_currentPosition; }
    int PageBottom() const override { return m_pageBottom; }
    bool PartialGeneration() const override { return m_partialGeneration; }
    int PartialAdjustment() const override { return m_partialAdjustment; }
    int SpaceUsed() const override { return m_spaceUsed; }
    bool OverFlow() const override { return m_overFlow; }
    TppStretchable *MaxStretchable() const override { return m_maxStretchable; }
    bool PageAsFreshAsItGets() const override;
    bool PlacedNothingYet() const override { return m_printList.empty(); }
    bool OnPageBareForSection() const override;
    void GiveSectionPageItsTop() override { giveSectionPageItsTop(); }
    bool LeftUnfinished() const override { return m_firstUnfinishedNoted; }

    // ---- page-state cache ------------------------------------------------------------------------------
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;

    /// Drops what the last printing left to continue: the components it did not finish start
    /// afresh (Init) at the band's next printing, and the band is not out of space. The engine
    /// drops so a page header's part it took back from a page (it prints whole on the next).
    void DropContinuation();

protected:
    /// Whether all the band shows lays out nothing here: every component it draws is a subreport
    /// that lays out nothing (a section or child whose child report finds no rows, a drill-down
    /// not opened).
    bool holdsOnlyWhatLaysOutNothing() const;
    /// The page-state record; the kinds keep their own flags in the last bytes.
    struct BandRecord
    {
        qint32 sectionIndex = 0;
        qint32 objectIndex = 0;
        quint8 overFlow = 0;
        quint8 partialGeneration = 0;
        /// The band's own termination notes (offset 10, free in the stored layout): the last
        /// printing placed nothing (m_stalled) and the band was refused room at its last attempt;
        /// the room it was refused goes beside the record (the one band that ended the page).
        quint8 stalled = 0;
        quint8 refused = 0;
        qint32 partialAdjustment = 0;
        quint8 printPositionBreak = 0;
        quint8 printingSection = 0;
        quint8 byte18 = 0; ///< the kinds' first flag (NewPageDone, Generation)
        quint8 byte19 = 0; ///< the group header's AlreadyColumnBreak
        qint32 extra = 0;  ///< 24-byte records: the detail's counter, the header's AlreadyPageBreak
    };
    static_assert(sizeof(BandRecord) == 24, "the band record is 20 bytes and 4 for the kinds");
    /// The kinds put their flags into the record and take them back.
    virtual void SaveRecordExtra(BandRecord &) const {}
    virtual void RestoreRecordExtra(const BandRecord &) {}

    // ---- the steps of a printing, in the order Generate takes them -----------------------------------
    /// Once per Generate: the kinds decide here whether they print at all (SetGenerationComplete).
    virtual void StartGenerate() {}
    /// Resumes the engine's traversal (for bands that traverse data), then the components'
    /// StartBandPrint, then the band's before-print event.
    virtual void BeforePrintStep();
    /// Sets PageBottom, StartingPosition and the print rectangle, or OutOfSpace when the band does
    /// not fit below the print area.
    virtual void CheckSpace();
    /// Moves the band to its fixed print position; see TppBand::mmPrintPosition. A position at or
    /// below the page bottom raises EPrintError (UI text 415 and a full stop). A position passed
    /// sends the band on to the next column or page once, where aMayBreak.
    virtual void ApplyPrintPosition(bool aMayBreak);
    /// Moves the band down to its print position where that lies below it and the band fits there;
    /// never sends it on.
    void LowerToPrintPosition();
    virtual void BeforeGenerateStep() { DoBeforeGenerate(); }
    virtual void AfterGenerateStep() { DoAfterGenerate(); }
    /// The space used (plus the bottom offset) moves the engine's print area down.
    virtual void AdvancePosition();
    /// Draws what the band itself draws before its components; nothing in the base.
    virtual void PrintBand(TppPage *) {}
    /// The components' EndBandPrint, then the after-print event when the band's print ended
    /// (PrintEnded). The event's handler may free the band: the kind's own EndPrint runs only
    /// while it is still there (a kind that must undo what its print did to the engine even then
    /// does so here, from what it read before the event).
    virtual void AfterPrintStep();
    /// Whether the band's print on this page is over, for its after-print event: it fitted, or it
    /// overflows and the next printing continues it; not a band out of space that prints afresh
    /// (or goes on with its next section) on the next page.
    virtual bool PrintEnded() const { return !m_outOfSpace || m_overFlow; }
    /// What a kind does once its print has ended and the after-print event has passed; nothing in
    /// the base.
    virtual void EndPrint() {}
    /// Whether a limited PrintCount ends each Generate of the band after so many printings (the
    /// detail band counts its printings per page or column instead, see TppDetailBand::CheckSpace).
    virtual bool LimitsPrintsPerGenerate() const { return true; }
    /// The last step of Generate.
    virtual void EndGenerate() {}
    /// Whether the band moves the engine's data on (header, title, column header, detail, page style).
    virtual bool TraversesData() const { return false; }

    void SetGenerationComplete(bool aValue) { m_generationComplete = aValue; }
    void SetOutOfSpace(bool aValue) { m_outOfSpace = aValue; }
    /// The print rectangle of this printing.
    void SetPrintRect(int aLeft, int aTop, int aRight, int aBottom);
    /// Places the band for this printing: it starts at aTop in this rectangle, and what it prints
    /// is measured from there. A kind placing itself (at the page's foot, behind the page) places
    /// itself here, or the room its components take would be measured from where it stood on the
    /// page before, or from nowhere on its first page.
    void PlaceAt(int aLeft, int aTop, int aRight, int aBottom);
    void SetPageBottom(int aValue) { m_pageBottom = aValue; }
    void SetSpaceUsed(int aValue) { m_spaceUsed = aValue; }
    /// The loop's CheckSpace, for kinds that add their own rules around it. A band that may not be
    /// refused (aMayRefuse false) and does not fit prints clipped to the page.
    void CheckSpaceBelowPrintArea(bool aMayRefuse = true);
    /// Whether anything but the page-top bands printed on the current page yet.
    bool PageIsEmpty() const;
    /// Whether no later page lets this band begin at aLowestTop or above it (the lowest top it
    /// fits from): the page is as fresh as it gets, or holds nothing else but the group headers
    /// begun at its top that the next page prints again, and below their own height there the
    /// band begins lower than aLowestTop still, on a page without the title.
    bool NextPageGivesNoMoreRoom(const TppCustomEngine &aEngine, int aLowestTop) const;

private:
    /// The band's state as its page-state record holds it.
    BandRecord currentRecord() const;
    /// Where the band goes on (aPlace: the live state or a stored one) once aLeft, at aAt of the
    /// section at aSection, left it (aSectionGone: the section went with its last component); with
    /// aGoOnPlace, a band that ran over from aLeft goes on part-way from the highest of what it
    /// still holds; with aGoOnPartWay, one going on part-way from aLeft's top goes on from the
    /// highest of what is left.
    void placeAfterRemoval(const TppComponent *aLeft, int aSection, int aAt, bool aSectionGone, bool aGoOnPlace,
                           bool aGoOnPartWay, BandRecord &aPlace) const;
    /// The same for the places the band's stored page states name.
    void shiftStoredPlaces(const TppComponent *aLeft, int aSection, int aAt, bool aSectionGone);
    /// The smallest top of the components still due to draw from the aObjectIndex-th of the
    /// section at aSectionIndex on: what a band going on from there still has to print (one it
    /// finished on an earlier page is done), standing at aFrom or lower. INT_MAX for none.
    int highestStillToPrint(int aSectionIndex, int aObjectIndex, int aFrom = INT_MIN) const;
    /// The band goes on from nothing: its next print begins its record afresh, at its top.
    void forgetContinuation();
    /// Whether the first component the band still has to print from that place runs over pages.
    bool nextStillToPrintRunsOver(int aSectionIndex, int aObjectIndex) const;
    /// Whether the band prints a visible component other than aExcept again on every page it runs
    /// over to (ReprintOnOverFlow).
    bool reprintsOnOverFlow(const TppComponent *aExcept = nullptr) const;
    /// Whether aComponent, not finished here, runs the band over to the next page (it goes on as
    /// the band runs on) rather than starting there afresh; aBelowReprints: the band prints
    /// components again above what goes on.
    bool runsOverPages(TppComponent *aComponent, bool aBelowReprints) const;
    bool isDone(const TppCustomEngine &aEngine) const;
    void printOnce(TppCustomEngine &aEngine);
    void generateSections();
    void generateSection(int aSection, int aFrom);
    static bool isSectionSubReport(TppComponent *aComponent);
    /// The smallest top of the components after the aIndex-th of the section with aKey, in it and
    /// in the sections after it that are still to print: those a band stopping there has not
    /// started.
    int unstartedTopAfter(int aKey, int aIndex) const;
    /// Whether the report's title has its room on the engine's current page.
    bool titleOnThisPage(const TppCustomEngine &aEngine) const;
    /// The room a band of fixed height needs: its height, or down to the bottom of a component
    /// placed lower on it.
    int staticExtent() const;
    /// A component the band, cut at the page bottom, leaves out: it starts below the cut, or is of
    /// fixed height and ends below it.
    bool belowTheCut(const TppComponent *aComponent) const;
    /// A component left out below the cut that begins above it: a band showing something above
    /// the cut shows it there, cut to the page's body.
    bool runsPastTheCut(const TppComponent *aComponent) const;
    /// Where the engine's page was begun bare for a section, it gets its top as a page of the
    /// report's own, and the band is placed again below it. Where that top takes the page over
    /// itself (a section in the page style), the band is left out of it (m_pageTakenByFrame).
    /// aSectionGone: the section the page was begun for was freed on it, taking the engine's
    /// "a section is under way" marks with it.
    void giveSectionPageItsTop(bool aSectionGone = false);
    /// A band going on part-way goes on from the highest of what it still holds.
    void goOnFromHighestLeft();
    /// Whether the band could stand on a page begun bare for a section: a section waits or
    /// prints (or was freed on it, aSectionGone), and the band goes down the page's body.
    bool goesDownThePageForSection(bool aSectionGone = false) const;
    /// The band goes on to a section under way: its own, or one in the child report of a
    /// subreport of it going on (a section in a child's rows).
    bool goesOnToSection() const;
    /// After a section subreport: the band ends at the page bottom.
    void takePageBottom();
    /// Its section freed before it took a page, the band ends where it would have without it.
    void giveBackPageBottom();
    void placeOnPage(TppCustomEngine &aEngine);
    void buildLayoutSections();
    bool dynamicHeight() const { return PrintHeight() == phDynamic; }

    bool m_generating = false;
    // The band lays its sections out in this print (generateSections): its place to go on from
    // is noted as that ends.
    bool m_layingOutSections = false;
    bool m_generationComplete = false;
    // This Generate has begun a print of the band (its components were made due to draw).
    bool m_printBegun = false;
    // The print under way has worked all its sections: what it goes on with is settled, and only
    // its after-print handlers are still to run.
    bool m_printSettled = false;
    // The print under way (or the last one) showed: see PrintShown.
    bool m_printShown = true;
    int m_count = 0;
    // The page the band last printed on.
    int m_pagePrinted = 0;
    bool m_allObjectsPrinted = true;
    bool m_outOfSpace = false;
    bool m_overFlow = false;
    bool m_partialGeneration = false;
    int m_partialAdjustment = 0;
    bool m_printingSection = false;
    bool m_printPositionBreak = false;
    bool m_clipped = false;
    // Clipped only because all it holds lays out nothing (it is short of no more than the room it
    // keeps below it): nothing of it is left out.
    bool m_clippedShowingNothing = false;
    // Whether the band grows with what it holds in this print (ppBandGrowsInPrint), asked as it
    // prints: a band held static takes its height whatever its components end at.
    bool m_growsInPrint = false;
    int m_pageBottom = 0;
    int m_startingPosition = 0;
    int m_currentPosition = 0;
    int m_cumulativeCurrentPosition = 0;
    int m_spaceUsed = 0;
    TppStretchable *m_maxStretchable = nullptr;
    TppComponent *m_currentObject = nullptr;
    QRect m_printRect;
    int m_sectionIndex = 0;
    int m_objectIndex = 0;
    // Notes of one printing: the first unfinished component, whether it stretches, whether a
    // section was noted as the place to continue, the largest stretch bottom and the smallest top
    // of the unfinished components.
    bool m_firstUnfinishedNoted = false;
    bool m_firstUnfinishedStretches = false;
    bool m_sectionNoted = false;
    int m_largestStretchBottom = 0;
    int m_smallestUnfinishedTop = 0;
    // The lowest bottom of what a band of fixed height holds that makes its print taller (a child
    // report's rows, TppPrintRunIntf::GrowsStaticBand); 0 when nothing did.
    int m_grownBottom = 0;
    QList<QPair<int, QList<TppComponent *>>> m_sections;
    // The components that used space in this printing, by layout index: drawn in z-order.
    std::map<int, TppComponent *> m_printList;
    // The room the band found too small at its last attempt; -1 after a printing. A band that finds
    // no more room at its next attempt (a fresh page) will never fit and prints where it is.
    int m_roomRefused = -1;
    // Where that was: the page (its number) and the band's top on it. The next column of the same
    // page starts at the same top and has no more room.
    int m_refusedPage = 0;
    int m_refusedTop = 0;
    // The last printing placed nothing though components were left to print.
    bool m_stalled = false;
    // A section-style subreport worked in this printing: its pages go to the main report, not
    // into this band, so the printing made progress though the band placed nothing.
    bool m_sectionWorked = false;
    /// What the last generation placed: components placed for the first time, and components
    /// printed again only because the band goes on from an earlier page.
    bool m_placedAfresh = false;
    bool m_placedReprints = false;
    // A section handed its last page over in this printing and the band took the page bottom:
    // what goes on of the band goes on on the report's next page.
    bool m_pageTaken = false;
    // The page was taken so that a section of the band's own waiting for a fresh page starts on
    // one; where the band stood before it took the page; whether this printing has moved the
    // engine's print area below the band yet (AdvancePosition).
    bool m_pageTakenForSection = false;
    struct PlaceBeforePageTaken
    {
        QRect rect;
        int position = 0;
        int cumulativePosition = 0;
        int spaceUsed = 0;
    } m_placeBeforePageTaken;
    bool m_positionAdvanced = false;
    // The page begun bare for the section the band holds got its top in this printing, for the
    // band's components before the section: the section waits for the next page.
    bool m_pageGivenItsTop = false;
    // The page begun bare for the band's section was taken over by a section of the page's top
    // (the page style's) as it got its top in this printing: it is that section's page, and the
    // band prints nothing on it.
    bool m_pageTakenByFrame = false;
    // The page footer prints on the report's pages and its section on pages of its own: in this
    // printing a section of the footer waited for a fresh page, and the footer's other components
    // went on printing on this page; or a section of the footer took the page (handed it over),
    // and the footer's other components are not due on it.
    bool m_footerBesideWaitingSection = false;
    bool m_footerSectionTookPage = false;
    // A component of the band other than a section found no room where it stands in this
    // printing (it is still to print): on a band cut at the page bottom it is left out as much as
    // one placed below the cut.
    bool m_refusedRoom = false;
    // This printing went on from an earlier page.
    bool m_wentOn = false;
    // This printing went on from an earlier page and placed nothing, with nothing left to print;
    // and so did every printing of this Generate.
    bool m_wentOnWithNothing = false;
    bool m_onlyWentOnWithNothing = false;
};

/// Bands that print once or per page without data of their own. Destroying one takes it off its
/// report's band list (the band base does that).
class TppBasicBand : public TppCustomBand
{
    VCL_CLASS(TppBasicBand, TppCustomBand)
public:
    static void describe(vcl::ClassBuilder<TppBasicBand> &b);
};

/// A band printed per page: header and footer, each optionally left out on the first or last page.
class TppPageBand : public TppBasicBand
{
    VCL_CLASS(TppPageBand, TppBasicBand)
public:
    static void describe(vcl::ClassBuilder<TppPageBand> &b);
    bool PrintOnFirstPage() const { return m_printOnFirstPage; }
    /// Ignored without a report or when unchanged; resets the report's pages.
    void SetPrintOnFirstPage(bool aValue);
    bool PrintOnLastPage() const { return m_printOnLastPage; }
    void SetPrintOnLastPage(bool aValue);
    /// Adds the check items "PrintOnFirstPage" and "PrintOnLastPage" and a separator.
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;

protected:
    /// Leaves the band out on the first page, or on the last page as far as the pass knows it
    /// where the band leaves that page before it prints (LeavesTheLastPageBeforePrinting).
    void StartGenerate() override;
    /// The footer, printing at the page's end, knows whether its page is the last. The header
    /// answers no: it prints at the page's top, before anything can tell (more records may come,
    /// a page made again may start where the run stood past its last page, the second pass knows
    /// the number the first did not), so it prints there and the engine takes it off the page
    /// that ends as the last, closing up the room it took. Every pass and every page made again
    /// so lays the last page out alike.
    virtual bool LeavesTheLastPageBeforePrinting() const { return true; }

private:
    bool m_printOnFirstPage = true;
    bool m_printOnLastPage = true;
};

class TppHeaderBand : public TppPageBand
{
    VCL_CLASS(TppHeaderBand, TppPageBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 4; }
    QString GetDefaultCaption() const override;
    bool IsColumnWide() const override { return false; }
    bool HeadsEveryPage() const override { return true; }

protected:
    bool TraversesData() const override { return true; }
    bool LeavesTheLastPageBeforePrinting() const override { return false; }
};

/// The footer prints at the foot of the page, whatever space is left above it. It is always of
/// static height.
class TppFooterBand : public TppPageBand
{
    VCL_CLASS(TppFooterBand, TppPageBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 8; }
    QString GetDefaultCaption() const override;
    bool IsColumnWide() const override { return false; }
    /// Ignored: a footer has the height it is given.
    void SetPrintHeight(TppPrintHeightType) override {}
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// It prints at the same place at the foot of each page, below what the page holds: every page
    /// gives it the same room.
    bool StartsWholeOnEveryPage() const override { return true; }

protected:
    void CheckSpace() override;
};

/// A band printed once per report (title, summary), optionally on a page of its own.
class TppReportBand : public TppBasicBand
{
    VCL_CLASS(TppReportBand, TppBasicBand)
public:
    static void describe(vcl::ClassBuilder<TppReportBand> &b);
    bool NewPage() const { return m_newPage; }
    /// Ignored without a report or when unchanged; resets the report's pages.
    void SetNewPage(bool aValue);
    /// The forced page break of this run has happened.
    bool NewPageDone() const { return m_newPageDone; }
    void Init() override;
    bool IsColumnWide() const override { return false; }
    /// Adds the check item "NewPage" and a separator.
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;

protected:
    void setNewPageDone(bool aValue) { m_newPageDone = aValue; }
    void SaveRecordExtra(BandRecord &aRecord) const override { aRecord.byte18 = m_newPageDone; }
    void RestoreRecordExtra(const BandRecord &aRecord) override { m_newPageDone = aRecord.byte18 != 0; }

private:
    bool m_newPage = false;
    bool m_newPageDone = false;
};

/// The title opens the report; with NewPage the page ends after it, and a page regenerated from
/// the cache does not print it again.
class TppTitleBand : public TppReportBand
{
    VCL_CLASS(TppTitleBand, TppReportBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 1; }
    QString GetDefaultCaption() const override;

protected:
    void StartGenerate() override;
    void EndGenerate() override;
    bool TraversesData() const override { return true; }
};

/// The summary closes the report. It counts as the page-number group's last break once per run,
/// however often it has to wait for room; with NewPage it starts a page of its own (unless its page
/// is still empty, which would leave a blank page); with columns filled top to bottom it waits for
/// the first column of a page.
class TppSummaryBand : public TppReportBand
{
    VCL_CLASS(TppSummaryBand, TppReportBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 2; }
    QString GetDefaultCaption() const override;
    void Init() override;
    /// How often this run lowered the page-number group's break (0 or 1).
    int BreakLowerings() const { return m_breakLowered ? 1 : 0; }

protected:
    void StartGenerate() override;
    void CheckSpace() override;
    void EndGenerate() override;
    void SaveRecordExtra(BandRecord &aRecord) const override;
    void RestoreRecordExtra(const BandRecord &aRecord) override;

private:
    /// Whether the summary prints nothing on this page: it grows with what it holds, and what it
    /// holds lays out nothing.
    bool printsNothing() const;

    bool m_breakLowered = false;
};

class TppColumnHeaderBand : public TppBasicBand
{
    VCL_CLASS(TppColumnHeaderBand, TppBasicBand)
public:
    void create(vcl::Component *aOwner) override;
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 16; }
    QString GetDefaultCaption() const override;

protected:
    bool TraversesData() const override { return true; }
};

/// The column footer prints at the top of the room kept free for the footers, below every column.
class TppColumnFooterBand : public TppBasicBand
{
    VCL_CLASS(TppColumnFooterBand, TppBasicBand)
public:
    void create(vcl::Component *aOwner) override;
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 32; }
    QString GetDefaultCaption() const override;
    /// Ignored: a column footer has the height it is given.
    void SetPrintHeight(TppPrintHeightType) override {}
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;

protected:
    void CheckSpace() override;
    void AfterGenerateStep() override;
    void EndPrint() override;
};

/// The band printed per record, which drives the traversal: it prints BandsPerRecord times per
/// record, then asks the engine for the next record, and stops when the data ends or a group
/// footer is due; with a limited PrintCount it ends the page after that many printings. With the
/// report's AutoStop and no data to traverse it prints once and stops the run. It may have a data
/// pipeline of its own (never the report's), which the engine traverses as a detail of the
/// report's.
class TppDetailBand : public TppBasicBand
{
    VCL_CLASS(TppDetailBand, TppBasicBand)
public:
    static void describe(vcl::ClassBuilder<TppDetailBand> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 256; }
    QString GetDefaultCaption() const override;
    TppPrintCountKind GetDefaultCountKind() const override { return pckUnlimited; }
    int BandsPerRecord() const { return m_bandsPerRecord; }
    /// Values below 1 become 1.
    void SetBandsPerRecord(int aValue);
    /// The printing of the current record (1 to BandsPerRecord).
    int BandsPerRecordCount() const { return m_bandsPerRecordCount; }
    TppColumnTraversalType ColumnTraversal() const { return m_columnTraversal; }
    /// Left to right makes a dynamic band static: a row of columns has one height.
    void SetColumnTraversal(TppColumnTraversalType aValue);
    /// phDynamic is refused while the columns are filled left to right.
    void SetPrintHeight(TppPrintHeightType aValue) override;
    /// The own pipeline, else the report's.
    TppDataPipeline *GetDataPipeline() const override;
    /// The band's own pipeline; null when it uses the report's.
    TppDataPipeline *DataPipeline() const { return m_dataPipeline; }
    /// Ignored for the report's own pipeline. Outside reading, the band's data-aware components
    /// that followed the old pipeline (or had none and fit the new one) move to the new one.
    void SetDataPipeline(TppDataPipeline *aPipeline);
    /// The pipeline name a template stored, until the pipelines are resolved.
    QString DataPipelineName() const { return m_dataPipelineName; }
    void ResolveDataPipelines(TppDataPipelineList *aList) override;
    void ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void Init() override;
    void defineProperties(vcl::Filer &aFiler) override;
    void readState(vcl::Reader &aReader) override;
    /// Below 3000 a bottom offset the report stored for its detail becomes the band's.
    void ConvertVersion(int aVersion) override;
    /// What an old template stored in the obsolete "DataSource", "NoRecordsAction" and
    /// "SkipWhenNoRecords" (read and dropped).
    QString LegacyDataSource() const { return m_legacyDataSource; }

protected:
    bool TraversesData() const override { return true; }
    void ApplyPrintPosition(bool aMayBreak) override;
    void CheckSpace() override;
    void BeforePrintStep() override;
    void BeforeGenerateStep() override;
    void AfterGenerateStep() override;
    void AdvancePosition() override;
    void EndPrint() override;
    bool LimitsPrintsPerGenerate() const override { return false; }
    void SaveRecordExtra(BandRecord &aRecord) const override { aRecord.extra = m_bandsPerRecordCount; }
    void RestoreRecordExtra(const BandRecord &aRecord) override;

private:
    void rebindComponents(TppDataPipeline *aOld, TppDataPipeline *aNew);

    int m_bandsPerRecord = 1;
    int m_bandsPerRecordCount = 1;
    TppColumnTraversalType m_columnTraversal = ctTopToBottom;
    TppDataPipeline *m_dataPipeline = nullptr;
    QString m_dataPipelineName;
    QString m_legacyDataSource;
};

/// A group header or footer: belongs to its group (its stored parent) and prints on its breaks.
/// Generation is set by the group's break and cleared once the band has printed for it.
class TppGroupBand : public TppCustomBand, public TppGroupBandIntf
{
    VCL_CLASS(TppGroupBand, TppCustomBand)
public:
    /// Publishes PrintHeight, as every band kind but the page style does.
    static void describe(vcl::ClassBuilder<TppGroupBand> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    TppGroup *Group() const override { return m_group; }
    void SetGroup(TppGroup *aGroup) override;
    bool Generation() const { return m_generation; }
    void SetGeneration(bool aValue) override { m_generation = aValue; }
    /// A copy of Generation held while the headers are reprinted over pending footers.
    bool SaveGeneration() const { return m_saveGeneration; }
    void SetSaveGeneration(bool aValue) { m_saveGeneration = aValue; }
    void RefreshCaption() override;
    int GroupIndex() const override { return m_group ? m_group->GroupNo() : -1; }
    vcl::Component *getParentComponent() const override { return m_group; }
    void setParentComponent(vcl::Component *aParent) override;
    /// The caption text, "[", the group number, "]: " and the break field's alias (or the text
    /// telling that none is assigned); empty without group or report.
    QString Description() const;
    void Init() override;
    /// Adds "Groups", which asks the designer for its groups dialog.
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;

protected:
    virtual bool isHeader() const = 0;
    /// Neither an overflow nor a partial generation is continued.
    bool printsFresh() const { return !OverFlow() && !PartialGeneration(); }
    void SaveRecordExtra(BandRecord &aRecord) const override { aRecord.byte18 = m_generation; }
    void RestoreRecordExtra(const BandRecord &aRecord) override { m_generation = aRecord.byte18 != 0; }

private:
    TppGroup *m_group = nullptr;
    bool m_generation = false;
    bool m_saveGeneration = false;
};

/// The group header: prints on a break, again at the top of each following page or column of the
/// group when asked, on a page (column) of its own when the group asks for one or when less than
/// the threshold is left.
class TppGroupHeaderBand : public TppGroupBand
{
    VCL_CLASS(TppGroupHeaderBand, TppGroupBand)
public:
    void create(vcl::Component *aOwner) override;
    QString GetRank() const override;
    int GetPrintOccasions() const override;
    QString GetDefaultCaption() const override;
    void Init() override;
    bool AlreadyPageBreak() const { return m_alreadyPageBreak; }
    /// The forced page break of the current break is done: set by the engine for an inner group
    /// breaking with an outer one that already forced the new page, and by a section subreport,
    /// whose child report starts on a fresh page.
    void SetAlreadyPageBreak(bool aValue) { m_alreadyPageBreak = aValue; }
    bool AlreadyColumnBreak() const { return m_alreadyColumnBreak; }
    /// The last Generate printed the header for its group's break, not as a reprint on a later
    /// page or column, and placed components: also where it goes on over the page after printing
    /// its part here (a child it holds running on, a section it stopped at waiting for a fresh
    /// page, a component that found no room), which leaves it out of room.
    bool PrintedForBreak() const { return m_forBreak && Count() > 0 && PlacedComponents(); }
    /// The band is printing (or last printed) as a reprint on a later page or column of its
    /// group, not for the group's break.
    bool Reprinting() const { return !m_forBreak; }
    /// The last Generate printed the header again at a later page's or column's top from its
    /// start, not going on from where it stopped: it placed what it placed there before.
    bool ReprintedFromItsStart() const { return !m_forBreak && Count() > 0 && !WentOn(); }
    /// Set by the engine while it reprints the header above its group's footers: it prints as a
    /// reprint, whatever break is pending (that break's header prints after the footers).
    void SetReprintOnly(bool aValue) { m_reprintOnly = aValue; }

protected:
    bool isHeader() const override { return true; }
    void StartGenerate() override;
    /// The room was measured by StartGenerate for this printing: measuring again would move a band
    /// with a passed print position to yet another page.
    void CheckSpace() override;
    void BeforePrintStep() override;
    void BeforeGenerateStep() override;
    void EndPrint() override;
    void SaveRecordExtra(BandRecord &aRecord) const override;
    void RestoreRecordExtra(const BandRecord &aRecord) override;

private:
    bool m_alreadyPageBreak = false;
    bool m_alreadyColumnBreak = false;
    bool m_forBreak = false;
    bool m_spaceChecked = false;
    bool m_reprintOnly = false;
};

/// The group footer: prints on its group's break (before the next group's header) and at the end
/// of the data.
class TppGroupFooterBand : public TppGroupBand
{
    VCL_CLASS(TppGroupFooterBand, TppGroupBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 128; }
    QString GetDefaultCaption() const override;

protected:
    bool isHeader() const override { return false; }
    void StartGenerate() override;
    void BeforeGenerateStep() override;
    void EndPrint() override;
    void EndGenerate() override;

private:
    bool m_forBreak = false;
};

/// The page style band prints behind the chosen pages, from the top margin, and takes no space.
/// It generates on every page: during its print (BeforePrint to AfterPrint) Visible answers the
/// page choice, so that a BeforePrint handler may print it anyway; afterwards the band's stored
/// Visible is the user's again.
namespace vcl {
class StringList;
}

class TppPageStyle : public TppBasicBand
{
    VCL_CLASS(TppPageStyle, TppBasicBand)
public:
    static void describe(vcl::ClassBuilder<TppPageStyle> &b);
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 4; }
    QString GetDefaultCaption() const override;
    bool IsColumnWide() const override { return false; }
    /// It lies behind each page from the top margin, what the page does not hold of it cut there
    /// (EndPrint): every page gives it the same room.
    bool StartsWholeOnEveryPage() const override { return true; }

    // The page choice. Writes are ignored while the report prints and when they change nothing;
    // outside a template read they tell the designer.
    TppPageSettingType PageSetting() const { return m_pageSetting; }
    void SetPageSetting(TppPageSettingType aValue);
    /// The page list as typed ("1,3,5-8"); setting it rebuilds PageList and switches PageSetting
    /// to psPageList.
    QString ValidPages() const { return m_validPages; }
    void SetValidPages(const QString &aText);
    /// The chosen pages as "%8d" keys, sorted, each once (the shared page-list parser's form);
    /// stored in templates as "PageList.Strings".
    vcl::StringList *PageList() const { return m_pageList; }
    void SetPageList(vcl::StringList *aList);
    int SinglePage() const { return m_singlePage; }
    void SetSinglePage(int aValue);
    int StartPage() const { return m_startPage; }
    void SetStartPage(int aValue);
    int EndPage() const { return m_endPage; }
    void SetEndPage(int aValue);

    /// Whether the page aPageNo of aPageCount (0 while unknown) is one the band prints behind.
    bool IsPageSelected(int aPageNo, int aPageCount) const;
    /// Whether the band printed on the page being generated: the page choice, or what a
    /// BeforePrint handler made of it.
    bool PrintOnThisPage() const { return m_printOnThisPage; }
    /// Adds "PageSetting", which opens the registered page-setting dialog.
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// Shows the page-setting dialog; with OK the band takes its page choice.
    void ShowPageSettingDialog();

    /// The band's own pipeline (never the report's): in a report without a pipeline it drives the
    /// run one page per record. Not stored; null by default.
    TppDataPipeline *GetDataPipeline() const override { return m_dataPipeline; }
    void SetDataPipeline(TppDataPipeline *aPipeline);
    /// Pages follow the own pipeline in this run.
    bool PagesFollowPipeline() const { return m_pagesFollowPipeline; }
    void Init() override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    void Generate() override;

protected:
    void BeforePrintStep() override;
    void CheckSpace() override;
    void AfterPrintStep() override;
    void EndPrint() override;
    bool PrintEnded() const override;
    bool TraversesData() const override { return true; }

private:
    /// Whether a write of a page-choice property takes effect now (not while printing).
    bool pageChoiceWritable() const;
    /// A section it started goes on over the next page.
    bool sectionGoesOn() const;
    void pageChoiceChanged();
    /// When its own records turn the pages: the next record, or the end of the data after the last.
    void nextPage();
    /// A report without data prints its detail band once and ends there (AutoStop): the detail
    /// band, not the page style's last record, ends the data.
    bool detailEndsTheData() const;
    /// Puts the print position back where the band found it (aSavedArea): it takes no space from
    /// the bands after it. Reads nothing of the band, which a handler may have freed.
    static void giveBackRoom(TppCustomEngine &aEngine, const TppPrintArea &aSavedArea, bool aPrinted, int aBottom);

    TppPageSettingType m_pageSetting = psAll;
    QString m_validPages;
    vcl::StringList *m_pageList = nullptr;
    int m_singlePage = 0;
    int m_startPage = 0;
    int m_endPage = 0;
    bool m_printOnThisPage = true;
    TppPrintArea m_savedArea;
    TppDataPipeline *m_dataPipeline = nullptr;
    bool m_pagesFollowPipeline = false;
};


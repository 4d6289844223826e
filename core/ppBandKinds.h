// core/ppBandKinds.h
#pragma once
#include "core/ppBands.h"
#include "core/ppGroup.h"
#include "core/ppReportIntf.h"

#include <QList>
#include <QPair>

class TppCustomEngine;

/// A band that generates onto the engine's page. Generation places the band at the engine's print
/// area, takes the space it needs and moves the print area down. A band that does not fit in the
/// space left on a page that already has content reports OutOfSpace and is asked again on the next
/// page. A dynamic band higher than the space left prints what fits and continues (OverFlow) with
/// the rest; a static band prints whole or not at all.
///
/// A band taller than the whole page must still end: on a page without content, or when a fresh
/// page offers no more room than the page it gave up on (a page header on every page), it prints,
/// clipped to the page when static, split over pages when dynamic, so every page makes progress.
/// A band with a limited PrintCount prints at most that often on a page.
class TppCustomBand : public TppBand, public TppBandLayoutIntf
{
    VCL_CLASS(TppCustomBand, TppBand)
public:
    // ---- the band loop -------------------------------------------------------------------------------
    /// One attempt on the current page; see the class comment.
    void Generate() override;
    /// The engine of the band's report; null without report or engine.
    TppCustomEngine *Engine() const;
    /// Forgets the run: the next Generate starts the band afresh.
    void Init() override;
    /// A new page: the print count of this page restarts.
    void StartPage() override;

    bool Generating() const { return m_generating; }
    bool GenerationComplete() const { return m_generationComplete; }
    /// How often the band has printed on the current page.
    int Count() const { return m_count; }
    bool OutOfSpace() const { return m_outOfSpace; }
    /// True when the last print of the band was clipped to the page.
    bool Clipped() const { return m_clipped; }
    int StartingPosition() const { return m_startingPosition; }

    // ---- TppBandLayoutIntf ---------------------------------------------------------------------------
    QRect PrintRect() const override;
    int CurrentPosition() const override { return m_currentPosition; }
    int PageBottom() const override { return m_pageBottom; }
    bool PartialGeneration() const override { return m_partialGeneration; }
    int PartialAdjustment() const override { return m_partialAdjustment; }
    int SpaceUsed() const override { return m_spaceUsed; }
    bool OverFlow() const override { return m_overFlow; }
    TppStretchable *MaxStretchable() const override { return nullptr; }

protected:
    /// The first attempt of a new print; the kinds decide here whether they print at all.
    virtual void StartGenerate() {}
    /// Whether the band may take its place now; false ends the page for it (OutOfSpace). The base
    /// asks for the band's whole height, or at least some room for a dynamic band.
    virtual bool CheckSpace(int aAvailable);
    /// The band prints on this page (after StartGenerate); a false skips the band for this print.
    virtual bool PrintsNow() const { return m_printsNow; }
    void SetPrintsNow(bool aValue) { m_printsNow = aValue; }
    /// After a print that completed: the kinds advance their data or their counters here.
    virtual void EndPrint() {}
    /// After every attempt, whether it printed or not.
    virtual void EndGenerate() {}
    /// The page ends after this print (the band itself is done).
    void EndPageAfterThis() { m_outOfSpace = true; }
    /// Whether the band takes space on the page; a page style prints behind the others.
    virtual bool TakesSpace() const { return true; }
    /// Ends the band's print for this run (nothing more to print until Init).
    void Complete();
    /// The engine's page bottom, or the print area's bottom when the engine names none.
    int EnginePageBottom() const;
    /// Whether anything printed on the current page yet.
    bool PageIsEmpty() const;

private:
    void attempt(TppCustomEngine &aEngine);

    bool m_generating = false;
    bool m_generationComplete = false;
    bool m_printsNow = true;
    int m_count = 0;
    bool m_outOfSpace = false;
    bool m_overFlow = false;
    bool m_partialGeneration = false;
    int m_partialAdjustment = 0;
    bool m_clipped = false;
    int m_startingPosition = 0;
    int m_currentPosition = 0;
    int m_pageBottom = 0;
    int m_spaceUsed = 0;
    // The room the band found too small at its last attempt; -1 after a print. A band that finds
    // no more room at its next attempt (a fresh page) will never fit and prints what fits.
    int m_roomRefused = -1;
};

/// Bands that print once or per page without data of their own.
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
    void SetPrintOnFirstPage(bool aValue) { m_printOnFirstPage = aValue; }
    bool PrintOnLastPage() const { return m_printOnLastPage; }
    void SetPrintOnLastPage(bool aValue) { m_printOnLastPage = aValue; }

protected:
    void StartGenerate() override;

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
};

/// The footer prints at the bottom of the page: it takes the space above the page bottom.
class TppFooterBand : public TppPageBand
{
    VCL_CLASS(TppFooterBand, TppPageBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 8; }
    QString GetDefaultCaption() const override;
    bool IsColumnWide() const override { return false; }

protected:
    bool CheckSpace(int aAvailable) override;
};

/// A band printed once per report (title, summary), optionally on a page of its own.
class TppReportBand : public TppBasicBand
{
    VCL_CLASS(TppReportBand, TppBasicBand)
public:
    static void describe(vcl::ClassBuilder<TppReportBand> &b);
    bool NewPage() const { return m_newPage; }
    void SetNewPage(bool aValue) { m_newPage = aValue; }
    void Init() override;
    bool IsColumnWide() const override { return false; }

protected:
    /// A report band prints once per run.
    void EndPrint() override { Complete(); }
    bool newPageDone() const { return m_newPageDone; }
    void setNewPageDone() { m_newPageDone = true; }

private:
    bool m_newPage = false;
    bool m_newPageDone = false;
};

class TppTitleBand : public TppReportBand
{
    VCL_CLASS(TppTitleBand, TppReportBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 1; }
    QString GetDefaultCaption() const override;

protected:
    void StartGenerate() override;
    /// With NewPage, the page ends after the title.
    void EndPrint() override;
    void EndGenerate() override;
};

/// The summary closes the report. It counts as the page-number group's last break once per run,
/// however often it has to wait for room.
class TppSummaryBand : public TppReportBand
{
    VCL_CLASS(TppSummaryBand, TppReportBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 2; }
    QString GetDefaultCaption() const override;
    void Init() override;
    /// How often this run lowered the page-number group's break (0 or 1).
    int BreakLowerings() const { return m_breakLowerings; }

protected:
    void StartGenerate() override;
    /// With NewPage, the summary starts a new page unless its page is still empty.
    bool CheckSpace(int aAvailable) override;
    void EndGenerate() override;

private:
    bool m_breakLowered = false;
    int m_breakLowerings = 0;
};

class TppColumnHeaderBand : public TppBasicBand
{
    VCL_CLASS(TppColumnHeaderBand, TppBasicBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 16; }
    QString GetDefaultCaption() const override;
};

class TppColumnFooterBand : public TppBasicBand
{
    VCL_CLASS(TppColumnFooterBand, TppBasicBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 32; }
    QString GetDefaultCaption() const override;
};

/// The band printed per record. It prints BandsPerRecord times per record, then asks the engine
/// for the next record; with a limited print count it ends the page after PrintCount prints. With
/// the report's AutoStop and no data to traverse it prints once and stops the run.
class TppDetailBand : public TppCustomBand
{
    VCL_CLASS(TppDetailBand, TppCustomBand)
public:
    static void describe(vcl::ClassBuilder<TppDetailBand> &b);
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 256; }
    QString GetDefaultCaption() const override;
    TppPrintCountKind GetDefaultCountKind() const override { return pckUnlimited; }
    int BandsPerRecord() const { return m_bandsPerRecord; }
    /// Values below 1 become 1.
    void SetBandsPerRecord(int aValue) { m_bandsPerRecord = aValue < 1 ? 1 : aValue; }
    void Init() override;

protected:
    void EndPrint() override;

private:
    int m_bandsPerRecord = 1;
    int m_printsOfRecord = 0;
};

/// A group header or footer: belongs to its group (its stored parent) and prints on its breaks.
class TppGroupBand : public TppCustomBand, public TppGroupBandIntf
{
    VCL_CLASS(TppGroupBand, TppCustomBand)
public:
    void destroy() override;
    TppGroup *Group() const override { return m_group; }
    void SetGroup(TppGroup *aGroup) override;
    bool Generation() const { return m_generation; }
    void SetGeneration(bool aValue) override { m_generation = aValue; }
    void RefreshCaption() override;
    int GroupIndex() const override { return m_group ? m_group->GroupNo() : -1; }
    vcl::Component *getParentComponent() const override { return m_group; }
    void setParentComponent(vcl::Component *aParent) override;
    /// The caption text, "[", the group number, "]: " and the break name.
    QString Description() const;

protected:
    virtual bool isHeader() const = 0;

private:
    TppGroup *m_group = nullptr;
    bool m_generation = false;
};

/// The group header: prints on a break, again at the top of each following page or column of the
/// group when asked, on a page (column) of its own when the group asks for one or when less than
/// the threshold is left.
class TppGroupHeaderBand : public TppGroupBand
{
    VCL_CLASS(TppGroupHeaderBand, TppGroupBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override;
    QString GetDefaultCaption() const override;
    void Init() override;
    bool AlreadyPageBreak() const { return m_alreadyPageBreak; }

protected:
    bool isHeader() const override { return true; }
    void StartGenerate() override;
    bool CheckSpace(int aAvailable) override;

private:
    bool m_alreadyPageBreak = false;
    bool m_alreadyColumnBreak = false;
    int m_lastPrintedPage = 0;
    int m_lastPrintedColumn = -1;
};

class TppGroupFooterBand : public TppGroupBand
{
    VCL_CLASS(TppGroupFooterBand, TppGroupBand)
public:
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 128; }
    QString GetDefaultCaption() const override;

protected:
    bool isHeader() const override { return false; }
};

/// The page style band prints behind the chosen pages, from the top margin, and takes no space.
/// Its page choice is a run-time flag: the band's stored Visible stays the user's.
class TppPageStyle : public TppBasicBand
{
    VCL_CLASS(TppPageStyle, TppBasicBand)
public:
    static void describe(vcl::ClassBuilder<TppPageStyle> &b);
    QString GetRank() const override;
    int GetPrintOccasions() const override { return 4; }
    QString GetDefaultCaption() const override;
    bool IsColumnWide() const override { return false; }

    TppPageSettingType PageSetting() const { return m_pageSetting; }
    void SetPageSetting(TppPageSettingType aValue) { m_pageSetting = aValue; }
    /// The page list as typed ("1,3,5-8"); setting it switches PageSetting to psPageList. Ranges
    /// are kept as ranges, never expanded, so "1-2000000000" costs nothing.
    QString ValidPages() const { return m_validPages; }
    void SetValidPages(const QString &aText);
    /// The parsed ranges (first, last), in the order typed.
    const QList<QPair<int, int>> &PageList() const { return m_pageRanges; }
    int SinglePage() const { return m_singlePage; }
    void SetSinglePage(int aValue) { m_singlePage = aValue; }
    int StartPage() const { return m_startPage; }
    void SetStartPage(int aValue) { m_startPage = aValue; }
    int EndPage() const { return m_endPage; }
    void SetEndPage(int aValue) { m_endPage = aValue; }

    /// Whether the page aPageNo of aPageCount (0 while unknown) is one the band prints behind.
    bool IsPageSelected(int aPageNo, int aPageCount) const;
    /// The choice for the page being generated; Visible is not touched.
    bool PrintOnThisPage() const { return m_printOnThisPage; }

protected:
    void StartGenerate() override;
    bool CheckSpace(int aAvailable) override;
    bool TakesSpace() const override { return false; }

private:
    TppPageSettingType m_pageSetting = psAll;
    QString m_validPages;
    QList<QPair<int, int>> m_pageRanges;
    int m_singlePage = 1;
    int m_startPage = 1;
    int m_endPage = 1;
    bool m_printOnThisPage = true;
};

/// Parses a page list ("1, 3, 5-8") into ranges; blanks are ignored, a reversed range is turned
/// round, an item that is not a page number or a range of them is skipped.
QList<QPair<int, int>> ppParsePageRanges(const QString &aText);

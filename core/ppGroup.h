// core/ppGroup.h
#pragma once
#include "core/ppCache.h"
#include "core/ppTypes.h"
#include "platform/vcl/Event.h"

#include <QString>

class TppBand;
class TppCacheManager;
class TppPage;
class TppPrinter;
class TppComponent;
class TppCustomReport;
class TppDataPipeline;
class TppDataPipelineList;
class TppGroup;

/// What a group needs of its two bands beyond the band base: the group header and group footer
/// band kinds implement it. The group sets itself as their group when it takes them.
class TppGroupBandIntf
{
public:
    virtual ~TppGroupBandIntf() = default;
    virtual TppGroup *Group() const = 0;
    /// Joins aGroup (and through it the group's report); null leaves it.
    virtual void SetGroup(TppGroup *aGroup) = 0;
    /// The band's run-time generation flag (set at a break).
    virtual void SetGeneration(bool aValue) = 0;
    /// Refreshes the band's caption from the group's description.
    virtual void RefreshCaption() = 0;
};

/// A break definition of a report: it watches one value (a data field of a pipeline, or the text of
/// a component of the report) and, whenever the value changes while the data is traversed, makes
/// its header and footer band print around the records that share the value. It keeps page numbers
/// that restart per group and can force a new page or column at a break.
///
/// The report lists its groups in break order (first = outermost) and frees them; a group frees its
/// two bands. The pipeline is a notify-linked reference, not owned. Thresholds are kept in
/// thousandths of a millimetre; the published values show them in the report's Units.
class TppGroup : public TppCacheable
{
    VCL_CLASS(TppGroup, TppCacheable)
public:
    static void describe(vcl::ClassBuilder<TppGroup> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- report and bands ----------------------------------------------------------------------------
    TppCustomReport *Report() const { return m_report; }
    /// Leaves the old report (with both bands) and joins aReport: its list, its Units, both bands.
    virtual void SetReport(TppCustomReport *aReport);
    TppBand *HeaderBand() const { return m_headerBand; }
    TppBand *FooterBand() const { return m_footerBand; }
    /// Called by the group bands as they join or leave the group.
    void SetHeaderBand(TppBand *aBand) { m_headerBand = aBand; }
    void SetFooterBand(TppBand *aBand) { m_footerBand = aBand; }
    /// Position in the report's group list; -1 without report.
    int GroupNo() const;
    int Index() const { return GroupNo(); }
    /// "组 [n]: " and the break field's alias or the break component's description; empty without
    /// a report.
    QString Description() const;

    // ---- published ----------------------------------------------------------------------------------------
    QString BreakName() const { return m_breakName; }
    void SetBreakName(const QString &aName);
    TppBreakType BreakType() const { return m_breakType; }
    void SetBreakType(TppBreakType aType);
    TppDataPipeline *DataPipeline() const { return m_dataPipeline; }
    void SetDataPipeline(TppDataPipeline *aPipeline);
    bool HeaderForOrphanedFooter() const { return m_headerForOrphanedFooter; }
    void SetHeaderForOrphanedFooter(bool aValue);
    bool KeepTogether() const { return m_keepTogether; }
    /// On switches NewPage and NewColumn off.
    void SetKeepTogether(bool aValue);
    bool NewColumn() const { return m_newColumn; }
    /// On switches KeepTogether off.
    void SetNewColumn(bool aValue);
    bool NewPage() const { return m_newPage; }
    void SetNewPage(bool aValue);
    float NewColumnThreshold() const;
    void SetNewColumnThreshold(float aValue);
    float NewPageThreshold() const;
    void SetNewPageThreshold(float aValue);
    int mmNewColumnThreshold() const { return m_mmNewColumnThreshold; }
    void SetmmNewColumnThreshold(int aValue) { m_mmNewColumnThreshold = aValue; }
    int mmNewPageThreshold() const { return m_mmNewPageThreshold; }
    void SetmmNewPageThreshold(int aValue) { m_mmNewPageThreshold = aValue; }
    bool ResetPageNo() const { return m_resetPageNo; }
    void SetResetPageNo(bool aValue);
    bool ReprintOnSubsequentColumn() const { return m_reprintOnSubsequentColumn; }
    void SetReprintOnSubsequentColumn(bool aValue);
    bool ReprintOnSubsequentPage() const { return m_reprintOnSubsequentPage; }
    void SetReprintOnSubsequentPage(bool aValue);
    int Tag() const { return m_tag; }
    void SetTag(int aValue) { m_tag = aValue; }
    TppUnitType Units() const { return m_units; }
    void SetUnits(TppUnitType aUnits) { m_units = aUnits; }
    QString userName() const { return GetUserName(); }
    void setUserName(const QString &aName) { SetUserName(aName); }

    vcl::NotifyEvent AfterGroupBreak;
    vcl::NotifyEvent BeforeGroupBreak;
    TppGetBreakValueEvent OnGetBreakValue;

    // ---- run state -----------------------------------------------------------------------------------
    bool Breaking() const { return m_breaking; }
    void SetBreaking(bool aValue) { m_breaking = aValue; }
    int BreakNo() const { return m_breakNo; }
    /// The summary's page counts as the last break's (the summary lowers it once per run).
    void SetBreakNo(int aValue) { m_breakNo = aValue; }
    QString BreakValue() const { return m_breakValue; }
    QString PriorValue() const { return m_priorValue; }
    int FirstPageNo() const { return m_firstPageNo; }
    void SetFirstPageNo(int aValue) { m_firstPageNo = aValue; }
    int LastPageNo() const { return m_lastPageNo; }
    int FirstColumn() const { return m_firstColumn; }
    void SetFirstColumn(int aValue) { m_firstColumn = aValue; }
    bool KeptTogether() const { return m_keptTogether; }
    void SetKeptTogether(bool aValue) { m_keptTogether = aValue; }
    /// The report's absolute page number less FirstPageNo, plus 1.
    int PageNo() const;
    int PageCount() const { return m_lastPageNo - m_firstPageNo + 1; }
    bool FirstPage() const;
    /// For a break on a component: the first component of the report named BreakName exactly.
    TppComponent *BreakComponent() const;

    // ---- break machinery -----------------------------------------------------------------------------
    /// The field's or component's text, then OnGetBreakValue, then event 31 (the value by reference).
    QString GetBreakValue();
    /// At the start of a run: counters back to 1, the break value read, event 68.
    void Init();
    /// Reads the value again; a different value (case-sensitive) or a pipeline without records breaks.
    void CheckForBreak();
    void DoBreak();
    void ResetBreakValues();
    void DoBeforeGroupBreak();
    void DoAfterGroupBreak();
    void DoBeforeHeader();
    void DoBeforeFooter();
    /// LastPageNo := the current page, and the cached pages of this break learn their final count.
    void UpdateLastPageNo();

    // ---- virtual slots -------------------------------------------------------------------------------
    virtual void Reset();
    virtual void RefreshBands();
    /// Prepares the keep-together cache of the run.
    virtual void BeforeFirstGeneration() { PrepareKeepTogether(); }
    virtual void BeforeGeneration() {}
    virtual void ConvertVersion(int aVersion);

    // ---- keep-together: a private page-state cache holds the state where the group started --------
    /// With KeepTogether: makes the private cache and the saved page, registers the report's objects.
    void PrepareKeepTogether();
    /// The header starts for a break: unless the page is still empty, the state and the page so far
    /// are saved, so that the group can start again on the next page.
    void SaveKeepTogetherStart();
    /// A band ran out of space inside the group: everything goes back to where the group started
    /// and the engine ends the page, so that the group starts on the next one. A break whose start
    /// was not saved (its header freed while the report prints, or none) is not started again.
    void RestartForKeepTogether();
    TppCacheManager *KeepTogetherCache() const { return m_keepTogetherCache; }
    TppPage *SavedPage() const { return m_savedPage; }

    // ---- pipelines -------------------------------------------------------------------------------------
    void ResolveDataPipeline(TppDataPipelineList *aList);
    void ReplaceDataPipeline(TppDataPipeline *aPipeline, const QString &aOldUserName);
    void RenameDataField(const QString &aOldName, const QString &aNewName);
    void RenameBreakComponent(const QString &aOldName, const QString &aNewName);
    QString DataPipelineName() const { return m_dataPipelineName; }

    /// Designer message 1153 for the header band, then the footer band.
    void NotifyBandsMoved();

    // ---- page-state cache --------------------------------------------------------------------------------
    void ResetCache(int aPageNo) override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;

    // ---- communicator and streaming ----------------------------------------------------------------------
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void ChangeOwner(vcl::Component *aNewOwner) override;
    void readState(vcl::Reader &aReader) override;
    void defineProperties(vcl::Filer &aFiler) override;
    bool hasParent() const override { return true; }
    vcl::Component *getParentComponent() const override;
    void setParentComponent(vcl::Component *aParent) override;
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;
    /// A group read without its header or its footer band (a damaged or hand-edited template) gets
    /// an empty one, as a new group has: the bands are what start and end its breaks.
    void loaded() override;

    /// The legacy values an old template stored.
    QString LegacyFieldName() const { return m_legacyFieldName; }

private:
    /// The pages of this part learn its last page, in the cache the group is pointed at.
    void updateStoredLastPageNo();
    void resetReport();
    bool isReading() const;
    bool isKeepTogetherGroup() const;
    TppPrinter *printer() const;
    void setThreshold(int &aField, float aValue);
    void resetKeepTogetherCache();

    TppCustomReport *m_report = nullptr;
    TppBand *m_headerBand = nullptr;
    TppBand *m_footerBand = nullptr;
    QString m_breakName;
    TppBreakType m_breakType = btDataField;
    TppDataPipeline *m_dataPipeline = nullptr;
    QString m_dataPipelineName;
    bool m_headerForOrphanedFooter = true;
    bool m_keepTogether = false;
    bool m_newColumn = false;
    bool m_newPage = false;
    int m_mmNewColumnThreshold = 0;
    int m_mmNewPageThreshold = 0;
    bool m_resetPageNo = false;
    bool m_reprintOnSubsequentColumn = true;
    bool m_reprintOnSubsequentPage = true;
    int m_tag = 0;
    TppUnitType m_units = utInches;
    bool m_breakChanged = false;
    mutable TppComponent *m_breakComponent = nullptr;

    bool m_breaking = false;
    int m_breakNo = 0;
    QString m_breakValue;
    QString m_priorValue;
    int m_firstPageNo = 1;
    int m_lastPageNo = 1;
    int m_firstColumn = 1;
    bool m_keptTogether = false;
    // The private cache holds the start of the break under way (not one of an earlier break).
    bool m_startSaved = false;
    /// The page of the report the start was saved on: the only page it can be put back on.
    int m_startPageNo = 0;
    TppCacheManager *m_keepTogetherCache = nullptr;
    TppPage *m_savedPage = nullptr;
    bool m_resettingCache = false;

    // Old templates: the break field before version 1270, one reprint flag and the raw threshold.
    QString m_legacyFieldName;
    bool m_legacyReprint = false;
    float m_legacyThreshold = 0;
};

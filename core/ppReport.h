// core/ppReport.h
#pragma once
#include "core/ppCache.h"
#include "core/ppClass.h"
#include "core/ppProd.h"
#include "core/ppReportIntf.h"
#include "core/ppTypes.h"
#include "platform/vcl/Event.h"

#include <QHash>
#include <QList>
#include <QString>

class TppBand;
class TppCacheManager;
class TppComponent;
class TppCustomEngine;
class TppCustomReport;
class TppCustomTemplate;
class TppDataPipeline;
class TppDataPipelineList;
class TppAutoSearchField;
class TppCustomAutoSearchDialog;
class TppGroup;
namespace vcl {
class StringList;
}

/// What a report needs of a subreport component on one of its bands: the child report it holds,
/// whether that child takes its parent's printer setup, its caption and its pipeline. The subreport
/// component implements it, and answers TppComponent::AsSubReport with itself: the report finds its
/// child reports through that answer.
class TppSubReportIntf
{
public:
    virtual ~TppSubReportIntf() = default;
    /// The subreport as a component of its band.
    virtual TppComponent *SubReportComponent() = 0;
    virtual TppCustomReport *ChildReport() const = 0;
    /// Takes aReport as its child report; null drops it.
    virtual void SetChildReport(TppCustomReport *aReport) = 0;
    virtual bool ParentPrinterSetup() const = 0;
    virtual void SetParentPrinterSetup(bool aValue) = 0;
    /// "UserName: pipeline user name" (or "No Data Pipeline Assigned").
    virtual QString SubReportCaption() const = 0;
    /// The subreport's number among the subreports of its report (look-ahead keys use it).
    virtual int SubReportCount() const = 0;
    /// Follows its child report's pipeline.
    virtual void SetSubReportPipeline(TppDataPipeline *aPipeline) = 0;
    /// The child report's pages become whole pages of the main report (a section-style subreport).
    virtual bool PrintsSection() const { return false; }
    /// A section started where the page was not fresh for it, waiting for a page of its own.
    virtual bool AwaitsSectionPage() const { return false; }
    /// A section under way: started and not ended (waiting for its page, or going on over its
    /// pages), or ended with its last page still to end.
    virtual bool SectionUnderWay() const { return false; }
    /// The child report prints inside the parent's page without its header and footer bands.
    virtual bool HidesPageBands() const { return false; }
    /// The child report's pages restart the page numbers; off, they carry the parent's.
    virtual bool RestartsPageNumbers() const { return true; }
    /// This printing lays nothing out and takes no room (a drill-down not opened for the record):
    /// it needs no room on the page either.
    virtual bool LaysOutNothing() const { return false; }
    /// Where it would send its band on to a fresh page behind a section of its band that took the
    /// page: whether it would show nothing on that page
    /// either (a box over all its data whose first record a box of its size cannot hold). It then
    /// lays nothing out here (LaysOutNothing). Learning it lays the child's first page out in such
    /// a box.
    virtual bool ShowsNothingOnAFreshPage() { return false; }
    /// Whether no later page gives the child report's page more room than this one, when the
    /// child has placed nothing on it yet: a band that does not fit there prints cut rather than
    /// waiting for a page that never comes.
    virtual bool ChildPageAsRoomyAsItGets() const { return true; }
};

/// A child report and the caption of its subreport, as the subreport walks list them.
struct TppChildReportEntry
{
    QString Caption;
    TppCustomReport *Report = nullptr;
};

/// The report object: it holds the bands (kept in rank order), the groups (in break order) and the
/// report modules of one report, the column layout, the unit of measure, the report's data pipeline
/// and the settings that steer page generation. It owns its template settings and its page engine,
/// and, as components, frees its bands and groups (which belong to its owner). The designer window
/// is a reference; the report talks to it only through the designer messages, and sends none while
/// its main report serves a page request.
class TppCustomReport : public TppProducer, public TppReportIntf, public TppCacheOwner
{
    VCL_CLASS(TppCustomReport, TppProducer)
public:
    TppCustomReport *AsCustomReport() override { return this; }
    static void describe(vcl::ClassBuilder<TppCustomReport> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- bands ---------------------------------------------------------------------------------------
    int BandCount() const override { return int(m_bands.size()); }
    TppBand *GetBand(int aIndex) const override { return m_bands.value(aIndex); }
    TppBand *Bands(int aIndex) const { return m_bands.value(aIndex); }
    int IndexOfBand(const TppBand *aBand) const { return int(m_bands.indexOf(const_cast<TppBand *>(aBand))); }
    /// Lists the band (moving it to the report's owner), re-sorts, posts 1138 in design state, Reset.
    void AddBand(TppBand *aBand) override;
    void RemoveBand(TppBand *aBand) override;
    /// For a group header or footer the band of the group at aGroupIndex; for another kind the first
    /// band of that kind's class or a class derived from it; null when none.
    TppBand *GetBand(TppBandTypeNo aType, int aGroupIndex) const;
    TppBand *FindDetailBand() const override { return GetBand(btDetail, 0); }
    /// The band kinds CreateDefaultBands makes: {header, detail, footer} at creation.
    uint16_t DefaultBands() const { return m_defaultBands; }
    void SetDefaultBands(uint16_t aBits) { m_defaultBands = aBits; }
    /// Makes the default bands the report lacks (nothing when it has any band).
    virtual void CreateDefaultBands();
    /// A band of aType's class through the report component factory (null when no class is
    /// registered under the kind's name); not attached.
    TppBand *NewBandOfType(TppBandTypeNo aType);

    // ---- groups ------------------------------------------------------------------------------------------
    int GroupCount() const { return int(m_groups.size()); }
    TppGroup *Groups(int aIndex) const { return m_groups.value(aIndex); }
    int IndexOfGroup(const TppGroup *aGroup) const { return int(m_groups.indexOf(const_cast<TppGroup *>(aGroup))); }
    void AddGroup(TppGroup *aGroup);
    void RemoveGroup(TppGroup *aGroup);
    void MoveGroup(TppGroup *aGroup, int aNewIndex);

    // ---- report modules: the report's children in its relative tree -----------------------------------
    void AddReportModule(TppRelative *aModule);
    void RemoveReportModule(TppRelative *aModule);
    TppRelative *FindReportModule(const vcl::ClassInfo &aClass) const;
    int ReportModuleCount() const { return ChildCount(); }

    // ---- settings -------------------------------------------------------------------------------------
    bool AutoStop() const { return m_autoStop; }
    void SetAutoStop(bool aValue);
    int Columns() const { return m_columns; }
    virtual void SetColumns(int aValue);
    int GetColumns() const override { return m_columns; }
    int mmColumnWidth() const { return m_mmColumnWidth; }
    void SetmmColumnWidth(int aValue) { m_mmColumnWidth = aValue; }
    int GetmmColumnWidth() const override { return m_mmColumnWidth; }
    float ColumnWidth() const;
    void SetColumnWidth(float aValue);
    int spColumnWidth() const;
    /// While streaming the stored list (thousandths); otherwise a copy in Units whose changes write
    /// back.
    vcl::StringList *ColumnPositions() const;
    void SetColumnPositions(vcl::StringList *aList);
    /// The stored list, thousandths of a millimetre.
    vcl::StringList *StoredColumnPositions() const { return m_columnPositions; }
    TppDataPipeline *DataPipeline() const { return m_dataPipeline; }
    TppDataPipeline *GetDataPipeline() const override { return m_dataPipeline; }
    virtual void SetDataPipeline(TppDataPipeline *aPipeline);
    TppNoDataBehaviors NoDataBehaviors() const { return m_noDataBehaviors; }
    void SetNoDataBehaviors(TppNoDataBehaviors aValue);
    int PageLimit() const { return m_pageLimit; }
    void SetPageLimit(int aValue);
    TppPassSettingType PassSetting() const { return m_passSetting; }
    void SetPassSetting(TppPassSettingType aValue);
    bool SaveAsTemplate() const { return m_saveAsTemplate; }
    void SetSaveAsTemplate(bool aValue) { m_saveAsTemplate = aValue; }
    TppCustomTemplate *Template() const { return m_template; }
    /// Copies the settings of aTemplate into the report's own.
    void SetTemplate(TppCustomTemplate *aTemplate);
    TppUnitType Units() const { return m_units; }
    TppUnitType GetUnits() const override { return m_units; }
    void SetUnits(TppUnitType aUnits);
    bool Modified() const { return m_modified; }
    void SetModified(bool aModified) override { m_modified = aModified; }
    TppCustomEngine *Engine() const { return m_engine; }
    TppCustomReport *ParentReport() const { return m_parentReport; }
    void SetParentReport(TppCustomReport *aReport);
    bool PrintingAsSubReport() const { return m_printingAsSubReport; }
    void SetPrintingAsSubReport(bool aValue) { m_printingAsSubReport = aValue; }
    TppPageDef *GetPageDef() const override;

    // ---- pipelines -------------------------------------------------------------------------------------
    void GetDataPipelines(QList<TppDataPipeline *> &aList);
    void RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName);
    void ReplaceDataPipeline(TppDataPipeline *aPipeline, const QString &aUserName);
    /// After loading: the pipeline by its stored name, then every band and group.
    void ResolveDataPipelines();

    // ---- naming -------------------------------------------------------------------------------------------
    QString GetUserName() const override { return QStringLiteral("Report"); }
    void setName(const QString &aNewName) override;
    TppCommunicator *FindUserName(const QString &aUserName) const override;
    void GetNewUserName(vcl::Component *aComponent, QString &aName) const override;

    // ---- generation ----------------------------------------------------------------------------------------
    virtual void EndPage();
    virtual void SendPage() {}
    /// A run of the report starts: its pipelines move to their first records before
    /// BeforeFirstGeneration prepares its traversal, and skip no master record for the details
    /// an earlier run collected.
    void ForgetPreparedTraversal();
    virtual void BeforeFirstGeneration();
    virtual void BeforeGeneration();
    virtual void EndFirstPass();
    /// The engine has finished the report (its last page of a pass is made): every band tells its
    /// components (EndReport), so that what they kept for the run, such as the listeners of
    /// look-ahead values, goes.
    void EndReport();
    /// The main report's engine has generated its last page.
    bool IsLastPage() const;
    /// The producer's step, the engine cancelled when busy, then EPrintError 1023 with the message.
    [[noreturn]] virtual void PrintError(const vcl::Exception &aError);
    /// "无法产生报表.", two line breaks and aMessage: the text of every EPrintError that wraps
    /// another failure of page generation.
    static QString PrintErrorText(const QString &aMessage);
    bool HasNonScreenDevice() const override;
    void Reset() override;
    int AbsolutePageNo() const;
    int AbsolutePageCount() const;
    int PageNo() const;
    int PageCount() const;
    int CurrentColumn() const;
    bool FirstPass() const;
    bool SecondPass() const;
    bool DonePrinting() const;
    void Stop();
    void PageLimitReached();

    virtual TppReportIntf *GetMainReport() override { return MainReport(); }
    virtual TppCustomReport *MainReport() = 0;
    TppProducer *ReportProducer() override { return this; }
    virtual QString GetReportDescription() const = 0;
    QString GetClassDescription() const { return className(); }
    virtual void ExcludeEngineState(uint16_t aBits) = 0;
    virtual void IncludeEngineState(uint16_t aBits) = 0;
    virtual void GetReportKey(QString &aKey) const = 0;
    virtual QString GetStatusText() const = 0;
    virtual void SetStatus(const QString &aText) = 0;
    bool IsGeneratingNewPage() const override;
    bool PageHasContent() const override;

    // ---- events --------------------------------------------------------------------------------------------
    void DoOnEndColumn();
    void DoOnEndFirstPass();
    void DoOnEndPage();
    void DoOnEndSecondPass();
    void DoOnStartColumn();
    void DoOnStartFirstPass();
    void DoOnStartPage();
    void DoOnStartSecondPass();
    void DoOnNoData(vcl::Object *aDialog, bool &aShowDialog, vcl::Object *aDrawCommand, bool &aAddDrawCommand);
    vcl::NotifyEvent OnEndColumn;
    vcl::NotifyEvent OnEndFirstPass;
    vcl::NotifyEvent OnEndPage;
    vcl::NotifyEvent OnEndSecondPass;
    TppNoDataEvent OnNoData;
    vcl::NotifyEvent OnStartColumn;
    vcl::NotifyEvent OnStartFirstPass;
    vcl::NotifyEvent OnStartPage;
    vcl::NotifyEvent OnStartSecondPass;

    // ---- state ---------------------------------------------------------------------------------------------
    void IncludeState(uint16_t aStates) override;
    void ExcludeState(uint16_t aStates) override;
    void BeginUpdate();
    void EndUpdate();
    void Activate() override;
    void Deactivate() override;
    bool Active() const { return m_active; }

    // ---- page-state caches ------------------------------------------------------------------------------
    void AddCacheManager(TppCacheManager *aManager) override;
    void RemoveCacheManager(TppCacheManager *aManager) override;
    void GetCacheables(const std::function<void(TppCacheable *)> &aProc) override;
    void CancelPageRequest() override;
    /// The parent report's caches first, then every registered manager truncated from page 0.
    /// While the main report serves a page request its caches hold the state each next page starts
    /// from: they are emptied, and its run reset, once the request is served
    /// (ResetAfterPageRequest).
    void ResetCaches();
    /// After a page request: empties the caches and resets the run (and the job, whose kept pages
    /// go with the next start) when ResetCaches was asked during the request.
    void ResetAfterPageRequest();
    /// Answers whether ResetCaches was asked during the request under way, and if so empties the
    /// caches now and forgets the ask: for a run that starts again within the request.
    bool TakeOwedCachesReset();
    /// Whether ResetCaches was asked during the request under way.
    bool CachesResetOwed() const { return m_cachesResetOwed; }
    /// Forgets the ask of ResetCaches during the request under way, the caches kept: the engine
    /// has dealt with it within the request and asks again at its end.
    void ForgetOwedCachesReset() { m_cachesResetOwed = false; }
    /// The caches of the report's pages: its own, and the snapshots of its groups kept together.
    const QList<TppCacheManager *> &CacheManagers() const { return m_cacheManagers; }
    /// Runs aProc once for every cache holding aObject's records, aObject pointed at its own
    /// records there: this report's caches and those of the reports above it (the main report's
    /// cache holds the pages of every child report). What rewrites stored records outside a save
    /// or restore goes through here: an object is in several caches at once, and is left pointed
    /// at whichever used it last. It is left pointed as it was; held by none, aProc runs once on
    /// the records it points at.
    void WithEveryStoreOf(TppCacheable *aObject, const std::function<void()> &aProc);
    /// Truncates every registered cache from page aPageNo on, also while the report prints.
    void DiscardCachesFrom(int aPageNo);
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;

    // ---- subreports -------------------------------------------------------------------------------------
    void GetChildReports(QList<TppChildReportEntry> &aList) const;
    void GetSubReports(QList<TppChildReportEntry> &aList) const;
    /// The first component named aName exactly, band by band; null when none.
    TppComponent *FindComponentByName(const QString &aName, int &aBandIndex, int &aComponentIndex) const;
    /// The subreport components on the bands, in band and component order.
    QList<TppSubReportIntf *> SubReports() const;

    // ---- designer link -----------------------------------------------------------------------------------
    TppComponentDesigner *ReportDesigner() const override { return m_reportDesigner; }
    void SetReportDesigner(TppComponentDesigner *aDesigner);
    void SendDesignerMessage(uint32_t aMsg, intptr_t aLParam);
    void SendDesignerMessage(uint32_t aMsg, vcl::Component *aObject);
    void PostDesignerMessage(uint32_t aMsg, vcl::Component *aObject);
    void CreateDesignControls();
    void FreeDesignControls();
    TppPopupMenu *FindPopupMenu(const vcl::ClassInfo &aClass) const override;
    void CachePopupMenu(const vcl::ClassInfo &aClass, TppPopupMenu *aMenu) override;
    virtual void ColumnsChanged();
    void LanguageChanged() override;
    void PrinterSetupChanged() override;
    void PageDefChanged() override;
    /// The layout check against a new printable width: true to go on.
    bool CheckLayout(int aWidth, int aMessage);

    // ---- copying, streaming and conversion ------------------------------------------------------------
    void Transfer(TppRelative *aSource) override;
    void ChangeOwner(vcl::Component *aNewOwner) override;
    void readState(vcl::Reader &aReader) override;
    void defineProperties(vcl::Filer &aFiler) override;
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;
    void loaded() override;
    void Convert(int aVersionNo) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    /// The pipeline name a template stored.
    QString DataPipelineName() const { return m_dataPipelineName; }

protected:
    bool isDesignState() const { return State() & ppcsDesignControls; }
    bool isMainPrinting() const;
    /// Called by Loaded when SaveAsTemplate asks for the template; nothing until templates load.
    virtual void LoadSavedTemplate() {}
    void sortBands();

private:
    /// Empties the publisher's page cache: its pages belong to the run the engine just reset.
    void dropPublishedPages();
    void freeColumnBands();
    void repointPipelines(TppDataPipeline *aOld, TppDataPipeline *aNew);
    void renameByPrefix(const QString &aOldName, const QString &aNewName);
    void refreshColumnPositions() const;

    bool m_active = false;
    // Whether the child reports were activated since the last deactivation: every layout change
    // of a component deactivates the report, which need not look for child reports among
    // thousands of components when none can be active.
    bool m_childrenActivated = false;
    // The caches were to be emptied while the report printed (see ResetCaches).
    bool m_cachesResetOwed = false;
    bool m_autoStop = true;
    QList<TppBand *> m_bands;
    QList<TppCacheManager *> m_cacheManagers;
    int m_columns = 1;
    vcl::StringList *m_columnPositions = nullptr;
    vcl::StringList *m_convertedColumnPositions = nullptr;
    bool m_refreshingPositions = false;
    int m_mmColumnWidth = 0;
    TppDataPipeline *m_dataPipeline = nullptr;
    QString m_dataPipelineName;
    uint16_t m_defaultBands = (1u << btHeader) | (1u << btDetail) | (1u << btFooter);
    TppCustomEngine *m_engine = nullptr;
    QList<TppGroup *> m_groups;
    bool m_modified = false;
    TppNoDataBehaviors m_noDataBehaviors{ndBlankPage};
    int m_pageLimit = 0;
    TppCustomReport *m_parentReport = nullptr;
    TppPassSettingType m_passSetting = psOnePass;
    bool m_printingAsSubReport = false;
    TppComponentDesigner *m_reportDesigner = nullptr;
    bool m_saveAsTemplate = false;
    TppCustomTemplate *m_template = nullptr;
    TppUnitType m_units = utInches;
    float m_loadedColumnWidth = 0;
    QHash<const vcl::ClassInfo *, TppPopupMenu *> m_popupMenus;
};

/// Finds bands by kind and makes the default bands: every generated report has at least a detail
/// band and both bands of each group.
class TppBandedReport : public TppCustomReport
{
    VCL_CLASS(TppBandedReport, TppCustomReport)
public:
    /// Nothing when the report has a band of that kind already; else a new band of the kind's class
    /// joins this report (a group band joins the group at aGroupIndex).
    TppBand *CreateBand(TppBandTypeNo aType, int aGroupIndex);
    void CreateDefaultBands() override;
    /// Makes the header and footer each group lacks.
    void CreateGroupBands();
    void StartJob() override;
    TppBand *GetHeaderBand() const { return GetBand(btHeader, 0); }
    TppBand *GetTitleBand() const { return GetBand(btTitle, 0); }
    TppBand *GetColumnHeaderBand() const { return GetBand(btColumnHeader, 0); }
    /// The detail band, made through CreateBand when the report has none: never null. Callers
    /// that only ask whether there is one use FindDetailBand.
    TppBand *GetDetailBand();
    TppBand *GetColumnFooterBand() const { return GetBand(btColumnFooter, 0); }
    TppBand *GetSummaryBand() const { return GetBand(btSummary, 0); }
    TppBand *GetFooterBand() const { return GetBand(btFooter, 0); }
    TppBand *GetGroupHeaderBand(int aIndex) const { return GetBand(btGroupHeader, aIndex); }
    TppBand *GetGroupFooterBand(int aIndex) const { return GetBand(btGroupFooter, aIndex); }
};

/// The top-level report a program places on a form: joins the print flow to the page engine and the
/// publisher, keeps the page-state cache of the whole report and reads the obsolete properties of
/// old templates.
class TppReport : public TppBandedReport
{
    VCL_CLASS(TppReport, TppBandedReport)
public:
    static void describe(vcl::ClassBuilder<TppReport> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    void Print() override;
    bool DisplayAutoSearchDialog() override;
    void PrintToDevices() override;
    void PageRequest(TppPublisher *aPublisher, TppPageRequest *aPageRequest) override;
    /// The pages the last request's run made before an error stopped it on the page under way (0
    /// when it made none, or ended without an error).
    int PagesBeforeStop() const { return m_pagesBeforeStop; }
    void SendPage() override;
    /// Cancels this report's engine and that of the report now generating inside it.
    void Cancel() override;
    /// The report whose pages are being generated: a child report while its subreport lays it
    /// out, this report otherwise. A cancel reaches that report too.
    TppCustomReport *ActiveReport() { return m_activeReport ? m_activeReport : this; }
    void SetActiveReport(TppCustomReport *aReport) { m_activeReport = aReport; }
    TppCustomReport *MainReport() override;
    QString GetReportDescription() const override;
    void GetReportKey(QString &aKey) const override;
    QString GetStatusText() const override;
    void SetStatus(const QString &aText) override;
    void ExcludeEngineState(uint16_t aBits) override;
    void IncludeEngineState(uint16_t aBits) override;
    void ResetToPage(int aPageNo);
    bool CachePages() const { return m_cachePages; }
    void SetCachePages(bool aValue);
    void ReleaseDataPipelines();
    void BeforeFirstGeneration() override;
    void loaded() override;
    void Convert(int aVersionNo) override;
    void Transfer(TppRelative *aSource) override;
    void defineProperties(vcl::Filer &aFiler) override;
    bool hasParent() const override { return false; }
    TppCacheManager *CacheManager() const { return m_cacheManager; }

    // ---- autosearch criteria: children of the report, owned by it --------------------------------
    int AutoSearchFieldCount() const { return int(m_autoSearchFields.size()); }
    /// Null outside the list.
    TppAutoSearchField *AutoSearchFields(int aIndex) const { return m_autoSearchFields.value(aIndex); }
    /// The first criterion on that pipeline name and field name (case ignored); null when none.
    TppAutoSearchField *AutoSearchCriteriaByName(const QString &aPipelineName, const QString &aFieldName) const;
    /// A criterion owned by the report with a new component name and the five values, made a
    /// child of the report; event notification 66 carries it.
    TppAutoSearchField *CreateAutoSearchCriteria(const QString &aPipelineName, const QString &aFieldName,
                                                 TppSearchOperatorType aOperator, const QString &aExpression,
                                                 bool aMandatory);
    /// The descriptions of every criterion joined by blanks.
    QString GetAutoSearchDescriptionAsString() const;
    /// One line per criterion that has a search value.
    void GetAutoSearchDescriptionLines(vcl::StringList *aLines) const;
    /// The autosearch dialog while Print keeps it open; null otherwise.
    TppCustomAutoSearchDialog *AutoSearchDialog() const { return m_autoSearchDialog; }
    void AddChild(TppRelative *aChild) override;
    void InsertChild(int aIndex, TppRelative *aChild) override;
    int IndexOfChild(const TppRelative *aChild) const override;
    void RemoveChild(TppRelative *aChild) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;

    vcl::NotifyEvent AfterAutoSearchDialogCreate;
    vcl::NotifyEvent BeforeAutoSearchDialogCreate;
    vcl::NotifyEvent OnAutoSearchDialogClose;
    vcl::NotifyEvent OnGetAutoSearchValues;

    /// Values of obsolete stream properties, kept as read.
    QString LegacyDataSource() const { return m_legacyDataSource; }
    bool LegacyLandscape() const { return m_legacyLandscape; }
    /// The obsolete "RowSpacing": the detail band's bottom offset of templates before 3000, in Units.
    double LegacyRowSpacing() const { return m_legacyRowSpacing; }

private:
    void freeAutoSearchDialog();
    void doGetAutoSearchValues();

    QList<TppAutoSearchField *> m_autoSearchFields;
    TppCustomAutoSearchDialog *m_autoSearchDialog = nullptr;
    TppCustomReport *m_activeReport = nullptr;
    int m_pagesBeforeStop = 0;
    bool m_cachePages = false;
    TppCacheManager *m_cacheManager = nullptr;
    bool m_printingFlag = false;
    QString m_legacyDataSource;
    double m_legacyRowSpacing = 0;
    bool m_legacyLandscape = false;
    QString m_legacyOnPrintingComplete;
};

/// The report inside a subreport: it takes its main report's part in printing, status,
/// modification and cancelling. Its parent is the subreport that holds it.
class TppChildReport : public TppBandedReport
{
    VCL_CLASS(TppChildReport, TppBandedReport)
public:
    static void describe(vcl::ClassBuilder<TppChildReport> &b);
    TppCustomReport *MainReport() override;
    QString GetReportDescription() const override;
    void GetReportKey(QString &aKey) const override;
    QString GetStatusText() const override;
    void SetStatus(const QString &aText) override;
    void GetNewUserName(vcl::Component *aComponent, QString &aName) const override;
    void Reset() override;
    void Cancel() override;
    void ExcludeEngineState(uint16_t aBits) override;
    void IncludeEngineState(uint16_t aBits) override;
    void SetModified(bool aModified) override;
    void Transfer(TppRelative *aSource) override;
    void PrinterSetupChanged() override;
    void SetParent(TppRelative *aParent) override;
    /// The subreport holding the report; null when its parent is something else.
    TppSubReportIntf *SubReport() const;

private:
    void checkPrinterSetup();
};

/// Starts the unit: the report classes for streaming.
void ppReportInitialize();
void ppReportFinalize();

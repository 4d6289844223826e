// core/ppReport_Report.cpp: the banded report, the top-level report and the child report.
#include "core/ppReport.h"

#include "core/CoreUnits.h"

#include "core/ppBands.h"
#include "core/ppDB.h"
#include "core/ppDBPipe.h"
#include "platform/vcl/TypInfo.h"
#include "core/ppCache.h"
#include "core/ppDesignerMessages.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppPrnabl.h"
#include "core/ppRTTI.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"

#include <QHash>

namespace {
constexpr int kMainDescriptionText = 374;
constexpr int kOrientationVersion = 1270;
/// "The report is making its pages: it cannot print again while it does."
constexpr int kPrintsAlready = 2760;
/// "A report is making its pages over a pipeline: a report reading it cannot print meanwhile."
constexpr int kPipelineInUse = 2761;

/// Appends the report key of a report held by a subreport: the subreport's number and the key of
/// the report of the subreport's band.
void appendSubReportKey(TppSubReportIntf *aSub, QString &aKey)
{
    if (!aSub)
        return;
    aKey += QStringLiteral("%1|").arg(aSub->SubReportCount(), 8);
    TppBand *band = aSub->SubReportComponent()->Band();
    if (auto *report = band ? dynamic_cast<TppCustomReport *>(band->Report()) : nullptr)
        report->GetReportKey(aKey);
}

/// Resets the engines of every child report at any depth.
void resetChildEngines(TppCustomReport *aReport)
{
    QList<TppChildReportEntry> all;
    aReport->GetSubReports(all);
    for (const TppChildReportEntry &entry : std::as_const(all))
        entry.Report->Engine()->Reset();
}

/// The main report whose run went over each pipeline last: the pipeline's component serial to the
/// report's (serials are never given twice, so a freed pipeline or report leaves an entry that no
/// later one matches).
QHash<uint64_t, uint64_t> &lastRunBy()
{
    static QHash<uint64_t, uint64_t> runs;
    return runs;
}

/// The pipelines a main report's run found closed when it took them, by pipeline serial: open
/// since, the run opened them (the program did not).
QHash<uint64_t, uint64_t> &foundClosedBy()
{
    static QHash<uint64_t, uint64_t> runs;
    return runs;
}

/// Closes aPipeline as another report's run found it: its dataset too, which the run opened.
void closeAsFound(TppDataPipeline *aPipeline)
{
    auto *db = dynamic_cast<TppDBPipeline *>(aPipeline);
    vcl::db::DataSet *dataSet = db && db->DataSource() ? db->DataSource()->dataSet() : nullptr;
    if (dataSet)
        dataSet->close(); // the pipeline closes with it
    else
        aPipeline->Close();
}

/// Every pipeline aReport's run reads: its own, its bands', groups' and components' (child
/// reports' through their subreports), its child reports' and the masters they follow.
QList<TppDataPipeline *> pipelinesOfRun(TppCustomReport *aReport)
{
    QList<TppDataPipeline *> used;
    auto add = [&used](TppDataPipeline *aPipeline) {
        // A master's master is read too; a chain that runs back into itself ends.
        for (; aPipeline && !used.contains(aPipeline); aPipeline = aPipeline->MasterDataPipeline())
            used.append(aPipeline);
    };
    QList<TppCustomReport *> reports{aReport};
    QList<TppChildReportEntry> children;
    aReport->GetSubReports(children);
    for (const TppChildReportEntry &entry : std::as_const(children))
        reports.append(entry.Report);
    for (TppCustomReport *report : std::as_const(reports)) {
        QList<TppDataPipeline *> pipelines;
        report->GetDataPipelines(pipelines);
        for (TppDataPipeline *pipeline : std::as_const(pipelines))
            add(pipeline);
        for (int i = 0; i < report->BandCount(); ++i) {
            TppBand *band = report->Bands(i);
            add(band->GetDataPipeline());
            // A component's own pipeline the run opens for it besides the report's (a subreport
            // whose child report went, a text reading another pipeline), which no list above names.
            for (int c = 0; c < band->ObjectCount(); ++c)
                if (auto *printable = dynamic_cast<TppPrintable *>(band->Objects(c)))
                    add(printable->DataPipeline());
        }
        for (int i = 0; i < report->GroupCount(); ++i)
            add(report->Groups(i)->DataPipeline());
    }
    return used;
}

/// A report's or a pipeline's name as the program knows it (every report's user name is "Report").
QString knownName(const TppCommunicator *aOne)
{
    return aOne->name().isEmpty() ? aOne->GetUserName() : aOne->name();
}

/// The main reports making pages now, innermost last: a handler of one may start another's print.
QList<TppReport *> &reportsMakingPages()
{
    static QList<TppReport *> reports;
    return reports;
}

/// Refuses aReport's print while another report makes its pages over a pipeline aReport reads.
/// The report making its pages stands on where it left that pipeline (its record, its open
/// state, the ranges its linked details noted): another run over the pipeline would move it from
/// under it, and the pages after would lose records, repeat one, or never end.
void refuseWhilePipelinesInUse(TppReport *aReport, const QList<TppDataPipeline *> &aRead)
{
    for (TppReport *running : std::as_const(reportsMakingPages())) {
        if (running == aReport)
            continue;
        const QList<TppDataPipeline *> held = pipelinesOfRun(running);
        for (TppDataPipeline *pipeline : aRead) {
            if (!held.contains(pipeline))
                continue;
            throw EPrintError(ppLoadStrFmt(kPipelineInUse, {knownName(running), knownName(pipeline), knownName(aReport)},
                                           {QStringLiteral("<name>"), QStringLiteral("<name>"), QStringLiteral("<name>")}));
        }
    }
}

/// Takes the pipelines of aReport's run for it; see the comment inside.
void claimPipelinesForRun(TppReport *aReport)
{
    // A run stands on where it left its pipelines between its pages: the record a detail's master
    // is on, the ranges the linked details noted, the details a master skips for. Another report
    // on the form whose run went over the same pipelines since moved them: the pages this run
    // makes from where it stood would follow the other report's traversal (and a detail whose
    // master the other left at its end would print no page at all). What a report prints depends
    // on its layout and data only: its run starts anew, as after a Reset.
    //
    // The run that starts anew starts from the pipelines as the program left them: those a
    // report's run found closed and opened (this one's own included) go back to closed first, so
    // that the run opens them again where opening places them, with nothing left of the other
    // traversal (a detail following a master the other report opened, which closed does not
    // narrow it to one master's records, takes every record, as on a form where the other report
    // never printed).
    const uint64_t me = aReport->serial();
    const QList<TppDataPipeline *> read = pipelinesOfRun(aReport);
    refuseWhilePipelinesInUse(aReport, read);
    bool othersRan = false;
    for (TppDataPipeline *pipeline : read) {
        uint64_t &last = lastRunBy()[pipeline->serial()];
        othersRan = othersRan || (last != 0 && last != me);
        last = me;
    }
    // Closing a pipeline the run holds resets the run by itself: whether it had started is noted
    // first.
    const bool runStarted = aReport->Engine()->EngineState() & esRunStarted;
    for (TppDataPipeline *pipeline : read) {
        const uint64_t serial = pipeline->serial();
        if (othersRan && foundClosedBy().contains(serial) && pipeline->GetActive())
            closeAsFound(pipeline);
        if (!pipeline->GetActive())
            foundClosedBy()[serial] = me;
    }
    if (!othersRan || !runStarted || aReport->Printing())
        return;
    aReport->ResetCaches();
    aReport->Engine()->Reset();
    resetChildEngines(aReport);
    // The kept pages belong to the run that ends here.
    aReport->Publisher()->ClearPages();
}
} // namespace

// ---- TppBandedReport ----------------------------------------------------------------------------------

TppBand *TppBandedReport::CreateBand(TppBandTypeNo aType, int aGroupIndex)
{
    if (GetBand(aType, aGroupIndex))
        return nullptr;
    const bool groupBand = aType == btGroupHeader || aType == btGroupFooter;
    TppGroup *group = groupBand ? Groups(aGroupIndex) : nullptr;
    if (groupBand && !group)
        return nullptr;
    TppBand *band = NewBandOfType(aType);
    if (!band)
        return nullptr;
    if (group) {
        if (auto *intf = dynamic_cast<TppGroupBandIntf *>(band))
            intf->SetGroup(group);
    } else {
        band->SetReport(this);
    }
    return band;
}

void TppBandedReport::CreateDefaultBands()
{
    if (BandCount() == 0)
        TppCustomReport::CreateDefaultBands();
    if (!GetBand(btDetail, 0))
        CreateBand(btDetail, 0);
    CreateGroupBands();
}

void TppBandedReport::CreateGroupBands()
{
    for (int i = 0; i < GroupCount(); ++i) {
        CreateBand(btGroupHeader, i);
        CreateBand(btGroupFooter, i);
    }
}

void TppBandedReport::StartJob()
{
    CreateDefaultBands();
    inherited::StartJob();
}

TppBand *TppBandedReport::GetDetailBand()
{
    if (TppBand *band = GetBand(btDetail, 0))
        return band;
    return CreateBand(btDetail, 0);
}

// ---- TppReport --------------------------------------------------------------------------------------------

void TppReport::describe(vcl::ClassBuilder<TppReport> &b)
{
    b.event(QStringLiteral("AfterAutoSearchDialogCreate"), &TppReport::AfterAutoSearchDialogCreate);
    b.event(QStringLiteral("AfterPrint"), static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::AfterPrint));
    b.prop(QStringLiteral("AllowPrintToArchive"), &TppProducer::AllowPrintToArchive,
           &TppProducer::setAllowPrintToArchive)
        .defaultValue(false);
    b.prop(QStringLiteral("AllowPrintToFile"), &TppProducer::AllowPrintToFile, &TppProducer::setAllowPrintToFile)
        .defaultValue(false);
    b.prop(QStringLiteral("ArchiveFileName"), &TppProducer::ArchiveFileName, &TppProducer::setArchiveFileName);
    b.event(QStringLiteral("BeforeAutoSearchDialogCreate"), &TppReport::BeforeAutoSearchDialogCreate);
    b.event(QStringLiteral("BeforePrint"), static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::BeforePrint));
    b.prop(QStringLiteral("CachePages"), &TppReport::CachePages, &TppReport::SetCachePages).defaultValue(false);
    b.prop(QStringLiteral("DeviceType"), &TppProducer::DeviceType, &TppProducer::SetDeviceType);
    b.prop(QStringLiteral("Language"), &TppProducer::Language, &TppProducer::SetLanguage).defaultValue(lgDefault);
    b.prop(QStringLiteral("ModalCancelDialog"), &TppProducer::ModalCancelDialog, &TppProducer::setModalCancelDialog)
        .defaultValue(true);
    b.prop(QStringLiteral("ModalPreview"), &TppProducer::ModalPreview, &TppProducer::setModalPreview)
        .defaultValue(true);
    b.event(QStringLiteral("OnAutoSearchDialogClose"), &TppReport::OnAutoSearchDialogClose);
    b.event(QStringLiteral("OnCancel"), static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::OnCancel));
    b.event(QStringLiteral("OnCancelDialogClose"),
            static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::OnCancelDialogClose));
    b.event(QStringLiteral("OnCancelDialogCreate"),
            static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::OnCancelDialogCreate));
    b.event(QStringLiteral("OnGetAutoSearchValues"), &TppReport::OnGetAutoSearchValues);
    b.event(QStringLiteral("OnPageRequest"), static_cast<TppPageRequestEvent TppReport::*>(&TppProducer::OnPageRequest));
    b.event(QStringLiteral("OnPreviewFormClose"),
            static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::OnPreviewFormClose));
    b.event(QStringLiteral("OnPreviewFormCreate"),
            static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::OnPreviewFormCreate));
    b.event(QStringLiteral("OnPrintDialogClose"),
            static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::OnPrintDialogClose));
    b.event(QStringLiteral("OnPrintDialogCreate"),
            static_cast<vcl::NotifyEvent TppReport::*>(&TppProducer::OnPrintDialogCreate));
    b.prop(QStringLiteral("SavePrinterSetup"), &TppProducer::SavePrinterSetup, &TppProducer::setSavePrinterSetup)
        .defaultValue(false);
    b.prop(QStringLiteral("ShowAutoSearchDialog"), &TppProducer::ShowAutoSearchDialog,
           &TppProducer::setShowAutoSearchDialog)
        .defaultValue(false);
    b.prop(QStringLiteral("ShowCancelDialog"), &TppProducer::ShowCancelDialog, &TppProducer::setShowCancelDialog)
        .defaultValue(true);
    b.prop(QStringLiteral("ShowPrintDialog"), &TppProducer::ShowPrintDialog, &TppProducer::setShowPrintDialog)
        .defaultValue(true);
    b.prop(QStringLiteral("TextFileName"), &TppProducer::TextFileName, &TppProducer::setTextFileName);
    b.prop(QStringLiteral("TextFileType"), &TppProducer::TextFileType, &TppProducer::setTextFileType)
        .defaultValue(ftComma);
}

void TppReport::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_cacheManager = vcl::make<TppCacheManager>(this);
    TppCustomEngine *engine = Engine();
    engine->GetLastCachedPage = [this](TppCustomEngine *, int &aPageNo) { aPageNo = m_cacheManager->LastCachedPage(); };
    engine->ResetPageStates = [this](TppCustomEngine *) { m_cacheManager->Reset(); };
    engine->RestorePageState = [this](TppCustomEngine *e) { m_cacheManager->RestorePage(e->AbsolutePageNo() - 1); };
    engine->SavePageState = [this](TppCustomEngine *e) { m_cacheManager->SavePage(e->AbsolutePageNo()); };
}

void TppReport::destroy()
{
    // Freed from a handler of its own run, it no longer holds the pipelines it was making pages over.
    reportsMakingPages().removeAll(this);
    Deactivate();
    freeAutoSearchDialog();
    while (!m_autoSearchFields.isEmpty()) {
        TppAutoSearchField *field = m_autoSearchFields.takeLast();
        RemoveNotify(field);
        if (!field->hasState(vcl::csDestroying))
            field->free();
    }
    vcl::freeAndNil(m_cacheManager);
    inherited::destroy();
}

void TppReport::freeAutoSearchDialog()
{
    // The field is cleared before the dialog goes, so that the dialog is freed once whoever asks.
    TppCustomAutoSearchDialog *dialog = m_autoSearchDialog;
    m_autoSearchDialog = nullptr;
    if (dialog)
        dialog->free();
}

void TppReport::doGetAutoSearchValues()
{
    if (OnGetAutoSearchValues)
        OnGetAutoSearchValues(this);
    SendEventNotify(this, ciReportGetAutoSearchValues, nullptr);
}

void TppReport::Print()
{
    m_printingFlag = true;
    bool go = true;
    try {
        if (ShowAutoSearchDialog())
            go = DisplayAutoSearchDialog();
        if (go && !(Engine()->EngineState() & esRunStarted) && !m_autoSearchFields.isEmpty())
            doGetAutoSearchValues();
    } catch (...) {
        freeAutoSearchDialog();
        m_printingFlag = false;
        throw;
    }
    freeAutoSearchDialog();
    m_printingFlag = false;
    if (go)
        inherited::Print();
}

bool TppReport::DisplayAutoSearchDialog()
{
    if (BeforeAutoSearchDialogCreate)
        BeforeAutoSearchDialogCreate(this);
    SendEventNotify(this, ciReportBeforeAutoSearchDialogCreate, nullptr);
    if (!ShowAutoSearchDialog())
        return true;
    freeAutoSearchDialog();
    m_autoSearchDialog = ppMakeForm<TppCustomAutoSearchDialog>(nullptr);
    if (!m_autoSearchDialog)
        return true;
    m_autoSearchDialog->SetReport(this);
    m_autoSearchDialog->SetLanguageIndex(LanguageIndex());
    if (AfterAutoSearchDialogCreate)
        AfterAutoSearchDialogCreate(this);
    SendEventNotify(this, ciReportAfterAutoSearchDialogCreate, nullptr);
    if (m_autoSearchFields.isEmpty()) {
        freeAutoSearchDialog();
        return true;
    }
    m_autoSearchDialog->AutoSearchFields = &m_autoSearchFields;
    m_autoSearchDialog->CloseHook = [this](TppForm *) {
        if (OnAutoSearchDialogClose)
            OnAutoSearchDialogClose(this);
        SendEventNotify(this, ciReportAutoSearchDialogClose, nullptr);
    };
    m_autoSearchDialog->Init();
    const bool ok = m_autoSearchDialog->showModal() == vcl::mrOk;
    if (ok) {
        Engine()->Reset();
        if (!m_printingFlag)
            doGetAutoSearchValues();
    }
    if (!m_printingFlag)
        freeAutoSearchDialog();
    return ok;
}

void TppReport::PrintToDevices()
{
    // A handler of the report's bands, components, pages or pipelines that prints the report
    // while it makes its pages would start its run over under the page being made: the print
    // under way would end with no page, and the nested one print what the run was left in. Such
    // a print is refused, and the one under way goes on.
    if (Printing()) {
        throw EPrintError(ppLoadStrFmt(kPrintsAlready, {knownName(this)}, {QStringLiteral("<name>")}));
    }
    claimPipelinesForRun(this);
    SendDesignerMessage(PPM_PRINTING, intptr_t(1));
    try {
        if (!(Engine()->EngineState() & esRunStarted) && !Engine()->Cancelled()) {
            Publisher()->SetCachePages(m_cachePages);
            resetChildEngines(this);
        }
        inherited::PrintToDevices();
    } catch (...) {
        SendDesignerMessage(PPM_PRINTING, intptr_t(0));
        throw;
    }
    SendDesignerMessage(PPM_PRINTING, intptr_t(0));
}

void TppReport::PageRequest(TppPublisher *aPublisher, TppPageRequest *aPageRequest)
{
    inherited::PageRequest(aPublisher, aPageRequest);
    // A device asking for pages itself (the preview, a page list) goes on with the run too: not
    // over pipelines another report went over meanwhile.
    claimPipelinesForRun(this);
    // A device asking the publisher for pages itself starts no job of the report's, where the
    // missing detail band and a group's missing header or footer are made: its run makes them too
    // (before the report prints, so the designer hears of them), or its pages would be laid out
    // without the band a print job makes (a group starting on a new page, its header breaking the
    // page, would run on where the print breaks).
    if (!(Engine()->EngineState() & esRunStarted))
        CreateDefaultBands();
    // However the request ends, the report no longer prints, and a reset asked meanwhile is done.
    const auto endRequest = [this] {
        reportsMakingPages().removeOne(this);
        SetPrinting(false);
        ResetAfterPageRequest();
    };
    // A run stopped by an error (a band that never fits) is not gone on with: asked again, from
    // where it stopped, it would make pages past the stop, or stop elsewhere. The next request
    // starts a new run, which stops where this one did.
    const auto stopRun = [this, &endRequest] {
        m_pagesBeforeStop = std::max(0, Engine()->AbsolutePageNo() - 1);
        endRequest();
        Engine()->Reset();
    };
    m_pagesBeforeStop = 0;
    SetPrinting(true);
    reportsMakingPages().append(this);
    try {
        TppPage *page = Engine()->Page();
        // Compare before the page takes the report's setup: pages generated for another printer or
        // orientation must not be served again.
        TppPrinterSetup *pageSetup = page->PrinterSetup();
        const bool setupChanged = pageSetup && !pageSetup->IsSamePrinterAndOrientation(PrinterSetup());
        page->setPrinterSetup(PrinterSetup());
        page->SetReport(this);
        if (setupChanged) {
            Publisher()->Reset();
            Engine()->Reset();
        }
        Engine()->RequestPages(aPageRequest);
    } catch (const EPrintError &) {
        stopRun();
        throw;
    } catch (const vcl::Exception &e) {
        stopRun();
        throw EPrintError(PrintErrorText(e.message()));
    } catch (const std::exception &e) {
        stopRun();
        throw EPrintError(PrintErrorText(QString::fromLocal8Bit(e.what())));
    }
    endRequest();
    if (Engine()->Cancelled())
        Engine()->Reset();
}

void TppReport::SendPage() { Publisher()->ReceivePage(Engine()->Page()); }

void TppReport::Cancel()
{
    inherited::Cancel();
    Engine()->SetCancelled(true);
    if (TppCustomReport *active = ActiveReport(); active != this && !active->JobCancelled())
        active->Cancel();
}

TppCustomReport *TppReport::MainReport() { return ParentReport() ? ParentReport()->MainReport() : this; }

QString TppReport::GetReportDescription() const
{
    const QString pipeline =
        DataPipeline() ? DataPipeline()->GetUserName() : QStringLiteral("No Data Pipeline Assigned");
    return ppLoadStr(kMainDescriptionText) + QStringLiteral(": ") + pipeline;
}

void TppReport::GetReportKey(QString &aKey) const { appendSubReportKey(dynamic_cast<TppSubReportIntf *>(Parent()), aKey); }

QString TppReport::GetStatusText() const
{
    TppPublisher *publisher = Publisher();
    if (!publisher)
        return QString();
    for (int i = 0; i < publisher->DeviceCount(); ++i)
        if (const QString status = publisher->Device(i)->Status(); !status.isEmpty())
            return status;
    return QString();
}

void TppReport::SetStatus(const QString &aText)
{
    if (TppPublisher *publisher = Publisher())
        publisher->SetStatus(aText);
}

void TppReport::ExcludeEngineState(uint16_t aBits) { Engine()->ExcludeEngineState(aBits); }
void TppReport::IncludeEngineState(uint16_t aBits) { Engine()->IncludeEngineState(aBits); }

void TppReport::ResetToPage(int aPageNo)
{
    // The page is made again from the state the page before it ended with; its own saved end
    // state holds what it held before (a drill-down that opened there moves rows to the next
    // page), so it goes too and the page saves its end anew.
    m_cacheManager->DiscardFrom(aPageNo);
    Engine()->ResetToPage(aPageNo);
}

void TppReport::SetCachePages(bool aValue)
{
    if (Printing() || aValue == m_cachePages)
        return;
    m_cachePages = aValue;
    SetModified(true);
    Reset();
}

void TppReport::ReleaseDataPipelines()
{
    if (Printing())
        return;
    Engine()->ClosePipelines();
    QList<TppChildReportEntry> all;
    GetSubReports(all);
    for (const TppChildReportEntry &entry : std::as_const(all))
        entry.Report->Engine()->ClosePipelines();
    // The run stood on those pipelines: the next print starts a new one, which opens them again,
    // instead of going on over closed pipelines and printing their fields blank.
    Reset();
}

void TppReport::BeforeFirstGeneration()
{
    QList<TppDataPipeline *> pipelines;
    GetDataPipelines(pipelines);
    for (TppDataPipeline *pipeline : std::as_const(pipelines))
        pipeline->PrepareTraversal(pipelines);
    inherited::BeforeFirstGeneration();
    if (DataPipeline())
        DataPipeline()->First();
}

void TppReport::loaded()
{
    inherited::loaded();
    LanguageChanged();
}

void TppReport::Convert(int aVersionNo)
{
    inherited::Convert(aVersionNo);
    if (aVersionNo < kOrientationVersion)
        PrinterSetup()->setOrientation(m_legacyLandscape ? poLandscape : poPortrait);
}

void TppReport::Transfer(TppRelative *aSource)
{
    inherited::Transfer(aSource);
    if (auto *source = dynamic_cast<TppReport *>(aSource); source && source != this) {
        m_cachePages = source->m_cachePages;
        setShowAutoSearchDialog(source->ShowAutoSearchDialog());
        m_legacyDataSource = source->m_legacyDataSource;
        AfterAutoSearchDialogCreate = source->AfterAutoSearchDialogCreate;
        BeforeAutoSearchDialogCreate = source->BeforeAutoSearchDialogCreate;
        OnAutoSearchDialogClose = source->OnAutoSearchDialogClose;
        OnGetAutoSearchValues = source->OnGetAutoSearchValues;
        // The criteria are stored with the report as its children: a template read takes them
        // over with the bands, and the backup of a failed read gives them back. Own criteria go
        // first, so that the source's take their stored names.
        while (AutoSearchFieldCount() > 0) {
            TppAutoSearchField *field = AutoSearchFields(AutoSearchFieldCount() - 1);
            RemoveChild(field);
            if (!field->hasState(vcl::csDestroying))
                field->free();
        }
        vcl::Component *sourceOwner = source->owner();
        while (source->AutoSearchFieldCount() > 0) {
            TppAutoSearchField *field = source->AutoSearchFields(0);
            field->SetParent(this);
            if (field->owner() == sourceOwner && sourceOwner != owner())
                field->ChangeOwner(owner());
        }
    }
}

// ---- autosearch criteria ------------------------------------------------------------------------

TppAutoSearchField *TppReport::AutoSearchCriteriaByName(const QString &aPipelineName, const QString &aFieldName) const
{
    for (TppAutoSearchField *field : m_autoSearchFields)
        if (field->DataPipelineName().compare(aPipelineName, Qt::CaseInsensitive) == 0 &&
            field->FieldName().compare(aFieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

TppAutoSearchField *TppReport::CreateAutoSearchCriteria(const QString &aPipelineName, const QString &aFieldName,
                                                        TppSearchOperatorType aOperator,
                                                        const QString &aExpression, bool aMandatory)
{
    auto *field = vcl::make<TppAutoSearchField>(owner() ? owner() : this);
    try {
        QString name;
        GetNewComponentName(field, name);
        field->setName(name);
        field->SetDataPipelineName(aPipelineName);
        field->SetFieldName(aFieldName);
        field->SetSearchOperator(aOperator);
        field->SetSearchExpression(aExpression);
        field->SetMandatory(aMandatory);
        field->SetParent(this);
    } catch (...) {
        field->free();
        throw;
    }
    TraParamList params;
    params.AddParam(QStringLiteral("aAutoSearchField"), dkClass, &TppAutoSearchField::staticClassInfo(), QString(),
                    false, false);
    vcl::Object *value = field;
    params.SetParamData(0, &value);
    SendEventNotify(this, ciReportAutoSearchFieldCreate, &params);
    return field;
}

QString TppReport::GetAutoSearchDescriptionAsString() const
{
    QStringList parts;
    for (int i = 0; i < m_autoSearchFields.size(); ++i) {
        m_autoSearchFields.at(i)->SetFirstField(i == 0);
        parts.append(m_autoSearchFields.at(i)->GetDescription());
    }
    return parts.join(QLatin1Char(' '));
}

void TppReport::GetAutoSearchDescriptionLines(vcl::StringList *aLines) const
{
    aLines->clear();
    for (TppAutoSearchField *field : m_autoSearchFields) {
        field->SetFirstField(aLines->count() == 0);
        if (!field->GetSearchValue().toString().isEmpty())
            aLines->add(field->GetDescription());
    }
}

void TppReport::AddChild(TppRelative *aChild)
{
    auto *field = dynamic_cast<TppAutoSearchField *>(aChild);
    if (!field) {
        inherited::AddChild(aChild);
        return;
    }
    if (!m_autoSearchFields.contains(field)) {
        AddNotify(field);
        m_autoSearchFields.append(field);
    }
    Reset();
}

void TppReport::InsertChild(int aIndex, TppRelative *aChild)
{
    auto *field = dynamic_cast<TppAutoSearchField *>(aChild);
    if (!field) {
        inherited::InsertChild(aIndex, aChild);
        return;
    }
    m_autoSearchFields.removeOne(field);
    AddNotify(field);
    m_autoSearchFields.insert(qBound(0, aIndex, int(m_autoSearchFields.size())), field);
    Reset();
}

int TppReport::IndexOfChild(const TppRelative *aChild) const
{
    if (auto *field = dynamic_cast<const TppAutoSearchField *>(aChild))
        return int(m_autoSearchFields.indexOf(const_cast<TppAutoSearchField *>(field)));
    return inherited::IndexOfChild(aChild);
}

void TppReport::RemoveChild(TppRelative *aChild)
{
    auto *field = dynamic_cast<TppAutoSearchField *>(aChild);
    if (!field) {
        inherited::RemoveChild(aChild);
        return;
    }
    if (m_autoSearchFields.removeOne(field)) {
        RemoveNotify(field);
        Reset();
    }
}

void TppReport::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation == ppopRemove)
        if (auto *field = dynamic_cast<TppAutoSearchField *>(aCommunicator))
            m_autoSearchFields.removeOne(field);
}

void TppReport::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot)
{
    inherited::getChildren(aProc, aRoot);
    for (TppAutoSearchField *field : QList<TppAutoSearchField *>(m_autoSearchFields))
        aProc(field);
}

void TppReport::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    auto ignored = [&aFiler](const char *aName) {
        aFiler.defineProperty(QLatin1String(aName), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
    };
    auto ident = [](vcl::Reader &r) {
        if (r.nextValue() == vcl::vaIdent)
            return r.readIdent();
        r.skipValue();
        return QString();
    };
    ignored("AllowPrintCancel");
    aFiler.defineProperty(
        QStringLiteral("DataSource"), [this, ident](vcl::Reader &r) { m_legacyDataSource = ident(r); }, nullptr,
        false);
    aFiler.defineProperty(
        QStringLiteral("OnPrintingComplete"),
        [this, ident](vcl::Reader &r) { m_legacyOnPrintingComplete = ident(r); }, nullptr, false);
    aFiler.defineProperty(
        QStringLiteral("Orientation"),
        [this, ident](vcl::Reader &r) { m_legacyLandscape = ident(r) == QLatin1String("poLandscape"); }, nullptr,
        false);
    aFiler.defineProperty(
        QStringLiteral("NoDataPages"), [this](vcl::Reader &r) { SetPageLimit(ppReadIntegerValue(r)); }, nullptr,
        false);
    ignored("PreviewPages");
    aFiler.defineProperty(
        QStringLiteral("RowSpacing"), [this](vcl::Reader &r) { m_legacyRowSpacing = double(r.readFloat()); },
        nullptr, false);
    ignored("SuppressFormFeed");
    ignored("Viewer");
    aFiler.defineProperty(
        QStringLiteral("OnAutoSearchDialogCreate"),
        [this, ident](vcl::Reader &r) {
            // The handler is a published method of the reading root; none is found in a root that
            // publishes none, and then the old event is dropped.
            const QString method = ident(r);
            vcl::Component *root = r.root();
            if (method.isEmpty() || !root)
                return;
            const vcl::MethodRef ref = vcl::rtti::methodByName(root, method);
            if (ref.isAssigned())
                BeforeAutoSearchDialogCreate.setMethod(ref);
        },
        nullptr, false);
}

// ---- TppChildReport ------------------------------------------------------------------------------------

void TppChildReport::describe(vcl::ClassBuilder<TppChildReport> &) {}

TppSubReportIntf *TppChildReport::SubReport() const { return dynamic_cast<TppSubReportIntf *>(Parent()); }

TppCustomReport *TppChildReport::MainReport()
{
    TppSubReportIntf *sub = SubReport();
    TppBand *band = sub ? sub->SubReportComponent()->Band() : nullptr;
    auto *report = band ? dynamic_cast<TppCustomReport *>(band->Report()) : nullptr;
    return report ? report->MainReport() : nullptr;
}

QString TppChildReport::GetReportDescription() const
{
    TppSubReportIntf *sub = SubReport();
    return sub ? sub->SubReportCaption() : QString();
}

void TppChildReport::GetReportKey(QString &aKey) const { appendSubReportKey(SubReport(), aKey); }

QString TppChildReport::GetStatusText() const
{
    TppCustomReport *main = const_cast<TppChildReport *>(this)->MainReport();
    return main ? main->GetStatusText() : QString();
}

void TppChildReport::SetStatus(const QString &aText)
{
    if (TppCustomReport *main = MainReport())
        main->SetStatus(aText);
}

void TppChildReport::GetNewUserName(vcl::Component *aComponent, QString &aName) const
{
    if (dynamic_cast<TppSubReportIntf *>(aComponent))
        if (TppCustomReport *main = const_cast<TppChildReport *>(this)->MainReport(); main && main != this) {
            main->GetNewUserName(aComponent, aName);
            return;
        }
    inherited::GetNewUserName(aComponent, aName);
}

void TppChildReport::Reset()
{
    if (TppCustomReport *main = MainReport(); main && main != this)
        main->Reset();
}

void TppChildReport::Cancel()
{
    TppProducer::Cancel();
    Engine()->SetCancelled(true);
    if (ParentReport() && !dynamic_cast<TppReport *>(ParentReport()))
        ParentReport()->Cancel();
}

void TppChildReport::ExcludeEngineState(uint16_t aBits)
{
    Engine()->ExcludeEngineState(aBits);
    if (ParentReport())
        ParentReport()->ExcludeEngineState(aBits);
}

void TppChildReport::IncludeEngineState(uint16_t aBits)
{
    Engine()->IncludeEngineState(aBits);
    if (ParentReport())
        ParentReport()->IncludeEngineState(aBits);
}

void TppChildReport::SetModified(bool aModified)
{
    inherited::SetModified(aModified);
    if (!SaveAsTemplate() && ParentReport())
        ParentReport()->SetModified(aModified);
}

void TppChildReport::Transfer(TppRelative *aSource)
{
    inherited::Transfer(aSource);
    SetSaveAsTemplate(false);
    if (dynamic_cast<TppChildReport *>(aSource))
        checkPrinterSetup();
}

void TppChildReport::PrinterSetupChanged()
{
    inherited::PrinterSetupChanged();
    checkPrinterSetup();
}

void TppChildReport::checkPrinterSetup()
{
    TppSubReportIntf *sub = SubReport();
    if (!ParentReport() || !sub || !sub->ParentPrinterSetup())
        return;
    TppPrinterSetup *mine = PrinterSetup();
    TppPrinterSetup *theirs = ParentReport()->PrinterSetup();
    if (!mine->IsEqual(theirs))
        sub->SetParentPrinterSetup(false);
}

void TppChildReport::SetParent(TppRelative *aParent)
{
    if (TppSubReportIntf *old = SubReport(); old && old->ChildReport() == this)
        old->SetChildReport(nullptr);
    inherited::SetParent(aParent);
    if (TppSubReportIntf *sub = SubReport(); sub && sub->ChildReport() != this)
        sub->SetChildReport(this);
}

// ---- unit start-up ------------------------------------------------------------------------------

void ppReportInitialize()
{
    vcl::ClassRegistry::registerClass(TppChildReport::staticClassInfo());
    vcl::ClassRegistry::registerClass(TppReport::staticClassInfo());
    vcl::ClassRegistry::registerClass(TppReportTemplate::staticClassInfo());
}

void ppReportFinalize()
{
    vcl::ClassRegistry::unregisterClass(TppReportTemplate::staticClassInfo());
    vcl::ClassRegistry::unregisterClass(TppReport::staticClassInfo());
    vcl::ClassRegistry::unregisterClass(TppChildReport::staticClassInfo());
}

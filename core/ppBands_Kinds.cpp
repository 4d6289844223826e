// core/ppBands_Kinds.cpp
// The band kinds: when each prints, its rank among the report's bands and its caption.
#include "core/ppBandKinds.h"

#include "core/CoreUnits.h"
#include "core/ppEngine.h"
#include "core/ppClass.h"
#include "core/ppDB.h"
#include "core/ppDesignerMessages.h"
#include "core/ppDevice.h"
#include "core/ppEnumTypes.h"
#include "core/ppForms.h"
#include "core/ppPrintRunIntf.h"
#include "core/ppPopupMenus.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/StringList.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"

#include <limits>

VCL_DEFINE_CLASS(TppBasicBand)
VCL_DEFINE_CLASS(TppPageBand)
VCL_DEFINE_CLASS(TppHeaderBand)
VCL_DEFINE_CLASS(TppFooterBand)
VCL_DEFINE_CLASS(TppReportBand)
VCL_DEFINE_CLASS(TppTitleBand)
VCL_DEFINE_CLASS(TppSummaryBand)
VCL_DEFINE_CLASS(TppColumnHeaderBand)
VCL_DEFINE_CLASS(TppColumnFooterBand)
VCL_DEFINE_CLASS(TppDetailBand)
VCL_DEFINE_CLASS(TppGroupBand)
VCL_DEFINE_CLASS(TppGroupHeaderBand)
VCL_DEFINE_CLASS(TppGroupFooterBand)
VCL_DEFINE_CLASS(TppPageStyle)

namespace {
// UI texts of the captions.
constexpr int kHeaderText = 193;
constexpr int kFooterText = 190;
constexpr int kTitleText = 195;
constexpr int kSummaryText = 194;
constexpr int kColumnHeaderText = 188;
constexpr int kColumnFooterText = 187;
constexpr int kDetailText = 189;
constexpr int kGroupHeaderText = 192;
constexpr int kGroupFooterText = 191;
constexpr int kPageStyleText = 691;
constexpr int kNoCustomFieldText = 300;
constexpr int kNoDataFieldText = 301;
// Design menu texts.
constexpr int kNewPageText = 234;
constexpr int kPrintOnFirstPageText = 236;
constexpr int kPrintOnLastPageText = 237;
constexpr int kGroupsText = 146;
constexpr int kPageSettingText = 1118;

// Templates before this version kept the detail's bottom offset on the report.
constexpr int kDetailBottomOffsetVersion = 3000;

// Rank keys order the report's bands: "%8d" per level.
QString rankKey(int aValue) { return QStringLiteral("%1").arg(aValue, 8); }

// Occasion bits of a group header that reprints.
constexpr int kReprintOnPage = 4;
constexpr int kReprintInColumn = 16;

// The foot of the printable page: page height less the bottom margin. The page is the engine's
// where it has one: a fixed subreport lays its child report's page out in its box, and the child's
// page footer stands at the foot of the box, not of the child report's own paper.
int pageFootOf(const TppCustomBand &aBand)
{
    const TppCustomEngine *engine = aBand.Engine();
    const TppPageDef *pageDef = engine && engine->Page() ? engine->Page()->PageDef() : nullptr;
    if (!pageDef || pageDef->mmHeight() <= 0)
        pageDef = aBand.Report() ? aBand.Report()->GetPageDef() : nullptr;
    if (pageDef && pageDef->mmHeight() > 0)
        return pageDef->mmHeight() - pageDef->mmMarginBottom();
    return engine ? engine->GetPageBottom() : 0;
}

// A footer has a fixed height: the menu shows the height choice without offering it.
void disableHeightItems(TppPopupMenu *aMenu)
{
    for (const char *name : {"DynamicHeight", "StaticHeight"})
        if (TppMenuItem *item = aMenu->FindItem(QLatin1String(name)))
            item->SetEnabled(false);
}
} // namespace

// ---- basic, page and report bands ---------------------------------------------------------------------

void TppBasicBand::describe(vcl::ClassBuilder<TppBasicBand> &b)
{
    b.prop(QStringLiteral("PrintHeight"), &TppBand::PrintHeight, &TppBand::SetPrintHeight).defaultValue(phStatic);
}

void TppPageBand::describe(vcl::ClassBuilder<TppPageBand> &b)
{
    b.prop(QStringLiteral("PrintOnFirstPage"), &TppPageBand::PrintOnFirstPage, &TppPageBand::SetPrintOnFirstPage)
        .defaultValue(true);
    b.prop(QStringLiteral("PrintOnLastPage"), &TppPageBand::PrintOnLastPage, &TppPageBand::SetPrintOnLastPage)
        .defaultValue(true);
}

void TppPageBand::SetPrintOnFirstPage(bool aValue)
{
    // While a template is read there is no report yet: the stored value is taken as it is.
    if (aValue == m_printOnFirstPage || (!Report() && !isReadingOrLoading()))
        return;
    m_printOnFirstPage = aValue;
    ResetReport();
    PropertyChange();
}

void TppPageBand::SetPrintOnLastPage(bool aValue)
{
    if (aValue == m_printOnLastPage || (!Report() && !isReadingOrLoading()))
        return;
    m_printOnLastPage = aValue;
    ResetReport();
    PropertyChange();
}

void TppPageBand::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(40, QStringLiteral("Line2"), 0, QStringLiteral("-"));
    aMenu->AddItem(50, QStringLiteral("PrintOnFirstPage"), kPrintOnFirstPageText);
    aMenu->AddItem(50, QStringLiteral("PrintOnLastPage"), kPrintOnLastPageText);
}

void TppPageBand::StartGenerate()
{
    const TppCustomEngine *engine = Engine();
    if (!engine) {
        SetGenerationComplete(true);
        return;
    }
    const int page = engine->AbsolutePageNo();
    const uint16_t state = engine->EngineState();
    bool leftOut = !m_printOnFirstPage && page == 1;
    const bool lastPageLeftOut = !m_printOnLastPage && LeavesTheLastPageBeforePrinting();
    if (lastPageLeftOut && (state & esFirstPass) && (engine->LastPage() || (state & esSummary)))
        leftOut = true;
    if (lastPageLeftOut && (state & esSecondPass) && page == engine->AbsolutePageCount())
        leftOut = true;
    if (leftOut)
        SetGenerationComplete(true);
}

QString TppHeaderBand::GetRank() const { return rankKey(2); }
QString TppHeaderBand::GetDefaultCaption() const { return ppLoadStr(kHeaderText); }

QString TppFooterBand::GetRank() const { return rankKey(8); }
QString TppFooterBand::GetDefaultCaption() const { return ppLoadStr(kFooterText); }

void TppFooterBand::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    disableHeightItems(aMenu);
}

void TppFooterBand::CheckSpace()
{
    // The footer goes to the foot of the page, below the room the page kept free for it.
    const int pageBottom = pageFootOf(*this);
    SetPageBottom(pageBottom);
    const TppPrintArea area = Engine() ? Engine()->PrintArea() : TppPrintArea{};
    PlaceAt(area.Left, pageBottom - mmHeight(), area.Right, pageBottom);
}

void TppReportBand::describe(vcl::ClassBuilder<TppReportBand> &b)
{
    b.prop(QStringLiteral("NewPage"), &TppReportBand::NewPage, &TppReportBand::SetNewPage).defaultValue(false);
}

void TppReportBand::SetNewPage(bool aValue)
{
    if (aValue == m_newPage || (!Report() && !isReadingOrLoading()))
        return;
    m_newPage = aValue;
    PropertyChange();
    ResetReport();
}

void TppReportBand::Init()
{
    inherited::Init();
    m_newPageDone = false;
}

void TppReportBand::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(40, QStringLiteral("Line2"), 0, QStringLiteral("-"));
    aMenu->AddItem(50, QStringLiteral("NewPage"), kNewPageText);
}

QString TppTitleBand::GetRank() const { return rankKey(1); }
QString TppTitleBand::GetDefaultCaption() const { return ppLoadStr(kTitleText); }

void TppTitleBand::StartGenerate()
{
    // A page regenerated after the title's own page does not print the title again.
    if (NewPage() && NewPageDone()) {
        SetGenerationComplete(true);
        return;
    }
    if (TppCustomEngine *engine = Engine())
        engine->IncludeEngineState(esTitle);
}

void TppTitleBand::EndGenerate()
{
    if (TppCustomEngine *engine = Engine())
        engine->ExcludeEngineState(esTitle);
    // The page of its own ends after the title's last part: a title that ran out of room (a child
    // in it runs on over the page) goes on on the next page, and is done only there.
    if (NewPage() && !NewPageDone() && !OutOfSpace()) {
        setNewPageDone(true);
        if (Visible())
            SetOutOfSpace(true);
    }
}

QString TppSummaryBand::GetRank() const { return rankKey(9); }
QString TppSummaryBand::GetDefaultCaption() const { return ppLoadStr(kSummaryText); }

void TppSummaryBand::Init()
{
    inherited::Init();
    m_breakLowered = false;
}

void TppSummaryBand::SaveRecordExtra(BandRecord &aRecord) const
{
    inherited::SaveRecordExtra(aRecord);
    aRecord.byte19 = m_breakLowered;
}

void TppSummaryBand::RestoreRecordExtra(const BandRecord &aRecord)
{
    inherited::RestoreRecordExtra(aRecord);
    m_breakLowered = aRecord.byte19 != 0;
}

void TppSummaryBand::StartGenerate()
{
    TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    engine->IncludeEngineState(esSummary);
    if (NewPage() && NewPageDone() && m_breakLowered)
        return;
    // The summary's page keeps the break number of the last group. It lowers it once per run: a
    // summary that waits for room (or for the first column) is asked again on the next page, and
    // lowering again would give that page the break number of a group before the last.
    if (!OverFlow() && !PartialGeneration() && !m_breakLowered) {
        m_breakLowered = true;
        if (TppGroup *group = engine->PageNumberGroup())
            group->SetBreakNo(group->BreakNo() - 1);
    }
}

void TppSummaryBand::CheckSpace()
{
    TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    if (NewPage() && !NewPageDone()) {
        setNewPageDone(true);
        // An empty page is already a page of its own: breaking it would leave a blank page.
        if (Visible() && !PageIsEmpty()) {
            SetOutOfSpace(true);
            return;
        }
    }
    TppReportIntf *report = Report();
    if (!report || report->GetColumns() <= 1) {
        CheckSpaceBelowPrintArea();
        return;
    }
    auto *detail = dynamic_cast<TppDetailBand *>(report->FindDetailBand());
    if (detail && detail->ColumnTraversal() == ctLeftToRight) {
        engine->ResetPrintLeft();
        CheckSpaceBelowPrintArea();
        return;
    }
    // Columns filled top to bottom: the summary waits for the first column of a page. One that
    // prints nothing (it grows with what it holds, and all it holds is a subreport whose child
    // finds no rows or a closed drill-down) takes no room wherever it stands: waiting, it would
    // begin a page that holds only its frame.
    const TppPageDef *pageDef = report->GetPageDef();
    if (!pageDef || engine->PrintArea().Left == pageDef->mmMarginLeft() || printsNothing())
        CheckSpaceBelowPrintArea();
    else
        SetOutOfSpace(true);
}

bool TppSummaryBand::printsNothing() const { return ppBandGrowsInPrint(this) && holdsOnlyWhatLaysOutNothing(); }

void TppSummaryBand::EndGenerate()
{
    if (TppCustomEngine *engine = Engine())
        engine->ExcludeEngineState(esSummary);
}

void TppColumnHeaderBand::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetmmHeight(0);
}

QString TppColumnHeaderBand::GetRank() const { return rankKey(3); }
QString TppColumnHeaderBand::GetDefaultCaption() const { return ppLoadStr(kColumnHeaderText); }

void TppColumnFooterBand::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetmmHeight(0);
}

QString TppColumnFooterBand::GetRank() const { return rankKey(7); }
QString TppColumnFooterBand::GetDefaultCaption() const { return ppLoadStr(kColumnFooterText); }

void TppColumnFooterBand::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    disableHeightItems(aMenu);
}

void TppColumnFooterBand::CheckSpace()
{
    TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    // At the top of the room the page keeps free for the column footers and footers.
    SetPageBottom(pageFootOf(*this));
    const int top = engine->GetPageBottom();
    PlaceAt(engine->PrintArea().Left, top, engine->PrintArea().Right, top + mmHeight());
}

void TppColumnFooterBand::AfterGenerateStep()
{
    TppCustomReport *report = customReportOf(Report());
    TppCustomEngine *engine = Engine();
    // A child report's column footer that used no space stands where its parent's print area is.
    if (SpaceUsed() == 0 && report && engine && (report->ParentReport() || report->PrintingAsSubReport())) {
        const TppPrintArea &area = engine->PrintArea();
        SetPrintRect(area.Left, area.Top, area.Right, area.Bottom);
    }
    inherited::AfterGenerateStep();
}

void TppColumnFooterBand::EndPrint()
{
    // It prints in the room kept at the foot of every column: what it holds beyond that room (a
    // box going over all its data) is cut there, and the next column shows the band whole again,
    // its labels with it. Left to go on, the next column's footer would print only the rest of
    // the box. A band holding a section is the exception: the section goes on over pages of its
    // own, and the band with it.
    if (!HoldsSection())
        DropContinuation();
}

// ---- detail ---------------------------------------------------------------------------------------------

void TppDetailBand::describe(vcl::ClassBuilder<TppDetailBand> &b)
{
    b.prop(QStringLiteral("BandsPerRecord"), &TppDetailBand::BandsPerRecord, &TppDetailBand::SetBandsPerRecord)
        .defaultValue(1);
    b.prop(QStringLiteral("ColumnTraversal"), &TppDetailBand::ColumnTraversal, &TppDetailBand::SetColumnTraversal)
        .defaultValue(ctTopToBottom);
    b.prop(QStringLiteral("PrintCount"), &TppBand::PrintCount, &TppBand::SetPrintCount).defaultValue(0);
}

void TppDetailBand::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetCacheRecordSize(24);
}

void TppDetailBand::destroy()
{
    // The pages were generated with the band's own records: they are no longer valid.
    if (m_dataPipeline)
        if (TppCustomReport *report = customReportOf(Report()))
            report->ResetCaches();
    inherited::destroy();
}

QString TppDetailBand::GetRank() const { return rankKey(5); }
QString TppDetailBand::GetDefaultCaption() const { return ppLoadStr(kDetailText); }

void TppDetailBand::SetBandsPerRecord(int aValue)
{
    m_bandsPerRecord = aValue < 1 ? 1 : aValue;
    PropertyChange();
}

void TppDetailBand::SetColumnTraversal(TppColumnTraversalType aValue)
{
    if (aValue == m_columnTraversal)
        return;
    m_columnTraversal = aValue;
    PropertyChange();
    if (aValue == ctLeftToRight && PrintHeight() == phDynamic)
        inherited::SetPrintHeight(phStatic);
    // The pages made fill the columns the old way: the next print makes them anew.
    if (!isReadingOrLoading())
        ResetReport();
}

void TppDetailBand::SetPrintHeight(TppPrintHeightType aValue)
{
    // The columns of one row share one height.
    if (aValue == phDynamic && m_columnTraversal == ctLeftToRight)
        return;
    inherited::SetPrintHeight(aValue);
}

TppDataPipeline *TppDetailBand::GetDataPipeline() const
{
    return m_dataPipeline ? m_dataPipeline : inherited::GetDataPipeline();
}

void TppDetailBand::SetDataPipeline(TppDataPipeline *aPipeline)
{
    if (Report() && aPipeline && aPipeline == Report()->GetDataPipeline())
        return;
    if (aPipeline == m_dataPipeline)
        return;
    TppDataPipeline *old = m_dataPipeline;
    if (old)
        RemoveNotify(old);
    m_dataPipeline = aPipeline;
    if (aPipeline)
        AddNotify(aPipeline);
    SendNotify(this, ppopDataChange);
    if (isReadingOrLoading())
        return;
    m_dataPipelineName = aPipeline ? aPipeline->name() : QString();
    PropertyChange();
    rebindComponents(old, aPipeline);
}

void TppDetailBand::rebindComponents(TppDataPipeline *aOld, TppDataPipeline *aNew)
{
    for (TppComponent *c : objects()) {
        if (!c->IsDataAware() || !c->ParentDataPipeline())
            continue;
        if (c->DataPipeline() == aOld && aOld)
            c->SetDataPipeline(aNew);
        else if (!c->DataPipeline() && aNew &&
                 (c->DataField().isEmpty() || aNew->IndexOfFieldName(c->DataField()) >= 0))
            c->SetDataPipeline(aNew);
    }
}

void TppDetailBand::ResolveDataPipelines(TppDataPipelineList *aList)
{
    if (!m_dataPipeline && !m_dataPipelineName.isEmpty() && aList)
        if (TppDataPipeline *pipeline = aList->FindByName(m_dataPipelineName))
            SetDataPipeline(pipeline);
    inherited::ResolveDataPipelines(aList);
}

void TppDetailBand::ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName)
{
    if (m_dataPipeline && m_dataPipeline->GetUserName() == aOldUserName)
        SetDataPipeline(aNewPipeline);
    inherited::ReplaceDataPipeline(aNewPipeline, aOldUserName);
}

void TppDetailBand::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (!m_dataPipeline || aCommunicator != m_dataPipeline)
        return;
    if (aOperation == ppopRemove) {
        if (TppCustomReport *report = customReportOf(Report()))
            report->ResetCaches();
        m_dataPipeline = nullptr;
        PropertyChange();
    } else if (aOperation == ppopDataChange)
        PropertyChange();
}

void TppDetailBand::Init()
{
    inherited::Init();
    m_bandsPerRecordCount = 1;
}

void TppDetailBand::readState(vcl::Reader &aReader)
{
    const QString pipelineName = ppReadIdentProperty(aReader, QStringLiteral("DataPipeline"));
    if (!pipelineName.isEmpty())
        m_dataPipelineName = pipelineName;
    inherited::readState(aReader);
}

void TppDetailBand::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // The own pipeline, by name; resolved once every pipeline of the form is known.
    auto *ancestor = dynamic_cast<TppDetailBand *>(aFiler.ancestor());
    const bool store = m_dataPipeline && (!ancestor || !ancestor->m_dataPipeline ||
                                          ancestor->m_dataPipeline->name() != m_dataPipeline->name());
    aFiler.defineProperty(
        QStringLiteral("DataPipeline"), [this](vcl::Reader &r) { m_dataPipelineName = r.readIdent(); },
        [this](vcl::Writer &w) { w.writeIdent(m_dataPipeline->name()); }, store);
    // Older templates: read and dropped.
    aFiler.defineProperty(
        QStringLiteral("DataSource"), [this](vcl::Reader &r) { m_legacyDataSource = r.readIdent(); }, nullptr, false);
    aFiler.defineProperty(QStringLiteral("NoRecordsAction"), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
    aFiler.defineProperty(QStringLiteral("SkipWhenNoRecords"), [](vcl::Reader &r) { r.skipValue(); }, nullptr,
                          false);
}

void TppDetailBand::ConvertVersion(int aVersion)
{
    inherited::ConvertVersion(aVersion);
    // Older templates kept the space below each record on the report as its "RowSpacing".
    auto *report = dynamic_cast<TppReport *>(Report());
    if (aVersion < kDetailBottomOffsetVersion && report && report->LegacyRowSpacing() != 0)
        SetBottomOffset(float(report->LegacyRowSpacing()));
}

void TppDetailBand::RestoreRecordExtra(const BandRecord &aRecord)
{
    m_bandsPerRecordCount = std::clamp<int>(aRecord.extra, 1, m_bandsPerRecord);
}

void TppDetailBand::ApplyPrintPosition(bool aMayBreak)
{
    // Only the first detail printing of a page goes to the print position.
    const TppCustomEngine *engine = Engine();
    if (engine && !engine->DetailOnPage())
        inherited::ApplyPrintPosition(aMayBreak);
    // Records across the columns: the row's later records print beside its first, down at the
    // position too, not above it at the row's top.
    else if (engine && m_columnTraversal == ctLeftToRight && engine->CurrentColumn() > 1)
        LowerToPrintPosition();
}

void TppDetailBand::CheckSpace()
{
    // PrintCount: at most so many detail printings on a page (in each column, filled top to
    // bottom), counted over the page whatever group breaks lie between. The record after them is
    // refused the room here once its BeforePrint has shown it: a record hidden there takes no room,
    // and records all hidden after the last printed begin no page of their own.
    TppCustomEngine *engine = Engine();
    if (engine && Visible() && !OverFlow() && !PartialGeneration() && PrintCountKind() == pckLimited &&
        engine->DetailPrintsHere() >= PrintCount()) {
        SetOutOfSpace(true);
        return;
    }
    inherited::CheckSpace();
}

void TppDetailBand::BeforePrintStep()
{
    // The handlers of the band and of the pipelines the traversal moves may free the band: it
    // stops at once then (the band's loop sees it gone).
    const uint64_t serial = this->serial();
    DoBeforePrint();
    if (!vcl::Component::isAlive(this, serial))
        return;
    // A hidden detail still moves the data on.
    if (!Visible())
        if (TppCustomEngine *engine = Engine()) {
            engine->ResumeTraversal();
            if (!vcl::Component::isAlive(this, serial))
                return;
        }
    for (TppComponent *c : objects())
        c->StartBandPrint();
}

void TppDetailBand::BeforeGenerateStep()
{
    const uint64_t serial = this->serial();
    if (TppCustomEngine *engine = Engine()) {
        engine->ResumeTraversal();
        // The traversal's events (a pipeline's OnTraversal) may have freed the band.
        if (!vcl::Component::isAlive(this, serial))
            return;
    }
    DoBeforeGenerate();
}

void TppDetailBand::AfterGenerateStep()
{
    TppCustomEngine *engine = Engine();
    if (engine) {
        engine->SetDetailPrintsHere(engine->DetailPrintsHere() + 1);
        if (!OverFlow() && engine->DataDone())
            SetGenerationComplete(true);
        if (PrintingSection() && !(engine->EngineState() & esSubReportContinue))
            SetOutOfSpace(true);
        if (!engine->DetailOnPage())
            engine->SetDetailOnPage(true);
        // Each column of a page starts without content (a band finding no room in it goes on to
        // the next column or page, not printed cut there): a record printed in a later column is
        // content as well, or the next record's components, printed by the same run of the band,
        // would take the column for as fresh as it gets and print cut at its foot.
        // Not a record going on from an earlier page with nothing left to print, nor one going on
        // that found no room here for what it still holds: it put nothing here.
        if (!engine->GetPageHasContent() && !WentOnWithNothing() && !WentOnPlacingNothing())
            engine->SetPageHasContent(true);
    }
    DoAfterGenerate();
}

void TppDetailBand::AdvancePosition()
{
    TppCustomEngine *engine = Engine();
    if (!engine || m_columnTraversal != ctLeftToRight || engine->CurrentColumn() == 1) {
        inherited::AdvancePosition();
        return;
    }
    // Records across a row: the row's height counts once, in its first column.
    const int usedBefore = engine->UsedHeight();
    inherited::AdvancePosition();
    engine->SetUsedHeight(usedBefore);
}

void TppDetailBand::EndPrint()
{
    TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    if (!OverFlow() && !OutOfSpace()) {
        if (m_bandsPerRecordCount >= m_bandsPerRecord) {
            // The next record's events (a pipeline's OnNext) may free the band.
            const uint64_t serial = this->serial();
            engine->NextRecord();
            if (!vcl::Component::isAlive(this, serial))
                return;
            m_bandsPerRecordCount = 1;
        } else
            ++m_bandsPerRecordCount;
        if (engine->DataDone() || (engine->PrintingBands() & 128))
            SetGenerationComplete(true);
    }
    if (GenerationComplete())
        return;
    // A report without data prints its detail once and stops; one whose detail has records of its
    // own is traversed to their end. A printing that stopped part-way (components below the page
    // bottom) is not done yet: the band goes on with them on the next page.
    TppCustomReport *report = customReportOf(Report());
    if (!OverFlow() && !PartialGeneration() && report && report->AutoStop() && Count() == 1 && !GetDataPipeline()) {
        SetGenerationComplete(true);
        engine->Stop();
    }
}

// ---- group bands ------------------------------------------------------------------------------------------

void TppGroupBand::describe(vcl::ClassBuilder<TppGroupBand> &b)
{
    // A group header that grows with a subreport or a memo must come back dynamic from its template.
    b.prop(QStringLiteral("PrintHeight"), &TppBand::PrintHeight, &TppBand::SetPrintHeight).defaultValue(phStatic);
}

void TppGroupBand::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetmmHeight(0);
}

void TppGroupBand::destroy()
{
    SetGroup(nullptr);
    inherited::destroy();
}

void TppGroupBand::SetGroup(TppGroup *aGroup)
{
    if (aGroup == m_group)
        return;
    if (m_group) {
        if (isHeader() && m_group->HeaderBand() == this)
            m_group->SetHeaderBand(nullptr);
        if (!isHeader() && m_group->FooterBand() == this)
            m_group->SetFooterBand(nullptr);
    }
    m_group = aGroup;
    if (m_group) {
        if (isHeader())
            m_group->SetHeaderBand(this);
        else
            m_group->SetFooterBand(this);
    }
    SetReport(m_group ? m_group->Report() : nullptr);
    RefreshCaption();
}

void TppGroupBand::setParentComponent(vcl::Component *aParent)
{
    if (auto *group = dynamic_cast<TppGroup *>(aParent))
        SetGroup(group);
}

void TppGroupBand::RefreshCaption()
{
    if (m_group)
        SetCaption(Description());
}

QString TppGroupBand::Description() const
{
    if (!m_group || !m_group->Report())
        return {};
    QString breakName = m_group->BreakName();
    if (breakName.isEmpty())
        breakName = ppLoadStr(m_group->BreakType() == btCustomField ? kNoCustomFieldText : kNoDataFieldText);
    else if (m_group->BreakType() == btDataField && m_group->DataPipeline())
        breakName = m_group->DataPipeline()->GetFieldAliasForName(breakName);
    return GetDefaultCaption() + QLatin1Char('[') + QString::number(GroupIndex()) + QStringLiteral("]: ") + breakName;
}

void TppGroupBand::Init()
{
    inherited::Init();
    m_generation = false;
    m_saveGeneration = false;
}

void TppGroupBand::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(40, QStringLiteral("Line2"), 0, QStringLiteral("-"));
    aMenu->AddItem(50, QStringLiteral("Groups"), kGroupsText);
}

void TppGroupBand::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    if (TppMenuItem *item = aMenu->FindItem(QStringLiteral("Groups")))
        item->SetOnClick([](TppMenuItem *aItem) {
            if (auto *band = ppBoundComponent<TppBand>(aItem))
                band->SendDesignerMessage(PPM_EDITGROUPS, nullptr);
        });
}

QString TppGroupHeaderBand::GetRank() const { return rankKey(4) + rankKey(GroupIndex()); }
QString TppGroupHeaderBand::GetDefaultCaption() const { return ppLoadStr(kGroupHeaderText); }

void TppGroupHeaderBand::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetCacheRecordSize(24);
}

int TppGroupHeaderBand::GetPrintOccasions() const
{
    int occasions = 64;
    if (TppGroup *group = Group()) {
        if (group->ReprintOnSubsequentPage())
            occasions |= kReprintOnPage;
        if (Report() && Report()->GetColumns() > 1 && group->ReprintOnSubsequentColumn())
            occasions |= kReprintInColumn;
    }
    return occasions;
}

void TppGroupHeaderBand::Init()
{
    inherited::Init();
    // The first group starts with the first record, and before anything is on the page a forced
    // page or column break would only leave an empty page behind.
    m_alreadyPageBreak = PageIsEmpty();
    m_alreadyColumnBreak = true;
    m_reprintOnly = false;
    SetGeneration(true);
    SetSaveGeneration(true);
}

void TppGroupHeaderBand::SaveRecordExtra(BandRecord &aRecord) const
{
    inherited::SaveRecordExtra(aRecord);
    aRecord.byte19 = m_alreadyColumnBreak;
    aRecord.extra = m_alreadyPageBreak ? 1 : 0;
}

void TppGroupHeaderBand::RestoreRecordExtra(const BandRecord &aRecord)
{
    inherited::RestoreRecordExtra(aRecord);
    m_alreadyColumnBreak = aRecord.byte19 != 0;
    m_alreadyPageBreak = (aRecord.extra & 0xff) != 0;
}

void TppGroupHeaderBand::StartGenerate()
{
    TppGroup *group = Group();
    TppCustomEngine *engine = Engine();
    if (!group || !engine) {
        SetGenerationComplete(true);
        return;
    }
    m_spaceChecked = false;
    m_forBreak = Generation() && !m_reprintOnly;
    if (m_forBreak)
        group->SaveKeepTogetherStart();
    const uint16_t bands = engine->PrintingBands();
    const int page = engine->AbsolutePageNo();
    const bool pageReprint = !m_forBreak && (bands & kReprintOnPage) && group->ReprintOnSubsequentPage() &&
                             page >= group->FirstPageNo();
    const bool columnReprint =
        !m_forBreak && (bands & kReprintInColumn) && group->ReprintOnSubsequentColumn() &&
        (page > group->FirstPageNo() || (page == group->FirstPageNo() && engine->CurrentColumn() > group->FirstColumn()));
    if (!pageReprint && !columnReprint) {
        const bool titleOrSummary = engine->EngineState() & (esTitle | esSummary);
        if (titleOrSummary || (!m_forBreak && !OverFlow())) {
            SetGenerationComplete(true);
            return;
        }
    }

    CheckSpaceBelowPrintArea();
    m_spaceChecked = true;
    const bool columns = Report() && Report()->GetColumns() > 1;
    const int spaceLeft = PageBottom() - StartingPosition();
    // The forced breaks apply whether the header fits or not: a header that found no room has
    // broken the page (or column) already, and must not break the fresh one again.
    // The thresholds keep a group from beginning in the last bit of a page (or column): they
    // move only a group's first print. A header printed again over a group going on, or going on
    // itself from the page before, begins nothing there; nor does a group at the top of a page
    // holding nothing but its frame, which the next page gives no more room than. Moved on, each
    // would leave the page it was given holding nothing but that frame.
    const bool beginsNearTheBottom = m_forBreak && !OverFlow() && !PageAsFreshAsItGets();
    if (!m_alreadyPageBreak && !(columns && m_alreadyColumnBreak)) {
        if (columns && m_forBreak && group->NewColumn()) {
            m_alreadyColumnBreak = true;
            SetOutOfSpace(true);
        } else if (m_forBreak && group->NewPage()) {
            // A page holding nothing but its frame yet (its header, a group header reprinted over
            // a group going on) is a new page already, as at the report's start: broken, it would
            // be left with that frame alone.
            m_alreadyPageBreak = true;
            if (!PageIsEmpty())
                SetOutOfSpace(true);
        } else if (beginsNearTheBottom && columns && spaceLeft < group->mmNewColumnThreshold()) {
            m_alreadyColumnBreak = true;
            SetOutOfSpace(true);
        } else if (beginsNearTheBottom && spaceLeft < group->mmNewPageThreshold()) {
            m_alreadyPageBreak = true;
            SetOutOfSpace(true);
        }
    }
    if (!OutOfSpace() && (m_forBreak || (bands & 1)) && !OverFlow()) {
        group->SetFirstPageNo(page);
        group->SetFirstColumn(engine->CurrentColumn());
        engine->ResumeTraversal();
    }
}

void TppGroupHeaderBand::CheckSpace()
{
    if (m_spaceChecked) {
        m_spaceChecked = false;
        return;
    }
    inherited::CheckSpace();
}

void TppGroupHeaderBand::BeforePrintStep()
{
    const uint64_t serial = this->serial();
    if (m_forBreak && printsFresh())
        if (TppGroup *group = Group())
            group->DoBeforeGroupBreak();
    // The handler may free this header: the band's loop sees it gone and stops.
    if (vcl::Component::isAlive(this, serial))
        inherited::BeforePrintStep();
}

void TppGroupHeaderBand::BeforeGenerateStep()
{
    if (printsFresh())
        if (TppGroup *group = Group())
            group->DoBeforeHeader();
    inherited::BeforeGenerateStep();
}

void TppGroupHeaderBand::EndPrint()
{
    if (m_forBreak && !OverFlow() && !OutOfSpace()) {
        SetGeneration(false);
        if (TppGroup *group = Group())
            group->SetBreaking(false);
        m_alreadyPageBreak = false;
        m_alreadyColumnBreak = false;
    }
}

QString TppGroupFooterBand::GetRank() const { return rankKey(6) + rankKey(99999998 - GroupIndex()); }
QString TppGroupFooterBand::GetDefaultCaption() const { return ppLoadStr(kGroupFooterText); }

void TppGroupFooterBand::StartGenerate()
{
    const TppCustomEngine *engine = Engine();
    if (!Group() || !engine) {
        SetGenerationComplete(true);
        return;
    }
    // Due at the group's break, at the end of the data, or to continue an overflow.
    m_forBreak = Generation() || (engine->PrintingBands() & 2);
    if (!m_forBreak && !OverFlow())
        SetGenerationComplete(true);
}

void TppGroupFooterBand::BeforeGenerateStep()
{
    if (printsFresh())
        if (TppGroup *group = Group())
            group->DoBeforeFooter();
    inherited::BeforeGenerateStep();
}

void TppGroupFooterBand::EndPrint()
{
    if (m_forBreak && !OverFlow() && !OutOfSpace()) {
        SetGeneration(false);
        if (TppGroup *group = Group())
            group->DoAfterGroupBreak();
    }
}

void TppGroupFooterBand::EndGenerate()
{
    TppCustomEngine *engine = Engine();
    // The outermost footer printed for a break inside the data: the record that broke the group is
    // read again before the next traversal.
    if (engine && GroupIndex() == 0 && !OutOfSpace() && !engine->DataDone() && (engine->PrintingBands() & 128))
        engine->SetReAdvance(true);
    inherited::EndGenerate();
}

// ---- page style -------------------------------------------------------------------------------------------

void TppPageStyle::describe(vcl::ClassBuilder<TppPageStyle> &b)
{
    // PageSetting before ValidPages: reading ValidPages switches the setting to a page list.
    b.prop(QStringLiteral("PageSetting"), &TppPageStyle::PageSetting, &TppPageStyle::SetPageSetting)
        .defaultValue(psAll);
    b.prop(QStringLiteral("ValidPages"), &TppPageStyle::ValidPages, &TppPageStyle::SetValidPages);
    // After ValidPages: the stored list is the one the template was saved with.
    b.subObject(QStringLiteral("PageList"), &TppPageStyle::PageList, &TppPageStyle::SetPageList);
    b.prop(QStringLiteral("SinglePage"), &TppPageStyle::SinglePage, &TppPageStyle::SetSinglePage).defaultValue(0);
    b.prop(QStringLiteral("StartPage"), &TppPageStyle::StartPage, &TppPageStyle::SetStartPage).defaultValue(0);
    b.prop(QStringLiteral("EndPage"), &TppPageStyle::EndPage, &TppPageStyle::SetEndPage).defaultValue(0);
}

void TppPageStyle::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_pageList = vcl::make<vcl::StringList>();
}

void TppPageStyle::destroy()
{
    vcl::freeAndNil(m_pageList);
    inherited::destroy();
}

QString TppPageStyle::GetRank() const { return rankKey(IsReportPrinting() ? 0 : 10); }
QString TppPageStyle::GetDefaultCaption() const { return ppLoadStr(kPageStyleText); }

bool TppPageStyle::pageChoiceWritable() const { return !IsReportPrinting(); }

void TppPageStyle::pageChoiceChanged()
{
    // A template being read only stores; the report reads its layout once it is whole.
    if (isReadingOrLoading())
        return;
    PropertyChange();
    ResetReport();
}

namespace {
/// The page style's setters: ignored while printing and when unchanged; true when stored.
template <class V>
bool takePageChoice(bool aWritable, V &aField, V aValue)
{
    if (!aWritable || aValue == aField)
        return false;
    aField = aValue;
    return true;
}
} // namespace

void TppPageStyle::SetPageSetting(TppPageSettingType aValue)
{
    if (takePageChoice(pageChoiceWritable(), m_pageSetting, aValue))
        pageChoiceChanged();
}

void TppPageStyle::SetSinglePage(int aValue)
{
    if (takePageChoice(pageChoiceWritable(), m_singlePage, aValue))
        pageChoiceChanged();
}

void TppPageStyle::SetStartPage(int aValue)
{
    if (takePageChoice(pageChoiceWritable(), m_startPage, aValue))
        pageChoiceChanged();
}

void TppPageStyle::SetEndPage(int aValue)
{
    if (takePageChoice(pageChoiceWritable(), m_endPage, aValue))
        pageChoiceChanged();
}

void TppPageStyle::SetPageList(vcl::StringList *aList)
{
    if (!pageChoiceWritable())
        return;
    if (aList != m_pageList) {
        if (aList)
            m_pageList->assign(aList);
        else
            m_pageList->clear();
    }
    pageChoiceChanged();
}

void TppPageStyle::SetValidPages(const QString &aText)
{
    if (!pageChoiceWritable() || aText == m_validPages)
        return;
    m_validPages = aText;
    // The page-setting dialog checks the text with the same parser: what it accepts is what
    // prints.
    ppParsePageList(aText, *m_pageList, false);
    if (!isReadingOrLoading())
        m_pageSetting = psPageList;
    pageChoiceChanged();
}

bool TppPageStyle::IsPageSelected(int aPageNo, int aPageCount) const
{
    switch (m_pageSetting) {
    case psAll:
        return true;
    case psPageList:
        return m_pageList->indexOf(QStringLiteral("%1").arg(aPageNo, 8)) >= 0;
    case psSinglePage:
        return aPageNo == m_singlePage;
    case psFirstPage:
        return aPageNo == 1;
    case psLastPage:
        return aPageCount > 0 && aPageNo == aPageCount;
    case psPageRange:
        // From the start page up to and including the end page.
        return aPageNo >= m_startPage && aPageNo <= m_endPage;
    }
    return false;
}

void TppPageStyle::Generate()
{
    // The page choice is Visible for this print only: what the user stored is put back, also
    // when an event handler fails.
    // A handler of its own print may free the band: the choice is put back on a band still there.
    const bool stored = Visible();
    m_printOnThisPage = false;
    const uint64_t serial = this->serial();
    const auto putBack = [this, serial, stored] {
        if (vcl::Component::isAlive(this, serial))
            setVisibleForPrint(stored);
    };
    try {
        inherited::Generate();
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

void TppPageStyle::BeforePrintStep()
{
    const TppCustomEngine *engine = Engine();
    if (engine) {
        int pageCount = engine->PageCountKnown() ? engine->AbsolutePageCount() : 0;
        if (pageCount == 0 && engine->LastPage())
            pageCount = engine->AbsolutePageNo();
        // A page style the user hid stays hidden on the pages it is chosen for. A section it
        // started goes on over the pages after it, chosen or not: its rows are not left out.
        setVisibleForPrint(Visible() && (sectionGoesOn() || IsPageSelected(engine->AbsolutePageNo(), pageCount)));
    }
    // Its BeforePrint handler may free it: then it prints nothing (the band loop sees it gone).
    const uint64_t serial = this->serial();
    inherited::BeforePrintStep();
    if (!vcl::Component::isAlive(this, serial))
        return;
    m_printOnThisPage = Visible();
}

void TppPageStyle::AfterPrintStep()
{
    // Its AfterPrint handler may free it, and its end of print (EndPrint) is not reached then: the
    // room it moved the print position down by is given back all the same, or the bands of the
    // page it printed on would start below it.
    TppCustomEngine *engine = Engine();
    const uint64_t serial = this->serial();
    const TppPrintArea savedArea = m_savedArea;
    const bool printed = m_printOnThisPage;
    const int bottom = PrintRect().top() + PrintRect().height();
    inherited::AfterPrintStep();
    if (!engine || vcl::Component::isAlive(this, serial))
        return;
    giveBackRoom(*engine, savedArea, printed, bottom);
}

void TppPageStyle::giveBackRoom(TppCustomEngine &aEngine, const TppPrintArea &aSavedArea, bool aPrinted, int aBottom)
{
    // The page style takes no space from the bands that follow it.
    if (aPrinted)
        aEngine.SetUsedHeight(aBottom);
    aEngine.SetPrintArea(aSavedArea.Left, aSavedArea.Top, aSavedArea.Right, aSavedArea.Top);
}

bool TppPageStyle::sectionGoesOn() const { return PrintingSection() && (OverFlow() || PartialGeneration()); }

bool TppPageStyle::PrintEnded() const
{
    // It always fits: what it holds beyond the page is cut (EndPrint), so its print ends on every
    // page, and its after-print handler runs there like that of every band that printed. Only a
    // section it started goes on over the pages after it.
    return !sectionGoesOn() || inherited::PrintEnded();
}

bool TppPageStyle::detailEndsTheData() const
{
    const TppCustomReport *report = customReportOf(Report());
    const TppBand *detail = report ? report->GetBand(btDetail, 0) : nullptr;
    return detail && report->AutoStop() && !detail->GetDataPipeline();
}

void TppPageStyle::nextPage()
{
    // One page per record of the own pipeline: past its last record the data ends.
    TppCustomEngine *engine = Engine();
    if (!engine || !m_pagesFollowPipeline || !m_dataPipeline)
        return;
    // The pipeline's handlers may free the band (or the pipeline) as the record moves on: the end
    // of the data is still told from what was read before.
    TppDataPipeline *pipeline = m_dataPipeline;
    const uint64_t pipelineSerial = pipeline->serial();
    const bool detailEnds = detailEndsTheData();
    pipeline->Next();
    if (vcl::Component::isAlive(pipeline, pipelineSerial) && pipeline->GetEOF() && !detailEnds)
        engine->Stop();
}

void TppPageStyle::CheckSpace()
{
    TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    // Behind the page from the top margin: no space test, no print position.
    m_savedArea = engine->PrintArea();
    SetPageBottom(pageFootOf(*this));
    const TppPageDef *pageDef = Report() ? Report()->GetPageDef() : nullptr;
    const int top = pageDef ? pageDef->mmMarginTop() : m_savedArea.Top;
    PlaceAt(m_savedArea.Left, top, m_savedArea.Right, top + mmHeight());
}

void TppPageStyle::EndPrint()
{
    TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    // It lies behind its page and always fits: what of it the page does not hold (a child
    // subreport with more rows than the page, a long memo) is cut there, and the next page shows
    // it whole again. Left to continue, it would end every page before the report's own bands
    // printed, and the report would never end. A section is the exception: it prints once, so
    // its pages end (the report's own bands print over its last one), and cut it would leave
    // its rows after the first page out. Its pages before the last are pages of their own.
    if (!sectionGoesOn())
        DropContinuation();
    // Its records turn the pages also where it does not print. The pipeline's handlers may free
    // the band as its record moves on: what gives the room back is read before.
    SetGenerationComplete(true);
    const TppPrintArea savedArea = m_savedArea;
    const bool printed = m_printOnThisPage;
    const int bottom = PrintRect().top() + PrintRect().height();
    nextPage();
    giveBackRoom(*engine, savedArea, printed, bottom);
}

void TppPageStyle::SetDataPipeline(TppDataPipeline *aPipeline)
{
    if (aPipeline == m_dataPipeline || IsReportPrinting())
        return;
    if (m_dataPipeline)
        RemoveNotify(m_dataPipeline);
    m_dataPipeline = aPipeline;
    if (m_dataPipeline)
        AddNotify(m_dataPipeline);
    ResetReport();
}

void TppPageStyle::Init()
{
    inherited::Init();
    m_pagesFollowPipeline = m_dataPipeline && Report() && !Report()->GetDataPipeline();
}

void TppPageStyle::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation == ppopRemove && m_dataPipeline && aCommunicator == m_dataPipeline) {
        m_dataPipeline = nullptr;
        ResetReport();
    }
}

void TppPageStyle::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(40, QStringLiteral("Line2"), 0, QStringLiteral("-"));
    aMenu->AddItem(50, QStringLiteral("PageSetting"), kPageSettingText);
}

void TppPageStyle::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    ppOnMenuClick<TppPageStyle>(aMenu, QStringLiteral("PageSetting"), &TppPageStyle::ShowPageSettingDialog);
}

void TppPageStyle::ShowPageSettingDialog()
{
    TppCustomPageSettingDialog *dialog = ppMakeForm<TppCustomPageSettingDialog>(nullptr);
    if (!dialog)
        return;
    try {
        dialog->SetLanguageIndex(GetLanguageIndex());
        dialog->SetReport(Report() ? Report()->ReportProducer() : nullptr);
        dialog->PageSetting = m_pageSetting;
        dialog->ValidPages = m_validPages;
        if (dialog->showModal() == vcl::mrOk) {
            SetPageSetting(dialog->PageSetting);
            if (dialog->PageSetting == psPageList)
                SetValidPages(dialog->ValidPages);
            else {
                SetValidPages(QString());
                SetPageList(nullptr);
                SetPageSetting(dialog->PageSetting);
            }
        }
    } catch (...) {
        dialog->free();
        throw;
    }
    dialog->free();
}

// ---- unit -------------------------------------------------------------------------------------------------

namespace {
const vcl::ClassInfo *const kBandKinds[] = {
    &TppHeaderBand::staticClassInfo(),       &TppFooterBand::staticClassInfo(),
    &TppTitleBand::staticClassInfo(),        &TppSummaryBand::staticClassInfo(),
    &TppColumnHeaderBand::staticClassInfo(), &TppColumnFooterBand::staticClassInfo(),
    &TppDetailBand::staticClassInfo(),       &TppGroupHeaderBand::staticClassInfo(),
    &TppGroupFooterBand::staticClassInfo(),  &TppPageStyle::staticClassInfo(),
};

// The classes a kind replaced while registered (a stand-in of the same name), put back at shut-down.
QList<const vcl::ClassInfo *> &replacedKinds()
{
    static QList<const vcl::ClassInfo *> list;
    return list;
}
} // namespace

void ppBandKindsInitialize()
{
    for (const vcl::ClassInfo *c : kBandKinds) {
        if (const vcl::ClassInfo *old = vcl::ClassRegistry::getClass(c->name()); old && old != c) {
            replacedKinds().append(old);
            vcl::ClassRegistry::unregisterClass(*old);
        }
        vcl::ClassRegistry::registerClass(*c);
    }
    ppRegisterEnumType(QStringLiteral("TppColumnTraversalType"), *vcl::typeInfoOf<TppColumnTraversalType>());
}

void ppBandKindsFinalize()
{
    ppUnRegisterEnumType(QStringLiteral("TppColumnTraversalType"));
    for (const vcl::ClassInfo *c : kBandKinds)
        if (vcl::ClassRegistry::getClass(c->name()) == c)
            vcl::ClassRegistry::unregisterClass(*c);
    for (const vcl::ClassInfo *old : replacedKinds())
        vcl::ClassRegistry::registerClass(*old);
    replacedKinds().clear();
}

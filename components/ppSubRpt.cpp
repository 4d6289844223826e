// components/ppSubRpt.cpp
// The subreport: its child report, the behaviour rules, drill-down keys and clicks, the child,
// fixed and section steps that drive the child engine, the per-page record and the design menu.
#include "components/ppSubRpt.h"
#include "components/ComponentUnits.h"

#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppClassUtils.h"
#include "core/ppDB.h"
#include "core/ppDesignerMessages.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "output/ppPrnDev.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/StringList.h"

#include <QAction>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cstddef>
#include <utility>

VCL_DEFINE_CLASS(TppSubReport)

namespace {

constexpr int kNoneText = 343;
constexpr int kNewPrintJobText = 373;
constexpr int kChildText = 380;
constexpr int kSectionText = 381;
constexpr int kFixedText = 382;
constexpr int kResetPageNoText = 410;
constexpr int kParentPrinterSetupText = 413;
constexpr int kDrillDownText = 498;
constexpr int kExpandAllText = 643;
constexpr int kTraverseAllDataText = 644;

/// The per-page record of a subreport (48 bytes).
struct SubReportRecord
{
    uint8_t DrawComponent = 0;
    uint8_t ShiftersActive = 0;
    uint8_t KeptTogether = 0;
    uint8_t Reserved1 = 0;
    int32_t ShifterRestartIndex = 0;
    uint8_t OverFlow = 0;
    uint8_t PartialGeneration = 0;
    uint8_t SectionStarted = 0;
    /// Started, and still waiting for a fresh page: a page made again from the cache waits as
    /// the first run did, where the engine's note of a waiting section is gone (another
    /// section, in the page footer or the page style, cleared it on the page before).
    uint8_t AwaitingPage = 0;
    int32_t Count = 0;
    uint8_t InProgress = 0;
    /// Printed whole in a band whose record goes on: counted when the record is done.
    uint8_t PrintingEnded = 0;
    uint8_t Reserved3[6] = {};
    int32_t LastChildPage = 0;
    uint8_t Complete = 0;
    uint8_t Reserved4[3] = {};
    int32_t PageRequested = 0;
    int32_t ChildPageCount = 0;
    uint8_t ChildEnded = 0;
    uint8_t Reserved5[7] = {};
};
static_assert(sizeof(SubReportRecord) == 48);
static_assert(offsetof(SubReportRecord, SectionStarted) == 10);
static_assert(offsetof(SubReportRecord, AwaitingPage) == 11);
static_assert(offsetof(SubReportRecord, Count) == 12);
static_assert(offsetof(SubReportRecord, InProgress) == 16);
static_assert(offsetof(SubReportRecord, LastChildPage) == 24);
static_assert(offsetof(SubReportRecord, Complete) == 28);
static_assert(offsetof(SubReportRecord, PageRequested) == 32);
static_assert(offsetof(SubReportRecord, ChildPageCount) == 36);
static_assert(offsetof(SubReportRecord, ChildEnded) == 40);

constexpr uint16_t bandBit(TppBandTypeNo aType) { return uint16_t(1u << aType); }

template <class T>
T *boundComponent(TppMenuItem *aItem)
{
    auto *menu = dynamic_cast<TppPopupMenu *>(aItem->owner());
    return menu ? dynamic_cast<T *>(menu->BoundComponent()) : nullptr;
}

/// Gives a child report its parent's printer setup while it lives and puts the child's own back
/// when it goes, by plain copying (no change operations: the child's ParentPrinterSetup stays).
class LentPrinterSetup
{
public:
    LentPrinterSetup(TppCustomReport *aReport, TppPrinterSetup *aLent)
        : m_report(aReport), m_reportSerial(aReport ? aReport->serial() : 0),
          m_setup(aReport ? aReport->PrinterSetup() : nullptr)
    {
        if (!m_setup || !aLent || m_setup->IsEqual(aLent))
            return;
        m_own = vcl::make<TppPrinterSetup>();
        m_own->assign(m_setup);
        m_setup->assign(aLent);
    }
    ~LentPrinterSetup()
    {
        if (!m_own)
            return;
        // A handler of the child's run may have freed the subreport, and its child report with it
        // once the run was back: there is no setup left to give back then.
        if (vcl::Component::isAlive(m_report, m_reportSerial))
            m_setup->assign(m_own);
        m_own->free();
    }
    LentPrinterSetup(const LentPrinterSetup &) = delete;
    LentPrinterSetup &operator=(const LentPrinterSetup &) = delete;

private:
    TppCustomReport *m_report;
    uint64_t m_reportSerial;
    TppPrinterSetup *m_setup;
    TppPrinterSetup *m_own = nullptr;
};
} // namespace

// ---- life --------------------------------------------------------------------------------------------------

void TppSubReport::describe(vcl::ClassBuilder<TppSubReport> &b)
{
    b.prop(QStringLiteral("KeepTogether"), &TppStretchable::KeepTogether, &TppStretchable::SetKeepTogether)
        .defaultValue(false);
    b.prop(QStringLiteral("BottomOffset"), &TppStretchable::BottomOffset, &TppStretchable::SetBottomOffset)
        .stored(false);
    b.prop(QStringLiteral("DataPipeline"), &TppSubReport::dataPipeline, &TppSubReport::setDataPipeline);
    b.prop(QStringLiteral("DrillDownComponent"), &TppSubReport::drillDownComponent,
           &TppSubReport::setDrillDownComponent);
    b.prop(QStringLiteral("ExpandAll"), &TppSubReport::ExpandAll, &TppSubReport::SetExpandAll).defaultValue(false);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.prop(QStringLiteral("NewPrintJob"), &TppSubReport::NewPrintJob, &TppSubReport::SetNewPrintJob).defaultValue(false);
    b.prop(QStringLiteral("OverFlowOffset"), &TppStretchable::OverFlowOffset, &TppStretchable::SetOverFlowOffset)
        .stored(false);
    b.prop(QStringLiteral("ParentPrinterSetup"), &TppSubReport::ParentPrinterSetup,
           &TppSubReport::SetParentPrinterSetup)
        .defaultValue(true);
    b.prop(QStringLiteral("ParentWidth"), &TppPrintable::ParentWidth, &TppSubReport::SetParentWidth).defaultValue(true);
    b.prop(QStringLiteral("PrintBehavior"), &TppSubReport::PrintBehavior, &TppSubReport::SetPrintBehavior)
        .defaultValue(pbChild);
    b.prop(QStringLiteral("ResetPageNo"), &TppSubReport::ResetPageNo, &TppSubReport::SetResetPageNo).defaultValue(true);
    b.prop(QStringLiteral("ShiftRelativeTo"), &TppStretchable::GetShiftRelativeTo, &TppSubReport::SetShiftRelativeTo);
    b.prop(QStringLiteral("StopPosition"), &TppStretchable::StopPosition, &TppStretchable::SetStopPosition)
        .stored(false);
    b.prop(QStringLiteral("TraverseAllData"), &TppSubReport::TraverseAllData, &TppSubReport::SetTraverseAllData)
        .defaultValue(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
}

void TppSubReport::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_expansions = vcl::make<vcl::StringList>();
    if (const TppComponentClassRow *row = ppFindComponentClassRow(QStringLiteral("TppSubReport"))) {
        SetCacheRecordSize(row->CacheRecordSize);
        SetDrawCommandClass(nullptr);
        SetDefaultPropName(QLatin1String(row->DefaultPropName));
        SetDefaultPropEditType(row->DefaultPropEditType);
    }
    TppPrintable::SetParentWidth(true);
    SetmmHeight(ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr, 19));
    SetStretch(true);
}

void TppSubReport::unhookPageEnds()
{
    // The engine may have gone first (its report freed).
    if (m_hookedEngine && vcl::Component::isAlive(m_hookedEngine, m_hookedEngineSerial))
        m_hookedEngine->UnhookPageEnd(this);
    m_hookedEngine = nullptr;
}

namespace {
/// A subreport whose child report runs (generateChildPage), by serial, and the child report it
/// left behind when a handler of that run freed it.
struct RunningChild
{
    int depth = 0;
    TppChildReport *orphan = nullptr;
    uint64_t orphanSerial = 0;
};
QHash<uint64_t, RunningChild> &runningChildren()
{
    static QHash<uint64_t, RunningChild> running;
    return running;
}
/// The child reports kept whole after a free until their run is back (by serial).
QSet<uint64_t> &heldChildren()
{
    static QSet<uint64_t> held;
    return held;
}

/// A child report freed while its run is on the stack below the freeing handler: its engine,
/// bands and pipelines' moves would go on in freed memory. Its subreport takes the free over.
bool takeOverChildFree(vcl::Object *aObject)
{
    if (runningChildren().isEmpty())
        return false;
    auto *report = dynamic_cast<TppChildReport *>(aObject);
    if (!report)
        return false;
    if (heldChildren().contains(report->serial()))
        return true;
    if (report->hasState(vcl::csDestroying))
        return false;
    auto *sub = dynamic_cast<TppSubReport *>(report->Parent());
    return sub && sub->TakeOverChildReportFree(report);
}

void freeHeldChild(TppChildReport *aReport)
{
    heldChildren().remove(aReport->serial());
    aReport->free();
}
} // namespace

void ppSubRptInitialize() { vcl::setFreeTakeOver(&takeOverChildFree); }

void ppSubRptFinalize() { vcl::setFreeTakeOver(nullptr); }

void TppSubReport::destroy()
{
    destroying();
    // Freed after its run ended on a page that has not ended yet, the section never hears that
    // page's end, nor does its band see it complete on the next: the run ends here, as that end
    // would have ended it, and the band goes on as after a section that ended. Left on, the band
    // would stop every later page as behind the section, and print its record again from the top.
    const bool endOwed = std::exchange(m_pageEndOwed, false);
    if (endOwed && m_pageEndsRun)
        if (TppCustomReport *parent = parentReport())
            parent->ExcludeEngineState(esSubReportContinue);
    // The engine the section hooked hears no more of it, also when the subreport goes with a
    // layout that left its report (a template loaded in its place).
    unhookPageEnds();
    if (m_printBehavior == pbSection && (m_sectionStarted || endOwed))
        leaveSectionUnderWay();
    hookDrillDown(false);
    if (m_drillDownComponent)
        RemoveNotify(m_drillDownComponent);
    m_drillDownComponent = nullptr;
    if (m_printerDevice) {
        m_printerDevice->free();
        m_printerDevice = nullptr;
    }
    if (TppChildReport *report = m_report) {
        SetReport(nullptr);
        // Freed by a handler its child report's run fired (its pipeline's OnNext): that run is on
        // the stack below, so the child report stays whole until the run is back in
        // generateChildPage, which frees it then; the run stops.
        if (runningChildren().contains(serial()))
            holdRunningChild(report);
        else
            report->free();
    }
    inherited::destroy();
    vcl::freeAndNil(m_expansions);
}

void TppSubReport::holdRunningChild(TppChildReport *aReport)
{
    RunningChild &running = runningChildren()[serial()];
    running.orphan = aReport;
    running.orphanSerial = aReport->serial();
    heldChildren().insert(aReport->serial());
    if (TppCustomEngine *engine = aReport->Engine()) {
        engine->GetLastCachedPage = nullptr;
        engine->SetCancelled(true);
    }
}

bool TppSubReport::TakeOverChildReportFree(TppChildReport *aReport)
{
    // Freed by a handler its own run fired (its pipeline's OnNext, a band's or a text's event):
    // the run is on the stack below, so the report leaves the subreport now, as one freed between
    // prints, and stays whole until the run is back in generateChildPage.
    if (!aReport || aReport != m_report || !runningChildren().contains(serial()))
        return false;
    TppChildReport *report = m_report;
    // What its free would do at once while it is still the subreport's: the report it prints in
    // owes its caches' reset, so that the next print starts afresh without it.
    report->ResetCaches();
    SetReport(nullptr);
    holdRunningChild(report);
    return true;
}

bool TppSubReport::childRunLeft(uint64_t aSerial)
{
    if (!vcl::Component::isAlive(this, aSerial))
        return true;
    if (m_report)
        return false;
    // The run freed the child report: the subreport shows nothing from here on, as one without a
    // child report, and a section it began is no longer under way.
    if (m_printBehavior == pbSection && m_sectionStarted)
        leaveSectionUnderWay();
    unhookPageEnds();
    m_complete = true;
    m_inProgress = false;
    SetOverFlow(false);
    SetSpaceUsed(0);
    return true;
}

void TppSubReport::leaveSectionsInBox(TppCustomReport *aReport)
{
    // The box holds one page of its child report and asks it for no other: a section in it (or
    // in a child report inside it) that waits for its fresh page, or goes on over pages, never
    // gets one. Left under way, it would keep every report above it beginning its pages bare for
    // it, without their page and group headers.
    walkSubReports(aReport, [](TppSubReport *aSub) {
        if (aSub->m_printBehavior != pbSection)
            return WalkStep::GoInto;
        if (aSub->m_sectionStarted)
            aSub->leaveSectionUnderWay();
        return WalkStep::PassBy;
    });
}

bool TppSubReport::walkSubReports(TppCustomReport *aReport, const std::function<WalkStep(TppSubReport *)> &aVisit)
{
    for (int i = 0; i < aReport->BandCount(); ++i) {
        TppBand *band = aReport->Bands(i);
        for (int j = 0; band && j < band->ObjectCount(); ++j) {
            auto *sub = dynamic_cast<TppSubReport *>(band->Objects(j));
            if (!sub || !sub->m_report)
                continue;
            const WalkStep step = aVisit(sub);
            if (step == WalkStep::Stop || (step == WalkStep::GoInto && walkSubReports(sub->m_report, aVisit)))
                return true;
        }
    }
    return false;
}

void TppSubReport::leaveSectionUnderWay()
{
    // Freed while the report prints (from a handler, its own pipeline's too), started and not
    // ended (waiting for its fresh page, or going on over its pages): its band and its report's
    // engine go on as after a section that ended. Left on, the next page would be begun bare for
    // a section that never comes, and the band would take the rest of each page it prints on as
    // behind a section. Another section under way (in another band, or beside it) keeps them.
    m_sectionStarted = false;
    m_awaitingPage = false;
    auto *band = dynamic_cast<TppCustomBand *>(Band());
    TppCustomReport *parent = parentReport();
    if (!band || !parent || !parent->Engine())
        return;
    // Beside it on the band, a section keeps them while it is under way or its page still to end.
    // One that ended before this one started keeps nothing: the band, left behind it, would be
    // printed again from its first component on the next page, its record twice.
    for (int i = 0; i < band->ObjectCount(); ++i)
        if (auto *other = dynamic_cast<TppSubReport *>(band->Objects(i));
            other && other != this && other->m_printBehavior == pbSection &&
            (other->m_sectionStarted || other->m_pageEndOwed))
            return;
    for (int i = 0; i < parent->BandCount(); ++i)
        if (auto *other = dynamic_cast<TppCustomBand *>(parent->Bands(i)); other && other != band && other->PrintingSection())
            return;
    band->SetPrintingSection(false);
    // The state went up to every report above this one. A section under way in another child
    // report below one of them (a drill-down's rows beside this child on the main report's band)
    // still waits for its fresh page or goes on over its pages: that report, and every report above
    // it, keep the state. Cleared there, the other section would take the page the band goes on
    // on as fresh and put its page over what the report already printed on it.
    const auto underWayBelow = [this](TppCustomReport *aReport) {
        return walkSubReports(aReport, [this](TppSubReport *aSub) {
            if (aSub == this)
                return WalkStep::PassBy;
            return aSub->m_printBehavior == pbSection && aSub->m_sectionStarted ? WalkStep::Stop : WalkStep::GoInto;
        });
    };
    for (TppCustomReport *report = parent; report; report = report->ParentReport()) {
        if (report != parent && underWayBelow(report))
            return;
        if (TppCustomEngine *engine = report->Engine())
            engine->ExcludeEngineState(esSubReportStart | esSubReportPrint);
    }
}

// ---- the child report ---------------------------------------------------------------------------------------

TppCustomReport *TppSubReport::ChildReport() const { return m_report; }

void TppSubReport::SetChildReport(TppCustomReport *aReport) { SetReport(dynamic_cast<TppChildReport *>(aReport)); }

TppCustomReport *TppSubReport::parentReport() const
{
    return Band() ? dynamic_cast<TppCustomReport *>(Band()->Report()) : nullptr;
}

TppCustomReport *TppSubReport::mainReport() const
{
    TppCustomReport *parent = parentReport();
    return parent ? parent->MainReport() : nullptr;
}

TppCustomEngine *TppSubReport::childEngine() const { return m_report ? m_report->Engine() : nullptr; }

void TppSubReport::resetChildEngine()
{
    // The busy mark only keeps the child engine from generating on its own; a reset is the
    // subreport's own doing.
    TppCustomEngine *engine = childEngine();
    engine->SetBusy(false);
    engine->Reset();
}

void TppSubReport::SetReport(TppChildReport *aReport)
{
    if (aReport == m_report)
        return;
    if (TppChildReport *old = m_report) {
        m_report = nullptr;
        RemoveNotify(old);
        old->SetParentReport(nullptr);
        if (old->Parent() == this)
            old->SetParent(nullptr);
        // The report the subreport prints in lost a part of its layout (the child report freed
        // between prints): its run, which holds the child report's state, starts afresh, as after
        // any change of layout.
        if (TppBand *band = Band())
            band->ResetReport();
    }
    m_report = aReport;
    if (!m_report)
        return;
    if (m_report->Parent() != this)
        m_report->SetParent(this);
    if (TppCustomReport *parent = parentReport())
        m_report->SetParentReport(parent);
    AddNotify(m_report);
    // The bands a child report makes when it has none follow the subreport's behaviour, also for
    // a child report read from a template (the set itself is not stored).
    updateDefaultBands();
    if (!isReadingOrLoading())
        if (TppCustomReport *parent = parentReport())
            m_report->SetLanguage(parent->Language());
}

void TppSubReport::updateDefaultBands()
{
    if (!m_report)
        return;
    if (m_printBehavior == pbChild)
        m_report->SetDefaultBands(bandBit(btTitle) | bandBit(btDetail) | bandBit(btSummary));
    else
        m_report->SetDefaultBands(bandBit(btHeader) | bandBit(btDetail) | bandBit(btFooter));
}

void TppSubReport::CreateReport(TppCustomReport *aMasterReport)
{
    if (!aMasterReport || m_report)
        return;
    vcl::Component *owner = aMasterReport->owner();
    auto *report = vcl::make<TppChildReport>(owner);
    report->setName(ppGetUniqueName(owner, QStringLiteral("ppChildReport"), report));
    SetReport(report);
    report->PrinterSetup()->assign(aMasterReport->PrinterSetup());
    report->SetReportDesigner(aMasterReport->ReportDesigner());
    report->SetUnits(Units());
    report->SetDataPipeline(DataPipeline());
}

void TppSubReport::CreatedInDesigner() { CreateReport(mainReport()); }

void TppSubReport::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    if (m_report)
        aProc(m_report);
}

void TppSubReport::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Older templates: read and dropped.
    aFiler.defineProperty(QStringLiteral("Caption"), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
}

// ---- properties -----------------------------------------------------------------------------------------------

void TppSubReport::designerUpdate()
{
    InvalidateDesignControl();
    if (Band() && !IsReportPrinting())
        Band()->SendDesignerMessage(PPM_REPORTPIPELINECHANGE, this);
}

void TppSubReport::SetPrintBehavior(TppPrintBehaviorType aValue)
{
    if (aValue == pbSection && Region())
        return;
    m_printBehavior = aValue;
    SetStretch(aValue == pbChild);
    if (isReadingOrLoading())
        return;
    if (aValue == pbFixed)
        SetmmStopPosition(0);
    if (aValue == pbSection) {
        SetDrillDownComponent(nullptr);
        inherited::SetShiftRelativeTo(nullptr);
        TppPrintable::SetParentWidth(true);
        SizeToParent();
    } else {
        m_newPrintJob = false;
        m_resetPageNo = false;
    }
    updateDefaultBands();
    PropertyChange();
    LayoutChanged();
}

void TppSubReport::SetNewPrintJob(bool aValue)
{
    m_newPrintJob = aValue;
    // A print job of its own only exists for a section: the section rules apply in full (outside
    // a region), so the subreport never ends up a half-made section.
    if (aValue && m_printBehavior != pbSection && !isReadingOrLoading()) {
        SetPrintBehavior(pbSection);
        if (m_printBehavior != pbSection)
            m_newPrintJob = false;
        else
            m_newPrintJob = true;
    }
    PropertyChange();
    LayoutChanged();
}

void TppSubReport::SetResetPageNo(bool aValue)
{
    if (m_printBehavior != pbSection && !isReadingOrLoading())
        return;
    m_resetPageNo = aValue;
    PropertyChange();
    LayoutChanged();
}

void TppSubReport::SetParentPrinterSetup(bool aValue)
{
    m_parentPrinterSetup = aValue;
    PropertyChange();
    // Through the child report's own setter: a page that differs from the child's makes it lay
    // out its pages anew, as any other change of its page does.
    if (aValue && m_report && !isReadingOrLoading())
        if (TppCustomReport *parent = parentReport())
            m_report->SetPrinterSetup(parent->PrinterSetup());
}

void TppSubReport::SetTraverseAllData(bool aValue)
{
    m_traverseAllData = aValue;
    if (!isReadingOrLoading())
        PropertyChange();
    LayoutChanged();
}

void TppSubReport::SetParentWidth(bool aValue)
{
    if (!aValue && m_printBehavior == pbSection && !isReadingOrLoading())
        return;
    inherited::SetParentWidth(aValue);
}

void TppSubReport::SetShiftRelativeTo(TppStretchable *aTarget)
{
    if (aTarget && m_printBehavior == pbSection && !isReadingOrLoading())
        return;
    inherited::SetShiftRelativeTo(aTarget);
}

void TppSubReport::LastShifterLeft()
{
    // A subreport writes no Stretch: its print behaviour gives it (a child report grows, a fixed
    // box keeps its height), and only a component shifted below it makes it grow besides. With the
    // last of those gone it prints as its behaviour says, as a template read gives it back.
    if (!hasState(vcl::csDestroying))
        SetStretch(m_printBehavior == pbChild);
}

void TppSubReport::SetRegion(TppComponent *aRegion)
{
    inherited::SetRegion(aRegion);
    if (Region() && m_printBehavior == pbSection)
        SetPrintBehavior(pbFixed);
}

void TppSubReport::SetBand(TppBand *aBand)
{
    inherited::SetBand(aBand);
    if (!m_report)
        return;
    TppCustomReport *parent = parentReport();
    if (parent && m_report->ParentReport() != parent)
        m_report->SetParentReport(parent);
    if (TppCustomReport *main = mainReport())
        m_report->SetReportDesigner(main->ReportDesigner());
}

void TppSubReport::SetDataPipeline(TppDataPipeline *aPipeline)
{
    if (aPipeline == DataPipeline())
        return;
    inherited::SetDataPipeline(aPipeline);
    designerUpdate();
    if (m_report)
        m_report->SetDataPipeline(aPipeline);
}

void TppSubReport::SetUserName(const QString &aUserName)
{
    inherited::SetUserName(aUserName);
    designerUpdate();
}

QString TppSubReport::GetCaption() const
{
    TppDataPipeline *pipeline = DataPipeline();
    return GetUserName() + QStringLiteral(": ") +
           (pipeline ? pipeline->GetUserName() : QStringLiteral("No Data Pipeline Assigned"));
}

TppComponent *TppSubReport::GetDrillDownComponent() const
{
    if (m_drillDownComponent && !hasState(vcl::csWriting) && m_drillDownComponent->Band() != Band())
        const_cast<TppSubReport *>(this)->SetDrillDownComponent(nullptr);
    return m_drillDownComponent;
}

void TppSubReport::SetDrillDownComponent(TppComponent *aComponent)
{
    // Only a child subreport takes a drill-down; one made fixed afterwards keeps it, and is read
    // back with it, whatever behaviour was read before the reference was resolved.
    if (aComponent && m_printBehavior != pbChild && !isReadingOrLoading())
        return;
    if (aComponent == this)
        return;
    // The other subreports whose drill-down component aComponent is, in whatever band or report
    // they sit: a subreport links itself with its drill-down component, so the component's links
    // name them all. Their drill-downs are read as they stand: asking them (GetDrillDownComponent)
    // would clear one that sits in another band than they do.
    const auto othersOpenedBy = [this](TppComponent *aDrillDown) {
        QList<TppSubReport *> others;
        for (int i = 0; i < aDrillDown->GetNotifyLinkCount(); ++i)
            if (auto *other = dynamic_cast<TppSubReport *>(aDrillDown->GetNotifyLink(i));
                other && other != this && other->m_drillDownComponent == aDrillDown)
                others.append(other);
        return others;
    };
    // One drill-down component serves one subreport. A subreport read in beside the one that uses
    // it (a pasted copy) goes without, wherever the two are; one the user gives it takes it from
    // the other.
    if (aComponent && isReadingOrLoading() && !othersOpenedBy(aComponent).isEmpty())
        aComponent = nullptr;
    if (m_drillDownComponent) {
        hookDrillDown(false);
        RemoveNotify(m_drillDownComponent);
    }
    m_drillDownComponent = aComponent;
    if (m_drillDownComponent) {
        AddNotify(m_drillDownComponent);
        for (TppSubReport *other : othersOpenedBy(aComponent))
            other->SetDrillDownComponent(nullptr);
    }
    PropertyChange();
    LayoutChanged();
}

void TppSubReport::SetExpandAll(bool aValue)
{
    m_expandAll = aValue;
    if (!isReadingOrLoading()) {
        m_expansions->clear();
        hookDrillDown(!aValue);
    }
    PropertyChange();
    LayoutChanged();
}

void TppSubReport::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation == ppopRemove) {
        if (aCommunicator == m_drillDownComponent) {
            m_drillDownComponent = nullptr;
            PropertyChange();
        }
        if (aCommunicator == m_report)
            m_report = nullptr;
    }
    if (hasState(vcl::csDestroying) || IsReportPrinting() || !(State() & ppcsDesignControls))
        return;
    if (aOperation == ppopRemove || aOperation == ppopDataChange || int(aOperation) == 3)
        designerUpdate();
}

void TppSubReport::RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName)
{
    if (m_report)
        m_report->RenameDataField(aPipeline, aOldName, aNewName);
}

void TppSubReport::ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName)
{
    if (m_report)
        m_report->ReplaceDataPipeline(aNewPipeline, aOldUserName);
}

void TppSubReport::GetDataPipelines(QList<TppDataPipeline *> &aList)
{
    if (m_report)
        m_report->GetDataPipelines(aList);
}

void TppSubReport::LanguageChanged()
{
    inherited::LanguageChanged();
    if (m_report)
        if (TppCustomReport *parent = parentReport())
            m_report->SetLanguage(parent->Language());
}

// ---- keys and drill-down ------------------------------------------------------------------------------------

QString TppSubReport::CurrentReportKey() const
{
    TppCustomReport *parent = parentReport();
    if (!parent || parent == mainReport())
        return {};
    QString key;
    parent->GetReportKey(key);
    return key;
}

QString TppSubReport::CurrentExpansionKey() const
{
    return CurrentReportKey() + QStringLiteral("%1").arg(m_count, 8);
}

bool TppSubReport::HasDrillDown() const { return m_drillDownComponent && m_printBehavior != pbSection; }

bool TppSubReport::DrillDownExpanded() const
{
    // Without a drill-down there is nothing to expand: scripts asking an instance whether it was
    // expanded get no.
    if (!HasDrillDown())
        return false;
    return m_expandAll || m_expansions->indexOf(CurrentExpansionKey()) >= 0;
}

bool TppSubReport::Collapsed() const { return HasDrillDown() && !DrillDownExpanded(); }

bool TppSubReport::LaysOutNothing() const
{
    // Nor does a section its band's reprint leaves out, or one not started yet whose child finds
    // nothing to print: neither hands a page over. A child printing in its band's flow that finds
    // nothing prints nothing either, nor does a fixed box going over all its data: below a page's
    // bottom (after a section that took the page) it sends its band on to no fresh page of its own.
    const bool flows = m_printBehavior == pbChild || (m_printBehavior == pbFixed && m_traverseAllData);
    return (flows && Collapsed()) || sectionLeftOutOfReprint() ||
           (m_printBehavior == pbSection && !m_sectionStarted && childFindsNoData()) ||
           (flows && !OverFlow() && childFindsNoData()) || m_showsNothingOfItsData;
}

bool TppSubReport::ShowsNothingOnAFreshPage()
{
    // A fixed box going over all its data is as tall on every page: a first record that a fresh
    // box of its size cannot hold is on no page (its run would end there, the box empty). Its band,
    // behind a section of it that took the page or where the box finds no room at the page's
    // foot, would go on to a page of the report's own for the box alone, which would hold nothing
    // of the record. The box shows nothing there as here: its run ends here, and its band with it.
    if (m_showsNothingOfItsData)
        return true;
    if (!traversesAllInItsBox() || !m_report || m_inProgress || OverFlow() || Collapsed())
        return false;
    TppCustomEngine *engine = childEngine();
    TppPageDef *pageDef = engine->Page()->PageDef();
    if (!pageDef)
        return false;
    TppCustomReport *parent = parentReport();
    if (parent)
        engine->Page()->setPrinterSetup(parent->PrinterSetup());
    // The room the box gives its child on a page with room for it: its height, less the space it
    // keeps below it.
    pageDef->setmmWidth(mmWidth());
    pageDef->setmmHeight(std::max(0, mmHeight() - mmBottomOffset()));
    pageDef->setmmMarginLeft(0);
    pageDef->setmmMarginRight(0);
    pageDef->setmmMarginTop(0);
    pageDef->setmmMarginBottom(0);
    m_pageRequested = 1;
    resetChildEngine();
    const uint64_t serial = this->serial();
    {
        const LentPrinterSetup lent(m_report, parent ? parent->PrinterSetup() : nullptr);
        generateChildPage();
    }
    if (!vcl::Component::isAlive(this, serial) || !m_report)
        return false;
    bool shows = false;
    for (int i = 0; i < engine->Page()->GetDrawCommandCount() && !shows; ++i)
        shows = showsInBox(engine->Page()->GetDrawCommand(i));
    // The run, where the box shows something, starts afresh where the box gets its room: a section
    // its rows began in this look ahead waits for no page. Left under way, the report's next page
    // would be begun bare for it, without the report's page header.
    leaveSectionsInBox(m_report);
    if (!vcl::Component::isAlive(this, serial))
        return false;
    resetChildEngine();
    m_showsNothingOfItsData = !shows;
    return m_showsNothingOfItsData;
}

bool TppSubReport::sectionLeftOutOfReprint() const
{
    if (m_printBehavior != pbSection || m_sectionStarted || OverFlow())
        return false;
    auto *header = dynamic_cast<TppGroupHeaderBand *>(Band());
    const bool everyPage = dynamic_cast<TppPageBand *>(Band()) || dynamic_cast<TppPageStyle *>(Band()) ||
                           dynamic_cast<TppColumnHeaderBand *>(Band());
    if ((header && header->Reprinting()) || (everyPage && m_count > 0))
        return true;
    // So is one in the rows of a child report whose subreport prints in a group header reprinted:
    // the child starts again with the header, and with it the section, page after page.
    for (const TppSubReport *host = hostOf(this); host; host = hostOf(host))
        if (auto *hostHeader = dynamic_cast<TppGroupHeaderBand *>(host->Band()); hostHeader && hostHeader->Reprinting())
            return true;
    return false;
}

const TppSubReport *TppSubReport::hostOf(const TppSubReport *aSub)
{
    TppBand *band = aSub->Band();
    auto *child = band ? dynamic_cast<TppChildReport *>(band->Report()) : nullptr;
    return child ? dynamic_cast<const TppSubReport *>(child->SubReport()) : nullptr;
}

bool TppSubReport::ChildPageAsRoomyAsItGets() const
{
    // A box (fixed, or over all its data) is the child's page, as tall on every page; a section
    // has pages of its own. The bands printed on every page give a child the same room on each.
    TppBand *band = Band();
    // But the page header below the title on the report's first page: it has less room there than
    // at every later page's top, where it goes whole when its rows find too little.
    if (auto *header = dynamic_cast<TppHeaderBand *>(band); m_printBehavior == pbChild && header && header->Engine() &&
                                                            header->Engine()->AbsolutePageNo() == 1 &&
                                                            !header->PageAsFreshAsItGets())
        return false;
    if (m_printBehavior != pbChild || !band || dynamic_cast<TppPageBand *>(band) ||
        dynamic_cast<TppColumnFooterBand *>(band) || dynamic_cast<TppColumnHeaderBand *>(band) ||
        dynamic_cast<TppPageStyle *>(band))
        return true;
    return NoLaterPageHasMoreRoom();
}

int TppSubReport::ExpansionCount() const { return m_expansions->count(); }

void TppSubReport::hookDrillDown(bool aHook)
{
    if (!m_drillDownComponent)
        return;
    if (!aHook) {
        m_drillDownComponent->OnDrawCommandCreate.clear();
        m_drillDownComponent->OnDrawCommandClick.clear();
        return;
    }
    m_drillDownComponent->OnDrawCommandCreate.bind(
        [this](vcl::Object *, vcl::Object *aCommand) { drillDownCommandCreated(aCommand); });
    m_drillDownComponent->OnDrawCommandClick.bind(
        [this](vcl::Object *, vcl::Object *aCommand) { drillDownCommandClicked(aCommand); });
}

void TppSubReport::drillDownCommandCreated(vcl::Object *aDrawCommand)
{
    auto *command = dynamic_cast<TppDrawCommand *>(aDrawCommand);
    if (!command)
        return;
    const QString key = CurrentExpansionKey();
    command->setExpansionKey(key);
    // The caption shows where its printing's band began, which may be pages before the child
    // report is laid out (a section beside it in the band took the pages between): a click there
    // changes how those pages end, so they are made again as well, not taken from the state they
    // saved with the other expansion.
    if (TppCustomReport *main = mainReport(); main && main->Engine())
        notePrintingPage(key, main->Engine()->AbsolutePageNo());
}

void TppSubReport::notePrintingPage(const QString &aKey, int aPageNo)
{
    if (aPageNo <= 0)
        return;
    if (const auto noted = m_printingPages.constFind(aKey); noted == m_printingPages.cend() || *noted > aPageNo)
        m_printingPages.insert(aKey, aPageNo);
}

void TppSubReport::drillDownCommandClicked(vcl::Object *aDrawCommand)
{
    auto *command = dynamic_cast<TppDrawCommand *>(aDrawCommand);
    TppCustomReport *main = mainReport();
    if (!command || !main || main->Printing())
        return;
    const QString key = command->ExpansionKey();
    const int index = m_expansions->indexOf(key);
    if (index >= 0)
        m_expansions->deleteAt(index);
    else
        m_expansions->add(key);
    command->setRedrawPage(true);
    // The pages the publisher keeps were made with the old expansion: the clicked page and every
    // page after it change, and so may the page count the earlier ones carry.
    if (TppPublisher *publisher = main->Publisher())
        publisher->ClearPages();
    if (main->PassSetting() == psTwoPass) {
        main->ResetCaches();
        main->Engine()->Reset();
    } else if (auto *report = dynamic_cast<TppReport *>(main)) {
        int pageNo = command->Page() ? command->Page()->AbsolutePageNo() : 1;
        pageNo = std::min(pageNo, m_printingPages.value(key, pageNo));
        report->ResetToPage(qMax(pageNo, 1));
    }
}

// ---- generation --------------------------------------------------------------------------------------------

void TppSubReport::BeforeFirstGeneration()
{
    inherited::BeforeFirstGeneration();
    m_lastChildPage = 0;
    if (!m_report)
        return;
    m_report->SetPrintingAsSubReport(true);
    TppCustomEngine *engine = childEngine();
    // The child engine generates only the page it is asked for; the parent's page-state cache
    // keeps the subreport's state, the child keeps none of its own.
    engine->GetLastCachedPage = [this](TppCustomEngine *, int &aPageNo) { aPageNo = m_lastChildPage; };
    engine->SavePageState = nullptr;
    engine->RestorePageState = nullptr;
    engine->ResetPageStates = nullptr;
    if (m_printBehavior != pbSection) {
        if (m_drillDownComponent && !m_expandAll)
            hookDrillDown(true);
    } else
        m_mainReportSection = parentReport() == mainReport();
    engine->ExcludeEngineState(0xFFFF);
    // The child engine starts its run when the first page is asked of it: only then does the
    // master pipeline stand on the record the child report belongs to.
    m_report->BeforeFirstGeneration();
}

void TppSubReport::forgetSectionsBelow(TppCustomReport *aReport)
{
    for (int i = 0; i < aReport->BandCount(); ++i) {
        TppBand *band = aReport->Bands(i);
        for (int j = 0; band && j < band->ObjectCount(); ++j)
            if (auto *sub = dynamic_cast<TppSubReport *>(band->Objects(j)); sub && sub->m_report) {
                sub->sectionReset(sub->m_printBehavior == pbSection);
                forgetSectionsBelow(sub->m_report);
            }
    }
}

void TppSubReport::sectionReset(bool aAllSectionsTest)
{
    m_sectionStarted = false;
    m_awaitingPage = false;
    m_childEnded = false;
    m_sectionPagePending = false;
    m_runEndsWithPage = false;
    m_pageEndOwed = false;
    m_pageEndsRun = false;
    m_complete = false;
    m_pageRequested = 1;
    m_childPageCount = 0;
    m_inProgress = false;
    if (!aAllSectionsTest)
        return;
    m_allSections = true;
    if (TppBand *band = Band())
        for (int i = 0; i < band->ObjectCount(); ++i) {
            auto *sub = dynamic_cast<TppSubReport *>(band->Objects(i));
            if (!sub || sub->m_printBehavior != pbSection)
                m_allSections = false;
        }
}

bool TppSubReport::pageFreshForSection(const TppCustomEngine *aParentEngine) const
{
    // Nothing of the band has printed here, nor anything else of the page's body. A column after
    // the page's first is never fresh: the section's page takes the place of the whole page, the
    // earlier columns with it. Nor is a page another section took, also where that puts no
    // content on it (the page style's): this section's page would take its place, and the
    // other's rows be lost. Nor is the page holding the title, whatever band holds the section:
    // the title prints once, on that page, and would go with the section's page onto none.
    auto *layout = dynamic_cast<const TppBandLayoutIntf *>(Band());
    const TppCustomReport *main = mainReport();
    const bool title = main && main->Engine() && main->Engine()->PageHoldsTitle();
    return !(layout && layout->SpaceUsed() > 0) && !aParentEngine->GetPageHasContent() && !aParentEngine->PageHandedOver() &&
           aParentEngine->CurrentColumn() <= 1 && !othersPrintHere() && !title;
}

bool TppSubReport::TakesPagesOfItsOwn() const
{
    if (m_printBehavior != pbSection)
        return false;
    // Behind what its band left unfinished on this page, a section not started yet is refused its
    // place as any component: the band goes on on a page of the report's own, where that prints
    // first, and the section starts after it.
    if (m_sectionStarted)
        return true;
    auto *layout = dynamic_cast<const TppBandLayoutIntf *>(Band());
    return !(layout && layout->LeftUnfinished());
}

bool TppSubReport::childFindsNoData() const
{
    // The pipeline of a detail linked to its master knows whether the master's record has rows.
    if (!m_report || !m_report->NoDataBehaviors().contains(ndBlankPage))
        return false;
    const TppDataPipeline *pipeline = m_report->DataPipeline();
    return pipeline && pipeline->GetActive() && pipeline->NoRecords();
}

bool TppSubReport::othersPrintHere() const
{
    // The page style lies behind the page: what it holds beside the section leaves the page fresh
    // (on every page it is the first to print, so a section waiting for a page without it would
    // leave an empty page behind, and wait on it again).
    if (m_allSections || dynamic_cast<TppPageStyle *>(Band()))
        return false;
    // What the band printed on an earlier page before it went on here is done: this page stays
    // fresh for the section. What comes after the section prints after it, on the page where the
    // band goes on; so does what stands before it in the band's order but generates after it (a
    // child report beside a section that did not fit where the band began).
    TppBand *band = Band();
    auto *custom = dynamic_cast<TppCustomBand *>(band);
    for (int i = 0; band && i < band->ObjectCount() && band->Objects(i) != this; ++i) {
        auto *component = dynamic_cast<TppPrintable *>(band->Objects(i));
        auto *sub = dynamic_cast<TppSubReport *>(component);
        if (component && !(sub && sub->m_printBehavior == pbSection) && component->Visible() &&
            component->DrawComponent() && !(custom && custom->WentOnWithout(band->Objects(i))))
            return true;
    }
    return false;
}

void TppSubReport::Init()
{
    inherited::Init();
    // A cancelled print leaves the section's job behind; the new run starts its own.
    endOwnPrintJob();
    sectionReset(m_printBehavior == pbSection);
    // On the main report's band, before its run started, this begins a new run: the sections in
    // its child's rows, at any depth, begin theirs only as their own report starts, and until then
    // still show as under way where the run before left them (a row's section waiting for the page
    // after the last one shown). Taken for one under way, such a section keeps a section of the
    // title or header from giving the page back once it ends, and the report's bands end the page
    // where they would go on in the next column.
    if (TppCustomReport *parent = parentReport(); m_report && parent && parent == mainReport() && parent->Engine() &&
                                                  !(parent->Engine()->EngineState() & esRunStarted))
        forgetSectionsBelow(m_report);
    // A section starts over from its first page: its child report too, also where it never
    // ended (the page style cuts what it holds and starts it whole on the next page). Left where
    // it stood, a page made again would go on with the rows after the cut.
    if (m_printBehavior == pbSection && childEngine())
        resetChildEngine();
}

void TppSubReport::StartBandPrint()
{
    inherited::StartBandPrint();
    m_generated = false;
    m_showsNothingOfItsData = false;
    if (traversesAllInItsBox()) {
        // Until the band has its place on this page, the subreport stops where it would on a band
        // at the top of the page.
        TppCustomReport *parent = parentReport();
        const int topMargin = parent && parent->GetPageDef() ? parent->GetPageDef()->mmMarginTop() : 0;
        m_mmPrintStop = mmTop() + mmHeight() + topMargin;
    }
}

void TppSubReport::Generate()
{
    // The child report runs down to the subreport's own bottom edge on every page: the band knows
    // its top on this page only now, after it found its room (before, it held the last print's).
    // A band going on part-way places the box as far up as it moved what it still holds, and so
    // does one running over from such a print where the box goes on.
    if (traversesAllInItsBox())
        if (TppBandLayoutIntf *layout = dynamic_cast<TppBandLayoutIntf *>(Band()))
            m_mmPrintStop = layout->PrintRect().top() + mmTop() - ShiftOnBand() + mmHeight();
    inherited::Generate();
}

void TppSubReport::EndBandPrint()
{
    inherited::EndBandPrint();
    // A printing is counted once its band's record is done: a band tried at a page or column foot
    // and sent on, or one going on over pages (a memo beside running over), prints its record again
    // or further on the next page, where the record's drill-down key must still name it.
    if (m_printBehavior != pbSection && m_generated && m_complete)
        m_printingEnded = true;
    const auto *layout = dynamic_cast<TppBandLayoutIntf *>(Band());
    if (m_printingEnded && !(layout && (layout->OverFlow() || layout->PartialGeneration()))) {
        ++m_count;
        m_printingEnded = false;
        m_printingBegunOnPage = 0;
    }
    m_mmPrintStop = 0;
}

int TppSubReport::mmStopPositionInPrint() const
{
    return traversesAllInItsBox() && m_mmPrintStop != 0 ? m_mmPrintStop : mmStopPosition();
}

bool TppSubReport::GrowsStaticBand() const
{
    // Laid out in the rest of the page below its band's top, a child report's rows would
    // otherwise print over the bands after a band that keeps its height (a detail band filling
    // its columns left to right, which cannot grow), and what the page does not hold would be on
    // no page. The page footer and the column footer keep their room at the page's foot, and the
    // page style lies behind the page: their child shows what of it that room holds.
    TppBand *band = Band();
    if (m_printBehavior != pbChild || !Stretch() || Region() || !band || ppBandGrowsInPrint(band))
        return false;
    return !dynamic_cast<TppFooterBand *>(band) && !dynamic_cast<TppColumnFooterBand *>(band) &&
           !dynamic_cast<TppPageStyle *>(band);
}

void TppSubReport::LayoutContent()
{
    if (!m_report) {
        SetSpaceUsed(0);
        SetOverFlow(false);
        return;
    }
    // A section in a band that prints again on later pages prints once: in a group header at its
    // group's break (the header's reprints on the group's later pages or columns leave it out), in
    // the page header, footer, page style or column header on the first page it reaches (the
    // column header prints again at every column's top, before the column's first record: it
    // holds no record of its own for the section to go with). Started again in each
    // reprint, it would take every page after its own over, and the report would never get past
    // it.
    if (sectionLeftOutOfReprint()) {
        SetSpaceUsed(0);
        return;
    }
    // A box over all its data in a group header runs that data once, from the group's break: the
    // header reprinted on the group's later pages or columns is the header again, its box empty
    // once the run is done. Started again there, the run would go over the record the group
    // stands on by then (the next record's rows under the group's header), and a box that goes on
    // over pages would hold the rest of the group off page after page.
    if (m_printBehavior == pbFixed && m_traverseAllData && !m_inProgress && !OverFlow())
        if (auto *header = dynamic_cast<TppGroupHeaderBand *>(Band()); header && header->Reprinting()) {
            SetSpaceUsed(0);
            return;
        }
    m_generated = true;
    // The page this printing began on: a click on its key made on a later page (the record sent on
    // from a page or column foot, or going on over pages) lays the report out again from there.
    // The earliest page it was tried on stays noted: a group kept together that this printing sent
    // on to the next page left the page it was tried on ending otherwise than it would without it,
    // and a click that opens or closes it there must make that page again as well.
    if (m_printingBegunOnPage == 0)
        if (TppCustomReport *main = mainReport(); main && main->Engine()) {
            m_printingBegunOnPage = main->Engine()->AbsolutePageNo();
            notePrintingPage(CurrentExpansionKey(), m_printingBegunOnPage);
        }
    // A box that shows nothing of its data on any page ends its run here, empty.
    if (std::exchange(m_showsNothingOfItsData, false)) {
        resetChildEngine();
        m_complete = true;
        SetOverFlow(false);
        SetSpaceUsed(0);
        return;
    }
    // While the child report lays out its pages it is the main report's active report, so that a
    // cancel of the print reaches its engine.
    auto *main = dynamic_cast<TppReport *>(m_report->MainReport());
    TppCustomReport *const previous = main ? main->ActiveReport() : nullptr;
    if (main)
        main->SetActiveReport(m_report);
    const auto restore = qScopeGuard([main, previous] {
        if (main)
            main->SetActiveReport(previous == main ? nullptr : previous);
    });
    if (m_printBehavior == pbChild || (m_printBehavior == pbFixed && m_traverseAllData))
        childStep();
    else if (m_printBehavior == pbFixed)
        fixedStep();
    else
        sectionStep();
}

void TppSubReport::generateChildPage()
{
    TppCustomEngine *engine = childEngine();
    auto *request = vcl::make<TppPageRequest>(nullptr);
    // The request is the subreport's, whether the child engine was cancelled meanwhile or stopped
    // the run with an error.
    const auto freeRequest = qScopeGuard([request] { request->free(); });
    request->setPageSetting(psSinglePage);
    request->setPageRequested(m_pageRequested);
    engine->SetBusy(false);
    // The run's handlers may free this subreport (see destroy): it is done with then, and so is
    // the child report it left, once the run is back here.
    const uint64_t serial = this->serial();
    ++runningChildren()[serial].depth;
    const auto leave = qScopeGuard([serial] {
        RunningChild &running = runningChildren()[serial];
        if (--running.depth > 0)
            return;
        const RunningChild left = runningChildren().take(serial);
        if (left.orphan && vcl::Component::isAlive(left.orphan, left.orphanSerial))
            freeHeldChild(left.orphan);
    });
    engine->RequestPages(request);
    if (!vcl::Component::isAlive(this, serial) || !m_report)
        return;
    if (engine->Cancelled())
        resetChildEngine();
    else
        engine->SetBusy(true);
}

void TppSubReport::continueChildRun()
{
    // The child engine keeps no page state of its own: whatever page of the parent was made last
    // (a page made again from the cache, where an earlier child ran to its end) left it its state.
    // The run going on here is the one the subreport's state says: not ended, its pages not all
    // counted, or a request for its next page would be held to the count of a run that ended.
    TppCustomEngine *engine = childEngine();
    engine->SetLastPage(m_childEnded);
    engine->SetAbsolutePageCount(m_childPageCount);
    if (!m_childEnded)
        engine->SetPageCountKnown(false);
}

void TppSubReport::saveChildEnded()
{
    TppCustomEngine *engine = childEngine();
    m_childEnded = engine->LastPage() && engine->DonePrinting();
}

void TppSubReport::childStep()
{
    TppCustomEngine *engine = childEngine();
    if (!m_inProgress && OverFlow() && !KeptTogether())
        return;
    if (Collapsed()) {
        resetChildEngine();
        m_complete = true;
        SetOverFlow(false);
        SetSpaceUsed(0);
        return;
    }
    TppCustomReport *parent = parentReport();
    if (parent)
        engine->Page()->setPrinterSetup(parent->PrinterSetup());
    // The child's page is the rest of the parent page below the subreport, as wide as it is. In a
    // band that keeps its height it ends where the band's room ends: the column footer's room is
    // its band, above the page footer, and a child that does not grow its band ends at the band's
    // bottom, not over the bands below it. The page style lies behind the whole page, and the page
    // footer's room reaches the page's foot: their child shows what of it the page holds.
    if (TppPageDef *pageDef = engine->Page()->PageDef()) {
        const QRect box = PrintRect();
        int roomBottom = PageBottom();
        auto *band = dynamic_cast<TppCustomBand *>(Band());
        if (band && !HasDynamicHeight() && !dynamic_cast<TppPageStyle *>(band)) {
            const QRect bandBox = band->PrintRect();
            roomBottom = std::min(roomBottom, bandBox.top() + bandBox.height());
        }
        pageDef->setmmWidth(box.width());
        pageDef->setmmHeight(qMax(0, roomBottom - PrintTop()));
        pageDef->setmmMarginLeft(0);
        pageDef->setmmMarginRight(0);
        pageDef->setmmMarginTop(0);
        pageDef->setmmMarginBottom(0);
    }
    if (!m_inProgress) {
        m_inProgress = true;
        m_childEnded = false;
        m_complete = false;
        m_pageRequested = 1;
        m_childPageCount = 1;
        m_lastChildPage = 0;
        resetChildEngine();
    } else {
        continueChildRun();
    }
    // A box over all its data cut at the page's foot gives its child less room than its own.
    const int childRoom = engine->Page()->PageDef() ? engine->Page()->PageDef()->mmHeight() : 0;
    const bool cutByPage = traversesAllInItsBox() && childRoom < mmHeight() - mmBottomOffset();
    // Kept together is a run that starts where it can print whole. One that placed rows on an
    // earlier page (it did not fit whole where it started, or the box holds a page of it only) is
    // split already: given up here it would start again, its first rows printed twice.
    const bool keepTogether = m_pageRequested == 1 && IsKeepTogetherNeeded();
    const uint64_t serial = this->serial();
    {
        // The child report lays its page out in the parent's page, on the parent's page setup:
        // it has that setup while its page is made, and its own (which its template keeps, and
        // which ParentPrinterSetup off keeps apart) again afterwards.
        const LentPrinterSetup lent(m_report, parent ? parent->PrinterSetup() : nullptr);
        generateChildPage();
    }
    if (childRunLeft(serial))
        return;
    if (HasDynamicHeight()) {
        // The request is served after every page; the report is finished only on its last page.
        m_complete = engine->LastPage();
        SetOverFlow(!m_complete);
        SetSpaceUsed(engine->UsedHeight());
    } else {
        m_complete = true;
        SetOverFlow(false);
        SetSpaceUsed(mmHeight());
    }
    // Cut at the page's foot where no later page gives it more room, a box over all its data that
    // shows none of its rows there and ends its run leaves what it still held on no page: the run
    // stops with the never-fits message naming its band, as a cut band that leaves out everything
    // it made does, rather than printing on without those rows.
    if (cutByPage && m_complete && NoLaterPageHasMoreRoom()) {
        bool shows = false;
        for (int i = 0; i < engine->Page()->GetDrawCommandCount() && !shows; ++i)
            shows = showsInBox(engine->Page()->GetDrawCommand(i));
        if (!shows)
            if (auto *band = dynamic_cast<TppCustomBand *>(Band()); band && band->Engine())
                band->Engine()->StopNeverFits(band);
    }
    // A page that placed nothing (no room for a row here) is made again on the next page: the
    // pages before it stay made, or the child engine, asked for a page past the first with none
    // made, would make its first page again and again without ever reaching it.
    if (SpaceUsed() <= 0)
        m_lastChildPage = std::max(0, m_pageRequested - 1);
    else {
        if (OverFlow()) {
            if (keepTogether) {
                SetKeptTogether(true);
                SetSpaceUsed(0);
                m_inProgress = false;
                // Given up, the run starts again on the next page: a section its rows began here
                // waits for no page. Left under way, the next page would be begun bare for it,
                // without the report's page header.
                leaveSectionsInBox(m_report);
                return;
            }
            ++m_pageRequested;
            m_lastChildPage = m_report->Engine()->AbsolutePageNo();
        }
        m_childPageCount = m_report->Engine()->AbsolutePageCount();
    }
    saveChildEnded();
    if (m_complete)
        m_inProgress = false;
    if (!OverFlow() && KeepTogether() && KeptTogether())
        SetKeptTogether(false);
}

bool TppSubReport::TopOnlyWhereItShows() const
{
    return m_printBehavior == pbFixed && !m_traverseAllData && ShifterCount() == 0;
}

void TppSubReport::fixedStep()
{
    TppCustomEngine *engine = childEngine();
    if (TppCustomReport *parent = parentReport())
        engine->Page()->setPrinterSetup(parent->PrinterSetup());
    if (PageBottom() - PrintTop() < mmHeight()) {
        SetOverFlow(true);
        SetSpaceUsed(0);
        return;
    }
    if (TppPageDef *pageDef = engine->Page()->PageDef()) {
        pageDef->setmmWidth(mmWidth());
        pageDef->setmmHeight(mmHeight());
        pageDef->setmmMarginLeft(0);
        pageDef->setmmMarginRight(0);
        pageDef->setmmMarginTop(0);
        pageDef->setmmMarginBottom(0);
    }
    m_pageRequested = 1;
    m_lastChildPage = 0;
    m_childPageCount = 1;
    resetChildEngine();
    const uint64_t serial = this->serial();
    generateChildPage();
    if (childRunLeft(serial))
        return;
    m_complete = true;
    SetOverFlow(false);
    SetSpaceUsed(mmHeight());
    saveChildEnded();
    leaveSectionsInBox(m_report);
    if (!vcl::Component::isAlive(this, serial))
        return;
    // On a page begun bare for a section of its band, the box that shows something makes the
    // page the report's own: it gets its top, and the box moves down below it with its band. One
    // that shows nothing takes no room there and leaves the page to the section: a page holding
    // only the report's frame around an empty box would be no page of the report.
    if (TppBandLayoutIntf *band = dynamic_cast<TppBandLayoutIntf *>(Band()); band && TopOnlyWhereItShows() && band->OnPageBareForSection()) {
        TppPage *childPage = engine->Page();
        bool shows = false;
        for (int i = 0; i < childPage->GetDrawCommandCount() && !shows; ++i)
            shows = showsInBox(childPage->GetDrawCommand(i));
        if (!shows)
            SetSpaceUsed(0);
        else
            band->GiveSectionPageItsTop();
    }
}

void TppSubReport::sectionStep()
{
    TppCustomEngine *engine = childEngine();
    TppCustomReport *parent = parentReport();
    TppCustomReport *main = mainReport();
    if (!parent || !main)
        return;
    TppCustomEngine *parentEngine = parent->Engine();
    TppCustomEngine *mainEngine = main->Engine();
    SetSpaceUsed(0);
    // The section's pages are out; what is placed below it (its shifters) prints now, on the
    // report's page where the band goes on.
    if (!m_sectionStarted && OverFlow()) {
        SetOverFlow(false);
        if (auto *band = dynamic_cast<TppCustomBand *>(Band()))
            band->SetPrintingSection(false);
        return;
    }
    // A section started on an earlier page waits for a fresh one: another section of the band that
    // took this page (one that did not fit where the band began, and so came to it first) keeps
    // it, and this one takes the next; printing here would put its page over the other's.
    if (m_sectionStarted && m_pageRequested == 1 && parentEngine->PageHandedOver()) {
        SetOverFlow(true);
        return;
    }
    // A started section waits for a fresh page, which the engine begins bare for it as long as
    // its note of the waiting section stands. That note is shared with the other sections: one in
    // the page style going on meanwhile cleared it, and the page the band came to was begun as any
    // page of the report's, the band printing onto it. The section looks at that page as it did
    // where it began, and waits again where it is not fresh.
    if (m_sectionStarted && m_awaitingPage && !(parentEngine->EngineState() & esSubReportStart)) {
        parent->IncludeEngineState(esSubReportStart);
        if (!pageFreshForSection(parentEngine))
            return;
    }
    // The section's run for this record begins on this page: tried in place, or on the fresh page
    // it waited for.
    const bool runBegins = m_awaitingPage || !m_sectionStarted;
    m_awaitingPage = false;
    bool triedInPlace = false;
    // The band may already stand behind an earlier section of its own, which took this page.
    bool bandBehindAnotherSection = false;
    if (!m_sectionStarted) {
        m_sectionStarted = true;
        SetOverFlow(true);
        for (int i = 0; i < m_report->GroupCount(); ++i)
            if (TppGroup *group = m_report->Groups(i); group->NewPage())
                if (auto *header = dynamic_cast<TppGroupHeaderBand *>(group->HeaderBand()))
                    header->SetAlreadyPageBreak(true);
        m_inProgress = mainEngine->AbsolutePageNo() == 0 || mainEngine->AbsolutePageNo() > mainEngine->LastCachedPage();
        m_complete = false;
        parent->IncludeEngineState(esSubReportStart);
        auto *band = dynamic_cast<TppCustomBand *>(Band());
        bandBehindAnotherSection = band && band->PrintingSection();
        if (band)
            band->SetPrintingSection(true);
        // A section starts on a fresh page of its own. One whose child finds nothing to print
        // hands no page over: it takes no fresh page either, which would hold nothing but the
        // report's frame (and the group headers printed again there). It prints nothing here.
        if (!pageFreshForSection(parentEngine)) {
            if (!childFindsNoData()) {
                m_awaitingPage = true;
                return;
            }
            triedInPlace = true;
        }
        if (main->Engine()->AbsolutePageNo() == 1 && main->Engine()->AbsolutePageCount() > 1)
            m_inProgress = false;
    }
    if (m_inProgress) {
        m_inProgress = false;
        m_pageRequested = 1;
        m_childPageCount = 0;
        m_lastChildPage = 0;
        m_childEnded = false;
        m_complete = false;
        m_runRecord = parentRecords();
        resetChildEngine();
    } else {
        // On a page made again the child engine stands wherever the page made last left it: in
        // the middle of another record's run, where that page was a section's first of several.
        // Gone on from there, a record without rows would print that run's rows in place, and
        // send the report's next records to a page of their own.
        // The record the run is for is noted here too: pages after this one may be made afresh
        // (a handler freed an object, and the pages after it are counted again), and the section
        // going on there would be taken for the run of the record it printed last, making its
        // pages again, and stopped as one that never ends.
        if (runBegins) {
            resetChildEngine();
            m_runRecord = parentRecords();
        }
        continueChildRun();
    }
    // The section's state goes through its report to every report above it, up to the main
    // report: the page the section prints is the main report's page, whichever child report holds
    // the section, and each engine on the way begins its next page bare for it, and after it
    // gives the page back, its own again (with the group headers printed again).
    parent->ExcludeEngineState(esSubReportStart);
    parent->IncludeEngineState(esSubReportPrint);
    if (auto *band = dynamic_cast<TppCustomBand *>(Band()))
        band->SetPrintingSection(true);
    engine->Page()->setPrinterSetup(m_report->PrinterSetup());
    const int sectionPageNo = m_pageRequested;
    // Given back from the page's record: once a first pass has ended the section, the count of its
    // pages, which the child engine starting again at its first page does not know.
    const int knownPageCount = m_childPageCount;
    const uint64_t serial = this->serial();
    const void *sectionKey = this;
    const std::vector<int> runRecord = m_runRecord;
    generateChildPage();
    // The section went on by a page, whatever the band that holds it does on this one; its child
    // engine watches its own pages for a section that never ends. The report's engine tells a page
    // made again for the same record from one going on (see NoteSectionPage). A section its run's
    // handlers freed (its pipeline's OnNext) made its page all the same: left out, the page passed
    // for one moving nothing, and with the next section's first page the report stopped as one
    // whose detail never fits.
    mainEngine->NoteSectionPage(sectionKey, runRecord, sectionPageNo);
    if (childRunLeft(serial))
        return;

    // Tried on a page with content for finding no data, the child printed after all: its page
    // waits for a fresh page as any section's, and is made again there.
    if (triedInPlace && !(engine->LastPage() && engine->Page()->GetDrawCommandCount() == 0)) {
        parent->ExcludeEngineState(esSubReportPrint);
        parent->IncludeEngineState(esSubReportStart);
        m_inProgress = true;
        m_complete = false;
        resetChildEngine();
        SetOverFlow(true);
        m_awaitingPage = true;
        return;
    }
    m_sectionPagePending = engine->Page()->GetDrawCommandCount() > 0;
    SetOverFlow(!engine->LastPage());
    const int used = engine->UsedHeight();
    m_complete = !OverFlow();
    // A child report that printed nothing at all (no records, no page bands) hands the main
    // report no page: the band goes on on the page it came to for the section, and the pages
    // after it are the main report's own again, with its footer.
    const bool printedNothing = m_complete && !m_sectionPagePending && sectionPageNo == 1;
    if (m_complete) {
        parent->ExcludeEngineState(esSubReportPrint);
        if (!printedNothing)
            parent->IncludeEngineState(esSubReportContinue);
    } else {
        // A section in this one's child report that ended on this page took the state off the
        // reports above it, this one's own report too: this section goes on over its pages.
        parent->IncludeEngineState(esSubReportPrint);
    }
    if (printedNothing)
        if (auto *band = dynamic_cast<TppCustomBand *>(Band())) {
            // Tried on the last page of an earlier section of the band, it leaves the band behind
            // that section: the page is that section's, and the band's next record goes on on a
            // page of the report's own, not below the section's last rows.
            band->SetPrintingSection(bandBehindAnotherSection);
            // The fresh page the section waited for is the report's own again: it gets its page
            // style, header and numbers, and the band goes on below them.
            // The page's top may print what frees this section (a handler of a pipeline the page
            // style traverses), or its band.
            const uint64_t bandSerial = band->serial();
            if (sectionPageNo == 1 && parentEngine->GiveSectionPageItsTop() && vcl::Component::isAlive(band, bandSerial))
                band->PlaceAgainBelowPrintArea();
            if (!vcl::Component::isAlive(this, serial))
                return;
        }
    if (used > 0) {
        if (OverFlow())
            ++m_pageRequested;
        m_lastChildPage = engine->AbsolutePageNo();
        m_childPageCount = engine->AbsolutePageCount();
    } else
        m_lastChildPage = 0;
    saveChildEnded();
    updateSectionRecords();

    // A run that ends here without a last page to hand over still ends with this page.
    m_runEndsWithPage = m_complete && !m_sectionPagePending && !printedNothing;
    if (m_sectionPagePending || m_runEndsWithPage) {
        m_pageEndOwed = true;
        m_pageEndsRun = m_complete;
    }
    if ((m_sectionPagePending || m_runEndsWithPage) && m_hookedEngine != parentEngine) {
        // A hook of its own beside the engine's AfterEndPage: a handler set there (or cleared)
        // between prints leaves the section hearing of its pages' ends.
        unhookPageEnds();
        m_hookedEngine = parentEngine;
        m_hookedEngineSerial = parentEngine->serial();
        parentEngine->HookPageEnd(this, [this](TppCustomEngine *) { sectionPageEnd(); });
    }
    if (m_sectionPagePending) {
        // The page is the section's, whichever band holds it: the report's bands that follow (a
        // title's next bands too, which a page's top bands never count as content) go on on a
        // fresh page of the report, not below the section's last rows.
        // The page handed over is the main report's: every report between learns it, as it
        // learns of a section of its own bands.
        for (TppCustomReport *report = parent; report; report = report->ParentReport())
            if (TppCustomEngine *above = report->Engine()) {
                above->SetPageHasContent(true);
                above->SetPageHandedOver(true);
            }
        mainEngine->Page()->assign(engine->Page());
        if (!m_resetPageNo) {
            mainEngine->Page()->setPageNo(parentEngine->GetPageNo());
            mainEngine->Page()->setPageCount(parentEngine->GetPageCount());
        } else {
            // The section counts its own pages.
            mainEngine->Page()->setPageNo(sectionPageNo);
            mainEngine->Page()->setPageCount(std::max({sectionPageNo, engine->AbsolutePageCount(), knownPageCount}));
        }
        // The child's page-number texts were written with the child engine's numbers: they now
        // read the numbers of the page they print on.
        mainEngine->Page()->UpdateDeferredCommands(nullptr);
        // The counting pass of a two-pass report sends no page anywhere: a job started then would
        // reach the printer empty.
        const bool outputPass = main->PassSetting() == psOnePass || main->SecondPass();
        if (m_newPrintJob && outputPass && main->DeviceType() == QStringLiteral("Printer") && !m_printerDevice) {
            m_printerDevice = vcl::make<TppPrinterDevice>(this);
            m_printerDevice->SetGrouping(true);
            m_printerDevice->Printer()->SetPrinterSetup(m_report->PrinterSetup());
            m_printerDevice->SetPublisher(main->Publisher());
            m_printerDevice->StartJob();
        }
    }
    if (m_complete) {
        // Components placed below the section would print onto its last page: the band stops at
        // the section, and they follow on the next page (the section left its run, not done).
        if (!printedNothing && ShifterCount() > 0)
            SetOverFlow(true);
        ++m_count;
        m_sectionStarted = false;
        m_pageRequested = 1;
        m_childPageCount = 0;
        m_lastChildPage = 0;
        m_childEnded = false;
        resetChildEngine();
    }
}

std::vector<int> TppSubReport::parentRecords() const
{
    std::vector<int> records;
    for (TppCustomReport *report = parentReport(); report; report = report->ParentReport())
        if (TppCustomEngine *engine = report->Engine()) {
            const std::vector<int> place = engine->RecordPlace();
            records.insert(records.end(), place.begin(), place.end());
        }
    return records;
}

void TppSubReport::sectionPageEnd()
{
    if (!std::exchange(m_pageEndOwed, false))
        return;
    m_sectionPagePending = false;
    m_runEndsWithPage = false;
    TppCustomReport *parent = parentReport();
    TppCustomReport *main = mainReport();
    if (!parent || !main)
        return;
    // The run that owned the page ended with it, also where the next record's run has begun on
    // it since, waiting for its own fresh page: that one's pages are a job of their own.
    if (m_pageEndsRun)
        parent->ExcludeEngineState(esSubReportContinue);
    // A print that stops inside the section (a page range, the page limit) ends its job too: the
    // job's device stands in for the report's printer while it lives, so left over it would keep
    // the report's own job from ending and take the next print's pages.
    if (m_pageEndsRun || main->Engine()->DonePrinting())
        endOwnPrintJob();
    if (m_mainReportSection)
        parent->Engine()->Page()->setPrinterSetup(parent->PrinterSetup());
}

void TppSubReport::endOwnPrintJob()
{
    if (!m_printerDevice)
        return;
    TppPrinterDevice *device = std::exchange(m_printerDevice, nullptr);
    try {
        // Leaving the publisher first, the job takes the pages the publisher holds for it (those
        // of two passes wait there until their count is final).
        device->SetPublisher(nullptr);
        device->EndJob();
    } catch (...) {
        device->free();
        throw;
    }
    device->free();
}

void TppSubReport::updateSectionRecords()
{
    TppCustomReport *main = mainReport();
    // Once, when the section has ended: every page of a long section going back over all the
    // pages before it would make the section cost the square of its length.
    if (!m_complete || !m_generated || !main || main->Engine()->AbsolutePageNo() < main->Engine()->AbsolutePageCount())
        return;
    // Every cache holding the section's pages learns how it ended, not only the one the subreport
    // was pointed at last (the snapshot of a group kept together, saved on a page of the run).
    TppCustomReport *holder = parentReport();
    (holder ? holder : main)->WithEveryStoreOf(this, [this] { updateStoredSectionRecords(); });
}

void TppSubReport::updateStoredSectionRecords()
{
    for (int page = CachePageCount(); page >= 0; --page) {
        SubReportRecord record;
        record.Count = -1;
        ReadCacheRecord(page, &record);
        if (record.Count != m_count)
            break;
        record.InProgress = m_inProgress ? 1 : 0;
        record.ChildEnded = m_childEnded ? 1 : 0;
        record.LastChildPage = m_lastChildPage;
        record.ChildPageCount = m_report->Engine()->AbsolutePageCount();
        WriteCacheRecord(page, &record);
    }
}

bool TppSubReport::showsInBox(const TppDrawCommand *aCommand) const
{
    // A fixed subreport shows what its box holds: what its child report placed outside it (a page
    // footer taller than the box stands above its top) is left out, with the child's page. One
    // going over all its data lays its rows out over pages of its own: only what stands above
    // the box is outside it.
    if (m_printBehavior != pbFixed)
        return true;
    return aCommand->Top() >= 0 && (m_traverseAllData || aCommand->Top() < mmHeight());
}

void TppSubReport::CreateDrawCommand(TppPage *aPage)
{
    if (!m_report || m_printBehavior == pbSection || Collapsed())
        return;
    TppPage *childPage = childEngine()->Page();
    const QRect box = PrintRect();
    int at = 0;
    while (at < childPage->GetDrawCommandCount()) {
        TppDrawCommand *command = childPage->GetDrawCommand(at);
        if (!showsInBox(command)) {
            ++at;
            continue;
        }
        command->setLeft(command->Left() + box.left());
        command->setTop(command->Top() + box.top());
        command->SetPage(aPage);
    }
}

void TppSubReport::SaveToCache(int aPageNo)
{
    SubReportRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.ShiftersActive = ShiftersActive() ? 1 : 0;
    record.KeptTogether = KeptTogether() ? 1 : 0;
    record.ShifterRestartIndex = ShifterRestartIndex();
    record.OverFlow = OverFlow() ? 1 : 0;
    record.PartialGeneration = PartialGeneration() ? 1 : 0;
    record.SectionStarted = m_sectionStarted ? 1 : 0;
    record.AwaitingPage = m_awaitingPage ? 1 : 0;
    record.Count = m_count;
    record.InProgress = m_inProgress ? 1 : 0;
    record.PrintingEnded = m_printingEnded ? 1 : 0;
    record.LastChildPage = m_lastChildPage;
    record.Complete = m_complete ? 1 : 0;
    record.PageRequested = m_pageRequested;
    record.ChildPageCount = m_childPageCount;
    record.ChildEnded = m_childEnded ? 1 : 0;
    WriteCacheRecord(aPageNo, &record);
}

void TppSubReport::RestoreFromCache(int aPageNo)
{
    SubReportRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.ShiftersActive = ShiftersActive() ? 1 : 0;
    record.KeptTogether = KeptTogether() ? 1 : 0;
    record.ShifterRestartIndex = ShifterRestartIndex();
    record.OverFlow = OverFlow() ? 1 : 0;
    record.PartialGeneration = PartialGeneration() ? 1 : 0;
    record.SectionStarted = m_sectionStarted ? 1 : 0;
    record.AwaitingPage = m_awaitingPage ? 1 : 0;
    record.Count = m_count;
    record.InProgress = m_inProgress ? 1 : 0;
    record.PrintingEnded = m_printingEnded ? 1 : 0;
    record.LastChildPage = m_lastChildPage;
    record.Complete = m_complete ? 1 : 0;
    record.PageRequested = m_pageRequested;
    record.ChildPageCount = m_childPageCount;
    record.ChildEnded = m_childEnded ? 1 : 0;
    ReadCacheRecord(aPageNo, &record);
    SetDrawComponent(record.DrawComponent != 0);
    SetShiftersActive(record.ShiftersActive != 0);
    SetKeptTogether(record.KeptTogether != 0);
    SetShifterRestartIndex(record.ShifterRestartIndex);
    SetOverFlow(record.OverFlow != 0);
    SetPartialGeneration(record.PartialGeneration != 0);
    m_sectionStarted = record.SectionStarted != 0;
    m_awaitingPage = record.AwaitingPage != 0;
    m_count = record.Count;
    m_inProgress = record.InProgress != 0;
    m_printingEnded = record.PrintingEnded != 0;
    // Begun on an earlier page, the printing going on here keeps the page it was noted with.
    m_printingBegunOnPage = m_printingEnded || OverFlow() || PartialGeneration() ? -1 : 0;
    m_lastChildPage = record.LastChildPage;
    m_complete = record.Complete != 0;
    m_pageRequested = record.PageRequested;
    m_childPageCount = record.ChildPageCount;
    m_childEnded = record.ChildEnded != 0;
}

// ---- design time ----------------------------------------------------------------------------------------------

void TppSubReport::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(25, QStringLiteral("Child"), kChildText);
    aMenu->AddItem(25, QStringLiteral("Section"), kSectionText);
    aMenu->AddItem(25, QStringLiteral("Fixed"), kFixedText);
    aMenu->AddItem(26, QStringLiteral("PrintBehaviorLine1"), 0, QStringLiteral("-"));
    aMenu->AddItem(30, QStringLiteral("DrillDown"), kDrillDownText);
    aMenu->AddItem(30, QStringLiteral("ExpandAll"), kExpandAllText);
    aMenu->AddItem(30, QStringLiteral("KeepTogether"), kKeepTogetherText);
    aMenu->AddItem(30, QStringLiteral("NewPrintJob"), kNewPrintJobText);
    aMenu->AddItem(30, QStringLiteral("ParentPrinterSetup"), kParentPrinterSetupText);
    aMenu->AddItem(30, QStringLiteral("ParentWidth"), kParentWidthText);
    aMenu->AddItem(30, QStringLiteral("ResetPageNo"), kResetPageNoText);
    aMenu->AddItem(30, QStringLiteral("TraverseAllData"), kTraverseAllDataText);
}

void TppSubReport::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    const bool section = m_printBehavior == pbSection;
    auto item = [aMenu](const char *aName) { return aMenu->FindItem(QLatin1String(aName)); };
    const std::pair<const char *, TppPrintBehaviorType> behaviours[] = {
        {"Child", pbChild}, {"Section", pbSection}, {"Fixed", pbFixed}};
    for (const auto &[name, behaviour] : behaviours)
        if (TppMenuItem *i = item(name)) {
            i->SetChecked(m_printBehavior == behaviour);
            const TppPrintBehaviorType value = behaviour;
            i->SetOnClick([value](TppMenuItem *aItem) {
                if (auto *sub = boundComponent<TppSubReport>(aItem))
                    sub->SetPrintBehavior(value);
            });
        }
    if (TppMenuItem *i = item("DrillDown")) {
        i->SetChecked(m_drillDownComponent != nullptr);
        i->SetEnabled(m_printBehavior == pbChild);
        i->SetOnClick([](TppMenuItem *aItem) {
            if (auto *sub = boundComponent<TppSubReport>(aItem))
                sub->ShowDrillDownDialog();
        });
    }
    if (TppMenuItem *i = item("ExpandAll")) {
        i->SetChecked(m_expandAll);
        i->SetEnabled(m_drillDownComponent != nullptr);
    }
    if (TppMenuItem *i = item("TraverseAllData")) {
        i->SetChecked(m_traverseAllData);
        i->SetEnabled(m_printBehavior == pbFixed);
    }
    for (const char *name : {"NewPrintJob", "ParentPrinterSetup", "ResetPageNo"})
        if (TppMenuItem *i = item(name))
            i->SetEnabled(section);
    if (TppMenuItem *i = item("ParentWidth"))
        i->SetEnabled(!section);
    if (TppMenuItem *i = item("ShiftRelativeTo"))
        i->SetEnabled(!Region() && !section);
    if (TppMenuItem *i = item("KeepTogether"))
        i->SetEnabled(m_printBehavior == pbChild);
}

void TppSubReport::ShowDrillDownDialog()
{
    TppCustomReport *parent = parentReport();
    if (!parent)
        return;
    TppFormHolder<TppCustomDrillDownDialog> dialog(ppMakeForm<TppCustomDrillDownDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(GetLanguageIndex());
    dialog->SetReport(m_report);
    vcl::StringList names;
    const QString none = ppLoadStr(kNoneText);
    names.add(none);
    ppGetDrillDownComponentNames(this, &names, false);
    QStringList userNames;
    for (int i = 0; i < names.count(); ++i) {
        auto *component = dynamic_cast<TppComponent *>(names.object(i));
        userNames.append(component ? component->GetUserName() : names[i]);
    }
    vcl::StringList shown;
    for (const QString &name : std::as_const(userNames))
        shown.add(name);
    dialog->SetComponentNames(shown);
    dialog->SelectedComponentName = m_drillDownComponent ? m_drillDownComponent->GetUserName() : none;
    if (dialog->showModal() != vcl::mrOk)
        return;
    TppComponent *chosen = nullptr;
    for (int i = 0; i < names.count(); ++i)
        if (userNames.at(i) == dialog->SelectedComponentName)
            chosen = dynamic_cast<TppComponent *>(names.object(i));
    SetDrillDownComponent(chosen);
}

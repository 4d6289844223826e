// core/ppGroup.cpp
#include "core/ppGroup.h"

#include "core/CoreUnits.h"

#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppClassUtils.h"
#include "core/ppClass.h"
#include "core/ppComm_Events.h"
#include "core/ppCompIntf.h"
#include "core/ppDB.h"
#include "core/ppDesignerMessages.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppRTTI.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"

#include <cstring>
#include <utility>

VCL_DEFINE_CLASS(TppGroup)

namespace {
constexpr int kGroupText = 331;
constexpr int kFieldNameVersion = 1270;
constexpr int kReprintVersion = 2096;

/// The page-state record of a group: 24 bytes.
struct GroupRecord
{
    int32_t firstPageNo;
    int32_t lastPageNo;
    uint8_t breaking;
    uint8_t reserved1[3];
    int32_t breakNo;
    int32_t firstColumn;
    uint8_t reserved2;
    uint8_t keptTogether;
    uint8_t reserved3[2];
};
static_assert(sizeof(GroupRecord) == 24, "the stored record of a group is 24 bytes");

TppGroupBandIntf *groupBand(TppBand *aBand) { return dynamic_cast<TppGroupBandIntf *>(aBand); }
} // namespace

void TppGroup::describe(vcl::ClassBuilder<TppGroup> &b)
{
    b.event(QStringLiteral("AfterGroupBreak"), &TppGroup::AfterGroupBreak);
    b.event(QStringLiteral("BeforeGroupBreak"), &TppGroup::BeforeGroupBreak);
    b.prop(QStringLiteral("BreakName"), &TppGroup::BreakName, &TppGroup::SetBreakName);
    b.prop(QStringLiteral("BreakType"), &TppGroup::BreakType, &TppGroup::SetBreakType).defaultValue(btDataField);
    b.prop(QStringLiteral("DataPipeline"), &TppGroup::DataPipeline, &TppGroup::SetDataPipeline);
    b.prop(QStringLiteral("HeaderForOrphanedFooter"), &TppGroup::HeaderForOrphanedFooter,
           &TppGroup::SetHeaderForOrphanedFooter)
        .defaultValue(true);
    b.prop(QStringLiteral("KeepTogether"), &TppGroup::KeepTogether, &TppGroup::SetKeepTogether).defaultValue(false);
    b.prop(QStringLiteral("NewColumn"), &TppGroup::NewColumn, &TppGroup::SetNewColumn).defaultValue(false);
    b.prop(QStringLiteral("NewColumnThreshold"), &TppGroup::NewColumnThreshold, &TppGroup::SetNewColumnThreshold)
        .stored(false);
    b.prop(QStringLiteral("NewPage"), &TppGroup::NewPage, &TppGroup::SetNewPage).defaultValue(false);
    b.prop(QStringLiteral("NewPageThreshold"), &TppGroup::NewPageThreshold, &TppGroup::SetNewPageThreshold)
        .stored(false);
    b.event(QStringLiteral("OnGetBreakValue"), &TppGroup::OnGetBreakValue);
    b.prop(QStringLiteral("ResetPageNo"), &TppGroup::ResetPageNo, &TppGroup::SetResetPageNo).defaultValue(false);
    b.prop(QStringLiteral("ReprintOnSubsequentColumn"), &TppGroup::ReprintOnSubsequentColumn,
           &TppGroup::SetReprintOnSubsequentColumn)
        .defaultValue(true);
    b.prop(QStringLiteral("ReprintOnSubsequentPage"), &TppGroup::ReprintOnSubsequentPage,
           &TppGroup::SetReprintOnSubsequentPage)
        .defaultValue(true);
    b.prop(QStringLiteral("Tag"), &TppGroup::Tag, &TppGroup::SetTag).defaultValue(0);
    b.prop(QStringLiteral("UserName"), &TppGroup::userName, &TppGroup::setUserName);
}

void TppGroup::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetCacheRecordSize(int(sizeof(GroupRecord)));
}

void TppGroup::destroy()
{
    if (m_keepTogetherCache) {
        RemoveNotify(m_keepTogetherCache);
        vcl::freeAndNil(m_keepTogetherCache);
    }
    vcl::freeAndNil(m_savedPage);
    if (m_dataPipeline)
        RemoveNotify(m_dataPipeline);
    m_dataPipeline = nullptr;
    SetReport(nullptr);
    // The group frees its bands; each leaves the group as it goes.
    TppBand *header = m_headerBand;
    TppBand *footer = m_footerBand;
    m_headerBand = nullptr;
    m_footerBand = nullptr;
    if (header && !header->hasState(vcl::csDestroying))
        header->free();
    if (footer && !footer->hasState(vcl::csDestroying))
        footer->free();
    inherited::destroy();
}

bool TppGroup::isReading() const { return hasState(vcl::csReading) || hasState(vcl::csLoading); }

void TppGroup::resetReport()
{
    if (m_report)
        m_report->Reset();
}

// ---- report and bands ---------------------------------------------------------------------------------

void TppGroup::SetReport(TppCustomReport *aReport)
{
    if (aReport == m_report)
        return;
    if (m_report) {
        for (TppBand *band : {m_headerBand, m_footerBand})
            if (band && band->Report())
                band->SetReport(nullptr);
        TppCustomReport *old = m_report;
        m_report = nullptr;
        old->RemoveGroup(this);
    }
    m_report = aReport;
    if (!m_report)
        return;
    m_report->AddGroup(this);
    m_units = m_report->Units();
    for (TppBand *band : {m_headerBand, m_footerBand})
        if (band)
            band->SetReport(m_report);
    RefreshBands();
}

int TppGroup::GroupNo() const { return m_report ? m_report->IndexOfGroup(this) : -1; }

QString TppGroup::Description() const
{
    if (!m_report)
        return QString();
    QString what;
    if (m_breakType == btDataField) {
        if (m_dataPipeline && !m_breakName.isEmpty())
            what = m_dataPipeline->GetFieldAliasForName(m_breakName);
        if (what.isEmpty())
            what = m_breakName;
    } else if (TppComponent *component = BreakComponent()) {
        what = component->GetDescription();
    }
    return ppLoadStr(kGroupText) + QStringLiteral(" [") + QString::number(GroupNo()) + QStringLiteral("]: ") + what;
}

// ---- property writers -----------------------------------------------------------------------------------

void TppGroup::SetBreakName(const QString &aName)
{
    if (aName == m_breakName)
        return;
    m_breakName = aName;
    m_breakComponent = nullptr;
    if (isReading())
        return;
    m_breakChanged = true;
    // Only a text component has a value to break on.
    if (m_breakType == btCustomField && !dynamic_cast<TppSaveTextIntf *>(BreakComponent()))
        m_breakName.clear();
    resetReport();
    RefreshBands();
}

void TppGroup::SetBreakType(TppBreakType aType)
{
    // A group read from a template takes its report (its parent) before its properties.
    if (!m_report || aType == m_breakType || m_report->Printing())
        return;
    m_breakType = aType;
    m_breakChanged = true;
    m_breakComponent = nullptr;
    // The same break name now names a field or a component: the pages made broke on the other.
    if (!isReading())
        resetReport();
}

void TppGroup::SetDataPipeline(TppDataPipeline *aPipeline)
{
    if (aPipeline == m_dataPipeline)
        return;
    if (m_dataPipeline)
        RemoveNotify(m_dataPipeline);
    m_dataPipeline = aPipeline;
    if (m_dataPipeline)
        AddNotify(m_dataPipeline);
    SendNotify(this, ppopDataChange);
    resetReport();
}

void TppGroup::SetHeaderForOrphanedFooter(bool aValue)
{
    m_headerForOrphanedFooter = aValue;
    resetReport();
}

void TppGroup::SetKeepTogether(bool aValue)
{
    m_keepTogether = aValue;
    if (aValue) {
        m_newPage = false;
        m_newColumn = false;
    }
    resetReport();
}

void TppGroup::SetNewColumn(bool aValue)
{
    m_newColumn = aValue;
    if (aValue)
        m_keepTogether = false;
    resetReport();
}

void TppGroup::SetNewPage(bool aValue)
{
    m_newPage = aValue;
    if (aValue)
        m_keepTogether = false;
    if (!isReading())
        resetReport();
}

TppPrinter *TppGroup::printer() const { return m_report ? m_report->Printer() : ppPrinter(); }

float TppGroup::NewColumnThreshold() const
{
    return ppMMThousandthsToUnits(m_mmNewColumnThreshold, m_units, axVertical, printer());
}

float TppGroup::NewPageThreshold() const
{
    return ppMMThousandthsToUnits(m_mmNewPageThreshold, m_units, axVertical, printer());
}

void TppGroup::setThreshold(int &aField, float aValue)
{
    // While reading, the group does not know its report's units yet: the value stays raw for
    // ConvertVersion, for the column threshold as for the page threshold.
    if (isReading()) {
        m_legacyThreshold = aValue;
        return;
    }
    aField = ppUnitsToMMThousandths(m_units, axVertical, printer(), aValue);
    resetReport();
}

void TppGroup::SetNewColumnThreshold(float aValue) { setThreshold(m_mmNewColumnThreshold, aValue); }

void TppGroup::SetNewPageThreshold(float aValue) { setThreshold(m_mmNewPageThreshold, aValue); }

void TppGroup::SetResetPageNo(bool aValue)
{
    m_resetPageNo = aValue;
    resetReport();
}

void TppGroup::SetReprintOnSubsequentColumn(bool aValue)
{
    m_reprintOnSubsequentColumn = aValue;
    resetReport();
}

void TppGroup::SetReprintOnSubsequentPage(bool aValue)
{
    m_reprintOnSubsequentPage = aValue;
    resetReport();
}

// ---- run state -------------------------------------------------------------------------------------------

int TppGroup::PageNo() const { return (m_report ? m_report->AbsolutePageNo() : 0) - m_firstPageNo + 1; }

bool TppGroup::FirstPage() const { return m_report && m_report->AbsolutePageNo() == m_firstPageNo; }

TppComponent *TppGroup::BreakComponent() const
{
    if (m_breakType != btCustomField || !m_report || hasState(vcl::csReading) || m_breakName.isEmpty())
        return nullptr;
    if (!m_breakComponent || m_breakChanged) {
        int bandIndex = -1;
        int componentIndex = -1;
        m_breakComponent = m_report->FindComponentByName(m_breakName, bandIndex, componentIndex);
    }
    return m_breakComponent;
}

namespace {
/// The group's break value. With aComingRecord (while the engine moves to the next record and
/// checks for breaks), a break component that computes its value only when the record is
/// traversed gives the value it will have for that record.
QString readBreakValue(TppGroup &aGroup, bool aComingRecord)
{
    QString value = aGroup.BreakValue();
    if (aGroup.BreakType() == btDataField) {
        if (aGroup.DataPipeline() && !aGroup.BreakName().isEmpty())
            value = aGroup.DataPipeline()->GetFieldAsString(aGroup.BreakName());
    } else if (TppComponent *component = aGroup.BreakComponent()) {
        // A field is read at the record the pipeline stands on; a variable computed at each
        // traversal has not seen that record yet, and comparing its value would compare the
        // record before with itself: the group would never break.
        auto *ahead = aComingRecord ? dynamic_cast<TppBreakTextIntf *>(component) : nullptr;
        value = ahead ? ahead->GetTextOfComingRecord() : component->GetText();
    }
    if (aGroup.OnGetBreakValue)
        aGroup.OnGetBreakValue(&aGroup, value);
    TraParamList params;
    params.AddParam(QStringLiteral("BreakValue"), dkString, nullptr, QString(), false, true);
    params.SetParamData(0, &value);
    aGroup.SendEventNotify(&aGroup, ciGroupGetBreakValue, &params);
    return value;
}
} // namespace

QString TppGroup::GetBreakValue() { return readBreakValue(*this, false); }

void TppGroup::Init()
{
    m_breakNo = 0;
    m_firstPageNo = 1;
    m_lastPageNo = 1;
    m_firstColumn = 1;
    m_breakValue = GetBreakValue();
    m_priorValue = m_breakValue;
    m_breaking = false;
    SendEventNotify(this, ciGroupBreak, nullptr);
}

void TppGroup::CheckForBreak()
{
    // The engine asks as it moves to the next record, before that record is traversed.
    // The header ends a break when it has printed; a group whose header was freed while the
    // report prints has none to end it, and its break ends with the record it broke on.
    if (!m_headerBand)
        m_breaking = false;
    m_priorValue = m_breakValue;
    m_breakValue = readBreakValue(*this, true);
    if (m_breakValue != m_priorValue || (m_dataPipeline && m_dataPipeline->NoRecords()))
        DoBreak();
}

void TppGroup::DoBreak()
{
    // The footer ends each break as it prints (DoAfterGroupBreak). One freed while the report
    // prints leaves none to do it: the break before ends here, where its footer would have
    // printed, as it ends in the next print, whose job makes the group a footer again. Else the
    // group goes on from the end of the break the footer went in: kept together already, it saves
    // no start for its next break and leaves that break's header at the foot of a page, and its
    // break count and the values it resets stand still. Asked again for the same break (its own
    // value, then the break of a group around it), it ends the break before once.
    if (!m_footerBand && !m_breaking) {
        const uint64_t serial = this->serial();
        DoAfterGroupBreak();
        // The group's AfterGroupBreak handler may free the group.
        if (!vcl::Component::isAlive(this, serial))
            return;
    }
    m_breaking = true;
    for (TppBand *band : {m_headerBand, m_footerBand})
        if (TppGroupBandIntf *intf = groupBand(band))
            intf->SetGeneration(true);
    SendEventNotify(this, ciGroupBreak, nullptr);
}

void TppGroup::ResetBreakValues()
{
    m_breakValue = GetBreakValue();
    m_priorValue = m_breakValue;
}

void TppGroup::DoBeforeGroupBreak()
{
    ppFireEvent(*this, [this] { BeforeGroupBreak(this); }, ciGroupBeforeGroupBreak);
}

void TppGroup::DoAfterGroupBreak()
{
    if (!ppFireEvent(*this, [this] { AfterGroupBreak(this); }, ciGroupAfterGroupBreak))
        return;
    // Only the group the engine keeps together has a kept-together start to forget. The saved start
    // is this break's: the next break starts again only from a start its own header saves.
    if (isKeepTogetherGroup()) {
        m_keptTogether = false;
        m_startSaved = false;
    }
    ++m_breakNo;
}

void TppGroup::DoBeforeHeader() { SendEventNotify(this, ciGroupBeforeHeader, nullptr); }
void TppGroup::DoBeforeFooter() { SendEventNotify(this, ciGroupBeforeFooter, nullptr); }

void TppGroup::UpdateLastPageNo()
{
    m_lastPageNo = m_report ? m_report->AbsolutePageNo() : m_lastPageNo;
    // The group's records are in the report's cache and in the snapshot of a group kept together
    // at once: each learns the part's last page, whichever the group was pointed at last.
    if (m_report)
        m_report->WithEveryStoreOf(this, [this] { updateStoredLastPageNo(); });
    else
        updateStoredLastPageNo();
}

void TppGroup::updateStoredLastPageNo()
{
    vcl::Stream *stream = CacheStream();
    if (!stream || CacheCount() <= 0)
        return;
    // Whole records only: a record cut short at the end of the stream is no page. The pages are
    // this group's own records: the objects after its slot may have left the cache while the
    // report printed (a subreport a handler freed), and their records of the last page stored
    // never came. Nor is a record past the page being counted one of this run: a count started
    // again (an object freed while the pages were drawn) finds the pages the first count stored
    // beyond it, which the pages it makes write over.
    const qint64 records = stream->size() / CacheRecordSize();
    const qint64 own = records > CachePosition() ? (records - CachePosition() - 1) / CacheCount() + 1 : 0;
    const int pages = int(m_report ? std::min<qint64>(own, m_report->AbsolutePageNo()) : own);
    // The pages numbered from the group's first page are one part of the report: each learns the
    // part's last page. Record p holds the state page p + 1 starts from.
    for (int page = pages - 1; page >= 0; --page) {
        GroupRecord record{};
        record.breakNo = -1;
        record.firstPageNo = -1;
        ReadCacheRecord(page, &record);
        // From the first page on, the break's pages, and after its footer the pages numbered on
        // from it up to the next break's header (an outer group's footer, the summary). A page
        // before the first page is of this part only when it counts from the same first page: the
        // group's first header that found no room below a title and went on to the next page
        // (which counts from 1 again) leaves the title's page a part of its own, and so does a
        // first page that moved on within one break where the header goes on over a page (a
        // section in it). Such a page keeps the first page it was made with; page 1 made again
        // from the run's start would else count from a later page.
        const bool fromFirstPage = page + 1 >= m_firstPageNo;
        if (record.firstPageNo != m_firstPageNo && !(fromFirstPage && record.breakNo == m_breakNo))
            break;
        record.firstPageNo = m_firstPageNo;
        record.lastPageNo = m_lastPageNo;
        WriteCacheRecord(page, &record);
    }
}

void TppGroup::Reset()
{
    m_firstPageNo = 1;
    m_lastPageNo = 1;
    m_firstColumn = 1;
    m_breakValue.clear();
    m_priorValue.clear();
}

void TppGroup::RefreshBands()
{
    for (TppBand *band : {m_headerBand, m_footerBand})
        if (TppGroupBandIntf *intf = groupBand(band))
            intf->RefreshCaption();
}

void TppGroup::ConvertVersion(int aVersion)
{
    if (aVersion < kFieldNameVersion && !m_legacyFieldName.isEmpty())
        m_breakName = m_legacyFieldName;
    if (m_report && aVersion <= kReprintVersion) {
        m_newColumn = m_newPage;
        m_reprintOnSubsequentPage = m_legacyReprint;
        m_reprintOnSubsequentColumn = m_legacyReprint;
        const int mm = ppUnitsToMMThousandths(m_report->Units(), axVertical, m_report->Printer(), m_legacyThreshold);
        m_mmNewPageThreshold = mm;
        m_mmNewColumnThreshold = mm;
    }
}

// ---- keep-together ------------------------------------------------------------------------------------

bool TppGroup::isKeepTogetherGroup() const
{
    return m_report && m_report->Engine() && m_report->Engine()->KeepTogetherGroup() == this;
}

void TppGroup::resetKeepTogetherCache()
{
    // Registering the report's objects may reach this group again (it is one of them).
    if (m_resettingCache || !m_keepTogetherCache)
        return;
    m_resettingCache = true;
    try {
        m_keepTogetherCache->Reset();
    } catch (...) {
        m_resettingCache = false;
        throw;
    }
    m_resettingCache = false;
}

void TppGroup::PrepareKeepTogether()
{
    if (!m_keepTogether || !m_report)
        return;
    if (!m_keepTogetherCache) {
        m_keepTogetherCache = vcl::make<TppCacheManager>(m_report);
        AddNotify(m_keepTogetherCache);
    }
    if (!m_savedPage)
        m_savedPage = vcl::make<TppPage>();
    resetKeepTogetherCache();
    m_keptTogether = false;
    m_startSaved = false;
}

void TppGroup::SaveKeepTogetherStart()
{
    if (!isKeepTogetherGroup())
        return;
    TppCustomEngine *engine = m_report->Engine();
    m_startSaved = false;
    // On an empty page the group starts as high as it can: a restart would gain nothing.
    if (!engine->GetPageHasContent())
        m_keptTogether = true;
    if (!m_keepTogether || m_keptTogether)
        return;
    if (!m_keepTogetherCache || !m_savedPage)
        PrepareKeepTogether();
    resetKeepTogetherCache();
    m_keepTogetherCache->SavePage(0);
    m_keepTogetherCache->SetResetOnDiscard(true);
    m_savedPage->assign(engine->Page());
    m_startPageNo = engine->AbsolutePageNo();
    m_startSaved = true;
}

void TppGroup::RestartForKeepTogether()
{
    // Without a start saved for this break the cache holds nothing of it (or an earlier break's
    // state): put back, it would take the run to a page that never was, or back over records
    // already printed. A group whose header was freed while the report prints has none: the rest
    // of that print goes on over the pages as it comes.
    if (!isKeepTogetherGroup() || !m_keepTogether || m_keptTogether || !m_startSaved || !m_keepTogetherCache ||
        !m_savedPage)
        return;
    TppCustomEngine *engine = m_report->Engine();
    // A start saved on a page that has ended since (the group began at the foot of a page a
    // section in the page style took over, and went on to the next) is no start on this one: put
    // back, it would copy that page's content here. The group goes on over the pages as it comes.
    if (engine->AbsolutePageNo() != m_startPageNo) {
        m_startSaved = false;
        m_keptTogether = true;
        return;
    }
    m_keepTogetherCache->RestorePage(0);
    m_keepTogetherCache->SetResetOnDiscard(false);
    m_keptTogether = true;
    engine->Page()->assign(m_savedPage);
    // Moving the data back fires its handlers (a pipeline's OnTraversal), and one may free this
    // group: all of its own is done before, and only the report is asked after. The restart
    // stands (the page and the data are back at the group's start), and the report goes on
    // without the group from there.
    TppCustomReport *report = m_report;
    engine->RestorePipelinePositions();
    // The data is back at the record the group started with, but the groups' break values are in
    // no saved state: they still hold the record that found no room. Read again from the record
    // the data stands on, as a fresh page reads them; a fresh column reads none, and the group
    // moved there would break again at its own next record.
    for (int i = 0; i < report->GroupCount(); ++i)
        if (TppGroup *group = report->Groups(i))
            group->ResetBreakValues();
}

// ---- pipelines -------------------------------------------------------------------------------------------

void TppGroup::ResolveDataPipeline(TppDataPipelineList *aList)
{
    if (m_breakType != btDataField || m_dataPipeline || m_dataPipelineName.isEmpty() || !aList)
        return;
    if (TppDataPipeline *pipeline = aList->FindByName(m_dataPipelineName))
        SetDataPipeline(pipeline);
}

void TppGroup::ReplaceDataPipeline(TppDataPipeline *aPipeline, const QString &aOldUserName)
{
    if (m_dataPipeline && m_dataPipeline->GetUserName().compare(aOldUserName, Qt::CaseInsensitive) == 0)
        SetDataPipeline(aPipeline);
}

void TppGroup::RenameDataField(const QString &aOldName, const QString &aNewName)
{
    if (m_breakName.compare(aOldName, Qt::CaseInsensitive) == 0)
        m_breakName = aNewName;
}

void TppGroup::RenameBreakComponent(const QString &aOldName, const QString &aNewName)
{
    if (m_breakType != btCustomField || m_breakName != aOldName)
        return;
    m_breakName = aNewName;
    m_breakComponent = nullptr;
    RefreshBands();
}

void TppGroup::NotifyBandsMoved()
{
    if (!m_report)
        return;
    m_report->SendDesignerMessage(PPM_ORDERCHANGE, m_headerBand);
    m_report->SendDesignerMessage(PPM_ORDERCHANGE, m_footerBand);
}

// ---- page-state cache ----------------------------------------------------------------------------------

void TppGroup::ResetCache(int) { m_keptTogether = false; }

void TppGroup::SaveToCache(int aPageNo)
{
    GroupRecord record{};
    record.firstPageNo = m_firstPageNo;
    record.lastPageNo = m_lastPageNo;
    record.breaking = m_breaking;
    record.breakNo = m_breakNo;
    record.firstColumn = m_firstColumn;
    record.keptTogether = m_keptTogether;
    WriteCacheRecord(aPageNo, &record);
}

void TppGroup::RestoreFromCache(int aPageNo)
{
    GroupRecord record{};
    record.firstPageNo = m_firstPageNo;
    record.lastPageNo = m_lastPageNo;
    record.breaking = m_breaking;
    record.breakNo = m_breakNo;
    record.firstColumn = m_firstColumn;
    record.keptTogether = m_keptTogether;
    ReadCacheRecord(aPageNo, &record);
    m_firstPageNo = record.firstPageNo;
    m_lastPageNo = record.lastPageNo;
    m_breaking = record.breaking != 0;
    m_breakNo = record.breakNo;
    m_firstColumn = record.firstColumn;
    m_keptTogether = record.keptTogether != 0;
}

// ---- communicator and streaming ----------------------------------------------------------------------

void TppGroup::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation != ppopRemove)
        return;
    if (aCommunicator == m_dataPipeline) {
        m_dataPipeline = nullptr;
        resetReport();
    } else if (aCommunicator == m_keepTogetherCache) {
        m_keepTogetherCache = nullptr;
    }
}

void TppGroup::ChangeOwner(vcl::Component *aNewOwner)
{
    inherited::ChangeOwner(aNewOwner);
    for (TppBand *band : {m_headerBand, m_footerBand})
        if (band && band->owner() != aNewOwner)
            band->ChangeOwner(aNewOwner);
}

void TppGroup::readState(vcl::Reader &aReader)
{
    const QString pipelineName = ppReadIdentProperty(aReader, QStringLiteral("DataPipeline"));
    if (!pipelineName.isEmpty())
        m_dataPipelineName = pipelineName;
    inherited::readState(aReader);
}

void TppGroup::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Written when there is no ancestor, or when the value differs from the ancestor group's.
    auto *ancestor = dynamic_cast<const TppGroup *>(aFiler.ancestor());
    auto integer = [&aFiler](const char *aName, int &aField, bool aDiffers) {
        aFiler.defineProperty(
            QLatin1String(aName), [&aField](vcl::Reader &r) { aField = ppReadIntegerValue(r); },
            [&aField](vcl::Writer &w) { w.writeInteger(aField); }, aDiffers);
    };
    integer("mmNewColumnThreshold", m_mmNewColumnThreshold,
            !ancestor || ancestor->m_mmNewColumnThreshold != m_mmNewColumnThreshold);
    integer("mmNewPageThreshold", m_mmNewPageThreshold, !ancestor || ancestor->m_mmNewPageThreshold != m_mmNewPageThreshold);
    aFiler.defineProperty(
        QStringLiteral("DataPipelineName"), [this](vcl::Reader &r) { m_dataPipelineName = r.readString(); },
        [this](vcl::Writer &w) { w.writeString(m_dataPipeline->name()); }, m_dataPipeline != nullptr);
    // Older templates: read, never written.
    aFiler.defineProperty(
        QStringLiteral("FieldName"), [this](vcl::Reader &r) { m_legacyFieldName = r.readString(); }, nullptr, false);
    aFiler.defineProperty(
        QStringLiteral("ReprintOnSubsequent"), [this](vcl::Reader &r) { m_legacyReprint = r.readBoolean(); },
        nullptr, false);
    aFiler.defineProperty(QStringLiteral("Left"), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
    aFiler.defineProperty(QStringLiteral("Top"), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
}

vcl::Component *TppGroup::getParentComponent() const { return m_report; }

void TppGroup::setParentComponent(vcl::Component *aParent)
{
    if (auto *report = dynamic_cast<TppCustomReport *>(aParent))
        SetReport(report);
}

void TppGroup::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    if (m_headerBand)
        aProc(m_headerBand);
    if (m_footerBand)
        aProc(m_footerBand);
}

void TppGroup::loaded()
{
    inherited::loaded();
    if (!m_report)
        return;
    // The header starts a break (its page break, its record's traversal) and the footer ends it
    // (the break count, the record read again): a group without one of them repeats or never ends
    // its breaks.
    const std::pair<TppBand *, const vcl::ClassInfo *> bands[] = {
        {m_headerBand, &TppGroupHeaderBand::staticClassInfo()},
        {m_footerBand, &TppGroupFooterBand::staticClassInfo()},
    };
    for (const auto &[band, kind] : bands)
        if (!band)
            if (auto *made = dynamic_cast<TppGroupBandIntf *>(ppCreateReportObject(m_report, *kind)))
                made->SetGroup(this);
}

// ---- unit start-up ------------------------------------------------------------------------------

void ppGroupInitialize() { vcl::ClassRegistry::registerClass(TppGroup::staticClassInfo()); }

void ppGroupFinalize() { vcl::ClassRegistry::unregisterClass(TppGroup::staticClassInfo()); }

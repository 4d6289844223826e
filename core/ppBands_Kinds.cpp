// core/ppBands_Kinds.cpp
// The band kinds: when each prints, its rank among the report's bands and its caption.
#include "core/ppBandKinds.h"

#include "core/CoreUnits.h"
#include "core/ppEngine.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"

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

// Rank keys order the report's bands: "%8d" per level.
QString rankKey(int aValue) { return QStringLiteral("%1").arg(aValue, 8); }

// Occasion bits of a group header that reprints.
constexpr int kReprintOnPage = 4;
constexpr int kReprintInColumn = 16;

int enginePageNo(const TppCustomEngine *aEngine) { return aEngine ? aEngine->GetPageNo() : 0; }
int engineColumn(const TppCustomEngine *aEngine) { return aEngine ? aEngine->CurrentColumn() : 0; }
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

void TppPageBand::StartGenerate()
{
    const TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    if (!m_printOnFirstPage && engine->GetPageNo() == 1)
        SetPrintsNow(false);
    if (!m_printOnLastPage && engine->LastPage())
        SetPrintsNow(false);
}

QString TppHeaderBand::GetRank() const { return rankKey(2); }
QString TppHeaderBand::GetDefaultCaption() const { return ppLoadStr(kHeaderText); }

QString TppFooterBand::GetRank() const { return rankKey(8); }
QString TppFooterBand::GetDefaultCaption() const { return ppLoadStr(kFooterText); }

bool TppFooterBand::CheckSpace(int)
{
    // The page keeps the footer's room free; a footer higher than that room prints clipped.
    return true;
}

void TppReportBand::describe(vcl::ClassBuilder<TppReportBand> &b)
{
    b.prop(QStringLiteral("NewPage"), &TppReportBand::NewPage, &TppReportBand::SetNewPage).defaultValue(false);
}

void TppReportBand::Init()
{
    inherited::Init();
    m_newPageDone = false;
}

QString TppTitleBand::GetRank() const { return rankKey(1); }
QString TppTitleBand::GetDefaultCaption() const { return ppLoadStr(kTitleText); }

void TppTitleBand::StartGenerate()
{
    inherited::StartGenerate();
    if (TppCustomEngine *engine = Engine())
        engine->IncludeEngineState(esTitle);
}

void TppTitleBand::EndPrint()
{
    inherited::EndPrint();
    if (NewPage() && !newPageDone()) {
        setNewPageDone();
        EndPageAfterThis();
    }
}

void TppTitleBand::EndGenerate()
{
    if (TppCustomEngine *engine = Engine())
        engine->ExcludeEngineState(esTitle);
}

QString TppSummaryBand::GetRank() const { return rankKey(9); }
QString TppSummaryBand::GetDefaultCaption() const { return ppLoadStr(kSummaryText); }

void TppSummaryBand::Init()
{
    inherited::Init();
    m_breakLowered = false;
    m_breakLowerings = 0;
}

bool TppSummaryBand::CheckSpace(int aAvailable)
{
    // An empty page is already a page of its own: breaking it would leave a blank page.
    if (NewPage() && !newPageDone() && !PageIsEmpty()) {
        setNewPageDone();
        return false;
    }
    return inherited::CheckSpace(aAvailable);
}

void TppSummaryBand::EndGenerate()
{
    if (TppCustomEngine *engine = Engine())
        engine->ExcludeEngineState(esSummary);
}

void TppSummaryBand::StartGenerate()
{
    inherited::StartGenerate();
    if (TppCustomEngine *engine = Engine())
        engine->IncludeEngineState(esSummary);
    // The summary ends the last group of pages once per run, not once per attempt: a summary
    // that waits for room is asked again on the next page.
    if (!m_breakLowered) {
        m_breakLowered = true;
        ++m_breakLowerings;
    }
}

QString TppColumnHeaderBand::GetRank() const { return rankKey(3); }
QString TppColumnHeaderBand::GetDefaultCaption() const { return ppLoadStr(kColumnHeaderText); }
QString TppColumnFooterBand::GetRank() const { return rankKey(7); }
QString TppColumnFooterBand::GetDefaultCaption() const { return ppLoadStr(kColumnFooterText); }

// ---- detail ---------------------------------------------------------------------------------------------

void TppDetailBand::describe(vcl::ClassBuilder<TppDetailBand> &b)
{
    b.prop(QStringLiteral("BandsPerRecord"), &TppDetailBand::BandsPerRecord, &TppDetailBand::SetBandsPerRecord)
        .defaultValue(1);
    b.prop(QStringLiteral("PrintHeight"), &TppBand::PrintHeight, &TppBand::SetPrintHeight).defaultValue(phStatic);
}

QString TppDetailBand::GetRank() const { return rankKey(5); }
QString TppDetailBand::GetDefaultCaption() const { return ppLoadStr(kDetailText); }

void TppDetailBand::Init()
{
    inherited::Init();
    m_printsOfRecord = 0;
}

void TppDetailBand::EndPrint()
{
    TppCustomEngine *engine = Engine();
    if (++m_printsOfRecord >= m_bandsPerRecord) {
        m_printsOfRecord = 0;
        if (engine)
            engine->NextRecord();
    }
    // A report without data prints its detail once and stops; one with a pipeline is traversed
    // to its end.
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    if (report && report->AutoStop() && Count() == 1 && !GetDataPipeline()) {
        Complete();
        if (engine)
            engine->Stop();
    }
}

// ---- group bands ------------------------------------------------------------------------------------------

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

void TppGroupBand::RefreshCaption() { SetCaption(Description()); }

QString TppGroupBand::Description() const
{
    QString text = GetDefaultCaption() + QLatin1Char('[') + QString::number(GroupIndex()) + QStringLiteral("]: ");
    if (m_group)
        text += m_group->BreakName();
    return text;
}

QString TppGroupHeaderBand::GetRank() const { return rankKey(4) + rankKey(GroupIndex()); }
QString TppGroupHeaderBand::GetDefaultCaption() const { return ppLoadStr(kGroupHeaderText); }

int TppGroupHeaderBand::GetPrintOccasions() const
{
    int occasions = 64;
    if (TppGroup *group = Group()) {
        if (group->ReprintOnSubsequentPage())
            occasions |= kReprintOnPage;
        if (group->ReprintOnSubsequentColumn())
            occasions |= kReprintInColumn;
    }
    return occasions;
}

void TppGroupHeaderBand::Init()
{
    inherited::Init();
    m_alreadyPageBreak = false;
    m_alreadyColumnBreak = false;
    m_lastPrintedPage = 0;
    m_lastPrintedColumn = -1;
}

void TppGroupHeaderBand::StartGenerate()
{
    TppGroup *group = Group();
    const TppCustomEngine *engine = Engine();
    if (!group) {
        SetPrintsNow(false);
        return;
    }
    const int pageNo = enginePageNo(engine);
    const int column = engineColumn(engine);
    bool prints = group->Breaking();
    if (!prints && m_lastPrintedPage > 0) {
        // A reprint at the top of each later page (or column) the group spans.
        if (group->ReprintOnSubsequentPage() && pageNo != m_lastPrintedPage)
            prints = true;
        else if (group->ReprintOnSubsequentColumn() && pageNo == m_lastPrintedPage && column != m_lastPrintedColumn)
            prints = true;
    }
    SetPrintsNow(prints);
    if (!prints)
        return;
    m_lastPrintedPage = pageNo;
    m_lastPrintedColumn = column;
    if (group->Breaking()) {
        group->SetFirstPageNo(pageNo);
        group->SetFirstColumn(column);
    }
}

bool TppGroupHeaderBand::CheckSpace(int aAvailable)
{
    TppGroup *group = Group();
    if (group && group->Breaking() && !PageIsEmpty()) {
        // A group that starts on a page (column) of its own, or where less than its threshold is
        // left, breaks the page once; on the fresh page it prints.
        const bool pageBreak = group->NewPage() ||
                               (group->mmNewPageThreshold() > 0 && aAvailable < group->mmNewPageThreshold());
        if (pageBreak && !m_alreadyPageBreak) {
            m_alreadyPageBreak = true;
            return false;
        }
        const bool columnBreak = group->NewColumn() ||
                                 (group->mmNewColumnThreshold() > 0 && aAvailable < group->mmNewColumnThreshold());
        if (columnBreak && !m_alreadyColumnBreak) {
            m_alreadyColumnBreak = true;
            return false;
        }
    }
    if (!inherited::CheckSpace(aAvailable))
        return false;
    m_alreadyPageBreak = false;
    m_alreadyColumnBreak = false;
    return true;
}

QString TppGroupFooterBand::GetRank() const { return rankKey(6) + rankKey(99999998 - GroupIndex()); }
QString TppGroupFooterBand::GetDefaultCaption() const { return ppLoadStr(kGroupFooterText); }

// ---- page style -------------------------------------------------------------------------------------------

void TppPageStyle::describe(vcl::ClassBuilder<TppPageStyle> &b)
{
    // PageSetting before ValidPages: reading ValidPages switches the setting to a page list.
    b.prop(QStringLiteral("PageSetting"), &TppPageStyle::PageSetting, &TppPageStyle::SetPageSetting)
        .defaultValue(psAll);
    b.prop(QStringLiteral("ValidPages"), &TppPageStyle::ValidPages, &TppPageStyle::SetValidPages);
    b.prop(QStringLiteral("SinglePage"), &TppPageStyle::SinglePage, &TppPageStyle::SetSinglePage).defaultValue(1);
    b.prop(QStringLiteral("StartPage"), &TppPageStyle::StartPage, &TppPageStyle::SetStartPage).defaultValue(1);
    b.prop(QStringLiteral("EndPage"), &TppPageStyle::EndPage, &TppPageStyle::SetEndPage).defaultValue(1);
}

QString TppPageStyle::GetRank() const { return rankKey(IsReportPrinting() ? 0 : 10); }
QString TppPageStyle::GetDefaultCaption() const { return ppLoadStr(kPageStyleText); }

void TppPageStyle::SetValidPages(const QString &aText)
{
    m_validPages = aText;
    m_pageRanges = ppParsePageRanges(aText);
    m_pageSetting = psPageList;
}

bool TppPageStyle::IsPageSelected(int aPageNo, int aPageCount) const
{
    switch (m_pageSetting) {
    case psAll:
        return true;
    case psPageList:
        for (const auto &range : m_pageRanges)
            if (aPageNo >= range.first && aPageNo <= range.second)
                return true;
        return false;
    case psSinglePage:
        return aPageNo == m_singlePage;
    case psFirstPage:
        return aPageNo == 1;
    case psLastPage:
        return aPageCount > 0 && aPageNo == aPageCount;
    case psPageRange:
        return aPageNo >= m_startPage && aPageNo <= m_endPage;
    }
    return false;
}

void TppPageStyle::StartGenerate()
{
    const TppCustomEngine *engine = Engine();
    if (!engine)
        return;
    int pageCount = engine->PageCountKnown() ? engine->GetPageCount() : 0;
    if (pageCount == 0 && engine->LastPage())
        pageCount = engine->GetPageNo();
    m_printOnThisPage = IsPageSelected(engine->GetPageNo(), pageCount);
    SetPrintsNow(m_printOnThisPage);
}

bool TppPageStyle::CheckSpace(int)
{
    // It prints behind the page from the top margin and takes none of the page's space.
    return true;
}

QList<QPair<int, int>> ppParsePageRanges(const QString &aText)
{
    QList<QPair<int, int>> ranges;
    const QStringList items = aText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        const int dash = item.indexOf(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = false;
        int first = 0;
        int last = 0;
        if (dash < 0) {
            first = last = item.toInt(&ok1);
            ok2 = ok1;
        } else {
            first = item.left(dash).trimmed().toInt(&ok1);
            last = item.mid(dash + 1).trimmed().toInt(&ok2);
        }
        if (!ok1 || !ok2 || first < 1 || last < 1)
            continue;
        if (first > last)
            std::swap(first, last);
        ranges.append({first, last});
    }
    return ranges;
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
}

void ppBandKindsFinalize()
{
    for (const vcl::ClassInfo *c : kBandKinds)
        if (vcl::ClassRegistry::getClass(c->name()) == c)
            vcl::ClassRegistry::unregisterClass(*c);
    for (const vcl::ClassInfo *old : replacedKinds())
        vcl::ClassRegistry::registerClass(*old);
    replacedKinds().clear();
}

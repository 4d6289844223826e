// tests/components/RandomLayouts.cpp
#include "tests/components/RandomLayouts.h"

#include "components/ppBarCod.h"
#include "components/ppCtrls.h"
#include "components/ppCtrls_Graphic.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppRichTx.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"
#include "core/ppBandKinds.h"
#include "core/ppCache.h"
#include "core/ppDB.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppEngine.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace randomlayouts {

// ---- the generator -------------------------------------------------------------------------------------

uint64_t Prng::next()
{
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Prng::below(int aCount)
{
    return aCount <= 1 ? 0 : int(next() % uint64_t(aCount));
}

namespace {

/// The scalar values of a layout by their text names, with their defaults.
struct Field
{
    const char *key;
    int LayoutSpec::*member;
};
const Field kFields[] = {
    {"rows", &LayoutSpec::rows},
    {"page", &LayoutSpec::page},
    {"passes", &LayoutSpec::passes},
    {"columns", &LayoutSpec::columns},
    {"cachePages", &LayoutSpec::cachePages},
    {"files", &LayoutSpec::files},
    {"title", &LayoutSpec::title},
    {"header", &LayoutSpec::header},
    {"detail", &LayoutSpec::detail},
    {"footer", &LayoutSpec::footer},
    {"summary", &LayoutSpec::summary},
    {"pageNo", &LayoutSpec::pageNo},
    {"dynamic", &LayoutSpec::dynamic},
    {"lowLabel", &LayoutSpec::lowLabel},
    {"summaryCalc", &LayoutSpec::summaryCalc},
    {"group", &LayoutSpec::group},
    {"newPage", &LayoutSpec::newPage},
    {"keepTogether", &LayoutSpec::keepTogether},
    {"resetPageNo", &LayoutSpec::resetPageNo},
    {"lookAhead", &LayoutSpec::lookAhead},
    {"pageTotal", &LayoutSpec::pageTotal},
    {"style", &LayoutSpec::style},
    {"styleRows", &LayoutSpec::styleRows},
    {"stylePages", &LayoutSpec::stylePages},
    {"autoStop", &LayoutSpec::autoStop},
    {"region", &LayoutSpec::region},
    {"regionKeep", &LayoutSpec::regionKeep},
    {"regionStretch", &LayoutSpec::regionStretch},
    {"regionMemo", &LayoutSpec::regionMemo},
    {"memo", &LayoutSpec::memo},
    {"rich", &LayoutSpec::rich},
    {"shift", &LayoutSpec::shift},
    {"tallCalc", &LayoutSpec::tallCalc},
    {"shape", &LayoutSpec::shape},
    {"emptyEvery", &LayoutSpec::emptyEvery},
    {"across", &LayoutSpec::across},
    {"second", &LayoutSpec::second},
    {"ownSetup", &LayoutSpec::ownSetup},
    {"traverseAll", &LayoutSpec::traverseAll},
    {"childFooter", &LayoutSpec::childFooter},
    {"noReprint", &LayoutSpec::noReprint},
    {"detailOffset", &LayoutSpec::detailOffset},
    {"childDetailOffset", &LayoutSpec::childDetailOffset},
    {"sectionHeader", &LayoutSpec::sectionHeader},
    {"fixedStatic", &LayoutSpec::fixedStatic},
    {"inner", &LayoutSpec::inner},
    {"innerKeep", &LayoutSpec::innerKeep},
    {"columnHeader", &LayoutSpec::columnHeader},
    {"bareGroupFooter", &LayoutSpec::bareGroupFooter},
    {"headerNotLast", &LayoutSpec::headerNotLast},
    {"footerNotLast", &LayoutSpec::footerNotLast},
    {"innerNumbers", &LayoutSpec::innerNumbers},
    {"titlePage", &LayoutSpec::titlePage},
    {"columnFooter", &LayoutSpec::columnFooter},
    {"beside", &LayoutSpec::beside},
    {"fixedBox", &LayoutSpec::fixedBox},
    {"fixedKeep", &LayoutSpec::fixedKeep},
    {"belowBox", &LayoutSpec::belowBox},
    {"detailPosition", &LayoutSpec::detailPosition},
    {"childKeep", &LayoutSpec::childKeep},
    {"nested", &LayoutSpec::nested},
    {"sectionPage", &LayoutSpec::sectionPage},
    {"lastOnly", &LayoutSpec::lastOnly},
    {"sectionHostOffset", &LayoutSpec::sectionHostOffset},
    {"nestedSection", &LayoutSpec::nestedSection},
    {"hiddenDetail", &LayoutSpec::hiddenDetail},
    {"printCount", &LayoutSpec::printCount},
    {"hideEvery", &LayoutSpec::hideEvery},
    {"groupThreshold", &LayoutSpec::groupThreshold},
    {"noColumnReprint", &LayoutSpec::noColumnReprint},
    {"groupHeaderOffset", &LayoutSpec::groupHeaderOffset},
    {"innerFooter", &LayoutSpec::innerFooter},
};

const char *const kPlaceNames[kPlaceCount] = {"title",       "header",  "detail", "groupHeader",  "groupFooter",
                                              "summary",     "footer",  "pageStyle", "columnHeader", "columnFooter"};
/// The places a seed's first subreports are drawn among: the column bands came later, and are
/// drawn on a stream of their own (subreportsInColumnBands), so every seed keeps its layout.
constexpr int kFirstDrawnPlaces = pPageStyle + 1;
const char *const kKindNames[kSubKindCount] = {"child", "drillDown", "section", "fixed", "fixedDrillDown"};
const char *const kSourceNames[kSubSourceCount] = {"details", "rows", "none"};

/// The numbers of a subreport after its three names, in their text order.
int SubSpec::*const kSubNumbers[] = {&SubSpec::rows,         &SubSpec::expandAll,    &SubSpec::band,
                                     &SubSpec::resetPageNo, &SubSpec::bottomOffset, &SubSpec::stopPosition,
                                     &SubSpec::skipEmpty};

template <size_t N>
int indexOf(const char *const (&aNames)[N], const QString &aName)
{
    for (size_t i = 0; i < N; ++i)
        if (aName == QLatin1String(aNames[i]))
            return int(i);
    return -1;
}

/// Page moves: toolbar buttons, a typed page, drill-down clicks, ExpandAll toggled, Reset, a
/// second device's page list, a print from the preview. (A page list printed from the preview's
/// print dialog comes from typedPageLists.)
QString randomMove(Prng &r, bool aDrillDown)
{
    switch (r.below(aDrillDown ? 12 : 9)) {
    case 0:
    case 1:
        return QStringLiteral("n");
    case 2:
        return QStringLiteral("p");
    case 3:
        return QStringLiteral("f");
    case 4:
        return QStringLiteral("l");
    case 5:
        return QStringLiteral("g%1").arg(r.between(1, 5));
    case 6: {
        QStringList pages;
        for (int i = r.between(1, 3); i > 0; --i)
            pages << QString::number(r.between(1, 5));
        return QStringLiteral("s") + pages.join(u',');
    }
    case 7:
        return r.chance(40) ? QStringLiteral("x") : QStringLiteral("r");
    case 8:
        return r.chance(50) ? QStringLiteral("r") : QStringLiteral("v");
    case 9:
    case 10:
        return QStringLiteral("d%1").arg(r.between(1, 4));
    default:
        return QStringLiteral("e");
    }
}

/// Print-again steps: "P" a print compared with a fresh report in the state reached; "R" Reset;
/// "L" ReleaseDataPipelines; "C" every pipeline closed; "D" every dataset closed; "Q<k>" a device
/// asking for page k alone; "S" the template saved and read back; "M<k>" a change between prints;
/// "N<k>" a print during which the second report is printed from a handler of this one;
/// "H<k>" a handler that frees an object during the next print (see the print-again test); more of
/// them, and the moves "M9" and "M10", come from freeingSteps.
/// "H<k>" a handler that frees an object during the next print (see the print-again test). ("O",
/// the second report printed, comes with that report: sharedPipelinesAndOwnSettings.)
QString randomStep(Prng &r)
{
    switch (r.below(12)) {
    case 0:
    case 1:
    case 2:
        return QStringLiteral("P");
    case 3:
        return QStringLiteral("R");
    case 4:
        return QStringLiteral("L");
    case 5:
        return QStringLiteral("C");
    case 6:
        return QStringLiteral("D");
    case 7:
        return QStringLiteral("Q%1").arg(r.between(1, 3));
    case 8:
        return QStringLiteral("S");
    case 9:
    case 10:
        return QStringLiteral("M%1").arg(r.between(1, 8));
    default:
        return QStringLiteral("H%1").arg(r.between(1, 4));
    }
}

/// Steps of handlers that free from pipeline events, value events or their own host while the report
/// prints ("H5" to "H20", see the print-again test), and subreports moved to the footer or the
/// summary ("M9", "M10"), after a template read or not: one of them goes into every third seed's
/// steps, before a print. Drawn from a generator of their own, so that the rest of a seed's layout
/// stays what it was before they came.
void freeingSteps(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x6a09e667f3bcc909ULL);
    if (!r.chance(33) || s.steps.isEmpty())
        return;
    const int at = r.below(int(s.steps.size()));
    if (r.chance(25)) {
        QStringList moved = {r.chance(50) ? QStringLiteral("S") : QStringLiteral("P"), QStringLiteral("M%1").arg(r.between(9, 10)),
                             QStringLiteral("P")};
        for (int i = 0; i < moved.size(); ++i)
            s.steps.insert(at + i, moved[i]);
    } else {
        s.steps.insert(at, QStringLiteral("P"));
        s.steps.insert(at, QStringLiteral("H%1").arg(r.between(5, 20)));
    }
}

/// A click on an id in the preview whose handler frees it, frees its band, reads the template again
/// or prints again ("c1" to "c4", see PreviewSession): in every fifth seed's moves, at a random
/// place. Drawn from a generator of its own, as freeingSteps.
void freeingClicks(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xbb67ae8584caa73bULL);
    if (!r.chance(20))
        return;
    s.moves.insert(r.below(int(s.moves.size()) + 1), QStringLiteral("c%1").arg(r.between(1, 4)));
}

/// Turns aSpec into one of the shapes that printed wrong or never ended before, varied: a child
/// in the page style longer than a page; a shape reprinted on overflow beside a subreport with a
/// bottom offset and a stop position; a section in the title over pages; a static detail band
/// taller than the page's body; a static band holding a stretching region kept together; two
/// passes with groups on new pages numbered afresh and a section; a child in the page footer on a
/// list of its own.
void family(Prng &r, LayoutSpec &s)
{
    const int body = s.page - 10;
    switch (r.below(7)) {
    case 0:
        s.style = r.between(15, 30);
        s.subs = {{pPageStyle, kChild, sRows, r.between(5, 40), 0, 10}};
        break;
    case 1:
        s.shape = 1;
        s.rows = r.between(3, 14);
        s.subs = {{pDetail, kChild, sDetails, 10, 0, 4, 0, body - r.between(0, 10), body + r.between(-5, 10)}};
        break;
    case 2:
        s.title = 5;
        s.subs = {{pTitle, kSection, sRows, r.between(20, 80), 0, 4}};
        break;
    case 3:
        s.header = s.footer = 0;
        s.dynamic = 0;
        s.detail = body + r.between(-2, 6);
        s.lowLabel = body - 4;
        s.subs.clear();
        break;
    case 4:
        s.header = body / 2;
        s.footer = 0;
        s.dynamic = 0;
        s.detail = body / 2 + 5;
        s.region = 10;
        s.regionKeep = s.regionStretch = 1;
        s.regionMemo = r.between(5, 30);
        break;
    case 5:
        s.passes = 2;
        s.pageNo = 2;
        s.group = r.pick({2, 5});
        s.newPage = s.resetPageNo = 1;
        s.subs = {{pDetail, kSection, r.chance(50) ? sRows : sDetails, r.between(10, 40), 0, 4}};
        break;
    default:
        s.rows = r.between(8, 14);
        s.footer = 5;
        s.subs = {{pFooter, kChild, sRows, r.between(2, 6), 0, 4}};
        s.steps = {QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("P")};
        break;
    }
}

// ---- autosearch criteria and texts beyond ASCII --------------------------------------------------------

/// The pipelines a criterion names: the report's masters, the details, and a name no pipeline has.
const char *const kCriterionPipelines[] = {"plM", "plD", "plGone"};
/// The fields a criterion searches, with their data types.
const std::pair<const char *, TppDataType> kCriterionFields[] = {
    {"id", dtInteger}, {"amt", dtInteger}, {"g", dtString}, {"when", dtDate}, {"名称", dtString}};
/// Search expressions as typed: none, one value, two, a quoted value holding a comma, Latin-1 and
/// Chinese letters, a list, a wild card of its own.
const char *const kCriterionExpressions[] = {"", "1", "1,9", "a,\"b, c\"", "Café ñ", "客户", "10,20,30", "x%"};
constexpr int kOperatorCount = int(soNotBlank) + 1;

/// Draws the criteria and the texts of aSeed's layout from a generator of their own, so that the
/// other values of every seed's layout stay as they were.
void criteriaAndTexts(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x6173637269746572ull);
    if (r.chance(45))
        for (int i = r.between(1, 6); i > 0; --i)
            s.criteria.append({r.below(int(std::size(kCriterionPipelines))), r.below(int(std::size(kCriterionFields))),
                               r.below(kOperatorCount), r.below(int(std::size(kCriterionExpressions))), r.below(16)});
    s.texts = r.chance(40) ? r.between(1, 2) : 0;
}

/// Masters left without detail rows (every k-th), columns filled left to right or three of them
/// with a section or child in the detail band, and sections in the page style: the pages a
/// section hands over beside a record whose section prints nothing, the pages of columns made
/// again in the preview, the rows of a page style's section longer than a page.
void emptyMastersColumnsAndStyleSections(Prng &r, LayoutSpec &s)
{
    if (r.chance(25))
        s.emptyEvery = r.between(1, 4);
    if (s.columns > 1 || r.chance(8)) {
        s.columns = r.pick({2, 3});
        s.across = r.chance(50);
        if (r.chance(60))
            s.subs.append({pDetail, r.pick({kChild, kSection}), r.chance(60) ? sDetails : sRows, r.between(1, 12), 0,
                           r.pick({4, 5})});
    }
    if (r.chance(6)) {
        if (!s.style)
            s.style = 10;
        s.subs.append({pPageStyle, kSection, r.chance(70) ? sRows : sDetails, r.between(5, 40), 0, 4});
    }
}

/// A second report on the form sharing the layout's pipelines, printed between the first one's
/// prints ("O" steps, now and then before the first one prints at all); child reports keeping a
/// page setup of their own; fixed subreports that traverse all their data. Drawn after everything
/// else, so that every seed keeps the layout, moves and steps it had before these were added.
void sharedPipelinesAndOwnSettings(Prng &r, LayoutSpec &s)
{
    if (r.chance(30)) {
        s.second = r.between(1, 4);
        for (int i = r.between(1, 3); i > 0; --i)
            s.steps.insert(r.below(int(s.steps.size()) + 1), QStringLiteral("O"));
    }
    s.ownSetup = !s.subs.isEmpty() && r.chance(25);
    const bool fixed = std::any_of(s.subs.begin(), s.subs.end(), [](const SubSpec &aSub) {
        return aSub.kind == kFixed || aSub.kind == kFixedDrillDown;
    });
    s.traverseAll = fixed && r.chance(50);
}

/// Shapes of runs that stopped, or never ended, varied: a child or an open drill-down in the title
/// running over more than three pages; a fixed subreport whose child report has no room in its box
/// (its page footer takes it); a group whose header does not print again on later pages, with a new
/// page or kept together, over a detail band whose bottom offset leaves it less room than it holds,
/// or a group a record in two columns filled left to right.
void stoppingShapes(Prng &r, LayoutSpec &s)
{
    const int body = s.page - 10;
    if (r.chance(6)) {
        SubSpec sub;
        sub.place = pTitle;
        sub.kind = r.pick({kChild, kDrillDown});
        sub.source = sRows;
        sub.rows = r.between(60, 160);
        sub.expandAll = sub.kind == kDrillDown && r.chance(70);
        sub.band = r.pick({4, 5, 10});
        s.subs.append(sub);
        if (sub.kind == kDrillDown && !sub.expandAll)
            s.moves.prepend(QStringLiteral("e"));
    }
    if (r.chance(6)) {
        s.childFooter = r.pick({5, 5, 10});
        SubSpec sub;
        sub.place = r.chance(50) ? pSummary : r.below(kFirstDrawnPlaces);
        sub.kind = r.pick({kFixed, kFixedDrillDown});
        sub.source = r.chance(60) ? sRows : sDetails;
        sub.rows = r.between(1, 20);
        sub.band = r.pick({4, 5, 5, 10});
        s.subs.append(sub);
    }
    if (s.group && r.chance(30))
        s.noReprint = 1;
    if (r.chance(4)) {
        s.detailOffset = body - r.between(0, 6);
        if (r.chance(50)) {
            s.group = r.pick({1, 2, 5});
            s.noReprint = r.chance(70);
            s.newPage = r.chance(30);
            s.keepTogether = r.chance(30);
        }
    }
    if (s.columns == 2 && r.chance(40))
        s.across = 1;
    if (s.group && r.chance(15))
        s.group = 1;
}

/// Columns filled left to right over groups whose header does not print again on later pages,
/// a detail band with a bottom offset and a summary: the group footers and the summary reached in
/// a later column of a row, or going on in the next column of a fresh page. In about one seed of twelve,
/// drawn from a generator of its own, so that the other seeds keep their layouts.
void acrossOverGroupsAndOffsets(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x3c6ef372fe94f82bULL);
    if (!r.chance(8))
        return;
    s.columns = r.pick({2, 3});
    s.across = 1;
    if (!s.group)
        s.group = r.pick({1, 2, 5});
    s.noReprint = r.chance(70);
    s.detail = r.pick({4, 6, 10, 13});
    s.detailOffset = r.pick({2, 4, 8, 12});
    if (!s.summary)
        s.summary = r.pick({5, 10, 15});
    if (r.chance(50))
        s.rows = r.between(3, 14);
}

/// Masters read through several links, some skipping the masters without details and some not,
/// beside a list of its own: one link that keeps them keeps every master in the report, with the
/// lists of all its subreports. In every twelfth seed's layout, over masters some of which have no
/// details; drawn from a generator of its own, as freeingSteps, so the other seeds' layouts stay.
void mixedSkippingLinks(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xa54ff53a5f1d36f1ULL);
    if (!r.chance(8))
        return;
    s.rows = std::max(s.rows, r.between(6, 14));
    if (r.chance(50) && s.emptyEvery == 0)
        s.emptyEvery = r.between(2, 5);
    const bool keeping = r.chance(50);
    for (const bool skip : {keeping, !keeping})
        s.subs.append({pDetail, r.pick({kChild, kSection}), sDetails, 10, 0, r.pick({4, 5}), 0, 0, 0, skip ? 1 : 0});
    if (r.chance(70))
        s.subs.append({pDetail, r.pick({kChild, kSection}), sRows, r.between(1, 4), 0, r.pick({4, 5})});
}

/// Whether aSpec has a section subreport in its detail band.
bool hasDetailSection(const LayoutSpec &aSpec)
{
    return std::any_of(aSpec.subs.begin(), aSpec.subs.end(),
                       [](const SubSpec &aSub) { return aSub.place == pDetail && aSub.kind == kSection; });
}

/// A section in the detail band with components low on the same band (a label, and a memo shifting
/// below the first stretching component), the band pushed low on its page by what prints above it
/// (a tall title, a group footer's child): the band has something still to print before the
/// section when the section waits for its fresh page.
void sectionsBesideLowComponents(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x510e527fade682d1ULL);
    if (!r.chance(8))
        return;
    const int body = s.page - 10;
    if (!hasDetailSection(s))
        s.subs.append({pDetail, kSection, r.chance(60) ? sRows : sDetails, r.between(1, 40), 0, r.pick({4, 5, 10})});
    s.lowLabel = r.between(body / 4, body / 2);
    if (r.chance(50))
        s.shift = 1;
    switch (r.below(3)) {
    case 0:
        s.title = r.between(body / 3, body - 15);
        break;
    case 1:
        s.subs.append({pGroupFooter, kChild, sRows, r.between(2, 8), 0, 10});
        break;
    default:
        break;
    }
}

/// Sections in the group's header or footer under columns, filled either way, over masters left
/// without rows; a group header printed again on every page with a child about as tall as the
/// page's body; the child reports' detail bands keeping room below them: the pages a section gives
/// back in a column, the room a reprinted header leaves. Drawn from a generator of their own, so
/// that the rest of a seed's layout stays what it was before they came.
void columnSectionsAndReprintedChildren(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x9b05688c2b3e6c1fULL);
    const int body = s.page - 10 - s.header - s.footer;
    if (r.chance(5) || (s.columns > 1 && r.chance(25))) {
        s.columns = r.pick({2, 3});
        s.across = r.chance(50);
        if (!s.group)
            s.group = r.pick({1, 2, 5});
        if (r.chance(50))
            s.emptyEvery = r.between(1, 3);
        s.subs.append({r.chance(50) ? pGroupHeader : pGroupFooter, kSection, r.chance(70) ? sDetails : sRows,
                       r.between(1, 12), 0, r.pick({4, 5})});
    }
    if (r.chance(4) && body > 12) {
        s.noReprint = 0;
        SubSpec sub;
        sub.place = pGroupHeader;
        sub.kind = kChild;
        sub.source = sRows;
        sub.band = r.pick({5, 8, 9, 10});
        sub.rows = std::max(1, (body - 4 + r.between(-6, 2)) / sub.band);
        s.subs.append(sub);
        if (r.chance(50))
            s.dynamic = 0;
    }
    if (!s.subs.isEmpty() && r.chance(8))
        s.childDetailOffset = r.between(1, 6);
    if (r.chance(8))
        s.sectionHeader = r.pick({5, 9});
}

/// A group whose footer prints nothing, in columns across, beside a section in a detail band of
/// fixed height: after the section's last page the band ends at the page's bottom, and the group's
/// end takes no page of its own. Drawn from a generator of its own, so that the rest of a seed's
/// layout stays what it was before it came.
void bareGroupFootersBesideSections(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x5851f42d4c957f2dULL);
    if (!r.chance(4))
        return;
    s.bareGroupFooter = 1;
    if (!s.group)
        s.group = r.pick({1, 2, 5});
    if (r.chance(60)) {
        s.columns = std::max(s.columns, 2);
        s.across = 1;
    }
    if (r.chance(50))
        s.dynamic = 0;
    if (!hasDetailSection(s) && r.chance(60))
        s.subs.append({pDetail, kSection, r.chance(70) ? sDetails : sRows, r.between(1, 12), 0, 4});
}

/// Two columns under a column header and a numbered page header, a section in the detail band
/// over linked details that leave masters without rows (their sections print nothing): the page
/// a section hands back and the page after a section's pages keep their header, numbers and
/// column header in their places, and an empty section adds no page. Drawn from a generator of
/// its own, so that the rest of a seed's layout stays what it was before they came.
void columnHeadersBesideEmptySections(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x5be0cd19137e2179ULL);
    if (!r.chance(5))
        return;
    s.columns = 2;
    s.columnHeader = r.pick({4, 6});
    s.header = std::max(s.header, 5);
    if (!s.pageNo)
        s.pageNo = 1;
    if (r.chance(70))
        s.emptyEvery = r.between(1, 3);
    if (!hasDetailSection(s))
        s.subs.append({pDetail, kSection, sDetails, r.between(1, 12), 0, r.pick({4, 5})});
}

/// A fixed subreport in the title or the page header with room left below its box on the band,
/// the band left dynamic (as dropping the subreport made it) or made static again; a child or a
/// section in the title running on over its first page below a page header that numbers the
/// pages: the band below starts where the band's height ends, not at the box's bottom, and every
/// page of the report's own has its header at its top. Drawn from a generator of its own, so that
/// the rest of a seed's layout stays what it was before they came.
void fixedBoxesAndLongTitles(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x1f83d9abfb41bd6bULL);
    if (r.chance(8)) {
        SubSpec sub;
        sub.place = r.pick({pTitle, pHeader});
        sub.kind = r.chance(80) ? kFixed : kFixedDrillDown;
        sub.source = r.chance(70) ? sRows : sDetails;
        sub.rows = r.between(0, 12);
        sub.band = r.pick({4, 5});
        // Placed as the build places the subreport of this index (RandomLayouts' subReport).
        const int index = int(s.subs.size());
        const int bottom = (index + 1) * 4 + index * sub.band + sub.band;
        const int height = std::min(bottom + r.between(1, 6), s.page / 2);
        int &band = sub.place == pTitle ? s.title : s.header;
        band = std::max(band, height);
        s.subs.append(sub);
        s.fixedStatic = r.chance(50);
    }
    if (r.chance(6)) {
        SubSpec sub;
        sub.place = pTitle;
        sub.kind = r.chance(70) ? kChild : kSection;
        sub.source = sRows;
        sub.rows = r.between(10, 60);
        sub.band = r.pick({4, 5});
        s.subs.append(sub);
        if (!s.header)
            s.header = r.pick({5, 9});
        if (!s.pageNo)
            s.pageNo = r.between(1, 2);
        if (!s.title)
            s.title = r.pick({5, 10});
    }
}

/// The detail band's AfterPrint freeing the child subreport the band holds ("H21" at its 2nd call,
/// "H22" at its 6th, see the print-again test), where the subreport's rows run the band on over
/// the page: the pages made before the free keep its rows, those after go on without. In about
/// one seed of eight with a child in the detail band, before a print; drawn from a generator of
/// its own, as freeingSteps.
void freeingFromABandGoingOn(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x5be0cd19137e2179ULL);
    if (s.subs.isEmpty() || s.subs.first().place != pDetail || !r.chance(12))
        return;
    const int at = r.below(int(s.steps.size()) + 1);
    s.steps.insert(at, QStringLiteral("P"));
    s.steps.insert(at, QStringLiteral("H%1").arg(r.pick({21, 22})));
    if (r.chance(50))
        s.subs.first().rows = std::max(s.subs.first().rows, r.between(10, 40));
}

/// A second group level within the group, now and then kept together, on a short page of two
/// columns filled top to bottom or across now and then: an inner group that does not fit the rest
/// of its column moves whole to the next one. In about one seed of ten; drawn from a generator of
/// its own, so that the rest of a seed's layout stays what it was before it came.
void innerGroups(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x428a2f98d728ae22ULL);
    if (!r.chance(10))
        return;
    if (!s.group)
        s.group = r.pick({2, 5});
    s.inner = r.pick({1, 2, 2, 5});
    s.innerKeep = r.chance(75);
    if (r.chance(40)) {
        s.columns = 2;
        s.across = r.chance(25);
        s.page = r.between(36, 60);
        s.rows = std::max(s.rows, r.between(4, 14));
    }
}

/// A page header left off the last page, now and then in two passes or below a title: the last
/// page closes up only the room the header took on it (the same in both passes, none on a
/// section's page it did not print on), never above the page's top nor over the title. In about one seed of ten; drawn from a generator of its own, so that the
/// rest of a seed's layout stays what it was before it came.
void headerLeftOffTheLastPage(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x71374491b5c0fbcfULL);
    if (!r.chance(10))
        return;
    s.headerNotLast = 1;
    if (!s.header)
        s.header = r.pick({4, 5, 9});
    if (r.chance(30))
        s.passes = 2;
    if (!s.title && r.chance(30))
        s.title = r.pick({5, 20});
}

/// A page footer left off the last page, now and then in two passes, with the preview on a later
/// page while another device asks for an earlier one: the footer prints on every page but the report's
/// last, whichever page a request made before (a page made after the last one is no last page).
/// In about one seed of ten; drawn from a generator of its own, so that the rest of a seed's
/// layout stays what it was before it came.
void footerLeftOffTheLastPage(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xd807aa98a3030242ULL);
    if (!r.chance(10))
        return;
    s.footerNotLast = 1;
    if (!s.footer)
        s.footer = r.pick({4, 5, 8});
    if (r.chance(30))
        s.passes = 2;
    if (r.chance(60)) {
        // The preview on a later page while another device asks for an earlier one: once the
        // later page is made, the earlier is asked for in one request with the preview's page.
        const int later = r.between(2, 4);
        const int at = r.below(int(s.moves.size()) + 1);
        s.moves.insert(at, QStringLiteral("a%1").arg(r.between(1, later - 1)));
        s.moves.insert(at, QStringLiteral("g%1").arg(later));
    }
}

/// An inner group numbering its pages anew (each break on a new page), mostly in two passes with
/// "N / M" in the header, now and then beside a title on a page of its own or one so tall that the
/// first group's header goes on to the next page: each page's count is the pages of its part (the
/// title's page a part of its own, the pages after the inner group's last footer the last part's).
/// In about one seed of twelve; drawn from a generator of its own, so that the rest of a seed's
/// layout stays what it was before it came.
void innerGroupsNumberingTheirPages(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xe9b5dba58189dbbcULL);
    if (!r.chance(8))
        return;
    if (!s.group)
        s.group = r.pick({2, 5});
    if (!s.inner)
        s.inner = r.pick({1, 2});
    s.innerNumbers = 1;
    if (r.chance(60)) {
        s.passes = 2;
        if (!s.header)
            s.header = r.pick({5, 9});
        s.pageNo = 2;
    }
    if (r.chance(40)) {
        s.titlePage = r.between(1, 2);
        if (s.titlePage == 1 && !s.title)
            s.title = r.pick({5, 10});
        // The header and footer take their room of the title's page; the group's header of 5 mm
        // finds less than its height below the title.
        if (s.titlePage == 2)
            s.title = std::max(1, s.page - 10 - s.header - s.footer - s.columnHeader - r.between(0, 4));
    }
}

/// A column footer under two or three columns, filled top to bottom or across, now and then
/// beside a section in the detail band (its pages are the section's, without the report's column
/// footer) or below a title and a column header that crowd the first page (the column header
/// waits for the next page in every column of the first). In about one seed of twelve; drawn from
/// a generator of its own, so that the rest of a seed's layout stays what it was before it came.
void columnFooters(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x9b05688c2b3e6c1fULL);
    if (!r.chance(8))
        return;
    s.columnFooter = r.pick({4, 6});
    if (s.columns < 2) {
        s.columns = r.pick({2, 2, 3});
        s.across = r.chance(30);
    }
    if (!hasDetailSection(s) && r.chance(30))
        s.subs.append({pDetail, kSection, r.chance(70) ? sDetails : sRows, r.between(1, 12), 0, r.pick({4, 12})});
    if (r.chance(20)) {
        s.page = r.between(45, 70);
        s.title = std::max(s.title, r.pick({10, 20}));
        s.header = std::max(s.header, r.pick({5, 9}));
        s.columnHeader = std::max(s.columnHeader, r.pick({4, 6}));
    }
}

/// A detail band printing at a position of its own down the page, now and then one the page's
/// header and column headers have passed already, in columns now and then, beside a section over
/// few rows or none: each page's (and column's) first record prints at the position or right
/// below what is above it, every record prints, and the run ends. In about one seed of twelve;
/// drawn from a generator of its own, so that the rest of a seed's layout stays what it was before
/// it came.
void detailsAtAPrintPosition(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xcbbb9d5dc1059ed8ULL);
    if (!r.chance(8))
        return;
    s.detailPosition = r.between(6, std::max(7, s.page / 3));
    if (r.chance(30)) {
        s.columns = 2;
        s.across = r.chance(30);
        s.columnHeader = std::max(s.columnHeader, r.pick({4, 6}));
    }
    if (r.chance(30)) {
        s.header = std::max(s.header, r.pick({5, 9}));
        s.detailPosition = r.between(6, 5 + s.header + s.columnHeader);
    }
    if (!hasDetailSection(s) && r.chance(30))
        s.subs.append({pDetail, kSection, r.chance(50) ? sNone : sRows, r.between(0, 3), 0, 4});
}

/// A fixed subreport going over all its data in the detail band, now and then beside a child (the
/// band held at its height for the box, the child's rows running below it) or below one, the
/// child now and then shifted below the box (printing with it, not as the band's own), in a box
/// taller than a row, kept together, with room kept below the box or the band, in columns now and
/// then: every row prints once, in its box, and the next record prints below the child's rows. In
/// about one seed of twelve; drawn from a generator of its own, so that the rest of a seed's layout
/// stays what it was before it came.
void fixedBoxesOverAllDataBesideChildren(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x9e3779b97f4a7c15ULL);
    if (!r.chance(8))
        return;
    s.traverseAll = 1;
    SubSpec box;
    box.place = pDetail;
    box.kind = kFixed;
    box.source = r.chance(60) ? sDetails : sRows;
    box.rows = r.between(1, 12);
    box.band = r.pick({4, 5, 8});
    if (r.chance(40))
        box.bottomOffset = r.between(1, 3);
    SubSpec child;
    child.place = pDetail;
    child.kind = kChild;
    child.source = r.chance(70) ? sDetails : sRows;
    child.rows = r.between(1, 6);
    child.band = r.pick({4, 5, 10, 12});
    const int order = r.below(3);
    if (order == 0)
        s.subs.append(box);
    else if (order == 1)
        s.subs << child << box;
    else
        s.subs << box << child;
    s.beside = r.chance(60);
    if (r.chance(50))
        s.fixedBox = r.pick({8, 10, 12, 15});
    s.fixedKeep = r.chance(30);
    if (r.chance(30))
        s.detailOffset = r.pick({2, 5});
    if (r.chance(25)) {
        s.columns = 2;
        s.across = r.chance(50);
    }
    if (r.chance(30))
        s.page = r.pick({45, 60});
    if (r.chance(30) && !s.group)
        s.group = r.pick({1, 2});
    if (!s.beside && order != 0)
        s.belowBox = r.chance(50);
}

/// A fixed subreport going over all its data in the group header, its box a row of its child
/// report tall, over the details of the group's record or a list of its own, with room kept below
/// the detail band now and then so that a group runs on over pages and its header prints again
/// there; kept together, in columns, in two passes now and then. In about one seed of twenty;
/// drawn from a generator of its own, so that the rest of a seed's layout stays what it was
/// before it came.
void groupHeaderBoxesOverAllData(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x2545f4914f6cdd1dULL);
    if (!r.chance(5))
        return;
    s.traverseAll = 1;
    if (!s.group)
        s.group = r.pick({1, 2, 5});
    SubSpec box;
    box.place = pGroupHeader;
    box.kind = kFixed;
    box.source = r.chance(60) ? sDetails : sRows;
    box.rows = r.between(1, 6);
    box.band = r.pick({4, 6, 10});
    s.subs.append(box);
    if (r.chance(60))
        s.detailOffset = r.pick({5, 10, 20, 30});
    s.fixedKeep = s.fixedKeep || r.chance(20);
    if (r.chance(20))
        s.columns = 2;
    if (r.chance(30))
        s.passes = 2;
}

/// A page style holding a child subreport kept together, its rows now and then more than the style
/// (or the page) holds, on two passes, in columns or beside a section in the detail band now and
/// then: the page style is the first thing on its page, so its child prints there from its first
/// row on, the same on every page made again. In about one seed of twelve; drawn from a generator
/// of its own, so that the rest of a seed's layout stays what it was before it came.
void childrenKeptTogetherInThePageStyle(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xc67178f2e372532bULL);
    if (!r.chance(8))
        return;
    s.childKeep = 1;
    s.style = r.pick({10, 20, 40});
    SubSpec child;
    child.place = pPageStyle;
    child.kind = kChild;
    child.source = r.chance(70) ? sRows : sDetails;
    child.rows = r.chance(60) ? r.between(1, 12) : r.between(13, 30);
    child.band = r.pick({4, 5, 10});
    s.subs.append(child);
    if (r.chance(30))
        s.passes = 2;
    if (r.chance(20)) {
        s.columns = 2;
        s.across = r.chance(30);
    }
    if (!hasDetailSection(s) && r.chance(20))
        s.subs.append({pDetail, kSection, r.chance(50) ? sNone : sRows, r.between(0, 3), 0, 4});
    if (r.chance(30))
        s.subs.append({pDetail, kChild, sDetails, 10, 0, r.pick({4, 5})});
}

/// A child of its own in each row of the detail band's subreports, listing a few rows below the
/// row: a fixed box over all its data going on over pages goes on inside the row's child too, and
/// every row of the child prints once for each row printed. In about one seed of ten with a
/// subreport in the detail band; drawn from a generator of its own, so that the rest of a seed's
/// layout stays what it was before it came.
void childrenInsideRows(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x12835b0145706fbeULL);
    if (!r.chance(10))
        return;
    if (std::none_of(s.subs.begin(), s.subs.end(), [](const SubSpec &aSub) { return aSub.place == pDetail; }))
        return;
    s.nested = r.between(1, 3);
}

/// The second report on the form printed from a handler of the first's detail band while the
/// first prints ("N<k>": at the band's k-th print, in the counting pass of two some), in about
/// one seed of three with a second report; and the detail band's column traversal turned between
/// prints ("M11", then a print), in about one seed of four in columns. Drawn from a generator of
/// their own, so that the rest of a seed's layout stays what it was before they came.
void secondFromAHandlerAndTraversalTurned(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x2b7e151628aed2a6ULL);
    if (s.second && r.chance(33))
        s.steps.insert(r.below(int(s.steps.size()) + 1), QStringLiteral("N%1").arg(r.pick({1, 1, 2, s.rows, s.rows + 1})));
    if (s.columns >= 2 && r.chance(25)) {
        const int at = r.below(int(s.steps.size()) + 1);
        s.steps.insert(at, QStringLiteral("P"));
        s.steps.insert(at, QStringLiteral("M11"));
    }
}

/// A page list typed in the print dialog of the preview and printed to an archive ("t" and the
/// list, see PreviewSession): ranges, backwards too, and single pages of 1 to 5, in any order and
/// with repeats, in about one seed of six. Drawn from a generator of its own, so that the rest of a
/// seed's layout stays what it was before it came.
void typedPageLists(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x3956c25bf348b538ULL);
    if (!r.chance(16))
        return;
    QStringList items;
    for (int i = r.between(1, 4); i > 0; --i)
        items << (r.chance(40) ? QStringLiteral("%1-%2").arg(r.between(1, 5)).arg(r.between(1, 5))
                               : QString::number(r.between(1, 5)));
    s.moves.insert(r.below(int(s.moves.size()) + 1), QStringLiteral("t") + items.join(u','));
}

/// A subreport in the column header or the column footer (the layout given the band where it has
/// none), a child, a section or a fixed box over the record's details, a list of its own or no
/// pipeline, in two or three columns, filled top to bottom or across: the band prints
/// at each column's top or end with what it holds, every record still prints, and nothing prints
/// over the page footer. In about one seed of twelve; drawn from a generator of its own, so that
/// the rest of a seed's layout stays what it was before it came.
void subreportsInColumnBands(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x6c62272e07bb0142ULL);
    if (!r.chance(8))
        return;
    SubSpec sub;
    sub.place = r.pick({pColumnHeader, pColumnFooter});
    int &height = sub.place == pColumnHeader ? s.columnHeader : s.columnFooter;
    height = std::max(height, r.pick({4, 5, 6, 10}));
    // The column bands are a report's in columns only (one column takes them off).
    if (s.columns < 2) {
        s.columns = r.pick({2, 2, 3});
        s.across = r.chance(30);
    }
    sub.kind = r.pick({kChild, kChild, kSection, kFixed});
    sub.source = r.chance(50) ? sDetails : r.chance(80) ? sRows : sNone;
    sub.rows = r.between(1, 12);
    sub.band = r.pick({4, 4, 5});
    sub.skipEmpty = sub.source == sDetails && r.chance(20);
    s.subs.append(sub);
}

/// The bands whose subreports' rows may hold a section of their own (nestedSection).
bool hostsRowSection(int aPlace)
{
    return aPlace == pTitle || aPlace == pHeader || aPlace == pDetail || aPlace == pGroupHeader || aPlace == pGroupFooter ||
           aPlace == pSummary;
}

/// Sections whose child reports keep a page setup of their own taller than the report's page:
/// their pages are the child's, and the report's bands after them go on on a page of the report's
/// own. In about one seed of three with own page setups and a section; drawn from a generator of
/// its own, so that the rest of a seed's layout stays what it was before it came.
void sectionsOnTallerPages(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xd6e8feb86659fd93ULL);
    const bool section =
        std::any_of(s.subs.begin(), s.subs.end(), [](const SubSpec &aSub) { return aSub.kind == kSection; });
    if (!s.ownSetup || !section || !r.chance(35))
        return;
    s.sectionPage = s.page + r.pick({10, 30, 90});
}

/// Sections over linked details where only the last master has rows, asked page by page: a later
/// page asked alone (a section's first of several, say), then an earlier one, whose masters
/// without rows stand one below the other ("Q<k>" steps). In about one seed of twelve; drawn
/// from a generator of its own, so that the rest of a seed's layout stays what it was before it
/// came.
void sectionsOverTheLastMastersRows(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x629a292a367cd507ULL);
    if (!r.chance(8))
        return;
    s.lastOnly = 1;
    if (std::none_of(s.subs.begin(), s.subs.end(),
                     [](const SubSpec &aSub) { return aSub.kind == kSection && aSub.source == sDetails; }))
        s.subs.append({pDetail, kSection, sDetails, 10, 0, r.pick({4, 5, 10}), 0, 0, 0, 0});
    const int later = r.between(2, 5);
    const int at = r.below(int(s.steps.size()) + 1);
    s.steps.insert(at, QStringLiteral("Q%1").arg(r.between(1, later - 1)));
    s.steps.insert(at, QStringLiteral("Q%1").arg(later));
}

/// Whether a band at aPlace goes down the report's pages, where the room it keeps below it counts:
/// the title, page header, group, detail and summary bands.
bool keepsRoomBelow(int aPlace)
{
    return aPlace == pTitle || aPlace == pHeader || aPlace == pDetail || aPlace == pGroupHeader ||
           aPlace == pGroupFooter || aPlace == pSummary;
}

/// Room kept below the bands holding a section, a section put in one of them where the layout has
/// none: the band after it, the next record, the next group's header or the summary, goes on on a
/// page of the report's own. In about one seed of ten; drawn from a generator of its own, so that
/// the rest of a seed's layout stays what it was before it came.
void roomBelowSectionHosts(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x8c3c7d4f1a5b2e69ULL);
    if (!r.chance(10))
        return;
    if (std::none_of(s.subs.begin(), s.subs.end(),
                     [](const SubSpec &aSub) { return aSub.kind == kSection && keepsRoomBelow(aSub.place); })) {
        const int place = r.pick({int(pTitle), int(pHeader), int(pDetail), int(pGroupHeader), int(pGroupFooter), int(pSummary)});
        s.subs.append({place, kSection, r.chance(70) ? sDetails : sRows, r.between(1, 10), 0, r.pick({4, 5, 10}), 0, 0, 0, 0});
    }
    s.sectionHostOffset = r.pick({2, 5, 8, 12});
    if (r.chance(50) && !s.summary)
        s.summary = 5;
}

/// A section of its own in each row of the subreports (children, fixed boxes and sections) in the
/// title, page header, detail, group and summary bands: the section hands the report pages from
/// inside its host's child report, and the report goes on after them as after a section of its
/// own bands. In about one seed of ten with such a subreport; drawn from a generator of its own,
/// so that the rest of a seed's layout stays what it was before it came.
void sectionsInsideRows(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x3c6ef372fe94f82bULL);
    if (!r.chance(10))
        return;
    if (std::none_of(s.subs.begin(), s.subs.end(), [](const SubSpec &aSub) { return hostsRowSection(aSub.place); }))
        return;
    s.nestedSection = r.between(1, 3);
}

/// A handler freeing the first subreport's row field from its child's detail band while the report
/// prints ("H23" from the second row of the row's own section, "H24" from the second row of the
/// row's nested child, "H25" from the child's detail band after its third row, "H26" as the
/// report's first page ends, see the print-again test): the pages stored before the free, in the
/// main report's cache too, go on at the component of the child's band the band goes on from. In
/// about one seed of twelve whose first subreport lists rows in a band going down the pages,
/// before a print, now and then with the pages kept and counted first; drawn from a generator of
/// its own, so that the rest of a seed's layout stays what it was before it came.
void freeingFromAChildsBand(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x1f83d9abfb41bd6bULL);
    if (!r.chance(8) || s.subs.isEmpty())
        return;
    const SubSpec &first = s.subs.first();
    if (!hostsRowSection(first.place) || first.source == sNone ||
        (first.kind != kChild && first.kind != kSection && first.kind != kFixed))
        return;
    const int handler = r.pick({23, 23, 24, 25, 26, 26});
    if (handler == 23 && !s.nestedSection)
        s.nestedSection = r.between(2, 3);
    if (handler == 24) {
        if (first.place != pDetail)
            return;
        if (!s.nested)
            s.nested = r.between(2, 3);
    }
    if (r.chance(50)) {
        s.cachePages = 1;
        s.passes = 2;
    }
    const int at = r.below(int(s.steps.size()) + 1);
    s.steps.insert(at, QStringLiteral("P"));
    s.steps.insert(at, QStringLiteral("H%1").arg(handler));
}

/// The detail band kept but hidden: a group's footer (or the next group's header, or the
/// summary) comes right below the group's header, which may fill the page or end a child or
/// section there. In about one seed of ten; drawn from a generator of its own, so that the rest of
/// a seed's layout stays what it was before it came.
void detailKeptHidden(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x243f6a8885a308d3ULL);
    s.hiddenDetail = r.chance(10);
}

/// Expanders clicked open and closed again in the preview ("k1" to "k4", see PreviewSession): one
/// or two at random places among the moves of every seed with a drill-down. Drawn from a generator
/// of its own, so that the rest of a seed's layout stays what it was before they came.
void drillDownsOpenedAndClosed(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x7137449123ef65cdULL);
    if (!s.hasDrillDown())
        return;
    for (int i = r.between(1, 2); i > 0; --i)
        s.moves.insert(r.below(int(s.moves.size()) + 1), QStringLiteral("k%1").arg(r.between(1, 4)));
}

/// The detail band's PrintCount, and masters hidden by its BeforePrint: in about one seed of eight
/// each, drawn from a generator of their own so that the rest of a seed's layout stays what it was.
/// Not beside a detail band kept hidden (its handler would show it), nor the page's sum, which
/// counts the records the pipeline passes.
void printCountAndHiddenRecords(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x13198a2e03707344ULL);
    const bool limited = r.chance(12);
    const int count = r.between(1, 4);
    const bool hiding = r.chance(12);
    const int every = r.pick({2, 3, 3, 4});
    if (limited)
        s.printCount = count;
    if (hiding && !s.hiddenDetail && !s.pageTotal)
        s.hideEvery = every;
}

/// A group whose header prints again at the top of each later column its records go on in (or,
/// now and then, does not), a threshold that ends the column (or page) where too little room is left below the header's
/// place, and room kept below the header: mostly in two or three columns filled top to bottom on
/// a short page, so that a header printed again in a later column may meet the threshold before
/// any record printed there. In about one seed of ten; drawn from a generator of its own, so that
/// the rest of a seed's layout stays what it was before it came.
void groupThresholdsInColumns(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x8f1bbcdc5a827999ULL);
    if (!r.chance(10))
        return;
    if (!s.group)
        s.group = r.pick({1, 2, 5});
    const int body = s.page - 10;
    s.groupThreshold = r.chance(75) ? r.pick({5, 10, 20, 30, body / 2}) : 0;
    s.noColumnReprint = r.chance(30);
    s.groupHeaderOffset = r.chance(60) ? r.pick({2, 4, 6}) : 0;
    if (r.chance(70)) {
        s.columns = r.pick({2, 3, 3});
        s.across = 0;
    }
    if (r.chance(50))
        s.page = r.pick({50, 60});
    if (r.chance(50))
        s.detail = r.pick({5, 7});
}

/// The group kept together freed from the masters' traversal ("H27" at the 4th OnTraversal, "H28"
/// at the 4th OnNext, see the print-again test): a group that finds no room on its page takes
/// the data back to its first record, whose traversal frees it; the report goes on without it. In
/// about one seed of four with a group kept together, before a print; drawn from a generator of
/// its own, so that the rest of a seed's layout stays what it was before it came.
void keptGroupFreed(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xca62c1d6c3d2e1f0ULL);
    if (!s.group || !s.keepTogether || s.newPage || !r.chance(25))
        return;
    const int at = r.below(int(s.steps.size()) + 1);
    s.steps.insert(at, QStringLiteral("P"));
    s.steps.insert(at, QStringLiteral("H%1").arg(r.pick({27, 27, 28})));
}

/// The first subreport's child report freed while it prints ("H30" to "H34", see the print-again
/// test): from its pipeline's OnNext, OnTraversal or OnFirst, its text's OnPrint or its detail
/// band's AfterPrint, at the second call. In about one seed of twelve with a child, section or
/// fixed subreport over a list; drawn from a generator of its own, so that the rest of a seed's
/// layout stays what it was before it came.
void childReportFreed(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x8f1bbcdcca62c1d6ULL);
    if (!r.chance(8) || s.subs.isEmpty())
        return;
    const SubSpec &first = s.subs.first();
    if (first.source == sNone || (first.kind != kChild && first.kind != kSection && first.kind != kFixed))
        return;
    const int at = r.below(int(s.steps.size()) + 1);
    s.steps.insert(at, QStringLiteral("P"));
    s.steps.insert(at, QStringLiteral("H%1").arg(r.between(30, 34)));
}

/// The page style freed while the report prints: by its own BeforePrint ("H35", at the 3rd call),
/// its own AfterPrint ("H36", at the 4th) or its pipeline's OnNext ("H37", at the 2nd, see the
/// print-again test). In about one seed of four with a page style, before a print; drawn from a
/// generator of its own, so that the rest of a seed's layout stays what it was before it came.
void pageStyleFreed(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0x510e527fade682d1ULL);
    if (!s.style || !r.chance(25))
        return;
    const int at = r.below(int(s.steps.size()) + 1);
    s.steps.insert(at, QStringLiteral("P"));
    s.steps.insert(at, QStringLiteral("H%1").arg(s.styleRows ? r.pick({35, 36, 37}) : r.pick({35, 36})));
}

/// An inner group whose footer is taller than the room its header's group leaves it in the columns
/// below a title, mostly on a short page of two or three columns filled top to bottom over a few
/// records: the footer fits no column of the title's page but the next page, which has no title.
/// Now and then the footer is taller than any page's body and never fits. In about one seed of
/// twelve; drawn from a generator of its own, so that the rest of a seed's layout stays what it
/// was before it came.
void innerFootersBelowTitleColumns(uint64_t aSeed, LayoutSpec &s)
{
    Prng r(aSeed ^ 0xca273eceea26619cULL);
    if (!r.chance(8))
        return;
    if (!s.group)
        s.group = r.pick({2, 5});
    if (!s.inner)
        s.inner = r.pick({1, 2, 2});
    s.innerFooter = r.chance(90) ? r.between(5, 10) : 30;
    if (r.chance(70)) {
        s.columns = r.pick({2, 3, 3});
        s.across = 0;
        s.page = r.between(36, 50);
        s.rows = r.between(1, 4);
    }
    if (!s.title || r.chance(50))
        s.title = r.pick({5, 6, 8, 10});
    if (r.chance(50))
        s.bareGroupFooter = 1;
}

} // namespace

PageFooter pageFooter(const LayoutSpec &aSpec)
{
    const bool holdsSubreport = std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [](const SubSpec &aSub) { return aSub.place == pFooter; });
    return {aSpec.footer ? aSpec.footer : holdsSubreport ? 5 : 0, !aSpec.footerNotLast, aSpec.footer > 0};
}

LayoutSpec LayoutSpec::fromSeed(uint64_t aSeed)
{
    Prng r(aSeed);
    LayoutSpec s;
    s.rows = r.chance(30) ? r.between(1, 3) : r.between(4, r.chance(20) ? 30 : 14);
    s.page = r.pick({60, 80, 100, 100, 120});
    const int body = s.page - 10;
    s.passes = r.chance(50) ? 2 : 1;
    s.columns = r.chance(12) ? 2 : 1;
    s.cachePages = r.chance(20);
    s.files = r.chance(10);
    s.title = r.chance(35) ? r.pick({5, 10, 20}) : 0;
    s.header = r.chance(75) ? r.pick({5, 5, 9}) : 0;
    s.footer = r.chance(75) ? r.pick({5, 5, 9}) : 0;
    s.pageNo = s.header ? r.between(0, 2) : 0;
    s.summary = r.chance(40) ? r.pick({5, 5, 15}) : 0;
    s.summaryCalc = s.summary && r.chance(60);
    s.dynamic = r.chance(85);
    s.detail = r.chance(8) ? body + r.between(-10, 6) : r.pick({4, 4, 6, 10});
    s.lowLabel = s.detail > 12 && r.chance(50) ? s.detail - 4 : r.chance(10) ? r.between(4, body / 2) : 0;
    if (r.chance(40)) {
        s.group = r.pick({2, 5});
        s.newPage = r.chance(35);
        s.keepTogether = r.chance(30);
        s.resetPageNo = s.newPage && r.chance(50);
        s.lookAhead = r.chance(30);
    }
    s.pageTotal = s.footer && r.chance(25);
    if (r.chance(20)) {
        s.style = r.pick({10, 20, body});
        s.styleRows = r.chance(40) ? r.between(1, 5) : 0;
        s.stylePages = r.between(0, 2);
        s.autoStop = r.between(0, 2);
    }
    if (r.chance(20)) {
        s.region = r.pick({8, 15, body + 5});
        s.regionKeep = r.chance(50);
        s.regionStretch = r.chance(60);
        s.regionMemo = r.chance(70) ? r.between(1, 30) : 0;
    }
    s.memo = r.chance(20) ? r.between(1, 40) : 0;
    s.rich = r.chance(12) ? r.between(1, 30) : 0;
    s.tallCalc = r.chance(8) ? r.pick({20, body - 5, 89}) : 0;
    s.shape = r.chance(8);
    const int subs = r.chance(40) ? 0 : r.chance(75) ? 1 : 2;
    for (int i = 0; i < subs; ++i) {
        SubSpec sub;
        sub.place = r.chance(45) ? pDetail : r.below(kFirstDrawnPlaces);
        sub.kind = r.chance(90) ? r.below(kFixed) : r.pick({kFixed, kFixedDrillDown});
        sub.source = r.chance(50) ? sDetails : r.chance(70) ? sRows : sNone;
        sub.rows = r.chance(70) ? r.between(1, 12) : r.between(13, 40);
        sub.expandAll = sub.kind == kDrillDown && r.chance(30);
        sub.band = r.pick({4, 4, 5, 10});
        sub.resetPageNo = sub.kind == kSection && r.chance(30);
        sub.skipEmpty = sub.source == sDetails && r.chance(30);
        if (r.chance(8)) {
            sub.bottomOffset = r.between(5, body);
            sub.stopPosition = r.between(sub.bottomOffset, body + 10);
        }
        s.subs.append(sub);
    }
    s.shift = r.chance(25) ? r.between(1, 2) : 0;
    if (r.chance(12))
        family(r, s);
    if (s.group && r.chance(10))
        s.subs.append({pGroupHeader, kSection, sDetails, 10, 0, 4, 0, 0, 0, 0});
    for (int i = r.between(2, 8); i > 0; --i)
        s.moves << randomMove(r, s.hasDrillDown());
    if (s.steps.isEmpty())
        for (int i = r.between(3, 7); i > 0; --i)
            s.steps << randomStep(r);
    criteriaAndTexts(aSeed, s);
    freeingSteps(aSeed, s);
    freeingClicks(aSeed, s);
    emptyMastersColumnsAndStyleSections(r, s);
    sharedPipelinesAndOwnSettings(r, s);
    stoppingShapes(r, s);
    acrossOverGroupsAndOffsets(aSeed, s);
    mixedSkippingLinks(aSeed, s);
    sectionsBesideLowComponents(aSeed, s);
    columnSectionsAndReprintedChildren(aSeed, s);
    fixedBoxesAndLongTitles(aSeed, s);
    columnHeadersBesideEmptySections(aSeed, s);
    bareGroupFootersBesideSections(aSeed, s);
    freeingFromABandGoingOn(aSeed, s);
    innerGroups(aSeed, s);
    headerLeftOffTheLastPage(aSeed, s);
    footerLeftOffTheLastPage(aSeed, s);
    innerGroupsNumberingTheirPages(aSeed, s);
    columnFooters(aSeed, s);
    fixedBoxesOverAllDataBesideChildren(aSeed, s);
    detailsAtAPrintPosition(aSeed, s);
    groupHeaderBoxesOverAllData(aSeed, s);
    childrenKeptTogetherInThePageStyle(aSeed, s);
    childrenInsideRows(aSeed, s);
    secondFromAHandlerAndTraversalTurned(aSeed, s);
    typedPageLists(aSeed, s);
    subreportsInColumnBands(aSeed, s);
    sectionsOnTallerPages(aSeed, s);
    sectionsOverTheLastMastersRows(aSeed, s);
    roomBelowSectionHosts(aSeed, s);
    sectionsInsideRows(aSeed, s);
    freeingFromAChildsBand(aSeed, s);
    detailKeptHidden(aSeed, s);
    drillDownsOpenedAndClosed(aSeed, s);
    printCountAndHiddenRecords(aSeed, s);
    groupThresholdsInColumns(aSeed, s);
    keptGroupFreed(aSeed, s);
    innerFootersBelowTitleColumns(aSeed, s);
    childReportFreed(aSeed, s);
    pageStyleFreed(aSeed, s);
    return s;
}

bool LayoutSpec::hasDrillDown() const
{
    return std::any_of(subs.begin(), subs.end(),
                       [](const SubSpec &aSub) { return aSub.kind == kDrillDown || aSub.kind == kFixedDrillDown; });
}

QString LayoutSpec::toText() const
{
    const LayoutSpec defaults;
    QStringList parts;
    for (const Field &f : kFields)
        if (this->*f.member != defaults.*f.member)
            parts << QStringLiteral("%1=%2").arg(QLatin1String(f.key)).arg(this->*f.member);
    for (const SubSpec &sub : subs) {
        QStringList items{QLatin1String(kPlaceNames[sub.place]), QLatin1String(kKindNames[sub.kind]),
                          QLatin1String(kSourceNames[sub.source])};
        for (int SubSpec::*number : kSubNumbers)
            items << QString::number(sub.*number);
        parts << QStringLiteral("sub=") + items.join(u'/');
    }
    if (!moves.isEmpty())
        parts << QStringLiteral("moves=") + moves.join(u'/');
    if (!steps.isEmpty())
        parts << QStringLiteral("steps=") + steps.join(u'/');
    for (const CriterionSpec &c : criteria)
        parts << QStringLiteral("crit=%1/%2/%3/%4/%5").arg(c.pipeline).arg(c.field).arg(c.op).arg(c.expression).arg(c.flags);
    if (texts)
        parts << QStringLiteral("texts=%1").arg(texts);
    return parts.join(u' ');
}

std::optional<LayoutSpec> LayoutSpec::fromText(const QString &aText, QString *aError)
{
    auto fail = [aError](const QString &aWhy) -> std::optional<LayoutSpec> {
        if (aError)
            *aError = aWhy;
        return std::nullopt;
    };
    LayoutSpec s;
    for (const QString &part : aText.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            return fail(QStringLiteral("\"%1\" is no key=value").arg(part));
        const QString key = part.left(eq);
        const QString value = part.mid(eq + 1);
        if (key == QLatin1String("moves")) {
            s.moves = value.split(u'/', Qt::SkipEmptyParts);
        } else if (key == QLatin1String("steps")) {
            s.steps = value.split(u'/', Qt::SkipEmptyParts);
        } else if (key == QLatin1String("crit")) {
            const QStringList items = value.split(u'/');
            QList<int> numbers;
            for (const QString &item : items)
                numbers << item.toInt();
            if (items.size() != 5 || numbers[0] < 0 || numbers[0] >= int(std::size(kCriterionPipelines)) ||
                numbers[1] < 0 || numbers[1] >= int(std::size(kCriterionFields)) || numbers[2] < 0 ||
                numbers[2] >= kOperatorCount || numbers[3] < 0 || numbers[3] >= int(std::size(kCriterionExpressions)))
                return fail(QStringLiteral("\"%1\": a criterion is pipeline/field/operator/expression/flags").arg(part));
            s.criteria.append({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]});
        } else if (key == QLatin1String("texts")) {
            s.texts = value.toInt();
        } else if (key == QLatin1String("sub")) {
            const QStringList items = value.split(u'/');
            SubSpec sub;
            if (items.size() != 3 + int(std::size(kSubNumbers)))
                return fail(QStringLiteral("\"%1\": a subreport has %2 items").arg(part).arg(3 + std::size(kSubNumbers)));
            sub.place = indexOf(kPlaceNames, items[0]);
            sub.kind = indexOf(kKindNames, items[1]);
            sub.source = indexOf(kSourceNames, items[2]);
            if (sub.place < 0 || sub.kind < 0 || sub.source < 0)
                return fail(QStringLiteral("\"%1\": unknown place, kind or source").arg(part));
            for (size_t i = 0; i < std::size(kSubNumbers); ++i)
                sub.*kSubNumbers[i] = items[3 + int(i)].toInt();
            s.subs.append(sub);
        } else {
            const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                            [&key](const Field &f) { return key == QLatin1String(f.key); });
            bool ok = false;
            const int number = value.toInt(&ok);
            if (field == std::end(kFields) || !ok)
                return fail(QStringLiteral("\"%1\": unknown key or no number").arg(part));
            s.*field->member = number;
        }
    }
    return s;
}

QList<LayoutSpec> LayoutSpec::smaller() const
{
    QList<LayoutSpec> tries;
    auto add = [&tries, this](const LayoutSpec &aTry) {
        if (!(aTry == *this))
            tries.append(aTry);
    };
    // All moves or all steps first (an oracle uses one of them), then whole subreports: they take
    // the most with them.
    if (!moves.isEmpty()) {
        LayoutSpec t = *this;
        t.moves.clear();
        add(t);
    }
    if (!steps.isEmpty()) {
        LayoutSpec t = *this;
        t.steps.clear();
        add(t);
    }
    for (int i = 0; i < subs.size(); ++i) {
        LayoutSpec t = *this;
        t.subs.removeAt(i);
        add(t);
    }
    for (int i = 0; i < moves.size(); ++i) {
        LayoutSpec t = *this;
        t.moves.removeAt(i);
        add(t);
    }
    for (int i = 0; i < steps.size(); ++i) {
        LayoutSpec t = *this;
        t.steps.removeAt(i);
        add(t);
    }
    const LayoutSpec defaults;
    for (const Field &f : kFields) {
        LayoutSpec t = *this;
        t.*f.member = f.member == &LayoutSpec::rows ? 1 : defaults.*f.member;
        add(t);
        if (f.member == &LayoutSpec::header || f.member == &LayoutSpec::footer) {
            t.*f.member = 0;
            add(t);
        }
    }
    if (rows > 1) {
        LayoutSpec t = *this;
        t.rows = rows / 2;
        add(t);
        t.rows = rows - 1;
        add(t);
    }
    for (int i = 0; i < subs.size(); ++i) {
        const SubSpec plain;
        for (int SubSpec::*number : kSubNumbers) {
            LayoutSpec t = *this;
            t.subs[i].*number = plain.*number;
            add(t);
        }
        if (subs[i].rows > 1) {
            LayoutSpec t = *this;
            t.subs[i].rows = subs[i].rows / 2;
            add(t);
        }
    }
    for (int i = 0; i < criteria.size(); ++i) {
        LayoutSpec t = *this;
        t.criteria.removeAt(i);
        add(t);
    }
    if (texts) {
        LayoutSpec t = *this;
        t.texts = 0;
        add(t);
    }
    return tries;
}

LayoutSpec shrink(const LayoutSpec &aFailing, const std::function<bool(const LayoutSpec &)> &aFails, int aBudget)
{
    LayoutSpec smallest = aFailing;
    bool progress = true;
    while (progress && aBudget > 0) {
        progress = false;
        for (const LayoutSpec &t : smallest.smaller()) {
            if (--aBudget < 0)
                break;
            if (aFails(t)) {
                smallest = t;
                progress = true;
                break;
            }
        }
    }
    return smallest;
}

// ---- the database --------------------------------------------------------------------------------------

LayoutDatabase::LayoutDatabase(vcl::Component *aOwner)
    : m_database(std::make_unique<comptest::MasterDetailDatabase>(aOwner))
{
    QSqlQuery q(connection()->database());
    // Layouts written into rows need not wait for the disk.
    q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    if (!q.exec(QStringLiteral("CREATE TABLE r (n INTEGER PRIMARY KEY)")) ||
        !q.exec(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 200) "
                               "INSERT INTO r SELECT n FROM k")))
        ADD_FAILURE() << q.lastError().text().toStdString();
}

LayoutDatabase::~LayoutDatabase() = default;

vcl::db::SqlConnection *LayoutDatabase::connection() const { return m_database->connection; }

// ---- the report ----------------------------------------------------------------------------------------

namespace {

constexpr int kWidth = 100000;
constexpr int kMargin = 5000;
constexpr int kMm = 1000;

/// Builds one layout's components on its form, named as the designer would name them.
class Builder
{
public:
    Builder(const LayoutSpec &aSpec, vcl::db::SqlConnection *aConnection) : s(aSpec), m_connection(aConnection) {}

    template <class T>
    T *make(const QString &aName)
    {
        auto *c = vcl::make<T>(b.form);
        c->setName(aName);
        return c;
    }
    template <class T>
    T *band(TppCustomReport *aReport, const QString &aName, int aMM)
    {
        auto *result = make<T>(aName);
        result->SetReport(aReport);
        result->SetmmHeight(aMM * kMm);
        return result;
    }
    template <class T>
    T *on(TppBand *aBand, const QString &aName, int aLeft, int aTop = 0, int aWidth = 20000, int aHeight = 4000)
    {
        auto *c = make<T>(aName);
        c->SetBand(aBand);
        c->SetmmBounds(aLeft, aTop, aWidth, aHeight);
        return c;
    }
    TppLabel *label(TppBand *aBand, const QString &aName, const QString &aCaption, int aLeft = 0, int aTop = 0)
    {
        auto *l = on<TppLabel>(aBand, aName, aLeft, aTop, 30000);
        l->SetCaption(aCaption);
        return l;
    }
    TppDBText *field(TppBand *aBand, const QString &aName, TppDataPipeline *aPipeline, const QString &aField, int aLeft,
                     int aTop = 0)
    {
        auto *t = on<TppDBText>(aBand, aName, aLeft, aTop);
        t->SetDataPipeline(aPipeline);
        t->SetDataField(aField);
        return t;
    }
    TppDBCalc *sum(TppBand *aBand, const QString &aName, int aLeft, TppGroup *aResetGroup = nullptr)
    {
        auto *c = on<TppDBCalc>(aBand, aName, aLeft);
        c->SetDataPipeline(m_master);
        c->SetDataField(QStringLiteral("amt"));
        c->SetDBCalcType(dcSum);
        c->SetResetGroup(aResetGroup);
        return c;
    }
    /// "aWhat 1", "aWhat 2" ... into aLines.
    static void numbered(vcl::StringList &aLines, const QString &aWhat, int aCount)
    {
        for (int i = 1; i <= aCount; ++i)
            aLines.add(QStringLiteral("%1 %2").arg(aWhat).arg(i));
    }
    TppMemo *memo(TppBand *aBand, const QString &aName, int aLines, int aLeft, int aTop = 0)
    {
        auto *m = on<TppMemo>(aBand, aName, aLeft, aTop, 25000);
        vcl::StringList lines;
        numbered(lines, aName.mid(2), aLines);
        m->SetLines(&lines);
        m->SetStretch(true);
        return m;
    }

    Built run(const QString &aPrinter, const Expanded &aExpanded)
    {
        b.form = vcl::make<vcl::Component>();
        b.report = vcl::make<TppReport>(b.form);
        TppReport *report = b.report;
        report->setName(QStringLiteral("ppReport1"));
        if (!aPrinter.isEmpty())
            report->PrinterSetup()->setPrinterName(aPrinter);
        testsupport::setPage(report, kWidth, s.page * kMm, kMargin);
        report->setShowPrintDialog(false);
        report->setShowCancelDialog(false);
        m_master = comptest::MasterDetailDatabase::masters(b.form, m_connection, s.rows);
        report->SetDataPipeline(m_master);

        if (s.header) {
            auto *header = band<TppHeaderBand>(report, QStringLiteral("ppHeaderBand1"), s.header);
            header->SetPrintOnLastPage(!s.headerNotLast);
            m_bands[pHeader] = header;
            if (s.pageNo)
                // Off the left edge of a third column, whose records' ids stand at 60 mm.
                on<TppSystemVariable>(m_bands[pHeader], QStringLiteral("ppPageNo"), s.columns == 3 ? 61000 : 60000)
                    // "N/M" in two passes: one pass knows M only once it has run.
                    ->SetVarType(s.pageNo == 2 && s.passes == 2 ? vtPageSet : vtPageNo);
        }
        if (s.columnHeader)
            columnHeader(s.columnHeader);
        if (s.columnFooter)
            columnFooter(s.columnFooter);
        if (s.title) {
            auto *title = band<TppTitleBand>(report, QStringLiteral("ppTitleBand1"), s.title);
            m_bands[pTitle] = title;
            label(title, QStringLiteral("ppTitleLabel"), QStringLiteral("title"));
            if (s.titlePage == 1)
                title->SetNewPage(true);
        }
        // The height goes in while the band is dynamic, then the band turns static: the way the
        // designer's user makes a static band taller than the page, which the height alone refuses.
        auto *detail = make<TppDetailBand>(QStringLiteral("ppDetailBand1"));
        detail->SetReport(report);
        detail->SetPrintHeight(phDynamic);
        detail->SetmmHeight(s.detail * kMm);
        m_bands[pDetail] = detail;
        detail->SetPrintHeight(s.dynamic ? phDynamic : phStatic);
        m_id = field(detail, QStringLiteral("ppId"), m_master, QStringLiteral("id"), 0);
        field(detail, QStringLiteral("ppAmt"), m_master, QStringLiteral("amt"), 20000);
        if (s.lowLabel)
            label(detail, QStringLiteral("ppLowLabel"), QStringLiteral("low"), 0, s.lowLabel * kMm);
        if (s.detailOffset)
            detail->SetmmBottomOffset(s.detailOffset * kMm);
        if (s.detailPosition)
            detail->SetmmPrintPosition(s.detailPosition * kMm);
        if (const PageFooter pf = pageFooter(s); pf.own) {
            auto *footer = band<TppFooterBand>(report, QStringLiteral("ppFooterBand1"), pf.height);
            footer->SetPrintOnLastPage(pf.onLastPage);
            m_bands[pFooter] = footer;
            label(m_bands[pFooter], QStringLiteral("ppFooterLabel"), QStringLiteral("footer"));
            if (s.pageTotal) {
                auto *total = on<TppVariable>(m_bands[pFooter], QStringLiteral("ppPageTotal"), 40000);
                total->SetDataType(dtInteger);
                total->SetResetType(vePageStart);
            }
        }
        if (s.summary) {
            m_bands[pSummary] = band<TppSummaryBand>(report, QStringLiteral("ppSummaryBand1"), s.summary);
            label(m_bands[pSummary], QStringLiteral("ppSummaryLabel"), QStringLiteral("summary"));
            if (s.summaryCalc)
                sum(m_bands[pSummary], QStringLiteral("ppTotal"), 40000);
        }
        if (s.style) {
            auto *style = band<TppPageStyle>(report, QStringLiteral("ppPageStyle1"), s.style);
            m_bands[pPageStyle] = style;
            label(style, QStringLiteral("ppStyleLabel"), QStringLiteral("style"), 70000);
            if (s.styleRows) {
                TppDBPipeline *own = testsupport::makePipeline(
                    b.form, m_connection, QStringLiteral("plStyle"),
                    QStringLiteral("select * from r where n <= %1 order by n").arg(s.styleRows));
                style->SetDataPipeline(own);
                field(style, QStringLiteral("ppStyleRow"), own, QStringLiteral("n"), 70000, 4000);
            }
            if (s.stylePages == 1)
                style->SetValidPages(QStringLiteral("2,4"));
            else if (s.stylePages == 2)
                style->SetValidPages(QStringLiteral("1"));
        }
        if (s.autoStop)
            report->SetAutoStop(s.autoStop == 2);
        if (s.group)
            group();
        if (s.group && s.inner)
            innerGroup();
        detailComponents(detail);
        for (int i = 0; i < s.subs.size(); ++i)
            subReport(i, aExpanded);
        shifts();
        if (s.columns > 1) {
            report->SetColumns(s.columns);
            report->SetmmColumnWidth(columnWidth());
            if (s.across)
                detail->SetColumnTraversal(ctLeftToRight);
        }
        if (s.ownSetup)
            ownSetups();
        if (s.hiddenDetail)
            detail->SetVisible(false);
        printCountAndHiding(detail);
        report->SetCachePages(s.cachePages);
        report->SetPassSetting(s.passes == 2 ? psTwoPass : psOnePass);
        if (s.files) {
            report->CacheManager()->SetMemoryLimit(1);
            if (auto *engine = dynamic_cast<TppEngine *>(report->Engine()))
                engine->BookmarkData().SetMemoryLimit(1);
        }
        criteriaAndTexts();
        if (s.second)
            secondReport();
        bindHandlers(b.form);
        return b;
    }

private:
    /// The report's criteria, and texts beyond ASCII in the labels' captions and a hidden bar
    /// code's data. Nothing of it prints differently in kind: the criteria only ask for values when
    /// the autosearch dialog is on, which it never is here.
    void criteriaAndTexts()
    {
        for (const CriterionSpec &c : s.criteria) {
            const auto &[fieldName, dataType] = kCriterionFields[c.field];
            TppAutoSearchField *f = b.report->CreateAutoSearchCriteria(
                QLatin1String(kCriterionPipelines[c.pipeline]), QString::fromUtf8(fieldName), TppSearchOperatorType(c.op),
                QString::fromUtf8(kCriterionExpressions[c.expression]), c.flags & 1);
            f->SetDataType(dataType);
            if (c.flags & 2)
                f->SetShowAllValues(true);
            if (c.flags & 4)
                f->SetWildCard(QStringLiteral("%"));
            if (c.flags & 8)
                f->SetFieldAlias(QStringLiteral("Año 金额"));
        }
        if (!s.texts)
            return;
        const std::pair<const char *, QString> captions[] = {
            {"ppTitleLabel", QStringLiteral("Títle")},      {"ppFooterLabel", QStringLiteral("Pié")},
            {"ppSummaryLabel", QStringLiteral("Resúmen")}, {"ppGroupFooterLabel", QStringLiteral("Süm=")}};
        for (const auto &[name, caption] : captions)
            if (auto *l = dynamic_cast<TppLabel *>(b.form->findComponent(QLatin1String(name))))
                l->SetCaption(s.texts == 2 ? caption + QStringLiteral(" 标题") : caption);
        // Bar code data are bytes: a Latin-1 letter alone is half a character of the code page;
        // followed by a letter it makes a whole one.
        // No symbology draws those letters, which the designer says in a message box; the data
        // are kept all the same, and the box is answered here.
        auto *barCode = on<TppBarCode>(m_bands[pDetail], QStringLiteral("ppBarCode1"), 0);
        barCode->SetVisible(false);
        vcl::setMessagePresenter([](const vcl::MessageRequest &) { return int(vcl::mrOk); });
        const auto noBoxes = qScopeGuard([] { vcl::setMessagePresenter(nullptr); });
        barCode->SetData(s.texts == 2 ? QStringLiteral("ñA é") : QStringLiteral("Café ñ"));
    }
    /// The columns share the 90 mm between the margins.
    int columnWidth() const { return s.columns > 1 ? 90000 / s.columns : 90000; }

    /// A group over the masters breaking on id (aBreak 1), g (2) or g5 (5), with its header (the
    /// break value at aValueLeft) and its footer (aLabel, then its sum); aGroupNo names its
    /// objects. Answers the group, its header and footer.
    std::tuple<TppGroup *, TppGroupHeaderBand *, TppGroupFooterBand *> groupOn(int aGroupNo, int aBreak, bool aKeepTogether,
                                                                              int aValueLeft, const QString &aValueName,
                                                                              const QString &aLabelName, const QString &aLabel,
                                                                              const QString &aSumName)
    {
        const QString n = QString::number(aGroupNo);
        auto *g = make<TppGroup>(QStringLiteral("ppGroup") + n);
        g->SetReport(b.report);
        g->SetDataPipeline(m_master);
        const QString breakOn = aBreak == 5 ? QStringLiteral("g5") : aBreak == 1 ? QStringLiteral("id") : QStringLiteral("g");
        g->SetBreakName(breakOn);
        g->SetKeepTogether(aKeepTogether);
        if (s.noReprint)
            g->SetReprintOnSubsequentPage(false);
        auto *header = make<TppGroupHeaderBand>(QStringLiteral("ppGroupHeaderBand") + n);
        header->SetGroup(g);
        header->SetmmHeight(5000);
        field(header, aValueName, m_master, breakOn, aValueLeft);
        auto *footer = make<TppGroupFooterBand>(QStringLiteral("ppGroupFooterBand") + n);
        footer->SetGroup(g);
        if (aGroupNo == 1 && s.bareGroupFooter) {
            footer->SetmmHeight(0);
            return {g, header, footer};
        }
        footer->SetmmHeight(5000);
        label(footer, aLabelName, aLabel);
        sum(footer, aSumName, 40000, g);
        return {g, header, footer};
    }

    void group()
    {
        const auto [g, header, footer] = groupOn(1, s.group, s.keepTogether, 10000, QStringLiteral("ppG"),
                                                 QStringLiteral("ppGroupFooterLabel"), QStringLiteral("gfSum="),
                                                 QStringLiteral("ppGroupSum"));
        g->SetNewPage(s.newPage);
        g->SetResetPageNo(s.resetPageNo);
        if (s.groupThreshold)
            g->SetmmNewPageThreshold(s.groupThreshold * kMm);
        if (s.noColumnReprint)
            g->SetReprintOnSubsequentColumn(false);
        if (s.groupHeaderOffset)
            header->SetmmBottomOffset(s.groupHeaderOffset * kMm);
        if (s.lookAhead)
            sum(header, QStringLiteral("ppAhead"), 40000, g)->SetLookAhead(true);
        m_bands[pGroupHeader] = header;
        m_bands[pGroupFooter] = footer;
    }

    /// The group within the layout's group (inner): its header shows the break value right of the
    /// outer header's, its footer its sum below a label of its own.
    void innerGroup()
    {
        const auto [g, header, footer] = groupOn(2, s.inner, s.innerKeep, 12000, QStringLiteral("ppG2"),
                                                 QStringLiteral("ppInnerFooterLabel"), QStringLiteral("igSum="),
                                                 QStringLiteral("ppInnerSum"));
        if (s.innerFooter) {
            // Its label and sum stand at its foot.
            footer->SetmmHeight(s.innerFooter * kMm);
            for (int i = 0; i < footer->ObjectCount(); ++i)
                footer->Objects(i)->SetmmTop(std::max(0, s.innerFooter * kMm - 4000));
        }
        if (s.innerNumbers) {
            g->SetNewPage(true);
            g->SetResetPageNo(true);
        }
    }

    /// The detail band's PrintCount, and the every-k-th that its BeforePrint hides, kept in a label
    /// that never shows (a template does not store handlers: bindHandlers reads k there).
    void printCountAndHiding(TppBand *aDetail)
    {
        if (s.printCount)
            aDetail->SetPrintCount(s.printCount);
        if (s.hideEvery && !s.hiddenDetail)
            label(aDetail, QStringLiteral("ppHideEvery"), QString::number(s.hideEvery))->SetVisible(false);
    }

    void detailComponents(TppBand *aDetail)
    {
        if (s.memo)
            m_stretchers.append(memo(aDetail, QStringLiteral("ppMemo1"), s.memo, 45000));
        if (s.rich) {
            auto *rich = on<TppRichText>(aDetail, QStringLiteral("ppRichText1"), 72000, 0, 25000);
            vcl::StringList lines;
            numbered(lines, QStringLiteral("rich"), s.rich);
            rich->SetLines(lines);
            rich->SetStretch(true);
            m_stretchers.append(rich);
            m_rich = rich;
        }
        if (s.region) {
            auto *region = on<TppRegion>(aDetail, QStringLiteral("ppRegion1"), 60000, 0, 35000, s.region * kMm);
            region->SetKeepTogether(s.regionKeep);
            region->SetStretch(s.regionStretch);
            label(aDetail, QStringLiteral("ppRegionLabel"), QStringLiteral("region"), 61000)->SetRegion(region);
            if (s.regionMemo)
                memo(aDetail, QStringLiteral("ppRegionMemo"), s.regionMemo, 61000, 4000)->SetRegion(region);
        }
        if (s.tallCalc) {
            TppDBCalc *calc = sum(aDetail, QStringLiteral("ppTallCalc"), 40000);
            calc->SetmmBounds(40000, 0, 20000, s.tallCalc * kMm);
            calc->SetShiftWithParent(true);
        }
        if (s.shape) {
            auto *shape = on<TppShape>(aDetail, QStringLiteral("ppShape1"), 0, 0, 90000, s.detail * kMm);
            shape->SetReprintOnOverFlow(true);
        }
    }

    void columnHeader(int aHeight)
    {
        m_bands[pColumnHeader] = band<TppColumnHeaderBand>(b.report, QStringLiteral("ppColumnHeaderBand1"), aHeight);
        label(m_bands[pColumnHeader], QStringLiteral("ppColumnHeaderLabel"), QStringLiteral("column head"));
    }

    void columnFooter(int aHeight)
    {
        m_bands[pColumnFooter] = band<TppColumnFooterBand>(b.report, QStringLiteral("ppColumnFooterBand1"), aHeight);
        label(m_bands[pColumnFooter], QStringLiteral("ppColumnFooterLabel"), QStringLiteral("column foot"));
    }

    /// The band a subreport goes into, made when the layout has none there.
    TppBand *holder(int aPlace)
    {
        if (!m_bands[aPlace]) {
            switch (aPlace) {
            case pTitle:
                m_bands[aPlace] = band<TppTitleBand>(b.report, QStringLiteral("ppTitleBand1"), 5);
                break;
            case pHeader:
                m_bands[aPlace] = band<TppHeaderBand>(b.report, QStringLiteral("ppHeaderBand1"), 5);
                break;
            case pSummary:
                m_bands[aPlace] = band<TppSummaryBand>(b.report, QStringLiteral("ppSummaryBand1"), 5);
                break;
            case pFooter: {
                const PageFooter pf = pageFooter(s);
                auto *footer = band<TppFooterBand>(b.report, QStringLiteral("ppFooterBand1"), pf.height);
                footer->SetPrintOnLastPage(pf.onLastPage);
                m_bands[aPlace] = footer;
                break;
            }
            case pPageStyle:
                m_bands[aPlace] = band<TppPageStyle>(b.report, QStringLiteral("ppPageStyle1"), 10);
                break;
            case pColumnHeader:
                columnHeader(5);
                break;
            case pColumnFooter:
                columnFooter(5);
                break;
            default: { // a group's bands
                s.group = 2;
                group();
            }
            }
        }
        return m_bands[aPlace];
    }

    void subReport(int aIndex, const Expanded &aExpanded)
    {
        const SubSpec &spec = s.subs[aIndex];
        const QString n = QString::number(aIndex + 1);
        TppBand *band = holder(spec.place);
        const bool fixed = spec.kind == kFixed || spec.kind == kFixedDrillDown;
        // Side by side in the detail band: each subreport (but a section, as wide as its band) in
        // its share of the width, at the band's top. A share after the first starts 0.7 mm past a
        // whole millimetre: its rows stand where no other text of the page does.
        int besideCount = 0;
        int besideIndex = 0;
        if (s.beside && spec.place == pDetail && spec.kind != kSection)
            for (int i = 0; i < s.subs.size(); ++i)
                if (s.subs[i].place == pDetail && s.subs[i].kind != kSection) {
                    besideIndex = i < aIndex ? besideIndex + 1 : besideIndex;
                    ++besideCount;
                }
        const int fullWidth = s.columns > 1 ? columnWidth() - 5000 : 90000;
        // In a column band 0.7 mm in: its rows stand where no record's and no detail row's do.
        const bool columnBand = spec.place == pColumnHeader || spec.place == pColumnFooter;
        const int width = besideCount > 1 ? fullWidth / besideCount : columnBand ? fullWidth - 1000 : fullWidth;
        const int left = besideCount > 1 && besideIndex > 0 ? besideIndex * width / 1000 * 1000 + 700 : columnBand ? 700 : 0;
        const int top = besideCount > 1 || columnBand ? 4000 : (aIndex + 1) * 4000 + aIndex * spec.band * kMm;
        const int height = (fixed && spec.place == pDetail && s.fixedBox ? s.fixedBox : spec.band) * kMm;
        TppDBPipeline *pipeline = nullptr;
        if (spec.source == sDetails) {
            QStringList kept;
            if (s.emptyEvery > 0)
                kept << QStringLiteral("mid % %1 <> 0").arg(s.emptyEvery);
            if (s.lastOnly)
                kept << QStringLiteral("mid = %1").arg(s.rows);
            const QString emptied = kept.isEmpty() ? QString() : QStringLiteral("where %1 ").arg(kept.join(QStringLiteral(" and ")));
            pipeline = testsupport::makePipeline(b.form, m_connection, QStringLiteral("plSub") + n,
                                                 QStringLiteral("select * from d %1order by mid, n").arg(emptied));
            testsupport::linkDetails(m_master, pipeline, QStringLiteral("id"), QStringLiteral("mid"), spec.skipEmpty);
        } else if (spec.source == sRows) {
            pipeline = testsupport::makePipeline(b.form, m_connection, QStringLiteral("plSub") + n,
                                                 QStringLiteral("select * from r where n <= %1 order by n").arg(spec.rows));
        }
        TppSubReport *sub = comptest::makeSubReport(band, QStringLiteral("ppSubReport") + n, pipeline,
                                                    QRect(left, top, width, height), spec.kind == kSection ? pbSection : pbChild);
        // A band that does not grow with the subreport holds it whole.
        if (band->PrintHeight() == phStatic && band->mmHeight() < top + height)
            band->SetmmHeight(top + height);
        TppCustomReport *child = sub->Report();
        child->setName(QStringLiteral("ppChildReport") + n);
        if (spec.kind == kSection) {
            testsupport::setPage(child, kWidth, s.page * kMm, kMargin);
            label(this->band<TppFooterBand>(child, QStringLiteral("ppSectionFooter") + n, 5), QStringLiteral("ppSectionLabel") + n,
                  QStringLiteral("section %1 footer").arg(n));
            sub->SetResetPageNo(spec.resetPageNo);
            if (s.sectionHeader)
                label(this->band<TppHeaderBand>(child, QStringLiteral("ppSectionHeader") + n, s.sectionHeader),
                      QStringLiteral("ppSectionHeaderLabel") + n, QStringLiteral("section %1 header").arg(n));
        }
        auto *childDetail = this->band<TppDetailBand>(child, QStringLiteral("ppChildDetail") + n, spec.band);
        if (pipeline)
            field(childDetail, QStringLiteral("ppChildField") + n, pipeline, QStringLiteral("n"), 5000);
        else
            label(childDetail, QStringLiteral("ppChildLabel") + n, QStringLiteral("child %1").arg(n), 5000);
        if (s.nested && spec.place == pDetail) {
            // Below the row, a child listing rows of its own (dropping it makes the band dynamic).
            TppDBPipeline *list = testsupport::makePipeline(
                b.form, m_connection, QStringLiteral("plNested") + n,
                QStringLiteral("select n, 'N' || n as tag from r where n <= %1 order by n").arg(s.nested));
            TppSubReport *inner = comptest::makeSubReport(childDetail, QStringLiteral("ppNested") + n, list,
                                                          QRect(0, spec.band * kMm, width, 4000), pbChild);
            inner->Report()->setName(QStringLiteral("ppNestedChild") + n);
            field(this->band<TppDetailBand>(inner->Report(), QStringLiteral("ppNestedDetail") + n, 4),
                  QStringLiteral("ppNestedField") + n, list, QStringLiteral("tag"), 5000);
        }
        if (s.sectionHostOffset && spec.kind == kSection && keepsRoomBelow(spec.place) && band->mmBottomOffset() == 0)
            band->SetmmBottomOffset(s.sectionHostOffset * kMm);
        if (s.nestedSection && hostsRowSection(spec.place)) {
            // Below the row (and its nested child), a section listing rows of its own, on the
            // report's page.
            TppDBPipeline *list = testsupport::makePipeline(
                b.form, m_connection, QStringLiteral("plRowSection") + n,
                QStringLiteral("select n, 'S' || n as tag from r where n <= %1 order by n").arg(s.nestedSection));
            const int top = spec.band * kMm + (s.nested && spec.place == pDetail ? 4000 : 0);
            TppSubReport *inner = comptest::makeSubReport(childDetail, QStringLiteral("ppRowSection") + n, list,
                                                          QRect(0, top, width, 4000), pbSection);
            TppCustomReport *innerChild = inner->Report();
            innerChild->setName(QStringLiteral("ppRowSectionChild") + n);
            testsupport::setPage(innerChild, kWidth, s.page * kMm, kMargin);
            label(this->band<TppFooterBand>(innerChild, QStringLiteral("ppRowSectionFooter") + n, 5),
                  QStringLiteral("ppRowSectionLabel") + n, QStringLiteral("row section %1 footer").arg(n));
            if (s.sectionHeader)
                label(this->band<TppHeaderBand>(innerChild, QStringLiteral("ppRowSectionHeader") + n, s.sectionHeader),
                      QStringLiteral("ppRowSectionHeaderLabel") + n, QStringLiteral("row section %1 header").arg(n));
            field(this->band<TppDetailBand>(innerChild, QStringLiteral("ppRowSectionDetail") + n, 4),
                  QStringLiteral("ppRowSectionField") + n, list, QStringLiteral("tag"), 5000);
        }
        if (s.childDetailOffset)
            childDetail->SetmmBottomOffset(s.childDetailOffset * kMm);
        if (spec.bottomOffset)
            sub->SetmmBottomOffset(spec.bottomOffset * kMm);
        if (spec.stopPosition)
            sub->SetmmStopPosition(spec.stopPosition * kMm);
        if (spec.kind == kDrillDown || spec.kind == kFixedDrillDown) {
            TppComponent *opener = spec.place == pDetail
                                       ? static_cast<TppComponent *>(m_id)
                                       : label(band, QStringLiteral("ppOpen") + n, QStringLiteral("open %1").arg(n), 60000);
            sub->SetDrillDownComponent(opener);
            sub->SetExpandAll(bool(spec.expandAll) != (aExpanded.expandAllToggled && !b.drillDown));
            const QStringList keys = b.drillDown ? aExpanded.laterKeys.value(b.drillDowns.size() - 1) : aExpanded.keys;
            for (const QString &key : keys)
                sub->Expansions()->add(key);
            if (!b.drillDown)
                b.drillDown = sub;
            b.drillDowns.append(sub);
        }
        if (fixed) {
            sub->SetPrintBehavior(pbFixed);
            if (s.traverseAll)
                sub->SetTraverseAllData(true);
            if (s.fixedKeep)
                sub->SetKeepTogether(true);
            if (s.childFooter)
                label(this->band<TppFooterBand>(child, QStringLiteral("ppChildFooter") + n, s.childFooter),
                      QStringLiteral("ppChildFooterLabel") + n, QStringLiteral("child %1 footer").arg(n));
        }
        if (s.childKeep && spec.kind == kChild)
            sub->SetKeepTogether(true);
        // Made static again from the band's menu: the band keeps its height, and holds the box whole.
        // Not a band that holds a child or a section as well, which it holds dynamic for them.
        const bool onlyFixed = std::all_of(s.subs.begin(), s.subs.end(), [&spec](const SubSpec &aSub) {
            return aSub.place != spec.place || aSub.kind == kFixed || aSub.kind == kFixedDrillDown;
        });
        if (s.fixedStatic && onlyFixed && fixed && spec.place != pDetail && spec.place != pPageStyle &&
            band->PrintHeight() == phDynamic) {
            band->SetPrintHeight(phStatic);
            if (band->mmHeight() < top + height)
                band->SetmmHeight(top + height);
        }
        if (spec.place == pDetail)
            m_stretchers.append(sub);
        b.subs.append(sub);
    }

    /// The second report of the form ("ppReport2"), on the layout's own pipelines (see
    /// LayoutSpec::second).
    void secondReport()
    {
        auto *report = make<TppReport>(QStringLiteral("ppReport2"));
        b.second = report;
        testsupport::setPage(report, kWidth, s.page * kMm, kMargin);
        report->setShowPrintDialog(false);
        report->setShowCancelDialog(false);
        auto *detail = band<TppDetailBand>(report, QStringLiteral("ppSecondDetail"), 4);
        detail->SetPrintHeight(phDynamic);
        // The details of the first subreport over linked details, else details of its own.
        TppDataPipeline *details = nullptr;
        for (int i = 0; i < s.subs.size() && !details; ++i)
            if (s.subs[i].source == sDetails)
                details = dynamic_cast<TppDataPipeline *>(b.form->findComponent(QStringLiteral("plSub%1").arg(i + 1)));
        if (!details && (s.second == 2 || s.second == 3)) {
            TppDBPipeline *own = testsupport::makePipeline(b.form, m_connection, QStringLiteral("plShared"),
                                                           QStringLiteral("select * from d order by mid, n"));
            testsupport::linkDetails(m_master, own, QStringLiteral("id"), QStringLiteral("mid"), false);
            details = own;
        }
        switch (s.second) {
        case 1:
            report->SetDataPipeline(m_master);
            field(detail, QStringLiteral("ppSecondId"), m_master, QStringLiteral("id"), 0);
            break;
        case 2:
            report->SetDataPipeline(details);
            field(detail, QStringLiteral("ppSecondMid"), details, QStringLiteral("mid"), 0);
            field(detail, QStringLiteral("ppSecondN"), details, QStringLiteral("n"), 20000);
            break;
        case 3: {
            report->SetDataPipeline(m_master);
            field(detail, QStringLiteral("ppSecondId"), m_master, QStringLiteral("id"), 0);
            TppSubReport *sub = comptest::makeSubReport(detail, QStringLiteral("ppSecondSub"), details,
                                                        QRect(0, 4000, 90000, 4000), pbChild);
            sub->Report()->setName(QStringLiteral("ppSecondChild"));
            auto *childDetail = band<TppDetailBand>(sub->Report(), QStringLiteral("ppSecondChildDetail"), 4);
            field(childDetail, QStringLiteral("ppSecondChildN"), details, QStringLiteral("n"), 5000);
            break;
        }
        default:
            field(detail, QStringLiteral("ppSecondId"), m_master, QStringLiteral("id"), 0);
            break;
        }
    }

    /// A page setup of its own for every child report (ownSetup): its document name, copies and
    /// bin, and, where it prints in its parent's page, its margins; ParentPrinterSetup off.
    void ownSetups()
    {
        for (int i = 0; i < b.subs.size(); ++i) {
            TppSubReport *sub = b.subs[i];
            sub->SetParentPrinterSetup(false);
            TppPrinterSetup *setup = sub->Report()->PrinterSetup();
            setup->setDocumentName(QStringLiteral("child %1").arg(i + 1));
            setup->setCopies(2);
            setup->setBinName(QStringLiteral("Manual"));
            // A section prints its pages on its own page setup: its margins stay the report's, so
            // that its texts stand where the report's stand.
            if (sub->PrintBehavior() != pbSection)
                testsupport::setPage(sub->Report(), kWidth, s.page * kMm, 7000);
            else if (s.sectionPage)
                testsupport::setPage(sub->Report(), kWidth, s.sectionPage * kMm, kMargin);
        }
    }

    /// A one-line memo below the first stretching component of the detail band (1), or the rich
    /// text below the first subreport there (2).
    void shifts()
    {
        if (s.belowBox && !s.beside) {
            TppSubReport *box = nullptr;
            TppSubReport *child = nullptr;
            for (int i = 0; i < s.subs.size() && i < b.subs.size(); ++i) {
                if (s.subs[i].place != pDetail)
                    continue;
                if (!box && (s.subs[i].kind == kFixed || s.subs[i].kind == kFixedDrillDown))
                    box = b.subs[i];
                else if (!child && s.subs[i].kind == kChild)
                    child = b.subs[i];
            }
            if (box && child)
                child->SetShiftRelativeTo(box);
        }
        if (s.shift == 1 && !m_stretchers.isEmpty()) {
            TppMemo *shifted = memo(m_bands[pDetail], QStringLiteral("ppShifted"), 1, 20000, 4000);
            shifted->SetShiftRelativeTo(m_stretchers.first());
        } else if (s.shift == 2 && m_rich) {
            for (TppStretchable *target : std::as_const(m_stretchers))
                if (auto *sub = dynamic_cast<TppSubReport *>(target)) {
                    m_rich->SetShiftRelativeTo(sub);
                    break;
                }
        }
    }

    LayoutSpec s;
    vcl::db::SqlConnection *m_connection;
    Built b;
    TppDBPipeline *m_master = nullptr;
    TppDBText *m_id = nullptr;
    TppBand *m_bands[kPlaceCount] = {};
    QList<TppStretchable *> m_stretchers;
    TppRichText *m_rich = nullptr;
};

} // namespace

Built build(const LayoutSpec &aSpec, vcl::db::SqlConnection *aConnection, const QString &aPrinter,
            const Expanded &aExpanded)
{
    return Builder(aSpec, aConnection).run(aPrinter, aExpanded);
}

QStringList storedValues(vcl::Component *aForm)
{
    QStringList values;
    if (auto *report = dynamic_cast<TppReport *>(aForm->findComponent(QStringLiteral("ppReport1"))))
        for (int i = 0; i < report->AutoSearchFieldCount(); ++i) {
            const TppAutoSearchField *f = report->AutoSearchFields(i);
            values << QStringLiteral("criterion %1.%2 (%3, %4) %5 [%6] %7%8 %9")
                          .arg(f->DataPipelineName(), f->FieldName(), f->FieldAlias())
                          .arg(int(f->DataType()))
                          .arg(int(f->SearchOperator()))
                          .arg(f->SearchExpression())
                          .arg(int(f->Mandatory()))
                          .arg(int(f->ShowAllValues()))
                          .arg(f->WildCard());
        }
    QStringList texts;
    for (int i = 0; i < aForm->componentCount(); ++i) {
        vcl::Component *c = aForm->component(i);
        if (auto *barCode = dynamic_cast<TppBarCode *>(c))
            texts << c->name() + QStringLiteral(" = ") + barCode->Data();
        else if (auto *label = dynamic_cast<TppLabel *>(c))
            texts << c->name() + QStringLiteral(" = ") + label->caption();
    }
    texts.sort();
    return values + texts;
}

namespace {
/// The page style's own pipeline is the program's to set, in code (it is no published property, and
/// a template does not store it): a program that reads a template into its report sets it again,
/// as it binds its handlers again.
void bindPageStylePipeline(vcl::Component *aForm)
{
    auto *style = dynamic_cast<TppPageStyle *>(aForm->findComponent(QStringLiteral("ppPageStyle1")));
    auto *own = dynamic_cast<TppDBPipeline *>(aForm->findComponent(QStringLiteral("plStyle")));
    if (style && own)
        style->SetDataPipeline(own);
}
} // namespace

/// The detail band's BeforePrint hides every k-th master, k the caption of its label ppHideEvery.
void bindHidingHandler(vcl::Component *aForm)
{
    auto *every = dynamic_cast<TppLabel *>(aForm->findComponent(QStringLiteral("ppHideEvery")));
    auto *detail = dynamic_cast<TppBand *>(aForm->findComponent(QStringLiteral("ppDetailBand1")));
    auto *master = dynamic_cast<TppDBPipeline *>(aForm->findComponent(QStringLiteral("plM")));
    const int k = every ? every->caption().toInt() : 0;
    if (!detail || !master || k < 1)
        return;
    detail->BeforePrint.bind([detail, master, k, serial = master->serial()](vcl::Object *) {
        if (vcl::Component::isAlive(master, serial))
            detail->SetVisible(master->GetFieldValue(QStringLiteral("id")).toInt() % k != 0);
    });
    // The program shows the band again where a page or the print is over, so the layout stays as
    // designed: a preview's page moves and a page asked alone end pages, not the print (the next
    // record's BeforePrint decides again before the band prints).
    if (auto *report = dynamic_cast<TppReport *>(aForm->findComponent(QStringLiteral("ppReport1")))) {
        const auto showAgain = [detail, serial = detail->serial()](vcl::Object *) {
            if (vcl::Component::isAlive(detail, serial))
                detail->SetVisible(true);
        };
        report->OnEndPage.bind(showAgain);
        report->AfterPrint.bind(showAgain);
    }
}
void showHiddenRecordsBandAgain(vcl::Component *aForm)
{
    if (!aForm || !aForm->findComponent(QStringLiteral("ppHideEvery")))
        return;
    if (auto *detail = dynamic_cast<TppBand *>(aForm->findComponent(QStringLiteral("ppDetailBand1"))))
        detail->SetVisible(true);
}
void bindHandlers(vcl::Component *aForm)
{
    bindPageStylePipeline(aForm);
    bindHidingHandler(aForm);
    auto *total = dynamic_cast<TppVariable *>(aForm->findComponent(QStringLiteral("ppPageTotal")));
    auto *master = dynamic_cast<TppDBPipeline *>(aForm->findComponent(QStringLiteral("plM")));
    // The pipeline may be freed while the variable stays (a handler of the print-again steps).
    if (total && master)
        total->OnCalc.bind([master, serial = master->serial()](vcl::Object *, QVariant &aValue) {
            if (vcl::Component::isAlive(master, serial))
                aValue = aValue.toInt() + master->GetFieldValue(QStringLiteral("amt")).toInt();
        });
}

} // namespace randomlayouts

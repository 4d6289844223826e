// tests/components/RandomLayouts.h
// Layouts made from a seed, for the tests that hold the engine to its oracles over combinations a
// fixed table of layouts never reaches: pages made again, a report printed again, a template read
// back. A layout is plain data (LayoutSpec) derived from a seed by a small generator of our own, so
// a layout and the moves made on it come out the same on every machine and library version; it
// reads and writes as one line of text, so a failing layout is kept as a row of a regression table
// and shrunk (features dropped, moves left out) while it still fails.
#pragma once
#include "core/ppTypes.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TppBand;
class TppCustomReport;
class TppDataPipeline;
class TppDBPipeline;
class TppReport;
class TppSubReport;
namespace vcl {
class Component;
namespace db {
class SqlConnection;
}
} // namespace vcl
namespace comptest {
class MasterDetailDatabase;
}

namespace randomlayouts {

/// SplitMix64: the same seed gives the same numbers everywhere (the standard distributions differ
/// between library versions).
class Prng
{
public:
    explicit Prng(uint64_t aSeed) : m_state(aSeed) {}
    uint64_t next();
    /// 0 to aCount - 1.
    int below(int aCount);
    /// aLow to aHigh, both included.
    int between(int aLow, int aHigh) { return aLow + below(aHigh - aLow + 1); }
    /// True aPercent times in a hundred.
    bool chance(int aPercent) { return below(100) < aPercent; }
    /// One of aChoices.
    template <class T>
    T pick(std::initializer_list<T> aChoices)
    {
        return *(aChoices.begin() + below(int(aChoices.size())));
    }

private:
    uint64_t m_state;
};

/// The band a subreport sits in. A column header or footer holding one is the layout's
/// (columnHeader, columnFooter), made 5 mm high where the layout has none.
enum Place {
    pTitle,
    pHeader,
    pDetail,
    pGroupHeader,
    pGroupFooter,
    pSummary,
    pFooter,
    pPageStyle,
    pColumnHeader,
    pColumnFooter,
    kPlaceCount
};
/// How a subreport prints: a child, a child that opens on a click (drill-down), a section, fixed,
/// fixed after a drill-down was set (it keeps the drill-down).
enum SubKind { kChild, kDrillDown, kSection, kFixed, kFixedDrillDown, kSubKindCount };
/// What a subreport's child report runs over: the details of the report's record (linked), a
/// list of its own (rows 1 to n of table r), no pipeline at all.
enum SubSource { sDetails, sRows, sNone, kSubSourceCount };

/// A subreport of a layout. Sizes in millimetres.
struct SubSpec
{
    int place = pDetail;
    int kind = kChild;
    int source = sDetails;
    /// The records of a list of its own (source sRows).
    int rows = 10;
    /// A drill-down open on every record.
    int expandAll = 0;
    /// The height of its child report's detail band.
    int band = 4;
    /// A section numbers its own pages.
    int resetPageNo = 0;
    /// Space kept below it on the band, and where on the page it stops (0: none).
    int bottomOffset = 0;
    int stopPosition = 0;
    /// Linked details leave the masters without details out of the report.
    int skipEmpty = 0;
    bool operator==(const SubSpec &) const = default;
};

/// An autosearch criterion of a layout's report: indexes into the tables of RandomLayouts.cpp
/// (kCriterionPipelines, kCriterionFields, kCriterionExpressions), the operator's ordinal and
/// flags (1 mandatory, 2 show all values, 4 a wild card, 8 an alias beyond ASCII).
struct CriterionSpec
{
    int pipeline = 0;
    int field = 0;
    int op = 0;
    int expression = 0;
    int flags = 0;
    bool operator==(const CriterionSpec &) const = default;
};

/// One layout over the masters 1 to `rows` of table m (amt = id × 10, g two ids a group, g5 five)
/// and the moves and steps the oracles make on it. Every number is a size in millimetres, a count
/// or a switch (0 off); each has a default, and the text form lists what differs from it.
struct LayoutSpec
{
    int rows = 3;
    /// The page is 100 mm wide and this high, with 5 mm margins.
    int page = 100;
    int passes = 1;
    int columns = 1;
    int cachePages = 0;
    /// The page-state cache kept in temporary files from the first page.
    int files = 0;
    /// Band heights (0: no band). The header shows the page number; the footer a label.
    int title = 0;
    int header = 5;
    int detail = 4;
    int footer = 5;
    int summary = 0;
    /// The page number in the header: 1 "N", 2 "N/M" (in two passes, else "N"), 0 none.
    int pageNo = 1;
    /// The detail band grows with what it holds (dynamic); else it keeps its height.
    int dynamic = 1;
    /// A label this far down the detail band (0: none), to see a band cut off.
    int lowLabel = 0;
    /// A DB calc summing amt in the summary band.
    int summaryCalc = 0;
    /// A group on g (2), g5 (5) or id (1: a group a record) with a header (the break value) and a footer (its sum); 0 none.
    int group = 0;
    int newPage = 0;
    int keepTogether = 0;
    int resetPageNo = 0;
    /// The group header shows the group's sum ahead of its records.
    int lookAhead = 0;
    /// The footer shows the page's sum of amt (a variable).
    int pageTotal = 0;
    /// A page style band this high (0: none), with a label; on a pipeline of its own of this many
    /// records (0: none), on the pages it chooses (0 all, 1 "2,4", 2 page 1 only); AutoStop 1 off,
    /// 2 on, 0 as the report sets it.
    int style = 0;
    int styleRows = 0;
    int stylePages = 0;
    int autoStop = 0;
    /// A region in the detail band this high (0: none), kept together, stretching, holding a memo
    /// of this many lines.
    int region = 0;
    int regionKeep = 0;
    int regionStretch = 0;
    int regionMemo = 0;
    /// A stretching memo and a stretching rich text in the detail band, of this many lines (0: none).
    int memo = 0;
    int rich = 0;
    /// 1: a one-line memo shifts below the first stretching component of the detail band (memo,
    /// rich text, subreport); 2: the rich text shifts below the first subreport there.
    int shift = 0;
    /// A DB calc in the detail band this high with ShiftWithParent (0: none).
    int tallCalc = 0;
    /// A shape in the detail band that prints again on every page the band overflows onto.
    int shape = 0;
    /// Subreports over the details leave also every k-th master without rows (0: only the
    /// masters the table has none for, every sixth).
    int emptyEvery = 0;
    /// The detail band fills its columns left to right, row by row (else top to bottom).
    int across = 0;
    QList<SubSpec> subs;
    /// The page moves of the remake oracle (see PreviewSession::pagesMadeAgain).
    QStringList moves;
    /// The steps of the print-again oracle (see the print-again test).
    QStringList steps;
    // ---- autosearch criteria and texts beyond ASCII
    /// The report's autosearch criteria ("crit=p/f/o/e/flags" each in the text form).
    QList<CriterionSpec> criteria;
    /// Texts beyond ASCII: 1 Latin-1 letters in the captions of the title, footer, summary and
    /// group footer labels and in the data of a hidden bar code in the detail band; 2 Chinese
    /// captions too and a letter after a Latin-1 one in the bar code; 0 ASCII only.
    int texts = 0;
    /// A second report on the form, sharing the layout's pipelines: 1 on the masters (their ids),
    /// 2 on the details of the first subreport over linked details (or on details of its own,
    /// linked to the masters, when there is none), 3 on the masters with a child subreport over
    /// those details, 4 without a pipeline, a DB text on the masters; 0 none. The steps print it
    /// with "O".
    int second = 0;
    /// The child reports keep a page setup of their own (document name, copies, bin; margins for
    /// those that print in their parent's page), ParentPrinterSetup off.
    int ownSetup = 0;
    /// The fixed subreports traverse all their data (TraverseAllData).
    int traverseAll = 0;
    /// Runs that stopped or never ended: a page footer this high in the child report of every
    /// fixed subreport (0: none), whose box it may leave no room for a row; the group's header not
    /// printed again on later pages (ReprintOnSubsequentPage off); the detail band's BottomOffset.
    int childFooter = 0;
    int noReprint = 0;
    int detailOffset = 0;
    // ---- sections in group bands under columns, reprinted group headers with tall children
    /// The bottom offset of every child report's detail band (0: none).
    int childDetailOffset = 0;
    /// A page header this high in every section's child report, with a label (0: none).
    int sectionHeader = 0;
    // ---- fixed boxes in the page's top bands, titles running on over pages
    /// The title, page header, group and summary bands holding fixed subreports are made static
    /// again after the subreport was dropped on them (which made them dynamic), from the band's
    /// menu, as the designer's user does.
    int fixedStatic = 0;
    // ---- a second group level
    /// A group within the layout's group (0: none; made only where the layout has a group), on id
    /// (1), g (2) or g5 (5), with a header (the break value) and a footer (its sum); the inner
    /// group kept together (innerKeep).
    int inner = 0;
    int innerKeep = 0;
    // ---- column headers beside sections over masters without rows
    /// A column header band this high (0: none), with a label, at the top of every column below
    /// the page header.
    int columnHeader = 0;
    // ---- a group ending without a footer of its own, beside sections in columns across
    /// The layout's group has a footer band of no height that prints nothing (1): what follows the
    /// last record of a group on its page is the next group's header, or nothing.
    int bareGroupFooter = 0;
    // ---- a page header left off the last page
    /// The page header does not print on the report's last page (PrintOnLastPage off): the last
    /// page closes up the room it would have taken.
    int headerNotLast = 0;
    // ---- a page footer left off the last page
    /// The page footer does not print on the report's last page (PrintOnLastPage off), and prints
    /// on every other page of the report's own.
    int footerNotLast = 0;
    // ---- nested groups numbering their own pages
    /// The inner group starts each break on a new page and numbers its pages anew (NewPage and
    /// ResetPageNo; 1), which leaves it and the group around it not kept together.
    int innerNumbers = 0;
    /// The title on a page of its own (1: the title band's NewPage), or (2) so tall that the first
    /// group's header finds no room below it and goes on to the next page.
    int titlePage = 0;
    // ---- column footers
    /// A column footer band this high (0: none), with a label, at the foot of every column of the
    /// report's own pages, above the page footer.
    int columnFooter = 0;
    // ---- fixed boxes over all their data beside children
    /// The detail band's subreports (but sections) stand side by side at the same height, each in
    /// an equal share of the band's width (1), rather than one below the other.
    int beside = 0;
    /// The fixed subreports of the detail band are boxes this tall (0: as tall as a row of their
    /// child report).
    int fixedBox = 0;
    /// The fixed subreports are kept together (KeepTogether).
    int fixedKeep = 0;
    /// One below the other (beside 0), the detail band's first child subreport shifts below its
    /// first fixed subreport (ShiftRelativeTo): its rows print below the box's, wherever it ends.
    int belowBox = 0;
    /// The detail band's print position, in mm from the page's top edge (0: none): the first
    /// record of each page (and column) prints there, or right below what is above it where that
    /// has passed it.
    int detailPosition = 0;
    // ---- children kept together in the page style
    /// The child subreports (PrintBehavior child, without a drill-down) are kept together
    /// (KeepTogether): one that would split on a page that holds something already starts on the next.
    int childKeep = 0;
    // ---- children inside a subreport's rows
    /// Each row of the detail band's subreports holds a child subreport of its own, below the row,
    /// listing this many rows of table r ("N1", "N2", ...; 0: none).
    int nested = 0;
    // ---- sections on a taller page of their own
    /// With ownSetup, the sections' child reports have a page of their own this many mm high (0:
    /// the report's), taller than the report's page: the report's next bands still go on on a page
    /// of the report's own, not below the section's rows.
    int sectionPage = 0;
    // ---- sections over masters before the last without rows
    /// The details lists find rows for the last master only (1): every master before it has
    /// none, whatever the table holds for it.
    int lastOnly = 0;
    // ---- room kept below a band holding a section
    /// The bottom offset in mm of every title, page header, group, detail and summary band that
    /// holds a section (0: none; a detailOffset of the layout's own is kept): the band after it
    /// goes on on a page of the report's own, never in that room on the section's page.
    int sectionHostOffset = 0;
    // ---- sections inside a subreport's rows
    /// Each row of the subreports in the title, page header, detail, group and summary bands holds
    /// a section subreport of its own, below the row (and below a child of nested), listing this
    /// many rows of table r ("S1", "S2", ...; 0: none): the section takes the report's pages from
    /// inside its host's child report.
    int nestedSection = 0;
    // ---- a detail band kept but hidden
    /// The detail band is kept but hidden (Visible off, 1): the records still go by, breaking the
    /// groups, and print nothing, nor do the detail band's subreports; the group bands stand one
    /// right below the other.
    int hiddenDetail = 0;
    // ---- a detail band printing so many records a page, records hidden by its handler
    /// The detail band's PrintCount (0: none): at most this many of its printings on a page (in
    /// each column, filled top to bottom), whatever group breaks lie between.
    int printCount = 0;
    /// The detail band's BeforePrint hides every k-th master (ids k, 2k, ...; 0: none): a hidden
    /// record prints nowhere and takes no room, no cell across the columns, no page.
    int hideEvery = 0;
    // ---- group headers printed again in later columns, thresholds ending a column
    /// The layout's group starts on a new page (or column) when less than this many mm are left
    /// below its header's place (NewPageThreshold; 0: none); its header does not print again at
    /// the top of the later columns its records go on in (ReprintOnSubsequentColumn off, 1; on
    /// as the group has it, 0); the group header keeps this many mm free below it (BottomOffset;
    /// 0: none).
    int groupThreshold = 0;
    int noColumnReprint = 0;
    int groupHeaderOffset = 0;
    // ---- an inner group's footer short of room in the columns below a title
    /// The inner group's footer this high (0: 5 mm), its label and sum at its foot.
    int innerFooter = 0;

    bool operator==(const LayoutSpec &) const = default;

    /// The layout and moves of aSeed.
    static LayoutSpec fromSeed(uint64_t aSeed);
    /// The one-line text form: "key=value" for each value off its default, "sub=..." per
    /// subreport, "moves=a/b/c", "steps=a/b/c".
    QString toText() const;
    /// The layout of a text form; a key it does not know fails (answers nullopt with aError set).
    static std::optional<LayoutSpec> fromText(const QString &aText, QString *aError = nullptr);
    /// Smaller layouts to try while shrinking: each with one feature, subreport, move or step
    /// left out, or fewer records.
    QList<LayoutSpec> smaller() const;
    /// Whether any subreport has a drill-down.
    bool hasDrillDown() const;
};

/// The page footer a layout has as built: its height in mm (0: none), whether it prints on the
/// report's last page, and whether it is the layout's own, with its label. A subreport in the page
/// footer of a layout without one is given one of 5 mm, without a label, that keeps footerNotLast
/// as the layout's own would: the builder and the checks read the footer here, so a shrunk layout
/// is judged by the footer it was built with.
struct PageFooter
{
    int height = 0;
    bool onLastPage = true;
    bool own = false;
};
PageFooter pageFooter(const LayoutSpec &aSpec);

/// Greedy shrinking: while some smaller() layout still fails (aFails), takes it; answers the
/// smallest failing layout found within aBudget tries.
LayoutSpec shrink(const LayoutSpec &aFailing, const std::function<bool(const LayoutSpec &)> &aFails, int aBudget = 400);

/// The masters and details of comptest::MasterDetailDatabase, and table r (n from 1 to 200) for
/// the lists that subreports and page styles run over, in an SQLite file of their own.
class LayoutDatabase
{
public:
    explicit LayoutDatabase(vcl::Component *aOwner);
    ~LayoutDatabase();
    vcl::db::SqlConnection *connection() const;

private:
    std::unique_ptr<comptest::MasterDetailDatabase> m_database;
};

/// A report built from a layout, on a form of its own (which owns everything, pipelines too).
struct Built
{
    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    /// The first drill-down subreport; null when there is none.
    TppSubReport *drillDown = nullptr;
    /// Every drill-down subreport, the first first.
    QList<TppSubReport *> drillDowns;
    QList<TppSubReport *> subs;
    /// The second report (LayoutSpec::second); null when there is none.
    TppReport *second = nullptr;
};

/// What a drill-down has been opened to: the clicked expansion keys and whether ExpandAll was
/// toggled from the layout's setting; and the keys clicked open on the drill-downs after the first.
struct Expanded
{
    QStringList keys;
    bool expandAllToggled = false;
    QList<QStringList> laterKeys;
    bool operator==(const Expanded &) const = default;
};

/// Builds a layout's report on a fresh form over aConnection, for the printer aPrinter (empty:
/// the default one).
Built build(const LayoutSpec &aSpec, vcl::db::SqlConnection *aConnection, const QString &aPrinter,
            const Expanded &aExpanded = {});
/// What a template stores beside what prints: the report's criteria (pipeline, field, alias,
/// type, operator, expression, flags) and the captions and bar code data of aForm's labels and
/// bar codes by name, a line each.
QStringList storedValues(vcl::Component *aForm);
/// Binds the handlers the layout's components have in code (a template does not store them) to the
/// components of aForm, found by name: after a template was read back into it. So it gives the page
/// style its own pipeline again (set in code, not stored either).
void bindHandlers(vcl::Component *aForm);
/// The program's print call returned, whole or stopped: it shows the detail band its handler hid
/// again (as at every page's end), so the layout stays as designed.
void showHiddenRecordsBandAgain(vcl::Component *aForm);

} // namespace randomlayouts

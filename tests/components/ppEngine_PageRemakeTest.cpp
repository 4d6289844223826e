// tests/components/ppEngine_PageRemakeTest.cpp
// Pages made a second time are the pages made the first time (see PageRemakeOracle.h), over a
// table of layouts built from feature bits.

#include "core/ppDB.h"
#include "core/ppDevice.h"
#include "core/ppReport.h"
#include "output/ppPreview.h"
#include "output/ppViewr.h"
#include "tests/components/PageRemakeOracle.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// What a layout has besides its header (page number), detail (id and amt) and footer (a label).
enum Feature : unsigned {
    fSummary = 1u << 0,      // a summary band: a label and the sum of amt
    fTitle = 1u << 1,        // a title band
    fGroup = 1u << 2,        // a group on g (two records a group), header with g, footer with its sum
    fNewPage = 1u << 3,      // the group starts a new page
    fKeepTogether = 1u << 4, // the group is kept together
    fResetPageNo = 1u << 5,  // the group numbers its own pages (with fNewPage)
    fLookAhead = 1u << 6,    // the group header shows the group's sum ahead of its records
    fPageTotal = 1u << 7,    // the footer shows the page's sum of amt
    fPageStyle = 1u << 8,    // a page style behind every page
    fChild = 1u << 9,        // a child subreport on d in the detail band
    fDrillDown = 1u << 10,   // ... that opens on a click on the record's id
    fSection = 1u << 11,     // a section subreport on d in the detail band
    fColumns = 1u << 12,     // two columns
    fTallSummary = 1u << 13, // the summary is 15 mm high instead of 5 mm
    fGroupOf5 = 1u << 14,    // the group breaks every five records instead of two
    fCachePages = 1u << 15,  // the publisher keeps the pages it was given
    fTallHeader = 1u << 16,  // the header is 9 mm high instead of 5 mm
    fTitleSection = 1u << 17,   // a section subreport of 20 records (3 pages) in the title
    fSummarySection = 1u << 18, // ... in the summary, below its label and sum
    fAllMasters = 1u << 19,     // masters without details print too
};

/// One layout and the moves made on it, separated by blanks (see PreviewSession::pagesMadeAgain).
struct Layout
{
    const char *name;
    unsigned features;
    int rows;
    TppPassSettingType passes;
    const char *moves;
};

/// The layout of a row as the layout generator describes it: header with the page number
/// ("n/count" in two passes), the 4 mm detail with id and amt, the footer's label, and the row's
/// features.
randomlayouts::LayoutSpec specOf(const Layout &aLayout)
{
    using namespace randomlayouts;
    const unsigned f = aLayout.features;
    LayoutSpec s;
    s.rows = aLayout.rows;
    s.passes = aLayout.passes == psTwoPass ? 2 : 1;
    s.pageNo = s.passes == 2 ? 2 : 1;
    s.header = (f & fTallHeader) ? 9 : 5;
    s.dynamic = (f & (fChild | fDrillDown | fSection)) ? 1 : 0;
    s.pageTotal = (f & fPageTotal) ? 1 : 0;
    s.title = (f & (fTitle | fTitleSection)) ? 10 : 0;
    if (f & (fSummary | fTallSummary | fSummarySection)) {
        s.summary = (f & fTallSummary) ? 15 : 5;
        s.summaryCalc = 1;
    }
    s.style = (f & fPageStyle) ? 90 : 0;
    if (f & fGroup) {
        s.group = (f & fGroupOf5) ? 5 : 2;
        s.newPage = (f & fNewPage) ? 1 : 0;
        s.keepTogether = (f & fKeepTogether) ? 1 : 0;
        s.resetPageNo = (f & fResetPageNo) ? 1 : 0;
        s.lookAhead = (f & fLookAhead) ? 1 : 0;
    }
    if (f & (fChild | fDrillDown | fSection)) {
        SubSpec sub;
        sub.kind = (f & fSection) ? kSection : (f & fDrillDown) ? kDrillDown : kChild;
        sub.skipEmpty = (f & fAllMasters) ? 0 : 1;
        s.subs.append(sub);
    }
    for (const auto &[feature, place] : {std::pair{fTitleSection, pTitle}, std::pair{fSummarySection, pSummary}}) {
        if (!(f & feature))
            continue;
        SubSpec section;
        section.place = place;
        section.kind = kSection;
        section.source = sRows;
        section.rows = 20;
        section.band = 10;
        s.subs.append(section);
    }
    s.columns = (f & fColumns) ? 2 : 1;
    s.cachePages = (f & fCachePages) ? 1 : 0;
    return s;
}

class PageRemake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data = vcl::make<vcl::Component>();
        m_database = std::make_unique<randomlayouts::LayoutDatabase>(m_data);
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override
    {
        m_session.reset();
        m_data->free();
    }

    /// Opens the layout in the preview and makes its moves; answers where a page shown, received
    /// or printed parts from the full run's page of the same number (empty when none does).
    QStringList pagesMadeAgain(const Layout &aLayout)
    {
        m_session = std::make_unique<remake::PreviewSession>(
            [this, spec = specOf(aLayout)](const randomlayouts::Expanded &aExpanded, const QString &aPrinter) {
                return randomlayouts::build(spec, m_database->connection(), aPrinter, aExpanded);
            });
        return m_session->pagesMadeAgain(QString::fromLatin1(aLayout.moves).split(u' ', Qt::SkipEmptyParts));
    }
    remake::PreviewSession &session() const { return *m_session; }

private:
    std::unique_ptr<remake::PreviewSession> m_session;
    vcl::Component *m_data = nullptr;
    std::unique_ptr<randomlayouts::LayoutDatabase> m_database;
};

// ---- a list with a summary, paged back and forth -----------------------------------------------------

/// A list whose summary does not fit below its last records: the summary prints alone on the last
/// page, and stays there however the pages before it are made again.
struct SummaryCase
{
    const char *name;
    unsigned features;
    int rows;
    TppPassSettingType passes;
    const char *moves;
    int pages;
    int summaryPage;
};
const SummaryCase kSummaryPaging[] = {
    // Page 2 made again must leave the summary to page 3, not hold it as well.
    {"TwoPassesNextPriorNext", fTallSummary, 37, psTwoPass, "n p n n", 3, 3},
    // Printed from the preview after one Next: all three pages, "1 / 3" to "3 / 3".
    {"TwoPassesPrintedAfterOneNext", fTallSummary, 37, psTwoPass, "n x", 3, 3},
    // The report must not shrink to two pages once page 2 is made again.
    {"OnePassNextFirstNext", fTallSummary, 37, psOnePass, "n f n l", 3, 3},
    // A title, a group and a summary on page 2: a second device asking for pages 2 and 1 gets
    // both, and page 1 without the summary.
    {"TwoPassesSecondDeviceAsksForPages2And1", fTitle | fGroup | fSummary, 7, psTwoPass, "s2,1", 2, 2},
};
class SummaryPagedBackAndForth : public PageRemake, public ::testing::WithParamInterface<SummaryCase>
{
};

TEST_P(SummaryPagedBackAndForth, KeepsItsPageAndTheReportItsPages)
{
    const SummaryCase &c = GetParam();
    const QStringList parted = pagesMadeAgain({c.name, c.features, c.rows, c.passes, c.moves});
    EXPECT_TRUE(parted.isEmpty()) << parted.join(u'\n').toStdString();
    for (const remake::PreviewSession::Seen &page : std::as_const(session().seen)) {
        EXPECT_EQ(page.text.contains(QStringLiteral("summary")), page.page == c.summaryPage)
            << page.how.toStdString() << ", page " << page.page;
        if (c.passes == psTwoPass) {
            // "n / count" (the PDF's text leaves the blanks out).
            const QRegularExpression label(QStringLiteral("(^|\\s)%1 ?/ ?%2(\\s|$)").arg(page.page).arg(c.pages));
            EXPECT_TRUE(page.text.contains(label))
                << page.how.toStdString() << ", page " << page.page << " reads " << page.text.toStdString();
        }
    }
    // The last page is where the full run has it, with the summary.
    session().click(session().toolbar()->LastButton());
    EXPECT_EQ(session().viewer()->GetAbsolutePageNo(), c.pages);
    EXPECT_TRUE(session().shown().contains(QStringLiteral("summary")));
}

INSTANTIATE_TEST_SUITE_P(PageRemake, SummaryPagedBackAndForth, ::testing::ValuesIn(kSummaryPaging),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the oracle: a table of layouts, each paged and compared with its full run ----------------------------

const char *const kPaging = "n p n f n n l p g2 f l s2,1 s3,1,2 x";
const char *const kDrillDownPaging = "d1 n p n f d2 n l f x s2,1";
const char *const kSectionPaging = "g2 f n s2,4,8 l p x";

const Layout kLayouts[] = {
    {"ListSummaryOnePass", fTallSummary, 37, psOnePass, kPaging},
    {"ListSummaryTwoPass", fTallSummary, 37, psTwoPass, kPaging},
    {"TitleGroupSummaryOnePass", fTitle | fGroup | fSummary, 30, psOnePass, kPaging},
    {"TitleGroupSummaryTwoPass", fTitle | fGroup | fSummary, 30, psTwoPass, kPaging},
    {"GroupNewPageOnePass", fGroup | fGroupOf5 | fNewPage | fSummary, 16, psOnePass, kPaging},
    {"GroupNewPageTwoPass", fGroup | fGroupOf5 | fNewPage | fSummary, 16, psTwoPass, kPaging},
    {"GroupResetPageNoOnePass", fGroup | fGroupOf5 | fNewPage | fResetPageNo | fSummary, 16, psOnePass, kPaging},
    {"GroupResetPageNoTwoPass", fGroup | fGroupOf5 | fNewPage | fResetPageNo | fSummary, 16, psTwoPass, kPaging},
    {"GroupKeepTogetherOnePass", fGroup | fGroupOf5 | fKeepTogether | fTallSummary, 40, psOnePass, kPaging},
    {"GroupKeepTogetherTwoPass", fGroup | fGroupOf5 | fKeepTogether | fTallSummary, 40, psTwoPass, kPaging},
    {"LookAheadPageTotalsOnePass", fGroup | fGroupOf5 | fLookAhead | fPageTotal | fSummary, 40, psOnePass, kPaging},
    {"LookAheadPageTotalsTwoPass", fGroup | fGroupOf5 | fLookAhead | fPageTotal | fSummary, 40, psTwoPass, kPaging},
    {"PageStyleTitleOnePass", fPageStyle | fTitle | fTallSummary, 40, psOnePass, kPaging},
    {"PageStyleTitleTwoPass", fPageStyle | fTitle | fTallSummary, 40, psTwoPass, kPaging},
    {"ChildSubreportOnePass", fChild | fSummary, 20, psOnePass, kPaging},
    {"ChildSubreportTwoPass", fChild | fSummary, 20, psTwoPass, kPaging},
    {"DrillDownOnePass", fDrillDown | fSummary, 30, psOnePass, kDrillDownPaging},
    {"DrillDownTwoPass", fDrillDown | fSummary, 30, psTwoPass, kDrillDownPaging},
    {"DrillDownSummaryTwoPass", fDrillDown | fTallSummary, 15, psTwoPass, "d4 x s2,1"},
    {"DrillDownGroupOnePass", fDrillDown | fGroup, 9, psOnePass, "d1 n p"},
    {"DrillDownGroupTwoPass", fDrillDown | fGroup, 9, psTwoPass, "d1 n p"},
    {"DrillDownCachePagesOnePass", fDrillDown | fCachePages, 12, psOnePass, "d1 n p"},
    {"DrillDownCachePagesTwoPass", fDrillDown | fCachePages, 12, psTwoPass, "d1 n p"},
    {"SectionGroupOnePass", fSection | fGroup, 6, psOnePass, kSectionPaging},
    {"SectionGroupTwoPass", fSection | fGroup, 6, psTwoPass, kSectionPaging},
    {"TwoColumnsOnePass", fColumns | fSummary, 40, psOnePass, kPaging},
    {"TwoColumnsTwoPass", fColumns | fSummary, 40, psTwoPass, kPaging},
    {"TwoColumnsChildOnePass", fColumns | fChild | fTallHeader, 12, psOnePass, kPaging},
    {"TwoColumnsChildTwoPass", fColumns | fChild | fTallHeader, 12, psTwoPass, kPaging},
};

/// Rows that still part from their full run through faults being mended elsewhere; each is
/// skipped with the fault it shows until that mend arrives.
class PagesMadeAgain : public PageRemake, public ::testing::WithParamInterface<Layout>
{
};

TEST_P(PagesMadeAgain, ReadAsTheFullRunsPages)
{
    const QStringList parted = pagesMadeAgain(GetParam());
    EXPECT_TRUE(parted.isEmpty()) << parted.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PageRemake, PagesMadeAgain, ::testing::ValuesIn(kLayouts),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the pages the preview keeps, shown again --------------------------------------------------------

/// A report that keeps its pages (CachePages) in the preview, as the designer's preview page shows
/// it: the report's own moves through its data as it makes and makes again its pages are no change
/// of the data, and the pages it kept stay kept: paged back to them, the preview shows them without
/// making them again (no page of the report starts). A move through the data outside the run is a
/// change, and the pages kept go.
struct KeptCase
{
    /// Its moves show every page up to the last once.
    Layout layout;
    int pages;
};
const KeptCase kKeptPages[] = {
    {{"ListOnePass", fCachePages | fTallHeader, 40, psOnePass, "n n"}, 3},
    {{"ListTwoPass", fCachePages | fTallHeader, 40, psTwoPass, "n n"}, 3},
    {{"GroupsOnePassPagedBack", fCachePages | fGroup | fSummary, 30, psOnePass, "n p n n"}, 3},
    {{"TwoColumnsChildOnePass", fCachePages | fColumns | fChild | fTallHeader, 12, psOnePass, "n"}, 2},
};
class KeptPagesShownAgain : public PageRemake, public ::testing::WithParamInterface<KeptCase>
{
};

TEST_P(KeptPagesShownAgain, AreShownWithoutMakingThemAgain)
{
    const KeptCase &c = GetParam();
    const QStringList parted = pagesMadeAgain(c.layout);
    ASSERT_TRUE(parted.isEmpty()) << parted.join(u'\n').toStdString();
    ASSERT_EQ(session().viewer()->GetAbsolutePageNo(), c.pages);
    auto *report = dynamic_cast<TppCustomReport *>(session().viewer()->Report());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Publisher()->CachedPageCount(), c.pages);
    int pagesStarted = 0;
    report->OnStartPage.bind([&pagesStarted](vcl::Object *) { ++pagesStarted; });
    const auto unbind = qScopeGuard([report] { report->OnStartPage.clear(); });
    session().click(session().toolbar()->FirstButton());
    EXPECT_EQ(session().viewer()->GetAbsolutePageNo(), 1);
    for (int page = 2; page <= c.pages; ++page) {
        session().click(session().toolbar()->NextButton());
        EXPECT_EQ(session().viewer()->GetAbsolutePageNo(), page);
    }
    EXPECT_EQ(pagesStarted, 0) << "pages made again while paging over the pages kept";
    // A move through the data made outside the run is a change of what prints: the pages kept go.
    ASSERT_NE(report->DataPipeline(), nullptr);
    report->DataPipeline()->Next();
    EXPECT_EQ(report->Publisher()->CachedPageCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(PageRemake, KeptPagesShownAgain, ::testing::ValuesIn(kKeptPages),
                         [](const auto &i) { return std::string(i.param.layout.name); });

// ---- layouts and moves found by random layouts: a subreport over several pages, a second run ----------

const Layout kFound[] = {
    // A section of three pages in the title, paged back to the first page and on again: the pages
    // after the first are the section's, also the third time, and all print.
    {"TitleSectionNextFirstOnePass", fTitleSection, 1, psOnePass, "n f n f n x"},
    {"TitleSectionNextFirstTwoPass", fTitleSection, 1, psTwoPass, "n f n f n x"},
    // A section in the summary of a two-pass report, after a second run: the summary's sum stays
    // beside its label, and the section has its pages after them.
    {"SummarySectionResetTwoPass", fSummarySection, 1, psTwoPass, "r x"},
    {"SummarySectionDrillDownTwoPass", fSummarySection | fDrillDown, 1, psTwoPass, "d1 x"},
    {"SummarySectionExpandAllTwoPass", fSummarySection | fDrillDown, 1, psTwoPass, "e x"},
    // A section under a group, its last page made again after later pages: a group ends and the
    // next begins below the section as in the full run (a record of the next group stood there).
    {"SectionGroupPriorFromALatePage", fSection | fGroup | fAllMasters, 40, psOnePass, "g24 p"},
    // A section beside the detail's two texts, after a second run: both texts on the first page.
    {"SectionBesideTwoTextsReset", fSection, 1, psOnePass, "r x"},
    {"SectionBesideTwoTextsResetColumnsGroup", fSection | fColumns | fGroup, 1, psOnePass, "r x"},
};

INSTANTIATE_TEST_SUITE_P(Found, PagesMadeAgain, ::testing::ValuesIn(kFound),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

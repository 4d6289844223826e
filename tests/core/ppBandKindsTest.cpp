// tests/core/ppBandKindsTest.cpp
// The band loop and the band kinds, driven by a scripted engine: overflow and continuation, bands
// kept whole, a band taller than the page, group headers reprinted and breaking the page, the page
// style's page choice, the summary's once-per-run break and the registration of the kinds.
#include "core/ppBandKinds.h"

#include "core/CoreUnits.h"
#include "core/ppClass.h"
#include "core/ppEngine.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"
#include "tests/core/ReportBandKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

/// An engine whose page number, page bottom and record moves the test script sets and counts.
class ScriptEngine : public TppCustomEngine
{
    VCL_CLASS(ScriptEngine, TppCustomEngine)
public:
    int GetPageBottom() const override { return pageBottom; }
    int GetPageNo() const override { return pageNo; }
    void NextRecord() override { ++recordMoves; }
    void Stop() override { ++stops; }
    int stops = 0;
    int pageBottom = 100;
    int pageNo = 1;
    int recordMoves = 0;
};
VCL_DEFINE_CLASS_NAMED(ScriptEngine, "ScriptEngine")

/// A report on a form with the scripted engine, and a page loop over a queue of band prints.
class BandLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousEngine = &ppEngineClass();
        ppRegisterEngineClass(&ScriptEngine::staticClassInfo());
        form = vcl::make<standins::TstForm>();
        form->setName(QStringLiteral("Form1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->SetAutoStop(false); // the scripted runs traverse as a report with data does
    }
    void TearDown() override
    {
        form->free();
        ppRegisterEngineClass(m_previousEngine);
    }
    ScriptEngine *engine() const { return static_cast<ScriptEngine *>(report->Engine()); }

    template <class T>
    T *band(const QString &aName, int aHeight, TppPrintHeightType aPrintHeight = phStatic)
    {
        auto *b = vcl::make<T>(form);
        b->setName(aName);
        b->SetReport(report);
        b->SetmmHeight(aHeight);
        b->SetPrintHeight(aPrintHeight);
        b->Init();
        return b;
    }
    TppGroup *group(const QString &aName, int aHeaderHeight)
    {
        auto *g = vcl::make<TppGroup>(form);
        g->setName(aName);
        g->SetReport(report);
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(aName + QStringLiteral("Header"));
        header->SetGroup(g);
        header->SetmmHeight(aHeaderHeight);
        header->Init();
        return g;
    }

    /// Starts page aPageNo: the whole page free, nothing on it, then the bands that open each page.
    void startPage(int aPageNo)
    {
        engine()->pageNo = aPageNo;
        engine()->SetPrintArea(0, 0, 1000, engine()->pageBottom);
        engine()->SetPageHasContent(false);
        for (int i = 0; i < report->BandCount(); ++i)
            report->Bands(i)->StartPage();
        for (TppCustomBand *b : pageBands) {
            if (b == m_pending)
                continue; // the band waiting for this page prints from the queue
            generateLogged(b);
        }
    }

    /// One attempt, logged as "name@page:top+used", "!" when clipped, ">" when continued; nothing
    /// is logged for an attempt that printed nothing.
    void generateLogged(TppCustomBand *aBand)
    {
        const int countBefore = aBand->Count();
        aBand->Generate();
        if (aBand->Count() == countBefore)
            return;
        QString entry = QStringLiteral("%1@%2:%3+%4")
                            .arg(aBand->name())
                            .arg(engine()->pageNo)
                            .arg(aBand->StartingPosition())
                            .arg(aBand->SpaceUsed());
        if (aBand->Clipped())
            entry += QLatin1Char('!');
        if (aBand->OverFlow())
            entry += QLatin1Char('>');
        log.append(entry);
    }

    /// Prints every band of aQueue to its end, starting a new page whenever a band runs out of
    /// space or continues; aBeforeEach runs before each band's first attempt. Returns the pages used,
    /// or -1 when the run did not end within kPageLimit pages.
    int run(const QList<TppCustomBand *> &aQueue, const std::function<void(TppCustomBand *)> &aBeforeEach = {},
            const std::function<void(TppCustomBand *)> &aAfterEach = {})
    {
        constexpr int kPageLimit = 50;
        int pageNo = 1;
        startPage(pageNo);
        for (TppCustomBand *b : aQueue) {
            m_pending = b;
            if (aBeforeEach)
                aBeforeEach(b);
            for (;;) {
                generateLogged(b);
                if (!b->OutOfSpace() && !b->OverFlow())
                    break;
                if (++pageNo > kPageLimit)
                    return -1;
                startPage(pageNo);
            }
            m_pending = nullptr;
            if (aAfterEach)
                aAfterEach(b);
        }
        return pageNo;
    }

    standins::TstForm *form = nullptr;
    TppReport *report = nullptr;
    QList<TppCustomBand *> pageBands;
    QStringList log;

private:
    const vcl::ClassInfo *m_previousEngine = nullptr;
    TppCustomBand *m_pending = nullptr;
};

// ---- overflow, continuation, bands kept whole, a band taller than the page ----------------------------

struct BandSpec
{
    const char *name;
    int height;
    TppPrintHeightType printHeight;
};

struct LoopCase
{
    const char *name;
    int pageBottom;
    QList<BandSpec> bands;
    int headerHeight; // 0: no page header
    QString expected;
    int pages;
};

void PrintTo(const LoopCase &c, std::ostream *os) { *os << c.name; }

class BandLoopCases : public BandLoop, public ::testing::WithParamInterface<LoopCase>
{
};

TEST_P(BandLoopCases, PrintsEveryBandAndEnds)
{
    const LoopCase &c = GetParam();
    engine()->pageBottom = c.pageBottom;
    if (c.headerHeight > 0)
        pageBands.append(band<TppHeaderBand>(QStringLiteral("H"), c.headerHeight));
    QList<TppCustomBand *> queue;
    for (const BandSpec &s : c.bands)
        queue.append(band<TppDetailBand>(QString::fromLatin1(s.name), s.height, s.printHeight));
    EXPECT_EQ(run(queue), c.pages) << log.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(log.join(QLatin1Char(' ')), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandLoopCases,
    ::testing::Values(
        LoopCase{"AllFitOnOnePage", 100, {{"A", 30, phStatic}, {"B", 30, phStatic}, {"C", 40, phStatic}}, 0,
                 "A@1:0+30 B@1:30+30 C@1:60+40", 1},
        LoopCase{"StaticBandMovesWholeToTheNextPage", 100, {{"A", 60, phStatic}, {"B", 60, phStatic}}, 0,
                 "A@1:0+60 B@2:0+60", 2},
        LoopCase{"DynamicBandContinuesWithTheRest", 100, {{"A", 60, phStatic}, {"B", 70, phDynamic}}, 0,
                 "A@1:0+60 B@1:60+40> B@2:0+30", 2},
        LoopCase{"DynamicBandOnAFullPageStartsOnTheNext", 100, {{"A", 100, phStatic}, {"B", 30, phDynamic}}, 0,
                 "A@1:0+100 B@2:0+30", 2},
        LoopCase{"StaticBandTallerThanThePageIsClippedAndTheReportEnds", 100,
                 {{"A", 30, phStatic}, {"B", 250, phStatic}, {"C", 10, phStatic}}, 0,
                 "A@1:0+30 B@2:0+100! C@3:0+10", 3},
        LoopCase{"DynamicBandTallerThanThePageSpansPages", 100, {{"B", 250, phDynamic}}, 0,
                 "B@1:0+100> B@2:0+100> B@3:0+50", 3},
        LoopCase{"HeaderOnEveryPageBeforeTheBands", 100, {{"A", 50, phStatic}, {"B", 50, phStatic}}, 20,
                 "H@1:0+20 A@1:20+50 H@2:0+20 B@2:20+50", 2},
        LoopCase{"BandTallerThanTheSpaceBelowTheHeaderIsClippedThere", 100, {{"A", 120, phStatic}}, 20,
                 "H@1:0+20 H@2:0+20 A@2:20+80!", 2},
        LoopCase{"PageWithoutRoomStillEnds", 0, {{"A", 10, phStatic}, {"B", 10, phDynamic}}, 0,
                 "A@1:0+0! B@2:0+0!", 2}),
    [](const ::testing::TestParamInfo<LoopCase> &info) { return std::string(info.param.name); });

// ---- detail band ------------------------------------------------------------------------------------

TEST_F(BandLoop, DetailMovesToTheNextRecordAfterItsBandsPerRecord)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    detail->SetBandsPerRecord(2);
    EXPECT_EQ(run({detail, detail, detail, detail, detail}), 1);
    EXPECT_EQ(engine()->recordMoves, 2);
    detail->SetBandsPerRecord(0);
    EXPECT_EQ(detail->BandsPerRecord(), 1);
}

TEST_F(BandLoop, DetailWithAPrintCountEndsThePageAfterThatManyPrints)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    detail->SetPrintCount(2);
    EXPECT_EQ(detail->PrintCountKind(), pckLimited);
    EXPECT_EQ(run({detail, detail, detail, detail, detail}), 3);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+10 D@1:10+10 D@2:0+10 D@2:10+10 D@3:0+10"));
}

TEST_F(BandLoop, AutoStopPrintsTheDetailOnceOnlyWithoutDataToTraverse)
{
    report->SetAutoStop(true);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    EXPECT_EQ(run({detail, detail, detail}), 1);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+10"));
    EXPECT_EQ(engine()->stops, 1);

    log.clear();
    detail->Init();
    auto *pipeline = vcl::make<standins::TstPipeline>(form);
    pipeline->setName(QStringLiteral("Pipeline1"));
    report->SetDataPipeline(pipeline);
    EXPECT_EQ(run({detail, detail, detail}), 1);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+10 D@1:10+10 D@1:20+10"));
    EXPECT_EQ(engine()->stops, 1);
    report->SetDataPipeline(nullptr);
}

TEST_F(BandLoop, HiddenBandPrintsNothingAndTakesNoSpace)
{
    auto *hidden = band<TppDetailBand>(QStringLiteral("Hidden"), 40);
    hidden->SetVisible(false);
    auto *shown = band<TppDetailBand>(QStringLiteral("Shown"), 40);
    EXPECT_EQ(run({hidden, shown}), 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("Shown@1:0+40")});
}

// ---- title and summary --------------------------------------------------------------------------------

TEST_F(BandLoop, TitleAndSummaryPrintOnceAndNewPageBreaksOnlyAPageWithContent)
{
    auto *title = band<TppTitleBand>(QStringLiteral("T"), 20);
    title->SetNewPage(true); // a title page: the page ends after the title
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 30);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 20);
    summary->SetNewPage(true); // starts a page of its own
    QList<uint16_t> states;
    EXPECT_EQ(run({title, detail, summary, summary}, {}, [&](TppCustomBand *) { states.append(engine()->EngineState()); }), 3);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("T@1:0+20 D@2:0+30 S@3:0+20"));
    EXPECT_EQ(states, (QList<uint16_t>{0, 0, 0, 0})) << "the title and summary bits last one attempt";
    EXPECT_TRUE(summary->GenerationComplete());
    EXPECT_EQ(summary->Count(), 1);
}

TEST_F(BandLoop, SummaryWithNewPageOnAnEmptyPageAddsNoBlankPage)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 100);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 20);
    summary->SetNewPage(true);
    EXPECT_EQ(run({detail, summary}), 2);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+100 S@2:0+20"));
}

TEST_F(BandLoop, SummaryThatWaitsForRoomEndsThePageGroupOnce)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 80);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 40);
    EXPECT_EQ(run({detail, summary}), 2);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+80 S@2:0+40"));
    EXPECT_EQ(summary->BreakLowerings(), 1);
    summary->Init();
    EXPECT_EQ(summary->BreakLowerings(), 0);
}

// ---- group headers ------------------------------------------------------------------------------------

struct GroupCase
{
    const char *name;
    bool reprintOnPage;
    bool newPage;
    int threshold;
    int leadHeight; // a band before the group starts; 0: none
    QString expected;
};

void PrintTo(const GroupCase &c, std::ostream *os) { *os << c.name; }

class GroupHeaderCases : public BandLoop, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(GroupHeaderCases, PrintsOnTheBreakAndWhereTheGroupAsks)
{
    const GroupCase &c = GetParam();
    TppGroup *g = group(QStringLiteral("G"), 20);
    g->SetReprintOnSubsequentPage(c.reprintOnPage);
    g->SetNewPage(c.newPage);
    g->SetmmNewPageThreshold(c.threshold);
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    pageBands.append(header); // asked at the top of each page: prints only as a reprint
    QList<TppCustomBand *> queue;
    if (c.leadHeight > 0)
        queue.append(band<TppDetailBand>(QStringLiteral("L"), c.leadHeight));
    queue.append(header);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 40);
    queue << detail << detail << detail << detail;
    run(queue, [&](TppCustomBand *b) { g->SetBreaking(b == header); }, [&](TppCustomBand *) { g->SetBreaking(false); });
    EXPECT_EQ(log.join(QLatin1Char(' ')), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupHeaderCases,
    ::testing::Values(
        GroupCase{"NoReprint", false, false, 0, 0, "GHeader@1:0+20 D@1:20+40 D@1:60+40 D@2:0+40 D@2:40+40"},
        GroupCase{"ReprintOnEachLaterPage", true, false, 0, 0,
                  "GHeader@1:0+20 D@1:20+40 D@1:60+40 GHeader@2:0+20 D@2:20+40 D@2:60+40"},
        GroupCase{"NewPageBreaksAPageWithContent", false, true, 0, 10,
                  "L@1:0+10 GHeader@2:0+20 D@2:20+40 D@2:60+40 D@3:0+40 D@3:40+40"},
        GroupCase{"ThresholdNotReachedStaysOnThePage", false, false, 40, 50,
                  "L@1:0+50 GHeader@1:50+20 D@2:0+40 D@2:40+40 D@3:0+40 D@3:40+40"},
        GroupCase{"LessThanTheThresholdLeftStartsANewPage", false, false, 60, 50,
                  "L@1:0+50 GHeader@2:0+20 D@2:20+40 D@2:60+40 D@3:0+40 D@3:40+40"}),
    [](const ::testing::TestParamInfo<GroupCase> &info) { return std::string(info.param.name); });

TEST_F(BandLoop, GroupHeaderReprintsInALaterColumnOnlyWhenAsked)
{
    for (bool reprint : {false, true}) {
        TppGroup *g = group(reprint ? QStringLiteral("R") : QStringLiteral("N"), 20);
        g->SetReprintOnSubsequentColumn(reprint);
        auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
        engine()->SetCurrentColumn(0);
        startPage(1);
        g->SetBreaking(true);
        header->Generate();
        g->SetBreaking(false);
        EXPECT_EQ(header->Count(), 1);
        engine()->SetCurrentColumn(1);
        engine()->SetPrintArea(500, 0, 1000, 100);
        header->Generate();
        EXPECT_EQ(header->Count(), reprint ? 2 : 1) << reprint;
        EXPECT_EQ(header->GetPrintOccasions() & 16, reprint ? 16 : 0);
    }
}

TEST_F(BandLoop, GroupBandJoinsItsGroupAndDescribesItsBreak)
{
    TppGroup *g = group(QStringLiteral("G"), 20);
    g->SetBreakName(QStringLiteral("CustNo"));
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    auto *footer = vcl::make<TppGroupFooterBand>(form);
    footer->SetGroup(g);
    EXPECT_EQ(g->FooterBand(), footer);
    EXPECT_EQ(header->Report(), report);
    EXPECT_EQ(header->Description(), ppLoadStr(192) + QStringLiteral("[0]: CustNo"));
    EXPECT_EQ(header->GetRank(), QStringLiteral("       4       0"));
    EXPECT_EQ(footer->GetRank(), QStringLiteral("       699999998"));
    footer->free();
    EXPECT_EQ(g->FooterBand(), nullptr);
}

// ---- page style -------------------------------------------------------------------------------------------

struct PageStyleCase
{
    const char *name;
    std::function<void(TppPageStyle *)> setUp;
    QList<int> pages; // of 1..5
};

void PrintTo(const PageStyleCase &c, std::ostream *os) { *os << c.name; }

class PageStyleCases : public BandLoop, public ::testing::WithParamInterface<PageStyleCase>
{
};

TEST_P(PageStyleCases, PrintsBehindTheChosenPagesAndKeepsVisible)
{
    auto *style = band<TppPageStyle>(QStringLiteral("PS"), 100);
    GetParam().setUp(style);
    engine()->SetPageCountKnown(true);
    engine()->SetAbsolutePageCount(5);
    QList<int> printed;
    for (int page = 1; page <= 5; ++page) {
        engine()->SetAbsolutePageNo(page);
        startPage(page);
        const int before = style->Count();
        style->Generate();
        if (style->Count() > before)
            printed.append(page);
        EXPECT_EQ(engine()->PrintArea().Top, 0) << "the page style takes no space";
        EXPECT_EQ(style->PrintOnThisPage(), style->IsPageSelected(page, 5));
    }
    EXPECT_EQ(printed, GetParam().pages);
    EXPECT_TRUE(style->Visible()) << "the page choice must not overwrite the stored Visible";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageStyleCases,
    ::testing::Values(
        PageStyleCase{"All", [](TppPageStyle *) {}, {1, 2, 3, 4, 5}},
        PageStyleCase{"First", [](TppPageStyle *s) { s->SetPageSetting(psFirstPage); }, {1}},
        PageStyleCase{"Last", [](TppPageStyle *s) { s->SetPageSetting(psLastPage); }, {5}},
        PageStyleCase{"Single", [](TppPageStyle *s) {
                          s->SetPageSetting(psSinglePage);
                          s->SetSinglePage(3);
                      }, {3}},
        PageStyleCase{"RangeIsStartToEnd", [](TppPageStyle *s) {
                          s->SetPageSetting(psPageRange);
                          s->SetStartPage(2);
                          s->SetEndPage(3);
                      }, {2, 3}},
        PageStyleCase{"List", [](TppPageStyle *s) { s->SetValidPages(QStringLiteral("1, 4-5")); }, {1, 4, 5}},
        PageStyleCase{"HugeRange", [](TppPageStyle *s) { s->SetValidPages(QStringLiteral("2-2000000000")); },
                      {2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<PageStyleCase> &info) { return std::string(info.param.name); });

TEST_F(BandLoop, PageStyleHiddenByTheUserStaysHiddenAndSwitchingBackShowsIt)
{
    auto *style = band<TppPageStyle>(QStringLiteral("PS"), 100);
    pageBands << style;
    style->SetValidPages(QStringLiteral("2"));
    EXPECT_EQ(style->PageSetting(), psPageList);
    for (int page = 1; page <= 3; ++page)
        startPage(page);
    EXPECT_TRUE(style->Visible());
    style->SetPageSetting(psAll);
    startPage(4);
    EXPECT_EQ(style->Count(), 1);
    style->SetVisible(false);
    startPage(5);
    EXPECT_EQ(style->Count(), 0);
    EXPECT_FALSE(style->Visible());
}

TEST_F(BandLoop, StoredPageStyleWithAHugeRangeLoadsAsRangesAndKeepsItsSettings)
{
    standins::BandKindRegistration standIns; // the form class
    auto *style = band<TppPageStyle>(QStringLiteral("PS"), 100);
    style->SetValidPages(QStringLiteral("1-2000000000, 7"));
    style->SetVisible(false);
    vcl::MemoryStream stream;
    vcl::Writer(stream).writeRootComponent(form);
    stream.setPosition(0);
    auto *copy = vcl::make<standins::TstForm>();
    vcl::Reader(stream).readRootComponent(copy);
    auto *read = dynamic_cast<TppPageStyle *>(copy->findComponent(QStringLiteral("PS")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->PageSetting(), psPageList);
    EXPECT_EQ(read->ValidPages(), QStringLiteral("1-2000000000, 7"));
    EXPECT_EQ(read->PageList(), (QList<QPair<int, int>>{{1, 2000000000}, {7, 7}}));
    EXPECT_FALSE(read->Visible());
    EXPECT_TRUE(read->IsPageSelected(1999999999, 0));
    copy->free();
}

struct RangeCase
{
    const char *name;
    const char *text;
    QList<QPair<int, int>> ranges;
};

void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class PageRangeParsing : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(PageRangeParsing, KeepsRangesWithoutExpandingThem)
{
    EXPECT_EQ(ppParsePageRanges(QString::fromUtf8(GetParam().text)), GetParam().ranges);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageRangeParsing,
    ::testing::Values(RangeCase{"Single", "3", {{3, 3}}},
                      RangeCase{"ListWithBlanks", " 1, 3 ,5 - 8", {{1, 1}, {3, 3}, {5, 8}}},
                      RangeCase{"ReversedRangeTurnsRound", "8-5", {{5, 8}}},
                      RangeCase{"HugeRangeStaysOneEntry", "1-2000000000", {{1, 2000000000}}},
                      RangeCase{"JunkAndZeroSkipped", "x,0,2,-,4-y,,", {{2, 2}}},
                      RangeCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

// ---- identities and registration ------------------------------------------------------------------------

TEST_F(BandLoop, KindsRankInReportOrderAndNameTheirOccasions)
{
    struct Kind
    {
        TppBand *band;
        int rank;
        int occasions;
        int caption;
    };
    const QList<Kind> kinds = {
        {band<TppTitleBand>(QStringLiteral("T"), 10), 1, 1, 195},
        {band<TppHeaderBand>(QStringLiteral("H"), 10), 2, 4, 193},
        {band<TppColumnHeaderBand>(QStringLiteral("CH"), 10), 3, 16, 188},
        {band<TppDetailBand>(QStringLiteral("D"), 10), 5, 256, 189},
        {band<TppColumnFooterBand>(QStringLiteral("CF"), 10), 7, 32, 187},
        {band<TppFooterBand>(QStringLiteral("F"), 10), 8, 8, 190},
        {band<TppSummaryBand>(QStringLiteral("S"), 10), 9, 2, 194},
    };
    for (const Kind &k : kinds) {
        EXPECT_EQ(k.band->GetRank(), QStringLiteral("%1").arg(k.rank, 8)) << k.band->name().toStdString();
        EXPECT_EQ(k.band->GetPrintOccasions(), k.occasions) << k.band->name().toStdString();
        EXPECT_EQ(k.band->GetDefaultCaption(), ppLoadStr(k.caption)) << k.band->name().toStdString();
    }
    EXPECT_EQ(static_cast<TppDetailBand *>(kinds[3].band)->PrintCountKind(), pckUnlimited);
}

TEST_F(BandLoop, RegisteredKindsAreTheReportsDefaultBandsAndStandInsComeBack)
{
    // The unit table registers the kinds at start-up; the test puts that back as it found it.
    const bool registeredAtStart =
        vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand")) == &TppHeaderBand::staticClassInfo();
    if (registeredAtStart)
        ppBandKindsFinalize();
    {
        standins::BandKindRegistration standIns;
        const vcl::ClassInfo *standInHeader = vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand"));
        ASSERT_NE(standInHeader, &TppHeaderBand::staticClassInfo());
        ppBandKindsInitialize();
        EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand")), &TppHeaderBand::staticClassInfo());
        report->CreateDefaultBands();
        EXPECT_NE(dynamic_cast<TppHeaderBand *>(report->GetBand(btHeader, 0)), nullptr);
        EXPECT_NE(dynamic_cast<TppDetailBand *>(report->GetBand(btDetail, 0)), nullptr);
        EXPECT_NE(dynamic_cast<TppFooterBand *>(report->GetBand(btFooter, 0)), nullptr);
        ppBandKindsFinalize();
        EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand")), standInHeader);
    }
    if (registeredAtStart)
        ppBandKindsInitialize();
}

TEST_F(BandLoop, PageBandsLeaveOutTheFirstAndLastPageWhenAsked)
{
    auto *header = band<TppHeaderBand>(QStringLiteral("H"), 10);
    header->SetPrintOnFirstPage(false);
    auto *footer = band<TppFooterBand>(QStringLiteral("F"), 10);
    footer->SetPrintOnLastPage(false);
    pageBands << header;
    startPage(1);
    generateLogged(footer);
    startPage(2);
    engine()->SetLastPage(true);
    generateLogged(footer);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("F@1:0+10 H@2:0+10"));
}

} // namespace

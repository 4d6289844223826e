// tests/core/ppBandKindsTest.cpp
// The band loop and the band kinds, driven by a scripted engine: overflow and continuation, bands
// kept whole, a band taller than the page, group headers reprinted and breaking the page, the page
// style's page choice, the summary's once-per-run break and the registration of the kinds.
#include "core/ppBandKinds.h"

#include "core/CoreUnits.h"
#include "core/ppClass.h"
#include "core/ppEngine.h"
#include "core/ppEnumTypes.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPopupMenus.h"
#include "core/ppReport.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/ObjectText.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"
#include "tests/core/ReportBandKinds.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTimer>

#include <functional>
#include <ostream>

namespace {

/// An engine whose page bottom the test script sets, whose data is a number of records (the data
/// ends when the last is passed) and which counts record moves and stops.
class ScriptEngine : public TppCustomEngine
{
    VCL_CLASS(ScriptEngine, TppCustomEngine)
public:
    // Read afresh at each call, so a test can change pageBottom between two bands of the same
    // page, as the flag-record test does when it lowers it to 25 to leave room for one more
    // printing.
    int GetPageBottom() const override { return pageBottom; }
    void NextRecord() override
    {
        ++recordMoves;
        // The count drops before it is compared, so the data ends on the move that passes the last
        // record: with recordsLeft at 3 the third call reaches 0 and sets the flag. N records
        // therefore cost N moves, and a count of 0 or less ends the data on the first move.
        if (--recordsLeft <= 0)
            SetDataDone(true);
    }
    // Ends the data at once, whatever recordsLeft says, and counts the call so that a test can
    // tell a stop from a normal end of data.
    void Stop() override
    {
        ++stops;
        SetDataDone(true);
        // 130 is 128 + 2, the occasions of the group footer and the summary: the bands that may
        // still print once the data has ended.
        IncludePrintingBands(130);
    }
    int stops = 0;
    // With the default of 100 the heights in the expected logs read as hundredths of a page.
    int pageBottom = 100;
    // Adds up over the whole test: run() refills recordsLeft for each queue entry but leaves this
    // count alone.
    int recordMoves = 0;
    int recordsLeft = 1;
};
VCL_DEFINE_CLASS_NAMED(ScriptEngine, "ScriptEngine")

/// A static component: it prints its own height at its place in the band and records the order in
/// which components are drawn.
class TstBox : public TppComponent
{
    VCL_CLASS(TstBox, TppComponent)
public:
    // Works out the box's place on the page from its band and finishes in one call. It must run
    // before PrintToPage, which logs the top that is stored here.
    void Generate() override
    {
        auto *band = dynamic_cast<TppBandLayoutIntf *>(Band());
        // On a continuation page a box that asks for reprinting is made ready to draw again before
        // DrawComponent() is read below. A box that does not ask keeps the state it had after its
        // first printing.
        if (ReprintOnOverFlow() && band && band->OverFlow())
            PrepareToDraw();
        // While the band prints its later parts, the height already placed on earlier pages is
        // taken off the box's top. With the band at 0, a box at 120 and an adjustment of 100, the
        // box lands at 20. Outside partial generation the adjustment counts as 0.
        const int partial = band && band->PartialGeneration() ? band->PartialAdjustment() : 0;
        const int top = (band ? band->PrintRect().top() : 0) + mmTop() - partial;
        // A box that is hidden or not to be drawn takes no height, yet it still gets a position
        // and still completes, so the band does not wait for it.
        const int used = DrawComponent() && Visible() ? mmHeight() : 0;
        SetPrintPosition(mmLeft(), top, mmLeft() + mmWidth(), top + used);
        SetSpaceUsed(used);
        // A box cannot be split, so it reports completion on every call and leaves running out of
        // room to the band.
        SetGenerationComplete(true);
    }
    // Appends "name@top" in the order of the draw calls, which is what the z-order checks compare.
    // The page argument is not needed, and without a list nothing is logged.
    void PrintToPage(TppPage *) override
    {
        if (drawn)
            drawn->append(name() + QLatin1Char('@') + QString::number(PrintTop()));
    }
    // Borrowed, not owned: box() points it at the fixture's list, which outlives the form's
    // components. Null switches logging off.
    QStringList *drawn = nullptr;
};
VCL_DEFINE_CLASS_NAMED(TstBox, "TstBox")

/// A memo that records when it is drawn.
class LoggingMemo : public standins::TstMemo
{
    VCL_CLASS(LoggingMemo, standins::TstMemo)
public:
    // Uses the same "name@top" form as TstBox, so memos and boxes can share one list and their
    // relative order can be compared.
    void PrintToPage(TppPage *) override
    {
        if (drawn)
            drawn->append(name() + QLatin1Char('@') + QString::number(PrintTop()));
    }
    QStringList *drawn = nullptr;
};
VCL_DEFINE_CLASS_NAMED(LoggingMemo, "LoggingMemo")

/// A report on a form with the scripted engine, and a page loop over a queue of bands: each band
/// generates until it is done, a new page starting whenever it runs out of space.
class BandLoop : public ::testing::Test
{
protected:
    /// Everything but the group footers, as while data is traversed (the summary is asked only
    /// once the data has ended).
    static constexpr uint16_t kDueBands = 1 | 2 | 8 | 32 | 64 | 256;

    // Builds a fresh form and report for each test. The order counts: the scripted engine class
    // has to be registered before the report gets its engine, because engine() casts that engine
    // without a check.
    void SetUp() override
    {
        // The registered engine class is shared by the whole process, so it is remembered before
        // being replaced and put back in TearDown. Otherwise later tests would get the scripted
        // engine too.
        m_previousEngine = &ppEngineClass();
        ppRegisterEngineClass(&ScriptEngine::staticClassInfo());
        form = vcl::make<standins::TstForm>();
        form->setName(QStringLiteral("Form1"));
        // The form is passed as owner here and for the bands, components and groups below, so
        // freeing the form in TearDown is the one cleanup they need.
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->SetAutoStop(false); // the scripted runs traverse as a report with data does
    }
    void TearDown() override
    {
        // The form goes first, taking the report and its scripted engine with it, and the former
        // engine class is registered again after that.
        form->free();
        ppRegisterEngineClass(m_previousEngine);
    }
    // The unchecked cast holds because SetUp registers ScriptEngine before it makes the report.
    ScriptEngine *engine() const { return static_cast<ScriptEngine *>(report->Engine()); }

    // Makes a band that belongs to the report and logs its printings. Init() runs here while the
    // band is still empty, so a test that adds components afterwards calls Init() again. Group
    // bands are not made this way, since they reach the report through their group.
    template <class T>
    T *band(const QString &aName, int aHeight, TppPrintHeightType aPrintHeight = phStatic)
    {
        auto *b = vcl::make<T>(form);
        b->setName(aName);
        b->SetReport(report);
        b->SetmmHeight(aHeight);
        b->SetPrintHeight(aPrintHeight);
        logPrints(b);
        b->Init();
        return b;
    }
    /// Logs every printing as "name@page:top+used", "!" when clipped, ">" when continued.
    void logPrints(TppCustomBand *aBand)
    {
        // The handler keeps raw pointers to the fixture and the band. Both are valid for as long
        // as it can fire, because the band belongs to the form, which TearDown frees while the
        // fixture still exists.
        aBand->AfterPrint.bind([this, aBand](vcl::Object *) {
            // Hidden bands leave no entry, so the log holds just the printings that take a place
            // on the page.
            if (!aBand->Visible())
                return;
            // For example, a band B with 70 of text that starts at 60 on a page of 100 gives
            // "B@1:60+40>", and its rest on the next page gives "B@2:0+30".
            QString entry = QStringLiteral("%1@%2:%3+%4")
                                .arg(aBand->name())
                                .arg(engine()->AbsolutePageNo())
                                .arg(aBand->StartingPosition())
                                .arg(aBand->SpaceUsed());
            // The marks are added in a fixed order, "!" before ">", because the tests compare the
            // log text literally.
            if (aBand->Clipped())
                entry += QLatin1Char('!');
            if (aBand->OverFlow())
                entry += QLatin1Char('>');
            log.append(entry);
        });
    }
    /// A dynamic band whose memo holds aContent of text height.
    TppDetailBand *memoBand(const QString &aName, int aContent)
    {
        // The text height is also used as the band's design height. The height it prints with
        // still comes from the memo, which may need several pages.
        auto *b = band<TppDetailBand>(aName, aContent, phDynamic);
        auto *memo = vcl::make<standins::TstMemo>(form);
        memo->setName(aName + QStringLiteral("Memo"));
        memo->SetBand(b);
        memo->SetmmBounds(0, 0, 100, 10);
        // Lets the memo grow from its design height of 10 to the content height. The band follows
        // it, since its print height is dynamic.
        memo->SetStretch(true);
        memo->contentHeight = aContent;
        // Runs a second time, now that the memo belongs to the band; the call inside band() came
        // before the band held anything.
        b->Init();
        return b;
    }
    // Unlike memoBand(), this leaves stretching and shifting to the caller, and does not call
    // Init() on the band. The caller does that once, after adding the last component.
    LoggingMemo *memo(TppBand *aBand, const QString &aName, int aTop, int aHeight, int aContent)
    {
        auto *m = vcl::make<LoggingMemo>(form);
        m->setName(aName);
        m->SetBand(aBand);
        m->SetmmBounds(0, aTop, 100, aHeight);
        m->contentHeight = aContent;
        m->drawn = &drawn;
        return m;
    }
    // Components take their z-order from the order in which they are added, so the order of the
    // box() and memo() calls in a test is part of its setup.
    TstBox *box(TppBand *aBand, const QString &aName, int aTop, int aHeight)
    {
        auto *b = vcl::make<TstBox>(form);
        b->setName(aName);
        b->SetBand(aBand);
        b->SetmmBounds(0, aTop, 100, aHeight);
        b->drawn = &drawn;
        return b;
    }
    // Creates the group with its header but no footer; the tests that need a footer make one
    // themselves. Generation is not set here, so a test says for itself when the header stands at
    // a break.
    TppGroup *group(const QString &aName, int aHeaderHeight)
    {
        auto *g = vcl::make<TppGroup>(form);
        g->setName(aName);
        g->SetReport(report);
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(aName + QStringLiteral("Header"));
        // The header gets its report from the group, which is why SetReport() is called on the
        // group above and not on the header.
        header->SetGroup(g);
        header->SetmmHeight(aHeaderHeight);
        logPrints(header);
        header->Init();
        return g;
    }

    /// The engine's rule: a band other than the page-top bands puts content on the page.
    static bool isPageTop(TppCustomBand *aBand)
    {
        if (dynamic_cast<TppHeaderBand *>(aBand) || dynamic_cast<TppTitleBand *>(aBand) ||
            dynamic_cast<TppColumnHeaderBand *>(aBand) || dynamic_cast<TppPageStyle *>(aBand))
            return true;
        // A group header counts as a page-top band just when its group reprints it on later pages.
        // For other bands the cast gives null and the result is false without looking at a group.
        auto *header = dynamic_cast<TppGroupHeaderBand *>(aBand);
        return header && header->Group() && header->Group()->ReprintOnSubsequentPage();
    }
    // The flag is raised after the band has generated, so the band itself sees what was on the
    // page before it. A band that only ran out of space has a count of 0 and leaves the page
    // marked as empty.
    void generate(TppCustomBand *aBand)
    {
        aBand->Generate();
        if (aBand->Count() > 0 && !isPageTop(aBand))
            engine()->SetPageHasContent(true);
    }

    /// Starts page aPageNo: the whole page free, nothing on it, then the bands that open each page
    /// while the page-header occasion is due.
    void startPage(int aPageNo)
    {
        // A report reset clears the engine. Everything but the group footers and the summary is
        // then due, as while data is traversed.
        if (engine()->PrintingBands() == 0)
            engine()->IncludePrintingBands(kDueBands);
        // The page number is set before any band runs, since both the log entries and the page
        // style's choice of pages depend on it.
        engine()->SetAbsolutePageNo(aPageNo);
        // The area is 1000 wide and starts at the top of the page. The limit at the foot is not
        // given here: it comes from the engine's pageBottom.
        engine()->SetPrintArea(0, 0, 1000, 0);
        // The three values below describe one page, so they go back to their start before the
        // bands are told of the page or print on it. Left over from the last page, they would make
        // a fresh page look used.
        engine()->SetPageHasContent(false);
        engine()->SetDetailOnPage(false);
        engine()->SetDetailPrintsHere(0);
        // 4 is the occasion of the page header. It is due just while the page bands print, so a
        // header generated later from the queue would not find its occasion.
        engine()->IncludePrintingBands(4);
        // Every band of the report hears of the new page before the first one prints on it,
        // including bands that are neither in pageBands nor in the queue.
        for (int i = 0; i < report->BandCount(); ++i)
            report->Bands(i)->StartPage();
        // The list is printed in its own order, so the first entry lies at the top. Without the
        // check, a group header that is both in this list and waiting in the queue would generate
        // twice on the page.
        for (TppCustomBand *b : pageBands)
            if (b != m_pending)
                generate(b); // the band waiting for this page prints from the queue
        // Takes the page header's occasion, 4, and the column header's, 16, off again, so the
        // queue bands run with the occasions of the page's body.
        engine()->ExcludePrintingBands(4 | 16);
    }

    /// Generates every band of aQueue until it is done, starting a new page whenever a band runs
    /// out of space; aBeforeEach and aAfterEach run around each entry. Each entry gets one record
    /// unless aRecords says otherwise. Returns the pages used, or -1 when the run did not end within
    /// kPageLimit pages.
    int run(const QList<TppCustomBand *> &aQueue, const std::function<void(TppCustomBand *)> &aBeforeEach = {},
            const std::function<void(TppCustomBand *)> &aAfterEach = {}, int aRecords = 1)
    {
        // Turns a band that asks for new pages forever into a failed comparison instead of a
        // hanging test: -1 matches no expected page count.
        constexpr int kPageLimit = 50;
        int pageNo = 1;
        startPage(pageNo);
        for (TppCustomBand *b : aQueue) {
            // Marks the band for startPage(), which leaves it out of the page bands while it
            // waits. It has to be set before the loop below can start a page.
            m_pending = b;
            // The records are refilled for each entry and the end-of-data flag is taken back.
            // Without this, a second detail in the queue would find the data ended by the first.
            // Entries that move no records simply leave theirs unused.
            engine()->recordsLeft = aRecords;
            engine()->SetDataDone(false);
            if (aBeforeEach)
                aBeforeEach(b);
            // The same band generates again on each new page until it no longer reports being out
            // of space. A band must therefore clear that state once it is done, even if it printed
            // nothing; otherwise the loop goes on to the page limit.
            for (;;) {
                generate(b);
                if (!b->OutOfSpace())
                    break;
                if (++pageNo > kPageLimit)
                    return -1;
                startPage(pageNo);
            }
            // Cleared before the callback runs, so a band that aAfterEach adds to pageBands is no
            // longer held back as the waiting one.
            m_pending = nullptr;
            if (aAfterEach)
                aAfterEach(b);
        }
        // Counts pages started, not pages printed on: a queue whose bands print nothing still
        // returns 1.
        return pageNo;
    }

    standins::TstForm *form = nullptr;
    TppReport *report = nullptr;
    // The bands startPage() prints on each page, in this order. The fixture does not own them, and
    // a band may stand in the queue as well.
    QList<TppCustomBand *> pageBands;
    // One entry per visible printing, in print order. Tests clear it when they want to look at a
    // later page by itself.
    QStringList log;
    QStringList drawn;

private:
    const vcl::ClassInfo *m_previousEngine = nullptr;
    // Set for as long as a queue entry generates; null between entries and in tests that call
    // startPage() and generate() directly.
    TppCustomBand *m_pending = nullptr;
};

// ---- overflow, continuation, bands kept whole, a band taller than the page ----------------------------

struct BandSpec
{
    const char *name;
    int height;
    int memoContent; // 0: a static band of its height; else a dynamic band with a memo this high
};

struct LoopCase
{
    // Used as the suffix of the GoogleTest name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char *name;
    int pageBottom;
    QList<BandSpec> bands;
    int headerHeight; // 0: no page header
    QString expected;
    // Not compared when neverFits is set, because the run then ends in an exception and returns no
    // page count.
    int pages;
    /// The error that stops a run whose band can never place what it holds.
    const char *neverFits = nullptr;
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const LoopCase &c, std::ostream *os) { *os << c.name; }

// WithParamInterface adds GetParam() to a class that already derives from ::testing::Test through
// BandLoop. TestWithParam would bring in a second Test base.
class BandLoopCases : public BandLoop, public ::testing::WithParamInterface<LoopCase>
{
};

// Feeds each case's bands through run() and compares the log and the page count. With A of 60 and
// a memo of 70 on a page of 100, B gets the 40 left on page 1 and prints its other 30 at the top
// of page 2. A static B of 60 would not be split and would move whole.
TEST_P(BandLoopCases, PrintsEveryBandAndEnds)
{
    const LoopCase &c = GetParam();
    engine()->pageBottom = c.pageBottom;
    // The header joins pageBands instead of the queue, so startPage() prints it at the top of each
    // page, and queue bands start below it.
    if (c.headerHeight > 0)
        pageBands.append(band<TppHeaderBand>(QStringLiteral("H"), c.headerHeight));
    QList<TppCustomBand *> queue;
    // A content height above 0 chooses the dynamic band with a memo, and the spec's own height is
    // then ignored. A content of 0 gives a static band of the stated height.
    for (const BandSpec &s : c.bands)
        queue.append(s.memoContent > 0 ? memoBand(QString::fromLatin1(s.name), s.memoContent)
                                       : band<TppDetailBand>(QString::fromLatin1(s.name), s.height));
    if (c.neverFits) {
        // The exception is caught by hand because its message is compared, not just its type. The
        // failure is recorded without leaving the test, so the log is still checked below.
        try {
            run(queue);
            ADD_FAILURE() << "the run went on: " << log.join(QLatin1Char(' ')).toStdString();
        } catch (const EPrintError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.neverFits));
        }
    } else
        EXPECT_EQ(run(queue), c.pages) << log.join(QLatin1Char(' ')).toStdString();
    // Also checked after an exception: the log keeps what was printed before the run stopped, here
    // "A@1:0+0!" in the case with no room.
    EXPECT_EQ(log.join(QLatin1Char(' ')), c.expected);
}

// An oversized band moves to a new page only if that gains room. B of 250 after A of 30 goes to
// page 2, prints 100 clipped and fills the page, so C comes on page 3. A of 120 directly below a
// header of 20 stays on page 1 and is clipped to 80, as the next page would offer no more.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandLoopCases,
    ::testing::Values(
        LoopCase{"AllFitOnOnePage", 100, {{"A", 30, 0}, {"B", 30, 0}, {"C", 40, 0}}, 0,
                 "A@1:0+30 B@1:30+30 C@1:60+40", 1},
        LoopCase{"StaticBandMovesWholeToTheNextPage", 100, {{"A", 60, 0}, {"B", 60, 0}}, 0, "A@1:0+60 B@2:0+60", 2},
        LoopCase{"DynamicBandContinuesWithTheRest", 100, {{"A", 60, 0}, {"B", 0, 70}}, 0,
                 "A@1:0+60 B@1:60+40> B@2:0+30", 2},
        LoopCase{"DynamicBandOnAFullPageStartsOnTheNext", 100, {{"A", 100, 0}, {"B", 0, 30}}, 0,
                 "A@1:0+100 B@2:0+30", 2},
        LoopCase{"StaticBandTallerThanThePageIsClippedAndTheReportEnds", 100,
                 {{"A", 30, 0}, {"B", 250, 0}, {"C", 10, 0}}, 0, "A@1:0+30 B@2:0+100! C@3:0+10", 3},
        LoopCase{"DynamicBandTallerThanThePageSpansPages", 100, {{"B", 0, 250}}, 0,
                 "B@1:0+100> B@2:0+100> B@3:0+50", 3},
        LoopCase{"HeaderOnEveryPageBeforeTheBands", 100, {{"A", 50, 0}, {"B", 50, 0}}, 20,
                 "H@1:0+20 A@1:20+50 H@2:0+20 B@2:20+50", 2},
        LoopCase{"BandTallerThanTheSpaceBelowTheHeaderIsClippedThere", 100, {{"A", 120, 0}}, 20,
                 "H@1:0+20 A@1:20+80!", 1},
        // The static band prints clipped; the dynamic band's memo never finds room for a line: the
        // run stops on the second page with nothing, rather than leaving the memo out.
        LoopCase{"PageWithoutRoomStillEnds", 0, {{"A", 10, 0}, {"B", 0, 10}}, 0, "A@1:0+0!", 2,
                 "带区B在页面上永远放不下：报表在第2页后停止."}),
    [](const ::testing::TestParamInfo<LoopCase> &info) { return std::string(info.param.name); });

// ---- whole reports: band sets by data shapes ----------------------------------------------------------

struct ReportShape
{
    const char *name;
    bool titleNewPage;
    bool summaryNewPage;
    int records;
    // The header entries belong to the text as well, since H prints on every page and logs like
    // the other bands.
    QString expected;
    int pages;
};

void PrintTo(const ReportShape &c, std::ostream *os) { *os << c.name; }

class ReportShapes : public BandLoop, public ::testing::WithParamInterface<ReportShape>
{
};

// Runs title, detail and summary as one queue below a header of 10. With three records the title
// ends at 30 and two details reach 60 and 90; the third would end at 120, so it opens page 2 at 10
// and the summary follows at 40.
TEST_P(ReportShapes, TitleDetailsAndSummaryBelowAHeaderOnEveryPage)
{
    const ReportShape &c = GetParam();
    pageBands << band<TppHeaderBand>(QStringLiteral("H"), 10);
    auto *title = band<TppTitleBand>(QStringLiteral("T"), 20);
    title->SetNewPage(c.titleNewPage);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 30);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 20);
    summary->SetNewPage(c.summaryNewPage);
    // All three entries are given the record count, but just the detail moves through records.
    // That is why recordMoves must equal c.records below and not a multiple of it.
    EXPECT_EQ(run({title, detail, summary}, {}, {}, c.records), c.pages);
    EXPECT_EQ(log.join(QLatin1Char(' ')), c.expected);
    EXPECT_EQ(engine()->recordMoves, c.records);
}

// Seven records split 2 + 3 + 2: page 2 holds 10 + 3 × 30 = 100 exactly, and page 3 has room for
// the summary at 70. With a title page, all three details fit on page 2 and fill it, which pushes
// the summary to page 3 even without a new page of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportShapes,
    ::testing::Values(
        ReportShape{"OneRecord", false, false, 1, "H@1:0+10 T@1:10+20 D@1:30+30 S@1:60+20", 1},
        ReportShape{"ThreeRecordsCrossAPage", false, false, 3,
                    "H@1:0+10 T@1:10+20 D@1:30+30 D@1:60+30 H@2:0+10 D@2:10+30 S@2:40+20", 2},
        ReportShape{"SevenRecordsFillAPageExactly", false, false, 7,
                    "H@1:0+10 T@1:10+20 D@1:30+30 D@1:60+30 H@2:0+10 D@2:10+30 D@2:40+30 D@2:70+30 "
                    "H@3:0+10 D@3:10+30 D@3:40+30 S@3:70+20",
                    3},
        ReportShape{"SummaryOnAPageOfItsOwn", false, true, 1,
                    "H@1:0+10 T@1:10+20 D@1:30+30 H@2:0+10 S@2:10+20", 2},
        ReportShape{"TitlePage", true, false, 3,
                    "H@1:0+10 T@1:10+20 H@2:0+10 D@2:10+30 D@2:40+30 D@2:70+30 H@3:0+10 S@3:10+20", 3}),
    [](const ::testing::TestParamInfo<ReportShape> &info) { return std::string(info.param.name); });

// ---- layout sections, z-order, static components repeated over a continuation ---------------------------

TEST_F(BandLoop, ComponentsGenerateBySectionAndDrawInZOrder)
{
    auto *b = band<TppDetailBand>(QStringLiteral("D"), 40, phDynamic);
    // Both tests that compare the drawn list turn this on; the others look at the log alone.
    b->SetDrawPage(true);
    box(b, QStringLiteral("Back"), 0, 10); // static, behind the memo
    // The memo grows from 10 to 30, which is the 20 that moves the component below it.
    memo(b, QStringLiteral("Memo"), 10, 10, 30)->SetStretch(true);
    auto *shifted = memo(b, QStringLiteral("Shifted"), 25, 5, 5);
    // The design top of 25 becomes 45 once the memo above has grown by 20.
    shifted->SetShiftWithParent(true);
    box(b, QStringLiteral("Front"), 0, 5);
    // The sections are read after this call, which has to follow the last added component.
    b->Init();
    const auto sections = b->LayoutSections();
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].first, 1);
    EXPECT_EQ(sections[0].second.size(), 2) << "Back and Front are static";
    EXPECT_EQ(sections[1].first, 2);
    EXPECT_EQ(sections[2].first, 4);
    // Z-order counts from 0 in the order of adding: Back 0, Memo 1, Shifted 2, Front 3.
    EXPECT_EQ(shifted->ZOrder(), 2);
    EXPECT_EQ(run({b}), 1);
    // The memo (z-order 1) is generated after Front (z-order 3) but drawn before it; the shifted
    // box moves down by the memo's growth (30 - 10).
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("Back@0"), QStringLiteral("Memo@10"), QStringLiteral("Shifted@45"),
                                  QStringLiteral("Front@0")}));
}

// The memo starts at 10, so page 1 takes 90 of its 150 and page 2 the other 60. The second part is
// still 70 high, because the memo keeps its top of 10 there and the reprinted caption stands in
// that space.
TEST_F(BandLoop, StaticComponentsPrintAgainAboveAnOverflowingMemo)
{
    auto *b = band<TppDetailBand>(QStringLiteral("D"), 40, phDynamic);
    b->SetDrawPage(true);
    // The caption asks for reprinting and so appears twice in the drawn list; "Once" does not ask
    // and is missing from the second page.
    box(b, QStringLiteral("Caption"), 0, 10)->SetReprintOnOverFlow(true);
    box(b, QStringLiteral("Once"), 0, 5); // printed with the first part only
    memo(b, QStringLiteral("Memo"), 10, 10, 150)->SetStretch(true);
    b->Init();
    EXPECT_EQ(run({b}), 2);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+100> D@2:0+70"));
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("Caption@0"), QStringLiteral("Once@0"), QStringLiteral("Memo@10"),
                                  QStringLiteral("Caption@0"), QStringLiteral("Memo@10")}));
}

// A hidden band has to finish in one call without asking for space. If it did ask, run() would
// start a page for it and the shown band would no longer land on page 1.
TEST_F(BandLoop, InvisibleBandCountsNothingAndPassesOnce)
{
    auto *hidden = band<TppDetailBand>(QStringLiteral("Hidden"), 40);
    hidden->SetVisible(false);
    auto *shown = band<TppDetailBand>(QStringLiteral("Shown"), 40);
    EXPECT_EQ(run({hidden, shown}), 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("Shown@1:0+40")});
    EXPECT_EQ(hidden->Count(), 0);
    EXPECT_FALSE(hidden->OutOfSpace());
}

TEST_F(BandLoop, BandPrintsOnlyWhileOneOfItsOccasionsIsDue)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    // Set before run() on purpose: startPage() adds the usual occasions only when none are due, so
    // this keeps it from putting 256 back.
    engine()->IncludePrintingBands(kDueBands);
    // 256 is the detail's occasion. Without it the band generates, prints nothing and does not ask
    // for a page, so the run still ends on page 1.
    engine()->ExcludePrintingBands(256);
    EXPECT_EQ(run({detail}), 1);
    EXPECT_TRUE(log.isEmpty());
    // The occasion is due again, which leaves the cancelled state as the one thing that stops the
    // band.
    engine()->IncludePrintingBands(256);
    engine()->SetCancelled(true);
    EXPECT_EQ(run({detail}), 1);
    EXPECT_TRUE(log.isEmpty()) << "a cancelled run prints no more bands";
}

// ---- print position ------------------------------------------------------------------------------------

struct PositionCase
{
    const char *name;
    int position;
    int lead; // height printed before the band
    QString expected;
};

void PrintTo(const PositionCase &c, std::ostream *os) { *os << c.name; }

class PrintPositionCases : public BandLoop, public ::testing::WithParamInterface<PositionCase>
{
};

// With a position of 50, a lead of 30 moves the band down to 50, while a lead of 60 has already
// passed it, so the band takes 50 on page 2. A position of 95 would end at 105, below the page;
// the band then goes to page 2 and prints at 0, giving up the position.
TEST_P(PrintPositionCases, MovesTheBandOrEndsThePage)
{
    auto *lead = band<TppDetailBand>(QStringLiteral("L"), GetParam().lead);
    auto *b = band<TppSummaryBand>(QStringLiteral("B"), 10); // a detail would take it only first on a page
    b->SetmmPrintPosition(GetParam().position);
    run({lead, b});
    EXPECT_EQ(log.join(QLatin1Char(' ')), GetParam().expected);
    // The break asked for by the position must be used up once the band has printed, or it could
    // end another page.
    EXPECT_FALSE(b->PrintPositionBreak());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintPositionCases,
    ::testing::Values(PositionCase{"BelowThePrintAreaMovesDown", 50, 30, "L@1:0+30 B@1:50+10"},
                      PositionCase{"AtThePrintArea", 30, 30, "L@1:0+30 B@1:30+10"},
                      PositionCase{"PassedEndsThePageAndTakesItThere", 50, 60, "L@1:0+60 B@2:50+10"},
                      PositionCase{"TooLowForTheBandEndsThePageAndPrintsWhereItIs", 95, 30,
                                   "L@1:0+30 B@2:0+10"}),
    [](const ::testing::TestParamInfo<PositionCase> &info) { return std::string(info.param.name); });

// A position of 100 equals the page bottom, so no page can ever offer room at it. The band raises
// an error instead of asking for new pages.
TEST_F(BandLoop, PrintPositionAtThePageBottomStopsTheRunWithItsMessage)
{
    auto *b = band<TppDetailBand>(QStringLiteral("B"), 10);
    b->SetmmPrintPosition(100);
    // The test drives the page by hand, since one Generate() is enough to raise the error.
    startPage(1);
    try {
        b->Generate();
        FAIL() << "expected EPrintError";
    } catch (const EPrintError &e) {
        // Built from the string lookup instead of a literal, so the comparison holds whatever text
        // the lookup returns.
        EXPECT_EQ(e.message(), ppLoadStr(415) + QLatin1Char('.'));
    }
}

// Only the first of the three printings jumps to 40. The next two follow at 50 and 60, because
// taking the position again would lay them over the first.
TEST_F(BandLoop, DetailTakesItsPrintPositionOnlyForItsFirstPrintingOfAPage)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    detail->SetmmPrintPosition(40);
    run({detail}, {}, {}, 3);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:40+10 D@1:50+10 D@1:60+10"));
}

// ---- page-state records -----------------------------------------------------------------------------------

TEST_F(BandLoop, ContinuationSurvivesAPageStateRoundTrip)
{
    // Page 1 ends inside an overflowing memo; its state is cached, the band goes on to page 2, and
    // regenerating page 2 from the cached state of page 1 prints the same continuation.
    engine()->pageBottom = 100;
    // A text of 130 on a page of 100 leaves 30 for page 2.
    auto *b = memoBand(QStringLiteral("B"), 130);
    auto *memo = dynamic_cast<standins::TstMemo *>(b->Objects(0));
    auto *cache = vcl::make<TppCacheManager>(report);
    // Both are registered because the continuation is split between them: the band knows that it
    // overflows, and the memo knows what is left to print.
    cache->RegisterCacheables({b, memo});
    // Pins the size of the band's page-state record, so a field added to or dropped from the
    // record shows up here.
    EXPECT_EQ(b->CacheRecordSize(), 24);
    startPage(1);
    generate(b);
    ASSERT_TRUE(b->OverFlow());
    // Saved after the band has generated, when the overflow is set: the record describes the end
    // of page 1, which is where page 2 has to start from.
    cache->SavePage(1);
    // By now the memo holds the 30 that page 1 could not take. The value is kept because
    // generating page 2 uses it up.
    const int content = memo->contentHeight;
    startPage(2);
    generate(b);
    EXPECT_FALSE(b->OverFlow());
    // Wipes the band's state, so the overflow checked after RestorePage() can only come from the
    // saved record.
    b->Init();
    // The memo's own record (its component's part) puts back what is left of its text.
    memo->contentHeight = content;
    memo->SetOverFlow(true);
    memo->SetDrawComponent(true);
    cache->RestorePage(1);
    EXPECT_TRUE(b->OverFlow());
    EXPECT_EQ(b->PartialAdjustment(), b->mmHeight());
    // The first pass over page 2 has logged the same entry; it is dropped so that the check below
    // sees the regenerated page alone.
    log.clear();
    startPage(2);
    generate(b);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("B@2:0+30"));
    cache->free();
}

// Saves one flag or counter of each kind, wipes all three bands and expects the values back: the
// title's finished page break, the detail's remaining prints and the header's pending break.
TEST_F(BandLoop, KindsKeepTheirFlagsInTheirRecords)
{
    auto *title = band<TppTitleBand>(QStringLiteral("T"), 10);
    title->SetNewPage(true);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    detail->SetBandsPerRecord(3);
    TppGroup *g = group(QStringLiteral("G"), 10);
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    EXPECT_EQ(title->CacheRecordSize(), 20);
    EXPECT_EQ(detail->CacheRecordSize(), 24);
    EXPECT_EQ(header->CacheRecordSize(), 24);
    auto *cache = vcl::make<TppCacheManager>(report);
    cache->RegisterCacheables({title, detail, header});
    startPage(1);
    generate(title); // NewPageDone
    engine()->recordsLeft = 5;
    // The title ends at 10 and the first detail at 20; a second would end at 30 and does not fit
    // above 25. The counter runs down, so after one of three printings it stands at 2.
    engine()->pageBottom = 25;
    generate(detail); // one of three printings of the first record fits below the title
    EXPECT_EQ(detail->BandsPerRecordCount(), 2);
    // Marks a break that has not printed yet, the state a header is in when a page ends before it.
    header->SetGeneration(true);
    cache->SavePage(1);
    title->Init();
    detail->Init();
    header->Init();
    // Cleared explicitly, so the true value expected below has to come from the record.
    header->SetGeneration(false);
    cache->RestorePage(1);
    EXPECT_TRUE(title->NewPageDone());
    EXPECT_EQ(detail->BandsPerRecordCount(), 2);
    EXPECT_TRUE(header->Generation());
    cache->free();
}

// ---- keep-together --------------------------------------------------------------------------------------

TEST_F(BandLoop, GroupKeptTogetherRestartsOnTheNextPageWithTheStateOfItsStart)
{
    TppGroup *g = group(QStringLiteral("G"), 20);
    g->SetKeepTogether(true);
    // The engine must know which group is kept together before the header prints, as printing the
    // header saves the state that the restart goes back to.
    engine()->SetKeepTogetherGroup(g);
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    auto *lead = band<TppDetailBand>(QStringLiteral("L"), 50);
    auto *detail = memoBand(QStringLiteral("D"), 60);
    auto *memo = dynamic_cast<standins::TstMemo *>(detail->Objects(0));
    g->PrepareKeepTogether();
    startPage(1);
    generate(lead);
    header->SetGeneration(true);
    generate(header); // saves the state where the group starts
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("L@1:0+50 GHeader@1:50+20"));
    // The lead ends at 50 and the header at 70, so 30 of the memo's 60 fit and the band stops with
    // an overflow. On a fresh page the header and the memo together need 80.
    generate(detail); // the memo runs out of room inside the group
    ASSERT_TRUE(detail->OutOfSpace());
    ASSERT_TRUE(detail->OverFlow());
    // Undoes the group's part of page 1: the detail loses its overflow and the header gets its
    // break back, so both can print from the start on page 2.
    g->RestartForKeepTogether();
    EXPECT_TRUE(g->KeptTogether());
    EXPECT_FALSE(detail->OverFlow()) << "the band is back where the group started";
    EXPECT_TRUE(header->Generation()) << "the header prints again for its break";
    // Page 2: the whole group, header first.
    memo->contentHeight = 60;
    log.clear();
    startPage(2);
    generate(header);
    generate(detail);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("GHeader@2:0+20 D@2:20+60"));
}

// ---- detail band ------------------------------------------------------------------------------------

TEST_F(BandLoop, DetailMovesToTheNextRecordAfterItsBandsPerRecord)
{
    // Two records with two prints each give four bands in one Generate() but just two record
    // moves: the engine moves on after the last print of a record, not after each band.
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    detail->SetBandsPerRecord(2);
    EXPECT_EQ(run({detail}, {}, {}, 2), 1);
    EXPECT_EQ(detail->Count(), 4);
    EXPECT_EQ(engine()->recordMoves, 2);
    // A value of 0 is raised to 1, so a record gets at least one print.
    detail->SetBandsPerRecord(0);
    EXPECT_EQ(detail->BandsPerRecord(), 1);
}

// The page ends by count and not by space: two prints use 20 of the 100. Five records therefore
// spread as 2, 2 and 1 over three pages.
TEST_F(BandLoop, DetailWithAPrintCountEndsThePageAfterThatManyPrints)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    detail->SetPrintCount(2);
    // Setting a count is enough to make the kind limited; a new detail band starts as unlimited.
    EXPECT_EQ(detail->PrintCountKind(), pckLimited);
    EXPECT_EQ(run({detail}, {}, {}, 5), 3);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+10 D@1:10+10 D@2:0+10 D@2:10+10 D@3:0+10"));
}

TEST_F(BandLoop, DetailStopsWhenAGroupFooterIsDue)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    // The handler runs before each print. Ahead of the second one, a single record move has been
    // made, so the footer's occasion becomes due, that band still prints, and the detail stops at
    // two of five records.
    detail->BeforePrint.bind([this](vcl::Object *) {
        if (engine()->recordMoves == 1)
            engine()->IncludePrintingBands(128); // the second record breaks a group
    });
    run({detail}, {}, {}, 5);
    EXPECT_EQ(detail->Count(), 2);
    // Stopping for a footer counts as finishing and not as running out of space, so run() opens no
    // page for it.
    EXPECT_TRUE(detail->GenerationComplete());
}

TEST_F(BandLoop, AutoStopPrintsTheDetailOnceOnlyWithoutDataToTraverse)
{
    // Without a data pipeline, auto-stop makes the detail print once and stop the engine, although
    // the script offers three records. With a pipeline on the report, all three print and the stop
    // count stays at 1.
    report->SetAutoStop(true);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    EXPECT_EQ(run({detail}, {}, {}, 3), 1);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+10"));
    EXPECT_EQ(engine()->stops, 1);

    log.clear();
    // Brings the band back to its state before the first run, in which it had completed.
    detail->Init();
    auto *pipeline = vcl::make<standins::TstPipeline>(form);
    pipeline->setName(QStringLiteral("Pipeline1"));
    report->SetDataPipeline(pipeline);
    EXPECT_EQ(run({detail}, {}, {}, 3), 1);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+10 D@1:10+10 D@1:20+10"));
    EXPECT_EQ(engine()->stops, 1);
    report->SetDataPipeline(nullptr);
}

// Left-to-right traversal needs a fixed height. Choosing it turns a dynamic band static, and a
// later request for a dynamic height is ignored until the traversal goes back to top-to-bottom.
TEST_F(BandLoop, DetailColumnTraversalAndPrintHeightExcludeEachOther)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10, phDynamic);
    detail->SetColumnTraversal(ctLeftToRight);
    EXPECT_EQ(detail->PrintHeight(), phStatic);
    detail->SetPrintHeight(phDynamic);
    EXPECT_EQ(detail->PrintHeight(), phStatic);
    detail->SetColumnTraversal(ctTopToBottom);
    detail->SetPrintHeight(phDynamic);
    EXPECT_EQ(detail->PrintHeight(), phDynamic);
}

// Bands side by side share one row. The first column adds its 10 to the used height and the second
// adds nothing, so the total stays at 10 and not 20.
TEST_F(BandLoop, DetailLeftToRightCountsARowOnceInTheUsedHeight)
{
    report->SetColumns(2);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    detail->SetColumnTraversal(ctLeftToRight);
    startPage(1);
    engine()->SetUsedHeight(0);
    engine()->SetCurrentColumn(1);
    engine()->recordsLeft = 1;
    generate(detail);
    EXPECT_EQ(engine()->UsedHeight(), 10);
    engine()->SetCurrentColumn(2);
    // The second column starts at the same top as the first, to the right of it.
    engine()->SetPrintArea(500, 0, 1000, 0);
    // The test calls generate() without run(), so it has to refill the record and take back the
    // end of data itself.
    engine()->recordsLeft = 1;
    engine()->SetDataDone(false);
    generate(detail);
    EXPECT_EQ(engine()->UsedHeight(), 10);
}

TEST_F(BandLoop, DetailOwnPipelineIsNeverTheReportsAndMovesItsComponents)
{
    auto *own = vcl::make<standins::TstPipeline>(form);
    own->setName(QStringLiteral("Own"));
    auto *reports = vcl::make<standins::TstPipeline>(form);
    reports->setName(QStringLiteral("Main"));
    report->SetDataPipeline(reports);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 10);
    auto *text = vcl::make<standins::TstDBText>(form);
    text->SetBand(detail);
    text->SetDataPipeline(reports);
    // Handing the band the report's own pipeline stores null, which means "use the report's". The
    // band thus keeps following the report and does not hold a second link.
    detail->SetDataPipeline(reports);
    EXPECT_EQ(detail->DataPipeline(), nullptr) << "the report's own pipeline is not the band's";
    detail->SetDataPipeline(own);
    EXPECT_EQ(detail->GetDataPipeline(), own);
    EXPECT_EQ(detail->DataPipelineName(), QStringLiteral("Own"));
    // The link is removed before the pipeline is freed. GetDataPipeline() then falls back to the
    // report's pipeline.
    detail->SetDataPipeline(nullptr);
    own->free();
    EXPECT_EQ(detail->GetDataPipeline(), reports);
    report->SetDataPipeline(nullptr);
}

// ---- title and summary --------------------------------------------------------------------------------

TEST_F(BandLoop, TitleAndSummaryPrintOnceAndNewPageBreaksOnlyAPageWithContent)
{
    // The title ends page 1 after itself and the summary opens a page of its own, so three short
    // bands take three pages.
    auto *title = band<TppTitleBand>(QStringLiteral("T"), 20);
    title->SetNewPage(true); // a title page: the page ends after the title
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 30);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 20);
    summary->SetNewPage(true); // starts a page of its own
    QList<uint16_t> states;
    // The state is read after each entry has finished, which shows that none of the three bands
    // leaves a bit set for the next one.
    EXPECT_EQ(run({title, detail, summary}, {}, [&](TppCustomBand *) { states.append(engine()->EngineState()); }), 3);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("T@1:0+20 D@2:0+30 S@3:0+20"));
    EXPECT_EQ(states, (QList<uint16_t>{0, 0, 0})) << "the title and summary bits last one Generate";
    EXPECT_EQ(summary->Count(), 1);
    // Generating the title again (its page regenerated) prints nothing.
    log.clear();
    // The title remembers that it has printed; a second call must not put it on the report twice.
    generate(title);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(BandLoop, SummaryWithNewPageOnAnEmptyPageAddsNoBlankPage)
{
    // The detail fills page 1 exactly. The summary then finds a fresh page 2, which already counts
    // as its new page, so no third page is started.
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 100);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 20);
    summary->SetNewPage(true);
    EXPECT_EQ(run({detail, summary}), 2);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+100 S@2:0+20"));
    startPage(3);
    log.clear();
    // Init() lets the summary print a second time, here as the first band of page 3.
    summary->Init();
    generate(summary);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("S@3:0+20")) << "an empty page is the summary's own";
}

// The summary needs 40 at 80 and has to wait for page 2. While waiting, it lowers the group's
// break number from 3 to 2, and it keeps count of this so that trying again does not lower it
// further.
TEST_F(BandLoop, SummaryThatWaitsForRoomLowersThePageNumberGroupsBreakOnce)
{
    TppGroup *g = group(QStringLiteral("G"), 10);
    g->SetBreakNo(3);
    engine()->SetPageNumberGroup(g);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 80);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 40);
    EXPECT_EQ(run({detail, summary}), 2);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("D@1:0+80 S@2:0+40"));
    EXPECT_EQ(g->BreakNo(), 2);
    EXPECT_EQ(summary->BreakLowerings(), 1);
    summary->Init();
    EXPECT_EQ(summary->BreakLowerings(), 0);
    // The engine is made to let go of the group before the teardown frees it.
    engine()->SetPageNumberGroup(nullptr);
}

TEST_F(BandLoop, SummaryPageRegeneratedFromTheCacheKeepsTheLastGroupsBreak)
{
    TppGroup *g = group(QStringLiteral("G"), 10);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 80);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 40);
    g->SetBreakNo(3);
    engine()->SetPageNumberGroup(g);
    auto *cache = vcl::make<TppCacheManager>(report);
    // The group and the summary are saved together, because the lowered break number and the
    // knowledge that it was lowered must go back to the same moment.
    cache->RegisterCacheables({g, summary});
    startPage(1);
    generate(detail);
    generate(summary); // no room: lowers the break once and waits for page 2
    ASSERT_TRUE(summary->OutOfSpace());
    EXPECT_EQ(g->BreakNo(), 2);
    cache->SavePage(1); // the page end carries the lowered break forward
    startPage(2);
    generate(summary);
    EXPECT_EQ(g->BreakNo(), 2);
    // Page 2 again, from the state after page 1: the summary does not lower the break again.
    summary->Init();
    cache->RestorePage(1);
    startPage(2);
    generate(summary);
    EXPECT_EQ(summary->Count(), 1);
    // The state after page 1 already holds the lowered number 2. Finding 2 here shows that neither
    // the restore nor printing the page again changes it.
    EXPECT_EQ(g->BreakNo(), 2);
    engine()->SetPageNumberGroup(nullptr);
    cache->free();
}

TEST_F(BandLoop, SummaryWaitsForTheFirstColumnWhenColumnsFillTopToBottom)
{
    report->SetColumns(2);
    // The pointer is not kept: the band is there so that the report has a detail band, whose
    // default traversal is top to bottom.
    band<TppDetailBand>(QStringLiteral("D"), 10);
    auto *summary = band<TppSummaryBand>(QStringLiteral("S"), 20);
    // In this test just the left edge of the print area tells the columns apart. At the left
    // margin the summary prints; 500 to the right of it, it asks for more space and prints
    // nothing.
    const int leftMargin = report->GetPageDef()->mmMarginLeft();
    startPage(1);
    engine()->SetPrintArea(leftMargin + 500, 0, leftMargin + 900, 0);
    generate(summary);
    EXPECT_TRUE(summary->OutOfSpace());
    EXPECT_EQ(summary->Count(), 0);
    engine()->SetPrintArea(leftMargin, 0, leftMargin + 400, 0);
    generate(summary);
    EXPECT_EQ(summary->Count(), 1);
}

// ---- group headers ------------------------------------------------------------------------------------

struct GroupCase
{
    const char *name;
    bool reprintOnPage;
    bool newPage;
    int threshold;
    QString expected;
};

void PrintTo(const GroupCase &c, std::ostream *os) { *os << c.name; }

class GroupHeaderCases : public BandLoop, public ::testing::WithParamInterface<GroupCase>
{
};

// Header 20 and detail 40 put the second break at 60. If the header stays there it ends at 80, and
// the next detail needs 120, so it moves to page 2. If the header breaks the page, it opens page 2
// itself and both details follow, up to 100.
TEST_P(GroupHeaderCases, PrintsOnTheBreakAndWhereTheGroupAsks)
{
    const GroupCase &c = GetParam();
    TppGroup *g = group(QStringLiteral("G"), 20);
    g->SetReprintOnSubsequentPage(c.reprintOnPage);
    g->SetNewPage(c.newPage);
    g->SetmmNewPageThreshold(c.threshold);
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 40);
    // Two breaks: the first at the very start of the report, the second after a record.
    run({header, detail, header, detail, detail},
        [&](TppCustomBand *b) { header->SetGeneration(b == header); },
        [&](TppCustomBand *b) {
            // The header joins the page bands after its first printing, so it cannot be asked for
            // a reprint before its group has begun. The check keeps the second break from adding
            // it again.
            if (b == header && !pageBands.contains(header))
                pageBands.append(header); // asked at the top of each later page: a reprint
        });
    EXPECT_EQ(log.join(QLatin1Char(' ')), c.expected);
}

// The threshold is compared with what is left at 60, which is 40. A threshold of 40 is met and the
// header stays; 41 is not met and the header starts page 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupHeaderCases,
    ::testing::Values(
        GroupCase{"NoReprint", false, false, 0, "GHeader@1:0+20 D@1:20+40 GHeader@1:60+20 D@2:0+40 D@2:40+40"},
        GroupCase{"ReprintOnEachLaterPage", true, false, 0,
                  "GHeader@1:0+20 D@1:20+40 GHeader@1:60+20 GHeader@2:0+20 D@2:20+40 D@2:60+40"},
        GroupCase{"NewPageBreaksOnlyALaterBreak", false, true, 0,
                  "GHeader@1:0+20 D@1:20+40 GHeader@2:0+20 D@2:20+40 D@2:60+40"},
        GroupCase{"ThresholdReachedStaysOnThePage", false, false, 40,
                  "GHeader@1:0+20 D@1:20+40 GHeader@1:60+20 D@2:0+40 D@2:40+40"},
        GroupCase{"LessThanTheThresholdLeftStartsANewPage", false, false, 41,
                  "GHeader@1:0+20 D@1:20+40 GHeader@2:0+20 D@2:20+40 D@2:60+40"}),
    [](const ::testing::TestParamInfo<GroupCase> &info) { return std::string(info.param.name); });

// A header of 250 cannot fit on any page. It leaves page 1, where the lead has used 30, and prints
// clipped on page 2, after which the run must go on to the detail and end.
TEST_F(BandLoop, GroupHeaderTallerThanThePageIsClippedAndTheReportEnds)
{
    TppGroup *g = group(QStringLiteral("G"), 250);
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    auto *lead = band<TppDetailBand>(QStringLiteral("L"), 30);
    auto *detail = band<TppDetailBand>(QStringLiteral("D"), 40);
    EXPECT_EQ(run({lead, header, detail}, [&](TppCustomBand *b) { header->SetGeneration(b == header); }), 2)
        << log.join(QLatin1Char(' ')).toStdString();
    // The header fills page 2; its group reprints it on every later page, so the detail can never
    // have more room: it prints clipped below it instead of leaving page 2 to the header alone.
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("L@1:0+30 GHeader@2:0+100! D@2:100+0!"));
}

// The page header reaches to 30, so the position 10 is passed on every page. The group header may
// break the page for it once; on page 2 it prints where it stands, at 30, because another page
// would change nothing.
TEST_F(BandLoop, GroupHeaderWithAPassedPrintPositionPrintsOnTheNextPage)
{
    TppGroup *g = group(QStringLiteral("G"), 20);
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    header->SetmmPrintPosition(10);
    pageBands << band<TppHeaderBand>(QStringLiteral("H"), 30); // every page starts below it
    auto *lead = band<TppDetailBand>(QStringLiteral("L"), 30);
    EXPECT_EQ(run({lead, header}, [&](TppCustomBand *b) { header->SetGeneration(b == header); }), 2);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("H@1:0+30 L@1:30+30 H@2:0+30 GHeader@2:30+20"));
}

TEST_F(BandLoop, GroupHeaderReprintsInALaterColumnOnlyWhenAsked)
{
    report->SetColumns(2);
    for (bool reprint : {false, true}) {
        // The two groups live on the same form at the same time, so they get different names.
        TppGroup *g = group(reprint ? QStringLiteral("R") : QStringLiteral("N"), 20);
        g->SetReprintOnSubsequentColumn(reprint);
        auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
        startPage(1);
        engine()->SetCurrentColumn(1);
        generate(header); // the break
        EXPECT_EQ(header->Count(), 1);
        // Printing uses up the break. What the header does in the second column therefore depends
        // on the reprint setting alone.
        EXPECT_FALSE(header->Generation());
        engine()->SetCurrentColumn(2);
        engine()->SetPrintArea(500, 0, 1000, 0);
        // 16 is the occasion of a new column. It is due just around this one call, as the engine
        // would offer it at the top of a column.
        engine()->IncludePrintingBands(16);
        generate(header);
        engine()->ExcludePrintingBands(16);
        // The count covers the latest Generate(), so a reprint gives 1 and not 2, and a header
        // that is not asked to reprint gives 0.
        EXPECT_EQ(header->Count(), reprint ? 1 : 0) << reprint;
        EXPECT_EQ(header->GetPrintOccasions() & 16, reprint ? 16 : 0);
    }
}

TEST_F(BandLoop, GroupFooterPrintsOnItsBreakAndAtTheEndOfTheData)
{
    TppGroup *g = group(QStringLiteral("G"), 20);
    auto *footer = vcl::make<TppGroupFooterBand>(form);
    footer->setName(QStringLiteral("GFooter"));
    footer->SetGroup(g);
    footer->SetmmHeight(10);
    logPrints(footer);
    footer->Init();
    startPage(1);
    // The footer's occasion is due, but the end of the data is not: startPage() had set bit 2
    // along with the other occasions, so it is taken off here.
    engine()->IncludePrintingBands(128);
    engine()->ExcludePrintingBands(2);
    generate(footer);
    EXPECT_EQ(footer->Count(), 0) << "no break";
    const int breaks = g->BreakNo();
    // With the break set, the footer prints, raises the group's break number by one and clears the
    // flag again.
    footer->SetGeneration(true);
    generate(footer);
    EXPECT_EQ(g->BreakNo(), breaks + 1);
    EXPECT_FALSE(footer->Generation());
    EXPECT_TRUE(engine()->ReAdvance()) << "the outermost footer inside the data reads the record again";
    engine()->IncludePrintingBands(2); // the data has ended
    // At the end of the data the footer prints without a break being set, because the last group
    // has no following record to break it.
    engine()->SetDataDone(true);
    generate(footer);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("GFooter@1:0+10 GFooter@1:10+10"));
}

TEST_F(BandLoop, GroupBandJoinsItsGroupAndDescribesItsBreak)
{
    TppGroup *g = group(QStringLiteral("G"), 20);
    auto *header = static_cast<TppGroupHeaderBand *>(g->HeaderBand());
    EXPECT_EQ(header->Description(), ppLoadStr(192) + QStringLiteral("[0]: ") + ppLoadStr(301));
    g->SetBreakName(QStringLiteral("CustNo"));
    auto *footer = vcl::make<TppGroupFooterBand>(form);
    footer->SetGroup(g);
    EXPECT_EQ(g->FooterBand(), footer);
    EXPECT_EQ(header->Report(), report);
    EXPECT_EQ(header->Description(), ppLoadStr(192) + QStringLiteral("[0]: CustNo"));
    // The rank is two right-aligned fields of 8 characters, so ranks compare as text: 4 for a
    // group header and then the group's number.
    EXPECT_EQ(header->GetRank(), QStringLiteral("       4       0"));
    // The footer's first field is 6, which sorts after the detail's 5 and before the column
    // footer's 7. Its second field for group 0 is 99999998.
    EXPECT_EQ(footer->GetRank(), QStringLiteral("       699999998"));
    // A freed footer must take itself out of its group, or the group would keep a dangling
    // pointer.
    footer->free();
    EXPECT_EQ(g->FooterBand(), nullptr);
}

// ---- page style -------------------------------------------------------------------------------------------

struct PageStyleCase
{
    const char *name;
    // Applied to a new page style before the first page; an empty function tests the default,
    // which prints on all pages.
    std::function<void(TppPageStyle *)> setUp;
    QList<int> pages; // of 1..5
};

void PrintTo(const PageStyleCase &c, std::ostream *os) { *os << c.name; }

class PageStyleCases : public BandLoop, public ::testing::WithParamInterface<PageStyleCase>
{
};

// Walks five pages and collects those on which the style printed. The choice is made for each page
// without touching Visible, so a stored report keeps the user's own setting.
TEST_P(PageStyleCases, PrintsBehindTheChosenPagesAndKeepsVisible)
{
    auto *style = band<TppPageStyle>(QStringLiteral("PS"), 100);
    GetParam().setUp(style);
    // The "last page" choice needs to know the total; the count of 5 is thus set and marked as
    // known before the first page.
    engine()->SetPageCountKnown(true);
    engine()->SetAbsolutePageCount(5);
    QList<int> printed;
    for (int page = 1; page <= 5; ++page) {
        engine()->SetAbsolutePageNo(page);
        startPage(page);
        // startPage() has taken the page occasion off again by the time it returns. The style is
        // not in pageBands, so the occasion is made due once more for the direct call below.
        engine()->IncludePrintingBands(4);
        style->Generate();
        if (style->Count() > 0)
            printed.append(page);
        EXPECT_EQ(engine()->PrintArea().Top, 0) << "the page style takes no space";
        EXPECT_EQ(style->PrintOnThisPage(), style->IsPageSelected(page, 5));
    }
    EXPECT_EQ(printed, GetParam().pages);
    EXPECT_TRUE(style->Visible()) << "the page choice must not overwrite the stored Visible";
}

// The list cases set only the text, which is enough to switch the style to its page list. In the
// huge range the end of 2000000000 still fits a 32-bit int, and pages 2 to 5 are found like in a
// short range.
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

// Separates two reasons for not printing: a page that is not chosen leaves Visible true, while a
// style hidden by the user stays hidden even when all pages are chosen.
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

TEST_F(BandLoop, StoredPageStyleLoadsItsPageListAndKeepsItsSettings)
{
    // Stays in scope for the whole test, because the reader has to find the form's class by its
    // name.
    standins::BandKindRegistration standIns; // the form class
    auto *style = band<TppPageStyle>(QStringLiteral("PS"), 100);
    style->SetValidPages(QStringLiteral("2-4, 7"));
    style->SetVisible(false);
    vcl::MemoryStream stream;
    vcl::Writer(stream).writeRootComponent(form);
    // Writing leaves the stream at its end, so it is rewound before the copy is read.
    stream.setPosition(0);
    auto *copy = vcl::make<standins::TstForm>();
    vcl::Reader(stream).readRootComponent(copy);
    auto *read = dynamic_cast<TppPageStyle *>(copy->findComponent(QStringLiteral("PS")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->PageSetting(), psPageList);
    EXPECT_EQ(read->ValidPages(), QStringLiteral("2-4, 7"));
    EXPECT_EQ(read->PageList()->toStringList(), style->PageList()->toStringList());
    EXPECT_FALSE(read->Visible());
    // The page count is passed as 0 because a page list does not need one. Page 3 lies in 2-4,
    // while 5 falls between that range and 7.
    EXPECT_TRUE(read->IsPageSelected(3, 0));
    EXPECT_FALSE(read->IsPageSelected(5, 0));
    // The copy has no owner, and TearDown frees only the fixture's own form.
    copy->free();
}

struct RangeCase
{
    const char *name;
    const char *text;
    QList<int> pages;
};

void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class PageRangeParsing : public BandLoop, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(PageRangeParsing, ValidPagesBecomeThePageListOfTheSharedParser)
{
    auto *style = band<TppPageStyle>(QStringLiteral("PS"), 100);
    style->SetValidPages(QString::fromUtf8(GetParam().text));
    QStringList keys;
    // The list holds its pages as text padded to 8 characters, so 3 becomes seven blanks and a 3.
    // With this padding text order and number order agree.
    for (int page : GetParam().pages)
        keys.append(QStringLiteral("%1").arg(page, 8));
    EXPECT_EQ(style->PageList()->toStringList(), keys);
}

// A dash makes a range only directly after a number: "5 - 8" gives 5 and 8, while "5-8" gives all
// four pages. A range that runs backwards gives just its two ends, in rising order. In "3-5-7" the
// second dash opens no new range, so 7 stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageRangeParsing,
    ::testing::Values(RangeCase{"Single", "3", {3}},
                      RangeCase{"ListWithBlanks", " 1, 3 ,5-8", {1, 3, 5, 6, 7, 8}},
                      RangeCase{"BlankBeforeADashEndsTheNumber", "5 - 8", {5, 8}},
                      RangeCase{"BlanksAndSemicolonsSeparate", "1 3;4", {1, 3, 4}},
                      RangeCase{"ReversedRangeTakesItsEnds", "8-5", {5, 8}},
                      RangeCase{"RangeAfterRange", "3-5-7", {3, 4, 5, 7}},
                      RangeCase{"JunkSkipped", "x,2,-,4-y,,", {2, 4}},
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
    // Each kind has one occasion bit of its own. Ranks 4 and 6 are absent because they belong to
    // the group header and footer, which the group test covers.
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
    // The index 3 and the unchecked cast rely on the detail band staying fourth in the list above.
    EXPECT_EQ(static_cast<TppDetailBand *>(kinds[3].band)->PrintCountKind(), pckUnlimited);
}

TEST_F(BandLoop, RegisteredKindsAreTheReportsDefaultBandsAndLeaveCleanly)
{
    // The unit table registers the kinds at start-up; the test puts that back as it found it.
    const bool registeredAtStart =
        vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand")) == &TppHeaderBand::staticClassInfo();
    // If the kinds are already registered they are taken out first, so the check below starts from
    // an empty registry and shows that Initialize() does the work.
    if (registeredAtStart)
        ppBandKindsFinalize();
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand")), nullptr);
    ppBandKindsInitialize();
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand")), &TppHeaderBand::staticClassInfo());
    EXPECT_TRUE(ppGetEnumTypeList().end() !=
                std::find_if(ppGetEnumTypeList().begin(), ppGetEnumTypeList().end(), [](const auto &e) {
                    return e.name == QStringLiteral("TppColumnTraversalType");
                }));
    // The bands are made from the registered classes, so this has to come after the registration.
    report->CreateDefaultBands();
    EXPECT_NE(dynamic_cast<TppHeaderBand *>(report->GetBand(btHeader, 0)), nullptr);
    EXPECT_NE(dynamic_cast<TppDetailBand *>(report->GetBand(btDetail, 0)), nullptr);
    EXPECT_NE(dynamic_cast<TppFooterBand *>(report->GetBand(btFooter, 0)), nullptr);
    // If the kinds were there at the start, the Initialize() above has already put them back;
    // otherwise they are removed again for the tests that follow.
    if (!registeredAtStart) {
        ppBandKindsFinalize();
        EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppHeaderBand")), nullptr);
    }
}

TEST_F(BandLoop, PageBandsLeaveOutTheFirstAndLastPageWhenAsked)
{
    auto *header = band<TppHeaderBand>(QStringLiteral("H"), 10);
    header->SetPrintOnFirstPage(false);
    auto *footer = band<TppFooterBand>(QStringLiteral("F"), 10);
    footer->SetPrintOnLastPage(false);
    footer->SetPrintHeight(phDynamic);
    EXPECT_EQ(footer->PrintHeight(), phStatic) << "a footer's height is fixed";
    pageBands << header;
    startPage(1);
    engine()->IncludeEngineState(esFirstPass);
    generate(footer);
    startPage(2);
    // Set after page 2 has started, so the header has printed by then, and just the footer learns
    // that this is the last page.
    engine()->SetLastPage(true);
    generate(footer);
    const TppPageDef *pageDef = report->GetPageDef();
    // The footer is placed from the page definition and not from the engine's pageBottom. With a
    // height of 10 it starts 10 above the bottom margin.
    const int foot = pageDef->mmHeight() - pageDef->mmMarginBottom();
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("F@1:%1+10 H@2:0+10").arg(foot - 10))
        << "the footer goes to the foot of the page";
    // In the second pass the last page is known by its number: the footer leaves it. The header
    // prints at its top all the same, as the first pass printed it there before it knew the page
    // was the last; the engine takes it off that page as it ends, so both passes lay it out alike.
    header->SetPrintOnLastPage(false); // resets the report, and with it the engine
    // The reset above has emptied the engine, so the pass is set again here, and startPage() makes
    // the usual occasions due again.
    engine()->IncludeEngineState(esSecondPass);
    // With three pages known, page 2 still gets its footer and page 3 goes without.
    engine()->SetAbsolutePageCount(3);
    log.clear();
    startPage(2);
    generate(footer);
    startPage(3);
    generate(footer);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("H@2:0+10 F@2:%1+10 H@3:0+10").arg(foot - 10));
    // So does a first pass standing past its last page as a page starts (a page made again).
    engine()->ExcludeEngineState(esSecondPass);
    engine()->IncludeEngineState(esFirstPass);
    // Here the flag is set before the page starts, yet the header still prints, and just the
    // footer stays away.
    engine()->SetLastPage(true);
    log.clear();
    startPage(3);
    generate(footer);
    EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("H@3:0+10"));
}

// ---- design menus and stored properties -----------------------------------------------------------

TEST_F(BandLoop, DesignMenusOfTheKindsAddTheirItems)
{
    struct Expect
    {
        TppBand *band;
        QStringList items;
        // Items that must exist in the menu but be greyed out. The page footer and the column
        // footer have a fixed height, so neither height choice is open.
        QStringList disabled;
    };
    TppGroup *g = group(QStringLiteral("G"), 10);
    const QList<Expect> kinds = {
        {band<TppHeaderBand>(QStringLiteral("H"), 10), {"Line2", "PrintOnFirstPage", "PrintOnLastPage"}, {}},
        {band<TppFooterBand>(QStringLiteral("F"), 10), {"PrintOnLastPage"}, {"DynamicHeight", "StaticHeight"}},
        {band<TppTitleBand>(QStringLiteral("T"), 10), {"Line2", "NewPage"}, {}},
        {band<TppColumnFooterBand>(QStringLiteral("CF"), 10), {}, {"DynamicHeight", "StaticHeight"}},
        {g->HeaderBand(), {"Groups"}, {}},
        {band<TppPageStyle>(QStringLiteral("PS"), 10), {"PageSetting"}, {}},
    };
    for (const Expect &k : kinds) {
        // Starts as null for each band: CreatePopupMenu() fills it through the reference, and the
        // test then owns the menu and frees it.
        TppPopupMenu *menu = nullptr;
        k.band->CreatePopupMenu(menu);
        ASSERT_NE(menu, nullptr);
        // The enabled states checked below are read after this update, not straight after
        // creation.
        k.band->UpdatePopupMenu(menu);
        for (const QString &item : k.items)
            EXPECT_NE(menu->FindItem(item), nullptr) << k.band->name().toStdString() << " " << item.toStdString();
        for (const QString &item : k.disabled) {
            ASSERT_NE(menu->FindItem(item), nullptr);
            EXPECT_FALSE(menu->FindItem(item)->Enabled()) << k.band->name().toStdString();
        }
        menu->free();
    }
    TppPopupMenu *menu = nullptr;
    // The index 2 and the unchecked cast rely on the title band staying third in the list above.
    auto *title = static_cast<TppTitleBand *>(kinds[2].band);
    title->CreatePopupMenu(menu);
    EXPECT_EQ(menu->FindItem(QStringLiteral("NewPage"))->Caption(), ppLoadStr(234));
    menu->free();
}

/// The page-setting dialog as a user fills it: the choice is set once the modal loop runs.
class TstPageSettingDialog : public TppCustomPageSettingDialog
{
    VCL_CLASS(TstPageSettingDialog, TppCustomPageSettingDialog)
public:
    // The choice is static because the menu item creates the dialog itself: the test has no
    // instance to fill in and can only set it up in advance.
    static inline TppPageSettingType s_setting = psAll;
    static inline QString s_pages;
    static inline int s_shown = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        inherited::showEvent(event);
        ++s_shown;
        // A timer of 0 fires when the event loop runs next, which is inside the modal loop, so the
        // result is set on a dialog that is already running. With the dialog as the timer's
        // context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            PageSetting = s_setting;
            ValidPages = s_pages;
            setModalResult(vcl::mrOk);
        });
    }
};
VCL_DEFINE_CLASS_NAMED(TstPageSettingDialog, "TstPageSettingDialog")

TEST_F(BandLoop, PageStyleMenuOpensThePageSettingDialogAndTakesItsChoice)
{
    const vcl::ClassInfo *previous = ppGetFormClass(TppCustomPageSettingDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomPageSettingDialog::staticClassInfo(), TstPageSettingDialog::staticClassInfo());
    // The form classes are shared by the whole process. The guard puts the former one back even if
    // the test leaves early, and removes the entry if there was none.
    auto restore = qScopeGuard([previous] {
        if (previous)
            ppRegisterFormClass(TppCustomPageSettingDialog::staticClassInfo(), *previous);
        else
            ppUnRegisterFormClass(&TppCustomPageSettingDialog::staticClassInfo());
    });
    auto *style = band<TppPageStyle>(QStringLiteral("PS"), 10);
    TppPopupMenu *menu = nullptr;
    style->CreatePopupMenu(menu);
    style->UpdatePopupMenu(menu);
    // The choice is set before the click, because the dialog runs and closes within Click().
    TstPageSettingDialog::s_setting = psPageList;
    TstPageSettingDialog::s_pages = QStringLiteral("2-3");
    menu->FindItem(QStringLiteral("PageSetting"))->Click();
    EXPECT_EQ(TstPageSettingDialog::s_shown, 1);
    EXPECT_EQ(style->PageSetting(), psPageList);
    EXPECT_EQ(style->ValidPages(), QStringLiteral("2-3"));
    EXPECT_EQ(style->PageList()->toStringList(), QStringList({QStringLiteral("       2"), QStringLiteral("       3")}));
    // The dialog still hands back "2-3" as its pages. A setting other than the page list must drop
    // that text, so ValidPages and the list both end up empty.
    TstPageSettingDialog::s_setting = psFirstPage;
    menu->FindItem(QStringLiteral("PageSetting"))->Click();
    EXPECT_EQ(style->PageSetting(), psFirstPage);
    EXPECT_TRUE(style->ValidPages().isEmpty());
    EXPECT_EQ(style->PageList()->count(), 0);
    menu->free();
}

TEST_F(BandLoop, OldDetailBandsReadTheirObsoletePropertiesAndDropThem)
{
    const bool registered =
        vcl::ClassRegistry::getClass(QStringLiteral("TppDetailBand")) == &TppDetailBand::staticClassInfo();
    // The reader needs the detail band's class by name. The kinds are registered just if they were
    // missing, and the guard below then removes them again.
    if (!registered)
        ppBandKindsInitialize();
    auto restore = qScopeGuard([registered] {
        if (!registered)
            ppBandKindsFinalize();
    });
    standins::BandKindRegistration standIns; // the form and pipeline classes
    // A small stored form with no version entry. It names a pipeline that is not part of the
    // stream, and gives the row spacing in the report's own unit, so 2500 arrives unchanged.
    const QByteArray text = "object Form1: TstForm\n"
                            "  object ppReport1: TppReport\n"
                            "    Units = utMMThousandths\n"
                            "    RowSpacing = 2500\n"
                            "    object Detail: TppDetailBand\n"
                            "      DataSource = Table1\n"
                            "      NoRecordsAction = nrSkip\n"
                            "      SkipWhenNoRecords = True\n"
                            "      BandsPerRecord = 2\n"
                            "      ColumnTraversal = ctLeftToRight\n"
                            "      DataPipeline = Pipeline7\n"
                            "    end\n"
                            "  end\n"
                            "end\n";
    vcl::MemoryStream textStream;
    textStream.write(text.constData(), text.size());
    // Each stream stands at its end after writing, so both are rewound before they are read: this
    // one by the converter, the binary one by the reader.
    textStream.setPosition(0);
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(textStream, binary);
    binary.setPosition(0);
    auto *copy = vcl::make<standins::TstForm>();
    vcl::Reader(binary).readRootComponent(copy);
    auto *detail = dynamic_cast<TppDetailBand *>(copy->findComponent(QStringLiteral("Detail")));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->LegacyDataSource(), QStringLiteral("Table1"));
    EXPECT_EQ(detail->BandsPerRecord(), 2);
    EXPECT_EQ(detail->ColumnTraversal(), ctLeftToRight);
    // No pipeline of this name exists in the loaded form, so the band keeps the name by itself
    // without a link.
    EXPECT_EQ(detail->DataPipelineName(), QStringLiteral("Pipeline7"));
    // Templates before 3000 kept the space below each record on the report; this one carries no
    // version, so loading converted it.
    EXPECT_EQ(detail->mmBottomOffset(), 2500);
    // Cleared so that the two calls below show the limit: version 3000 leaves the 0 alone, and
    // 2999 copies the report's 2500 into the band again.
    detail->SetmmBottomOffset(0);
    detail->ConvertVersion(3000);
    EXPECT_EQ(detail->mmBottomOffset(), 0);
    detail->ConvertVersion(2999);
    EXPECT_EQ(detail->mmBottomOffset(), 2500);
    copy->free();
}

} // namespace

// tests/components/ppPageFootEngineTest.cpp
// What happens at the foot of a page, through the page engine, as a user previews and prints: a
// component that passes the page bottom goes on to the next page in every report, a memo or rich
// text with no room for one line starts on the next page rather than printing a line cut into the
// margin, a band where no line ever fits stops the run, and a kept-together region that no page
// holds ends: cut at the page bottom where no later page has more room, or split after giving one
// page up. Checked by the draw commands of each page and the text of the printed PDF.
#include "components/ppCtrls.h"
#include "components/ppCtrls_Graphic.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppRichTx.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

using comptest::numberedLines;

// A 100 mm square page with 5 mm margins: 90 mm of page body, from 5 mm to 95 mm.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;

/// One draw command as the traces show it: a label's caption, "Shape", a memo's first and last
/// line ("Line 000..Line 004"), a rich text's character range ("Rich 0..44"); with "@top..bottom"
/// in whole millimetres.
QString describe(TppDrawCommand *aCommand)
{
    QString what;
    if (auto *text = dynamic_cast<TppDrawText *>(aCommand)) {
        if (text->IsMemo()) {
            const QStringList lines = text->WrappedText()->toStringList();
            what = lines.value(0) + QStringLiteral("..") + lines.value(lines.size() - 1);
        } else
            what = text->Text();
    } else if (dynamic_cast<TppDrawShape *>(aCommand))
        what = QStringLiteral("Shape");
    else if (auto *rich = dynamic_cast<TppDrawRichText *>(aCommand))
        what = QStringLiteral("Rich %1..%2").arg(rich->StartCharPos()).arg(rich->EndCharPos());
    else
        what = QString::fromLatin1(aCommand->className().toLatin1());
    return QStringLiteral("%1@%2..%3")
        .arg(what)
        .arg(aCommand->Top() / 1000)
        .arg((aCommand->Top() + aCommand->Height()) / 1000);
}

class PageFoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        testsupport::setPage(report, kPage, kPage, kMargin);
        report->Engine()->AfterEndPage = [this](TppCustomEngine *e) {
            QStringList commands;
            for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
                commands.append(describe(e->Page()->GetDrawCommand(i)));
            pages.append(QStringLiteral("%1:%2").arg(e->AbsolutePageNo()).arg(commands.join(u' ')));
        };
    }
    void TearDown() override { form->free(); }

    /// A band of kind T on the report, aHeight thousandths of a millimetre high.
    template <class T>
    T *addBand(int aHeight, TppPrintHeightType aPrintHeight = phStatic)
    {
        auto *band = vcl::make<T>(form);
        band->SetReport(report);
        band->SetmmHeight(aHeight);
        band->SetPrintHeight(aPrintHeight);
        return band;
    }
    /// A label showing aCaption on aBand (thousandths of a millimetre).
    TppLabel *addLabel(TppBand *aBand, const QString &aCaption, int aTop, int aHeight = 4000)
    {
        auto *label = vcl::make<TppLabel>(form);
        label->SetBand(aBand);
        label->SetAutoSize(false);
        label->SetCaption(aCaption);
        label->SetmmBounds(0, aTop, 40000, aHeight);
        return label;
    }
    /// A pipeline over the first aRows rows of a small table of its own, the report's.
    void useRows(int aRows)
    {
        vcl::db::SqlConnection *connection = testsupport::openSqlite(form, m_folder.filePath(QStringLiteral("rows.db")));
        QString values;
        for (int i = 1; i <= aRows; ++i)
            values += QStringLiteral("%1(%2)").arg(i > 1 ? QStringLiteral(",") : QString()).arg(i);
        TppDBPipeline *rows = testsupport::makePipeline(
            form, connection, QStringLiteral("plRows"),
            QStringLiteral("WITH r(id) AS (VALUES %1) SELECT id FROM r ORDER BY id").arg(values));
        report->SetDataPipeline(rows);
    }

    /// Serves a request for every page, as the preview does; false when the run never ended.
    bool printAll() { return testsupport::requestAllPages(report); }
    /// The text of each printed page of the PDF, blanks squeezed.
    QStringList printedText()
    {
        QStringList printed = testsupport::printedPdfPages(report);
        for (QString &page : printed)
            page = page.simplified();
        return printed;
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    /// "page:commands" for each page made.
    QStringList pages;

private:
    QTemporaryDir m_folder;
};

// ---- components below the page bottom -------------------------------------------------------------------

/// An 80 mm title leaves 10 mm of page 1 to a dynamic detail band: a label at its top fits, a shape
/// and a label whose bottoms pass the page bottom by 0.002 mm do not.
struct BelowTheBottomCase
{
    const char *name;
    /// The report's records; -1 for no pipeline.
    int rows;
};
const BelowTheBottomCase kBelowTheBottom[] = {
    {"WithoutAPipeline", -1},
    {"OverOneRecord", 1},
};
class ComponentsBelowThePageBottom : public PageFoot, public ::testing::WithParamInterface<BelowTheBottomCase> {};

TEST_P(ComponentsBelowThePageBottom, GoOnAtTheTopOfTheNextPage)
{
    if (GetParam().rows >= 0)
        useRows(GetParam().rows);
    addLabel(addBand<TppTitleBand>(80000), QStringLiteral("Title"), 0);
    auto *detail = addBand<TppDetailBand>(10000, phDynamic);
    addLabel(detail, QStringLiteral("First"), 0);
    auto *shape = vcl::make<TppShape>(form);
    shape->SetBand(detail);
    shape->SetmmBounds(0, 5002, 40000, 5000);
    addLabel(detail, QStringLiteral("Second"), 6002);
    ASSERT_TRUE(printAll()) << "the run never ended";
    // The band goes on where the components that did not fit start: at the top of page 2.
    EXPECT_EQ(pages, QStringList({QStringLiteral("1:Title@5..9 First@85..89"),
                                  QStringLiteral("2:Shape@5..10 Second@6..10")}));
    EXPECT_EQ(printedText(), QStringList({QStringLiteral("Title First"), QStringLiteral("Second")}));
}
INSTANTIATE_TEST_SUITE_P(PageFoot, ComponentsBelowThePageBottom, ::testing::ValuesIn(kBelowTheBottom),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- texts with no room for one line ------------------------------------------------------------------

/// A stretching text of five lines in a dynamic detail band below an 88.5 mm title: 1.5 mm of page 1
/// are left, less than a line.
struct NoRoomForALineCase
{
    const char *name;
    bool richText;
    /// What page 2 starts with: the whole text.
    const char *page2;
};
const NoRoomForALineCase kNoRoomForALine[] = {
    {"Memo", false, "2:Line 000..Line 004@5.."},
    {"RichText", true, "2:Rich 0..44@5.."},
};
class NoRoomForALine : public PageFoot, public ::testing::WithParamInterface<NoRoomForALineCase>
{
protected:
    /// The case's stretching text on aBand, 80 mm wide.
    TppStretchable *addText(TppBand *aBand)
    {
        TppStretchable *text = nullptr;
        if (GetParam().richText) {
            auto *rich = vcl::make<TppRichText>(form);
            vcl::StringList lines;
            lines.addStrings(numberedLines(5).split(QStringLiteral("\r\n")));
            rich->SetLines(lines);
            text = rich;
        } else {
            auto *memo = vcl::make<TppMemo>(form);
            memo->SetText(numberedLines(5));
            text = memo;
        }
        text->SetBand(aBand);
        text->SetmmBounds(0, 0, 80000, 4000);
        text->SetStretch(true);
        return text;
    }
};

TEST_P(NoRoomForALine, TheTextStartsOnTheNextPage)
{
    addLabel(addBand<TppTitleBand>(88500), QStringLiteral("Title"), 0);
    addText(addBand<TppDetailBand>(4000, phDynamic));
    ASSERT_TRUE(printAll()) << "the run never ended";
    // The next page gives the text the room this one lacks: nothing of it runs into the margin.
    ASSERT_EQ(pages.size(), 2) << pages.join(u'|').toStdString();
    EXPECT_EQ(pages.first(), QStringLiteral("1:Title@5..9"));
    EXPECT_TRUE(pages.last().startsWith(QLatin1String(GetParam().page2))) << pages.last().toStdString();
    const QStringList printed = printedText();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed.first(), QStringLiteral("Title"));
    EXPECT_EQ(printed.last(), numberedLines(5).split(QStringLiteral("\r\n")).join(u' '));
}

TEST_P(NoRoomForALine, ABandWhereNoLineEverFitsStopsTheRun)
{
    // A 90 mm header fills the page body: the detail band starts at the page bottom on every page.
    addLabel(addBand<TppHeaderBand>(90000), QStringLiteral("Header"), 0);
    auto *detail = addBand<TppDetailBand>(4000, phDynamic);
    detail->setName(QStringLiteral("ppDetail"));
    addText(detail);
    try {
        EXPECT_TRUE(printAll()) << "the run never ended";
        ADD_FAILURE() << "the text was left out: " << pages.join(u'|').toStdString();
    } catch (const EPrintError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("带区Detail在页面上永远放不下：报表在第2页后停止."));
    }
    EXPECT_FALSE(report->Engine()->Busy());
}
TEST_P(NoRoomForALine, ABandWithoutANameThatNeverFitsIsNamedByItsCaption)
{
    // A band made in code without a name: the message names it as the designer shows it.
    addLabel(addBand<TppHeaderBand>(90000), QStringLiteral("Header"), 0);
    addText(addBand<TppDetailBand>(4000, phDynamic));
    try {
        EXPECT_TRUE(printAll()) << "the run never ended";
        ADD_FAILURE() << "the text was left out: " << pages.join(u'|').toStdString();
    } catch (const EPrintError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("带区细节区在页面上永远放不下：报表在第2页后停止."));
    }
}
INSTANTIATE_TEST_SUITE_P(PageFoot, NoRoomForALine, ::testing::ValuesIn(kNoRoomForALine),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- a kept-together region taller than the room a page leaves ----------------------------------------

/// One record below a 45 mm page header: 45 mm of each page are left to a 50 mm detail band holding
/// a 49 mm region kept together, with a label at its top and one at its foot.
struct KeptTogetherRegionCase
{
    const char *name;
    /// The detail band keeps its height (as a template may store it even around a stretching
    /// region); else it grows with what it holds.
    bool staticBand;
    bool stretchingRegion;
    /// A label above the region, 5 mm high: the band has used space when the region comes.
    bool labelAbove;
    std::vector<const char *> pages;
};
const KeptTogetherRegionCase kKeptTogetherRegions[] = {
    // No page gives the region more room than the first: it prints there, cut at the page bottom.
    // Its foot label, starting a millimetre above the cut, does not fit whole above it and is left
    // out, as a band cut there leaves out its own: printed, it would run on past the page's body.
    {"InABandOfFixedHeight", true, false, false, {"1:Header@5..9 Shape@50..94 RegionTop@50..54"}},
    {"StretchingInABandOfFixedHeight", true, true, false, {"1:Header@5..9 Shape@50..94 RegionTop@50..54"}},
    {"OfFixedHeightInAGrowingBand", false, false, false, {"1:Header@5..9 Shape@50..94 RegionTop@50..54"}},
    // A stretching region splits where the page ends.
    {"StretchingInAGrowingBand", false, true, false,
     {"1:Header@5..9 Shape@50..53 RegionTop@50..54", "2:Header@5..9 Shape@50..53 RegionFoot@50..54"}},
    // Below what the band printed first it gives the page up once, then prints split.
    {"StretchingBelowALabel", false, true, true,
     {"1:Header@5..9 Above@50..54", "2:Header@5..9 Shape@50..53 RegionTop@50..54",
      "3:Header@5..9 Shape@50..53 RegionFoot@50..54"}},
};
class KeptTogetherRegions : public PageFoot, public ::testing::WithParamInterface<KeptTogetherRegionCase> {};

TEST_P(KeptTogetherRegions, EndWithEachOfTheirLabelsPrintedOnce)
{
    const KeptTogetherRegionCase &c = GetParam();
    useRows(1);
    addLabel(addBand<TppHeaderBand>(45000), QStringLiteral("Header"), 0);
    auto *detail = addBand<TppDetailBand>(50000, phDynamic);
    const int top = c.labelAbove ? 5000 : 0;
    if (c.labelAbove)
        addLabel(detail, QStringLiteral("Above"), 0);
    auto *region = vcl::make<TppRegion>(form);
    region->SetBand(detail);
    region->SetmmBounds(0, top, 80000, 49000);
    region->SetStretch(c.stretchingRegion);
    region->SetKeepTogether(true);
    addLabel(detail, QStringLiteral("RegionTop"), top)->SetRegion(region);
    addLabel(detail, QStringLiteral("RegionFoot"), top + 44000)->SetRegion(region);
    detail->SetPrintHeight(c.staticBand ? phStatic : phDynamic);
    ASSERT_TRUE(printAll()) << "the run never ended: " << pages.mid(0, 5).join(u'|').toStdString();
    QStringList expected;
    for (const char *page : c.pages)
        expected.append(QString::fromUtf8(page));
    EXPECT_EQ(pages, expected);
    // Each label of the region printed once, the foot label where a page holds it whole: nothing
    // printed past the page's body.
    const QString printed = printedText().join(u' ');
    const bool footOnAPage = std::any_of(c.pages.begin(), c.pages.end(), [](const char *aPage) {
        return QString::fromUtf8(aPage).contains(QLatin1String("RegionFoot"));
    });
    EXPECT_EQ(printed.count(QStringLiteral("RegionTop")), 1) << printed.toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("RegionFoot")), footOnAPage ? 1 : 0) << printed.toStdString();
}
INSTANTIATE_TEST_SUITE_P(PageFoot, KeptTogetherRegions, ::testing::ValuesIn(kKeptTogetherRegions),
                         [](const auto &i) { return std::string(i.param.name); });


// ---- mail-merged rich text over pages ------------------------------------------------------------------

// A mail-merged rich text of thirty lines, each naming its record ("Row <id> line n"), runs over two
// pages for each of two records: every part prints the record it belongs to, whichever part of
// the text it is.
TEST_F(PageFoot, AMailMergedRichTextOverPagesPrintsEachRecordsValueOnEveryPart)
{
    useRows(2);
    auto *detail = addBand<TppDetailBand>(4000, phDynamic);
    auto *rich = vcl::make<TppRichText>(form);
    vcl::StringList lines;
    for (int i = 0; i < 30; ++i)
        lines.add(QStringLiteral("Row <id> line %1").arg(i));
    rich->SetLines(lines);
    rich->SetMailMerge(true);
    rich->SetBand(detail);
    rich->SetmmBounds(0, 0, 80000, 4000);
    rich->SetStretch(true);
    ASSERT_TRUE(printAll()) << "the run never ended";
    const QStringList printed = printedText();
    ASSERT_GE(printed.size(), 3) << printed.join(u'|').toStdString();
    QStringList read;
    for (const QString &page : printed)
        for (auto it = QRegularExpression(QStringLiteral("Row (\\S+) line (\\d+)")).globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            read << m.captured(1) + u':' + m.captured(2);
        }
    QStringList expected;
    for (int row = 1; row <= 2; ++row)
        for (int i = 0; i < 30; ++i)
            expected << QStringLiteral("%1:%2").arg(row).arg(i);
    EXPECT_EQ(read, expected) << printed.join(u'|').toStdString();
}

// ---- static bands taller than the page body ----------------------------------------------------------

/// Three records of a static detail band that no page holds: one record a page, each cut at the
/// page bottom, as a band that never fits prints; never the three on one page over each other.
struct TallStaticBandCase
{
    const char *name;
    /// A page header of this height above the detail band (0: none).
    int header;
    int band;
    /// The band holds a stretching region kept together, 49 mm high, with labels at its top and
    /// foot; else a label at its top and one at 86 mm.
    bool keptTogetherRegion;
    const char *page;
};
const TallStaticBandCase kTallStaticBands[] = {
    {"OneMillimetreTallerThanTheBody", 0, 91000, false, "Top@5..9 Low@91..95"},
    {"FiveMillimetresTallerThanTheBody", 0, 95000, false, "Top@5..9 Low@91..95"},
    // The region's foot label starts a millimetre above the cut: it does not fit whole above it.
    {"HoldingAKeptTogetherRegionBelowAHeader", 45000, 50000, true, "Header@5..9 Shape@50..94 RegionTop@50..54"},
};
class TallStaticBands : public PageFoot, public ::testing::WithParamInterface<TallStaticBandCase> {};

TEST_P(TallStaticBands, PrintOneRecordAPageCutAtThePageBottom)
{
    const TallStaticBandCase &c = GetParam();
    useRows(3);
    // The designer refuses a static band taller than the page: the page shrinks after the layout.
    testsupport::setPage(report, kPage, 2 * kPage, kMargin);
    if (c.header > 0)
        addLabel(addBand<TppHeaderBand>(c.header), QStringLiteral("Header"), 0);
    auto *detail = addBand<TppDetailBand>(c.band);
    if (c.keptTogetherRegion) {
        auto *region = vcl::make<TppRegion>(form);
        region->SetBand(detail);
        region->SetmmBounds(0, 0, 80000, 49000);
        region->SetStretch(true);
        region->SetKeepTogether(true);
        addLabel(detail, QStringLiteral("RegionTop"), 0)->SetRegion(region);
        addLabel(detail, QStringLiteral("RegionFoot"), 44000)->SetRegion(region);
        // A stretching region makes its band grow: the band keeps its height as a template may
        // store it.
        detail->SetPrintHeight(phStatic);
    } else {
        addLabel(detail, QStringLiteral("Top"), 0);
        addLabel(detail, QStringLiteral("Low"), 86000);
    }
    testsupport::setPage(report, kPage, kPage, kMargin);
    ASSERT_TRUE(printAll()) << "the run never ended: " << pages.mid(0, 5).join(u'|').toStdString();
    const QString page = QString::fromUtf8(c.page);
    EXPECT_EQ(pages, QStringList({QStringLiteral("1:") + page, QStringLiteral("2:") + page, QStringLiteral("3:") + page}));
    const QStringList printed = printedText();
    EXPECT_EQ(printed.size(), 3) << printed.join(u'|').toStdString();
    const QString label = c.keptTogetherRegion ? QStringLiteral("RegionTop") : QStringLiteral("Low");
    EXPECT_EQ(printed.join(u' ').count(label), 3) << printed.join(u'|').toStdString();
}
INSTANTIATE_TEST_SUITE_P(PageFoot, TallStaticBands, ::testing::ValuesIn(kTallStaticBands),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- page foot bands taller than the page body ----------------------------------------------------------

/// Records below a 5 mm page header, on a page whose foot bands take more than its whole body once
/// the page shrank after the layout: no page ever has room for anything above them. The run stops
/// naming the foot band that never fits, not the header that finds no room above it.
struct TallFootBandCase
{
    const char *name;
    /// The page footer's and the column footer's heights (0: none); a column footer comes with
    /// two columns.
    int footer;
    int columnFooter;
    const char *band;
};
const TallFootBandCase kTallFootBands[] = {
    {"PageFooter", 95000, 0, "Footer"},
    {"ColumnFooter", 0, 95000, "ColumnFooter"},
    // Each fits the body alone; the column footer stands above the page footer and finds no room.
    {"ColumnFooterAboveAPageFooter", 50000, 45000, "ColumnFooter"},
};
class TallFootBands : public PageFoot, public ::testing::WithParamInterface<TallFootBandCase> {};

TEST_P(TallFootBands, StopTheRunNamingTheFootBand)
{
    const TallFootBandCase &c = GetParam();
    useRows(3);
    // The designer refuses a static band taller than the page: the page shrinks after the layout.
    testsupport::setPage(report, kPage, 2 * kPage, kMargin);
    auto *header = addBand<TppHeaderBand>(5000);
    header->setName(QStringLiteral("ppHeader"));
    addLabel(header, QStringLiteral("Header"), 0);
    addLabel(addBand<TppDetailBand>(4000, phDynamic), QStringLiteral("Detail"), 0);
    if (c.columnFooter > 0) {
        report->SetColumns(2);
        auto *columnFooter = addBand<TppColumnFooterBand>(c.columnFooter);
        columnFooter->setName(QStringLiteral("ppColumnFooter"));
        addLabel(columnFooter, QStringLiteral("ColumnFoot"), 0);
    }
    if (c.footer > 0) {
        auto *footer = addBand<TppFooterBand>(c.footer);
        footer->setName(QStringLiteral("ppFooter"));
        addLabel(footer, QStringLiteral("Foot"), 0);
    }
    testsupport::setPage(report, kPage, kPage, kMargin);
    try {
        EXPECT_TRUE(printAll()) << "the run never ended";
        ADD_FAILURE() << "the run ended: " << pages.join(u'|').toStdString();
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("带区%1在页面上永远放不下").arg(QLatin1String(c.band))))
            << e.message().toStdString();
    }
    EXPECT_FALSE(report->Engine()->Busy());
}
INSTANTIATE_TEST_SUITE_P(PageFoot, TallFootBands, ::testing::ValuesIn(kTallFootBands),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

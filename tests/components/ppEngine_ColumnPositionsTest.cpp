// tests/components/ppEngine_ColumnPositionsTest.cpp
// Column positions a user or a script sets on a two-column report, printed to the PDF printer as
// the program's print command does: numbers place the columns side by side on the paper; a
// position that is no number stops the print with the message that names its column, shown as the
// program shows print errors, and nothing is printed. Records printed down three columns under a
// group header printed again in each later column: every record prints once, in order. Records a
// program hides in the detail band's BeforePrint and shows again in its AfterPrint, in two
// columns across and down: the printed pages show every other record once, in order, in cells
// without gaps.
#include "components/ppCtrls.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// A 100 mm square page with 5 mm margins; a detail band of 30 mm puts three orders in a column.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;

struct PositionsCase
{
    const char *name;
    QStringList positions; // in inches, the report's units
    int stopsAt;           // the column the print stops at, 0 when it prints
};

const PositionsCase kPositions[] = {
    {"TwoNumbers", {"0.25", "2"}, 0},
    {"SecondIsNoNumber", {"0.25", "abc"}, 2},
    {"FirstIsNoNumber", {"1x", "2"}, 1},
    {"SecondIsEmpty", {"0.25", ""}, 2},
};

class ColumnPositions : public ::testing::TestWithParam<PositionsCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_out.isValid());
        form = vcl::make<vcl::Component>();
        m_db = std::make_unique<comptest::OrdersDatabase>(form);
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(m_out.path());
        const QString printer = pdf->name();
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &aText) { shown << aText; });

        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->PrinterSetup()->setPrinterName(printer);
        testsupport::setPage(report, kPage, kPage, kMargin);
        TppDBPipeline *orders = comptest::makePipeline(form, m_db->connection, QStringLiteral("plOrders"),
                                                       QStringLiteral("select 'No.' || id as caption from orders order by id"));
        report->SetDataPipeline(orders);
        auto *detail = vcl::make<TppDetailBand>(form);
        detail->SetReport(report);
        detail->SetmmHeight(30000);
        auto *caption = vcl::make<TppDBText>(form);
        caption->setName(QStringLiteral("ppCaption"));
        caption->SetBand(detail);
        caption->SetmmBounds(0, 0, 30000, 5000);
        caption->SetDataPipeline(orders);
        caption->SetDataField(QStringLiteral("caption"));
        report->SetColumns(2);
        report->SetDeviceType(QStringLiteral("Printer"));
        report->setShowPrintDialog(false);
        report->setShowCancelDialog(false);
    }
    void TearDown() override
    {
        form->free();
        vcl::Application::setExceptionPresenter(nullptr);
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
    /// The PDF files the printer wrote.
    QStringList printedFiles() const
    {
        QStringList files;
        for (const QString &name : QDir(m_out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            files << m_out.filePath(name);
        return files;
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    QStringList shown;

private:
    QTemporaryDir m_out;
    std::unique_ptr<comptest::OrdersDatabase> m_db;
};

TEST_P(ColumnPositions, NumbersPlaceTheColumnsAndAnythingElseStopsThePrintNamingTheColumn)
{
    const PositionsCase &c = GetParam();
    auto *positions = vcl::make<vcl::StringList>();
    positions->setStrings(c.positions);
    report->SetColumnPositions(positions);
    positions->free();
    EXPECT_EQ(report->ColumnPositions()->toStringList(), c.positions) << "the positions read back as they were set";

    // The program's print command: an error that leaves it is shown in a message box.
    vcl::guarded([this] { report->Print(); });

    const QStringList files = printedFiles();
    if (c.stopsAt == 0) {
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        ASSERT_EQ(files.size(), 1);
        const QString text =
            testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), files.first(), QStringLiteral("-")});
        // Three orders down the first column, the other two beside them in the second.
        QStringList rows;
        for (const QString &line : text.split(u'\n'))
            if (!line.simplified().isEmpty())
                rows << line.simplified();
        EXPECT_EQ(rows, (QStringList{"No.1 No.4", "No.2 No.5", "No.3"})) << text.toStdString();
        return;
    }
    const QString message = ppLoadStrFmt(42, {QString::number(c.stopsAt)}, {QStringLiteral("<columnno>")}) + u'.';
    ASSERT_EQ(shown.size(), 1) << "the print stops with one message";
    EXPECT_TRUE(shown.first().contains(message)) << shown.first().toStdString();
    for (const QString &file : files)
        EXPECT_TRUE(testsupport::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).trimmed().isEmpty())
            << "printed although the columns have no place";
    EXPECT_FALSE(report->Printing());
}

INSTANTIATE_TEST_SUITE_P(Engine, ColumnPositions, ::testing::ValuesIn(kPositions),
                         [](const auto &i) { return std::string(i.param.name); });

// A 100 x 50 mm page (5 mm margins, a 5 mm page footer) with three columns filled top to bottom:
// 7 mm records under a group of four records whose 5 mm header keeps 6 mm below it, prints again
// at the top of each later column and starts a new column where less than 30 mm is left; the
// group footer holds a field but takes no height.
struct ColumnGroupCase
{
    const char *name;
    bool onDetails; // the detail band prints the details of one master, else the masters
    int masters;    // masters 1 to this
    QStringList records;
};

const ColumnGroupCase kColumnGroups[] = {
    {"DetailsOfOneMaster", true, 1, {"D101", "D102", "D103", "D104"}},
    {"EightMastersInTwoGroups", false, 8, {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"}},
};

class ColumnGroupHeaders : public ::testing::TestWithParam<ColumnGroupCase>
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        m_db = std::make_unique<comptest::MasterDetailDatabase>(form, 3); // master 1 has four details
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->PrinterSetup()->setPrinterName(m_pdf.name());
        testsupport::setPage(report, kPage, 50000, kMargin);
        report->SetColumns(3);
        report->SetPassSetting(psTwoPass);
    }
    void TearDown() override { form->free(); }

    template <class T>
    T *band(int aHeight)
    {
        auto *b = vcl::make<T>(form);
        b->SetReport(report);
        b->SetmmHeight(aHeight);
        return b;
    }
    void field(TppBand *aBand, TppDBPipeline *aPipeline, const QString &aField)
    {
        auto *text = vcl::make<TppDBText>(form);
        text->SetBand(aBand);
        text->SetDataPipeline(aPipeline);
        text->SetDataField(aField);
        text->SetmmBounds(0, 0, 25000, 3000);
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    std::unique_ptr<comptest::MasterDetailDatabase> m_db;

private:
    testsupport::PdfPrinter m_pdf;
};

TEST_P(ColumnGroupHeaders, EveryRecordPrintsOnceInOrder)
{
    const ColumnGroupCase &c = GetParam();
    TppDBPipeline *masters = comptest::makePipeline(
        form, m_db->connection, QStringLiteral("plM"),
        QStringLiteral("select id, 'M' || id as tag, (id - 1) / 4 as grp, 'G' || ((id - 1) / 4) as gtag, "
                       "'E' || ((id - 1) / 4) as gend from m where id <= %1 order by id")
            .arg(c.masters));
    report->SetDataPipeline(masters);
    auto *footer = band<TppFooterBand>(5000);
    auto *pageNo = vcl::make<TppSystemVariable>(form);
    pageNo->SetBand(footer);
    pageNo->SetVarType(vtPageSet);
    pageNo->SetmmBounds(40000, 0, 30000, 3000);
    auto *detail = band<TppDetailBand>(7000);
    if (c.onDetails) {
        TppDBPipeline *details = comptest::makePipeline(form, m_db->connection, QStringLiteral("plD"),
                                                        QStringLiteral("select mid, 'D' || n as tag from d order by mid, n"));
        testsupport::linkDetails(masters, details, QStringLiteral("id"), QStringLiteral("mid"), false);
        detail->SetDataPipeline(details);
        field(detail, details, QStringLiteral("tag"));
    } else {
        field(detail, masters, QStringLiteral("tag"));
    }
    auto *group = vcl::make<TppGroup>(form);
    group->SetReport(report);
    group->SetDataPipeline(masters);
    group->SetBreakName(QStringLiteral("grp"));
    group->SetReprintOnSubsequentPage(true);
    group->SetReprintOnSubsequentColumn(true);
    group->SetmmNewPageThreshold(30000);
    auto *header = vcl::make<TppGroupHeaderBand>(form);
    header->SetGroup(group);
    header->SetmmHeight(5000);
    header->SetmmBottomOffset(6000);
    field(header, masters, QStringLiteral("gtag"));
    auto *groupFooter = vcl::make<TppGroupFooterBand>(form);
    groupFooter->SetGroup(group);
    groupFooter->SetmmHeight(0);
    field(groupFooter, masters, QStringLiteral("gend"));

    // The records as a reader takes them: page by page, each column from the left, top to bottom.
    comptest::PageCollector collector(report, [](TppPage *aPage) {
        QList<comptest::PlacedText> texts = comptest::placedTexts(aPage);
        std::stable_sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) {
            return std::tie(a.left, a.top) < std::tie(b.left, b.top);
        });
        QStringList read;
        for (const comptest::PlacedText &t : texts)
            read << t.text;
        return read.join(u' ');
    });
    report->PrintToDevices();

    QStringList records, pages;
    for (const auto &[no, text] : collector.pages) {
        pages << QStringLiteral("page %1: %2").arg(no).arg(text);
        for (const QString &word : text.split(u' '))
            if (word.startsWith(u'M') || word.startsWith(u'D'))
                records << word;
    }
    EXPECT_EQ(records, c.records) << pages.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engine, ColumnGroupHeaders, ::testing::ValuesIn(kColumnGroups),
                         [](const auto &i) { return std::string(i.param.name); });

// A 100 x 50 mm page (5 mm margins) with two columns of four 10 mm records: masters 1 to 14,
// every third hidden by the detail band's BeforePrint and the band shown again in its AfterPrint,
// as a program hiding single records does.
struct HiddenRecordsCase
{
    const char *name;
    TppColumnTraversalType traversal;
    QList<QStringList> pages; // the printed lines of each page
};

const HiddenRecordsCase kHiddenRecords[] = {
    {"Across", ctLeftToRight, {{"M1 M2", "M4 M5", "M7 M8", "M10 M11"}, {"M13 M14"}}},
    {"Down", ctTopToBottom, {{"M1 M7", "M2 M8", "M4 M10", "M5 M11"}, {"M13", "M14"}}},
};

class HiddenRecords : public ::testing::TestWithParam<HiddenRecordsCase>
{
protected:
    void SetUp() override { form = vcl::make<vcl::Component>(); }
    void TearDown() override { form->free(); }

    vcl::Component *form = nullptr;
    testsupport::PdfPrinter pdf;
};

TEST_P(HiddenRecords, ShowEveryOtherRecordOnceInOrderWithoutEmptyCells)
{
    const HiddenRecordsCase &c = GetParam();
    comptest::MasterDetailDatabase db(form);
    auto *report = vcl::make<TppReport>(form);
    report->setName(QStringLiteral("ppReport1"));
    report->PrinterSetup()->setPrinterName(pdf.name());
    testsupport::setPage(report, kPage, 50000, kMargin);
    report->SetColumns(2);
    TppDBPipeline *masters = comptest::makePipeline(
        form, db.connection, QStringLiteral("plM"), QStringLiteral("select id, 'M' || id as tag from m where id <= 14 order by id"));
    report->SetDataPipeline(masters);
    auto *detail = vcl::make<TppDetailBand>(form);
    detail->SetReport(report);
    detail->SetmmHeight(10000);
    detail->SetColumnTraversal(c.traversal);
    auto *tag = vcl::make<TppDBText>(form);
    tag->SetBand(detail);
    tag->SetDataPipeline(masters);
    tag->SetDataField(QStringLiteral("tag"));
    tag->SetmmBounds(0, 0, 25000, 5000);
    detail->BeforePrint.bind([&](vcl::Object *) {
        if (masters->GetFieldValue(QStringLiteral("id")).toInt() % 3 == 0)
            detail->SetVisible(false);
    });
    detail->AfterPrint.bind([&](vcl::Object *) { detail->SetVisible(true); });

    const QStringList printed = pdf.pages([&](const QString &aFile) { testsupport::printToFile(report, aFile); });
    QList<QStringList> pages;
    for (const QString &page : printed) {
        QStringList lines;
        for (const QString &line : page.split(u'\n'))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        pages << lines;
    }
    EXPECT_EQ(pages, c.pages) << printed.join(u'\f').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engine, HiddenRecords, ::testing::ValuesIn(kHiddenRecords),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

// tests/components/ppSubRpt_DrillDownTest.cpp
// Drill-down subreports opened in the preview: a real click on a master's id in the previewed
// page, then the toolbar's Next, its Print (to PDF) and a second device asking for a page list;
// every page is compared with the same page of a fresh report run with the same expansion. One
// and two passes, with a group and with a summary, with the publisher's page cache on and off.
// An id the page does not draw (it begins past the paper) is not clicked where nothing shows.
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "output/ppPreview.h"
#include "output/ppViewr.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// A 100 mm square page with 5 mm margins, 5 mm page and group bands, 4 mm rows.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;
constexpr int kBand = 5000;
constexpr int kRow = 4000;

/// A layout over the masters m (id 1-40, amt = id x 10, two ids to a group g) and their details d
/// ((id + 1) mod 6 of them, n = id x 100 + k): a header with the page number, a 4 mm detail with
/// id and amt and below them a drill-down subreport on d opened by a click on the id, a footer
/// with a label; a group on g and a summary with the sum of amt where the case says.
struct LayoutCase
{
    const char *name;
    int rows;
    TppPassSettingType passes;
    bool group;
    bool summary;
    bool cachePages;
    /// The master whose id is clicked, on the page clickedPage (paged to with Next).
    int clicked;
    int clickedPage = 1;
    int columns = 1;
    /// The group is kept together: the rows a click opens send the clicked master's group on.
    bool keepGroupTogether = false;
    /// The page the opened rows show on, where not the clicked page.
    int openedPage = 0;
    /// Where the id stands in the detail band (mm thousandths from its left).
    int idLeft = 0;
};
const LayoutCase kLayouts[] = {
    {"OnePass", 30, psOnePass, false, false, false, 1},
    {"OnePassGrouped", 9, psOnePass, true, false, false, 3},
    {"TwoPasses", 30, psTwoPass, false, false, false, 1},
    {"TwoPassesSummary", 15, psTwoPass, false, true, false, 4},
    {"OnePassCachedPages", 30, psOnePass, false, false, true, 1},
    {"TwoPassesSummaryCachedPages", 15, psTwoPass, false, true, true, 4},
    // The first master of a later page or column, tried at the foot of the one before and sent on:
    // its click opens its own rows.
    {"MasterSentOnFromThePageFoot", 30, psOnePass, false, false, false, 21, 2},
    {"MasterSentOnFromTheFirstColumnsFoot", 50, psOnePass, false, false, false, 21, 1, 2},
    // Eight masters fill one page; the rows opened under the last one send its kept-together group
    // on to a second page, where the click that closes them is made.
    {"KeptGroupSentOnOnePass", 8, psOnePass, true, false, false, 8, 1, 1, true, 2},
    {"KeptGroupSentOnOnePassCachedPages", 8, psOnePass, true, false, true, 8, 1, 1, true, 2},
    {"KeptGroupSentOnTwoPasses", 8, psTwoPass, true, false, false, 8, 1, 1, true, 2},
    {"KeptGroupSentOnTwoPassesCachedPages", 8, psTwoPass, true, false, true, 8, 1, 1, true, 2},
};

/// One made layout, on a form of its own.
struct Layout
{
    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppSubReport *sub = nullptr;
};

/// The texts of a page, a line for each row of texts from the top, the texts of a row from the left.
QString pageText(TppPage *aPage)
{
    QStringList lines;
    int row = 0;
    for (const comptest::PlacedText &text : comptest::placedTexts(aPage)) {
        if (lines.isEmpty() || text.top != row)
            lines.append(text.text);
        else
            lines.last() += u' ' + text.text;
        row = text.top;
    }
    return lines.join(QStringLiteral(" | "));
}

class DrillDownInPreview : public ::testing::TestWithParam<LayoutCase>
{
protected:
    void SetUp() override
    {
        // A message box would wait for an answer nobody gives: it fails the test instead.
        vcl::ModalRunner::setCurrent(&m_noQuestions);
        base = vcl::make<vcl::Component>();
        m_database = std::make_unique<comptest::MasterDetailDatabase>(base, 1);
        ASSERT_FALSE(HasFailure());
        // The preview window as the report's preview flow opens it, not modal, so the test goes on
        // while it shows.
        shown = make();
        shown.report->SetDeviceType(QStringLiteral("Screen"));
        shown.report->setModalPreview(false);
        shown.report->Print();
        window = dynamic_cast<TppPrintPreview *>(shown.report->PreviewForm());
        ASSERT_NE(window, nullptr);
        window->resize(500, 600);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (shown.report && shown.report->PreviewForm())
            window->closeForm();
        for (int i = 0; i < 20 && shown.report && shown.report->PreviewForm(); ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shown.report ? shown.report->PreviewForm() : nullptr, nullptr) << "the preview window is closed";
        for (vcl::Component *form : std::as_const(m_forms))
            form->free();
        base->free();
        vcl::ModalRunner::setCurrent(nullptr);
    }

    /// The case's layout on a new form; aExpansions opens those drill-down instances from the start.
    Layout make(const QStringList &aExpansions = {})
    {
        const LayoutCase &c = GetParam();
        Layout l;
        l.form = vcl::make<vcl::Component>();
        m_forms.append(l.form);
        TppDBPipeline *masters = comptest::MasterDetailDatabase::masters(l.form, m_database->connection, c.rows);
        TppDBPipeline *details = comptest::MasterDetailDatabase::details(l.form, m_database->connection, masters, false);
        masters->Open();
        details->Open();

        l.report = vcl::make<TppReport>(l.form);
        l.report->setName(QStringLiteral("ppReport1"));
        l.report->PrinterSetup()->setPrinterName(pdf.name());
        testsupport::setPage(l.report, kPage, kPage, kMargin);
        l.report->SetPassSetting(c.passes);
        l.report->SetCachePages(c.cachePages);
        l.report->setShowPrintDialog(false);
        l.report->setShowCancelDialog(false);
        l.report->SetDataPipeline(masters);
        if (c.columns > 1)
            l.report->SetColumns(c.columns);

        auto *header = band<TppHeaderBand>(l.report, kBand);
        place<TppSystemVariable>(header, 0, 0)->SetVarType(vtPageNo);
        auto *detail = band<TppDetailBand>(l.report, kRow);
        detail->SetPrintHeight(phDynamic);
        auto *id = field<TppDBText>(detail, masters, QStringLiteral("id"), c.idLeft);
        field<TppDBText>(detail, masters, QStringLiteral("amt"), c.columns > 1 ? 15000 : 30000);
        auto *footer = band<TppFooterBand>(l.report, kBand);
        place<TppLabel>(footer, 0, 0)->SetCaption(QStringLiteral("footer"));
        if (c.group) {
            auto *group = vcl::make<TppGroup>(l.form);
            group->SetReport(l.report);
            group->SetDataPipeline(masters);
            group->SetBreakName(QStringLiteral("g"));
            group->SetKeepTogether(c.keepGroupTogether);
            auto *groupHeader = vcl::make<TppGroupHeaderBand>(l.form);
            groupHeader->SetGroup(group);
            groupHeader->SetmmHeight(kBand);
            place<TppLabel>(groupHeader, 0, 0)->SetCaption(QStringLiteral("group"));
            auto *groupFooter = vcl::make<TppGroupFooterBand>(l.form);
            groupFooter->SetGroup(group);
            groupFooter->SetmmHeight(kBand);
            auto *sum = field<TppDBCalc>(groupFooter, masters, QStringLiteral("amt"), 30000);
            sum->SetResetGroup(group);
        }
        if (c.summary) {
            auto *summary = band<TppSummaryBand>(l.report, kBand);
            place<TppLabel>(summary, 0, 0)->SetCaption(QStringLiteral("summary"));
            field<TppDBCalc>(summary, masters, QStringLiteral("amt"), 30000);
        }

        l.sub = comptest::makeSubReport(detail, QStringLiteral("ppDetails"), details, QRect(0, kRow, 90000, kRow));
        auto *childDetail = band<TppDetailBand>(l.sub->Report(), kRow);
        field<TppDBText>(childDetail, details, QStringLiteral("n"), 10000);
        l.sub->SetDrillDownComponent(id);
        for (const QString &key : aExpansions)
            l.sub->Expansions()->add(key);
        return l;
    }

    /// Every page of aLayout, printed whole to a device of its own.
    static QStringList fullRun(const Layout &aLayout)
    {
        std::map<int, QString> pages;
        {
            comptest::PageCollector collector(aLayout.report, pageText);
            aLayout.report->PrintToDevices();
            for (const auto &[no, text] : std::as_const(collector.pages))
                pages[no] = text;
        }
        QStringList list;
        for (const auto &[no, text] : pages)
            list.append(text);
        return list;
    }

    /// A two-pass summary refused room at the end of page 1 prints squeezed onto page 1 when that
    /// page is made again after it was drawn (the room a band was refused is not kept with the
    /// page), drill-down or not: the prints of those layouts wait for the page made again to be
    /// the page made first.

    /// The PDF pages of aLayout printed whole.
    QStringList printedWhole(const Layout &aLayout)
    {
        return pdf.pages([&aLayout](const QString &aFile) { testsupport::printToFile(aLayout.report, aFile); });
    }

    TppViewer *viewer() const { return window->GetViewer(); }
    TppPreview *toolbar() const { return dynamic_cast<TppPreview *>(window->Preview()); }
    QString shownPage() const { return pageText(viewer()->ScreenDevice()->GetPage()); }

    /// Clicks the case's master's id, with the mouse, on its page paged to with Next from the one on
    /// show; answers its drill-down key.
    QString clickMaster()
    {
        for (int i = 1; i < GetParam().clickedPage; ++i)
            QTest::mouseClick(toolbar()->NextButton(), Qt::LeftButton);
        const QString id = QString::number(GetParam().clicked);
        if (TppDrawText *text = clickableMaster()) {
            const QString key = text->ExpansionKey();
            QTest::mouseClick(viewer()->PaintBox(), Qt::LeftButton, {}, text->GetDrawRect().center());
            return key;
        }
        ADD_FAILURE() << "no clickable id " << id.toStdString() << " on " << shownPage().toStdString();
        return QString();
    }
    /// The case's master's id on the page shown, where it can be clicked.
    TppDrawText *clickableMaster() const
    {
        TppPage *page = viewer()->ScreenDevice()->GetPage();
        const QString id = QString::number(GetParam().clicked);
        for (int i = 0; i < page->GetClickableCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(page->GetClickableCommand(i)); text && text->Text() == id)
                return text;
        return nullptr;
    }
    /// The pages of the preview from the one on show on, paged with the toolbar's Next button.
    QStringList pagedWithNext()
    {
        QStringList pages{shownPage()};
        for (int last = viewer()->GetAbsolutePageNo(); pages.size() < 20; last = viewer()->GetAbsolutePageNo()) {
            QTest::mouseClick(toolbar()->NextButton(), Qt::LeftButton);
            if (viewer()->GetAbsolutePageNo() == last)
                break;
            pages.append(shownPage());
        }
        return pages;
    }

    /// The printer of every layout, from the start.
    testsupport::PdfPrinter pdf;
    vcl::Component *base = nullptr;
    Layout shown;
    TppPrintPreview *window = nullptr;

private:
    template <class T>
    T *band(TppCustomReport *aReport, int aHeight)
    {
        auto *b = vcl::make<T>(aReport->owner());
        b->SetReport(aReport);
        b->SetmmHeight(aHeight);
        return b;
    }
    template <class T>
    T *place(TppBand *aBand, int aLeft, int aTop)
    {
        auto *c = vcl::make<T>(aBand->owner());
        c->SetBand(aBand);
        c->SetmmBounds(aLeft, aTop, 25000, kRow);
        return c;
    }
    template <class T>
    T *field(TppBand *aBand, TppDBPipeline *aPipeline, const QString &aField, int aLeft)
    {
        T *c = place<T>(aBand, aLeft, 0);
        c->SetDataPipeline(aPipeline);
        c->SetDataField(aField);
        return c;
    }

    std::unique_ptr<comptest::MasterDetailDatabase> m_database;
    QList<vcl::Component *> m_forms;
    comptest::NoQuestions m_noQuestions;
};

TEST_P(DrillDownInPreview, TheClickedPageAndEveryNextOneAreThePagesOfAFreshRun)
{
    ASSERT_EQ(viewer()->GetAbsolutePageNo(), 1);
    const QString key = clickMaster();
    const int clickedPage = GetParam().clickedPage;
    ASSERT_EQ(viewer()->GetAbsolutePageNo(), clickedPage);
    const QStringList expected = fullRun(make({key}));
    ASSERT_GE(expected.size(), clickedPage);
    EXPECT_NE(expected.at(clickedPage - 1), fullRun(make()).at(clickedPage - 1)) << "the click opens rows on its page";
    // The rows opened are the clicked master's own: its first detail shows on the clicked page
    // (or the one its kept-together group is sent on to).
    const QString firstDetail = QString::number(GetParam().clicked * 100 + 1);
    const int openedPage = GetParam().openedPage ? GetParam().openedPage : clickedPage;
    ASSERT_GE(expected.size(), openedPage);
    EXPECT_TRUE(expected.at(openedPage - 1).split(u' ').contains(firstDetail)) << expected.at(openedPage - 1).toStdString();
    EXPECT_EQ(pagedWithNext(), expected.mid(clickedPage - 1));
    // Back to the start and through again: the pages stay as they are.
    QTest::mouseClick(toolbar()->FirstButton(), Qt::LeftButton);
    EXPECT_EQ(pagedWithNext(), expected);
}

TEST_P(DrillDownInPreview, ThePdfPrintedFromThePreviewAfterAClickIsTheFreshRuns)
{
    const QString key = clickMaster();
    const QStringList expected = printedWhole(make({key}));
    ASSERT_FALSE(expected.isEmpty());
    const QStringList printed =
        pdf.pages([this](const QString &) { QTest::mouseClick(toolbar()->PrintButton(), Qt::LeftButton); });
    EXPECT_EQ(printed, expected);
}

TEST_P(DrillDownInPreview, ASecondDeviceAskingForPagesTwoAndOneAfterAClickGetsTheFreshRunsPages)
{
    const QString key = clickMaster();
    const QStringList expected = printedWhole(make({key})).mid(0, 2);
    ASSERT_EQ(expected.size(), 2);
    QStringList printed = pdf.pages([this](const QString &aFile) {
        testsupport::printToFile(shown.report, aFile, {QStringLiteral("2"), QStringLiteral("1")});
    });
    // The pages come in the order they are made; each starts with its number.
    printed.sort();
    EXPECT_EQ(printed, expected);
}

TEST_P(DrillDownInPreview, ClosedAgainWhereItsIdShowsLastThePreviewAndItsPrintsAreThePagesBeforeTheClicks)
{
    const QStringList before = pagedWithNext();
    ASSERT_FALSE(before.isEmpty());
    QTest::mouseClick(toolbar()->FirstButton(), Qt::LeftButton);
    clickMaster();
    // The id is clicked again on the last page it shows on now, paged to from the first.
    QTest::mouseClick(toolbar()->FirstButton(), Qt::LeftButton);
    int idPage = clickableMaster() ? 1 : 0;
    for (int last = 1; last < 20; ++last) {
        QTest::mouseClick(toolbar()->NextButton(), Qt::LeftButton);
        if (viewer()->GetAbsolutePageNo() == last)
            break;
        if (clickableMaster())
            idPage = last + 1;
    }
    ASSERT_GT(idPage, 0);
    QTest::mouseClick(toolbar()->FirstButton(), Qt::LeftButton);
    for (int i = 1; i < idPage; ++i)
        QTest::mouseClick(toolbar()->NextButton(), Qt::LeftButton);
    clickMaster();
    // Clicked on a page past the report's new end, the preview shows its last page.
    EXPECT_EQ(viewer()->GetAbsolutePageNo(), std::min<int>(idPage, before.size()));
    EXPECT_EQ(shownPage(), before.at(std::min<int>(idPage, before.size()) - 1));
    QTest::mouseClick(toolbar()->FirstButton(), Qt::LeftButton);
    EXPECT_EQ(pagedWithNext(), before);
    QTest::mouseClick(toolbar()->LastButton(), Qt::LeftButton);
    EXPECT_EQ(viewer()->GetAbsolutePageNo(), before.size());
    EXPECT_EQ(shownPage(), before.last());
    // Printed from the preview, the pages are the fresh run's; a device asking for the page past
    // the end and the first gets the first alone.
    const QStringList whole = printedWhole(make());
    EXPECT_EQ(pdf.pages([this](const QString &) { QTest::mouseClick(toolbar()->PrintButton(), Qt::LeftButton); }), whole);
    const QStringList asked = pdf.pages([&](const QString &aFile) {
        testsupport::printToFile(shown.report, aFile, {QString::number(before.size() + 1), QStringLiteral("1")});
    });
    EXPECT_EQ(asked, whole.mid(0, 1));
}

INSTANTIATE_TEST_SUITE_P(SubReportRun, DrillDownInPreview, ::testing::ValuesIn(kLayouts),
                         [](const auto &i) { return std::string(i.param.name); });

// The id stands past its column's width: in the first column it shows, in the second it begins
// past the paper, and the page draws nothing of it there.
const LayoutCase kIdsPastThePaper[] = {
    {"OnePass", 50, psOnePass, false, false, false, 1, 1, 2, false, 0, 55000},
    {"TwoPassesCachedPages", 50, psTwoPass, false, false, true, 1, 1, 2, false, 0, 55000},
};

class DrillDownPastThePaper : public DrillDownInPreview {};

TEST_P(DrillDownPastThePaper, AClickOpensOnlyAnIdThePageShowsUnderThePointer)
{
    ASSERT_EQ(viewer()->GetAbsolutePageNo(), 1);
    const QString before = shownPage();
    const QImage beforeImage = viewer()->ScreenDevice()->Bitmap();
    // The view's top-left corner, where the page shows none of the second column's ids, clicked
    // through the window as the user's click comes.
    QWindow *handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint corner = viewer()->PaintBox()->mapTo(window, QPoint(0, 0));
    ASSERT_FALSE(corner.isNull()) << "the view lies inside the window";
    QTest::mouseClick(handle, Qt::LeftButton, {}, corner);
    EXPECT_EQ(shownPage(), before) << "a click where no id shows opened rows";
    EXPECT_EQ(viewer()->ScreenDevice()->Bitmap(), beforeImage);
    EXPECT_TRUE(shown.sub->Expansions()->toStringList().isEmpty());
    // The id the first column shows opens its rows.
    const QString key = clickMaster();
    const QStringList expected = fullRun(make({key}));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_NE(shownPage(), before);
    EXPECT_EQ(shownPage(), expected.first());
    EXPECT_TRUE(shownPage().split(u' ').contains(QString::number(GetParam().clicked * 100 + 1))) << shownPage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(SubReportRun, DrillDownPastThePaper, ::testing::ValuesIn(kIdsPastThePaper),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

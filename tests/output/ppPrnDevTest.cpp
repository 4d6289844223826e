// tests/output/ppPrnDevTest.cpp
// The printer device: copies and collation (every copy comes out, in order), page requests, the
// progress texts, cancelling, the unprintable offset, what texts, lines and shapes put on the page,
// and real PDF output read back with poppler's tools.
#include "output/ppPrnDev.h"

#include "core/ppPlainText.h"
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_BarCode.h"
#include "output/ppDrwCmd_RichText.h"
#include "output/ppPDlg.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/RealMessageBoxes.h"
#include "tests/support/RichTextSamples.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using outputtest::addText;
using outputtest::TOutputTestReport;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

using testsupport::officePrinter;

/// A report with its printer device attached to its publisher, on a fake printer.
class PrinterDeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override { install(officePrinter()); }
    // The device may already be gone, as some tests free it to end its job. Otherwise it goes
    // before the report, to whose publisher it is attached. The printer list is refreshed last, so
    // it no longer names printers of the removed backend.
    void TearDown() override
    {
        if (device)
            device->free();
        report->free();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
    // Can be called again once the old device and report are freed, as the unprintable margins
    // test does to get another printer.
    void install(const vcl::FakePrinterBackend::Printer &aPrinter)
    {
        backend = testsupport::installPrinters({aPrinter}, aPrinter.name);
        report = vcl::make<TOutputTestReport>();
        report->PrinterSetup()->setPrinterName(aPrinter.name);
        device = vcl::make<TppPrinterDevice>(report);
        device->SetPublisher(report->Publisher());
        // Logs a page number each time a page is started, so copies appear as repeated numbers. A
        // test that needs an event of its own takes OnEndPage and leaves this log working.
        device->OnStartPage = [this](TppDevice *, TppPage *aPage) { printed << aPage->AbsolutePageNo(); };
    }
    void print()
    {
        // The setup is handed to the printer here, so a test changes copies, collation and the
        // like on the report before it calls print().
        device->Printer()->SetPrinterSetup(report->PrinterSetup());
        report->PrintToDevices();
    }

    vcl::FakePrinterBackend *backend = nullptr;
    TOutputTestReport *report = nullptr;
    TppPrinterDevice *device = nullptr;
    QList<int> printed;
};

// ---- copies -------------------------------------------------------------------------------------

struct CopiesCase
{
    // Becomes part of the test's name, so it must be unique in its table and made of letters and
    // digits.
    const char *name;
    int copies;
    bool collate;
    QList<int> pages;
};

// With three pages and three copies both orders give nine pages: uncollated repeats each page in
// place, while collated runs through the whole request three times.
const CopiesCase kCopies[] = {
    {"One", 1, true, {1, 2, 3}},
    {"ThreeUncollatedRepeatEachPage", 3, false, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
    {"ThreeCollatedRepeatTheRequest", 3, true, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
};

class PrinterCopies : public PrinterDeviceFixture, public ::testing::WithParamInterface<CopiesCase>
{
};

TEST_P(PrinterCopies, EveryCopyComesOutInOneDocument)
{
    report->PrinterSetup()->setCopies(GetParam().copies);
    report->PrinterSetup()->setCollation(GetParam().collate);
    print();
    EXPECT_EQ(printed, GetParam().pages);
    // All copies belong to one print job, not one job for each copy.
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_EQ(backend->jobs[0].pages.size(), GetParam().pages.size());
    EXPECT_TRUE(backend->jobs[0].ended);
    // The driver is never asked for copies: it would make one and the job would look complete.
    for (const auto &page : backend->jobs[0].pages)
        EXPECT_EQ(page.mode.copies, 1);
    EXPECT_FALSE(device->Busy());
}

INSTANTIATE_TEST_SUITE_P(PrinterDevice, PrinterCopies, ::testing::ValuesIn(kCopies),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrinterDeviceFixture, CancellingDuringACollatedCopyStopsTheFurtherCopies)
{
    report->PrinterSetup()->setCopies(3);
    report->PrinterSetup()->setCollation(true);
    // onPage runs before the page reaches the device. In the second request page 1 is printed,
    // then the cancel comes ahead of page 2, which gives 1, 2, 3, 1. The third request is never
    // made, so requests stays 2.
    report->onPage = [this](int aPageNo) {
        if (report->requests == 2 && aPageNo == 2)
            report->Cancel();
    };
    print();
    EXPECT_EQ(printed, (QList<int>{1, 2, 3, 1}));
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_EQ(report->requests, 2);
}

TEST_F(PrinterDeviceFixture, PagesPrintedBeforeACancelStayPrinted)
{
    // Cancelled at the end of the page, when page 3 is already on the printer. The job must then
    // be ended with its three pages, not aborted.
    device->OnEndPage = [this](TppDevice *, TppPage *aPage) {
        if (aPage->AbsolutePageNo() == 3)
            report->Cancel();
    };
    print();
    // Freeing the device makes sure that no job of its is left open when the backend is checked.
    // It also sets the member to null, so TearDown() does not free it again.
    vcl::freeAndNil(device);
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_EQ(backend->jobs[0].pages.size(), 3);
    EXPECT_TRUE(backend->jobs[0].ended);
    EXPECT_FALSE(backend->jobs[0].aborted);
}

TEST_F(PrinterDeviceFixture, APrintThatFailsIsAbortedNotFinished)
{
    report->onPage = [](int aPageNo) {
        if (aPageNo == 2)
            throw EPrintError(QStringLiteral("no data"));
    };
    // Two collated copies mean that a second run is still due when page 2 of the first one fails;
    // the error must stop that run as well.
    report->PrinterSetup()->setCopies(2);
    report->PrinterSetup()->setCollation(true);
    EXPECT_THROW(print(), EPrintError);
    vcl::freeAndNil(device);
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_TRUE(backend->jobs[0].aborted);
}

TEST_F(PrinterDeviceFixture, APageRequestPrintsOnlyItsPages)
{
    report->pageCount = 5;
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psSinglePage);
    request->setPageRequested(4);
    device->SetPageRequest(request);
    // The request is freed before the print, so the choice of page 4 must hold without the
    // caller's object.
    request->free();
    print();
    EXPECT_EQ(printed, QList<int>{4});
}

TEST_F(PrinterDeviceFixture, ACollatedPageListGetsTheSamePagesForEveryCopy)
{
    report->pageCount = 6;
    report->PrinterSetup()->setCopies(2);
    report->PrinterSetup()->setCollation(true);
    auto *request = vcl::make<TppPageRequest>();
    vcl::StringList pages;
    ppParsePageList(QStringLiteral("2,5"), pages, true);
    request->setPageList(&pages);
    request->setPageSetting(psPageList);
    device->SetPageRequest(request);
    request->free();
    print();
    // Each copy goes through the list again: 2 and 5 for the first, 2 and 5 for the second, and
    // none of the four other pages.
    EXPECT_EQ(printed, (QList<int>{2, 5, 2, 5}));
}

TEST_F(PrinterDeviceFixture, NonFinalAndCalculationPagesAreNeverPrinted)
{
    // Page 1 is marked as not final and page 2 as a calculation page, which leaves page 3 as the
    // one that may be started on the printer.
    report->fill = [](int aPageNo, TppPage *aPage) {
        if (aPageNo == 1)
            aPage->setFinal(false);
        if (aPageNo == 2)
            aPage->setCalculation(true);
    };
    print();
    EXPECT_EQ(printed, QList<int>{3});
}

TEST_F(PrinterDeviceFixture, ProgressTextsNameThePageTheDocumentAndThePrinter)
{
    auto *dialog = ppMakeForm<TppCustomCancelDialog>(nullptr);
    ASSERT_NE(dialog, nullptr);
    device->SetCancelDialog(dialog);
    QStringList texts;
    // The text is read before the page is printed, so each entry still tells of the step before:
    // entry 0 is the text before any page, entry 1, read at page 2, names page 1, and entry 3,
    // read after the print, names page 3.
    report->onPage = [&](int) { texts << dialog->PrintProgress(); };
    print();
    texts << dialog->PrintProgress();
    // Before the first page, then pages whose count is not known yet, then with the count.
    EXPECT_EQ(texts.value(0), ppLoadStr(2));
    EXPECT_EQ(texts.value(1), QStringLiteral("正在Office上打印报表Invoices的第1页."));
    EXPECT_EQ(texts.value(3), QStringLiteral("正在Office上打印报表Invoices的第3页."));
    // The device lives until TearDown(), so it has to let go of the dialog before the dialog is
    // freed.
    device->SetCancelDialog(nullptr);
    dialog->free();
}

TEST_F(PrinterDeviceFixture, CommandsAreShiftedByTheUnprintableMargins)
{
    // SetUp() has already installed a printer without these margins, and install() makes a new
    // device and report, so the first pair is released here, device first.
    device->free();
    report->free();
    vcl::FakePrinterBackend::Printer p = officePrinter(600);
    p.offsets = QMargins(50, 70, 50, 70);
    install(p);
    TppDrawText *text = nullptr;
    report->pageCount = 1;
    // Positions are in thousandths of a millimetre: 25400 is one inch, or 600 pixels at 600 dpi,
    // and 50800 is 1200.
    report->fill = [&](int, TppPage *aPage) { text = addText(aPage, 25400, 50800, 25400, 5000, QStringLiteral("x")); };
    QRect drawn;
    // The rectangle is read as the page ends, after the device has drawn the command and while the
    // page is still at hand.
    device->OnEndPage = [&](TppDevice *, TppPage *) { drawn = text->GetDrawRect(); };
    print();
    // One inch is 600 pixels from the sheet's corner, which lies 50 and 70 pixels before the
    // printable area's origin.
    EXPECT_EQ(drawn.left(), 600 - 50);
    EXPECT_EQ(drawn.top(), 1200 - 70);
    // The margins move the box but must not change its size: the left edge lands on 550 and the
    // width stays a full inch.
    EXPECT_EQ(drawn.width(), 600);
}

// ---- what is drawn (a fake printer at 72 dpi: one pixel a point) -----------------------------------

class PrinterDrawing : public PrinterDeviceFixture
{
protected:
    // Installs its own printer in place of the base fixture's; calling the base as well would make
    // a second device and report and lose the first.
    void SetUp() override { install(officePrinter(72)); }
    /// Prints one page made by `aFill` and answers it as pixels.
    QImage printPage(const std::function<void(TppPage *)> &aFill)
    {
        report->pageCount = 1;
        report->fill = [&](int, TppPage *aPage) { aFill(aPage); };
        print();
        EXPECT_EQ(backend->jobs.size(), 1);
        // A function that returns a value cannot use ASSERT, so a missing page is answered with a
        // null image. The tests check for that before they read pixels, because pixel() is not
        // valid on a null image.
        if (backend->jobs.isEmpty() || backend->jobs[0].pages.isEmpty())
            return {};
        QImage image(600, 850, QImage::Format_RGB32);
        // The recorded picture holds just what was drawn, so the white fill stands for blank
        // paper.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawPicture(0, 0, *backend->jobs[0].pages[0].picture);
        painter.end();
        return image;
    }
    // The halfway threshold counts the solid part of a stroke as ink and leaves out faint pixels
    // at the edges of smoothed text.
    static bool dark(const QImage &aImage, int aX, int aY) { return qGray(aImage.pixel(aX, aY)) < 128; }
    /// A hairline 10 mm in and down, 50 mm wide and 10 mm high (rows 28 to 56, columns 28 to 169).
    static void addHairline(TppPage *aPage, TppLinePositionType aPosition, TppLineStyleType aStyle)
    {
        auto *line = vcl::make<TppDrawLine>();
        line->setLeft(10000);
        line->setTop(10000);
        line->setWidth(50000);
        line->setHeight(10000);
        line->setLinePosition(aPosition);
        line->setLineStyle(aStyle);
        // Weight 0 asks for the thinnest line, which at this resolution is a stroke of one pixel.
        line->setWeight(0);
        aPage->AddDrawCommand(line);
    }
};

TEST_F(PrinterDrawing, ADoubleHairlineIsTwoOnePixelStrokesTwoPixelsApart)
{
    // 10 mm down is 28.35 points: the line's top row is 28.
    const QImage image = printPage([](TppPage *aPage) { addHairline(aPage, lpTop, lsDouble); });
    ASSERT_FALSE(image.isNull());
    // Column 100 lies well between the line's ends at 28 and 169. Reading down it, rows 28 and 30
    // are ink, the row between them is clear, and so are rows 27 and 31 around the pair.
    EXPECT_TRUE(dark(image, 100, 28));
    EXPECT_FALSE(dark(image, 100, 29));
    EXPECT_TRUE(dark(image, 100, 30));
    EXPECT_FALSE(dark(image, 100, 31));
    EXPECT_FALSE(dark(image, 100, 27));
}

struct LineEdgeCase
{
    const char *name;
    TppLinePositionType position;
    QPoint inside;  // the box's own edge row or column
    QPoint outside; // its neighbour outside the box
};

class PrinterLineEdges : public PrinterDrawing, public ::testing::WithParamInterface<LineEdgeCase>
{
};

// A line on any edge of its box is drawn on that edge's last pixel inside the box, never on the
// pixel beyond it (the screen shows it so too).
const LineEdgeCase kLineEdges[] = {
    {"Top", lpTop, {100, 28}, {100, 27}},
    {"Bottom", lpBottom, {100, 56}, {100, 57}},
    {"Left", lpLeft, {28, 40}, {27, 40}},
    {"Right", lpRight, {169, 40}, {170, 40}},
};

// The far edges show the rounding. The box ends 60 mm across, at 170.08 points, so its last column
// is 169; it ends 20 mm down, at 56.69 points, and its last row is 56. A line one pixel further on
// would fall outside.
TEST_P(PrinterLineEdges, ALineStaysInsideItsBox)
{
    const QImage image = printPage([](TppPage *aPage) { addHairline(aPage, GetParam().position, lsSingle); });
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(dark(image, GetParam().inside.x(), GetParam().inside.y()));
    EXPECT_FALSE(dark(image, GetParam().outside.x(), GetParam().outside.y()));
}

INSTANTIATE_TEST_SUITE_P(PrinterDevice, PrinterLineEdges, ::testing::ValuesIn(kLineEdges),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrinterDrawing, AnEmptyOpaqueTextStillFillsItsBox)
{
    // The box runs from 10 to 30 mm across and 10 to 20 mm down, which is 28 to 85 by 28 to 56
    // points. Pixel 40, 40 is inside it and 10, 10 is bare paper.
    const QImage image = printPage([](TppPage *aPage) {
        TppDrawText *text = addText(aPage, 10000, 10000, 20000, 10000, QString());
        text->setTransparent(false);
        text->setColor(vcl::clRed);
    });
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(40, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::white));
}

struct TextOverflowCase
{
    const char *name;
    int width, height; // the box, thousandths of a millimetre
    QStringList lines; // wrapped lines when more than one
    const char *text;
};
// Ten capital W at 12 points are far wider than 10 mm, which is 28 pixels. In the second case 8 mm
// is about 23 pixels, enough for one line of roughly 14 and part of the next, so the third line
// lies wholly below the box.
const TextOverflowCase kTextOverflows[] = {
    {"AWordWiderThanItsBoxIsCutAtTheRightEdge", 10000, 10000, {}, "WWWWWWWWWW"},
    {"LinesBelowTheBoxAreCutAtItsBottom", 60000, 8000, {"first line", "second line", "third line"}, ""},
};

class PrinterTextOverflow : public PrinterDrawing, public ::testing::WithParamInterface<TextOverflowCase>
{
};

TEST_P(PrinterTextOverflow, NothingIsDrawnOutsideTheBox)
{
    const TextOverflowCase &c = GetParam();
    TppDrawText *text = nullptr;
    QRect box;
    // The box is taken from the device's own rectangle rather than worked out again, so rounding
    // cannot put an edge pixel on the wrong side.
    device->OnEndPage = [&](TppDevice *, TppPage *) { box = text->GetDrawRect(); };
    const QImage image = printPage([&](TppPage *aPage) {
        text = addText(aPage, 10000, 10000, c.width, c.height, QString::fromUtf8(c.text));
        text->Font()->setSize(12);
        if (!c.lines.isEmpty()) {
            text->setWordWrap(true);
            auto *lines = vcl::make<vcl::StringList>();
            lines->setStrings(c.lines);
            text->SetWrappedText(lines);
            // The list is freed right after it is handed over and before the page is printed, so
            // the command must not need it any more.
            lines->free();
        }
    });
    ASSERT_FALSE(image.isNull());
    ASSERT_FALSE(box.isEmpty());
    int inside = 0, outside = 0;
    // The area scanned is larger than both boxes, the wider of which ends 70 mm across at 198
    // points, so ink that runs over the right or bottom edge is found.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (dark(image, x, y))
                ++(box.contains(x, y) ? inside : outside);
    // Without this a page on which nothing was drawn would pass the check for no ink outside.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}
INSTANTIATE_TEST_SUITE_P(PrinterDevice, PrinterTextOverflow, ::testing::ValuesIn(kTextOverflows),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrinterDrawing, ATextInsideItsBoxIsDrawnWhole)
{
    // The same text in a box it just fits and in a much larger one, 30 mm further down: the
    // pixels must be the same (a text that stays inside its box is drawn without the clip).
    const QString caption = QStringLiteral("Ågård & Jøns, 北京");
    const QImage image = printPage([&](TppPage *aPage) {
        // Box 0 is 42 by 6 mm at 10 mm down; box 1 is 150 by 25 mm at 40 mm down. They share the
        // left edge, so their texts differ by a vertical shift alone.
        for (int i = 0; i < 2; ++i) {
            TppDrawText *text = addText(aPage, 10000, 10000 + 30000 * i, i == 0 ? 42000 : 150000,
                                        i == 0 ? 6000 : 25000, caption);
            text->Font()->setSize(12);
        }
    });
    ASSERT_FALSE(image.isNull());
    // 30 mm is 85.04 points: the second box starts 85 rows lower.
    int ink = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 200; ++x) {
            ink += dark(image, x, y) ? 1 : 0;
            // An ASSERT, so the test ends at the first differing pixel instead of reporting
            // thousands of them.
            ASSERT_EQ(dark(image, x, y), dark(image, x, y + 85)) << x << "," << y;
        }
    // Two blank areas would be equal too, so some ink has to be there.
    EXPECT_GT(ink, 50);
}

/// A blue square, 20 mm a side, 10 mm from the page's top left corner.
void addBlueSquare(TppPage *aPage)
{
    auto *shape = vcl::make<TppDrawShape>();
    shape->setLeft(10000);
    shape->setTop(10000);
    shape->setWidth(20000);
    shape->setHeight(20000);
    shape->Brush()->setColor(vcl::clBlue);
    aPage->AddDrawCommand(shape);
}

TEST_F(PrinterDrawing, AFilledRectangleCoversItsBox)
{
    const QImage image = printPage([](TppPage *aPage) {
        addBlueSquare(aPage);
    });
    ASSERT_FALSE(image.isNull());
    // The square covers 28 to 84 points both ways, so 45, 45 lies inside it and column 90 to its
    // right.
    EXPECT_EQ(QColor(image.pixel(45, 45)), QColor(Qt::blue));
    EXPECT_TRUE(dark(image, 28, 45)); // the pen's outline
    EXPECT_EQ(QColor(image.pixel(90, 45)), QColor(Qt::white));
}

TEST_F(PrinterDrawing, AWhiteTextBackgroundCoversWhatWasDrawnBelowIt)
{
    // On blank paper a white background is left out; over the blue rectangle drawn before it, and
    // over the outline of its pen, it must still cover.
    device->OnStartPage = nullptr;
    const QImage image = printPage([](TppPage *aPage) {
        addBlueSquare(aPage);
        // Added after the square and therefore drawn over it. The text box spans 56 to 141 points
        // across and 56 to 70 down: pixel 65, 62 is inside both, while 65, 75 is below the text
        // but still in the square.
        TppDrawText *over = addText(aPage, 20000, 20000, 30000, 5000, QString());
        over->setTransparent(false);
        over->setColor(vcl::clWhite);
        // Spans about 6 to 34 points across and 14 to 99 down, so it lies over the square's left
        // outline at column 28.
        TppDrawText *edge = addText(aPage, 2000, 5000, 10000, 30000, QString());
        edge->setTransparent(false);
        edge->setColor(vcl::clWhite);
        // This one lies on blank paper, starting at 283 points both ways, where the result has to
        // be white whether or not its background is drawn.
        TppDrawText *elsewhere = addText(aPage, 100000, 100000, 20000, 5000, QString());
        elsewhere->setTransparent(false);
        elsewhere->setColor(vcl::clWhite);
    });
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(45, 45)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(65, 62)), QColor(Qt::white)); // inside the rectangle, under the text
    EXPECT_EQ(QColor(image.pixel(65, 75)), QColor(Qt::blue));  // inside the rectangle, below the text
    EXPECT_FALSE(dark(image, 28, 45));                         // the outline under the edge text
    EXPECT_EQ(QColor(image.pixel(290, 290)), QColor(Qt::white));
}

TEST_F(PrinterDrawing, AnAutoSizedTextTakesItsWidthAndLineHeight)
{
    TppDrawText *text = nullptr;
    QRect drawn;
    device->OnEndPage = [&](TppDevice *, TppPage *) { drawn = text->GetDrawRect(); };
    printPage([&](TppPage *aPage) {
        // The given box is wrong on purpose: 100 mm is much wider than the word, and 1 mm, about 3
        // pixels, is lower than a line. Auto sizing must shrink the one and raise the other.
        text = addText(aPage, 10000, 10000, 100000, 1000, QStringLiteral("Total"));
        text->setAutoSize(true);
        text->SetTextAlignment(taRightJustified);
    });
    // Right aligned: the right edge stays, the box is as wide as the text and one line high.
    EXPECT_EQ(drawn.left() + drawn.width(), 312);
    // The limits are loose because the exact width depends on the font in use; 100 is still far
    // below the 283 pixels of the width given above.
    EXPECT_GT(drawn.width(), 5);
    EXPECT_LT(drawn.width(), 100);
    EXPECT_GT(drawn.height(), 5);
}

TEST_F(PrinterDrawing, ABarCodeIsMeasuredAndDrawnAtThePrintersResolution)
{
    TppDrawBarCode *barCode = nullptr;
    bool drawnByDevice = false;
    device->OnEndPage = [&](TppDevice *, TppPage *) { drawnByDevice = barCode->GetDrawRect().width() > 0; };
    const QImage image = printPage([&](TppPage *aPage) {
        // Neither width nor height is set, so a draw rectangle wider than 0 shows that the bar
        // code was measured for this printer.
        barCode = vcl::make<TppDrawBarCode>();
        barCode->setLeft(10000);
        barCode->setTop(10000);
        barCode->SetBarCodeType(bcCode39);
        barCode->SetData(QStringLiteral("FOLIONEX"));
        aPage->AddDrawCommand(barCode);
    });
    EXPECT_TRUE(drawnByDevice);
    ASSERT_FALSE(image.isNull());
    int bars = 0;
    // Row 40 is about 14 mm down and cuts through the bars, which start at 10 mm; the inked
    // columns along it are counted.
    for (int x = 20; x < 400; ++x)
        bars += dark(image, x, 40) ? 1 : 0;
    EXPECT_GT(bars, 20);
}

TEST_F(PrinterDrawing, ARichTextDrawsItsLinesInsideItsBox)
{
    // 10 mm in and down, 80 × 20 mm: columns 28 to 255, rows 28 to 85 at 72 dpi.
    const QImage image = printPage([&](TppPage *aPage) {
        auto *richText = vcl::make<TppDrawRichText>();
        richText->setLeft(10000);
        richText->setTop(10000);
        richText->setWidth(80000);
        richText->setHeight(20000);
        // Transparent, so the pixels counted below come from the text and not from a background.
        richText->setTransparent(true);
        // RTF gives font sizes in half points, so \fs48 is 24 points: large enough to leave plenty
        // of ink and still fit the 58 rows of the box.
        richText->RichTextStream()->setBytes(testsupport::kRtfHeader + "\\fs48 Folionex \\'d6\\'d0\\'ce\\'c4\\par}");
        aPage->AddDrawCommand(richText);
    });
    ASSERT_FALSE(image.isNull());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (dark(image, x, y))
                ++(QRect(28, 28, 228, 58).contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 50) << "the text is drawn";
    EXPECT_EQ(outside, 0) << "and stays inside its box";
}

TEST_F(PrinterDrawing, AStretchedBitmapFillsItsBox)
{
    const QImage image = printPage([](TppPage *aPage) {
        auto *bitmap = vcl::make<vcl::Bitmap>();
        // The bitmap is twice as wide as high while its box is four times as wide as high. Keeping
        // the proportions would cover just 20 of the 40 mm, so red near both opposite corners
        // proves that it was stretched each way.
        QImage red(4, 2, QImage::Format_RGB32);
        red.fill(Qt::red);
        bitmap->setImage(red);
        auto *picture = vcl::make<vcl::Picture>();
        picture->setGraphicObject(bitmap);
        auto *command = vcl::make<TppDrawImage>();
        command->setLeft(10000);
        command->setTop(10000);
        command->setWidth(40000);
        command->setHeight(10000);
        command->setStretch(true);
        command->SetPicture(picture);
        aPage->AddDrawCommand(command);
        // Both objects are freed before the page is printed, so the command must be able to draw
        // without them.
        picture->free();
        bitmap->free();
    });
    ASSERT_FALSE(image.isNull());
    // 10 to 50 mm across, 10 to 20 mm down: 28 to 141 and 28 to 56 points.
    EXPECT_EQ(QColor(image.pixel(30, 30)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(138, 54)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(145, 40)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(60, 60)), QColor(Qt::white));
}

TEST_F(PrinterDrawing, FullJustificationSpreadsAllButTheParagraphsLastLine)
{
    // Answers the last column with ink in rows aTop up to but not including aBottom, or -1 if
    // those rows are blank.
    auto rightmost = [](const QImage &aImage, int aTop, int aBottom) {
        int right = -1;
        for (int y = aTop; y < aBottom; ++y)
            for (int x = 0; x < aImage.width(); ++x)
                if (qGray(aImage.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    // 12 points at one pixel a point: a line is about 14 pixels high.
    const int lineHeight = 14;
    const QImage image = printPage([&](TppPage *aPage) {
        TppDrawText *text = addText(aPage, 10000, 10000, 100000, 30000, QString());
        text->setWordWrap(true);
        text->SetTextAlignment(taFullJustified);
        auto *lines = vcl::make<vcl::StringList>();
        // The second line carries the end of paragraph mark and the first does not. So "aa bb cc"
        // is spread to the right edge, while "dd ee" keeps its natural width.
        lines->setStrings({QStringLiteral("aa bb cc"), QStringLiteral("dd ee") + TppTextMarkups::EndOfParagraph()});
        text->SetWrappedText(lines);
        lines->free();
        text->Font()->setSize(12);
    });
    ASSERT_FALSE(image.isNull());
    // The box runs from 28 to 311 points across, from 28 down.
    EXPECT_NEAR(rightmost(image, 28, 28 + lineHeight), 310, 3);
    // The band starts two rows late, so that the lower parts of the first line are not taken for
    // the second.
    EXPECT_LT(rightmost(image, 28 + lineHeight + 2, 28 + 2 * lineHeight + 2), 150);
}

TEST_F(PrinterDrawing, AMemoLineMovesToItsTabStops)
{
    const QImage image = printPage([](TppPage *aPage) {
        TppDrawText *memo = addText(aPage, 10000, 10000, 150000, 10000, QStringLiteral("I\tI"));
        memo->setIsMemo(true);
        auto *stops = vcl::make<vcl::StringList>();
        // Tab stops are given as text, in thousandths of a millimetre from the box's left edge:
        // 50000 is 50 mm, or 141.7 points.
        stops->setStrings({QStringLiteral("50000")});
        memo->SetTabStopPositions(stops);
        stops->free();
    });
    ASSERT_FALSE(image.isNull());
    // The second "I" starts 50 mm (142 points) right of the box's left edge at 28.
    QList<int> columns; // where each run of inked columns starts
    // Starts at -2 so that ink in column 0 would count as a new run too: 0 is greater than -1.
    // With -1 it would be missed.
    int lastInked = -2;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 28; y < 45; ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                // A run goes on while each inked column follows the last one; a single blank
                // column between them starts a new run.
                if (x > lastInked + 1)
                    columns << x;
                lastInked = x;
                // One inked pixel settles the column, and going on could add nothing.
                break;
            }
    ASSERT_EQ(columns.size(), 2);
    EXPECT_NEAR(columns[1], 28 + 142, 3);
}

// ---- PDF through the PDF printer -----------------------------------------------------------------------

class PrinterPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(folder.path());
        // The raw pointer is kept because the unique_ptr is moved away on the next line. It is
        // valid until TearDown() replaces the backend.
        backend = pdf.get();
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();
        report = vcl::make<TOutputTestReport>();
        report->PrinterSetup()->setPrinterName(backend->name());
        report->PrinterSetup()->setPaperName(QStringLiteral("A4"));
        // Gives each page three rows that name page and row, so a row found in the PDF text tells
        // which page it came from. The Chinese part also shows whether such characters can be read
        // back as text.
        report->fill = [](int aPageNo, TppPage *aPage) {
            for (int row = 1; row <= 3; ++row)
                addText(aPage, 20000, 20000 + row * 8000, 150000, 6000,
                        QStringLiteral("Row %1.%2 中文客户").arg(aPageNo).arg(row));
        };
        device = vcl::make<TppPrinterDevice>(report);
        device->SetPublisher(report->Publisher());
    }
    // The device is freed while the PDF backend is still in place, and the backend is removed
    // after it.
    void TearDown() override
    {
        device->free();
        report->free();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
    QString print()
    {
        device->Printer()->SetPrinterSetup(report->PrinterSetup());
        // A fixed name inside the temporary folder, so the tests can put an older file of that
        // name there first.
        device->Printer()->OutputFileName = folder.filePath(QStringLiteral("out.pdf"));
        report->PrintToDevices();
        return device->Printer()->OutputFileName;
    }

    // Declared first and so destroyed last: the folder is deleted with its contents after the
    // other members are gone.
    QTemporaryDir folder;
    vcl::PdfPrinterBackend *backend = nullptr;
    TOutputTestReport *report = nullptr;
    TppPrinterDevice *device = nullptr;
};

TEST_F(PrinterPdf, ThePdfHasThePagesTheirSizeAndEveryRowChineseIncluded)
{
    const QString file = print();
    const QString info = outputtest::runTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // A4 is 210 by 297 mm, or 595.28 by 841.89 points; the pattern takes the height cut to 841 or
    // rounded to 842, with or without decimals.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << info.toStdString();
    // With -layout the words of a row stay together on one line, as the search below needs, and
    // "-" sends the text to the standard output.
    const QString text = outputtest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (int page = 1; page <= 3; ++page)
        for (int row = 1; row <= 3; ++row)
            EXPECT_TRUE(text.contains(QStringLiteral("Row %1.%2 中文客户").arg(page).arg(row)))
                << page << "." << row << "\n" << text.toStdString();
}

TEST_F(PrinterPdf, ThreeUncollatedCopiesGiveEachPageThreeTimesInOrder)
{
    report->PrinterSetup()->setCopies(3);
    report->PrinterSetup()->setCollation(false);
    const QString file = print();
    const QString info = outputtest::runTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+9\\n")))) << info.toStdString();
    const QString text = outputtest::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so splitting there gives one string a page, and
    // the empty rest after the last one is skipped.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 9);
    // With i / 3 + 1, entries 0 to 2 must be page 1, 3 to 5 page 2 and 6 to 8 page 3; collated
    // copies would already fail at entry 1.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Row %1.1").arg(i / 3 + 1))) << i << pages[i].toStdString();
}

/// The folder the PDF goes to is removed while the job runs: between two pages, or after the job
/// started and before its first page (as while a two-pass report counts its pages).
struct VanishedFolderCase
{
    const char *name;
    // The folder is removed when this page is asked for and not yet drawn, so one page fewer than
    // this number can have been drawn.
    int removedBeforePage;
};

const VanishedFolderCase kVanishedFolders[] = {
    {"BetweenPagesThreeAndFour", 4},
    {"BeforeTheFirstPage", 1},
};

class PrinterPdfVanishedFolder : public PrinterPdf, public ::testing::WithParamInterface<VanishedFolderCase>
{
};

TEST_P(PrinterPdfVanishedFolder, ThePrintStopsNamingTheFileAndWhy)
{
    // Six pages leave work to do after the loss in both cases, so an error that came just at the
    // end of the job would show as too many drawn pages.
    report->pageCount = 6;
    const QString out = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString file = out + QStringLiteral("/report.pdf");
    QList<int> drawn;
    device->OnEndPage = [&](TppDevice *, TppPage *aPage) { drawn << aPage->AbsolutePageNo(); };
    report->onPage = [&](int aPageNo) {
        if (aPageNo == GetParam().removedBeforePage)
            QDir(out).removeRecursively();
    };
    // print() is not used because it would set its own file name, straight in the temporary
    // folder; this file has to lie in the subfolder that disappears.
    device->Printer()->SetPrinterSetup(report->PrinterSetup());
    device->Printer()->OutputFileName = file;
    // Written as try and catch rather than EXPECT_THROW because the message must be checked, down
    // to the file's name.
    try {
        report->PrintToDevices();
        FAIL() << "the print ended as if it had written " << file.toStdString();
    } catch (const EPrintError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法写入文件 \"%1\": 文件或它所在的文件夹不存在.").arg(file));
    }
    EXPECT_EQ(drawn.size(), GetParam().removedBeforePage - 1)
        << "no page after the loss is drawn into a file nobody can reach";
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(device->Busy());
}

INSTANTIATE_TEST_SUITE_P(PrinterPdf, PrinterPdfVanishedFolder, ::testing::ValuesIn(kVanishedFolders),
                         [](const auto &i) { return std::string(i.param.name); });

/// A page with a picture of noise of its own, which no compression makes smaller: about 75 KiB of
/// the PDF a page.
void addNoise(int aPageNo, TppPage *aPage)
{
    // 160 by 160 pixels at three colour bytes each are 76,800 bytes, or 75 KiB.
    QImage noise(160, 160, QImage::Format_RGB32);
    // Seeded with the page number, so a run can be repeated exactly and no two pages hold the same
    // picture, which could otherwise be stored once for all of them.
    QRandomGenerator random{quint32(aPageNo)};
    // The random value fills the colour bits; the mask sets the top byte so that each pixel is
    // opaque.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    auto *bitmap = vcl::make<vcl::Bitmap>();
    bitmap->setImage(noise);
    auto *picture = vcl::make<vcl::Picture>();
    picture->setGraphicObject(bitmap);
    auto *command = vcl::make<TppDrawImage>();
    command->setLeft(20000);
    command->setTop(60000);
    command->setWidth(40000);
    command->setHeight(40000);
    command->setStretch(true);
    command->SetPicture(picture);
    aPage->AddDrawCommand(command);
    picture->free();
    bitmap->free();
}

/// The PDF printer's folder on a disk that is full from the start, or that holds the first page
/// of six but not the second.
struct PdfFullDiskCase
{
    const char *name;
    int freeKiB;
};

// At about 75 KiB a page, 100 KiB takes the first page but not the second, which would bring the
// file to 150.
const PdfFullDiskCase kPdfFullDisks[] = {
    {"FullFromTheStart", 0},
    {"FullAfterTheFirstPage", 100},
};

class PrinterPdfOnAFullDisk : public PrinterPdf, public ::testing::WithParamInterface<PdfFullDiskCase>
{
};

TEST_P(PrinterPdfOnAFullDisk, StopsThePrintSayingSoAndLeavesNoFile)
{
    testsupport::TinyDisk disk(folder.path());
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    // The report prints through its own Print() here, so the fixture's device is taken off the
    // publisher and gets none of the pages.
    device->SetPublisher(nullptr);
    report->pageCount = 6;
    report->fill = addNoise;
    report->SetDeviceType(QStringLiteral("Printer"));
    // Both dialogs are switched off, as nobody is there to answer them.
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    // The disk is filled last, after the setup, so that the space left is what the print itself
    // finds.
    disk.fill(GetParam().freeKiB);
    testsupport::RealMessageBoxes boxes;
    // The program's print command: an error that leaves it is shown in a message box.
    vcl::guarded([this] { report->Print(); });
    // The test gave no file name, so the backend is asked which one it used.
    const QString file = backend->lastFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    // The list must hold exactly one text: the error is shown once, not again when the job is
    // cleaned up.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("无法写入文件 \"%1\": 磁盘已满.").arg(file)})
        << boxes.texts.join(u'|').toStdString();
    // Hidden files are listed as well, so a temporary file left under a dotted name would be
    // noticed. The .filler file belongs to the small disk and takes up its space.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".filler")})
        << "neither the PDF nor the file it was written into is left";
}

INSTANTIATE_TEST_SUITE_P(PrinterPdf, PrinterPdfOnAFullDisk, ::testing::ValuesIn(kPdfFullDisks),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrinterPdf, AFullDiskKeepsThePdfItWouldReplace)
{
    testsupport::TinyDisk disk(folder.path());
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    const QString file = folder.filePath(QStringLiteral("out.pdf"));
    const QByteArray before = "%PDF-1.4 the invoices of last month";
    {
        // The inner block closes the old file, so its bytes are written before the disk is filled
        // and the print begins.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(before), before.size());
    }
    report->pageCount = 6;
    report->fill = addNoise;
    // Comes after the old PDF is written, so the 100 KiB are what is left beside it.
    disk.fill(100);
    try {
        print();
        ADD_FAILURE() << "the print ended as if it had written " << file.toStdString();
    } catch (const EPrintError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法写入文件 \"%1\": 磁盘已满.").arg(file));
    }
    EXPECT_FALSE(device->Busy());
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure does not print the bytes of a whole PDF.
    EXPECT_TRUE(kept.readAll() == before) << "the old PDF was replaced";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".filler"), QStringLiteral("out.pdf")}));
}

TEST_F(PrinterPdf, APdfReplacesTheFileOnlyWhenWholeAndKeepsItsRights)
{
    const QString file = folder.filePath(QStringLiteral("out.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The owner may read and write and the group may read, but others get nothing. The two checks
    // below tell these rights from ones that let others read or shut the group out.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    print();
    const QString info = outputtest::runTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    const QFileDevice::Permissions rights = QFile::permissions(file);
    EXPECT_TRUE(rights.testFlag(QFileDevice::ReadGroup));
    EXPECT_FALSE(rights.testFlag(QFileDevice::ReadOther)) << "the rights of the file it replaced";
    // The finished PDF is the one file left in the folder, hidden files counted, so whatever was
    // written on the way must be gone.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
}

} // namespace

// tests/output/ppViewrTest.cpp
// The screen device and the viewer, driven by a small report that publishes hand-made pages: the
// zoom arithmetic, the rendered page (surround, frame, lines, texts), paging and the page requests
// it makes, status texts, drill-down clicks, and printing from the preview, also when it fails.
#include "output/ppViewr.h"
#include "tests/output/PreviewStandIns.h"

#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_BarCode.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StringList.h"
#include "tests/support/RichTextSamples.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace previewtest;

// Checks the preview at three levels, each resting on the one before. The zoom table calls
// ppCalcZoom alone; the rendering tests fill a page by hand, pass it to a bare screen device as a
// job and compare pixels of its bitmap with the rectangle the command was drawn in; the viewer
// tests join a report to a viewer, run one job with preview() and then page, zoom, click or print.
// Commands must be on the page before the job runs. The viewer tests share the record g, in which
// the page requests, clicks and printed pages are counted.
FOLIONEX_PRINT_CASES_BY_NAME

vcl::TColor at(const QImage &aImage, int aX, int aY) { return vcl::fromQColor(aImage.pixelColor(aX, aY)); }
// The button face is a system colour, so it is resolved to plain RGB before it is compared with a
// pixel read back from an image.
vcl::TColor btnFace() { return vcl::colorToRGB(vcl::clBtnFace); }

// ---- zoom arithmetic --------------------------------------------------------------------------

struct ZoomCase
{
    const char *name;
    TppZoomSettingType setting;
    // Counts only with zsPercentage. The case without a viewer passes 30 and still expects 100
    // percent, which shows that neither this nor the setting is used there.
    int percentage;
    // The page in pixels at 100 percent: A4 at 96 pixels per inch is 210 / 25.4 * 96 = 794 by 297
    // / 25.4 * 96 = 1123.
    QSize page100;
    // The room the viewer offers. At a percentage the bitmap is never smaller than this: 30
    // percent needs 238 + 48 = 286 by 337 + 48 = 385, so the 600 by 400 box decides.
    QSize box;
    bool hasViewer;
    // The expected bitmap, the surround included. For the page width in a 600 wide box it is 600 -
    // 14 = 586 wide, the page inside it 586 - 24 = 562, and the height 1123 * 562 / 794 = 795 plus
    // 24, which makes 819.
    QSize bitmap;
    // The expected page size and the zoom worked back from it. For the whole page in a box 400
    // high, the page gets 400 - 24 = 376, the width follows as 794 * 376 / 1123 = 266 and the zoom
    // as 376 / 1123, or 33 percent. In a box only 10 high nothing would be left after the 24, so
    // both sides stay at one pixel and the zoom rounds to 0.
    int pageWidth, pageHeight, zoom;
};

// At 96 pixels per inch: q = 24, e = 12, the scroll bar 14, half an inch 48.
const ZoomCase kZooms[] = {
    {"HundredPercentHasA24PixelSurround", zs100Percent, 100, {794, 1123}, {600, 400}, true, {842, 1171}, 794, 1123, 100},
    {"WithoutAViewerAt100Percent", zsWholePage, 30, {794, 1123}, {600, 400}, false, {842, 1171}, 794, 1123, 100},
    {"PageWidthLeaves12EachSideAnd14ForTheBar", zsPageWidth, 100, {794, 1123}, {600, 400}, true, {586, 819}, 562, 795, 71},
    {"PageWidthBitmapAtLeastTheBoxHigh", zsPageWidth, 100, {1123, 794}, {600, 900}, true, {586, 900}, 562, 397, 50},
    {"WholePageFitsTheHeight", zsWholePage, 100, {794, 1123}, {600, 400}, true, {600, 400}, 266, 376, 33},
    {"WholePageShrinksAWidePageUntilItFits", zsWholePage, 100, {1123, 794}, {300, 400}, true, {300, 400}, 294, 208, 26},
    {"WholePageBelowHalfAnInchDoesNotLoop", zsWholePage, 100, {1123, 794}, {40, 30}, true, {40, 30}, 8, 6, 1},
    {"WholePageNeverGoesBelowOnePixel", zsWholePage, 100, {794, 1123}, {20, 10}, true, {20, 10}, 1, 1, 0},
    {"PercentageInABiggerBox", zsPercentage, 30, {794, 1123}, {600, 400}, true, {600, 400}, 238, 337, 30},
    {"PercentageBiggerThanTheBox", zsPercentage, 250, {794, 1123}, {600, 400}, true, {2033, 2856}, 1985, 2808, 250},
};

// GoogleTest finds this overload by the argument's type and names the case in a failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const ZoomCase &c, std::ostream *os) { *os << c.name; }

class ZoomMath : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomMath, SizesTheBitmapAndThePage)
{
    const ZoomCase &c = GetParam();
    // The resolution is passed as a fixed 96, so the expected numbers do not depend on the screen
    // the tests run on.
    const TppZoomGeometry g = ppCalcZoom(c.setting, c.percentage, 96, c.page100, c.box, c.hasViewer);
    EXPECT_EQ(g.Bitmap, c.bitmap);
    EXPECT_EQ(g.PageWidth, c.pageWidth);
    EXPECT_EQ(g.PageHeight, c.pageHeight);
    EXPECT_EQ(g.CalculatedZoom, c.zoom);
}

// The suffix of each test comes from the case's name, which therefore has to be unique in its
// table and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(ScreenDevice, ZoomMath, ::testing::ValuesIn(kZooms),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(ScreenDevice, OldBitmapFacesAreDrawnInTrueTypeFaces)
{
    // The match is exact and minds the case: "Courier" is replaced while "courier" stays as it is.
    // A face outside the replaced ones, such as 宋体, comes back unchanged.
    const std::pair<const char *, const char *> kFaces[] = {
        {"Courier", "Courier New"}, {"MS Serif", "Courier New"}, {"Fixedsys", "Arial"},  {"Modern", "Arial"},
        {"MS Sans Serif", "Arial"}, {"Small Fonts", "Arial"},    {"System", "Arial"},    {"Terminal", "Arial"},
        {"courier", "courier"},     {"宋体", "宋体"},              {"Arial", "Arial"},
    };
    for (const auto &[from, to] : kFaces)
        EXPECT_EQ(TppScreenDevice::GetScreenFontName(QString::fromUtf8(from)), QString::fromUtf8(to)) << from;
}

/// A viewer read from a form description in text form.
TppViewer *readViewer(const QByteArray &aText)
{
    // The reader takes only the binary form, so the text is converted first. The result is null
    // when the root is not a TppViewer, and the caller frees the viewer.
    vcl::MemoryStream in(aText);
    vcl::MemoryStream bin;
    vcl::objectTextToBinary(in, bin);
    // The conversion leaves the stream at its end; the reader has to start at the beginning.
    bin.setPosition(0);
    vcl::Reader reader(bin);
    return dynamic_cast<TppViewer *>(reader.readRootComponent(nullptr));
}

TEST(Viewer, IsReadFromAFormWithItsZoomAndMakesItsWindowWhenLoaded)
{
    auto *viewer = readViewer("object ppViewer1: TppViewer\r\n"
                              "  PageColor = clYellow\r\n"
                              "  ZoomPercentage = 75\r\n"
                              "  ZoomSetting = zsPercentage\r\n"
                              "end\r\n");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->ZoomPercentage(), 75);
    EXPECT_EQ(viewer->ZoomSetting(), zsPercentage);
    EXPECT_EQ(viewer->PageColor(), vcl::clYellow);
    // No CreateControls call is made here: loading from the form alone has to build the scroll
    // box. ViewerFixture, which makes its viewer in code, calls it explicitly.
    EXPECT_NE(viewer->ScrollBox(), nullptr);
    EXPECT_EQ(ppGetDeviceClass(QStringLiteral("Screen")), &TppScreenDevice::staticClassInfo());
    viewer->free();
}

// ---- rendering a page without a viewer --------------------------------------------------------

/// A 100 × 50 mm page with the commands a test adds.
class RenderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = vcl::make<TppScreenDevice>();
        page = vcl::make<TppPage>();
        // Sizes on a page are in thousandths of a millimetre, so 100000 is 100 mm.
        page->PageDef()->setmmWidth(100000);
        page->PageDef()->setmmHeight(50000);
        // Numbered 1 of 1 and marked first, last and final, the page makes a complete job by
        // itself.
        page->setAbsolutePageNo(1);
        page->setAbsolutePageCount(1);
        page->setFirstPage(true);
        page->setLastPage(true);
        page->setFinal(true);
    }
    void TearDown() override
    {
        page->free();
        device->free();
    }
    /// Publishes the page to the device as a job would.
    void show()
    {
        // The device takes pages between the start and the end of a job, and it draws its own
        // copy. Changes made to the fixture's page after this call do not show.
        device->StartJob();
        device->ReceivePage(page);
        device->EndJob();
    }
    /// A yellow page-count text reading "1" at aLeft (mm thousandths), the page's count 1, shown
    /// at the start of a job.
    void showPageCountAt(int aLeft)
    {
        auto *count = vcl::make<TppDrawVar>();
        count->setVarType(vtPageCount);
        count->setLeft(aLeft);
        count->setTop(5000);
        count->setWidth(20000);
        count->setHeight(6000);
        count->setText(QStringLiteral("1"));
        // Transparent with a colour set: the yellow stays hidden at first and can appear only when
        // the text is drawn again as opaque.
        count->setTransparent(true);
        count->setColor(vcl::clYellow);
        page->AddDrawCommand(count);
        page->setPageCount(1);
        // The job is left open on purpose. countArrivesAndJobEnds has to follow, as it brings the
        // later page and calls EndJob.
        device->StartJob();
        device->ReceivePage(page);
    }
    /// The first pass's count of 9 pages arrives, as a later calculation page does, and the job ends.
    void countArrivesAndJobEnds()
    {
        auto *calculation = vcl::make<TppPage>();
        // A copy of the page on show, turned into page 2 and marked as a calculation page, so that
        // it brings the new count without taking the place of page 1.
        calculation->assign(page);
        calculation->setAbsolutePageNo(2);
        calculation->setFirstPage(false);
        calculation->setAbsolutePageCount(9);
        calculation->setPageCount(9);
        calculation->setCalculation(true);
        device->ReceivePage(calculation);
        // The device has taken the count from the page by now, so the page can go before the job
        // ends.
        calculation->free();
        device->EndJob();
    }
    TppDrawLine *addLine(TppLinePositionType aPosition, TppLineStyleType aStyle, float aWeight)
    {
        // The box runs from 10 to 60 mm across and from 10 to 30 mm down; position, style and
        // weight say which edge is drawn and how. The line belongs to the page once added, so
        // tests do not free it.
        auto *line = vcl::make<TppDrawLine>();
        line->setLeft(10000);
        line->setTop(10000);
        line->setWidth(50000);
        line->setHeight(20000);
        line->setLinePosition(aPosition);
        line->setLineStyle(aStyle);
        line->setWeight(aWeight);
        page->AddDrawCommand(line);
        return line;
    }
    /// The device rectangle of the page's command `aIndex` as drawn on the device's own copy.
    QRect drawRect(int aIndex) const { return device->GetPage()->GetDrawCommand(aIndex)->GetDrawRect(); }

    TppScreenDevice *device = nullptr;
    TppPage *page = nullptr;
};

TEST_F(RenderFixture, ThePageSitsInAGreySurroundWithAOnePixelFrame)
{
    show();
    const QImage &bitmap = device->Bitmap();
    // 100 mm is 378 pixels, 50 mm 189, at 100 % with 24 pixels round them.
    ASSERT_EQ(bitmap.size(), QSize(378 + 48, 189 + 48));
    // The surround is a quarter of an inch on each side at 100 percent: 96 / 4 = 24 pixels.
    EXPECT_EQ(device->OriginX(), 24);
    EXPECT_EQ(device->OriginY(), 24);
    EXPECT_EQ(at(bitmap, 23, 23), btnFace());
    EXPECT_EQ(at(bitmap, 24, 24), vcl::clBlack);
    // The page covers 378 columns from 24 on, so its last column is 24 + 377 = 401 and the
    // surround begins again at 402. Rows go the same way with 189.
    EXPECT_EQ(at(bitmap, 24 + 377, 24 + 188), vcl::clBlack);
    EXPECT_EQ(at(bitmap, 25, 25), vcl::clWhite);
    EXPECT_EQ(at(bitmap, 24 + 378, 30), btnFace());
    EXPECT_EQ(device->CalculatedZoom(), 100);
}

TEST_F(RenderFixture, APageOfNoWidthKeepsTheBitmapItHad)
{
    show();
    // A QImage copy keeps its pixels when the original is painted on later, so this holds the
    // state before the second rendering.
    const QImage before = device->Bitmap();
    // The width is changed on the device's own copy, since that is the page RenderPage draws. With
    // no width there is no scale to work out, and the old picture has to stay.
    device->GetPage()->PageDef()->setmmWidth(0);
    device->RenderPage();
    EXPECT_EQ(device->Bitmap(), before);
}

struct LineCase
{
    const char *name;
    TppLineStyleType style;
    // In points: 3 points are 3 * 96 / 72 = 4 pixels, and half a point is 0.67 and comes out as
    // one pixel. A double line of 3 points fills rows 0 to 3, leaves 4 to 7 white and fills 8 to
    // 11.
    float weight;
    QList<int> blackRows; // rows below the line's top edge, from 0 to 13
};
const LineCase kLines[] = {
    {"HalfAPointIsOnePixel", lsSingle, 0.5f, {0}},
    {"ThreePointsAreFourPixels", lsSingle, 3, {0, 1, 2, 3}},
    {"DoubleLinesAreTwoBandsWithAGapOfTheirWidth", lsDouble, 3, {0, 1, 2, 3, 8, 9, 10, 11}},
};
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

// RenderFixture is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LineThickness : public RenderFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineThickness, DrawsItsBandsInward)
{
    addLine(lpTop, GetParam().style, GetParam().weight);
    show();
    const QRect r = drawRect(0);
    // 10 mm are 37.8 pixels, rounded to 38, counted from the page's origin at 24.
    ASSERT_EQ(r.left(), 24 + 38); // 10 mm
    // Fourteen rows take in the widest case, twelve rows, and two more that must be white. The
    // column 20 pixels in keeps clear of the line's end.
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(at(device->Bitmap(), r.left() + 20, r.top() + k),
                  GetParam().blackRows.contains(k) ? vcl::clBlack : vcl::clWhite)
            << k;
}

INSTANTIATE_TEST_SUITE_P(ScreenDevice, LineThickness, ::testing::ValuesIn(kLines),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(RenderFixture, ABottomLineSitsOnThePixelAboveTheBoxEdge)
{
    addLine(lpBottom, lsSingle, 0.5f);
    show();
    const QRect r = drawRect(0);
    // The device rectangle was moved up by one pixel: its bottom edge is the line.
    const int bottom = r.top() + r.height();
    // Left plus width, or top plus height, is one past the last pixel of a QRect, so `bottom` is
    // the row just below the rectangle. The line is one pixel thick, and the rows on both sides of
    // it stay white.
    EXPECT_EQ(at(device->Bitmap(), r.left() + 20, bottom), vcl::clBlack);
    EXPECT_EQ(at(device->Bitmap(), r.left() + 20, bottom + 1), vcl::clWhite);
    EXPECT_EQ(at(device->Bitmap(), r.left() + 20, bottom - 1), vcl::clWhite);
}

TEST_F(RenderFixture, AnOpaqueTextFillsItsBoxAndDrawsInsideIt)
{
    auto *text = vcl::make<TppDrawText>();
    text->setLeft(5000);
    text->setTop(5000);
    text->setWidth(40000);
    text->setHeight(8000);
    text->setText(QStringLiteral("WWWW 中文"));
    // Transparent is not set, so the colour has to fill the whole box, as the two opposite corners
    // show.
    text->setColor(vcl::clYellow);
    // One of the old bitmap faces, so the text also goes through the replacement of font names.
    text->Font()->setName(QStringLiteral("MS Sans Serif"));
    text->Font()->setSize(12);
    page->AddDrawCommand(text);
    show();
    const QRect r = drawRect(0);
    const QImage &bitmap = device->Bitmap();
    EXPECT_EQ(at(bitmap, r.left(), r.top()), vcl::clYellow);
    EXPECT_EQ(at(bitmap, r.left() + r.width() - 1, r.top() + r.height() - 1), vcl::clYellow);
    EXPECT_EQ(at(bitmap, r.left() - 1, r.top()), vcl::clWhite);
    // Only the glyphs are counted: yellow has a grey value of 255 * 27 / 32 = 215, far above the
    // limit of 100. The wanted 20 pixels are few enough to hold for any substitute font.
    int dark = 0;
    for (int y = r.top(); y < r.top() + r.height(); ++y)
        for (int x = r.left(); x < r.left() + r.width(); ++x)
            dark += qGray(bitmap.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(RenderFixture, AnAutoSizedTextTakesTheWidthOfItsTextAtItsAlignedEdge)
{
    auto *text = vcl::make<TppDrawText>();
    text->setLeft(5000);
    text->setTop(5000);
    text->setWidth(60000);
    text->setHeight(1000); // lower than a line: made one line high
    text->setText(QStringLiteral("Total"));
    text->setAutoSize(true);
    text->SetAlignment(taRightJustify);
    page->AddDrawCommand(text);
    show();
    const QRect r = drawRect(0);
    // The right edge of the box as set: 5 mm plus 60 mm. With right justification this edge stays
    // and the left one moves in.
    const int right = 24 + int(ppMMThousandthsToUnits(65000, utScreenPixels, axHorizontal, nullptr));
    EXPECT_EQ(r.left() + r.width(), right);
    // The box as set is about 227 pixels wide, so a width below 100 can come only from the text.
    EXPECT_LT(r.width(), 100);
    EXPECT_GT(r.width(), 10);
    // 1 mm is just under 4 pixels; more than that means the height was raised to hold the line.
    EXPECT_GT(r.height(), 4);
}

TEST_F(RenderFixture, AnAutoSizedTextWithNothingToShowFillsNothing)
{
    // As on paper: with no line there is nothing to size the box to, so it shrinks to nothing.
    auto *text = vcl::make<TppDrawText>();
    text->setLeft(5000);
    text->setTop(5000);
    text->setWidth(40000);
    text->setHeight(8000);
    text->setAutoSize(true);
    // Opaque and yellow, so a box that failed to shrink would be seen at once.
    text->setTransparent(false);
    text->setColor(vcl::clYellow);
    page->AddDrawCommand(text);
    show();
    const QRect r = drawRect(0);
    EXPECT_EQ(r.width(), 0);
    EXPECT_EQ(r.height(), 0);
    // The draw rectangle is empty and says nothing about the old place, so the corner is worked
    // out again from the 5 mm set above. Five pixels inside it would be yellow if the box had been
    // filled.
    const int left = 24 + int(ppMMThousandthsToUnits(5000, utScreenPixels, axHorizontal, nullptr));
    const int top = 24 + int(ppMMThousandthsToUnits(5000, utScreenPixels, axVertical, nullptr));
    EXPECT_EQ(at(device->Bitmap(), left + 5, top + 5), vcl::clWhite);
}

TEST_F(RenderFixture, AMemoThatDoesNotFitShrinksAndStaysInsideItsBox)
{
    auto *memo = vcl::make<TppDrawText>();
    memo->setLeft(5000);
    memo->setTop(5000);
    memo->setWidth(60000);
    memo->setIsMemo(true);
    memo->setWordWrap(true);
    memo->Font()->setSize(12);
    vcl::StringList lines;
    lines.addStrings({QStringLiteral("第一行 one"), QStringLiteral("第二行 two"), QStringLiteral("第三行 three")});
    // The lines are handed over already broken, so what is tested is how the device fits them into
    // the height and not the wrapping itself.
    memo->SetWrappedText(&lines);
    // Two and a half lines of a 12-point font.
    memo->setHeight(int(2.5 * 12 * 25400 / 72 * 1.15));
    memo->setTransparent(true);
    page->AddDrawCommand(memo);
    show();
    const QRect r = drawRect(0);
    const QImage &bitmap = device->Bitmap();
    // Counts the dark pixels between two rows over the width of the box; aBottom itself is left
    // out.
    auto darkRows = [&](int aTop, int aBottom) {
        int dark = 0;
        for (int y = aTop; y < aBottom; ++y)
            for (int x = r.left(); x < r.left() + r.width(); ++x)
                dark += qGray(bitmap.pixel(x, y)) < 128;
        return dark;
    };
    const int bottom = r.top() + r.height();
    // The height set is 2.5 * 12 * 25400 / 72 * 1.15 = 12170 thousandths, about 46 pixels, and its
    // last quarter about 11 rows. Three lines of full size need more than that, so ink here
    // together with none below means that the lines moved closer or became smaller.
    EXPECT_GT(darkRows(bottom - r.height() / 4, bottom), 0) << "the third line is drawn";
    // `bottom` is already the first row outside the box; starting one further down leaves a pixel
    // of tolerance for the edges of the glyphs.
    EXPECT_EQ(darkRows(bottom + 1, bottom + 20), 0) << "nothing spills below the box";
}

/// The box of dark pixels inside `aRect` of `aImage`; empty when there are none.
QRect inkBox(const QImage &aImage, const QRect &aRect)
{
    // A default QRect is null, and uniting it with the first dark pixel gives just that pixel, so
    // no start value is needed. The area searched has to lie inside the image, as QImage::pixel
    // takes only valid positions.
    QRect ink;
    for (int y = aRect.top(); y < aRect.top() + aRect.height(); ++y)
        for (int x = aRect.left(); x < aRect.left() + aRect.width(); ++x)
            if (qGray(aImage.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

struct AlignCase
{
    const char *name;
    TppTextAlignment alignment;
};
const AlignCase kAligns[] = {{"Left", taLeftJustified}, {"Right", taRightJustified}, {"Centred", taCentered}};
void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.name; }

class TextAlignment : public RenderFixture, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheLineInItsBox)
{
    auto *text = vcl::make<TppDrawText>();
    text->setLeft(5000);
    text->setTop(5000);
    text->setWidth(80000);
    text->setHeight(8000);
    // Ms have upright stems close to both sides of the glyph, so the gaps measured below are
    // nearly those of the line itself.
    text->setText(QStringLiteral("MMMM"));
    text->SetTextAlignment(GetParam().alignment);
    page->AddDrawCommand(text);
    show();
    const QRect r = drawRect(0);
    const QRect ink = inkBox(device->Bitmap(), r);
    ASSERT_FALSE(ink.isEmpty());
    const int leftGap = ink.left() - r.left();
    // Both gaps count the free columns between ink and box, and both are 0 when they touch. The
    // last column of the box is left + width - 1.
    const int rightGap = r.left() + r.width() - 1 - ink.right();
    switch (GetParam().alignment) {
    case taLeftJustified:
        EXPECT_LE(leftGap, 3);
        break;
    case taRightJustified:
        EXPECT_LE(rightGap, 3);
        break;
    // Centred has no fixed gap to expect, since the width depends on the font; the two gaps only
    // have to be equal, to within 3 pixels.
    default:
        EXPECT_NEAR(leftGap, rightGap, 3);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenDevice, TextAlignment, ::testing::ValuesIn(kAligns),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(RenderFixture, AShapeFillsWithItsBrushInsideItsPen)
{
    auto *shape = vcl::make<TppDrawShape>();
    shape->setLeft(10000);
    shape->setTop(10000);
    shape->setWidth(20000);
    shape->setHeight(10000);
    shape->Brush()->setColor(vcl::clRed);
    shape->Pen()->setWidth(0); // a zero-width pen still draws one pixel
    page->AddDrawCommand(shape);
    show();
    const QRect r = drawRect(0);
    const QImage &bitmap = device->Bitmap();
    // The row 5 pixels down keeps clear of the corners. Across it come one black pixel, the red
    // inside, one black pixel as the last column, and then white paper.
    EXPECT_EQ(at(bitmap, r.left(), r.top() + 5), vcl::clBlack);
    EXPECT_EQ(at(bitmap, r.left() + 1, r.top() + 5), vcl::clRed);
    EXPECT_EQ(at(bitmap, r.left() + r.width() - 1, r.top() + 5), vcl::clBlack);
    EXPECT_EQ(at(bitmap, r.left() + r.width(), r.top() + 5), vcl::clWhite);
}

struct ImageCase
{
    const char *name;
    // directDraw picks the way the picture is drawn; the cases that differ only in it expect the
    // same pixels.
    bool directDraw, stretch, center;
    QPoint red;   // offsets from the box's top left that show the picture
    QPoint white; // and that do not
};
const ImageCase kImages[] = {
    {"StretchedFillsTheBox", false, true, false, {35, 35}, {-1, -1}},
    {"StretchedDirectlyFillsTheBox", true, true, false, {35, 35}, {-1, -1}},
    {"AtItsOwnSizeTopLeft", false, false, false, {1, 1}, {10, 10}},
    {"CentredAtItsOwnSize", false, false, true, {18, 18}, {1, 1}},
    {"DirectlyCentredAtItsOwnSize", true, false, true, {18, 18}, {1, 1}},
};
void PrintTo(const ImageCase &c, std::ostream *os) { *os << c.name; }

class ImageModes : public RenderFixture, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageModes, PlaceThePictureInItsBox)
{
    const ImageCase &c = GetParam();
    // 4 by 4 pixels in a box of 38. Centred it covers (38 - 4) / 2 = 17 to 20, so 18 is red and 1
    // is white; at the top left it covers 0 to 3, so 1 is red and 10 white; stretched, it still
    // shows at 35.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto *bitmap = vcl::make<vcl::Bitmap>();
    bitmap->setImage(red);
    auto *image = vcl::make<TppDrawImage>();
    image->setLeft(10000);
    image->setTop(10000);
    image->setWidth(10000); // 38 pixels
    image->setHeight(10000);
    image->Picture()->setGraphicObject(bitmap);
    // Freed before the page is drawn, so the command's picture has to manage without this object
    // from here on.
    bitmap->free();
    image->setDirectDraw(c.directDraw);
    image->setStretch(c.stretch);
    image->setCenter(c.center);
    page->AddDrawCommand(image);
    show();
    const QRect r = drawRect(0);
    EXPECT_EQ(at(device->Bitmap(), r.left() + c.red.x(), r.top() + c.red.y()), vcl::clRed);
    EXPECT_EQ(at(device->Bitmap(), r.left() + c.white.x(), r.top() + c.white.y()), vcl::clWhite);
}

INSTANTIATE_TEST_SUITE_P(ScreenDevice, ImageModes, ::testing::ValuesIn(kImages),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(RenderFixture, ABarCodeDrawsItsBarsAtTheSymbolsSize)
{
    auto *barCode = vcl::make<TppDrawBarCode>();
    barCode->setLeft(10000);
    barCode->setTop(10000);
    // 1 mm is about 4 pixels, far too little for the symbol. The size set here has to give way to
    // the one the bars need.
    barCode->setWidth(1000);
    barCode->setHeight(1000);
    barCode->SetBarCodeType(bcCode39);
    barCode->SetData(QStringLiteral("123"));
    barCode->SetBarWidth(330);
    barCode->SetWideBarRatio(3.0f);
    page->AddDrawCommand(barCode);
    show();
    const QRect r = drawRect(0);
    EXPECT_GT(r.width(), 40) << "the command took the symbol's width";
    const QRect ink = inkBox(device->Bitmap(), r);
    EXPECT_FALSE(ink.isEmpty());
    // Ink over more than half the width shows that the bars spread across the symbol and are not
    // one stroke at its edge.
    EXPECT_GT(ink.width(), r.width() / 2);
}

TEST_F(RenderFixture, ARichTextDrawsItsLinesInsideItsZoomedBox)
{
    auto *richText = vcl::make<TppDrawRichText>();
    richText->setLeft(10000);
    richText->setTop(10000);
    richText->setWidth(80000);
    richText->setHeight(20000);
    richText->setTransparent(true);
    // RTF gives font sizes in half-points, so fs48 is 24 points, or 32 pixels, which has room in a
    // box 20 mm high.
    richText->RichTextStream()->setBytes(testsupport::kRtfHeader + "\\fs48 Folionex \\'d6\\'d0\\'ce\\'c4\\par}");
    page->AddDrawCommand(richText);
    show();
    const QRect r = drawRect(0);
    ASSERT_GT(r.width(), 0);
    // The search goes 20 pixels beyond the box on each side, or ink outside it would go unseen. It
    // still ends short of the page's frame, which is dark and would count as ink: the area begins
    // near column 42 and the frame is at 24.
    const QRect ink = inkBox(device->Bitmap(), r.adjusted(-20, -20, 20, 20));
    EXPECT_FALSE(ink.isEmpty()) << "the text is drawn";
    EXPECT_TRUE(r.contains(ink)) << "and stays inside its box";
}

// A two-pass report counts its pages in a first pass: the page on show learns the count and
// draws its page-count text again, on its background, over the old value.
TEST_F(RenderFixture, APageCountArrivingLaterIsRedrawnOverTheOldText)
{
    showPageCountAt(5000);
    const QRect r = drawRect(0);
    // The corner of the box is clear of the digit and so tells the background: white while the
    // text is transparent, yellow once it was redrawn.
    EXPECT_EQ(at(device->Bitmap(), r.left(), r.top()), vcl::clWhite);

    countArrivesAndJobEnds();
    // Taken from the device's page and not the fixture's, because the new count is written into
    // the device's copy.
    auto *shown = dynamic_cast<TppDrawVar *>(device->GetPage()->GetDrawCommand(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Text(), QStringLiteral("9"));
    EXPECT_TRUE(shown->Transparent()) << "drawn opaque only for the redraw";
    EXPECT_EQ(device->GetPage()->AbsolutePageCount(), 9);
    EXPECT_EQ(at(device->Bitmap(), r.left(), r.top()), vcl::clYellow);
}

TEST_F(RenderFixture, APageCountPastThePaperArrivingLaterIsDrawnNowhere)
{
    // 101000 is 1 mm to the right of the paper, which ends at 100000. The number would land on the
    // surround if it were redrawn there.
    showPageCountAt(101000);
    const QImage before = device->Bitmap();
    ASSERT_GT(before.width(), device->OriginX() + device->PageWidth() + 10) << "the desk shows beside the page";

    countArrivesAndJobEnds();
    EXPECT_EQ(device->GetPage()->AbsolutePageCount(), 9);
    // The count itself was taken on, yet no pixel of the whole bitmap may differ, the surround
    // included.
    EXPECT_EQ(device->Bitmap(), before) << "the new count shows beside the page";
}

// ---- the viewer with a report -------------------------------------------------------------------

/// A viewer of 400 × 300 pixels on the stand-in report.
class ViewerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        report = vcl::make<TViewerTestReport>();
        viewer = vcl::make<TppViewer>();
        // The size is given before the controls are made and the report is set, so the first
        // rendering already has a box of 400 by 300.
        viewer->Control()->resize(400, 300);
        viewer->Control()->show();
        viewer->CreateControls();
        // The hooks are bound before the report is set, so the counters miss nothing that setting
        // it sets off.
        viewer->OnPageChange.bind([this](vcl::Object *) { ++pageChanges; });
        viewer->OnPrintStateChange.bind([this](vcl::Object *) { ++printStates; });
        viewer->OnClick.bind([this](vcl::Object *) { ++viewerClicks; });
        viewer->SetReport(report);
    }
    void TearDown() override
    {
        // The viewer goes first, while its report still exists. The opposite order has a test of
        // its own further down.
        viewer->free();
        report->free();
    }
    /// What the preview does on showing: the report prints to its devices.
    void preview()
    {
        report->PrintToDevices();
        // Requests made by the job itself are dropped, so a test sees only those its own steps
        // cause.
        g.requests.clear();
    }
    QRect clickableRect() const
    {
        // Valid after preview() only, as the device has no page before it. The rectangle is in the
        // coordinates of the paint box, which the click tests use.
        return viewer->ScreenDevice()->GetPage()->GetClickableCommand(0)->GetDrawRect();
    }

    // As a member of the fixture it is there before SetUp begins and goes after TearDown has
    // ended, so it covers the making and freeing of both objects.
    StandInScope standIns;
    TViewerTestReport *report = nullptr;
    TppViewer *viewer = nullptr;
    int pageChanges = 0;
    int printStates = 0;
    int viewerClicks = 0;
};

TEST_F(ViewerFixture, ShowsTheFirstPageWithItsStatusOnceTheJobStarts)
{
    // Setting the report makes no pages yet; they start with PrintToDevices.
    EXPECT_FALSE(viewer->PagesStarted());
    preview();
    EXPECT_TRUE(viewer->PagesStarted());
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 1);
    // At least one, because how often the page change is told during a job is left open.
    EXPECT_GE(pageChanges, 1);
    EXPECT_EQ(printStates, 2); // started and ended
    EXPECT_FALSE(viewer->IsBusy());
    EXPECT_EQ(viewer->GetStatus(), ppLoadStr(18) + QStringLiteral(" 1"));
    EXPECT_TRUE(viewer->PaintBox()->isVisible());
    // The whole page fits the 400 × 300 box.
    EXPECT_EQ(viewer->ScreenDevice()->Bitmap().size(), viewer->ScrollBoxSize());
    EXPECT_EQ(viewer->ScrollBoxSize(), QSize(400, 300));
    // Commands are kept or skipped by their place on the paper in thousandths, not by the page's
    // size in pixels at this zoom: the text 20 mm in shows.
    const TppDrawCommand *text = viewer->ScreenDevice()->GetPage()->GetDrawCommand(0);
    EXPECT_FALSE(inkBox(viewer->ScreenDevice()->Bitmap(), text->GetDrawRect()).isEmpty());
}

TEST_F(ViewerFixture, PagingAsksOnlyForTheWantedPageAndNothingAtTheEnds)
{
    preview();
    viewer->PriorPage();
    EXPECT_TRUE(g.requests.isEmpty()) << "page 1 has no page before it";
    viewer->NextPage();
    // A request is noted as the kind of page setting, written as its number, then a colon and the
    // page. One entry means that page 2 alone was asked for.
    EXPECT_EQ(g.requests, QStringList{QStringLiteral("%1:2").arg(int(psSinglePage))});
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 2);
    viewer->LastPage();
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 3);
    // LastPage has just made requests of its own, which would hide whether the next calls add any.
    g.requests.clear();
    viewer->NextPage();
    viewer->LastPage();
    EXPECT_TRUE(g.requests.isEmpty()) << "the last page is on show";
    viewer->GotoPage(3);
    EXPECT_TRUE(g.requests.isEmpty());
    viewer->FirstPage();
    EXPECT_EQ(g.requests, QStringList{QStringLiteral("%1:1").arg(int(psFirstPage))});
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 1);
}

TEST_F(ViewerFixture, ZoomSettingsRenderAgainAndPercentagesAreKeptInRange)
{
    preview();
    viewer->SetZoomPercentage(400);
    // Percentages are kept between 1 and 250: 400 becomes 250, and 0 becomes 1 further down.
    // Setting one also switches the zoom setting to zsPercentage.
    EXPECT_EQ(viewer->ZoomPercentage(), 250);
    EXPECT_EQ(viewer->ZoomSetting(), zsPercentage);
    EXPECT_EQ(viewer->GetCalculatedZoom(), 250);
    // Bigger than the box: both bars, from the top left.
    EXPECT_EQ(viewer->ScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(viewer->ScrollBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    viewer->Scroll(1);
    // A step is one whole box: 1 goes down by its height of 300 and 3 goes right by its width of
    // 400. 0 goes up again and stops at the top.
    EXPECT_EQ(viewer->ScrollBox()->verticalScrollBar()->value(), 300);
    viewer->Scroll(3);
    EXPECT_EQ(viewer->ScrollBox()->horizontalScrollBar()->value(), 400);
    viewer->Scroll(0);
    EXPECT_EQ(viewer->ScrollBox()->verticalScrollBar()->value(), 0);

    viewer->SetZoomPercentage(0);
    EXPECT_EQ(viewer->ZoomPercentage(), 1);
    viewer->SetZoomSetting(zsPageWidth);
    // The page width leaves 14 pixels for the vertical bar, so the page fits across and the
    // horizontal bar is switched off.
    EXPECT_EQ(viewer->ScreenDevice()->Bitmap().width(), 400 - 14);
    EXPECT_EQ(viewer->ScrollBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    viewer->SetZoomSetting(zsWholePage);
    // The whole page leaves 12 pixels above and 12 below it: 300 - 24 = 276.
    EXPECT_EQ(viewer->ScreenDevice()->PageHeight(), 300 - 24);
}

TEST_F(ViewerFixture, AResizeRendersAgainAndTellsThePageChanged)
{
    preview();
    const int before = pageChanges;
    viewer->Control()->resize(500, 360);
    EXPECT_GT(pageChanges, before);
    // The whole-page setting makes the bitmap as large as the box, so its size shows that the page
    // was rendered for the new one.
    EXPECT_EQ(viewer->ScreenDevice()->Bitmap().size(), QSize(500, 360));
}

TEST_F(ViewerFixture, AClickOnAClickableCommandFiresItsHookAndTheViewersClick)
{
    preview();
    const QRect r = clickableRect();
    viewer->PaintBoxClick(r.center());
    EXPECT_EQ(g.clicks, 1);
    EXPECT_EQ(viewerClicks, 1);
    EXPECT_TRUE(g.requests.isEmpty());
    // Edges count as inside; beyond them nothing is hit but the viewer's own click still fires.
    viewer->PaintBoxClick(QPoint(r.left() + r.width(), r.top() + r.height()));
    // The point clicked is left + width and top + height, one pixel past the rectangle's last, and
    // it still counts as a hit.
    EXPECT_EQ(g.clicks, 2);
    viewer->PaintBoxClick(QPoint(r.left() - 1, r.top()));
    EXPECT_EQ(g.clicks, 2);
    // The three clicks each reached the viewer's own hook, the one that hit no command included.
    EXPECT_EQ(viewerClicks, 3);
}

TEST_F(ViewerFixture, AMouseClickOnThePaintBoxIsADrillDownClick)
{
    preview();
    const QPointF pos = clickableRect().center();
    // Sent straight to the paint box, with the position in its own coordinates. It takes the press
    // and the release together to make one click, which is why the counts below are 1 and not 2.
    QMouseEvent press(QEvent::MouseButtonPress, pos, viewer->PaintBox()->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, viewer->PaintBox()->mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer->PaintBox(), &press);
    QCoreApplication::sendEvent(viewer->PaintBox(), &release);
    EXPECT_EQ(g.clicks, 1);
    EXPECT_EQ(viewerClicks, 1);
}

TEST_F(ViewerFixture, ThePanelsMouseEventsFireFromTheMouseOnThePage)
{
    preview();
    QStringList events;
    viewer->OnMouseDown.bind([&](vcl::Object *aSender, vcl::MouseButton aButton, vcl::ShiftState aShift, int aX, int aY) {
        EXPECT_EQ(aSender, viewer);
        // Each event becomes one string, so a single list keeps them all. "down 0 1 10,20" is the
        // left button (0), Shift held (1) and the position.
        events << QStringLiteral("down %1 %2 %3,%4").arg(int(aButton)).arg(aShift.contains(vcl::ssShift)).arg(aX).arg(aY);
    });
    viewer->OnMouseUp.bind([&](vcl::Object *, vcl::MouseButton aButton, vcl::ShiftState, int aX, int aY) {
        events << QStringLiteral("up %1 %2,%3").arg(int(aButton)).arg(aX).arg(aY);
    });
    viewer->OnMouseMove.bind([&](vcl::Object *, vcl::ShiftState aShift, int aX, int aY) {
        events << QStringLiteral("move %1 %2,%3").arg(aShift.contains(vcl::ssCtrl)).arg(aX).arg(aY);
    });
    viewer->OnDblClick.bind([&](vcl::Object *) { events << QStringLiteral("double"); });
    viewer->OnClick.bind([&](vcl::Object *) { events << QStringLiteral("click"); });
    QWidget *box = viewer->PaintBox();
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), box->mapToGlobal(QPointF(30, 40)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(11, 21));
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(12, 22));
    ASSERT_GE(events.size(), 8) << events.join(u'|').toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("down 0 1 10,20"))) << events.join(u'|').toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("up 0 10,20")));
    EXPECT_TRUE(events.contains(QStringLiteral("down 1 0 11,21")));
    EXPECT_TRUE(events.contains(QStringLiteral("up 1 11,21")));
    EXPECT_TRUE(events.contains(QStringLiteral("double")));
    // The list holds whole entries, so "double" is not counted here. Neither the right click nor
    // the double click may add a second "click".
    EXPECT_EQ(events.count(QStringLiteral("click")), 1) << "a left click only";
    // Only the start is compared: a move without Ctrl has to have come, and its position is left
    // open.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const QString &e) { return e.startsWith(QStringLiteral("move 0 ")); }));
}

TEST_F(ViewerFixture, ADragOverThePageAsksTheHandlerAndADropFires)
{
    preview();
    QWidget *box = viewer->PaintBox();
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    EXPECT_FALSE(enter.isAccepted()) << "nothing may be dropped without a handler";
    QList<int> states;
    bool answer = false;
    viewer->OnDragOver.bind([&](vcl::Object *, vcl::Object *aSource, int aX, int aY, vcl::DragState aState, bool &aAccept) {
        // The drag consists of bare Qt events with text in them, so there is no source object to
        // name.
        EXPECT_EQ(aSource, nullptr);
        EXPECT_EQ(QPoint(aX, aY), QPoint(5, 6));
        states << int(aState);
        // The handler decides through this reference, and the test turns the answer round between
        // two otherwise equal drags.
        aAccept = answer;
    });
    QPoint dropped;
    viewer->OnDragDrop.bind([&](vcl::Object *, vcl::Object *, int aX, int aY) { dropped = QPoint(aX, aY); });
    QDragEnterEvent refused(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &refused);
    EXPECT_FALSE(refused.isAccepted());
    answer = true;
    QDragEnterEvent accepted(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    QDragMoveEvent move(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(7, 8), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    // The first drag came before a handler was bound and left no entry. The refused one, the
    // accepted one and the move make three; the drop goes to OnDragDrop instead.
    EXPECT_EQ(states, (QList<int>{vcl::dsDragEnter, vcl::dsDragEnter, vcl::dsDragMove}));
    EXPECT_EQ(dropped, QPoint(7, 8));
}

TEST_F(ViewerFixture, AlignedToItsParentTheViewerFollowsItAndSaysItWasResized)
{
    QWidget host;
    host.resize(600, 400);
    host.show();
    int resizes = 0;
    viewer->OnResize.bind([&](vcl::Object *) { ++resizes; });
    viewer->Control()->setParent(&host);
    // Qt hides a widget when it gets a new parent, so it has to be shown again.
    viewer->Control()->show();
    viewer->SetAlign(vcl::alClient);
    EXPECT_EQ(viewer->Control()->geometry(), QRect(0, 0, 600, 400));
    host.resize(640, 420);
    EXPECT_EQ(viewer->Control()->geometry(), QRect(0, 0, 640, 420));
    viewer->SetAlign(vcl::alBottom);
    viewer->Control()->resize(640, 100);
    host.resize(700, 500);
    // At the bottom the panel keeps its height of 100 and takes the parent's width: its top is 500
    // - 100 = 400.
    EXPECT_EQ(viewer->Control()->geometry(), QRect(0, 400, 700, 100));
    EXPECT_GE(resizes, 3);
    // The host is a local and would delete its child widgets when it goes out of scope. The
    // control belongs to the viewer, which TearDown frees, so it is taken out first. The other
    // tests with a host end the same way.
    viewer->Control()->setParent(nullptr);
}

TEST_F(ViewerFixture, ABevelAndABorderFrameThePageInside)
{
    preview();
    EXPECT_EQ(viewer->ScrollBox()->geometry(), QRect(0, 0, 400, 300)) << "no frame by default";
    viewer->SetBorderStyle(vcl::pbsSingle);
    viewer->SetBevelOuter(vcl::bvRaised);
    viewer->SetBevelInner(vcl::bvLowered);
    viewer->SetBevelWidth(2);
    viewer->SetBorderWidth(3);
    // Layout and painting wait for the event loop, so the events are worked off before sizes and
    // pixels are read.
    QApplication::processEvents();
    const QPalette palette = viewer->Control()->palette();
    // A 3D viewer's single border is a sunken edge two pixels wide.
    ASSERT_TRUE(viewer->Ctl3D());
    // From the outside in: the border's edge 2, the outer bevel 2, the border width 3 and the
    // inner bevel 2, together 9. The scroll box loses that on both sides: 400 - 18 = 382 and 300 -
    // 18 = 282.
    EXPECT_EQ(viewer->FrameWidth(), 2 + 2 + 3 + 2);
    EXPECT_EQ(viewer->ScrollBox()->geometry(), QRect(9, 9, 382, 282));
    const QImage sunken = viewer->Control()->grab().toImage();
    // Row 150 is halfway down, away from the corners where two edges meet.
    EXPECT_EQ(QColor(sunken.pixel(0, 150)).rgb(), palette.color(QPalette::Dark).rgb()) << "the edge's shaded outside";
    EXPECT_EQ(QColor(sunken.pixel(1, 150)).rgb(), palette.color(QPalette::Shadow).rgb()) << "its dark inside";
    EXPECT_EQ(QColor(sunken.pixel(399, 150)).rgb(), palette.color(QPalette::Light).rgb()) << "its lit far side";
    EXPECT_EQ(QColor(sunken.pixel(2, 150)).rgb(), palette.color(QPalette::Light).rgb()) << "the raised bevel inside it";

    // A flat one draws a line.
    viewer->SetCtl3D(false);
    QApplication::processEvents();
    EXPECT_EQ(viewer->FrameWidth(), 1 + 2 + 3 + 2);
    EXPECT_EQ(viewer->ScrollBox()->geometry(), QRect(8, 8, 384, 284));
    const QImage shot = viewer->Control()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 150)).rgb(), palette.color(QPalette::WindowText).rgb()) << "the border line";
    EXPECT_EQ(QColor(shot.pixel(1, 150)).rgb(), palette.color(QPalette::Light).rgb()) << "the raised bevel's lit side";
    EXPECT_EQ(QColor(shot.pixel(398, 150)).rgb(), palette.color(QPalette::Dark).rgb()) << "its shaded side";
    // Column 6 is the first of the inner bevel: 1 for the line, 2 for the raised bevel and 3 for
    // the border width lie before it.
    EXPECT_EQ(QColor(shot.pixel(6, 150)).rgb(), palette.color(QPalette::Dark).rgb()) << "the lowered bevel's shaded side";
}

TEST(Viewer, WritesAndReadsItsPanelProperties)
{
    auto *viewer = readViewer("object ppViewer1: TppViewer\r\n"
                              "  Align = alClient\r\n"
                              "  Alignment = taLeftJustify\r\n"
                              "  Anchors = [akLeft, akRight, akBottom]\r\n"
                              "  BevelInner = bvLowered\r\n"
                              "  BevelOuter = bvRaised\r\n"
                              "  BevelWidth = 2\r\n"
                              "  BorderStyle = bsSingle\r\n"
                              "  BorderWidth = 4\r\n"
                              "  Ctl3D = False\r\n"
                              "  ShowHint = True\r\n"
                              "end\r\n");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Align(), vcl::alClient);
    EXPECT_EQ(viewer->Alignment(), taLeftJustify);
    EXPECT_EQ(viewer->Anchors(), (vcl::Anchors{vcl::akLeft, vcl::akRight, vcl::akBottom}));
    EXPECT_EQ(viewer->BevelInner(), vcl::bvLowered);
    EXPECT_EQ(viewer->BevelOuter(), vcl::bvRaised);
    EXPECT_EQ(viewer->BevelWidth(), 2);
    EXPECT_EQ(viewer->BorderStyle(), vcl::pbsSingle);
    EXPECT_EQ(viewer->BorderWidth(), 4);
    // A viewer's own settings no longer follow its parent's.
    EXPECT_FALSE(viewer->Ctl3D());
    EXPECT_FALSE(viewer->ParentCtl3D());
    EXPECT_TRUE(viewer->ShowHint());
    EXPECT_FALSE(viewer->ParentShowHint());
    vcl::MemoryStream out;
    {
        // The writer lives in a block of its own, so its destructor has run before the stream is
        // rewound and read.
        vcl::Writer writer(out);
        writer.writeRootComponent(viewer);
    }
    out.setPosition(0);
    vcl::MemoryStream back;
    vcl::objectBinaryToText(out, back);
    const QString written = QString::fromLatin1(back.bytes());
    for (const char *line : {"Align = alClient", "Alignment = taLeftJustify", "Anchors = [akLeft, akRight, akBottom]",
                             "BevelInner = bvLowered", "BorderStyle = bsSingle", "Ctl3D = False", "ParentCtl3D = False",
                             "ParentShowHint = False", "ShowHint = True"})
        EXPECT_TRUE(written.contains(QLatin1String(line))) << line << "\n" << written.toStdString();
    viewer->free();
}

TEST(Viewer, OwnHintAndCtl3DSettingsAreWrittenAlsoAtTheUsualValues)
{
    auto *viewer = readViewer("object ppViewer1: TppViewer\r\n"
                              "  Ctl3D = True\r\n"
                              "  ShowHint = False\r\n"
                              "end\r\n");
    ASSERT_NE(viewer, nullptr);
    vcl::MemoryStream out;
    vcl::Writer(out).writeRootComponent(viewer);
    out.setPosition(0);
    vcl::MemoryStream back;
    vcl::objectBinaryToText(out, back);
    const QString written = QString::fromLatin1(back.bytes());
    // Own settings are written even at the value a parent would give, or they would follow the
    // parent again once read.
    for (const char *line : {"Ctl3D = True", "ParentCtl3D = False", "ShowHint = False", "ParentShowHint = False"})
        EXPECT_TRUE(written.contains(QLatin1String(line))) << line << "\n" << written.toStdString();
    // Following the parent again drops the viewer's own values, so the second text has nothing to
    // say about them.
    viewer->SetParentCtl3D(true);
    viewer->SetParentShowHint(true);
    vcl::MemoryStream again;
    vcl::Writer(again).writeRootComponent(viewer);
    again.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(again, text);
    const QString followed = QString::fromLatin1(text.bytes());
    // These are searched as parts of words, so "Ctl3D" rules out a ParentCtl3D line as well, and
    // "ShowHint" a ParentShowHint line.
    for (const char *name : {"Alignment", "Anchors", "Ctl3D", "ShowHint", "PopupMenu"})
        EXPECT_FALSE(followed.contains(QLatin1String(name))) << name << "\n" << followed.toStdString();
    viewer->free();
}

TEST(Viewer, NamesItsPopupMenuInItsForm)
{
    auto *form = vcl::make<vcl::Form>(nullptr);
    auto *menu = vcl::make<TppPopupMenu>(form);
    // The form text refers to the menu by name, so the menu has to be in the form under that name
    // before the viewer is read.
    menu->setName(QStringLiteral("ppPopupMenu1"));
    vcl::MemoryStream text("object ppViewer1: TppViewer\r\n"
                           "  PopupMenu = ppPopupMenu1\r\n"
                           "end\r\n");
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(text, binary);
    // readComponents reads a list, which ends with a zero byte. The text holds one object only, so
    // the end mark is added by hand.
    const char end = 0;
    binary.write(&end, 1);
    binary.setPosition(0);
    TppViewer *viewer = nullptr;
    vcl::Reader(binary).readComponents(form, nullptr, [&viewer](vcl::Component *c) {
        if (!viewer)
            viewer = dynamic_cast<TppViewer *>(c);
    });
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->PopupMenu(), menu);
    vcl::MemoryStream out;
    {
        vcl::Writer writer(out);
        // The menu is looked up by its name within the root, so the writer is told the form here.
        // The viewer is written as a component below it and not as the root.
        writer.setRoot(form);
        writer.writeSignature();
        writer.writeComponent(viewer);
    }
    out.setPosition(0);
    vcl::MemoryStream back;
    vcl::objectBinaryToText(out, back);
    EXPECT_TRUE(QString::fromLatin1(back.bytes()).contains(QLatin1String("PopupMenu = ppPopupMenu1")))
        << back.bytes().toStdString();
    // A menu that goes leaves no dangling reference behind.
    menu->free();
    EXPECT_EQ(viewer->PopupMenu(), nullptr);
    // The viewer was read with the form as its owner, so it goes with the form and is not freed
    // here.
    form->free();
}

// ---- the panel in its parent window --------------------------------------------------------------

struct AnchorCase
{
    const char *name;
    vcl::Anchors anchors;
    QRect after; // the panel at (100, 50, 200 x 100) once its 600 x 400 parent becomes 700 x 460
};

// The parent grows by 100 across and 60 down. Anchored on both sides, the panel takes up the
// growth, 200 + 100 = 300; anchored on the right only, it moves by it, 100 + 100 = 200.
const AnchorCase kAnchors[] = {
    {"TopLeftStays", {vcl::akLeft, vcl::akTop}, QRect(100, 50, 200, 100)},
    {"AllFourStretch", {vcl::akLeft, vcl::akTop, vcl::akRight, vcl::akBottom}, QRect(100, 50, 300, 160)},
    {"BottomRightMoves", {vcl::akRight, vcl::akBottom}, QRect(200, 110, 200, 100)},
    {"LeftRightStretchAcross", {vcl::akLeft, vcl::akTop, vcl::akRight}, QRect(100, 50, 300, 100)},
    // The centre keeps its share: 200 of 600 becomes 233 of 700, 100 of 400 becomes 115 of 460.
    {"NoneKeepsTheCentresShare", {}, QRect(133, 65, 200, 100)},
};

class ViewerAnchors : public ViewerFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(ViewerAnchors, KeepTheAnchoredEdgesWhenTheParentIsResized)
{
    QWidget host;
    host.resize(600, 400);
    host.show();
    viewer->Control()->setParent(&host);
    viewer->Control()->setGeometry(100, 50, 200, 100);
    viewer->Control()->show();
    // The distances to the parent's edges are those at this moment, so the geometry has to be set
    // before.
    viewer->SetAnchors(GetParam().anchors);
    host.resize(700, 460);
    EXPECT_EQ(viewer->Control()->geometry(), GetParam().after);
    // Back to the old size, back to the old place: nothing creeps on the way.
    host.resize(650, 430);
    // Through a size between, where the centre's share is no whole number: 200 of 600 is 216.67 of
    // 650. Working on from the last rounded place each time would gather such errors.
    host.resize(600, 400);
    EXPECT_EQ(viewer->Control()->geometry(), QRect(100, 50, 200, 100));
    viewer->Control()->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Viewer, ViewerAnchors, ::testing::ValuesIn(kAnchors),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ViewerFixture, AnAnchoredViewerTheHostMovesIsAnchoredFromItsNewPlace)
{
    QWidget host;
    host.resize(600, 400);
    host.show();
    viewer->Control()->setParent(&host);
    viewer->Control()->setGeometry(100, 50, 200, 100);
    viewer->Control()->show();
    viewer->SetAnchors({vcl::akTop, vcl::akRight});
    host.resize(700, 400);
    // The right edge was 600 - 300 = 300 from the parent's, and it stays so: 700 - 300 - 200 =
    // 200.
    EXPECT_EQ(viewer->Control()->geometry(), QRect(200, 50, 200, 100));
    viewer->Control()->move(10, 20);
    host.resize(750, 400);
    // After the move the gap on the right is 700 - 210 = 490, so the left edge becomes 750 - 490 -
    // 200 = 60. The old gap of 300 would have given 250.
    EXPECT_EQ(viewer->Control()->geometry(), QRect(60, 20, 200, 100));
    // Align wins over the anchors.
    viewer->SetAlign(vcl::alClient);
    host.resize(760, 410);
    EXPECT_EQ(viewer->Control()->geometry(), QRect(0, 0, 760, 410));
    viewer->Control()->setParent(nullptr);
}

TEST_F(ViewerFixture, ARightClickOnThePageOrItsFrameShowsThePopupMenu)
{
    preview();
    viewer->SetBorderWidth(6);
    QApplication::processEvents();
    QWindow *window = viewer->Control()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Through the window, as the user's click comes: the right press asks for the context menu.
    const auto rightClick = [&](QWidget *aWidget, QPoint aAt) {
        // The window takes positions relative to the viewer's control, so the point is mapped
        // there from the widget it is meant for.
        QTest::mouseClick(window, Qt::RightButton, {}, aWidget->mapTo(viewer->Control(), aAt));
        QCoreApplication::processEvents();
    };
    rightClick(viewer->PaintBox(), QPoint(30, 40));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu without a popup menu";

    auto *menu = vcl::make<TppPopupMenu>();
    menu->AddItem(0, QStringLiteral("Zoom"), 0, QStringLiteral("Zoom"));
    viewer->SetPopupMenu(menu);
    int downs = 0;
    viewer->OnMouseDown.bind([&](vcl::Object *, vcl::MouseButton aButton, vcl::ShiftState, int, int) {
        downs += aButton == vcl::mbRight;
    });
    // The second place is inside the 6 pixel border and so on the panel itself, outside the scroll
    // box.
    const std::pair<QWidget *, QPoint> places[] = {{viewer->PaintBox(), QPoint(30, 40)}, {viewer->Control(), QPoint(2, 2)}};
    for (const auto &[where, at] : places) {
        rightClick(where, at);
        QWidget *shown = QApplication::activePopupWidget();
        ASSERT_EQ(shown, static_cast<QWidget *>(menu->Menu())) << where->objectName().toStdString();
        EXPECT_EQ(shown->pos(), where->mapToGlobal(at)) << "at the mouse";
        // An open popup would take the next click and would also be found again in the next round,
        // so it is closed first.
        shown->close();
        QCoreApplication::processEvents();
    }
    // Two right clicks were made with the hook bound, but the one on the frame is no mouse event
    // of the page.
    EXPECT_EQ(downs, 1) << "the page's mouse event fires as well";
    viewer->SetPopupMenu(nullptr);
    menu->free();
}

TEST_F(ViewerFixture, FollowingItsParentTheViewerShowsHintsWhenTheParentDoes)
{
    preview();
    QWidget host;
    host.resize(600, 400);
    host.show();
    viewer->Control()->setParent(&host);
    viewer->Control()->show();
    // Each hover asks for a hint of its own, so that one still fading out does not count.
    int hovers = 0;
    const auto hintShows = [&] {
        const QString hint = QStringLiteral("第 %1 页").arg(++hovers);
        // The hint is set on the panel while the event goes to the paint box inside it: the hint
        // shown over the page is the panel's.
        viewer->Control()->setToolTip(hint);
        const QPoint at(30, 40);
        // Sent directly, so the test need not wait for the delay after which Qt asks for a tool
        // tip.
        QHelpEvent help(QEvent::ToolTip, at, viewer->PaintBox()->mapToGlobal(at));
        QApplication::sendEvent(viewer->PaintBox(), &help);
        return QToolTip::isVisible() && QToolTip::text() == hint;
    };
    ASSERT_TRUE(viewer->ParentShowHint());
    EXPECT_FALSE(hintShows()) << "a window without a hint setting leaves the viewer's own: off";
    // The viewer reads the parent's setting from a dynamic property of the widget, and a change of
    // it counts at once, without a new parent.
    host.setProperty("ShowHint", true);
    EXPECT_TRUE(hintShows());
    host.setProperty("ShowHint", false);
    EXPECT_FALSE(hintShows());
    // Its own setting ends the following.
    viewer->SetShowHint(true);
    EXPECT_FALSE(viewer->ParentShowHint());
    // An invalid QVariant removes the property. Setting it to false again is then a real change,
    // which would reach a viewer still following its parent.
    host.setProperty("ShowHint", QVariant());
    host.setProperty("ShowHint", false);
    EXPECT_TRUE(hintShows());
    viewer->SetParentShowHint(true);
    EXPECT_FALSE(hintShows());
    QToolTip::hideText();
    viewer->Control()->setParent(nullptr);
}

TEST_F(ViewerFixture, FollowingItsParentTheViewersBorderIsFlatWhereTheParentsIs)
{
    preview();
    viewer->SetBorderStyle(vcl::pbsSingle);
    QWidget host;
    host.setProperty("Ctl3D", false);
    host.resize(600, 400);
    QWidget frame(&host); // the parent's parent says it
    frame.resize(500, 350);
    host.show();
    viewer->Control()->setParent(&frame);
    viewer->Control()->resize(400, 300);
    viewer->Control()->show();
    QApplication::processEvents();
    EXPECT_FALSE(viewer->Ctl3D());
    // The setting was found two levels up, as the frame has none of its own. A flat border is 1
    // pixel wide, so 398 by 298 are left.
    EXPECT_EQ(viewer->ScrollBox()->geometry(), QRect(1, 1, 398, 298));
    // The nearer parent now has a setting of its own, and it wins over the host's, which is still
    // false.
    frame.setProperty("Ctl3D", true);
    QApplication::processEvents();
    EXPECT_TRUE(viewer->Ctl3D());
    EXPECT_EQ(viewer->ScrollBox()->geometry(), QRect(2, 2, 396, 296));
    const QImage shot = viewer->Control()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 150)).rgb(), viewer->Control()->palette().color(QPalette::Dark).rgb());
    viewer->Control()->setParent(nullptr);
}

TEST_F(ViewerFixture, AClickThatChangesThePageRegeneratesThePageOnShow)
{
    preview();
    // Makes the click's hook ask for the page to be drawn again, which AClickOnAClickableCommand
    // leaves off and therefore expects no request.
    g.redrawOnClick = true;
    viewer->PaintBoxClick(clickableRect().center());
    EXPECT_EQ(g.requests, QStringList{QStringLiteral("%1:1").arg(int(psSinglePage))});
    // The page now on show is the new one, and no wish to redraw is left open on it.
    EXPECT_FALSE(viewer->ScreenDevice()->GetPage()->GetClickableCommand(0)->RedrawPage());
}

TEST_F(ViewerFixture, TheMouseShowsAHandOverAClickableCommand)
{
    preview();
    viewer->PaintBoxMouseMove(clickableRect().center());
    EXPECT_EQ(viewer->PaintBox()->cursor().shape(), Qt::PointingHandCursor);
    // This point lies in the surround, where no command is, so the viewer's usual cursor has to
    // come back.
    viewer->PaintBoxMouseMove(QPoint(1, 1));
    EXPECT_EQ(viewer->PaintBox()->cursor().shape(), viewer->BaseCursor());
}

// A clickable command on page 1 that the screen does not show where the user clicks: one beginning
// past the paper's right edge or its bottom (the page draws nothing of it), one past the paper
// carrying the rectangle another device gave it, one reaching past the right edge clicked on the
// desk beside the paper. A real click there opens nothing; the box the page shows still opens.
enum class ClickAt { ViewCorner, PaperCorner, DeskBesideTheCommand };
struct UnshownCase
{
    const char *name;
    // 1000 starts 1 mm past the edge. -10000 starts 10 mm before it, so a box 50 mm wide reaches
    // 40 mm beyond the paper.
    int fromRight;  // the command's left, from the paper's right edge (mm thousandths)
    int fromBottom; // its top, from the paper's bottom
    // The command comes with a huge draw rectangle already set, as if drawn before on another
    // device. It would take in every point of the view if the screen trusted it.
    bool drawnElsewhere;
    ClickAt at;
};
const UnshownCase kUnshown[] = {
    {"BeginsPastTheRightEdge", 1000, -200000, false, ClickAt::ViewCorner},
    {"BeginsPastTheBottom", -150000, 1000, false, ClickAt::ViewCorner},
    {"PastThePaperWithAnotherDevicesRectangle", 1000, -200000, true, ClickAt::PaperCorner},
    {"ReachingPastTheRightEdge", -10000, -200000, false, ClickAt::DeskBesideTheCommand},
};

class UnshownClickable : public ViewerFixture, public ::testing::WithParamInterface<UnshownCase> {};

TEST_P(UnshownClickable, AClickWhereThePageShowsNothingOfItOpensNothing)
{
    const UnshownCase &c = GetParam();
    int unshownClicks = 0;
    TppDrawCommand *unshown = nullptr;
    report->fill = [&](int aPageNo, TppPage *aPage) {
        // The usual page comes first, so its own clickable box stays number 0, which
        // clickableRect() relies on.
        report->fillPage(aPageNo, aPage);
        if (aPageNo != 1)
            return;
        auto *box = vcl::make<TppDrawShape>();
        box->setLeft(aPage->PageDef()->mmWidth() + c.fromRight);
        box->setTop(aPage->PageDef()->mmHeight() + c.fromBottom);
        box->setWidth(50000);
        box->setHeight(10000);
        box->setClickable(true);
        box->SetOnClick(report, [&](vcl::Component *, TppDrawCommand *) { ++unshownClicks; });
        if (c.drawnElsewhere)
            box->SetDrawRect(QRect(0, 0, 100000, 100000));
        aPage->AddDrawCommand(box);
    };
    // A border puts the view's corner inside the window, where the mouse reaches it.
    viewer->SetBorderWidth(6);
    preview();
    TppScreenDevice *device = viewer->ScreenDevice();
    TppPage *page = device->GetPage();
    // The device shows a copy of the page, so the command added above is not the one on show; it
    // is found again by its left edge.
    for (int i = 0; i < page->GetClickableCommandCount(); ++i)
        if (page->GetClickableCommand(i)->Left() == page->PageDef()->mmWidth() + c.fromRight)
            unshown = page->GetClickableCommand(i);
    ASSERT_NE(unshown, nullptr);
    QPoint where;
    switch (c.at) {
    // A command that was never drawn may have an empty rectangle at 0,0. Edges count as inside, so
    // the corner of the view is the point where it could be hit by mistake.
    case ClickAt::ViewCorner:
        where = QPoint(0, 0);
        break;
    case ClickAt::PaperCorner:
        where = QPoint(device->OriginX() + 1, device->OriginY() + 1);
        break;
    // Two pixels to the right of the paper, at the height of the command: inside its full width,
    // but on the part that is cut off.
    case ClickAt::DeskBesideTheCommand:
        where = QPoint(device->OriginX() + device->PageWidth() + 2, unshown->GetDrawRect().center().y());
        ASSERT_LT(where.x(), device->Bitmap().width());
        ASSERT_EQ(at(device->Bitmap(), where.x(), where.y()), btnFace()) << "the desk shows beside the paper";
        break;
    }
    // Through the window, as the user's click comes.
    QWindow *window = viewer->Control()->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto click = [&](QPoint aAt) {
        QTest::mouseClick(window, Qt::LeftButton, {}, viewer->PaintBox()->mapTo(viewer->Control(), aAt));
    };
    click(where);
    EXPECT_EQ(unshownClicks, 0);
    // Without this check the zero above could also mean that the click never arrived.
    EXPECT_EQ(viewerClicks, 1) << "the click reached the page";
    click(clickableRect().center());
    EXPECT_EQ(g.clicks, 1) << "the box the page shows opens";
    EXPECT_EQ(unshownClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Viewer, UnshownClickable, ::testing::ValuesIn(kUnshown),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ViewerFixture, PrintingWithoutAPageOnShowOffersPageOne)
{
    // Page 7 is no page on show, as no preview has run; printing has to start from page 1 and not
    // from this leftover.
    report->setCurrentPage(7);
    viewer->Print();
    EXPECT_EQ(report->CurrentPage(), 1);
    EXPECT_EQ(g.printed, 3);
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
}

TEST_F(ViewerFixture, AfterAPrintThePreviewKeepsItsPageAndPagesOn)
{
    preview();
    viewer->NextPage();
    report->setShowAutoSearchDialog(true);
    viewer->Print();
    // The page on show is handed to the report as its current page, while all 3 pages were
    // printed.
    EXPECT_EQ(report->CurrentPage(), 2);
    EXPECT_EQ(g.printed, 3);
    // It was switched on just before the print, and has to be found as it was afterwards.
    EXPECT_TRUE(report->ShowAutoSearchDialog());
    // The screen device has to be attached to the report's publisher after the print, or the
    // paging below would bring no page.
    EXPECT_EQ(viewer->ScreenDevice()->Publisher(), report->Publisher());
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 2) << "the printer setup did not change";
    viewer->NextPage();
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 3);
}

TEST_F(ViewerFixture, AfterAFailedPrintThePreviewIsAttachedAgainAndPages)
{
    preview();
    g.failPrint = true;
    // The error goes on to the caller, and the preview still has to be put back on the way.
    EXPECT_THROW(viewer->Print(), EPrintError);
    // Reset before paging, so that the pages made below do not fail as well.
    g.failPrint = false;
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
    EXPECT_EQ(viewer->ScreenDevice()->Publisher(), report->Publisher());
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 1);
    viewer->NextPage();
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 2);
}

TEST_F(ViewerFixture, WithoutAPrinterDevicePrintingFailsAndThePreviewStays)
{
    preview();
    // Every device class but the screen's leaves for the test, and comes back in its order.
    const QList<TppDeviceClassEntry> saved = ppGetDeviceClasses();
    // The loop runs over the saved copy, since the list of classes itself shrinks with each step.
    for (const TppDeviceClassEntry &e : saved)
        ppUnRegisterDeviceClass(e.Class);
    ppRegisterDeviceClass<TppScreenDevice>();
    // EXPECT and not ASSERT: a failure here must not leave the test before the classes are
    // registered again, as all later tests share them.
    EXPECT_THROW(viewer->Print(), EPrintError);
    // The saved list contains the screen device too. It is taken out first, so that it comes back
    // once and in its old place.
    ppUnRegisterDeviceClass(&TppScreenDevice::staticClassInfo());
    for (const TppDeviceClassEntry &e : saved)
        ppRegisterDeviceClass(e.Class, e.DeviceName);
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
    EXPECT_EQ(report->PreviewForm(), nullptr);
    EXPECT_EQ(viewer->ScreenDevice()->Publisher(), report->Publisher());
    viewer->NextPage();
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 2);
}

TEST_F(ViewerFixture, AConfirmedAutoSearchMakesThePagesAgainFromTheFirst)
{
    preview();
    viewer->NextPage();
    report->autoSearchAnswer = false;
    // NextPage has just asked for page 2; the list is emptied so that it shows what the dialog
    // alone causes.
    g.requests.clear();
    viewer->DisplayAutoSearchDialog();
    EXPECT_EQ(g.autoSearchDialogs, 1);
    EXPECT_TRUE(g.requests.isEmpty()) << "a cancelled dialog changes nothing";
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 2);
    report->autoSearchAnswer = true;
    viewer->DisplayAutoSearchDialog();
    // A confirmed search can change which pages there are, so the request is for the first page
    // and not for page 2, which was on show.
    EXPECT_EQ(g.requests, QStringList{QStringLiteral("%1:1").arg(int(psFirstPage))});
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 1);
}

TEST_F(ViewerFixture, AReportThatGoesTakesThePreviewWithIt)
{
    preview();
    report->free();
    report = nullptr;
    // The viewer must have let go of the report by itself, both here and in its device, since
    // nothing told it beforehand.
    EXPECT_EQ(viewer->Report(), nullptr);
    EXPECT_EQ(viewer->ScreenDevice()->Publisher(), nullptr);
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 0);
    viewer->NextPage(); // nothing to page
    // TearDown frees a report in any case, so it is given a new one.
    report = vcl::make<TViewerTestReport>();
}

TEST_F(ViewerFixture, ACancelledJobBlocksPagingUntilReset)
{
    // Set before the preview, so that there are pages after the first and only the cancelling can
    // keep NextPage from asking for one.
    report->pageCount = 5;
    preview();
    viewer->ScreenDevice()->CancelJob();
    EXPECT_EQ(viewer->GetStatus(), ppLoadStr(18) + QStringLiteral(" 1"));
    viewer->NextPage();
    EXPECT_TRUE(g.requests.isEmpty());
    // Making the report again lifts the block and starts from page 1, after which paging works as
    // before.
    viewer->RegenerateReport();
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 1);
    viewer->NextPage();
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 2);
}

} // namespace

// tests/platform/CanvasTest.cpp
// The pixel rules of the canvas on an 8-bit image without antialiasing: where lines end, what a
// rectangle covers, tab stops from an origin, justified text, and font size against height.
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"

#include "tests/support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A white 24 × 24 grey image and its canvas.
struct Sheet
{
    // Declared before the canvas, so it is destroyed after it: the canvas draws into this image
    // through the pointer set in the constructor.
    QImage image{24, 24, QImage::Format_Grayscale8};
    vcl::Canvas canvas;
    Sheet()
    {
        image.fill(Qt::white);
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    }
    /// Pixels of row y (or column x when `column`) darker than mid grey, as a string of 0/1.
    std::string row(int y, int from = 0, int to = 12)
    {
        // The pixels are read straight from the image, not through the canvas, so the canvas is
        // flushed first.
        canvas.flush();
        std::string s;
        for (int x = from; x < to; ++x)
            s += qGray(image.pixel(x, y)) < 128 ? '1' : '0';
        // Character i stands for pixel from + i, so the index equals x only when from is 0. With
        // the default range, pixels 12 to 23 are not looked at. A grey of exactly 128 is not below
        // 128 and reads as 0.
        return s;
    }
    std::string column(int x, int from = 0, int to = 12)
    {
        canvas.flush();
        std::string s;
        for (int y = from; y < to; ++y)
            s += qGray(image.pixel(x, y)) < 128 ? '1' : '0';
        return s;
    }
    bool dark(int x, int y)
    {
        canvas.flush();
        return qGray(image.pixel(x, y)) < 128;
    }
};

// One line from a start to an end point, with the twelve pixels expected along it. The expected
// string has to be as long as the default range of row() and column().
struct LineCase
{
    const char *name;
    QPoint from, to;
    bool vertical;
    int at; // the row (or column) looked at
    const char *expected;
};
// A line covers its start but not its end. From x 2 to 6 the pixels 2 to 5 are painted; from 6 to
// 2 they are 6 down to 3. Both are four pixels long, but shifted by one, so swapping the end
// points changes the picture.
const LineCase kLines[] = {
    {"RightwardLeavesOutX6", {2, 3}, {6, 3}, false, 3, "001111000000"},
    {"LeftwardLeavesOutX2", {6, 3}, {2, 3}, false, 3, "000111100000"},
    {"DownwardLeavesOutY6", {4, 2}, {4, 6}, true, 4, "001111000000"},
    {"UpwardLeavesOutY2", {4, 6}, {4, 2}, true, 4, "000111100000"},
    {"OnePixelLong", {5, 5}, {6, 5}, false, 5, "000001000000"},
    {"ZeroLengthDrawsNothing", {5, 5}, {5, 5}, false, 5, "000000000000"},
};
class LineTo : public ::testing::TestWithParam<LineCase> {};
TEST_P(LineTo, LeavesOutTheEndPoint)
{
    const LineCase &c = GetParam();
    Sheet s;
    s.canvas.moveTo(c.from.x(), c.from.y());
    s.canvas.lineTo(c.to.x(), c.to.y());
    // For a vertical case c.at is an x and the string runs down the column; otherwise it is a y
    // and the string runs along the row.
    EXPECT_EQ(c.vertical ? s.column(c.at) : s.row(c.at), c.expected);
    // The pen moves to the end point although that pixel is not painted, so a following lineTo
    // would start there and cover it.
    EXPECT_EQ(s.canvas.penPos(), c.to);
}
// The case name becomes part of the test name, so it must be unique within the table and made of
// letters and digits, without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Canvas, LineTo, ::testing::ValuesIn(kLines), [](const auto &i) { return std::string(i.param.name); });

TEST(CanvasShapes, RectangleOutlineCoversLeftToRightMinusOneAndFillsInside)
{
    Sheet s;
    s.canvas.brush().color = vcl::clGray; // grey fill: dark enough to count
    // Right and bottom are exclusive: the outline runs over x 2 to 7 and y 2 to 5.
    s.canvas.rectangle(2, 2, 8, 6);
    EXPECT_EQ(s.row(2), "001111110000");  // top edge x 2..7
    EXPECT_EQ(s.row(5), "001111110000");  // bottom edge at b - 1
    EXPECT_EQ(s.row(6), "000000000000");  // nothing at b
    // The brush grey of 128 reads as 0 here, just like white paper. The exact levels below are
    // what tell a filled inside from an empty one.
    EXPECT_EQ(s.row(3), "001000010000");  // left and right edges, grey inside
    s.canvas.flush();
    EXPECT_EQ(qGray(s.image.pixel(2, 3)), 0);     // the pen
    EXPECT_EQ(qGray(s.image.pixel(4, 3)), 128);   // the brush
}

// Without a pen the same rectangle covers x 2 to 6 and y 2 to 4, where the outlined one reaches x
// 7 and y 5. The column and the row are lost at the right and the bottom; left and top still start
// at 2.
TEST(CanvasShapes, ClearPenFillsOnePixelLessOnEachSide)
{
    Sheet s;
    s.canvas.pen().style = vcl::psClear;
    s.canvas.brush().color = vcl::clBlack;
    s.canvas.rectangle(2, 2, 8, 6);
    EXPECT_EQ(s.row(2), "001111100000");
    EXPECT_EQ(s.column(2), "001110000000");
}

TEST(CanvasShapes, FillRectIsExclusiveAndFrameRectIsItsInnerEdge)
{
    Sheet s;
    s.canvas.brush().color = vcl::clBlack;
    // A QRect built from two points contains both of them, so this one is 3 wide and 2 high.
    // Passing the exclusive corner (4, 3) instead would fill one more row and column.
    s.canvas.fillRect(QRect(QPoint(1, 1), QPoint(3, 2))); // [1, 4) × [1, 3)
    EXPECT_EQ(s.row(1), "011100000000");
    EXPECT_EQ(s.row(3), "000000000000");

    // A second sheet keeps the filled rectangle above out of the rows checked below.
    Sheet f;
    f.canvas.brush().color = vcl::clBlack;
    // This constructor takes width and height, unlike the two-point one above. The frame lies
    // inside the rectangle, at x 2 and 6 and at y 2 and 5, and is drawn in the brush colour.
    f.canvas.frameRect(QRect(2, 2, 5, 4)); // [2, 7) × [2, 6)
    EXPECT_EQ(f.row(2), "001111100000");
    EXPECT_EQ(f.row(3), "001000100000");
    EXPECT_EQ(f.row(5), "001111100000");
    EXPECT_EQ(f.row(6), "000000000000");
}

TEST(CanvasShapes, FloodFillStopsAtTheBorderColour)
{
    Sheet s;
    // The clear brush leaves the inside white, which the flood fill below needs as the colour to
    // spread over.
    s.canvas.brush().style = vcl::bsClear;
    s.canvas.rectangle(2, 2, 8, 8); // black outline
    // The flood fill paints with the brush, so it has to be solid again before the call.
    s.canvas.brush().style = vcl::bsSolid;
    s.canvas.brush().color = vcl::clGray;
    // With fsSurface the colour names what is filled, not what stops it: the fill spreads from (4,
    // 4) over connected white and ends at the black outline. The outline covers 2 to 7 both ways,
    // so the inside is 3 to 6 and (6, 6) is its far corner.
    s.canvas.floodFill(4, 4, vcl::clWhite, vcl::fsSurface);
    s.canvas.flush();
    EXPECT_EQ(qGray(s.image.pixel(4, 4)), 128);
    EXPECT_EQ(qGray(s.image.pixel(6, 6)), 128);
    EXPECT_EQ(qGray(s.image.pixel(2, 4)), 0);    // the border stays
    EXPECT_EQ(qGray(s.image.pixel(10, 10)), 255); // outside stays
}

/// Text of full blocks in a monospaced face: each glyph fills its advance, so the pixels show
/// exactly where each word went.
struct BlockText : ::testing::Test
{
    QImage image{200, 30, QImage::Format_Grayscale8};
    vcl::Canvas canvas;
    void SetUp() override
    {
        image.fill(Qt::white);
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
        canvas.font()->setName("Courier New");
        // A negative height asks for an em of 20 pixels; a positive one would be taken as the
        // height of the whole cell.
        canvas.font()->setHeight(-20);
        canvas.font()->setColor(vcl::clBlack);
        // With a clear brush the text paints no background, so the dark pixels come from the
        // glyphs alone.
        canvas.brush().style = vcl::bsClear;
    }
    // Measured rather than written as a number, so the expected positions follow whichever face is
    // in use.
    int blockWidth() { return canvas.textWidth(QStringLiteral("\u2588")); }
    /// x of the first and one past the last dark pixel on the middle row of the text.
    std::pair<int, int> inkSpan(int y)
    {
        canvas.flush();
        // A row without dark pixels gives {-1, 0}. Light gaps between the first and the last dark
        // pixel are not noticed; inkStarts is there for those.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last + 1};
    }
    // The x at which each run of dark pixels begins on row y. Blocks that touch count as one run,
    // so words need a blank between them to be told apart.
    std::vector<int> inkStarts(int y)
    {
        canvas.flush();
        std::vector<int> starts;
        // Starting as light makes a dark pixel at x 0 count as the start of a run.
        bool in = false;
        for (int x = 0; x < image.width(); ++x) {
            const bool d = qGray(image.pixel(x, y)) < 128;
            if (d && !in)
                starts.push_back(x);
            in = d;
        }
        return starts;
    }
};

TEST_F(BlockText, JustifiedLineEndsAtTheRightEdgeWithTheRemainderOnTheFirstBlanks)
{
    const QString line = QStringLiteral("\u2588 \u2588 \u2588");
    const int natural = canvas.textWidth(line);
    const int target = natural + 7; // 7 extra pixels over 2 blanks: 4 then 3
    // From here until it is set again, the canvas spreads 7 pixels over 2 blanks, in measuring as
    // well as in drawing. That is why the natural width is taken before this call.
    canvas.setTextJustification(7, 2);
    EXPECT_EQ(canvas.textWidth(line), target);
    canvas.textOut(10, 2, line);
    const int w = blockWidth();
    const int space = canvas.textWidth(QStringLiteral(" "));
    const std::vector<int> starts = inkStarts(12);
    // An ASSERT, because the lines below index up to starts[2].
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1], 10 + w + space + 4);
    // Both blanks lie before the third block, so it is shifted by the full 4 + 3 = 7, while the
    // second block has only the 4 of the first blank before it.
    EXPECT_EQ(starts[2], 10 + 2 * w + 2 * space + 7);
    EXPECT_EQ(inkSpan(12).second, 10 + target);
}

TEST_F(BlockText, ARightAlignedTextIsPlacedByTheWidthItIsDrawnWith)
{
    const QString text = QStringLiteral("\u2588\u2588");
    const QRect box(5, 2, 60, 20);
    // No width is negative, so -1 would show that the callback was never called.
    int asked = -1;
    // The callback receives the width of the text and returns the x to draw at. The exclusive
    // right edge is 5 + 60 = 65; box.right() would give 64, as QRect counts its last pixel as
    // inside.
    canvas.textRect(box, [&](int aWidth) { asked = aWidth; return box.left() + box.width() - aWidth; }, 2, text);
    EXPECT_EQ(asked, canvas.textWidth(text));
    EXPECT_EQ(inkSpan(12), std::make_pair(box.left() + box.width() - 2 * blockWidth(), box.left() + box.width()));
}

TEST_F(BlockText, ATextReachingOutOfItsRectangleIsClippedToIt)
{
    const QString text = QStringLiteral("\u2588\u2588\u2588");
    // Three blocks start at the left edge of a box that holds one block and 3 pixels, so the ink
    // has to break off within the second block.
    canvas.textRect(QRect(10, 2, blockWidth() + 3, 20), 10, 2, text);
    EXPECT_EQ(inkSpan(12), std::make_pair(10, 10 + blockWidth() + 3));
}

// A tab followed by one block, drawn at x. Stops are distances from origin, while x and
// expectedStart are positions in the image.
struct TabCase
{
    const char *name;
    QVector<int> stops;
    int x, origin;
    int expectedStart; // where the block after the tab starts
};
// In the first case x 30 is 20 past the origin 10, so the stop at 40 is next and the block starts
// at 10 + 40 = 50. In the second the stop at 15 is already passed and 60 leads to 70. In the third
// the stop counts from 0, giving 50 and not 5 + 50.
const TabCase kTabs[] = {
    {"OneStopRepeatsFromTheOrigin", {40}, 30, 10, 50},
    {"StopBeyondTheCurrentX", {15, 60}, 30, 10, 70},
    {"StopsCountFromTheOriginNotTheStart", {50}, 5, 0, 50},
};
// BlockText is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class TabbedText : public BlockText, public ::testing::WithParamInterface<TabCase> {};
TEST_P(TabbedText, MovesToTheNextStopBeyondX)
{
    const TabCase &c = GetParam();
    const QSize extent = canvas.tabbedTextOut(c.x, 2, QStringLiteral("\t\u2588"), c.stops, c.origin);
    EXPECT_EQ(inkSpan(12).first, c.expectedStart);
    // The returned width counts from x, not from the origin: in the first case 50 - 30 = 20 for
    // the tab, plus the block.
    EXPECT_EQ(extent.width(), c.expectedStart - c.x + blockWidth());
}
INSTANTIATE_TEST_SUITE_P(Canvas, TabbedText, ::testing::ValuesIn(kTabs), [](const auto &i) { return std::string(i.param.name); });

TEST_F(BlockText, DefaultTabStopsAreEightAverageCharacters)
{
    const int ave = canvas.textMetrics().aveCharWidth;
    // The letter is one character wide in this monospaced face and ends before the first stop, so
    // the tab carries the width to exactly eight characters.
    EXPECT_EQ(canvas.tabbedTextExtent(QStringLiteral("a\t"), {}).width(), 8 * ave);
}

TEST_F(BlockText, DrawTextBreaksAtBlanksAndMeasuresTheLines)
{
    const int w = blockWidth();
    // The box is three blocks wide. In a monospaced face even the shorter join, two blocks, a
    // blank and one block, needs four, so each of the three words gets its own line.
    QRect r(0, 0, 3 * w, 100);
    const int h = canvas.drawText(r, QStringLiteral("\u2588\u2588 \u2588\u2588 \u2588"), vcl::DT_WORDBREAK | vcl::DT_CALCRECT);
    EXPECT_EQ(h, 3 * canvas.textHeight(QStringLiteral("X"))); // a line per word: two words do not fit
    // DT_CALCRECT draws nothing and adjusts the rectangle instead: it shrinks from three blocks to
    // the longest line, which has two.
    EXPECT_EQ(r.width(), 2 * w);
    QRect one(0, 0, 100, 10);
    // A doubled ampersand stands for one visible ampersand, and a single one marks the next letter
    // and takes no width, so the text measures as a&bc.
    canvas.drawText(one, QStringLiteral("a&&b&c"), vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
    EXPECT_EQ(one.width(), canvas.textWidth(QStringLiteral("a&bc")));
}

TEST(CanvasText, OpaqueBackgroundUnlessTheBrushIsClear)
{
    Sheet s;
    s.canvas.brush().color = vcl::clBlack;
    s.canvas.font()->setColor(vcl::clBlack);
    // The full stop sits low in its cell, so a dark pixel at the top left can only come from the
    // background.
    s.canvas.textOut(0, 0, QStringLiteral("."));
    EXPECT_TRUE(s.dark(0, 0)); // the cell's top-left is background
    Sheet c;
    c.canvas.brush().style = vcl::bsClear;
    c.canvas.font()->setColor(vcl::clBlack);
    c.canvas.textOut(0, 0, QStringLiteral("."));
    EXPECT_FALSE(c.dark(0, 0));
}

struct FontCase
{
    const char *name;
    int ppi, size, height;
};
// The height is the negative of size * ppi / 72, rounded: 10 * 96 / 72 = 13.33 gives -13, and 8 *
// 600 / 72 = 66.67 gives -67.
const FontCase kFonts[] = {
    {"Screen10pt", 96, 10, -13}, {"Screen9pt", 96, 9, -12},   {"Dpi300_10pt", 300, 10, -42},
    {"Dpi600_10pt", 600, 10, -83}, {"Dpi600_8pt", 600, 8, -67}, {"Dpi1200_12pt", 1200, 12, -200},
};
class FontSize : public ::testing::TestWithParam<FontCase> {};
TEST_P(FontSize, HeightFollowsThePixelsPerInch)
{
    auto *f = vcl::make<vcl::Font>();
    f->setPixelsPerInch(GetParam().ppi);
    f->setSize(GetParam().size);
    EXPECT_EQ(f->height(), GetParam().height);
    // The size survives the rounding of the height: 13 pixels at 96 ppi are 9.75 points, which
    // still reads back as 10.
    EXPECT_EQ(f->size(), GetParam().size);
    // The em height in device pixels is what Qt gets.
    EXPECT_EQ(f->toQFont(GetParam().ppi).pixelSize(), -GetParam().height);
    // The test owns the font and releases it by hand. The checks above are EXPECTs, so a failing
    // one still lets the run get here.
    f->free();
}
INSTANTIATE_TEST_SUITE_P(Fonts, FontSize, ::testing::ValuesIn(kFonts), [](const auto &i) { return std::string(i.param.name); });

TEST(Fonts, AssignKeepsThePointSizeAcrossResolutions)
{
    auto *screen = vcl::make<vcl::Font>();
    auto *printer = vcl::make<vcl::Font>();
    screen->setSize(10);
    printer->setPixelsPerInch(600);
    printer->assign(screen);
    // The point size is carried over, not the pixel height: 10 * 600 / 72 = 83.33 gives -83 at the
    // printer's resolution.
    EXPECT_EQ(printer->height(), -83);
    screen->free();
    printer->free();
}

// A Windows family name as a document may give it, and the face expected to stand in for it.
struct FamilyCase
{
    const char *name;
    const char *windows;
    const char *installed;
};
const FamilyCase kFamilies[] = {
    {"Arial", "Arial", "Liberation Sans"},
    {"TimesNewRoman", "Times New Roman", "Liberation Serif"},
    {"CourierNewAnyCase", "COURIER NEW", "Liberation Mono"},
    {"MsSansSerif", "MS Sans Serif", "Liberation Sans"},
    {"SimSunChinese", "宋体", "Noto Serif CJK SC"},
    {"SimSun", "SimSun", "Noto Serif CJK SC"},
};
class FontFamily : public ::testing::TestWithParam<FamilyCase> {};
TEST_P(FontFamily, MapsToAnInstalledMetricCompatibleFace)
{
    EXPECT_EQ(vcl::mapFontFamily(QString::fromUtf8(GetParam().windows)), QString::fromUtf8(GetParam().installed));
    auto *f = vcl::make<vcl::Font>();
    f->setName(QString::fromUtf8(GetParam().windows));
    // QFontInfo reports the face Qt really found, so this holds only where the listed fonts are
    // installed, whereas the check of mapFontFamily above compares names alone.
    EXPECT_EQ(QFontInfo(f->toQFont(96)).family(), QString::fromUtf8(GetParam().installed));
    f->free();
}
INSTANTIATE_TEST_SUITE_P(Fonts, FontFamily, ::testing::ValuesIn(kFamilies), [](const auto &i) { return std::string(i.param.name); });

TEST(Fonts, TextMetricsCellIsAscentPlusDescent)
{
    // Four pixels are enough, as the text is only measured and never drawn.
    QImage image(4, 4, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    canvas.font()->setName("Arial");
    canvas.font()->setHeight(-13);
    const vcl::TextMetric tm = canvas.textMetrics();
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    // The height of -13 fixes the em at 13 pixels; whatever the cell has beyond that is the
    // internal leading.
    EXPECT_EQ(tm.internalLeading, tm.height - 13);
    EXPECT_EQ(canvas.textHeight("Xg"), tm.height);
    // A positive height is the cell height.
    canvas.font()->setHeight(tm.height);
    EXPECT_EQ(canvas.textMetrics().height, tm.height);
}

TEST(Fonts, WidthsMeasuredBeforeFollowTheFont)
{
    // Widths are remembered per font: a word measured again after the font, its size or its
    // style changed is measured anew, and comes back to its first width when the font does.
    QImage image(4, 4, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    canvas.font()->setName("Arial");
    canvas.font()->setHeight(-13);
    const QString word = QStringLiteral("Hamburg");
    const int small = canvas.textWidth(word);
    canvas.font()->setHeight(-26);
    const int large = canvas.textWidth(word);
    // Doubling the height should about double the width. Asking for more than one and a half times
    // leaves room for rounding, yet fails if the old width is returned.
    EXPECT_GT(large, small + small / 2);
    canvas.font()->setStyle({vcl::fsBold});
    const int bold = canvas.textWidth(word);
    EXPECT_GT(bold, large);
    // More fonts than are remembered, then the first again.
    for (const char *name : {"Times New Roman", "Courier New", "Verdana", "Georgia"}) {
        canvas.font()->setName(name);
        EXPECT_GT(canvas.textWidth(word), 0) << name;
    }
    // Name, style and height were all changed above, so all three have to be set back before the
    // first width can be expected again.
    canvas.font()->setName("Arial");
    canvas.font()->setStyle({});
    canvas.font()->setHeight(-13);
    EXPECT_EQ(canvas.textWidth(word), small);
    EXPECT_EQ(canvas.textExtent(word).width(), small);
    canvas.releaseDevice();
}

TEST(Fonts, JustifiedWidthIsNotTakenFromMemory)
{
    QImage image(4, 4, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    canvas.font()->setName("Arial");
    canvas.font()->setHeight(-13);
    const QString line = QStringLiteral("a b c");
    // Measured plain first, so that a remembered width exists which the justified measurement must
    // not return.
    const int plain = canvas.textWidth(line);
    canvas.setTextJustification(10, 2);
    EXPECT_EQ(canvas.textWidth(line), plain + 10);
    // Zeros end the justification. The plain width has to come back, so the justified one must not
    // have replaced it.
    canvas.setTextJustification(0, 0);
    EXPECT_EQ(canvas.textWidth(line), plain);
    canvas.releaseDevice();
}

TEST(Fonts, WidthInPartsIsTheWholeWidthOnceMeasuredAndCloseToItBefore)
{
    QImage image(4, 4, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    canvas.font()->setName("Arial");
    canvas.font()->setHeight(-40);
    // The allowance for one join that is not corrected: a cell 44 pixels high would give 2 + 11 =
    // 13 pixels.
    const int slack = 2 + canvas.textHeight(QStringLiteral("W")) / 4;
    // The expected counts of places where separately measured parts meet: joins are left
    // uncorrected, pairedJoins are corrected by a pair adjustment. The 12 characters of the first
    // word give 11 pairs. In the third, 2 of the 8 joins touch the ä and stay uncorrected, which
    // leaves 6.
    struct
    {
        QString word;
        int joins;
        int pairedJoins;
    } const cases[] = {
        {QStringLiteral("AVATAR-Tywo7"), 0, 11}, // kerned pairs, corrected one by one
        {QStringLiteral("北京市朝阳区"), 5, 0},
        {QStringLiteral("Wärme-Tor"), 2, 6},                // only ASCII pairs are remembered
        {QStringLiteral("e\u0301te\u0301"), 0, 0}, // combining marks go with their letters
        {QStringLiteral("مرحبا"), 0, 0},           // joining letters change with their neighbours
    };
    for (const auto &c : cases) {
        int joins = -1;
        int paired = -1;
        // This has to run before textWidth: once the word has been measured whole, its width comes
        // from memory and no joins are reported.
        const int parts = canvas.textWidthInParts(c.word, joins, paired);
        const int whole = canvas.textWidth(c.word);
        EXPECT_EQ(joins, c.joins) << c.word.toStdString();
        EXPECT_EQ(paired, c.pairedJoins) << c.word.toStdString();
        if (joins + paired == 0) {
            EXPECT_EQ(parts, whole) << c.word.toStdString();
        }
        // A corrected join differs from the whole by rounding only.
        EXPECT_LE(std::abs(parts - whole), joins * slack + paired) << c.word.toStdString();
        // Measured whole now: from memory, exactly.
        EXPECT_EQ(canvas.textWidthInParts(c.word, joins, paired), whole) << c.word.toStdString();
        // Both counts are overwritten by the second call. Zero joins tells the caller that the
        // width is exact and not a sum.
        EXPECT_EQ(joins + paired, 0);
    }
    canvas.releaseDevice();
}

TEST(Fonts, PairAdjustmentIsWhatThePairAddsToItsCharacters)
{
    QImage image(4, 4, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    canvas.font()->setName("Arial");
    canvas.font()->setHeight(-37);
    for (const char *pair : {"AV", "T.", "To", "e ", " A", "11"}) {
        const QString both = QString::fromLatin1(pair);
        // An unlikely start value, so that a call which returns true without writing the
        // adjustment does not pass.
        int adjustment = 12345;
        ASSERT_TRUE(canvas.pairAdjustment(both[0], both[1], adjustment)) << pair;
        EXPECT_EQ(adjustment,
                  canvas.textWidth(both) - canvas.textWidth(both.left(1)) - canvas.textWidth(both.mid(1)))
            << pair;
    }
    int adjustment = 0;
    // Only printable ASCII pairs are kept; a justified canvas measures its blanks wider.
    EXPECT_FALSE(canvas.pairAdjustment(QChar(u'\u00e4'), QChar(u'r'), adjustment));
    // A single character outside printable ASCII is enough for refusal, even when the other is a
    // plain letter; the tab below is ASCII but not printable.
    EXPECT_FALSE(canvas.pairAdjustment(QChar(u'\u5317'), QChar(u'A'), adjustment));
    EXPECT_FALSE(canvas.pairAdjustment(QChar(u'\t'), QChar(u'A'), adjustment));
    canvas.setTextJustification(10, 2);
    // The pair has no blank in it and is refused all the same: it is the state of the canvas that
    // decides, not the characters.
    EXPECT_FALSE(canvas.pairAdjustment(QChar(u'A'), QChar(u'V'), adjustment));
    canvas.setTextJustification(0, 0);
    canvas.releaseDevice();
}

// Pairs corrected from memory: whatever the size and device, a word summed from its characters
// stays within a pixel a join of the word measured whole, kerned pairs and all.
TEST(Fonts, WordsSummedWithTheirPairsStayWithinAPixelAJoin)
{
    // Printable ASCII without blanks throughout, so that each join can be corrected from a pair
    // and none is left over.
    const QString words[] = {QStringLiteral("AVAWAYToTaVaWeyo"), QStringLiteral("LT-P.F,Y.r,\"Vo'"),
                             QStringLiteral("(030)-0074321"), QStringLiteral("Wilmington-Yverdon"),
                             QStringLiteral("fficeffl"), QStringLiteral("ijjilllWWMM")};
    for (const int dpi : {96, 300, 600}) {
        QImage image(4, 4, QImage::Format_RGB32);
        // The image stores dots per metre and an inch is 0.0254 m: 96 / 0.0254 = 3779.53, rounded
        // to 3780. This is set before imageDeviceCaps takes the capabilities from the image.
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        vcl::Canvas canvas;
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
        for (const char *name : {"Arial", "Times New Roman", "Courier New"}) {
            canvas.font()->setName(name);
            for (const int size : {7, 9, 13, 27}) {
                canvas.font()->setSize(size);
                for (const QString &word : words) {
                    int joins = -1;
                    int paired = -1;
                    // Again before the whole width is measured. The canvas is new for each
                    // resolution and the font differs in each round, so no word is already
                    // remembered whole.
                    const int parts = canvas.textWidthInParts(word, joins, paired);
                    EXPECT_EQ(joins, 0);
                    EXPECT_EQ(paired, word.size() - 1);
                    // One pixel of rounding is allowed for each join: a word of 8 characters may
                    // be off by 7.
                    EXPECT_LE(std::abs(parts - canvas.textWidth(word)), paired)
                        << name << " " << size << " pt at " << dpi << " dpi: " << word.toStdString();
                }
            }
        }
        canvas.releaseDevice();
    }
}

struct ColorCase
{
    const char *name;
    vcl::TColor color;
    QRgb rgb;
};
// A TColor holds red in its low byte and blue in its third: 0x00336699 is red 0x99, green 0x66 and
// blue 0x33, the reverse of the usual order. The last three entries are system colours, which are
// looked up before they have an RGB value.
const ColorCase kColors[] = {
    {"RedIsLowByte", vcl::clRed, qRgb(255, 0, 0)},
    {"BlueIsHighByte", vcl::clBlue, qRgb(0, 0, 255)},
    {"Mixed", vcl::TColor(0x00336699), qRgb(0x99, 0x66, 0x33)},
    {"BtnFaceIsClassicSilver", vcl::clBtnFace, qRgb(192, 192, 192)},
    {"WindowIsWhite", vcl::clWindow, qRgb(255, 255, 255)},
    {"HighlightIsNavy", vcl::clHighlight, qRgb(0, 0, 128)},
};
class Colors : public ::testing::TestWithParam<ColorCase> {};
TEST_P(Colors, MapToFixedRgb)
{
    EXPECT_EQ(vcl::toQColor(GetParam().color).rgb(), GetParam().rgb);
    // The way back yields a plain RGB value and not the system colour constant, so it is compared
    // with the resolved colour.
    EXPECT_EQ(vcl::fromQColor(QColor(GetParam().rgb)), vcl::colorToRGB(GetParam().color));
}
INSTANTIATE_TEST_SUITE_P(Canvas, Colors, ::testing::ValuesIn(kColors), [](const auto &i) { return std::string(i.param.name); });

// This shares only its name with the fixture above. The parameterised tests run under
// Canvas/Colors, so the two do not clash.
TEST(Colors, SystemColoursCanBeConfiguredAndReset)
{
    // Entry 15 is the one clBtnFace resolves to, as the next check shows.
    vcl::setSystemColor(15, vcl::TColor(0x00112233));
    EXPECT_EQ(vcl::colorToRGB(vcl::clBtnFace), vcl::TColor(0x00112233));
    // The setting belongs to no object and outlasts the test; without the reset, a later lookup of
    // clBtnFace in this process would get the changed colour.
    vcl::resetSystemColors();
    EXPECT_EQ(vcl::colorToRGB(vcl::clBtnFace), vcl::clSilver);
}

} // namespace

// tests/output/ppMetaBitmapTest.cpp
// Pictures painted in code: the primitives' pixel rules, the base's painting, the wizard's field
// columns and the preview's glyphs (size, transparent green, the pixels whose places are fixed).
#include "output/ppMetaBitmap.h"
#include "output/ppPreviewIcons.h"

#include "platform/vcl/Canvas.h"
#include "tests/support/TestSupport.h"

#include <QBitmap>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Paints small pictures off screen and compares chosen pixels with exact colours. A drawing
// callback goes to paint(), which puts it in a TTestPicture; PaintTo then reaches the callback
// through the Draw override and fills the returned image. The glyph tests skip that path and build
// real icons from a table, one test per entry, while the last test examines alpha in a converted
// button glyph. Colours are compared as vcl::TColor, so each pixel read passes through at(),
// except where alpha matters.
vcl::TColor at(const QImage &aImage, int aX, int aY) { return vcl::fromQColor(aImage.pixelColor(aX, aY)); }

/// A picture that runs `draw` on a 16 × 16 green bitmap.
class TTestPicture : public TppMetaBitmap
{
public:
    // Green marks pixels that no drawing has touched, so the tests can check where a shape stops
    // as well as where it is.
    TTestPicture()
    {
        SetSize(16, 16);
        SetBackgroundColor(vcl::clGreen);
    }
    void Draw(vcl::Canvas *aCanvas) override
    {
        // Calling an empty std::function throws, so this check lets paint(nullptr) yield the bare
        // background as a reference image.
        if (draw)
            draw(aCanvas);
    }
    std::function<void(vcl::Canvas *)> draw;
};

// The picture lives only for this call; the image is returned by value and starts out null, taking
// its size from PaintTo.
QImage paint(std::function<void(vcl::Canvas *)> aDraw)
{
    TTestPicture picture;
    picture.draw = std::move(aDraw);
    QImage image;
    picture.PaintTo(&image);
    return image;
}

// ---- primitives

TEST(MetaPrimitives, AxisParallelLinesIncludeTheirEndPointAndSlantedOnesDoNot)
{
    // The horizontal line from x = 2 to x = 6 covers five pixels, with green at 1 and 7. The
    // slanted line towards (4, 14) has its last pixel at (3, 13).
    const QImage image = paint([](vcl::Canvas *c) {
        ppMetaDrawLine(c, 2, 5, 6, 5, vcl::clBlack);
        ppMetaDrawLine(c, 9, 2, 9, 6, vcl::clRed);
        ppMetaDrawLine(c, 0, 10, 4, 14, vcl::clBlue);
    });
    EXPECT_EQ(at(image, 1, 5), vcl::clGreen);
    for (int x = 2; x <= 6; ++x)
        EXPECT_EQ(at(image, x, 5), vcl::clBlack) << x;
    EXPECT_EQ(at(image, 7, 5), vcl::clGreen);
    for (int y = 2; y <= 6; ++y)
        EXPECT_EQ(at(image, 9, y), vcl::clRed) << y;
    EXPECT_EQ(at(image, 9, 7), vcl::clGreen);
    EXPECT_EQ(at(image, 3, 13), vcl::clBlue);
    EXPECT_EQ(at(image, 4, 14), vcl::clGreen);
}

TEST(MetaPrimitives, RectanglesAndFloodFillCoverInclusivePixels)
{
    const QImage image = paint([](vcl::Canvas *c) {
        ppMetaFillRect(c, 1, 1, 3, 3, vcl::clRed);
        // The frame has to be drawn before the fill, which starts inside it at (7, 7) and needs a
        // closed border. Corners 5 and 10 belong to the frame, leaving 6 to 9 for yellow.
        ppMetaFrameRect(c, 5, 5, 10, 10, vcl::clBlack);
        ppMetaFloodFill(c, 7, 7, vcl::clYellow);
    });
    EXPECT_EQ(at(image, 3, 3), vcl::clRed);
    EXPECT_EQ(at(image, 4, 4), vcl::clGreen);
    EXPECT_EQ(at(image, 10, 10), vcl::clBlack);
    EXPECT_EQ(at(image, 6, 6), vcl::clYellow);
    EXPECT_EQ(at(image, 9, 9), vcl::clYellow);
    // The fill stops at the frame.
    EXPECT_EQ(at(image, 11, 11), vcl::clGreen);
    EXPECT_EQ(at(image, 0, 0), vcl::clGreen);
}

TEST(MetaPrimitives, TextRectDrawsWhiteTextOnBlackAndOtherTextOnWhite)
{
    for (vcl::TColor fontColor : {vcl::clWhite, vcl::clBlack}) {
        const QImage image = paint([fontColor](vcl::Canvas *c) {
            c->font()->setColor(fontColor);
            // A blank has no strokes, so the pixel read does not depend on the font's shapes.
            ppMetaTextRect(c, 2, 3, 40, 40, QStringLiteral(" "));
        });
        // A blank's cell is all background, drawn from (x − 1, y − 2).
        EXPECT_EQ(at(image, 1, 1), fontColor == vcl::clWhite ? vcl::clBlack : vcl::clWhite);
    }
}

TEST(MetaPrimitives, AlignedTextOutOfAnUnknownAlignmentDrawsNothing)
{
    // Comparing whole images catches a stray pixel anywhere, not just near (8, 8).
    const QImage image = paint([](vcl::Canvas *c) { ppMetaAlignedTextOut(c, 8, 8, QStringLiteral("W"), 2); });
    EXPECT_EQ(image, paint(nullptr));
}

// ---- the base

TEST(MetaBitmap, PaintToNullDoesNothingAndABitmapTakesThePicturesSize)
{
    TTestPicture picture;
    picture.PaintTo(nullptr);
    // The image starts smaller than the picture on purpose: pixel (15, 15) exists only if PaintTo
    // replaces the 3 × 3 size.
    QImage image(3, 3, QImage::Format_RGB32);
    picture.PaintTo(&image);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(at(image, 15, 15), vcl::clGreen);
}

TEST(MetaBitmap, WizardFieldColumnsShowWhichColumnsAreOn)
{
    const QImage image = paint([](vcl::Canvas *c) { TppWizardBitmap::DrawFieldColumns(c, 0, 0, true, false, false); });
    // 16 × 16 shows the window's top-left part: title bar, inside, the first two columns.
    EXPECT_EQ(at(image, 0, 0), vcl::clNavy);
    EXPECT_EQ(at(image, 0, 10), vcl::clBlack);
    EXPECT_EQ(at(image, 1, 3), vcl::clWhite);
    EXPECT_EQ(at(image, 2, 4), vcl::clAqua);   // column 1 is on
    EXPECT_EQ(at(image, 3, 5), vcl::clBlack);
    EXPECT_EQ(at(image, 9, 5), vcl::clBlack);
    EXPECT_EQ(at(image, 3, 6), vcl::clAqua);
    // Column 2 is sampled nine pixels to the right of column 1: (2, 4) pairs with (11, 4), and (3,
    // 5) with (12, 5). Being off turns aqua into white and black into gray.
    EXPECT_EQ(at(image, 11, 4), vcl::clWhite); // column 2 is off
    EXPECT_EQ(at(image, 12, 5), vcl::clGray);
    EXPECT_EQ(at(image, 12, 6), vcl::clWhite);
}

// ---- the preview's glyphs

struct GlyphPixel
{
    int x, y;
    vcl::TColor color;
};
struct GlyphCase
{
    const char *name;
    // Held as a function so that no icon is painted while the table is initialised, before main
    // runs.
    std::function<QImage()> make;
    std::vector<GlyphPixel> pixels;
};

// Green entries pin gaps and absences: (5, 9) in FirstPage separates the black at x = 4 from the
// tip at x = 7, and (3, 4) is black there but green in PriorPage.
const GlyphCase kGlyphs[] = {
    {"Printer", [] { return TppMetaBitmap::CreateBitmap<TppPrinterIcon>(); }, {{5, 2, vcl::clWhite}, {4, 1, vcl::clBlack}, {5, 9, vcl::clSilver}}},
    {"AutoSearch", [] { return TppMetaBitmap::CreateBitmap<TppAutoSearchIcon>(); }, {{5, 0, vcl::clBlack}, {5, 8, vcl::clSilver}, {13, 13, vcl::clNavy}}},
    {"FirstPage", [] { return TppMetaBitmap::CreateBitmap<TppFirstPageIcon>(); },
     {{3, 4, vcl::clBlack}, {4, 14, vcl::clBlack}, {5, 9, vcl::clGreen}, {7, 9, vcl::clBlack}, {12, 4, vcl::clBlack}, {12, 14, vcl::clBlack}, {13, 9, vcl::clGreen}}},
    {"PriorPage", [] { return TppMetaBitmap::CreateBitmap<TppPriorPageIcon>(); }, {{3, 4, vcl::clGreen}, {7, 9, vcl::clBlack}, {11, 9, vcl::clBlack}}},
    {"NextPage", [] { return TppMetaBitmap::CreateBitmap<TppNextPageIcon>(); }, {{7, 4, vcl::clBlack}, {12, 9, vcl::clBlack}, {7, 14, vcl::clBlack}, {6, 9, vcl::clGreen}}},
    {"LastPage", [] { return TppMetaBitmap::CreateBitmap<TppLastPageIcon>(); }, {{12, 9, vcl::clBlack}, {15, 4, vcl::clBlack}, {15, 14, vcl::clBlack}, {14, 9, vcl::clGreen}}},
    {"Zoom", [] { return TppMetaBitmap::CreateBitmap<TppZoomIcon>(); }, {{2, 2, vcl::clBlack}, {13, 13, vcl::clBlack}, {3, 4, vcl::clTeal}, {3, 5, vcl::clGray}, {1, 1, vcl::clGreen}}},
    {"ZoomWholePage", [] { return TppMetaBitmap::CreateBitmap<TppZoomWholePageIcon>(); }, {{5, 4, vcl::clBlack}, {10, 11, vcl::clBlack}, {9, 10, vcl::clWhite}, {11, 11, vcl::clTeal}}},
    {"ZoomPageWidth", [] { return TppMetaBitmap::CreateBitmap<TppZoomPageWidthIcon>(); }, {{4, 5, vcl::clBlack}, {11, 13, vcl::clBlack}, {10, 12, vcl::clWhite}}},
    {"Zoom100Percent", [] { return TppMetaBitmap::CreateBitmap<TppZoom100PercentIcon>(); },
     {{5, 5, vcl::clBlack}, {7, 7, vcl::clBlack}, {8, 8, vcl::clBlack}, {9, 9, vcl::clWhite}, {11, 11, vcl::clBlack}, {12, 12, vcl::clWhite}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GlyphCase. Without it, failure messages would show the struct as raw bytes.
void PrintTo(const GlyphCase &c, std::ostream *os) { *os << c.name; }

class PreviewGlyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(PreviewGlyph, Is16By16OnGreenWithItsFixedPixels)
{
    const QImage image = GetParam().make();
    // An assertion rather than an expectation, because the pixel reads below make sense only
    // within a 16 × 16 image.
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(at(image, 0, 0), vcl::clGreen);
    EXPECT_EQ(at(image, 0, 15), vcl::clGreen);
    for (const GlyphPixel &p : GetParam().pixels)
        EXPECT_EQ(at(image, p.x, p.y), p.color) << p.x << "," << p.y;
}

// The entry's name becomes part of the test name, so names in the table must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(PreviewIcons, PreviewGlyph, ::testing::ValuesIn(kGlyphs),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PreviewIcons, TheButtonGlyphIsTransparentWhereTheIconIsGreen)
{
    const QImage glyph = TppPreviewIcon::CreateBitmapHandle<TppFirstPageIcon>().toImage();
    ASSERT_EQ(glyph.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(glyph.pixel(3, 4)), 255);
    // QColor::rgb() reports opaque alpha in the top byte, so black arrives as 0xFF000000; the mask
    // leaves just the colour to compare with 0.
    EXPECT_EQ(glyph.pixelColor(3, 4).rgb() & 0xFFFFFF, 0u);
}

} // namespace

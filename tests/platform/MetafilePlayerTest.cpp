// tests/platform/MetafilePlayerTest.cpp
// The built-in metafile player: hostile pictures cost little and the player gets through them;
// clip rectangles under rotation clip as they should; a placeable WMF's window maps onto its box.
#include "platform/vcl/Graphics.h"

#include "tests/support/CraftedMetafiles.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using testsupport::EmfWriter;
using testsupport::WmfWriter;

QImage play(const QByteArray &bytes, QSize size = {200, 200})
{
    QImage target(size, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    vcl::metafilePlayer().play(bytes, p, QRectF(QPointF(0, 0), QSizeF(size)));
    return target;
}

bool isWhite(const QImage &img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }
bool isBlack(const QImage &img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0; }

// ---- hostile pictures --------------------------------------------------------------------------

class HostileMetafile : public ::testing::TestWithParam<testsupport::CraftedMetafile> {};

// Each file once cost a minute, gigabytes or seconds per thousand records; now each record's cost
// is bounded (bench/MetafileBench.cpp measures them). The player also gets to the end: the marker
// drawn last is there.
TEST_P(HostileMetafile, PlaysToTheEnd)
{
    const QImage img = play(GetParam().bytes);
    if (GetParam().hasMarker) {
        EXPECT_TRUE(isBlack(img, 190, 190));
    }
}

INSTANTIATE_TEST_SUITE_P(Metafiles, HostileMetafile, ::testing::ValuesIn(testsupport::hostileMetafiles()),
                         [](const auto &i) { return std::string(i.param.name); });

// Text taller than the whole picture is left out; text of any sensible size still draws.
TEST(MetafileText, TextTallerThanThePictureIsLeftOutAndOrdinaryTextDraws)
{
    auto darkPixels = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(darkPixels(play(EmfWriter().font(1, -20).text(QPoint(5, 5), QStringLiteral("WWWW")).finish())), 50);
    EXPECT_EQ(darkPixels(play(EmfWriter().font(1, -101).text(QPoint(5, 5), QStringLiteral("WWWW")).finish())), 0);
}

// ---- clipping ----------------------------------------------------------------------------------

// The intersection of rectangles turned by the world transform is what shows of a shape drawn
// after them, however many there are.
TEST(MetafileClip, RotatedClipRectanglesIntersect)
{
    EmfWriter emf;
    emf.solidBrush(1, 0x000000).nullPen();
    // A diamond: the square 0..40 turned by 45 degrees about the centre (50, 50).
    const double c = std::sqrt(0.5);
    for (int i = 0; i < 500; ++i) {
        emf.worldTransform(c, c, -c, c, 50, 50);
        emf.intersectClip(QRect(QPoint(-20, -20), QPoint(20, 20 + i % 3)));
        emf.worldTransform(1, 0, 0, 1, 0, 0);
        emf.intersectClip(QRect(QPoint(0, 0), QPoint(100, 50))); // the upper half only
    }
    emf.rectangle(QRect(QPoint(0, 0), QPoint(100, 100)));
    const QImage img = play(emf.finish());
    EXPECT_TRUE(isBlack(img, 100, 80));  // inside the diamond's upper half
    EXPECT_TRUE(isBlack(img, 100, 60));
    EXPECT_TRUE(isWhite(img, 100, 120)); // the lower half is clipped away
    EXPECT_TRUE(isWhite(img, 62, 62));   // outside the diamond, inside its bounding box
    EXPECT_TRUE(isWhite(img, 138, 62));
}

TEST(MetafileClip, AnEmptyIntersectionDrawsNothingAndRestoringBringsTheShapesBack)
{
    EmfWriter emf;
    emf.solidBrush(1, 0x000000).nullPen().saveDc();
    emf.intersectClip(QRect(QPoint(0, 0), QPoint(10, 10)));
    emf.intersectClip(QRect(QPoint(20, 20), QPoint(30, 30)));
    emf.rectangle(QRect(QPoint(0, 0), QPoint(100, 100)));
    const QImage clipped = play(emf.finish());
    for (const QPoint p : {QPoint(10, 10), QPoint(50, 50), QPoint(100, 100)})
        EXPECT_TRUE(isWhite(clipped, p.x(), p.y())) << p.x() << "," << p.y();

    emf.restoreDc();
    emf.rectangle(QRect(QPoint(0, 0), QPoint(100, 100)));
    EXPECT_TRUE(isBlack(play(emf.finish()), 100, 100));
}

// The clip is where its rectangle was when it was set, also when the mapping scales the units.
TEST(MetafileClip, TheClipHoldsUnderAScalingMapping)
{
    EmfWriter emf;
    emf.record(17, {8});        // MM_ANISOTROPIC
    emf.record(9, {400, 400});  // window 400 × 400 ...
    emf.record(11, {100, 100}); // ... on 100 × 100 device pixels: a quarter
    emf.solidBrush(1, 0x000000).nullPen();
    emf.intersectClip(QRect(QPoint(0, 0), QPoint(200, 200)));
    emf.rectangle(QRect(QPoint(0, 0), QPoint(400, 400)));
    const QImage img = play(emf.finish());
    EXPECT_TRUE(isBlack(img, 50, 50));
    EXPECT_TRUE(isBlack(img, 75, 75));
    EXPECT_TRUE(isWhite(img, 150, 150));
    EXPECT_TRUE(isWhite(img, 150, 50));
}

// ---- WMF placement -----------------------------------------------------------------------------

struct WindowCase
{
    const char *name;
    QRect box;     // the placeable header's bounding box
    int mapMode;   // 0: no SETMAPMODE record
    bool withOrg;  // a SETWINDOWORG record
    QPoint org;    // the window's origin: the box's unless set
    QSize ext;     // SETWINDOWEXT, or none when empty
    int unitScale; // logical units per box unit along both axes
};

const WindowCase kWindows[] = {
    {"AnisotropicWindowOnTheBox", QRect(0, 0, 2000, 1000), 8, true, QPoint(0, 0), QSize(2000, 1000), 1},
    {"WindowOriginIsTheBoxOrigin", QRect(100, 200, 2000, 1000), 8, true, QPoint(100, 200), QSize(2000, 1000), 1},
    {"WindowOriginAtZeroOnAnOffsetBox", QRect(100, 200, 2000, 1000), 8, true, QPoint(0, 0), QSize(2000, 1000), 1},
    {"WindowTwiceTheBox", QRect(0, 0, 2000, 1000), 8, true, QPoint(0, 0), QSize(4000, 2000), 2},
    {"ExtentWithoutOrigin", QRect(100, 200, 2000, 1000), 8, false, QPoint(100, 200), QSize(2000, 1000), 1},
    {"TextModeIgnoresTheExtent", QRect(100, 200, 2000, 1000), 1, true, QPoint(100, 200), QSize(50, 50), 1},
    {"NoMapModeRecord", QRect(0, 0, 2000, 1000), 0, false, QPoint(0, 0), QSize(4000, 2000), 2},
};

void PrintTo(const WindowCase &c, std::ostream *os) { *os << c.name; }

class WmfWindow : public ::testing::TestWithParam<WindowCase> {};

// A placeable WMF that sets its window draws its shapes where the same shapes in the box's own
// units draw without window records, pixel for pixel.
TEST_P(WmfWindow, DrawsWhereTheSameShapesWithoutWindowRecordsDraw)
{
    const WindowCase &c = GetParam();
    const QRect box(c.box.topLeft(), c.box.size() - QSize(1, 1));
    const QPoint o = c.box.topLeft();
    const QRect shapes[] = {QRect(o + QPoint(500, 250), o + QPoint(1500, 750)),
                            QRect(o + QPoint(0, 0), o + QPoint(100, 100)),
                            QRect(o + QPoint(1800, 900), o + QPoint(2000, 1000))};

    WmfWriter plain(box);
    plain.nullPen().solidBrush(0x000000);
    for (const QRect &r : shapes)
        plain.rectangle(r);

    WmfWriter windowed(box);
    if (c.mapMode)
        windowed.mapMode(c.mapMode);
    if (c.withOrg)
        windowed.windowOrg(c.org.x(), c.org.y());
    if (!c.ext.isEmpty())
        windowed.windowExt(c.ext.width(), c.ext.height());
    windowed.nullPen().solidBrush(0x000000);
    for (const QRect &r : shapes)
        windowed.rectangle(QRect(c.org + (r.topLeft() - o) * c.unitScale, c.org + (r.bottomRight() - o) * c.unitScale));

    const QImage expected = play(plain.finish(), {200, 100});
    EXPECT_TRUE(isBlack(expected, 100, 50)); // the middle shape: 50..150 × 25..75
    EXPECT_TRUE(isWhite(expected, 30, 50));
    EXPECT_EQ(play(windowed.finish(), {200, 100}), expected);
}

INSTANTIATE_TEST_SUITE_P(Metafiles, WmfWindow, ::testing::ValuesIn(kWindows),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

// tests/platform/GraphicsTest.cpp
// Pictures keep the bytes they were read from until they change, and their graphics decode and
// draw: bitmaps, metafiles (through the built-in player) and icons.
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Streams.h"

#include "tests/support/CraftedMetafiles.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A BMP file of `image` whose header carries a reserved value no writer would produce: written
/// back byte for byte only if the original bytes were kept.
QByteArray oddBmp(const QImage &image)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "BMP");
    bytes[6] = char(0x34);
    bytes[7] = char(0x12);
    return bytes;
}

QByteArray lengthPrefixed(const QByteArray &file)
{
    QByteArray out(4, '\0');
    qToLittleEndian<int32_t>(int32_t(file.size()), out.data());
    return out + file;
}

QImage testImage(QImage::Format format)
{
    QImage img(5, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(1, 1, qRgb(0, 0, 0));
    return img.convertToFormat(format);
}

struct BmpCase
{
    const char *name;
    QImage::Format format;
    vcl::TPixelFormat pixelFormat;
};
const BmpCase kBmps[] = {
    {"TwentyFourBit", QImage::Format_RGB32, vcl::pf24bit},
    {"TwoColourPaletteIsWrittenAsFourBit", QImage::Format_Indexed8, vcl::pf4bit},
    {"Monochrome", QImage::Format_Mono, vcl::pf1bit},
};
class PictureBytes : public ::testing::TestWithParam<BmpCase> {};

TEST_P(PictureBytes, BitmapIsWrittenBackUnchangedUntilDrawnOn)
{
    const QByteArray file = oddBmp(testImage(GetParam().format));
    auto *picture = vcl::make<vcl::Picture>();
    picture->setGraphic("TBitmap", lengthPrefixed(file));
    auto *bitmap = dynamic_cast<vcl::Bitmap *>(picture->graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 5);
    EXPECT_EQ(bitmap->height(), 3);
    EXPECT_EQ(bitmap->pixelFormat(), GetParam().pixelFormat);
    EXPECT_EQ(picture->graphicData(), lengthPrefixed(file));

    // Drawing changes it: still a BMP of the same size, with the new pixel.
    bitmap->canvas()->setPixel(3, 2, vcl::clBlack);
    const QByteArray changed = picture->graphicData();
    EXPECT_NE(changed, lengthPrefixed(file));
    auto *again = vcl::make<vcl::Picture>();
    again->setGraphic("TBitmap", changed);
    auto *reread = dynamic_cast<vcl::Bitmap *>(again->graphic());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->image().size(), QSize(5, 3));
    EXPECT_EQ(reread->image().pixel(3, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(reread->image().pixel(1, 1) & 0xFFFFFF, 0u);
    again->free();
    picture->free();
}
INSTANTIATE_TEST_SUITE_P(Graphics, PictureBytes, ::testing::ValuesIn(kBmps), [](const auto &i) { return std::string(i.param.name); });

TEST(PictureBytes, UndecodableBytesStayAsTheyWere)
{
    auto *picture = vcl::make<vcl::Picture>();
    const QByteArray junk("\x06\0\0\0BMxxxx", 10);
    picture->setGraphic("TBitmap", junk);
    EXPECT_EQ(picture->graphic(), nullptr);
    EXPECT_EQ(picture->graphicData(), junk);
    picture->free();
}

TEST(PictureBytes, LengthBeyondTheDataIsNoGraphic)
{
    auto *picture = vcl::make<vcl::Picture>();
    QByteArray data = lengthPrefixed(oddBmp(testImage(QImage::Format_RGB32)));
    qToLittleEndian<int32_t>(int32_t(data.size()), data.data()); // 4 more than there are
    picture->setGraphic("TBitmap", data);
    EXPECT_EQ(picture->graphic(), nullptr);
    picture->free();
}

TEST(PictureFiles, UnknownExtensionIsRefused)
{
    auto *picture = vcl::make<vcl::Picture>();
    EXPECT_THROW(picture->loadFromFile("/tmp/whatever.gif"), vcl::EInvalidGraphic);
    picture->free();
}

/// A one-record EMF: a brush, a rectangle, the end, on a reference device of 100 × 100 pixels
/// that is 100 × 100 mm, with a frame of 50 × 50 mm.
QByteArray smallEmf()
{
    QByteArray out;
    auto u32 = [&](uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    // Header (88 bytes).
    u32(1); u32(88);
    u32(0); u32(0); u32(49); u32(49);           // bounds
    u32(0); u32(0); u32(5000); u32(5000);       // frame, hundredths of a millimetre
    u32(0x464D4520); u32(0x10000); u32(0); u32(4); // signature, version, bytes, records
    u32(2);                                     // handles (16) + reserved (16)
    u32(0); u32(0); u32(0);                     // description, palette
    u32(100); u32(100); u32(100); u32(100);     // device pixels, millimetres
    // CREATEBRUSHINDIRECT: handle 1, solid black.
    u32(39); u32(24); u32(1); u32(0); u32(0x000000); u32(0);
    // SELECTOBJECT 1, and the null pen.
    u32(37); u32(12); u32(1);
    u32(37); u32(12); u32(0x80000008);
    // RECTANGLE 10,10 - 30,20.
    u32(43); u32(24); u32(10); u32(10); u32(30); u32(20);
    u32(14); u32(20); u32(0); u32(16); u32(20);
    qToLittleEndian<uint32_t>(uint32_t(out.size()), out.data() + 48);
    return out;
}

TEST(Metafiles, EmfHeaderGivesTheSizeAndTheRecordsDraw)
{
    auto *meta = vcl::make<vcl::Metafile>();
    vcl::MemoryStream s(smallEmf());
    meta->loadFromStream(s);
    EXPECT_TRUE(meta->enhanced());
    EXPECT_EQ(meta->mmWidth(), 5000);
    EXPECT_EQ(meta->width(), 189); // 50 mm at 96 dpi

    // The frame (0..50 mm = 0..50 device pixels) drawn onto 100 × 100: twice as large.
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        meta->draw(p, QRectF(0, 0, 100, 100));
    }
    EXPECT_EQ(target.pixel(40, 30) & 0xFFFFFF, 0u);          // inside 20..60 × 20..40
    EXPECT_EQ(target.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);   // outside
    EXPECT_EQ(target.pixel(70, 30) & 0xFFFFFF, 0xFFFFFFu);

    // Stored with its length and written back as read.
    auto *picture = vcl::make<vcl::Picture>();
    picture->setGraphic("TMetafile", lengthPrefixed(smallEmf()));
    ASSERT_NE(dynamic_cast<vcl::Metafile *>(picture->graphic()), nullptr);
    EXPECT_EQ(picture->graphicData(), lengthPrefixed(smallEmf()));
    picture->free();
    meta->free();
}

// A header may claim any size; the picture takes at most ten metres a side.
struct HeaderSizeCase
{
    const char *name;
    QByteArray bytes;
    int mmWidth;
    int mmHeight;
};

std::vector<HeaderSizeCase> headerSizeCases()
{
    using testsupport::EmfWriter;
    using testsupport::WmfWriter;
    const int lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return {
        {"EmfFrameAsItIs", EmfWriter(QRect(QPoint(-500, 0), QPoint(20500, 3000))).finish(), 21000, 3000},
        {"EmfFrameWholeIntegerRange", EmfWriter(QRect(QPoint(lo, lo), QPoint(hi, hi))).finish(), 1000000, 1000000},
        {"EmfFrameUpsideDown", EmfWriter(QRect(QPoint(hi, 0), QPoint(lo, 10))).finish(), 1000000, 10},
        {"WmfBoxAsItIs", WmfWriter(QRect(0, 0, 1440, 720), 1440).finish(), 2540, 1270},
        {"WmfBoxAnInchAUnit", WmfWriter(QRect(QPoint(-32768, -32768), QPoint(32766, 32766)), 1).finish(), 1000000,
         1000000},
    };
}

void PrintTo(const HeaderSizeCase &c, std::ostream *os) { *os << c.name; }

class MetafileHeaderSize : public ::testing::TestWithParam<HeaderSizeCase> {};

TEST_P(MetafileHeaderSize, IsTakenUpToTenMetresASide)
{
    auto *meta = vcl::make<vcl::Metafile>();
    vcl::MemoryStream s(GetParam().bytes);
    meta->loadFromStream(s);
    EXPECT_EQ(meta->mmWidth(), GetParam().mmWidth);
    EXPECT_EQ(meta->mmHeight(), GetParam().mmHeight);
    EXPECT_EQ(meta->width(), int(std::lround(GetParam().mmWidth * 96.0 / 2540)));
    meta->free();
}

INSTANTIATE_TEST_SUITE_P(Metafiles, MetafileHeaderSize, ::testing::ValuesIn(headerSizeCases()),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Metafiles, TruncatedRecordsDrawNothingAndDoNotCrash)
{
    QByteArray emf = smallEmf();
    for (int cut = 88; cut < emf.size(); cut += 3) {
        QImage target(20, 20, QImage::Format_RGB32);
        QPainter p(&target);
        vcl::metafilePlayer().play(emf.left(cut), p, QRectF(0, 0, 20, 20));
    }
    SUCCEED();
}

TEST(Bitmaps, TransparentDrawingLeavesOutTheBottomLeftColour)
{
    auto *bitmap = vcl::make<vcl::Bitmap>();
    bitmap->setSize(4, 4); // white
    bitmap->canvas()->setPixel(1, 1, vcl::clBlack);
    bitmap->setTransparent(true);
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::red);
    {
        QPainter p(&target);
        bitmap->draw(p, QRectF(0, 0, 4, 4));
    }
    EXPECT_EQ(target.pixel(1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 0));
    bitmap->free();
}

} // namespace

// tests/components/ppCtrls_GraphicTest.cpp
// Shapes, lines and images: the shape's geometry, the line's weight against its pen width, pages
// rendered on the screen device with every shape kind, line edge and picture placement checked by
// pixel, DB images over a blob column holding good, wrapped, garbage and oversized pictures, and
// templates holding every component of this layer read and written back byte for byte.
#include "components/ppCtrls_Graphic.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppComm.h"
#include "core/ppRTTI.h"
#include "core/ppTmplat.h"
#include "output/ppEngine.h"
#include "output/ppViewr.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/CraftedMetafiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>

using namespace comptest;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QByteArray bmpBytes(int aWidth, int aHeight, QColor aColor)
{
    // The picture is encoded in memory, so the tests need no image files. The buffer writes
    // straight into bytes, which is declared first and therefore outlives it.
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    image.fill(aColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The limits leave some slack around the pure colours, so slight blending does not fail a test.
bool isRed(QRgb aPixel) { return qRed(aPixel) > 200 && qGreen(aPixel) < 60 && qBlue(aPixel) < 60; }
bool isWhite(QRgb aPixel) { return qRed(aPixel) > 240 && qGreen(aPixel) > 240 && qBlue(aPixel) > 240; }
bool isDark(QRgb aPixel) { return qGray(aPixel) < 128; }

// ---- geometry ----------------------------------------------------------------------------------------------

struct GeometryCase
{
    const char *name;
    TShapeType shape;
    // The box in pixels and the pen width go in; the figure's two opposite corners and the corner
    // size are what must come out.
    int width, height, pen;
    int x1, y1, x2, y2, corner;
};

// A pen insets the figure by half its width in whole pixels: 1 gives 0, 3 gives 1, 5 gives 2.
// Squared kinds take the shorter side and are centred along the longer: in 100 × 40 a circle runs
// from (100 - 40) / 2 = 30 to 70. The corner is 10 in each row, a quarter of the box's shorter
// side of 40, whatever the pen.
const GeometryCase kGeometry[] = {
    {"CircleIsCentredSquare", stCircle, 100, 40, 1, 30, 0, 70, 40, 10},
    {"RectangleWithThinPenFillsTheBox", stRectangle, 100, 40, 1, 0, 0, 100, 40, 10},
    {"ThickPenInsetsByHalfItsWidth", stRectangle, 100, 40, 3, 1, 1, 99, 39, 10},
    {"RoundSquareInATallBox", stRoundSquare, 40, 100, 1, 0, 30, 40, 70, 10},
    {"EllipseKeepsTheBox", stEllipse, 100, 40, 5, 2, 2, 98, 38, 10},
};

class ShapeGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ShapeGeometry, InsetAndSquared)
{
    const GeometryCase &c = GetParam();
    const TppShapeGeometry g = TppShapeGeometry::Compute(c.shape, c.width, c.height, c.pen);
    // QRect counts its right and bottom edges as inside, but both sides are built from two points
    // in the same way, so the edges compare exactly and only the printed sizes look one too large.
    EXPECT_EQ(QRect(QPoint(g.X1, g.Y1), QPoint(g.X2, g.Y2)), QRect(QPoint(c.x1, c.y1), QPoint(c.x2, c.y2)));
    EXPECT_EQ(g.Corner, c.corner);
}

INSTANTIATE_TEST_SUITE_P(Components, ShapeGeometry, ::testing::ValuesIn(kGeometry));

// The flags are stretch, keep the aspect ratio and centre. A 200 × 100 picture in a 100 × 100 box
// scales by half to 100 × 50, and centring moves it down by (100 - 50) / 2 = 25. Without the ratio
// it fills the box. A 20 × 10 picture at its own size is centred at 40, 45. An empty picture must
// give an empty rectangle at the centre, with no division by its zero size.
TEST(DesignPictures, AspectKeepingPicturesSitAtTheTopOrCentred)
{
    EXPECT_EQ(ppDesignPictureRect({100, 100}, {200, 100}, true, true, false), QRect(0, 0, 100, 50));
    EXPECT_EQ(ppDesignPictureRect({100, 100}, {200, 100}, true, true, true), QRect(0, 25, 100, 50));
    EXPECT_EQ(ppDesignPictureRect({100, 100}, {200, 100}, true, false, true), QRect(0, 0, 100, 100));
    EXPECT_EQ(ppDesignPictureRect({100, 100}, {20, 10}, false, false, true), QRect(40, 45, 20, 10));
    EXPECT_EQ(ppDesignPictureRect({100, 100}, {0, 0}, true, true, true), QRect(50, 50, 0, 0));
}

// ---- components on a page -------------------------------------------------------------------------------------

/// The fixture's report with a screen device that renders the engine's page.
class Graphics : public ReportFixture
{
protected:
    // A test that never calls render has no device. One that does gets it freed here, before the
    // report goes.
    void TearDown() override
    {
        if (device)
            device->free();
        ReportFixture::TearDown();
    }
    /// Generates the band on a fresh page 1 and renders it; answers the rendered commands' rects.
    const QImage &render()
    {
        // Lives to the end of the function, so the report counts as printing while the band
        // generates.
        Printing printing(report);
        startPage(1);
        band->Generate();
        // The size and page flags are set on a copy, which leaves the engine's own page as it was
        // generated.
        auto *shown = vcl::make<TppPage>();
        shown->assign(page());
        shown->PageDef()->setmmWidth(100000);
        shown->PageDef()->setmmHeight(80000);
        // Marks the copy as a whole job of one page: first, last and final, page 1 of 1.
        shown->setAbsolutePageNo(1);
        shown->setAbsolutePageCount(1);
        shown->setFirstPage(true);
        shown->setLastPage(true);
        shown->setFinal(true);
        // Each call makes a new device and overwrites the pointer, while TearDown frees just the
        // one held then, so a test should render once.
        device = vcl::make<TppScreenDevice>();
        device->StartJob();
        device->ReceivePage(shown);
        device->EndJob();
        shown->free();
        // The bitmap belongs to the device and is good for as long as the device is, that is until
        // TearDown.
        return device->Bitmap();
    }
    // Needs a page rendered before. The index follows the order of the draw commands on the page,
    // so a lone component is 0, and the rectangle is in pixels of the bitmap.
    QRect drawRect(int aIndex) const { return device->GetPage()->GetDrawCommand(aIndex)->GetDrawRect(); }
    TppScreenDevice *device = nullptr;
};

TEST_F(Graphics, ALinesWeightAndItsPenWidthFollowEachOther)
{
    auto *line = add<TppLine>(QStringLiteral("ppLine1"));
    EXPECT_FLOAT_EQ(line->Weight(), 0.75f);
    EXPECT_TRUE(line->Transparent());
    line->SetWeight(1.5f);
    EXPECT_EQ(line->Pen()->width(), 2);
    EXPECT_FLOAT_EQ(line->Weight(), 1.5f) << "not recomputed from the rounded width";
    line->Pen()->setWidth(4);
    EXPECT_FLOAT_EQ(line->Weight(), 3.0f);
    // 0.1 points are 0.13 pixels, which round to a pen width of 0. The designer still uses a
    // thickness of at least 1, or the line could not be seen.
    line->SetWeight(0.1f);
    EXPECT_EQ(line->Pen()->width(), 0);
    EXPECT_EQ(line->DesignThickness(), 1);
    line->Pen()->setColor(vcl::clWhite);
    EXPECT_FALSE(line->UseDesignBitmap());
}

// For a shape, transparency is read off the brush style. Giving a background colour with the clear
// flag off therefore has to make the brush solid again.
TEST_F(Graphics, AClearBrushMakesAShapeTransparent)
{
    auto *shape = add<TppShape>(QStringLiteral("ppShape1"));
    EXPECT_FALSE(shape->Transparent());
    shape->Brush()->setStyle(vcl::bsClear);
    EXPECT_TRUE(shape->Transparent());
    shape->SetBackgroundColor(vcl::clRed, false);
    EXPECT_FALSE(shape->Transparent());
    EXPECT_EQ(shape->Brush()->style(), vcl::bsSolid);
}

TEST_F(Graphics, TheLineColoursNoneClearsThePenOfShapesAndLinesAndAColourMakesItSolid)
{
    for (TppCustomGraphic *graphic :
         {static_cast<TppCustomGraphic *>(add<TppShape>(QStringLiteral("ppShape1"))),
          static_cast<TppCustomGraphic *>(add<TppLine>(QStringLiteral("ppLine1")))}) {
        SCOPED_TRACE(graphic->name().toStdString());
        // Starting from blue shows that the red found at the end came from the second SetFontColor
        // call.
        graphic->Pen()->setColor(vcl::clBlue);
        graphic->SetFontColor(vcl::clRed, true);
        EXPECT_EQ(graphic->Pen()->style(), vcl::psClear);
        vcl::TColor color;
        // Starts as false, so the check passes only if GetFontColor reports the cleared pen.
        bool clear = false;
        graphic->GetFontColor(color, clear);
        EXPECT_TRUE(clear);
        graphic->SetFontColor(vcl::clRed, false);
        EXPECT_EQ(graphic->Pen()->style(), vcl::psSolid);
        EXPECT_EQ(graphic->Pen()->color(), vcl::clRed);
    }
}

struct ShapeCase
{
    const char *name;
    TShapeType shape;
    // The kind the draw command must carry. The squared kinds have none of their own there: a
    // square is drawn as a rectangle, a round square as a round rectangle and a circle as an
    // ellipse, each within a squared rectangle.
    TShapeType drawn;
    // Whether the fill reaches a point just inside the rectangle's top left corner; rounded
    // figures leave it free.
    bool cornerFilled;
    bool squared;
};

const ShapeCase kShapes[] = {
    {"Rectangle", stRectangle, stRectangle, true, false},   {"Square", stSquare, stRectangle, true, true},
    {"RoundRect", stRoundRect, stRoundRect, false, false},  {"RoundSquare", stRoundSquare, stRoundRect, false, true},
    {"Ellipse", stEllipse, stEllipse, false, false},        {"Circle", stCircle, stEllipse, false, true},
};

class ShapeKinds : public Graphics, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeKinds, DrawTheirFigureOnThePage)
{
    const ShapeCase &c = GetParam();
    auto *shape = add<TppShape>(QStringLiteral("ppShape1"));
    // The box is twice as wide as high, about 151 × 76 pixels, so a figure that was squared cannot
    // be confused with one that kept the box.
    shape->SetmmBounds(10000, 5000, 40000, 20000);
    shape->SetShape(c.shape);
    shape->Brush()->setColor(vcl::clRed);
    const QImage &bitmap = render();
    auto *command = dynamic_cast<TppDrawShape *>(device->GetPage()->GetDrawCommand(0));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->ShapeType(), c.drawn);
    const QRect r = drawRect(0);
    // Squared sides may differ by 2 pixels from rounding. The others must be more than one and a
    // half times as wide as high; the full box has twice.
    if (c.squared)
        EXPECT_LE(std::abs(r.width() - r.height()), 2) << r.width() << "x" << r.height();
    else
        EXPECT_GT(r.width(), r.height() * 3 / 2);
    EXPECT_TRUE(isRed(bitmap.pixel(r.center()))) << "filled with the brush";
    // Two pixels in from the corner is past the thin outline, so a rectangle shows its fill there,
    // while the curve of a rounded figure runs further inside.
    EXPECT_EQ(isRed(bitmap.pixel(r.left() + 2, r.top() + 2)), c.cornerFilled) << "the corner";
    // The middle of the top edge is a point that each of these figures touches, the ellipse
    // included.
    EXPECT_TRUE(isDark(bitmap.pixel(r.center().x(), r.top()))) << "outlined by the pen";
}

INSTANTIATE_TEST_SUITE_P(Components, ShapeKinds, ::testing::ValuesIn(kShapes));

struct LineCase
{
    const char *name;
    TppLinePositionType position;
    TppLineStyleType style;
};

const LineCase kLines[] = {
    {"Top", lpTop, lsSingle},       {"Bottom", lpBottom, lsSingle}, {"Left", lpLeft, lsSingle},
    {"Right", lpRight, lsSingle},   {"DoubleTop", lpTop, lsDouble},
};

class LinePositions : public Graphics, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LinePositions, RunAlongTheirEdge)
{
    const LineCase &c = GetParam();
    auto *line = add<TppLine>(QStringLiteral("ppLine1"));
    // At about 151 × 76 pixels the box is far larger than the line is thick, so opposite edges
    // cannot be mixed up.
    line->SetmmBounds(10000, 5000, 40000, 20000);
    line->SetPosition(c.position);
    line->SetStyle(c.style);
    line->SetWeight(3); // 4 pixels at 100 %
    const QImage &bitmap = render();
    const QRect r = drawRect(0);
    // A horizontal line is scanned down the middle column of the box and a vertical one along its
    // middle row, so the index i is the distance from the top or the left edge.
    const bool horizontal = c.position == lpTop || c.position == lpBottom;
    // Dark pixels along the middle of the box, across the edge's direction.
    QList<int> dark;
    const int length = horizontal ? r.height() : r.width();
    for (int i = 0; i < length; ++i) {
        const QPoint p = horizontal ? QPoint(r.center().x(), r.top() + i) : QPoint(r.left() + i, r.center().y());
        if (isDark(bitmap.pixel(p)))
            dark.append(i);
    }
    ASSERT_FALSE(dark.isEmpty());
    // Top and left lines must begin within a pixel of the start of the scan; bottom and right ones
    // must end within a pixel of its last index, length - 1.
    const bool nearStart = c.position == lpTop || c.position == lpLeft;
    if (nearStart)
        EXPECT_LE(dark.first(), 1);
    else
        EXPECT_GE(dark.last(), length - 2);
    if (c.style == lsDouble) {
        // Two bands with a gap between them.
        int bands = 1;
        // Each jump in the row of indexes starts a new band: 0, 1, 2, 3, 8, 9 would jump once,
        // from 3 to 8, and count as two.
        for (int i = 1; i < dark.size(); ++i)
            bands += dark.at(i) != dark.at(i - 1) + 1;
        EXPECT_EQ(bands, 2);
    } else
        EXPECT_LE(dark.last() - dark.first(), 5);
}

INSTANTIATE_TEST_SUITE_P(Components, LinePositions, ::testing::ValuesIn(kLines));

struct PlacementCase
{
    const char *name;
    bool stretch, aspect, center;
    // A point the picture must cover and one it must leave white. A white point of -1, -1 means
    // there is none to check, as when the picture fills the whole box.
    QPoint red;   // in pixels from the box's top left
    QPoint white;
};

// A 40 × 20 pixel picture in a 100 × 100 pixel box.
const PlacementCase kPlacements[] = {
    {"Stretched", true, false, false, {50, 90}, {-1, -1}},
    {"ProportionalAtTheTop", true, true, false, {50, 10}, {50, 70}},
    {"ProportionalCentred", true, true, true, {50, 50}, {50, 10}},
    {"CentredAtItsSize", false, false, true, {50, 50}, {10, 10}},
    {"TopLeftAtItsSize", false, false, false, {5, 5}, {50, 50}},
};

class ImagePlacements : public Graphics, public ::testing::WithParamInterface<PlacementCase> {};

// Kept in proportion, the picture scales by 2.5 to 100 × 50 and covers rows 0 to 49, or 25 to 74
// when centred. At its own size it covers 40 × 20 pixels from the top left, or columns 30 to 69
// and rows 40 to 59 when centred. The points in the table lie well inside or outside these areas.
TEST_P(ImagePlacements, PutThePictureWhereTheOptionsSay)
{
    const PlacementCase &c = GetParam();
    auto *image = add<TppImage>(QStringLiteral("ppImage1"));
    // 26458 thousandths of a millimetre are 100 pixels at 96 to the inch, the box size the table
    // counts on.
    image->SetmmBounds(10000, 5000, 26458, 26458);
    vcl::MemoryStream bytes(bmpBytes(40, 20, Qt::red));
    image->GetPicture()->loadFromStream(bytes);
    image->SetStretch(c.stretch);
    image->SetMaintainAspectRatio(c.aspect);
    image->SetCenter(c.center);
    const QImage &bitmap = render();
    auto *command = dynamic_cast<TppDrawImage *>(device->GetPage()->GetDrawCommand(0));
    ASSERT_NE(command, nullptr);
    // The command's image name is the component's name with a 0 appended.
    EXPECT_EQ(command->ImageName(), QStringLiteral("ppImage10"));
    const QRect r = drawRect(0);
    // Converting the box to pixels may round either edge, hence the one pixel of slack.
    EXPECT_NEAR(r.width(), 100, 1);
    EXPECT_TRUE(isRed(bitmap.pixel(r.topLeft() + c.red)));
    if (c.white.x() >= 0) {
        EXPECT_TRUE(isWhite(bitmap.pixel(r.topLeft() + c.white)));
    }
}

INSTANTIATE_TEST_SUITE_P(Components, ImagePlacements, ::testing::ValuesIn(kPlacements));

/// The rows of column aX of aImage that are dark.
QList<int> darkRows(const QImage &aImage, int aX)
{
    QList<int> rows;
    for (int y = 0; y < aImage.height(); ++y)
        if (isDark(aImage.pixel(aX, y)))
            rows.append(y);
    return rows;
}

TEST_F(Graphics, TheDesignerPaintsLinesAsBandsOfWholePixels)
{
    auto *line = add<TppLine>(QStringLiteral("ppLine1"));
    line->SetspBounds(0, 0, 50, 15);
    // Each call paints on a fresh white image, so nothing of the previous style or position is
    // left in it. Column 25 is the middle of the 50 pixel width.
    auto paint = [line] {
        QImage image(50, 15, QImage::Format_RGB32);
        image.fill(Qt::white);
        vcl::Canvas canvas;
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
        line->PaintDesignControl(canvas);
        // Drawing still held by the canvas has to reach the image before its pixels are read.
        canvas.flush();
        return darkRows(image, 25);
    };
    line->SetWeight(1.5f); // 2 pixels
    line->SetStyle(lsDouble);
    // Bands and gap are 2 pixels each: rows 0 and 1, a gap at 2 and 3, then rows 4 and 5. At the
    // bottom of the 15 rows the same pattern ends on row 14.
    EXPECT_EQ(paint(), (QList<int>{0, 1, 4, 5})) << "two bands with a gap as wide as one";
    line->SetPosition(lpBottom);
    EXPECT_EQ(paint(), (QList<int>{9, 10, 13, 14}));
    line->SetStyle(lsSingle);
    line->SetPosition(lpTop);
    // The pen width rounds to 0 here, so the single row comes from the designer's least thickness.
    line->SetWeight(0.1f);
    EXPECT_EQ(paint(), (QList<int>{0})) << "a weight under a pixel still shows";
}

TEST_F(Graphics, TheDesignerPaintsAProportionalPictureAtTheTopOrCentred)
{
    auto *image = add<TppImage>(QStringLiteral("ppImage1"));
    image->SetspBounds(0, 0, 100, 100);
    // Twice as wide as the box, the picture is halved to 100 × 50. It takes rows 0 to 49 at the
    // top, and 25 to 74 when centred.
    vcl::MemoryStream bytes(bmpBytes(200, 100, Qt::red));
    image->GetPicture()->loadFromStream(bytes);
    image->SetStretch(true);
    image->SetMaintainAspectRatio(true);
    auto redRows = [image] {
        QImage target(100, 100, QImage::Format_RGB32);
        target.fill(Qt::white);
        vcl::Canvas canvas;
        canvas.setDevice(&target, vcl::imageDeviceCaps(target));
        image->PaintDesignControl(canvas);
        canvas.flush();
        QList<int> rows;
        for (int y = 0; y < 100; ++y)
            if (isRed(target.pixel(50, y)))
                rows.append(y);
        return rows;
    };
    image->SetCenter(false);
    QList<int> rows = redRows();
    // Asking an empty list for its first element is not allowed, so the test has to stop here if
    // nothing was painted.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), 0);
    EXPECT_EQ(rows.last(), 49);
    image->SetCenter(true);
    rows = redRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), 25);
    EXPECT_EQ(rows.last(), 74);
}

TEST_F(Graphics, OlderTemplatesTakeTheWeightFromThePenAndDrawMetafilesDirectly)
{
    auto *line = add<TppLine>(QStringLiteral("ppLine1"));
    line->SetWeight(0.75f);
    line->Pen()->setWidth(2);
    line->ConvertVersion(2900);
    // The pen's 2 pixels are 1.5 points.
    EXPECT_FLOAT_EQ(line->Weight(), 1.5f);

    auto *image = add<TppImage>(QStringLiteral("ppImage1"));
    vcl::MemoryStream emf(testsupport::EmfWriter().finish());
    image->GetPicture()->loadFromStream(emf);
    ASSERT_EQ(image->GetPicture()->graphicClass(), QStringLiteral("TMetafile"));
    // The two versions lie on either side of the limit: a template of 4300 leaves a metafile's
    // DirectDraw alone, one of 4200 turns it on.
    image->ConvertVersion(4300);
    EXPECT_FALSE(image->DirectDraw());
    image->ConvertVersion(4200);
    EXPECT_TRUE(image->DirectDraw());
    vcl::MemoryStream bmp(bmpBytes(2, 2, Qt::red));
    image->GetPicture()->loadFromStream(bmp);
    // The same old version must not give direct drawing to a bitmap, even though the image drew
    // directly just before.
    image->ConvertVersion(4200);
    EXPECT_FALSE(image->DirectDraw());
}

// ---- DB images ---------------------------------------------------------------------------------------------

/// A "pics" table beside the orders: 1 a red bitmap, 2 the same behind a blob header, 3 garbage,
/// 4 a bitmap header claiming 60000 × 60000 pixels, 5 null, 6 a 5 × 3 PNG.
class DBImages : public Graphics
{
protected:
    // The base class comes first because the database and the image are built on its form and
    // report.
    void SetUp() override
    {
        Graphics::SetUp();
        db = std::make_unique<OrdersDatabase>(form);
        QSqlQuery q(db->connection->database());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE pics (id INTEGER PRIMARY KEY, pic BLOB)")));
        const QByteArray red = bmpBytes(8, 8, Qt::red);
        // Puts eight bytes in front of the bitmap: four fixed ones and then the bitmap's length,
        // in the byte order of the machine.
        QByteArray wrapped("\x01\x00\x00\x01", 4);
        const quint32 size = quint32(red.size());
        wrapped.append(reinterpret_cast<const char *>(&size), 4);
        wrapped.append(red);
        QByteArray huge = bmpBytes(2, 2, Qt::red);
        const qint32 side = 60000;
        // A BMP file keeps its width at offset 18 and its height at 22, four bytes each. Only the
        // claim changes, the file stays as short as a 2 × 2 picture; a reader that believed it
        // would ask for more than 10 GB at three bytes a pixel.
        huge.replace(18, 4, QByteArray(reinterpret_cast<const char *>(&side), 4));
        huge.replace(22, 4, QByteArray(reinterpret_cast<const char *>(&side), 4));
        QByteArray png;
        {
            QImage image(5, 3, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // The position in this list plus one is the record's id, so a change of order here also
        // changes the ids the tests use. The empty QVariant is stored as null.
        const QList<QVariant> values = {red, wrapped, QByteArray("not a picture at all"), huge, QVariant(), png};
        for (int i = 0; i < values.size(); ++i) {
            q.prepare(QStringLiteral("INSERT INTO pics VALUES (?, ?)"));
            q.addBindValue(i + 1);
            q.addBindValue(values.at(i));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // The order by id makes a record's place in the data set agree with its id, which moveTo
        // relies on.
        pipeline = makePipeline(form, db->connection, QStringLiteral("ppPics"),
                                QStringLiteral("select * from pics order by id"));
        image = add<TppDBImage>(QStringLiteral("ppDBImage1"));
        image->SetDataPipeline(pipeline);
        image->SetDataField(QStringLiteral("pic"));
    }
    void TearDown() override
    {
        // The database was built on the form, so it goes before the base class tears the form
        // down.
        db.reset();
        Graphics::TearDown();
    }
    // Takes ids from 1 up and steps one less than the id: 3 is First and two times Next.
    void moveTo(int aId)
    {
        pipeline->First();
        for (int i = 1; i < aId; ++i)
            pipeline->Next();
    }
    std::unique_ptr<OrdersDatabase> db;
    TppDBPipeline *pipeline = nullptr;
    TppDBImage *image = nullptr;
};

TEST_F(DBImages, GoodPicturesLoadAndBadOnesLeaveTheImageEmpty)
{
    Printing printing(report);
    // A width of 0 stands for an empty image. Bad records follow a good one and the PNG follows
    // them, so a picture left over from the record before would show up as a wrong width.
    const struct
    {
        int id;
        int width;
    } expected[] = {{1, 8}, {2, 8}, {3, 0}, {4, 0}, {5, 0}, {6, 5}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.id);
        moveTo(e.id);
        vcl::Picture *picture = image->GetPicture();
        EXPECT_EQ(picture->width(), e.width);
    }
}

// A print does not go on past a picture it cannot show: the page engine stops at the garbage of
// record 3 and the print error says why. (Read outside a print, the same record leaves the image
// empty: above.)
TEST_F(DBImages, ABadPictureStopsThePrintWithItsReason)
{
    // A report on the real page engine, as the preview and the printer run it.
    ppRegisterEngineClass(&TppEngine::staticClassInfo());
    // The report is made while the real engine is the registered class; the fixture's ScriptEngine
    // is registered again right after, so later reports get that one.
    auto *printed = vcl::make<TppReport>(form);
    ppRegisterEngineClass(&ScriptEngine::staticClassInfo());
    printed->setName(QStringLiteral("ppReport2"));
    printed->SetDataPipeline(pipeline);
    auto *detail = vcl::make<TppDetailBand>(form);
    detail->setName(QStringLiteral("ppDetailBand2"));
    detail->SetReport(printed);
    detail->SetmmHeight(20000);
    // The image moves from the fixture's band to the new detail band, so the second report is the
    // one that prints it.
    image->SetBand(detail);
    image->SetmmBounds(0, 0, 20000, 20000);
    QList<int> records;
    // Notes the record each time the band is about to print, which shows how far the run came.
    detail->BeforePrint.bind([&](vcl::Object *) { records << pipeline->RecordNo(); });
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psAll);
    try {
        printed->PageRequest(printed->Publisher(), request);
        ADD_FAILURE() << "the print went on";
    } catch (const EPrintError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法产生报表.\r\n\r\n图像非法"));
    }
    // Stands after the catch so that the request is freed whether or not the print was stopped.
    request->free();
    // Record numbers start at 0, so the garbage of id 3 is number 2. It is in the list because
    // BeforePrint runs before the picture is read.
    EXPECT_EQ(records, (QList<int>{0, 1, 2})) << "the records before it printed, none after it";
    // The exception must not leave the report or its engine marked as busy, or a later print could
    // be refused.
    EXPECT_FALSE(printed->Printing());
    EXPECT_FALSE(printed->Engine()->Busy());
}

TEST_F(DBImages, TheGraphicTypeIsChosenFromTheFormatList)
{
    EXPECT_EQ(TppGraphicFormats::Count(), 3);
    EXPECT_EQ(TppGraphicFormats::Name(0), QStringLiteral("Bitmap"));
    EXPECT_EQ(TppGraphicFormats::Name(2), QStringLiteral("MetaFile"));
    image->SetGraphicType(QStringLiteral("MetaFile"));
    EXPECT_TRUE(image->DirectDraw());
    // Names are matched against the list without regard to case and kept as written, while
    // DirectDraw looks for the exact spelling MetaFile. So this one is accepted but does not draw
    // directly.
    image->SetGraphicType(QStringLiteral("metafile"));
    EXPECT_EQ(image->GraphicType(), QStringLiteral("metafile"));
    EXPECT_FALSE(image->DirectDraw());
    image->SetGraphicType(QStringLiteral("GIF"));
    EXPECT_EQ(image->GraphicType(), QStringLiteral("metafile")) << "refused";
}

TEST_F(DBImages, WithoutAutoDisplayOrAHandlerNothingLoads)
{
    image->SetAutoDisplay(false);
    moveTo(1);
    EXPECT_TRUE(image->GetPicture()->isEmpty());
    // A bound handler supplies the picture itself, so it is asked even with AutoDisplay off.
    image->OnGetPicture.bind([](vcl::Object *, vcl::Picture *aPicture) {
        vcl::MemoryStream bytes(bmpBytes(3, 5, Qt::blue));
        aPicture->loadFromStream(bytes);
    });
    EXPECT_EQ(image->GetPicture()->height(), 5);
}

TEST_F(DBImages, AListenerForEvent69FillsThePictureInsteadOfTheField)
{
    auto *listener = vcl::make<TppCommunicator>(nullptr);
    // The listener only hears of the events in its set, so the event has to be added before it is
    // attached.
    listener->EventSet().set(ciComponentGetPicture);
    listener->OnEventNotify = [](TppCommunicator *, TppCommunicator *, int, TraParamList *aParams) {
        vcl::Object *object = nullptr;
        // The picture to fill comes as a parameter looked up by name. The handler writes into that
        // object and does not replace it.
        ASSERT_TRUE(aParams->GetParamValue(aParams->IndexOf(QStringLiteral("aPicture")), object));
        vcl::MemoryStream bytes(bmpBytes(6, 4, Qt::blue));
        static_cast<vcl::Picture *>(object)->loadFromStream(bytes);
    };
    image->AddEventNotify(listener);
    moveTo(1);
    EXPECT_EQ(image->GetPicture()->width(), 6) << "not the field's 8 × 8 bitmap";
    // Freeing the listener also ends its hold on the image: the next GetPicture reads the field
    // again, although the record has not moved.
    listener->free();
    EXPECT_EQ(image->GetPicture()->width(), 8);
}

TEST_F(Graphics, AStaticImageTakesPicturesQtReadsAsBitmaps)
{
    auto *image = add<TppImage>(QStringLiteral("ppImage1"));
    // The folder and the files in it are removed when the test ends, also after a failed check.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("logo.png"));
    QImage png(7, 4, QImage::Format_RGB32);
    png.fill(Qt::green);
    ASSERT_TRUE(png.save(file, "PNG"));
    image->LoadPictureFile(file);
    EXPECT_EQ(image->GetPicture()->width(), 7);
    EXPECT_EQ(image->GetPicture()->graphicClass(), QStringLiteral("TBitmap")) << "stored as every reader knows it";
    QFile garbage(folder.filePath(QStringLiteral("bad.jpg")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no picture");
    // Closing writes the text to disk; before that the loader might find an empty file.
    garbage.close();
    EXPECT_THROW(image->LoadPictureFile(garbage.fileName()), vcl::EInvalidGraphic);
    EXPECT_EQ(image->GetPicture()->width(), 7) << "a file that is no picture changes nothing";
}

// ---- templates ---------------------------------------------------------------------------------------------

struct TemplateCase
{
    const char *name;
    // Puts one component on the band, owned by the component given as second argument, and sets
    // the properties that its template should carry.
    std::function<void(TppBand *, vcl::Component *)> make;
};

// The component gets its name before it joins the band, and the form owns it, so the caller must
// not free it.
template <class T>
T *place(vcl::Component *aForm, TppBand *aBand, const char *aName)
{
    auto *c = vcl::make<T>(aForm);
    c->setName(QLatin1String(aName));
    c->SetBand(aBand);
    return c;
}

// Each entry sets properties of its own kind, enumerations, colours, pens, a picture or a format
// string, so the round trip covers more than names and bounds.
const TemplateCase kTemplates[] = {
    {"DBCalc",
     [](TppBand *b, vcl::Component *f) {
         auto *c = place<TppDBCalc>(f, b, "ppDBCalc1");
         c->SetDBCalcType(dcAverage);
         c->SetDataField(QStringLiteral("amount"));
         c->SetLookAhead(true);
         c->SetDisplayFormat(QStringLiteral("#,0.00"));
     }},
    {"Variable",
     [](TppBand *b, vcl::Component *f) {
         auto *c = place<TppVariable>(f, b, "ppVariable1");
         c->SetDataType(dtCurrency);
         c->SetCalcType(vePageEnd);
         c->SetResetType(veColumnStart);
     }},
    {"SystemVariable",
     [](TppBand *b, vcl::Component *f) { place<TppSystemVariable>(f, b, "ppSystemVariable1")->SetVarType(vtPageSetDesc); }},
    {"Calc", [](TppBand *b, vcl::Component *f) { place<TppCalc>(f, b, "ppCalc1")->SetCalcType(ctPageNo); }},
    {"Shape",
     [](TppBand *b, vcl::Component *f) {
         auto *c = place<TppShape>(f, b, "ppShape1");
         c->SetShape(stRoundSquare);
         c->Brush()->setColor(vcl::clRed);
         c->Pen()->setStyle(vcl::psDash);
     }},
    {"Line",
     [](TppBand *b, vcl::Component *f) {
         auto *c = place<TppLine>(f, b, "ppLine1");
         c->SetPosition(lpRight);
         c->SetStyle(lsDouble);
         c->SetWeight(1.5f);
     }},
    {"Image",
     [](TppBand *b, vcl::Component *f) {
         auto *c = place<TppImage>(f, b, "ppImage1");
         vcl::MemoryStream bytes(bmpBytes(3, 2, Qt::green));
         c->GetPicture()->loadFromStream(bytes);
         c->SetStretch(true);
         c->SetMaintainAspectRatio(true);
     }},
    {"DBImage",
     [](TppBand *b, vcl::Component *f) {
         auto *c = place<TppDBImage>(f, b, "ppDBImage1");
         c->SetGraphicType(QStringLiteral("Icon"));
         c->SetAutoDisplay(false);
     }},
};

class Templates : public ReportFixture, public ::testing::WithParamInterface<TemplateCase> {};

// Writes the report, loads those bytes into it and writes it again. Anything lost, reordered or
// formatted differently on the way shows up as a difference between the two results.
TEST_P(Templates, ReadAndWriteBackByteForByte)
{
    GetParam().make(band, form);
    // The binary pass starts from the report as the text pass loaded it, so it also tests the
    // result of that load.
    for (TppFormatType format : {ftASCII, ftBinary}) {
        SCOPED_TRACE(format == ftASCII ? "text" : "binary");
        const QByteArray first = templateBytes(report, format);
        auto *storage = static_cast<TppTemplate *>(report->Template());
        // The storage has to know the format before it reads, as the stream holds text in one pass
        // and binary in the other.
        storage->SetFormat(format);
        vcl::MemoryStream stream(first);
        storage->LoadFromStream(stream);
        const QByteArray second = templateBytes(report, format);
        EXPECT_EQ(second, first) << vcl::AnsiCodec::current().decode(second).toStdString();
        if (format == ftASCII) {
            // The text form is the binary form's exact text.
            vcl::MemoryStream text(first);
            vcl::MemoryStream binary;
            vcl::objectTextToBinary(text, binary);
            vcl::MemoryStream back;
            // Writing left the position at the end, so the stream is rewound before it is read
            // back.
            binary.setPosition(0);
            vcl::objectBinaryToText(binary, back);
            EXPECT_EQ(back.bytes(), first);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Components, Templates, ::testing::ValuesIn(kTemplates));

} // namespace

// tests/platform/PrintersTest.cpp
// Driver settings put into a Qt printer and read back out of it (Qt's PDF printer has no duplex,
// so duplex is checked where the printer setup maps to driver settings), and what the PDF printer
// writes, read back with poppler's tools as a user's viewer reads it.
#include "platform/vcl/Printers.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

struct ModeCase
{
    const char *name;
    int orientation;
    int paperSize;
    int width, length; // tenths, for the custom paper
    int duplex;
    int expectWidth, expectLength;
};
const ModeCase kModes[] = {
    {"A4Portrait", vcl::DMORIENT_PORTRAIT, 9, 0, 0, vcl::DMDUP_SIMPLEX, 2100, 2970},
    {"LetterLandscape", vcl::DMORIENT_LANDSCAPE, 1, 0, 0, vcl::DMDUP_SIMPLEX, 2159, 2794},
    {"CustomKeepsItsExactSize", vcl::DMORIENT_PORTRAIT, vcl::DMPAPER_USER, 2101, 2969, vcl::DMDUP_SIMPLEX, 2101, 2969},
    {"A3Landscape", vcl::DMORIENT_LANDSCAPE, 8, 0, 0, vcl::DMDUP_SIMPLEX, 2970, 4200},
};
class DeviceModeOnPrinter : public ::testing::TestWithParam<ModeCase> {};
TEST_P(DeviceModeOnPrinter, ComesBackAsItWasPut)
{
    const ModeCase &c = GetParam();
    vcl::DeviceMode m;
    m.fields = vcl::DM_ORIENTATION | vcl::DM_PAPERSIZE | vcl::DM_COPIES | vcl::DM_DUPLEX;
    m.orientation = c.orientation;
    m.paperSize = c.paperSize;
    if (c.paperSize == vcl::DMPAPER_USER) {
        m.fields |= vcl::DM_PAPERWIDTH | vcl::DM_PAPERLENGTH;
        m.paperWidth = c.width;
        m.paperLength = c.length;
    }
    m.duplex = c.duplex;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    m.apply(printer);
    const vcl::DeviceMode back = vcl::DeviceMode::fromPrinter(printer);
    EXPECT_EQ(back.orientation, c.orientation);
    EXPECT_EQ(back.paperSize, c.paperSize);
    EXPECT_EQ(back.paperWidth, c.expectWidth);
    EXPECT_EQ(back.paperLength, c.expectLength);
    EXPECT_EQ(back.duplex, c.duplex);
    EXPECT_EQ(back.copies, 1);
}
INSTANTIATE_TEST_SUITE_P(Printers, DeviceModeOnPrinter, ::testing::ValuesIn(kModes),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PdfPrinter, ContextReportsTheSheetAtTwelveHundredDpi)
{
    vcl::PdfPrinterBackend pdf("/tmp");
    vcl::DeviceMode m;
    m.fields = vcl::DM_PAPERSIZE | vcl::DM_ORIENTATION;
    m.paperSize = 9;
    auto ctx = pdf.createContext(pdf.name(), m);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->caps().logPixelsX, 1200);
    EXPECT_NEAR(ctx->caps().physicalWidth, 9921, 5);  // 210 mm
    EXPECT_NEAR(ctx->caps().physicalHeight, 14031, 5); // 297 mm
    EXPECT_EQ(pdf.createContext("Another", m), nullptr);
}

// ---- What the PDF printer writes ------------------------------------------------------------------

using testsupport::runTool;

bool popplerMissing() { return QStandardPaths::findExecutable("pdftotext").isEmpty(); }

/// One A4 page printed by the PDF printer: `draw` paints on it through a canvas, as reports do.
struct PdfPage
{
    QTemporaryDir dir;
    QString file;
    explicit PdfPage(const std::function<void(vcl::Canvas &)> &draw)
    {
        vcl::PdfPrinterBackend pdf(dir.path());
        vcl::DeviceMode m;
        m.fields = vcl::DM_PAPERSIZE | vcl::DM_ORIENTATION;
        m.paperSize = 9;
        auto ctx = pdf.createContext(pdf.name(), m);
        if (!ctx || !ctx->startDoc("Page", QString()))
            return;
        vcl::Canvas canvas;
        canvas.setPainter(ctx->startPage(), ctx->device(), ctx->caps());
        draw(canvas);
        canvas.releaseDevice();
        ctx->endPage();
        ctx->endDoc();
        file = pdf.lastFile();
    }
    /// The text maps the file's readers use: those of the update the printer appends to what Qt
    /// wrote.
    QByteArray textMapsInForce() const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = f.readAll();
        const qsizetype firstEnd = all.indexOf("%%EOF");
        return firstEnd < 0 ? QByteArray() : all.mid(firstEnd);
    }
};

/// Lines of text in a face, one under the other, 4 mm apart at 1200 dpi.
void writeLines(vcl::Canvas &canvas, const QString &face, const QStringList &lines, int &y)
{
    canvas.font()->setName(face);
    canvas.font()->setSize(12);
    canvas.brush().style = vcl::bsClear;
    for (const QString &line : lines) {
        canvas.textOut(600, y, line);
        y += 400;
    }
}

const QString kCommonHanzi = QStringLiteral("一人大日月文金长门马页见车风高黑小户角言食首香");

TEST(PdfText, CopiesAsDrawn)
{
    PdfPage page([](vcl::Canvas &canvas) {
        int y = 600;
        writeLines(canvas, QStringLiteral("宋体"),
                   {kCommonHanzi, QStringLiteral("No. 12345"), QStringLiteral("合计金额 2024年1月")}, y);
        writeLines(canvas, QStringLiteral("黑体"), {kCommonHanzi, QStringLiteral("页码 No. 678")}, y);
        writeLines(canvas, QStringLiteral("Arial"), {QStringLiteral("Total due on 1 March"), QStringLiteral("合计 Sum 金额")}, y);
    });
    ASSERT_TRUE(QFileInfo::exists(page.file));
    if (popplerMissing())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString text = runTool("pdftotext", {page.file, "-"});
    EXPECT_EQ(text.count(kCommonHanzi), 2) << text.toStdString();
    for (const char *line : {"No. 12345", "合计金额 2024年1月", "页码 No. 678", "Total due on 1 March", "合计 Sum 金额"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " in\n" << text.toStdString();
    const auto radicals = std::count_if(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() >= 0x2E80 && ch.unicode() <= 0x2FDF; });
    EXPECT_EQ(radicals, 0) << text.toStdString();
    // Poppler turns a tab into a blank itself, so the maps are read: a blank maps to a blank.
    const QByteArray maps = page.textMapsInForce();
    EXPECT_TRUE(maps.contains("> <0020>")) << maps.toStdString();
    EXPECT_FALSE(maps.contains("> <0009>")) << maps.toStdString();
    // Chinese in a Latin face falls back to the Simplified Chinese face, as on a Chinese system.
    const QString fonts = runTool("pdffonts", {page.file});
    EXPECT_TRUE(fonts.contains("NotoSansCJKsc")) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains("jp", Qt::CaseInsensitive)) << fonts.toStdString();
}

TEST(PdfImages, APictureComesBackPixelForPixel)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, (x / 5 + y / 3) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    PdfPage page([&](vcl::Canvas &canvas) { canvas.drawImage(QRect(600, 600, 1600, 1200), picture); });
    ASSERT_TRUE(QFileInfo::exists(page.file));
    if (popplerMissing())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString prefix = QDir(page.dir.path()).filePath("img");
    runTool("pdfimages", {"-png", page.file, prefix});
    const QImage back(prefix + "-000.png");
    ASSERT_EQ(back.size(), picture.size()) << runTool("pdfimages", {"-list", page.file}).toStdString();
    int differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            differ += (back.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0) << runTool("pdfimages", {"-list", page.file}).toStdString();
}

} // namespace

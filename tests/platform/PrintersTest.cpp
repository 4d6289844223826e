// tests/platform/PrintersTest.cpp
// Driver settings put into a Qt printer and read back out of it. (Qt's PDF printer has no duplex,
// so duplex is checked where the printer setup maps to driver settings.)
#include "platform/vcl/Printers.h"

#include "tests/support/TestSupport.h"

#include <QPrinter>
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

} // namespace

// tests/core/ppUtils_UnitsTest.cpp
// Conversions between stored thousandths of a millimetre and the units users see, exactly as
// stored reports computed them, at several screen and printer resolutions.
#include "core/ppPrintr.h"
#include "core/ppUtils_Units.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/StringList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Pins the unit conversions with two tables of named cases, one per direction, each run by a
// parameterised test that sets the screen resolution, converts one value and compares. Both share
// a fixture with a fake printer whose two axes differ, so a mixed-up axis shows in the result. The
// plain tests after them cover tenths of a millimetre, string lists, page definitions and text
// measuring. Those run without the fixture and count on the global screen resolution being 96,
// which the fixture therefore puts back after each case.
FOLIONEX_PRINT_CASES_BY_NAME

/// A fake printer of 600 × 300 dpi as the shared printer's backend, and the screen pinned.
class UnitsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend has to be installed before the TppPrinter is made, so that the new printer
        // finds "Fake" as the default. Different dpi per axis let 25400 give 600 across and 300
        // down.
        vcl::FakePrinterBackend::Printer p;
        p.name = "Fake";
        p.dpiX = 600;
        p.dpiY = 300;
        testsupport::installPrinters({p}, p.name);
        printer = std::make_unique<TppPrinter>();
    }
    void TearDown() override
    {
        // The printer goes first, while its backend is still installed. The list is refreshed
        // last, so that it is read again without the fake backend.
        printer.reset();
        vcl::Application::setScreenPixelsPerInch(96);
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
    std::unique_ptr<TppPrinter> printer;
};

struct ToUnitsCase
{
    // Becomes the test's name through the generator lambda, so it must be unique in its table and
    // hold just letters, digits and underscores, as GoogleTest demands.
    const char *name;
    int screenPPI;
    int value;
    TppUnitType units;
    TppAxis axis;
    // False passes a null printer, for which utPrinterPixels falls back to the screen: 25400 then
    // gives 96, not 300.
    bool withPrinter;
    float expected;
};
// Inches are expected at four decimals: 1000 / 25400 = 0.03937 becomes 0.0394, and 279401 / 25400
// = 11.00004 becomes 11.0. Pixels follow value / 25400 * resolution, so 215900 at 96 is 816. A
// unit outside the enumeration gives 0.
const ToUnitsCase kToUnits[] = {
    {"LetterWidthIsEightAndAHalfInches", 96, 215900, utInches, axHorizontal, false, 8.5f},
    {"ElevenInchesAre279401", 96, 279401, utInches, axVertical, false, 11.0f},
    {"OneMillimetreIsFourDecimals", 96, 1000, utInches, axHorizontal, false, 0.0394f},
    {"OneInchIs96ScreenPixels", 96, 25400, utScreenPixels, axHorizontal, false, 96},
    {"LetterIs816ScreenPixels", 96, 215900, utScreenPixels, axHorizontal, false, 816},
    {"OneInchIs300ScreenPixelsAt300", 300, 25400, utScreenPixels, axVertical, false, 300},
    {"OneInchIs600ScreenPixelsAt600", 600, 25400, utScreenPixels, axHorizontal, false, 600},
    {"PrinterHorizontalIs600", 96, 25400, utPrinterPixels, axHorizontal, true, 600},
    {"PrinterVerticalIs300", 96, 25400, utPrinterPixels, axVertical, true, 300},
    {"NoPrinterUsesTheScreen", 96, 25400, utPrinterPixels, axVertical, false, 96},
    {"Millimetres", 96, 12345, utMillimeters, axHorizontal, false, 12.345f},
    {"Thousandths", 96, -7, utMMThousandths, axHorizontal, false, -7},
    {"UnknownUnit", 96, 25400, TppUnitType(9), axHorizontal, false, 0},
};
class MMThousandthsToUnits : public UnitsFixture, public ::testing::WithParamInterface<ToUnitsCase> {};
TEST_P(MMThousandthsToUnits, GivesTheStoredResult)
{
    const ToUnitsCase &c = GetParam();
    // The screen resolution is global state and is read during the conversion, so it is set before
    // the call.
    vcl::Application::setScreenPixelsPerInch(c.screenPPI);
    EXPECT_FLOAT_EQ(ppMMThousandthsToUnits(c.value, c.units, c.axis, c.withPrinter ? printer.get() : nullptr), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Units, MMThousandthsToUnits, ::testing::ValuesIn(kToUnits),
                         [](const auto &i) { return std::string(i.param.name); });

struct FromUnitsCase
{
    const char *name;
    int screenPPI;
    TppUnitType units;
    TppAxis axis;
    bool withPrinter;
    float value;
    int expected;
};
// Expected values are stored results, not ideal ones: 11 inches give 279401 although 11 * 25400 is
// 279400. Pixels round to the nearest thousandth: 65 / 96 * 25400 = 17197.9 gives 17198.
// Millimetres round a half to the even neighbour (2.5 to 2), while thousandths are cut towards
// zero (-2.7 to -2).
const FromUnitsCase kFromUnits[] = {
    {"EightAndAHalfInches", 96, utInches, axHorizontal, false, 8.5f, 215900},
    {"ElevenInchesAreNot279400", 96, utInches, axVertical, false, 11.0f, 279401},
    {"DefaultComponentWidth65Pixels", 96, utScreenPixels, axHorizontal, false, 65, 17198},
    {"DefaultComponentHeight17Pixels", 96, utScreenPixels, axVertical, false, 17, 4498},
    {"ScreenPixelsAt300", 300, utScreenPixels, axHorizontal, false, 300, 25400},
    {"ScreenPixelsAt600", 600, utScreenPixels, axHorizontal, false, 150, 6350},
    {"PrinterVerticalAt300", 96, utPrinterPixels, axVertical, true, 300, 25400},
    {"PrinterHorizontalAt600", 96, utPrinterPixels, axHorizontal, true, 300, 12700},
    {"MillimetresRoundHalfToEven", 96, utMillimeters, axHorizontal, false, 0.0025f, 2},
    {"ThousandthsTruncate", 96, utMMThousandths, axHorizontal, false, -2.7f, -2},
};
class UnitsToMMThousandths : public UnitsFixture, public ::testing::WithParamInterface<FromUnitsCase> {};
TEST_P(UnitsToMMThousandths, GivesTheStoredResult)
{
    const FromUnitsCase &c = GetParam();
    vcl::Application::setScreenPixelsPerInch(c.screenPPI);
    EXPECT_EQ(ppUnitsToMMThousandths(c.units, c.axis, c.withPrinter ? printer.get() : nullptr, c.value), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Units, UnitsToMMThousandths, ::testing::ValuesIn(kFromUnits),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(TenthsMM, MillimetresAreWholeAndInchesGoThroughScreenPixels)
{
    // 2159 tenths are 215.9 mm, which comes back as a whole 216, whereas thousandths keep the full
    // 215900.
    EXPECT_FLOAT_EQ(ppTenthsMMToUnits(2159, utMillimeters, axHorizontal, nullptr), 216);
    EXPECT_FLOAT_EQ(ppTenthsMMToUnits(2159, utMMThousandths, axHorizontal, nullptr), 215900);
    // Relies on a screen of 96: 8.5 inches are exactly 816 pixels there, so the detour through
    // pixels loses nothing.
    EXPECT_FLOAT_EQ(ppTenthsMMToUnits(2159, utInches, axHorizontal, nullptr), 8.5f);
    EXPECT_EQ(ppUnitsToTenthsMM(utInches, axHorizontal, nullptr, 8.5f), 2159);
    EXPECT_EQ(ppUnitsToTenthsMM(utInches, axVertical, nullptr, 11.0f), 2794);
    EXPECT_EQ(ppUnitsToTenthsMM(utMillimeters, axVertical, nullptr, 215.9f), 2159);
    int w = 0, h = 0;
    // Code 1 is Letter paper, 8.5 by 11 inches, with its size given in tenths of a millimetre.
    ppPaperSizeOfCode(1, w, h);
    EXPECT_EQ(w, 2159);
    EXPECT_EQ(h, 2794);
}

TEST(UnitLists, ItemsConvertInPlaceAndNonNumbersBecomeZero)
{
    auto *list = vcl::make<vcl::StringList>();
    list->setStrings({"25400", "x", "1000"});
    // The results overwrite the strings of the same list. "x" turns into "0" and keeps its place,
    // so the items after it do not shift.
    ppMMThousandthsListToUnits(list, utInches, axHorizontal, nullptr);
    EXPECT_EQ(list->toStringList(), QStringList({"1", "0", "0.0394"}));
    list->setStrings({"1.5", "abc"});
    ppUnitsListToMMThousandths(list, utInches, axHorizontal, nullptr);
    EXPECT_EQ(list->toStringList(), QStringList({"38100", "0"}));
    list->free();
}

TEST(PageDefs, PrintableAreaAndEquality)
{
    auto *a = vcl::make<TppPageDef>();
    a->setmmWidth(215900);
    a->setmmHeight(279401);
    a->setmmMarginLeft(6350);
    a->setmmMarginRight(6350);
    a->setmmMarginTop(10000);
    a->setmmMarginBottom(5000);
    // Width is 215900 - 6350 - 6350 = 203200 and height 279401 - 10000 - 5000 = 264401. The
    // rectangle starts at the left and top margins, so it ends at 6350 + 203200 = 209550 and 10000
    // + 264401 = 274401.
    EXPECT_EQ(a->mmPrintableWidth(), 203200);
    EXPECT_EQ(a->mmPrintableHeight(), 264401);
    EXPECT_EQ(a->PrintableRect(), ppMakeRect(6350, 10000, 209550, 274401));
    EXPECT_EQ(a->spPageWidth(), 816);
    auto *b = vcl::make<TppPageDef>();
    // A new definition must differ from the one set up above, or the equality after assign would
    // prove nothing.
    EXPECT_FALSE(b->IsEqual(a));
    b->assign(a);
    EXPECT_TRUE(b->IsEqual(a));
    a->free();
    b->free();
}

TEST(Measuring, FitScale)
{
    // The smaller ratio wins: 100 / 200 = 0.5 across against 100 / 100 = 1 down. A width of zero
    // gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(ppGetFitScale(200, 100, 100, 100), 0.5);
    EXPECT_DOUBLE_EQ(ppGetFitScale(0, 100, 100, 100), 0);
    auto *f = vcl::make<vcl::Font>();
    f->setName("Courier New");
    // A negative height in VCL is the character height without internal leading, so a full line of
    // text is expected to be taller than 20. The fixed pitch makes four characters twice as wide
    // as two.
    f->setHeight(-20);
    EXPECT_EQ(ppGetTextWidth(f, "abcd"), 2 * ppGetTextWidth(f, "ab"));
    EXPECT_GT(ppGetTextHeight(f, "X"), 20);
    f->free();
}

} // namespace

// tests/output/ppDrwCmd_BarCodeSymbologyTest.cpp
#include "output/ppDrwCmd_BarCodeSymbology.h"

#include "core/ppUtils.h"
#include "tests/support/BarCodeOracles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// Bar code data from bytes: Code 128's function characters are the bytes 201 to 242.
QString bytes(const char *latin1) { return QString::fromLatin1(latin1); }

// zint's symbology numbers.
enum ZintSymbology {
    // Passed to zintDump as plain numbers, so they must keep the values zint itself assigns. zEanX
    // serves EAN-13, EAN-8 and the add-ons alike: zint picks the symbol from the number of digits
    // it is given.
    zC25Inter = 3, zCode39 = 8, zEanX = 13, zGs1_128 = 16, zCodabar = 18, zCode128 = 20, zUpcA = 34, zUpcE = 37,
    zPostnet = 40, zMsi = 47, zFim = 49
};

// ---- Module patterns against zint -----------------------------------------------------------------

struct PatternCase
{
    // Becomes part of the generated test name, so it has to be unique in its table and made of
    // letters, digits and underscores only, as googletest demands.
    const char *name;
    TppBarCodeType type;
    QString data;
    // When set, a missing check digit is added and a given one is worked out again; when clear,
    // the UPC and EAN types need the complete number, check digit included.
    bool calcCheckDigit;
    bool autoEncode;
    int zintSymbology;
    // What zint is given for the same symbol. It differs from data where zint works out the check
    // digit itself (eleven digits for UPC-A), wants upper case, or has its own notation, such as
    // [01] for a GS1 application identifier.
    QString zintData;
    // Extra zint options, such as --vers=1 for an MSI symbol with one check digit; empty where
    // zint's defaults already give the same symbol.
    QStringList zintArguments;
    /// The data after encoding; null: unchanged.
    QString dataAfter;
};

// One column a module: narrow 1, wide as zint draws it (2 for Code 39 and Codabar, 3 for
// Interleaved 2 of 5), and zint's one-module gap between Code 39 characters.
TppBarCodeModules zintModules(TppBarCodeType type)
{
    TppBarCodeModules m;
    m.narrow = 1;
    // Interleaved 2 of 5 is the one type here with a 3:1 ratio. With 2 in its place the patterns
    // would differ from zint's in length, not only in detail.
    m.wide = type == bcInt2of5 ? 3 : 2;
    m.code39Gap = 1;
    return m;
}

// A check digit worked through: 01234567890 has 0+2+4+6+8+0 = 20 in the odd places and 1+3+5+7+9 =
// 25 in the even ones; 20×3 + 25 = 85, so 5 is appended. Given 012345678909, the encoder drops the
// 9 and arrives at the same 5. Byte escapes stand in a literal of their own because a hex escape
// takes in all hex digits after it: \xD1 directly followed by abc would be read as one number.
const PatternCase kPatterns[] = {
    {"UPCA_ElevenDigitsGetTheirCheckDigit", bcUPC_A, "01234567890", true, false, zUpcA, "01234567890", {}, "012345678905"},
    {"UPCA_TwelveDigitsAreCutAndRechecked", bcUPC_A, "012345678909", true, false, zUpcA, "01234567890", {}, "012345678905"},
    {"UPCA_WithoutCheckDigitCalculation", bcUPC_A, "036000291452", false, false, zUpcA, "036000291452", {}, {}},
    {"UPCE_EndsIn0", bcUPC_E, "123450", true, false, zUpcE, "123450", {}, "1234505"},
    {"UPCE_EndsIn3", bcUPC_E, "123453", true, false, zUpcE, "123453", {}, "1234531"},
    {"UPCE_EndsIn4", bcUPC_E, "123454", true, false, zUpcE, "123454", {}, "1234543"},
    {"UPCE_EndsIn7", bcUPC_E, "654327", true, false, zUpcE, "654327", {}, "6543273"},
    {"UPCE_SampleGetsItsRealCheckDigit", bcUPC_E, "0123456", true, false, zUpcE, "012345", {}, "0123457"},
    {"EAN13_TwelveDigits", bcEAN_13, "590123412345", true, false, zEanX, "590123412345", {}, "5901234123457"},
    {"EAN13_ThirteenAreRechecked", bcEAN_13, "0012345678900", true, false, zEanX, "001234567890", {}, "0012345678905"},
    {"EAN13_FirstDigit9", bcEAN_13, "978020137962", true, false, zEanX, "978020137962", {}, "9780201379624"},
    {"EAN13_FirstDigit4", bcEAN_13, "4006381333931", false, false, zEanX, "400638133393", {}, {}},
    {"EAN8_SevenDigits", bcEAN_8, "9638507", true, false, zEanX, "9638507", {}, "96385074"},
    {"EAN8_Sample", bcEAN_8, "20123451", false, false, zEanX, "2012345", {}, {}},
    {"I2of5_FourDigits", bcInt2of5, "1234", true, false, zC25Inter, "1234", {}, {}},
    {"I2of5_TenDigits", bcInt2of5, "0123456789", false, false, zC25Inter, "0123456789", {}, {}},
    {"Code39_UpperCase", bcCode39, "CODE39", true, false, zCode39, "CODE39", {}, {}},
    {"Code39_LowerCaseIsEncodedUpper", bcCode39, "abc-1.2 $/+%", true, false, zCode39, "ABC-1.2 $/+%", {}, {}},
    {"Code39_StarsGivenAreNotDoubled", bcCode39, "*AB*", true, false, zCode39, "AB", {}, {}},
    {"Codabar_Sample", bcCodabar, "A01234B", true, false, zCodabar, "A01234B", {}, {}},
    {"Codabar_EverySign", bcCodabar, "C56789-$:/.+D", true, false, zCodabar, "C56789-$:/.+D", {}, {}},
    {"MSI_WithCheckDigit", bcMSI, "1234", true, false, zMsi, "1234", {"--vers=1"}, {}},
    {"MSI_Sample", bcMSI, "0139725", true, false, zMsi, "0139725", {"--vers=1"}, {}},
    {"MSI_WithoutCheckDigit", bcMSI, "80523", false, false, zMsi, "80523", {}, {}},
    {"FIM_A", bcFIM, "A", true, false, zFim, "A", {}, {}},
    {"FIM_B", bcFIM, "b", true, false, zFim, "B", {}, {}},
    {"FIM_C", bcFIM, "C", true, false, zFim, "C", {}, {}},
    {"Code128_AutoDigitsStartInC", bcCode128, "123456", true, true, zCode128, "123456", {}, bytes("\xD2" "123456")},
    {"Code128_AutoLowerCaseStartsInB", bcCode128, "Hello", true, true, zCode128, "Hello", {}, bytes("\xD1" "Hello")},
    {"Code128_AutoLettersThenDigitPairs", bcCode128, "abc123456", true, true, zCode128, "abc123456", {},
     bytes("\xD1" "abc\xCC" "123456")},
    {"Code128_GS1FunctionOneThenDigits", bcCode128, bytes("\xCF" "0112345678901231"), true, true, zGs1_128,
     "[01]12345678901231", {"--gs1"}, bytes("\xD2\xCF" "0112345678901231")},
    {"Code128_GivenStartB", bcCode128, bytes("\xD1" "Hello"), true, false, zCode128, "Hello", {}, {}},
};

// googletest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of a dump of the struct's bytes.
void PrintTo(const PatternCase &c, std::ostream *os) { *os << c.name; }

class ZintPatterns : public ::testing::TestWithParam<PatternCase>
{
};

// Encodes a case at zint's own module widths, so that the two patterns can be compared character
// by character, and then checks what the encoder did to the data.
TEST_P(ZintPatterns, EqualZintsModules)
{
    const PatternCase &c = GetParam();
    // A copy, because the encoder takes the data by reference and may rewrite it, for instance to
    // append a check digit; the table itself is const.
    QString data = c.data;
    TppBarCodeError error;
    const std::string pattern = ppEncodeBarCode(c.type, data, c.calcCheckDigit, c.autoEncode, zintModules(c.type), error);
    EXPECT_FALSE(error.isSet()) << error.message.toStdString();
    const QStringList zint = zintDump(c.zintSymbology, c.zintData, c.zintArguments);
    // An assertion and not an expectation: zint[0] below would be out of range if zint returned no
    // row.
    ASSERT_EQ(zint.size(), 1);
    EXPECT_EQ(trimmedPattern(pattern), zint[0]);
    // Tests for null, not for empty: the {} entries in the table make null strings, which stand
    // for data that must come back as it went in.
    EXPECT_EQ(data, c.dataAfter.isNull() ? c.data : c.dataAfter);
}

// The lambda replaces googletest's running index with the case name, so a single row can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(BarCode, ZintPatterns, ::testing::ValuesIn(kPatterns),
                         [](const auto &i) { return std::string(i.param.name); });

// POSTNET has two bar heights: zint dumps the tall bars' top half as a row of its own.
struct PostnetCase
{
    const char *name;
    QString data;
    // Digits only: the dash that the encoder accepts in ZIP+4 data is left out for zint.
    QString zintData;
};
void PrintTo(const PostnetCase &c, std::ostream *os) { *os << c.name; }
// One case for each length the data rule accepts: 5, 9 and 11 digits.
const PostnetCase kPostnet[] = {
    {"FiveDigits", "12345", "12345"},
    {"ZipPlusFourWithDash", "12345-6789", "123456789"},
    {"ElevenDigits", "01234567890", "01234567890"},
};
class PostnetPatterns : public ::testing::TestWithParam<PostnetCase>
{
};

// Splits the single pattern, where 2 is a tall bar, 1 a short bar and 0 a space, into the two rows
// that zint dumps. The first row holds the tall bars alone, the second tall and short bars
// together.
TEST_P(PostnetPatterns, TallAndAllBarsEqualZintsRows)
{
    QString data = GetParam().data;
    TppBarCodeError error;
    // The check digit goes in whatever the setting says.
    const std::string pattern = ppEncodeBarCode(bcPostnet, data, false, false, {1, 2, 2}, error);
    std::string tall, all;
    // For example, 20100 gives 10000 for the tall row and 10100 for the row of all bars.
    for (char c : pattern) {
        tall += c == '2' ? '1' : '0';
        all += c == '0' ? '0' : '1';
    }
    const QStringList zint = zintDump(zPostnet, GetParam().zintData);
    // Both rows are indexed below, so the test has to stop here if zint returns another number.
    ASSERT_EQ(zint.size(), 2);
    EXPECT_EQ(trimmedPattern(tall), zint[0]);
    EXPECT_EQ(trimmedPattern(all), zint[1]);
    // The check digit is in the symbol only, and the dash is skipped while encoding, not removed
    // from the data.
    EXPECT_EQ(data, GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(BarCode, PostnetPatterns, ::testing::ValuesIn(kPostnet),
                         [](const auto &i) { return std::string(i.param.name); });

// Nine digits and the check digit make ten, at five bars each: 50, and a frame bar at either end
// brings the count to 52. A dash encoded as a character of its own would raise it.
TEST(BarCodePostnet, NineDigitsWithDashMakeTwoFrameBarsAndFiftyDigitBars)
{
    QString data = "12345-6789";
    TppBarCodeError error;
    const std::string pattern = ppEncodeBarCode(bcPostnet, data, true, false, {1, 2, 2}, error);
    int bars = 0;
    // Counts the places where a bar begins: a column that is not 0 and is either the first or
    // follows a 0. This makes the count independent of how many columns a bar takes.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        bars += pattern[i] != '0' && (i == 0 || pattern[i - 1] == '0');
    EXPECT_EQ(bars, 52);
}

// A narrow width of 8 is used because 8 × 11/8 = 11 is a whole number of columns, so the space can
// be checked without rounding.
TEST(BarCodePostnet, SpacesAreOneAndThreeEighthsBars)
{
    QString data = "12345";
    TppBarCodeError error;
    const std::string pattern = ppEncodeBarCode(bcPostnet, data, true, false, {8, 16, 16}, error);
    // The symbol opens with the tall frame bar, eight columns of 2, followed by its space of
    // eleven.
    EXPECT_EQ(pattern.substr(0, 19), std::string(8, '2') + std::string(11, '0'));
}

class SupplementPatterns : public ::testing::TestWithParam<const char *>
{
};

// Compares the add-on alone: zint draws a bare two or five digit supplement when it gets nothing
// but those digits.
TEST_P(SupplementPatterns, EqualZintsAddOn)
{
    const QString addOn = QString::fromLatin1(GetParam());
    const QStringList zint = zintDump(zEanX, addOn);
    ASSERT_EQ(zint.size(), 1);
    EXPECT_EQ(trimmedPattern(ppEncodeBarCodeSupplement(addOn, 1)), zint[0]);
}

// Two digits by value modulo 4 (0, 3, 1, 2), five digits by several checksums.
INSTANTIATE_TEST_SUITE_P(BarCode, SupplementPatterns,
                         ::testing::Values("12", "47", "53", "86", "12345", "52495", "00000", "99999", "86104"),
                         [](const auto &i) { return std::string("AddOn") + i.param; });

// An empty pattern is the only sign of refusal here, since the function takes no error argument.
TEST(BarCodeSupplement, OtherLengthsAndNonDigitsGiveNone)
{
    EXPECT_TRUE(ppEncodeBarCodeSupplement("123", 1).empty());
    EXPECT_TRUE(ppEncodeBarCodeSupplement("1", 1).empty());
    EXPECT_TRUE(ppEncodeBarCodeSupplement("1A", 1).empty());
    // A two digit add-on has 20 modules: 4 for the start, 7 for each digit and 2 for the separator
    // between them. At three columns a module that is 60.
    EXPECT_EQ(ppEncodeBarCodeSupplement("12", 3).size(), 3 * 20u);
}

// ---- Modules at a resolution --------------------------------------------------------------------

TEST(BarCodeModules, FollowBarWidthResolutionAndRatio)
{
    // 0.33 mm is 0.013 inch: 8 columns at 600 pixels per inch, a Code 39 gap of 16.
    const TppBarCodeModules m = TppBarCodeModules::fromBarWidth(330, 3.0, 600);
    EXPECT_EQ(m.narrow, 8);
    // Not 3 × 8 = 24: the ratio applies to the width before rounding. 0.33 mm at 600 pixels per
    // inch is 7.8 columns, and 7.8 × 3 = 23.4 rounds to 23.
    EXPECT_EQ(m.wide, 23);
    EXPECT_EQ(m.code39Gap, 16);
}

TEST(BarCodeModules, NeverRoundToNothingNorWideToNarrow)
{
    // 0.1 mm at 96 pixels per inch rounds to no pixel at all; a ratio of 1.4 rounds wide to narrow.
    const TppBarCodeModules thin = TppBarCodeModules::fromBarWidth(100, 3.0, 96);
    EXPECT_EQ(thin.narrow, 1);
    // The wide element comes to about 1.1 columns and would round to 1, the same as the narrow
    // one. Wide and narrow must stay apart, or the symbol could not be read.
    EXPECT_GE(thin.wide, 2);
    // 0.254 mm is 0.01 inch, or 0.96 columns at 96 pixels per inch; times 1.4 that is 1.34, which
    // rounds to 1 and has to be raised to 2.
    const TppBarCodeModules flat = TppBarCodeModules::fromBarWidth(254, 1.4, 96);
    EXPECT_EQ(flat.narrow, 1);
    EXPECT_EQ(flat.wide, 2);
}

// Interleaved 2 of 5 draws the first digit of a pair in the bars and the second in the spaces
// between them, so the widths of the first bar and space come from different digits.
TEST(BarCodeModules, WideElementsUseTheRatio)
{
    QString data = "1234";
    TppBarCodeError error;
    const std::string pattern = ppEncodeBarCode(bcInt2of5, data, false, false, {2, 5, 4}, error);
    // Start: four narrow elements; the pair 1/2: wide bar (1 = WNNNW) and narrow space (2 = NWNNW).
    EXPECT_EQ(pattern.substr(0, 8 + 5 + 2), "11001100" "11111" "00");
}

// ---- Check digits and data rewriting --------------------------------------------------------------

TEST(BarCodeCheckDigits, I2of5AddsOneOnlyToAnOddCount)
{
    TppBarCodeError error;
    QString odd = "123";
    ppEncodeBarCode(bcInt2of5, odd, true, false, {}, error);
    EXPECT_EQ(odd, "1236"); // 1×3 + 2×1 + 3×3 = 14: (10 − 4) mod 10
    QString even = "1234";
    ppEncodeBarCode(bcInt2of5, even, true, false, {}, error);
    // Four digits already form two pairs. A check digit would make five, which cannot be
    // interleaved, so none is added even though the calculation is switched on.
    EXPECT_EQ(even, "1234");
}

// Both calls share one string on purpose: had the first appended its check digit to the data, the
// second would encode five digits and the lengths would no longer differ.
TEST(BarCodeCheckDigits, MSIKeepsTheDataWhileTheSymbolCarriesOne)
{
    TppBarCodeError error;
    QString data = "1234";
    const std::string with = ppEncodeBarCode(bcMSI, data, true, false, {}, error);
    const std::string without = ppEncodeBarCode(bcMSI, data, false, false, {}, error);
    EXPECT_EQ(data, "1234");
    // One more digit is four bits, each a bar and a space of three modules together (1+2 or 2+1):
    // 4 × 3 = 12.
    EXPECT_EQ(with.size(), without.size() + 12);
}

// The last of the six digits selects where the zeros go, and the result is the eleven digit UPC-A
// number, with number system 0 in front, from which the check digit is worked out.
TEST(BarCodeCheckDigits, UPCEExpandsByTheZeroSuppressionRule)
{
    // Last digit 0: the first two digits, then that 0 and four zeros, then the remaining three: 0
    // 12 0 0000 345.
    EXPECT_EQ(ppExpandUPCE("123450"), "01200000345");
    // Last digit 3: three digits stay in front, five zeros follow, then the other two: 0 123 00000
    // 45. The 3 itself does not appear in the expanded number.
    EXPECT_EQ(ppExpandUPCE("123453"), "01230000045");
    // Last digit 4: four digits, five zeros, then the fifth: 0 1234 00000 5.
    EXPECT_EQ(ppExpandUPCE("123454"), "01234000005");
    // Last digits 5 to 9 are kept as the final digit: 0 12345 0000 7.
    EXPECT_EQ(ppExpandUPCE("123457"), "01234500007");
    // This is 012345 expanded. The weight of 3 starts at the last digit and alternates to the
    // left: (0+1+3+0+0+5)×3 + (0+2+4+0+0) = 33, and 7 brings it to 40.
    EXPECT_EQ(ppUPCEANCheckDigit("00123400005"), 7);
    // Counting the weights from the right lets one function serve twelve digits as well: 22×3 + 17
    // = 83, and again 7 is missing to the next ten.
    EXPECT_EQ(ppUPCEANCheckDigit("590123412345"), 7);
}

// ---- Code 128 ---------------------------------------------------------------------------------

struct AutoCase
{
    const char *name;
    QString data;
    // The expected result, and also an input of its own in the test that encodes it a second time.
    QString encoded;
};
void PrintTo(const AutoCase &c, std::ostream *os) { *os << c.name; }
// The rows show how the sets are chosen. Set C holds digit pairs only, so 12345 gives two pairs in
// C and a change of set for the 5. A single pair between letters is not worth two changes, but one
// at the end needs only one. A lone control character among lower case letters gets a shift
// instead of a change of set.
const AutoCase kAuto[] = {
    {"SixDigitsAreThreePairsInC", "123456", bytes("\xD2" "123456")},
    {"LetterThenDigitStartsInA", "A1", bytes("\xD0" "A1")},
    {"LowerCaseStartsInB", "a", bytes("\xD1" "a")},
    {"OnePairInsideLettersStaysInTheSet", "AB12CD", bytes("\xD0" "AB12CD")},
    {"TrailingPairSwitchesToC", "ab12", bytes("\xD1" "ab\xCC" "12")},
    {"OddDigitsEndInAnotherSet", "12345", bytes("\xD2" "1234\xCE" "5")},
    {"FunctionOneThenOddDigits", bytes("\xCF" "10123"), bytes("\xD2\xCF" "1012\xCE" "3")},
    {"FunctionOneBetweenPairsStaysInC", bytes("\xCF" "10" "\xCF" "1234"), bytes("\xD2\xCF" "10\xCF" "1234")},
    {"FunctionOneThenLetters", bytes("\xCF" "AB"), bytes("\xD0\xCF" "AB")},
    {"ControlInsideLowerCaseIsShifted", bytes("a\xD3" "b"), bytes("\xD1" "a\xCB\xD3" "b")},
    {"StartAndSetCharactersGivenAreDropped", bytes("\xD0\xCD" "123456"), bytes("\xD2" "123456")},
};
class Code128Auto : public ::testing::TestWithParam<AutoCase>
{
};

TEST_P(Code128Auto, RewritesTheDataAndEncodesIt)
{
    // The start and set characters found in the input are dropped and chosen anew, which is what
    // allows data that is already encoded to pass through here again.
    EXPECT_EQ(ppCode128AutoEncode(GetParam().data), GetParam().encoded);
    // The automatic form is stable: encoding it again changes nothing, and it encodes cleanly.
    EXPECT_EQ(ppCode128AutoEncode(GetParam().encoded), GetParam().encoded);
    QString data = GetParam().data;
    TppBarCodeError error;
    // Starts from the raw data with automatic encoding on, so it covers the rewriting as part of
    // the encoder and not only the function by itself.
    EXPECT_FALSE(ppEncodeBarCode(bcCode128, data, true, true, {}, error).empty());
    EXPECT_FALSE(error.isSet()) << error.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BarCode, Code128Auto, ::testing::ValuesIn(kAuto),
                         [](const auto &i) { return std::string(i.param.name); });

struct ErrorCase
{
    const char *name;
    QString data;
    bool autoEncode;
    QString message;
    // The number of the UI text behind the message; it is the same in whatever language the
    // message is shown.
    int textNumber;
};
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }
// The first eight rows each break one rule of the code sets, and their names begin with the text
// number. The other four hold characters that no set can encode, whether automatic encoding is on
// or off. A tab is 9 and would have to be given as #220, that is 211 + 9; byte 0x96 is 150, above
// ASCII and below the first function character, 201.
const ErrorCase kCode128Errors[] = {
    {"451_NoStart", "ABC", false, "Code 128 must begin with a start code (#208, #209 or #210)", 451},
    {"452_StartInside", bytes("\xD1" "A\xD0" "B"), false, "A start code can only be placed at the beginning of the symbol", 452},
    {"453_LowerCaseInA", bytes("\xD0" "Ab"), false, "Only Code B can contain the character b", 453},
    {"454_ControlInB", bytes("\xD1" "A\xD3"), false, "Only Code A can contain characters #211 through #242", 454},
    {"455_OddDigitsInC", bytes("\xD2" "123"), false, "The Code C portion must contain an even number of digits", 455},
    {"456_LetterInC", bytes("\xD2" "1A"), false, "The Code C portion must be numeric", 456},
    {"457_FunctionThreeInC", bytes("\xD2\xC9" "12"), false, "CODE C does not utilize characters #201 through #204", 457},
    {"458_TwoShifts", bytes("\xD0\xCB\xCB" "a"), false, "You cannot have two shift codes in a row", 458},
    {"TabTypedAsSuch", bytes("\xD1" "A\tB"), false,
     "Code 128 cannot encode the character #9; type set A's control characters as #211 through #242", 2001},
    {"TabWithAutoEncode", "A\tB", true,
     "Code 128 cannot encode the character #9; type set A's control characters as #211 through #242", 2001},
    {"ChineseText", QString::fromUtf8("\xE4\xB8\xAD"), true,
     "Code 128 cannot encode the character #20013; type set A's control characters as #211 through #242", 2001},
    {"ByteBetweenSets", bytes("\xD1" "A\x96"), false,
     "Code 128 cannot encode the character #150; type set A's control characters as #211 through #242", 2001},
};
class Code128Errors : public ::testing::TestWithParam<ErrorCase>
{
};

// Sends the same data through the encoder and through the validation, which have to agree on both
// the refusal and its wording.
TEST_P(Code128Errors, RefuseTheDataWithTheirMessage)
{
    QString data = GetParam().data;
    TppBarCodeError error;
    EXPECT_TRUE(ppEncodeBarCode(bcCode128, data, true, GetParam().autoEncode, {}, error).empty());
    EXPECT_EQ(error.message, GetParam().message);
    // Every refusal is a UI text, so a language module can translate it.
    EXPECT_EQ(error.textNumber, GetParam().textNumber);
    QString message;
    EXPECT_FALSE(ppValidateBarCodeData(bcCode128, GetParam().data, true, GetParam().autoEncode, &message));
    EXPECT_EQ(message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(BarCode, Code128Errors, ::testing::ValuesIn(kCode128Errors),
                         [](const auto &i) { return std::string(i.param.name); });

// A shift lends the next character alone to the other set, so no change of set is needed to come
// back to A. Without the shift, the lower case letter would be refused as in case 453.
TEST(BarCodeCode128, SetAControlsAndShiftsEncode)
{
    // Start A, NUL (#211), shift, 'a' from set B, then US (#242) back in set A.
    QString data = bytes("\xD0\xD3\xCB" "a\xF2");
    TppBarCodeError error;
    const std::string pattern = ppEncodeBarCode(bcCode128, data, true, false, {1, 2, 2}, error);
    // The shift takes up a symbol character like the others: start, four characters and check are
    // six of 11 modules, and the stop pattern has 13, in total 79.
    EXPECT_FALSE(error.isSet()) << error.message.toStdString();
    // Start, 4 characters, check, stop.
    EXPECT_EQ(pattern.size(), 11u * 6 + 13);
}

// ---- The component's data rules -------------------------------------------------------------------

struct RuleCase
{
    const char *name;
    TppBarCodeType type;
    QString data;
    // Also decides which lengths are valid: eleven digits pass for UPC-A when the check digit is
    // calculated and fail when it is not.
    bool calcCheckDigit;
    /// Empty: valid.
    QString message;
};
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }
// A refused row breaks a single rule, so the expected message does not depend on the order of the
// checks. The numeric cases, for example, have a valid length: 0123456789A is eleven characters
// long.
const RuleCase kRules[] = {
    {"UPCA_Valid11", bcUPC_A, "01234567890", true, ""},
    {"UPCA_Valid12", bcUPC_A, "012345678905", false, ""},
    {"UPCA_Length", bcUPC_A, "0123456789", true, "UPC-A barcodes must be 11 digits (12 with check digit)"},
    {"UPCA_ElevenWithoutCheck", bcUPC_A, "01234567890", false, "UPC-A barcodes must be 12 digits including the check digit"},
    {"UPCA_Numeric", bcUPC_A, "0123456789A", true, "UPC-A barcodes must be numeric"},
    {"UPCE_Length", bcUPC_E, "12345", true, "UPC-E barcodes must be 6 digits (7 with check digit)"},
    {"UPCE_SixWithoutCheck", bcUPC_E, "123456", false, "UPC-E barcodes must be 7 digits including the check digit"},
    {"UPCE_Numeric", bcUPC_E, "12345X", true, "UPC-E barcodes must be numeric"},
    {"EAN13_Length", bcEAN_13, "12345678901", true, "EAN-13 barcodes must be 12 digits (13 with check digit)"},
    {"EAN13_TwelveWithoutCheck", bcEAN_13, "123456789012", false, "EAN-13 barcodes must be 13 digits including the check digit"},
    {"EAN13_Numeric", bcEAN_13, "12345678901.", true, "EAN-13 barcodes must be numeric"},
    {"EAN8_Length", bcEAN_8, "123456789", true, "EAN-8 barcodes must be 7 digits (8 with check digit)"},
    {"EAN8_SevenWithoutCheck", bcEAN_8, "1234567", false, "EAN-8 barcodes must be 8 digits including the check digit"},
    {"EAN8_Numeric", bcEAN_8, "123456-", true, "EAN-8 barcodes must be numeric"},
    {"I2of5_OddWithCheck", bcInt2of5, "123", true, ""},
    {"I2of5_Numeric", bcInt2of5, "12A4", true, "Interleaved 2 of 5 barcodes must be numeric"},
    {"I2of5_OddWithoutCheck", bcInt2of5, "123", false, "Interleaved 2 of 5 barcodes must have an even number of digits"},
    {"Code39_Valid", bcCode39, "*Bar code 39-$%./+*", true, ""},
    {"Code39_StarInside", bcCode39, "AB*CD", true, "Code 39 barcodes can only contain A-Z, 0-9, $, %, +, -, ., /, and spaces"},
    {"Code39_Comma", bcCode39, "A,B", true, "Code 39 barcodes can only contain A-Z, 0-9, $, %, +, -, ., /, and spaces"},
    {"Postnet_Valid", bcPostnet, "12345-6789", true, ""},
    {"Postnet_Numeric", bcPostnet, "1234A", true, "PostNet barcodes must be numeric"},
    {"Postnet_Length", bcPostnet, "123456", true, "PostNet barcodes must be 5, 9, or 11 digits long"},
    {"FIM_LowerCase", bcFIM, "c", true, ""},
    {"FIM_D", bcFIM, "D", true, "The only valid choices for FIM codes are A, B, or C"},
    {"FIM_TwoLetters", bcFIM, "AB", true, "The only valid choices for FIM codes are A, B, or C"},
    {"Codabar_Valid", bcCodabar, "a12-$:/.+d", true, ""},
    {"Codabar_Set", bcCodabar, "A12*B", true, "Codabar can only encode 0-9, A, B, C, D, -, $, :, /, ., and +"},
    {"Codabar_StartStop", bcCodabar, "12B", true, "A Codabar symbol must start and end with A, B, C, or D."},
    {"Codabar_StopInside", bcCodabar, "A1B2C", true,
     "A, B, C, and D are used only for the start and stop codes for Codabar. They cannot appear anywhere in the "
     "middle of the data."},
    {"MSI_Numeric", bcMSI, "12a", true, "MSI Barcodes must be numeric"},
    {"Code128_Valid", bcCode128, bytes("\xD1" "Bar code"), true, ""},
};
class BarCodeRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(BarCodeRules, GiveTheRulesMessage)
{
    const RuleCase &c = GetParam();
    // A marker that no rule produces: for valid data it must have been replaced by an empty
    // string, which shows that the validation writes the message on success too.
    QString message = "unchanged";
    EXPECT_EQ(ppValidateBarCodeData(c.type, c.data, c.calcCheckDigit, false, &message), c.message.isEmpty());
    EXPECT_EQ(message, c.message);
    // Valid rows end here; their patterns are compared with zint's elsewhere in these tests.
    if (!c.message.isEmpty()) {
        // The encoders refuse what the rules refuse, with the same message.
        QString data = c.data;
        TppBarCodeError error;
        EXPECT_TRUE(ppEncodeBarCode(c.type, data, c.calcCheckDigit, false, {}, error).empty());
        EXPECT_EQ(error.message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(BarCode, BarCodeRules, ::testing::ValuesIn(kRules),
                         [](const auto &i) { return std::string(i.param.name); });

// Empty data is the one case where the result is false and the message is empty, so a caller must
// go by the return value and not by the message.
TEST(BarCodeRulesEmpty, EmptyDataIsInvalidWithoutMessage)
{
    QString message = "unchanged";
    EXPECT_FALSE(ppValidateBarCodeData(bcCode39, "", true, false, &message));
    EXPECT_TRUE(message.isEmpty());
}

TEST(BarCodeRulesEmpty, DataThatReachesTheEncoderBrokenIsRefusedWithTheRulesText)
{
    // A field value or a stored page the component never checked.
    struct Case
    {
        TppBarCodeType type;
        QString data;
        int textNumber;
    };
    // One broken value for each of four types: a star inside Code 39, a wrong length for EAN-8 and
    // for POSTNET, and a start/stop letter in the middle of a Codabar symbol.
    for (const Case &c : {Case{bcCode39, "a*b", 430}, Case{bcEAN_8, "123", 645}, Case{bcCodabar, "A1B1A", 654},
                          Case{bcPostnet, "1234", 437}}) {
        QString data = c.data;
        TppBarCodeError error;
        EXPECT_TRUE(ppEncodeBarCode(c.type, data, true, false, {}, error).empty()) << c.textNumber;
        EXPECT_EQ(error.textNumber, c.textNumber);
        // Compares the beginning only, which leaves room for the message to go on after the loaded
        // text.
        EXPECT_TRUE(error.message.startsWith(ppLoadStr(c.textNumber))) << error.message.toStdString();
        // The encoder may change the data only once it has accepted it, so a caller that gets an
        // error still holds the original value.
        EXPECT_EQ(data, c.data) << "refused data is left as it was";
    }
}

TEST(BarCodeData, TextOutsideTheBytesBecomesCodePageBytes)
{
    // These characters all fit in a byte, so the string comes back as it is, with the start code
    // 0xD1 intact. A character beyond that range is what brings in the code page.
    EXPECT_EQ(ppBarCodeDataFromText(bytes("\xD1" "abc")), bytes("\xD1" "abc"));
    // GBK: 中 is D6 D0, a set A control and a start code to Code 128; the character itself is
    // refused, which is why field text reaches the encoder as characters.
    EXPECT_EQ(ppBarCodeDataFromText(QString::fromUtf8("\xE4\xB8\xAD")), bytes("\xD6\xD0"));
}

} // namespace

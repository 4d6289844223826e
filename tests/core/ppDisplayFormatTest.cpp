// tests/core/ppDisplayFormatTest.cpp
// Display formats by data type: Boolean texts, classic date-time specifiers, number pictures with
// their rounding, '$' formats in the locale's currency style, edit masks, and the sample lists.
// Expected texts were checked against an independent implementation of the same classic routines
// under the same locale values.
#include "core/ppDisplayFormat.h"
#include "core/ppUtils.h"

#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/StringList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

const QDateTime kMarch4 = QDateTime(QDate(1995, 3, 4), QTime(13, 30, 55));

/// The locale values of a US installation, in which the product's sample texts were written.
class DisplayFormatFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are reached through a reference shared with the formatter. A copy here
        // would leave the formatter reading the old values.
        vcl::FormatSettings &s = vcl::formatSettings();
        s.decimalSeparator = u'.';
        s.thousandSeparator = u',';
        s.dateSeparator = u'/';
        s.timeSeparator = u':';
        // The date texts for an empty format, "ddddd" and "c" come from this pattern, so 4 March
        // 1995 gives 3/4/95 in those rows.
        s.shortDateFormat = QStringLiteral("M/d/yy");
        // The capital H keeps the 24-hour clock: "tt", "c" and an empty time format give 13:30:55,
        // not 1:30:55.
        s.longTimeFormat = QStringLiteral("H:mm:ss");
        s.shortTimeFormat = QStringLiteral("H:mm");
        s.timeAMString = QStringLiteral("AM");
        s.timePMString = QStringLiteral("PM");
        s.currencyString = QStringLiteral("$");
        // Together with the symbol above, style 0 puts "$" directly before the digits, as in
        // $1,234.40.
        s.currencyFormat = 0;
        // Style 0 shows a negative amount in parentheses. This is why "$#,0.00;-$#,0.00" still
        // gives ($1,234.40), although its second section asks for a minus sign.
        s.negCurrFormat = 0;
        // Used when a currency value has an empty format. A picture brings its own places: "$#,0"
        // prints 1234.4 as $1,234 despite this 2.
        s.currencyDecimals = 2;
    }
    // The settings outlive a single test, so values changed in SetUp or in a test body would
    // otherwise reach the tests that run later.
    void TearDown() override { vcl::resetFormatSettings(); }

    static QString format(const QString &aFormat, TppDataType aType, const QVariant &aValue)
    {
        return TppDisplayFormat::instance().Format(aFormat, aType, aValue);
    }
};

// One row of the format table. The texts are UTF-8 and are converted with fromUtf8 in the test
// body, which the Chinese memo row needs.
struct FormatCase
{
    // Becomes the last part of the test name, so it has to be unique in the table and may hold
    // only letters, digits and underscores.
    const char *name;
    const char *format;
    TppDataType type;
    // Its own type may differ from the data type, which exercises the conversions: text "1234.5"
    // as a double, 1.5 as a Boolean, or a day number as a date-time. An empty QVariant stands for
    // null and prints as empty text.
    QVariant value;
    const char *expected;
};
// GoogleTest finds this overload through the namespace of FormatCase, so it has to stay beside the
// struct. A failure then shows the row's name instead of its raw bytes.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

// The rows need kMarch4, so that constant must stay above them. Rounding works on the stored
// binary value: 1.005 is held slightly below 1.005 and gives 1.00, while 0.005 is held slightly
// above and gives 0.01. The day number 34762.5625 is 4 March 1995 plus 0.5625 of 24 hours, that is
// 13:30. "mm" after an hour means minutes, elsewhere the month. A leading "!" in a mask fills from
// the right, so "123" gives "  123" with "!99999" but "123  " with "00000".
const FormatCase kFormats[] = {
    // Boolean: "true text;false text"
    {"BooleanTrueTakesTheFirstText", "Yes;No", dtBoolean, true, "Yes"},
    {"BooleanFalseTakesTheSecondText", "Yes;No", dtBoolean, false, "No"},
    {"BooleanEmptyTrueText", ";Not OK", dtBoolean, true, ""},
    {"BooleanEmptyFalseText", "OK;", dtBoolean, false, ""},
    {"BooleanWithoutSemicolonHasNoFalseText", "Done", dtBoolean, false, ""},
    {"BooleanEmptyFormatGivesTheValueAsText", "", dtBoolean, true, "True"},
    {"BooleanTypeWithANumberGivesTheNumberAsText", "Yes;No", dtBoolean, 1.5, "1.5"},
    // Dates and times: the sample formats
    {"Date_m_d_yy", "m/d/yy", dtDate, kMarch4, "3/4/95"},
    {"Date_mm_dd_yy", "mm/dd/yy", dtDate, kMarch4, "03/04/95"},
    {"Date_mm_dd_yyyy", "mm/dd/yyyy", dtDate, kMarch4, "03/04/1995"},
    {"Date_d_mmm_yy", "d-mmm-yy", dtDate, kMarch4, "4-Mar-95"},
    {"Date_dd_mmm_yy", "dd-mmm-yy", dtDate, kMarch4, "04-Mar-95"},
    {"Date_mmmm_d_yyyy", "mmmm d, yyyy", dtDate, kMarch4, "March 4, 1995"},
    {"Date_m_d", "m/d", dtDate, kMarch4, "3/4"},
    {"Date_mmm_yy", "mmm-yy", dtDate, kMarch4, "Mar-95"},
    {"Date_mmmm_yy", "mmmm-yy", dtDate, kMarch4, "March-95"},
    {"Time_h_nn_AMPM", "h:nn AM/PM", dtTime, kMarch4, "1:30 PM"},
    {"Time_h_nn", "h:nn", dtTime, kMarch4, "13:30"},
    {"Time_h_nn_ss_AMPM", "h:nn:ss AM/PM", dtTime, kMarch4, "1:30:55 PM"},
    {"Time_h_nn_ss", "h:nn:ss", dtTime, kMarch4, "13:30:55"},
    {"DateTime12Hour", "m/d/yy h:nn:ss AM/PM", dtDateTime, kMarch4, "3/4/95 1:30:55 PM"},
    {"DateTime24Hour", "m/d/yy h:nn:ss", dtDateTime, kMarch4, "3/4/95 13:30:55"},
    {"MinutesAfterAnHour", "hh:mm", dtTime, kMarch4, "13:30"},
    {"LowerCaseAmPmKeepsItsCase", "h:mm:ss am/pm", dtTime, kMarch4, "1:30:55 pm"},
    {"AmPmUsesTheLocaleTexts", "ampm h", dtTime, kMarch4, "PM 13"},
    {"MidnightIsTwelveAM", "h AM/PM", dtTime, QDateTime(QDate(1995, 3, 4), QTime(0, 5)), "12 AM"},
    {"DayNamesAndQuotedText", "dddd ddd \"of\" yyyy", dtDate, kMarch4, "Saturday Sat of 1995"},
    {"ShortDateSpecifier", "ddddd", dtDate, kMarch4, "3/4/95"},
    {"ShortAndLongTimeSpecifiers", "t tt", dtTime, kMarch4, "13:30 13:30:55"},
    {"DateTimeEmptyFormatIsC", "", dtDateTime, kMarch4, "3/4/95 13:30:55"},
    {"DateTimeCLeavesOutMidnight", "c", dtDateTime, QDateTime(QDate(1995, 3, 4), QTime(0, 0)), "3/4/95"},
    {"DateEmptyFormatIsTheShortDate", "", dtDate, kMarch4, "3/4/95"},
    {"TimeEmptyFormatIsTheLongTime", "", dtTime, kMarch4, "13:30:55"},
    {"DateFromADayNumber", "yyyy-mm-dd h:nn", dtDateTime, 34762.5625, "1995-03-04 13:30"},
    // Numbers: the sample pictures with -1234.4
    {"Number_Thousands", "#,0;-#,0", dtDouble, -1234.4, "-1,234"},
    {"Number_TwoDecimals", "#,0.00;-#,0.00", dtDouble, -1234.4, "-1,234.40"},
    {"Number_Parentheses", "#,0.00;(#,0.00)", dtDouble, -1234.4, "(1,234.40)"},
    {"Number_Percent", "0 %", dtDouble, -1234.4, "-1234 %"},
    {"Number_PercentTwoDecimals", "0.00 %", dtDouble, -1234.4, "-1234.40 %"},
    {"Number_IntegerType", "#,0", dtInteger, 1234567, "1,234,567"},
    // Number pictures: rounding on the stored value, places, sections, exponents, quoted text
    {"RoundsTheStoredValue_1_005", "0.00", dtDouble, 1.005, "1.00"},
    {"RoundsTheStoredValue_2_675", "0.00", dtDouble, 2.675, "2.67"},
    {"RoundsHalfUp", "0.00", dtDouble, 0.005, "0.01"},
    {"OptionalPlacesDropLeadingZero", "#.##", dtDouble, 0.5, ".5"},
    {"NoPointWithoutDecimals", "#.##", dtDouble, 5.0, "5"},
    {"ExcessDigitsGoToTheFirstPlace", ".00", dtDouble, 12.5, "12.50"},
    {"ZeroPlacesPadTheInteger", "0000", dtInteger, 12, "0012"},
    {"PaddedIntegerIsGrouped", "0,000", dtInteger, 12, "0,012"},
    {"OptionalDecimalsCutAndRound", "0.###", dtDouble, 1.23456, "1.235"},
    {"MixedPlaces", "00.#", dtDouble, 3.14159, "03.1"},
    {"LargeGroupedNumber", "#,0.00", dtDouble, 1234567.891, "1,234,567.89"},
    {"ZeroSection", "0;-0;zero", dtDouble, 0.0, "zero"},
    {"EmptyNegativeSectionUsesTheFirstWithSign", "0;;zero", dtDouble, -3.0, "-3"},
    {"ExponentPlus", "0.00E+00", dtDouble, 1234.5, "1.23E+03"},
    {"ExponentMinus", "0.00E-00", dtDouble, 0.00012345, "1.23E-04"},
    {"NegativeExponentValue", "0.0E+0", dtDouble, -0.5, "-5.0E-1"},
    {"QuotedText", "\"abc\"0", dtDouble, 7.0, "abc7"},
    {"SingleQuotedText", "'x'#,0", dtLongint, 1234567, "x1,234,567"},
    {"DoubleEmptyFormatIsGeneral", "", dtDouble, 1234.4, "1234.4"},
    {"GeneralFormatHasFifteenDigits", "", dtDouble, 1.0 / 3.0, "0.333333333333333"},
    {"NumberFromText", "#,0.00", dtDouble, QStringLiteral("1234.5"), "1,234.50"},
    // Currency: '$' pictures take the locale's currency style
    {"CurrencyEmptyFormatUsesCurrencyDecimals", "", dtCurrency, 1234.4, "$1,234.40"},
    {"DollarPictureNegative", "$#,0.00;($#,0.00)", dtCurrency, -1234.4, "($1,234.40)"},
    {"DollarPictureSectionIsNotUsed", "$#,0.00;-$#,0.00", dtCurrency, -1234.4, "($1,234.40)"},
    {"DollarPictureWithoutPoint", "$#,0", dtCurrency, 1234.4, "$1,234"},
    {"DollarPictureOnDouble", "$#,0;-$#,0", dtDouble, -1234.4, "($1,234)"},
    // The decimals come from the places after the first section's point, not from its length.
    {"DollarDecimalsIgnoreTheOtherSection", "$#,0;($#,0.00)", dtCurrency, 1234.4, "$1,234"},
    {"DollarDecimalsIgnoreTrailingText", "$#,0.00 USD", dtCurrency, 1234.4, "$1,234.40"},
    // Text through edit masks
    {"MaskPhone", "!\\(999\\)\\ 000\\-0000;0; ", dtString, QStringLiteral("5551234567"), "(555) 123-4567"},
    {"MaskPhoneShortFillsOnTheLeft", "!\\(999\\)\\ 000\\-0000;0; ", dtString, QStringLiteral("1234567"), "(   ) 123-4567"},
    {"MaskExtension", "!99999;0; ", dtString, QStringLiteral("123"), "  123"},
    {"MaskSocialSecurity", "000\\-00\\-0000;0; ", dtString, QStringLiteral("123456789"), "123-45-6789"},
    {"MaskShortZip", "00000;0; ", dtString, QStringLiteral("12345"), "12345"},
    {"MaskShortZipFillsOnTheRight", "00000;0; ", dtString, QStringLiteral("123"), "123  "},
    {"MaskLongZip", "00000\\-9999;0; ", dtString, QStringLiteral("123456789"), "12345-6789"},
    {"MaskLongZipShort", "00000\\-9999;0; ", dtString, QStringLiteral("12345"), "12345-    "},
    {"MaskDateUsesTheDateSeparator", "!99/99/00;0; ", dtString, QStringLiteral("030495"), "03/04/95"},
    {"MaskLongTimeNoCaseChange", "!90:00:00\\ >LL;0; ", dtString, QStringLiteral("13055pm"), " 1:30:55 pm"},
    {"MaskShortTime", "!90:00;0; ", dtString, QStringLiteral("1330"), "13:30"},
    {"MaskSavingLiteralsPadsEachField", "000\\-00\\-0000;1; ", dtString, QStringLiteral("12-4-6789"), "12 -4 -6789"},
    {"StringEmptyFormatIsTheText", "", dtString, QStringLiteral("abc"), "abc"},
    {"MemoEmptyFormatIsTheText", "", dtMemo, QStringLiteral("中文"), "中文"},
    // Types without text, and null values
    {"BlobGivesNothing", "", dtBLOB, QByteArray("x"), ""},
    {"GraphicGivesNothing", "x", dtGraphic, 1, ""},
    {"VariantGivesNothing", "", dtVariant, 1, ""},
    {"NullDouble", "#,0", dtDouble, QVariant(), ""},
    {"NullBoolean", "Yes;No", dtBoolean, QVariant(), ""},
    {"NullDate", "", dtDate, QVariant(), ""},
    {"NullString", "00000;0; ", dtString, QVariant(), ""},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from DisplayFormatFixture, whose SetUp must run before each
// row.
class FormatValue : public DisplayFormatFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatValue, GivesThePrintedText)
{
    const FormatCase &c = GetParam();
    // In Qt a null QString equals an empty one, so rows that expect "" accept either.
    EXPECT_EQ(format(QString::fromUtf8(c.format), c.type, c.value), QString::fromUtf8(c.expected));
}

// The lambda names each test after its row, such as
// DisplayFormat/FormatValue.GivesThePrintedText/ZeroSection. Without it the tests would carry only
// row numbers, which shift when a row is inserted.
INSTANTIATE_TEST_SUITE_P(DisplayFormat, FormatValue, ::testing::ValuesIn(kFormats),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(DisplayFormatFixture, SeparatorsFollowTheLocale)
{
    // SetUp has already stored the US values; the lines below replace only some of them, and
    // TearDown resets them all. The changes take effect on the next format call.
    vcl::FormatSettings &s = vcl::formatSettings();
    s.decimalSeparator = u',';
    s.thousandSeparator = u'.';
    s.dateSeparator = u'-';
    s.currencyString = QStringLiteral("￥");
    // Style 2 places the minus sign between the symbol and the digits, which gives ￥-1.234,40
    // below.
    s.negCurrFormat = 2;
    // In the picture "," and "." are fixed markers for grouping and the decimal point. Only the
    // output takes the locale's characters, so the two swap places in the result.
    EXPECT_EQ(format("#,0.00", dtDouble, 1234567.891), "1.234.567,89");
    EXPECT_EQ(format("m/d/yy", dtDate, kMarch4), "3-4-95");
    EXPECT_EQ(format("$#,0.00", dtCurrency, -1234.4), "￥-1.234,40");
    // The general format used for an empty picture follows the decimal separator too.
    EXPECT_EQ(format("", dtDouble, 0.5), "0,5");
}

TEST_F(DisplayFormatFixture, TextThatIsNoNumberRaisesTheConversionError)
{
    // Text is converted to a number before the picture is applied: "1234.5" passes in the table
    // above, "abc" has no numeric value and throws.
    EXPECT_THROW(format("#,0", dtDouble, QStringLiteral("abc")), vcl::EConvertError);
    EXPECT_THROW(format("m/d/yy", dtDate, QStringLiteral("abc")), vcl::EConvertError);
}

// ---- sample lists --------------------------------------------------------------------------------------

struct SampleCase
{
    const char *name;
    TppDataType type;
    int count;
    // Zero-based position of the entry to compare, or -1 for types whose list is empty.
    int index;
    const char *sample;
    const char *format;
};
void PrintTo(const SampleCase &c, std::ostream *os) { *os << c.name; }

// The date-time list holds two entries of its own followed by the 9 date entries, hence 11, and
// its index 6 corresponds to date index 4. The blank at the end of "4-Mar-95 " is part of the
// expected sample, so trimming it would fail the row.
const SampleCase kSamples[] = {
    {"BooleanFirst", dtBoolean, 8, 0, "Yes", "Yes;No"},
    {"BooleanEmptySample", dtBoolean, 8, 7, "", ";Not Done"},
    {"DateKeepsTheTrailingBlank", dtDate, 9, 3, "4-Mar-95 ", "d-mmm-yy"},
    {"DateLast", dtDate, 9, 8, "March-95", "mmmm-yy"},
    {"Time", dtTime, 4, 2, "1:30:55 PM", "h:nn:ss AM/PM"},
    {"DateTimeOwnFirst", dtDateTime, 11, 0, "3/4/95 1:30:55 PM", "m/d/yy h:nn:ss AM/PM"},
    {"DateTimeThenTheDateList", dtDateTime, 11, 6, "04-Mar-95 ", "dd-mmm-yy"},
    {"Integer", dtInteger, 9, 3, "($1,234.40)", "$#,0.00;($#,0.00)"},
    {"Currency", dtCurrency, 9, 8, "-1234.40 %", "0.00 %"},
    {"Longint", dtLongint, 9, 0, "-1,234", "#,0;-#,0"},
    {"StringPhoneMask", dtString, 8, 0, "Phone", "!\\(999\\)\\ 000\\-0000;0; "},
    {"StringLongTimeMask", dtString, 8, 6, "Long Time", "!90:00:00\\ >LL;0; "},
    {"CharHasNone", dtChar, 0, -1, "", ""},
    {"MemoHasNone", dtMemo, 0, -1, "", ""},
    {"BlobHasNone", dtBLOB, 0, -1, "", ""},
};

// Derives from TestWithParam directly, because the samples are compared as fixed texts and no
// locale values are set up for them.
class DisplayFormatSamples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(DisplayFormatSamples, ListSampleThenFormatAfterCharacterOne)
{
    const SampleCase &c = GetParam();
    vcl::StringList list;
    // Shows that the call replaces the list's contents. If it appended, the count would be one too
    // high, for example 1 instead of 0 for dtChar.
    list.add(QStringLiteral("left over"));
    TppDisplayFormat::instance().GetDisplayFormats(c.type, &list);
    // ASSERT ends the test on a wrong count, so the index below is not used on a list that is too
    // short.
    ASSERT_EQ(list.count(), c.count);
    if (c.index >= 0) {
        // Character 1 separates the two halves because formats contain semicolons and blanks
        // themselves: the first Boolean entry is "Yes", character 1, then "Yes;No".
        EXPECT_EQ(list[c.index], QString::fromUtf8(c.sample) + QChar(1) + QString::fromUtf8(c.format));
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayFormat, DisplayFormatSamples, ::testing::ValuesIn(kSamples),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(DisplayFormatClass, StartUpPutsTheClassInTheReferenceAndNoListIsNoError)
{
    EXPECT_EQ(ppDisplayFormatClass(), &TppDisplayFormat::instance());
    // There is nothing to compare here; the test passes if the call returns without touching the
    // null list.
    TppDisplayFormat::instance().GetDisplayFormats(dtDate, nullptr);
}

} // namespace

namespace {
// Components format through the helpers, which call whatever display-format class is installed.
TEST(DisplayFormatHelpers, ForwardToTheInstalledClass)
{
    // This test does not use the locale fixture, so the expected text relies on the settings in
    // force having "," for thousands and "." for decimals.
    EXPECT_EQ(ppFormatDisplayValue("#,0.00;(#,0.00)", dtDouble, -1234.4), "(1,234.40)");
    vcl::StringList samples;
    ppGetDisplayFormats(dtDouble, &samples);
    // Only checks that the helper filled the list; exact counts for other types are covered by
    // kSamples.
    EXPECT_GT(samples.count(), 0);
}
} // namespace

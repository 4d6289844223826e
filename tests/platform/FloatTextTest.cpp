// tests/platform/FloatTextTest.cpp
// Number text: the general format of stored values and the fixed form of Extended floats in the
// text form of component streams.
#include "platform/vcl/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

struct ExtendedCase
{
    const char *name;
    long double value;
    const char *text;
};

const ExtendedCase kExtended[] = {
    {"One", 1.0L, "1.000000000000000000"},
    {"Whole9999", 9999.0L, "9999.000000000000000000"},
    {"Quarter", 0.25L, "0.250000000000000000"},
    {"Negative", -12.5L, "-12.500000000000000000"},
    {"Zero", 0.0L, "0.000000000000000000"},
    {"NegativeZero", -0.0L, "-0.000000000000000000"},
    // The sixteenth digit of the double 1/24 is 6, the rest is rounded away.
    {"DoubleOneTwentyFourth", (long double)(1.0 / 24), "0.041666666666666660"},
    {"ExtendedOneTwentyFourth", 1.0L / 24, "0.041666666666666670"},
    {"ExactlyHalfwayGoesUp", 65537.0L / 65536, "1.000015258789063000"},
    {"NegativeHalfwayGoesDown", -65537.0L / 65536, "-1.000015258789063000"},
    {"NinesCarryIntoANewDigit", 9.9999999999999999L, "10.000000000000000000"},
    {"SixteenDigitsBeforeThePoint", 1234567890123456.0L, "1234567890123456.000000000000000000"},
    {"SeventeenDigitsBeforeThePoint", 12345678901234567.0L, "1.234567890123457E16"},
    {"RoundedUpToSeventeenDigits", 9999999999999999.5L, "1E16"},
    {"Huge", -2.5E20L, "-2.5E20"},
    {"SixteenDigitsInEighteenDecimals", 0.001234567890123456L, "0.001234567890123456"},
    {"SixteenDigitsPastTheEighteenthDecimal", 0.0001234567890123456L, "0.0001234567890123456"},
    {"ZerosPastTheEighteenthDecimalAreNoDigits", 0.000123456789012346L, "0.000123456789012346"},
    {"Tiny", 1E-20L, "1E-20"},
    {"LargestIsCutNotRoundedPastTheRange", std::numeric_limits<long double>::max(), "1.189731495357231E4932"},
    {"SmallestDenormal", std::numeric_limits<long double>::denorm_min(), "3.645199531882475E-4951"},
    {"NotANumber", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    {"MinusInfinity", -std::numeric_limits<long double>::infinity(), "-INF"},
};

void PrintTo(const ExtendedCase &c, std::ostream *os) { *os << c.name; }

class ExtendedText : public ::testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedText, SixteenDigitsEighteenDecimals)
{
    EXPECT_EQ(vcl::extendedToText(GetParam().value).toStdString(), GetParam().text);
}

// What is written reads back as the same value, and writes as the same text again.
TEST_P(ExtendedText, ReadsBackAsTheSameText)
{
    long double back = 0;
    if (!std::isfinite(GetParam().value))
        return;
    ASSERT_TRUE(vcl::textToFloat(QString::fromLatin1(GetParam().text), back));
    EXPECT_EQ(vcl::extendedToText(back).toStdString(), GetParam().text);
    EXPECT_EQ(std::signbit(back), std::signbit(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(FloatText, ExtendedText, ::testing::ValuesIn(kExtended),
                         [](const auto &i) { return std::string(i.param.name); });

// Any number of up to 16 significant digits, at any scale, goes through the text form without a
// change: the text gives back the value bit for bit, and the value gives back the text.
TEST(ExtendedTextRoundTrip, SixteenDigitNumbersKeepTheirValueAndText)
{
    std::mt19937_64 rng(20261214);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(rng() % 16);
        std::string mantissa = std::to_string(1 + rng() % 9);
        for (int k = 1; k < digits; ++k)
            mantissa += char('0' + rng() % 10);
        const int exponent = int(rng() % 61) - 30;
        char source[64];
        std::snprintf(source, sizeof source, "%s%c.%sE%d", rng() % 2 ? "-" : "", mantissa[0], mantissa.c_str() + 1,
                      exponent);
        long double value = 0;
        ASSERT_TRUE(vcl::textToFloat(QString::fromLatin1(source), value)) << source;
        const QString text = vcl::extendedToText(value);
        long double back = 0;
        ASSERT_TRUE(vcl::textToFloat(text, back)) << source << " " << text.toStdString();
        ASSERT_EQ(back, value) << source << " became " << text.toStdString();
        ASSERT_EQ(vcl::extendedToText(back), text) << source;
    }
}

// Values the program computes (1/3, square roots) carry more digits than the text keeps; their
// text is still stable from the first conversion on.
TEST(ExtendedTextRoundTrip, ComputedValuesSettleAfterOneConversion)
{
    for (long double v : {1.0L / 3, std::sqrt(2.0L), 2.0L / 3 * 1E10L, 1.0L / 7 * 1E-3L, 1E30L / 3}) {
        const QString text = vcl::extendedToText(v);
        long double back = 0;
        ASSERT_TRUE(vcl::textToFloat(text, back));
        EXPECT_EQ(vcl::extendedToText(back), text);
        EXPECT_NEAR(double(back / v), 1.0, 1E-15);
    }
}

// The general format of stored singles, dates and display texts is unchanged.
TEST(FloatToStr, FifteenDigitsGeneralFormat)
{
    EXPECT_EQ(vcl::floatToStr(0.5L), QStringLiteral("0.5"));
    EXPECT_EQ(vcl::floatToStr(38544.5502392708L), QStringLiteral("38544.5502392708"));
    EXPECT_EQ(vcl::floatToStr((long double)0.1f), QStringLiteral("0.100000001490116"));
    EXPECT_EQ(vcl::floatToStr(1E15L), QStringLiteral("1E15"));
    EXPECT_EQ(vcl::floatToStr(123456789012345.0L), QStringLiteral("123456789012345"));
    EXPECT_EQ(vcl::floatToStr(0.0001L), QStringLiteral("0.0001"));
    EXPECT_EQ(vcl::floatToStr(0.00001L), QStringLiteral("1E-5"));
    EXPECT_EQ(vcl::floatToStr(-2.5E-7L, u','), QStringLiteral("-2,5E-7"));
    EXPECT_EQ(vcl::floatToStr(0.0L), QStringLiteral("0"));
}

} // namespace

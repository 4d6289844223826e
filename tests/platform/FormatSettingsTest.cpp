/*
 * Checks how dates and times become text and how text becomes dates and times, both governed by
 * one set of format settings that the whole program shares. Tables of named cases feed the
 * parameterised tests: one table gives a value and the text it must produce, the other a text, the
 * reader to try and the value expected back. Further tests join both directions in a round trip
 * and swap the formats while running. Because the settings are global, each test runs on a fixture
 * that resets them before and after.
 */
#include "platform/vcl/FormatSettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Readable dates in failure messages.
static void PrintTo(const QDateTime &v, std::ostream *os) { *os << v.toString(Qt::ISODateWithMs).toStdString(); }

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// Every case starts from the default profile and leaves it behind.
class FormatSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { vcl::resetFormatSettings(); }
    void TearDown() override { vcl::resetFormatSettings(); }
};

struct ToTextCase
{
    const char *name;
    QDateTime value;
    const char *expected;
};

// The time is left out only at exact midnight, judged on the value and not on the printed text:
// one millisecond past midnight still prints 0:00:00. An invalid value gives an empty text.
const ToTextCase kToText[] = {
    {"MidnightLeavesOutTheTime", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "2024-03-05"},
    {"OneMillisecondPastMidnightShowsIt", QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 1)), "2024-03-05 0:00:00"},
    {"OneSecondPastMidnight", QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)), "2024-03-05 0:00:01"},
    {"Morning", QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)), "2024-03-05 9:05:07"},
    {"LastSecondOfTheDay", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "1999-12-31 23:59:59"},
    {"Invalid", QDateTime(), ""},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class DateTimeToStr : public FormatSettingsTest, public ::testing::WithParamInterface<ToTextCase> {};

TEST_P(DateTimeToStr, WritesShortDateAndLongTime)
{
    EXPECT_EQ(vcl::dateTimeToStr(GetParam().value), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(FormatSettings, DateTimeToStr, ::testing::ValuesIn(kToText),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(FormatSettingsTest, DateAndTimeAloneUseTheirFormats)
{
    EXPECT_EQ(vcl::dateToStr(QDate(2024, 3, 5)), "2024-03-05");
    // A time written alone keeps midnight, while dateTimeToStr drops it.
    EXPECT_EQ(vcl::timeToStr(QTime(0, 0)), "0:00:00");
    EXPECT_EQ(vcl::timeToStr(QTime(13, 4, 5)), "13:04:05");
}

enum class Reads { Date, Time, DateTime };

struct FromTextCase
{
    const char *name;
    Reads what;
    const char *text;
    // For Time rows only the time part is compared, and the day is there to make the value valid.
    QDateTime expected; // invalid: the text must be refused
};

const QDate kDay(2024, 3, 5);

// Reading is looser than writing: one-digit fields, surrounding blanks and a double blank before
// the time are accepted. Separators, a four-digit year and real calendar and clock ranges are not
// negotiable, so 2024-02-30, 24:00:00 and 9:60 are refused.
const FromTextCase kFromText[] = {
    {"Date", Reads::Date, "2024-03-05", QDateTime(kDay, QTime(0, 0))},
    {"DateOneDigitFields", Reads::Date, "2024-3-5", QDateTime(kDay, QTime(0, 0))},
    {"DateSurroundingBlanks", Reads::Date, "  2024-03-05 ", QDateTime(kDay, QTime(0, 0))},
    {"DateNoSuchDay", Reads::Date, "2024-02-30", {}},
    {"DateOtherSeparator", Reads::Date, "2024/03/05", {}},
    {"DateWithTime", Reads::Date, "2024-03-05 9:05", {}},
    {"DateTwoDigitYear", Reads::Date, "24-03-05", {}},
    {"DateEmpty", Reads::Date, "", {}},
    {"DateWords", Reads::Date, "yesterday", {}},
    {"LongTime", Reads::Time, "9:05:07", QDateTime(kDay, QTime(9, 5, 7))},
    {"LongTimeTwoDigitHour", Reads::Time, "09:05:07", QDateTime(kDay, QTime(9, 5, 7))},
    {"ShortTime", Reads::Time, "9:05", QDateTime(kDay, QTime(9, 5))},
    {"TimeOneDigitFields", Reads::Time, "9:5:7", QDateTime(kDay, QTime(9, 5, 7))},
    {"TimeHour24", Reads::Time, "24:00:00", {}},
    {"TimeMinute60", Reads::Time, "9:60", {}},
    {"TimeHourOnly", Reads::Time, "9", {}},
    {"TimeEmpty", Reads::Time, "", {}},
    {"DateTimeMidnightAsDateAlone", Reads::DateTime, "2024-03-05", QDateTime(kDay, QTime(0, 0))},
    {"DateTimeLong", Reads::DateTime, "2024-03-05 9:05:07", QDateTime(kDay, QTime(9, 5, 7))},
    {"DateTimeShortAndRelaxed", Reads::DateTime, "2024-3-5  9:05", QDateTime(kDay, QTime(9, 5))},
    {"DateTimeBadTime", Reads::DateTime, "2024-03-05 25:00", {}},
    {"DateTimeTimeAlone", Reads::DateTime, "9:05", {}},
    {"DateTimeTrailingWord", Reads::DateTime, "2024-03-05 9:05 pm", {}},
    {"DateTimeEmpty", Reads::DateTime, "", {}},
};

class StrToDateTime : public FormatSettingsTest, public ::testing::WithParamInterface<FromTextCase> {};

TEST_P(StrToDateTime, ReadsTheSettingsFormatsOrRefuses)
{
    const FromTextCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // One flag serves both kinds of row: the reader must return exactly this, and its output is
    // compared only when it is true. What a refused read leaves in the output is not checked.
    const bool valid = c.expected.isValid();
    switch (c.what) {
    case Reads::Date: {
        QDate d;
        ASSERT_EQ(vcl::strToDate(text, d), valid);
        if (valid) {
            EXPECT_EQ(d, c.expected.date());
        }
        break;
    }
    case Reads::Time: {
        QTime t;
        ASSERT_EQ(vcl::strToTime(text, t), valid);
        if (valid) {
            EXPECT_EQ(t, c.expected.time());
        }
        break;
    }
    case Reads::DateTime: {
        QDateTime dt;
        ASSERT_EQ(vcl::strToDateTime(text, dt), valid);
        if (valid) {
            EXPECT_EQ(dt, c.expected);
        }
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(FormatSettings, StrToDateTime, ::testing::ValuesIn(kFromText),
                         [](const auto &i) { return std::string(i.param.name); });

// The values carry no milliseconds, since the text has no place for them. Midnight travels as a
// date alone, and 2038-01-19 3:14:08, taken as UTC, is one second past the range of a signed
// 32-bit Unix time.
TEST_F(FormatSettingsTest, TextRoundTripsToTheSecond)
{
    for (const QDateTime &v : {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)),
                               QDateTime(QDate(1900, 1, 1), QTime(23, 59, 59)), QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8))}) {
        QDateTime back;
        ASSERT_TRUE(vcl::strToDateTime(vcl::dateTimeToStr(v), back)) << vcl::dateTimeToStr(v).toStdString();
        EXPECT_EQ(back, v);
    }
}

TEST_F(FormatSettingsTest, AnotherProfileChangesBothDirections)
{
    // A reference to the shared settings, so the assignments below take effect in the very next
    // conversion.
    vcl::FormatSettings &s = vcl::formatSettings();
    s.shortDateFormat = "dd.MM.yyyy";
    s.longTimeFormat = "HH:mm:ss";
    s.shortTimeFormat = "HH:mm";
    const QDateTime v(QDate(2024, 3, 5), QTime(9, 5, 7));
    EXPECT_EQ(vcl::dateTimeToStr(v), "05.03.2024 09:05:07");
    QDateTime back;
    // One-digit fields are read even though the formats ask for two digits, and the missing
    // seconds make this match the short time format.
    ASSERT_TRUE(vcl::strToDateTime("5.3.2024 9:05", back));
    EXPECT_EQ(back, QDateTime(QDate(2024, 3, 5), QTime(9, 5)));
    QDate d;
    EXPECT_FALSE(vcl::strToDate("2024-03-05", d));

    vcl::resetFormatSettings();
    EXPECT_EQ(vcl::dateTimeToStr(v), "2024-03-05 9:05:07");
}

TEST_F(FormatSettingsTest, LongDateFormatWithLiteralsIsNotUsedForShortText)
{
    // The long format carries quoted literals; short date text must not be read with it.
    QDate d;
    // The literal is split before each digit because a hex escape takes in all hex digits that
    // follow it: \xB4 and 3 written together would become one escape.
    EXPECT_FALSE(vcl::strToDate(QString::fromUtf8("2024\xE5\xB9\xB4" "3\xE6\x9C\x88" "5\xE6\x97\xA5"), d));
}

} // namespace

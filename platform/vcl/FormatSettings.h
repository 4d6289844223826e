// platform/vcl/FormatSettings.h
#pragma once
#include <QDateTime>
#include <QString>

namespace vcl {

/// The locale values that number, date and time text follows (the ini file's floats and dates,
/// display formats, the date-time system variables). One global set, filled from a profile; the
/// default profile is the zh-CN one of the original installations, with '.' as decimal separator.
struct FormatSettings
{
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QChar dateSeparator = u'-';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("yyyy-MM-dd");
    QString longDateFormat = QStringLiteral("yyyy'年'M'月'd'日'");
    QString shortTimeFormat = QStringLiteral("H:mm");
    QString longTimeFormat = QStringLiteral("H:mm:ss");
    QString timeAMString = QStringLiteral("上午");
    QString timePMString = QStringLiteral("下午");
    QString currencyString = QStringLiteral("￥");
    int currencyFormat = 0;
    int negCurrFormat = 2;
    int currencyDecimals = 2;
};

/// The settings in force.
FormatSettings &formatSettings();
/// Back to the default profile (tests call this before each case that changes the settings).
void resetFormatSettings();

/// Date and time text in the style of the settings ("yyyy-MM-dd H:mm:ss" by default); the time part
/// is left out when it is midnight, as the classic DateTimeToStr does.
QString dateTimeToStr(const QDateTime &value);
QString dateToStr(const QDate &value);
QString timeToStr(const QTime &value);
/// Reads text in the same styles; returns false when it does not parse.
bool strToDateTime(const QString &text, QDateTime &value);
bool strToDate(const QString &text, QDate &value);
bool strToTime(const QString &text, QTime &value);
/// Number text with the settings' decimal separator (general format, 15 digits).
QString floatToLocaleStr(long double value);
bool localeStrToFloat(const QString &text, long double &value);

} // namespace vcl

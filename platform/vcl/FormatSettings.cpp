// platform/vcl/FormatSettings.cpp
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/FloatText.h"

#include <QLocale>
#include <QStringList>

namespace vcl {

namespace {
FormatSettings g_settings;

// Numbers in dates and times are typed by people as "2024-3-5 9:05", while the settings' formats
// ask for two digits. The relaxed form of a format reads one or two digits in each two-digit field;
// month and day names ("MMM", "dddd") and quoted literals stay as they are.
QString relaxedFormat(const QString &format)
{
    QString out;
    out.reserve(format.size());
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            out += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        const bool numericField = c == u'M' || c == u'd' || c == u'H' || c == u'h' || c == u'm' || c == u's';
        if (numericField && run == 2)
            out += c;
        else
            out += format.mid(i, run);
        i += run;
    }
    return out;
}

// The formats a date (or time) text is tried against, strictest first.
QStringList candidates(std::initializer_list<QString> formats)
{
    QStringList out;
    for (const QString &f : formats) {
        if (f.isEmpty())
            continue;
        for (const QString &g : {f, relaxedFormat(f)})
            if (!out.contains(g))
                out += g;
    }
    return out;
}

QStringList dateFormats() { return candidates({g_settings.shortDateFormat}); }
QStringList timeFormats() { return candidates({g_settings.longTimeFormat, g_settings.shortTimeFormat}); }

// Formatting and parsing go through the C locale: the settings' format strings carry every literal,
// so the result does not depend on the locale the process happens to run in.
const QLocale &cLocale()
{
    static const QLocale c = QLocale::c();
    return c;
}
} // namespace

FormatSettings &formatSettings() { return g_settings; }
void resetFormatSettings() { g_settings = FormatSettings(); }

QString dateTimeToStr(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QString date = dateToStr(value.date());
    if (value.time() == QTime(0, 0))
        return date;
    return date + u' ' + timeToStr(value.time());
}

QString dateToStr(const QDate &value)
{
    return value.isValid() ? cLocale().toString(value, g_settings.shortDateFormat) : QString();
}

QString timeToStr(const QTime &value)
{
    return value.isValid() ? cLocale().toString(value, g_settings.longTimeFormat) : QString();
}

bool strToDate(const QString &text, QDate &value)
{
    const QString t = text.simplified();
    for (const QString &f : dateFormats()) {
        const QDate d = cLocale().toDate(t, f);
        if (d.isValid()) {
            value = d;
            return true;
        }
    }
    return false;
}

bool strToTime(const QString &text, QTime &value)
{
    const QString t = text.simplified();
    for (const QString &f : timeFormats()) {
        const QTime time = cLocale().toTime(t, f);
        if (time.isValid()) {
            value = time;
            return true;
        }
    }
    return false;
}

bool strToDateTime(const QString &text, QDateTime &value)
{
    const QString t = text.simplified();
    // A date alone means its midnight: that is how dateTimeToStr writes midnight.
    QDate date;
    if (strToDate(t, date)) {
        value = QDateTime(date, QTime(0, 0));
        return true;
    }
    for (const QString &df : dateFormats()) {
        for (const QString &tf : timeFormats()) {
            const QDateTime dt = cLocale().toDateTime(t, df + u' ' + tf);
            if (dt.isValid()) {
                value = dt;
                return true;
            }
        }
    }
    return false;
}

QString floatToLocaleStr(long double value) { return floatToStr(value, g_settings.decimalSeparator); }
bool localeStrToFloat(const QString &text, long double &value)
{
    return textToFloat(text, value, g_settings.decimalSeparator);
}

} // namespace vcl

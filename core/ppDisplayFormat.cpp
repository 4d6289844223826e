// core/ppDisplayFormat.cpp
#include "core/ppDisplayFormat.h"

#include "core/CoreUnits.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/FloatText.h"
#include "platform/vcl/StringList.h"

#include <QLocale>
#include <cmath>

namespace {

// Turns a QVariant into report text by data type, and fills lists with ready-made sample formats.
// Format reads the value as a boolean, date-time, number or text through the helpers below. A
// non-empty format then goes to the picture routines, except for booleans, which are split here;
// an empty one falls back to the locale's default style. A value that cannot be read raises
// EConvertError from the helpers and passes straight through Format. The one piece of shared state
// is the current formatter pointer, null until ppDisplayFormatInitialize or
// ppSetDisplayFormatClass sets it.
const TppDisplayFormat *g_displayFormatClass = nullptr;

// Day 0 of serial dates: 1.5 is noon on 31 December 1899. A bare time is put on this day too.
const QDate kDayZero(1899, 12, 30);

// An invalid variant has no type, while a valid one can still be null; Format prints nothing for
// both.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The types toDateTime reads as serial days. Text and booleans are left out and go to the date
// parser as text.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The "c" format drops the time at midnight, so this matches what Format gives for dtDateTime
// without a format.
QString dateTimeText(const QDateTime &aValue, const vcl::FormatSettings &aSettings)
{
    return ppFormatDateTime(QStringLiteral("c"), aValue, aSettings);
}

/// The value as text, as the original's variant-to-string conversion gave it: True/False, numbers
/// in the general format with the locale's decimal separator, dates in the locale's short style.
QString valueText(const QVariant &aValue, const vcl::FormatSettings &aSettings)
{
    // The types listed here need other text than QVariant::toString gives, which writes booleans
    // in lower case, for instance. Integers and strings take the default.
    switch (aValue.metaType().id()) {
    case QMetaType::Bool:
        return aValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return vcl::floatToStr(aValue.toDouble(), aSettings.decimalSeparator);
    case QMetaType::QDateTime:
        return dateTimeText(aValue.toDateTime(), aSettings);
    case QMetaType::QDate:
        // The locale's formats are written in Qt's letters, so they go to QLocale and not to
        // ppFormatDateTime, which reads the classic ones.
        return QLocale::c().toString(aValue.toDate(), aSettings.shortDateFormat);
    case QMetaType::QTime:
        return QLocale::c().toString(aValue.toTime(), aSettings.longTimeFormat);
    default:
        return aValue.toString();
    }
}

/// Date and time values, numbers as days since the platform's day zero, or text in the locale's
/// style.
QDateTime toDateTime(const QVariant &aValue)
{
    switch (aValue.metaType().id()) {
    case QMetaType::QDateTime:
        return aValue.toDateTime();
    case QMetaType::QDate:
        return QDateTime(aValue.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(kDayZero, aValue.toTime());
    default:
        break;
    }
    if (isNumber(aValue)) {
        const double days = aValue.toDouble();
        // The whole part picks the day and the rest the time: 2.75 is day 2 (1 January 1900) and
        // 0.75 * 86400000 = 64800000 ms, so 18:00.
        const double whole = std::floor(days);
        // Rounding removes the binary noise of the fraction. It may reach a full 86400000 ms,
        // which addMSecs carries into the next day.
        const qint64 msecs = qint64(std::llround((days - whole) * 86400000.0));
        return QDateTime(kDayZero.addDays(qint64(whole)), QTime(0, 0)).addMSecs(msecs);
    }
    QDateTime value;
    if (!vcl::strToDateTime(aValue.toString(), value))
        throw vcl::EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(aValue.toString()));
    return value;
}

// Text must parse as a number or this raises; booleans count as 1 and 0.
double toNumber(const QVariant &aValue)
{
    if (aValue.metaType().id() == QMetaType::QString) {
        long double value = 0;
        if (!vcl::localeStrToFloat(aValue.toString().trimmed(), value))
            throw vcl::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aValue.toString()));
        return double(value);
    }
    if (aValue.metaType().id() == QMetaType::Bool)
        return aValue.toBool() ? 1 : 0;
    return aValue.toDouble();
}

/// The decimals of a '$' format: the digit places after the '.' of its first section; none when
/// that section has no '.'. ("$#,0;($#,0.00)" has none, "$#,0.00 USD" two.)
int currencyDecimals(const QString &aFormat)
{
    // Without a ';' the whole format is the first section.
    const QString first = aFormat.section(u';', 0, 0);
    const qsizetype point = first.indexOf(u'.');
    if (point < 0)
        return 0;
    int places = 0;
    for (qsizetype i = point + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#'); ++i)
        ++places;
    return places;
}

struct Sample
{
    const char *sample;
    const char *format;
};

// The text before ';' stands for True. Where a format leaves it empty, as ";Not OK" does, the
// sample is empty too.
const Sample kBooleanSamples[] = {{"Yes", "Yes;No"}, {"Y", "Y;N"},       {"True", "True;False"}, {"T", "T;F"},
                                  {"OK", "OK;"},     {"Done", "Done;"}, {"", ";Not OK"},         {"", ";Not Done"}};
// Samples are fixed text; when a value is formatted, '/' and ':' become the locale's separators.
const Sample kDateSamples[] = {{"3/4/95", "m/d/yy"},           {"03/04/95", "mm/dd/yy"},     {"03/04/1995", "mm/dd/yyyy"},
                               {"4-Mar-95 ", "d-mmm-yy"},      {"04-Mar-95 ", "dd-mmm-yy"},  {"March 4, 1995", "mmmm d, yyyy"},
                               {"3/4", "m/d"},                 {"Mar-95", "mmm-yy"},         {"March-95", "mmmm-yy"}};
const Sample kTimeSamples[] = {{"1:30 PM", "h:nn AM/PM"}, {"13:30", "h:nn"}, {"1:30:55 PM", "h:nn:ss AM/PM"}, {"13:30:55", "h:nn:ss"}};
const Sample kDateTimeSamples[] = {{"3/4/95 1:30:55 PM", "m/d/yy h:nn:ss AM/PM"}, {"3/4/95 13:30:55", "m/d/yy h:nn:ss"}};
// The samples show a negative value, as that is where the second section matters. For '$' formats
// the sections just supply the number of decimals; sign and symbol come from the locale.
const Sample kNumberSamples[] = {{"-1,234", "#,0;-#,0"},
                                 {"-1,234.40", "#,0.00;-#,0.00"},
                                 {"(1,234.40)", "#,0.00;(#,0.00)"},
                                 {"($1,234.40)", "$#,0.00;($#,0.00)"},
                                 {"-$1,234.40", "$#,0.00;-$#,0.00"},
                                 {"-$1,234", "$#,0;-$#,0"},
                                 {"($1,234)", "$#,0;($#,0)"},
                                 {"-1234.4 %", "0 %"},
                                 {"-1234.40 %", "0.00 %"}};
// The doubled backslash is one in the mask and makes the next character a literal. The 0 after ';'
// says the value comes without literals: "5551234567" under Phone gives "(555) 123-4567".
const Sample kStringSamples[] = {{"Phone", "!\\(999\\)\\ 000\\-0000;0; "},
                                 {"Extension", "!99999;0; "},
                                 {"Social Security", "000\\-00\\-0000;0; "},
                                 {"Short Zip Code", "00000;0; "},
                                 {"Long Zip Code", "00000\\-9999;0; "},
                                 {"Date", "!99/99/00;0; "},
                                 {"Long Time", "!90:00:00\\ >LL;0; "},
                                 {"Short Time", "!90:00;0; "}};

// Taking the array by reference lets N be deduced, so a table can grow without a count to update.
template <size_t N>
void addSamples(vcl::StringList &aList, const Sample (&aSamples)[N])
{
    for (const Sample &s : aSamples)
        aList.add(QString::fromLatin1(s.sample) + QChar(1) + QString::fromLatin1(s.format));
}

} // namespace

// Replaces whatever was set before, so a descendant has to be set after this has run.
void ppDisplayFormatInitialize() { g_displayFormatClass = &TppDisplayFormat::instance(); }

// Just the pointer is cleared; the instance is a static object and is not freed here.
void ppDisplayFormatFinalize() { g_displayFormatClass = nullptr; }

const TppDisplayFormat *ppDisplayFormatClass() { return g_displayFormatClass; }

// Keeps the bare pointer and takes no ownership: the object must outlive its use here. Null is
// accepted.
void ppSetDisplayFormatClass(const TppDisplayFormat *aClass) { g_displayFormatClass = aClass; }

const TppDisplayFormat &TppDisplayFormat::instance()
{
    // Built on the first call and kept until the program ends, so the pointer taken at start-up
    // stays valid.
    static const TppDisplayFormat format;
    return format;
}

QString TppDisplayFormat::Format(const QString &aDisplayFormat, TppDataType aDataType, const QVariant &aValue) const
{
    // Tested before the type, so a null value does not reach the conversions that raise.
    if (isNullValue(aValue))
        return QString();
    // Fetched on each call, so changed locale values show in the next text formatted.
    const vcl::FormatSettings &settings = vcl::formatSettings();
    switch (aDataType) {
    case dtBoolean: {
        // The two texts apply to a real boolean; another value, such as the number 1, is printed
        // as plain text.
        if (aDisplayFormat.isEmpty() || aValue.metaType().id() != QMetaType::Bool)
            return valueText(aValue, settings);
        // "true text;false text": no ';' leaves the false text empty.
        const qsizetype semicolon = aDisplayFormat.indexOf(u';');
        // "Yes;No" has its ';' at 3: left(3) is "Yes" and mid(4) is "No".
        const QString trueText = semicolon < 0 ? aDisplayFormat : aDisplayFormat.left(semicolon);
        const QString falseText = semicolon < 0 ? QString() : aDisplayFormat.mid(semicolon + 1);
        return aValue.toBool() ? trueText : falseText;
    }
    case dtDate: {
        // Converted before the format is looked at, so an unreadable value raises with an empty
        // format too.
        const QDateTime value = toDateTime(aValue);
        if (aDisplayFormat.isEmpty())
            return QLocale::c().toString(value.date(), settings.shortDateFormat);
        return ppFormatDateTime(aDisplayFormat, value, settings);
    }
    case dtTime: {
        const QDateTime value = toDateTime(aValue);
        if (aDisplayFormat.isEmpty())
            return QLocale::c().toString(value.time(), settings.longTimeFormat);
        return ppFormatDateTime(aDisplayFormat, value, settings);
    }
    case dtDateTime:
        return ppFormatDateTime(aDisplayFormat.isEmpty() ? QStringLiteral("c") : aDisplayFormat, toDateTime(aValue), settings);
    case dtInteger:
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency:
    case dtLongint: {
        // Integer types go through double as well, which is exact for whole numbers up to 2^53.
        const double value = toNumber(aValue);
        if (aDisplayFormat.isEmpty()) {
            // Without a format, currency differs from the other number types by its symbol and the
            // locale's number of decimals.
            if (aDataType == dtCurrency)
                return ppFormatCurrency(value, settings.currencyDecimals, settings);
            return vcl::floatToStr(value, settings.decimalSeparator);
        }
        // A '$' picture asks for the locale's currency style, not for a dollar sign.
        if (aDisplayFormat.contains(u'$'))
            return ppFormatCurrency(value, currencyDecimals(aDisplayFormat), settings);
        return ppFormatFloat(aDisplayFormat, value, settings);
    }
    case dtChar:
    case dtString:
    case dtMemo: {
        // Text types accept other values too: a date or number is turned into text first, then put
        // through the mask.
        const QString text = valueText(aValue, settings);
        if (aDisplayFormat.isEmpty())
            return text;
        return ppFormatMaskText(aDisplayFormat, text, settings);
    }
    default:
        return QString();
    }
}

void TppDisplayFormat::GetDisplayFormats(TppDataType aDataType, vcl::StringList *aList) const
{
    if (!aList)
        return;
    // Paired with the endUpdate below. The switch has no return in it, so the pair stays complete
    // for every type; keep it so when adding a case.
    aList->beginUpdate();
    aList->clear();
    switch (aDataType) {
    case dtBoolean:
        addSamples(*aList, kBooleanSamples);
        break;
    case dtDate:
        addSamples(*aList, kDateSamples);
        break;
    case dtTime:
        addSamples(*aList, kTimeSamples);
        break;
    case dtDateTime:
        // A date-time can be printed as a date alone, so the date samples follow the combined
        // ones.
        addSamples(*aList, kDateTimeSamples);
        addSamples(*aList, kDateSamples);
        break;
    case dtInteger:
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency:
    case dtLongint:
        addSamples(*aList, kNumberSamples);
        break;
    // Masks are offered for dtString; types in the default branch get the cleared list.
    case dtString:
        addSamples(*aList, kStringSamples);
        break;
    default:
        break;
    }
    aList->endUpdate();
}

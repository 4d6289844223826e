// core/ppDisplayFormat_Routines.cpp
// The classic date-time, number, currency and edit-mask formatting that display formats stored in
// templates are written for. Qt's own formats use other letters and other rounding, so these are
// re-implemented here, each with the locale values passed in.
#include "core/ppDisplayFormat.h"

#include "platform/vcl/FloatText.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// ---- decimal digits of a number ------------------------------------------------------------------

/// A number as decimal digits: value = 0.d1d2d3... x 10^exponent, no trailing zeros; zero has no
/// digits.
struct Decimal
{
    // The first digit of a non-zero value is not 0: 1234.5 is "12345" with exponent 4, and 0.05 is
    // "5" with exponent -1.
    QString digits;
    int exponent = 0;
    bool isZero() const { return digits.isEmpty(); }
};

// Zeros at the end carry no value, as the exponent counts from the front: "1200" with exponent 4
// becomes "12" with exponent 4. When no digit is left the exponent is reset, so zero has a single
// form and isZero can rely on the digits.
void stripTrailingZeros(Decimal &d)
{
    qsizetype n = d.digits.size();
    while (n > 0 && d.digits[n - 1] == u'0')
        --n;
    d.digits.truncate(n);
    if (d.digits.isEmpty())
        d.exponent = 0;
}

/// The 18 significant digits of |aValue|: every digit a double holds, so rounding on them rounds
/// the value as stored (1.005 is 1.00499999999999989... and rounds down).
Decimal decimalOf(double aValue)
{
    Decimal d;
    // Infinity and NaN come out as zero here, so callers must deal with them first. The sign is
    // dropped as well and is theirs to put back.
    if (aValue == 0 || !std::isfinite(aValue))
        return d;
    // One digit before the point and 17 after it make 18. 1234.5 gives "1.23450000000000000e+03".
    const QString text = QString::number(std::fabs(aValue), 'e', 17);
    const qsizetype e = text.indexOf(u'e');
    d.digits = text.left(e).remove(u'.');
    // The point moves from behind the first digit to in front of it, so the exponent grows by one:
    // e+03 becomes 4.
    d.exponent = text.mid(e + 1).toInt() + 1;
    stripTrailingZeros(d);
    return d;
}

/// Keeps the first aKeep digits, rounding half away from zero on the next one.
void roundAt(Decimal &d, int aKeep)
{
    // There is no digit at aKeep to round on; the value is already short enough.
    if (aKeep >= d.digits.size())
        return;
    // The first digit lies more than one place beyond the last one kept, so the value cannot round
    // up: 0.004 to one decimal has exponent -2, keeps -1 digits and is zero.
    if (aKeep < 0) {
        d = Decimal();
        return;
    }
    // aKeep may be 0: then the first digit alone decides, and 0.06 to one decimal becomes 0.1
    // through the carry below, while 0.04 becomes zero.
    const bool up = d.digits[aKeep] >= u'5';
    d.digits.truncate(aKeep);
    if (up) {
        qsizetype i = d.digits.size() - 1;
        // Carries through the nines. 9.996 to two decimals keeps "999", which turns to "000"; the
        // '1' put in front and the raised exponent make it 10.
        while (i >= 0 && d.digits[i] == u'9') {
            d.digits[i] = u'0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend(u'1');
            ++d.exponent;
        } else {
            d.digits[i] = QChar(d.digits[i].unicode() + 1);
        }
    }
    // Cutting and carrying can both leave zeros at the end ("1000" above becomes "1"), which the
    // digits must not have.
    stripTrailingZeros(d);
}

// The digits to keep are those before the point plus the decimals: 1234.567 to two decimals keeps
// 4 + 2 and becomes "123457". For values below 0.1 the exponent is negative and lowers the count.
void roundToDecimals(Decimal &d, int aDecimals) { roundAt(d, d.exponent + aDecimals); }

/// The digits before the decimal point ("" for a value below 1).
QString integerDigits(const Decimal &d)
{
    if (d.exponent <= 0)
        return QString();
    // Puts back the zeros that were stripped: "12" with exponent 4 is "1200".
    return d.digits.left(d.exponent).leftJustified(d.exponent, u'0');
}

/// aCount digits after the decimal point.
QString decimalDigits(const Decimal &d, int aCount)
{
    // Cuts without rounding, so the value has to be rounded to aCount decimals beforehand.
    QString out;
    for (int i = 0; i < aCount; ++i) {
        // Below 0 the index stands for zeros between the point and the first digit: 0.05 has
        // exponent -1, so index -1 gives '0' and index 0 gives '5'. Past the last digit, zeros
        // fill up.
        const int index = d.exponent + i;
        out += index >= 0 && index < d.digits.size() ? d.digits[index] : QChar(u'0');
    }
    return out;
}

QString groupThousands(const QString &aDigits, QChar aSeparator)
{
    QString out;
    for (qsizetype i = 0; i < aDigits.size(); ++i) {
        out += aDigits[i];
        // Groups are counted from the right: in "1234567" a separator follows where 6 and 3 digits
        // remain, giving "1,234,567". None follows the last digit.
        const qsizetype rest = aDigits.size() - 1 - i;
        if (rest > 0 && rest % 3 == 0)
            out += aSeparator;
    }
    return out;
}

// The fallback for numbers a picture cannot show: infinite, NaN or too large.
QString generalText(double aValue, const vcl::FormatSettings &aSettings)
{
    return vcl::floatToStr(aValue, aSettings.decimalSeparator);
}

// ---- number pictures -----------------------------------------------------------------------------

/// The sections of a picture split at ';' outside quotes.
QStringList pictureSections(const QString &aFormat)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : aFormat) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections += current;
            current.clear();
            continue;
        }
        // The quotes stay in the section, since scanPicture and ppFormatFloat need them to tell
        // literal text from digit places.
        current += c;
    }
    // Added even when empty, so the list has at least one section and index 0 is valid.
    sections += current;
    return sections;
}

// What a section asks for, measured in digit places ('0' or '#') and not in characters. "#,0.00"
// gives digitCount 4, decimalIndex 2, firstDigit 1, lastDigit 4 and thousands set: at least one
// integer digit and exactly two decimals.
struct PictureScan
{
    int digitCount = 0;
    // The number of digit places before the point; -1 while no '.' has been met.
    int decimalIndex = -1;
    // The high start value makes decimalIndex - firstDigit negative for a section without '0', and
    // so asks for no leading zeros.
    int firstDigit = 32767; // the place of the first '0'
    int lastDigit = 0;      // the place after the last '0'
    bool thousands = false;
    bool scientific = false;
};

/// Where an exponent "E+00" starts in a section: the 'E' of an E followed by '+' or '-'.
bool isExponentAt(const QString &aSection, qsizetype i)
{
    // The sign is what marks an exponent; an 'E' without one, as in "0 EUR", is plain text.
    const QChar c = aSection[i];
    return (c == u'E' || c == u'e') && i + 1 < aSection.size() && (aSection[i + 1] == u'+' || aSection[i + 1] == u'-');
}

PictureScan scanPicture(const QString &aSection)
{
    PictureScan s;
    for (qsizetype i = 0; i < aSection.size(); ++i) {
        const QChar c = aSection[i];
        if (c == u'"' || c == u'\'') {
            // Leaves i on the closing quote, which the loop then steps over; an unclosed quote
            // runs to the end of the section.
            const qsizetype end = aSection.indexOf(c, i + 1);
            i = end < 0 ? aSection.size() : end;
        } else if (c == u'#') {
            ++s.digitCount;
        } else if (c == u'0') {
            // Taken before the place is counted, so it is the place's index, while lastDigit below
            // is taken after and points behind it.
            if (s.digitCount < s.firstDigit)
                s.firstDigit = s.digitCount;
            ++s.digitCount;
            s.lastDigit = s.digitCount;
        } else if (c == u'.') {
            // The first '.' sets the point; later ones change nothing.
            if (s.decimalIndex < 0)
                s.decimalIndex = s.digitCount;
        } else if (c == u',') {
            // A ',' turns grouping on wherever it stands; its position does not matter.
            s.thousands = true;
        } else if (!s.scientific && isExponentAt(aSection, i)) {
            s.scientific = true;
            // The exponent's own digit places are not digits of the number.
            i += 2;
            while (i < aSection.size() && aSection[i] == u'0')
                ++i;
            // The loop's own ++i follows, so step back to the last character of the exponent.
            --i;
        }
    }
    // Without a '.', every place is an integer place and no decimals are printed.
    if (s.decimalIndex < 0)
        s.decimalIndex = s.digitCount;
    return s;
}

} // namespace

QString ppFormatFloat(const QString &aFormat, double aValue, const vcl::FormatSettings &aSettings)
{
    // An infinite value or NaN has no digits to put into places; decimalOf would make it zero.
    if (aFormat.isEmpty() || !std::isfinite(aValue))
        return generalText(aValue, aSettings);
    const QStringList sections = pictureSections(aFormat);
    // The section by sign; an empty or missing section falls back to the first one.
    int index = aValue == 0 ? 2 : (aValue < 0 ? 1 : 0);
    // With "0.00;;-" a negative value finds its section empty and uses the first, while zero uses
    // the third and prints "-".
    if (index >= sections.size() || sections[index].isEmpty())
        index = 0;
    const QString section = sections[index];
    // A negative section writes its own sign or brackets, so the minus is added just where the
    // first section stands in: -5 gives "(5.0)" by "0.0;(0.0)" but "-5.0" by "0.0".
    const bool minus = aValue < 0 && index == 0;
    const PictureScan scan = scanPicture(section);
    // An exponent picture is exempt, as it prints no more digits than it has places, however large
    // the value.
    if (!scan.scientific && std::fabs(aValue) >= 1e18)
        return generalText(aValue, aSettings);

    Decimal d = decimalOf(aValue);
    QString intDigits;
    QString decDigits;
    int exponent = 0;
    // Limits from the '0' places: "000" asks for 3 integer digits, "##0" for 1. In "0.0#" the
    // decimals run from minDec 1 to maxDec 2, so 1.25 is printed in full and 1.5 as "1.5".
    const int minInt = qMax(0, scan.decimalIndex - scan.firstDigit);
    const int maxDec = scan.digitCount - scan.decimalIndex;
    const int minDec = qMax(0, scan.lastDigit - scan.decimalIndex);
    if (!scan.scientific) {
        // Rounded before it is split, so that a carry reaches the integer part: 9.996 by "0.00" is
        // "10.00".
        roundToDecimals(d, maxDec);
        intDigits = integerDigits(d);
        decDigits = decimalDigits(d, maxDec);
    } else {
        // An exponent picture shows as many significant digits as it has places. 12345 by
        // "0.00E+00" keeps "123", and the exponent is 5 - 1 = 4: "1.23E+04".
        roundAt(d, scan.digitCount);
        // Worked out after the rounding, since a carry raises d.exponent: 9999 by the same picture
        // rounds to "1" with exponent 5 and prints "1.00E+04".
        if (!d.isZero())
            exponent = d.exponent - scan.decimalIndex;
        // Moves the point so that the integer digits fill the places before it; what was taken
        // away is in exponent.
        d.exponent = d.isZero() ? 0 : scan.decimalIndex;
        intDigits = integerDigits(d);
        decDigits = decimalDigits(d, maxDec);
    }
    // 5 by "000" becomes "005". By "#.00" no integer digit is asked for, so 0.5 stays without one
    // and prints ".50".
    intDigits = intDigits.rightJustified(minInt, u'0');
    // Zeros go from the end until the '0' places are reached; a '#' place then finds no digit and
    // prints nothing.
    while (decDigits.size() > minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);

    QString out;
    int place = 0;
    bool pointWritten = false;
    // How many integer digits have no place of their own: 12345 by "#,0.00" has 5 digits for 2
    // places, so 3. Negative when places are left over.
    const qsizetype excess = intDigits.size() - scan.decimalIndex;
    // Decides on the separator by the digits still to come, so grouping stays right for digits
    // beyond the picture's places too.
    auto putIntegerDigit = [&](qsizetype j) {
        out += intDigits[j];
        const qsizetype rest = intDigits.size() - 1 - j;
        if (scan.thousands && rest > 0 && rest % 3 == 0)
            out += aSettings.thousandSeparator;
    };
    // Walks the section again, filling digit places and copying other text. It must step over
    // quotes and the exponent as scanPicture did, or the places would no longer match the counts.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            out += section.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'#' || c == u'0') {
            // Digits beyond the picture's integer places come out at its first place.
            if (place == 0)
                for (qsizetype j = 0; j < excess; ++j)
                    putIntegerDigit(j);
            // With no integer place at all, as in ".00", the loop above has already written the
            // whole integer part.
            if (place < scan.decimalIndex) {
                // Lines the digits up with the right end of the integer places: "12" in four
                // places gives j = -2, -1, 0, 1, so the first two print nothing.
                const qsizetype j = place - (scan.decimalIndex - intDigits.size());
                if (j >= 0)
                    putIntegerDigit(j);
            } else if (const int k = place - scan.decimalIndex; k < decDigits.size()) {
                // Written together with a digit, so that 5 by "0.##" is "5" and not "5.".
                if (!pointWritten) {
                    out += aSettings.decimalSeparator;
                    pointWritten = true;
                }
                out += decDigits[k];
            }
            // Counted even when nothing was printed, since place is the position in the picture.
            ++place;
        } else if (c == u'.' || c == u',') {
            // The decimal point comes with the first decimal digit; separators come with digits.
        } else if (scan.scientific && isExponentAt(section, i)) {
            const QChar signChar = section[i + 1];
            // The zeros set the least number of exponent digits; a longer exponent is printed in
            // full.
            qsizetype zeros = 0;
            i += 2;
            while (i < section.size() && section[i] == u'0') {
                ++zeros;
                ++i;
            }
            --i;
            out += c;
            // A negative exponent shows its sign with both forms; a positive one just with "E+": 4
            // gives "E+04" by "E+00" and "E04" by "E-00".
            if (exponent < 0)
                out += u'-';
            else if (signChar == u'+')
                out += u'+';
            out += QString::number(std::abs(exponent)).rightJustified(zeros, u'0');
        } else {
            out += c;
        }
    }
    // Goes in front of everything, literal text included: -5 by "USD 0" is "-USD 5".
    if (minus)
        out.prepend(u'-');
    return out;
}

QString ppFormatCurrency(double aValue, int aDigits, const vcl::FormatSettings &aSettings)
{
    if (!std::isfinite(aValue))
        return generalText(aValue, aSettings);
    // Keeps the count of decimals between 0 and 18, the number of digits decimalOf works with.
    const int digits = qBound(0, aDigits, 18);
    Decimal d = decimalOf(aValue);
    roundToDecimals(d, digits);
    // Must follow the rounding: 999.999 with two decimals becomes 1000.00 and then needs a
    // separator.
    QString number = groupThousands(integerDigits(d), aSettings.thousandSeparator);
    // A value below 1 has no integer digits; it still shows a zero, as in "0.50".
    if (number.isEmpty())
        number = QStringLiteral("0");
    if (digits > 0)
        number += aSettings.decimalSeparator + decimalDigits(d, digits);
    const QString &cur = aSettings.currencyString;
    // A value that rounds to zero carries no sign.
    if (aValue >= 0 || d.isZero()) {
        // The format is a number from 0 to 3 that sets the side of the symbol and the space; 0 and
        // unknown numbers put it right before the number.
        switch (aSettings.currencyFormat) {
        case 1: return number + cur;
        case 2: return cur + u' ' + number;
        case 3: return number + u' ' + cur;
        default: return cur + number;
        }
    }
    // number has no sign, as decimalOf drops it, so each pattern supplies a minus or brackets. 0
    // and unknown numbers give "($1,234.50)".
    switch (aSettings.negCurrFormat) {
    case 1: return u'-' + cur + number;
    case 2: return cur + u'-' + number;
    case 3: return cur + number + u'-';
    case 4: return u'(' + number + cur + u')';
    case 5: return u'-' + number + cur;
    case 6: return number + u'-' + cur;
    case 7: return number + cur + u'-';
    case 8: return u'-' + number + u' ' + cur;
    case 9: return u'-' + cur + u' ' + number;
    case 10: return number + u' ' + cur + u'-';
    case 11: return cur + u' ' + number + u'-';
    case 12: return cur + u' ' + u'-' + number;
    case 13: return number + u'-' + u' ' + cur;
    case 14: return u'(' + cur + u' ' + number + u')';
    case 15: return u'(' + number + u' ' + cur + u')';
    default: return u'(' + cur + number + u')';
    }
}

// ---- date and time -------------------------------------------------------------------------------

namespace {

// Pads but does not cut: 5 is "05" and 123 stays "123".
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

/// Whether an hour at aFrom is a 12-hour one: an AM/PM, A/P or AMPM follows before the next hour.
bool twelveHourFollows(const QString &aFormat, qsizetype aFrom)
{
    // Quoted text is skipped, so letters in it neither count as a marker nor as another hour.
    QChar quote;
    for (qsizetype i = aFrom; i < aFormat.size(); ++i) {
        const QChar c = aFormat[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'a' || c == u'A') {
            // The first unquoted 'a' settles the question for the hour at hand.
            const QStringView rest = QStringView(aFormat).mid(i);
            return rest.startsWith(u"am/pm", Qt::CaseInsensitive) || rest.startsWith(u"a/p", Qt::CaseInsensitive) ||
                   rest.startsWith(u"ampm", Qt::CaseInsensitive);
        } else if (c == u'h' || c == u'H') {
            // The next hour looks for a marker of its own. In "h:nn AM/PM - hh:nn" the first hour
            // is a 12-hour one and the second is not.
            return false;
        }
    }
    return false;
}

// The locale's own formats use Qt's letters, so QLocale reads them; the C locale keeps the names
// English.
QString shortDate(const QDate &aDate, const vcl::FormatSettings &aSettings)
{
    return QLocale::c().toString(aDate, aSettings.shortDateFormat);
}

QString longTime(const QTime &aTime, const vcl::FormatSettings &aSettings)
{
    return QLocale::c().toString(aTime, aSettings.longTimeFormat);
}

} // namespace

QString ppFormatDateTime(const QString &aFormat, const QDateTime &aValue, const vcl::FormatSettings &aSettings)
{
    const QDate date = aValue.date();
    // The parts of an invalid QTime are -1; midnight stands in, so that no such number is printed.
    const QTime time = aValue.time().isValid() ? aValue.time() : QTime(0, 0);
    const QLocale &names = QLocale::c();
    QString out;
    // The last unquoted letter met. Separators and quoted text leave it alone, so "h:m" still sees
    // the hour before its 'm'.
    QChar lastToken;
    qsizetype i = 0;
    const qsizetype n = aFormat.size();
    while (i < n) {
        const QChar c = aFormat[i];
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied without its quotes and read as no specifier; an unclosed quote
            // takes the rest of the format.
            const qsizetype end = aFormat.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += aFormat.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // A run of the same character is one specifier and its length picks the form. The run is
        // compared by case, while the specifier itself is not.
        qsizetype count = 1;
        while (i + count < n && aFormat[i + count] == c)
            ++count;
        QChar token = c.toUpper();
        if (token >= u'A' && token <= u'Z') {
            // "m" right after an hour is the minute.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            // Stored after the switch to minutes, so in "hh:mm mm" the second "mm" follows an 'N'
            // and is the month.
            lastToken = token;
        }
        switch (token.unicode()) {
        case u'Y':
            // One or two letters give 2005 as "05", three or more as "2005".
            out += count <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            break;
        case u'M':
            if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += twoDigits(date.month());
            else
                out += names.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'D':
            // The length changes the meaning: up to two letters give the day's number, three or
            // four its name, five the locale's short date, and more the long one.
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += twoDigits(date.day());
            else if (count <= 4)
                out += names.dayName(date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else if (count == 5)
                out += shortDate(date, aSettings);
            else
                out += QLocale::c().toString(date, aSettings.longDateFormat);
            break;
        case u'H': {
            int hour = time.hour();
            // The search starts behind this hour's own letters, which would otherwise count as the
            // next hour and end it.
            if (twelveHourFollows(aFormat, i + count)) {
                // Midnight and noon both give 0 here and are shown as 12; 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += count == 1 ? QString::number(hour) : twoDigits(hour);
            break;
        }
        case u'N':
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case u'S':
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case u'Z':
            out += count == 1 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, u'0');
            break;
        case u'T':
            out += count == 1 ? QLocale::c().toString(time, aSettings.shortTimeFormat) : longTime(time, aSettings);
            break;
        case u'C':
            out += shortDate(date, aSettings);
            // At exactly midnight the date stands alone.
            if (time != QTime(0, 0))
                out += u' ' + longTime(time, aSettings);
            // "c" has no longer forms, so step over one letter and let a second be read anew.
            count = 1;
            break;
        case u'A': {
            // Compared at i because the marker is not a run of one letter; count is then set to
            // its length, or the rest of it would be read as specifiers, its 'm' as a month.
            const QStringView rest = QStringView(aFormat).mid(i);
            const bool pm = time.hour() >= 12;
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                // The letters as the format writes them: "am/pm" gives "pm", "AM/PM" gives "PM".
                out += pm ? rest.mid(3, 2) : rest.left(2);
                count = 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += pm ? rest.mid(2, 1) : rest.left(1);
                count = 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                // This form alone takes its text from the locale.
                out += pm ? aSettings.timePMString : aSettings.timeAMString;
                count = 4;
            } else {
                // An 'a' that starts no marker is printed as it stands.
                out += c;
                count = 1;
            }
            break;
        }
        case u'/':
            out += aSettings.dateSeparator;
            // Repeated separators are written one by one, so "//" gives two.
            count = 1;
            break;
        case u':':
            out += aSettings.timeSeparator;
            count = 1;
            break;
        default:
            out += c;
            count = 1;
            break;
        }
        i += count;
    }
    return out;
}

// ---- edit masks ------------------------------------------------------------------------------------

namespace {

// One element of a mask: a fixed character, a place for one character of the value, or a
// directive, which takes no room in the text.
struct MaskItem
{
    enum Kind { Literal, Mask, Directive } kind;
    // Holds the mask character for the other kinds too, but the formatting reads it for Literal.
    QChar literal;
};

struct ParsedMask
{
    QList<MaskItem> items;
    // Stays true for a mask without a second field: its values are taken to hold the literals.
    bool saveLiterals = true;
    bool reverse = false;
};

// Reads the mask up to the first ';' not escaped by a backslash, then the field after it. The
// blank character in the third field is not read; missing characters become spaces.
ParsedMask parseMask(const QString &aEditMask, const vcl::FormatSettings &aSettings)
{
    ParsedMask m;
    qsizetype i = 0;
    const qsizetype n = aEditMask.size();
    for (; i < n; ++i) {
        const QChar c = aEditMask[i];
        if (c == u';')
            break;
        switch (c.unicode()) {
        case u'\\':
            // The next character is taken as it is, even a ';' or another backslash. A backslash
            // at the very end adds nothing.
            if (i + 1 < n)
                m.items.append({MaskItem::Literal, aEditMask[++i]});
            break;
        case u'!':
            // Works from any position in the mask, for the whole of it.
            m.reverse = true;
            m.items.append({MaskItem::Directive, c});
            break;
        case u'>':
        case u'<':
            m.items.append({MaskItem::Directive, c});
            break;
        // The letters differ in what they would accept on input, but here each is just one place:
        // the value is not checked against them.
        case u'L': case u'l': case u'A': case u'a': case u'C': case u'c': case u'0': case u'9': case u'#':
            m.items.append({MaskItem::Mask, c});
            break;
        case u':':
            // The locale's separator becomes the literal, and so is also what a value holding its
            // literals is searched for.
            m.items.append({MaskItem::Literal, aSettings.timeSeparator});
            break;
        case u'/':
            m.items.append({MaskItem::Literal, aSettings.dateSeparator});
            break;
        case u'_':
            // Shows as a blank in the text.
            m.items.append({MaskItem::Literal, QChar(u' ')});
            break;
        default:
            m.items.append({MaskItem::Literal, c});
            break;
        }
    }
    // The field after the mask says whether the text holds the literals: "0" does not.
    if (i < n && aEditMask[i] == u';')
        m.saveLiterals = !(i + 1 < n && aEditMask[i + 1] == u'0');
    return m;
}

} // namespace

QString ppFormatMaskText(const QString &aEditMask, const QString &aValue, const vcl::FormatSettings &aSettings)
{
    const ParsedMask mask = parseMask(aEditMask, aSettings);
    const QChar blank = u' ';
    QString result;
    if (mask.saveLiterals) {
        // The text holds its literals: each field between them is padded (or cut) to its places.
        qsizetype pos = 0;
        qsizetype k = 0;
        while (k < mask.items.size()) {
            int places = 0;
            // Counts the places up to the next literal; directives are passed over without being
            // counted.
            while (k < mask.items.size() && mask.items[k].kind != MaskItem::Literal) {
                if (mask.items[k].kind == MaskItem::Mask)
                    ++places;
                ++k;
            }
            const bool hasLiteral = k < mask.items.size();
            // When the literal is not in the rest of the text, this field gets everything left,
            // and pos moves to the end, so later fields come out blank.
            const qsizetype end = hasLiteral ? aValue.indexOf(mask.items[k].literal, pos) : -1;
            QString field = aValue.mid(pos, (end < 0 ? aValue.size() : end) - pos).left(places);
            // "99-99" with "3-14" gives "3 -14", and "!99-99" gives " 3-14". Characters beyond a
            // field's places were cut by left() above.
            field = mask.reverse ? field.rightJustified(places, blank) : field.leftJustified(places, blank);
            result += field;
            if (hasLiteral) {
                result += mask.items[k].literal;
                // Steps over the literal in the value, which has just been written from the mask.
                pos = end < 0 ? aValue.size() : end + 1;
                ++k;
            }
        }
        return result;
    }
    result = aValue;
    if (!mask.reverse) {
        // From the start: literals go in at their places, missing places become blanks at the end.
        qsizetype offset = 0;
        // "00000\-9999;0" with "123456789" puts the '-' at offset 5: "12345-6789". With "12345"
        // the '-' goes to the end and four blanks follow. Surplus characters stay at the end.
        for (const MaskItem &item : mask.items) {
            if (item.kind == MaskItem::Literal) {
                // offset counts in the growing result, literals included, which is why it moves on
                // here as well.
                result.insert(qMin(offset, result.size()), item.literal);
                ++offset;
            } else if (item.kind == MaskItem::Mask) {
                if (offset >= result.size())
                    result += blank;
                ++offset;
            }
        }
    } else {
        // From the end: missing places become blanks at the start.
        qsizetype offset = result.size();
        for (qsizetype k = mask.items.size() - 1; k >= 0; --k) {
            const MaskItem &item = mask.items[k];
            if (item.kind == MaskItem::Literal) {
                // Inserted behind the unplaced characters, whose number does not change, so offset
                // stays as it is.
                result.insert(qMax<qsizetype>(offset, 0), item.literal);
            } else if (item.kind == MaskItem::Mask) {
                // With the value used up, blanks go in front, and literals that follow go in at 0,
                // before them.
                if (offset < 1)
                    result.prepend(blank);
                else
                    --offset;
            }
        }
    }
    return result;
}

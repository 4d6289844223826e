// platform/vcl/FloatText.cpp
#include "platform/vcl/FloatText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace vcl {

namespace {

/// A finite, non-zero value as decimal digits: value = ±d.ddd × 10^exponent, no trailing zeros.
struct Decimal
{
    bool negative = false;
    QByteArray digits;
    int exponent = 0;
};

/// The value correctly rounded to `precision` significant digits.
Decimal toDecimal(long double value, int precision)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", precision - 1, value);
    Decimal d;
    d.negative = buf[0] == '-';
    const char *p = buf + (d.negative ? 1 : 0);
    d.digits += p[0];
    const char *e = std::strchr(p, 'e');
    if (precision > 1)
        d.digits.append(p + 2, e - (p + 2)); // skip "d."
    d.exponent = std::atoi(e + 1);
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);
    return d;
}

/// Rounds to `precision` digits, a half away from zero, as decimal text is rounded by hand.
void roundHalfUp(Decimal &d, int precision)
{
    if (d.digits.size() <= precision)
        return;
    const bool up = d.digits[precision] >= '5';
    d.digits.truncate(precision);
    if (up) {
        qsizetype i = precision - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.prepend('1');
            d.digits.chop(1);
            ++d.exponent;
        }
    }
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);
}

/// The general format: fixed notation while the exponent lies in -4..precision-1, else
/// scientific.
QString generalText(const Decimal &d, int precision, QChar decimalSeparator)
{
    const QString digits = QString::fromLatin1(d.digits);
    QString out;
    if (d.negative)
        out += u'-';
    if (d.exponent >= precision || d.exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += digits.mid(1);
        }
        out += u'E';
        if (d.exponent < 0)
            out += u'-';
        out += QString::number(std::abs(d.exponent));
    } else if (d.exponent >= 0) {
        const int intDigits = d.exponent + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out += QString(intDigits - digits.size(), u'0');
        } else {
            out += digits.left(intDigits);
            out += decimalSeparator;
            out += digits.mid(intDigits);
        }
    } else {
        out += u'0';
        out += decimalSeparator;
        out += QString(-d.exponent - 1, u'0');
        out += digits;
    }
    return out;
}

QString nonFiniteText(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QString floatToStr(long double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, correctly rounded from the full extended value.
    return generalText(toDecimal(value, 15), 15, decimalSeparator);
}

QString extendedToText(long double value)
{
    constexpr int kPrecision = 16;
    constexpr int kDecimals = 18;
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return QString(std::signbit(value) ? QStringLiteral("-0.") : QStringLiteral("0.")) + QString(kDecimals, u'0');
    // Eighteen digits rounded to sixteen by hand, as the templates' own converter did: a value that
    // lies exactly halfway (65537/65536 = 1.0000152587890625) goes up, where rounding the binary
    // value straight to sixteen digits would go to the even neighbour.
    Decimal d = toDecimal(value, 18);
    if (std::fabs(value) <= 1.189731495357231E4932L) {
        roundHalfUp(d, kPrecision);
    } else {
        // Rounded up, the largest values would read back beyond the range of an Extended.
        d.digits.truncate(kPrecision);
    }
    const int intDigits = d.exponent + 1;
    const int decimalsNeeded = int(d.digits.size()) - intDigits;
    if (intDigits > kPrecision || decimalsNeeded > kDecimals)
        return generalText(d, kPrecision, u'.');
    QString out;
    if (d.negative)
        out += u'-';
    const QString digits = QString::fromLatin1(d.digits);
    QString fraction;
    if (intDigits > 0) {
        out += digits.left(intDigits);
        if (digits.size() < intDigits)
            out += QString(intDigits - digits.size(), u'0');
        fraction = digits.mid(intDigits);
    } else {
        out += u'0';
        fraction = QString(-intDigits, u'0') + digits;
    }
    out += u'.';
    out += fraction;
    out += QString(kDecimals - fraction.size(), u'0');
    return out;
}

bool textToFloat(const QString &text, long double &value, QChar decimalSeparator)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QByteArray ascii;
    ascii.reserve(t.size());
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < t.size() ? t[k] : QChar(); };
    if (at(i) == u'+' || at(i) == u'-')
        ascii += char(t[i++].unicode());
    bool anyDigit = false;
    while (at(i).isDigit() && at(i).unicode() < 128) {
        ascii += char(t[i++].unicode());
        anyDigit = true;
    }
    if (at(i) == decimalSeparator) {
        ascii += '.';
        ++i;
        while (at(i).isDigit() && at(i).unicode() < 128) {
            ascii += char(t[i++].unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return false;
    if (at(i) == u'e' || at(i) == u'E') {
        ascii += 'e';
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            ascii += char(t[i++].unicode());
        bool expDigit = false;
        while (at(i).isDigit() && at(i).unicode() < 128) {
            ascii += char(t[i++].unicode());
            expDigit = true;
        }
        if (!expDigit)
            return false;
    }
    if (i != t.size())
        return false;
    // The text is already normalised to '.', so it is read in the "C" locale whatever the user's
    // locale says (a German locale would read "0.75" as 0).
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    value = strtold_l(ascii.constData(), nullptr, cLocale);
    return true;
}

} // namespace vcl

// platform/vcl/FloatText.cpp
#include "platform/vcl/FloatText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace vcl {

QString floatToStr(long double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, correctly rounded from the full extended value.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    const bool negative = buf[0] == '-';
    const char *p = buf + (negative ? 1 : 0);
    QString digits;
    digits += QLatin1Char(p[0]);
    const char *frac = p + 2; // skip "d."
    const char *e = std::strchr(p, 'e');
    digits += QLatin1String(frac, e - frac);
    const int exponent = std::atoi(e + 1); // value = d.ddd × 10^exponent
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString out;
    if (negative)
        out += u'-';
    if (exponent > 14 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += digits.mid(1);
        }
        out += u'E';
        if (exponent < 0)
            out += u'-';
        out += QString::number(std::abs(exponent));
    } else if (exponent >= 0) {
        const int intDigits = exponent + 1;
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
        out += QString(-exponent - 1, u'0');
        out += digits;
    }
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

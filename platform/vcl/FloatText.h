// platform/vcl/FloatText.h
#pragma once
#include <QString>

namespace vcl {

/// Number text in the general format that stored templates carry: at most 15 significant digits,
/// trailing zeros dropped, fixed notation while the decimal exponent lies in -4..14 and scientific
/// outside it, written "1E-5", "2.5E20", "-3E15" (no '+', no leading exponent zeros).
/// 0 is "0"; not-a-number is "NAN"; infinities are "INF" and "-INF".
QString floatToStr(long double value, QChar decimalSeparator = u'.');

/// Reads a number written by floatToStr or typed by a person: optional sign, digits with the given
/// decimal separator, optional exponent. Surrounding blanks are allowed. Returns false (and leaves
/// `value` alone) for anything else.
bool textToFloat(const QString &text, long double &value, QChar decimalSeparator = u'.');

} // namespace vcl

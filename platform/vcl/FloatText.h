// platform/vcl/FloatText.h
#pragma once
#include <QString>

namespace vcl {

/// Number text in the general format that stored templates carry: at most 15 significant digits,
/// trailing zeros dropped, fixed notation while the decimal exponent lies in -4..14 and scientific
/// outside it, written "1E-5", "2.5E20", "-3E15" (no '+', no leading exponent zeros).
/// 0 is "0"; not-a-number is "NAN"; infinities are "INF" and "-INF".
QString floatToStr(long double value, QChar decimalSeparator = u'.');

/// Number text of an Extended value in the text form of a component stream, as stored text
/// templates carry it: rounded to 16 significant digits (halves away from zero) and written with
/// 18 decimals, "1.000000000000000000", "0.041666666666666660", "-0.000000000000000000" for a
/// negative zero. Where that form cannot hold the 16 digits (more than 16 digits before the point,
/// or digits beyond the 18th decimal) the general format with 16 significant digits is written
/// instead ("1.234567890123457E20", "1E-20"), so no value changes on its way through text.
/// Not-a-number and the infinities as floatToStr writes them.
QString extendedToText(long double value);

/// Reads a number written by floatToStr or typed by a person: optional sign, digits with the given
/// decimal separator, optional exponent. Surrounding blanks are allowed. Returns false (and leaves
/// `value` alone) for anything else.
bool textToFloat(const QString &text, long double &value, QChar decimalSeparator = u'.');

} // namespace vcl

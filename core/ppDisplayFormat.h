// core/ppDisplayFormat.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/FormatSettings.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vcl {
class StringList;
}

/// Turns a value into the text a report prints, by a display format and a data type, and lists the
/// sample formats that the display format dialog offers per data type. The DB text, DB calc,
/// variable, system variable, calc and DB barcode components format through the class in the
/// display-format class reference, so a descendant put there changes formatting everywhere.
///
/// Formats follow the classic picture rules: date-time specifiers (d, m, yy, h, nn, ss, AM/PM,
/// c ...), number sections ("#,0.00;(#,0.00)"), '$' formats in the locale's currency style, and
/// edit masks for text. Number and date text follows the program's locale values (FormatSettings).
class TppDisplayFormat
{
public:
    virtual ~TppDisplayFormat() = default;
    /// The instance that stands for the class.
    static const TppDisplayFormat &instance();

    /// '' for a null value and for types without text (variant, blob, graphic, unknown). Raises
    /// vcl::EConvertError when the value cannot be read as the type asks (a text that is no number
    /// under a number type, say).
    virtual QString Format(const QString &aDisplayFormat, TppDataType aDataType, const QVariant &aValue) const;
    /// Clears aList (nothing at all when it is null) and adds the sample formats of the type, each
    /// "<sample>" + '\x01' + "<format>".
    virtual void GetDisplayFormats(TppDataType aDataType, vcl::StringList *aList) const;
};

/// The class that formats display values: TppDisplayFormat from the unit's start-up until its
/// shut-down; null outside that time.
const TppDisplayFormat *ppDisplayFormatClass();
void ppSetDisplayFormatClass(const TppDisplayFormat *aClass);

// The classic formatting routines the display formats rest on, each with explicit locale values.

/// Date and time text by a classic format: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right
/// after an hour), yy yyyy, h hh (12-hour when AM/PM, A/P or AMPM follows), n nn, s ss, z zzz,
/// t tt, c, AM/PM A/P AMPM, '/' and ':' as the locale's separators, quoted text as it is. Month and
/// day names are English.
QString ppFormatDateTime(const QString &aFormat, const QDateTime &aValue, const vcl::FormatSettings &aSettings);
/// A number by a classic picture: up to three sections (positive; negative; zero), '0' and '#'
/// digit places, '.', ',' for thousands, "E+00" exponents, quoted text. Rounds half away from
/// zero on the value's 18-digit decimal form; values of 1E18 and more get the general format.
QString ppFormatFloat(const QString &aFormat, double aValue, const vcl::FormatSettings &aSettings);
/// A number in the locale's currency style (CurrencyString, CurrencyFormat, NegCurrFormat) with
/// aDigits decimals.
QString ppFormatCurrency(double aValue, int aDigits, const vcl::FormatSettings &aSettings);
/// Text put through an edit mask "mask;save literals;blank": literals inserted (or, when the mask
/// saves literals, each field padded between them); a '!' mask fills missing characters on the
/// left. No case conversion.
QString ppFormatMaskText(const QString &aEditMask, const QString &aValue, const vcl::FormatSettings &aSettings);

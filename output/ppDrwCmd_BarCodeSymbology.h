// output/ppDrwCmd_BarCodeSymbology.h
#pragma once
#include "core/ppTypes.h"

#include <QString>
#include <string>

// The encoders behind TppDrawBarCode: they turn a bar code's data into a module pattern, one
// character per device pixel column ('1' bar, '0' space; POSTNET '1' short and '2' tall bar).
//
// Bar code data is a string of bytes: each character stands for one byte (0 to 255) of the
// template's code page. Code 128 writes its function characters as the bytes 201 to 210 and the
// control characters of set A as 211 to 242 (see ppCode128 below); every other symbology uses
// plain ASCII.

/// Pixel columns of the elements at the resolution being drawn. Narrow modules are at least one
/// column and wide elements at least one column wider than narrow ones: a symbol whose elements
/// round away cannot be read, and would otherwise be printed blank or as another symbol.
struct TppBarCodeModules
{
    int narrow = 1;
    int wide = 3;
    /// The space after each Code 39 character: twice the narrow width, rounded on its own.
    int code39Gap = 2;

    /// The modules of a bar width (thousandths of a millimetre) and wide bar ratio at
    /// `aResolution` pixels per inch.
    static TppBarCodeModules fromBarWidth(int aBarWidth, double aWideBarRatio, int aResolution);
};

/// Code 128 function and start characters of the data convention.
namespace ppCode128 {
constexpr char16_t FNC3 = 201, FNC2 = 202, Shift = 203, CodeC = 204, CodeB = 205, CodeA = 206, FNC1 = 207,
                   StartA = 208, StartB = 209, StartC = 210;
/// Set A's control characters: code 211 stands for NUL, 242 for US.
constexpr char16_t FirstControl = 211, LastControl = 242;
} // namespace ppCode128

/// Why data could not be encoded: the UI text number (0 for a text of our own) and the message.
struct TppBarCodeError
{
    int textNumber = 0;
    QString message;
    bool isSet() const { return !message.isEmpty(); }
};

/// Encodes `aData` for `aType`. Like the stored reports' encoders it rewrites `aData` where the
/// symbology says so: UPC, EAN and Interleaved 2 of 5 append their check digit when
/// `aCalcCheckDigit` is on, Code 128 with `aAutoEncode` takes its automatic form. Data the
/// symbology cannot encode gives an empty pattern and `aError`; it never gives a symbol that
/// scans as something else.
std::string ppEncodeBarCode(TppBarCodeType aType, QString &aData, bool aCalcCheckDigit, bool aAutoEncode,
                            const TppBarCodeModules &aModules, TppBarCodeError &aError);

/// The 2- or 5-digit supplement of UPC and EAN symbols; empty for any other length or non-digits.
std::string ppEncodeBarCodeSupplement(const QString &aAddOnCode, int aNarrow);

/// What is wrong with an add-on code for `aType`, in the order the component asks: a symbology
/// other than UPC and EAN (423), a length other than 2 or 5 (424), a character other than a digit
/// (the symbology's own "must be numeric" text). None for an empty code.
TppBarCodeError ppBarCodeAddOnError(TppBarCodeType aType, const QString &aAddOnCode);

/// Code 128 data rewritten with start, code set changes and shifts chosen automatically. Start and
/// set characters already in the data are dropped first; function characters stay.
QString ppCode128AutoEncode(const QString &aData);

/// The check digit of UPC and EAN data without it (weights 3 and 1 from the last digit).
int ppUPCEANCheckDigit(const QString &aDigits);
/// The UPC-A form (eleven digits, no check digit) of six UPC-E digits of number system 0.
QString ppExpandUPCE(const QString &aSixDigits);

/// The bar code component's data rules: whether `aType` can take `aData`; when not, `aMessage`
/// (optional) gets the rule's message. Empty data is invalid without a message. Code 128 data is
/// checked by encoding it, so that data its sets cannot hold is refused before it is printed.
bool ppValidateBarCodeData(TppBarCodeType aType, const QString &aData, bool aCalcCheckDigit, bool aAutoEncode,
                           QString *aMessage = nullptr);

/// Text as a byte-string property stores it: characters that are not single bytes turned into their
/// bytes in the code page. Not for data about to be encoded: the bytes of Chinese text can pass for
/// Code 128 set A controls and start codes, while the characters themselves are refused.
QString ppBarCodeDataFromText(const QString &aText);

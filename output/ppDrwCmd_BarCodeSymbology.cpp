// output/ppDrwCmd_BarCodeSymbology.cpp
#include "output/ppDrwCmd_BarCodeSymbology.h"

#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/AnsiCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// ---- Pattern tables of the published standards ------------------------------------------------

// EAN/UPC digits as seven modules: the left odd (L) and even (G) sets and the right set (R).
constexpr std::array<const char *, 10> kEanL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                "0110001", "0101111", "0111011", "0110111", "0001011"};
// Each even pattern is the right-hand pattern of the same digit read backwards: 0 is 1110010 in
// set R and 0100111 here. A change to one table has to be carried into the other.
constexpr std::array<const char *, 10> kEanG = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                                "0111001", "0000101", "0010001", "0001001", "0010111"};
// The right set is the left odd set with bars and spaces swapped, so 0001101 becomes 1110010. Its
// digits therefore start with a bar, while those of the two left sets start with a space.
constexpr std::array<const char *, 10> kEanR = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                                "1001110", "1010000", "1000100", "1001000", "1110100"};
// EAN-13: the left six digits' sets, chosen by the first digit.
constexpr std::array<const char *, 10> kEan13Parity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                       "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// UPC-E, number system 0: the six digits' sets, chosen by the check digit.
constexpr std::array<const char *, 10> kUpcEParity = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                                      "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};
// Supplements: two digits by their value modulo 4, five digits by their checksum.
constexpr std::array<const char *, 4> kSupplement2Parity = {"LL", "LG", "GL", "GG"};
// Indexed by the weighted checksum of the five digits. A supplement has no check digit of its own,
// so the choice of sets is the only place the checksum shows.
constexpr std::array<const char *, 10> kSupplement5Parity = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                                             "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

// Interleaved 2 of 5: five elements per digit, W wide.
constexpr std::array<const char *, 10> kI25 = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                               "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

// Code 39: nine elements (bar, space, bar ...), '1' wide.
struct Code39Char
{
    // Upper case only: lookups compare exactly, so callers convert the character first.
    char c;
    // One flag per element, starting with a bar. The length of the string sets the number of
    // elements, which lets Code 39 (nine) and Codabar (seven) share the type.
    const char *wide;
};
// The asterisk is listed because it is drawn as the start and stop character, but inCode39Set
// refuses it as ordinary data.
constexpr Code39Char kCode39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};

// Codabar: seven elements (bar, space ... bar), '1' wide.
constexpr Code39Char kCodabar[] = {
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
};

// Code 128: element widths (bar, space, bar, space, bar, space) of the symbol values 0 to 105.
constexpr std::array<const char *, 106> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
// Unlike the width strings above, this one is written as modules. It is 13 modules wide, two more
// than the other symbols, because it ends with an extra two-module bar.
constexpr const char *kCode128Stop = "1100011101011";

// POSTNET: five bars per digit, '1' tall.
constexpr std::array<const char *, 10> kPostnet = {"11000", "00011", "00101", "00110", "01001",
                                                   "01010", "01100", "10001", "10010", "10100"};

// ---- Helpers ------------------------------------------------------------------------------------

int roundSymbolEven(double v) { return int(std::nearbyint(v)); }

// A negative count is taken as zero. Converted to an unsigned size it would ask for an enormous
// string.
void appendRun(std::string &out, char c, int count) { out.append(std::size_t(std::max(count, 0)), c); }

/// Modules ('0'/'1') widened to `narrow` columns each.
void appendModules(std::string &out, const char *modules, int narrow)
{
    // With a narrow width of 2, "101" becomes "110011".
    for (const char *m = modules; *m; ++m)
        appendRun(out, *m, narrow);
}

// Only ASCII digits count. QChar's own digit test also accepts digits of other scripts, which
// digitAt would turn into indexes far outside the pattern tables.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// True for an empty string, so callers that need at least one digit test for that separately.
bool allDigits(const QString &s) { return std::all_of(s.begin(), s.end(), isDigit); }
// Does no checking: the character must already have passed allDigits, since the result is used
// directly as a table index.
int digitAt(const QString &s, qsizetype i) { return s[i].unicode() - u'0'; }

// A linear search for an exact match. The same function serves as the membership test of the data
// rules and as the lookup of the encoders.
const char *find(const Code39Char *table, std::size_t n, QChar c)
{
    for (std::size_t i = 0; i < n; ++i)
        if (QChar(table[i].c) == c)
            return table[i].wide;
    // The encoders pass the result straight to appendElements, which would dereference a null
    // pointer. They depend on barCodeDataError having refused unknown characters first.
    return nullptr;
}

/// One character of wide/narrow elements, alternating bar and space from a bar.
void appendElements(std::string &out, const char *wideFlags, const TppBarCodeModules &m)
{
    // With narrow 2 and wide 5, the flags "100" give "1111100" followed by "11": a wide bar, a
    // narrow space, a narrow bar.
    bool bar = true;
    for (const char *w = wideFlags; *w; ++w, bar = !bar)
        appendRun(out, bar ? '1' : '0', *w == '1' ? m.wide : m.narrow);
}

// Any set letter other than L or G selects the right set. The digit must be 0 to 9.
void appendEanDigit(std::string &out, int digit, char set, int narrow)
{
    appendModules(out, set == 'L' ? kEanL[digit] : set == 'G' ? kEanG[digit] : kEanR[digit], narrow);
}

// The text number doubles as the error code, so a caller can tell errors apart without comparing
// translated messages.
TppBarCodeError textError(int n) { return {n, ppLoadStr(n)}; }

// ---- The symbologies ----------------------------------------------------------------------------

std::string encodeUPCA(const QString &d, int m)
{
    // Needs exactly 12 digits, the last being the check digit. The symbol is 3 + 42 + 5 + 42 + 3 =
    // 95 modules wide.
    std::string out;
    appendModules(out, "101", m);
    for (int i = 0; i < 6; ++i)
        appendEanDigit(out, digitAt(d, i), 'L', m);
    appendModules(out, "01010", m);
    for (int i = 6; i < 12; ++i)
        appendEanDigit(out, digitAt(d, i), 'R', m);
    appendModules(out, "101", m);
    return out;
}

// Needs seven digits, but only six are drawn as bars. The seventh, the check digit, is carried by
// the order of L and G sets. The width is 3 + 42 + 6 = 51 modules.
std::string encodeUPCE(const QString &d, int m)
{
    std::string out;
    appendModules(out, "101", m);
    const char *parity = kUpcEParity[digitAt(d, 6)];
    for (int i = 0; i < 6; ++i)
        appendEanDigit(out, digitAt(d, i), parity[i], m);
    appendModules(out, "010101", m);
    return out;
}

// Needs 13 digits. The first has no bars of its own: it selects the sets of the next six, so a
// scanner recovers it from their parity. That leaves the same 95 modules as UPC-A.
std::string encodeEAN13(const QString &d, int m)
{
    std::string out;
    appendModules(out, "101", m);
    const char *parity = kEan13Parity[digitAt(d, 0)];
    // The digits start at index 1 and the set letters at 0, hence the offset.
    for (int i = 1; i < 7; ++i)
        appendEanDigit(out, digitAt(d, i), parity[i - 1], m);
    appendModules(out, "01010", m);
    for (int i = 7; i < 13; ++i)
        appendEanDigit(out, digitAt(d, i), 'R', m);
    appendModules(out, "101", m);
    return out;
}

// Needs eight digits, check digit included, and no parity choice is involved. The width is 3 + 28
// + 5 + 28 + 3 = 67 modules.
std::string encodeEAN8(const QString &d, int m)
{
    std::string out;
    appendModules(out, "101", m);
    for (int i = 0; i < 4; ++i)
        appendEanDigit(out, digitAt(d, i), 'L', m);
    appendModules(out, "01010", m);
    for (int i = 4; i < 8; ++i)
        appendEanDigit(out, digitAt(d, i), 'R', m);
    appendModules(out, "101", m);
    return out;
}

// Weights run 3, 1, 3 from the left. The caller uses this on an odd number of digits only, so the
// last digit also has weight 3. For "123" the sum is 3 + 2 + 9 = 14 and the check digit is 6.
int i25CheckDigit(const QString &d)
{
    int sum = 0;
    for (qsizetype i = 0; i < d.size(); ++i)
        sum += digitAt(d, i) * (i % 2 == 0 ? 3 : 1);
    // The outer modulo turns a 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

std::string encodeI25(const QString &d, const TppBarCodeModules &m)
{
    std::string out;
    appendElements(out, "0000", m); // start: narrow bar, narrow space, narrow bar, narrow space
    // Digits are consumed in pairs, so a digit left over would vanish from the symbol without
    // notice. The data rules and the added check digit guarantee an even count.
    for (qsizetype i = 0; i + 1 < d.size(); i += 2) {
        // The first digit of a pair is written in the five bars and the second in the five spaces
        // between them.
        const char *bars = kI25[digitAt(d, i)];
        const char *spaces = kI25[digitAt(d, i + 1)];
        for (int e = 0; e < 5; ++e) {
            appendRun(out, '1', bars[e] == 'W' ? m.wide : m.narrow);
            appendRun(out, '0', spaces[e] == 'W' ? m.wide : m.narrow);
        }
    }
    appendElements(out, "100", m); // stop: wide bar, narrow space, narrow bar
    return out;
}

std::string encodeCode39(const QString &data, const TppBarCodeModules &m)
{
    // Works on a copy, so the added asterisks and the upper case do not reach the caller's data.
    QString d = data.toUpper();
    if (!d.startsWith(u'*'))
        d.prepend(u'*');
    // Data of a single asterisk both starts and ends with one. The length test adds the second, so
    // the symbol still gets separate start and stop characters.
    if (!d.endsWith(u'*') || d.size() == 1)
        d.append(u'*');
    std::string out;
    for (QChar c : d) {
        appendElements(out, find(kCode39, std::size(kCode39), c), m);
        // A character starts and ends with a bar, so without this gap two neighbours would merge.
        // The gap also follows the last character, leaving the pattern with trailing space
        // columns.
        appendRun(out, '0', m.code39Gap);
    }
    return out;
}

// Adds no start or stop characters: the data must bring its own A to D at both ends, which
// barCodeDataError enforces. Each character is followed by a narrow space.
std::string encodeCodabar(const QString &data, const TppBarCodeModules &m)
{
    std::string out;
    for (QChar c : data.toUpper()) {
        appendElements(out, find(kCodabar, std::size(kCodabar), c), m);
        appendRun(out, '0', m.narrow);
    }
    return out;
}

// The Luhn scheme: from the right, every second digit starting with the last is doubled, and 9 is
// taken off a result of 10 or more. For "1234" the sum is 8 + 3 + 4 + 1 = 16, and 40 - 16 = 24
// gives check digit 4.
int msiCheckDigit(const QString &d)
{
    int sum = 0;
    bool doubled = true;
    for (qsizetype i = d.size() - 1; i >= 0; --i, doubled = !doubled) {
        int v = digitAt(d, i) * (doubled ? 2 : 1);
        sum += v >= 10 ? v - 9 : v;
    }
    // A digit adds at most 9 to the sum, so ten times the length is never smaller than it and the
    // remainder cannot go negative.
    return int((10 * d.size() - sum) % 10);
}

std::string encodeMSI(QString d, bool calcCheckDigit, int m)
{
    // The check digit goes into the symbol only: the data shown keeps none.
    if (calcCheckDigit)
        d.append(QChar(u'0' + msiCheckDigit(d)));
    std::string out;
    appendModules(out, "110", m);
    for (QChar c : d) {
        // Four bits per digit, highest first, three modules per bit: a 1 is a wide bar and a 0 a
        // narrow one. Digit 5 (0101) becomes 100 110 100 110.
        const int v = c.unicode() - u'0';
        for (int bit = 3; bit >= 0; --bit)
            appendModules(out, (v >> bit) & 1 ? "110" : "100", m);
    }
    appendModules(out, "100100", m);
    return out;
}

std::string encodePostnet(const QString &data, int n)
{
    // Halves round to the even number: a bar of 4 columns gives 5.5 and so a space of 6, a bar of
    // 12 gives 16.5 and so a space of 16.
    const int space = roundSymbolEven(n * 1.375);
    std::string out;
    // The pattern character stands for the bar's height here, not for ink against paper: both '1'
    // and '2' are bars.
    auto bar = [&](char c) {
        appendRun(out, c, n);
        appendRun(out, '0', space);
    };
    auto digit = [&](int v) {
        for (const char *b = kPostnet[v]; *b; ++b)
            bar(*b == '1' ? '2' : '1');
    };
    // A tall frame bar opens the symbol and another closes it. Five digits plus the check digit
    // make 1 + 30 + 1 = 32 bars.
    bar('2');
    int sum = 0;
    for (QChar c : data) {
        // Dashes only group the digits for reading, so they add neither bars nor anything to the
        // sum.
        if (c == u'-')
            continue;
        sum += c.unicode() - u'0';
        digit(c.unicode() - u'0');
    }
    // The check digit is drawn but never added to the data. It brings the sum of all digits to a
    // multiple of ten: 12345 sums to 15, so 5 is added.
    digit((10 - sum % 10) % 10);
    // Written directly instead of through the helper, so that no space trails the last bar.
    appendRun(out, '2', n);
    return out;
}

std::string encodeFIM(const QString &data, int m)
{
    // Only the first character counts, in either case. A letter without a mark leaves the pattern
    // empty; ppEncodeBarCode refuses such data before calling.
    const QChar c = data.isEmpty() ? QChar() : data[0].toUpper();
    const char *mark = c == u'A' ? "110010011" : c == u'B' ? "101101101" : c == u'C' ? "110101011" : "";
    std::string out;
    // Each of the nine positions takes two modules, a bar or a blank and then a space, so the mark
    // is 18 modules wide.
    for (const char *p = mark; *p; ++p) {
        appendRun(out, *p, m);
        appendRun(out, '0', m);
    }
    return out;
}

// ---- Code 128 -----------------------------------------------------------------------------------

using namespace ppCode128;

/// A character no set of Code 128 holds: a text of this program's own, beside the Code 128
/// texts 451 to 458.
constexpr int kCode128UnencodableText = 2001;

// Set A has no lower case but holds the range FirstControl to LastControl, which stands in for
// control characters. Real control characters below 32 belong to neither set.
bool inSetA(char16_t c) { return (c >= 32 && c <= 95) || c == FNC3 || c == FNC2 || c == CodeA || c == FNC1 || (c >= FirstControl && c <= LastControl); }
bool inSetB(char16_t c) { return (c >= 32 && c <= 127) || c == FNC3 || c == FNC2 || c == CodeB || c == FNC1; }
bool isDigit16(char16_t c) { return c >= u'0' && c <= u'9'; }

/// How a character reads in the message about a character the sets cannot hold.
QString characterText(char16_t c)
{
    // Anything outside printable ASCII is shown by its number, for example #233, because the
    // character itself might be invisible in a message.
    return c >= 32 && c < 127 ? QString(QChar(c)) : QStringLiteral("#%1").arg(int(c));
}

enum class Set { A, B, C };

// The characters to encode, with flags worked out once for each position, so that
// ppCode128AutoEncode can look ahead without scanning for digit pairs again. The four vectors have
// equal length and share their indexes.
struct AutoScan
{
    std::vector<char16_t> d;
    // Set on the first digit of a pair only, whereas inPair marks both digits. Stepping through
    // the data relies on that difference.
    std::vector<bool> pairStart;
    std::vector<bool> inPair;
    std::vector<bool> cOk;

    explicit AutoScan(std::vector<char16_t> chars) : d(std::move(chars))
    {
        const std::size_t n = d.size();
        pairStart.assign(n, false);
        inPair.assign(n, false);
        cOk.assign(n, false);
        // Digit pairs, left to right. FNC1 is no half of a pair: set C writes it as a symbol
        // character of its own, and GS1 data (FNC1 then an even run of digits) must pair the digits
        // after it, not the FNC1 with the first digit.
        for (std::size_t i = 0; i < n;) {
            // In "12345" the pairs start at 0 and 2, and the 5 stays single.
            if (isDigit16(d[i]) && i + 1 < n && isDigit16(d[i + 1])) {
                pairStart[i] = true;
                inPair[i] = inPair[i + 1] = true;
                i += 2;
            } else
                ++i;
        }
        // Set C can also hold an FNC1 that leads into digit pairs.
        for (std::size_t i = n; i-- > 0;)
            cOk[i] = inPair[i] || (d[i] == FNC1 && i + 1 < n && (pairStart[i + 1] || (d[i + 1] == FNC1 && cOk[i + 1])));
    }

    /// The set to start from at `i`: each set stays possible while every character scanned fits
    /// it; the scan ends when one set remains, when C fits the first character, or at the end,
    /// where the first character decides. C is preferred, then A.
    Set lookAhead(std::size_t i) const
    {
        // For "ABc" both A and B stay possible until the "c", which only B holds, so the answer is
        // B. For "ABC" both last to the end and A is chosen. The index must lie inside the data.
        bool a = true, b = true, c = true;
        for (std::size_t j = i; j < d.size(); ++j) {
            a = a && inSetA(d[j]);
            b = b && inSetB(d[j]);
            c = c && cOk[j];
            // Once past this test C is ruled out for the rest of the scan, because its flag can
            // only go from true to false. From then on the choice is between A and B.
            if (j == i && c)
                return Set::C;
            const int left = int(a) + int(b) + int(c);
            if (left == 1)
                return a ? Set::A : b ? Set::B : Set::C;
            // A character that fits neither set ends the scan. The first character then decides,
            // and encodeCode128 reports the unfit one later.
            if (left == 0)
                break;
        }
        return inSetA(d[i]) ? Set::A : Set::B;
    }
};

// The six widths of a symbol add up to 11, as in 212222, so each value takes 11 modules.
std::string code128Modules(int value, int narrow)
{
    std::string out;
    bool bar = true;
    for (const char *w = kCode128[value]; *w; ++w, bar = !bar)
        appendRun(out, bar ? '1' : '0', (*w - '0') * narrow);
    return out;
}

std::string encodeCode128(const QString &data, int m, TppBarCodeError &error)
{
    // The data must not be empty; ppEncodeBarCode returns before calling when it is.
    const char16_t first = data[0].unicode();
    if (first != StartA && first != StartB && first != StartC) {
        error = textError(451);
        return {};
    }
    Set set = first == StartA ? Set::A : first == StartB ? Set::B : Set::C;
    // The three start characters have the values 103, 104 and 105, which relies on their constants
    // being consecutive.
    int checksum = first - StartA + 103;
    // The start character enters the checksum with weight 1 and so does the first symbol after it,
    // so counting begins at 1. Start B followed by "A" gives 104 + 33 x 1 = 137, and 137 modulo
    // 103 leaves 34.
    int position = 1;
    std::string out = code128Modules(checksum, m);
    auto put = [&](int value) {
        checksum += value * position++;
        out += code128Modules(value, m);
    };
    bool shifted = false; // the previous character was a shift
    for (qsizetype i = 1; i < data.size(); ++i) {
        const char16_t c = data[i].unicode();
        if (c >= StartA && c <= StartC) {
            error = textError(452);
            return {};
        }
        // A shift swaps A and B for one character while the current set stays as it is. Set C
        // refuses a shift, so a shifted character always comes from A or B.
        const Set here = shifted ? (set == Set::A ? Set::B : Set::A) : set;
        bool shiftNow = false;
        if (here == Set::C) {
            // In set C the values 96 to 99 mean digit pairs, so these codes cannot be written
            // there: a scanner would read them as digits.
            if (c >= FNC3 && c <= CodeC) {
                error = textError(457);
                return {};
            }
            if (c >= CodeB && c <= FNC1) {
                // The function and switch codes map to the values 96 to 102 by their distance from
                // FNC3, so their constants must stay consecutive and in this order.
                put(c - FNC3 + 96);
                if (c == CodeB)
                    set = Set::B;
                else if (c == CodeA)
                    set = Set::A;
            } else {
                // Set C writes two digits as one symbol, so a single digit left at the end cannot
                // be encoded.
                if (i + 1 >= data.size()) {
                    error = textError(455);
                    return {};
                }
                if (!isDigit16(c) || !isDigit16(data[i + 1].unicode())) {
                    error = textError(456);
                    return {};
                }
                // The pair's number is the symbol value: "42" is written as 42. The index then
                // moves past the second digit.
                put((c - u'0') * 10 + (data[i + 1].unicode() - u'0'));
                ++i;
            }
        } else if (c >= 32 && c <= 95) {
            // Sets A and B agree on these characters, so no check of the set is needed.
            put(c - 32);
        } else if (c >= 96 && c <= 127) {
            if (here != Set::B) {
                error = {453, ppLoadStrFmt(453, {characterText(c)})};
                return {};
            }
            put(c - 32);
        } else if (c >= FirstControl && c <= LastControl) {
            if (here != Set::A) {
                error = textError(454);
                return {};
            }
            put(c - 147);
        } else if (c >= FNC3 && c <= FNC1) {
            if (c == Shift) {
                // A second shift would have to be read in the set the first one selected, so two
                // in a row are refused.
                if (shifted) {
                    error = textError(458);
                    return {};
                }
                shiftNow = true;
            }
            put(c - FNC3 + 96);
            // A switch code changes the set only when it names a different one. The value for
            // CodeB within B, or CodeA within A, is not a change of set.
            if (c == CodeC)
                set = Set::C;
            else if (c == CodeB && here == Set::A)
                set = Set::B;
            else if (c == CodeA && here == Set::B)
                set = Set::A;
        } else {
            // Control characters typed as such, and bytes of text in other scripts: no set holds
            // them. Leaving them out would print a symbol that scans as other data.
            error = {kCode128UnencodableText, ppLoadStrFmt(kCode128UnencodableText, {characterText(c)})};
            return {};
        }
        // Clears the shift after one character, unless that character was itself a shift.
        shifted = shiftNow;
    }
    out += code128Modules(checksum % 103, m);
    for (const char *p = kCode128Stop; *p; ++p)
        appendRun(out, *p, m);
    return out;
}

bool inCode39Set(QChar c)
{
    // The ASCII test is needed because some letters beyond ASCII have an ASCII capital, such as
    // the dotless i, and would otherwise pass as Code 39 characters.
    return c != u'*' && find(kCode39, std::size(kCode39), c.toUpper()) != nullptr && c.unicode() < 128;
}

bool isCodabarStartStop(QChar c)
{
    const QChar u = c.toUpper();
    return u == u'A' || u == u'B' || u == u'C' || u == u'D';
}

/// The first rule of the component's data rules for aType (other than Code 128, which is checked
/// by encoding) that non-empty aData breaks; none when it breaks none.
TppBarCodeError barCodeDataError(TppBarCodeType aType, const QString &aData, bool aCalcCheckDigit)
{
    const qsizetype n = aData.size();
    TppBarCodeError error;
    // Only the first broken rule is kept, so the order of the calls decides which message the user
    // sees.
    auto rule = [&](bool ok, int textNumber) {
        if (!error.isSet() && !ok)
            error = textError(textNumber);
    };
    // UPC and EAN: the length with or without check digit, then digits only.
    auto upcEan = [&](qsizetype withoutCheck, int lengthText, int checkText, int digitsText) {
        rule(n == withoutCheck || n == withoutCheck + 1, lengthText);
        // When no check digit is to be calculated, the data must already contain one. For UPC-A,
        // 11 digits pass only with calculation on, while 12 pass either way.
        rule(!(n == withoutCheck && !aCalcCheckDigit), checkText);
        rule(allDigits(aData), digitsText);
    };
    switch (aType) {
    case bcUPC_A: upcEan(11, 438, 439, 440); break;
    case bcUPC_E: upcEan(6, 648, 649, 650); break;
    case bcEAN_13: upcEan(12, 431, 432, 433); break;
    case bcEAN_8: upcEan(7, 645, 646, 647); break;
    case bcInt2of5:
        rule(allDigits(aData), 434);
        // Digits are drawn in pairs, so an odd count is acceptable only when a check digit will be
        // added to even it out.
        rule(!(n % 2 == 1 && !aCalcCheckDigit), 435);
        break;
    case bcCode128: break;
    case bcCode39: {
        // An asterisk is allowed at either end, where it serves as start or stop character, but
        // not in between.
        auto endOk = [](QChar c) { return c == u'*' || inCode39Set(c); };
        bool ok = endOk(aData.front()) && endOk(aData.back());
        for (qsizetype i = 1; i + 1 < n; ++i)
            ok = ok && inCode39Set(aData[i]);
        rule(ok, 430);
        break;
    }
    case bcPostnet: {
        rule(std::all_of(aData.begin(), aData.end(), [](QChar c) { return isDigit(c) || c == u'-'; }), 436);
        // Dashes are left out of the count, so "12345-6789" has nine digits and passes.
        const auto digits = std::count_if(aData.begin(), aData.end(), isDigit);
        rule(digits == 5 || digits == 9 || digits == 11, 437);
        break;
    }
    case bcFIM: {
        const QChar c = n == 1 ? aData[0].toUpper() : QChar();
        rule(c == u'A' || c == u'B' || c == u'C', 651);
        break;
    }
    case bcCodabar: {
        rule(std::all_of(aData.begin(), aData.end(),
                         [](QChar c) { return c.unicode() < 128 && find(kCodabar, std::size(kCodabar), c.toUpper()); }),
             652);
        rule(isCodabarStartStop(aData.front()) && isCodabarStartStop(aData.back()), 653);
        bool middleOk = true;
        for (qsizetype i = 1; i + 1 < n; ++i)
            middleOk = middleOk && !isCodabarStartStop(aData[i]);
        // Set directly because this message joins two texts, which the helper cannot do. The test
        // for an earlier error keeps the first one in place.
        if (!error.isSet() && !middleOk)
            error = {654, ppLoadStr(654) + u' ' + ppLoadStr(655)};
        break;
    }
    case bcMSI:
        // The one rule without a UI text: its text is literal in every language.
        if (!allDigits(aData))
            error = {0, QStringLiteral("MSI Barcodes must be numeric")};
        break;
    }
    return error;
}

} // namespace

// ---- Public -------------------------------------------------------------------------------------

TppBarCodeModules TppBarCodeModules::fromBarWidth(int aBarWidth, double aWideBarRatio, int aResolution)
{
    const double inches = ppMMThousandthsToUnits(aBarWidth, utInches, axHorizontal, nullptr);
    TppBarCodeModules m;
    // Each width is rounded from the exact length, not from the rounded narrow bar. A bar of 330
    // at 600 pixels per inch is 7.8 columns and becomes 8; with a ratio of 3 the wide bar is 23.4
    // and becomes 23, not 24.
    m.narrow = std::max(1, roundSymbolEven(inches * aResolution));
    // At least one column wider than the narrow bar. At a low resolution both could round to the
    // same width, and the code would lose the difference it is built on.
    m.wide = std::max(m.narrow + 1, roundSymbolEven(inches * aResolution * aWideBarRatio));
    m.code39Gap = std::max(m.narrow, roundSymbolEven(inches * 2 * aResolution));
    return m;
}

// Weights alternate 3, 1 from the right, so the same function serves data of 7, 11 and 12 digits.
// For "03600029145" the sum is 58 and the check digit 2. The input must not include a check digit
// already.
int ppUPCEANCheckDigit(const QString &aDigits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = aDigits.size() - 1; i >= 0; --i, weight = 4 - weight)
        sum += digitAt(aDigits, i) * weight;
    return (10 - sum % 10) % 10;
}

// Rebuilds the 11 UPC-A digits, number system 0 first, that the six-digit form abbreviates. The
// last digit tells where the zeros were dropped. The check digit has to be calculated on this long
// form.
QString ppExpandUPCE(const QString &d)
{
    const QString s = d.left(6);
    switch (digitAt(s, 5)) {
    case 0:
    case 1:
    // The last digit is itself part of the number here: "425261" becomes 0 42 1 0000 526, that is
    // "04210000526".
    case 2: return QLatin1Char('0') + s.mid(0, 2) + s[5] + QLatin1String("0000") + s.mid(2, 3);
    // The last digit only names the rule and is dropped: "123453" becomes "01230000045".
    case 3: return QLatin1Char('0') + s.mid(0, 3) + QLatin1String("00000") + s.mid(3, 2);
    case 4: return QLatin1Char('0') + s.mid(0, 4) + QLatin1String("00000") + s[4];
    // For 5 to 9 the last digit is kept as the final one: "123455" becomes "01234500005".
    default: return QLatin1Char('0') + s.mid(0, 5) + QLatin1String("0000") + s[5];
    }
}

QString ppCode128AutoEncode(const QString &aData)
{
    std::vector<char16_t> chars;
    for (QChar c : aData) {
        const char16_t u = c.unicode();
        // Start, shift and switch codes already in the data are dropped, so text this function
        // produced earlier can be encoded again without gathering a second set of them.
        if ((u >= Shift && u <= CodeA) || (u >= StartA && u <= StartC))
            continue;
        chars.push_back(u);
    }
    if (chars.empty())
        return {};
    const AutoScan scan(std::move(chars));
    const auto &d = scan.d;
    const std::size_t n = d.size();
    QString out;
    // The set chosen here fixes the start character. From then on this variable must follow each
    // switch code written, as encodeCode128 replays them in the same way.
    Set set = scan.lookAhead(0);
    out += QChar(set == Set::C ? StartC : set == Set::A ? StartA : StartB);
    for (std::size_t i = 0; i < n;) {
        if (scan.pairStart[i]) {
            // One pair alone in the middle is cheaper as two characters than as a set change.
            const bool endsData = i + 2 == n;
            // With a letter set active, "AB1234" and "AB12" switch to C for the digits, while
            // "AB12CD" keeps the 12 as two ordinary characters.
            const bool anotherPair = i + 2 < n && scan.pairStart[i + 2];
            if (set != Set::C && (endsData || anotherPair)) {
                out += QChar(CodeC);
                set = Set::C;
            }
            // Both digits are copied whichever set is active; whether they become one symbol or
            // two is settled in encodeCode128.
            out += QChar(d[i]);
            out += QChar(d[i + 1]);
            i += 2;
            continue;
        }
        const char16_t c = d[i];
        if (set == Set::C) {
            // FNC1 exists in set C too, so it needs no switch.
            if (c == FNC1) {
                out += QChar(c);
                ++i;
                continue;
            }
            // The current character is no pair and no FNC1, so the look-ahead cannot answer C
            // here.
            set = scan.lookAhead(i) == Set::A ? Set::A : Set::B;
            out += QChar(set == Set::A ? CodeA : CodeB);
        }
        const bool last = i + 1 == n;
        if (set == Set::A && !inSetA(c) && inSetB(c)) {
            // A shift covers a single character, so it is used only when the next one does not fit
            // set B. Otherwise, or at the end of the data, the set is switched.
            if (last || inSetB(d[i + 1])) {
                out += QChar(CodeB);
                set = Set::B;
            } else
                out += QChar(Shift);
        } else if (set == Set::B && !inSetB(c) && inSetA(c)) {
            if (last || inSetA(d[i + 1])) {
                out += QChar(CodeA);
                set = Set::A;
            } else
                out += QChar(Shift);
        }
        // A character that no set holds is passed on unchanged, so that encodeCode128 can report
        // it.
        out += QChar(c);
        ++i;
    }
    return out;
}

std::string ppEncodeBarCode(TppBarCodeType aType, QString &aData, bool aCalcCheckDigit, bool aAutoEncode,
                            const TppBarCodeModules &aModules, TppBarCodeError &aError)
{
    aError = {};
    // Blanks are data like any other character: Code 39 and Code 128 encode them, the other
    // symbologies refuse them by their rules below.
    if (aData.isEmpty())
        return {};
    if (aType == bcCode128) {
        if (aAutoEncode)
            aData = ppCode128AutoEncode(aData);
        // Data made up only of start, shift or switch codes is empty after the automatic form. The
        // result is then an empty pattern without an error.
        if (aData.isEmpty())
            return {};
        return encodeCode128(aData, aModules.narrow, aError);
    }
    // The component refuses such data before it gets here; data that reaches us anyway (a field
    // value, a stored page) is refused the same way rather than drawn as some other symbol.
    if (TppBarCodeError error = barCodeDataError(aType, aData, aCalcCheckDigit); error.isSet()) {
        aError = error;
        return {};
    }
    const int m = aModules.narrow;
    switch (aType) {
    case bcUPC_A:
        if (aCalcCheckDigit) {
            // A check digit supplied with the data is cut off and calculated again. With the
            // option off, the twelfth digit is drawn as given, without being verified.
            aData = aData.left(11);
            aData += QChar(u'0' + ppUPCEANCheckDigit(aData));
        }
        return encodeUPCA(aData, m);
    case bcUPC_E:
        if (aCalcCheckDigit) {
            aData = aData.left(6);
            // The digit comes from the expanded number, but it is appended to the short form,
            // where encodeUPCE uses it to choose the sets.
            aData += QChar(u'0' + ppUPCEANCheckDigit(ppExpandUPCE(aData)));
        }
        return encodeUPCE(aData, m);
    case bcEAN_13:
        if (aCalcCheckDigit) {
            aData = aData.left(12);
            aData += QChar(u'0' + ppUPCEANCheckDigit(aData));
        }
        return encodeEAN13(aData, m);
    case bcEAN_8:
        if (aCalcCheckDigit) {
            aData = aData.left(7);
            aData += QChar(u'0' + ppUPCEANCheckDigit(aData));
        }
        return encodeEAN8(aData, m);
    case bcInt2of5:
        if (aCalcCheckDigit && aData.size() % 2 == 1)
            aData += QChar(u'0' + i25CheckDigit(aData));
        return encodeI25(aData, aModules);
    case bcCode39: return encodeCode39(aData, aModules);
    case bcPostnet: return encodePostnet(aData, m);
    case bcFIM: return encodeFIM(aData, m);
    case bcCodabar: return encodeCodabar(aData, aModules);
    case bcMSI: return encodeMSI(aData, aCalcCheckDigit, m);
    case bcCode128: break;
    }
    return {};
}

std::string ppEncodeBarCodeSupplement(const QString &aAddOnCode, int aNarrow)
{
    // Answers an empty pattern for a bad add-on without saying why; ppBarCodeAddOnError supplies
    // the reason.
    if ((aAddOnCode.size() != 2 && aAddOnCode.size() != 5) || !allDigits(aAddOnCode))
        return {};
    const char *parity;
    // "53" leaves 1 when divided by 4 and gets the sets LG.
    if (aAddOnCode.size() == 2)
        parity = kSupplement2Parity[aAddOnCode.toInt() % 4];
    else {
        const QString &d = aAddOnCode;
        // For "52495" the sum is 3 x 14 + 9 x 11 = 141, so entry 1, GLGLL, is used.
        parity = kSupplement5Parity[(3 * (digitAt(d, 0) + digitAt(d, 2) + digitAt(d, 4)) + 9 * (digitAt(d, 1) + digitAt(d, 3))) % 10];
    }
    std::string out;
    appendModules(out, "1011", aNarrow);
    for (qsizetype i = 0; i < aAddOnCode.size(); ++i) {
        // Separators stand between digits only and no guard closes the symbol: two digits take 20
        // modules, five take 47.
        if (i > 0)
            appendModules(out, "01", aNarrow);
        appendEanDigit(out, digitAt(aAddOnCode, i), parity[i], aNarrow);
    }
    return out;
}

TppBarCodeError ppBarCodeAddOnError(TppBarCodeType aType, const QString &aAddOnCode)
{
    if (aAddOnCode.isEmpty())
        return {};
    // Relies on the UPC and EAN types coming first in the enumeration with EAN-8 last among them.
    // It also keeps the type within the four entries of the table below.
    if (aType > bcEAN_8)
        return textError(423);
    if (aAddOnCode.size() != 2 && aAddOnCode.size() != 5)
        return textError(424);
    // Letters have no bars in a supplement: the symbol would print without it and scan as other
    // data. They break the same rule as letters in the main data.
    if (!allDigits(aAddOnCode)) {
        constexpr int kNumericText[] = {440, 650, 433, 647}; // UPC-A, UPC-E, EAN-13, EAN-8
        return textError(kNumericText[aType]);
    }
    return {};
}

bool ppValidateBarCodeData(TppBarCodeType aType, const QString &aData, bool aCalcCheckDigit, bool aAutoEncode,
                           QString *aMessage)
{
    if (aMessage)
        aMessage->clear();
    // Empty data counts as invalid, but the message stays empty.
    if (aData.isEmpty())
        return false;
    TppBarCodeError error;
    if (aType == bcCode128) {
        // Encoding may rewrite its argument, so it works on a copy. The pattern is thrown away and
        // only the error is of interest, which is why default widths will do.
        QString data = aData;
        ppEncodeBarCode(bcCode128, data, aCalcCheckDigit, aAutoEncode, {}, error);
    } else
        error = barCodeDataError(aType, aData, aCalcCheckDigit);
    if (aMessage)
        *aMessage = error.message;
    return !error.isSet();
}

QString ppBarCodeDataFromText(const QString &aText)
{
    // Text whose characters all fit in one byte is taken to be in stored form already and returned
    // untouched, so Code 128 function characters survive.
    if (std::all_of(aText.begin(), aText.end(), [](QChar c) { return c.unicode() <= 0xFF; }))
        return aText;
    // Each byte of the encoded text becomes one character of the same value. Under code page 1252
    // the euro sign turns into the single character 0x80.
    return QString::fromLatin1(vcl::AnsiCodec::current().encode(aText));
}

// tests/platform/ObjectTextTest.cpp
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/StreamFormat.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QByteArray toBinary(const QByteArray &text)
{
    // The tests read the result from a fresh stream, so a call that throws yields no partial
    // bytes. Exceptions pass through unchanged, which the EXPECT_THROW checks further down depend
    // on.
    vcl::MemoryStream in(text);
    vcl::MemoryStream out;
    vcl::objectTextToBinary(in, out);
    return out.bytes();
}

// The reverse of toBinary. It takes one component with its signature and returns the text bytes in
// the current code page, so tests compare raw bytes and no QString conversion can hide a
// difference.
QByteArray toText(const QByteArray &binary)
{
    vcl::MemoryStream in(binary);
    vcl::MemoryStream out;
    vcl::objectBinaryToText(in, out);
    return out.bytes();
}

// A stream that hands out at most three bytes per read, as a blob or pipe may.
class SplitStream : public vcl::Stream
{
public:
    explicit SplitStream(QByteArray bytes) : m_inner(std::move(bytes)) {}
    // Capping the count at three makes short reads the normal case: the four-byte signature needs
    // at least two calls. A converter that took one read as the whole request would pass with
    // MemoryStream and fail here.
    qint64 read(void *buffer, qint64 count) override { return m_inner.read(buffer, qMin<qint64>(count, 3)); }
    qint64 write(const void *buffer, qint64 count) override { return m_inner.write(buffer, count); }
    qint64 size() const override { return m_inner.size(); }
    void setSize(qint64 newSize) override { m_inner.setSize(newSize); }
    qint64 position() const override { return m_inner.position(); }
    void setPosition(qint64 pos) override { m_inner.setPosition(pos); }

private:
    vcl::MemoryStream m_inner;
};

// The component "object A: TB" with the one property P.
QByteArray textWithValue(const QByteArray &value) { return "object A: TB\r\n  P = " + value + "\r\nend\r\n"; }

// Binary twin of textWithValue. The signature fills offsets 0 to 3, the class name 4 to 6, the
// object name 7 and 8, the property name 9 and 10, so the value's tag sits at offset 11 and its
// payload starts at 12. The offsets in the malformed-stream messages rest on this. The two closing
// zeros end the property list and the child list.
QByteArray binaryWithValue(const QByteArray &value)
{
    return QByteArray("TPF0") + char(2) + "TB" + char(1) + "A" + char(1) + "P" + value + QByteArray(2, '\0');
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// QByteArray::fromHex skips characters that are not hex digits, so the tables may use blanks to
// set fields apart. The result carries its own length, so zero bytes inside a value survive.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// GBK for 中 (U+4E2D).
const char *const kZhong = "\xd6\xd0";

// ---------------------------------------------------------------------------------------------
// One value: text ↔ bytes
// ---------------------------------------------------------------------------------------------

enum Direction { Both, TextToBinaryOnly, BinaryToTextOnly };

// One row serves both conversions. The text is what stands after "P = ", in the code page's bytes,
// and the hex string is what binaryWithValue places after the property name.
struct ValueCase
{
    const char *name;
    const char *text;
    const char *bytes; // hex of the value: tag and payload
    // Both is for the spelling the writer itself produces. Other accepted spellings are
    // TextToBinaryOnly, and BinaryToTextOnly marks bytes whose text reads back as different bytes,
    // such as a UTF-8 string that returns under the wide-string tag.
    Direction direction;
};

// Integers take the smallest tag that holds them: 127 fits tag 02, 128 moves to 03. Currency text
// is the scaled integer, so 1.5 is stored as 15000 and written 15000c. An Extended is eight
// mantissa bytes and two exponent bytes, little-endian: 0.75 is 1.5 × 2^-1, giving exponent 16383
// - 1 = 3FFE hex. In RoundsUpToSeventeenDigits the stored number is 9999999999999999.5, and
// rounding to 16 digits makes it 1E16, too long for the fixed form, so the choice of form has to
// follow the rounding.
const ValueCase kValues[] = {
    {"Minus129_Int16", "-129", "037fff", Both},
    {"Minus128_Int8", "-128", "0280", Both},
    {"Plus127_Int8", "127", "027f", Both},
    {"Plus128_Int16", "128", "038000", Both},
    {"Max16_Int16", "32767", "03ff7f", Both},
    {"Above16_Int32", "32768", "0400800000", Both},
    {"Max32_Int32", "2147483647", "04ffffff7f", Both},
    {"Above32_Int64", "2147483648", "130000008000000000", Both},
    {"Min64_Int64", "-9223372036854775808", "130000000000000080", Both},
    {"HexFF_Int16", "$FF", "03ff00", TextToBinaryOnly},
    {"NegativeHex_Int8", "-$80", "0280", TextToBinaryOnly},
    {"PlusSign_Int8", "+5", "0205", TextToBinaryOnly},
    // Extended floats: 16 significant digits, 18 decimals; every other form is still read.
    {"Float075", "0.750000000000000000", "05 00000000000000 c0fe3f", Both},
    {"Float075_GeneralForm", "0.75", "05 00000000000000 c0fe3f", TextToBinaryOnly},
    {"Float01", "0.100000000000000000", "05cdccccccccccccccfb3f", Both},
    {"Float01_GeneralForm", "0.1", "05cdccccccccccccccfb3f", TextToBinaryOnly},
    {"SingleWidenedToExtended", "0.100000001490116100", "050000000000cdccccfb3f", BinaryToTextOnly},
    {"OneTwentyFourth", "0.041666666666666660", "05fba2aaaaaaaaaaaafa3f", Both},
    {"DoubleOneTwentyFourthWidened", "0.041666666666666660", "0500a8aaaaaaaaaaaafa3f", BinaryToTextOnly},
    {"WholeExtended_KeepsItsDecimals", "1.000000000000000000", "0500000000000000 80ff3f", Both},
    {"Whole9999", "9999.000000000000000000", "050000000000003c9c0c40", Both},
    {"SixteenDigitsBeforeThePoint", "1234567890123456.000000000000000000", "050000585791a75a8c3140", Both},
    {"SeventeenDigitsBeforeThePoint_Exponent", "1E16", "0500000004bfc91b8e3440", Both},
    {"RoundsUpToSeventeenDigits_Exponent", "1E16", "0500feff03bfc91b8e3440", BinaryToTextOnly},
    {"HalfwayRoundsAwayFromZero", "1.000015258789063000", "050000000000800080ff3f", BinaryToTextOnly},
    {"Float1Em5", "0.000010000000000000", "052384471b47acc5a7ee3f", Both},
    {"Float1Em5_Exponent", "1E-5", "052384471b47acc5a7ee3f", TextToBinaryOnly},
    {"BeyondTheEighteenthDecimal_Exponent", "1E-20", "05eb1a11926408e5bcbc3f", Both},
    {"NegativeZero", "-0.000000000000000000", "0500000000000000000080", Both},
    {"FloatMinus25E20", "-2.5E20", "050080 7a17b726d7d842c0", Both},
    {"FloatLowerCaseExponent", "1e+5", "05 000000000000 50c30f40", TextToBinaryOnly},
    {"Single01", "0.1s", "0fcdcccc3d", TextToBinaryOnly},
    {"Single01Canonical", "0.100000001490116s", "0fcdcccc3d", Both},
    {"Currency_StoredTimes10000", "15000c", "10983a000000000000", Both},
    {"CurrencyPast15Digits", "9223372036854775807c", "10ffffffffffffff7f", Both},
    {"Date", "45000.5d", "110000000010f9e540", Both},
    {"EmptyString", "''", "0600", Both},
    {"GbkBytesRaw", "'\xd6\xd0\xce\xc4'", "0604d6d0cec4", Both},
    {"QuoteAs39", "'It'#39's'", "060449742773", Both},
    {"DoubledQuote", "'It''s'", "060449742773", TextToBinaryOnly},
    {"ControlCodes", "'A'#9#0", "0603410900", Both},
    {"HexCharCode", "#$41", "060141", TextToBinaryOnly},
    {"WideAbove255", "#20013#25991", "12020000002d4e8765", Both},
    {"CodeAbove127_MakesWide", "'a'#192", "12020000006100c000", Both},
    {"RawGbkInWide_DecodedByCodePage", "'\xd6\xd0'#20013", "12020000002d4e2d4e", TextToBinaryOnly},
    {"Utf8String_WrittenAsWide", "#20013'abc'", "1406000000e4b8ad616263", BinaryToTextOnly},
    {"EmptySet", "[]", "0b00", Both},
    {"SetElementBeyond64Bits", "[99999999999999999999]", "0b14393939393939393939393939393939393939393900", Both},
    {"ThreeElementSet", "[fsBold, fsItalic, 3]", "0b066673426f6c640866734974616c6963013300", Both},
    {"True", "True", "09", Both},
    {"False", "False", "08", Both},
    {"Nil", "nil", "0d", Both},
    {"TrueAnyCase", "TRUE", "09", TextToBinaryOnly},
    {"NullIsAnIdentifier", "Null", "07044e756c6c", Both},
    {"DottedIdentifier", "Form1.ppDBPipeline1", "0713466f726d312e70704442506970656c696e6531", Both},
    {"Binary0", "{}", "0a00000000", Both},
    {"Binary31_OneLine", "{000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E}",
     "0a1f000000000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e", Both},
    {"Binary32_OwnLine", "{\r\n    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F}",
     "0a20000000000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", Both},
    {"Binary33_TwoLines", "{\r\n    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n    20}",
     "0a21000000000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", Both},
    {"BinaryLowerCaseHexSpread", "{ 0a 0B\r\n 0c }", "0a030000000a0b0c", TextToBinaryOnly},
    {"EmptyList", "()", "0100", Both},
    {"EmptyCollection", "<>", "0e00", Both},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of a dump of the struct's bytes. The overloads for the other case types serve the same end.
void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.name; }

// Filters by exclusion so that the Both rows reach the two suites: leaving out BinaryToTextOnly
// gives the reading suite, leaving out TextToBinaryOnly the writing suite.
std::vector<ValueCase> valuesExcept(Direction excluded)
{
    std::vector<ValueCase> rows;
    for (const ValueCase &c : kValues)
        if (c.direction != excluded)
            rows.push_back(c);
    return rows;
}

class ObjectTextReadsValue : public ::testing::TestWithParam<ValueCase> {};

// Compares the complete component, so a value that reads correctly but consumes too much or too
// little text also fails, through the bytes after it.
TEST_P(ObjectTextReadsValue, TextGivesBytes)
{
    const ValueCase &c = GetParam();
    EXPECT_EQ(toBinary(textWithValue(c.text)), binaryWithValue(hex(c.bytes)));
}

INSTANTIATE_TEST_SUITE_P(Values, ObjectTextReadsValue, ::testing::ValuesIn(valuesExcept(BinaryToTextOnly)),
                         [](const auto &i) { return std::string(i.param.name); });

class ObjectTextWritesValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ObjectTextWritesValue, BytesGiveText)
{
    const ValueCase &c = GetParam();
    EXPECT_EQ(toText(binaryWithValue(hex(c.bytes))), textWithValue(c.text));
    // The same bytes again in pieces of at most three, so multi-byte fields such as a ten-byte
    // float or a four-byte length have to be put together from several reads.
    SplitStream split(binaryWithValue(hex(c.bytes)));
    vcl::MemoryStream out;
    vcl::objectBinaryToText(split, out);
    EXPECT_EQ(out.bytes(), textWithValue(c.text));
}

INSTANTIATE_TEST_SUITE_P(Values, ObjectTextWritesValue, ::testing::ValuesIn(valuesExcept(TextToBinaryOnly)),
                         [](const auto &i) { return std::string(i.param.name); });

// Binary → text → binary gives the same bytes for every tag a writer produces.
TEST(ObjectTextRoundTrip, EveryTagComesBackUnchanged)
{
    // The Both rows are gathered as properties of a single component. A value whose end is
    // misjudged then shifts everything after it, which one-property streams might not show.
    QByteArray properties;
    QSet<int> tags;
    int n = 0;
    for (const ValueCase &c : kValues) {
        if (c.direction != Both)
            continue;
        const QByteArray value = hex(c.bytes);
        // The first byte of a value is its tag. It goes through uchar so that the set holds
        // non-negative numbers comparable with the tag constants.
        tags.insert(uchar(value[0]));
        // The running number gives the properties distinct names, P0, P1 and so on. The length
        // byte written below comes from the name itself, as it grows from two to three characters
        // at P10.
        const QByteArray name = "P" + QByteArray::number(n++);
        properties += char(name.size()) + name + value;
    }
    // The table has no long-string row, so one is added by hand: tag 0c, the length 2c010000,
    // which is 300 in little-endian order, and 300 characters. That is above the 255 a short
    // string can count.
    properties += char(1) + QByteArray("L") + hex("0c2c010000") + repeated("x", 300);
    tags.insert(vcl::vaLString);
    const QByteArray binary = QByteArray("TPF0") + char(2) + "TB" + char(1) + "A" + properties + QByteArray(2, '\0');
    // Guards the table itself: dropping the last Both row for a tag fails here. The loop stops
    // short of vaUTF8String because such a value is written as wide text and comes back with the
    // wide tag.
    for (int tag = vcl::vaList; tag < vcl::vaUTF8String; ++tag)
        EXPECT_TRUE(tags.contains(tag)) << "no row for tag " << tag;
    EXPECT_EQ(toBinary(toText(binary)), binary);
}

// ---------------------------------------------------------------------------------------------
// Strings: vaString up to 255 bytes, counted in bytes of the code page
// ---------------------------------------------------------------------------------------------

struct LengthCase
{
    const char *name;
    const char *piece;
    int times;
    // The expected tag followed by its length field: one byte after 06, four little-endian bytes
    // after 0c.
    const char *tagAndLength; // hex
};

// The limit lies between 255 and 256 bytes, not characters. 128 double-byte characters are 256
// bytes and need the long tag, although a count of characters would still fit the short one.
const LengthCase kLengths[] = {
    {"Ascii255_String", "x", 255, "06ff"},
    {"Ascii256_LString", "x", 256, "0c00010000"},
    {"Gbk127Chars254Bytes_String", "\xd6\xd0", 127, "06fe"},
    {"Gbk128Chars256Bytes_LString", "\xd6\xd0", 128, "0c00010000"},
};

void PrintTo(const LengthCase &c, std::ostream *os) { *os << c.name; }

class ObjectTextStringLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ObjectTextStringLength, PicksTagByByteLength)
{
    const LengthCase &c = GetParam();
    const QByteArray bytes = repeated(c.piece, c.times);
    const QByteArray binary = binaryWithValue(hex(c.tagAndLength) + bytes);
    // The whole string goes in as one uncut literal, so this covers reading past the width at
    // which the writer breaks lines. The next check goes through the writer's own text, where the
    // pieces are joined with '+', and has to end in the same tag.
    EXPECT_EQ(toBinary(textWithValue("'" + bytes + "'")), binary);
    EXPECT_EQ(toBinary(toText(binary)), binary);
}

INSTANTIATE_TEST_SUITE_P(Strings, ObjectTextStringLength, ::testing::ValuesIn(kLengths),
                         [](const auto &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Text layout of long strings, lists and collections
// ---------------------------------------------------------------------------------------------

struct LayoutCase
{
    // Owned strings, unlike the const char pointers of ValueCase, because these rows are assembled
    // at run time from repeated pieces and their values contain zero bytes.
    std::string name;
    QByteArray value; // binary value: tag and payload
    QByteArray text;  // what follows "P = "
};

// Up to 64 units a string stays behind "P = "; from 65 on it starts on a line of its own, indented
// two blanks deeper than the property, with ' +' at the end of each piece but the last. The length
// bytes follow from the content: one 'A' and 40 double-byte characters are 81 bytes, hex 51. In
// the collection row, 0203 before the second item is its index and becomes "[3]"; the first item
// has none and is written without brackets.
std::vector<LayoutCase> layoutCases()
{
    const QByteArray a64 = repeated("a", 64);
    const QByteArray zhong = kZhong;
    return {
        {"String64_StaysOnItsLine", hex("0640") + a64, "'" + a64 + "'"},
        {"String65_CutAt64", hex("0641") + a64 + "a", "\r\n    '" + a64 + "' +\r\n    'a'"},
        // 'A' and 31 characters fill 63 bytes; the 64th byte would be a lead byte's partner.
        {"CutWouldSplitDoubleByte_MovesBack", hex("0651") + "A" + repeated(zhong, 40),
         "\r\n    'A" + repeated(zhong, 31) + "' +\r\n    '" + repeated(zhong, 9) + "'"},
        {"EscapesCountTowards64", hex("0641") + repeated("\t", 65), "\r\n    " + repeated("#9", 64) + " +\r\n    #9"},
        {"WideString65_CutAt64", hex("1241000000") + repeated(QByteArray("a\0", 2), 64) + hex("2d4e"),
         "\r\n    '" + a64 + "' +\r\n    #20013"},
        {"LongStringInList_BlankItemLine", hex("010641") + a64 + "a" + hex("00"),
         "(\r\n    \r\n      '" + a64 + "' +\r\n      'a')"},
        {"NestedList", hex("01020101020200 00"), "(\r\n    1\r\n    (\r\n      2))"},
        {"CollectionItemsAndIndex", hex("0e 01 0158 0201 00 0203 01 01590e010000 00 00"),
         "<\r\n    item\r\n      X = 1\r\n    end\r\n    item [3]\r\n      Y = <\r\n        item\r\n        end>\r\n    end>"},
        {"ListOfStringsAndBinary", hex("01 060161 0a0100000041 00"), "(\r\n    'a'\r\n    {41})"},
    };
}

void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class ObjectTextLayout : public ::testing::TestWithParam<LayoutCase> {};

// Checks the exact bytes of the layout, line breaks and indentation included, since stored
// templates are compared in this form.
TEST_P(ObjectTextLayout, WritesTheStoredDialect)
{
    const LayoutCase &c = GetParam();
    EXPECT_EQ(toText(binaryWithValue(c.value)), textWithValue(c.text));
}

// Reads the same expected text from the table rather than fresh writer output, so a writer fault
// and a matching reader fault cannot cancel each other out.
TEST_P(ObjectTextLayout, ReadsItsOwnTextBack)
{
    const LayoutCase &c = GetParam();
    EXPECT_EQ(toBinary(textWithValue(c.text)), binaryWithValue(c.value));
}

INSTANTIATE_TEST_SUITE_P(Layout, ObjectTextLayout, ::testing::ValuesIn(layoutCases()),
                         [](const auto &i) { return i.param.name; });

// In a single-byte code page every byte stands alone, so the cut stays at 64.
TEST(ObjectTextLayoutCodePage, SingleByteCodePageCutsAt64)
{
    // The codec is a process-wide setting that the other tests expect to be GBK. It is therefore
    // put back both on the exception path and on the normal one, and the comparison waits until
    // after that.
    vcl::AnsiCodec::setCurrent(QStringLiteral("windows-1252"));
    // These are the bytes of the GBK row that moves its cut back: 'A' and 40 pairs, 81 bytes. Here
    // the first 64 bytes are 'A', 31 pairs and the lead byte of the next pair, so the cut falls
    // inside what GBK would treat as one character.
    const QByteArray s = "A" + repeated(kZhong, 40);
    QByteArray text;
    try {
        text = toText(binaryWithValue(hex("0651") + s));
    } catch (...) {
        vcl::AnsiCodec::setCurrent(QStringLiteral("GBK"));
        throw;
    }
    vcl::AnsiCodec::setCurrent(QStringLiteral("GBK"));
    EXPECT_EQ(text, textWithValue("\r\n    '" + s.left(64) + "' +\r\n    '" + s.mid(64) + "'"));
}

// Number text never follows the locale: templates move between machines.
TEST(ObjectTextLocale, DecimalCommaLocaleStillWritesAndReadsPoint)
{
    // Two separate sources of a decimal comma are set: the application's format settings here and
    // the C library's numeric locale below. Number conversion could pick up either.
    vcl::formatSettings().decimalSeparator = u',';
    // The returned pointer belongs to the C library and a later setlocale call may overwrite the
    // text, so the name is copied into a string before the loop changes the locale.
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Takes the first locale the machine has installed. When none of them is, LC_NUMERIC stays as
    // it was and the test still covers the format settings.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    // Both conversions run while the comma is in force; the results are compared after the
    // settings are restored, so a failed comparison does not disturb later tests.
    const QByteArray text = toText(binaryWithValue(hex("05 00000000000000 c0fe3f")));
    const QByteArray binary = toBinary(textWithValue("0.75"));
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    vcl::resetFormatSettings();
    EXPECT_EQ(text, textWithValue("0.750000000000000000"));
    EXPECT_EQ(binary, binaryWithValue(hex("05 00000000000000 c0fe3f")));
}

// ---------------------------------------------------------------------------------------------
// Component headers
// ---------------------------------------------------------------------------------------------

struct HeaderCase
{
    const char *name;
    const char *text;  // the header line
    // A first byte with the high half F is a prefix carrying flags: 1 for inherited, 2 for a child
    // position, 4 for inline. With flag 2 the position follows as an ordinary tagged integer, so
    // [300] is 032c01 and the whole prefix of an inherited child there is f3 032c01. Without flags
    // the prefix byte is left out.
    const char *bytes; // hex after the signature, up to the end of the properties
    Direction direction;
};

const HeaderCase kHeaders[] = {
    {"Object", "object A: TB", "02544201 41", Both},
    {"NoName", "object TB", "025442 00", Both},
    {"Inherited", "inherited A: TB", "f1 025442 0141", Both},
    {"Inline", "inline A: TB", "f4 025442 0141", Both},
    {"ChildPosition", "object A: TB [-1]", "f2 02ff 025442 0141", Both},
    {"InheritedChildPosition300", "inherited A: TB [300]", "f3 032c01 025442 0141", Both},
    {"KeywordsAnyCase", "INHERITED A: TB", "f1 025442 0141", TextToBinaryOnly},
    {"DottedClassName", "object A: Unit1.TB", "08556e6974312e5442 0141", Both},
};

void PrintTo(const HeaderCase &c, std::ostream *os) { *os << c.name; }

class ObjectTextHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ObjectTextHeader, PrefixFlagsAndNames)
{
    const HeaderCase &c = GetParam();
    const QByteArray text = QByteArray(c.text) + "\r\nend\r\n";
    // The two zeros close an empty property list and an empty child list, matching the bare "end"
    // in the text.
    const QByteArray binary = "TPF0" + hex(c.bytes) + QByteArray(2, '\0');
    if (c.direction != BinaryToTextOnly) {
        EXPECT_EQ(toBinary(text), binary);
    }
    if (c.direction != TextToBinaryOnly) {
        EXPECT_EQ(toText(binary), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, ObjectTextHeader, ::testing::ValuesIn(kHeaders),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(ObjectTextDocument, NestedObjectsIndentTwoBlanksPerLevel)
{
    const QByteArray text = "object R: TppReport\r\n"
                            "  Units = utMillimeters\r\n"
                            "  object H: TppHeaderBand\r\n"
                            "    mmHeight = 13229\r\n"
                            "    object L: TppLabel\r\n"
                            "      Lines = (\r\n"
                            "        'a')\r\n"
                            "    end\r\n"
                            "  end\r\n"
                            "  object D: TppDetailBand\r\n"
                            "  end\r\n"
                            "end\r\n";
    const QByteArray binary = toBinary(text);
    // The hex is laid out by component. A component's properties end with one 00 and its children
    // with another, so L closes with two zeros after its list's own, while H needs a further 00
    // once L is done. The value ad33 is 13229 in little-endian order.
    EXPECT_EQ(binary, "TPF0" + hex("09 547070 5265706f7274 0152 05556e697473 07 0d 75744d696c6c696d6574657273 00"
                                   "0d 54707048656164657242616e64 0148 08 6d6d486569676874 03ad33 00"
                                   "08 5470704c6162656c 014c 054c696e6573 01 060161 00 00 00"
                                   "00"
                                   "0d 54707044657461696c42616e64 0144 00 00"
                                   "00"));
    EXPECT_EQ(toText(binary), text);
}

// ---------------------------------------------------------------------------------------------
// Fixtures made by another converter (Free Pascal's ObjectTextToBinary)
// ---------------------------------------------------------------------------------------------

struct FixtureCase
{
    const char *name; // file name without extension under tests/data/streams
    bool canonical;   // the .txt is exactly what this program writes for the .bin
};

// The row marked false uses spellings this writer does not produce, so its text serves as input
// and is not compared with the output.
const FixtureCase kFixtures[] = {
    {"template-canonical-gbk", true},
    {"gbk-caption-cut-at-64", true},
    {"lf-doubled-quotes-hex-and-joins", false},
    {"extended-floats-16-digits-18-decimals", true},
};

void PrintTo(const FixtureCase &c, std::ostream *os) { *os << c.name; }

class ObjectTextFixture : public ::testing::TestWithParam<FixtureCase> {};

// The expected bytes come from an independent converter, so an error shared by this program's
// reader and writer, which a round trip would miss, shows up here.
TEST_P(ObjectTextFixture, TextGivesTheOtherConvertersBytes)
{
    const QString base = QStringLiteral("streams/") + QLatin1String(GetParam().name);
    const QByteArray text = testsupport::readData(base + ".txt");
    const QByteArray binary = testsupport::readData(base + ".bin");
    ASSERT_FALSE(binary.isEmpty());
    EXPECT_EQ(toBinary(text), binary);
    // Text in pieces of at most three bytes may split a line break, a keyword or a double-byte
    // character between two reads.
    SplitStream split(text);
    vcl::MemoryStream out;
    vcl::objectTextToBinary(split, out);
    EXPECT_EQ(out.bytes(), binary);
}

// For a row that is not canonical the text cannot be compared with the .txt, yet two rules still
// hold: the text gives the same bytes, and writing those bytes again gives the same text.
TEST_P(ObjectTextFixture, BytesGiveCanonicalTextThatReadsBack)
{
    const QString base = QStringLiteral("streams/") + QLatin1String(GetParam().name);
    const QByteArray binary = testsupport::readData(base + ".bin");
    const QByteArray text = toText(binary);
    if (GetParam().canonical) {
        EXPECT_EQ(text, testsupport::readData(base + ".txt"));
    }
    EXPECT_EQ(toBinary(text), binary);
    EXPECT_EQ(toText(toBinary(text)), text);
}

// Tries each length from the empty stream up to one byte short of complete. The last cut removes
// just the zero that ends the root's child list, so even a missing final terminator has to raise
// EReadError.
TEST_P(ObjectTextFixture, EveryTruncationIsACleanError)
{
    const QByteArray binary = testsupport::readData(QStringLiteral("streams/") + QLatin1String(GetParam().name) + ".bin");
    for (qsizetype n = 0; n < binary.size(); ++n)
        EXPECT_THROW(toText(binary.left(n)), vcl::EReadError) << "cut after " << n << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Streams, ObjectTextFixture, ::testing::ValuesIn(kFixtures),
                         [](const auto &i) {
                             // GoogleTest allows letters, digits and underscores in a parameter
                             // name, so the hyphens of the file names are replaced.
                             std::string s = i.param.name;
                             for (char &ch : s)
                                 if (ch == '-')
                                     ch = '_';
                             return s;
                         });

TEST(ObjectTextDocument, OtherWritersSpellingBecomesCanonical)
{
    const QByteArray binary = testsupport::readData(QStringLiteral("streams/lf-doubled-quotes-hex-and-joins.bin"));
    // The binary keeps values, not notation, so hex numbers, doubled quotes and joined pieces come
    // out in the writer's single form. The wide string is cut after 64 units with each # code
    // counted as one: 7 for "Title: ", 2 codes and 55 more characters. "Wide" also shows the blank
    // left after '=' when the value moves to the next line.
    EXPECT_EQ(toText(binary),
              "object Form1: TppReport\r\n"
              "  Caption = 'It'#39's a '#39'quoted'#39' caption'\r\n"
              "  Mask = 255\r\n"
              "  Char = 'AB'#9\r\n"
              "  Joined = 'first part, second part, '#13#10'third'\r\n"
              "  Wide = \r\n"
              "    'Title: '#20013#25991' and more text so that the wide string is longer than s' +\r\n"
              "    'ixty-four characters'\r\n"
              "  inherited Child1: TppLabel [2]\r\n"
              "    Visible = False\r\n"
              "    Enabled = True\r\n"
              "  end\r\n"
              "  object TppShape\r\n"
              "  end\r\n"
              "end\r\n");
}

// A form file as the templates' own converter wrote it: every kind of float comes back from its
// binary form byte for byte, and no value changes on the way.
TEST(ObjectTextDocument, FloatsOfEveryKindComeBackByteForByte)
{
    const QByteArray text = "object ppReport1: TppReport\r\n"
                            "  PrinterSetup.PaperHeight = 11s\r\n"
                            "  PrinterSetup.PaperWidth = 8.5s\r\n"
                            "  Ratio = 0.5s\r\n"
                            "  Version = 1.000000000000000000\r\n"
                            "  DayFraction = 0.041666666666666660\r\n"
                            "  Count = 9999.000000000000000000\r\n"
                            "  Huge = 1.234567890123457E20\r\n"
                            "  Tiny = 1.5E-30\r\n"
                            "  Created = 38544.5502392708d\r\n"
                            "  Amount = 125000c\r\n"
                            "end\r\n";
    // The text is compared as well as the bytes. A lost suffix such as s, d or c, or dropped
    // trailing decimals, would change the tag or the spelling on the second pass.
    const QByteArray binary = toBinary(text);
    EXPECT_EQ(toText(binary), text);
    EXPECT_EQ(toBinary(toText(binary)), binary);
}

// ---------------------------------------------------------------------------------------------
// Streams around the component
// ---------------------------------------------------------------------------------------------

// Editors put a byte order mark before the text they save.
TEST(ObjectTextStreams, AUtf8ByteOrderMarkBeforeTheTextIsSkipped)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    EXPECT_EQ(toBinary(bom + textWithValue("5")), binaryWithValue(hex("0205")));

    SplitStream split(bom + textWithValue("5"));
    vcl::MemoryStream out;
    vcl::objectTextToBinary(split, out);
    EXPECT_EQ(out.bytes(), binaryWithValue(hex("0205")));

    // The start means the stream's position, not offset 0: the mark is at offset 4 here, behind
    // bytes that belong to something else.
    vcl::MemoryStream atPosition(QByteArray("junk") + bom + textWithValue("5"));
    atPosition.setPosition(4);
    vcl::MemoryStream out2;
    vcl::objectTextToBinary(atPosition, out2);
    EXPECT_EQ(out2.bytes(), binaryWithValue(hex("0205")));

    // Only at the start: anywhere else the bytes are no part of the text form.
    EXPECT_THROW(toBinary("object A: TB\r\n" + bom + "end\r\n"), vcl::EParserError);
}

TEST(ObjectTextStreams, BinaryLeavesTheTemplatesListEndUnread)
{
    // The component is 15 bytes long: 11 up to the value, 2 for the value and 2 closing zeros.
    // With two leading bytes the reader has to stop at 17, in front of the extra zero, so that a
    // caller walking a list of components can read that byte itself.
    const QByteArray component = binaryWithValue(hex("0205"));
    vcl::MemoryStream in(QByteArray("xx") + component + '\0');
    in.setPosition(2);
    vcl::MemoryStream out;
    vcl::objectBinaryToText(in, out);
    EXPECT_EQ(out.bytes(), textWithValue("5"));
    EXPECT_EQ(in.position(), 2 + component.size());
}

TEST(ObjectTextStreams, TextFromThePositionAndUpToANulByte)
{
    // Blanks after the last 'end' are accepted, and the NUL ends the text. Were "rest" still part
    // of it, the conversion would fail, since nothing else may follow the last 'end'.
    vcl::MemoryStream in(QByteArray("junk") + textWithValue("5") + "  \r\n" + '\0' + "rest");
    in.setPosition(4);
    vcl::MemoryStream out;
    vcl::objectTextToBinary(in, out);
    EXPECT_EQ(out.bytes(), binaryWithValue(hex("0205")));
}

TEST(ObjectTextStreams, FailureWritesNothingAndKeepsThePosition)
{
    // The output already holds data and is positioned at its end, so anything written before the
    // error was found would show up after "keep".
    vcl::MemoryStream out(QByteArray("keep"));
    out.setPosition(4);
    vcl::MemoryStream badText(textWithValue("'open"));
    EXPECT_THROW(vcl::objectTextToBinary(badText, out), vcl::EParserError);
    // The input goes back to where it stood before the call, so a caller can try another format on
    // the same stream. The binary direction below keeps the same rule.
    EXPECT_EQ(badText.position(), 0);
    vcl::MemoryStream badBinary(binaryWithValue(hex("63")));
    EXPECT_THROW(vcl::objectBinaryToText(badBinary, out), vcl::EReadError);
    EXPECT_EQ(badBinary.position(), 0);
    EXPECT_EQ(out.bytes(), QByteArray("keep"));
}

// ---------------------------------------------------------------------------------------------
// Malformed binary streams
// ---------------------------------------------------------------------------------------------

struct BadBinaryCase
{
    std::string name;
    QByteArray bytes;
    // Compared in full, so rewording an error in the converter means changing its row here.
    QString message;
};

// Offsets name the start of the faulty field: 11 for the value's tag, 12 for its payload. "Bytes
// left" includes the two closing zeros of binaryWithValue, so three bytes of string data make 5
// left. The wide row declares 3 units, which need 6 bytes, and is refused although 3 is below 5.
// Lengths are checked against what remains, so 2147483647 ends in an error message instead of an
// allocation of that size.
std::vector<BadBinaryCase> badBinaryCases()
{
    const QString at = QStringLiteral("Invalid component stream at byte offset ");
    return {
        {"Empty", QByteArray(), at + "0: the stream ends where the signature \"TPF0\" was expected"},
        {"BadSignature", "TPF1" + binaryWithValue(hex("0205")).mid(4), at + "0: expected the signature \"TPF0\" but found \"TPF1\""},
        {"UnknownTag", binaryWithValue(hex("63")), at + "11: expected a value but found the unknown tag 99"},
        {"ListEndAsValue", binaryWithValue(hex("00")), at + "11: expected a value but found the end-of-list marker (tag 0)"},
        {"LStringLengthPastEnd", binaryWithValue(hex("0cff000000616263")),
         at + "12: the length 255 of a long string runs past the end of the stream (5 bytes left)"},
        {"AbsurdInt32Length", binaryWithValue(hex("0affffff7f")),
         at + "12: the length 2147483647 of binary data runs past the end of the stream (2 bytes left)"},
        {"NegativeLength", binaryWithValue(hex("0a00000080")), at + "12: the length -2147483648 of binary data is negative"},
        {"WideCountTimesTwoPastEnd", binaryWithValue(hex("1203000000414243")),
         at + "12: the length 3 of a wide string runs past the end of the stream (5 bytes left)"},
        {"ShortStringPastEnd", binaryWithValue(hex("06c8")),
         at + "12: the length 200 of a string runs past the end of the stream (2 bytes left)"},
        {"StreamEndsInsideFloat", binaryWithValue(hex("05")).left(14), at + "12: the stream ends where a 10-byte float was expected"},
        {"UnknownFlags", "TPF0" + hex("f8025442014100 00"), at + "4: unknown component flags 0x8"},
        {"InheritedAndInline", "TPF0" + hex("f5025442014100 00"),
         at + "4: a component flagged both inherited and inline has no text form"},
        {"ChildPositionNotInteger", "TPF0" + hex("f2 0600 025442014100 00"),
         at + "5: expected a child position (an integer tag 2, 3 or 4) but found tag 6"},
        {"ClassNameNotIdentifier", "TPF0" + hex("0254 20 014100 00"), at + "4: expected a class name but found \"T \""},
        {"PropertyNameWithBlank", "TPF0" + hex("025442 0141 03 612062 0205 0000"),
         at + "9: expected a property name but found \"a b\""},
        {"PropertyNamedEnd", "TPF0" + hex("025442 0141 03 456e64 0205 0000"),
         at + "9: expected a property name but found \"End\""},
        {"SetElementNotIdentifier", binaryWithValue(hex("0b 022d31 00")),
         at + "12: expected a set element or the end of the set but found \"-1\""},
        {"CollectionItemWithoutList", binaryWithValue(hex("0e 0205 06")),
         at + "14: expected the properties of a collection item (tag 1) but found tag 6"},
    };
}

void PrintTo(const BadBinaryCase &c, std::ostream *os) { *os << c.name; }

class ObjectTextBadBinary : public ::testing::TestWithParam<BadBinaryCase> {};

// An exception of another type is not caught here and GoogleTest reports it as a failure, so the
// type is tested along with the message.
TEST_P(ObjectTextBadBinary, RaisesReadErrorNamingOffsetAndExpectation)
{
    try {
        toText(GetParam().bytes);
        FAIL() << "no error";
    } catch (const vcl::EReadError &e) {
        EXPECT_EQ(e.message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Malformed, ObjectTextBadBinary, ::testing::ValuesIn(badBinaryCases()),
                         [](const auto &i) { return i.param.name; });

// Opens the given number of lists and closes them all again, so the stream is well formed and
// depth alone decides whether it is accepted.
QByteArray nestedLists(int levels) { return binaryWithValue(repeated(hex("01"), levels) + repeated(hex("00"), levels)); }

TEST(ObjectTextNesting, BinaryAcceptsTheCapAndRejectsOneMore)
{
    // The component is the first level.
    EXPECT_NO_THROW(toText(nestedLists(vcl::kMaxComponentNesting - 1)));
    EXPECT_THROW(toText(nestedLists(vcl::kMaxComponentNesting)), vcl::EReadError);
}

// The depth comes from the input, so a recursive reader without a limit could use up the stack,
// which no catch block can handle. Lists, child components and collections nested through an
// item's property are tried in both the binary and the text form, because each kind of nesting has
// to count towards the limit.
TEST(ObjectTextNesting, HundredThousandLevelsAreACleanError)
{
    const int levels = 100000;
    EXPECT_THROW(toText(nestedLists(levels)), vcl::EReadError);
    const QByteArray component = hex("025442 0141 00");
    EXPECT_THROW(toText("TPF0" + repeated(component, levels) + repeated(hex("00"), levels)), vcl::EReadError);
    EXPECT_THROW(toText(binaryWithValue(repeated(hex("0e 01 0150"), levels))), vcl::EReadError);

    EXPECT_THROW(toBinary(textWithValue(repeated("(", levels))), vcl::EParserError);
    EXPECT_THROW(toBinary(textWithValue(repeated("<item P = ", levels))), vcl::EParserError);
    EXPECT_THROW(toBinary(repeated("object A: TB\n", levels)), vcl::EParserError);
}

// The same limit as in the binary form, so text accepted at full depth gives a binary that can be
// read again. The component counts as one level, which leaves kMaxComponentNesting - 1 for the
// lists.
TEST(ObjectTextNesting, TextAcceptsTheCapAndRejectsOneMore)
{
    const int lists = vcl::kMaxComponentNesting - 1;
    const QByteArray text = textWithValue(repeated("(", lists) + repeated(")", lists));
    EXPECT_EQ(toBinary(text), nestedLists(lists));
    EXPECT_THROW(toBinary(textWithValue(repeated("(", lists + 1) + repeated(")", lists + 1))), vcl::EParserError);
}

// ---------------------------------------------------------------------------------------------
// Malformed text
// ---------------------------------------------------------------------------------------------

struct BadTextCase
{
    std::string name;
    QByteArray text;
    QString message;
};

std::vector<BadTextCase> badTextCases()
{
    return {
        {"WrongKeyword", "objekt A: TB\r\nend\r\n", "Line 1: expected 'object', 'inherited' or 'inline' but found 'objekt'"},
        {"Unterminated", textWithValue("'abc"), "Line 2: unterminated string"},
        {"MissingEquals", "object A: TB\r\n  P 5\r\nend\r\n", "Line 2: expected '=' but found '5'"},
        {"NumberRunsIntoName", textWithValue("12px"), "Line 2: '12px' is not a valid number"},
        {"IntegerOutOfRange", textWithValue("9223372036854775808"), "Line 2: the integer 9223372036854775808 is out of range"},
        {"PlusWithoutString", textWithValue("'a' + 5"), "Line 2: expected a string after '+' but found '5'"},
        {"OddHexDigits", textWithValue("{ABC}"), "Line 2: expected two hexadecimal digits in binary data but found 'C}'"},
        {"UnclosedBinary", "object A: TB\r\n  P = {00", "Line 2: expected '}' to close the binary data but found the end of the text"},
        {"CharCodeAbove65535", textWithValue("#70000"), "Line 2: character code #70000 is above 65535"},
        {"FloatOutOfRange", textWithValue("1E5000"), "Line 2: 1E5000 is out of range for a float"},
        {"SingleOutOfRange", textWithValue("1E39s"), "Line 2: 1E39s is out of range for a Single"},
        {"MissingEnd", "object A: TB\r\n  P = 1\r\n", "Line 3: expected a property, a child object or 'end' but found the end of the text"},
        {"SecondObjectAfterEnd", "object A: TB\r\nend\r\nobject B: TC\r\nend\r\n",
         "Line 3: expected the end of the text after the last 'end' but found 'object'"},
        {"ByteOutsideString", textWithValue("\xd6\xd0"), "Line 2: expected a value but found the byte 0xd6"},
        {"UnclosedList", "object A: TB\r\n  P = (\r\n    1\r\n", "Line 4: expected a list item or ')' but found the end of the text"},
        {"SetWithDottedName", textWithValue("[a.b]"), "Line 2: expected a set element but found 'a.b'"},
        {"KeywordAsItemProperty", textWithValue("<\r\n    item\r\n      object = 1\r\n    end>"),
         "Line 4: expected a property name but found 'object'"},
        {"ChildPositionOutOfRange", "object A: TB [3000000000]\r\nend\r\n", "Line 1: a child position 3000000000 is out of range"},
        {"IdentifierOver255", textWithValue(repeated("x", 256)),
         "Line 2: the identifier '" + QString(40, u'x') + "...' is longer than 255 bytes"},
        {"ClassNameFromF0Up", "object A: " + repeated("T", 240) + "\r\nend\r\n",
         "Line 1: the class name '" + QString(40, u'T') + "...' is longer than 239 bytes"},
        // A text cut inside a property path.
        {"EndsAfterThePathsDot", "object A: TB\r\n  Font.", "Line 2: unexpected end of file"},
        {"EndsAfterThePathsDotAndBlankLines", "object A: TB\r\n  Font.\r\n\r\n", "Line 2: unexpected end of file"},
        {"EndsAfterThePath", "object A: TB\r\n  Font.Name", "Line 2: unexpected end of file"},
        {"EndsAfterTheName", "object A: TB\r\n  Caption\r\n", "Line 2: unexpected end of file"},
        {"EndsInAnItemsPath", "object A: TB\r\n  P = <\r\n    item\r\n      Font.", "Line 4: unexpected end of file"},
        {"BlankInsideThePath", "object A: TB\r\n  Font. Name = 1\r\nend\r\n", "Line 2: expected '=' but found '.'"},
    };
}

void PrintTo(const BadTextCase &c, std::ostream *os) { *os << c.name; }

class ObjectTextBadText : public ::testing::TestWithParam<BadTextCase> {};

// toBinary has to raise EParserError; any other exception leaves the test body and counts as a
// failure.
TEST_P(ObjectTextBadText, RaisesParserErrorNamingLineAndExpectation)
{
    try {
        toBinary(GetParam().text);
        FAIL() << "no error";
    } catch (const vcl::EParserError &e) {
        EXPECT_EQ(e.message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Malformed, ObjectTextBadText, ::testing::ValuesIn(badTextCases()),
                         [](const auto &i) { return i.param.name; });

// ---------------------------------------------------------------------------------------------
// Random streams: binary → text → binary gives the same bytes
// ---------------------------------------------------------------------------------------------

class RandomStream
{
public:
    // A fixed seed gives the same streams on each run of a build, so a failing stream number can
    // be reproduced. Adding or removing a draw anywhere in the class changes the streams that
    // follow it.
    explicit RandomStream(unsigned seed) : m_rng(seed) {}

    QByteArray make()
    {
        QByteArray out = "TPF0";
        component(out, 1);
        return out;
    }

private:
    // Uniform over 0 to n - 1, so n has to be at least 1. Loops that start from below(4) therefore
    // run 0 to 3 times.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // Gives 1 to 12 characters. The letters are limited to a, b, c, x, y and z, which cannot spell
    // object, inherited, inline, item, end, nil, True or False; such a name would be rejected or
    // read back as something else. The - 1 after sizeof leaves out the literal's closing NUL.
    QByteArray ident()
    {
        static const char first[] = "ABCXYZabcxyz_";
        static const char rest[] = "ABCXYZabcxyz_0123456789";
        QByteArray s(1, first[below(sizeof first - 1)]);
        for (int i = below(12); i > 0; --i)
            s += rest[below(sizeof rest - 1)];
        return s;
    }

    // The length is stored in one byte, so s may hold at most 255. The longest string passed in is
    // a dotted pair of identifiers, 12 + 1 + 12 = 25 bytes.
    static void shortString(QByteArray &out, const QByteArray &s)
    {
        out += char(s.size());
        out += s;
    }

    // Appends the value in the host's byte order, which agrees with the stream format on a
    // little-endian machine.
    template <typename T>
    static void raw(QByteArray &out, T v)
    {
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }

    // Has to pick the smallest tag that holds v, as the text reader does. The text keeps the
    // number but not its width, so a 5 stored under the 16-bit tag would come back under the 8-bit
    // one and the streams would differ.
    void integer(QByteArray &out, qint64 v)
    {
        if (v >= -128 && v <= 127) {
            out += char(vcl::vaInt8);
            raw(out, qint8(v));
        } else if (v >= -32768 && v <= 32767) {
            out += char(vcl::vaInt16);
            raw(out, qint16(v));
        } else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
            out += char(vcl::vaInt32);
            raw(out, qint32(v));
        } else {
            out += char(vcl::vaInt64);
            raw(out, v);
        }
    }

    // Only numbers that their 15-digit text gives back (the float form keeps 16 digits of an
    // Extended, not all 19): every float in a stored template is such a number.
    long double decimal(int maxExponent)
    {
        char text[64];
        // Builds one digit, up to five decimals and an exponent from -maxExponent to maxExponent -
        // 1. With maxExponent 30, draws of 12, 345 and 33 give "3.345E3". At most six digits are
        // significant, well inside what the text form keeps.
        std::snprintf(text, sizeof text, "%d.%dE%d", below(19) - 9, below(100000), below(2 * maxExponent) - maxExponent);
        return std::strtold(text, nullptr);
    }

    // Writes the parts in stream order: optional prefix, class name, object name, properties, a
    // zero, children, a zero. The two zeros are written even when nothing stands before them,
    // since the reader uses them to tell properties from children.
    void component(QByteArray &out, int depth)
    {
        switch (below(4)) {
        case 0: out += char(0xF0 | vcl::ffInherited); break;
        case 1:
            // Inline is combined with a child position here, and inherited is drawn in a separate
            // case, because a component that is both inherited and inline has no text form.
            out += char(0xF0 | vcl::ffChildPos | (below(2) ? vcl::ffInline : 0));
            // From -100 to 69899, so positions occur under the 8-, 16- and 32-bit tags.
            integer(out, below(70000) - 100);
            break;
        default: break;
        }
        shortString(out, "T" + ident());
        // About one component in five has no name, which the text shows as a header without the
        // colon.
        shortString(out, below(5) ? ident() : QByteArray());
        for (int i = below(6); i > 0; --i)
            property(out, depth);
        out += '\0';
        // The root is depth 1, so components go at most four deep. With at most two children each,
        // the stream stays small.
        if (depth < 4)
            for (int i = below(3); i > 0; --i)
                component(out, depth + 1);
        out += '\0';
    }

    void property(QByteArray &out, int depth)
    {
        QByteArray name = ident();
        if (below(3) == 0)
            name += "." + ident();
        shortString(out, name);
        value(out, depth);
    }

    void value(QByteArray &out, int depth)
    {
        // Cases 0 to 12 hold no further values; 13 and above are lists and collections that
        // recurse. From depth 6 on just the first group can be drawn, which ends the recursion.
        switch (below(depth < 6 ? 16 : 13)) {
        case 0: {
            static const qint64 edges[] = {-129, -128, 127, 128, 32767, 32768, -32769, 2147483647LL, 2147483648LL,
                                           std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
            // Half the draws sit on the limits where the tag changes. The rest are differences of
            // two 32-bit numbers, which fall on either side of the 32-bit range.
            integer(out, below(2) ? edges[below(std::size(edges))] : qint64(m_rng()) - qint64(m_rng()));
            break;
        }
        case 1:
            // Whole numbers too: their decimals keep them floats on the way back.
            out += char(vcl::vaExtended);
            // One in four is a whole number below 1E17 in size, so both the fixed form with up to
            // 16 digits and the exponent form beyond it occur.
            out += vcl::extendedToBytes(below(4) ? decimal(30) : std::floor(decimal(17)));
            break;
        case 2:
            out += char(vcl::vaSingle);
            // Exponents from -30 to 29 stay within a float's normal range, so the conversion
            // neither overflows nor becomes zero.
            raw(out, float(decimal(30)));
            break;
        case 3:
            out += char(vcl::vaCurrency);
            // Two 32-bit draws fill all 64 bits, sign included. Currency text is the plain stored
            // integer, so any pattern has an exact text.
            raw(out, qint64(quint64(m_rng()) << 32 | m_rng()));
            break;
        case 4:
            out += char(vcl::vaDate);
            raw(out, double(decimal(5)));
            break;
        case 5:
        case 6: {
            // Bytes of every kind: control characters, quotes, GBK pairs, stray lead bytes.
            QByteArray s;
            // Lengths reach 69 or 399, so strings fall on both sides of the 64-byte line cut and
            // the 255-byte tag limit. Three bytes in four are printable ASCII or lie in the GBK
            // lead range 81 to FE; the fourth may be any value.
            for (int n = below(2) ? below(70) : below(400); n > 0; --n)
                s += below(4) ? char(below(2) ? ' ' + below(95) : 0x81 + below(0x7e)) : char(below(256));
            // The tag follows the same byte limit as the converter; a short string under the long
            // tag would come back with the short one.
            if (s.size() <= 255) {
                out += char(vcl::vaString);
                out += char(s.size());
            } else {
                out += char(vcl::vaLString);
                raw(out, qint32(s.size()));
            }
            out += s;
            break;
        }
        case 7: {
            // The first unit is between 128 and 65535, so the string holds at least one character
            // that forces the wide tag. Pure ASCII text would be read back as an ordinary string.
            std::vector<char16_t> units{char16_t(128 + below(0xFF80))};
            // Inserting at random places keeps that unit from always standing first. The total
            // runs from 1 to 90 units, past the cut at 64.
            for (int n = below(90); n > 0; --n)
                units.insert(units.begin() + below(int(units.size()) + 1),
                             char16_t(below(3) ? ' ' + below(95) : below(0x10000)));
            out += char(vcl::vaWString);
            // The count is in UTF-16 units, not bytes: three units store 3 and occupy six bytes.
            raw(out, qint32(units.size()));
            for (const char16_t u : units)
                raw(out, u);
            break;
        }
        case 8:
            out += char(vcl::vaIdent);
            shortString(out, below(2) ? ident() : ident() + "." + ident());
            break;
        case 9: {
            static const char tags[] = {vcl::vaFalse, vcl::vaTrue, vcl::vaNil};
            out += tags[below(3)];
            break;
        }
        case 10: {
            out += char(vcl::vaBinary);
            QByteArray data;
            // Sizes up to 39 or 99 bytes cover the one-line form, which ends at 31, and the form
            // broken into lines of 32.
            for (int n = below(2) ? below(40) : below(100); n > 0; --n)
                data += char(below(256));
            raw(out, qint32(data.size()));
            out += data;
            break;
        }
        case 11:
        case 12:
            out += char(vcl::vaSet);
            // Elements are identifiers or, one time in five, numbers from 0 to 31. An empty name
            // ends the set, so the zero after the loop is its terminator and an element itself may
            // not be empty.
            for (int n = below(4); n > 0; --n)
                shortString(out, below(5) ? ident() : QByteArray::number(below(32)));
            out += '\0';
            break;
        case 13:
        case 14:
            out += char(vcl::vaList);
            for (int n = below(4); n > 0; --n)
                value(out, depth + 1);
            out += '\0';
            break;
        default:
            out += char(vcl::vaCollection);
            for (int n = below(3); n > 0; --n) {
                // The index before an item is optional. The reader tells the two apart by the tag:
                // an integer tag is an index, the list tag opens the item's properties.
                if (below(2))
                    integer(out, below(100000) - 50000);
                out += char(vcl::vaList);
                for (int p = below(3); p > 0; --p)
                    property(out, depth + 1);
                out += '\0';
            }
            // This zero ends the collection; the one inside the loop ends a single item. An empty
            // collection consists of the tag and this byte.
            out += '\0';
            break;
        }
    }

    std::mt19937 m_rng;
};

TEST(ObjectTextRoundTrip, RandomStreamsComeBackByteForByte)
{
    RandomStream random(20240611);
    for (int i = 0; i < 400; ++i) {
        const QByteArray binary = random.make();
        QByteArray text;
        // Stops at the first failing stream and prints its hex, since there is no text yet to
        // show. The later checks print the text instead, which is easier to compare.
        ASSERT_NO_THROW(text = toText(binary)) << "stream " << i << " hex:" << binary.toHex().constData();
        QByteArray back;
        ASSERT_NO_THROW(back = toBinary(text)) << "stream " << i << "\n" << text.constData();
        ASSERT_EQ(back, binary) << "stream " << i << "\n" << text.constData();
    }
}

// ---------------------------------------------------------------------------------------------
// The command-line converter
// ---------------------------------------------------------------------------------------------

class StreamConvTool : public ::testing::Test
{
protected:
    // Returns the tool's exit code, or -1 when it did not start, ran over 30 seconds or crashed,
    // so that these cases cannot pass for the codes 0, 1 and 2 that the tests expect. m_stderr is
    // replaced by each run that finishes.
    int run(const QStringList &args)
    {
        QProcess p;
        p.start(testsupport::binDir() + "/stream-conv", args);
        if (!p.waitForFinished(30000))
            return -1;
        m_stderr = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // GoogleTest builds a new fixture for each test, so every test gets its own empty directory,
    // removed again when the fixture is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_stderr;
};

TEST_F(StreamConvTool, ConvertsBothWays)
{
    const QString out = m_dir.filePath("t.bin");
    ASSERT_EQ(run({"t2b", testsupport::dataPath("streams/template-canonical-gbk.txt"), out}), 0) << m_stderr.constData();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored form: the component stream and the list-end byte that closes it.
    EXPECT_EQ(f.readAll(), testsupport::readData("streams/template-canonical-gbk.bin") + '\0');

    const QString text = m_dir.filePath("t.txt");
    // Takes the file written by the first step, so this also shows that b2t accepts the list-end
    // byte behind the component.
    ASSERT_EQ(run({"b2t", out, text}), 0) << m_stderr.constData();
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), testsupport::readData("streams/template-canonical-gbk.txt"));
}

TEST_F(StreamConvTool, MalformedInputLeavesNoOutput)
{
    const QString out = m_dir.filePath("never.bin");
    EXPECT_EQ(run({"t2b", testsupport::dataPath("streams/bad-unterminated-string.txt"), out}), 1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(m_stderr.contains("Line 2: unterminated string")) << m_stderr.constData();
    // One line break means one line of output: the message itself, without a usage text or further
    // errors.
    EXPECT_EQ(m_stderr.count('\n'), 1) << m_stderr.constData();

    // An existing file is not touched either.
    const QString existing = m_dir.filePath("old.txt");
    {
        // The inner scope closes the file, which writes the buffered "old" to disk before the tool
        // runs.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A text file passed as binary fails, so the tool gets as far as a real conversion error with
    // an existing output path.
    EXPECT_EQ(run({"b2t", testsupport::dataPath("streams/bad-unterminated-string.txt"), existing}), 1);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // The directory listing also rules out leftovers under other names, such as a half-written
    // temporary file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"old.txt"});
}

// Code 2 is for a command line that cannot be understood, whether empty or with an unknown mode. A
// correct command whose input file is missing gives 1, like a failed conversion, and creates no
// output file.
TEST_F(StreamConvTool, WrongUsageExitsWithTwo)
{
    EXPECT_EQ(run({}), 2);
    EXPECT_TRUE(m_stderr.startsWith("usage: stream-conv")) << m_stderr.constData();
    EXPECT_EQ(run({"x2y", "a", "b"}), 2);
    EXPECT_EQ(run({"t2b", m_dir.filePath("missing.txt"), m_dir.filePath("o")}), 1);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("o")));
}

} // namespace

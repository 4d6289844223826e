// platform/vcl/ObjectText.cpp
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/FloatText.h"
#include "platform/vcl/StreamFormat.h"
#include "platform/vcl/Streams.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <vector>

namespace vcl {

namespace {

// Characters of a long string per text line, and bytes of binary data per text line, as the
// stored text templates have them.
constexpr qsizetype kPieceLength = 64;
constexpr qsizetype kBinaryBytesPerLine = 32;

// Names are plain ASCII letters, digits and underscore, tested by range so that the process locale
// has no say. A byte above 0x7F neither starts nor continues a name.
bool isIdentStart(uchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(uchar c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(uchar c) { return c >= '0' && c <= '9'; }

// The result -1 doubles as the loop condition of the hex scanners: past the end of the text at()
// yields 0, which is no digit, so those loops need no bounds test of their own.
int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// One name as the text form reads it: "TppReport", "Font.Name", "Form1.ppDBPipeline1".
bool isDottedIdent(const QByteArray &s)
{
    // True where a new part of the name must begin, at the front and after each dot. That one flag
    // turns away ".Name", "Font..Name" and "Font.1".
    bool atStart = true;
    for (const char ch : s) {
        const uchar c = uchar(ch);
        if (atStart) {
            if (!isIdentStart(c))
                return false;
            atStart = false;
        } else if (c == '.') {
            atStart = true;
        } else if (!isIdentChar(c)) {
            return false;
        }
    }
    // Still waiting for a start here means that the name was empty or ended in a dot, and both are
    // refused.
    return !atStart;
}

bool isPlainIdent(const QByteArray &s) { return isDottedIdent(s) && !s.contains('.'); }

// Accepts an unsigned decimal number and nothing else: "-1", "$F" and the empty text fail. Set
// elements and whole currency amounts rely on this.
bool isDigits(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (const char ch : s)
        if (!isDigit(uchar(ch)))
            return false;
    return true;
}

// The words that open and close objects. A property of that name would end the property list
// when the text is read back.
bool isStructureKeyword(const QByteArray &s)
{
    // The comparison ignores case because isSymbol() does so too: a property called "END" would
    // close an object just as "end" does.
    for (const char *k : {"object", "inherited", "inline", "end"})
        if (qstricmp(s.constData(), k) == 0)
            return true;
    return false;
}

// Bytes shown in an error message: printable ASCII as it is, anything else as \xNN, cut short.
QString showBytes(const QByteArray &bytes)
{
    QString s;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The limit counts input bytes, not characters written, so 40 unprintable bytes still give
        // 160 characters before the dots.
        if (i == 40) {
            s += QStringLiteral("...");
            break;
        }
        const uchar c = uchar(bytes[i]);
        if (c >= 0x20 && c < 0x7F)
            s += QLatin1Char(char(c));
        else
            s += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return s;
}

// Writes exactly sizeof(T) bytes, so the type of the argument fixes the width in the stream.
// Callers therefore cast first: qint16(200) gives C8 00, while qint32(200) gives C8 00 00 00.
template <typename T>
void appendLittleEndian(QByteArray &out, T value)
{
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

// Number text is always read with '.', whatever the process locale says: a template saved on one
// machine must load on every other.
locale_t cNumericLocale()
{
    // Created on the first call and kept until the process ends. The function-local static makes
    // that first call sound from several threads as well.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// ---------------------------------------------------------------------------------------------
// Text → binary
// ---------------------------------------------------------------------------------------------

enum class TokenKind { EndOfText, Symbol, String, Integer, Float, Char };

// A part of a string value: bytes between quotes, or one "#n" character code.
struct StringPiece
{
    QByteArray raw;
    // A value of -1 marks a quoted piece whose bytes are in raw. From 0 to 65535 it is a character
    // code, and raw is empty.
    int code = -1;
};

struct Token
{
    // A fresh Token already means the end of the text, which lets next() return early once nothing
    // is left.
    TokenKind kind = TokenKind::EndOfText;
    int line = 1;
    QByteArray text;         // as written: the name, the number, the character
    qint64 integer = 0;      // the value of an Integer token
    bool outOfRange = false; // an Integer token beyond 64 bits: fine as a set element, not as a value
    char suffix = 0;         // 's', 'c' or 'd' after a Float token, 0 for a plain float
    // Filled for String tokens alone; text stays empty for those, so describe() has to handle them
    // before it looks at text.
    std::vector<StringPiece> pieces;
};

/// Reads the text form of one component and builds its binary stream in memory. One token of
/// look-ahead; every error names the line of the token where the text went wrong.
class TextParser
{
public:
    explicit TextParser(QByteArray text) : m_src(std::move(text))
    {
        // A NUL byte ends the text, as it does for every reader of the text form.
        const qsizetype nul = m_src.indexOf('\0');
        // m_src keeps its full length and m_end marks where reading stops. Positions thus remain
        // byte offsets into what the caller passed in, which consumed() depends on.
        m_end = nul < 0 ? m_src.size() : nul;
        // Editors put a UTF-8 byte order mark before text they save; it is no part of the text.
        if (m_src.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
    }

    // Emits the signature and then exactly one component. Each error throws before the result is
    // returned, so a caller does not get half a stream.
    QByteArray convert()
    {
        // The binary form is shorter than its text: room for it once instead of growing it by
        // copies through a template of thousands of components.
        m_out.reserve(m_end);
        m_out.append(kFilerSignature, sizeof kFilerSignature);
        // Loads the first token. From here on the convert methods share one contract: on entry
        // m_tok is the first token of their construct, on return it is the token after it.
        next();
        if (!isSymbol("object") && !isSymbol("inherited") && !isSymbol("inline"))
            expected(QStringLiteral("'object', 'inherited' or 'inline'"));
        convertObject(1);
        if (m_tok.kind != TokenKind::EndOfText)
            expected(QStringLiteral("the end of the text after the last 'end'"));
        return m_out;
    }

    // After a successful convert() this is the offset of the NUL byte, or the size of the data if
    // there is none, because looking for the end of the text has skipped the blanks behind the
    // last 'end'. A byte order mark is counted; the NUL itself is not.
    qsizetype consumed() const { return m_pos; }

private:
    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw EParserError(QStringLiteral("Line %1: %2").arg(line).arg(what));
    }

    // A text cut short inside a property path ("Font." or "Font.Name" and nothing after it) is
    // named as what it is, not as a missing '='.
    [[noreturn]] void unexpectedEnd(int line) const { fail(line, QStringLiteral("unexpected end of file")); }

    // Uses the same idea of a blank as skipBlanks(), any byte up to the space. With nothing left
    // it returns true.
    bool onlyBlanksFrom(qsizetype i) const
    {
        for (; i < m_end; ++i)
            if (uchar(m_src[i]) > ' ')
                return false;
        return true;
    }

    // Reports the token now in m_tok, so it has to be called before next() replaces that token.
    [[noreturn]] void expected(const QString &what) const
    {
        fail(m_tok.line, QStringLiteral("expected %1 but found %2").arg(what, describe(m_tok)));
    }

    static QString describe(const Token &t)
    {
        // Symbols and numbers leave the switch to share the last line, which quotes them as
        // written. Strings are named without their content.
        switch (t.kind) {
        case TokenKind::EndOfText: return QStringLiteral("the end of the text");
        case TokenKind::String: return QStringLiteral("a string");
        case TokenKind::Char: {
            const uchar c = uchar(t.text[0]);
            if (c >= 0x20 && c < 0x7F)
                return QStringLiteral("'%1'").arg(QLatin1Char(char(c)));
            return QStringLiteral("the byte 0x%1").arg(c, 2, 16, QLatin1Char('0'));
        }
        case TokenKind::Symbol:
        case TokenKind::Integer:
        case TokenKind::Float: break;
        }
        return QStringLiteral("'%1'").arg(showBytes(t.text));
    }

    // Reading past the end yields 0. No real byte before m_end has that value, since the
    // constructor ends the text at the first NUL, so 0 is an unambiguous stop for the scanning
    // loops.
    uchar at(qsizetype i) const { return i < m_end ? uchar(m_src[i]) : 0; }

    // Only a bare word can be a keyword. The quoted text 'end' is a String token, and a dotted
    // name such as end.x is one longer symbol, so neither closes an object.
    bool isSymbol(const char *keyword) const
    {
        return m_tok.kind == TokenKind::Symbol && qstricmp(m_tok.text.constData(), keyword) == 0;
    }
    bool isChar(char c) const { return m_tok.kind == TokenKind::Char && m_tok.text[0] == c; }

    void skipBlanks()
    {
        // Control characters count as blanks too. Lines are counted by '\n' alone, so a "\r\n"
        // pair advances the number once.
        while (m_pos < m_end && uchar(m_src[m_pos]) <= ' ') {
            if (m_src[m_pos] == '\n')
                ++m_line;
            ++m_pos;
        }
    }

    void next()
    {
        // Blanks go first so that the token gets the line it starts on, not the line where the
        // previous token ended.
        skipBlanks();
        m_tok = Token();
        m_tok.line = m_line;
        if (m_pos >= m_end)
            return;
        const uchar c = at(m_pos);
        // The second byte decides whether a sign starts a number. A '+' in front of a quote stays
        // a Char token, which is what convertValue() looks for when it joins strings; "+5" and
        // "-$1F" become numbers.
        const uchar c1 = at(m_pos + 1);
        if (isIdentStart(c))
            lexSymbol();
        else if (c == '\'' || c == '#')
            lexString();
        else if (isDigit(c) || c == '$' || ((c == '-' || c == '+') && (isDigit(c1) || c1 == '$')))
            lexNumber();
        else {
            m_tok.kind = TokenKind::Char;
            m_tok.text = QByteArray(1, char(c));
            ++m_pos;
        }
    }

    void lexSymbol()
    {
        const qsizetype start = m_pos;
        ++m_pos;
        while (isIdentChar(at(m_pos)))
            ++m_pos;
        // A dot joins the name only when another name part follows directly, so "Font.Name" is one
        // symbol. In other cases the dot is left for the next token.
        while (at(m_pos) == '.' && isIdentStart(at(m_pos + 1))) {
            m_pos += 2;
            while (isIdentChar(at(m_pos)))
                ++m_pos;
        }
        if (at(m_pos) == '.' && onlyBlanksFrom(m_pos + 1))
            unexpectedEnd(m_line);
        m_tok.kind = TokenKind::Symbol;
        m_tok.text = m_src.mid(start, m_pos - start);
    }

    // Quoted runs and character codes that touch form one token: 'a'#13#10'b' gives four pieces. A
    // blank ends the token, and from there a '+' is needed to go on.
    void lexString()
    {
        m_tok.kind = TokenKind::String;
        for (;;) {
            const uchar c = at(m_pos);
            if (c == '\'') {
                ++m_pos;
                QByteArray raw;
                for (;;) {
                    const qsizetype runStart = m_pos;
                    while (m_pos < m_end && m_src[m_pos] != '\'' && m_src[m_pos] != '\r' && m_src[m_pos] != '\n')
                        ++m_pos;
                    raw.append(m_src.constData() + runStart, m_pos - runStart);
                    // The scan above stops at a quote, at a line end or at the end of the text;
                    // the last two mean that the closing quote is absent. A string token therefore
                    // stays within one line.
                    if (at(m_pos) != '\'')
                        fail(m_line, QStringLiteral("unterminated string"));
                    // Two quotes in a row stand for one quote in the value. In 'it''s' the scan
                    // stops at the first of the pair, adds a single quote to raw, skips both and
                    // carries on with the s.
                    if (at(m_pos + 1) != '\'') {
                        ++m_pos;
                        break;
                    }
                    raw += '\'';
                    m_pos += 2;
                }
                if (!m_tok.pieces.empty() && m_tok.pieces.back().code < 0)
                    m_tok.pieces.back().raw += raw;
                else
                    m_tok.pieces.push_back({raw, -1});
            } else if (c == '#') {
                ++m_pos;
                const bool hex = at(m_pos) == '$';
                if (hex)
                    ++m_pos;
                const qsizetype digitsStart = m_pos;
                qint64 code = 0;
                while (hex ? hexValue(at(m_pos)) >= 0 : isDigit(at(m_pos))) {
                    // Capping at 0x10000 keeps the value too large once it is too large, so a long
                    // row of digits cannot overflow and wrap back into the valid range. #65 and
                    // #$41 both give 65.
                    code = qMin<qint64>(code * (hex ? 16 : 10) + (hex ? hexValue(at(m_pos)) : at(m_pos) - '0'), 0x10000);
                    ++m_pos;
                }
                if (m_pos == digitsStart)
                    fail(m_line, QStringLiteral("expected a character code after '#'"));
                if (code > 0xFFFF)
                    fail(m_line, QStringLiteral("character code #%1 is above 65535")
                                     .arg(QString::fromLatin1(m_src.mid(digitsStart, m_pos - digitsStart))));
                m_tok.pieces.push_back({{}, int(code)});
            } else {
                break;
            }
        }
    }

    // The number is scanned for its extent and, if whole, for its magnitude. Floats keep just
    // their text here, and writeFloat() converts it later when the suffix has settled the type.
    void lexNumber()
    {
        const qsizetype start = m_pos;
        bool negative = false;
        if (at(m_pos) == '-' || at(m_pos) == '+') {
            negative = at(m_pos) == '-';
            ++m_pos;
        }
        if (at(m_pos) == '$') {
            ++m_pos;
            const qsizetype digitsStart = m_pos;
            quint64 magnitude = 0;
            bool overflow = false;
            while (hexValue(at(m_pos)) >= 0) {
                // Tested before the shift: a magnitude above 0x0FFFFFFFFFFFFFFF would lose its top
                // digit. The loop still runs on so that the token covers the whole number.
                if (magnitude > (std::numeric_limits<quint64>::max() >> 4))
                    overflow = true;
                magnitude = (magnitude << 4) | quint64(hexValue(at(m_pos)));
                ++m_pos;
            }
            if (m_pos == digitsStart)
                fail(m_line, QStringLiteral("expected hexadecimal digits after '$'"));
            finishNumber(start);
            setInteger(magnitude, negative, overflow);
            return;
        }
        quint64 magnitude = 0;
        bool overflow = false;
        while (isDigit(at(m_pos))) {
            const unsigned digit = at(m_pos) - '0';
            // The limit is computed by division so that the test itself cannot overflow. With
            // 1844674407370955161 read so far, a further 5 just fits into 64 bits, and a further 6
            // sets the flag.
            if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
                overflow = true;
            magnitude = magnitude * 10 + digit;
            ++m_pos;
        }
        bool isFloat = false;
        // Digits after the dot are optional, so "1." is a float as well.
        if (at(m_pos) == '.') {
            isFloat = true;
            ++m_pos;
            while (isDigit(at(m_pos)))
                ++m_pos;
        }
        if (at(m_pos) == 'e' || at(m_pos) == 'E') {
            isFloat = true;
            ++m_pos;
            if (at(m_pos) == '+' || at(m_pos) == '-')
                ++m_pos;
            // Once the 'e' is taken there is no way back to a shorter number, so "1e" and "1e+"
            // are errors and not a 1 followed by a name.
            if (!isDigit(at(m_pos)))
                fail(m_line, QStringLiteral("'%1' is not a valid number").arg(showBytes(m_src.mid(start, m_pos - start))));
            while (isDigit(at(m_pos)))
                ++m_pos;
        }
        // Setting bit 0x20 folds upper case to lower case. The letter is a suffix only if the word
        // ends there: "12c" is a currency, while in "12cm" the 'c' is left for finishNumber() to
        // reject. A suffix makes a float even of a number without a dot.
        const uchar s = at(m_pos) | 0x20;
        if ((s == 's' || s == 'c' || s == 'd') && !isIdentChar(at(m_pos + 1))) {
            m_tok.suffix = char(s);
            isFloat = true;
            ++m_pos;
        }
        finishNumber(start);
        if (isFloat)
            m_tok.kind = TokenKind::Float;
        else
            setInteger(magnitude, negative, overflow);
    }

    // A number runs into the next name or number only in broken text ("12px", "1.5.2").
    void finishNumber(qsizetype start)
    {
        // For "1.5.2" the scan stops at the second dot; the text is then followed to its end so
        // that the message shows all of it and not just "1.5".
        if (isIdentChar(at(m_pos)) || at(m_pos) == '.') {
            qsizetype end = m_pos;
            while (isIdentChar(at(end)) || at(end) == '.')
                ++end;
            fail(m_line, QStringLiteral("'%1' is not a valid number").arg(showBytes(m_src.mid(start, end - start))));
        }
        // The text includes the sign and the suffix. writeFloat() cuts the suffix off again, and
        // convertSet() needs the digits as they were written.
        m_tok.text = m_src.mid(start, m_pos - start);
    }

    void setInteger(quint64 magnitude, bool negative, bool overflow)
    {
        // The negative side reaches one further than the positive: 9223372036854775808 is accepted
        // with a minus sign and out of range without it. Hexadecimal follows the same rule, so
        // $FFFFFFFFFFFFFFFF is out of range and does not mean -1.
        const quint64 limit = negative ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max());
        m_tok.kind = TokenKind::Integer;
        m_tok.outOfRange = overflow || magnitude > limit;
        // The subtraction is done unsigned, where wrapping is defined, so even the lowest 64-bit
        // value comes out without signed overflow.
        m_tok.integer = negative ? qint64(0 - magnitude) : qint64(magnitude);
    }

    // The range error waits until the number is used as a value, because a set element of the same
    // size is copied as text and is valid.
    qint64 integerValue() const
    {
        if (m_tok.outOfRange)
            fail(m_tok.line, QStringLiteral("the integer %1 is out of range").arg(QString::fromLatin1(m_tok.text)));
        return m_tok.integer;
    }

    // Binary data after '{': pairs of hex digits, blanks between pairs, up to '}'.
    QByteArray readBinary()
    {
        // Reads bytes straight from m_pos, which works because m_tok is still the '{' and nothing
        // behind it has been scanned. The lexer could not do this: it would take "1E2F" for a
        // broken number.
        QByteArray data;
        for (;;) {
            skipBlanks();
            if (m_pos >= m_end)
                fail(m_line, QStringLiteral("expected '}' to close the binary data but found the end of the text"));
            if (at(m_pos) == '}') {
                ++m_pos;
                break;
            }
            // The two digits of a pair must touch, though blanks and line ends may separate pairs.
            // "4D" gives 4 * 16 + 13 = 77, and "4 D" is an error.
            const int hi = hexValue(at(m_pos));
            const int lo = hexValue(at(m_pos + 1));
            if (hi < 0 || lo < 0)
                fail(m_line, QStringLiteral("expected two hexadecimal digits in binary data but found '%1'")
                                 .arg(showBytes(m_src.mid(m_pos, qMin<qsizetype>(2, m_end - m_pos)))));
            data += char(hi * 16 + lo);
            m_pos += 2;
        }
        // Brings m_tok back in step after the raw reading, onto the token behind the '}'.
        next();
        return data;
    }

    void checkDepth(int depth) const
    {
        // Objects, lists and collections share one count, and each of them recurses. The limit
        // bounds the call stack, and TextWriter applies the same limit in the other direction.
        if (depth > kMaxComponentNesting)
            fail(m_tok.line, QStringLiteral("objects, lists and collections nested deeper than %1 levels")
                                 .arg(kMaxComponentNesting));
    }

    // The length goes into a single byte, hence the limit of 255. The line is passed in because
    // m_tok may have moved on since the string was read.
    void writeShortString(const QByteArray &s, int line, const char *what)
    {
        if (s.size() > 255)
            fail(line, QStringLiteral("%1 '%2' is longer than 255 bytes").arg(QLatin1String(what), showBytes(s)));
        m_out += char(s.size());
        m_out += s;
    }

    void writeInteger(qint64 v)
    {
        // Picks the narrowest tag that holds the value: 127 takes one byte after its tag, 128
        // takes two, and 40000 takes four. The width in the stream thus follows from the value,
        // not from how the text wrote it.
        if (v >= -128 && v <= 127) {
            m_out += char(vaInt8);
            m_out += char(qint8(v));
        } else if (v >= -32768 && v <= 32767) {
            m_out += char(vaInt16);
            appendLittleEndian(m_out, qint16(v));
        } else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
            m_out += char(vaInt32);
            appendLittleEndian(m_out, qint32(v));
        } else {
            m_out += char(vaInt64);
            appendLittleEndian(m_out, qint64(v));
        }
    }

    // A child position or an item index: the reader takes it as a 32-bit integer.
    qint64 int32Token(const char *what) const
    {
        // The bounds matter for the way back: writeInteger() then chooses one of the three tags up
        // to 32 bits, and those are the ones readInt32Value() accepts.
        if (m_tok.kind != TokenKind::Integer)
            expected(QLatin1String(what));
        if (m_tok.outOfRange || m_tok.integer < std::numeric_limits<qint32>::min()
            || m_tok.integer > std::numeric_limits<qint32>::max())
            fail(m_tok.line, QStringLiteral("%1 %2 is out of range").arg(QLatin1String(what), QString::fromLatin1(m_tok.text)));
        return m_tok.integer;
    }

    void writeIdent(const QByteArray &ident, int line)
    {
        // These three words have tags of their own and match in any case, so "TRUE" and "True"
        // give the same byte. Other names keep their spelling.
        if (qstricmp(ident.constData(), "False") == 0)
            m_out += char(vaFalse);
        else if (qstricmp(ident.constData(), "True") == 0)
            m_out += char(vaTrue);
        else if (qstricmp(ident.constData(), "nil") == 0)
            m_out += char(vaNil);
        else {
            m_out += char(vaIdent);
            writeShortString(ident, line, "the identifier");
        }
    }

    // A string is 8-bit (bytes of the code page) unless a character code above 127 occurs: such a
    // code can only stand for a UTF-16 character, so the whole string becomes a wide string and the
    // quoted bytes in it are decoded through the code page.
    void writeStringValue(const std::vector<StringPiece> &pieces)
    {
        bool wide = false;
        for (const StringPiece &p : pieces)
            wide = wide || p.code > 127;
        if (!wide) {
            QByteArray bytes;
            for (const StringPiece &p : pieces)
                bytes += p.code < 0 ? p.raw : QByteArray(1, char(p.code));
            // One length byte serves up to 255 bytes; from 256 on the tag changes and the length
            // takes four bytes.
            if (bytes.size() <= 255) {
                m_out += char(vaString);
                m_out += char(bytes.size());
            } else {
                m_out += char(vaLString);
                appendLittleEndian(m_out, qint32(bytes.size()));
            }
            m_out += bytes;
            return;
        }
        QString text;
        for (const StringPiece &p : pieces) {
            if (p.code < 0)
                text += AnsiCodec::current().decode(p.raw);
            else
                text += QChar(char16_t(p.code));
        }
        m_out += char(vaWString);
        // The length counts UTF-16 code units, not bytes, so a string of 3 units has 6 bytes
        // behind it. The reader passes a unit size of 2 for the same reason.
        appendLittleEndian(m_out, qint32(text.size()));
        for (const QChar ch : text)
            appendLittleEndian(m_out, quint16(ch.unicode()));
    }

    void writeFloat(const Token &t)
    {
        // The suffix is ours and not part of the number; left in place, it would stop strtold_l()
        // early and fail the test of the end pointer.
        const QByteArray number = t.suffix ? t.text.chopped(1) : t.text;
        char *end = nullptr;
        const long double v = strtold_l(number.constData(), &end, cNumericLocale());
        if (end != number.constData() + number.size())
            fail(t.line, QStringLiteral("'%1' is not a valid number").arg(showBytes(t.text)));
        // Ends in fail(), which throws, so the code after a call to it runs only for values within
        // range.
        const auto outOfRange = [&](const char *type) {
            fail(t.line, QStringLiteral("%1 is out of range for %2").arg(QString::fromLatin1(t.text), QLatin1String(type)));
        };
        switch (t.suffix) {
        case 's': {
            // A value beyond the range of a float turns into infinity in the conversion, as 1e39
            // does; that is what the test below catches.
            const float f = float(v);
            if (!std::isfinite(f))
                outOfRange("a Single");
            m_out += char(vaSingle);
            appendLittleEndian(m_out, f);
            break;
        }
        case 'd': {
            double d = double(v);
            // The general format rounds the largest double up past the range ("1.79769313486232E308");
            // that text stands for the largest double.
            if (!std::isfinite(d) && std::fabs(v) <= 1.79769313486232E308L)
                d = std::copysign(std::numeric_limits<double>::max(), double(v));
            if (!std::isfinite(d))
                outOfRange("a date");
            m_out += char(vaDate);
            appendLittleEndian(m_out, d);
            break;
        }
        case 'c': {
            // The text holds the stored 64-bit integer (the amount times 10000). Whole numbers are
            // taken digit for digit, so amounts beyond 15 significant digits survive.
            qint64 raw = 0;
            // isDigits() refuses a sign, so it is taken off for the test alone. The conversion
            // below uses the text with its sign: "-12345c" stores -12345, the amount -1.2345.
            const QByteArray digits = number.startsWith('-') || number.startsWith('+') ? number.mid(1) : number;
            if (isDigits(digits)) {
                bool ok = false;
                raw = number.toLongLong(&ok);
                if (!ok)
                    outOfRange("a currency");
            } else {
                // Reached by text with a dot or an exponent, such as "1.5E4c", which stores 15000.
                // The value is rounded to a whole number, by default with halves going to the even
                // neighbour.
                const long double r = std::nearbyint(v);
                // The upper bound is exclusive, because 2 to the power of 63 is one more than a
                // qint64 holds. Writing the test as a negated condition makes it refuse NaN too,
                // and an infinity fails the comparison.
                if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
                    outOfRange("a currency");
                raw = qint64(r);
            }
            m_out += char(vaCurrency);
            appendLittleEndian(m_out, raw);
            break;
        }
        default:
            if (!std::isfinite(v))
                outOfRange("a float");
            m_out += char(vaExtended);
            m_out += extendedToBytes(v);
            break;
        }
    }

    // Turns "object Name: Class [n]" and its body into an optional prefix, the class name, the
    // name, the properties and the children. It calls itself for the children, and the two lists
    // are closed by one vaNull each.
    void convertObject(int depth)
    {
        checkDepth(depth);
        uchar flags = 0;
        if (isSymbol("inherited"))
            flags = ffInherited;
        else if (isSymbol("inline"))
            flags = ffInline;
        next();
        if (m_tok.kind != TokenKind::Symbol)
            expected(QStringLiteral("a component name or class name"));
        const int headerLine = m_tok.line;
        QByteArray name;
        // The first word is taken as the class until a ':' shows that it was the component's name.
        // "object TPanel" thus has an empty name, which is stored as a length byte of 0.
        QByteArray className = m_tok.text;
        next();
        if (isChar(':')) {
            next();
            if (m_tok.kind != TokenKind::Symbol)
                expected(QStringLiteral("a class name"));
            name = className;
            className = m_tok.text;
            next();
        }
        qint64 childPos = 0;
        // The position in brackets is kept until the flags are complete, because the prefix byte
        // carries ffChildPos and has to be written before the number.
        if (isChar('[')) {
            next();
            childPos = int32Token("a child position");
            next();
            if (!isChar(']'))
                expected(QStringLiteral("']'"));
            next();
            flags |= ffChildPos;
        }
        if (flags) {
            m_out += char(0xF0 | flags);
            if (flags & ffChildPos)
                writeInteger(childPos);
        }
        // The first byte of a component without prefix is the class name's length; from 0xF0 up
        // it would read as a prefix byte.
        if (!flags && className.size() >= 0xF0)
            fail(headerLine, QStringLiteral("the class name '%1' is longer than 239 bytes").arg(showBytes(className)));
        // The stream has the class before the name, the reverse of the text. TextWriter reads them
        // in that order and swaps them back.
        writeShortString(className, headerLine, "the class name");
        writeShortString(name, headerLine, "the component name");
        // The first object keyword ends the properties, so those must come before the children.
        // After a child, a property name is an error in the second loop.
        while (!isSymbol("end") && !isSymbol("object") && !isSymbol("inherited") && !isSymbol("inline")) {
            if (m_tok.kind != TokenKind::Symbol)
                expected(QStringLiteral("a property, a child object or 'end'"));
            convertProperty(depth);
        }
        // Closes the property list even when it is empty; without it the reader would take the
        // first child for a property.
        m_out += char(vaNull);
        while (!isSymbol("end")) {
            if (!isSymbol("object") && !isSymbol("inherited") && !isSymbol("inline"))
                expected(QStringLiteral("a child object or 'end'"));
            convertObject(depth + 1);
        }
        m_out += char(vaNull);
        next();
    }

    void convertProperty(int depth)
    {
        // Copied before next() overwrites the token. The line is kept too, so that errors about
        // the name point to where it stood.
        const QByteArray name = m_tok.text;
        const int line = m_tok.line;
        // Inside a collection item these words would read back as the start or end of an object.
        if (isStructureKeyword(name))
            expected(QStringLiteral("a property name"));
        next();
        // Tested ahead of the '=' so that a text cut off behind a name is reported as an
        // unexpected end on the line of that name.
        if (m_tok.kind == TokenKind::EndOfText)
            unexpectedEnd(line);
        if (!isChar('='))
            expected(QStringLiteral("'='"));
        next();
        writeShortString(name, line, "the property name");
        convertValue(depth);
    }

    void convertValue(int depth)
    {
        switch (m_tok.kind) {
        case TokenKind::String: {
            // A copy, since the calls of next() below replace m_tok while the parts are still
            // being gathered.
            std::vector<StringPiece> pieces = m_tok.pieces;
            next();
            while (isChar('+')) {
                next();
                if (m_tok.kind != TokenKind::String)
                    expected(QStringLiteral("a string after '+'"));
                for (StringPiece &p : m_tok.pieces) {
                    // Quoted bytes on both sides of a '+' are merged into one piece. If a
                    // double-byte character was divided between two text lines, its halves are
                    // together again before writeStringValue() decodes the piece.
                    if (p.code < 0 && !pieces.empty() && pieces.back().code < 0)
                        pieces.back().raw += p.raw;
                    else
                        pieces.push_back(std::move(p));
                }
                next();
            }
            writeStringValue(pieces);
            return;
        }
        case TokenKind::Symbol:
            writeIdent(m_tok.text, m_tok.line);
            next();
            return;
        case TokenKind::Integer:
            // The value is taken and checked while the token is still current; calling next()
            // first would read the wrong number.
            writeInteger(integerValue());
            next();
            return;
        case TokenKind::Float:
            writeFloat(m_tok);
            next();
            return;
        case TokenKind::Char:
            break;
        case TokenKind::EndOfText:
            expected(QStringLiteral("a value"));
        }
        // What is left are the opening brackets. Lists and collections go one level deeper; sets
        // and binary data cannot contain values and leave the depth alone.
        if (isChar('['))
            convertSet();
        else if (isChar('('))
            convertList(depth + 1);
        else if (isChar('<'))
            convertCollection(depth + 1);
        else if (isChar('{')) {
            // Read to its end before the tag is written, because the byte count stands in front of
            // the data.
            const QByteArray data = readBinary();
            m_out += char(vaBinary);
            appendLittleEndian(m_out, qint32(data.size()));
            m_out += data;
        } else {
            expected(QStringLiteral("a value"));
        }
    }

    // Elements are stored as short strings and an empty one ends the set, so "[]" becomes the tag
    // and a single 0 byte.
    void convertSet()
    {
        next();
        m_out += char(vaSet);
        if (!isChar(']')) {
            for (;;) {
                // Whole names without a dot and unsigned decimal digits are the permitted
                // elements. The digits are copied as text, so 64-bit limits do not apply to them.
                const bool element = (m_tok.kind == TokenKind::Symbol && !m_tok.text.contains('.'))
                                     || (m_tok.kind == TokenKind::Integer && isDigits(m_tok.text));
                if (!element)
                    expected(QStringLiteral("a set element"));
                writeShortString(m_tok.text, m_tok.line, "the set element");
                next();
                if (isChar(']'))
                    break;
                if (!isChar(','))
                    expected(QStringLiteral("',' or ']'"));
                // After a comma the loop demands another element, so "[a, ]" is an error.
                next();
            }
        }
        m_out += char(0);
        next();
    }

    void convertList(int depth)
    {
        checkDepth(depth);
        next();
        m_out += char(vaList);
        while (!isChar(')')) {
            // Without this test the end of the text would reach convertValue() and be reported as
            // an absent value; here the message names the ')' as well. Items follow one another
            // with blanks between them and no commas.
            if (m_tok.kind == TokenKind::EndOfText)
                expected(QStringLiteral("a list item or ')'"));
            convertValue(depth);
        }
        m_out += char(vaNull);
        next();
    }

    void convertCollection(int depth)
    {
        checkDepth(depth);
        next();
        m_out += char(vaCollection);
        while (!isChar('>')) {
            if (!isSymbol("item"))
                expected(QStringLiteral("'item' or '>'"));
            next();
            if (isChar('[')) {
                next();
                // Goes out before the vaList of the item. The two can be told apart by their tags,
                // so the reader finds out by a peek whether an item has an index.
                writeInteger(int32Token("an item index"));
                next();
                if (!isChar(']'))
                    expected(QStringLiteral("']'"));
                next();
            }
            m_out += char(vaList);
            while (!isSymbol("end")) {
                if (m_tok.kind != TokenKind::Symbol)
                    expected(QStringLiteral("a property or 'end'"));
                // Properties of an item stay at the depth of the collection; values nested inside
                // them count on from there.
                convertProperty(depth);
            }
            m_out += char(vaNull);
            next();
        }
        // Closes the collection. The vaNull inside the loop closes one item, so a collection whose
        // last item has ended shows two in a row.
        m_out += char(vaNull);
        next();
    }

    QByteArray m_src;
    // Where the text stops for the parser: at the first NUL, or at the end of m_src.
    qsizetype m_end = 0;
    // The next byte to scan, just behind m_tok.
    qsizetype m_pos = 0;
    // Advanced by skipBlanks() alone, which is enough because neither names, numbers nor strings
    // contain a line end.
    int m_line = 1;
    Token m_tok;
    QByteArray m_out;
};

// ---------------------------------------------------------------------------------------------
// Binary → text
// ---------------------------------------------------------------------------------------------

/// Reads the values of a binary component stream from bytes in memory. Every length is checked
/// against the bytes left before anything is taken; offsets in errors are positions in the stream
/// the bytes came from.
class BinaryValueReader
{
public:
    // The base is the position in the stream of the first byte of data. It is added in offset()
    // and does not influence the reading.
    BinaryValueReader(QByteArray data, qint64 base) : m_data(std::move(data)), m_base(base) {}

    qint64 offset() const { return m_base + m_pos; }
    qsizetype consumed() const { return m_pos; }
    qint64 left() const { return m_data.size() - m_pos; }

    // Takes the offset from the caller, who notes it before reading an item. By the time a bad
    // length or tag is recognised, the position has already moved past it.
    [[noreturn]] void fail(qint64 at, const QString &what) const
    {
        throw EReadError(QStringLiteral("Invalid component stream at byte offset %1: %2").arg(at).arg(what));
    }

    void need(qint64 count, const char *what) const
    {
        if (left() < count)
            fail(offset(), QStringLiteral("the stream ends where %1 was expected").arg(QLatin1String(what)));
    }

    // Leaves the byte in place. The writer's loops use it to look for the closing vaNull and still
    // hand the byte to whoever reads the next property, value or component.
    uchar peekByte(const char *what) const
    {
        need(1, what);
        return uchar(m_data[m_pos]);
    }

    uchar readByte(const char *what)
    {
        need(1, what);
        return uchar(m_data[m_pos++]);
    }

    QByteArray readBytes(qint64 count, const char *what)
    {
        need(count, what);
        const QByteArray bytes = m_data.mid(m_pos, count);
        m_pos += count;
        return bytes;
    }

    template <typename T>
    T readLittleEndian(const char *what)
    {
        need(sizeof(T), what);
        T v;
        // Values lie at arbitrary byte positions, so they are copied out and not read through a
        // cast pointer, which would need alignment.
        std::memcpy(&v, m_data.constData() + m_pos, sizeof v);
        m_pos += sizeof v;
        return qFromLittleEndian(v);
    }

    // An Int32 count of `unitSize`-byte units that must fit into what is left of the stream.
    qint64 readLength(const char *what, int unitSize = 1)
    {
        const qint64 at = offset();
        const qint64 count = readLittleEndian<qint32>(what);
        if (count < 0)
            fail(at, QStringLiteral("the length %1 of %2 is negative").arg(count).arg(QLatin1String(what)));
        // The product is formed in 64 bits: the largest count times 2 would not fit into 32. A
        // caller may size a buffer by the result, since it cannot exceed the bytes that are
        // present.
        if (count * unitSize > left())
            fail(at, QStringLiteral("the length %1 of %2 runs past the end of the stream (%3 bytes left)")
                         .arg(count)
                         .arg(QLatin1String(what))
                         .arg(left()));
        return count;
    }

    QByteArray readShortString(const char *what)
    {
        const qint64 at = offset();
        const qint64 length = readByte(what);
        if (length > left())
            fail(at, QStringLiteral("the length %1 of %2 runs past the end of the stream (%3 bytes left)")
                         .arg(length)
                         .arg(QLatin1String(what))
                         .arg(left()));
        return readBytes(length, what);
    }

    // A child position or an item index: one of the 32-bit integer tags.
    qint64 readInt32Value(const char *what)
    {
        // Kept for the error case, where the tag has been consumed and is fetched again from at -
        // m_base.
        const qint64 at = offset();
        switch (readByte(what)) {
        case vaInt8: return readLittleEndian<qint8>(what);
        case vaInt16: return readLittleEndian<qint16>(what);
        case vaInt32: return readLittleEndian<qint32>(what);
        default:
            fail(at, QStringLiteral("expected %1 (an integer tag 2, 3 or 4) but found tag %2")
                         .arg(QLatin1String(what))
                         .arg(uchar(m_data[at - m_base])));
        }
    }

private:
    QByteArray m_data;
    qint64 m_base;
    qsizetype m_pos = 0;
};

/// Writes the text form of the component that a BinaryValueReader delivers, in memory.
class TextWriter
{
public:
    // The reader is held by reference and must outlive the writer. Its position is shared, so the
    // caller can ask it afterwards how far the component reached.
    explicit TextWriter(BinaryValueReader &reader) : m_in(reader) {}

    QByteArray convert()
    {
        // The text takes about three times the bytes of the binary form: room for it once.
        m_out.reserve(qsizetype(std::min<qint64>(m_in.left() * 3, qint64(1) << 26)));
        const qint64 at = m_in.offset();
        const QByteArray signature = m_in.readBytes(sizeof kFilerSignature, "the signature \"TPF0\"");
        if (signature != QByteArray(kFilerSignature, sizeof kFilerSignature))
            m_in.fail(at, QStringLiteral("expected the signature \"TPF0\" but found \"%1\"").arg(showBytes(signature)));
        // Converts one component and stops there. Bytes behind it stay unread, unlike in
        // TextParser, which insists on the end of the text.
        convertObject(1);
        return m_out;
    }

private:
    void put(const char *text) { m_out += text; }
    void put(const QByteArray &bytes) { m_out += bytes; }
    void indent() { m_out += QByteArray(2 * m_level, ' '); }
    // Begins a line at the current level, so m_level has to be changed before the call, not after
    // it.
    void newLine()
    {
        put("\r\n");
        indent();
    }

    void checkDepth(int depth, qint64 at) const
    {
        if (depth > kMaxComponentNesting)
            m_in.fail(at, QStringLiteral("objects, lists and collections nested deeper than %1 levels")
                              .arg(kMaxComponentNesting));
    }

    // A name goes into the text only when it reads back as the same name.
    QByteArray readName(const char *what, bool (*valid)(const QByteArray &))
    {
        const qint64 at = m_in.offset();
        const QByteArray name = m_in.readShortString(what);
        // The test is passed in because each place allows something else: a component may have an
        // empty name, a class may not, and a property must not be a structure keyword.
        if (!valid(name))
            m_in.fail(at, QStringLiteral("expected %1 but found \"%2\"").arg(QLatin1String(what), showBytes(name)));
        return name;
    }

    void convertObject(int depth)
    {
        const qint64 at = m_in.offset();
        checkDepth(depth, at);
        uchar flags = 0;
        qint64 childPos = 0;
        // A high half of 0xF marks a prefix byte whose low four bits are the flags. Any smaller
        // byte is already the length of the class name, so it is only peeked at and left for
        // readName().
        if ((m_in.peekByte("a component") & 0xF0) == 0xF0) {
            flags = m_in.readByte("a component") & 0x0F;
            if (flags & ~(ffInherited | ffChildPos | ffInline))
                m_in.fail(at, QStringLiteral("unknown component flags 0x%1").arg(flags, 0, 16));
            // The text form has one keyword for both; writing one would silently drop the other.
            if ((flags & ffInherited) && (flags & ffInline))
                m_in.fail(at, QStringLiteral("a component flagged both inherited and inline has no text form"));
            if (flags & ffChildPos)
                childPos = m_in.readInt32Value("a child position");
        }
        const QByteArray className = readName("a class name", isDottedIdent);
        const QByteArray name = readName("a component name", [](const QByteArray &s) {
            return s.isEmpty() || isDottedIdent(s);
        });
        indent();
        put(flags & ffInherited ? "inherited " : flags & ffInline ? "inline " : "object ");
        if (!name.isEmpty()) {
            put(name);
            put(": ");
        }
        put(className);
        if (flags & ffChildPos) {
            put(" [");
            put(QByteArray::number(childPos));
            put("]");
        }
        put("\r\n");
        ++m_level;
        // The peek keeps the first byte of the property name for convertProperty(). The vaNull
        // that ends the loop is then consumed separately, and the children follow the same
        // pattern.
        while (m_in.peekByte("a property or the end of the properties") != vaNull)
            convertProperty(depth);
        m_in.readByte("the end of the properties");
        while (m_in.peekByte("a child component or the end of the children") != vaNull)
            convertObject(depth + 1);
        m_in.readByte("the end of the children");
        // Lowered before the last line so that 'end' stands under its opening keyword.
        --m_level;
        indent();
        put("end\r\n");
    }

    void convertProperty(int depth)
    {
        indent();
        put(readName("a property name", [](const QByteArray &s) {
            return isDottedIdent(s) && !isStructureKeyword(s);
        }));
        put(" = ");
        convertValue(depth);
        put("\r\n");
    }

    // Writes the value from the current column and adds no line end; that belongs to
    // convertProperty() or to the next list item. The offset of the tag is noted for errors.
    void convertValue(int depth)
    {
        const qint64 at = m_in.offset();
        const uchar tag = m_in.readByte("a value");
        switch (tag) {
        case vaList:
            checkDepth(depth + 1, at);
            put("(");
            ++m_level;
            // Each item gets a line of its own, and the bracket follows the last one directly. An
            // empty list comes out as "()".
            while (m_in.peekByte("a list item or the end of the list") != vaNull) {
                newLine();
                convertValue(depth + 1);
            }
            m_in.readByte("the end of the list");
            --m_level;
            put(")");
            return;
        case vaInt8: put(QByteArray::number(m_in.readLittleEndian<qint8>("an 8-bit integer"))); return;
        case vaInt16: put(QByteArray::number(m_in.readLittleEndian<qint16>("a 16-bit integer"))); return;
        case vaInt32: put(QByteArray::number(m_in.readLittleEndian<qint32>("a 32-bit integer"))); return;
        case vaInt64: put(QByteArray::number(m_in.readLittleEndian<qint64>("a 64-bit integer"))); return;
        case vaExtended: {
            const QByteArray raw = m_in.readBytes(10, "a 10-byte float");
            put(extendedToText(extendedFromBytes(raw.constData())).toLatin1());
            return;
        }
        case vaSingle:
            // The letter tells the parser which tag to write back. It also makes a float of a
            // value printed without a dot: "5s" returns as a Single and a bare 5 as an integer.
            put(floatToStr(m_in.readLittleEndian<float>("a 4-byte float")).toLatin1() + 's');
            return;
        case vaDate:
            put(floatToStr(m_in.readLittleEndian<double>("an 8-byte date")).toLatin1() + 'd');
            return;
        case vaCurrency:
            // The stored integer is the amount times 10000, and that integer is what the text shows.
            // Digit for digit: the general float format would round amounts past 15 digits.
            put(QByteArray::number(m_in.readLittleEndian<qint64>("an 8-byte currency")) + 'c');
            return;
        case vaString:
            writeAnsiString(m_in.readShortString("a string"));
            return;
        case vaLString:
            writeAnsiString(m_in.readBytes(m_in.readLength("a long string"), "a long string"));
            return;
        case vaWString: {
            // Checked against the stream before the string is allocated, so a damaged count cannot
            // ask for more memory than the data justifies.
            const qint64 count = m_in.readLength("a wide string", 2);
            QString text(count, Qt::Uninitialized);
            for (qint64 i = 0; i < count; ++i)
                text[i] = QChar(m_in.readLittleEndian<quint16>("a wide string"));
            writeWideString(text);
            return;
        }
        case vaUTF8String:
            // Shares the wide form in the text. Read back, it becomes a vaWString if it holds a
            // code above 127 and an 8-bit string otherwise; the UTF-8 tag is not restored.
            writeWideString(QString::fromUtf8(m_in.readBytes(m_in.readLength("a UTF-8 string"), "a UTF-8 string")));
            return;
        case vaIdent:
            put(readName("an identifier", isDottedIdent));
            return;
        case vaFalse: put("False"); return;
        case vaTrue: put("True"); return;
        case vaNil: put("nil"); return;
        case vaBinary: writeBinary(m_in.readBytes(m_in.readLength("binary data"), "binary data")); return;
        case vaSet: {
            put("[");
            bool first = true;
            for (;;) {
                // An empty name is valid here because it ends the set, so readName() must let it
                // through.
                const QByteArray element = readName("a set element or the end of the set", [](const QByteArray &s) {
                    return s.isEmpty() || isPlainIdent(s) || isDigits(s);
                });
                if (element.isEmpty())
                    break;
                if (!first)
                    put(", ");
                put(element);
                first = false;
            }
            put("]");
            return;
        }
        case vaCollection:
            convertCollection(depth + 1, at);
            return;
        case vaNull:
            // The loops over lists stop before their vaNull, so the marker gets here where a value
            // is required, as behind a property name.
            m_in.fail(at, QStringLiteral("expected a value but found the end-of-list marker (tag 0)"));
        default:
            m_in.fail(at, QStringLiteral("expected a value but found the unknown tag %1").arg(tag));
        }
    }

    void convertCollection(int depth, qint64 at)
    {
        checkDepth(depth, at);
        put("<");
        ++m_level;
        while (m_in.peekByte("a collection item or the end of the collection") != vaNull) {
            newLine();
            put("item");
            const uchar next = m_in.peekByte("a collection item");
            // A tag of an integer means that the item carries an index. Anything else is left for
            // the vaList test below, which reports it if it does not fit.
            if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                put(" [");
                put(QByteArray::number(m_in.readInt32Value("an item index")));
                put("]");
            }
            put("\r\n");
            const qint64 listAt = m_in.offset();
            const uchar listTag = m_in.readByte("the properties of a collection item");
            if (listTag != vaList)
                m_in.fail(listAt, QStringLiteral("expected the properties of a collection item (tag 1) but found tag %1")
                                      .arg(listTag));
            // Second level up: items are one deeper than the property holding the collection, and
            // their properties one deeper again. Both are taken back separately.
            ++m_level;
            while (m_in.peekByte("a property or the end of the item") != vaNull)
                convertProperty(depth);
            m_in.readByte("the end of the item");
            --m_level;
            indent();
            put("end");
        }
        m_in.readByte("the end of the collection");
        --m_level;
        put(">");
    }

    void writeBinary(const QByteArray &data)
    {
        put("{");
        ++m_level;
        // Data of up to 31 bytes stays behind the '{'. From 32 bytes on each row has its own line,
        // so 40 bytes give one row of 32 and one of 8; empty data gives "{}".
        const bool multiLine = data.size() >= kBinaryBytesPerLine;
        for (qsizetype i = 0; i < data.size(); i += kBinaryBytesPerLine) {
            if (multiLine)
                newLine();
            put(data.mid(i, kBinaryBytesPerLine).toHex().toUpper());
        }
        --m_level;
        put("}");
    }

    // 8-bit strings: printable runs in quotes with their code-page bytes as they are, control
    // characters and the quote as #n. A string longer than one piece starts on its own line and is
    // cut every 64 bytes; a cut that would fall on the trail byte of a double-byte character moves
    // one byte back, so that every line stays valid text in the code page.
    void writeAnsiString(const QByteArray &s)
    {
        const qsizetype n = s.size();
        if (n == 0) {
            put("''");
            return;
        }
        // Only a scan from the start tells a trail byte from a lead byte.
        std::vector<bool> trail(size_t(n), false);
        const AnsiCodec &codec = AnsiCodec::current();
        for (qsizetype i = 0; i < n;) {
            // A lead byte at the very end has no partner and is treated as a single byte, which
            // also keeps the index within the vector.
            if (codec.isLeadByte(uchar(s[i])) && i + 1 < n) {
                trail[size_t(i + 1)] = true;
                i += 2;
            } else {
                ++i;
            }
        }
        // Continuation lines are set one level deeper than the property they belong to.
        ++m_level;
        if (n > kPieceLength)
            newLine();
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < n) {
            bool lineBreak = false;
            const uchar c = uchar(s[i]);
            if (c >= ' ' && c != '\'') {
                const qsizetype runStart = i;
                // The first byte is taken without testing the length, which is sound because a
                // full line has already been closed: here i - lineStart is below 64. The count is
                // in bytes of the string, so "#13" uses up one and not three.
                do
                    ++i;
                while (i < n && uchar(s[i]) >= ' ' && s[i] != '\'' && i - lineStart < kPieceLength);
                if (i - lineStart >= kPieceLength) {
                    lineBreak = true;
                    if (i < n && trail[size_t(i)])
                        --i;
                }
                // After 63 escapes a double-byte character can leave nothing for this line.
                if (i > runStart) {
                    put("'");
                    put(s.mid(runStart, i - runStart));
                    put("'");
                }
            } else {
                put("#");
                // The codes written here are below 32 or equal to 39. As none exceeds 127, the
                // parser keeps the string 8-bit when it reads the text back.
                put(QByteArray::number(c));
                ++i;
                lineBreak = i - lineStart >= kPieceLength;
            }
            // The second condition prevents a '+' with nothing behind it. A string of 130 bytes
            // without double-byte characters is cut into 64, 64 and 2, and one of exactly 64 stays
            // on the property's line.
            if (lineBreak && i < n) {
                put(" +");
                newLine();
                lineStart = i;
            }
        }
        --m_level;
    }

    // Wide strings: printable ASCII in quotes, every other UTF-16 code unit as #n, cut every 64
    // code units.
    void writeWideString(const QString &s)
    {
        const qsizetype n = s.size();
        if (n == 0) {
            put("''");
            return;
        }
        // Stops at 127 because the parser decodes quoted bytes through the code page; ASCII alone
        // means the same there as in UTF-16. Other characters go out as codes, one outside the
        // basic plane as two.
        const auto quotable = [](char16_t c) { return c >= u' ' && c != u'\'' && c <= 127; };
        ++m_level;
        if (n > kPieceLength)
            newLine();
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < n) {
            const char16_t c = s[i].unicode();
            if (quotable(c)) {
                put("'");
                do
                    m_out += char(s[i++].unicode());
                while (i < n && quotable(s[i].unicode()) && i - lineStart < kPieceLength);
                put("'");
            } else {
                put("#");
                put(QByteArray::number(uint(c)));
                ++i;
            }
            // Counts from lineStart over quoted and coded units together, so a line may hold
            // several short quoted runs with codes between them.
            if (i - lineStart >= kPieceLength && i < n) {
                put(" +");
                newLine();
                lineStart = i;
            }
        }
        --m_level;
    }

    BinaryValueReader &m_in;
    QByteArray m_out;
    // Nesting of the output in steps of two blanks. It is separate from the depth parameter, which
    // exists for the limit; a long string raises the level but not the depth.
    int m_level = 0;
};

// Everything from the position to the end. A stream may hand out fewer bytes than asked for
// (a blob or a pipe), so keep reading until it has nothing more.
QByteArray readRest(Stream &in)
{
    QByteArray bytes;
    // A hint again: a negative remainder counts as 0, and no more than 1 GiB is reserved in
    // advance. The loop below decides how much is really read.
    bytes.reserve(qsizetype(std::clamp<qint64>(in.remaining(), 0, qint64(1) << 30)));
    char buffer[16 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        // Zero means the end, and a negative result is treated the same way: what has arrived so
        // far is returned.
        if (got <= 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

} // namespace

void objectTextToBinary(Stream &in, Stream &out)
{
    const qint64 start = in.position();
    TextParser parser(readRest(in));
    // Put back before the conversion, so that an exception from the parser leaves the input where
    // the caller had it and the output without a byte written. The input must therefore allow its
    // position to be set.
    in.setPosition(start);
    const QByteArray binary = parser.convert();
    // Moves the input to the end of the text that was used, not to the end of what was read in, so
    // data behind a NUL remains available to the caller.
    in.setPosition(start + parser.consumed());
    out.writeBytes(binary);
}

void objectTextToStoredBinary(Stream &in, Stream &out)
{
    // The component is built in memory first, so the end-of-list marker and the component reach
    // the output in one write, and a failed conversion writes nothing.
    MemoryStream binary;
    objectTextToBinary(in, binary);
    // The marker has to come behind the component, so the position is set to the end explicitly
    // before the Writer starts.
    binary.setPosition(binary.size());
    Writer(binary).writeListEnd();
    out.writeBytes(binary.bytes());
}

void objectBinaryToText(Stream &in, Stream &out)
{
    const qint64 start = in.position();
    // The start position is handed over as the base, so offsets in error messages count from the
    // beginning of the stream and not from the beginning of this component.
    BinaryValueReader reader(readRest(in), start);
    in.setPosition(start);
    TextWriter writer(reader);
    const QByteArray text = writer.convert();
    // Stops right behind the component. An end-of-list marker as objectTextToStoredBinary()
    // appends it is left unread for the caller.
    in.setPosition(start + reader.consumed());
    out.writeBytes(text);
}

} // namespace vcl

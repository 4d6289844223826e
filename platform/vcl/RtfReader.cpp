// platform/vcl/RtfReader.cpp
// RTF into a QTextDocument: the subset that the platform's rich edit controls and word processors
// write for report text (fonts and code pages, colours, character and paragraph formatting, tabs,
// bullets, pictures), everything else skipped.
#include "platform/vcl/Rtf.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Graphics.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

namespace vcl {

namespace {

// A stored text nests a handful of groups; 256 leaves room for any word processor's output and
// keeps a crafted file from growing the group stack without end.
constexpr int kMaxDepth = 256;
// Control words are at most 32 letters and their parameters fit 32 bits; longer runs are not RTF.
constexpr int kMaxWordLength = 32;
constexpr int kMaxParamDigits = 10;

struct CodePageEntry
{
    int number;
    const char *name;
};
// Windows code pages by number, as `\ansicpg` gives them.
constexpr CodePageEntry kCodePages[] = {
    {437, "IBM437"},         {850, "IBM850"},         {874, "windows-874"},   {932, "Shift_JIS"},
    {936, "GBK"},            {949, "windows-949"},    {950, "Big5"},          {1250, "windows-1250"},
    {1251, "windows-1251"},  {1252, "windows-1252"},  {1253, "windows-1253"}, {1254, "windows-1254"},
    {1255, "windows-1255"},  {1256, "windows-1256"},  {1257, "windows-1257"}, {1258, "windows-1258"},
    {10000, "macintosh"},    {65001, "UTF-8"},
};

QString codePageName(int number)
{
    for (const CodePageEntry &e : kCodePages)
        if (e.number == number)
            return QString::fromLatin1(e.name);
    return {};
}

/// A \u escape may name half a surrogate pair, and bytes may be control codes: neither is text a
/// rich edit shows. Nor may text split paragraphs or frames behind the reader's back (a line feed,
/// Qt's paragraph and frame marks) or pose as a picture. Tabs stay, and line feeds where they
/// separate the lines of plain text.
void sanitize(QString &text, bool keepLineFeeds = false)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
        else if ((u < 0x20 && u != '\t' && !(keepLineFeeds && u == '\n')) || u == QChar::ParagraphSeparator ||
                 u == 0xFDD0 || u == 0xFDD1 || u == QChar::ObjectReplacementCharacter)
            text[i] = QChar(0x20);
    }
}

/// One entry of the font table.
struct RtfFont
{
    QString name;
    int charset = -1; // -1: none given, the document's code page applies
};

/// Which kind of text the next characters are, as \loch, \hich, \dbch and \rtlch declare it. It
/// decides what the associated properties (\af, \afs, \ab, \ai) mean.
enum class RunType { None, LowAnsi, HighAnsi, DoubleByte, RightToLeft };

/// Formatting that RTF groups save and restore.
struct CharState
{
    int font = -1;       // font number; -1 the default font
    int eastAsianFont = -1; // \af after \dbch: the font of double-byte runs; -1 the font above
    RunType run = RunType::None;
    int halfPoints = 24; // RTF's default size is 12 points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0; // colour table index; 0 the automatic colour
    int highlight = 0;
    int vertical = 0; // 1 superscript, -1 subscript
    bool hidden = false;
    bool operator==(const CharState &) const = default;
};

enum class Dest { Text, FontTable, ColorTable, Pict, Bullet, Skip };

struct Group
{
    CharState chr;
    Dest dest = Dest::Text;
    int ucSkip = 1;
};

struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0; // twips
    int sl = 0;      // line spacing: twips at least (> 0), exactly (< 0), or 240ths of a line
    bool slmult = false;
    QList<QTextOption::Tab> tabs;                 // positions in twips until applied
    QTextOption::TabType pendingTabType = QTextOption::LeftTab;
    bool bullet = false;
};

struct Picture
{
    richtext::PictureKind kind = richtext::PictureKind::Png;
    bool known = false;
    int mode = 0;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    int nibble = -1;
};

class RtfReader
{
public:
    RtfReader(const QByteArray &rtf, QTextDocument &doc) : m_in(rtf), m_doc(doc) {}
    void read();

private:
    // ---- tokens
    bool atEnd() const { return m_pos >= m_in.size(); }
    [[noreturn]] void fail(const QString &what, qsizetype offset) const
    {
        throw ERtfError(QStringLiteral("RTF %1 at byte %2").arg(what).arg(offset));
    }
    void controlWord();
    void controlSymbol(char c);
    void openGroup(qsizetype offset);
    bool closeGroup(); // false when the outermost group closed
    void textByte(char c);

    // ---- destinations
    void word(const QByteArray &w, bool hasParam, int param);
    void fontTableWord(const QByteArray &w, int param);
    void pictWord(const QByteArray &w, bool hasParam, int param);
    void paragraphEnd();
    void appendText(const QString &text);
    void appendChar(QChar c) { appendText(QString(c)); }
    void flushBytes();
    void flushText();
    void finishFontName();
    void finishPicture();

    QStringDecoder &decoderFor(const QString &codePage);
    QString codePageOfFont(int font) const;
    /// The font of text in `chr`: the East Asian font in a double-byte run that names one the
    /// table has, else the run's font.
    int textFont(const CharState &chr) const;
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;
    Group &top() { return m_groups.back(); }
    /// The characters after a \u escape are its fallback for readers without Unicode.
    bool skipping() { return top().dest == Dest::Text || top().dest == Dest::FontTable; }

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QTextDocument &m_doc;
    QTextCursor m_cursor;

    std::vector<Group> m_groups;
    int m_skipChars = 0; // characters still to skip after a \u escape

    QString m_docCodePage = AnsiCodec::current().name();
    int m_defaultFont = 0;
    std::map<int, RtfFont> m_fonts;
    int m_fontEntry = -1;   // font number being read in the font table
    QByteArray m_fontBytes; // its name's bytes so far
    QString m_fontName;
    QList<QColor> m_colors; // the table's first entry, index 0, is the automatic colour
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;
    ParaState m_para;
    bool m_pendingBreak = false;
    bool m_wroteAnything = false;
    Picture m_pict;
    int m_pictDepth = 0;

    QByteArray m_bytes;  // code-page bytes waiting to be decoded together (double-byte pairs)
    QString m_text;      // decoded text waiting to be inserted in the current character format
    std::map<QString, std::unique_ptr<QStringDecoder>> m_decoders;
};

void RtfReader::read()
{
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    m_groups.push_back(Group{});
    // The outermost group is the document; text outside it is not RTF.
    while (!atEnd() && m_in[m_pos] != '{')
        ++m_pos;
    if (atEnd())
        fail(QStringLiteral("has no opening brace"), 0);
    ++m_pos;
    bool open = true;
    while (open && !atEnd()) {
        const qsizetype offset = m_pos;
        const char c = m_in[m_pos++];
        switch (c) {
        case '{':
            openGroup(offset);
            break;
        case '}':
            open = closeGroup();
            break;
        case '\\':
            if (atEnd())
                break;
            if (std::isalpha(uchar(m_in[m_pos])))
                controlWord();
            else
                controlSymbol(m_in[m_pos++]);
            break;
        case '\r':
        case '\n':
            break;
        default:
            textByte(c);
        }
    }
    // Missing closing braces: what was read so far is the best reading of a cut-off text.
    flushText();
    if (m_pictDepth > 0)
        finishPicture();
    if (m_wroteAnything && !m_pendingBreak) {
        m_cursor.setBlockFormat(blockFormat());
        m_cursor.setBlockCharFormat(charFormat());
    }
}

void RtfReader::openGroup(qsizetype offset)
{
    if (int(m_groups.size()) >= kMaxDepth)
        fail(QStringLiteral("groups nested deeper than %1").arg(kMaxDepth), offset);
    flushText();
    m_skipChars = 0;
    m_groups.push_back(m_groups.back());
}

bool RtfReader::closeGroup()
{
    flushText();
    m_skipChars = 0;
    const Dest closing = top().dest;
    if (closing == Dest::FontTable)
        finishFontName();
    if (closing == Dest::Pict && int(m_groups.size()) == m_pictDepth)
        finishPicture();
    // The document's own group closing ends the text.
    if (m_groups.size() <= 1)
        return false;
    m_groups.pop_back();
    return true;
}

void RtfReader::controlWord()
{
    const qsizetype offset = m_pos - 1;
    const qsizetype start = m_pos;
    while (!atEnd() && std::isalpha(uchar(m_in[m_pos])))
        ++m_pos;
    if (m_pos - start > kMaxWordLength)
        fail(QStringLiteral("control word longer than %1 letters").arg(kMaxWordLength), offset);
    const QByteArray w = m_in.mid(start, m_pos - start);
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    if (!atEnd() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && std::isdigit(uchar(m_in[m_pos + 1]))) {
        negative = true;
        ++m_pos;
    }
    int digits = 0;
    while (!atEnd() && std::isdigit(uchar(m_in[m_pos]))) {
        hasParam = true;
        if (++digits <= kMaxParamDigits)
            value = value * 10 + (m_in[m_pos] - '0');
        ++m_pos;
    }
    if (!atEnd() && m_in[m_pos] == ' ')
        ++m_pos;
    value = std::clamp<qint64>(negative ? -value : value, INT32_MIN, INT32_MAX);

    if (w == "bin") {
        // Binary data follows the word directly: its length must be checked before it is taken.
        const qint64 count = std::max<qint64>(0, value);
        if (count > m_in.size() - m_pos)
            fail(QStringLiteral("\\bin count %1 exceeds the %2 bytes left").arg(count).arg(m_in.size() - m_pos), offset);
        if (top().dest == Dest::Pict)
            m_pict.data += m_in.mid(m_pos, count);
        m_pos += count;
        return;
    }
    if (m_skipChars > 0 && skipping()) {
        --m_skipChars;
        return;
    }
    word(w, hasParam, int(value));
}

void RtfReader::controlSymbol(char c)
{
    switch (c) {
    case '\'': {
        int byte = 0;
        for (int i = 0; i < 2; ++i) {
            const int d = atEnd() ? -1 : QByteArray("0123456789abcdef").indexOf(char(std::tolower(uchar(m_in[m_pos]))));
            if (d < 0)
                return; // a cut escape names no byte
            byte = byte * 16 + d;
            ++m_pos;
        }
        if (m_skipChars > 0 && skipping()) {
            --m_skipChars;
            return;
        }
        if (top().dest == Dest::Text) {
            m_bytes.append(char(byte));
        } else if (top().dest == Dest::FontTable) {
            m_fontBytes.append(char(byte));
        }
        return;
    }
    case '*':
        // An optional destination: kept only when the next word names one we read.
        m_groups.back().dest = top().dest == Dest::Text ? Dest::Skip : top().dest;
        if (top().dest == Dest::Skip) {
            // Peek at the destination's name.
            qsizetype p = m_pos;
            while (p < m_in.size() && (m_in[p] == ' ' || m_in[p] == '\r' || m_in[p] == '\n'))
                ++p;
            if (p < m_in.size() && m_in[p] == '\\') {
                qsizetype e = p + 1;
                while (e < m_in.size() && std::isalpha(uchar(m_in[e])))
                    ++e;
                const QByteArray name = m_in.mid(p + 1, e - p - 1);
                if (name == "shppict")
                    top().dest = Dest::Text;
                else if (name == "pn")
                    top().dest = Dest::Bullet;
            }
        }
        return;
    case '\\':
    case '{':
    case '}':
        textByte(c);
        return;
    case '~':
        if (top().dest == Dest::Text)
            appendChar(QChar(0x00A0));
        return;
    case '_':
        if (top().dest == Dest::Text)
            appendChar(QChar(0x2011));
        return;
    case '-':
        if (top().dest == Dest::Text)
            appendChar(QChar(0x00AD));
        return;
    case '\r':
    case '\n':
        word("par", false, 0);
        return;
    case '\t':
        word("tab", false, 0);
        return;
    default:
        return; // \| \: and others: index and formula marks, nothing to show
    }
}

void RtfReader::textByte(char c)
{
    switch (top().dest) {
    case Dest::Text:
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        if (c == '\t') {
            appendChar(QLatin1Char('\t'));
            return;
        }
        m_bytes.append(c);
        return;
    case Dest::FontTable:
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        if (c == ';')
            finishFontName();
        else
            m_fontBytes.append(c);
        return;
    case Dest::ColorTable:
        if (c == ';') {
            m_colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
        }
        return;
    case Dest::Pict: {
        const int d = QByteArray("0123456789abcdef").indexOf(char(std::tolower(uchar(c))));
        if (d < 0)
            return;
        if (m_pict.nibble < 0) {
            m_pict.nibble = d;
        } else {
            m_pict.data.append(char(m_pict.nibble * 16 + d));
            m_pict.nibble = -1;
        }
        return;
    }
    case Dest::Bullet:
    case Dest::Skip:
        return;
    }
}

void RtfReader::word(const QByteArray &w, bool hasParam, int param)
{
    Group &g = top();
    const int on = hasParam ? param : 1;
    if (g.dest == Dest::Skip)
        return;
    if (g.dest == Dest::FontTable) {
        fontTableWord(w, param);
        return;
    }
    if (g.dest == Dest::ColorTable) {
        if (w == "red")
            m_red = std::clamp(param, 0, 255), m_colorGiven = true;
        else if (w == "green")
            m_green = std::clamp(param, 0, 255), m_colorGiven = true;
        else if (w == "blue")
            m_blue = std::clamp(param, 0, 255), m_colorGiven = true;
        return;
    }
    if (g.dest == Dest::Pict) {
        pictWord(w, hasParam, param);
        return;
    }
    if (g.dest == Dest::Bullet) {
        if (w == "pnlvlblt")
            m_para.bullet = true;
        else if (w == "pntxtb" || w == "pntxta")
            g.dest = Dest::Skip;
        return;
    }

    // Destinations that start here.
    static const char *const skipped[] = {"info", "stylesheet", "header", "footer", "headerl", "headerr",
                                          "headerf", "footerl", "footerr", "footerf", "pntext", "fldinst",
                                          "footnote", "annotation", "listtable", "listoverridetable",
                                          "revtbl", "rsidtbl", "xmlnstbl", "nonshppict", "objdata",
                                          "themedata", "colorschememapping", "latentstyles", "datastore",
                                          "filetbl", "generator", "txe", "xe", "tc", "pgdsctbl"};
    if (w == "fonttbl") {
        flushText();
        g.dest = Dest::FontTable;
        m_fontEntry = -1;
        return;
    }
    if (w == "colortbl") {
        flushText();
        g.dest = Dest::ColorTable;
        return;
    }
    if (w == "pict") {
        flushText();
        g.dest = Dest::Pict;
        m_pict = Picture{};
        m_pictDepth = int(m_groups.size());
        return;
    }
    for (const char *s : skipped) {
        if (w == s) {
            flushBytes();
            g.dest = Dest::Skip;
            return;
        }
    }
    if (w == "pn") {
        g.dest = Dest::Bullet;
        return;
    }

    // Document settings.
    if (w == "rtf")
        return;
    if (w == "ansicpg") {
        const QString name = codePageName(param);
        if (!name.isEmpty())
            m_docCodePage = name;
        return;
    }
    if (w == "deff") {
        m_defaultFont = param;
        return;
    }
    if (w == "uc") {
        g.ucSkip = std::clamp(param, 0, 8);
        return;
    }
    if (w == "u") {
        flushBytes();
        int code = param < 0 ? param + 65536 : param;
        if (code < 0 || code > 0xFFFF)
            code = 0xFFFD;
        m_text.append(QChar(char16_t(code)));
        m_skipChars = g.ucSkip;
        return;
    }

    // Character formatting: a change ends the text run waiting in the old format.
    CharState c = g.chr;
    // Associated properties. After \dbch they format the double-byte (Chinese) text that
    // follows: word processors such as LibreOffice write the bold and size of Chinese text only
    // this way (\dbch\afs40\ab). In other runs they belong to right-to-left and complex
    // scripts, which these texts do not hold, and are left out.
    const bool eastAsian = c.run == RunType::DoubleByte;
    if (w == "loch")
        c.run = RunType::LowAnsi;
    else if (w == "hich")
        c.run = RunType::HighAnsi;
    else if (w == "dbch")
        c.run = RunType::DoubleByte;
    else if (w == "rtlch")
        c.run = RunType::RightToLeft;
    else if (w == "ltrch") {
        if (c.run == RunType::RightToLeft)
            c.run = RunType::None;
    } else if (w == "af") {
        if (eastAsian)
            c.eastAsianFont = param;
    } else if (w == "afs") {
        if (eastAsian)
            c.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : 24;
    } else if (w == "ab") {
        if (eastAsian)
            c.bold = on != 0;
    } else if (w == "ai") {
        if (eastAsian)
            c.italic = on != 0;
    } else if (w == "plain")
        c = CharState{};
    else if (w == "f")
        c.font = param;
    else if (w == "fs")
        c.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : 24;
    else if (w == "b")
        c.bold = on != 0;
    else if (w == "i")
        c.italic = on != 0;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" || w == "ulwave")
        c.underline = on != 0;
    else if (w == "ulnone")
        c.underline = false;
    else if (w == "strike" || w == "striked")
        c.strike = on != 0;
    else if (w == "cf")
        c.color = param;
    else if (w == "highlight" || w == "cb" || w == "chcbpat")
        c.highlight = param;
    else if (w == "super")
        c.vertical = on ? 1 : 0;
    else if (w == "sub")
        c.vertical = on ? -1 : 0;
    else if (w == "nosupersub")
        c.vertical = 0;
    else if (w == "v")
        c.hidden = on != 0;
    if (!(c == g.chr)) {
        flushText();
        g.chr = c;
        return;
    }

    // Paragraph formatting.
    if (w == "pard") {
        m_para = ParaState{};
    } else if (w == "ql") {
        m_para.alignment = Qt::AlignLeft;
    } else if (w == "qr") {
        m_para.alignment = Qt::AlignRight;
    } else if (w == "qc") {
        m_para.alignment = Qt::AlignHCenter;
    } else if (w == "qj" || w == "qd") {
        m_para.alignment = Qt::AlignJustify;
    } else if (w == "li") {
        m_para.li = param;
    } else if (w == "ri") {
        m_para.ri = param;
    } else if (w == "fi") {
        m_para.fi = param;
    } else if (w == "sb") {
        m_para.sb = std::max(0, param);
    } else if (w == "sa") {
        m_para.sa = std::max(0, param);
    } else if (w == "sl") {
        m_para.sl = std::clamp(param, -31680, 31680); // at most 22 inches
    } else if (w == "slmult") {
        m_para.slmult = on != 0;
    } else if (w == "tqr") {
        m_para.pendingTabType = QTextOption::RightTab;
    } else if (w == "tqc") {
        m_para.pendingTabType = QTextOption::CenterTab;
    } else if (w == "tqdec") {
        m_para.pendingTabType = QTextOption::DelimiterTab;
    } else if (w == "tx" || w == "tb") {
        if (m_para.tabs.size() < 64 && param > 0) {
            QTextOption::Tab t(param, m_para.pendingTabType);
            if (t.type == QTextOption::DelimiterTab)
                t.delimiter = QLatin1Char('.');
            m_para.tabs.append(t);
        }
        m_para.pendingTabType = QTextOption::LeftTab;
    }
    // Special characters and breaks.
    else if (w == "par" || w == "sect" || w == "page" || w == "row") {
        paragraphEnd();
    } else if (w == "cell" || w == "nestcell") {
        // Tables are read as their text: a tab between cells, a paragraph per row.
        appendChar(QLatin1Char('\t'));
    } else if (w == "line") {
        appendChar(QChar::LineSeparator);
    } else if (w == "tab") {
        appendChar(QLatin1Char('\t'));
    } else if (w == "emdash") {
        appendChar(QChar(0x2014));
    } else if (w == "endash") {
        appendChar(QChar(0x2013));
    } else if (w == "bullet") {
        appendChar(QChar(0x2022));
    } else if (w == "lquote") {
        appendChar(QChar(0x2018));
    } else if (w == "rquote") {
        appendChar(QChar(0x2019));
    } else if (w == "ldblquote") {
        appendChar(QChar(0x201C));
    } else if (w == "rdblquote") {
        appendChar(QChar(0x201D));
    }
}

void RtfReader::fontTableWord(const QByteArray &w, int param)
{
    if (w == "f") {
        finishFontName();
        m_fontEntry = param;
        m_fonts[param] = RtfFont{};
    } else if (w == "fcharset") {
        if (m_fontEntry >= 0)
            m_fonts[m_fontEntry].charset = param;
    } else if (w == "u") {
        m_fontName += decoderFor(codePageOfFont(m_fontEntry)).decode(m_fontBytes);
        m_fontBytes.clear();
        m_fontName.append(QChar(char16_t(param < 0 ? param + 65536 : param)));
        m_skipChars = top().ucSkip;
    } else if (w == "panose" || w == "falt" || w == "fname") {
        top().dest = Dest::Skip;
    }
}

void RtfReader::finishFontName()
{
    if (m_fontEntry < 0) {
        m_fontBytes.clear();
        m_fontName.clear();
        return;
    }
    RtfFont &f = m_fonts[m_fontEntry];
    m_fontName += decoderFor(codePageOfFont(m_fontEntry)).decode(m_fontBytes);
    m_fontBytes.clear();
    if (f.name.isEmpty()) {
        // A font name is a name: no control characters, no halves of characters.
        sanitize(m_fontName);
        f.name = m_fontName.simplified();
    }
    m_fontName.clear();
    m_fontEntry = -1;
}

void RtfReader::pictWord(const QByteArray &w, bool hasParam, int param)
{
    using richtext::PictureKind;
    const auto kind = [this](PictureKind k) {
        m_pict.kind = k;
        m_pict.known = true;
    };
    if (w == "pngblip")
        kind(PictureKind::Png);
    else if (w == "jpegblip")
        kind(PictureKind::Jpeg);
    else if (w == "emfblip")
        kind(PictureKind::Emf);
    else if (w == "wmetafile")
        kind(PictureKind::Wmf), m_pict.mode = param;
    else if (w == "dibitmap")
        kind(PictureKind::Dib), m_pict.mode = param;
    else if (w == "wbitmap")
        kind(PictureKind::Bitmap), m_pict.mode = param;
    else if (w == "picw")
        m_pict.picw = param;
    else if (w == "pich")
        m_pict.pich = param;
    else if (w == "picwgoal")
        m_pict.goalw = param;
    else if (w == "pichgoal")
        m_pict.goalh = param;
    else if (w == "picscalex" && hasParam)
        m_pict.scalex = param;
    else if (w == "picscaley" && hasParam)
        m_pict.scaley = param;
    else if (w == "picprop" || w == "blipuid")
        top().dest = Dest::Skip;
}

void RtfReader::finishPicture()
{
    m_pictDepth = 0;
    if (!m_pict.known || m_pict.data.isEmpty())
        return;
    using namespace richtext;
    // The size it shows at, in twips: the goal size when given, else the picture's own size
    // (pixels at the screen resolution for bitmaps, hundredths of a millimetre for metafiles).
    const bool metafile = m_pict.kind == PictureKind::Emf || m_pict.kind == PictureKind::Wmf;
    const auto twips = [metafile](int own) { return metafile ? mulDiv(own, 1440, 2540) : own * 15; };
    int gw = m_pict.goalw > 0 ? m_pict.goalw : twips(m_pict.picw);
    int gh = m_pict.goalh > 0 ? m_pict.goalh : twips(m_pict.pich);
    if ((gw <= 0 || gh <= 0) && !metafile) {
        // No size given: a PNG or JPEG knows its own, shown at the screen resolution.
        QBuffer buffer(&m_pict.data);
        const QSize size = QImageReader(&buffer).size();
        if (size.isValid()) {
            gw = size.width() * 15;
            gh = size.height() * 15;
        }
    }
    QTextCharFormat f = charFormat();
    f.setObjectType(PictureObjectType);
    f.setProperty(PictureDataProperty, m_pict.data);
    f.setProperty(PictureKindProperty, int(m_pict.kind));
    f.setProperty(PictureModeProperty, m_pict.mode);
    f.setProperty(PictureWidthProperty, m_pict.picw);
    f.setProperty(PictureHeightProperty, m_pict.pich);
    f.setProperty(PictureGoalWidthProperty, int(std::clamp<qint64>(qint64(gw) * std::clamp(m_pict.scalex, 1, 1000) / 100, 0, 1 << 24)));
    f.setProperty(PictureGoalHeightProperty, int(std::clamp<qint64>(qint64(gh) * std::clamp(m_pict.scaley, 1, 1000) / 100, 0, 1 << 24)));
    flushText();
    if (m_pendingBreak) {
        m_cursor.insertBlock();
        m_pendingBreak = false;
    }
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
    m_wroteAnything = true;
    m_pict = Picture{};
}

void RtfReader::paragraphEnd()
{
    flushText();
    if (m_pendingBreak)
        m_cursor.insertBlock();
    m_cursor.setBlockFormat(blockFormat());
    // The paragraph mark keeps the formatting in force at \par: an empty paragraph is as high
    // as its mark's font.
    m_cursor.setBlockCharFormat(charFormat());
    m_pendingBreak = true;
    m_wroteAnything = true;
}

void RtfReader::appendText(const QString &text)
{
    if (top().dest != Dest::Text)
        return;
    flushBytes();
    m_text += text;
}

QStringDecoder &RtfReader::decoderFor(const QString &codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        auto d = std::make_unique<QStringDecoder>(codePage.toLatin1().constData());
        if (!d->isValid())
            d = std::make_unique<QStringDecoder>(QStringDecoder::Latin1);
        it = m_decoders.emplace(codePage, std::move(d)).first;
    }
    it->second->resetState();
    return *it->second;
}

int RtfReader::textFont(const CharState &chr) const
{
    if (chr.run == RunType::DoubleByte && chr.eastAsianFont >= 0 && m_fonts.count(chr.eastAsianFont))
        return chr.eastAsianFont;
    return chr.font;
}

QString RtfReader::codePageOfFont(int font) const
{
    const auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
    if (it == m_fonts.end() || it->second.charset < 0)
        return m_docCodePage;
    // A symbol font's bytes are its glyph numbers; kept as Latin-1 so they write back unchanged.
    if (it->second.charset == 2)
        return QStringLiteral("ISO-8859-1");
    const QString name = rtfCharsetCodePage(it->second.charset);
    return name.isEmpty() ? m_docCodePage : name; // a character set nobody knows: the document's
}

// Code-page bytes wait until something other than text comes, so that both bytes of a double-byte
// character decode together even when they arrive as two escapes.
void RtfReader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QByteArray bytes = std::exchange(m_bytes, {});
    if (top().dest != Dest::Text)
        return;
    m_text += decoderFor(codePageOfFont(textFont(top().chr))).decode(bytes);
}

void RtfReader::flushText()
{
    flushBytes();
    if (m_text.isEmpty())
        return;
    QString text = std::exchange(m_text, {});
    if (top().chr.hidden)
        return;
    sanitize(text);
    if (m_pendingBreak) {
        m_cursor.insertBlock();
        m_pendingBreak = false;
    }
    m_cursor.insertText(text, charFormat());
    m_wroteAnything = true;
}

QTextCharFormat RtfReader::charFormat() const
{
    const CharState &c = m_groups.back().chr;
    QTextCharFormat f;
    const int number = textFont(c);
    const int fontNumber = number < 0 ? m_defaultFont : number;
    const auto font = m_fonts.find(fontNumber);
    if (font != m_fonts.end() && !font->second.name.isEmpty()) {
        f.setFontFamilies(richtext::fontFamilies(font->second.name));
        if (font->second.charset >= 0)
            f.setProperty(richtext::CharsetProperty, font->second.charset);
    }
    f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    if (c.color > 0 && c.color < m_colors.size() && m_colors[c.color].isValid())
        f.setForeground(m_colors[c.color]);
    if (c.highlight > 0 && c.highlight < m_colors.size() && m_colors[c.highlight].isValid())
        f.setBackground(m_colors[c.highlight]);
    if (c.vertical)
        f.setVerticalAlignment(c.vertical > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    return f;
}

QTextBlockFormat RtfReader::blockFormat() const
{
    QTextBlockFormat b;
    b.setAlignment(m_para.alignment);
    b.setLeftMargin(m_para.li / 15.0);
    b.setRightMargin(m_para.ri / 15.0);
    b.setTextIndent(m_para.fi / 15.0);
    b.setTopMargin(m_para.sb / 15.0);
    b.setBottomMargin(m_para.sa / 15.0);
    if (!m_para.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs = m_para.tabs;
        for (QTextOption::Tab &t : tabs)
            t.position /= 15.0;
        b.setTabPositions(tabs);
    }
    if (m_para.bullet)
        b.setProperty(richtext::BulletProperty, true);
    if (m_para.sl > 0 && m_para.slmult)
        b.setLineHeight(m_para.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (m_para.sl > 0)
        b.setLineHeight(m_para.sl / 15.0, QTextBlockFormat::MinimumHeight);
    else if (m_para.sl < 0)
        b.setLineHeight(-m_para.sl / 15.0, QTextBlockFormat::FixedHeight);
    return b;
}

} // namespace

QString rtfCharsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return QStringLiteral("windows-1252");
    case 77:
        return QStringLiteral("macintosh");
    case 128:
        return QStringLiteral("Shift_JIS");
    case 129:
        return QStringLiteral("windows-949");
    case 134:
        return QStringLiteral("GBK");
    case 136:
        return QStringLiteral("Big5");
    case 161:
        return QStringLiteral("windows-1253");
    case 162:
        return QStringLiteral("windows-1254");
    case 163:
        return QStringLiteral("windows-1258");
    case 177:
        return QStringLiteral("windows-1255");
    case 178:
        return QStringLiteral("windows-1256");
    case 186:
        return QStringLiteral("windows-1257");
    case 204:
        return QStringLiteral("windows-1251");
    case 222:
        return QStringLiteral("windows-874");
    case 238:
        return QStringLiteral("windows-1250");
    case 255:
        return QStringLiteral("IBM437");
    default:
        return {};
    }
}

QString richtext::fontName(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return format.property(QTextFormat::FontFamily).toString();
}

QStringList richtext::fontFamilies(const QString &name)
{
    const QString mapped = mapFontFamily(name);
    return mapped == name ? QStringList{name} : QStringList{name, mapped};
}

QTextCharFormat richtext::defaultCharFormat()
{
    QTextCharFormat f;
    f.setFontFamilies(fontFamilies(QStringLiteral("Arial")));
    f.setFontPointSize(12);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    return f;
}

bool isRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

void readPlainText(QString text, QTextDocument &document)
{
    document.clear();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    sanitize(text, true);
    // The text gets the face and size the writer gives it, as the RTF reader would: without them
    // it would take the document's default font here and Arial 12 once written and read back.
    const QTextCharFormat format = richtext::defaultCharFormat();
    QTextCursor cursor(&document);
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
}

void readRtf(const QByteArray &rtf, QTextDocument &document)
{
    if (!isRtf(rtf)) {
        // Plain text, as pasted or typed into a memo.
        readPlainText(AnsiCodec::current().decode(rtf), document);
        return;
    }
    try {
        RtfReader(rtf, document).read();
    } catch (...) {
        document.clear();
        throw;
    }
}

} // namespace vcl

// platform/vcl/RtfWriter.cpp
// A QTextDocument as RTF in the form the platform's rich edit control writes it, so that a
// template saved here opens in the word processors there with the same text and formatting.
#include "platform/vcl/Rtf.h"
#include "platform/vcl/AnsiCodec.h"

#include <QBuffer>
#include <QImage>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>
#include <map>
#include <memory>

namespace vcl {

namespace {

// One row serves both uses of a code page: ansicpg goes into the document header, and charset
// becomes the \fcharset number of a font whose format has no charset property.
struct CodePageCharset
{
    const char *codePage;
    int ansicpg;
    int charset;
};
// The program's code page as the document's \ansicpg and as the character set of fonts that
// name none.
constexpr CodePageCharset kCodePageCharsets[] = {
    {"GBK", 936, 134},          {"CP936", 936, 134},        {"GB2312", 936, 134},       {"GB18030", 936, 134},
    {"Big5", 950, 136},         {"Shift_JIS", 932, 128},    {"windows-949", 949, 129},  {"CP949", 949, 129},
    {"windows-1250", 1250, 238}, {"windows-1251", 1251, 204}, {"windows-1252", 1252, 0}, {"windows-1253", 1253, 161},
    {"windows-1254", 1254, 162}, {"windows-1255", 1255, 177}, {"windows-1256", 1256, 178}, {"windows-1257", 1257, 186},
    {"windows-1258", 1258, 163}, {"windows-874", 874, 222},
};

// Looks the codec's name up without regard to case and returns a reference into the static table,
// so the writer can keep that reference for its whole life.
const CodePageCharset &programCodePage()
{
    const QString name = AnsiCodec::current().name();
    for (const CodePageCharset &c : kCodePageCharsets)
        if (name.compare(QLatin1String(c.codePage), Qt::CaseInsensitive) == 0)
            return c;
    // The fallback is picked by position, so a row added or removed above windows-1252 means this
    // index has to change too.
    return kCodePageCharsets[10]; // windows-1252
}

// Converts a Qt length to twips, counting 96 units to the inch: 1440 / 96 = 15, so a margin of 40
// becomes 600. Halves round away from zero.
int twips(qreal qtUnits) { return int(std::lround(qtUnits * 15.0)); }

// A face used with two character sets needs two font table entries, because a reader decodes \'hh
// bytes by the charset of the current font. That is why the charset is part of the ordering.
struct FontKey
{
    QString name;
    int charset;
    bool operator<(const FontKey &o) const { return std::tie(name, charset) < std::tie(o.name, o.charset); }
};

// The character formatting last written to the output. Font and size start at -1, which no real
// run has, so the first run states both; the other fields start at the reader's own defaults and
// cost nothing until they change.
struct RunState
{
    int font = -1;
    int halfPoints = -1;
    bool bold = false, italic = false, underline = false, strike = false;
    // Colour and highlight are colour table indexes with 0 for automatic; vertical is 1 for
    // superscript, -1 for subscript and 0 for the baseline.
    int color = 0, highlight = 0, vertical = 0;
};

class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &doc) : m_doc(doc), m_program(programCodePage()) {}
    QByteArray write();

private:
    FontKey fontOf(const QTextCharFormat &f) const;
    int colorIndex(const QColor &c);
    void collect();
    void writeParagraph(const QTextBlockFormat &b);
    void writeRun(const QTextCharFormat &f, const QString &text);
    void writeText(const QString &text, int charset);
    void writePicture(const QTextCharFormat &f);
    void writeImage(const QTextImageFormat &f);
    // Encoder and decoder for the same code page, kept together so that writeText can check a
    // character by a round trip.
    struct Converter
    {
        QStringEncoder encoder;
        QStringDecoder decoder;
    };
    Converter &converterFor(int charset);
    // Leaves the control word open instead of adding a space: whether a delimiter is needed
    // depends on what follows. Bold followed by "old" must become "\b old", since "\bold" would
    // read as one word.
    void word(const char *w) { m_out += w; m_needSpace = true; }
    void word(const char *w, int n) { m_out += w + QByteArray::number(n); m_needSpace = true; }
    // Closes a pending control word with a space unless the next byte ends it by itself, as a
    // backslash or brace does. The reader swallows that one space, so text starting with a space
    // rightly ends up with two.
    void raw(const QByteArray &bytes)
    {
        if (m_needSpace && !bytes.isEmpty() && bytes[0] != '\\' && bytes[0] != '{' && bytes[0] != '}')
            m_out += ' ';
        m_needSpace = false;
        m_out += bytes;
    }

    const QTextDocument &m_doc;
    const CodePageCharset &m_program;
    // Maps a font to its position in m_fontList, which is the number used after \f; the two
    // containers must grow together.
    std::map<FontKey, int> m_fonts;
    QList<FontKey> m_fontList;
    QList<QColor> m_colors; // index 0 the automatic colour, not listed
    QByteArray m_out;
    // True while the output ends in a control word without its delimiter. Code that appends to
    // m_out directly has to begin with a character that ends the word, and must then set this flag
    // to match what it wrote.
    bool m_needSpace = false;
    RunState m_run;
    std::map<int, std::unique_ptr<Converter>> m_converters;
};

// Both collect and writeRun get their keys here, so a format gives the same key in both passes and
// the later lookup finds it.
FontKey RtfWriter::fontOf(const QTextCharFormat &f) const
{
    // Text typed without a font named gets the rich edit's default face.
    QString name = richtext::fontName(f);
    if (name.isEmpty())
        name = richtext::fontName(richtext::defaultCharFormat());
    const int charset = f.hasProperty(richtext::CharsetProperty) ? f.intProperty(richtext::CharsetProperty) : m_program.charset;
    return {name, charset};
}

// Finds or adds a colour and returns its one-based index, as entry 0 is the automatic colour. The
// comparison uses rgb(), which ignores alpha, so colours differing just in transparency share an
// entry.
int RtfWriter::colorIndex(const QColor &c)
{
    const QColor rgb = c.toRgb();
    for (qsizetype i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == rgb.rgb())
            return int(i) + 1;
    m_colors.append(rgb);
    return int(m_colors.size());
}

// First pass over the document. The font and colour tables stand ahead of the text in RTF, so
// whatever writeRun will refer to has to be registered before the header is written.
void RtfWriter::collect()
{
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        const auto add = [this](const QTextCharFormat &f) {
            const FontKey k = fontOf(f);
            // The index is taken before the append, so it equals the position the new key gets; a
            // known key leaves both containers alone.
            if (m_fonts.emplace(k, int(m_fontList.size())).second)
                m_fontList.append(k);
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                colorIndex(f.foreground().color());
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                colorIndex(f.background().color());
        };
        // A length of 1 is the block separator alone: there are no fragments to visit, so the
        // block's own character format is registered.
        if (b.length() == 1)
            add(b.charFormat()); // an empty paragraph's mark carries its size
        for (auto it = b.begin(); !it.atEnd(); ++it)
            add(it.fragment().charFormat());
    }
}

// Collects, then writes header, tables and paragraphs in that order. Output and run state build up
// in the members, so an object is good for one call.
QByteArray RtfWriter::write()
{
    collect();
    m_out += "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(m_program.ansicpg) + "\\deff0\\deflang1033\\deflangfe2052";
    m_out += "{\\fonttbl";
    for (qsizetype i = 0; i < m_fontList.size(); ++i) {
        const FontKey &k = m_fontList[i];
        m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(k.charset) + ' ';
        // The space after \fcharset was written by hand; a pending flag would add a second one,
        // which would become part of the font name.
        m_needSpace = false;
        writeText(k.name, k.charset);
        m_out += ";}";
    }
    m_out += "}\r\n";
    if (!m_colors.isEmpty()) {
        // The lone semicolon is the empty entry 0. With red as the first colour the table reads
        // "{\colortbl ;\red255\green0\blue0;}" and red text uses \cf1.
        m_out += "{\\colortbl ;";
        for (const QColor &c : m_colors)
            m_out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                     QByteArray::number(c.blue()) + ';';
        m_out += "}\r\n";
    }
    m_out += "\\viewkind4\\uc1";
    m_needSpace = true;
    bool first = true;
    QTextBlockFormat previous;
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // Paragraph properties carry over \par in RTF, so they are restated just when the block
        // format differs from the one before.
        if (first || bf != previous)
            writeParagraph(bf);
        first = false;
        previous = bf;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            writeRun(frag.charFormat(), frag.text());
        }
        // With empty text this writes the formatting changes alone, so the paragraph mark gets its
        // font and size.
        if (b.length() == 1)
            writeRun(b.charFormat(), QString());
        // Every paragraph ends in a mark, the last one too, as the rich edit writes its text.
        word("\\par");
        m_out += "\r\n";
        // The line break already ends \par and readers ignore it, so no space is owed.
        m_needSpace = false;
    }
    m_out += "}\r\n";
    return m_out;
}

// \pard resets the paragraph to its defaults, which is why left alignment and zero indents or
// spacings can be left out below.
void RtfWriter::writeParagraph(const QTextBlockFormat &b)
{
    word("\\pard");
    if (b.property(richtext::BulletProperty).toBool()) {
        // The \pntext group is plain bullet text for readers without \pn support; \* lets those
        // readers skip the second group. The closing brace leaves no delimiter pending.
        m_out += "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";
        m_needSpace = false;
    }
    const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        word("\\qc");
    else if (a & Qt::AlignRight)
        word("\\qr");
    else if (a & Qt::AlignJustify)
        word("\\qj");
    if (const int fi = twips(b.textIndent()))
        word("\\fi", fi);
    if (const int li = twips(b.leftMargin()))
        word("\\li", li);
    if (const int ri = twips(b.rightMargin()))
        word("\\ri", ri);
    if (const int sb = twips(b.topMargin()))
        word("\\sb", sb);
    if (const int sa = twips(b.bottomMargin()))
        word("\\sa", sa);
    switch (b.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Proportional spacing counts 240 as a single line: 150 percent gives \sl360 with
        // \slmult1, while 100 percent gives 240 and is left out as the default.
        if (const int sl = int(std::lround(b.lineHeight() * 240.0 / 100.0)); sl > 0 && sl != 240)
            word("\\sl", sl), word("\\slmult1");
        break;
    case QTextBlockFormat::MinimumHeight:
        if (const int sl = twips(b.lineHeight()); sl > 0)
            word("\\sl", sl), word("\\slmult0");
        break;
    case QTextBlockFormat::FixedHeight:
        if (const int sl = twips(b.lineHeight()); sl > 0)
            word("\\sl", -sl), word("\\slmult0");
        break;
    default:
        break;
    }
    // The kind of a tab has to come before the \tx it applies to; a left tab has no kind word.
    for (const QTextOption::Tab &t : b.tabPositions()) {
        if (t.type == QTextOption::RightTab)
            word("\\tqr");
        else if (t.type == QTextOption::CenterTab)
            word("\\tqc");
        else if (t.type == QTextOption::DelimiterTab)
            word("\\tqdec");
        word("\\tx", twips(t.position));
    }
    // Character formatting outlives \pard, so the runs go on from the state they left.
}

// Works out the full state the run needs, writes just the differences from m_run, then the
// content. Going from bold to plain of the same font, for example, costs a single \b0.
void RtfWriter::writeRun(const QTextCharFormat &f, const QString &text)
{
    RunState r;
    const FontKey key = fontOf(f);
    // at() throws for an unknown key, so any format passed here must have gone through collect
    // first.
    r.font = m_fonts.at(key);
    // \fs counts half points, so 10.5 pt is written as 21.
    r.halfPoints = int(std::lround((f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                            : richtext::defaultCharFormat().fontPointSize()) * 2));
    r.bold = f.fontWeight() >= QFont::DemiBold;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    r.color = f.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(f.foreground().color()) : 0;
    r.highlight = f.hasProperty(QTextFormat::BackgroundBrush) ? colorIndex(f.background().color()) : 0;
    r.vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                 : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                             : 0;
    if (r.font != m_run.font)
        word("\\f", r.font);
    if (r.halfPoints != m_run.halfPoints)
        word("\\fs", r.halfPoints);
    if (r.bold != m_run.bold)
        word(r.bold ? "\\b" : "\\b0");
    if (r.italic != m_run.italic)
        word(r.italic ? "\\i" : "\\i0");
    if (r.underline != m_run.underline)
        word(r.underline ? "\\ul" : "\\ulnone");
    if (r.strike != m_run.strike)
        word(r.strike ? "\\strike" : "\\strike0");
    if (r.color != m_run.color)
        word("\\cf", r.color);
    if (r.highlight != m_run.highlight)
        word("\\highlight", r.highlight);
    if (r.vertical != m_run.vertical)
        word(r.vertical > 0 ? "\\super" : r.vertical < 0 ? "\\sub" : "\\nosupersub");
    // Stored before the picture branches return, because the control words are already in the
    // output by then.
    m_run = r;

    if (f.objectType() == richtext::PictureObjectType) {
        // Each character of such a fragment stands for one object; neighbouring objects with equal
        // formats share a fragment, so the picture is written once per character.
        for (qsizetype i = 0; i < text.size(); ++i)
            writePicture(f);
        return;
    }
    if (f.isImageFormat()) {
        for (qsizetype i = 0; i < text.size(); ++i)
            writeImage(f.toImageFormat());
        return;
    }
    writeText(text, key.charset);
}

// Creates converters on first use and keeps them by charset. They are held by pointer, and the
// returned reference stays good while the writer lives.
RtfWriter::Converter &RtfWriter::converterFor(int charset)
{
    auto it = m_converters.find(charset);
    if (it == m_converters.end()) {
        // Charset 2 goes through Latin-1 so that codes up to 255 keep their value as a byte. A
        // charset without a code page name takes the program's, and a name the converter does not
        // support falls back to Latin-1.
        QString name = charset == 2 ? QStringLiteral("ISO-8859-1") : rtfCharsetCodePage(charset);
        if (name.isEmpty())
            name = AnsiCodec::current().name();
        auto c = std::make_unique<Converter>(Converter{QStringEncoder(name.toLatin1().constData()),
                                                       QStringDecoder(name.toLatin1().constData())});
        if (!c->encoder.isValid() || !c->decoder.isValid())
            c = std::make_unique<Converter>(Converter{QStringEncoder(QStringEncoder::Latin1), QStringDecoder(QStringDecoder::Latin1)});
        it = m_converters.emplace(charset, std::move(c)).first;
    }
    return *it->second;
}

void RtfWriter::writeText(const QString &text, int charset)
{
    Converter &conv = converterFor(charset);
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            raw(QByteArray("\\") + char(u));
        } else if (u == '\t') {
            word("\\tab");
        } else if (u == QChar::LineSeparator) {
            word("\\line");
        } else if (u >= 0x20 && u < 0x7F) {
            raw(QByteArray(1, char(u)));
        } else {
            // A surrogate pair is one character: it goes into \'hh or \u escapes together.
            const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            const QString ch = text.mid(i, n);
            // The encoder substitutes silently; only a character that decodes back is exact.
            conv.encoder.resetState();
            const QByteArray bytes = conv.encoder.encode(ch);
            conv.decoder.resetState();
            const bool exact = !conv.encoder.hasError() && !bytes.isEmpty() && QString(conv.decoder.decode(bytes)) == ch;
            if (exact) {
                QByteArray esc;
                for (char b : bytes)
                    esc += QByteArray("\\'") + hex[uchar(b) >> 4] + hex[uchar(b) & 15];
                raw(esc);
            } else {
                // Outside the font's character set: Unicode escapes with '?' for readers that
                // know only code pages.
                for (qsizetype k = 0; k < n; ++k) {
                    const int v = text[i + k].unicode();
                    raw("\\u" + QByteArray::number(v > 32767 ? v - 65536 : v) + '?');
                }
            }
            // Skips the low half of a pair; the loop's own step covers the first unit.
            i += n - 1;
        }
    }
}

// Writes one \pict group from the format's picture properties, with the stored bytes unchanged as
// hex. Appending directly is fine here, as the opening brace ends any pending control word.
void RtfWriter::writePicture(const QTextCharFormat &f)
{
    using namespace richtext;
    const QByteArray data = f.property(PictureDataProperty).toByteArray();
    const auto kind = PictureKind(f.intProperty(PictureKindProperty));
    const int mode = f.intProperty(PictureModeProperty);
    m_out += "{\\pict";
    switch (kind) {
    case PictureKind::Png:
        m_out += "\\pngblip";
        break;
    case PictureKind::Jpeg:
        m_out += "\\jpegblip";
        break;
    case PictureKind::Emf:
        m_out += "\\emfblip";
        break;
    case PictureKind::Wmf:
        m_out += "\\wmetafile" + QByteArray::number(mode);
        break;
    case PictureKind::Dib:
        m_out += "\\dibitmap" + QByteArray::number(mode);
        break;
    case PictureKind::Bitmap:
        m_out += "\\wbitmap" + QByteArray::number(mode);
        break;
    }
    m_out += "\\picw" + QByteArray::number(f.intProperty(PictureWidthProperty)) + "\\pich" +
             QByteArray::number(f.intProperty(PictureHeightProperty)) + "\\picwgoal" +
             QByteArray::number(f.intProperty(PictureGoalWidthProperty)) + "\\pichgoal" +
             QByteArray::number(f.intProperty(PictureGoalHeightProperty)) + "\r\n";
    const QByteArray hex = data.toHex();
    // 128 hex digits are 64 bytes of data per line; readers ignore the line breaks.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        m_out += hex.mid(i, 128) + "\r\n";
    m_out += '}';
    m_needSpace = false;
}

// A picture pasted into the editor lives in the document's resources; it is stored as PNG.
void RtfWriter::writeImage(const QTextImageFormat &f)
{
    const QVariant v = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage image = v.value<QImage>();
    // A resource that yields no image produces no \pict group at all.
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A temporary format carries the properties writePicture reads, so both sorts of picture share
    // one output path.
    QTextCharFormat p;
    p.setProperty(richtext::PictureDataProperty, png);
    p.setProperty(richtext::PictureKindProperty, int(richtext::PictureKind::Png));
    p.setProperty(richtext::PictureWidthProperty, image.width());
    p.setProperty(richtext::PictureHeightProperty, image.height());
    // The size set in the format wins over the pixel size. An image 96 pixels wide without a set
    // width gets a goal of 1440 twips, one inch.
    p.setProperty(richtext::PictureGoalWidthProperty, twips(f.width() > 0 ? f.width() : image.width()));
    p.setProperty(richtext::PictureGoalHeightProperty, twips(f.height() > 0 ? f.height() : image.height()));
    writePicture(p);
}

} // namespace

// Makes a fresh writer per call, so no tables or run state pass from one document to the next.
QByteArray writeRtf(const QTextDocument &document) { return RtfWriter(document).write(); }

} // namespace vcl

// tests/platform/RichEditTest.cpp
// The hidden rich edit: RTF read and written as the platform's word processors do it, hostile RTF
// that must neither crash nor hang, the range engine that splits rich text across pages, the
// queries the rich text components ask, and the metafile canvas.
#include "platform/vcl/MetafileCanvas.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextEngine.h"
#include "platform/vcl/RichTextPicture.h"
#include "platform/vcl/Rtf.h"
#include "platform/vcl/Streams.h"

#include "tests/support/RichTextSamples.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

using vcl::richtext::Property;

/// One line per paragraph: its attributes, then its runs with theirs, so that a failing case
/// shows exactly which attribute of which run differs.
std::string describe(const QTextDocument &doc)
{
    // QTextDocument keeps lengths here in units of 1/96 inch, so multiplying by 15 (1440 / 96)
    // gives twips, the unit of the RTF control words. A left margin of 48 prints as li720, which
    // can be compared directly with \li720 in a case.
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // The number printed is Qt's own flag value: 1 left, 2 right, 4 centred, 8 justified. The
        // mask drops vertical alignment bits, which would otherwise change the number.
        const int a = int(bf.alignment() & Qt::AlignHorizontal_Mask);
        out += QStringLiteral("P[a%1 li%2 ri%3 fi%4 sb%5 sa%6")
                   .arg(a)
                   .arg(qRound(bf.leftMargin() * 15))
                   .arg(qRound(bf.rightMargin() * 15))
                   .arg(qRound(bf.textIndent() * 15))
                   .arg(qRound(bf.topMargin() * 15))
                   .arg(qRound(bf.bottomMargin() * 15));
        // The type printed is QTextOption's enum value: 0 left, 1 right, 2 centre, 3 delimiter. So
        // \tqr\tx4320 shows up as tab1:4320.
        for (const QTextOption::Tab &t : bf.tabPositions())
            out += QStringLiteral(" tab%1:%2").arg(int(t.type)).arg(qRound(t.position * 15));
        // Bullets are a custom block property rather than a QTextList, so they are read from that
        // property.
        if (bf.property(vcl::richtext::BulletProperty).toBool())
            out += QStringLiteral(" bullet");
        // Single line height prints nothing, which keeps the expected strings of ordinary
        // paragraphs short. Other types print Qt's type number and the stored height.
        if (bf.lineHeightType() != QTextBlockFormat::SingleHeight)
            out += QStringLiteral(" lh%1:%2").arg(bf.lineHeightType()).arg(bf.lineHeight());
        out += QStringLiteral("]");
        // A block's length includes its separator, so 1 means an empty paragraph. It has no
        // fragments to print, and the size of its mark, which sets the height of the empty line,
        // would otherwise go unchecked. For \fs40\par the half-points give mark20.
        if (b.length() == 1)
            out += QStringLiteral(" mark%1").arg(b.charFormat().fontPointSize());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            // The first family is the one compared; any fallback families behind it do not show in
            // the output.
            const QStringList fam = cf.fontFamilies().toStringList();
            out += QStringLiteral(" {%1 %2%3%4%5%6")
                       .arg(fam.isEmpty() ? QString() : fam.first())
                       .arg(cf.fontPointSize())
                       .arg(cf.fontWeight() >= QFont::Bold ? "b" : "")
                       .arg(cf.fontItalic() ? "i" : "")
                       .arg(cf.fontUnderline() ? "u" : "")
                       .arg(cf.fontStrikeOut() ? "s" : "");
            // A colour is printed when it is set on the run, not when it is inherited. Text in the
            // default colour therefore differs from text explicitly coloured black.
            if (cf.hasProperty(QTextFormat::ForegroundBrush))
                out += QStringLiteral(" fg") + cf.foreground().color().name();
            if (cf.hasProperty(QTextFormat::BackgroundBrush))
                out += QStringLiteral(" bg") + cf.background().color().name();
            // A format made by the editor window carries no character set, so the absence of cs is
            // itself part of what is compared.
            if (cf.hasProperty(vcl::richtext::CharsetProperty))
                out += QStringLiteral(" cs%1").arg(cf.intProperty(vcl::richtext::CharsetProperty));
            // A picture is one U+FFFC character whose format holds the data. Its kind, its goal
            // size in twips, its byte count and its first eight bytes are printed, enough to tell
            // pictures apart without dumping them whole: "pict1 600x450 6 bytes 89504e470d0a".
            if (cf.objectType() == vcl::richtext::PictureObjectType) {
                const QByteArray data = cf.property(vcl::richtext::PictureDataProperty).toByteArray();
                out += QStringLiteral(" pict%1 %2x%3 %4 bytes %5")
                           .arg(cf.intProperty(vcl::richtext::PictureKindProperty))
                           .arg(cf.intProperty(vcl::richtext::PictureGoalWidthProperty))
                           .arg(cf.intProperty(vcl::richtext::PictureGoalHeightProperty))
                           .arg(data.size())
                           .arg(QString::fromLatin1(data.left(8).toHex()));
            }
            QString text = f.text();
            // The line separator and the tab are made visible, so that a \line or \tab that was
            // lost or turned into a blank can be seen in the failure message.
            text.replace(QChar::LineSeparator, QLatin1String("<line>"));
            text.replace(QLatin1Char('\t'), QLatin1String("<tab>"));
            out += QStringLiteral("}") + text;
        }
        out += QLatin1Char('\n');
    }
    return out.toStdString();
}

// Encodes a solid red picture of 4 x 3 pixels, matching the \picw4\pich3 the cases write before
// it. The tests compare with the bytes returned here and not with a literal, since the encoded
// form depends on Qt's PNG writer.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return png;
}

// The tables below append to this text while they are being initialised, so it has to exist before
// them. It leaves the document's group open, which is why the cases end in a closing brace. As the
// expected strings show, it selects 宋体 at 9 points, offers Arial as \f1, and has red and blue as
// colours 1 and 2.
const QByteArray &kHeader = testsupport::kRtfHeader;

// ---- Reading -------------------------------------------------------------------------------------

struct ReadCase
{
    // Becomes part of the test's name in GoogleTest, so it must be unique in the table and made of
    // letters and digits.
    const char *name;
    QByteArray rtf;
    // Each paragraph ends in \r, including the last one when the source has no \par for it, and
    // \line appears as \v.
    QString text;      // plain text as the rich edit gives it
    const char *runs;  // describe() of the document, or null when only the text matters
};

const ReadCase kReads[] = {
    {"GbkEscapesInTheFontsCharset", kHeader + "\\'c4\\'e3\\'ba\\'c3\\par\r\n}", QStringLiteral("你好\r"),
     "P[a1 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134}你好\n"},
    {"LatinFontInAChineseDocument", kHeader + "\\f1\\fs20 caf\\'e9\\par}", QStringLiteral("café\r"),
     "P[a1 li0 ri0 fi0 sb0 sa0] {Arial 10 cs0}café\n"},
    {"UnicodeEscapeSkipsItsFallback", kHeader + "\\u20320?\\u22909?!\\par}", QStringLiteral("你好!\r"), nullptr},
    {"UcTwoSkipsAHexEscapePair", kHeader + "\\uc2\\u20320\\'c4\\'e3x\\par}", QStringLiteral("你x\r"), nullptr},
    {"UcZeroSkipsNothing", kHeader + "\\uc0\\u20320 x\\par}", QStringLiteral("你x\r"), nullptr},
    {"SurrogatePairAsTwoEscapes", kHeader + "\\u-10179?\\u-8704?\\par}", QStringLiteral("\U0001F600\r"), nullptr},
    {"LoneSurrogateBecomesReplacement", kHeader + "\\u-10179?x\\par}", QStringLiteral("\uFFFDx\r"), nullptr},
    {"ParVersusLine", kHeader + "a\\line b\\par c\\par}", QStringLiteral("a\vb\rc\r"),
     "P[a1 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134}a<line>b\nP[a1 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134}c\n"},
    {"TextAfterTheLastParIsAParagraph", kHeader + "a\\par b}", QStringLiteral("a\rb\r"), nullptr},
    {"NestedGroupsRestoreFormatting", kHeader + "a{\\b b{\\i c}d}e\\par}", QStringLiteral("abcde\r"),
     "P[a1 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134}a {宋体 9b cs134}b {宋体 9bi cs134}c {宋体 9b cs134}d {宋体 9 cs134}e\n"},
    {"SkippedDestinations",
     kHeader + "{\\*\\generator Riched20 10.0;}{\\info{\\title T}}{\\*\\unknown {x}y}a{\\pntext \\'b7\\tab}b"
               "{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt c}}\\par}",
     QStringLiteral("abc\r"), nullptr},
    {"TableCellsAsTabsAndRows", kHeader + "\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row c\\par}",
     QStringLiteral("a\tb\t\rc\r"), nullptr},
    {"EmbeddedObjectShowsItsResultPicture",
     kHeader + "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result{\\pict\\pngblip 0a0b}}}\\par}",
     QStringLiteral("\r"), "P[a1 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134 pict1 0x0 2 bytes 0a0b}\uFFFC\n"},
    {"HiddenTextIsLeftOut", kHeader + "a{\\v hidden}b\\par}", QStringLiteral("ab\r"), nullptr},
    {"EscapedSymbols", kHeader + "\\{\\}\\\\\\~\\emdash\\tab\\par}", QStringLiteral("{}\\\u00A0\u2014\t\r"), nullptr},
    {"CharacterAttributes",
     kHeader + "\\f1\\fs28\\b\\i\\ul\\strike\\cf1\\highlight2 X\\plain Y\\par}", QStringLiteral("XY\r"),
     "P[a1 li0 ri0 fi0 sb0 sa0] {Arial 14bius fg#ff0000 bg#0000ff cs0}X {宋体 12 cs134}Y\n"},
    {"ParagraphAttributes", kHeader + "\\qc\\li720\\ri360\\fi-360\\sb120\\sa240 a\\par\\pard\\qr b\\par\\pard\\qj c\\par}",
     QStringLiteral("a\rb\rc\r"),
     "P[a4 li720 ri360 fi-360 sb120 sa240] {宋体 9 cs134}a\nP[a2 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134}b\n"
     "P[a8 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134}c\n"},
    {"TabStops", kHeader + "\\tx720\\tqr\\tx4320\\tqc\\tx5000 a\\tab b\\par}", QStringLiteral("a\tb\r"),
     "P[a1 li0 ri0 fi0 sb0 sa0 tab0:720 tab1:4320 tab2:5000] {宋体 9 cs134}a<tab>b\n"},
    {"Bullets", kHeader + "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}a\\par}",
     QStringLiteral("a\r"), "P[a1 li0 ri0 fi0 sb0 sa0 bullet] {宋体 9 cs134}a\n"},
    {"MissingCharsetUsesTheDocumentsCodePage",
     "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset99 X;}}\\f0 \\'c4\\'e3\\par}", QStringLiteral("你\r"), nullptr},
    {"FontMissingFromTheTable", "{\\rtf1\\ansi\\ansicpg936\\f7 \\'c4\\'e3\\par}", QStringLiteral("你\r"), nullptr},
    {"WesternCodePage", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times;}}\\'e9\\par}", QStringLiteral("é\r"),
     nullptr},
    {"FontNameInEscapesAndUnicode", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 \\u24494?\\'c8\\'ed;}}\\f0 a\\par}",
     QStringLiteral("a\r"), "P[a1 li0 ri0 fi0 sb0 sa0] {微软 12 cs134}a\n"},
    {"PlainTextIsKept", "line one\r\nline two", QStringLiteral("line one\rline two\r"), nullptr},
    {"PlainGbkText", QByteArray("\xc4\xe3\xba\xc3"), QStringLiteral("你好\r"), nullptr},
    {"MissingClosingBraces", "{\\rtf1 abc{\\b def", QStringLiteral("abcdef\r"), nullptr},
    {"TextAfterTheDocumentsEndIsIgnored", "{\\rtf1 abc\\par}}def}", QStringLiteral("abc\r"), nullptr},
    {"EmptyText", "{\\rtf1}", QStringLiteral("\r"), nullptr},
    {"PictureAsHex", kHeader + "{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 89504e47 0d0a}\\par}",
     QStringLiteral("\r"), "P[a1 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134 pict1 600x450 6 bytes 89504e470d0a}\uFFFC\n"},
    {"PictureAsBinary", kHeader + "{\\*\\shppict{\\pict\\emfblip\\picw100\\pich100\\bin4 \x01\x02}\x7b\x7d}}{\\nonshppict{\\pict\\wmetafile8 0102}}\\par}",
     QStringLiteral("\r"), "P[a1 li0 ri0 fi0 sb0 sa0] {宋体 9 cs134 pict3 57x57 4 bytes 01027d7b}\uFFFC\n"},
};

// One fixture for two tests, so each row is read whole once and then again at every possible cut.
class RtfRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RtfRead, GivesTheTextAndItsFormatting)
{
    vcl::RichEdit edit;
    edit.setRtf(GetParam().rtf);
    EXPECT_EQ(edit.plainText(), GetParam().text);
    // Rows without runs check the text alone; describe() would add nothing to what they are about.
    if (GetParam().runs) {
        EXPECT_EQ(describe(edit.document()), std::string(GetParam().runs));
    }
}

// A cut-off text reads as far as it goes: every prefix gives a best reading or a clean error.
TEST_P(RtfRead, EveryPrefixReadsWithoutCrashing)
{
    const QByteArray &rtf = GetParam().rtf;
    // Runs from the empty text to the full one, both included, so that a cut falls inside every
    // control word, hex escape, group and \bin block of the table.
    for (qsizetype n = 0; n <= rtf.size(); ++n) {
        vcl::RichEdit edit;
        // ERtfError is the one exception accepted here. Any other type leaves the loop and fails
        // the test.
        try {
            edit.setRtf(rtf.left(n));
        } catch (const vcl::ERtfError &) {
        }
        // Holds after a failed read too: an empty text still counts the mark of its one paragraph,
        // so its length is 1 and not 0.
        EXPECT_GE(edit.textLength(), 1);
    }
}

// The generator replaces GoogleTest's running numbers with the row's name, so a failure names its
// case and adding a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(RichEdit, RtfRead, ::testing::ValuesIn(kReads),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- RTF that LibreOffice writes -------------------------------------------------------------------
// The fixtures were written by LibreOffice 7.4 from the .fodt files beside them:
//   soffice --headless --convert-to rtf libreoffice-*.fodt

QByteArray rtfFixture(const char *aName)
{
    // A fixture that cannot be opened gives an empty array rather than an error here, so a wrong
    // path shows up in the calling test.
    QFile f(testsupport::dataPath(QStringLiteral("rtf/") + QLatin1String(aName)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct RunCase
{
    // Looked up by its first occurrence in the whole text, so the string must not appear earlier
    // in another run.
    QString text; // a run of the fixture's text
    double size;
    // Compared as a whole set: a style too many fails just as a missing one does.
    vcl::TFontStyles style;
    QString font;
};

TEST(RtfFromLibreOffice, ChineseTextKeepsTheBoldSizeAndFontGivenAsAssociatedProperties)
{
    // LibreOffice gives Chinese runs their bold and size only as associated properties after
    // \dbch (\afs40\ab), and Latin runs the plain ones: both must come out alike.
    const QString serif = QStringLiteral("Liberation Serif");
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    // Sizes are in points, so \afs40 is expected as 20. The Chinese in the two plain runs is
    // expected in the Latin face, while that in the bold and the italic run is expected in the CJK
    // face.
    const RunCase kRuns[] = {
        {QStringLiteral("Plain 宋体 text"), 12, {}, serif},
        {QStringLiteral("Bold "), 20, {vcl::fsBold}, serif},
        {QStringLiteral("粗体二十磅"), 20, {vcl::fsBold}, cjk},
        {QStringLiteral(" big"), 20, {vcl::fsBold}, serif},
        {QStringLiteral("Small "), 9, {vcl::fsItalic}, serif},
        {QStringLiteral("斜体九磅"), 9, {vcl::fsItalic}, cjk},
        {QStringLiteral(" italic"), 9, {vcl::fsItalic}, serif},
        {QStringLiteral(" plain 普通"), 12, {}, serif},
    };
    vcl::RichEdit edit;
    edit.setRtf(rtfFixture("libreoffice-chinese-bold-20pt-italic-9pt.rtf"));
    const QString text = edit.plainText();
    // An assertion, because the positions looked up below mean nothing if the text differs.
    ASSERT_EQ(text, QStringLiteral("Plain 宋体 text\rBold 粗体二十磅 big\rSmall 斜体九磅 italic plain 普通\r"));
    for (const RunCase &run : kRuns) {
        const qsizetype at = text.indexOf(run.text);
        ASSERT_GE(at, 0) << run.text.toStdString();
        // Characters are asked one at a time, so a run split in the wrong place is reported at the
        // exact position. An index into the plain text can serve as a position in the edit, as
        // both count a paragraph end as one character.
        for (qsizetype i = at; i < at + run.text.size(); ++i) {
            if (text[i] == u' ')
                continue; // a blank between runs takes either side's font
            const vcl::TextAttributes a = edit.attributes(int(i), 1);
            EXPECT_EQ(a.size, run.size) << run.text.toStdString() << " at " << i;
            EXPECT_EQ(a.style, run.style) << run.text.toStdString() << " at " << i;
            EXPECT_EQ(a.name, run.font) << run.text.toStdString() << " at " << i;
        }
    }
}

TEST(RtfFromLibreOffice, ATableComesThroughAsOneParagraphPerRowWithTabsBetweenCells)
{
    vcl::RichEdit edit;
    edit.setRtf(rtfFixture("libreoffice-table-of-two-rows.rtf"));
    // Every cell is followed by a tab, the last one included, so a row of three cells has three
    // tabs before its paragraph end.
    EXPECT_EQ(edit.plainText(), QStringLiteral("Before 表格\r名称\tQty\t金额\t\r螺栓 bolt\t12\t3.50\t\rAfter 之后\r"));
}

TEST(RtfAssociatedProperties, ApplyAfterDbchAndAreLeftOutForOtherScripts)
{
    // \ab \ai \afs \af format double-byte runs; for right-to-left and complex text (\rtlch, and
    // the \hich and \loch runs they follow) they are no property of the Chinese or Latin text.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimSun;}}"
                           "\\f0\\fs20 {\\rtlch\\ab\\ai\\afs48\\af1 \\ltrch\\loch a}"
                           "{\\loch\\afs48\\ab b}"
                           "{\\dbch\\af1\\afs32\\ab\\ai \\'c4\\'e3}"
                           "{\\dbch\\af1\\afs32\\ab\\ai\\loch c}"
                           "{\\dbch\\af7\\afs32 \\u20320?}"
                           "{\\dbch\\afs32\\plain \\u20320?}\\par}";
    vcl::RichEdit edit;
    edit.setRtf(rtf);
    // Fixes the positions the checks below use: a is 0, b is 1, 你 is 2, c is 3, and the last two 你
    // are 4 and 5.
    ASSERT_EQ(edit.plainText(), QStringLiteral("ab你c你你\r"));
    const auto check = [&](int aAt, double aSize, vcl::TFontStyles aStyle, const QString &aFont) {
        const vcl::TextAttributes a = edit.attributes(aAt, 1);
        EXPECT_EQ(a.size, aSize) << aAt;
        EXPECT_EQ(a.style, aStyle) << aAt;
        EXPECT_EQ(a.name, aFont) << aAt;
    };
    const QString arial = QStringLiteral("Arial");
    // \fs20 gives 10 points. If the \afs48 of the right-to-left run leaked into the text, a and b
    // would come out at 24 points and bold.
    check(0, 10, {}, arial);
    check(1, 10, {}, arial);
    // After \dbch the associated words do count: \afs32 is 16 points, \af1 picks SimSun, and \ab
    // and \ai give bold and italic.
    check(2, 16, {vcl::fsBold, vcl::fsItalic}, QStringLiteral("SimSun"));
    check(3, 16, {vcl::fsBold, vcl::fsItalic}, arial); // a Latin run after it keeps the Latin font
    check(4, 16, {}, arial);                           // an East Asian font the table lacks
    check(5, 12, {}, arial);                           // \plain ends it all
}

// ---- Hostile input -------------------------------------------------------------------------------

struct HostileCase
{
    const char *name;
    QByteArray rtf;
    // Compared character for character, the byte offset included. Offsets count from 0 at the
    // opening brace and point at the backslash or brace that caused the error.
    const char *error; // the error's text, or null when a best reading is expected
    // A null string, as {} gives, skips the comparison of the text; the write and read-back that
    // follow are still checked.
    QString text;
};

// The document's own group is level 1, so 255 more braces reach the limit of 256. They fill bytes
// 6 to 260, and the next one, at byte 261, is refused. A \bin count with too many digits is held
// at 2147483647 before it is compared with the bytes left. ControlBytes passes its length of 12
// because the text contains a zero byte, at which a plain C string would end.
const HostileCase kHostile[] = {
    {"DeepNesting", "{\\rtf1" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}'),
     "RTF groups nested deeper than 256 at byte 261", {}},
    {"NestingAtTheLimit", "{\\rtf1" + QByteArray(255, '{') + "x" + QByteArray(256, '}'), nullptr, QStringLiteral("x\r")},
    {"HugeBinCount", "{\\rtf1 {\\pict\\pngblip\\bin2147483647 xx}}",
     "RTF \\bin count 2147483647 exceeds the 4 bytes left at byte 21", {}},
    {"BinCountWithTooManyDigits", "{\\rtf1 a\\bin99999999999999999999 xx}",
     "RTF \\bin count 2147483647 exceeds the 3 bytes left at byte 8", {}},
    {"NegativeBinCount", "{\\rtf1 a\\bin-5 b}", nullptr, QStringLiteral("ab\r")},
    {"HugeUnicodeEscape", "{\\rtf1 \\u99999999999?a}", nullptr, QStringLiteral("\uFFFDa\r")},
    {"HugeFontSize", "{\\rtf1 \\fs999999999 a}", nullptr, QStringLiteral("a\r")},
    // No writer falls back with more than a few characters; the skip stops at eight.
    {"HugeUcSkip", "{\\rtf1 \\uc2147483647\\u20320 abcdefghijk}", nullptr, QStringLiteral("你ijk\r")},
    {"OverlongControlWord", "{\\rtf1 \\" + QByteArray(40, 'a') + " x}",
     "RTF control word longer than 32 letters at byte 7", {}},
    {"OnlyOpeningBraces", "{\\rtf1{{{{ abc", nullptr, QStringLiteral(" abc\r")},
    {"UnterminatedFontTable", "{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'cb", nullptr, QStringLiteral("\r")},
    {"ColourIndexOutOfTable", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf99\\highlight-4 a}", nullptr,
     QStringLiteral("a\r")},
    {"CutHexEscape", "{\\rtf1 a\\'c", nullptr, QStringLiteral("a\r")},
    {"ControlBytes", QByteArray("{\\rtf1 a\x01\x00z}", 12), nullptr, QStringLiteral("a  z\r")},
    // Escapes that would split a paragraph or a frame, or pose as a picture, are not text.
    {"EscapedLineFeedAndQtMarks", "{\\rtf1 a\\'0a\\'0db\\u8233?c\\u-560?\\u-559?\\u-4?d}", nullptr,
     QStringLiteral("a  b c   d\r")},
    {"HugePictureGoal", "{\\rtf1{\\pict\\pngblip\\picwgoal2147483647\\pichgoal-5\\picscalex99999 00}}", nullptr,
     QStringLiteral("\r")},
    {"BinaryGarbage", QByteArray::fromHex("00ff7b5c72746631fe7d5c"), nullptr, {}},
};

class RtfHostile : public ::testing::TestWithParam<HostileCase> {};

// Rows with an error must throw exactly that message. The others must read without any exception,
// and what was read must survive being written and read again.
TEST_P(RtfHostile, GivesAClearErrorOrABestReading)
{
    const HostileCase &c = GetParam();
    vcl::RichEdit edit;
    if (c.error) {
        try {
            edit.setRtf(c.rtf);
            // Reached when nothing was thrown. FAIL() returns from the test, so the checks below
            // are not run on an edit that was filled after all.
            FAIL() << "no error";
        } catch (const vcl::ERtfError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
        EXPECT_TRUE(edit.isEmpty()) << "a failed read leaves the text empty";
        return;
    }
    ASSERT_NO_THROW(edit.setRtf(c.rtf));
    if (!c.text.isNull()) {
        EXPECT_EQ(edit.plainText(), c.text);
    }
    // Whatever was read writes out and reads back.
    const QByteArray again = edit.rtf();
    // A second, fresh edit shows that the written form stands on its own. Text is compared and
    // formatting is not, since the damaged input may hold values that have no exact written form.
    vcl::RichEdit second;
    ASSERT_NO_THROW(second.setRtf(again));
    EXPECT_EQ(second.plainText(), edit.plainText());
}

INSTANTIATE_TEST_SUITE_P(RichEdit, RtfHostile, ::testing::ValuesIn(kHostile),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Round trips ---------------------------------------------------------------------------------

struct RoundTripCase
{
    const char *name;
    QByteArray rtf;
};

const RoundTripCase kRoundTrips[] = {
    {"ChineseAndLatin", kHeader + "\\'d6\\'d0\\'ce\\'c4 and Latin \\f1\\fs20 text\\par}"},
    {"BoldItalicUnderlineStrike", kHeader + "a\\b b\\i c\\ul d\\strike e\\b0\\i0\\ulnone\\strike0 f\\par}"},
    {"ColoursAndSizes", kHeader + "\\cf1 red\\cf2\\fs40 big blue\\highlight1 marked\\cf0\\highlight0 plain\\par}"},
    {"Alignment", kHeader + "\\qc centre\\par\\pard\\qr right\\par\\pard\\qj justified\\par\\pard left\\par}"},
    {"Indents", kHeader + "\\li1440\\ri720\\fi-360\\sb100\\sa200 indented\\par\\pard\\fi720 first\\par}"},
    {"LineSpacing", kHeader + "\\sl360\\slmult1 half again\\par\\pard\\sl300\\slmult0 at least\\par"
                              "\\pard\\sl-200\\slmult0 exactly\\par}"},
    {"Tabs", kHeader + "\\tx1000\\tqr\\tx3000\\tqc\\tx4000\\tqdec\\tx5000 a\\tab b\\tab c\\tab 1.5\\par}"},
    {"UnicodeOutsideGbk", kHeader + "emoji \\u-10179?\\u-8704? rare \\u19886? euro \\'80\\par}"},
    {"LineBreaksAndEmptyParagraphs", kHeader + "a\\line b\\par\\par\\fs40\\par c\\par}"},
    {"Bullets", kHeader + "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}item\\par\\pard plain\\par}"},
    // Character formatting outlives \pard: the writer must switch bold off for the next paragraph.
    {"FormattingAcrossParagraphs", kHeader + "{\\b a\\par}\\qc b\\par\\pard{\\i c}\\par}"},
    {"SpecialCharacters", kHeader + "\\{braces\\} back\\\\slash \\~nbsp\\par}"},
    {"EmbeddedPicture", kHeader + "before{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " +
                            pngBytes().toHex() + "}after\\par}"},
    {"WmfPictureKeepsItsMappingMode", kHeader + "{\\pict\\wmetafile8\\picw2540\\pich2540 010009000003}\\par}"},
};

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The source is not compared with what is written, since many spellings of RTF mean the same.
// Instead both readings must agree in text and attributes, and writing the second reading must
// reproduce the first output byte for byte.
TEST_P(RtfRoundTrip, ReadWriteReadKeepsTextAndAttributes)
{
    vcl::RichEdit first;
    first.setRtf(GetParam().rtf);
    const QByteArray written = first.rtf();
    vcl::RichEdit second;
    second.setRtf(written);
    EXPECT_EQ(second.plainText(), first.plainText()) << written.toStdString();
    EXPECT_EQ(describe(second.document()), describe(first.document())) << written.toStdString();
    // Writing is stable: the second reading writes the same bytes.
    EXPECT_EQ(second.rtf(), written);
}

INSTANTIATE_TEST_SUITE_P(RichEdit, RtfRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(RtfWrite, HeaderFontTableAndEscapesAsTheRichEditWritesThem)
{
    vcl::RichEdit edit;
    // Uses one font and one colour of the header's tables, and mixes characters inside GBK with an
    // emoji outside it, so the output shows both the choice of table entries and the choice of
    // escapes.
    edit.setRtf(kHeader + "\\'c4\\'e3 x\\cf1\\u-10179?\\u-8704?\\par}");
    const QByteArray rtf = edit.rtf();
    // The font table closes right after \f0: Arial, which the source offers as \f1, is not used by
    // any text and is not written. The name 宋体 is written as its GBK bytes CB CE CC E5.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl"
                               "{\\f0\\fnil\\fcharset134 \\'CB\\'CE\\'CC\\'E5;}}"))
        << rtf.toStdString();
    // Red alone is listed, although the source's table also has a blue, because no text here uses
    // it. The empty first entry is colour 0, the automatic colour.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}")) << rtf.toStdString();
    // GBK text in \'hh escapes, the emoji outside GBK as \u escapes with a fallback.
    EXPECT_TRUE(rtf.contains("\\'C4\\'E3 x")) << rtf.toStdString();
    // The emoji goes out as its two UTF-16 units in signed 16-bit form: 0xD83D is 55357, and 55357
    // - 65536 is -10179. The question mark is what a reader without Unicode shows.
    EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?")) << rtf.toStdString();
    EXPECT_TRUE(rtf.endsWith("\\par\r\n}\r\n")) << rtf.toStdString();
}

TEST(RtfWrite, TextFormattedInTheEditorWindow)
{
    // The editor window's document holds formats as QTextEdit makes them: a whole QFont, no
    // character set.
    QTextDocument doc;
    // The document is filled through a cursor and not through the reader, so it has none of the
    // custom properties the reader sets.
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFont(QFont(QStringLiteral("Arial"), 14));
    f.setFontWeight(QFont::Bold);
    f.setForeground(QColor(Qt::red));
    c.insertText(QStringLiteral("Bold 中文"), f);
    QTextBlockFormat b;
    b.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(b);

    vcl::RichEdit edit;
    // Calls the writer directly on the document; the edit serves to read the result back.
    edit.setRtf(vcl::writeRtf(doc));
    EXPECT_EQ(edit.plainText(), QStringLiteral("Bold 中文\r"));
    // Position 5 is 中, after the five characters of "Bold ". The Chinese character is the one
    // checked, because a Latin font without a character set is where its name or size could get
    // lost.
    const vcl::TextAttributes a = edit.attributes(5, 1);
    EXPECT_EQ(a.name, QStringLiteral("Arial"));
    EXPECT_EQ(a.size, 14);
    EXPECT_EQ(a.style, vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(a.color, vcl::clRed);
    EXPECT_EQ(edit.paragraph(0).alignment, vcl::ParaAlignment::Center);
}

TEST(RtfWrite, PictureBytesAreKeptExactly)
{
    const QByteArray png = pngBytes();
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " + png.toHex() + "}\\par}");
    vcl::RichEdit again;
    again.setRtf(edit.rtf());
    // The picture is the first thing in the text, so it is the first fragment of the first block.
    const QTextCharFormat f = again.document().begin().begin().fragment().charFormat();
    // The bytes must be equal, not just the pixels: a writer that decoded the picture and encoded
    // it anew would fail here.
    EXPECT_EQ(f.property(vcl::richtext::PictureDataProperty).toByteArray(), png);
}

TEST(RtfPictures, DrawAtTheirStoredSizeInTheEngineAndInTheEditor)
{
    const QByteArray rtf = kHeader + "{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " + pngBytes().toHex() +
                           "}\\par}";
    vcl::RichEdit edit;
    edit.setRtf(rtf);
    vcl::RichTextEngine engine(edit);
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        // An end of -1 means up to the end of the text.
        engine.drawRange(p, page.rect(), 96, 96, 0, -1);
    }
    // 600 x 450 twips are 40 x 30 pixels at 96 dpi, red, after the 45-twip inset (3 pixels).
    int reds = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            reds += page.pixel(x, y) == qRgb(255, 0, 0);
    // The area is 1200 pixels. The tolerance covers the border, where scaling may blend red with
    // white and the exact colour comparison then misses a pixel.
    EXPECT_NEAR(reds, 40 * 30, 80);
    // The middle of the picture: 3 pixels of inset plus half of 40 across, and half of 30 down.
    EXPECT_EQ(page.pixel(3 + 20, 15), qRgb(255, 0, 0));

    // The editor window's document, laid out by Qt, sizes the picture in its unit of 1/96 inch.
    QTextDocument editor;
    // Qt lays out and draws a custom object type through a handler registered with the document's
    // layout, so the handler goes in before the text is read.
    vcl::richtext::installPictureHandler(editor);
    vcl::readRtf(rtf, editor);
    // A QTextDocument has a margin by default, which would count towards the size below and could
    // hide a picture laid out too small.
    editor.setDocumentMargin(0);
    EXPECT_GE(editor.size().height(), 30);
    EXPECT_GE(editor.idealWidth(), 40);
}

// ---- The rich edit's queries ---------------------------------------------------------------------

TEST(RichEditQueries, PositionsCountEveryParagraphEnd)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "ab\\par cd\\par}");
    EXPECT_EQ(edit.textLength(), 6); // a b CR c d CR
    EXPECT_EQ(edit.lineCount(), 2);
    EXPECT_EQ(edit.textRange(1, 3), QStringLiteral("b\rc"));
    // A range that runs past the end is cut at the end: from position 4 two characters are left, d
    // and its paragraph end, although ten were asked for.
    EXPECT_EQ(edit.textRange(4, 10), QStringLiteral("d\r"));
    edit.clear();
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_EQ(edit.lineCount(), 0);
    // An empty text has no lines but still a length of 1, for the mark of its last paragraph. Code
    // that tests for emptiness by length would go wrong; isEmpty() is the question to ask.
    EXPECT_EQ(edit.textLength(), 1);
}

struct FindCase
{
    const char *name;
    QString text;
    int start;
    // The whole match has to lie within the searched range. "scattered" takes positions 8 to 16,
    // so a length of 17 finds it and one of 10 does not, although it starts inside.
    int length;
    vcl::TSearchTypes options;
    // The position of the first character found, or -1. With whole words from position 5 both
    // candidates fail: the one at 9 is inside "scattered", and the one at 18 is followed by an s.
    int expected;
};

// Text: "The cat scattered Cats." (positions 0..22)
const FindCase kFinds[] = {
    {"FirstMatchIgnoringCase", QStringLiteral("cat"), 0, 23, {}, 4},
    {"FromAStartPosition", QStringLiteral("cat"), 5, 23, {}, 9},
    {"WholeWord", QStringLiteral("cat"), 5, 23, {vcl::stWholeWord}, -1},
    {"MatchCase", QStringLiteral("Cat"), 0, 23, {vcl::stMatchCase}, 18},
    {"BeyondTheLength", QStringLiteral("scattered"), 0, 10, {}, -1},
    {"EndsExactlyAtTheLength", QStringLiteral("scattered"), 0, 17, {}, 8},
    {"EmptyText", QString(), 0, 23, {}, -1},
    {"NotThere", QStringLiteral("dog"), 0, 23, {}, -1},
};

class RichEditFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(RichEditFind, SearchesForwardWithinTheRange)
{
    vcl::RichEdit edit;
    // Text that does not start as RTF is taken as plain text, so the positions are simply those of
    // the string.
    edit.setRtf("The cat scattered Cats.");
    const FindCase &c = GetParam();
    EXPECT_EQ(edit.findText(c.text, c.start, c.length, c.options), c.expected);
}

INSTANTIATE_TEST_SUITE_P(RichEdit, RichEditFind, ::testing::ValuesIn(kFinds),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(RichEditQueries, ReplacingASelectedTagKeepsItsFormat)
{
    // What mail merge does: find the tag, select it, replace it by the field's value.
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "Dear {\\b <Name>}, hello\\par}");
    const int open = edit.findText(QStringLiteral("<"), 0, edit.textLength(), {});
    const int close = edit.findText(QStringLiteral(">"), 0, edit.textLength(), {});
    ASSERT_EQ(open, 5);
    ASSERT_EQ(close, 10);
    // Both ends of the tag are included: 10 - 5 + 1 gives the six characters of <Name>.
    edit.select(open, close - open + 1);
    EXPECT_EQ(edit.selText(), QStringLiteral("<Name>"));
    edit.setSelText(QStringLiteral("李"));
    EXPECT_EQ(edit.plainText(), QStringLiteral("Dear 李, hello\r"));
    // The selection ends up behind the inserted text, at 5 + 1, so a search can go on from there
    // without meeting the new value again.
    EXPECT_EQ(edit.selStart(), 6);
    // The value takes the bold of the tag it replaces, while the comma after it, now at 6, stays
    // plain. Bold spreading beyond the value would show here.
    EXPECT_TRUE(edit.attributes(5, 1).style.contains(vcl::fsBold));
    EXPECT_FALSE(edit.attributes(6, 1).style.contains(vcl::fsBold));
}

TEST(RichEditQueries, CharacterAttributesByRange)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "a\\f1\\fs28\\b\\cf1 B\\par}");
    const vcl::TextAttributes a = edit.attributes(0, 1);
    EXPECT_EQ(a.name, QStringLiteral("宋体"));
    EXPECT_EQ(a.size, 9);
    EXPECT_EQ(a.charset, vcl::GB2312_CHARSET);
    // The source sets no colour for this character, so the system's text colour is reported rather
    // than black.
    EXPECT_EQ(a.color, vcl::clWindowText);
    const vcl::TextAttributes b = edit.attributes(1, 1);
    EXPECT_EQ(b.name, QStringLiteral("Arial"));
    EXPECT_EQ(b.size, 14);
    EXPECT_EQ(b.style, vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(b.color, vcl::clRed);

    // A copy of the second character's attributes, so name and character set change on the first
    // character as well as style, size and colour.
    vcl::TextAttributes c = b;
    c.style = {vcl::fsItalic, vcl::fsUnderline};
    c.size = 20;
    c.color = vcl::clBlue;
    edit.setAttributes(0, 1, c);
    EXPECT_EQ(edit.attributes(0, 1), c);
    // Written and read back, the attributes stay.
    vcl::RichEdit again;
    again.setRtf(edit.rtf());
    // The whole struct is compared, so the character set must come back from the written font
    // table along with the visible attributes.
    EXPECT_EQ(again.attributes(0, 1), c);
}

TEST(RichEditQueries, ParagraphAttributesInPoints)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\qc\\li720\\fi-360\\ri1440\\tx720\\tx2880 a\\par b\\par}");
    const vcl::ParaAttributes p = edit.paragraph(0);
    EXPECT_EQ(p.alignment, vcl::ParaAlignment::Center);
    EXPECT_DOUBLE_EQ(p.firstIndent, 18); // (720 - 360) twips
    EXPECT_DOUBLE_EQ(p.leftIndent, 18);  // the following lines start 18 points right of the first
    EXPECT_DOUBLE_EQ(p.rightIndent, 72);
    // Twenty twips are one point: \tx720 is 36 and \tx2880 is 144.
    EXPECT_EQ(p.tabs, (QList<double>{36, 144}));

    vcl::ParaAttributes q;
    q.alignment = vcl::ParaAlignment::Right;
    q.firstIndent = 36;
    // Relative to the first line: with the first at 36 points, the following lines start at 36 -
    // 18 = 18.
    q.leftIndent = -18;
    q.numbering = vcl::Numbering::Bullet;
    // Position 2 is b, after a and its paragraph end. A range of no length still addresses the
    // paragraph it stands in.
    edit.setParagraph(2, 0, q);
    EXPECT_EQ(edit.paragraph(2), q);
    EXPECT_EQ(edit.paragraph(0), p) << "only the paragraph of the range changes";
    vcl::RichEdit again;
    again.setRtf(edit.rtf());
    EXPECT_EQ(again.paragraph(2), q);
}

TEST(RichEditQueries, StreamsAndFiles)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\'c4\\'e3\\par}");
    vcl::MemoryStream s;
    edit.saveToStream(s);
    // Saving leaves the stream at its end, and loading starts at the current position, so without
    // going back there would be nothing to read.
    s.setPosition(0);
    vcl::RichEdit again;
    again.loadFromStream(s);
    EXPECT_EQ(again.plainText(), QStringLiteral("你\r"));
}

// ---- Plain text -------------------------------------------------------------------------------------

FOLIONEX_PRINT_CASES_BY_NAME

struct PlainTextCase
{
    const char *name;
    // Line ends are mixed on purpose: \r\n and a bare \n must both end a paragraph in the same
    // way.
    const char *text; // UTF-8
};

const PlainTextCase kPlainTexts[] = {
    {"Lines", "para1\r\npara2\r\npara3"},
    {"EmptyLinesBetween", "first\r\n\r\n\nlast\r\n"},
    {"TabsAndALongLine", "a\tb\tc and words enough to wrap in a narrow box, words enough to wrap again"},
    {"Chinese", "中文的第一行\n第二行，宽一点的字"},
    {"BeyondTheCodePage", "表 \xF0\x9F\x98\x80 and more"},
};

class PlainText : public ::testing::TestWithParam<PlainTextCase>
{
};

// A rich text component measures a plain text where it was loaded and its draw command draws the
// RTF written from it: both must break and stack the lines alike.
TEST_P(PlainText, LaysOutAsTheRtfWrittenFromIt)
{
    vcl::RichEdit plain;
    plain.setPlainText(QString::fromUtf8(GetParam().text));
    vcl::RichEdit written;
    written.setRtf(plain.rtf());
    // Line positions can be compared only if both texts have the same characters, so a difference
    // here ends the test.
    ASSERT_EQ(written.plainText(), plain.plainText());
    auto shape = [](vcl::RichEdit &aEdit) {
        QStringList lines;
        for (const vcl::RichTextLayout::Line &l : vcl::RichTextEngine(aEdit).lines(2880))
            lines.append(QStringLiteral("%1-%2@%3+%4").arg(l.start).arg(l.end).arg(l.top).arg(l.height));
        return lines.join(u' ');
    };
    EXPECT_EQ(shape(plain), shape(written));
    // Plain text brings no font of its own, so it gets the edit's default of Arial at 12 points.
    EXPECT_EQ(plain.attributes(0, 1).name, QStringLiteral("Arial"));
    EXPECT_EQ(plain.attributes(0, 1).size, 12);
}

INSTANTIATE_TEST_SUITE_P(RichEdit, PlainText, ::testing::ValuesIn(kPlainTexts),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- The range engine ----------------------------------------------------------------------------

constexpr double kPageWidth = 9000;   // twips: 6.25 inches
constexpr double kPageHeight = 13000; // 9 inches

TEST(RichTextEngine, TwentyPagesSplitAtPageEndsGiveBackTheSourceInOrder)
{
    vcl::RichEdit edit;
    edit.setRtf(testsupport::twentyPagesRtf());
    vcl::RichTextEngine engine(edit);
    QString pages;
    int start = 0;
    int count = 0;
    for (;;) {
        // If a page took no characters, start would not move and the loop would run for ever; the
        // limit turns that into a failure.
        ASSERT_LT(count, 100) << "the split does not progress";
        // The caller's side of page splitting: measure from start to the end of the text, take
        // what fits, and continue behind it. The engine is given the start each time.
        const vcl::RichTextEngine::Measure m = engine.measure(start, -1, kPageWidth, kPageHeight);
        ++count;
        if (m.fits) {
            pages += edit.textRange(start, edit.textLength() - start);
            break;
        }
        // lastPos is the last character that fits, included. A value of start - 1 would mean that
        // nothing fitted.
        ASSERT_GE(m.lastPos, start) << "a whole line always fits an empty page";
        EXPECT_LE(m.height, kPageHeight);
        pages += edit.textRange(start, m.lastPos - start + 1);
        start = m.lastPos + 1;
    }
    // A range rather than an exact number, since the page count depends on the metrics of the
    // installed fonts.
    EXPECT_GE(count, 18);
    EXPECT_LE(count, 25);
    // Joining the pages back together shows that no character is lost or doubled at a page end.
    EXPECT_EQ(pages, edit.plainText());
}

TEST(RichTextEngine, DrawingStopsWhereMeasuringDoes)
{
    vcl::RichEdit edit;
    edit.setRtf(testsupport::twentyPagesRtf());
    vcl::RichTextEngine engine(edit);
    // 13000 twips are 13000 * 96 / 1440 = 866.7 pixels, rounded up to 867.
    QImage page(600, 867, QImage::Format_RGB32); // 9000 x 13000 twips at 96 dpi
    int start = 0;
    for (int n = 0; n < 3; ++n) {
        page.fill(Qt::white);
        QPainter p(&page);
        const int next = engine.drawRange(p, page.rect(), 96, 96, start, -1);
        p.end();
        int lastPos = 0, height = 0;
        // Drawing returns the next position, measuring gives the last one that fits, so they must
        // differ by exactly one. A caller may measure a page first and draw it later, and any
        // disagreement would drop or repeat text between pages.
        EXPECT_FALSE(engine.measureRange(page.rect(), 96, 96, start, -1, lastPos, height));
        EXPECT_EQ(next, lastPos + 1);
        // When the text does not fit, measureRange reports the full height of the box, not the
        // height of the lines in it.
        EXPECT_EQ(height, page.height());
        EXPECT_GT(next, start);
        start = next;
    }
}

TEST(RichTextEngine, SameLineBreaksAt96And600Dpi)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\fs24 " + QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(6) +
                "\\par\\qj\\f1\\fs20 " + QByteArray("\\'d6\\'d0\\'ce\\'c4 mixed text wraps here. ").repeated(8) +
                "\\par\\pard\\qr right aligned\\par}");
    vcl::RichTextEngine engine(edit);
    const double width = 4320, height = 4320; // three inches square
    // Both images stand for the same box of 4320 x 4320 twips: 3 * 96 = 288 and 3 * 600 = 1800
    // pixels. Only the resolution differs.
    QImage screen(288, 288, QImage::Format_RGB32);
    QImage printer(1800, 1800, QImage::Format_RGB32);
    int nextScreen = 0, nextPrinter = 0;
    for (QImage *image : {&screen, &printer}) {
        image->fill(Qt::white);
        QPainter p(image);
        const int next = engine.draw(p, QRectF(image->rect()), width, height, 0, -1);
        (image == &screen ? nextScreen : nextPrinter) = next;
    }
    // The whole text must have been drawn both times. Otherwise the comparison of lines would
    // cover just part of it.
    EXPECT_EQ(nextScreen, edit.textLength());
    EXPECT_EQ(nextPrinter, edit.textLength());
    const QVector<vcl::RichTextLayout::Line> lines = engine.lines(width);
    ASSERT_GE(lines.size(), 8);
    // Gives, for each laid-out line, the first and last pixel column with ink; a negative end
    // means that nothing was drawn there.
    const auto a = testsupport::inkPerLine(screen, lines, 96);
    const auto b = testsupport::inkPerLine(printer, lines, 600);
    // 6.25 printer pixels for one screen pixel. The tolerance below is two screen pixels, or 12.5
    // printer pixels, less than a word's width, so a word moved to another line is noticed.
    const double scale = 600.0 / 96.0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ASSERT_GE(a[i].second, 0) << "line " << i << " drawn at 96 dpi";
        ASSERT_GE(b[i].second, 0) << "line " << i << " drawn at 600 dpi";
        // Each line starts and ends at the same place at both resolutions: the same words on it.
        EXPECT_NEAR(a[i].first * scale, b[i].first, 2 * scale) << "line " << i;
        EXPECT_NEAR(a[i].second * scale, b[i].second, 2 * scale) << "line " << i;
    }
}

TEST(RichTextEngine, ContinuationFromTheNextCharacterAndRegeneratingAPage)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + QByteArray("some words of text that wrap ").repeated(60) + "\\par}");
    vcl::RichTextEngine engine(edit);
    const auto page1 = engine.measure(0, -1, 2880, 1440);
    ASSERT_FALSE(page1.fits);
    const auto page2 = engine.measure(page1.lastPos + 1, -1, 2880, 1440);
    ASSERT_FALSE(page2.fits);
    // The same range is measured a second time, as when a page is produced again. The answer must
    // depend on the arguments and not on which page was asked for last.
    const auto page2Again = engine.measure(page1.lastPos + 1, -1, 2880, 1440);
    EXPECT_EQ(page2Again.lastPos, page2.lastPos);
    EXPECT_EQ(page2Again.height, page2.height);
    // A changed text is laid out again.
    edit.setRtf(kHeader + "short\\par}");
    EXPECT_TRUE(engine.measure(0, -1, 2880, 1440).fits);
}

TEST(RichTextEngine, ARestThatIsOnlyAParagraphMarkFits)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "a\\par\\par}"); // "a", CR, then the empty last paragraph's mark
    vcl::RichTextEngine engine(edit);
    // The height of a line is taken from the layout rather than written as a number, so the test
    // holds for any font. The extra twip keeps rounding from deciding the outcome.
    const double oneLine = engine.lines(5000).at(0).height;
    const auto m = engine.measure(0, -1, 5000, oneLine + 1);
    EXPECT_TRUE(m.fits);
    // The text is a, CR, CR. The last paragraph holds nothing but its mark at position 2, which
    // needs no room, so the range fits although the reported end is 1.
    EXPECT_EQ(m.lastPos, 1);
    EXPECT_NEAR(m.height, oneLine, 0.01);
    // A rest with a character in it does not fit.
    edit.setRtf(kHeader + "a\\par b\\par}");
    EXPECT_FALSE(engine.measure(0, -1, 5000, oneLine + 1).fits);
}

TEST(RichTextEngine, NothingFitsInABoxLowerThanOneLine)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\fs48 big\\par second\\par}");
    vcl::RichTextEngine engine(edit);
    // 100 twips are 5 points, far below a line of 24 points.
    const auto m = engine.measure(0, -1, 5000, 100);
    EXPECT_FALSE(m.fits);
    // One less than the start of the range, here 0 - 1, is how an empty result is told. The caller
    // gets the same start again when it adds 1, so it must check for this or loop without end.
    EXPECT_EQ(m.lastPos, -1);
    // "big" and its paragraph end take positions 0 to 3, so 4 is the start of the second
    // paragraph.
    const auto cont = engine.measure(4, -1, 5000, 100);
    EXPECT_EQ(cont.lastPos, 3) << "not one character from the start of the range";
}

TEST(RichTextEngine, BoxesOfNoSizeOrHugeSizeAnswerAtOnce)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "a\\tab b\\tab c\\par}");
    vcl::RichTextEngine engine(edit);
    // Extreme sizes must neither overflow nor make the layout loop; a box of 1e12 twips simply
    // holds everything.
    EXPECT_TRUE(engine.measure(0, -1, 1e12, 1e12).fits);
    const auto narrow = engine.measure(0, -1, 0, 1e6); // narrower than the inset: a character a line
    EXPECT_TRUE(narrow.fits);
    EXPECT_FALSE(engine.measure(0, -1, 5000, 0).fits);
    QImage page(10, 10, QImage::Format_RGB32);
    QPainter p(&page);
    // With no room at all nothing is drawn, and the returned position is the start itself.
    EXPECT_EQ(engine.drawRange(p, QRect(0, 0, 0, 0), 96, 96, 0, -1), 0);
}

TEST(RichTextEngine, AnEmptyTextFitsWithNoHeight)
{
    vcl::RichEdit edit;
    vcl::RichTextEngine engine(edit);
    // Set to a value that cannot be the answer, so that the check of the height shows it was
    // really written.
    int lastPos = 5, height = 5;
    EXPECT_TRUE(engine.measureRange(QRect(0, 0, 100, 100), 96, 96, 0, -1, lastPos, height));
    EXPECT_EQ(height, 0);
}

TEST(RichTextEngine, OneLineMeasuresItsLineHeight)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\f1\\fs20 one line\\par}");
    vcl::RichTextEngine engine(edit);
    int lastPos = 0, height = 0;
    EXPECT_TRUE(engine.measureRange(QRect(0, 0, 5000, 6000), 600, 600, 0, -1, lastPos, height));
    // Ten points at 600 dpi are 83 pixels; the line is a little taller than its em.
    EXPECT_GE(height, 84);
    EXPECT_LE(height, 110);
    // The short form must agree with measureRange on the same box, as a caller may size an area
    // with one and fill it with the other.
    EXPECT_EQ(engine.measureHeight(QRect(0, 0, 5000, 6000), 600, 600, 0, -1), height);
}

TEST(RichTextEngine, ParagraphIndentsAndSpacingShapeTheLines)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\li1440\\fi-720\\sb240 " + QByteArray("word ").repeated(40) + "\\par}");
    vcl::RichTextEngine engine(edit);
    const auto &lines = engine.lines(5000);
    ASSERT_GE(lines.size(), 2);
    // The space before the first paragraph counts even at the top of the text, so the first line
    // starts at 240 and not at 0.
    EXPECT_DOUBLE_EQ(lines[0].top, 240);
    EXPECT_DOUBLE_EQ(lines[1].top, 240 + lines[0].height);
    const QTextBlock b = edit.document().begin();
    // Laying out with lines() above has filled the block's own layout, which is in twips here. The
    // negative first indent puts the first line at 1440 - 720 = 720 and the following ones at
    // 1440.
    EXPECT_DOUBLE_EQ(b.layout()->lineAt(0).x(), 720);
    EXPECT_DOUBLE_EQ(b.layout()->lineAt(1).x(), 1440);
}

TEST(RichTextEngine, LineSpacingSetsTheDistanceBetweenLines)
{
    vcl::RichEdit edit;
    const QByteArray words = QByteArray("word ").repeated(40);
    // The second paragraph gets 360 / 240 = 1.5 times the single height. The \pard then ends that
    // setting, and -600 asks for exactly 600 twips whatever the font needs.
    edit.setRtf(kHeader + words + "\\par\\sl360\\slmult1 " + words + "\\par\\pard\\sl-600\\slmult0 " + words + "\\par}");
    vcl::RichTextEngine engine(edit);
    const auto &lines = engine.lines(3000);
    QVector<double> single, oneAndHalf, exactly;
    // The paragraphs wrap into several lines each, so the heights are sorted by the number of the
    // block they belong to.
    for (const auto &l : lines)
        (l.block == 0 ? single : l.block == 1 ? oneAndHalf : exactly).append(l.height);
    ASSERT_FALSE(single.isEmpty());
    ASSERT_FALSE(oneAndHalf.isEmpty());
    EXPECT_DOUBLE_EQ(oneAndHalf.first(), single.first() * 1.5);
    EXPECT_DOUBLE_EQ(exactly.first(), 600);
}

TEST(RichTextEngine, TabStopsAreMeasuredFromTheLeftEdge)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\li720\\tx2880 a\\tab b\\par}");
    vcl::RichTextEngine engine(edit);
    // Called for its effect, not its result: it lays out the document, without which lineAt(0)
    // below would have no line to give.
    engine.lines(8000);
    const QTextLine line = edit.document().begin().layout()->lineAt(0);
    // Position 2 is b, after a and the tab. A tab stop counted from the indent would put it at 720
    // + 2880 = 3600 instead.
    EXPECT_NEAR(line.cursorToX(2), 2880, 1); // positions in the layout include the line's indent
}

// ---- Metafile canvas -----------------------------------------------------------------------------

TEST(MetafileCanvas, RecordsRichTextAndPlaysItBackAtAnyResolution)
{
    vcl::RichEdit edit;
    edit.setRtf(kHeader + "\\fs40 Recorded text\\par}");
    vcl::RichTextEngine engine(edit);
    vcl::DeviceCaps printer;
    // The recording is made for a printer of 600 dpi, so 1500 x 600 pixels are 2.5 x 1 inches.
    printer.logPixelsX = printer.logPixelsY = 600;
    auto *meta = vcl::make<vcl::Metafile>();
    {
        // The braces end the canvas, and with it the recording, before the metafile is asked for
        // anything.
        vcl::MetafileCanvas canvas(*meta, QSize(1500, 600), printer);
        engine.drawRange(canvas, QRect(0, 0, 1500, 600), 0, -1);
    }
    ASSERT_TRUE(meta->recorded());
    EXPECT_FALSE(meta->empty());
    // In hundredths of a millimetre: 2.5 inches are 63.5 mm.
    EXPECT_EQ(meta->mmWidth(), 6350);

    // The same 2.5 x 1 inches at 96 dpi. Drawing straight onto it gives the reference for what
    // playback must look like at a resolution other than the recorded one.
    QImage direct(240, 96, QImage::Format_RGB32);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        engine.drawRange(p, direct.rect(), 96, 96, 0, -1);
    }
    QImage played(240, 96, QImage::Format_RGB32);
    played.fill(Qt::white);
    {
        QPainter p(&played);
        meta->draw(p, QRectF(played.rect()));
    }
    // Each picture must show one band of ink, as a second band would mean that playback wrapped
    // the line. The right edge shows whether the widths were scaled along with the resolution,
    // within two pixels of rounding.
    const auto a = testsupport::inkBands(direct), b = testsupport::inkBands(played);
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(b.size(), 1);
    EXPECT_NEAR(a[0].top, b[0].top, 1);
    EXPECT_NEAR(a[0].right, b[0].right, 2);

    vcl::MemoryStream s;
    // A recorded metafile has no file form to write, so saving must report that with an exception
    // rather than leave an empty or broken stream behind.
    EXPECT_THROW(meta->saveToStream(s), vcl::EInvalidGraphic);
    meta->free();
}

} // namespace

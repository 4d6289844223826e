// tests/core/ppPlainTextTest.cpp
// Plain text: the tokens of the parser (with Chinese next to the end-of-paragraph markup), the
// markup at the code-page boundary, wrapping tables on fixed metrics (word wrap, char wrap, tabs,
// continuation across pages, Chinese without blanks, whole characters only), full justification on
// a real canvas, tab-stop conversion and the lines that fit a height, on the screen and on a
// 600 dpi printer.
#include "core/ppPlainText.h"
#include "core/ppPrintr.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StringList.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kMark = TppTextMarkups::EndOfParagraph();
const QString kEnd = TppTextMarkups::LineEnd();

// ---- the parser

struct ParserCase
{
    const char *name;
    QString text;
    QStringList tokens;
};

const ParserCase kParserCases[] = {
    {"TwoBlanksAreTwoTokens", "ab  c", {"ab", " ", " ", "c"}},
    {"CrLfIsOneLineEnd", "a\r\nb", {"a", kEnd, "b"}},
    {"LfAloneIsALineEnd", "a\nb", {"a", kEnd, "b"}},
    {"TwoCrAreTwoLineEnds", "a\r\rb", {"a", kEnd, kEnd, "b"}},
    {"TabIsItsOwnToken", "a\t\tb", {"a", "\t", "\t", "b"}},
    {"MarkupIsALineEnd", "x$\u00B6y", {"x", kEnd, "y"}},
    {"MarkupAtTheStart", "$\u00B6y", {kEnd, "y"}},
    {"DollarAloneIsText", "x$y", {"x$y"}},
    {"DollarAtTheEndIsText", "x$", {"x$"}},
    // The original's bytes made '$' plus the lead byte of these characters a paragraph end.
    {"DollarBeforeChineseIsText", "US$多少 东$东 都$都对动", {"US$多少", " ", "东$东", " ", "都$都对动"}},
    {"ChineseNextToTheMarkup", "多$\u00B6少", {"多", kEnd, "少"}},
    {"NullEndsTheText", QString("ab") + QChar(0) + "cd", {"ab"}},
    {"SurrogatePairsStayInTheWord", "\U00020000\U00020001 x", {"\U00020000\U00020001", " ", "x"}},
    {"EmptyText", "", {}},
};

void PrintTo(const ParserCase &c, std::ostream *os) { *os << c.name; }

class PlainTextParser : public ::testing::TestWithParam<ParserCase> {};

TEST_P(PlainTextParser, CutsTheTextIntoTokens)
{
    TppPlainTextParser parser;
    parser.SetText(GetParam().text);
    QStringList tokens;
    for (QString t = parser.NextToken(); !t.isEmpty(); t = parser.NextToken()) {
        // Each token starts where the parser says it does (the continuation position relies on it).
        if (t != kEnd) {
            EXPECT_EQ(GetParam().text.mid(parser.TokenStart(), t.size()), t);
        }
        tokens << t;
        ASSERT_LT(tokens.size(), 100);
    }
    EXPECT_EQ(tokens, GetParam().tokens);
    EXPECT_TRUE(parser.EndOfText());
    EXPECT_TRUE(parser.NextToken().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ppPlainText, PlainTextParser, ::testing::ValuesIn(kParserCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PlainTextParserPosition, BeyondTheEndNothingIsLeft)
{
    TppPlainTextParser parser;
    parser.SetText("abc");
    parser.SetPosition(3);
    EXPECT_FALSE(parser.EndOfText());
    parser.SetPosition(4);
    EXPECT_TRUE(parser.EndOfText());
    EXPECT_TRUE(parser.NextToken().isEmpty());
    parser.SetPosition(1);
    EXPECT_EQ(parser.NextToken(), "bc");
    EXPECT_EQ(parser.TokenStart(), 1);
}

TEST(PlainTextParserPosition, LastWordComesWithEndOfText)
{
    TppPlainTextParser parser;
    parser.SetText("a b");
    parser.NextToken();
    parser.NextToken();
    EXPECT_EQ(parser.NextToken(), "b");
    EXPECT_TRUE(parser.EndOfText());
}

// ---- the markup at the code-page boundary

TEST(TextMarkups, MarkupKeepsItsStoredBytesAndChineseSurvives)
{
    const vcl::AnsiCodec &gbk = vcl::AnsiCodec::current();
    ASSERT_TRUE(gbk.isDoubleByte());
    // 多 is B6 E0: the markup's second byte followed by a trail byte.
    EXPECT_EQ(gbk.encode("多"), QByteArray::fromHex("b6e0"));
    const QString marked = "US$多少" + kMark;
    const QByteArray bytes = TppTextMarkups::LineToAnsi(marked, gbk);
    EXPECT_EQ(bytes, gbk.encode("US$多少") + QByteArray("$\xB6"));
    EXPECT_EQ(TppTextMarkups::LineFromAnsi(bytes, gbk), marked);
    // Inside a line the same two bytes start "$多": no markup.
    EXPECT_EQ(TppTextMarkups::LineFromAnsi(gbk.encode("$多少"), gbk), "$多少");
    EXPECT_EQ(TppTextMarkups::LineFromAnsi(gbk.encode("东$"), gbk), "东$");
    EXPECT_EQ(TppTextMarkups::LineToAnsi("abc", gbk), QByteArray("abc"));
}

TEST(TextMarkups, RemoveTextTakesOutTheMarkupAndWhatARemovalForms)
{
    EXPECT_EQ(TppPlainText::RemoveText("多少" + kMark, kMark), "多少");
    EXPECT_EQ(TppPlainText::RemoveText("US$多少", kMark), "US$多少");
    EXPECT_EQ(TppPlainText::RemoveText("aabb", "ab"), "");
    EXPECT_EQ(TppPlainText::RemoveText("abc", ""), "abc");
}

// ---- wrapping on fixed metrics

/// Screen pixels: every character 10 pixels wide, a CJK character or one beyond the basic plane
/// 20, combining marks 0; cells 20 high. Tabs go to the given stops, or every 80 pixels.
class FixedMeasure : public TppTextMeasure
{
public:
    static int charWidth(char32_t c)
    {
        if (c >= 0x300 && c < 0x370)
            return 0;
        return c >= 0x2E80 ? 20 : 10;
    }
    int TextWidth(const QString &aText) override { return TabbedTextWidth(aText, {}); }
    int TabbedTextWidth(const QString &aText, const QVector<int> &aTabs) override
    {
        ++measured;
        characters += aText.size();
        int pos = 0;
        for (char32_t c : aText.toUcs4()) {
            if (c != U'\t') {
                pos += charWidth(c);
                continue;
            }
            int next = -1;
            if (aTabs.size() > 1) {
                for (int stop : aTabs)
                    if (stop > pos && next < 0)
                        next = stop;
            }
            const int step = aTabs.size() == 1 ? aTabs[0] : 80;
            pos = next >= 0 ? next : (pos / step + 1) * step;
        }
        return pos;
    }
    int TextHeight(const QString &) override { return 20; }
    TppUnitType Units() const override { return utScreenPixels; }
    TppPrinter *Printer() const override { return nullptr; }
    int measured = 0;
    qint64 characters = 0;
};

int mmX(int px) { return ppUnitsToMMThousandths(utScreenPixels, axHorizontal, nullptr, float(px)); }
int mmY(int px) { return ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr, float(px)); }

enum WrapFlag { kNone = 0, kCharWrap = 1, kAutoSize = 2, kJustified = 4 };

struct WrapCase
{
    const char *name;
    QString text;
    int widthPx;
    int linesThatFit;
    int flags;
    int startIn;
    QStringList lines;
    int startOut;
    QStringList tabStops = {};
};

const WrapCase kWrapCases[] = {
    // Words
    {"WordMovesWholeToTheNextLine", "aaa bbb", 50, 9, kNone, 0, {"aaa", "bbb"}, 7},
    {"CharWrapCutsAtTheEdge", "aaa bbb", 50, 9, kCharWrap, 0, {"aaa b", "bb"}, 7},
    {"WordWiderThanTheLineIsCut", "abcdefghij", 30, 9, kNone, 0, {"abc", "def", "ghi", "j"}, 10},
    {"LineHoldsAtLeastOneCharacter", "abc", 5, 9, kNone, 0, {"a", "b", "c"}, 3},
    {"TrailingBlanksAndTabsGo", "ab \t  ", 200, 9, kNone, 0, {"ab"}, 6},
    {"TrailingTabWithoutBlankStays", "ab\t", 200, 9, kNone, 0, {"ab\t"}, 3},
    {"EmptyLinesOfEmptyParagraphs", "a\r\n\r\nb", 200, 9, kNone, 0, {"a", "", "b"}, 6},
    {"ThreeBlanksAtAParagraphStartStay", "a\r\n   b", 200, 9, kNone, 0, {"a", "   b"}, 7},
    {"BlanksAfterASoftBreakGo", "aaaa  bb", 40, 9, kNone, 0, {"aaaa", "bb"}, 8},
    // AutoSize lets a line reach 30 % of a blank (3 pixels) beyond the edge.
    {"WithoutAutoSizeTheEdgeHolds", "abcde", 48, 9, kNone, 0, {"abcd", "e"}, 5},
    {"AutoSizeAllowsAThirdOfABlank", "abcde", 48, 9, kAutoSize, 0, {"abcde"}, 5},
    // Chinese: a run without blanks is one word.
    {"ChineseWithoutBlanksIsCutBetweenCharacters", "多少钱东西都对动", 60, 9, kNone, 0, {"多少钱", "东西都", "对动"}, 8},
    {"ChineseRunMovesWholeAfterAWord", "Total 多少钱", 100, 9, kNone, 0, {"Total", "多少钱"}, 9},
    {"ChineseRunIsCutWithCharWrap", "Total 多少钱", 100, 9, kCharWrap, 0, {"Total 多少", "钱"}, 9},
    {"DollarBeforeChineseIsNoParagraphEnd", "US$多少 东$东", 400, 9, kNone, 0, {"US$多少 东$东"}, 9},
    {"WideCharacterNarrowerLineKeepsOne", "多少", 15, 9, kNone, 0, {"多", "少"}, 2},
    {"SurrogatePairsAreNeverSplit", "\U00020000\U00020001\U00020002", 40, 9, kNone, 0,
     {"\U00020000\U00020001", "\U00020002"}, 6},
    {"CombiningMarksStayWithTheirLetter", "e\u0301e\u0301e\u0301", 20, 9, kNone, 0, {"e\u0301e\u0301", "e\u0301"}, 6},
    // Paragraph ends
    {"JustifiedMarksTheLastLineOfEachParagraph", "aaa bbb ccc\r\nddd", 70, 9, kJustified, 0,
     {"aaa bbb", "ccc" + kMark, "ddd" + kMark}, 16},
    {"MarkupInTheTextEndsAParagraph", "x$\u00B6y", 200, 9, kNone, 0, {"x", "y"}, 4},
    {"MarkupBeforeChinese", "多$\u00B6少", 200, 9, kJustified, 0, {"多" + kMark, "少" + kMark}, 4},
    // Pages: the first line of the next page
    {"FullPageStopsAtTheBlankBeforeTheNextWord", "aaa bbb ccc", 30, 2, kNone, 0, {"aaa", "bbb"}, 7},
    {"FullPageStopsInsideACutWord", "abcdefghij", 30, 2, kNone, 0, {"abc", "def"}, 6},
    {"FullPageAfterAParagraph", "aaa\r\nbbb\r\nccc", 30, 2, kNone, 0, {"aaa", "bbb"}, 10},
    {"RectangleLowerThanALine", "aaa", 30, 0, kNone, 2, {}, 2},
    {"ContinuationDropsOneBlank", "aaa bbb ccc", 30, 9, kNone, 7, {"ccc"}, 11},
    {"ContinuationDropsTwoBlanks", "aaa  bbb", 200, 9, kNone, 3, {"bbb"}, 8},
    {"ContinuationKeepsThreeBlanks", "aaa   bbb", 200, 9, kNone, 3, {"   bbb"}, 9},
    {"ContinuationInsideACutWord", "abcdefghij", 30, 9, kNone, 6, {"ghi", "j"}, 10},
    // A page that starts a paragraph keeps its indent, as it would inside the page.
    {"ContinuationAtAParagraphKeepsItsIndent", "aaa\r\n  bbb", 200, 9, kNone, 5, {"  bbb"}, 10},
    {"ContinuationBeyondTheText", "aaa", 200, 9, kNone, 9, {}, 9},
    // Tabs: stops in thousandths from the rectangle's left edge.
    {"TabGoesToTheStop", "a\tb", 200, 9, kNone, 0, {"a\tb"}, 3, {QString::number(mmX(50))}},
    {"TabbedWordMovesWhenPastTheEdge", "a\tb", 55, 9, kNone, 0, {"a\t", "b"}, 3, {QString::number(mmX(50))}},
    {"SeveralStops", "a\tb\tc", 75, 9, kNone, 0, {"a\tb\tc"}, 5, {QString::number(mmX(20)), QString::number(mmX(60))}},
    {"SeveralStopsPastTheEdge", "a\tb\tc", 65, 9, kNone, 0, {"a\tb\t", "c"}, 5,
     {QString::number(mmX(20)), QString::number(mmX(60))}},
    {"StopsThatAreNoIntegersAreSkipped", "a\tb", 55, 9, kNone, 0, {"a\tb"}, 3, {"x", "2.5", QString::number(mmX(30))}},
    {"DefaultStopsEveryEightCharacters", "a\tb", 85, 9, kNone, 0, {"a\t", "b"}, 3, {}},
};

void PrintTo(const WrapCase &c, std::ostream *os) { *os << c.name; }

class TextWrapper : public ::testing::TestWithParam<WrapCase>
{
protected:
    TppTextWrapper wrapperFor(const WrapCase &c, int left = 0, int top = 0)
    {
        TppTextWrapper w;
        w.Text = c.text;
        w.Left = left;
        w.Top = top;
        w.Right = left + mmX(c.widthPx);
        // One more thousandth than the lines: a rectangle exactly one line high holds none.
        w.Bottom = top + c.linesThatFit * (mmY(20)) + 1;
        w.CharWrap = c.flags & kCharWrap;
        w.AutoSize = c.flags & kAutoSize;
        w.TextAlignment = (c.flags & kJustified) ? taFullJustified : taLeftJustified;
        w.StartCharPos = c.startIn;
        w.TabStops = c.tabStops;
        return w;
    }
    FixedMeasure measure;
};

TEST_P(TextWrapper, FillsTheRectangle)
{
    const WrapCase &c = GetParam();
    TppTextWrapper w = wrapperFor(c);
    w.WrapWith(measure);
    EXPECT_EQ(w.Lines, c.lines);
    EXPECT_EQ(w.StartCharPos, c.startOut);
    EXPECT_EQ(w.LineHeight(), mmY(20));
}

TEST_P(TextWrapper, SameLinesWhereverTheRectangleLies)
{
    // Tab stops count from the rectangle's left edge, so a component moved on its band wraps alike.
    const WrapCase &c = GetParam();
    TppTextWrapper w = wrapperFor(c, 52000, 31000);
    w.WrapWith(measure);
    EXPECT_EQ(w.Lines, c.lines);
    EXPECT_EQ(w.StartCharPos, c.startOut);
}

INSTANTIATE_TEST_SUITE_P(ppPlainText, TextWrapper, ::testing::ValuesIn(kWrapCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(TextWrapperPages, PagesTogetherHoldTheWholeTextOnce)
{
    // Page after page from the returned position: nothing lost, nothing printed twice.
    const QString text = "Der Bericht 多少钱东西都对动 zeigt\talle\r\n  Zeilen, auch   lange: "
                         "abcdefghijklmnopqrstuvwxyz und \U00020000\U00020001 Ende.";
    FixedMeasure measure;
    QStringList all;
    int start = 0;
    for (int page = 0; page < 50 && start < text.size(); ++page) {
        TppTextWrapper w;
        w.Text = text;
        w.Right = mmX(70);
        w.Bottom = 2 * mmY(20) + 1;
        w.StartCharPos = start;
        w.WrapWith(measure);
        ASSERT_FALSE(w.Lines.isEmpty()) << "page " << page;
        ASSERT_GT(w.StartCharPos, start) << "page " << page;
        // Only a line of one character (a tab wider than the line) may stick out.
        for (const QString &line : std::as_const(w.Lines))
            if (line.size() > 1) {
                EXPECT_LE(measure.TextWidth(line), 70) << line.toStdString();
            }
        all << w.Lines;
        start = w.StartCharPos;
    }
    EXPECT_EQ(start, text.size());
    QString joined = all.join(QString());
    joined.remove(u' ');
    QString expected = text;
    expected.remove(u' ').remove(u'\r').remove(u'\n');
    EXPECT_EQ(joined, expected);
}

/// FixedMeasure with kerning across a blank: a blank before "A" takes 4 pixels less, one before
/// "W" 4 more, so a line's width is not the sum of its words' widths.
class KerningMeasure : public FixedMeasure
{
public:
    int TabbedTextWidth(const QString &aText, const QVector<int> &aTabs) override
    {
        return FixedMeasure::TabbedTextWidth(aText, aTabs) - 4 * int(aText.count(QStringLiteral(" A"))) +
               4 * int(aText.count(QStringLiteral(" W")));
    }
};

TEST(TextWrapperPages, LinesNearTheEdgeAreMeasuredWholeNotSummed)
{
    struct Case
    {
        const char *text;
        int width;
        QStringList lines;
    };
    const Case cases[] = {
        // Summed 80, whole 76: fits a line of 76.
        {"abcd ABC x yyyyyyy", 76, {"abcd ABC", "x", "yyyyyyy"}},
        // Summed 70, whole 74: does not fit a line of 72.
        {"abcd WB cc", 72, {"abcd", "WB cc"}},
        // Far from the edge the sums decide; the same lines.
        {"a b c d e f g h i j k l m n o p", 50, {"a b c", "d e f", "g h i", "j k l", "m n o", "p"}},
        // A text that may fit whole on one line: the same, summed 80 and whole 76 ...
        {"abcd ABC", 76, {"abcd ABC"}},
        // ... and summed 70, whole 74.
        {"abcd WB", 72, {"abcd", "WB"}},
        {"abcd WB", 74, {"abcd WB"}},
    };
    for (const Case &c : cases) {
        KerningMeasure measure;
        TppTextWrapper w;
        w.Text = QString::fromUtf8(c.text);
        w.Right = mmX(c.width);
        w.Bottom = 20 * mmY(20);
        w.WrapWith(measure);
        EXPECT_EQ(w.Lines, c.lines) << c.text;
        EXPECT_EQ(w.StartCharPos, w.Text.size()) << c.text;
    }
}

TEST(TextWrapperPages, MeasuresEachWordOnceNotTheLineAfterEveryWord)
{
    // Forty words over a few lines: the line so far is not measured again after every word (that
    // would measure about 1,700 characters here; the sums and the few lines measured whole near
    // the edge about 950).
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("word");
    FixedMeasure measure;
    TppTextWrapper w;
    w.Text = words.join(u' ');
    w.Right = mmX(400);
    w.Bottom = 20 * mmY(20);
    w.WrapWith(measure);
    ASSERT_EQ(w.Lines.size(), 5);
    EXPECT_EQ(w.Lines[0], QStringList(words.mid(0, 8)).join(u' '));
    EXPECT_LT(measure.characters, 1200);
}

TEST(TextWrapperPages, NegativeLeadingWrapsWithoutEnd)
{
    // Lines that overlap never fill the page: the whole text comes out once.
    TppTextWrapper w;
    w.Text = "aaa bbb ccc";
    w.Right = mmX(30);
    w.Bottom = mmY(100);
    w.Leading = -mmY(40);
    FixedMeasure measure;
    w.WrapWith(measure);
    EXPECT_EQ(w.Lines, (QStringList{"aaa", "bbb", "ccc"}));
    EXPECT_EQ(w.StartCharPos, 11);
}

TEST(TextWrapperPages, TabStopsBeyondAHundredAreAllUsed)
{
    // A stored template can carry any number of stops: none is lost and nothing overflows.
    QStringList stops;
    for (int i = 1; i <= 150; ++i)
        stops << QString::number(mmX(20 * i));
    QString text;
    for (int i = 0; i < 140; ++i)
        text += "a\t";
    text += "z";
    TppTextWrapper w;
    w.Text = text;
    w.TabStops = stops;
    w.Right = mmX(20 * 141);
    w.Bottom = mmY(100);
    FixedMeasure measure;
    w.WrapWith(measure);
    ASSERT_EQ(w.Lines.size(), 1);
    EXPECT_EQ(measure.TabbedTextWidth(w.Lines[0], [&] {
                  QVector<int> px;
                  TppPlainText::GetTabStopPositions(utScreenPixels, stops, nullptr, px);
                  return px;
              }()),
              20 * 140 + 10);
}

// ---- tab stops

TEST(TabStopPositions, WholePixelsOfTheDeviceAndOtherUnitsLeaveThemAlone)
{
    const QStringList stops = {"25400", "abc", "12700", ""};
    QVector<int> px{7};
    TppPlainText::GetTabStopPositions(utMillimeters, stops, nullptr, px);
    EXPECT_EQ(px, QVector<int>{7});
    TppPlainText::GetTabStopPositions(utScreenPixels, stops, nullptr, px);
    EXPECT_EQ(px, (QVector<int>{96, 48}));
    TppPlainText::GetTabStopPositions(utPrinterPixels, stops, nullptr, px); // no printer: the screen's
    EXPECT_EQ(px, (QVector<int>{96, 48}));
}

// ---- on real canvases

vcl::Font *monoFont(int size = 10)
{
    auto *font = vcl::make<vcl::Font>();
    font->setName("Liberation Mono");
    font->setSize(size);
    return font;
}

/// A canvas on a screen bitmap with a fixed-pitch font.
struct ScreenCanvas
{
    ScreenCanvas()
    {
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
        vcl::Font *font = monoFont();
        canvas.setFont(font);
        font->free();
    }
    ~ScreenCanvas() { canvas.releaseDevice(); }
    QImage image{400, 50, QImage::Format_RGB32};
    vcl::Canvas canvas;
};

struct JustifyCase
{
    const char *name;
    QString line;
    QString spread;
    int breaks;
};

const JustifyCase kJustifyCases[] = {
    {"BlanksShareTheWidth", "aa bb cc d", "aa bb cc d", 3},
    {"OneWordIsSpreadBetweenItsCharacters", "abc", "a b c", 2},
    {"LeadingBlanksStayAndAreNotSpread", "  abc", "  a b c", 2},
    {"TrailingBlanksAreNoBreaks", "aa bb  ", "aa bb  ", 1},
    {"ChineseWordIsSpreadByWholeCharacters", "多少钱", "多 少 钱", 2},
    {"SurrogatePairsAreSpreadWhole", "\U00020000\U00020001", "\U00020000 \U00020001", 1},
};

void PrintTo(const JustifyCase &c, std::ostream *os) { *os << c.name; }

class JustifyLine : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(JustifyLine, LineEndsExactlyAtTheRightEdge)
{
    const JustifyCase &c = GetParam();
    ScreenCanvas screen;
    vcl::Canvas &canvas = screen.canvas;
    for (int width : {151, 152, 153, 200}) {
        QString line = c.line;
        const QRect rect(17, 0, width, 20);
        TppPlainText::JustifyLine(&canvas, rect, {}, line);
        EXPECT_EQ(line, c.spread);
        const qsizetype first = line.indexOf(QRegularExpression("[^ ]"));
        qsizetype last = line.size() - 1;
        while (line[last] == u' ')
            --last;
        const QString drawn = line.mid(first, last - first + 1);
        EXPECT_EQ(canvas.textWidth(drawn), width) << "width " << width;

        // The missing pixels go evenly to the blanks, the first ones taking what does not divide.
        const int justified = canvas.textWidth(drawn);
        std::vector<int> ends; // justified width of the text up to and including each blank
        for (qsizetype i = 0; i < drawn.size(); ++i)
            if (drawn[i] == u' ')
                ends.push_back(canvas.textWidth(drawn.left(i + 1)));
        canvas.setTextJustification(0, 0);
        const int plain = canvas.textWidth(drawn);
        const int missing = justified - plain;
        ASSERT_EQ(int(ends.size()), c.breaks);
        int before = 0;
        for (int k = 0; k < c.breaks; ++k) {
            qsizetype blank = -1;
            for (int seen = -1; seen < k;)
                if (drawn[++blank] == u' ')
                    ++seen;
            const int share = ends[k] - canvas.textWidth(drawn.left(blank + 1)) - before;
            before += share;
            EXPECT_EQ(share, missing / c.breaks + (k < missing % c.breaks ? 1 : 0)) << "blank " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ppPlainText, JustifyLine, ::testing::ValuesIn(kJustifyCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(JustifyLineCanvas, EmptyLineEndsTheJustification)
{
    ScreenCanvas screen;
    const int plain = screen.canvas.textWidth("a b");
    QString line = "a b";
    TppPlainText::JustifyLine(&screen.canvas, QRect(0, 0, plain + 40, 20), {}, line);
    EXPECT_EQ(screen.canvas.textWidth("a b"), plain + 40);
    QString empty;
    TppPlainText::JustifyLine(&screen.canvas, QRect(0, 0, plain + 40, 20), {}, empty);
    EXPECT_EQ(screen.canvas.textWidth("a b"), plain);
}

TEST(TabbedTextWidth, WidthMatchesWhatIsDrawnFromTheOrigin)
{
    ScreenCanvas screen;
    const QVector<int> stops{60, 130};
    const int width = TppPlainText::GetTabbedTextWidth(&screen.canvas, "ab\tcd\tef", stops);
    EXPECT_EQ(width, 130 + screen.canvas.textWidth("ef"));
    // Drawn at any origin, the line takes the width it was measured with.
    for (int origin : {0, 37, 250}) {
        const QSize drawn = screen.canvas.tabbedTextOut(origin, 0, "ab\tcd\tef", stops, origin);
        EXPECT_EQ(drawn.width(), width) << "origin " << origin;
    }
}

/// Wraps and justifies a paragraph with the given measuring device and checks every line.
void expectWrappedAndJustified(TppPrinter *printer, vcl::Canvas &canvas, TppUnitType units)
{
    vcl::Font *font = monoFont(12);
    const QString text = "Folionex prints the text of memos in lines that fit the component, "
                         "多少钱东西都对动多少钱东西 and justifies every line but the last of a paragraph.\r\n"
                         "Second paragraph.";
    const QRect rect(10000, 20000, 60000, 200000);
    int start = 0;
    auto *lines = vcl::make<vcl::StringList>();
    TppPlainText::WrapText(text, rect, taFullJustified, false, font, false, 0, nullptr, printer, start, lines);
    EXPECT_EQ(start, text.size());
    ASSERT_GE(lines->count(), 4);
    canvas.setFont(font);
    const int widthPx = int(ppMMThousandthsToUnits(rect.width(), units, axHorizontal, printer));
    int paragraphs = 0;
    for (int i = 0; i < lines->count(); ++i) {
        QString line = lines->string(i);
        canvas.setTextJustification(0, 0);
        EXPECT_LE(ppUnitsToMMThousandths(units, axHorizontal, printer, float(canvas.textWidth(line))), rect.width())
            << line.toStdString();
        if (TppTextMarkups::EndsParagraph(line)) {
            ++paragraphs;
            continue;
        }
        TppPlainText::JustifyLine(&canvas, QRect(0, 0, widthPx, 10), {}, line);
        EXPECT_EQ(canvas.textWidth(line), widthPx) << line.toStdString();
    }
    canvas.setTextJustification(0, 0);
    EXPECT_EQ(paragraphs, 2);
    lines->free();
    font->free();
}

TEST(WrapOnRealCanvas, ScreenLinesFitAndJustifyToTheEdge)
{
    ScreenCanvas screen;
    expectWrappedAndJustified(nullptr, screen.canvas, utScreenPixels);
}

// A line of words the canvas has not measured yet is first judged by the sum of their characters:
// at the very edge it must still be one line exactly when its whole width fits.
struct EdgeCase
{
    const char *name;
    QString line;
};

const EdgeCase kEdgeCases[] = {
    {"KernedCapitals", QStringLiteral("AVATAR WAVY Tywo 7ff1x")},
    {"DigitsAndDashes", QStringLiteral("(503) 555-6187 581-120028")},
    {"AccentedLatin", QStringLiteral("Ťoďay Wàve Ŵyȧ LTAVÅ")},
    {"Ideographs", QStringLiteral("北京市朝阳区建国路 街道88号")},
    {"JoiningScript", QStringLiteral("مرحبا بالعالم")},
    {"KernedAcrossBlanks", QStringLiteral("AV AWAY T. Ta \"Yo\" L' P, F. W; y")},
    {"PhoneNumber", QStringLiteral("+86 10 8582 3502")},
    {"MixedJoins", QStringLiteral("Bolívar #65-98 Llano Largo 朝阳区 To")},
};

class WrapAtTheEdge : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(WrapAtTheEdge, OneLineExactlyWhenTheWholeLineFits)
{
    QImage image(4, 4, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    TppCanvasTextMeasure measure(&canvas, utScreenPixels, nullptr);
    const QString line = GetParam().line;
    // Sizes where kerning and rounding differ; each a font of its own, so its words and pairs
    // start unknown.
    for (const int height : {-40, -11, -13, -17, -23, -61}) {
        SCOPED_TRACE(height);
        canvas.font()->setName("Arial");
        canvas.font()->setHeight(height);
        // The line as a whole is measured; its words stay unknown to the canvas.
        const int whole = measure.ToMMThousandths(canvas.textWidth(line), axHorizontal);
        const auto lines = [&](int aWidth) {
            TppTextWrapper w;
            w.Text = line;
            w.Right = aWidth;
            w.Bottom = 10 * measure.ToMMThousandths(canvas.textHeight(line), axVertical);
            w.WrapWith(measure);
            return w.Lines.size();
        };
        EXPECT_EQ(lines(whole), 1);
        EXPECT_GT(lines(whole - 1), 1);
        EXPECT_EQ(lines(whole + 20000), 1);
        EXPECT_GT(lines(whole / 2), 1);
    }
    canvas.releaseDevice();
}

INSTANTIATE_TEST_SUITE_P(ppPlainText, WrapAtTheEdge, ::testing::ValuesIn(kEdgeCases),
                         [](const auto &i) { return std::string(i.param.name); });

class PrinterResolution : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<vcl::FakePrinterBackend>();
        vcl::FakePrinterBackend::Printer laser;
        laser.name = "Laser";
        laser.caps.paperNames = {"A4"};
        laser.caps.paperCodes = {9};
        laser.caps.paperSizes = {{2100, 2970}};
        backend->table = {laser};
        backend->defaultName = "Laser";
        vcl::setPrinterBackend(std::move(backend));
        ppPrinterList()->Refresh();
    }
    void TearDown() override
    {
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
};

TEST_F(PrinterResolution, PrinterLinesFitAndJustifyToTheEdge)
{
    TppPrinter printer;
    ASSERT_TRUE(printer.GetDC());
    ASSERT_EQ(printer.GetPixelsPerInch(), QSize(600, 600));
    expectWrappedAndJustified(&printer, *printer.GetCanvas(), utPrinterPixels);
}

TEST_F(PrinterResolution, LinesThatFitCountWholeLinesOnly)
{
    TppPrinter printer;
    vcl::Font *font = monoFont(12);
    int lineHeight = 0;
    const int lines = TppPlainText::GetLinesThatFit(font, 0, 100000, &printer, lineHeight);
    const int linePx = printer.GetCanvas()->textMetrics().height; // the font is the printer's now
    EXPECT_EQ(lines, int(ppMMThousandthsToUnits(100000, utPrinterPixels, axVertical, &printer)) / linePx);
    EXPECT_EQ(lineHeight, ppUnitsToMMThousandths(utPrinterPixels, axVertical, &printer, float(linePx)));
    auto heightOf = [&](int px) { return ppUnitsToMMThousandths(utPrinterPixels, axVertical, &printer, float(px)); };
    int ignored = 0;
    EXPECT_EQ(TppPlainText::GetLinesThatFit(font, 0, heightOf(3 * linePx - 1), &printer, ignored), 2);
    EXPECT_EQ(TppPlainText::GetLinesThatFit(font, 0, heightOf(3 * linePx), &printer, ignored), 3);
    EXPECT_EQ(TppPlainText::GetLinesThatFit(font, 0, heightOf(linePx - 1), &printer, ignored), 0);
    // A leading that eats the line: no line fits, and nothing divides by zero.
    EXPECT_EQ(TppPlainText::GetLinesThatFit(font, -heightOf(linePx), heightOf(10 * linePx), &printer, ignored), 0);
    EXPECT_EQ(TppPlainText::GetLinesThatFit(font, -heightOf(2 * linePx), heightOf(10 * linePx), &printer, ignored), 0);
    EXPECT_EQ(TppPlainText::GetLinesThatFit(font, 0, -heightOf(10 * linePx), &printer, ignored), 0);
    font->free();
}

TEST(LinesThatFit, ScreenWithoutPrinter)
{
    vcl::Font *font = monoFont(12);
    int lineHeight = 0;
    ScreenCanvas screen;
    screen.canvas.setFont(font);
    const int linePx = screen.canvas.textMetrics().height;
    EXPECT_EQ(TppPlainText::GetLinesThatFit(font, 0, mmY(5 * linePx), nullptr, lineHeight), 5);
    EXPECT_EQ(lineHeight, mmY(linePx));
    font->free();
}

} // namespace

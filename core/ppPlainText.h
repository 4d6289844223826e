// core/ppPlainText.h
#pragma once
#include "core/ppTypes.h"
#include "core/ppUtils_Units.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vcl {
class AnsiCodec;
class Canvas;
class Font;
class StringList;
} // namespace vcl
class TppPrinter;

// Plain text as memos, texts and variables print it: the control characters it may hold, the
// parser that cuts it into words, blanks, tabs and line ends, and the wrapper that fits it into a
// rectangle line by line, with tab stops and full justification, continuing on the next page.
//
// Everything works on characters (UTF-16 strings, whole grapheme clusters where a word is cut),
// never on bytes of the code page, so a Chinese character is never split and never taken for a
// control character.

/// The control characters of plain text. The end-of-paragraph markup is the two characters '$' and
/// U+00B6 (pilcrow): the wrapper puts it at the end of the last line of each paragraph of a fully
/// justified text, so that the devices know not to spread that line; they take it out with
/// TppPlainText::RemoveText before drawing.
///
/// Stored pages carry wrapped lines as bytes of the code page, where the markup is '$' followed
/// by the single byte 0xB6. In CP936 that byte is also the lead byte of common characters (多 is
/// B6 E0, 东 B6 AB): never decode such bytes as a whole, go through LineToAnsi / LineFromAnsi.
class TppTextMarkups
{
public:
    static QString Tab() { return QStringLiteral("\t"); }
    static QString CR() { return QStringLiteral("\r"); }
    static QString LF() { return QStringLiteral("\n"); }
    static QString LineEnd() { return QStringLiteral("\r\n"); }
    static QString Null() { return QString(QChar(0)); }
    static QString EndOfParagraph() { return QStringLiteral("$\u00B6"); }
    static QString Space() { return QStringLiteral(" "); }

    /// True when the line ends with the end-of-paragraph markup.
    static bool EndsParagraph(const QString &aLine) { return aLine.endsWith(EndOfParagraph()); }
    /// `aLine` in the code page of `aCodec`; a markup at its end becomes the bytes '$' 0xB6.
    static QByteArray LineToAnsi(const QString &aLine, const vcl::AnsiCodec &aCodec);
    /// The reverse. The bytes '$' 0xB6 are the markup only at the very end of the line and only
    /// when the '$' starts a character there: inside a line they are '$' and the first byte of a
    /// double-byte character ("US$多少"), which decode as such.
    static QString LineFromAnsi(const QByteArray &aBytes, const vcl::AnsiCodec &aCodec);
};

/// Cuts plain text into the tokens the wrapper fits into lines: a word (a run of characters other
/// than blank, tab, CR, LF, character 0 and the end-of-paragraph markup), a single blank, a single
/// tab, or a line end. CR, CR LF, LF and the markup all give the same line-end token,
/// TppTextMarkups::LineEnd(). A character 0 ends the text. Positions count characters (UTF-16
/// units) from 0.
class TppPlainTextParser
{
public:
    /// Starts over at position 0.
    void SetText(const QString &aText);
    const QString &Text() const { return m_text; }
    int Length() const { return m_length; }
    /// The next character to read; EndOfText when it lies beyond the text. Negative positions
    /// start at 0.
    void SetPosition(int aPos);
    int Position() const { return m_position; }
    bool EndOfText() const { return m_endOfText; }
    /// The next token; empty when nothing is left. EndOfText may already be true when the last
    /// word is returned.
    QString NextToken();
    /// Where the token NextToken returned last starts in the text.
    int TokenStart() const { return m_tokenStart; }

private:
    bool atMarkup(int aPos) const;

    int m_position = 0;
    bool m_endOfText = false;
    QString m_text;
    int m_length = 0;
    int m_tokenStart = 0;
};

/// What wrapping needs of the device it measures on: text widths and heights in the device's
/// pixels, and the device's own unit for converting them to thousandths of a millimetre. The
/// wrapper measures through TppCanvasTextMeasure on the printer's canvas or on a screen bitmap;
/// tests hand in fixed metrics.
class TppTextMeasure
{
public:
    virtual ~TppTextMeasure() = default;
    /// Width of a text without tabs.
    virtual int TextWidth(const QString &aText) = 0;
    /// Width of a text without tabs or blanks, perhaps as the sum of its parts: `aJoins` tells
    /// how many joins between parts the sum has, each of which may make the sum differ from the
    /// whole by kerning and rounding, `aPairedJoins` how many joins were corrected by their pair
    /// of characters measured whole, each of which may make it differ by rounding only (both 0
    /// for the text measured whole).
    virtual int TextWidthInParts(const QString &aText, int &aJoins, int &aPairedJoins)
    {
        aJoins = 0;
        aPairedJoins = 0;
        return TextWidth(aText);
    }
    /// What the pair `aLeft` `aRight` measured whole adds to the sum of the two characters'
    /// widths (kerning and rounding), so that two texts joined there sum to their whole give or
    /// take rounding; false when the device does not know it for that pair.
    virtual bool PairAdjustment(QChar aLeft, QChar aRight, int &aPixels)
    {
        Q_UNUSED(aLeft);
        Q_UNUSED(aRight);
        aPixels = 0;
        return false;
    }
    /// Width of a text whose tabs move to `aTabPositions` (device pixels from the text's start).
    virtual int TabbedTextWidth(const QString &aText, const QVector<int> &aTabPositions) = 0;
    /// The cell height of the font (ascent plus descent).
    virtual int TextHeight(const QString &aText) = 0;
    /// utScreenPixels or utPrinterPixels.
    virtual TppUnitType Units() const = 0;
    /// The printer whose resolution printer pixels have; null for the screen's.
    virtual TppPrinter *Printer() const = 0;

    int ToMMThousandths(int aPixels, TppAxis aAxis) const;
    int FromMMThousandths(int aValue, TppAxis aAxis) const;
};

/// Measures on a canvas (not owned) with the canvas's font.
class TppCanvasTextMeasure : public TppTextMeasure
{
public:
    TppCanvasTextMeasure(vcl::Canvas *aCanvas, TppUnitType aUnits, TppPrinter *aPrinter)
        : m_canvas(aCanvas), m_units(aUnits), m_printer(aPrinter)
    {
    }
    int TextWidth(const QString &aText) override;
    int TextWidthInParts(const QString &aText, int &aJoins, int &aPairedJoins) override;
    bool PairAdjustment(QChar aLeft, QChar aRight, int &aPixels) override;
    int TabbedTextWidth(const QString &aText, const QVector<int> &aTabPositions) override;
    int TextHeight(const QString &aText) override;
    TppUnitType Units() const override { return m_units; }
    TppPrinter *Printer() const override { return m_printer; }

private:
    vcl::Canvas *m_canvas;
    TppUnitType m_units;
    TppPrinter *m_printer;
};

/// Wraps plain text into the lines that fit a rectangle (thousandths of a millimetre) and tells
/// where the next page continues. Words move whole to the next line; a word wider than the
/// rectangle, or any word with CharWrap, is cut between characters, a line always keeping at least
/// one. A run of Chinese has no blanks and so is one word: it moves whole to the next line like
/// any other word (CharWrap breaks it anywhere).
///
/// Set the fields, call Wrap, read Lines and StartCharPos.
class TppTextWrapper
{
public:
    TppTextAlignment TextAlignment = taLeftJustified;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    /// Lets a line reach 30 % of a blank beyond the right edge (an auto-sized component was made
    /// just wide enough for its text).
    bool AutoSize = false;
    /// In: the character where wrapping starts. Out: where the next page continues.
    int StartCharPos = 0;
    bool CharWrap = false;
    /// Not owned; null for the canvas's default font.
    const vcl::Font *Font = nullptr;
    /// Added to every line's height.
    int Leading = 0;
    /// Thousandths of a millimetre from the rectangle's left edge, one integer per entry.
    QStringList TabStops;
    QString Text;
    /// The measuring device; null measures on a screen bitmap.
    TppPrinter *Printer = nullptr;

    /// The result of Wrap.
    QStringList Lines;

    /// Measures on the printer's canvas, or on a temporary screen bitmap without a printer.
    void Wrap();
    /// Measures with `aMeasure`.
    void WrapWith(TppTextMeasure &aMeasure);
    /// The height of one line after Wrap (thousandths of a millimetre).
    int LineHeight() const { return m_lineHeight; }

private:
    int lineWidth(const QString &aLine);
    /// Device pixels of `aText` (tabs moving to the tab stops).
    int pixels(const QString &aText);
    bool fitsPixels(int aPixels) const;
    /// Whether the current line followed by `aToken` fits. Measures the token alone and adds it
    /// to what the line measured, with an allowance for what joining two runs of text may change
    /// (kerning across the join, rounding); only a sum within that allowance of the edge is
    /// measured whole. Leaves the sum for acceptToken.
    bool tokenFits(const QString &aToken);
    /// The token tested last joins the current line.
    void acceptToken(const QString &aToken);
    /// The current line changed otherwise: its width is measured again when next needed.
    void forgetLineWidth() { m_lineMeasured = false; }
    /// Wraps the whole text into one line when it holds no line end, tab or paragraph markup and
    /// fits whole; a prefix of a text is never wider than the text, so word-by-word wrapping would
    /// make that very line.
    bool wrapsAsOneLine();
    /// Device pixels of a line without tabs, or a figure on the same side of the edge: the sum of
    /// its words and blanks (a word not met lately, of its characters) where that decides whether
    /// it fits.
    int summedOrWholePixels(const QString &aLine);
    /// The sum of the widths of the line's words and blanks, with words not met lately summed
    /// from their characters when `aWordsInParts`; `aJoins` the joins the sum has that may
    /// differ by kerning and rounding, `aPairedJoins` those corrected by their pair.
    int summedPixels(const QString &aLine, bool aWordsInParts, int &aJoins, int &aPairedJoins);
    /// What the pairs of characters at the joins between the line's words and blanks add to
    /// their sum, for the joins whose pair the device knows (`aPaired` of them).
    int wordJoinsPaired(const QString &aLine, int &aPaired);
    /// Where the word or blank starting at `aFrom` ends.
    static qsizetype wordEnd(const QString &aLine, qsizetype aFrom);
    bool pageFull() const;
    void addLine(QString aLine);
    void endParagraph(const QString &aLine);
    /// The token does not fit after the current line; `aToken` and `aTokenStart` may become the
    /// pending remainder.
    void breakLine(QString &aToken, int &aTokenStart);
    bool startsParagraph(int aPos) const;

    TppTextMeasure *m_measure = nullptr;
    QVector<int> m_tabPositions;
    TppPlainTextParser m_parser;
    int m_lineHeight = 0;
    int m_availableWidth = 0;
    bool m_lineStart = false;
    int m_skippedBlanks = 0;
    QString m_line;
    /// The current line's width in device pixels: the exact figure give or take m_lineSlack.
    int m_linePixels = 0;
    int m_lineSlack = 0;
    bool m_lineMeasured = false;
    int m_candidatePixels = 0;
    int m_candidateSlack = 0;
    /// What joining two runs of text may change their summed width by (device pixels).
    int m_joinSlack = 0;
    QString m_remainder;
    int m_remainderStart = 0;
};

/// The operations of plain text that components and devices call.
class TppPlainText
{
public:
    /// Wraps `aText` into `aRect` (thousandths of a millimetre; right = left + width) and puts the
    /// lines into `aLines`, replacing what it held. `aStartCharPos` goes in as the character to
    /// start at and comes out as where the next page continues. Measures on `aPrinter`, or on the
    /// screen when it is null.
    static void WrapText(const QString &aText, const QRect &aRect, TppTextAlignment aTextAlignment, bool aAutoSize,
                         const vcl::Font *aFont, bool aCharWrap, int aLeading, const vcl::StringList *aTabStops,
                         TppPrinter *aPrinter, int &aStartCharPos, vcl::StringList *aLines);
    /// The width in device pixels of `aText` on `aCanvas`, tabs moving to `aTabPositions`.
    static int GetTabbedTextWidth(vcl::Canvas *aCanvas, const QString &aText, const QVector<int> &aTabPositions);
    /// Converts tab stops (thousandths of a millimetre, one integer per entry; others are skipped)
    /// to whole screen or printer pixels on the horizontal axis. Any other unit leaves
    /// `aPositions` as it was. As many positions as the template has stops: a stored template
    /// can carry any number.
    static void GetTabStopPositions(TppUnitType aUnits, const QStringList &aTabStops, TppPrinter *aPrinter,
                                    QVector<int> &aPositions);
    /// Prepares `aCanvas` so that the next output of `aLine` from its first non-blank character
    /// ends exactly at the right edge of `aRect` (device pixels): its blanks share the missing
    /// width, the first ones taking the remainder. A line of one word is spread by putting a blank
    /// between its characters, and `aLine` becomes that spread line. An empty line ends any
    /// justification.
    static void JustifyLine(vcl::Canvas *aCanvas, const QRect &aRect, const QVector<int> &aTabPositions,
                            QString &aLine);
    /// How many whole lines of `aFont` plus `aLeading` fit into `aHeight` (both thousandths of a
    /// millimetre) on `aPrinter` (the screen when null or without a device context); never
    /// negative, and 0 when the line height is not positive. `aLineHeight` gets the line height.
    static int GetLinesThatFit(const vcl::Font *aFont, int aLeading, int aHeight, TppPrinter *aPrinter,
                               int &aLineHeight);
    /// `aText` without any occurrence of `aSubText`, also those a removal forms.
    static QString RemoveText(const QString &aText, const QString &aSubText);
};

// core/ppPlainText.cpp
#include "core/ppPlainText.h"
#include "core/ppPrintr.h"

#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"

#include <QImage>
#include <QTextBoundaryFinder>
#include <cmath>

namespace {

constexpr char16_t kParagraphSign = u'\u00B6';

/// The ends of the grapheme clusters of `aText` (the positions a word may be cut at), in order;
/// the last is the text's length. A cut there never splits a surrogate pair, a character from its
/// combining marks or an emoji sequence.
QVector<int> graphemeEnds(const QString &aText)
{
    QVector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, aText);
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
        ends.append(int(next));
    return ends;
}

} // namespace

// ---- TppTextMarkups

QByteArray TppTextMarkups::LineToAnsi(const QString &aLine, const vcl::AnsiCodec &aCodec)
{
    if (!EndsParagraph(aLine))
        return aCodec.encode(aLine);
    QByteArray bytes = aCodec.encode(aLine.left(aLine.size() - EndOfParagraph().size()));
    bytes.append('$');
    bytes.append(char(0xB6));
    return bytes;
}

QString TppTextMarkups::LineFromAnsi(const QByteArray &aBytes, const vcl::AnsiCodec &aCodec)
{
    const qsizetype n = aBytes.size();
    // '$' lies below every trail byte of the double-byte code pages, so it always starts a
    // character, and a lead byte cannot end a line: at the end these two bytes are the markup.
    if (n >= 2 && aBytes[n - 2] == '$' && static_cast<unsigned char>(aBytes[n - 1]) == 0xB6)
        return aCodec.decode(aBytes.left(n - 2)) + EndOfParagraph();
    return aCodec.decode(aBytes);
}

// ---- TppPlainTextParser

void TppPlainTextParser::SetText(const QString &aText)
{
    m_text = aText;
    m_length = int(aText.size());
    m_position = 0;
    m_endOfText = false;
    m_tokenStart = 0;
}

void TppPlainTextParser::SetPosition(int aPos)
{
    m_position = std::max(0, aPos);
    m_endOfText = m_length < m_position;
}

bool TppPlainTextParser::atMarkup(int aPos) const
{
    return m_text[aPos] == u'$' && aPos + 1 < m_length && m_text[aPos + 1] == kParagraphSign;
}

QString TppPlainTextParser::NextToken()
{
    QString token;
    m_tokenStart = m_position;
    // A character 0 ends the text for good: what follows it is never read.
    if (m_endOfText)
        return token;
    while (true) {
        if (m_position >= m_length) {
            m_endOfText = true;
            return token;
        }
        const int at = m_position;
        const QChar c = m_text[m_position++];
        if (c.unicode() == 0) {
            m_endOfText = true;
            return token;
        }
        // A delimiter completes a token being built and is read again by the next call.
        const bool delimiter = c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || atMarkup(at);
        if (delimiter && !token.isEmpty()) {
            m_position = at;
            return token;
        }
        switch (c.unicode()) {
        case u' ':
            return TppTextMarkups::Space();
        case u'\t':
            return TppTextMarkups::Tab();
        case u'\r':
            if (m_position < m_length && m_text[m_position] == u'\n')
                ++m_position;
            return TppTextMarkups::LineEnd();
        case u'\n':
            return TppTextMarkups::LineEnd();
        default:
            if (delimiter) { // the end-of-paragraph markup: both characters go
                ++m_position;
                return TppTextMarkups::LineEnd();
            }
            token += c;
        }
    }
}

// ---- measuring

int TppTextMeasure::ToMMThousandths(int aPixels, TppAxis aAxis) const
{
    return ppUnitsToMMThousandths(Units(), aAxis, Printer(), float(aPixels));
}

int TppTextMeasure::FromMMThousandths(int aValue, TppAxis aAxis) const
{
    return int(ppMMThousandthsToUnits(aValue, Units(), aAxis, Printer()));
}

int TppCanvasTextMeasure::TextWidth(const QString &aText) { return m_canvas->textWidth(aText); }

int TppCanvasTextMeasure::TextWidthInParts(const QString &aText, int &aJoins, int &aPairedJoins)
{
    return m_canvas->textWidthInParts(aText, aJoins, aPairedJoins);
}

bool TppCanvasTextMeasure::PairAdjustment(QChar aLeft, QChar aRight, int &aPixels)
{
    return m_canvas->pairAdjustment(aLeft, aRight, aPixels);
}

int TppCanvasTextMeasure::TabbedTextWidth(const QString &aText, const QVector<int> &aTabPositions)
{
    return TppPlainText::GetTabbedTextWidth(m_canvas, aText, aTabPositions);
}

int TppCanvasTextMeasure::TextHeight(const QString &aText) { return m_canvas->textHeight(aText); }

// ---- TppTextWrapper

void TppTextWrapper::Wrap()
{
    if (Printer) {
        vcl::Canvas *canvas = Printer->GetCanvas();
        if (Font)
            canvas->setFont(Font);
        TppCanvasTextMeasure measure(canvas, utPrinterPixels, Printer);
        WrapWith(measure);
        return;
    }
    QImage bitmap(1, 1, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&bitmap, vcl::imageDeviceCaps(bitmap));
    if (Font)
        canvas.setFont(Font);
    TppCanvasTextMeasure measure(&canvas, utScreenPixels, nullptr);
    WrapWith(measure);
    canvas.releaseDevice();
}

void TppTextWrapper::WrapWith(TppTextMeasure &aMeasure)
{
    m_measure = &aMeasure;
    Lines.clear();
    m_line.clear();
    m_remainder.clear();
    const int cellPixels = aMeasure.TextHeight(QStringLiteral("W"));
    m_lineHeight = aMeasure.ToMMThousandths(cellPixels, axVertical) + Leading;
    // Kerning across a join stays well within a quarter of the font's height; one pixel each for
    // rounding the two parts.
    m_joinSlack = 2 + std::abs(cellPixels) / 4;
    m_lineMeasured = false;
    m_tabPositions.clear();
    TppPlainText::GetTabStopPositions(aMeasure.Units(), TabStops, aMeasure.Printer(), m_tabPositions);
    int allowance = 0;
    if (AutoSize) {
        const int blank = aMeasure.ToMMThousandths(aMeasure.TextWidth(TppTextMarkups::Space()), axHorizontal);
        allowance = int(std::nearbyint(0.3 * blank)); // halves to the even neighbour
    }
    m_availableWidth = Right - Left + allowance;

    if (qint64(Top) + m_lineHeight >= Bottom) { // not even one line fits
        m_measure = nullptr;
        return;
    }
    m_parser.SetText(Text);
    m_parser.SetPosition(StartCharPos);
    // A page that continues after a soft break drops the blanks the break left at its start; one
    // that starts a paragraph keeps them, as a paragraph inside a page does.
    m_lineStart = StartCharPos > 0 && !startsParagraph(StartCharPos);
    m_skippedBlanks = 0;
    if (wrapsAsOneLine()) {
        m_measure = nullptr;
        return;
    }

    QString token = m_parser.NextToken();
    int tokenStart = m_parser.TokenStart();
    while (!token.isEmpty() && !pageFull()) {
        if (token != TppTextMarkups::LineEnd()) {
            if (m_lineStart) {
                if (token == TppTextMarkups::Space()) {
                    // Three or more blanks at the start of a line are meant: they stay.
                    if (++m_skippedBlanks >= 3)
                        m_lineStart = false;
                } else {
                    int cut = 0;
                    while (cut < m_skippedBlanks && cut < m_line.size() && m_line[cut] == u' ')
                        ++cut;
                    if (cut > 0) {
                        m_line.remove(0, cut);
                        forgetLineWidth();
                    }
                    m_lineStart = false;
                }
            }
            if (!tokenFits(token)) {
                breakLine(token, tokenStart);
                m_line.clear();
                forgetLineWidth();
            } else {
                acceptToken(token);
                token.clear();
            }
        } else {
            endParagraph(m_line);
            StartCharPos = m_parser.Position();
            m_line.clear();
            forgetLineWidth();
            token.clear();
            m_lineStart = false;
        }

        if (!Lines.isEmpty() && pageFull()) {
            // The token that did not make it onto this page starts the next one.
            if (!token.isEmpty())
                StartCharPos = tokenStart;
            break;
        }
        if (!m_remainder.isEmpty()) {
            token = m_remainder;
            tokenStart = m_remainderStart;
            m_remainder.clear();
        } else if (token.isEmpty()) {
            token = m_parser.NextToken();
            tokenStart = m_parser.TokenStart();
            if (token.isEmpty()) {
                if (!m_line.isEmpty())
                    endParagraph(m_line);
                StartCharPos = m_parser.Position();
            }
        }
    }
    if (Lines.isEmpty())
        StartCharPos = m_parser.Position();
    m_line.clear();
    m_remainder.clear();
    m_measure = nullptr;
}

int TppTextWrapper::pixels(const QString &aText)
{
    return aText.contains(u'\t') ? m_measure->TabbedTextWidth(aText, m_tabPositions) : m_measure->TextWidth(aText);
}

int TppTextWrapper::lineWidth(const QString &aLine)
{
    return m_measure->ToMMThousandths(pixels(aLine), axHorizontal);
}

bool TppTextWrapper::fitsPixels(int aPixels) const
{
    return m_measure->ToMMThousandths(aPixels, axHorizontal) <= m_availableWidth;
}

bool TppTextWrapper::tokenFits(const QString &aToken)
{
    // A tab's width depends on where it stands: such a line is only ever measured whole.
    if (m_line.isEmpty() || aToken.contains(u'\t') || m_line.contains(u'\t')) {
        m_candidatePixels = pixels(m_line + aToken);
        m_candidateSlack = 0;
        return fitsPixels(m_candidatePixels);
    }
    if (!m_lineMeasured) {
        m_linePixels = pixels(m_line);
        m_lineSlack = 0;
        m_lineMeasured = true;
    }
    m_candidatePixels = m_linePixels + pixels(aToken);
    m_candidateSlack = m_lineSlack + m_joinSlack;
    if (fitsPixels(m_candidatePixels + m_candidateSlack))
        return true;
    if (!fitsPixels(m_candidatePixels - m_candidateSlack))
        return false;
    // Too close to the edge to tell from the sum.
    m_candidatePixels = pixels(m_line + aToken);
    m_candidateSlack = 0;
    return fitsPixels(m_candidatePixels);
}

void TppTextWrapper::acceptToken(const QString &aToken)
{
    m_line += aToken;
    m_linePixels = m_candidatePixels;
    m_lineSlack = m_candidateSlack;
    m_lineMeasured = true;
}

bool TppTextWrapper::wrapsAsOneLine()
{
    // After a soft break the blanks at the page's start are dropped: the word-by-word path does that.
    if (m_lineStart || StartCharPos >= Text.size())
        return false;
    const QStringView rest = QStringView(Text).mid(StartCharPos);
    for (QChar c : rest) {
        if (c == u'\r' || c == u'\n' || c == u'\t' || c.unicode() == 0 || c == kParagraphSign)
            return false;
    }
    const QString line = StartCharPos == 0 ? Text : rest.toString();
    if (!fitsPixels(summedOrWholePixels(line)))
        return false;
    endParagraph(line);
    StartCharPos = int(Text.size());
    return true;
}

int TppTextWrapper::summedPixels(const QString &aLine, bool aWordsInParts, int &aJoins, int &aPairedJoins)
{
    // Its words and blanks one by one: the measuring device remembers the widths of words it
    // measured, and the same words come back record after record, where the line as a whole is
    // new each time.
    int sum = 0;
    aJoins = -1;
    aPairedJoins = 0;
    qsizetype from = 0;
    while (from < aLine.size()) {
        const qsizetype to = wordEnd(aLine, from);
        // A view into the line, not a copy: most words are measured from memory.
        const QString word = QString::fromRawData(aLine.constData() + from, to - from);
        int inWord = 0;
        int pairedInWord = 0;
        sum += aWordsInParts ? m_measure->TextWidthInParts(word, inWord, pairedInWord) : m_measure->TextWidth(word);
        aJoins += 1 + inWord;
        aPairedJoins += pairedInWord;
        from = to;
    }
    aJoins = std::max(aJoins, 0);
    return sum;
}

int TppTextWrapper::wordJoinsPaired(const QString &aLine, int &aPaired)
{
    int adjustment = 0;
    aPaired = 0;
    for (qsizetype from = wordEnd(aLine, 0); from < aLine.size(); from = wordEnd(aLine, from)) {
        int pair = 0;
        if (m_measure->PairAdjustment(aLine[from - 1], aLine[from], pair)) {
            adjustment += pair;
            ++aPaired;
        }
    }
    return adjustment;
}

qsizetype TppTextWrapper::wordEnd(const QString &aLine, qsizetype aFrom)
{
    if (aFrom < aLine.size() && aLine[aFrom] == u' ')
        return aFrom + 1;
    while (aFrom < aLine.size() && aLine[aFrom] != u' ')
        ++aFrom;
    return aFrom;
}

int TppTextWrapper::summedOrWholePixels(const QString &aLine)
{
    // First with the words not met lately summed from their characters, which come back all the
    // time; where that sum is too close to the edge to tell, with the joins between words
    // corrected by their pairs of characters; then, when that would be closer to the line's
    // width, with every word measured whole; and where that is too close as well, the line is
    // measured whole. Each answer is the one measuring the line would give: the sum lies within
    // its slack of the line's width, and a sum within the slack of the edge is never taken.
    // A pair measured whole leaves the rounding of the pair and of its two characters, at most one
    // and a half pixels a join, and half a pixel for rounding the line.
    const auto slackOf = [this](int aJoins, int aPairedJoins) {
        return aJoins * m_joinSlack + (aPairedJoins > 0 ? 2 * aPairedJoins + 1 : 0);
    };
    int decided = 0;
    const auto decides = [&](int aSum, int aSlack) {
        if (fitsPixels(aSum + aSlack)) {
            decided = aSum + aSlack;
            return true;
        }
        if (!fitsPixels(aSum - aSlack)) {
            decided = aSum - aSlack;
            return true;
        }
        return false;
    };
    int joins = 0;
    int paired = 0;
    int sum = summedPixels(aLine, true, joins, paired);
    if (joins + paired == 0)
        return sum;
    if (decides(sum, slackOf(joins, paired)))
        return decided;
    int pairedBetween = 0;
    const int adjustment = wordJoinsPaired(aLine, pairedBetween);
    const int slack = slackOf(joins - pairedBetween, paired + pairedBetween);
    if (pairedBetween > 0 && decides(sum + adjustment, slack))
        return decided;
    int wordJoins = 0;
    int unused = 0;
    sum = 0;
    for (qsizetype from = 0; from < aLine.size(); from = wordEnd(aLine, from))
        ++wordJoins;
    wordJoins = std::max(wordJoins - 1, 0);
    const int wholeWordsSlack = slackOf(wordJoins - pairedBetween, pairedBetween);
    if (wholeWordsSlack < slack) {
        sum = summedPixels(aLine, false, joins, unused) + adjustment;
        if (decides(sum, wholeWordsSlack))
            return decided;
    }
    return m_measure->TextWidth(aLine);
}

bool TppTextWrapper::pageFull() const
{
    return qint64(Bottom) < qint64(Lines.size() + 1) * m_lineHeight + Top;
}

void TppTextWrapper::addLine(QString aLine)
{
    if (aLine.endsWith(u' ')) {
        qsizetype end = aLine.size();
        while (end > 0 && aLine[end - 1].unicode() <= 32)
            --end;
        aLine.truncate(end);
    }
    Lines.append(aLine);
    m_lineStart = true;
    m_skippedBlanks = 0;
}

void TppTextWrapper::endParagraph(const QString &aLine)
{
    addLine(aLine);
    if (TextAlignment == taFullJustified)
        Lines.last() += TppTextMarkups::EndOfParagraph();
}

void TppTextWrapper::breakLine(QString &aToken, int &aTokenStart)
{
    const bool split = CharWrap || m_line.isEmpty() || lineWidth(aToken) > m_availableWidth;
    if (!split) {
        addLine(m_line); // the token moves whole to the next line
        return;
    }
    // The longest run of whole characters that still fits: a longer run of one word is never
    // narrower than a shorter one, so a halving search finds the first cut that no longer fits.
    const QVector<int> ends = graphemeEnds(aToken);
    qsizetype fitting = 0; // ends before this index fit
    qsizetype failing = ends.size();
    while (fitting < failing) {
        const qsizetype middle = fitting + (failing - fitting) / 2;
        if (lineWidth(m_line + aToken.left(ends[middle])) > m_availableWidth)
            failing = middle;
        else
            fitting = middle + 1;
    }
    int fit = fitting > 0 ? ends[fitting - 1] : 0;
    // A line holds at least one character, or a character wider than the line would never print.
    if (fit == 0 && m_line.isEmpty() && !ends.isEmpty())
        fit = ends.first();
    m_line += aToken.left(fit);
    m_remainder = aToken.mid(fit);
    m_remainderStart = aTokenStart + fit;
    StartCharPos = m_remainderStart;
    aToken.clear();
    addLine(m_line);
}

bool TppTextWrapper::startsParagraph(int aPos) const
{
    if (aPos > m_parser.Length())
        return false;
    const QStringView before = QStringView(Text).left(aPos);
    return before.endsWith(u'\n') || before.endsWith(u'\r') || before.endsWith(TppTextMarkups::EndOfParagraph());
}

// ---- TppPlainText

void TppPlainText::WrapText(const QString &aText, const QRect &aRect, TppTextAlignment aTextAlignment, bool aAutoSize,
                            const vcl::Font *aFont, bool aCharWrap, int aLeading, const vcl::StringList *aTabStops,
                            TppPrinter *aPrinter, int &aStartCharPos, vcl::StringList *aLines)
{
    TppTextWrapper wrapper;
    wrapper.Text = aText;
    wrapper.Left = aRect.left();
    wrapper.Top = aRect.top();
    wrapper.Right = aRect.left() + aRect.width();
    wrapper.Bottom = aRect.top() + aRect.height();
    wrapper.TextAlignment = aTextAlignment;
    wrapper.AutoSize = aAutoSize;
    wrapper.Font = aFont;
    wrapper.CharWrap = aCharWrap;
    wrapper.Leading = aLeading;
    if (aTabStops && aTabStops->count() > 0)
        wrapper.TabStops = aTabStops->toStringList();
    wrapper.Printer = aPrinter;
    wrapper.StartCharPos = aStartCharPos;
    wrapper.Wrap();
    aStartCharPos = wrapper.StartCharPos;
    if (aLines)
        aLines->setStrings(wrapper.Lines);
}

int TppPlainText::GetTabbedTextWidth(vcl::Canvas *aCanvas, const QString &aText, const QVector<int> &aTabPositions)
{
    return aCanvas->tabbedTextExtent(aText, aTabPositions).width();
}

void TppPlainText::GetTabStopPositions(TppUnitType aUnits, const QStringList &aTabStops, TppPrinter *aPrinter,
                                       QVector<int> &aPositions)
{
    if (aUnits != utScreenPixels && aUnits != utPrinterPixels)
        return;
    aPositions.clear();
    for (const QString &stop : aTabStops) {
        bool ok = false;
        const int mm = stop.trimmed().toInt(&ok);
        if (ok)
            aPositions.append(int(ppMMThousandthsToUnits(mm, aUnits, axHorizontal, aPrinter)));
    }
}

void TppPlainText::JustifyLine(vcl::Canvas *aCanvas, const QRect &aRect, const QVector<int> &aTabPositions,
                               QString &aLine)
{
    aCanvas->setTextJustification(0, 0);
    qsizetype first = 0;
    while (first < aLine.size() && aLine[first] == u' ')
        ++first;
    if (first == aLine.size())
        return;
    qsizetype last = aLine.size() - 1;
    while (aLine[last] == u' ')
        --last;
    int breaks = int(QStringView(aLine).mid(first, last - first + 1).count(u' '));
    if (breaks == 0) {
        // One word: spread its characters (whole ones: a Chinese character or a surrogate pair
        // stays one) instead of its blanks.
        const QString word = aLine.mid(first, last - first + 1);
        const QVector<int> ends = graphemeEnds(word);
        QString spread;
        int from = 0;
        for (int end : ends) {
            if (from > 0)
                spread += u' ';
            spread += QStringView(word).mid(from, end - from);
            from = end;
        }
        aLine = aLine.left(first) + spread + aLine.mid(last + 1);
        last = first + spread.size() - 1;
        breaks = int(ends.size()) - 1;
    }
    const int width = GetTabbedTextWidth(aCanvas, aLine.mid(first, last - first + 1), aTabPositions);
    aCanvas->setTextJustification(aRect.width() - width, breaks);
}

int TppPlainText::GetLinesThatFit(const vcl::Font *aFont, int aLeading, int aHeight, TppPrinter *aPrinter,
                                  int &aLineHeight)
{
    int cellHeight = 0;
    if (aPrinter && aPrinter->GetDC()) {
        vcl::Canvas *canvas = aPrinter->GetCanvas();
        if (aFont)
            canvas->setFont(aFont);
        cellHeight = canvas->textMetrics().height;
    } else {
        QImage bitmap(1, 1, QImage::Format_RGB32);
        vcl::Canvas canvas;
        canvas.setDevice(&bitmap, vcl::imageDeviceCaps(bitmap));
        if (aFont)
            canvas.setFont(aFont);
        cellHeight = canvas.textMetrics().height;
        canvas.releaseDevice();
    }
    const int lineHeight = cellHeight + int(ppMMThousandthsToUnits(aLeading, utPrinterPixels, axVertical, aPrinter));
    const int height = int(ppMMThousandthsToUnits(aHeight, utPrinterPixels, axVertical, aPrinter));
    aLineHeight = ppUnitsToMMThousandths(utPrinterPixels, axVertical, aPrinter, float(lineHeight));
    // A negative Leading can eat the whole line: then no line fits, rather than a division by zero
    // or a negative count.
    if (lineHeight <= 0 || height <= 0)
        return 0;
    return height / lineHeight;
}

QString TppPlainText::RemoveText(const QString &aText, const QString &aSubText)
{
    if (aSubText.isEmpty())
        return aText;
    QString text = aText;
    for (qsizetype at = text.indexOf(aSubText); at >= 0; at = text.indexOf(aSubText))
        text.remove(at, aSubText.size());
    return text;
}

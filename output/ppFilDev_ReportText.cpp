// output/ppFilDev_ReportText.cpp
// The report text file device: each page as a grid of characters.
#include "output/ppFilDev.h"

#include "core/ppPlainText.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <map>
#include <vector>

VCL_DEFINE_CLASS(TppReportTextFileDevice)

namespace {
/// One text to place: a text command, or one line of a wrapped one.
struct GridText
{
    int Top = 0;
    int Left = 0;
    int Width = 0;
    QString Text;
    TAlignment Alignment = taLeftJustify;
    bool AutoSize = false;
    const vcl::Font *Font = nullptr;
    /// For a line of a wrapped text: which text (from 1) and which of its lines (from 0).
    int Memo = 0;
    int Line = 0;
    /// The grid row the text goes into, from 1.
    int Row = 0;
};

// What a report text file holds: lines of at most this many characters, pages of at most this
// many lines. A line printer's widest carriage holds a few hundred; more is a grid set by mistake
// (CharsPerLine 100000), which would build lines of a gigabyte out of one wide text.
constexpr int kMaxGridColumns = 32767;
constexpr int kMaxGridRows = 32767;

/// The text on one line of the grid: every line break (CR LF, a lone CR or LF, and the other
/// breaks a text can hold) becomes one blank, so a value's lines stay inside its cell instead of
/// pushing every later row of the file down.
QString oneLine(const QString &aText)
{
    QString line = aText;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : line)
        if (c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

/// "Courier New" at `aSize` points, the font of the grid.
struct GridFont
{
    explicit GridFont(int aSize) : font(vcl::make<vcl::Font>())
    {
        font->setName(QStringLiteral("Courier New"));
        font->setSize(aSize);
    }
    ~GridFont() { font->free(); }
    GridFont(const GridFont &) = delete;
    GridFont &operator=(const GridFont &) = delete;
    vcl::Font *font;
};

/// The "0" of `aFont` in screen pixels: the unit of the grid.
QSize zeroSize(const vcl::Font *aFont)
{
    return QSize(ppGetTextWidth(aFont, QStringLiteral("0")), ppGetTextHeight(aFont, QStringLiteral("0")));
}

/// A line of the grid as bytes of the code page, with what each byte is, so that a text written
/// over half of a double-byte character blanks the other half instead of leaving a broken byte.
class GridLine
{
public:

    void put(int aColumn, const QByteArray &aField)
    {
        const int at = std::max(0, aColumn);
        if (at > m_bytes.size()) {
            m_kind.resize(size_t(at), Single);
            m_bytes.append(QByteArray(at - m_bytes.size(), ' '));
        }
        std::vector<Kind> kinds(size_t(aField.size()), Single);
        const vcl::AnsiCodec &codec = vcl::AnsiCodec::current();
        for (qsizetype i = 0; i < aField.size(); ++i)
            if (codec.isLeadByte(uchar(aField[i])) && i + 1 < aField.size()) {
                kinds[size_t(i)] = Lead;
                kinds[size_t(++i)] = Trail;
            }
        const int end = at + int(aField.size());
        if (at < m_bytes.size() && m_kind[size_t(at)] == Trail)
            blank(at - 1);
        if (end < m_bytes.size() && m_kind[size_t(end)] == Trail)
            blank(end);
        if (end > m_bytes.size()) {
            m_kind.resize(size_t(end), Single);
            m_bytes.append(QByteArray(end - m_bytes.size(), ' '));
        }
        for (qsizetype i = 0; i < aField.size(); ++i) {
            m_bytes[at + i] = aField[i];
            m_kind[size_t(at + i)] = kinds[size_t(i)];
        }
    }
    /// Without its trailing blanks.
    QByteArray text() const
    {
        qsizetype n = m_bytes.size();
        while (n > 0 && m_bytes[n - 1] == ' ')
            --n;
        return m_bytes.left(n);
    }

private:
    enum Kind : char { Single, Lead, Trail };
    void blank(int aIndex)
    {
        m_bytes[aIndex] = ' ';
        m_kind[size_t(aIndex)] = Single;
    }
    QByteArray m_bytes;
    std::vector<Kind> m_kind;
};

/// Gives each line of a wrapped text a row of its own. A line is placed by the height of "0" in
/// its text's font, so the lines of a text in a font smaller than the grid's fall two into one
/// row, where the second would take the place of the first: a line that shares the row of the
/// line before it goes into the next row. Lines that this pushes past the page's last row, though
/// their own place lies on the page, go back up, each into the row above the line after it, so
/// that the text ends in the last row; the lines of a text placed below the page stay left out.
void spreadWrappedLines(std::vector<GridText> &aTexts, int aLastRow)
{
    std::map<int, std::vector<GridText *>> memos;
    for (GridText &t : aTexts)
        if (t.Memo > 0)
            memos[t.Memo].push_back(&t);
    for (auto &[memo, lines] : memos) {
        std::stable_sort(lines.begin(), lines.end(), [](const GridText *a, const GridText *b) { return a->Line < b->Line; });
        std::vector<int> ownRows;
        for (const GridText *line : lines)
            ownRows.push_back(line->Row);
        for (size_t k = 1; k < lines.size(); ++k)
            lines[k]->Row = std::max(lines[k]->Row, lines[k - 1]->Row + 1);
        int lowest = aLastRow;
        for (size_t k = lines.size(); k-- > 0;) {
            if (ownRows[k] > aLastRow)
                continue;
            lines[k]->Row = std::min(lines[k]->Row, lowest);
            lowest = lines[k]->Row - 1;
        }
    }
}
} // namespace

QString TppReportTextFileDevice::DefaultFilter() const { return QStringLiteral("Text files|*.TXT|All files|*.*"); }

QString TppReportTextFileDevice::Description(int) const { return ppLoadStr(12); }

void TppReportTextFileDevice::StartJob()
{
    if (Busy())
        return;
    inherited::StartJob();
    m_anyLine = false;
}

void TppReportTextFileDevice::WritePage(TppPage *aPage)
{
    std::vector<GridText> texts;
    int memos = 0;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        const auto *command = dynamic_cast<const TppDrawText *>(aPage->GetDrawCommand(i));
        if (!command)
            continue;
        GridText entry;
        entry.Top = command->Top();
        entry.Left = command->Left();
        entry.Width = command->Width();
        entry.Alignment = command->Alignment();
        entry.AutoSize = command->AutoSize();
        entry.Font = command->Font();
        const vcl::StringList *wrapped = command->WrappedText();
        if (!wrapped || wrapped->count() == 0) {
            entry.Text = oneLine(command->Text());
            texts.push_back(entry);
            continue;
        }
        // A wrapped text goes one line a row, each line as high as a "0" of its font.
        const int height = ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr,
                                                  float(ppGetTextHeight(entry.Font, QStringLiteral("0"))));
        ++memos;
        for (int k = 0; k < wrapped->count(); ++k) {
            GridText line = entry;
            line.Text = oneLine(TppPlainText::RemoveText((*wrapped)[k], TppTextMarkups::EndOfParagraph()));
            line.Top = command->Top() + k * height;
            line.Memo = memos;
            line.Line = k;
            texts.push_back(line);
        }
    }
    if (texts.empty())
        return;
    // Top to bottom, then left to right, compared as numbers: a text above the page sorts first
    // instead of among the others.
    std::stable_sort(texts.begin(), texts.end(), [](const GridText &a, const GridText &b) {
        return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
    });

    int size = m_fontSize;
    if (m_autoFontSize) {
        const int textZero = zeroSize(texts.front().Font).width();
        const GridFont courier8(8);
        const GridFont courier10(10);
        if (zeroSize(courier8.font).width() >= textZero)
            size = 8;
        else if (zeroSize(courier10.font).width() < textZero)
            size = 12;
        else
            size = 10;
    }
    const GridFont courier(size);
    const QSize zero = zeroSize(courier.font);
    const TppPageDef *page = aPage->PageDef();
    if (m_autoGrid) {
        m_charWidth = ppUnitsToMMThousandths(utScreenPixels, axHorizontal, nullptr, float(zero.width()));
        m_lineHeight = ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr, float(zero.height()));
        if (m_charWidth > 0)
            m_charsPerLine = page->mmWidth() / m_charWidth;
        if (m_lineHeight > 0)
            m_linesPerPage = page->mmHeight() / m_lineHeight;
    } else {
        m_charWidth = m_charsPerLine > 0 ? page->mmWidth() / m_charsPerLine : 0;
        m_lineHeight = m_linesPerPage > 0 ? page->mmHeight() / m_linesPerPage : 0;
    }
    if (m_charWidth <= 0 || m_lineHeight <= 0 || m_linesPerPage <= 0)
        return;
    if (m_charsPerLine > kMaxGridColumns || m_linesPerPage > kMaxGridRows)
        throw EPrintError(QStringLiteral("The report text grid of %1 characters by %2 lines is larger than a report text "
                                         "file can hold: at most %3 characters a line and %4 lines a page.")
                              .arg(m_charsPerLine)
                              .arg(m_linesPerPage)
                              .arg(kMaxGridColumns)
                              .arg(kMaxGridRows));

    // Rows count from 1. Each text is placed in its own row; one text that sorts out of place
    // never costs the others theirs. Only rows that get a text hold characters: the rest are
    // blank, and a line's trailing blanks are cut anyway.
    for (GridText &t : texts)
        t.Row = std::max(1, t.Top / m_lineHeight + 1);
    spreadWrappedLines(texts, m_linesPerPage);
    std::map<int, GridLine> rows;
    const vcl::AnsiCodec &codec = vcl::AnsiCodec::current();
    for (const GridText &t : texts) {
        const int row = t.Row;
        if (row < 1 || row > m_linesPerPage)
            continue;
        const int column = std::max(1, t.Left / m_charWidth + 1);
        if (column > kMaxGridColumns)
            continue;
        int width = std::max(0, t.Width / m_charWidth + 1);
        if (t.AutoSize)
            width = std::max(width, int(codec.encode(t.Text).size()));
        // A field may reach past the page's right edge, but never past the longest line a report
        // text file holds.
        width = std::min(width, kMaxGridColumns - column + 1);
        rows.try_emplace(row).first->second.put(column - 1, codec.encode(ppPadString(t.Text, width, int(t.Alignment))));
    }
    QByteArray out;
    for (int row = 1; row <= m_linesPerPage; ++row) {
        // Line ends go between rows, so the file's last row has none whichever page ends it.
        if (m_anyLine)
            out += "\r\n";
        if (auto it = rows.find(row); it != rows.end())
            out += it->second.text();
        m_anyLine = true;
    }
    WriteBuffer(out);
}

// platform/vcl/Printers_Pdf.cpp
// The PDF printer's Qt printer: Qt's own PDF writer, with the text maps of its fonts written from
// the characters that were drawn.
#include "platform/vcl/Printers.h"

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>
#include <private/qfontengine_p.h>
#include <private/qfontsubset_p.h>
#include <private/qpdf_p.h>
#include <private/qprintengine_pdf_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>

namespace vcl {

namespace {

// ---- Which character a glyph stands for ------------------------------------------------------------

int pdfTextAliasRank(char32_t ch)
{
    // Characters a font maps to the glyph of another, more common one: a tab to the blank, the
    // radicals and compatibility ideographs to the unified ideograph (一 and the radical one share
    // a glyph). They are chosen only when nothing else was drawn with the glyph.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        return 2;
    if ((ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0x2F800 && ch <= 0x2FA1F))
        return 1;
    return 0;
}

int textRank(QStringView text)
{
    if (text.isEmpty())
        return 3;
    const char32_t first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[0], text[1])
                               : text[0].unicode();
    return pdfTextAliasRank(first);
}

/// What one font of the written file shows: for each of its glyph numbers in the file (the order in
/// which Qt's writer first used them), the text it stands for.
struct SubsetText
{
    uint fontObject = 0;
    QStringList texts;
};

/// The text map (a ToUnicode CMap) of one font: each glyph number of the file to its text.
QByteArray toUnicodeCMap(const QStringList &texts)
{
    QList<QByteArray> entries;
    for (qsizetype cid = 1; cid < texts.size(); ++cid) {
        if (texts[cid].isEmpty() || cid > 0xFFFF)
            continue;
        QByteArray hex;
        for (QChar unit : texts[cid])
            hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
        entries << "<" + QByteArray::number(cid, 16).rightJustified(4, '0').toUpper() + "> <" + hex + ">\n";
    }
    QByteArray out = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    // A CMap block holds at most 100 entries.
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, entries.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            out += entries[k];
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

/// Replaces the text maps of the fonts of a PDF file that Qt's writer has just closed, by an
/// incremental update: the new map objects, a cross-reference section for them and a trailer that
/// points back at the old one are appended, so nothing Qt wrote moves. Answers false, leaving the
/// file as it was, when the file is not laid out as Qt writes it.
bool replaceTextMaps(const QString &fileName, const QList<SubsetText> &fonts)
{
    // The file is mapped, not read: only its end (trailer and cross-reference table) and the font
    // objects are looked at, and a long report's PDF does not have to fit in memory.
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly) || in.size() <= 0)
        return false;
    const qint64 originalSize = in.size();
    const uchar *mapped = in.map(0, originalSize);
    if (!mapped)
        return false;
    const QByteArray pdf = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), originalSize);

    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt)
        return false;
    const QByteArray trailer = pdf.mid(trailerAt, startAt - trailerAt);
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression infoRe(QStringLiteral("/Info\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression startRe(QStringLiteral("startxref\\s+(\\d+)"));
    const QString trailerText = QString::fromLatin1(trailer);
    const QRegularExpressionMatch size = sizeRe.match(trailerText);
    const QRegularExpressionMatch root = rootRe.match(trailerText);
    const QRegularExpressionMatch info = infoRe.match(trailerText);
    const QRegularExpressionMatch start = startRe.match(QString::fromLatin1(pdf.mid(startAt, 40)));
    if (!size.hasMatch() || !root.hasMatch() || !start.hasMatch())
        return false;
    const qsizetype xrefAt = start.captured(1).toLongLong();
    if (xrefAt <= 0 || xrefAt >= pdf.size() || !pdf.mid(xrefAt).startsWith("xref"))
        return false;

    // The offsets of the objects, from the cross-reference table: subsections of "first count"
    // followed by entries of exactly 20 bytes.
    QHash<uint, qsizetype> offsets;
    qsizetype pos = xrefAt + 4;
    static const QRegularExpression subRe(QStringLiteral("^\\s*(\\d+) (\\d+)\\s*?\\n"));
    while (pos < trailerAt) {
        const QRegularExpressionMatch sub = subRe.match(QString::fromLatin1(pdf.mid(pos, 40)));
        if (!sub.hasMatch())
            break;
        const uint first = sub.captured(1).toUInt();
        const uint count = sub.captured(2).toUInt();
        pos += sub.capturedLength(0);
        if (pos + qsizetype(count) * 20 > trailerAt)
            return false;
        for (uint k = 0; k < count; ++k, pos += 20)
            if (pdf.at(pos + 17) == 'n')
                offsets.insert(first + k, pdf.mid(pos, 10).toLongLong());
    }

    static const QRegularExpression mapRe(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    QByteArray update;
    QList<QPair<uint, qsizetype>> written;
    for (const SubsetText &font : fonts) {
        const qsizetype at = offsets.value(font.fontObject, -1);
        if (at < 0 || at >= pdf.size())
            continue;
        const qsizetype end = pdf.indexOf("endobj", at);
        if (end < 0)
            continue;
        const QRegularExpressionMatch map = mapRe.match(QString::fromLatin1(pdf.mid(at, end - at)));
        if (!map.hasMatch())
            continue;
        const uint object = map.captured(1).toUInt();
        const QByteArray cmap = toUnicodeCMap(font.texts);
        written.append({object, pdf.size() + update.size()});
        update += QByteArray::number(object) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size()) +
                  " >>\nstream\n" + cmap + "endstream\nendobj\n";
    }
    if (written.isEmpty())
        return true;
    std::sort(written.begin(), written.end());
    const qsizetype newXrefAt = pdf.size() + update.size();
    update += "xref\n";
    for (const auto &[object, offset] : written)
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
                  " 00000 n \n";
    update += "trailer\n<<\n/Size " + size.captured(1).toLatin1() + "\n/Root " + root.captured(1).toLatin1() + "\n";
    if (info.hasMatch())
        update += "/Info " + info.captured(1).toLatin1() + "\n";
    update += "/Prev " + QByteArray::number(xrefAt) + "\n>>\nstartxref\n" + QByteArray::number(newXrefAt) + "\n%%EOF\n";

    in.unmap(const_cast<uchar *>(mapped));
    in.close();
    // An incremental update goes after what is there; a write that fails takes it off again, so
    // the file stays the one Qt wrote.
    QFile out(fileName);
    if (!out.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    if (out.write(update) != update.size() || !out.flush()) {
        out.resize(originalSize);
        return false;
    }
    return true;
}

/// Qt's PDF print engine, watching the text it writes. Qt maps each glyph of an embedded font back
/// to the first code point whose character map entry names it: a blank becomes a tab, 一 the
/// radical one, and glyphs that only the font's substitutions reach (Noto CJK's digits after
/// Latin letters) map to nothing, so the text cannot be searched or copied as drawn. The engine
/// records which characters each glyph was drawn for, and when the file is closed writes every
/// font's text map from that record.
class TextMapPdfEngine : public QPdfPrintEngine
{
public:
    explicit TextMapPdfEngine(QPrinter::PrinterMode mode) : QPdfPrintEngine(mode) {}

    void drawTextItem(const QPointF &p, const QTextItem &textItem) override
    {
        record(static_cast<const QTextItemInt &>(textItem));
        QPdfPrintEngine::drawTextItem(p, textItem);
    }

    bool end() override
    {
        const QList<SubsetText> fonts = subsetTexts();
        m_drawn.clear();
        m_lastDrawn = nullptr;
        const QString file = property(PPK_OutputFileName).toString();
        const bool ok = QPdfPrintEngine::end();
        if (ok && !file.isEmpty() && !fonts.isEmpty() && !replaceTextMaps(file, fonts))
            qWarning("Folionex PDF: the text maps of %s could not be written; its text may not copy as drawn",
                     qPrintable(file));
        return ok;
    }

private:
    /// Each cluster of the item (the characters that share their first glyph) gives its text to
    /// that glyph. Cluster numbers may count from an earlier glyph when Qt split the item between
    /// fallback fonts, so they are taken relative to the item's smallest.
    void record(const QTextItemInt &ti)
    {
        if (!ti.fontEngine || !ti.chars || !ti.logClusters || ti.num_chars <= 0 || ti.glyphs.numGlyphs <= 0)
            return;
        // A page's texts come in a few fonts: the record of the last one is kept at hand instead
        // of hashing the face's identity (its file name) for every text.
        const QFontEngine::FaceId face = ti.fontEngine->faceId();
        if (!m_lastDrawn || !(face == m_lastFace)) {
            m_lastFace = face;
            m_lastDrawn = &m_drawn[face];
        }
        QHash<uint, QString> &drawn = *m_lastDrawn;
        const int base = *std::min_element(ti.logClusters, ti.logClusters + ti.num_chars);
        for (int i = 0; i < ti.num_chars;) {
            int j = i + 1;
            while (j < ti.num_chars && ti.logClusters[j] == ti.logClusters[i])
                ++j;
            // A surrogate pair is one character however the clusters fall.
            if (j < ti.num_chars && ti.chars[j - 1].isHighSurrogate())
                ++j;
            const int glyph = ti.logClusters[i] - base;
            if (glyph >= 0 && glyph < ti.glyphs.numGlyphs) {
                const uint id = ti.glyphs.glyphs[glyph] & 0xFFFFFF;
                const QStringView text(ti.chars + i, j - i);
                // Most glyphs were drawn before, for a character that ranks first: nothing to do,
                // and no string to make.
                const auto it = drawn.constFind(id);
                if (it == drawn.constEnd() || textRank(text) < textRank(*it))
                    drawn.insert(id, text.toString());
            }
            i = j;
        }
    }

    /// The glyphs of every font subset Qt is about to write, with their texts; taken before Qt
    /// writes and frees the subsets.
    QList<SubsetText> subsetTexts() const
    {
        QList<SubsetText> result;
        const auto *d = static_cast<const QPdfEnginePrivate *>(d_ptr.data());
        for (auto it = d->fonts.cbegin(); it != d->fonts.cend(); ++it) {
            const QFontSubset *subset = it.value();
            const QHash<uint, QString> drawn = m_drawn.value(it.key());
            SubsetText font;
            font.fontObject = subset->object_id;
            QHash<uint, qsizetype> missing;
            for (qsizetype cid = 0; cid < subset->glyph_indices.size(); ++cid) {
                const uint glyph = subset->glyph_indices[cid];
                font.texts << drawn.value(glyph);
                if (cid > 0 && font.texts.last().isEmpty())
                    missing.insert(glyph, cid);
            }
            if (!missing.isEmpty())
                fillFromCharacterMap(*subset->fontEngine, missing, font.texts);
            result << font;
        }
        return result;
    }

    /// Glyphs drawn without their characters (glyph runs) take the best code point that the
    /// font's character map gives them: the lowest that is not an alias.
    static void fillFromCharacterMap(QFontEngine &engine, const QHash<uint, qsizetype> &missing, QStringList &texts)
    {
        QHash<qsizetype, char32_t> best;
        for (char32_t ch = 1; ch <= 0xFFFF; ++ch) {
            if (ch >= 0xD800 && ch <= 0xDFFF)
                continue;
            const auto it = missing.constFind(engine.glyphIndex(ch));
            if (it == missing.constEnd())
                continue;
            const auto seen = best.constFind(*it);
            if (seen == best.constEnd() || pdfTextAliasRank(ch) < pdfTextAliasRank(*seen))
                best.insert(*it, ch);
        }
        for (auto it = best.cbegin(); it != best.cend(); ++it)
            texts[it.key()] = QString::fromUcs4(&it.value(), 1);
    }

    QHash<QFontEngine::FaceId, QHash<uint, QString>> m_drawn;
    /// The face of the last text item and its record in m_drawn (valid until m_drawn gets a face).
    QFontEngine::FaceId m_lastFace;
    QHash<uint, QString> *m_lastDrawn = nullptr;
};

/// A Qt printer writing PDF through the engine above. It owns the engine; Qt's printer leaves
/// engines it did not make alone.
class TextMapPdfPrinter : public QPrinter
{
public:
    TextMapPdfPrinter() : QPrinter(QPrinter::HighResolution)
    {
        setOutputFormat(QPrinter::PdfFormat);
        m_engine = std::make_unique<TextMapPdfEngine>(QPrinter::HighResolution);
        setEngines(m_engine.get(), m_engine.get());
    }

private:
    std::unique_ptr<TextMapPdfEngine> m_engine;
};

} // namespace

std::unique_ptr<QPrinter> newPdfFilePrinter() { return std::make_unique<TextMapPdfPrinter>(); }

} // namespace vcl

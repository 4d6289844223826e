// platform/vcl/Printers_Pdf.cpp
// The PDF printer's Qt printer: Qt's own PDF writer, with the text maps of its fonts written from
// the characters that were drawn.
#include "platform/vcl/Printers.h"

#include "platform/vcl/Path.h"

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>
#include <private/qfontengine_p.h>
#include <private/qfontsubset_p.h>
#include <private/qpdf_p.h>
#include <private/qprintengine_pdf_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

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

/// What became of the text maps of a written file.
enum class TextMaps { Written, NotLaidOutAsQtWrites, NotWritten };

/// Replaces the text maps of the fonts of a PDF file that Qt's writer has just closed, by an
/// incremental update: the new map objects, a cross-reference section for them and a trailer that
/// points back at the old one are appended, so nothing Qt wrote moves. Leaves the file as it was
/// when it is not laid out as Qt writes it, and when the update cannot be written (`why` then says
/// why, in the user's words).
TextMaps replaceTextMaps(const QString &fileName, const QList<SubsetText> &fonts, QString &why)
{
    // The file is mapped, not read: only its end (trailer and cross-reference table) and the font
    // objects are looked at, and a long report's PDF does not have to fit in memory.
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly) || in.size() <= 0)
        return TextMaps::NotLaidOutAsQtWrites;
    const qint64 originalSize = in.size();
    const uchar *mapped = in.map(0, originalSize);
    if (!mapped)
        return TextMaps::NotLaidOutAsQtWrites;
    const QByteArray pdf = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), originalSize);

    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt)
        return TextMaps::NotLaidOutAsQtWrites;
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
        return TextMaps::NotLaidOutAsQtWrites;
    const qsizetype xrefAt = start.captured(1).toLongLong();
    if (xrefAt <= 0 || xrefAt >= pdf.size() || !pdf.mid(xrefAt).startsWith("xref"))
        return TextMaps::NotLaidOutAsQtWrites;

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
            return TextMaps::NotLaidOutAsQtWrites;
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
        return TextMaps::Written;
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
    if (!out.open(QIODevice::ReadWrite | QIODevice::Append)) {
        why = fileErrorText(out, update.size());
        return TextMaps::NotWritten;
    }
    if (out.write(update) != update.size() || !out.flush()) {
        why = fileErrorText(out, update.size());
        out.resize(originalSize);
        return TextMaps::NotWritten;
    }
    // On the disk before the file takes the place of the one it replaces.
    if (::fsync(out.handle()) != 0) {
        why = fileErrorText(errno);
        return TextMaps::NotWritten;
    }
    return TextMaps::Written;
}

// ---- Whether the whole file reached the disk ----------------------------------------------------------

/// The file Qt's PDF writer writes into, remembering the first write that failed: the writer does
/// not look at what its writes answer, and on a full disk it goes on to its end and reports a file
/// that holds nothing, or what fitted, as written.
class WatchedPdfFile : public QFile
{
public:
    using QFile::QFile;
    /// Why a write failed, in the user's words ("磁盘已满" ...); empty while every byte went out.
    const QString &failure() const { return m_failure; }
    /// Puts what is buffered on the disk and closes the file.
    void finish()
    {
        if (!isOpen())
            return;
        if (!flush())
            noteFailure();
        else if (::fsync(handle()) != 0 && m_failure.isEmpty())
            m_failure = fileErrorText(errno);
        QFile::close();
    }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 written = QFile::writeData(data, len);
        if (written != len)
            noteFailure();
        return written;
    }

private:
    void noteFailure()
    {
        if (m_failure.isEmpty())
            m_failure = fileErrorText(*this);
    }
    QString m_failure;
};

/// Qt's PDF print engine's own data, opening the output file as a WatchedPdfFile.
class WatchedPdfEnginePrivate : public QPdfPrintEnginePrivate
{
public:
    using QPdfPrintEnginePrivate::QPdfPrintEnginePrivate;

    bool openPrintDevice() override
    {
        failure.clear();
        if (outDevice || outputFileName.isEmpty())
            return QPdfPrintEnginePrivate::openPrintDevice();
        auto file = std::make_unique<WatchedPdfFile>(outputFileName);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failure = fileErrorText(*file);
            return false;
        }
        m_file = file.get();
        outDevice = file.release();
        return true;
    }
    void closePrintDevice() override
    {
        if (m_file && outDevice == m_file) {
            m_file->finish();
            if (failure.isEmpty())
                failure = m_file->failure();
        }
        m_file = nullptr;
        QPdfPrintEnginePrivate::closePrintDevice();
    }
    /// Why the job's file is not whole, as far as is known yet.
    QString currentFailure() const { return failure.isEmpty() && m_file ? m_file->failure() : failure; }

    QString failure;

private:
    WatchedPdfFile *m_file = nullptr; // the open output file, owned as outDevice
};

/// Qt's PDF print engine, watching the text it writes. Qt maps each glyph of an embedded font back
/// to the first code point whose character map entry names it: a blank becomes a tab, 一 the
/// radical one, and glyphs that only the font's substitutions reach (Noto CJK's digits after
/// Latin letters) map to nothing, so the text cannot be searched or copied as drawn. The engine
/// records which characters each glyph was drawn for, and when the file is closed writes every
/// font's text map from that record.
class TextMapPdfEngine : public QPdfPrintEngine
{
public:
    explicit TextMapPdfEngine(QPrinter::PrinterMode mode) : QPdfPrintEngine(*new WatchedPdfEnginePrivate(mode)) {}

    /// Why the current or last job's file is not whole; empty while it is.
    QString fileFailure() const { return watched()->currentFailure(); }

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
        // Qt's end answers true whatever became of the file: what the file's writes answered says.
        if (!QPdfPrintEngine::end() || !watched()->failure.isEmpty())
            return false;
        if (file.isEmpty() || fonts.isEmpty())
            return true;
        QString why;
        switch (replaceTextMaps(file, fonts, why)) {
        case TextMaps::Written:
            break;
        case TextMaps::NotLaidOutAsQtWrites:
            qWarning("Folionex PDF: the text maps of %s could not be written; its text may not copy as drawn",
                     qPrintable(file));
            break;
        case TextMaps::NotWritten:
            watched()->failure = why;
            return false;
        }
        return true;
    }

private:
    WatchedPdfEnginePrivate *watched() const { return static_cast<WatchedPdfEnginePrivate *>(d_ptr.data()); }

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
    QString fileFailure() const { return m_engine->fileFailure(); }

private:
    std::unique_ptr<TextMapPdfEngine> m_engine;
};

} // namespace

std::unique_ptr<QPrinter> newPdfFilePrinter() { return std::make_unique<TextMapPdfPrinter>(); }

QString pdfFileFailure(const QPrinter &printer)
{
    const auto *pdf = dynamic_cast<const TextMapPdfPrinter *>(&printer);
    return pdf ? pdf->fileFailure() : QString();
}

} // namespace vcl

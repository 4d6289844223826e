// platform/vcl/Rtf.h
#pragma once
#include "platform/vcl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextFormat>

class QTextDocument;

namespace vcl {

/// RTF that cannot be read: nesting deeper than the reader allows, a `\bin` count beyond the bytes
/// that remain, bytes that are not RTF at all. The text names what was found and its byte offset.
VCL_EXCEPTION(ERtfError, EStreamError)

/// How rich text sits in a QTextDocument. Qt has no RTF support, so the reader and the writer below
/// translate between RTF and QTextDocument, which the editor window shows directly and the range
/// engine lays out (see RichEdit.h for why the model is a QTextDocument).
///
/// Units in the document:
/// - font sizes in points (`fontPointSize`), as RTF gives them in half-points;
/// - paragraph indents, space before and after, line spacing and tab positions in Qt's layout
///   unit, 1/96 inch (15 twips), as QTextEdit shows them; tab positions are measured from the
///   text's left edge, as in RTF, not from the paragraph's indent; a multiple line spacing is a
///   proportional line height in percent;
/// - the first font family of a character format is the name the RTF font table gives; a
///   metric-compatible installed face (mapFontFamily) follows it as a fallback family.
namespace richtext {

/// Character format properties Qt has no slot for.
enum Property {
    /// int: the RTF character set of the run's font (134 for GB2312/GBK). Decides the code page of
    /// `\'hh` escapes when the text is written back.
    CharsetProperty = QTextFormat::UserProperty + 0x5200,
    /// QByteArray: an embedded picture's data, exactly as stored in the RTF.
    PictureDataProperty,
    /// int: PictureKind of that data.
    PictureKindProperty,
    /// int: the picture's own size as RTF states it (`\picw`, `\pich`; pixels for bitmaps,
    /// hundredths of a millimetre for metafiles).
    PictureWidthProperty,
    PictureHeightProperty,
    /// int: the size it is shown at, in twips (`\picwgoal` × `\picscalex` / 100 ...).
    PictureGoalWidthProperty,
    PictureGoalHeightProperty,
    /// int: the metafile mapping mode of `\wmetafileN`, or the bitmap kind of `\wbitmapN`/`\dibitmapN`.
    PictureModeProperty,
    /// bool on a block format: the paragraph carries a bullet (`\pnlvlblt`).
    BulletProperty,
};

/// The font name of a character format: its first family (the name the RTF gave), else the single
/// family a format made by the editor window may carry; empty when it names none.
QString fontName(const QTextCharFormat &format);

/// The families a character format takes for a font the RTF names: that name first, then the
/// metric-compatible installed face when it differs.
QStringList fontFamilies(const QString &name);

/// The character format of text that names no font: the rich edit's default face, Arial, at 12
/// points, neither bold nor italic nor underlined. Plain text is loaded in it and the writer
/// writes it so, which keeps a plain text laid out alike before and after a trip through RTF:
/// a rich text component measures its page parts in one and its draw command draws the other.
QTextCharFormat defaultCharFormat();

/// The inline object type of an embedded picture.
constexpr int PictureObjectType = QTextFormat::UserObject + 0x52;

enum class PictureKind { Png = 1, Jpeg, Emf, Wmf, Dib, Bitmap };

} // namespace richtext

/// True when `bytes` start (after blanks) with "{\rtf".
bool isRtf(const QByteArray &bytes);

/// Replaces the content of `document` with the rich text in `rtf`. Bytes that are not RTF are
/// loaded as plain text in the program's code page (a rich edit shows pasted plain text as it is).
/// Unknown control words and destinations are skipped; missing closing braces end the text where
/// the bytes end; an unknown character set falls back to the document's code page. Raises
/// ERtfError for nesting deeper than 256 groups or a `\bin` count beyond the bytes left; the
/// document is then left empty.
void readRtf(const QByteArray &rtf, QTextDocument &document);

/// Replaces the content of `document` with plain text: one paragraph per line (CR LF, LF or CR),
/// control characters other than tabs shown as blanks, every character and paragraph mark in
/// richtext::defaultCharFormat().
void readPlainText(QString text, QTextDocument &document);

/// The document as RTF that the platform's word processors open with the same text and
/// formatting: `\ansicpg` of the program's code page, a font and a colour table, `\'hh` escapes in
/// each font's character set, `\uN?` for characters that set cannot hold, every paragraph ended by
/// `\par` (a rich edit's text always ends in a paragraph mark).
QByteArray writeRtf(const QTextDocument &document);

/// The RTF character set number's code page name for Qt's converters ("GBK" for 134), or an
/// empty string for an unknown number.
QString rtfCharsetCodePage(int charset);

} // namespace vcl

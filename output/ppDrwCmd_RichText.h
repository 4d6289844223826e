// output/ppDrwCmd_RichText.h
#pragma once
#include "core/ppDevice.h"
#include "platform/vcl/Graphics.h"

#include <QByteArray>
#include <QSizeF>
#include <memory>

class QPainter;
class QRectF;
namespace vcl {
class Canvas;
class MemoryStream;
class RichEdit;
} // namespace vcl

/// One page part of a rich text: the component's whole RTF and the character range this part
/// shows, StartCharPos through EndCharPos (both -1: the whole text). The rich text component
/// measures where a page ends with the range engine (platform/vcl/RichTextEngine.h) on the box
/// it fills into Width × Height; the command draws that range again in that same box.
///
/// Like the bar code it draws itself, on any QPainter: the box is laid out in twips from the
/// command's own Width and Height (thousandths of a millimetre), never from the device's pixels,
/// and then scaled into the device rectangle. So the preview at any zoom, a 600 dpi printer and
/// the PDF break every line at the same characters and show the same range the component measured.
///
/// Stored pages carry the RTF as the binary property "RTFStream": a 4-byte little-endian length
/// and that many bytes.
class TppDrawRichText : public TppDrawCommand
{
    VCL_CLASS(TppDrawRichText, TppDrawCommand)
public:
    static void describe(vcl::ClassBuilder<TppDrawRichText> &b);
    /// DataType dtBLOB, the whole text (-1, -1), an empty stream.
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    /// The background filled behind the text unless Transparent.
    vcl::TColor Color() const { return m_color; }
    void setColor(vcl::TColor aValue) { m_color = aValue; }
    /// The last character of the range; -1 for the end of the text.
    int EndCharPos() const { return m_endCharPos; }
    void setEndCharPos(int aValue) { m_endCharPos = aValue; }
    /// The RTF, owned. The component saves its rich edit into it; drawing reads it from its start.
    vcl::MemoryStream *RichTextStream() const { return m_richTextStream; }
    /// The first character of the range; -1 (or 0) for the start of the text.
    int StartCharPos() const { return m_startCharPos; }
    void setStartCharPos(int aValue) { m_startCharPos = aValue; }
    /// Nothing behind the text is painted: what lies under it on the page shows through.
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool aValue) { m_transparent = aValue; }

    /// Draws the range into `aRect` of `aPainter` (the command's device rectangle, in the
    /// painter's coordinates): the background unless Transparent, then the lines of the range,
    /// clipped to the rectangle. The painter's state is left as it was. Returns the first
    /// character not drawn. An RTF that cannot be read raises vcl::ERtfError after the background.
    int DrawRange(QPainter &aPainter, const QRectF &aRect);
    /// The same on a device's canvas, `aRect` in its pixels (the rectangle CalcDrawRect gives):
    /// the printer and screen devices draw the command so. A canvas with nothing to draw on
    /// (measuring only) draws nothing and answers the same character.
    int DrawRange(vcl::Canvas &aCanvas, const QRect &aRect);
    /// The command's text, read from the stream (again only when the stream changed since).
    /// Raises vcl::ERtfError for an RTF that cannot be read.
    vcl::RichEdit &RichEdit();

    /// After the base's values: Color, the range, Transparent and a copy of the stream's bytes.
    void assign(vcl::Persistent *aSource) override;
    /// "RTFStream", always written (an empty text as length 0).
    void defineProperties(vcl::Filer &aFiler) override;

private:
    /// The box the range is laid out in: Width × Height in twips.
    QSizeF boxTwips() const;
    void readRtf(vcl::Stream &aStream);
    void writeRtf(vcl::Stream &aStream) const;

    vcl::TColor m_color = vcl::clWhite;
    int m_endCharPos = -1;
    vcl::MemoryStream *m_richTextStream = nullptr;
    int m_startCharPos = -1;
    bool m_transparent = false;

    /// The text read from the stream, and the bytes it was read from.
    std::unique_ptr<vcl::RichEdit> m_edit;
    QByteArray m_editBytes;
};

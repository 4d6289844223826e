// output/ppDrwCmd_RichText.h
#pragma once
#include "core/ppDevice.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextEngine.h"

#include <QByteArray>
#include <QSizeF>
#include <QVector>

class QPainter;
class QRectF;
namespace vcl {
class Canvas;
class Form;
class MemoryStream;
} // namespace vcl

// ---- The rich edit class and the hidden rich edits ------------------------------------------------

/// The rich edit class of the report's hidden rich edits: the platform's rich edit control as the
/// rich text components, their draw commands and the RTF editor use it. Its searches run forward
/// only (vcl::RichEdit::findText), as the rich texts' FindText expects.
class TppRichEdit : public vcl::RichEditControl
{
    VCL_CLASS(TppRichEdit, vcl::RichEditControl)
};

/// The class rich texts make their rich edits of: TppRichEdit once the unit has started, the
/// platform's rich edit control (vcl::RichEditControl, "TRichEdit") while none is set. A program
/// may put a class of its own in its place; the components made afterwards use it.
const vcl::ClassInfo &ppGetRichEditClass();
/// Replaces the rich edit class; null sets none. Raises vcl::EInvalidOperation for a class that is
/// no rich edit control or cannot be made.
void ppSetRichEditClass(const vcl::ClassInfo *aClass);
/// A new rich edit of the current class owned by `aOwner`, its OnProtectChange bound by name to
/// TppRichEditUtils' ProtectChangeHandler, so that protected text can always be changed.
vcl::RichEditControl *ppCreateRichEdit(vcl::Component *aOwner);
/// The hidden window ("TppParentWnd4x0") that all hidden rich edits sit on: found among the
/// program's forms by that name, else made once and never shown. Null when the program has no
/// windows at all (a tool without a widget application).
vcl::Form *ppRichEditParentWindow();
/// The "Lines" of a rich edit, read by property name; null when it has no such property.
vcl::RichEditLines *ppGetRichEditLines(vcl::Component *aRichEdit);
/// A new rich edit of the current class owned by `aOwner`, sitting on the hidden window: where
/// the report keeps and measures its texts.
vcl::RichEditControl *ppCreateHiddenRichEdit(vcl::Component *aOwner);

/// A hidden rich edit that holds one RTF and reads it again only when the RTF changed: a text over
/// many pages is measured, and a page the preview repaints is drawn, without reading it each time.
class TppHeldRichText
{
public:
    /// The rich edit (made, owned by `aOwner`, on first use) holding `aBytes`; read again when
    /// its text was changed since. Raises vcl::ERtfError for an RTF that cannot be read; nothing
    /// is held then.
    vcl::RichEditControl &hold(vcl::Component *aOwner, const QByteArray &aBytes);
    /// Whether an RTF is held, and which.
    bool holds() const { return m_read; }
    const QByteArray &bytes() const { return m_bytes; }
    vcl::RichEditControl *edit() const { return m_edit; }
    /// Forgets the rich edit when it is aComponent, freed elsewhere (the owner's notification).
    void forget(vcl::Component *aComponent);
    /// Frees the rich edit: nothing is held afterwards.
    void release();

private:
    vcl::RichEditControl *m_edit = nullptr;
    QByteArray m_bytes;
    bool m_read = false;
    /// The rich edit's change count once it had read them.
    quint64 m_readChanges = 0;
};

/// The handlers ppCreateRichEdit binds to every rich edit it makes. One instance, made on first
/// use and freed when the unit ends.
class TppRichEditUtils : public vcl::Object
{
    VCL_CLASS(TppRichEditUtils, vcl::Object)
public:
    /// Publishes ProtectChangeHandler, which ppCreateRichEdit finds by name.
    static void describe(vcl::ClassBuilder<TppRichEditUtils> &b);
    /// Lets every change of protected text happen.
    void ProtectChangeHandler(vcl::Object *aSender, int aStartPos, int aEndPos, bool &aAllowChange);
};

/// Lays a character range of a rich edit out into a rectangle and draws it there, or only
/// measures it: the rich edit's range formatting. Ranges are (start, end) with end the last
/// character included and -1 for the end of the text.
///
/// The layout is the text's own, in twips, whatever the device (platform/vcl/RichTextEngine.h): a
/// rectangle in a device's pixels becomes a box in twips at that device's resolution, and the
/// target device a range is laid out "for" changes no line break. The box forms are the same
/// layout for a box given in twips: the rich text components measure their page parts so and the
/// draw command draws them in that box, so what was measured as fitting is what is drawn.
class TppRTFEngine
{
public:
    vcl::RichEditControl *RichEdit() const { return m_richEdit; }
    void SetRichEdit(vcl::RichEditControl *aRichEdit) { m_richEdit = aRichEdit; }

    /// The range into `aRect` (pixels of `aDC`), drawn when `aRender`, else only laid out; the
    /// first character that was not drawn (did not fit).
    int FormatRange(vcl::Canvas &aDC, vcl::Canvas &aTargetDC, bool aRender, int aStart, int aEnd, const QRect &aRect);
    /// Draws the range into `aRect` of `aDC`, clipped to it; the first character not drawn.
    int DrawRange(vcl::Canvas &aDC, vcl::Canvas &aTargetDC, int aStart, int aEnd, const QRect &aRect);
    /// Whether the whole range fits `aRect` (pixels of `aDC`); a rest that is only a line break
    /// fits too. `aLastPos` is the last character that fits, `aHeight` the pixels used: the
    /// rectangle's height when not all fits, else the exact height of the range (MeasureHeight).
    bool MeasureRange(vcl::Canvas &aDC, int aStart, int aEnd, const QRect &aRect, int &aLastPos, int &aHeight);
    /// The exact height in pixels of `aDC` of a range that fits `aRect`, to the bottom of its last line.
    int MeasureHeight(vcl::Canvas &aDC, int aStart, int aEnd, const QRect &aRect);

    /// The range laid out in a box of `aBox` twips: whether it fits, its last character that
    /// does, the twips used.
    vcl::RichTextEngine::Measure MeasureBox(int aStart, int aEnd, const QSizeF &aBox);
    /// The range laid out in a box of `aBox` twips, scaled into `aTarget` of `aPainter`, clipped
    /// to it; the first character not drawn.
    int DrawBox(QPainter &aPainter, const QRectF &aTarget, const QSizeF &aBox, int aStart, int aEnd);
    /// The text's lines in a box `aWidth` twips wide.
    const QVector<vcl::RichTextLayout::Line> &Lines(double aWidth);

private:
    vcl::RichTextEngine engine() const;
    vcl::RichEditControl *m_richEdit = nullptr;
};

/// The engine, bound to `aRichEdit`. One instance, made on first use and freed when the unit ends.
TppRTFEngine *ppGetRTFEngine(vcl::RichEditControl *aRichEdit);

// ---- The draw command ------------------------------------------------------------------------------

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
    /// The command's text, read from the stream into a hidden rich edit of the rich edit class.
    /// Every page part of a text carries the whole text: the commands that carry the same RTF
    /// share the rich edit it was read into (a few texts are kept so), and each draws its own
    /// lines of the one layout, so a long text prints in time that grows with its length, not
    /// with its square. Read again when the stream or that text changed. Raises vcl::ERtfError
    /// for an RTF that cannot be read.
    vcl::RichEdit &RichEdit();
    /// That hidden rich edit, holding the command's text.
    vcl::RichEditControl *RichEditControl();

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
};

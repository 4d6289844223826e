// components/ppRichTx.h
#pragma once
#include "core/ppStrtch.h"
#include "core/ppTypes.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/RichEdit.h"

#include <QByteArray>
#include <QString>

class TppDataPipeline;
class TppDrawRichText;
namespace vcl {
class MemoryStream;
class Stream;
class StringList;
} // namespace vcl

/// The base of the rich text components: formatted text (RTF) that grows its band and continues
/// across pages exactly where the previous page stopped.
///
/// The text lives for the component's whole life in a hidden rich edit of the rich edit class
/// (ppCreateHiddenRichEdit, output/ppDrwCmd_RichText.h), owned by the component and sitting on the hidden
/// window; the RTF stream holds it as saved from there. Each page part is a character range,
/// StartCharPos through EndCharPos, measured with the RTF engine (TppRTFEngine) in the component's
/// print rectangle laid out in twips, and becomes one TppDrawRichText that carries the RTF and the
/// range. The range is measured in the very RTF the command is handed, read into a rich edit of
/// its own, and the command draws it in the same box: nothing is lost or printed twice between
/// pages, whatever the text (RTF or plain text). The range is kept in the per-page record (20 bytes: DrawComponent, the shifters' state,
/// KeptTogether, OverFlow, the shifter to restart at, PartialGeneration, StartCharPos, EndCharPos),
/// so a page generated again from the page-state cache shows the same characters.
///
/// A page part where not one line fits gives the page up and continues from the same character on
/// the next; on a page that holds nothing else the first line prints anyway (clipped), so a line
/// taller than the page never makes an endless report.
class TppCustomRichText : public TppStretchable
{
    VCL_CLASS(TppCustomRichText, TppStretchable)
public:
    /// The hidden rich edit and the stream, the whole text (-1, -1), WordWrap on.
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- the text ---------------------------------------------------------------------------------------
    /// The RTF as stored ("RichText"): GetRichTextStream's bytes, one character each; empty when the
    /// rich edit holds no text.
    QString GetRichText();
    /// Loads `aValue` (bytes, one character each; RTF or plain text in the program's code page)
    /// into the rich edit; a value with characters beyond a byte is text (SetRichTextCharacters).
    /// Bad RTF raises vcl::ERtfError and leaves the text empty.
    void SetRichText(const QString &aValue);
    /// Loads text given as characters (a data field's, an event's): RTF, or plain text kept
    /// character for character.
    void SetRichTextCharacters(const QString &aText);
    /// The RTF stream, brought up to date by the subclass first.
    virtual vcl::MemoryStream &GetRichTextStream();
    /// The text as lines (RTF or plain text, as SetRichTextCharacters); ignored while a template
    /// is read.
    virtual void SetLines(const vcl::StringList &aLines);
    /// Brings the RTF stream (and, for data, the text) up to date; nothing here.
    virtual void RefreshRichText() {}
    /// The hidden rich edit holding the text: selection, attributes, paragraphs, search.
    vcl::RichEdit &RichEdit() { return MainRichEdit()->richEdit(); }
    const vcl::RichEdit &RichEdit() const;
    /// The main rich edit itself, of the rich edit class the component was made with (a new one
    /// when the old was freed elsewhere).
    vcl::RichEditControl *MainRichEdit();

    // ---- editing, as scripts offer it -----------------------------------------------------------------
    /// The position of `aSearchStr` within `aLength` characters from `aStartPos`, searching forward;
    /// -1 when it is not there.
    int FindText(const QString &aSearchStr, int aStartPos, int aLength, vcl::TSearchTypes aOptions) const;
    void LoadFromFile(const QString &aFileName);
    void SaveToFile(const QString &aFileName) const;
    void LoadFromRTFStream(vcl::Stream &aStream);
    void SaveToRTFStream(vcl::Stream &aStream) const;
    int SelStart() const { return RichEdit().selStart(); }
    void SetSelStart(int aValue) { RichEdit().setSelStart(aValue); }
    int SelLength() const { return RichEdit().selLength(); }
    void SetSelLength(int aValue) { RichEdit().setSelLength(aValue); }
    QString SelText() const { return RichEdit().selText(); }
    void SetSelText(const QString &aValue) { RichEdit().setSelText(aValue); }
    vcl::TextAttributes SelAttributes() const { return RichEdit().selAttributes(); }
    void SetSelAttributes(const vcl::TextAttributes &aValue) { RichEdit().setSelAttributes(aValue); }
    vcl::ParaAttributes Paragraph() const { return RichEdit().selParagraph(); }
    /// The selection's character and paragraph attributes as objects a script holds; they read
    /// and change the main rich edit's selection. Owned by the component.
    vcl::TextAttributesObject *SelAttributesObject();
    vcl::ParaAttributesObject *ParagraphObject();
    void SetParagraph(const vcl::ParaAttributes &aValue) { RichEdit().setSelParagraph(aValue); }
    /// The whole text as plain text (paragraph ends as "\r").
    QString PlainText() const { return RichEdit().plainText(); }

    // ---- the page part ---------------------------------------------------------------------------------
    /// The first character of the range printed on the current page part; -1 when none is.
    int StartCharPos() const { return m_startCharPos; }
    /// The last character of that range, inclusive; -1 when none is.
    int EndCharPos() const { return m_endCharPos; }
    /// The RTF as it prints: the text merged with the current record for a rich text with
    /// MailMerge, else the main text's stream.
    virtual QByteArray PrintingRtf();

    // ---- generation --------------------------------------------------------------------------------
    /// Reads the text (data texts reload it), makes the working copy, and measures from where the
    /// previous page stopped (see the class comment).
    void LayoutContent() override;
    /// Nothing when the part printed no character (the page was given up).
    void CreateDrawCommand(TppPage *aPage) override;
    /// Color, the print rectangle, the range, Transparent and the working text's RTF.
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    /// Clears the text.
    void Reset() override;
    bool HasFontColor() const override { return false; }
    /// A rich edit of this component freed elsewhere is forgotten.
    void notification(vcl::Component *aComponent, vcl::Operation aOperation) override;

    // ---- design time ----------------------------------------------------------------------------------
    /// The whole text drawn as it prints in the component's box (its Color behind it unless
    /// Transparent); the Caption when there is no text; a black frame.
    void PaintDesignControl(vcl::Canvas &aCanvas) override;
    /// The stretchable's items, then "KeepTogether" and "Transparent".
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;

protected:
    /// The main text with the tags naming a field of aPipeline replaced by the field's value (see
    /// ppMailMergeFields), merged in a rich edit of its own (made on first need). Merged again only
    /// when the text or the record's values changed: a text over many pages is merged once for
    /// each print, not for each page part.
    QByteArray MergedRtf(TppDataPipeline *aPipeline);
    /// The RTF stream without bringing it up to date.
    vcl::MemoryStream &RichTextStreamValue() { return *m_richTextStream; }
    /// The RTF stream written from the rich edit, unless it holds what was last written from it
    /// and the text has not changed since: the text is brought up to date at every page part, and
    /// writing a long text out each time would make it cost the square of its length.
    void WriteRichTextStream();
    /// Repaints the design control (the design picture is drawn again).
    void RepaintDesign();

private:
    /// Lays out a page part of a stretching text into the print rectangle.
    void layoutStretching(vcl::RichEditControl &aEdit);
    /// The rich edit page parts are measured in, holding `aBytes` read as the draw command reads them.
    vcl::RichEditControl &printEdit(const QByteArray &aBytes);

    vcl::RichEditControl *m_mainEdit = nullptr;
    vcl::TextAttributesObject *m_selAttributes = nullptr;
    vcl::ParaAttributesObject *m_paragraph = nullptr;
    vcl::RichEditControl *m_mailMergeEdit = nullptr;
    /// The last merge: the text it merged, the pipeline's field names, aliases and values it
    /// merged with, and the merged RTF.
    bool m_merged = false;
    QByteArray m_mergedFrom;
    QStringList m_mergedValues;
    QByteArray m_mergedRtf;
    vcl::MemoryStream *m_richTextStream = nullptr;
    /// How the stream and the rich edit were last made to agree: the stream written from the rich
    /// edit (plain text loaded is written so), or the rich edit read from the stream.
    enum class StreamLink { None, Written, Read };
    /// Whether the stream and the rich edit still agree as they were last made to: `aLink` was
    /// the way, and neither changed since.
    bool streamLinked(StreamLink aLink);
    /// Notes that the stream and the rich edit agree now, made so by `aLink`.
    void linkStream(StreamLink aLink);
    /// The stream and the rich edit as they last agreed: the rich edit, its change count, the
    /// stream's bytes, the way; and the characters of plain text loaded. Data texts are loaded
    /// again at every page part: the same text is not read again into an unchanged rich edit.
    const vcl::RichEdit *m_linkedEdit = nullptr;
    quint64 m_linkedChanges = 0;
    QByteArray m_linkedBytes;
    StreamLink m_link = StreamLink::None;
    bool m_linkedFromPlainText = false;
    QString m_linkedPlainText;
    int m_startCharPos = -1;
    int m_endCharPos = -1;
    /// The RTF the last page part was measured in, read into a rich edit of its own.
    TppHeldRichText m_printEdit;
    /// A draw command was filled: the next design paint brings the stream up to date first.
    bool m_refreshPending = false;
};

/// Rich text typed in the RTF editor, stored in the template as the string property "RichText".
/// With MailMerge, tags that name a field of the report's data pipeline between angle brackets
/// ("<Name>", or the field's alias) print the field's value; the stored text keeps the tags.
class TppRichText : public TppCustomRichText
{
    VCL_CLASS(TppRichText, TppCustomRichText)
public:
    static void describe(vcl::ClassBuilder<TppRichText> &b);
    void create(vcl::Component *aOwner) override;

    bool MailMerge() const { return m_mailMerge; }
    /// Stores it and asks for a new layout.
    void SetMailMerge(bool aValue);

    /// The stream saved again from the rich edit.
    vcl::MemoryStream &GetRichTextStream() override;
    void RefreshRichText() override;
    QByteArray PrintingRtf() override;

    /// The base's, then a new layout and the designer told.
    void SetLines(const vcl::StringList &aLines) override;
    /// The design control, then the stream brought up to date.
    void CreateDesignControl() override;

    /// "RichText" as stored: the text's RTF, one character a byte; empty without text.
    QString richTextProperty() const;
    /// "RichText" while reading a template; any other time it asks for a new layout too.
    void setRichTextProperty(const QString &aValue);

    /// The stretchable's items and the base's, then "Edit" (the RTF editor) and "MailMerge".
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// The RTF editor on the text, modally: nothing without a band and its report or without an
    /// editor form; on OK the text is the edited one, and the report lays out again.
    void ShowEditor();

private:
    bool m_mailMerge = false;
};

/// Replaces, in `aEdit`, every tag "<name>" that names a field of `aPipeline` (by field name, else
/// by alias, case ignored) with the field's current value as text; every other "<" and ">" stays.
void ppMailMergeFields(vcl::RichEdit &aEdit, TppDataPipeline &aPipeline);

/// Rich text read from a data field (RTF or plain text), or given by OnGetRichText.
class TppDBRichText : public TppCustomRichText
{
    VCL_CLASS(TppDBRichText, TppCustomRichText)
public:
    static void describe(vcl::ClassBuilder<TppDBRichText> &b);
    void create(vcl::Component *aOwner) override;

    bool AutoDisplay() const { return m_autoDisplay; }
    /// On: the text is read again; off: it is cleared at once.
    void SetAutoDisplay(bool aValue);
    /// On the design surface without a data field: its name, whether it was placed just now or
    /// read with the layout (the caption is not stored); with one, the printable's caption.
    QString GetCaption() const override;
    void SetDataField(const QString &aValue) override;
    bool IsDataAware() const override { return true; }
    TppDataPipeline *dataPipeline() const { return DataPipeline(); }
    void setDataPipeline(TppDataPipeline *aPipeline) { SetDataPipeline(aPipeline); }

    /// OnGetRichText's text when it is assigned, else RefreshRichText.
    vcl::MemoryStream &GetRichTextStream() override;
    /// With AutoDisplay and data: the field's text; a field whose text cannot be read gives UI text
    /// 414 ("错误的调文本") instead.
    void RefreshRichText() override;
    /// In the designer, a removed or changed data source reads the text again.
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

    TppGetTextEvent OnGetRichText;

private:
    bool m_autoDisplay = true;
};

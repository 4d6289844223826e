// platform/vcl/RichEdit.h
#pragma once
#include "platform/vcl/Event.h"
#include "platform/vcl/Graphics.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <QString>
#include <memory>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;
class QTextCursor;
class QTextEdit;
class QWidget;

namespace vcl {

class Stream;

/// FindText options: whole words only, case as given.
enum TSearchType { stWholeWord, stMatchCase };
using TSearchTypes = Set<TSearchType>;

/// Paragraph alignment; the first three have the values the editor's buttons carry as tags.
enum class ParaAlignment { Left = 0, Right = 1, Center = 2, Justify = 3 };
enum class Numbering { None, Bullet };

/// Character attributes of a range: the selection's font. A value that differs across the range
/// is the one of the range's first character (a rich edit reports it so, too).
struct TextAttributes
{
    QString name;
    /// Points.
    double size = 12;
    TFontStyles style;
    /// 0x00BBGGRR; clWindowText for the automatic colour.
    TColor color = clWindowText;
    /// clNone when the text has no background of its own.
    TColor backColor = clNone;
    TFontCharset charset = DEFAULT_CHARSET;
    bool operator==(const TextAttributes &) const = default;
};

/// Paragraph attributes, in points as a rich edit gives them: `firstIndent` is where the first
/// line starts, `leftIndent` where the following lines start relative to the first line,
/// `rightIndent` the distance from the right edge. Tab stops are points from the left edge.
struct ParaAttributes
{
    ParaAlignment alignment = ParaAlignment::Left;
    double firstIndent = 0;
    double leftIndent = 0;
    double rightIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    Numbering numbering = Numbering::None;
    QList<double> tabs;
    bool operator==(const ParaAttributes &) const = default;
};

class RichEdit;

/// The character attributes of a rich edit's selection as an object ("TTextAttributes"), as the
/// rich edit control hands them out: every read and write goes to the selection of the rich edit
/// it is bound to. Unbound, it reads the defaults and writes nothing.
class TextAttributesObject : public Persistent
{
    VCL_CLASS(TextAttributesObject, Persistent)
public:
    static void describe(ClassBuilder<TextAttributesObject> &b);
    void bind(RichEdit *aEdit) { m_edit = aEdit; }
    QString name() const { return value().name; }
    void setName(const QString &aName);
    /// Points, rounded.
    int size() const;
    void setSize(int aSize);
    TColor color() const { return value().color; }
    void setColor(TColor aColor);

private:
    TextAttributes value() const;
    void change(const std::function<void(TextAttributes &)> &aChange);
    RichEdit *m_edit = nullptr;
};

/// The paragraph attributes at a rich edit's selection as an object ("TParaAttributes"): reads
/// and writes go to the paragraphs of the selection. Alignment is the ParaAlignment value; the
/// indents are points, rounded.
class ParaAttributesObject : public Persistent
{
    VCL_CLASS(ParaAttributesObject, Persistent)
public:
    static void describe(ClassBuilder<ParaAttributesObject> &b);
    void bind(RichEdit *aEdit) { m_edit = aEdit; }
    int alignment() const { return int(value().alignment); }
    void setAlignment(int aAlignment);
    int firstIndent() const;
    void setFirstIndent(int aPoints);
    int leftIndent() const;
    void setLeftIndent(int aPoints);
    int rightIndent() const;
    void setRightIndent(int aPoints);

private:
    ParaAttributes value() const;
    void change(const std::function<void(ParaAttributes &)> &aChange);
    RichEdit *m_edit = nullptr;
};

/// A character format of a rich text document as the rich edit reports it (unset size 12 points,
/// unset colour clWindowText): for the editor window, which works on its own document.
TextAttributes textAttributes(const QTextCharFormat &format);
/// A paragraph format of a rich text document in the rich edit's points.
ParaAttributes paraAttributes(const QTextBlockFormat &format);

/// The hidden rich edit that rich text components keep their text in: the document, its RTF in
/// and out, the selection and the attributes of characters and paragraphs, and text search.
///
/// The text is a QTextDocument. A rich edit's positions count one per character and one per
/// paragraph end, and so do QTextDocument's, so character ranges stored in pages and templates
/// mean the same here; the editor window shows a QTextDocument directly; search, selection and
/// formats come with it. Qt reads and writes no RTF, so Rtf.h provides that. The document's layout
/// is the range engine's own (RichTextEngine.h): it lays the text out once in twips, so preview
/// and printer break lines alike.
///
/// Positions: 0 .. textLength() - 1, where the last position is the final paragraph mark that
/// every rich edit text ends with. Plain text gives a paragraph end as "\r" and a line break
/// within a paragraph as "\v", as the rich edit does.
class RichEdit
{
public:
    RichEdit();
    ~RichEdit();
    RichEdit(const RichEdit &) = delete;
    RichEdit &operator=(const RichEdit &) = delete;

    QTextDocument &document() { return *m_document; }
    const QTextDocument &document() const { return *m_document; }

    /// Loads RTF (or plain text) from the stream's position to its end. Bad RTF raises ERtfError
    /// and leaves the text empty.
    void loadFromStream(Stream &stream);
    /// Writes the text as RTF at the stream's position.
    void saveToStream(Stream &stream) const;
    void setRtf(const QByteArray &rtf);
    /// Replaces the text with plain text, one paragraph per line; any character is kept.
    void setPlainText(const QString &text);
    QByteArray rtf() const;
    void loadFromFile(const QString &fileName);
    /// Through a temporary file, so that a failed write leaves the old file whole.
    void saveToFile(const QString &fileName) const;
    void clear();

    /// Characters plus paragraph ends, the final paragraph mark included (an empty text has 1).
    int textLength() const;
    /// No character but the final paragraph mark: a rich edit with no lines.
    bool isEmpty() const;
    /// Paragraphs; 0 for an empty text.
    int lineCount() const;
    /// Grows with every change of the text (characters, formats, anything it is laid out again
    /// for): what was made from the text, its RTF or its reading, holds while this stays the same.
    quint64 changeCount() const;
    /// The whole text as plain text.
    QString plainText() const { return textRange(0, textLength()); }
    /// Plain text of `length` characters from `start` (clipped to the text).
    QString textRange(int start, int length) const;

    int selStart() const;
    int selLength() const;
    /// Selects `length` characters from `start`, clipped to the text.
    void select(int start, int length);
    void setSelStart(int start) { select(start, 0); }
    void setSelLength(int length) { select(selStart(), length); }
    void selectAll() { select(0, textLength()); }
    QString selText() const;
    /// Replaces the selection with `text` in the format of its first character; the selection
    /// becomes empty after the inserted text.
    void setSelText(const QString &text);

    /// Position of the first occurrence of `text` within `length` characters from `start`,
    /// searching forward only; -1 when there is none (or `text` is empty).
    int findText(const QString &text, int start, int length, TSearchTypes options) const;

    TextAttributes attributes(int start, int length) const;
    void setAttributes(int start, int length, const TextAttributes &attributes);
    ParaAttributes paragraph(int position) const;
    /// Applies to every paragraph that the range touches.
    void setParagraph(int start, int length, const ParaAttributes &attributes);
    TextAttributes selAttributes() const { return attributes(selStart(), selLength()); }
    void setSelAttributes(const TextAttributes &a) { setAttributes(selStart(), selLength(), a); }
    ParaAttributes selParagraph() const { return paragraph(selStart()); }
    void setSelParagraph(const ParaAttributes &a) { setParagraph(selStart(), selLength(), a); }

private:
    QTextCursor rangeCursor(int start, int length) const;
    std::unique_ptr<QTextDocument> m_document;
    int m_selStart = 0;
    int m_selLength = 0;
};

class RichEditControl;

/// The lines of a rich edit control ("Lines", a "TRichEditStrings"): its text as paragraphs, read
/// and written as RTF through streams and files. Everything goes to the text the control shows.
class RichEditLines : public Persistent
{
    VCL_CLASS(RichEditLines, Persistent)
public:
    void bind(RichEditControl *aControl) { m_control = aControl; }
    /// Paragraphs; 0 for an empty text.
    int count() const;
    /// The paragraph `aIndex` as plain text (a line break within it as "\v"); empty out of range.
    QString strings(int aIndex) const;
    /// The paragraphs as plain text, each ended by CR LF.
    QString text() const;
    void clear();
    /// Loads RTF (or plain text) from the stream's position to its end. Bad RTF raises ERtfError
    /// and leaves the text empty.
    void loadFromStream(Stream &aStream);
    /// Writes the text as RTF at the stream's position.
    void saveToStream(Stream &aStream) const;
    void loadFromFile(const QString &aFileName);
    /// Through a temporary file, so that a failed write leaves the old file whole.
    void saveToFile(const QString &aFileName) const;
    /// From other lines: their text and formatting; from a string list: its strings as plain
    /// paragraphs.
    void assign(Persistent *aSource) override;

private:
    RichEditControl *m_control = nullptr;
};

/// "OnProtectChange": an edit is about to change protected text from `startPos` to `endPos`; the
/// handler sets `allowChange`.
using ProtectChangeEvent = Event<void(Object *sender, int startPos, int endPos, bool &allowChange)>;

/// The platform's rich edit control as a component ("TRichEdit"): the rich edit a program makes by
/// class reference, owned by a component and sitting on a window. Without a view it keeps its
/// text hidden, in a RichEdit that the range engine lays out and draws; given a view (a text edit
/// the user types in) its lines are that view's text.
class RichEditControl : public Component
{
    VCL_CLASS(RichEditControl, Component)
public:
    /// "Lines" and "OnProtectChange", the names programs reach them by.
    static void describe(ClassBuilder<RichEditControl> &b);
    void create(Component *aOwner) override;
    void destroy() override;

    /// The hidden text: selection, attributes, search, and what the range engine lays out.
    RichEdit &richEdit() { return *m_text; }
    const RichEdit &richEdit() const { return *m_text; }
    /// The document the control holds: its view's when it has one, else the hidden text's.
    QTextDocument &document();
    const QTextDocument &document() const;
    RichEditLines *lines() const { return m_lines; }

    /// The window the control sits on; hidden rich edits sit on one that is never shown.
    QWidget *parentWindow() const;
    void setParentWindow(QWidget *aParent);
    /// The text edit that shows and edits the control's text from now on (null: none).
    QTextEdit *view() const;
    void setView(QTextEdit *aView);

    ProtectChangeEvent OnProtectChange;

private:
    RichEditLines *linesProperty() const { return m_lines; }

    std::unique_ptr<RichEdit> m_text;
    RichEditLines *m_lines = nullptr;
    QPointer<QWidget> m_parent;
    QPointer<QTextEdit> m_view;
};

} // namespace vcl

// platform/vcl/RichEdit.cpp
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/RichTextEngine.h"
#include "platform/vcl/Rtf.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace vcl {

// Keeps a rich text in a hidden QTextDocument and offers it as positions, ranges, RTF bytes and
// attribute records measured in points. RichEdit holds the document and a selection of two
// numbers; its range methods turn numbers into a clamped cursor and work through that. The
// attribute objects own no formatting: they read the selection's attributes, alter one field and
// write the set back. RichEditControl adds lines on top, and its document() is the view's document
// while a view is set, otherwise the hidden one, so the lines act on whichever is current.
RichEdit::RichEdit() : m_document(std::make_unique<QTextDocument>())
{
    // The hidden rich edit has no undo: the editor window keeps its own document for that.
    m_document->setUndoRedoEnabled(false);
    // changeCount() casts the document's layout back to this type, so no other layout may be set
    // on the document later.
    m_document->setDocumentLayout(new RichTextLayout(m_document.get()));
}

RichEdit::~RichEdit() = default;

// Reads from the stream's current position to its end, so a stream that was just written must be
// rewound first.
void RichEdit::loadFromStream(Stream &stream) { setRtf(stream.readBytes(stream.remaining())); }

void RichEdit::saveToStream(Stream &stream) const { stream.writeBytes(rtf()); }

void RichEdit::setRtf(const QByteArray &rtf)
{
    // The old offsets mean nothing in the new text, so the selection goes back to the start.
    m_selStart = m_selLength = 0;
    readRtf(rtf, *m_document);
}

void RichEdit::setPlainText(const QString &text)
{
    m_selStart = m_selLength = 0;
    readPlainText(text, *m_document);
}

QByteArray RichEdit::rtf() const { return writeRtf(*m_document); }

void RichEdit::loadFromFile(const QString &fileName)
{
    MemoryStream s;
    s.loadFromFile(fileName);
    setRtf(s.bytes());
}

void RichEdit::saveToFile(const QString &fileName) const { MemoryStream(rtf()).saveToFile(fileName); }

void RichEdit::clear()
{
    m_document->clear();
    m_selStart = m_selLength = 0;
}

// Counts the final paragraph mark, which a QTextDocument always has: an empty document gives 1,
// "abc" gives 4. The last valid cursor position is therefore textLength() - 1.
int RichEdit::textLength() const { return m_document->characterCount(); }

bool RichEdit::isEmpty() const { return m_document->characterCount() <= 1; }

// Counts paragraphs, not the rows they wrap into. An empty document still has one block, hence the
// separate case for 0.
int RichEdit::lineCount() const { return isEmpty() ? 0 : m_document->blockCount(); }

quint64 RichEdit::changeCount() const
{
    // The document tells its layout of every change, since the layout must be made again.
    const auto *layout = dynamic_cast<const RichTextLayout *>(m_document->documentLayout());
    Q_ASSERT_X(layout, "RichEdit", "a rich edit's document keeps the rich text layout");
    // The assertion is compiled out of release builds, where a different layout would give 0 here.
    return layout ? layout->changeCount() : 0;
}

// A negative length means up to the end. The end is taken from the unclamped start, so the part of
// a range before 0 is cut off: in "abc" (last is 3), start -2 with length 3 selects 0 to 1, and
// start 2 with length 5 selects 2 to 3.
QTextCursor RichEdit::rangeCursor(int start, int length) const
{
    // The final paragraph mark cannot be selected in a QTextDocument; it reads as "\r" below.
    const int last = m_document->characterCount() - 1;
    const int from = std::clamp(start, 0, last);
    const int to = std::clamp(length < 0 ? last : start + length, from, last);
    QTextCursor c(m_document.get());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

QString RichEdit::textRange(int start, int length) const
{
    // Qt returns paragraph and line breaks as Unicode separators, which become "\r" and "\v". An
    // embedded object takes up a position but gives no character, so the result can be shorter
    // than the range.
    QString text = rangeCursor(start, length).selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    text.replace(QChar::LineSeparator, QLatin1Char('\v'));
    text.remove(QChar::ObjectReplacementCharacter);
    // The final paragraph mark, when the range reaches it.
    const int last = m_document->characterCount() - 1;
    // In "abc" the mark sits at position 3: start 0 with length 3 gives "abc", with length 4
    // "abc\r". The sum is made in 64 bits so that a very large length cannot overflow.
    if (length != 0 && start <= last && (length < 0 || qint64(start) + length > last))
        text += QLatin1Char('\r');
    return text;
}

int RichEdit::selStart() const { return m_selStart; }
int RichEdit::selLength() const { return m_selLength; }

// Unlike in textRange(), a negative length selects nothing here. The final mark may be part of the
// selection: in "abc", select(2, 10) leaves a length of 2.
void RichEdit::select(int start, int length)
{
    const int total = textLength();
    m_selStart = std::clamp(start, 0, total);
    m_selLength = std::clamp(length, 0, total - m_selStart);
}

QString RichEdit::selText() const { return textRange(m_selStart, m_selLength); }

void RichEdit::setSelText(const QString &text)
{
    QTextCursor c = rangeCursor(m_selStart, m_selLength);
    // charFormat() describes the character before a cursor, so this second cursor steps over the
    // first selected character to get its format. The replacement then looks like the start of
    // what it replaces, not like its end.
    QTextCursor first(m_document.get());
    first.setPosition(c.selectionStart());
    first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = c.hasSelection() ? first.charFormat() : c.charFormat();
    c.insertText(text, format);
    // The selection collapses to a caret behind the inserted text, so a further call appends
    // there.
    m_selStart = c.position();
    m_selLength = 0;
}

// Returns the position of the first match that lies wholly inside the range, or -1. A negative
// length searches to the end of the text.
int RichEdit::findText(const QString &text, int start, int length, TSearchTypes options) const
{
    if (text.isEmpty() || start < 0)
        return -1;
    QTextDocument::FindFlags flags;
    if (options.contains(stWholeWord))
        flags |= QTextDocument::FindWholeWords;
    if (options.contains(stMatchCase))
        flags |= QTextDocument::FindCaseSensitively;
    const qint64 end = length < 0 ? textLength() : std::min<qint64>(textLength(), qint64(start) + length);
    // Qt's search knows a start but no end, so the limit is checked afterwards. In "abcabc",
    // looking for "abc" from 1 with length 3 (end 4) finds 3 to 6, which ends too late and gives
    // -1.
    const QTextCursor found = m_document->find(text, std::min(start, textLength() - 1), flags);
    if (found.isNull() || found.selectionEnd() > end)
        return -1;
    return found.selectionStart();
}

namespace {

TColor colorOf(const QBrush &brush) { return fromQColor(brush.color()); }

} // namespace

// Only the first character of the range decides; a mixed range is not reported as such. With
// length 0 the character before the position counts. At the end of a paragraph the cursor stays
// put, since a step would take it into the next one.
TextAttributes RichEdit::attributes(int start, int length) const
{
    QTextCursor c(m_document.get());
    c.setPosition(std::clamp(start, 0, textLength() - 1));
    // A cursor reports the format of the character before it; the range's first is after it.
    if (length > 0 && c.position() < textLength() - 1 && !c.atBlockEnd())
        c.movePosition(QTextCursor::NextCharacter);
    return textAttributes(c.charFormat());
}

TextAttributes textAttributes(const QTextCharFormat &f)
{
    TextAttributes a;
    a.name = richtext::fontName(f);
    a.size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 12;
    // Any weight from DemiBold up reads as bold, while setAttributes() writes only Bold or Normal.
    // A demi-bold run that is read and written back becomes fully bold.
    if (f.fontWeight() >= QFont::DemiBold)
        a.style += fsBold;
    if (f.fontItalic())
        a.style += fsItalic;
    if (f.fontUnderline())
        a.style += fsUnderline;
    if (f.fontStrikeOut())
        a.style += fsStrikeOut;
    // A missing brush reads as clWindowText, and a missing background as clNone. setAttributes()
    // leaves the brushes unset for these same values, so they survive a round trip.
    a.color = f.hasProperty(QTextFormat::ForegroundBrush) ? colorOf(f.foreground()) : clWindowText;
    a.backColor = f.hasProperty(QTextFormat::BackgroundBrush) ? colorOf(f.background()) : clNone;
    a.charset = TFontCharset(f.hasProperty(richtext::CharsetProperty) ? f.intProperty(richtext::CharsetProperty)
                                                                      : int(DEFAULT_CHARSET));
    return a;
}

// The format is built from nothing and replaces that of the whole range, so character properties
// that TextAttributes does not carry are lost from it.
void RichEdit::setAttributes(int start, int length, const TextAttributes &a)
{
    QTextCharFormat f;
    const QString mapped = mapFontFamily(a.name);
    // The requested name stays first and the mapped family follows as a fallback, so the name
    // asked for remains in the document.
    f.setFontFamilies(mapped == a.name ? QStringList{a.name} : QStringList{a.name, mapped});
    f.setFontPointSize(a.size);
    f.setFontWeight(a.style.contains(fsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(a.style.contains(fsItalic));
    f.setFontUnderline(a.style.contains(fsUnderline));
    f.setFontStrikeOut(a.style.contains(fsStrikeOut));
    if (a.color != clWindowText && a.color != clDefault)
        f.setForeground(toQColor(a.color));
    else
        f.clearForeground();
    if (a.backColor != clNone)
        f.setBackground(toQColor(a.backColor));
    else
        f.clearBackground();
    if (a.charset != DEFAULT_CHARSET)
        f.setProperty(richtext::CharsetProperty, int(a.charset));
    QTextCursor c = rangeCursor(start, length);
    if (c.hasSelection()) {
        c.setCharFormat(f);
    } else {
        // An empty range formats the paragraph mark, as typing there would continue it.
        c.setBlockCharFormat(f);
    }
}

ParaAttributes RichEdit::paragraph(int position) const
{
    // The clamp keeps the position inside the document, so findBlock() always has a paragraph to
    // return.
    return paraAttributes(m_document->findBlock(std::clamp(position, 0, textLength() - 1)).blockFormat());
}

ParaAttributes paraAttributes(const QTextBlockFormat &f)
{
    // Qt's unit is 1/96 inch, three quarters of a point.
    const auto pt = [](qreal qt) { return qt * 0.75; };
    ParaAttributes p;
    const Qt::Alignment al = f.alignment() & Qt::AlignHorizontal_Mask;
    p.alignment = al & Qt::AlignHCenter ? ParaAlignment::Center
                  : al & Qt::AlignRight ? ParaAlignment::Right
                  : al & Qt::AlignJustify ? ParaAlignment::Justify
                                          : ParaAlignment::Left;
    // firstIndent is where the first line starts, and leftIndent is how far the other lines stand
    // from it. A left margin of 48 with a text indent of -24 gives (48 - 24) * 0.75 = 18 and 24 *
    // 0.75 = 18 points.
    p.firstIndent = pt(f.leftMargin() + f.textIndent());
    p.leftIndent = pt(-f.textIndent());
    p.rightIndent = pt(f.rightMargin());
    p.spaceBefore = pt(f.topMargin());
    p.spaceAfter = pt(f.bottomMargin());
    p.numbering = f.property(richtext::BulletProperty).toBool() ? Numbering::Bullet : Numbering::None;
    // Only the positions of the tabs are kept; setParagraph() writes each one back as a left tab.
    for (const QTextOption::Tab &t : f.tabPositions())
        p.tabs.append(pt(t.position));
    return p;
}

// Replaces the block format of every paragraph the range touches, even partly; an empty range
// formats the paragraph it stands in. Block properties that ParaAttributes does not carry are
// dropped.
void RichEdit::setParagraph(int start, int length, const ParaAttributes &p)
{
    QTextBlockFormat f;
    const auto qt = [](double points) { return points / 0.75; };
    switch (p.alignment) {
    case ParaAlignment::Left:
        f.setAlignment(Qt::AlignLeft);
        break;
    case ParaAlignment::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case ParaAlignment::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case ParaAlignment::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    // Inverse of paraAttributes(): 18 and 18 points give a margin of 36 / 0.75 = 48 and a text
    // indent of -24.
    f.setLeftMargin(qt(p.firstIndent + p.leftIndent));
    f.setTextIndent(qt(-p.leftIndent));
    f.setRightMargin(qt(p.rightIndent));
    f.setTopMargin(qt(p.spaceBefore));
    f.setBottomMargin(qt(p.spaceAfter));
    // An invalid QVariant removes the property, so a paragraph without a bullet carries none
    // instead of a false one.
    f.setProperty(richtext::BulletProperty, p.numbering == Numbering::Bullet ? QVariant(true) : QVariant());
    QList<QTextOption::Tab> tabs;
    for (double t : p.tabs)
        tabs.append(QTextOption::Tab(qt(t), QTextOption::LeftTab));
    f.setTabPositions(tabs);
    rangeCursor(start, length).setBlockFormat(f);
}

// ---- attribute objects ----------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(TextAttributesObject, "TTextAttributes")
VCL_DEFINE_CLASS_NAMED(ParaAttributesObject, "TParaAttributes")

void TextAttributesObject::describe(ClassBuilder<TextAttributesObject> &b)
{
    b.prop("Color", &TextAttributesObject::color, &TextAttributesObject::setColor).stored(false);
    b.prop("Name", &TextAttributesObject::name, &TextAttributesObject::setName).stored(false);
    b.prop("Size", &TextAttributesObject::size, &TextAttributesObject::setSize).stored(false);
}

TextAttributes TextAttributesObject::value() const { return m_edit ? m_edit->selAttributes() : TextAttributes(); }

// The complete set is read, altered and written back, so the fields that aChange leaves alone are
// written too, as selAttributes() reported them. Without an edit nothing happens.
void TextAttributesObject::change(const std::function<void(TextAttributes &)> &aChange)
{
    if (!m_edit)
        return;
    TextAttributes a = m_edit->selAttributes();
    aChange(a);
    m_edit->setSelAttributes(a);
}

void TextAttributesObject::setName(const QString &aName) { change([&](TextAttributes &a) { a.name = aName; }); }
// Half sizes are rounded away from zero: 10.5 reads as 11, and storing that value again makes it
// 11.
int TextAttributesObject::size() const { return int(std::lround(value().size)); }
void TextAttributesObject::setSize(int aSize) { change([&](TextAttributes &a) { a.size = aSize; }); }
void TextAttributesObject::setColor(TColor aColor) { change([&](TextAttributes &a) { a.color = aColor; }); }

void ParaAttributesObject::describe(ClassBuilder<ParaAttributesObject> &b)
{
    b.prop("Alignment", &ParaAttributesObject::alignment, &ParaAttributesObject::setAlignment).stored(false);
    b.prop("FirstIndent", &ParaAttributesObject::firstIndent, &ParaAttributesObject::setFirstIndent).stored(false);
    b.prop("LeftIndent", &ParaAttributesObject::leftIndent, &ParaAttributesObject::setLeftIndent).stored(false);
    b.prop("RightIndent", &ParaAttributesObject::rightIndent, &ParaAttributesObject::setRightIndent).stored(false);
}

ParaAttributes ParaAttributesObject::value() const { return m_edit ? m_edit->selParagraph() : ParaAttributes(); }

void ParaAttributesObject::change(const std::function<void(ParaAttributes &)> &aChange)
{
    if (!m_edit)
        return;
    ParaAttributes a = m_edit->selParagraph();
    aChange(a);
    m_edit->setSelParagraph(a);
}

void ParaAttributesObject::setAlignment(int aAlignment)
{
    // Numbers outside the enumeration are ignored; the switch in setParagraph() has no branch for
    // them. The test relies on Left and Justify being the first and last values.
    if (aAlignment >= int(ParaAlignment::Left) && aAlignment <= int(ParaAlignment::Justify))
        change([&](ParaAttributes &a) { a.alignment = ParaAlignment(aAlignment); });
}
int ParaAttributesObject::firstIndent() const { return int(std::lround(value().firstIndent)); }
// Moves the whole paragraph, not just its first line, because setParagraph() adds leftIndent to
// firstIndent for the margin.
void ParaAttributesObject::setFirstIndent(int aPoints) { change([&](ParaAttributes &a) { a.firstIndent = aPoints; }); }
int ParaAttributesObject::leftIndent() const { return int(std::lround(value().leftIndent)); }
void ParaAttributesObject::setLeftIndent(int aPoints) { change([&](ParaAttributes &a) { a.leftIndent = aPoints; }); }
int ParaAttributesObject::rightIndent() const { return int(std::lround(value().rightIndent)); }
void ParaAttributesObject::setRightIndent(int aPoints) { change([&](ParaAttributes &a) { a.rightIndent = aPoints; }); }

// ---- the control and its lines ------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(RichEditLines, "TRichEditStrings")
VCL_DEFINE_CLASS_NAMED(RichEditControl, "TRichEdit")

namespace {

/// The paragraphs of a document with a text: an empty document has none.
int paragraphCount(const QTextDocument &aDocument)
{
    // Qt counts one block even in an empty document, which would show as one blank line. Two empty
    // paragraphs have two characters and do count as 2.
    return aDocument.characterCount() <= 1 ? 0 : aDocument.blockCount();
}

} // namespace

int RichEditLines::count() const { return m_control ? paragraphCount(m_control->document()) : 0; }

QString RichEditLines::strings(int aIndex) const
{
    if (!m_control || aIndex < 0 || aIndex >= count())
        return {};
    QString line = m_control->document().findBlockByNumber(aIndex).text();
    line.replace(QChar::LineSeparator, QLatin1Char('\v'));
    line.remove(QChar::ObjectReplacementCharacter);
    return line;
}

QString RichEditLines::text() const
{
    // Every line gets a break, the last one too: "a" and "b" give "a\r\nb\r\n", and no lines give
    // an empty string.
    QString all;
    for (int i = 0, n = count(); i < n; ++i)
        all += strings(i) + QStringLiteral("\r\n");
    return all;
}

void RichEditLines::clear()
{
    if (!m_control)
        return;
    // Without a view the call goes through RichEdit rather than straight to its document, so that
    // the stored selection is reset along with the text.
    if (m_control->view())
        m_control->document().clear();
    else
        m_control->richEdit().clear();
}

void RichEditLines::loadFromStream(Stream &aStream)
{
    if (!m_control)
        return;
    // Everything left in the stream is taken as RTF. An unbound object has returned by now and
    // leaves the stream's position alone.
    const QByteArray bytes = aStream.readBytes(aStream.remaining());
    if (m_control->view())
        readRtf(bytes, m_control->document());
    else
        m_control->richEdit().setRtf(bytes);
}

void RichEditLines::saveToStream(Stream &aStream) const
{
    if (m_control)
        aStream.writeBytes(writeRtf(m_control->document()));
}

void RichEditLines::loadFromFile(const QString &aFileName)
{
    MemoryStream s;
    s.loadFromFile(aFileName);
    // loadFromStream() takes what remains from the current position, so this counts on the loaded
    // stream standing at its start.
    loadFromStream(s);
}

void RichEditLines::saveToFile(const QString &aFileName) const
{
    MemoryStream s;
    saveToStream(s);
    s.saveToFile(aFileName);
}

// Lines from another rich edit are copied as RTF and keep their formatting; a string list arrives
// as plain text. Anything else, a null source included, goes to the inherited method.
void RichEditLines::assign(Persistent *aSource)
{
    if (auto *lines = dynamic_cast<RichEditLines *>(aSource)) {
        MemoryStream s;
        lines->saveToStream(s);
        // Writing left the position at the end, where loadFromStream() would find nothing to read.
        s.setPosition(0);
        loadFromStream(s);
        return;
    }
    if (auto *list = dynamic_cast<StringList *>(aSource)) {
        if (!m_control)
            return;
        const QString text = list->toStringList().join(QStringLiteral("\r\n"));
        if (m_control->view())
            readPlainText(text, m_control->document());
        else
            m_control->richEdit().setPlainText(text);
        return;
    }
    inherited::assign(aSource);
}

void RichEditControl::describe(ClassBuilder<RichEditControl> &b)
{
    b.subObject("Lines", &RichEditControl::linesProperty);
    b.event("OnProtectChange", &RichEditControl::OnProtectChange);
}

void RichEditControl::create(Component *aOwner)
{
    inherited::create(aOwner);
    // The text must exist before the lines are bound, since document() dereferences it as long as
    // there is no view.
    m_text = std::make_unique<RichEdit>();
    m_lines = make<RichEditLines>();
    m_lines->bind(this);
}

void RichEditControl::destroy()
{
    // The lines go first because they point back to this control. The text goes last, so
    // document() still has something to return while the inherited part is taken down.
    freeAndNil(m_lines);
    inherited::destroy();
    m_text.reset();
}

// The answer changes with setView(), so a reference from here should not be kept across that call.
QTextDocument &RichEditControl::document() { return m_view ? *m_view->document() : m_text->document(); }

const QTextDocument &RichEditControl::document() const
{
    return m_view ? *m_view->document() : m_text->document();
}

QWidget *RichEditControl::parentWindow() const { return m_parent; }

void RichEditControl::setParentWindow(QWidget *aParent) { m_parent = aParent; }

QTextEdit *RichEditControl::view() const { return m_view; }

// Only switches which document the control answers with. No text is copied in either direction, so
// whoever sets or removes the view has to carry the contents over.
void RichEditControl::setView(QTextEdit *aView) { m_view = aView; }

} // namespace vcl

// components/ppRichTx.cpp
// Rich text and DB rich text: the text in a hidden rich edit, page parts by character range, mail
// merge of field tags, the page-state record and the design picture.
#include "components/ppRichTx.h"

#include "components/ppCtrls.h"
#include "core/ppDB.h"
#include "core/ppForms.h"
#include "core/ppPopupMenus.h"
#include "core/ppReportIntf.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/RichTextEngine.h"
#include "platform/vcl/RichTextPicture.h"
#include "platform/vcl/Rtf.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"

#include <QPainter>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <cstddef>

// Keeps one text in two forms, RTF bytes in m_richTextStream and a hidden rich edit, with a link
// record that tells whether the two still agree. For a page part, LayoutContent refreshes the
// stream, reads PrintingRtf into a separate print edit and leaves an inclusive character range in
// m_startCharPos and m_endCharPos. PropertiesToDrawCommand hands that range to the draw command
// with the bytes it was measured in, so layout has to come first. The cache methods carry the
// range from page to page. TppRichText treats the edit as the source and may merge fields into a
// copy, while TppDBRichText fills the edit from a pipeline field or an event handler.
VCL_DEFINE_CLASS(TppCustomRichText)
VCL_DEFINE_CLASS(TppRichText)
VCL_DEFINE_CLASS(TppDBRichText)

namespace {

constexpr int kEditText = 120;
constexpr int kBadRichText = 414;
constexpr int kMailMergeText = 502;

/// The per-page record of a rich text (20 bytes).
struct RichTextRecord
{
    uint8_t DrawComponent = 0;
    uint8_t ShiftersActive = 0;
    uint8_t KeptTogether = 0;
    uint8_t OverFlow = 0;
    int32_t ShifterRestartIndex = 0;
    uint8_t PartialGeneration = 0;
    // Fills bytes 9 to 11, so StartCharPos falls on offset 12 without hidden padding and the
    // record written to the cache holds no undefined bytes.
    uint8_t Reserved[3] = {};
    // Both positions are inclusive. The pair -1, -1 stands for a part that prints no text.
    int32_t StartCharPos = -1;
    int32_t EndCharPos = -1;
};
// The cache methods pass only the record's address, so its size must agree with the one create
// gives to SetCacheRecordSize. The offsets below pin where each field lies.
static_assert(sizeof(RichTextRecord) == 20);
static_assert(offsetof(RichTextRecord, ShifterRestartIndex) == 4);
static_assert(offsetof(RichTextRecord, PartialGeneration) == 8);
static_assert(offsetof(RichTextRecord, StartCharPos) == 12);
static_assert(offsetof(RichTextRecord, EndCharPos) == 16);

/// Thousandths of a millimetre that hold `twips` whole: the draw command's box, made from the
/// height used, must hold every line that was measured into it.
int mmHolding(double twips) { return int(std::ceil(twips * 25400.0 / 1440.0 - 1e-6)); }

/// Whether characters are RTF, as vcl::isRtf tells of their bytes: a data text is asked at every
/// page part, and only its start tells.
bool startsAsRtf(const QString &aText)
{
    qsizetype i = 0;
    while (i < aText.size() && (aText[i] == u' ' || aText[i] == u'\r' || aText[i] == u'\n' || aText[i] == u'\t'))
        ++i;
    // Only five characters after the blanks are converted, so the cost does not grow with the
    // text. Near the end mid gives fewer, and for a text of blanks none.
    return vcl::isRtf(aText.mid(i, 5).toUtf8());
}

/// The last character of the line that holds `aPosition`, in a box `aWidth` twips wide.
int lineEndAt(vcl::RichEditControl &aEdit, double aWidth, int aPosition)
{
    // The lines run in order of their starts: the one holding the position is found by halving.
    const QVector<vcl::RichTextLayout::Line> &lines = ppGetRTFEngine(&aEdit)->Lines(aWidth);
    // Finds the first line that starts after the position, so the line before it is the candidate.
    // With lines starting at 0, 10 and 25 and position 12, this points at the line from 25; the
    // one before runs from 10 to 25, and the result is 24.
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), aPosition,
                         [](int aPos, const vcl::RichTextLayout::Line &aLine) { return aPos < aLine.start; });
    if (after != lines.begin() && aPosition < std::prev(after)->end)
        return std::prev(after)->end - 1;
    // Reached when there are no lines or the position lies past the end of the candidate: the rest
    // of the text counts as one line.
    return aEdit.richEdit().textLength() - 1;
}



} // namespace

// ---- TppCustomRichText ------------------------------------------------------------------------------

void TppCustomRichText::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_mainEdit = ppCreateHiddenRichEdit(this);
    // Not a component, so no owner frees it: destroy deletes it.
    m_richTextStream = new vcl::MemoryStream;
    SetWordWrap(true);
    SetCacheRecordSize(int(sizeof(RichTextRecord)));
    SetDrawCommandClass(&TppDrawRichText::staticClassInfo());
}

// Made on first use and kept. The object stays the same for its callers even when the edit is
// replaced, because notification unbinds it and MainRichEdit binds it again.
vcl::TextAttributesObject *TppCustomRichText::SelAttributesObject()
{
    if (!m_selAttributes) {
        m_selAttributes = vcl::make<vcl::TextAttributesObject>();
        m_selAttributes->bind(&RichEdit());
    }
    return m_selAttributes;
}

vcl::ParaAttributesObject *TppCustomRichText::ParagraphObject()
{
    if (!m_paragraph) {
        m_paragraph = vcl::make<vcl::ParaAttributesObject>();
        m_paragraph->bind(&RichEdit());
    }
    return m_paragraph;
}

void TppCustomRichText::destroy()
{
    // Freed before the edits they are bound to. The pointers are null afterwards, so a
    // notification about the main edit finds nothing to unbind.
    vcl::freeAndNil(m_selAttributes);
    vcl::freeAndNil(m_paragraph);
    // The rich edits go with the components this one owns, last of all.
    inherited::destroy();
    // Deleted after inherited::destroy, so the pointer stays valid for overrides that the base
    // calls on its way down.
    delete m_richTextStream;
    m_richTextStream = nullptr;
}

vcl::RichEditControl *TppCustomRichText::MainRichEdit()
{
    if (!m_mainEdit) {
        // Freed by someone else: the text starts empty in a new one.
        m_mainEdit = ppCreateHiddenRichEdit(this);
        // Attribute objects made earlier were unbound when the old edit went; they now act on the
        // new one.
        if (m_selAttributes)
            m_selAttributes->bind(&m_mainEdit->richEdit());
        if (m_paragraph)
            m_paragraph->bind(&m_mainEdit->richEdit());
    }
    return m_mainEdit;
}

const vcl::RichEdit &TppCustomRichText::RichEdit() const
{
    // The cast is needed because MainRichEdit may have to create the edit, so even a read can
    // change this object.
    return const_cast<TppCustomRichText *>(this)->MainRichEdit()->richEdit();
}

void TppCustomRichText::notification(vcl::Component *aComponent, vcl::Operation aOperation)
{
    inherited::notification(aComponent, aOperation);
    if (aOperation != vcl::Operation::opRemove)
        return;
    if (aComponent == m_mainEdit) {
        m_mainEdit = nullptr;
        // The link must go with the edit: a new edit might get the same address and reach the same
        // change count, and streamLinked would then take it for the old one.
        m_linkedEdit = nullptr;
        m_link = StreamLink::None;
        if (m_selAttributes)
            m_selAttributes->bind(nullptr);
        if (m_paragraph)
            m_paragraph->bind(nullptr);
    }
    if (aComponent == m_mailMergeEdit)
        m_mailMergeEdit = nullptr;
    m_printEdit.forget(aComponent);
}

// The virtual stream getter runs first, since a derived class may refill the edit there; only then
// is the edit tested for being empty. Latin-1 turns each byte into the character of the same
// number, so SetRichText can turn the string back into the same bytes.
QString TppCustomRichText::GetRichText()
{
    vcl::MemoryStream &stream = GetRichTextStream();
    return RichEdit().isEmpty() ? QString() : QString::fromLatin1(stream.bytes());
}

void TppCustomRichText::SetRichText(const QString &aValue)
{
    // A character beyond a byte: a script handed in text rather than stored bytes.
    if (std::any_of(aValue.begin(), aValue.end(), [](QChar c) { return c.unicode() > 0xFF; })) {
        SetRichTextCharacters(aValue);
        return;
    }
    const QByteArray bytes = aValue.toLatin1();
    if (streamLinked(StreamLink::Read) && m_linkedBytes == bytes) {
        // The rich edit holds these very bytes read, unchanged since: left as reading them leaves it.
        m_richTextStream->setPosition(0);
        RichEdit().select(0, 0);
        return;
    }
    // The stream keeps the bytes exactly as given. That makes the link Read, not Written, so
    // WriteRichTextStream will still replace them with the edit's own RTF when asked.
    m_richTextStream->setBytes(bytes);
    RichEdit().setRtf(bytes);
    linkStream(StreamLink::Read);
}

// Takes characters, either RTF or plain. RTF is encoded to code page bytes and passed to
// SetRichText as Latin-1; as this gives no character above 0xFF, the two methods cannot call each
// other without end. Plain text goes straight into the edit, and the stream is then written from
// it.
void TppCustomRichText::SetRichTextCharacters(const QString &aText)
{
    if (startsAsRtf(aText)) {
        // RTF is ASCII but for text a writer left in the code page.
        SetRichText(QString::fromLatin1(vcl::AnsiCodec::current().encode(aText)));
        return;
    }
    // Plain text goes in as characters, so that none outside the code page is lost.
    if (m_linkedFromPlainText && streamLinked(StreamLink::Written) && aText == m_linkedPlainText) {
        // These very characters, unchanged since: left as loading them leaves it.
        m_richTextStream->setPosition(0);
        RichEdit().select(0, 0);
        return;
    }
    RichEdit().setPlainText(aText);
    m_richTextStream->setBytes(RichEdit().rtf());
    // Has to come before the two assignments below, because linkStream clears both plain-text
    // fields. The separate flag tells an empty plain text from none at all.
    linkStream(StreamLink::Written);
    m_linkedFromPlainText = true;
    m_linkedPlainText = aText;
}

// Holds only while nothing has moved on either side: same kind of link, same edit, same change
// count, and a stream still sharing its buffer with m_linkedBytes. Comparing buffers costs the
// same for a text of any length, and since m_linkedBytes keeps the buffer alive, its address
// cannot be reused for other bytes.
bool TppCustomRichText::streamLinked(StreamLink aLink)
{
    const vcl::RichEdit &edit = RichEdit();
    return m_link == aLink && m_linkedEdit == &edit && edit.changeCount() == m_linkedChanges &&
           m_richTextStream->bytes().isSharedWith(m_linkedBytes);
}

// Records the present state as agreeing, so it is called only once both the edit and the stream
// are up to date. Read means the edit was filled from the stream, Written that the stream was
// produced by the edit.
void TppCustomRichText::linkStream(StreamLink aLink)
{
    const vcl::RichEdit &edit = RichEdit();
    m_link = aLink;
    m_linkedEdit = &edit;
    m_linkedChanges = edit.changeCount();
    m_linkedBytes = m_richTextStream->bytes();
    m_linkedFromPlainText = false;
    m_linkedPlainText = QString();
}

// Brings the stream up to date with the edit. A Read link does not spare the work, because the RTF
// an edit writes may differ from the RTF it was given.
void TppCustomRichText::WriteRichTextStream()
{
    if (streamLinked(StreamLink::Written)) {
        // The stream holds what writing it again would give; read from its start, as after writing.
        m_richTextStream->setPosition(0);
        return;
    }
    m_richTextStream->setBytes(RichEdit().rtf());
    linkStream(StreamLink::Written);
}

vcl::MemoryStream &TppCustomRichText::GetRichTextStream() { return *m_richTextStream; }

void TppCustomRichText::SetLines(const vcl::StringList &aLines)
{
    if (isReadingOrLoading())
        return;
    // Joined before it is examined, so RTF spread over several lines is still recognised by the
    // start of the whole.
    SetRichTextCharacters(aLines.toStringList().join(QStringLiteral("\r\n")));
}

int TppCustomRichText::FindText(const QString &aSearchStr, int aStartPos, int aLength, vcl::TSearchTypes aOptions) const
{
    return RichEdit().findText(aSearchStr, aStartPos, aLength, aOptions);
}

// This and the three methods below work on the edit alone. After a load the stream keeps its
// former bytes until WriteRichTextStream runs.
void TppCustomRichText::LoadFromFile(const QString &aFileName) { RichEdit().loadFromFile(aFileName); }

void TppCustomRichText::SaveToFile(const QString &aFileName) const { RichEdit().saveToFile(aFileName); }

void TppCustomRichText::LoadFromRTFStream(vcl::Stream &aStream) { RichEdit().loadFromStream(aStream); }

void TppCustomRichText::SaveToRTFStream(vcl::Stream &aStream) const { RichEdit().saveToStream(aStream); }

// Gives the stream as it stands. LayoutContent calls GetRichTextStream beforehand to have it
// refreshed.
QByteArray TppCustomRichText::PrintingRtf() { return m_richTextStream->bytes(); }

// Merges in a separate edit, so the tags in the main edit survive for the next record. The result
// is kept and reused while the source text and the field values stay the same. Without a pipeline
// the text is only read and written back, with its tags in place.
QByteArray TppCustomRichText::MergedRtf(TppDataPipeline *aPipeline)
{
    const QByteArray &text = m_richTextStream->bytes();
    QStringList values;
    if (aPipeline) {
        vcl::StringList names;
        vcl::StringList aliases;
        aPipeline->GetFieldNames(names);
        aPipeline->GetFieldAliases(aliases);
        // The key holds the aliases too, because a tag may match one of them. A single field City
        // with alias Town and value Oslo gives the list Town, City, Oslo; a change in any of these
        // forces a new merge.
        values = aliases.toStringList();
        for (int i = 0; i < names.count(); ++i)
            values << names[i] << aPipeline->GetFieldAsString(names[i]);
    }
    // The buffer test comes first and usually saves comparing the bytes. The fields are read on
    // every call even so, since their values decide whether the kept result still holds.
    if (m_merged && m_mailMergeEdit && (m_mergedFrom.isSharedWith(text) || m_mergedFrom == text) &&
        values == m_mergedValues)
        return m_mergedRtf;
    if (!m_mailMergeEdit)
        m_mailMergeEdit = ppCreateHiddenRichEdit(this);
    vcl::RichEdit &copy = m_mailMergeEdit->richEdit();
    copy.setRtf(text);
    if (aPipeline)
        ppMailMergeFields(copy, *aPipeline);
    m_mergedFrom = text;
    m_mergedValues = std::move(values);
    m_mergedRtf = copy.rtf();
    m_merged = true;
    return m_mergedRtf;
}

vcl::RichEditControl &TppCustomRichText::printEdit(const QByteArray &aBytes)
{
    // Read again only when the text changed: a text over many pages is measured once per page.
    return m_printEdit.hold(this, aBytes);
}

void TppCustomRichText::RepaintDesign() { InvalidateDesignControl(); }

void TppCustomRichText::Reset()
{
    inherited::Reset();
    RichEdit().clear();
}

// ---- page parts ---------------------------------------------------------------------------------------

void TppCustomRichText::LayoutContent()
{
    // Called for its effect, not its result: derived classes refresh the stream here, and
    // PrintingRtf below reads it.
    GetRichTextStream();
    // The draw command draws its range from the RTF it is handed; the range is measured in that
    // same RTF read the same way, so what fits here is exactly what the command draws.
    vcl::RichEditControl &edit = printEdit(PrintingRtf());
    // The positions are inclusive, so an empty text gives -1. In the fixed-height case the range
    // is then 0 to -1, which CreateDrawCommand skips.
    const int last = edit.richEdit().textLength() - 1;
    if (Stretch() && ParentHasDynamicHeight()) {
        layoutStretching(edit);
        return;
    }
    // Within the design height, from the first character; the rest is cut off and never continues.
    m_startCharPos = 0;
    m_endCharPos = last;
    SetSpaceUsed(mmHeight());
    SetOverFlow(false);
}

// Lays out one part of a text that may run over several pages. OverFlow and m_endCharPos come in
// holding the result of the part before and leave holding this one's. The outcomes are: the rest
// fits, no line fits, some lines fit, or some would fit but the text must stay together.
void TppCustomRichText::layoutStretching(vcl::RichEditControl &aEdit)
{
    const int last = aEdit.richEdit().textLength() - 1;
    // Has to read m_endCharPos before the next line overwrites it. If the part before ended at
    // 499, this one starts at 500.
    m_startCharPos = OverFlow() ? m_endCharPos + 1 : 0;
    m_endCharPos = last;
    // Covers an empty text and an overflow with no characters left. Clearing OverFlow ends the run
    // of parts.
    if (aEdit.richEdit().isEmpty() || m_startCharPos > last) {
        SetOverFlow(false);
        SetSpaceUsed(0);
        SetKeptTogether(false);
        return;
    }
    const QRect box = PrintRect();
    const double width = vcl::mmThousandthsToTwips(box.width());
    // Never negative, even when the part would start below the page bottom.
    const int available = qMax(0, PageBottom() - PrintTop());
    const vcl::RichTextEngine::Measure m =
        ppGetRTFEngine(&aEdit)->MeasureBox(m_startCharPos, last, {width, vcl::mmThousandthsToTwips(available)});
    if (m.fits) {
        SetOverFlow(false);
        // mmHolding rounds up, so 1000 twips, or 17638.9 thousandths, become 17639. That may
        // exceed the room by a fraction, hence the limit.
        SetSpaceUsed(qMin(mmHolding(m.height), available));
        SetKeptTogether(false);
        return;
    }
    if (m.lastPos < m_startCharPos) {
        // Not one line fits: the part goes to the next page and starts there at the same
        // character. Where no later page gives more room (the text starts at the top of a page
        // holding nothing else) the first line prints here, cut at the page bottom.
        if (!NoLaterPageHasMoreRoom() || available == 0) {
            SetOverFlow(true);
            SetSpaceUsed(0);
            // Leaves an empty range that also remembers the place: with a start of 500 the end
            // becomes 499, and the next part starts at 499 + 1 = 500.
            m_endCharPos = m_startCharPos - 1;
            return;
        }
        // Taking one line even though it does not fit moves the text forward; otherwise each page
        // would pass the same line on to the next.
        m_endCharPos = lineEndAt(aEdit, width, m_startCharPos);
        // False when that single line was the last, so no empty part follows.
        SetOverFlow(m_endCharPos < last);
        SetSpaceUsed(available);
        return;
    }
    m_endCharPos = m.lastPos;
    SetOverFlow(true);
    SetSpaceUsed(available);
    if (IsKeepTogetherNeeded()) {
        // The whole text goes to the next page, which starts again at the first character.
        SetSpaceUsed(0);
        // OverFlow stays true, and the end of -1 set below makes the next part compute -1 + 1 = 0.
        SetKeptTogether(true);
        m_startCharPos = -1;
        m_endCharPos = -1;
    }
}

// Three kinds of part are stopped here: an empty text with the range 0 to -1, a part where no line
// fits and whose end is one before its start, and a text kept together with -1, -1.
void TppCustomRichText::CreateDrawCommand(TppPage *aPage)
{
    // A part that gave its page up prints nothing: a command with the range -1, -1 would show
    // the whole text.
    if (SpaceUsed() <= 0 || m_endCharPos < m_startCharPos || m_startCharPos < 0)
        return;
    inherited::CreateDrawCommand(aPage);
}

void TppCustomRichText::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    // A command of another class gets the inherited properties only.
    auto *command = dynamic_cast<TppDrawRichText *>(aDrawCommand);
    if (!command)
        return;
    const QRect box = PrintRect();
    command->setColor(Color());
    command->setLeft(box.left());
    command->setTop(box.top());
    command->setWidth(box.width());
    command->setHeight(box.height());
    command->setStartCharPos(m_startCharPos);
    command->setEndCharPos(m_endCharPos);
    command->setTransparent(Transparent());
    // The RTF the range was measured in by LayoutContent.
    if (!m_printEdit.holds())
        printEdit(PrintingRtf());
    // Taken from the held bytes, not from a fresh PrintingRtf call: a merge could by now give
    // other field values, and the range would point into a different text.
    command->RichTextStream()->setBytes(m_printEdit.bytes());
    // Printing a data text leaves the edit with the record last printed. The next design paint
    // sees this flag and refreshes once.
    m_refreshPending = true;
}

void TppCustomRichText::SaveToCache(int aPageNo)
{
    RichTextRecord record;
    FillStretchRecord(record);
    record.StartCharPos = m_startCharPos;
    record.EndCharPos = m_endCharPos;
    WriteCacheRecord(aPageNo, &record);
}

void TppCustomRichText::RestoreFromCache(int aPageNo)
{
    RichTextRecord record;
    // Filled with the present state before reading, so that if ReadCacheRecord leaves the record
    // untouched, the lines below put back the same values.
    FillStretchRecord(record);
    record.StartCharPos = m_startCharPos;
    record.EndCharPos = m_endCharPos;
    ReadCacheRecord(aPageNo, &record);
    TakeStretchRecord(record);
    m_startCharPos = record.StartCharPos;
    m_endCharPos = record.EndCharPos;
}

// ---- design time ----------------------------------------------------------------------------------------

void TppCustomRichText::PaintDesignControl(vcl::Canvas &aCanvas)
{
    // The flag is cleared before the refresh because RefreshRichText asks for another repaint; a
    // paint that found it still set would refresh again, without end.
    if (m_refreshPending) {
        m_refreshPending = false;
        RefreshRichText();
    }
    const QRect rect = GetspClientRect();
    const vcl::Brush oldBrush = aCanvas.brush();
    if (!Transparent()) {
        aCanvas.brush().color = Color();
        aCanvas.brush().style = vcl::bsSolid;
        aCanvas.fillRect(rect);
    }
    // An empty text would leave nothing to see in the box, so the caption stands in for it,
    // clipped to the control.
    if (RichEdit().isEmpty()) {
        aCanvas.brush().style = vcl::bsClear;
        aCanvas.setFont(Font());
        aCanvas.setClipRect(rect);
        aCanvas.textOut(rect.left(), rect.top(), GetCaption());
        aCanvas.clearClipRect();
    } else if (QPainter *painter = aCanvas.painter()) {
        // The text laid out in the component's own size, as it prints, scaled to the control.
        ppGetRTFEngine(MainRichEdit())
            ->DrawBox(*painter, QRectF(rect),
                      {vcl::mmThousandthsToTwips(mmWidth()), vcl::mmThousandthsToTwips(mmHeight())}, 0, -1);
    }
    // frameRect draws its border with the brush, so solid black is set here whatever the branches
    // above left. The saved brush is put back afterwards.
    aCanvas.brush().style = vcl::bsSolid;
    aCanvas.brush().color = vcl::clBlack;
    aCanvas.frameRect(rect);
    aCanvas.brush() = oldBrush;
}

void TppCustomRichText::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("KeepTogether"), kKeepTogetherText);
    aMenu->AddItem(30, QStringLiteral("Transparent"), kTransparentText);
}

// ---- TppRichText ------------------------------------------------------------------------------------------

void TppRichText::describe(vcl::ClassBuilder<TppRichText> &b)
{
    b.prop(QStringLiteral("KeepTogether"), &TppStretchable::KeepTogether, &TppStretchable::SetKeepTogether)
        .defaultValue(false);
    b.prop(QStringLiteral("BottomOffset"), &TppStretchable::BottomOffset, &TppStretchable::SetBottomOffset)
        .stored(false);
    b.prop(QStringLiteral("Caption"), &TppPrintable::GetCaption, &TppPrintable::SetCaption);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.prop(QStringLiteral("MailMerge"), &TppRichText::MailMerge, &TppRichText::SetMailMerge).defaultValue(false);
    // The event is a member of the base TppPrintable; the cast turns it into a pointer to a member
    // of the class being described.
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TppRichText::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TppRichText::*>(&TppPrintable::OnDrawCommandCreate));
    b.prop(QStringLiteral("OverFlowOffset"), &TppStretchable::OverFlowOffset, &TppStretchable::SetOverFlowOffset)
        .stored(false);
    // Carries RTF bytes, one to a character, in the form richTextProperty produces and SetRichText
    // reads back.
    b.prop(QStringLiteral("RichText"), &TppRichText::richTextProperty, &TppRichText::setRichTextProperty)
        .byteString();
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
    b.prop(QStringLiteral("ShiftRelativeTo"), &TppStretchable::GetShiftRelativeTo, &TppStretchable::SetShiftRelativeTo);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("Stretch"), &TppStretchable::Stretch, &TppStretchable::SetStretch).defaultValue(false);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
}

void TppRichText::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetDefaultPropName(QStringLiteral("Caption"));
    SetDefaultPropEditType(0);
}

void TppRichText::SetMailMerge(bool aValue)
{
    if (aValue == m_mailMerge)
        return;
    m_mailMerge = aValue;
    PropertyChange();
    LayoutChanged();
}

vcl::MemoryStream &TppRichText::GetRichTextStream()
{
    RefreshRichText();
    return RichTextStreamValue();
}

// The edit is the source here and the stream is written from it. This is cheap to call often,
// since an unchanged edit leaves the stream as it is.
void TppRichText::RefreshRichText()
{
    WriteRichTextStream();
    RepaintDesign();
}

// The merge result is handed out without being stored in the stream or the main edit, so the
// design keeps its tags. With no report the pipeline is null and no tag is replaced.
QByteArray TppRichText::PrintingRtf()
{
    if (!m_mailMerge)
        return inherited::PrintingRtf();
    TppReportIntf *report = GetReport();
    return MergedRtf(report ? report->GetDataPipeline() : nullptr);
}

void TppRichText::SetLines(const vcl::StringList &aLines)
{
    inherited::SetLines(aLines);
    // The inherited call has already ignored the lines in this state, so there is no change to
    // announce.
    if (isReadingOrLoading())
        return;
    PropertyChange();
    LayoutChanged();
}

void TppRichText::CreateDesignControl()
{
    inherited::CreateDesignControl();
    RefreshRichText();
}

QString TppRichText::richTextProperty() const
{
    // Reads the edit directly, as going through GetRichTextStream would rewrite the stream and
    // repaint the design control just to read a property.
    return RichEdit().isEmpty() ? QString() : QString::fromLatin1(RichEdit().rtf());
}

void TppRichText::setRichTextProperty(const QString &aValue)
{
    SetRichText(aValue);
    // While a layout is being read the text is still taken, unlike in SetLines; only the notices
    // of a change are left out.
    if (isReadingOrLoading())
        return;
    RepaintDesign();
    PropertyChange();
    LayoutChanged();
}

void TppRichText::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(0, QStringLiteral("Edit"), kEditText);
    aMenu->AddItem(30, QStringLiteral("MailMerge"), kMailMergeText);
}

void TppRichText::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    ppOnMenuClick<TppRichText>(aMenu, QStringLiteral("Edit"), &TppRichText::ShowEditor);
}

void TppRichText::ShowEditor()
{
    TppReportIntf *report = GetReport();
    if (!report)
        return;
    TppFormHolder<TppCustomRTFEditor> editor(ppMakeForm<TppCustomRTFEditor>(nullptr));
    if (!editor)
        return;
    editor->SetLanguageIndex(GetLanguageIndex());
    editor->SetReport(report->ReportProducer());
    editor->MailMerge = m_mailMerge;
    vcl::RichEditLines *lines = editor->GetLines();
    if (!lines)
        return;
    // The text goes to the editor and comes back as RTF through the editor stream.
    vcl::MemoryStream editorStream(RichEdit().rtf());
    lines->loadFromStream(editorStream);
    if (editor->showModal() != vcl::mrOk)
        return;
    // Still holds the RTF that went into the editor. Without clearing, a shorter text saved over
    // it could leave part of the old one behind.
    editorStream.clear();
    lines->saveToStream(editorStream);
    RichEdit().setRtf(editorStream.bytes());
    // Writes the stream from the edited text before the notices below go out, so those who react
    // to them find both forms in step.
    RefreshRichText();
    PropertyChange();
    LayoutChanged();
}

// ---- mail merge -------------------------------------------------------------------------------------------

void ppMailMergeFields(vcl::RichEdit &aEdit, TppDataPipeline &aPipeline)
{
    vcl::StringList names;
    vcl::StringList aliases;
    aPipeline.GetFieldNames(names);
    aPipeline.GetFieldAliases(aliases);
    // Finds the field name for a tag, ignoring case. Names win over aliases, so a tag that is the
    // name of one field and the alias of another takes the first. Aliases pair with names by
    // index, and the name is returned because GetFieldAsString is asked by name. An unknown tag
    // gives an empty string.
    auto fieldNamed = [&](const QString &aTag) -> QString {
        for (int i = 0; i < names.count(); ++i)
            if (names[i].compare(aTag, Qt::CaseInsensitive) == 0)
                return names[i];
        for (int i = 0; i < aliases.count() && i < names.count(); ++i)
            if (aliases[i].compare(aTag, Qt::CaseInsensitive) == 0)
                return names[i];
        return {};
    };
    int length = aEdit.textLength();
    int position = 0;
    // Each pass either steps past a bracket or replaces a tag, so the brackets still ahead run out
    // and the loop ends.
    for (;;) {
        const int open = aEdit.findText(QStringLiteral("<"), position, length - position, {});
        const int close = aEdit.findText(QStringLiteral(">"), position, length - position, {});
        if (open < 0 && close < 0)
            return;
        if (open >= 0 && close > open) {
            const QString field = fieldNamed(aEdit.textRange(open + 1, close - open - 1));
            if (!field.isEmpty()) {
                const QString value = aPipeline.GetFieldAsString(field);
                // In "Dear <Name>," the brackets stand at 5 and 10, so six characters are selected
                // from 5. With the value Ann the length falls from 12 to 9 and the search goes on
                // at 8, the comma.
                aEdit.select(open, close - open + 1);
                aEdit.setSelText(value);
                length = aEdit.textLength();
                // The value is never searched: a value holding "<...>" stays as it is.
                position = open + int(value.size());
                continue;
            }
            // Steps over the opening bracket only, not the whole unknown tag. In "<<City>" the
            // first try looks up "<City" and fails; the next starts at 1 and finds City.
            position = open + 1;
        } else if (close >= 0 && (open < 0 || close < open))
            position = close + 1;
        else
            position = open + 1;
    }
}

// ---- TppDBRichText ----------------------------------------------------------------------------------------

void TppDBRichText::describe(vcl::ClassBuilder<TppDBRichText> &b)
{
    // Unlike TppRichText, this list has no RichText or MailMerge: the text comes from the data
    // field or from OnGetRichText.
    b.prop(QStringLiteral("KeepTogether"), &TppStretchable::KeepTogether, &TppStretchable::SetKeepTogether)
        .defaultValue(false);
    b.prop(QStringLiteral("AutoDisplay"), &TppDBRichText::AutoDisplay, &TppDBRichText::SetAutoDisplay)
        .defaultValue(true);
    b.prop(QStringLiteral("BottomOffset"), &TppStretchable::BottomOffset, &TppStretchable::SetBottomOffset)
        .stored(false);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.prop(QStringLiteral("DataField"), &TppPrintable::DataField, &TppDBRichText::SetDataField);
    b.prop(QStringLiteral("DataPipeline"), &TppDBRichText::dataPipeline, &TppDBRichText::setDataPipeline);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TppDBRichText::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TppDBRichText::*>(&TppPrintable::OnDrawCommandCreate));
    b.event(QStringLiteral("OnGetRichText"), &TppDBRichText::OnGetRichText);
    b.prop(QStringLiteral("OverFlowOffset"), &TppStretchable::OverFlowOffset, &TppStretchable::SetOverFlowOffset)
        .stored(false);
    b.prop(QStringLiteral("ParentDataPipeline"), &TppComponent::ParentDataPipeline,
           &TppComponent::SetParentDataPipeline)
        .defaultValue(true);
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
    b.prop(QStringLiteral("ShiftRelativeTo"), &TppStretchable::GetShiftRelativeTo, &TppStretchable::SetShiftRelativeTo);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("Stretch"), &TppStretchable::Stretch, &TppStretchable::SetStretch).defaultValue(false);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
}

void TppDBRichText::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetDefaultPropName(QStringLiteral("DataField"));
    SetDefaultPropEditType(2);
}

void TppDBRichText::SetAutoDisplay(bool aValue)
{
    if (aValue == m_autoDisplay)
        return;
    m_autoDisplay = aValue;
    if (aValue)
        RefreshRichText();
    else {
        // Both forms are emptied together, so neither keeps the old record. While the flag is off
        // RefreshRichText loads nothing, though an OnGetRichText handler can still supply text.
        RichTextStreamValue().clear();
        RichEdit().clear();
    }
    RepaintDesign();
    PropertyChange();
}

QString TppDBRichText::GetCaption() const
{
    // The caption is not stored: a layout read back would show an empty box where the one just
    // placed beside it shows its name.
    if (DataField().isEmpty() && isDesigning())
        return GetUserName();
    return inherited::GetCaption();
}

void TppDBRichText::SetDataField(const QString &aValue)
{
    // The inherited setter goes first because RefreshRichText reads DataField to know what to
    // load.
    inherited::SetDataField(aValue);
    RefreshRichText();
}

vcl::MemoryStream &TppDBRichText::GetRichTextStream()
{
    // An assigned handler replaces the field altogether: neither AutoDisplay nor the pipeline is
    // consulted. It runs on every call, and one that leaves the string alone gives an empty text.
    if (OnGetRichText.isAssigned()) {
        QString text;
        OnGetRichText(this, text);
        SetRichTextCharacters(text);
    } else
        RefreshRichText();
    return RichTextStreamValue();
}

void TppDBRichText::RefreshRichText()
{
    // Without available data the edit and the stream are left as they were; only the repaint below
    // takes place.
    if (m_autoDisplay && IsFieldDataAvailable()) {
        // The column holds RTF or plain text.
        try {
            SetRichTextCharacters(DataPipeline()->GetFieldAsString(DataField()));
        } catch (const vcl::Exception &) {
            // A value that cannot be loaded puts a message in its place, so one bad record does
            // not stop the report. Other kinds of exception pass through.
            SetRichTextCharacters(ppLoadStr(kBadRichText));
        }
    }
    RepaintDesign();
}

void TppDBRichText::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // Only a component with design controls follows the data from here. During printing
    // LayoutContent fetches the text itself, through GetRichTextStream.
    if (hasState(vcl::csDestroying) || !(State() & ppcsDesignControls) || IsReportPrinting())
        return;
    if (aOperation == ppopRemove || aOperation == ppopDataChange)
        RefreshRichText();
}

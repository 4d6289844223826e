// components/ppMemo.cpp
// Memo and DB memo: the text and its stream, page parts wrapped from the continuation position,
// the per-page record, repeated values of the DB memo and the design picture.
#include "components/ppMemo.h"

#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppDB.h"
#include "core/ppEngine.h"
#include "core/ppForms.h"
#include "core/ppPlainText.h"
#include "core/ppPopupMenus.h"
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "core/ppReportIntf.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDevCanvas.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"

#include <cmath>
#include <cstddef>
#include <limits>

// Wraps a memo's text into lines, places as many as the page has room for and carries the rest to
// the next page. The text lives in m_lines; LayoutText has WrapInto fill m_printLines from the
// character at m_continuationPosition, and PropertiesToDrawCommand hands those lines to the draw
// command. That position goes into a record for each page, so a page can be laid out again from
// the same character. The DB memo refills its lines from an event or a field before each layout,
// and can leave out a value that repeats the one before.
VCL_DEFINE_CLASS(TppCustomMemo)
VCL_DEFINE_CLASS(TppMemo)
VCL_DEFINE_CLASS(TppDBMemo)

namespace {

constexpr int kCharWrapText = 157;
constexpr int kLinesText = 233;
constexpr int kSuppressText = 245;
constexpr int kForceJustifyText = 1126;
constexpr int kAutoDisplayText = 1138;
/// Templates before this version kept the leading in screen pixels.
constexpr int kLeadingInMMVersion = 3000;
/// The design picture shows at most this many tab stops.
constexpr int kMaxDesignTabStops = 100;

} // namespace


// ---- TppCustomMemo ----------------------------------------------------------------------------------------

void TppCustomMemo::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_lines = vcl::make<vcl::StringList>();
    m_memoStream = new vcl::MemoryStream;
    m_printLines = vcl::make<vcl::StringList>();
    m_tabStops = vcl::make<vcl::StringList>();
    m_tabStopsInUnits = vcl::make<vcl::StringList>();
    SetWordWrap(true);
    // The classes derived from this one apply their own row after this call, so theirs is applied
    // last.
    applyClassRow(QStringLiteral("TppCustomMemo"));
}

// The inherited teardown runs first, while the lists and the stream still exist for whatever it
// calls. Afterwards the pointers are set to null. The stream was made with plain new and is
// deleted, not freed like the lists.
void TppCustomMemo::destroy()
{
    inherited::destroy();
    vcl::freeAndNil(m_lines);
    delete m_memoStream;
    m_memoStream = nullptr;
    vcl::freeAndNil(m_printLines);
    vcl::freeAndNil(m_tabStops);
    vcl::freeAndNil(m_tabStopsInUnits);
}

// A class name without a row changes nothing, so the values set earlier by a base class stay in
// force.
void TppCustomMemo::applyClassRow(const QString &aClassName)
{
    if (const TppComponentClassRow *row = ppFindComponentClassRow(aClassName)) {
        SetCacheRecordSize(row->CacheRecordSize);
        SetDrawCommandClass(ppDrawCommandClassOf(*row));
        SetDefaultPropName(QLatin1String(row->DefaultPropName));
        SetDefaultPropEditType(row->DefaultPropEditType);
    }
}

// Reading the lines refreshes the text first, which also rebuilds the stream and invalidates the
// design control. Code that only needs the list should use LinesValue().
vcl::StringList *TppCustomMemo::GetLines()
{
    RefreshText();
    return m_lines;
}

void TppCustomMemo::SetLines(vcl::StringList *aLines)
{
    // When the caller edited the memo's own list in place there is nothing to copy, but the stream
    // still has to be rebuilt.
    if (aLines != m_lines)
        m_lines->assign(aLines);
    RefreshText();
}

vcl::MemoryStream *TppCustomMemo::GetMemoStream()
{
    RefreshText();
    return m_memoStream;
}

// Builds the stream from the lines in the current ANSI code page, each line followed by a line
// break, the last one too. The lines "ab" and "c" give 7 bytes, while GetText joins the same lines
// without a final break and gives 5 characters.
void TppCustomMemo::RefreshText()
{
    QByteArray bytes;
    const vcl::AnsiCodec &codec = vcl::AnsiCodec::current();
    for (int i = 0; i < m_lines->count(); ++i)
        bytes += codec.encode((*m_lines)[i]) + "\r\n";
    m_memoStream->setBytes(bytes);
    InvalidateDesignControl();
}

QByteArray TppCustomMemo::GetTextBuffer()
{
    QByteArray bytes = GetMemoStream()->bytes();
    if (bytes.isEmpty())
        return {};
    return bytes; // QByteArray keeps its terminating zero
}

// Positions such as m_continuationPosition count characters of this string, in which a line break
// takes two places. Another separator here would shift them.
QString TppCustomMemo::GetText() const
{
    return m_lines->toStringList().join(QStringLiteral("\r\n"));
}

void TppCustomMemo::SetText(const QString &aValue)
{
    vcl::StringList lines;
    lines.setText(aValue);
    SetLines(&lines);
}

// ---- look ---------------------------------------------------------------------------------------------------

void TppCustomMemo::SetCharWrap(bool aValue)
{
    // Ignored while printing, as pages already placed were wrapped with the old setting. An
    // unchanged value is not filtered out and still causes a new layout.
    if (IsReportPrinting())
        return;
    m_charWrap = aValue;
    InvalidateDesignControl();
    PropertyChange();
    LayoutChanged();
}

void TppCustomMemo::SetmmLeading(int aValue)
{
    m_mmLeading = aValue;
    // The value is now in thousandths of a millimetre, so ConvertVersion must not scale it again.
    m_leadingInPixels = false;
}

float TppCustomMemo::Leading() const
{
    // Converted at each call from the stored thousandths, so the result depends on the report's
    // units and, for printer-based units, on the printer.
    return ppMMThousandthsToUnits(m_mmLeading, Units(), axVertical, GetPrinter());
}

void TppCustomMemo::SetLeading(float aValue)
{
    if (isReadingOrLoading()) {
        // Older templates keep the leading here in screen pixels; newer ones give the real value in
        // "mmLeading", read afterwards.
        m_mmLeading = int(aValue);
        // Marks the number as pixels until either "mmLeading" is read or ConvertVersion converts
        // it.
        m_leadingInPixels = true;
        return;
    }
    m_mmLeading = ppUnitsToMMThousandths(Units(), axVertical, GetPrinter(), aValue);
    InvalidateDesignControl();
    PropertyChange();
    LayoutChanged();
}

vcl::StringList *TppCustomMemo::TabStopPositionsInUnits()
{
    // During streaming the stored list itself is returned, in thousandths of a millimetre. At
    // other times the caller gets a second list, rewritten by each call; changes made in it take
    // effect only through SetTabStopPositions.
    if (hasState(vcl::csWriting) || isReadingOrLoading())
        return m_tabStops;
    m_tabStopsInUnits->assign(m_tabStops);
    TppReportIntf *report = GetReport();
    TppPrinter *printer = report ? report->ReportProducer()->Printer() : nullptr;
    ppMMThousandthsListToUnits(m_tabStopsInUnits, Units(), axHorizontal, printer);
    return m_tabStopsInUnits;
}

void TppCustomMemo::SetTabStopPositions(vcl::StringList *aValue)
{
    if (!aValue)
        return;
    if (aValue != m_tabStops)
        m_tabStops->assign(aValue);
    // A list read from a template is already in thousandths, since that is the form handed out for
    // writing. Converting it here would scale it twice.
    if (isReadingOrLoading())
        return;
    TppReportIntf *report = GetReport();
    TppPrinter *printer = report ? report->ReportProducer()->Printer() : nullptr;
    // Converted in place: the list holds the caller's units until this line and thousandths after
    // it.
    ppUnitsListToMMThousandths(m_tabStops, Units(), axHorizontal, printer);
    InvalidateDesignControl();
    LayoutChanged();
}

// ---- generation ----------------------------------------------------------------------------------------

void TppCustomMemo::Init()
{
    inherited::Init();
    // A new run starts at the first character, even if the last run ended in the middle of a text.
    m_continuationPosition = 0;
}

// Wraps the text from aStart into the rectangle and replaces m_printLines with the result. On
// return aStart is the position the wrapper reached, which may be -1, and aLineHeight is the
// height of one line. It does not touch m_continuationPosition, so the caller decides what to
// keep.
void TppCustomMemo::WrapInto(const QRect &aRect, int &aStart, int &aLineHeight)
{
    const QString text = GetText();
    TppTextWrapper wrapper;
    wrapper.TextAlignment = TextAlignment();
    wrapper.Left = aRect.left();
    wrapper.Top = aRect.top();
    // The edges are built from the width and height because QRect::right() and bottom() lie one
    // unit short: for left 0 and width 100 right() is 99.
    wrapper.Right = aRect.left() + aRect.width();
    wrapper.Bottom = aRect.top() + aRect.height();
    wrapper.StartCharPos = aStart;
    wrapper.CharWrap = m_charWrap;
    wrapper.Font = Font();
    wrapper.Leading = m_mmLeading;
    wrapper.TabStops = m_tabStops->toStringList();
    wrapper.Text = text;
    wrapper.Printer = GetPrinter();
    // A replaced caption measure is used here too, so memos and labels wrap by the same metrics.
    if (TppTextMeasure *measure = ppCaptionMeasure().WrapMeasure())
        wrapper.WrapWith(*measure);
    else
        wrapper.Wrap();
    aStart = wrapper.StartCharPos;
    aLineHeight = wrapper.LineHeight();
    m_printLines->clear();
    for (const QString &line : std::as_const(wrapper.Lines))
        m_printLines->add(line);
}

void TppCustomMemo::LayoutContent() { LayoutText(); }

// Places one page's part of the text. Suppose 500 characters of which 200 fit: the part ends with
// OverFlow set and position 200 kept, the next page starts at 200, and once it reaches 500 the
// position returns to 0 and OverFlow is cleared.
void TppCustomMemo::LayoutText()
{
    const QRect box = PrintRect();
    if (!(Stretch() && ParentHasDynamicHeight())) {
        // Inside the design height, from the first character; the rest is cut off.
        m_continuationPosition = 0;
        int start = 0;
        int lineHeight = 0;
        WrapInto(ppMakeRect(box.left(), box.top(), box.left() + box.width(), box.top() + mmHeight()), start,
                 lineHeight);
        // The space is the design height however many lines were placed, and text that did not fit
        // is not carried over.
        SetSpaceUsed(mmHeight());
        SetOverFlow(false);
        return;
    }
    const int length = int(GetText().size());
    const int startPosition = m_continuationPosition;
    int position = m_continuationPosition;
    int lineHeight = 0;
    // The page bottom can lie above the print position; the area then has no height instead of a
    // negative one.
    const int bottom = qMax(PageBottom(), PrintTop());
    const QRect area = ppMakeRect(box.left(), PrintTop(), box.left() + box.width(), bottom);
    WrapInto(area, position, lineHeight);
    if (m_printLines->isEmpty() && position < length && position >= 0) {
        // Not one line fits: the part moves to the next page and starts there at the character it
        // had reached. Where no later page gives more room (the text starts at the top of a page
        // holding nothing else) the first line prints here, cut at the page bottom.
        if (NoLaterPageHasMoreRoom() && bottom > PrintTop() && lineHeight > 0) {
            // The first attempt has moved the position, so the second has to start again from the
            // saved one. The area is one line plus one unit high, for example 4201 for a line of
            // 4200, so a single line is certain to find room.
            position = startPosition;
            WrapInto(ppMakeRect(area.left(), area.top(), area.left() + area.width(), area.top() + lineHeight + 1),
                     position, lineHeight);
            // The part takes what is left of the page, not the height of the line, which may be
            // greater.
            SetSpaceUsed(bottom - PrintTop());
            SetOverFlow(position < length);
            m_continuationPosition = OverFlow() ? position : 0;
            SetKeptTogether(false);
            return;
        }
    }
    // Both the end of the text and -1 mean that nothing is left. The position goes back to 0,
    // ready for the next record.
    if (position >= length || position == -1) {
        SetOverFlow(false);
        // The height follows from the line count: three lines of 4200 use 12600. With no lines,
        // SpaceUsed is not set here.
        if (!m_printLines->isEmpty())
            SetSpaceUsed(m_printLines->count() * lineHeight);
        m_continuationPosition = 0;
        SetKeptTogether(false);
        return;
    }
    // Text remains. A part that placed nothing keeps its position, so the next page goes on from
    // the same character instead of printing the text again from the start.
    m_continuationPosition = m_printLines->isEmpty() ? startPosition : position;
    SetOverFlow(true);
    SetSpaceUsed(m_printLines->count() * lineHeight);
    // Tested only after the part has been placed, so what was set above is undone: no space, no
    // lines, and the position as it was on entry. OverFlow stays set, and that is what brings the
    // text back on the next page.
    if (IsKeepTogetherNeeded()) {
        // The whole text goes to the next page.
        SetSpaceUsed(0);
        SetKeptTogether(true);
        m_continuationPosition = startPosition;
        m_printLines->clear();
    }
}

void TppCustomMemo::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    auto *command = dynamic_cast<TppDrawText *>(aDrawCommand);
    if (!command)
        return;
    // These values are copied one by one. A look property added to the memo has no effect in print
    // until it is set here as well.
    command->SetAlignment(Alignment());
    command->setColor(Color());
    command->setDataType(dtMemo);
    command->setLeft(PrintLeft());
    command->setTop(PrintTop());
    command->setWidth(PrintRight() - PrintLeft());
    command->setHeight(PrintBottom() - PrintTop());
    command->SetFont(Font());
    command->SetTextAlignment(TextAlignment());
    command->setForceJustifyLastLine(ForceJustifyLastLine());
    command->setIsMemo(true);
    command->setLeading(m_mmLeading);
    command->setTransparent(Transparent());
    command->setWordWrap(true);
    command->SetTabStopPositions(m_tabStops);
    // These are the lines of the latest WrapInto call; nothing is wrapped at this point. Another
    // wrap between layout and this call, such as painting the design control, would replace them.
    command->SetWrappedText(m_printLines);
}

// Collects the state that changes from page to page. The DB memo adds its two flags after calling
// this.
void TppCustomMemo::fillRecord(Record &aRecord) const
{
    FillStretchRecord(aRecord);
    aRecord.ContinuationPosition = m_continuationPosition;
    aRecord.ResetOnCompute = ResetOnCompute() ? 1 : 0;
}

// Takes back the stretch state and the position. ResetOnCompute is in the record too, but is left
// to the caller; the DB memo sets it in its own RestoreFromCache.
void TppCustomMemo::takeRecord(const Record &aRecord)
{
    TakeStretchRecord(aRecord);
    m_continuationPosition = aRecord.ContinuationPosition;
}

void TppCustomMemo::SaveToCache(int aPageNo)
{
    Record record;
    fillRecord(record);
    WriteCacheRecord(aPageNo, &record);
}

void TppCustomMemo::RestoreFromCache(int aPageNo)
{
    Record record;
    // The record is filled with the present state before the read, so fields that the read does
    // not overwrite keep their current values.
    fillRecord(record);
    ReadCacheRecord(aPageNo, &record);
    takeRecord(record);
}

void TppCustomMemo::ConvertVersion(int aVersion)
{
    inherited::ConvertVersion(aVersion);
    // Both conditions count: an old template that did bring "mmLeading" has the mark cleared and
    // is left alone. On a screen of 96 pixels per inch a leading of 3 pixels becomes about 794.
    if (aVersion < kLeadingInMMVersion && m_leadingInPixels) {
        m_mmLeading = ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr, float(m_mmLeading));
        m_leadingInPixels = false;
    }
}

// ---- design time --------------------------------------------------------------------------------------------

void TppCustomMemo::PaintDesignControl(vcl::Canvas &aCanvas)
{
    TppReportIntf *report = GetReport();
    if (!report)
        return;
    const QRect rect(0, 0, spWidth(), spHeight());
    // The brush is changed several times below and put back at the end. A new early return after
    // this line would have to restore it.
    const vcl::Brush oldBrush = aCanvas.brush();
    if (!Transparent()) {
        aCanvas.brush().color = Color();
        aCanvas.brush().style = vcl::bsSolid;
        aCanvas.fillRect(rect);
    }
    // A clear brush keeps the text output from painting a background behind the letters.
    aCanvas.brush().style = vcl::bsClear;
    aCanvas.setFont(Font());
    const QString text = GetText();
    // An empty memo shows its caption, clipped to the control, so that it can still be recognised
    // in the designer.
    if (text.isEmpty()) {
        aCanvas.setClipRect(rect);
        aCanvas.textOut(rect.left(), rect.top(), GetCaption());
        aCanvas.clearClipRect();
    } else {
        // Every wrapped line is shown; when they do not all fit, they are squeezed together.
        int start = 0;
        int lineHeight = 0;
        // The bottom edge is as good as unlimited, so wrapping does not stop at the control's
        // height; half the largest integer leaves room for sums with it. Local variables take the
        // results, so m_continuationPosition is kept, but m_printLines is overwritten.
        WrapInto(ppMakeRect(mmLeft(), mmTop(), mmLeft() + mmWidth(), std::numeric_limits<int>::max() / 2), start,
                 lineHeight);
        const QStringList lines = m_printLines->toStringList();
        const int leading = int(ppMMThousandthsToUnits(m_mmLeading, utScreenPixels, axVertical, nullptr));
        // The height of one line in screen pixels, with the leading converted to the same unit.
        int step = aCanvas.textHeight(QStringLiteral("W")) + leading;
        // With a control 100 pixels high, a step of 20 and 9 lines, only 5 fit, so the step
        // becomes (100 - 20) / 8 = 10. The last line then starts at 80 and ends at 100.
        const int n = int(lines.size());
        // Squeezed so that the last line ends at the bottom edge: spreading the overflow over n
        // steps would leave that line below the control, cut off all but its top.
        if (step > 0 && n > 1 && spHeight() / step < n)
            step = qMax(1, (spHeight() - step) / (n - 1));
        // A temporary command that only carries the look, so that the designer draws through the
        // same line routine that takes draw commands. It is set transparent because the background
        // has been filled already.
        TppDrawText look;
        look.SetTextAlignment(TextAlignment());
        look.setForceJustifyLastLine(ForceJustifyLastLine());
        look.setIsMemo(true);
        look.setTransparent(true);
        TppTextLinesOptions options;
        // Keeps the line height positive even if a negative leading brings the step to zero or
        // below.
        options.LineHeight = qMax(step, 1);
        QVector<int> tabs;
        TppPlainText::GetTabStopPositions(utScreenPixels, m_tabStops->toStringList().mid(0, kMaxDesignTabStops),
                                          nullptr, tabs);
        options.TabStops = tabs;
        aCanvas.setClipRect(rect);
        ppDrawTextLines(aCanvas, look, rect, lines, options);
        aCanvas.clearClipRect();
    }
    aCanvas.brush().style = vcl::bsSolid;
    aCanvas.brush().color = vcl::clBlack;
    // The frame is drawn after the clip is lifted and on top of the text, so the outline stays
    // visible.
    aCanvas.frameRect(rect);
    aCanvas.brush() = oldBrush;
}

void TppCustomMemo::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("CharWrap"), kCharWrapText);
    aMenu->AddItem(30, QStringLiteral("KeepTogether"), kKeepTogetherText);
    aMenu->AddItem(30, QStringLiteral("ForceJustifyLastLine"), kForceJustifyText);
    aMenu->AddItem(30, QStringLiteral("Transparent"), kTransparentText);
}

void TppCustomMemo::FontChanged()
{
    inherited::FontChanged();
    // Only a stretching memo takes its height from the font; one with a fixed height keeps its
    // design height whatever the font.
    if (Stretch())
        LayoutChanged();
}

void TppCustomMemo::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    aFiler.defineProperty(
        QStringLiteral("mmLeading"),
        [this](vcl::Reader &r) {
            m_mmLeading = ppReadIntegerValue(r);
            // The exact value replaces whatever "Leading" has left, and clearing the mark keeps
            // ConvertVersion from treating it as pixels.
            m_leadingInPixels = false;
        },
        [this](vcl::Writer &w) { w.writeInteger(m_mmLeading); }, true);
    // Older templates: read and dropped.
    aFiler.defineProperty(QStringLiteral("Position"), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
}

// ---- TppMemo ----------------------------------------------------------------------------------------------

namespace {
// Shared by TppMemo and TppDBMemo, so a property added here appears in both. Properties that
// belong to one of them are described in its own describe method.
template <class T>
void describeMemo(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("KeepTogether"), &TppStretchable::KeepTogether, &TppStretchable::SetKeepTogether)
        .defaultValue(false);
    b.prop(QStringLiteral("BottomOffset"), &TppStretchable::BottomOffset, &TppStretchable::SetBottomOffset)
        .stored(false);
    b.prop(QStringLiteral("CharWrap"), &TppCustomMemo::CharWrap, &TppCustomMemo::SetCharWrap).defaultValue(false);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    b.prop(QStringLiteral("ForceJustifyLastLine"), &TppPrintable::ForceJustifyLastLine,
           &TppPrintable::SetForceJustifyLastLine)
        .defaultValue(false);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
    // Not stored: defineProperties writes "mmLeading" instead, which does not depend on units. The
    // property is still described, so that "Leading" in an older template can be read.
    b.prop(QStringLiteral("Leading"), &TppCustomMemo::Leading, &TppCustomMemo::SetLeading).stored(false);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.event(QStringLiteral("OnDrawCommandClick"), static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandCreate));
    b.prop(QStringLiteral("OverFlowOffset"), &TppStretchable::OverFlowOffset, &TppStretchable::SetOverFlowOffset)
        .stored(false);
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
    b.prop(QStringLiteral("ShiftRelativeTo"), &TppStretchable::GetShiftRelativeTo, &TppStretchable::SetShiftRelativeTo);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("Stretch"), &TppStretchable::Stretch, &TppStretchable::SetStretch).defaultValue(false);
    // Taken from T rather than from TppCustomMemo, so each described class has to offer these two
    // accessors itself.
    b.subObject(QStringLiteral("TabStopPositions"), &T::tabStopPositions, &T::setTabStopPositions);
    b.prop(QStringLiteral("TextAlignment"), &TppPrintable::TextAlignment, &TppPrintable::SetTextAlignment)
        .defaultValue(taLeftJustified);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
}
} // namespace

void TppMemo::describe(vcl::ClassBuilder<TppMemo> &b)
{
    b.prop(QStringLiteral("Caption"), &TppPrintable::GetCaption, &TppPrintable::SetCaption);
    b.subObject(QStringLiteral("Lines"), &TppMemo::linesProperty, &TppMemo::setLines);
    describeMemo(b);
}

void TppMemo::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    applyClassRow(QStringLiteral("TppMemo"));
}

void TppMemo::SetLines(vcl::StringList *aLines)
{
    inherited::SetLines(aLines);
    // While a template is read the lines are taken over and the stream is rebuilt, but nothing is
    // announced and no layout is asked for.
    if (isReadingOrLoading())
        return;
    PropertyChange();
    LayoutChanged();
}

void TppMemo::CreateDesignControl()
{
    inherited::CreateDesignControl();
    // The base class makes the control first; the refresh then brings the stream up to date and
    // has the control painted with the text.
    RefreshText();
}

void TppMemo::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(0, QStringLiteral("Lines"), kLinesText);
}

void TppMemo::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    // The click handler is attached by the item name "Lines", which must match the name given in
    // CreatePopupMenu.
    ppOnMenuClick<TppMemo>(aMenu, QStringLiteral("Lines"), &TppMemo::EditLines);
}

void TppMemo::EditLines()
{
    TppReportIntf *report = GetReport();
    if (!report)
        return;
    TppFormHolder<TppCustomMemoDialog> dialog(ppMakeForm<TppCustomMemoDialog>(nullptr));
    // No form may be available for the dialog; the command then does nothing.
    if (!dialog)
        return;
    dialog->SetLanguageIndex(GetLanguageIndex());
    dialog->SetLines(*LinesValue());
    if (dialog->showModal() != vcl::mrOk)
        return;
    // The dialog's lines are copied into a local list and then go through SetLines, so
    // notification and layout happen as for any other change. The cast is there because assign
    // takes a non-const list. Leaving the dialog without OK changes nothing.
    vcl::StringList lines;
    lines.assign(const_cast<vcl::StringList *>(&dialog->GetLines()));
    SetLines(&lines);
}

// ---- TppDBMemo --------------------------------------------------------------------------------------------

void TppDBMemo::describe(vcl::ClassBuilder<TppDBMemo> &b)
{
    b.prop(QStringLiteral("AutoDisplay"), &TppDBMemo::AutoDisplay, &TppDBMemo::SetAutoDisplay).defaultValue(true);
    b.prop(QStringLiteral("DataField"), &TppPrintable::DataField, &TppDBMemo::SetDataField);
    b.prop(QStringLiteral("DataPipeline"), &TppDBMemo::dataPipeline, &TppDBMemo::setDataPipeline);
    b.event(QStringLiteral("OnGetMemo"), &TppDBMemo::OnGetMemo);
    b.prop(QStringLiteral("ParentDataPipeline"), &TppComponent::ParentDataPipeline,
           &TppComponent::SetParentDataPipeline)
        .defaultValue(true);
    // Stored like other properties, but its setter also switches the traversal event that the
    // comparison depends on.
    b.prop(QStringLiteral("SuppressRepeatedValues"), &TppDBMemo::SuppressRepeatedValues,
           &TppDBMemo::SetSuppressRepeatedValues)
        .defaultValue(false);
    describeMemo(b);
}

void TppDBMemo::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    applyClassRow(QStringLiteral("TppDBMemo"));
}

void TppDBMemo::destroy() { inherited::destroy(); }

void TppDBMemo::SetAutoDisplay(bool aValue)
{
    if (aValue == m_autoDisplay)
        return;
    m_autoDisplay = aValue;
    // Turning AutoDisplay off does not empty the memo: without an event source the refresh returns
    // before it clears the lines.
    RefreshText();
    PropertyChange();
    LayoutChanged();
}

void TppDBMemo::SetSuppressRepeatedValues(bool aValue)
{
    if (aValue == m_suppressRepeatedValues)
        return;
    m_suppressRepeatedValues = aValue;
    LayoutChanged();
    PropertyChange();
    // The comparison of values is driven by this event, so the memo listens for it only while
    // repeated values are suppressed.
    EventSet().set(kTraversalEvent, aValue);
}

QString TppDBMemo::GetCaption() const
{
    // The caption is not stored: a layout read back would show an empty box where the one just
    // placed beside it shows its name.
    if (DataField().isEmpty() && isDesigning())
        return GetUserName();
    return inherited::GetCaption();
}

void TppDBMemo::SetDataField(const QString &aValue)
{
    inherited::SetDataField(aValue);
    // A new field means other text, so the lines are read again at once instead of at the next
    // layout.
    RefreshText();
}

void TppDBMemo::RefreshText()
{
    // Reading the field may ask for the text again (a pipeline telling of its data): once is enough.
    if (m_refreshing)
        return;
    // A handler or subscriber takes the place of the field, and it is asked even when AutoDisplay
    // is off.
    const bool byEvent = OnGetMemo.isAssigned() || HasEventSubscriber(kGetMemoEvent);
    if (!m_autoDisplay && !byEvent)
        return;
    // The mark must be cleared on the error path as well. If an exception left it set, later
    // refreshes would return at the top and the memo would keep its old text.
    m_refreshing = true;
    try {
        // Cleared before the source is asked, so a field without data leaves an empty memo and not
        // the previous record's text.
        LinesValue()->clear();
        if (byEvent)
            doOnGetMemo();
        else if (IsFieldDataAvailable())
            LinesValue()->setText(DataPipeline()->GetFieldAsString(DataField()));
    } catch (...) {
        m_refreshing = false;
        throw;
    }
    m_refreshing = false;
    // The inherited part builds the stream from the lines just filled, so it has to come last.
    inherited::RefreshText();
}

void TppDBMemo::doOnGetMemo()
{
    // Handlers run only during printing. At other times the list stays as RefreshText left it,
    // that is, empty.
    if (!IsReportPrinting())
        return;
    // The handler and then the subscribers get the same list, so a subscriber sees the lines the
    // handler has put in and can add to them.
    vcl::StringList *lines = LinesValue();
    if (OnGetMemo.isAssigned())
        OnGetMemo(this, lines);
    TraParamList params;
    const int index = params.AddParam(QStringLiteral("Lines"), dkClass, &vcl::StringList::staticClassInfo(),
                                      QStringLiteral("TStrings"), false, false);
    // The parameter takes the address of an object pointer, so the list is first put into a local
    // variable of that type. It is valid only while the notification runs.
    vcl::Object *object = lines;
    params.SetParamData(index, &object);
    SendEventNotify(this, kGetMemoEvent, &params);
}

void TppDBMemo::Init()
{
    inherited::Init();
    m_printedOnce = false;
    m_lastText.clear();
    m_repeated = false;
    // Subscribes to the engine, whose traversal events reach EventNotify. Without an engine there
    // are no such events and no comparison takes place.
    if (m_suppressRepeatedValues) {
        TppReportIntf *report = GetReport();
        if (auto *producer = dynamic_cast<TppCustomReport *>(report ? report->ReportProducer() : nullptr))
            if (TppCustomEngine *engine = producer->Engine())
                engine->AddEventNotify(this);
    }
}

// Forgets the last value, so the next one counts as new unless it is empty.
void TppDBMemo::Reset()
{
    inherited::Reset();
    m_printedOnce = false;
    m_lastText.clear();
    m_repeated = false;
}

// For the values A, A, B the first A differs from the cleared last text and prints, the second is
// marked as repeated, and B prints again. An empty first value equals the cleared text and is
// marked as repeated; LayoutContent has its own test for the first record. ResetOnCompute makes
// the value count as new whatever the text is.
void TppDBMemo::CheckRepeatedValue()
{
    RefreshText();
    const QString text = GetText();
    if (ResetOnCompute() || text != m_lastText) {
        m_lastText = text;
        m_repeated = false;
    } else
        m_repeated = true;
}

void TppDBMemo::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    // Other events, and traversal events from anything but an engine, must not run the comparison.
    // A second run for the same record would find the text equal to itself and mark it as
    // repeated.
    if (aEventID != kTraversalEvent || !dynamic_cast<TppCustomEngine *>(aCommunicator))
        return;
    CheckRepeatedValue();
    // The request to start afresh holds for one comparison, so it is cleared after the check and
    // not before.
    SetResetOnCompute(false);
}

void TppDBMemo::LayoutContent()
{
    RefreshText();
    if (!m_suppressRepeatedValues) {
        LayoutText();
        return;
    }
    TppDataPipeline *pipeline = GetDataPipeline();
    // On the first record the memo prints once even if it is marked as repeated; m_printedOnce
    // keeps this exception from applying again.
    const bool first = pipeline && pipeline->FirstRecord() && !m_printedOnce;
    if (!m_repeated || first) {
        m_printedOnce = true;
        LayoutText();
        return;
    }
    // A repeated value takes no space and is not drawn, so the memo leaves no gap of its own.
    SetSpaceUsed(0);
    SetDrawComponent(false);
}

void TppDBMemo::SaveToCache(int aPageNo)
{
    Record record;
    fillRecord(record);
    // The two flags go along with the page, so a page restored later makes the same choice between
    // printing and leaving out.
    record.PrintedOnce = m_printedOnce ? 1 : 0;
    record.Repeated = m_repeated ? 1 : 0;
    WriteCacheRecord(aPageNo, &record);
}

void TppDBMemo::RestoreFromCache(int aPageNo)
{
    Record record;
    fillRecord(record);
    // As in the base class, the current flags are put in first and then overwritten by what the
    // cache holds.
    record.PrintedOnce = m_printedOnce ? 1 : 0;
    record.Repeated = m_repeated ? 1 : 0;
    ReadCacheRecord(aPageNo, &record);
    takeRecord(record);
    m_printedOnce = record.PrintedOnce != 0;
    m_repeated = record.Repeated != 0;
    SetResetOnCompute(record.ResetOnCompute != 0);
    // The last text is not part of the record; it is taken again from the lines the memo holds
    // now, as the base for the next comparison.
    m_lastText = GetText();
}

void TppDBMemo::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // Only the designer needs this refresh. While printing, the text is read at layout and at each
    // traversal, and a memo being destroyed must not read its field again.
    if (hasState(vcl::csDestroying) || !(State() & ppcsDesignControls) || IsReportPrinting())
        return;
    if (aOperation == ppopRemove || aOperation == ppopDataChange)
        RefreshText();
}

void TppDBMemo::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("AutoDisplay"), kAutoDisplayText);
    aMenu->AddItem(30, QStringLiteral("SuppressRepeatedValues"), kSuppressText);
}

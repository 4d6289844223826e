// components/ppMemo.h
#pragma once
#include "core/ppCompIntf.h"
#include "core/ppStrtch.h"
#include "core/ppTypes.h"

#include <QString>

class TppDataPipeline;
namespace vcl {
class MemoryStream;
class StringList;
} // namespace vcl

/// The base of the memos: plain text of many lines that wraps at the component's width, grows its
/// band downwards as far as the page allows and, when the text does not fit, continues on the next
/// page from the character where it stopped.
///
/// The text is Lines; MemoStream holds the same text as bytes (each line followed by CR LF),
/// rebuilt whenever the text is asked for. Each page part is wrapped from the continuation position
/// into PrintLines by the plain-text wrapper (core/ppPlainText.h) and becomes one TppDrawText
/// carrying the wrapped lines, so the devices draw exactly the lines measured here. The
/// continuation position is kept in the per-page record (16 bytes: DrawComponent, the shifters'
/// state, KeptTogether, the shifter to restart at, OverFlow, PartialGeneration, the position), so
/// a page generated again from the page-state cache shows the same lines.
///
/// Where not one line fits, the part gives its page up and continues from the same character on
/// the next page; on a page that holds nothing else the first line prints anyway (clipped), so a
/// line taller than the page never makes an endless report.
class TppCustomMemo : public TppStretchable, public TppTabStopsIntf
{
    VCL_CLASS(TppCustomMemo, TppStretchable)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- the text ------------------------------------------------------------------------------------------
    /// The lines, brought up to date first (a DB memo rereads its field).
    vcl::StringList *GetLines();
    /// Assigns aLines and brings the stream up to date.
    virtual void SetLines(vcl::StringList *aLines);
    /// The text as bytes of the program's code page, each line followed by CR LF.
    vcl::MemoryStream *GetMemoStream();
    /// The lines wrapped for the page part generated last.
    vcl::StringList *GetPrintLines() const { return m_printLines; }
    /// Rebuilds the stream from the lines and repaints the design control.
    virtual void RefreshText();
    /// The text as a zero-terminated copy; empty when there is no text.
    QByteArray GetTextBuffer();
    /// The lines joined with CR LF.
    QString GetText() const override;
    /// Replaces the lines.
    void SetText(const QString &aValue) override;
    /// The lines without bringing them up to date.
    vcl::StringList *LinesValue() const { return m_lines; }

    // ---- look ------------------------------------------------------------------------------------------------
    bool CharWrap() const { return m_charWrap; }
    /// Ignored while the report prints.
    void SetCharWrap(bool aValue);
    int mmLeading() const { return m_mmLeading; }
    void SetmmLeading(int aValue);
    /// The leading in Units (vertical axis).
    float Leading() const;
    void SetLeading(float aValue);
    /// The stored tab stops (thousandths of a millimetre).
    vcl::StringList *GetTabStopPositions() override { return m_tabStops; }
    /// The tab stops in Units, as the object inspector shows them.
    vcl::StringList *TabStopPositionsInUnits();
    /// aValue in Units (in thousandths of a millimetre while the template is read).
    void SetTabStopPositions(vcl::StringList *aValue);
    /// The characters already printed on earlier pages of the current print.
    int ContinuationPosition() const { return m_continuationPosition; }

    // ---- generation --------------------------------------------------------------------------------------
    void Init() override;
    void LayoutContent() override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    bool CanFullJustify() const override { return true; }
    /// Templates before version 3000 kept the leading in screen pixels.
    void ConvertVersion(int aVersion) override;

    // ---- design time ---------------------------------------------------------------------------------------
    void PaintDesignControl(vcl::Canvas &aCanvas) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void FontChanged() override;

    void defineProperties(vcl::Filer &aFiler) override;

    /// "TabStopPositions" as published: in Units, as stored while the template is written or read.
    vcl::StringList *tabStopPositions() const { return const_cast<TppCustomMemo *>(this)->TabStopPositionsInUnits(); }
    void setTabStopPositions(vcl::StringList *aValue) { SetTabStopPositions(aValue); }

protected:
    /// The record size, draw command and edit-toolbar property of the class from the class table.
    void applyClassRow(const QString &aClassName);
    /// The memo's own layout of a page part.
    void LayoutText();
    /// The text wrapped from aStart into aRect; aStart comes back as where the next page goes on.
    void WrapInto(const QRect &aRect, int &aStart, int &aLineHeight);
    void saveRecord(int aPageNo, const void *aExtra, int aExtraSize);

    /// The per-page record shared by memo and DB memo.
    struct Record
    {
        uint8_t DrawComponent = 0;
        uint8_t ShiftersActive = 0;
        uint8_t KeptTogether = 0;
        uint8_t Reserved1 = 0;
        int32_t ShifterRestartIndex = 0;
        uint8_t OverFlow = 0;
        uint8_t PartialGeneration = 0;
        uint8_t PrintedOnce = 0; ///< DB memo only
        uint8_t Reserved2 = 0;
        int32_t ContinuationPosition = 0;
        uint8_t Repeated = 0;        ///< DB memo only
        uint8_t ResetOnCompute = 0;  ///< DB memo only
    };
    static_assert(sizeof(uint8_t) == 1);
    void fillRecord(Record &aRecord) const;
    void takeRecord(const Record &aRecord);

private:
    vcl::StringList *m_lines = nullptr;
    vcl::MemoryStream *m_memoStream = nullptr;
    vcl::StringList *m_printLines = nullptr;
    vcl::StringList *m_tabStops = nullptr;
    vcl::StringList *m_tabStopsInUnits = nullptr;
    bool m_charWrap = false;
    int m_mmLeading = 0;
    int m_continuationPosition = 0;
    bool m_leadingInPixels = false;
};

/// A memo whose lines are typed at design time.
class TppMemo : public TppCustomMemo
{
    VCL_CLASS(TppMemo, TppCustomMemo)
public:
    static void describe(vcl::ClassBuilder<TppMemo> &b);
    void create(vcl::Component *aOwner) override;
    /// The base's, then the designer told and a new layout.
    void SetLines(vcl::StringList *aLines) override;
    void CreateDesignControl() override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// The lines editor, modally: nothing without a band and its report or without an editor form.
    void EditLines();

    /// "Lines" as published.
    vcl::StringList *linesProperty() const { return LinesValue(); }
    void setLines(vcl::StringList *aLines) { SetLines(aLines); }
};

/// A memo whose text comes from a memo column of a data pipeline (read through the program's code
/// page by the pipeline) or from OnGetMemo. With SuppressRepeatedValues a text equal to the
/// previous record's prints nothing.
class TppDBMemo : public TppCustomMemo
{
    VCL_CLASS(TppDBMemo, TppCustomMemo)
public:
    static void describe(vcl::ClassBuilder<TppDBMemo> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    bool AutoDisplay() const { return m_autoDisplay; }
    void SetAutoDisplay(bool aValue);
    bool SuppressRepeatedValues() const { return m_suppressRepeatedValues; }
    void SetSuppressRepeatedValues(bool aValue);
    /// On the design surface without a data field: its name, whether it was placed just now or
    /// read with the layout (the caption is not stored); with one, the printable's caption.
    QString GetCaption() const override;
    void SetDataField(const QString &aValue) override;
    bool IsDataAware() const override { return true; }
    bool HasResettableValue() const override { return m_suppressRepeatedValues; }
    TppDataPipeline *dataPipeline() const { return DataPipeline(); }
    void setDataPipeline(TppDataPipeline *aPipeline) { SetDataPipeline(aPipeline); }

    /// The field's text (or OnGetMemo's lines), then the stream.
    void RefreshText() override;
    void Init() override;
    void Reset() override;
    void LayoutContent() override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    /// The traversal step on the engine's event 35.
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;

    /// Whether the current text equals the last record's.
    bool Repeated() const { return m_repeated; }
    /// Compares the current text with the last one seen.
    void CheckRepeatedValue();

    TppMemoEvent OnGetMemo;

private:
    void doOnGetMemo();

    bool m_autoDisplay = true;
    bool m_suppressRepeatedValues = false;
    QString m_lastText;
    bool m_repeated = false;
    bool m_printedOnce = false;
    bool m_refreshing = false;
};

/// The engine event on which data-aware components look at the record they have moved to.
constexpr int kTraversalEvent = 35;
/// The DB memo's event that lets scripts fill its lines.
constexpr int kGetMemoEvent = 86;

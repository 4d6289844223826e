// components/ppCtrls.h
#pragma once
#include "core/ppClass.h"
#include "core/ppCompIntf.h"
#include "core/ppTypes.h"

#include <QSize>
#include <QString>
#include <QVariant>
#include <span>

class TppCustomText;
class TppDataPipeline;
class TppDrawText;
class TppGroup;
class TppTextMeasure;
namespace vcl {
class Font;
}

// ---- The component class table ----------------------------------------------------------------------

/// One report component class as the report, the designer's edit toolbar and the page-state cache
/// see it: its parent class, the draw command it fills, the size of its per-page state record and
/// the property the edit toolbar offers with its editor kind (0 free text applied while typing,
/// 1 text applied on Enter, 2 data field, 3 data pipeline, 4 list of named values).
struct TppComponentClassRow
{
    const char *ClassName;
    const char *ParentName;
    /// Empty for a class that makes no draw command.
    const char *DrawCommandClassName;
    int CacheRecordSize;
    /// Empty when the class offers no property.
    const char *DefaultPropName;
    int DefaultPropEditType;
};

/// Every report component class, bases included, in one table.
std::span<const TppComponentClassRow> ppComponentClassTable();
/// The row of the class named aClassName (case ignored); null for a class not in the table.
const TppComponentClassRow *ppFindComponentClassRow(const QString &aClassName);
/// The draw command class a row names; null when the row names none, or names one this program
/// does not have yet.
const vcl::ClassInfo *ppDrawCommandClassOf(const TppComponentClassRow &aRow);

// ---- TppCustomComponent ------------------------------------------------------------------------------

/// The base of every report component that keeps its designed height on the page: labels, DB texts,
/// variables, calcs, shapes, lines, images and barcodes (memos, rich texts, regions and subreports
/// grow instead and derive from TppStretchable).
///
/// Once per print of its band the component decides whether it is drawn in this print, places its
/// rectangle on the page inside its band or region (PageRect, thousandths of a millimetre in page
/// coordinates: the printable's print position) and reports the height it takes (SpaceUsed); the
/// printable base then turns it into a draw command. The band runs the cycle: DrawComponent on a
/// fresh print, StartBandPrint, Generate, PrintToPage for a component that used space,
/// EndBandPrint.
///
/// Its per-page state record is one byte, DrawComponent, so that a page generated again from the
/// page-state cache starts with the same components still to draw. Older templates stored
/// "ShiftWithBand" and "StretchWithBand"; they are read into ShiftWithParent and StretchWithParent
/// and never written.
class TppCustomComponent : public TppComponent
{
    VCL_CLASS(TppCustomComponent, TppComponent)
public:
    void create(vcl::Component *aOwner) override;

    /// One generation step in the current print of the band: a ReprintOnOverFlow component is
    /// drawn again on a continuation; OnPrint (and event 32) may show a hidden component for this
    /// print; a component to draw is placed, and one that does not fit stays incomplete for the
    /// band's continuation on the next page.
    void Generate() override;
    /// Called by the placement once PageRect and SpaceUsed are set; empty here. A subclass may
    /// change SpaceUsed or clear DrawComponent; the bottom of PageRect follows SpaceUsed after it.
    virtual void LayoutContent() {}

    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;

    /// Fills with Color unless Transparent, draws the caption with the font (the legacy alignment,
    /// tabs expanded, word breaks with WordWrap, no prefix characters, external leading) and frames
    /// the rectangle in black.
    void PaintDesignControl(vcl::Canvas &aCanvas) override;

    void defineProperties(vcl::Filer &aFiler) override;

protected:
    /// Places the component on the page; sets OutOfSpace (and nothing else) when it does not fit.
    void PlaceOnPage();
    /// Sets the record size, draw command class and edit-toolbar property of the class named
    /// aClassName from the component class table.
    void ApplyClassRow(const QString &aClassName);
    /// Whether the band or region holding the component continues an overflow from an earlier page.
    bool IsParentOverFlow() const;
};

// ---- Measuring captions -----------------------------------------------------------------------------

/// Where text components measure their caption. The standard measure uses the canvas of the
/// component's printer (a screen bitmap without one), as the printed page will; tests install fixed
/// metrics through ppSetCaptionMeasure.
class TppCaptionMeasure
{
public:
    virtual ~TppCaptionMeasure() = default;
    /// The size of aText in thousandths of a millimetre, as the platform's formatted text drawing
    /// calculates it inside a box of aWidth by aHeight thousandths (aFlags: vcl::DT_*), truncated.
    virtual QSize CalcTextSize(const TppCustomText &aComponent, const QString &aText, int aWidth, int aHeight,
                               uint32_t aFlags) = 0;
    /// The measure used to wrap texts for draw commands; null wraps on the component's printer.
    virtual TppTextMeasure *WrapMeasure() { return nullptr; }
};
/// Installs aMeasure (not owned; null for the standard one) and answers the one installed before.
TppCaptionMeasure *ppSetCaptionMeasure(TppCaptionMeasure *aMeasure);
/// The installed measure, or the standard one.
TppCaptionMeasure &ppCaptionMeasure();

// ---- TppCustomText ------------------------------------------------------------------------------------

/// The base of one-line or word-wrapped texts: label, DB text, DB calc, variables and calcs. It
/// sizes the component to its text (AutoSize, WordWrap), holds the display format, replaces the
/// printed text through OnGetText (and event 53, "Text" by reference), takes part in text-file
/// output (Save, SaveOrder, SaveLength; the band keeps the save list) and fills a TppDrawText.
///
/// Groups that break on the text (BreakType btCustomField) name it by its component Name: a rename
/// renames their break and freeing the text empties it. While a template is read the setters only
/// store their values; the stored SaveOrder waits for the band to rebuild its save list.
class TppCustomText : public TppCustomComponent, public TppSaveTextIntf
{
    VCL_CLASS(TppCustomText, TppCustomComponent)
public:
    static void describe(vcl::ClassBuilder<TppCustomText> &b);
    /// AutoSize on (stored without sizing), white, a TppDrawText per print.
    void create(vcl::Component *aOwner) override;
    /// Every group breaking on the text, the last first, gets an empty BreakName.
    void destroy() override;

    // ---- properties -------------------------------------------------------------------------------------
    bool CharWrap() const { return m_charWrap; }
    /// Ignored while the report prints.
    void SetCharWrap(bool aValue);
    QString DisplayFormat() const { return m_displayFormat; }
    virtual void SetDisplayFormat(const QString &aValue);
    bool Save() const override { return m_save; }
    /// Outside reading the text joins or leaves its band's save list.
    void SetSave(bool aValue);
    int SaveLength() const { return m_saveLength; }
    void SetSaveLength(int aValue);
    /// The position in the band's save list; -1 without band or when not in it.
    int SaveOrder() const;
    /// While reading: kept as the loaded save order (16 bits); otherwise MoveToSaveOrder.
    void SetSaveOrder(int aValue);
    int GetLoadedSaveOrder() const override { return m_loadedSaveOrder; }
    /// Only with Save on: the index in 16 bits, a negative one 0, one at or beyond a non-empty
    /// list's count the last index; the text moves there when it is elsewhere.
    void MoveToSaveOrder(int aIndex) override;
    /// The method name an older template stored as "OnSave"; the report binds it when converting.
    QString LegacySaveEventName() const { return m_legacySaveEventName; }

    /// The groups of the text's report that break on it (btCustomField with its Name).
    QList<TppGroup *> Groups() const;

    // ---- text -------------------------------------------------------------------------------------------
    /// The text before OnGetText: the printable's text value here; data and value texts replace it.
    virtual QString GetDisplayText() const;
    /// The display text, then (unless being read, loaded or designed) OnGetText and event 53, each
    /// of which may replace it.
    QString GetText() const override;
    /// taFullJustified is ignored.
    void SetTextAlignment(TppTextAlignment aValue) override;
    QString GetDescription() const override;

    // ---- sizing and output ---------------------------------------------------------------------------
    /// Sizes the component to its caption (see AdjustBounds).
    void AdjustSize() override;
    /// Unless reading, loading, printing or (WordWrap without AutoSize): measures the caption on
    /// the printer's canvas; with AutoSize the box takes the text's size, its anchor (left edge,
    /// right edge or centre, by the alignment) staying where it was; without AutoSize only the
    /// height follows the text. An alignment outside the three raises "TppCustomText.AdjustBounds:
    /// Unknown alignment type." and changes nothing.
    void AdjustBounds();
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    /// False for transparent white text, which paints straight onto the design surface.
    bool UseDesignBitmap() const override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;

    // ---- names ----------------------------------------------------------------------------------------
    /// Outside reading and loading, the groups breaking on the text follow the new name.
    void setName(const QString &aNewName) override;

    // ---- streaming and conversion ---------------------------------------------------------------
    void defineProperties(vcl::Filer &aFiler) override;
    /// The printable's conversion; a template older than 3.1 hands its "OnSave" method name to the
    /// report as its OnSaveText handler.
    void ConvertVersion(int aVersion) override;

    // ---- events ------------------------------------------------------------------------------------------
    TppGetTextEvent OnGetText;
    /// Fired by the data and value texts with the designed format and the value.
    TppFormatEvent OnFormat;

    /// Values read from the designer or as published.
    bool autoSize() const { return AutoSize(); }

protected:
    /// The caption as it is stored.
    QString storedCaption() const { return CaptionValue(); }
    void setStoredCaption(const QString &aValue) { SetCaption(aValue); }
    /// The printable's AutoSize, WordWrap and geometry published for labels and DB texts.
    template <class T>
    static void describeLook(vcl::ClassBuilder<T> &b);
    /// Visible, WordWrap and the geometry that close the published list of every text; the
    /// geometry is published for the designer and stored in the band's layout instead.
    template <class T>
    static void describeTextTail(vcl::ClassBuilder<T> &b)
    {
        b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
        b.prop(QStringLiteral("WordWrap"), &TppPrintable::WordWrap, &TppPrintable::SetWordWrap).defaultValue(false);
        b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
        b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
        b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
        b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
    }

private:
    bool m_charWrap = false;
    QString m_displayFormat;
    int m_loadedSaveOrder = -1;
    bool m_save = false;
    int m_saveLength = 0;
    QString m_legacySaveEventName;
};

// ---- TppLabel -------------------------------------------------------------------------------------------

/// Static text: prints its Caption. Its caption follows its UserName while the two are equal, so a
/// new label shows its name until the user types a caption.
class TppLabel : public TppCustomText
{
    VCL_CLASS(TppLabel, TppCustomText)
public:
    static void describe(vcl::ClassBuilder<TppLabel> &b);
    /// "Caption" on the edit toolbar, applied while typing.
    void create(vcl::Component *aOwner) override;
    /// "设置值".
    QString GetDefaultPropHint() const override;
    /// Outside reading (and while loading only for a pasted, renamed label): a caption equal to the
    /// old user name takes the new one.
    void SetUserName(const QString &aUserName) override;

    QString caption() const { return storedCaption(); }
    void setCaption(const QString &aValue) { setStoredCaption(aValue); }
};

// ---- TppDBText ---------------------------------------------------------------------------------------------

/// The value of one field of a data pipeline, as text: formatted by the field's type and the
/// DisplayFormat (or an OnFormat handler), blank for zero with BlankWhenZero, and with
/// SuppressRepeatedValues not printed again while the value repeats from one record to the next
/// (printed once more at the top of each later page with ReprintOnSubsequent; forgotten at the end
/// of its ResetGroup).
///
/// The repeat state follows the engine's traversal (event 35) and is kept per page in a 12-byte
/// record: DrawComponent, the printed flag, two reserved bytes, the page of the last change (32
/// bits), the repeated flag, ResetOnCompute, two reserved bytes.
class TppDBText : public TppCustomText
{
    VCL_CLASS(TppDBText, TppCustomText)
public:
    static void describe(vcl::ClassBuilder<TppDBText> &b);
    void create(vcl::Component *aOwner) override;

    bool IsDataAware() const override { return true; }
    bool HasResettableValue() const override { return true; }

    // ---- properties -------------------------------------------------------------------------------------
    bool BlankWhenZero() const { return m_blankWhenZero; }
    void SetBlankWhenZero(bool aValue);
    bool ReprintOnSubsequent() const { return m_reprintOnSubsequent; }
    void SetReprintOnSubsequent(bool aValue);
    bool SuppressRepeatedValues() const { return m_suppressRepeatedValues; }
    void SetSuppressRepeatedValues(bool aValue);
    void SetDisplayFormat(const QString &aValue) override;
    void SetDataField(const QString &aValue) override;
    TppDataPipeline *dataPipeline() const { return DataPipeline(); }
    void setDataPipeline(TppDataPipeline *aPipeline) { SetDataPipeline(aPipeline); }
    TppGroup *resetGroup() const;
    void setResetGroup(TppGroup *aGroup);

    // ---- text -------------------------------------------------------------------------------------------
    /// With data: the field's value formatted (see the class comment; an empty string and a null
    /// date or date-time give an empty text without OnFormat). Without data: empty while printing,
    /// else the UserName without a field, the field's alias, or the field name.
    QString GetDisplayText() const override;
    /// UserName, ": " and DataField; the UserName alone without a field.
    QString GetDescription() const override;
    /// The field's value, the integer 0 without pipeline or field. A data or conversion error stops
    /// a running print (the report's EPrintError); otherwise it leaves 0.
    QVariant ReadFieldValue();

    // ---- generation -------------------------------------------------------------------------------------
    /// The base's and a subscription to the engine of the band's report.
    void Init() override;
    void Reset() override;
    /// Compares the value with the previous one.
    void Compute() override;
    void Calculate() { Compute(); }
    /// With a last change on record, the printed flag becomes the opposite of ReprintOnSubsequent.
    void StartPage() override;
    /// The repeat suppression, then the comparison.
    void LayoutContent() override;
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void SetUserName(const QString &aUserName) override;

    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    void destroy() override;

    // ---- design time ------------------------------------------------------------------------------------
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// The display format dialog; the chosen format on OK.
    void ShowFormatDialog();
    /// The reset group dialog; the chosen group (none for a position outside the groups) on OK.
    void ShowResetGroupDialog();

    // ---- state, for the DB calc and the tests --------------------------------------------------------
    bool Printed() const { return m_printed; }
    bool Repeated() const { return m_repeated; }
    int LastChangePage() const { return m_lastChangePage; }
    QString CurrentText() const { return m_currentText; }
    QString PreviousText() const { return m_previousText; }

protected:
    /// The repeat state as a page's record (of a larger record, the DB calc's) gives it back.
    void RestoreRepeatState(bool aPrinted, int aLastChangePage, bool aRepeated);

private:
    void clearRepeatState();
    /// The display text of the pipeline's current value of the field.
    QString formatFieldValue(TppDataPipeline *pipeline) const;
    void compareValue();
    void refreshCaption();
    int absolutePageNo() const;

    bool m_blankWhenZero = false;
    QString m_currentText;
    int m_lastChangePage = -1;
    QString m_previousText;
    bool m_printed = false;
    bool m_repeated = false;
    bool m_reprintOnSubsequent = false;
    bool m_suppressRepeatedValues = false;
    TppCommunicator *m_engine = nullptr;
    /// The display text last worked out while printing, and what it came from: the traversal's
    /// repeat check, the layout and the draw command all ask for it on the same record.
    struct ShownValue
    {
        quint64 version = 0; // the pipeline's ValueVersion; 0: nothing kept
        const TppDataPipeline *pipeline = nullptr;
        QString field;
        QString format;
        bool blankWhenZero = false;
        QString text;
    };
    mutable ShownValue m_shown;
};

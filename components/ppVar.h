// components/ppVar.h
#pragma once
#include "components/ppCtrls.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <utility>

class TppDrawVariable;
class TraParamList;

// ---- Exact sums --------------------------------------------------------------------------------------

/// A running sum that keeps money and whole numbers exact. Whole numbers (every integer width the
/// databases hand over) add up as 64-bit integers; values with at most four decimals (money, and
/// the doubles that stand for such amounts) as ten-thousandths in 64 bits; anything finer, or a sum
/// beyond 64 bits, as a compensated double sum. So a total over a hundred thousand amounts is the
/// exact total, not one drifted by the binary fractions of each amount.
class TppExactSum
{
public:
    void Clear();
    void Add(double aValue);
    void AddInteger(qint64 aValue);
    double Value() const;
    /// Starts again from a value (a page's state brought back from the page-state cache).
    void SetValue(double aValue);

private:
    enum Mode { smInteger, smDecimal, smFloat };
    void toFloat();
    void addFloat(double aValue);

    Mode m_mode = smInteger;
    qint64 m_whole = 0; // smInteger: the sum; smDecimal: the sum in ten-thousandths
    double m_sum = 0;
    double m_compensation = 0;
};

/// A field value as a number for an aggregate: every integer and decimal kind, floating point, a
/// date or date-time as days since the day numbering starts (30 December 1899), a Boolean as 0
/// or 1 (True is -1 in stored data, but sums of flags count them). Null and anything else: false.
bool ppVariantToNumber(const QVariant &aValue, double &aNumber, bool &aWhole, qint64 &aInteger);
/// The key of a look-ahead value: the report key, the reset key right-aligned in eight places, "|"
/// and the page key in eight places.
QString ppLookAheadKey(const QString &aReportKey, int aResetKey, int aPageKey);

// ---- TppLookAheadList ----------------------------------------------------------------------------------

/// The final texts of a look-ahead value, one per reset period, collected during the first of two
/// passes by the DB calc or variable that owns the list. Each entry is a deferred variable draw
/// command whose listener hears the owner's event 67: an Update of a period that already has an
/// entry goes out as event 67, and every draw command already placed on a page for that period
/// (and the entry itself) takes the newer text. Finding a key stops the listeners of the periods
/// passed over before it: a period followed by another is complete.
class TppLookAheadList
{
public:
    explicit TppLookAheadList(TppCommunicator *aOwner);
    ~TppLookAheadList();
    TppLookAheadList(const TppLookAheadList &) = delete;
    TppLookAheadList &operator=(const TppLookAheadList &) = delete;

    void Clear();
    int Count() const { return int(m_entries.size()); }
    TppDrawVariable *Entry(int aIndex) const { return m_entries.at(aIndex); }
    /// Tells every listener of aKey the new text (event 67), or appends an entry for a new key.
    void Update(const QString &aKey, int aTraversalCount, const QString &aText);
    QString GetText(const QString &aKey, const QString &aDefault);
    TppDrawVariable *Find(const QString &aKey);
    void ReleaseListeners();

private:
    void release(TppDrawVariable *aEntry);

    TppCommunicator *m_owner;
    QList<TppDrawVariable *> m_entries;
};

/// What the DB calc and the variable share about look-ahead: whether it is active, the key and
/// traversal count of the current period, and the look-ahead part of filling a draw command.
class TppLookAheadHelper
{
public:
    /// The main report of aComponent runs two passes and aLookAhead is on.
    static bool IsActive(const TppComponent *aComponent, bool aLookAhead);
    /// The report key of the component's report; empty for the main report.
    static QString ReportKey(const TppComponent *aComponent);
    static bool IsFirstPass(const TppComponent *aComponent);
    /// The draw command's text from the list (its own text being the default) and, in the first
    /// pass, the command deferred with its listener subscribed to aOwner's events.
    static void FillDrawCommand(TppLookAheadList *aList, TppCommunicator *aOwner, TppDrawCommand *aCommand,
                                const QString &aKey);
    /// Sets the main report of aComponent to two passes (look-ahead and page sets need the count).
    static void RequireTwoPasses(const TppComponent *aComponent);
};

// ---- TppDBCalc -----------------------------------------------------------------------------------------------

/// Count, sum, minimum, maximum or average of one field over the records the report traverses,
/// restarted at the end of its ResetGroup or at the start of the report. With LookAhead on (and a
/// two-pass report) the total of each period prints at its start: the first pass collects the
/// final texts in a look-ahead list, the second prints them.
///
/// Its 32-byte page record: DrawComponent, printed flag, 2 reserved bytes, last change page (32
/// bits), repeated flag, ResetOnCompute, 6 reserved bytes, count (double), value (double).
class TppDBCalc : public TppDBText
{
    VCL_CLASS(TppDBCalc, TppDBText)
public:
    static void describe(vcl::ClassBuilder<TppDBCalc> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    TppDBCalcType DBCalcType() const { return m_dbCalcType; }
    void SetDBCalcType(TppDBCalcType aValue);
    bool LookAhead() const { return m_lookAhead; }
    /// Ignored while printing; outside reading, turning it on sets the main report to two passes.
    void SetLookAhead(bool aValue);
    bool LookAheadActive() const;

    /// The number of values accumulated since the last reset.
    double Count() const { return m_count; }
    void SetCount(double aValue) { m_count = aValue; }
    /// The running aggregate: the extreme for a minimum or maximum, else the sum (an average
    /// divides it by Count when it prints). What the page record keeps and a script reads.
    double Value() const;
    /// Goes on from aValue, as after restoring a page's state.
    void SetValue(double aValue);
    TppLookAheadList *LookAheadList() const { return m_lookAheadList; }
    bool IsCalcComponent() const override { return true; }
    QString LookAheadKey() const;
    int LookAheadTraversalCount() const;

    /// The accumulation of one traversed record, then the DB text's comparison, OnCalc and event 33
    /// and, in the first pass of a look-ahead, the list's update.
    void Compute() override;
    void Reset() override;
    QString GetDisplayText() const override;
    QString GetDescription() const override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    void BeforeFirstGeneration() override;
    void EndReport() override;
    /// On a group band ResetGroup becomes that band's group, on any other band none (designing
    /// only, not while reading).
    void SetBand(TppBand *aBand) override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    void ShowCalcDialog();

    vcl::NotifyEvent OnCalc;
    vcl::NotifyEvent OnGroupBreak;

private:
    QString aggregateCaption() const;
    TppDataType displayDataType() const;

    TppDBCalcType m_dbCalcType = dcSum;
    double m_count = 0;
    TppExactSum m_sum;
    double m_extreme = 0; // minimum or maximum
    bool m_saved = false;
    bool m_lookAhead = false;
    TppLookAheadList *m_lookAheadList = nullptr;
};

// ---- TppCustomVariable ------------------------------------------------------------------------------------

/// The base of the variable and the system variable: a text of a typed value with a display format.
class TppCustomVariable : public TppCustomText
{
    VCL_CLASS(TppCustomVariable, TppCustomText)
public:
    void create(vcl::Component *aOwner) override;
    /// The text's part and the command's data type.
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    virtual TppDataType GetDataType() const { return dtString; }
    virtual void ToggleLookAhead() {}
    /// The display format dialog with the formats of GetDataType.
    void ShowFormatDialog();
};

// ---- TppVariable ------------------------------------------------------------------------------------------------

/// The value an OnCalc handler computes and an OnReset handler restarts, at the report events
/// chosen by CalcType and ResetType, in band order and, within a band, in CalcOrder.
///
/// Its page record (56 bytes): DrawComponent, ResetOnCompute, Boolean, Char, 4 reserved, Currency
/// (ten-thousandths, 64 bits), Integer (32 bits), 4 reserved, date-time, Double, Extended (10
/// bytes), 2 reserved, Single. The String value has no room there; it is kept per page beside the
/// record, so a page made again from the cache shows the text it had, not the latest one.
class TppVariable : public TppCustomVariable, public TppCalcOrderIntf, public TppBreakTextIntf
{
    VCL_CLASS(TppVariable, TppCustomVariable)
public:
    static void describe(vcl::ClassBuilder<TppVariable> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void defineProperties(vcl::Filer &aFiler) override;

    // ---- properties ----------------------------------------------------------------------------------------
    TppDataType DataType() const { return m_value.dataType; }
    /// A type above dtString is not stored.
    void SetDataType(TppDataType aValue);
    TppVarEventType CalcType() const { return m_calcType; }
    void SetCalcType(TppVarEventType aValue);
    TppVarEventType ResetType() const { return m_resetType; }
    void SetResetType(TppVarEventType aValue);
    TppCommunicator *CalcComponent() const { return m_calcComponent; }
    void SetCalcComponent(TppCommunicator *aComponent);
    TppCommunicator *ResetComponent() const { return m_resetComponent; }
    void SetResetComponent(TppCommunicator *aComponent);
    /// As stored: nil while writing unless the type names a pipeline or a group; pipelines are
    /// stored by name instead.
    vcl::Component *storedCalcComponent() const;
    void setStoredCalcComponent(vcl::Component *aComponent);
    vcl::Component *storedResetComponent() const;
    void setStoredResetComponent(vcl::Component *aComponent);
    bool LookAhead() const { return m_lookAhead; }
    void SetLookAhead(bool aValue);
    bool LookAheadActive() const;
    void ToggleLookAhead() override { SetLookAhead(!m_lookAhead); }
    int CalcOrder() const;
    void SetCalcOrder(int aValue);
    int GetLoadedCalcOrder() const override { return m_loadedCalcOrder; }
    void MoveToCalcOrder(int aIndex) override;
    /// The event number a type stands for (35 for an unknown one).
    static int EventNumberOf(TppVarEventType aType);
    int CalcEventNumber() const { return m_calcEvent; }
    int ResetEventNumber() const { return m_resetEvent; }

    // ---- value ----------------------------------------------------------------------------------------------
    /// The value by DataType as a variant.
    QVariant Value() const;
    /// Stores by DataType; Empty and Null change nothing.
    void SetValue(const QVariant &aValue);
    bool AsBoolean() const { return m_value.boolean; }
    void SetAsBoolean(bool aValue);
    QChar AsChar() const { return m_value.character; }
    void SetAsChar(QChar aValue);
    /// Ten-thousandths.
    qint64 AsCurrencyUnits() const { return m_value.currency; }
    double AsCurrency() const { return double(m_value.currency) / 10000.0; }
    void SetAsCurrency(double aValue);
    double AsDateTime() const { return m_value.dateTime; }
    void SetAsDateTime(double aValue);
    double AsDouble() const { return m_value.number; }
    void SetAsDouble(double aValue);
    long double AsExtended() const { return m_value.extended; }
    void SetAsExtended(long double aValue);
    int AsInteger() const { return m_value.integer; }
    void SetAsInteger(int aValue);
    float AsSingle() const { return m_value.single; }
    void SetAsSingle(float aValue);
    QString AsString() const { return m_value.string; }
    void SetAsString(const QString &aValue);

    // ---- generation -----------------------------------------------------------------------------------------
    void Init() override;
    void Reset() override;
    void Calculate();
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    QString GetNotifySortKey() const override;
    void BeforeFirstGeneration() override;
    void EndReport() override;
    void ResolveDataPipeline(TppDataPipelineList *aList) override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    void ResetCache(int aPageNo) override;
    void MoveCacheTexts(const vcl::Stream *aFrom, const vcl::Stream *aTo) override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    QString LookAheadKey() const;
    int LookAheadTraversalCount() const;
    TppLookAheadList *LookAheadList() const { return m_lookAheadList; }
    /// For a group breaking on the variable: computed at each traversal (of the records or of a
    /// pipeline), the text it will have for the record the engine has just moved to; otherwise,
    /// and past the end of the data, GetText. The value is worked out once, aside (the variable
    /// keeps its own until that record is traversed), and that record's traversal then takes it
    /// instead of running OnCalc a second time.
    QString GetTextOfComingRecord() override;

    // ---- text --------------------------------------------------------------------------------------------------
    QString GetDisplayText() const override;
    void SetText(const QString &aValue) override;
    void SetUserName(const QString &aUserName) override;
    void SetDisplayFormat(const QString &aValue) override;
    TppDataType GetDataType() const override { return m_value.dataType; }
    QString GetDefaultPropHint() const override;
    QString GetDescription() const override { return GetUserName(); }
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    void GetPropEditValues(vcl::StringList *aList) override;
    void ShowTimingDialog();

    TppVarCalcEvent OnCalc;
    TppVarCalcEvent OnReset;
    vcl::NotifyEvent OldOnCalc;

private:
    /// Every field of the value, one of them current by its data type; the look-ahead for a group
    /// keeps a copy aside.
    struct ValueFields
    {
        TppDataType dataType = dtString;
        bool boolean = false;
        QChar character;
        qint64 currency = 0;
        double dateTime = 0;
        double number = 0;
        long double extended = 0;
        int integer = 0;
        float single = 0;
        QString string;
    };
    /// Where the data stood for a calculation on traversal: the traversal counts of the pipelines
    /// whose moves bring the next one.
    using TraversalMark = std::pair<int, int>;
    /// The value worked out ahead for the coming record, and where the data stood then.
    struct ComingValue
    {
        ValueFields value;
        TraversalMark mark;
    };
    /// What a page keeps beside its record.
    struct PageExtras
    {
        QString string;
        QChar character;
        std::optional<TraversalMark> computedAt;
        std::optional<ComingValue> coming;
        std::optional<TraversalMark> held;
    };

    void clearValues();
    /// The pipelines whose moves bring the next calculation when the variable computes on
    /// traversal (the report's and its detail's, or the calculating pipeline); none otherwise.
    QList<TppDataPipeline *> traversalPipelines() const;
    static TraversalMark markOf(const QList<TppDataPipeline *> &aPipelines);
    /// Whether the reset runs on the same event as the calculation (it comes first).
    bool resetsWithCalculation() const;
    /// The record's traversal takes the value worked out ahead for it; false when there is none
    /// for where the data stands.
    bool takeComingValue();
    /// After the value is computed for a record: the flags, the mark and the look-ahead list.
    void calculated();
    /// Whether the value restarts with each page or column (a page or column total).
    bool restartsWithPage() const;
    /// The report's detail band while the report prints, for a variable of that report.
    TppBand *printingDetailBand() const;
    /// A total of the page's records waits with the record a group header brought (the header
    /// fires its traversal), or a band above the body the report's first record, until the
    /// record's detail prints: when the page ends first, the record prints on the next page and
    /// counts there.
    bool holdsForDetail() const;
    /// Keeps aMark as the record whose calculation waits for its detail band (none: nothing
    /// waits), listening to that band meanwhile.
    void setHeld(std::optional<TraversalMark> aMark);
    void updateEvents();
    void defaultComponents();
    void run(bool aReset);
    bool storeVariant(const QVariant &aValue);
    void changed();
    QString pipelineName(TppCommunicator *aComponent) const;

    ValueFields m_value;
    TppVarEventType m_calcType = veTraversal;
    TppVarEventType m_resetType = veReportEnd;
    TppCommunicator *m_calcComponent = nullptr;
    TppCommunicator *m_resetComponent = nullptr;
    int m_calcEvent = 35;
    int m_resetEvent = 14;
    QString m_calcPipelineName;
    QString m_resetPipelineName;
    int m_loadedCalcOrder = -1;
    bool m_lookAhead = false;
    TppLookAheadList *m_lookAheadList = nullptr;
    bool m_saved = false;
    /// Where the data stood when the value was last computed on traversal.
    std::optional<TraversalMark> m_computedAt;
    std::optional<ComingValue> m_coming;
    /// The record whose calculation waits for its detail band to print, and the band listened to.
    std::optional<TraversalMark> m_held;
    TppBand *m_heldFor = nullptr;
    /// Per page: the text and the character, which the record has no room for, and the state of
    /// the look-ahead for a group. By the stream that holds the page's record besides: the
    /// report's cache and a kept-together group's snapshot both save as page 0, and the snapshot's
    /// would else stand for the report's first page when the page is made again.
    std::map<std::pair<const vcl::Stream *, int>, PageExtras> m_pageExtras;
};

// ---- TppSystemVariable --------------------------------------------------------------------------------------

/// A value the report knows by itself: date, time, print date-time, document name, page number,
/// page count and the page texts. Page-dependent texts are finished by the draw command once its
/// page is complete.
class TppSystemVariable : public TppCustomVariable
{
    VCL_CLASS(TppSystemVariable, TppCustomVariable)
public:
    static void describe(vcl::ClassBuilder<TppSystemVariable> &b);
    void create(vcl::Component *aOwner) override;

    TppVarType VarType() const { return m_varType; }
    /// Outside reading, the page sets switch the main report to two passes (the page count is
    /// known only after a first); the page count alone does not.
    void SetVarType(TppVarType aValue);
    QVariant Value() const;
    /// The caption of a type as the designer lists it.
    static QString VarTypeCaption(TppVarType aType);

    TppDataType GetDataType() const override;
    QString GetDisplayText() const override;
    void SetDisplayFormat(const QString &aValue) override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    QString GetDefaultPropHint() const override;
    QString GetDescription() const override;
    void GetPropEditValues(vcl::StringList *aList) override;

private:
    void refreshCaption();
    TppVarType m_varType = vtDate;
};

// ---- TppCalc ---------------------------------------------------------------------------------------------------

/// The older calculation component, kept so that older templates read: dates, page numbers and a
/// custom value an OnCalc handler supplies. Its 32-byte page record: DrawComponent, Boolean,
/// 6 reserved, date-time, integer, 4 reserved, double (its string kept per page beside it).
class TppCalc : public TppCustomText
{
    VCL_CLASS(TppCalc, TppCustomText)
public:
    static void describe(vcl::ClassBuilder<TppCalc> &b);
    void create(vcl::Component *aOwner) override;
    void defineProperties(vcl::Filer &aFiler) override;

    TppCalcType CalcType() const { return m_calcType; }
    void SetCalcType(TppCalcType aValue);
    TppDataType CustomType() const { return m_customType; }
    /// Only while reading or loading, or for ctCustom.
    void SetCustomType(TppDataType aValue);
    /// The data type a calc type formats with.
    static TppDataType CustomTypeOf(TppCalcType aType);

    bool BooleanValue() const { return m_boolean; }
    void SetBooleanValue(bool aValue) { m_boolean = aValue; }
    double DateTimeValue() const { return m_dateTime; }
    void SetDateTimeValue(double aValue) { m_dateTime = aValue; }
    int IntegerValue() const { return m_integer; }
    void SetIntegerValue(int aValue) { m_integer = aValue; }
    double DoubleValue() const { return m_double; }
    void SetDoubleValue(double aValue) { m_double = aValue; }
    QString StringValue() const { return m_string; }
    void SetStringValue(const QString &aValue) { m_string = aValue; }
    QVariant Value() const;

    bool HasResettableValue() const override { return true; }
    void Reset() override;
    void Compute() override;
    void Init() override;
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;
    void SetText(const QString &aValue) override;
    QString GetDisplayText() const override;
    void SetDisplayFormat(const QString &aValue) override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    void SaveToCache(int aPageNo) override;
    void RestoreFromCache(int aPageNo) override;
    void ResetCache(int aPageNo) override;
    void MoveCacheTexts(const vcl::Stream *aFrom, const vcl::Stream *aTo) override;
    void ConvertVersion(int aVersion) override;
    QString GetDefaultPropHint() const override;
    QString GetDescription() const override;
    void GetPropEditValues(vcl::StringList *aList) override;
    void destroy() override;
    /// The text's items and Display Format..., which opens the format dialog with the formats of
    /// CustomType.
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    void ShowFormatDialog();

    vcl::NotifyEvent OnCalc;

private:
    void refreshCaption();
    TppCalcType m_calcType = ctDate;
    TppDataType m_customType = dtDateTime;
    bool m_boolean = false;
    double m_dateTime = 0;
    int m_integer = 0;
    double m_double = 0;
    QString m_string;
    /// The text of each page, by the stream that holds the page's record (see TppVariable).
    std::map<std::pair<const vcl::Stream *, int>, QString> m_cachedStrings;
    TppCommunicator *m_engine = nullptr;
};

/// The current date and time as days since 30 December 1899.
double ppNowAsDateTime();
double ppDateTimeToDouble(const QDateTime &aValue);

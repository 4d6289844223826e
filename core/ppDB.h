// core/ppDB.h
#pragma once
#include "core/ppRelatv.h"
#include "core/ppTypes.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/StringList.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace vcl {
class Stream;
}
class QWidget;

class TppDataPipeline;
class TdaDataView;
class TppDataPipelineList;
class TppField;
class TppMasterFieldLink;

// The record sources of the report model: the abstract data pipeline with its traversal rules and
// numbered events, the pipeline with fields and master/detail links, the fields and autosearch
// criteria, the link range cache and the list of reachable pipelines. Unit ppDB.

/// A handle to one record of a pipeline's record source; 0 is "no bookmark". It is as wide as a
/// pointer at least, so that a record source may hand out a pointer as its handle and the engine's
/// saved page positions keep it whole.
using TppBookmark = std::uint64_t;
static_assert(sizeof(TppBookmark) >= sizeof(void *), "a bookmark must hold a pointer");

/// Where a traversal stands. Stored nowhere; the engine saves and restores them per page.
enum class TppPositionFlag { FirstRecord, LastRecord, NoRecords };
using TppPositionFlags = vcl::Set<TppPositionFlag>;

// ---- Link ranges -------------------------------------------------------------------------------------

/// The run of detail records that belongs to one master record, as detail record numbers. -1 is not
/// known yet; kppLinkRangeEmpty in both marks a master record without detail records.
struct TppLinkRange
{
    int BeginRecordNo = -1;
    int EndRecordNo = -1;
};
constexpr int kppLinkRangeEmpty = -99;

/// Remembers, per master record number, where the detail range begins and ends, so that a detail
/// revisited on a second pass or an earlier page jumps there with one move instead of scanning.
/// Looked up by hash: a linear search would make linked traversal of a large master quadratic.
class TppLinkRangeIndex
{
public:
    void Clear() { m_ranges.clear(); }
    int Count() const { return int(m_ranges.size()); }
    /// The range of a master record; null when none was made.
    const TppLinkRange *Find(int aMasterRecNo) const;
    /// The range of a master record, made (-1, -1) when there is none.
    TppLinkRange &FindOrAdd(int aMasterRecNo);
    /// True with the begin when a range exists and its begin is known (0 or more).
    bool GetBeginRecordNo(int aMasterRecNo, int &aBegin) const;
    bool GetEndRecordNo(int aMasterRecNo, int &aEnd) const;
    /// These make the range when missing, then store the value; a negative master record number
    /// (a master that stands nowhere) makes the entry but stores nothing.
    void SetBeginRecordNo(int aMasterRecNo, int aValue);
    void SetEndRecordNo(int aMasterRecNo, int aValue);
    void SetRangeEmpty(int aMasterRecNo);
    bool IsRangeEmpty(int aMasterRecNo) const;

private:
    std::unordered_map<int, TppLinkRange> m_ranges;
};

// ---- Master field link -------------------------------------------------------------------------------

/// One pair of master and detail field names through which a detail pipeline follows its master.
/// Its parent is the detail pipeline, which keeps it in its link list (not among its fields) and
/// stores it after its fields. The detail's record source must be sorted by DetailFieldName in
/// DetailSortOrder under the comparison that IsCaseSensitive and CollationType choose; a source
/// sorted otherwise makes the detail stop early and leave out records.
class TppMasterFieldLink : public TppRelative
{
    VCL_CLASS(TppMasterFieldLink, TppRelative)
public:
    static void describe(vcl::ClassBuilder<TppMasterFieldLink> &b);

    const QString &MasterFieldName() const { return m_masterFieldName; }
    void SetMasterFieldName(const QString &aName) { m_masterFieldName = aName; }
    const QString &DetailFieldName() const { return m_detailFieldName; }
    void SetDetailFieldName(const QString &aName) { m_detailFieldName = aName; }
    TppSortOrderType DetailSortOrder() const { return m_detailSortOrder; }
    void SetDetailSortOrder(TppSortOrderType aOrder) { m_detailSortOrder = aOrder; }
    bool IsCaseSensitive() const { return m_isCaseSensitive; }
    void SetIsCaseSensitive(bool aValue) { m_isCaseSensitive = aValue; }
    TppCollationType CollationType() const { return m_collationType; }
    void SetCollationType(TppCollationType aValue) { m_collationType = aValue; }

    /// The detail pipeline (the parent), or null.
    TppDataPipeline *DataPipeline() const;

private:
    QString m_masterFieldName;
    QString m_detailFieldName;
    TppSortOrderType m_detailSortOrder = soAscending;
    bool m_isCaseSensitive = false;
    TppCollationType m_collationType = ctANSI;
};

// ---- Fields ------------------------------------------------------------------------------------------

/// One field of a data pipeline: its name in the record source and the alias users see, its data
/// type and size, and the sort, search and select attributes that design dialogs read. A child of
/// its pipeline; it reads its live value through the pipeline by FieldName. Without a pipeline the
/// value readers answer their empty values.
class TppField : public TppRelative
{
    VCL_CLASS(TppField, TppRelative)
public:
    static void describe(vcl::ClassBuilder<TppField> &b);
    /// Reads and drops the obsolete "Visible" that old templates carry.
    void defineProperties(vcl::Filer &filer) override;

    /// The parent when it is a pipeline, else null; SetDataPipeline makes the pipeline the parent.
    TppDataPipeline *DataPipeline() const;
    void SetDataPipeline(TppDataPipeline *aPipeline);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment aValue) { m_alignment = aValue; }
    TppDataType DataType() const { return m_dataType; }
    /// Raises EInvalidPropertyError "DataType not supported by <pipeline class>" when the pipeline
    /// refuses the type; the old type stays.
    void SetDataType(TppDataType aValue);
    const QString &DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &aValue) { m_displayFormat = aValue; }
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int aValue) { m_displayWidth = aValue; }
    const QString &FieldAlias() const { return m_fieldAlias; }
    void SetFieldAlias(const QString &aValue) { m_fieldAlias = aValue; }
    int FieldLength() const { return m_fieldLength; }
    void SetFieldLength(int aValue) { m_fieldLength = aValue; }
    /// The field's 0-based position in its pipeline when the designer's field list last listed it.
    int SortPosition() const { return m_sortPosition; }
    void SetSortPosition(int aValue) { m_sortPosition = aValue; }
    const QString &FieldName() const { return m_fieldName; }
    /// An alias that followed the old name follows the new one.
    virtual void SetFieldName(const QString &aValue);
    int GroupOrder() const { return m_groupOrder; }
    void SetGroupOrder(int aValue) { m_groupOrder = aValue; }
    bool IsDetail() const { return m_isDetail; }
    void SetIsDetail(bool aValue) { m_isDetail = aValue; }
    bool Linkable() const { return m_linkable; }
    void SetLinkable(bool aValue) { m_linkable = aValue; }
    bool Mandatory() const { return m_mandatory; }
    /// True clears ShowAllValues: a criterion cannot be both required and "any value".
    virtual void SetMandatory(bool aValue);
    bool Selectable() const { return m_selectable; }
    void SetSelectable(bool aValue) { m_selectable = aValue; }
    int SelectOrder() const { return m_selectOrder; }
    void SetSelectOrder(int aValue) { m_selectOrder = aValue; }
    bool Searchable() const { return m_searchable; }
    void SetSearchable(bool aValue) { m_searchable = aValue; }
    bool Search() const { return m_search; }
    void SetSearch(bool aValue) { m_search = aValue; }
    const QString &SearchExpression() const { return m_searchExpression; }
    virtual void SetSearchExpression(const QString &aValue);
    int SearchOrder() const { return m_searchOrder; }
    void SetSearchOrder(int aValue) { m_searchOrder = aValue; }
    bool ShowAllValues() const { return m_showAllValues; }
    /// True clears Mandatory.
    virtual void SetShowAllValues(bool aValue);
    bool Sortable() const { return m_sortable; }
    void SetSortable(bool aValue) { m_sortable = aValue; }
    bool Sort() const { return m_sort; }
    void SetSort(bool aValue) { m_sort = aValue; }
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int aValue) { m_sortOrder = aValue; }
    TppSortOrderType SortType() const { return m_sortType; }
    void SetSortType(TppSortOrderType aValue) { m_sortType = aValue; }
    const QString &SortExpression() const { return m_sortExpression; }
    void SetSortExpression(const QString &aValue) { m_sortExpression = aValue; }
    const QString &TableAlias() const { return m_tableAlias; }
    void SetTableAlias(const QString &aValue) { m_tableAlias = aValue; }
    const QString &TableName() const { return m_tableName; }
    void SetTableName(const QString &aValue) { m_tableName = aValue; }

    /// True for the first criterion of a search description; set by whoever builds the description.
    bool FirstField() const { return m_firstField; }
    void SetFirstField(bool aValue) { m_firstField = aValue; }

    // The live value through the pipeline; without one 0, null, '', True and null.
    double AsDouble() const;
    vcl::Object *AsPicture() const;
    QString AsString() const;
    bool IsNull() const;
    QVariant Value() const;

protected:
    TAlignment m_alignment = taLeftJustify;
    TppDataType m_dataType = dtString;
    QString m_displayFormat;
    int m_displayWidth = 10;
    QString m_fieldAlias;
    int m_fieldLength = 10;
    int m_sortPosition = 0;
    QString m_fieldName;
    int m_groupOrder = -1;
    bool m_isDetail = false;
    bool m_linkable = true;
    bool m_mandatory = false;
    bool m_selectable = true;
    int m_selectOrder = -1;
    bool m_searchable = true;
    bool m_search = false;
    QString m_searchExpression;
    int m_searchOrder = -1;
    bool m_showAllValues = false;
    bool m_sortable = true;
    bool m_sort = false;
    int m_sortOrder = -1;
    TppSortOrderType m_sortType = soAscending;
    QString m_sortExpression;
    QString m_tableAlias;
    QString m_tableName;
    bool m_firstField = false;
};

/// A search criterion of a report: a field with an operator and a search expression that the user
/// fills in before the report prints. The values are handed to event handlers as typed values;
/// nothing here builds SQL from them. OnChange fires after every change of the criterion, except
/// while a template is read.
class TppAutoSearchField : public TppField
{
    VCL_CLASS(TppAutoSearchField, TppField)
public:
    static void describe(vcl::ClassBuilder<TppAutoSearchField> &b);

    TppSearchOperatorType SearchOperator() const { return m_searchOperator; }
    void SetSearchOperator(TppSearchOperatorType aValue);
    const QString &WildCard() const { return m_wildCard; }
    void SetWildCard(const QString &aValue) { m_wildCard = aValue; }
    /// Stored only.
    const QString &Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString &aValue) { m_delimiter = aValue; }
    /// The pipeline the criterion searches, by name.
    const QString &DataPipelineName() const { return m_dataPipelineName; }
    void SetDataPipelineName(const QString &aValue);
    bool CriteriaEnabled() const { return m_criteriaEnabled; }
    void DisableCriteria();

    void SetFieldName(const QString &aValue) override;
    void SetMandatory(bool aValue) override;
    void SetSearchExpression(const QString &aValue) override;
    void SetShowAllValues(bool aValue) override;

    /// The values of a search expression: items separated by ','. An item in double quotes may
    /// hold commas and doubled quotes ("Smith, John" stays one value); other items are taken as
    /// they stand (no trimming). A trailing empty item is dropped. Expressions without quotes read
    /// as they always did.
    static QStringList SplitSearchExpression(const QString &aExpression);
    /// The expression that SplitSearchExpression reads back as `aValues`: an item holding a ',' or
    /// starting with '"' is quoted, the others are written as they are.
    static QString JoinSearchValues(const QStringList &aValues);

    /// The number of values of SearchExpression (SplitSearchExpression).
    int GetValueCount() const;
    /// Item 0 converted by data type; an empty string when there is none.
    QVariant GetSearchValue() const;
    /// Item aIndex converted; an empty string past the last item.
    QVariant GetSearchValues(int aIndex) const;
    /// Text as a value of DataType: a date and time (locale rules; for dtTime a time alone is a
    /// time on the day the platform's date-time values count from), an integer, a float, a
    /// currency value, or text with WildCard appended when it lacks it; an empty string for other
    /// types. Text that is no value of the type raises vcl::EConvertError.
    QVariant ConvertSearchText(const QString &aText) const;
    /// The UI text of the operator, in the date wording for date types.
    QString GetOperatorText() const;
    /// "Show all data where the <alias> <operator> <expression>" and its continuations.
    QString GetDescription() const;

    /// Told after every change of the criterion (sender: the criterion).
    vcl::NotifyEvent OnChange;
    /// The panel editing the criterion and the scroll box holding it while the autosearch dialog
    /// is open; not owned, cleared by the dialog.
    QWidget *SearchPanel = nullptr;
    QWidget *ParentControl = nullptr;

private:
    void DoOnChange();

    TppSearchOperatorType m_searchOperator = soEqual;
    QString m_wildCard;
    QString m_delimiter;
    QString m_dataPipelineName;
    bool m_criteriaEnabled = true;
};

// ---- Data pipeline -----------------------------------------------------------------------------------

/// The abstract record source that reports, bands, groups and data-aware components read through.
///
/// It owns the traversal rules: where a traversal starts (RangeBegin), which way it moves (MoveBy,
/// recomputed from the range), where it ends (RangeEnd, RangeEndCount) and which master records it
/// passes over because all their details are empty (SkipWhenNoRecords); the position flags the
/// engine and the groups test; the master subscription; and the numbered events (36 to 47 and 73)
/// that every record movement raises, each right after the pipeline's own event property (41 just
/// before OnDataChange). Record access is virtual: TppCustomDataPipeline adds fields and linked
/// traversal, TppDBPipeline a platform dataset. Published properties are declared here and
/// published by the concrete classes.
class TppDataPipeline : public TppRelative
{
    VCL_CLASS(TppDataPipeline, TppRelative)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- published settings
    TppDataPipeline *MasterDataPipeline() const { return m_masterDataPipeline; }
    /// Ignored when it would make the pipeline its own master, directly or up the chain.
    void SetMasterDataPipeline(TppDataPipeline *aValue);
    int MoveBy() const { return m_moveBy; }
    void SetMoveBy(int aValue);
    TppRangeBeginType RangeBegin() const { return m_rangeBegin; }
    void SetRangeBegin(TppRangeBeginType aValue);
    TppRangeEndType RangeEnd() const { return m_rangeEnd; }
    void SetRangeEnd(TppRangeEndType aValue);
    int RangeEndCount() const { return m_rangeEndCount; }
    void SetRangeEndCount(int aValue);
    bool SkipWhenNoRecords() const { return m_skipWhenNoRecords; }
    void SetSkipWhenNoRecords(bool aValue);
    bool Visible() const { return m_visible; }
    void SetVisible(bool aValue) { m_visible = aValue; }

    vcl::NotifyEvent OnClose;
    vcl::NotifyEvent OnDataChange;
    vcl::NotifyEvent OnFirst;
    vcl::NotifyEvent OnGotoBookmark;
    vcl::NotifyEvent OnLast;
    vcl::NotifyEvent OnMasterRecordPositionChange;
    vcl::NotifyEvent OnNext;
    vcl::NotifyEvent OnOpen;
    vcl::NotifyEvent OnPrior;
    vcl::NotifyEvent OnRecordPositionChange;
    vcl::NotifyEvent OnTraversal;

    // ---- traversal state
    /// The current record counted in the traversal's direction (see the engine's page states).
    int RecordNo() const { return m_recordNo; }
    /// RecordNo := aValue, except for a linked pipeline at its last record.
    void SetRecordNo(int aValue);
    int TraversalCount() const { return m_traversalCount; }
    /// The page engine puts a pipeline back where a page started (its page-state record).
    void SetTraversalCount(int aValue) { m_traversalCount = aValue; }
    bool DataTraversed() const { return m_dataTraversed; }
    TppPositionFlags PositionFlags() const { return m_positionFlags; }
    bool FirstRecord() const { return m_positionFlags.contains(TppPositionFlag::FirstRecord); }
    bool LastRecord() const { return m_positionFlags.contains(TppPositionFlag::LastRecord); }
    bool NoRecords() const { return m_positionFlags.contains(TppPositionFlag::NoRecords); }
    void IncludePositionFlags(TppPositionFlags aFlags) { m_positionFlags = m_positionFlags + aFlags; }
    void ExcludePositionFlags(TppPositionFlags aFlags) { m_positionFlags = m_positionFlags - aFlags; }
    int EndRecordNo() const { return m_endRecordNo; }
    /// The record that was current when the report started; the limit of the current-record ranges.
    TppBookmark CurrentRecordBookmark() const { return m_currentRecordBookmark; }
    void SetCurrentRecordBookmark(TppBookmark aBookmark) { m_currentRecordBookmark = aBookmark; }
    /// The master's component name as read from a stream, resolved by ResolveMasterDataPipeline.
    const QString &MasterDataPipelineName() const { return m_masterDataPipelineName; }
    bool NoLinkRecords() const { return m_noLinkRecords; }
    bool LinkingReady() const { return m_linkingReady; }
    /// The data view that offers this pipeline: its parent when that is a data view, else null.
    TdaDataView *GetDataView() const;
    /// Makes aView the parent; null takes the pipeline out of the data view it is in.
    void SetDataView(TdaDataView *aView);
    /// The details whose records decide skipping; empty when none are checked.
    QList<TppDataPipeline *> DetailPipelines() const;
    bool CheckDetailRecords() const { return m_checkDetailRecords; }
    /// Null until linked traversal is prepared.
    const TppLinkRangeIndex *LinkRangeIndex() const { return m_linkRangeIndex.get(); }

    // ---- traversal
    /// Opens the record source; OnOpen; event 46.
    void Open();
    /// Event 73; closes the record source; no flags; DataChanged; OnClose; event 47.
    void Close();
    void First();
    void Next();
    void Prior();
    void Last();
    /// Moves the record source by aDistance and counts RecordNo in the traversal's direction.
    void MoveRecords(int aDistance);
    /// The start (end) of the range is reached.
    bool GetBOF();
    bool GetEOF();
    void UpdatePositionFlags();
    /// True when no detail is checked or one of them has records.
    bool HasDetailRecords() const;
    /// True when aPipeline is the master, or the master's master, and so on.
    bool HasMaster(const TppDataPipeline *aPipeline) const;
    /// With no master set, takes the one that the stored name finds in aList.
    void ResolveMasterDataPipeline(const TppDataPipelineList &aList);
    /// Index of aName among GetFieldNames (ignoring case); -1 when absent.
    int GetFieldNameIndex(const QString &aName);
    /// The value of the field with that alias; an empty or null value becomes False, 0 or '' for
    /// the types that have them.
    QVariant GetFieldValues(const QString &aAlias);
    TppField *GetFieldObjects(const QString &aAlias) { return GetFieldForAlias(aAlias); }

    void DataChanged();
    void ActiveChanged();
    void DoOnTraversal();
    void DoOnGotoBookmark();

    // ---- virtual operations
    virtual void CollectDetailPipelines(const QList<TppDataPipeline *> &aPipelines);
    virtual bool GetDataBOF() = 0;
    virtual bool GetDataEOF() = 0;
    virtual void CloseDataSet() = 0;
    virtual bool GetActive() const = 0;
    /// Moves the record source to its first (last) record and announces the position.
    virtual void DataFirst();
    virtual void DataLast();
    virtual void OpenDataSet() = 0;
    /// Moves up to aDistance records; answers how many moved (negative backwards).
    virtual int DataMoveBy(int aDistance) = 0;
    virtual bool GetAutoCreateFields() const = 0;
    virtual void SetAutoCreateFields(bool aValue) = 0;
    virtual TppField *GetCurrentField() const = 0;
    virtual bool IsCreatingFields() const = 0;
    virtual int GetFieldCount() = 0;
    virtual TppField *GetField(int aIndex) = 0;
    virtual int GetLinkCount() const = 0;
    virtual TppMasterFieldLink *GetLink(int aIndex) const = 0;
    virtual bool GetFieldIsNull(const QString &aFieldName) = 0;
    virtual void RecordPositionChanged();
    virtual void MasterRecordPositionChanged();
    virtual void PrepareTraversal(const QList<TppDataPipeline *> &aPipelines);
    /// Drops the details PrepareTraversal collected for skipping master records: until the next
    /// PrepareTraversal no record is skipped.
    void ForgetDetailPipelines();
    virtual void FreeBookmark(TppBookmark aBookmark) = 0;
    virtual TppBookmark GetBookmark() = 0;
    virtual QString GetDataSetName() const = 0;
    virtual bool GetFieldNames(vcl::StringList &aList) = 0;
    virtual TAlignment GetFieldAlignment(const QString &aFieldName) = 0;
    virtual double GetFieldAsDouble(const QString &aFieldName) = 0;
    /// The record source's picture object for the field (a blob field), or null.
    virtual vcl::Object *GetFieldAsPicture(const QString &aFieldName) = 0;
    virtual QString GetFieldAsString(const QString &aFieldName) = 0;
    virtual TppDataType GetFieldDataType(const QString &aFieldName) = 0;
    virtual int GetFieldDisplayWidth(const QString &aFieldName) = 0;
    virtual bool GetFieldIsCalculated(const QString &aFieldName) = 0;
    virtual int GetFieldSize(const QString &aFieldName) = 0;
    virtual QVariant GetFieldValue(const QString &aFieldName) = 0;
    /// A figure that changes whenever the field values may have changed (the record source moved,
    /// a value was set, the records were read again); 0 when the pipeline cannot tell, and then
    /// nothing worked out from the values is kept.
    virtual quint64 ValueVersion() const { return 0; }
    /// The base goes to no record: OnGotoBookmark, event 40 and the position announcement.
    virtual void GotoBookmark(TppBookmark aBookmark);
    /// -1, 0 or 1; the base compares the handles as numbers.
    virtual int CompareBookmarks(TppBookmark aBookmark1, TppBookmark aBookmark2);
    /// What finds the record of aBookmark again while the pipeline stays open, as bytes that do
    /// not hold the bookmark: a holder of many bookmarks (the page-state cache) keeps these and
    /// frees the bookmarks. The base has none (empty): the holder then keeps the bookmark itself.
    virtual QByteArray GetBookmarkData(TppBookmark aBookmark);
    /// A new bookmark (free it) of the record aData names; 0 when it names none.
    virtual TppBookmark BookmarkFromData(const QByteArray &aData);
    // Writing; the base writes nothing and finds nothing.
    virtual void Edit() {}
    virtual void GetFieldAsStream(const QString &aFieldName, vcl::Stream &aStream) {}
    virtual void Insert() {}
    virtual void Delete() {}
    virtual bool Locate(const QString &aFieldName, const QVariant &aValue, vcl::db::LocateOptions aOptions);
    virtual void Post() {}
    /// Drops the row being edited or inserted; nothing when none is.
    virtual void Cancel() {}
    virtual void SetFieldFromStream(const QString &aFieldName, vcl::Stream &aStream) {}
    virtual void SetFieldValue(const QString &aFieldName, const QVariant &aValue) {}
    // Fields
    virtual void AddField(TppField *aField) = 0;
    virtual void CreateAutoFields() = 0;
    virtual int CreateField(const QString &aFieldName, TppDataType aDataType, int aSize) = 0;
    virtual void FreeFields() = 0;
    virtual void RemoveField(TppField *aField) = 0;
    virtual QString GetFieldAliasForName(const QString &aFieldName) = 0;
    virtual QString GetFieldNameForAlias(const QString &aFieldAlias) = 0;
    virtual bool GetFieldAliases(vcl::StringList &aList) = 0;
    virtual TppField *GetFieldForAlias(const QString &aFieldAlias) = 0;
    virtual TppField *GetFieldForName(const QString &aFieldName) = 0;
    virtual int IndexOfFieldName(const QString &aFieldName) = 0;
    virtual int IndexOfFieldObject(const TppField *aField) = 0;
    virtual bool IsDataTypeSupported(TppDataType aDataType) const = 0;
    virtual void InsertField(int aIndex, TppField *aField) = 0;
    // Linked traversal
    virtual bool IsLinked() const = 0;
    virtual void FreeMasterFieldLinks() = 0;
    virtual int CompareMasterKeys() = 0;
    virtual void LinkedFirst() = 0;
    virtual void LinkedLast() = 0;
    virtual void LinkedMoveBy(int aDistance) = 0;

    // ---- communicator and streaming
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;
    bool hasParent() const override { return false; }
    bool StoresDesignInfo() const override { return true; }
    void defineProperties(vcl::Filer &filer) override;
    void readState(vcl::Reader &reader) override;

protected:
    /// Linked traversal: prepares the key arrays and the range index, and drops them after a change
    /// of the links (positioning stays off until the next preparation).
    void InitLinking();
    void ResetLinking();
    /// Drops what linked positioning learnt about the records (that the master's record has none,
    /// the keys read, where the master's ranges lie): true only of the records it was learnt on.
    void forgetLinkedRecords();
    /// The linked BOF and EOF tests: before the first (after the last) record of the master's range.
    bool IsBeforeLinkRange();
    bool IsAfterLinkRange();
    /// Whether the master field name is written; a master found only through the datasets' own
    /// master/detail relation is not part of the template.
    virtual bool StoresMasterDataPipeline() const { return true; }
    bool BeingRead() const { return hasState(vcl::csReading) || hasState(vcl::csLoading); }
    void FireEvent(const vcl::NotifyEvent &aEvent, int aEventID);

    TppDataPipeline *m_masterDataPipeline = nullptr;
    int m_moveBy = 1;
    TppRangeBeginType m_rangeBegin = rbFirstRecord;
    TppRangeEndType m_rangeEnd = reLastRecord;
    int m_rangeEndCount = 0;
    bool m_skipWhenNoRecords = true;
    bool m_visible = true;

    int m_recordNo = 0;
    int m_traversalCount = 0;
    bool m_dataTraversed = false;
    TppPositionFlags m_positionFlags;
    int m_endRecordNo = -1;
    TppBookmark m_currentRecordBookmark = 0;
    QString m_masterDataPipelineName;
    std::unique_ptr<QList<TppDataPipeline *>> m_detailPipelines;
    bool m_checkDetailRecords = false;
    bool m_movingRecords = false;

    bool m_noLinkRecords = false;
    bool m_linkingReady = false;
    // Null until InitLinking; one value per link.
    std::optional<QVariantList> m_masterKeyValues;
    std::optional<QVariantList> m_detailKeyValues;
    int m_masterKeysRecordNo = -1;
    int m_detailKeysRecordNo = -1;
    int m_keyComparison = 0;
    std::unique_ptr<TppLinkRangeIndex> m_linkRangeIndex;

private:
    /// aDetail no longer decides which of this pipeline's records are skipped.
    void forgetDetailPipeline(const TppCommunicator *aDetail);
    void RecomputeMoveBy();
    bool CurrentToCurrentRange() const { return m_rangeBegin == rbCurrentRecord && m_rangeEnd == reCurrentRecord; }
    void StepForward();
    void StepBackward();
    void SkipForward();
    void SkipBackward();
};

/// A data pipeline with field descriptions and master field links: the fields are built from the
/// record source's field names unless the template supplies them, and a detail with links follows
/// its master by comparing key values on a record source sorted by the link fields. Record access
/// is left to the subclass.
class TppCustomDataPipeline : public TppDataPipeline
{
    VCL_CLASS(TppCustomDataPipeline, TppDataPipeline)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void loaded() override;

    /// Stored with the template; nothing depends on it.
    const QString &MasterFieldLinks() const { return m_masterFieldLinks; }
    void SetMasterFieldLinks(const QString &aValue) { m_masterFieldLinks = aValue; }
    bool FieldsNeedRebuild() const { return m_fieldsNeedRebuild; }
    void SetFieldsNeedRebuild(bool aValue) { m_fieldsNeedRebuild = aValue; }

    // Children: links go to the link list, anything else is a field.
    void AddChild(TppRelative *aChild) override;
    void InsertChild(int aIndex, TppRelative *aChild) override;
    int IndexOfChild(const TppRelative *aChild) const override;
    void RemoveChild(TppRelative *aChild) override;
    void GetExtraChildren(const std::function<void(vcl::Component *)> &aProc) override;

    bool GetAutoCreateFields() const override { return m_autoCreateFields; }
    void SetAutoCreateFields(bool aValue) override;
    TppField *GetCurrentField() const override { return m_currentField; }
    bool IsCreatingFields() const override { return m_isCreatingFields; }
    int GetFieldCount() override;
    TppField *GetField(int aIndex) override;
    int GetLinkCount() const override { return int(m_links.size()); }
    TppMasterFieldLink *GetLink(int aIndex) const override;
    bool GetFieldNames(vcl::StringList &aList) override;
    bool GetFieldAliases(vcl::StringList &aList) override;
    TAlignment GetFieldAlignment(const QString &aFieldName) override;
    TppDataType GetFieldDataType(const QString &aFieldName) override;
    int GetFieldDisplayWidth(const QString &aFieldName) override;
    int GetFieldSize(const QString &aFieldName) override;

    void AddField(TppField *aField) override { AddChild(aField); }
    void InsertField(int aIndex, TppField *aField) override { InsertChild(aIndex, aField); }
    void RemoveField(TppField *aField) override { RemoveChild(aField); }
    void CreateAutoFields() override;
    /// Raises EInvalidPropertyError for a type the pipeline does not support. Answers the new
    /// field's position.
    int CreateField(const QString &aFieldName, TppDataType aDataType, int aSize) override;
    void FreeFields() override;
    QString GetFieldAliasForName(const QString &aFieldName) override;
    QString GetFieldNameForAlias(const QString &aFieldAlias) override;
    TppField *GetFieldForAlias(const QString &aFieldAlias) override;
    TppField *GetFieldForName(const QString &aFieldName) override;
    int IndexOfFieldName(const QString &aFieldName) override;
    int IndexOfFieldObject(const TppField *aField) override;
    bool IsDataTypeSupported(TppDataType) const override { return true; }
    virtual bool SetCurrentFieldByName(const QString &aFieldName);

    bool IsLinked() const override;
    void FreeMasterFieldLinks() override;
    int CompareMasterKeys() override;
    /// Link by link: -1 when the detail key lies before the master's, 1 after, 0 equal. A null
    /// detail key equals a null master key and lies before any other; a detail key against a null
    /// master key lies after it.
    virtual int CompareKeyValues();
    void LinkedFirst() override;
    void LinkedLast() override;
    void LinkedMoveBy(int aDistance) override;
    void MasterRecordPositionChanged() override;

private:
    void FinishLinkedMove(TppDataPipeline *master);
    /// A component name "<pipeline name><field class without T><n>" free in aOwner.
    QString NewFieldName(vcl::Component *aOwner, const vcl::Component *aField) const;
    vcl::Component *ChildOwner() const;
    void RouteChild(TppRelative *aChild);

    QString m_masterFieldLinks;
    QList<TppMasterFieldLink *> m_links;
    bool m_autoCreateFields = true;
    bool m_fieldsNeedRebuild = true;
    bool m_isCreatingFields = false;
    TppField *m_currentField = nullptr;
};

// ---- Pipeline list -----------------------------------------------------------------------------------

/// The data pipelines a report or component can reach, by user name: the visible pipelines of the
/// communicator's owner, then those of the program's main window. Stored pipeline references are
/// resolved with it and pickers are filled from it. It does not own the pipelines; refill it after
/// pipelines come or go.
class TppDataPipelineList : public vcl::StringList
{
    VCL_CLASS(TppDataPipelineList, vcl::StringList)
public:
    TppDataPipelineList() = default;
    explicit TppDataPipelineList(TppCommunicator *aCommunicator) { SetCommunicator(aCommunicator); }

    TppCommunicator *Communicator() const { return m_communicator; }
    void SetCommunicator(TppCommunicator *aCommunicator);
    void Refresh();
    /// The first listed pipeline whose component name equals aName ignoring case; null if none.
    TppDataPipeline *FindByName(const QString &aName) const;
    /// The pipeline of the first item whose user name equals aUserName ignoring case; null if none.
    TppDataPipeline *FindByUserName(const QString &aUserName) const;
    TppDataPipeline *GetPipeline(int aIndex) const;

private:
    void addPipelinesOf(const vcl::Component *aOwner);

    TppCommunicator *m_communicator = nullptr;
};

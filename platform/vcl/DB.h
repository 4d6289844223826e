// platform/vcl/DB.h
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/Exceptions.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vcl {
class Stream;
}

/// The generic dataset layer: datasets with their fields, data sources and data links. The report's
/// data pipelines, its database templates and the main window's grid all read a table through it,
/// whatever database lies underneath (SqlQuery.h supplies the one concrete dataset).
namespace vcl::db {

/// A database answered with an error, or a dataset was asked for something its state forbids. The
/// text is what the user sees; it never holds a password.
VCL_EXCEPTION(EDatabaseError, Exception)
/// A database server took too long to answer a connection attempt.
VCL_EXCEPTION(EConnectTimeout, EDatabaseError)
/// The connection to the database server was lost (the server restarted, or ended the connection
/// as an idle timeout does); the next action opens it again.
VCL_EXCEPTION(EConnectionLost, EDatabaseError)

/// Field types in the platform's order; the report converts them to its own data types by these
/// values, so the order never changes.
enum FieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime,
    ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle,
    ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet,
    ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid
};

enum DataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue, dsCurValue,
    dsBlockRead, dsInternalCalc, dsOpening
};

/// What a dataset tells its data sources, and they their data links.
enum DataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl
};

enum LocateOption { loCaseInsensitive, loPartialKey };
using LocateOptions = Set<LocateOption>;

enum Alignment { taLeftJustify, taRightJustify, taCenter };

/// True for the types whose values are kept as a whole and streamed (blob, memo, graphic ...).
bool isBlobType(FieldType type);
/// True for the types whose values are text (strings, memos, GUIDs).
bool isTextType(FieldType type);
/// The platform's name of a field type ("Memo", "Blob", "Graphic" ...), as grids show it.
QString fieldTypeName(FieldType type);

class DataSet;
class DataSource;
class DataLink;

/// A handle to one row of a dataset: the row's serial number, which never changes while the row
/// exists (inserting or deleting other rows does not move it). Null is "no bookmark". Freeing one
/// is a no-op; a handle to a deleted row is simply no longer valid.
struct Bookmark
{
    quint64 serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const Bookmark &) const = default;
};

/// One column of an open dataset. Values are read from, and written to, the dataset's current row
/// (its edit buffer while editing or inserting). Made and freed by the dataset: fields exist only
/// while the dataset is open.
class Field : public Component
{
    VCL_CLASS(Field, Component)
public:
    DataSet *dataSet() const { return m_dataSet; }
    /// The field's position among the dataset's fields.
    int index() const { return m_index; }
    const QString &fieldName() const { return m_fieldName; }
    FieldType dataType() const { return m_dataType; }
    /// The declared length in characters of a string column (VARCHAR(40) → 40); 0 when the column
    /// declares none (no limit) and for every type that has no length.
    int size() const { return m_size; }
    /// Characters a grid or a report column gives the field by default.
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }
    /// Fields of this layer always come from the database.
    bool calculated() const { return false; }
    /// A Boolean field's texts for true and false, "Yes;No"; empty gives "True" / "False".
    const QString &displayValues() const { return m_displayValues; }
    void setDisplayValues(const QString &values) { m_displayValues = values; }
    bool isBlob() const { return isBlobType(m_dataType); }

    bool isNull() const;
    /// The value of the current row: null, a number, text (QString), bytes (QByteArray) or a date.
    QVariant value() const;
    /// Raises EDatabaseError "Dataset not in edit or insert mode" unless the dataset edits or
    /// inserts, and EConvertError when `value` is no value of the field's type.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    QString asString() const;
    void setAsString(const QString &text) { setValue(text); }
    double asFloat() const;
    qint64 asInteger() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    /// The text a grid shows: the value's text, and "(MEMO)" / "(Memo)" and the like for blobs
    /// with and without content.
    QString displayText() const { return textOf(value(), true); }
    /// The text of `value` as this field would give it (for rows other than the current one).
    QString textOf(const QVariant &value, bool display) const;

protected:
    friend class DataSet;
    void bind(DataSet *dataSet, int index, const QString &name, FieldType type, int size);
    /// `value` in the form the field keeps it: QString for text and memo, QByteArray for blobs,
    /// qlonglong, double, bool, QDate, QTime or QDateTime. `strict` raises EConvertError for a
    /// value that is not of the field's type; otherwise such a value is kept as it is.
    QVariant normalized(const QVariant &value, bool strict) const;

private:
    DataSet *m_dataSet = nullptr;
    int m_index = -1;
    QString m_fieldName;
    FieldType m_dataType = ftUnknown;
    int m_size = 0;
    int m_displayWidth = -1;
    Alignment m_alignment = taLeftJustify;
    QString m_displayValues;
};

/// A field of a blob type. A memo keeps text and streams it in the program's code page, so a text
/// template stored as Unicode text comes back as the code-page bytes it was written from; every
/// other blob streams its raw bytes.
class BlobField : public Field
{
    VCL_CLASS(BlobField, Field)
public:
    /// The content as bytes (a memo's text encoded in the code page).
    QByteArray bytes() const;
    /// Writes the content at the stream's position.
    void saveToStream(Stream &stream) const;
    /// Replaces the content with the whole of `stream`, read from its start (a memo decodes it).
    void loadFromStream(Stream &stream);
    void setBytes(const QByteArray &bytes);
};

/// A client-side record set: open() reads every row into memory (of a table larger than the window,
/// a window of rows; see windowSize()); moving, locating and bookmarks work on that copy, reading
/// rows again where the window has left them; edit/insert/delete change the copy and write each row at post() through
/// applyUpdate(), which a concrete dataset implements. Events reach data sources and their data
/// links in the platform's order (see dataEvent). The current row stays where it is across a post.
///
/// Each row keeps what finds it again in the database: its values as read (`original`) and the
/// database's own identity of the row where there is one (SQLite's rowid, PostgreSQL's ctid); the
/// key fields come from keyFieldIndexes(). A write hands back the row as the database stored it,
/// so later writes compare against what is really there.
class DataSet : public Component
{
    VCL_CLASS(DataSet, Component)
public:
    /// "Active".
    static void describe(ClassBuilder<DataSet> &b);
    void destroy() override;

    void open();
    void close();
    bool active() const { return m_state != dsInactive; }
    void setActive(bool active);
    DataSetState state() const { return m_state; }

    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    /// Moves up to `distance` rows and answers how many it moved (negative backwards).
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    /// True when the dataset holds no rows, also when it is closed.
    bool isEmpty() const;
    int recordCount() const;
    /// The current row's number from 1; 0 when there is none.
    int recNo() const;

    const QList<Field *> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    /// Case-insensitive; null when there is no such field.
    Field *findField(const QString &fieldName) const;
    /// Raises EDatabaseError "Field 'x' not found".
    Field *fieldByName(const QString &fieldName) const;

    /// The current row's bookmark. A windowed dataset remembers what finds the row again (its key,
    /// else its row identity, else its values) until every holder of the bookmark has freed it.
    Bookmark getBookmark() const;
    /// Tells the dataset that one holder no longer needs `bookmark`.
    void freeBookmark(Bookmark bookmark) const;
    bool bookmarkValid(Bookmark bookmark) const;
    /// Raises EDatabaseError "Record not found" for a bookmark that is no longer valid.
    void gotoBookmark(Bookmark bookmark);
    /// -1, 0 or 1 by the rows' current order; a null bookmark sorts after every row, two nulls are
    /// equal. Raises EDatabaseError for a bookmark that is no longer valid.
    int compareBookmarks(Bookmark a, Bookmark b) const;
    /// What finds the row of `bookmark` again, as bytes that do not keep the bookmark: a holder of
    /// many bookmarks for long (a report's page states) keeps these, frees the bookmarks, and makes
    /// one again from them only when it goes back. A row of a windowed dataset is named by what
    /// identifies it (its key, else its row identity, else its values) and where it was last seen;
    /// any other row by its serial. Empty for no bookmark, a row that is gone, or a value that
    /// cannot be written as bytes (the holder then keeps the bookmark itself).
    QByteArray bookmarkData(Bookmark bookmark) const;
    /// A bookmark (one holder: free it) of the row `data` names, null when `data` names no row of
    /// this open dataset. The row need not be in the window: gotoBookmark reads it again by its
    /// identity, and raises "Record not found" when it is gone.
    Bookmark bookmarkFromData(const QByteArray &data);

    /// Moves to the first row whose fields (names separated by ';') match `values` (one value, or a
    /// QVariantList for several fields) and answers whether there was one. Case-insensitive and
    /// partial-key (prefix) matching apply to text. Without a match the current row stays.
    bool locate(const QString &keyFields, const QVariant &values, LocateOptions options);

    /// Edit the current row (an empty dataset inserts instead).
    void edit();
    /// Insert a new row before the current one.
    void insert();
    /// Insert a new row after the last one.
    void append();
    /// Writes the edited or inserted row. When the write fails the dataset stays in its editing
    /// state with the values as they were, so nothing typed is lost.
    void post();
    void cancel();
    void deleteRecord();
    /// Reads the rows again; rows that still exist keep their bookmarks, and the current row stays
    /// on the same row where it still exists.
    void refresh();
    bool modified() const { return m_modified; }
    /// Whether post() can write rows back.
    virtual bool canModify() const { return true; }
    /// Whether a text field can hold bytes that are no code-page text (SQLite keeps each value in
    /// its own storage class; a server with typed columns refuses them or stores them otherwise).
    virtual bool keepsBytesInTextFields() const { return true; }

    /// While disabled, no events reach the data sources; enabling sends the state change and one
    /// data-set change (or layout change) in their place.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    /// Changes whenever what the fields read may have changed: a move or a change of state (also
    /// with controls disabled), a field set, a post or cancel, rows read (again) from the database.
    /// 0 before the first change (never opened); never the same for two datasets: whoever keeps something worked out from the
    /// current values keeps it as long as the dataset answers the figure it had.
    quint64 valuesVersion() const { return m_valuesVersion; }

    // The rows as a grid shows them: the stored rows plus the row being inserted.
    int bufferCount() const;
    QVariant bufferValue(int row, int fieldIndex) const;
    /// The current row among the buffer rows; -1 when there is none.
    int activeBuffer() const;

    /// Rows a dataset that reads on demand keeps in memory (4096 by default, at least 2). A table
    /// with no more rows than this is read whole at open, as always; a larger one keeps a window
    /// of this many rows that moves with the current row, re-reading rows behind it when they are
    /// wanted again. Takes effect at the next open.
    int windowSize() const { return m_windowSize; }
    void setWindowSize(int rows) { m_windowSize = std::max(rows, 2); }
    /// Whether the dataset holds only a window of its rows (its table is larger than the window).
    bool windowed() const { return m_windowed; }

    // The rows as a view shows them: every row of the table (the row being inserted included),
    // read on demand a page at a time when they lie outside the window; a few pages are kept.
    int viewRowCount() const;
    QVariant viewValue(int row, int fieldIndex) const;
    /// The current row among the view rows; -1 when there is none.
    int viewActiveRow() const;

protected:
    struct FieldDef
    {
        QString name;
        FieldType type = ftUnknown;
        int size = 0;
    };
    using Values = std::vector<QVariant>;

    /// One row as a concrete dataset reads it: the values in field order, as the database gave
    /// them, and the database's own identity of the row (null when it has none).
    struct RowData
    {
        Values values;
        QVariant rowId;
    };
    /// Reads the column descriptions and every row.
    virtual void internalOpen(std::vector<FieldDef> &defs, std::vector<RowData> &rows) = 0;
    virtual void internalClose() {}

    // Reading on demand. A dataset that can read its rows piecewise answers true from
    // canFetchOnDemand(); its internalOpen() then reads at most openFetchLimit() rows and keeps
    // its reader positioned after them.
    virtual bool canFetchOnDemand() const { return false; }
    /// The most rows internalOpen() reads; 0 reads them all.
    int openFetchLimit() const { return canFetchOnDemand() ? m_windowSize + 1 : 0; }
    /// Positions the reader so that the next fetch gives row `row` (counted from 0).
    virtual void internalSeek(qint64 row) { Q_UNUSED(row); }
    /// Reads up to `max` rows from the reader's position; fewer than `max` means the rows ended.
    virtual void internalFetch(std::vector<RowData> &rows, int max) { Q_UNUSED(rows); Q_UNUSED(max); }
    /// The number of rows the statement gives, without reading them; -1 when it cannot say.
    virtual qint64 internalRecordCount() { return -1; }
    // Reading by row identity. A dataset whose rows come in the order of an identity it can seek
    // (a key, SQLite's rowid, PostgreSQL's ctid) answers true from canSeekByIdentity(); going back
    // to a bookmark, Prior, Last and Locate then cost a bounded amount of reading, wherever the
    // row lies, and a bookmark finds its row again after rows before it were added or deleted.
    virtual bool canSeekByIdentity() const { return false; }
    /// Positions the reader so that the next fetch gives the row `anchor` (its values as read and
    /// its row identity) when `inclusive`, else the row after it.
    virtual void internalSeekAfter(const RowData &anchor, bool inclusive)
    {
        Q_UNUSED(anchor);
        Q_UNUSED(inclusive);
    }
    /// Reads up to `max` rows just before `anchor` (before the end when it is null), in order,
    /// without moving the reader.
    virtual void internalFetchBefore(const RowData *anchor, int max, std::vector<RowData> &rows)
    {
        Q_UNUSED(anchor);
        Q_UNUSED(max);
        Q_UNUSED(rows);
    }
    /// The number of rows before `anchor`; -1 when it cannot say.
    virtual qint64 internalCountBefore(const RowData &anchor)
    {
        Q_UNUSED(anchor);
        return -1;
    }
    /// One field of a Locate: the field, the value wanted and the options.
    struct LocateTerm
    {
        const Field *field = nullptr;
        QVariant key;
        /// The key as the field's text, as a text field compares it.
        QString text;
    };
    /// Finds the first row (in the dataset's order) for which `matches` holds, letting the database
    /// leave out rows that cannot match `terms` under `options`; every row it gives is checked by
    /// `matches`. Answers false without a match.
    virtual bool internalLocate(const std::vector<LocateTerm> &terms, LocateOptions options,
                                const std::function<bool(const RowData &)> &matches, RowData &found)
    {
        Q_UNUSED(terms);
        Q_UNUSED(options);
        Q_UNUSED(matches);
        Q_UNUSED(found);
        return false;
    }
    /// Reads up to `count` rows from row `from` on without moving the reader (for views).
    virtual void internalReadAt(qint64 from, int count, std::vector<RowData> &rows)
    {
        Q_UNUSED(from);
        Q_UNUSED(count);
        Q_UNUSED(rows);
    }
    enum class UpdateKind { Modify, Insert, Delete };
    /// Writes one row. `values` are the new values, `original` the values as read, `rowId` the row's
    /// identity (null for an insert), `changed` which fields the user set (empty for a delete).
    /// Answers true when afterwards `values` and `rowId` hold the row as the database stored it
    /// (defaults, generated keys, triggers and the database's precision applied); false when the
    /// row could not be read back, and `values` are the values written (an insert may have filled
    /// in a generated key). Raises EDatabaseError when the row cannot be written exactly once;
    /// then nothing was written.
    virtual bool applyUpdate(UpdateKind kind, Values &values, const Values &original, QVariant &rowId,
                             const std::vector<bool> &changed) = 0;
    /// Raises EDatabaseError with the reason when rows cannot be written back; called before an
    /// edit, an insert or a delete starts. The default refuses when canModify() is false.
    virtual void checkCanModify() const;
    /// The fields that identify a row for refresh(); empty compares all non-blob fields.
    virtual std::vector<int> keyFieldIndexes() const { return {}; }

    /// Sends `event` to every data source of this dataset unless controls are disabled.
    void dataEvent(DataEvent event, intptr_t info);
    void checkActive() const;
    /// Sends deCheckBrowseMode, then posts a modified edit or cancels an unmodified one.
    void checkBrowseMode();

private:
    friend class DataSource;
    friend class Field;
    struct Row
    {
        quint64 serial = 0;
        /// The values as the fields give them.
        Values values;
        /// The values as the database gave them (or as last written), which find the row again
        /// when it is written back.
        Values original;
        /// The database's own identity of the row (rowid, ctid); null when it has none.
        QVariant rowId;
    };
    void takeRow(Row &row, RowData &&data) const;

    void addDataSource(DataSource *source);
    void removeDataSource(DataSource *source);
    void setState(DataSetState state);
    void createFields(const std::vector<FieldDef> &defs);
    void destroyFields();
    int indexOfSerial(quint64 serial) const;
    void beginInsert(int position);
    const Values *activeValues() const;
    void setFieldValue(Field *field, const QVariant &value);
    bool rowMatches(const Values &values, const std::vector<Field *> &fields, const QVariantList &keys,
                    LocateOptions options) const;

    /// A new valuesVersion.
    void valuesChanged();

    DataSetState m_state = dsInactive;
    quint64 m_valuesVersion = 0;
    QList<Field *> m_fields;
    QList<DataSource *> m_dataSources;
    std::deque<std::unique_ptr<Row>> m_rows;
    quint64 m_nextSerial = 1;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    // Editing and inserting: the buffer, which fields were set, and where an insert goes.
    Values m_editBuffer;
    std::vector<bool> m_changed;
    int m_insertPosition = -1;
    bool m_modified = false;
    int m_disableCount = 0;
    DataSetState m_disableState = dsInactive;
    DataEvent m_enableEvent = deDataSetChange;
    // Serial -> index + m_serialBase: reading on drops rows from the window's front and adds
    // them at its back, which moves every index down; the base moves instead of the whole map.
    mutable QHash<quint64, qint64> m_serialIndex;
    mutable qint64 m_serialBase = 0;
    mutable bool m_serialIndexValid = false;

    // The window of a dataset that reads on demand: m_rows holds the rows from m_windowStart on.
    // A bookmark of a windowed dataset is a mark: what finds its row again and where the row was
    // last seen. A row read again takes the serial of the mark with its identity, so one row has
    // one bookmark however often the window passes it.
    struct Mark
    {
        RowData anchor; // what finds the row: its key values as read, its row identity, or all its values
        QString identity;
        qint64 position = 0;
        int holders = 0;
        bool gone = false; // the row was deleted
    };
    void startWindow(std::vector<RowData> &&rows);
    void loadWindowAt(qint64 start);
    /// Reads the window around the row of `anchor` (by identity) and answers that row's index
    /// in it; -1 when the row is no longer there. `position` is where the row was last seen.
    int loadWindowAround(const RowData &anchor, qint64 position);
    bool fetchMore();
    /// Reads the last window of rows, unless the window already ends at the last row.
    void loadLastWindow();
    /// Reads the rows just before the window into it (by identity); false at the first row.
    bool fetchBefore();
    /// Moves the window so that it holds row `row`; false when there is no such row.
    bool bringIntoWindow(qint64 row);
    /// Makes Row objects of read rows, giving each the serial of its mark where it has one.
    void appendRows(std::vector<RowData> &rows, qint64 firstPosition, bool atFront);
    QString identityOf(const Values &original, const QVariant &rowId) const;
    bool hasKey(const Values &original) const;
    RowData anchorOf(const Values &original, const QVariant &rowId) const;
    Mark *markOf(quint64 serial) const;
    quint64 holdMark(int index) const;
    void releaseMark(quint64 serial) const;
    /// Goes to the row of a bookmark the window has left; false when it is no longer there
    /// (the window then holds the current row as before).
    bool returnToMark(quint64 serial);
    /// Keeps the marks' positions in step with a row deleted (-1) or inserted (+1) at `position`.
    void shiftMarks(qint64 position, int delta);
    qint64 absoluteCurrent() const { return m_windowStart + m_current; }
    int m_windowSize = 4096;
    bool m_windowed = false;
    qint64 m_windowStart = 0;
    bool m_moreRows = false;
    mutable QHash<quint64, Mark> m_marks;
    mutable QHash<QString, quint64> m_markOfIdentity;
    // Rows inserted while the window was open: the reader may meet them again further on.
    QSet<QString> m_insertedIdentities;
    std::vector<int> m_identityKey; // keyFieldIndexes() as the window started
    mutable qint64 m_rowCount = -1;
    struct ViewPage
    {
        qint64 first = 0;
        std::vector<Values> rows;
    };
    mutable std::deque<ViewPage> m_viewPages;
};

/// Connects a dataset to data links (grids, pipelines): it passes the dataset's events on and
/// keeps its own copy of the dataset's state.
class DataSource : public Component
{
    VCL_CLASS(DataSource, Component)
public:
    /// "AutoEdit", "DataSet", "Enabled".
    static void describe(ClassBuilder<DataSource> &b);
    void destroy() override;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    DataSetState state() const { return m_state; }

private:
    friend class DataSet;
    friend class DataLink;
    void dataEvent(DataEvent event, intptr_t info);
    void updateState();
    void notifyDataLinks(DataEvent event, intptr_t info);

    DataSet *m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DataSetState m_state = dsInactive;
    QList<DataLink *> m_links;
};

/// Receives a dataset's events through a data source. Subclasses override the hooks; the defaults
/// of dataSetScrolled and layoutChanged call dataSetChanged. The link leaves its data source when
/// it is destroyed, and is told (active becomes false) when the data source goes first.
class DataLink
{
public:
    DataLink() = default;
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;
    virtual ~DataLink();

    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;
    bool active() const { return m_active; }
    bool editing() const { return m_editing; }

protected:
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled(int distance) { dataSetChanged(); }
    virtual void layoutChanged() { dataSetChanged(); }
    /// `field` is null when the whole row changed.
    virtual void recordChanged(Field *field) {}
    virtual void editingChanged() {}
    virtual void checkBrowseMode() {}
    /// Asked before a post to put pending control values into the fields.
    virtual void updateData() {}

private:
    friend class DataSource;
    void dataEvent(DataEvent event, intptr_t info);
    void updateState();

    DataSource *m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    // While the link puts control values into fields, their field-change events come back to it.
    bool m_updating = false;
};

/// A data link that follows one field of the dataset by name.
class FieldDataLink : public DataLink
{
public:
    const QString &fieldName() const { return m_fieldName; }
    /// Looks the field up in an active dataset; raises EDatabaseError "Field 'x' not found" when it
    /// has no such field (field() is then null).
    void setFieldName(const QString &name);
    Field *field() const { return m_field; }

protected:
    void activeChanged() override { updateField(); }
    void layoutChanged() override { updateField(); }

private:
    void updateField();
    QString m_fieldName;
    Field *m_field = nullptr;
};

} // namespace vcl::db

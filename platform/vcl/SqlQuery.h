// platform/vcl/SqlQuery.h
#pragma once
#include "platform/vcl/DB.h"
#include "platform/vcl/Event.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

class QSqlDriver;
class QSqlError;
class QSqlQuery;

namespace vcl {
class StringList;
}

namespace vcl::db {

class SqlQuery;
struct ConnectionParameters;

/// A connection to a database, made from a connection string: "FILE NAME=<path of a data link
/// file>" or an initialization string itself ("Provider=SQLite;Data Source=folnex.db"). Any failure
/// to connect raises EDatabaseError; neither the connection string nor a password ever appears in
/// an error text or a log. Closing the connection closes its queries. "Lock Timeout" (seconds, 5
/// when not given) bounds how long a write waits for a row or database that another user has
/// locked.
class SqlConnection : public Component
{
    VCL_CLASS(SqlConnection, Component)
public:
    /// "ConnectionString", "LoginPrompt".
    static void describe(ClassBuilder<SqlConnection> &b);
    /// Ends the program with `code`, for a program's main to return through. A connect attempt
    /// given up on (its server never answered, or the user ended the program meanwhile) may still
    /// be in the driver's connect call on its thread: it is waited for up to `waitMs`, and where
    /// it is still there the program ends without its exit handlers, which would free the
    /// drivers' connection list under that thread.
    static int endProgram(int code, int waitMs = 2000);
    void create(Component *owner) override;
    void destroy() override;

    const QString &connectionString() const { return m_connectionString; }
    /// A new string on an open connection closes it first.
    void setConnectionString(const QString &text);
    /// This program never asks for a login at connect time; the flag is kept for the forms that
    /// store it.
    bool loginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool prompt) { m_loginPrompt = prompt; }
    bool connected() const;
    /// Whether the connection, once open, was lost: the server restarted or ended it (PostgreSQL's
    /// driver then answers that it is not open; through ODBC a statement's error said so, see
    /// checkLost). The next open() makes it again and keeps the queries open with their rows.
    bool lost() const;
    /// Whether the connection is lost, once `error` (a statement's failure on it) is heard: an
    /// error that says the server is gone, in any driver's words or SQLSTATE, marks it lost, as
    /// an ODBC driver goes on taking it for open and fails every later statement.
    bool checkLost(const QSqlError &error);
    void setConnected(bool connected);
    /// Raises EConnectTimeout when the server does not answer within the data link's "Connect
    /// Timeout" (15 seconds when not given); the windows keep painting meanwhile and the user's
    /// input is held (UserInputHold). Raises EAbort when the program ends during the wait. A lost
    /// connection that cannot be made again raises EConnectionLost with the driver's reason.
    void open();
    void close();

    /// The names of the database's tables, then of its views, each group sorted case-insensitively
    /// (the order an OLE DB provider reports them in); no system tables. Connects first when
    /// needed. A table outside PostgreSQL's public schema is listed as schema.name; a schema or
    /// name part that holds a dot or a double quote is shown in double quotes (public."sales.x"
    /// lists as "sales.x"), so that every entry names one table.
    void tableNames(QStringList &list);
    /// A name as tableNames() lists it, quoted for this connection's SQL with its schema and table
    /// kept apart as the catalogue gave them. Names not from the list are quoted as one
    /// identifier (see quoteIdentifier).
    QString quotedTableName(const QString &listedName);
    QSqlDatabase database() const;
    /// Seconds a write waits for a lock another user holds (the data link's "Lock Timeout").
    int lockTimeout() const { return m_lockTimeout; }

private:
    friend class SqlQuery;
    void connectInBackground(const ConnectionParameters &p, const QString &name);
    QString m_connectionString;
    QString m_connectionName;
    int m_attempts = 0;
    // A statement's error said the server is gone while the driver still takes it for open.
    bool m_lost = false;
    bool m_loginPrompt = true;
    QList<SqlQuery *> m_queries;
    int m_lockTimeout = 5;
    // The schema and table of each entry of the last table list.
    QHash<QString, QStringList> m_listedTables;
};

/// A dataset over an SQL statement on a connection. open() reads every row of a table that fits in
/// the window (windowSize()). Of a larger table "select * from <table>" reads its rows in the
/// order of what identifies them (SQLite's rowid; PostgreSQL's primary key, else its ctid), a
/// bounded piece at a time after the last row read ("WHERE (key) > (?) ORDER BY key LIMIT n"), so
/// that bookmarks, Prior, Last and Locate seek by identity. Any other statement keeps a
/// forward-only reader (PostgreSQL's driver then fetches row by row) for the rows after the
/// window and reads rows before it again by their row number (OFFSET on SQLite and PostgreSQL,
/// skipping rows elsewhere). post() and
/// deleteRecord() write one row back into the base table (TableName, or the table of a statement
/// "select * from <table>") inside a transaction:
/// - the row is found again by its primary key; without one, by the database's own row identity
///   (SQLite's rowid, PostgreSQL's ctid, read with the rows of a "select * from <table>") checked
///   against all its original values, blobs and memos included; without either, by all its
///   original values, when exactly one row of the table has them;
/// - the row is read and locked first (waiting at most the connection's lock timeout) and the
///   values it had when read are compared: the changed columns for an update, every column for a
///   delete, and every column when there is no key;
/// - exactly one row must be written (an insert that a trigger drops counts as a failure), and the
///   row is read back as stored (RETURNING, or by its key), so defaults and the database's
///   precision are what later writes compare against.
/// A row that is gone, changed or not unique raises "Row cannot be located for updating. Some
/// values may have been changed since it was last read." and nothing is written. A dataset whose
/// column names the driver cannot tell apart refuses every write with its own error.
class SqlQuery : public DataSet
{
    VCL_CLASS(SqlQuery, DataSet)
public:
    /// "Connection", "DataSource", "SQL".
    static void describe(ClassBuilder<SqlQuery> &b);
    void create(Component *owner) override;
    void destroy() override;
    void notification(Component *component, Operation operation) override;

    SqlConnection *connection() const { return m_connection; }
    void setConnection(SqlConnection *connection);
    /// The statement's lines; changing them closes the query.
    StringList *sql() const { return m_sql; }
    void setSql(StringList *lines);
    /// The master data source of a detail query (read by the report's pipelines to follow
    /// master/detail relations); it does not fill parameters here.
    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *source);
    /// The table rows are written to; empty takes it from "select * from <table>".
    const QString &tableName() const { return m_tableName; }
    void setTableName(const QString &table) { m_tableName = table; }

    bool canModify() const override;
    bool keepsBytesInTextFields() const override { return m_sqlite; }

protected:
    void internalOpen(std::vector<FieldDef> &defs, std::vector<RowData> &rows) override;
    void internalClose() override;
    bool canFetchOnDemand() const override { return true; }
    void internalSeek(qint64 row) override;
    void internalFetch(std::vector<RowData> &rows, int max) override;
    qint64 internalRecordCount() override;
    void internalReadAt(qint64 from, int count, std::vector<RowData> &rows) override;
    bool canSeekByIdentity() const override { return m_keyset; }
    void internalSeekAfter(const RowData &anchor, bool inclusive) override;
    void internalFetchBefore(const RowData *anchor, int max, std::vector<RowData> &rows) override;
    qint64 internalCountBefore(const RowData &anchor) override;
    bool internalLocate(const std::vector<LocateTerm> &terms, LocateOptions options,
                        const std::function<bool(const RowData &)> &matches, RowData &found) override;
    bool applyUpdate(UpdateKind kind, Values &values, const Values &original, QVariant &rowId,
                     const std::vector<bool> &changed) override;
    std::vector<int> keyFieldIndexes() const override;
    void checkCanModify() const override;

private:
    friend class SqlConnection;
    void sqlChanged(Object *sender);
    void openStatement(std::vector<FieldDef> &defs, std::vector<RowData> &rows);
    /// Decides whether a windowed result is read by identity, and reads its first window so.
    void startKeyset(const std::vector<FieldDef> &defs, std::vector<RowData> &rows);
    /// The identity values of a row in the order of m_keysetColumns.
    QVariantList keysetValues(const RowData &row) const;
    /// "(a, b) <op> (?, ?)" over the identity columns.
    QString keysetCompare(const QString &op) const;
    QString keysetOrder(bool descending) const;
    /// Runs a statement of the reader by identity with `bound` values and reads its rows.
    void readKeyset(const QString &sql, const QVariantList &bound, std::vector<RowData> &rows) const;
    QSqlDatabase checkedDatabase() const;
    /// Raises the error a statement ended with: EConnectionLost when the connection was lost
    /// meanwhile (the driver then often has no words for it), else EDatabaseError with its text.
    [[noreturn]] void raiseError(const QSqlError &error) const;
    /// The connection was made again after it was lost: readers on the old one start again.
    void connectionRenewed();
    /// The base table's name parts ("schema", "table"), or empty when rows cannot be written.
    QStringList baseTable() const;

    SqlConnection *m_connection = nullptr;
    StringList *m_sql = nullptr;
    DataSource *m_dataSource = nullptr;
    QString m_tableName;
    // Worked out at open: the base table and the fields of its primary key.
    QStringList m_baseTable;
    std::vector<int> m_keyFields;
    // How rows of the base table are found again and read back after a write.
    QString m_rowIdColumn;      // "rowid" (SQLite), "ctid" (PostgreSQL); empty when rows have none
    bool m_returning = false;   // INSERT and UPDATE can hand back the stored row
    bool m_postgresLocks = false; // FOR UPDATE and a bounded lock wait (PostgreSQL, also through ODBC)
    bool m_sqlite = false;
    std::vector<bool> m_inTable; // per field: a column of the base table
    QString m_writeRefusal;     // why no row can be written (column names the driver mixes up)
    // The forward-only reader of a dataset larger than its window: the statement it runs, whether
    // it reads the row identity in front, and the number of the row it gives next.
    /// Reads the current row of `q`. `columns` is the statement's column count (the row identity
    /// included), counted at its first row when negative.
    void readRow(QSqlQuery &q, int &columns, RowData &row) const;
    /// The connection the reader reads on: PostgreSQL's driver drops a result it reads row by row
    /// when another statement runs on its connection, so there the reader has a connection of its
    /// own and detail queries and writes do not disturb it.
    QSqlDatabase readerDatabase();
    void dropReaderConnection();
    /// A forward-only query over the reader's statement that gives row `row` next (at most `limit`
    /// rows when `limit` > 0); `skipped` is `row`, or fewer when the statement has fewer rows.
    std::unique_ptr<QSqlQuery> readFrom(const QSqlDatabase &db, qint64 row, int limit, qint64 &skipped) const;
    QString m_readerConnection;
    std::unique_ptr<QSqlQuery> m_reader;
    QString m_readerStatement;
    bool m_readerWithRowId = false;
    qint64 m_readerPosition = 0;
    // Reading by identity: the identity's columns as SQL, the fields that hold them (empty: the
    // row identity), the base table, and the identity of the row the reader reads on after.
    bool m_keyset = false;
    QStringList m_keysetColumns;
    std::vector<int> m_keysetFields;
    bool m_keysetTid = false;
    QString m_keysetTable;
    QVariantList m_after;
    bool m_afterSet = false;
    bool m_afterInclusive = false;
    bool m_readerDone = false;
};

/// `name` as one identifier for `driver`'s SQL, so that a table name with blanks, a reserved word,
/// quotes or SQL in it names that table and nothing else. The driver's own escaping is used when
/// it gives a correctly quoted identifier that stands for exactly `name` (its dotted parts joined
/// again); otherwise the whole name is quoted with the driver's quote character, quotes doubled.
/// Raises EDatabaseError when the driver cannot quote and the name is not a plain identifier.
QString quoteIdentifier(const QSqlDriver *driver, const QString &name);

/// The table named by a statement "select * from <table>" (quoted or not), as its dotted name
/// parts with their quotes taken off; `quoted`, when given, tells for each part whether it was
/// quoted. False for any other statement.
bool parseSelectStarFrom(const QString &statement, QStringList &tableParts, QList<bool> *quoted = nullptr);

/// Field types from the databases' own column types.
namespace TypeMap {
/// An SQLite declared type ("VARCHAR(40)", "TEXT", "BLOB", "INTEGER" ...); `size` gets the length.
FieldType fromSqliteDeclared(const QString &declared, int &size);
/// A PostgreSQL type OID with the column's length (from the type modifier; -1 when none).
FieldType fromPostgresOid(int oid, int length, int &size);
/// An ODBC SQL type code with the column's length.
FieldType fromOdbcType(int sqlType, int length, int &size);
/// From the value type alone, when the database tells nothing better.
FieldType fromMetaType(int metaTypeId);
} // namespace TypeMap

} // namespace vcl::db

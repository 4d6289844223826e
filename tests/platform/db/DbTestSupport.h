// tests/platform/db/DbTestSupport.h
#pragma once
#include "platform/vcl/SqlQuery.h"

#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>

namespace dbtest {

/// The text of a write that cannot find its row, or finds it changed.
inline const QString kCannotLocate = QStringLiteral("无法为更新定位行. 一些值可能已在最后一次读取后被更改.");

/// Where a database test runs: an SQLite file, the test PostgreSQL server through Qt's own driver,
/// or the same server through ODBC (psqlODBC).
enum class Backend { SQLite, PostgreSQL, Odbc };
inline const char *backendText(Backend b)
{
    return b == Backend::SQLite ? "SQLite" : b == Backend::PostgreSQL ? "PostgreSQL" : "Odbc";
}
inline void PrintTo(Backend b, std::ostream *os) { *os << backendText(b); }
inline std::string backendName(const ::testing::TestParamInfo<Backend> &info) { return backendText(info.param); }

/// An empty database for one test: an SQLite file in a temporary folder, or a schema of its own on
/// the test PostgreSQL server, dropped at the end. The connection and every query belong to one
/// owner that goes with this object.
class TestDatabase
{
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    /// False when the backend is not there (no PostgreSQL server, no psqlODBC): the test skips.
    bool available() const { return m_connection != nullptr; }
    /// The initialization string of this database; `extra` ("Lock Timeout=1") is added to it.
    QString initString(const QString &extra = QString()) const;
    /// Another connection to the same database, as another user would have it (owned by this
    /// object). `extra` is added to its initialization string.
    vcl::db::SqlConnection *connect(const QString &extra = QString());
    /// Runs a statement on `connection` outside the datasets; a failure fails the test.
    static void exec(vcl::db::SqlConnection *connection, const QString &sql);
    /// An open query on "select * from <table>" on `connection` (this database's by default).
    vcl::db::SqlQuery *openTableOn(vcl::db::SqlConnection *connection, const QString &table);

    Backend backend() const { return m_backend; }
    vcl::db::SqlConnection *connection() const { return m_connection; }
    /// The column type for bytes.
    QString blobType() const { return m_backend == Backend::SQLite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"); }
    /// Runs a statement outside the datasets; a failure fails the test.
    void exec(const QString &sql);
    /// The first column of the first row of `sql`.
    QVariant scalar(const QString &sql);
    /// An open query on "select * from <table>".
    vcl::db::SqlQuery *openTable(const QString &table);
    vcl::db::SqlQuery *openQuery(const QString &sql);
    /// The prefix under which the table list shows this database's tables ("" for SQLite).
    QString listPrefix() const;

private:
    Backend m_backend;
    QTemporaryDir m_folder;
    vcl::Component *m_owner = nullptr;
    vcl::db::SqlConnection *m_connection = nullptr;
    QString m_init;
    QString m_schema;
};

} // namespace dbtest

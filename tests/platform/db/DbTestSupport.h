// tests/platform/db/DbTestSupport.h
#pragma once
#include "platform/vcl/SqlQuery.h"

#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>

namespace dbtest {

enum class Backend { SQLite, PostgreSQL };
inline void PrintTo(Backend b, std::ostream *os) { *os << (b == Backend::SQLite ? "SQLite" : "PostgreSQL"); }
inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

/// An empty database for one test: an SQLite file in a temporary folder, or a schema of its own on
/// the test PostgreSQL server, dropped at the end. The connection and every query belong to one
/// owner that goes with this object.
class TestDatabase
{
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    /// False when the backend is not there (no PostgreSQL server): the test skips.
    bool available() const { return m_connection != nullptr; }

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
    QString m_schema;
};

} // namespace dbtest

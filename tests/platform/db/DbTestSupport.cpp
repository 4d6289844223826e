// tests/platform/db/DbTestSupport.cpp
#include "tests/platform/db/DbTestSupport.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace dbtest {


namespace {

// The test server through psqlODBC, without a data source name of its own.
QString odbcInitString()
{
    // An unset variable or a missing QODBC driver gives an empty string, which the constructor
    // takes to mean that this backend is not there.
    const QString env = qEnvironmentVariable("FOLIONEX_TEST_PG");
    if (env.isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QString();
    const vcl::db::InitString pg = vcl::db::InitString::parse(env);
    QString odbc = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;DATABASE=%2;UID=%3")
                       .arg(pg.value(QStringLiteral("host")), pg.value(QStringLiteral("dbname")),
                            pg.value(QStringLiteral("user")));
    if (pg.contains(QStringLiteral("port")))
        odbc += QStringLiteral(";PORT=") + pg.value(QStringLiteral("port"));
    // The ODBC string becomes one value of the outer string. It has semicolons of its own, so it
    // must be quoted, or Extended Properties would end after DRIVER.
    return QStringLiteral("Provider=MSDASQL;Extended Properties=") + vcl::db::InitString::quote(odbc);
}

} // namespace

TestDatabase::TestDatabase(Backend backend) : m_backend(backend)
{
    if (backend == Backend::SQLite)
        m_init = QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                 vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("test.db")));
    else if (backend == Backend::PostgreSQL)
        m_init = testsupport::postgresInitString();
    else
        m_init = odbcInitString();
    // Nothing has been made yet: the owner and the connection stay null, so available() answers
    // false and the destructor has nothing to undo.
    if (m_init.isEmpty())
        return;
    m_owner = vcl::make<vcl::Component>(nullptr);
    // Tests share the server, so each object gets a random schema name. The number is written in
    // base 16 (255 would give t_ff), and the leading letter lets the name stand unquoted in SQL.
    if (backend != Backend::SQLite)
        m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    m_connection = vcl::make<vcl::db::SqlConnection>(m_owner);
    m_connection->setConnectionString(m_init);
    m_connection->open();
    // The schema must exist before tests create tables, and the search path sends unqualified
    // names such as formats into it.
    if (!m_schema.isEmpty()) {
        exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        exec(QStringLiteral("SET search_path TO %1").arg(m_schema));
    }
}

QString TestDatabase::initString(const QString &extra) const
{
    return extra.isEmpty() ? m_init : m_init + u';' + extra;
}

vcl::db::SqlConnection *TestDatabase::connect(const QString &extra)
{
    auto *connection = vcl::make<vcl::db::SqlConnection>(m_owner);
    connection->setConnectionString(initString(extra));
    connection->open();
    // The search path belongs to a session, so each further connection has to set it again to see
    // the same tables.
    if (!m_schema.isEmpty())
        exec(connection, QStringLiteral("SET search_path TO %1").arg(m_schema));
    return connection;
}

void TestDatabase::exec(vcl::db::SqlConnection *connection, const QString &sql)
{
    QSqlQuery q(connection->database());
    // ADD_FAILURE marks the test as failed but lets it run on, so the statements after this one
    // still execute.
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

vcl::db::SqlQuery *TestDatabase::openTableOn(vcl::db::SqlConnection *connection, const QString &table)
{
    auto *q = vcl::make<vcl::db::SqlQuery>(m_owner);
    q->setConnection(connection);
    q->sql()->setText(QStringLiteral("select * from ") + vcl::db::quoteIdentifier(connection->database().driver(), table));
    q->open();
    return q;
}

TestDatabase::~TestDatabase()
{
    if (!m_owner)
        return;
    // The schema has to go while the connection is still open, so this comes before the owner is
    // freed. CASCADE takes the tables and functions in it along.
    if (!m_schema.isEmpty() && m_connection->connected())
        QSqlQuery(m_connection->database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    m_owner->free();
}

void TestDatabase::exec(const QString &sql) { exec(m_connection, sql); }

QVariant TestDatabase::scalar(const QString &sql)
{
    QSqlQuery q(m_connection->database());
    // A query that gives no row counts as a failure too. The caller then gets a null QVariant,
    // which toInt() turns into 0.
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return QVariant();
    }
    return q.value(0);
}

vcl::db::SqlQuery *TestDatabase::openQuery(const QString &sql)
{
    auto *q = vcl::make<vcl::db::SqlQuery>(m_owner);
    q->setConnection(m_connection);
    q->sql()->setText(sql);
    q->open();
    return q;
}

vcl::db::SqlQuery *TestDatabase::openTable(const QString &table)
{
    // Quoting keeps a name such as a.b one table name instead of table b in schema a.
    return openQuery(QStringLiteral("select * from ") + vcl::db::quoteIdentifier(m_connection->database().driver(), table));
}

// With the schema t_ff this gives "t_ff.", ready to be put before a table name.
QString TestDatabase::listPrefix() const { return m_schema.isEmpty() ? QString() : m_schema + u'.'; }

} // namespace dbtest

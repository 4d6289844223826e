// tests/platform/db/DbTestSupport.cpp
#include "tests/platform/db/DbTestSupport.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace dbtest {


TestDatabase::TestDatabase(Backend backend) : m_backend(backend)
{
    QString init;
    if (backend == Backend::SQLite) {
        init = QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
               vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("test.db")));
    } else {
        init = testsupport::postgresInitString();
        if (init.isEmpty())
            return;
    }
    m_owner = vcl::make<vcl::Component>(nullptr);
    m_connection = vcl::make<vcl::db::SqlConnection>(m_owner);
    m_connection->setConnectionString(init);
    m_connection->open();
    if (backend == Backend::PostgreSQL) {
        m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        exec(QStringLiteral("SET search_path TO %1").arg(m_schema));
    }
}

TestDatabase::~TestDatabase()
{
    if (!m_owner)
        return;
    if (!m_schema.isEmpty() && m_connection->connected())
        QSqlQuery(m_connection->database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    m_owner->free();
}

void TestDatabase::exec(const QString &sql)
{
    QSqlQuery q(m_connection->database());
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant TestDatabase::scalar(const QString &sql)
{
    QSqlQuery q(m_connection->database());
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
    return openQuery(QStringLiteral("select * from ") + vcl::db::quoteIdentifier(m_connection->database().driver(), table));
}

QString TestDatabase::listPrefix() const { return m_schema.isEmpty() ? QString() : m_schema + u'.'; }

} // namespace dbtest

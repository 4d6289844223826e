// tests/platform/db/ConnectionTest.cpp
// Connecting through a data link file, the table list, and opening tables whose names are awkward
// or hostile.
#include "platform/vcl/UdlFile.h"
#include "tests/platform/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vcl::db;
using dbtest::Backend;
using dbtest::TestDatabase;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE returns from this helper only: the test is marked as failed but its caller
    // carries on. It also needs a function that returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct FailureCase
{
    const char *name;
    const char *udl; // written as sql.udl unless null; "%1" is the folder
    // GoogleTest finds this friend through the argument's type and prints the case's name in place
    // of the struct's raw bytes.
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

// Each row breaks at a different stage: no link file, a link to a database that is not there, a
// port that does not answer, an unknown provider, and a link file with no connection string in it.
// SQLite by default creates a file it cannot find, so the second row also demands that opening
// refuses to do that. The third row carries a password so that the test can look for it in the
// message.
const FailureCase kFailures[] = {
    {"MissingDataLinkFile", nullptr},
    {"MissingDatabaseFile", "[oledb]\n; comment\nProvider=SQLite;Data Source=%1/gone.db\n"},
    {"UnreachableServer", "Provider=PostgreSQL;Data Source=127.0.0.1:1;Connect Timeout=5;User ID=u;Password=s3cret"},
    {"UnknownProvider", "Provider=Folio.OLEDB.9;Data Source=x"},
    {"NoConnectionString", "[oledb]\n; Everything after this line is an OLE DB initstring\n"},
};

class ConnectFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConnectFailure, IsOneDatabaseErrorAndLeavesTheConnectionClosed)
{
    QTemporaryDir folder;
    const QString udl = folder.filePath("sql.udl");
    // A null text leaves the link file unwritten, which is the first failure case. Only the row
    // with "%1" takes the folder in; arg leaves the other texts as they are and Qt prints a
    // warning.
    if (GetParam().udl)
        writeFile(udl, QString::fromUtf8(GetParam().udl).arg(folder.path()).toUtf8());
    auto *connection = vcl::make<SqlConnection>(nullptr);
    connection->setLoginPrompt(false);
    connection->setConnectionString("FILE NAME=" + udl);
    try {
        connection->open();
        // ADD_FAILURE lets the test go on to the check and the free below; FAIL would return at
        // once and leave the connection behind.
        ADD_FAILURE() << "connected";
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains("s3cret")) << e.what();
    }
    EXPECT_FALSE(connection->connected());
    connection->free();
}

INSTANTIATE_TEST_SUITE_P(Connection, ConnectFailure, ::testing::ValuesIn(kFailures),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Connection, AShortPasswordIsNotShownByItsMasking)
{
    // The driver's text names the server, not the password: a one-letter password must neither be
    // starred out wherever the letter occurs (which shows where it is) nor be shown.
    for (const char *password : {"e", "s3cretpassword"}) {
        auto *connection = vcl::make<SqlConnection>(nullptr);
        connection->setConnectionString(
            QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:1;Connect Timeout=5;User ID=u;Password=") +
            QLatin1String(password));
        try {
            connection->open();
            ADD_FAILURE() << "connected";
        } catch (const EDatabaseError &e) {
            EXPECT_FALSE(e.message().contains("****")) << e.what();
            // With the password "e" the driver's text cannot be shown, because that letter occurs
            // in ordinary words, so the whole message falls back to a fixed sentence. The long
            // password does not occur in the driver's text, which is therefore kept and still
            // names the server's address.
            if (QLatin1String(password) == QLatin1String("e"))
                EXPECT_EQ(e.message(), "Cannot connect to the database");
            else
                EXPECT_TRUE(e.message().contains("127.0.0.1")) << e.what();
        }
        connection->free();
    }
}

TEST(Connection, ReconnectingWithANewStringClosesTheOldConnectionAndItsQueries)
{
    TestDatabase first(Backend::SQLite);
    first.exec("CREATE TABLE a (id INTEGER)");
    SqlQuery *q = first.openTable("a");
    TestDatabase second(Backend::SQLite);
    second.exec("CREATE TABLE b (id INTEGER)");
    // A new connection string closes an open connection straight away, and the query opened
    // through it becomes inactive as well. Code that holds such a query has to open it again.
    first.connection()->setConnectionString(second.connection()->connectionString());
    EXPECT_FALSE(first.connection()->connected());
    EXPECT_FALSE(q->active());
    QStringList names;
    // The connection is closed at this point, so listing the tables opens it again, now with the
    // new string. That is why the answer is "b" from the second database and not "a".
    first.connection()->tableNames(names);
    EXPECT_EQ(names, QStringList{"b"});
}

class TableList : public ::testing::TestWithParam<Backend> {};

TEST_P(TableList, GivesTablesThenViewsEachSortedWithoutSystemTables)
{
    TestDatabase db(GetParam());
    // PostgreSQL cases need a running server and are skipped without one; the SQLite cases are not
    // meant to depend on it.
    if (!db.available())
        GTEST_SKIP() << "no PostgreSQL test server (FOLIONEX_TEST_PG)";
    const bool sqlite = GetParam() == Backend::SQLite;
    db.exec("CREATE TABLE zeta (id INTEGER)");
    db.exec(sqlite ? "CREATE TABLE Invoices (id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT)"
                   : "CREATE TABLE \"Invoices\" (id SERIAL PRIMARY KEY, note TEXT)");
    db.exec("CREATE TABLE \"order lines\" (id INTEGER)");
    db.exec("CREATE VIEW b_view AS SELECT id FROM zeta");
    db.exec("CREATE VIEW a_view AS SELECT id FROM zeta");
    if (sqlite) {
        db.exec("INSERT INTO Invoices (note) VALUES ('makes sqlite_sequence')");
        // ANALYZE makes SQLite store its statistics in further sqlite_ tables, which gives the
        // list more to leave out.
        db.exec("ANALYZE");
    }
    QStringList names;
    db.connection()->tableNames(names);
    QStringList ours;
    // Where the backend has a list prefix, only names that start with it belong to this test.
    // Cutting it off lets one expected list serve both backends; an empty prefix keeps every name
    // whole.
    for (const QString &n : names)
        if (db.listPrefix().isEmpty() || n.startsWith(db.listPrefix()))
            ours.append(n.mid(db.listPrefix().size()));
    // The views come after all the tables, even though "a_view" would sort before "zeta". They
    // were created as b_view, then a_view, so their order here comes from sorting and not from
    // creation.
    EXPECT_EQ(ours, (QStringList{"Invoices", "order lines", "zeta", "a_view", "b_view"}));
    // This goes through the full list and not the filtered one, so a system table without the
    // test's prefix is caught too.
    for (const QString &n : names)
        EXPECT_FALSE(n.startsWith("sqlite_") || n.startsWith("pg_") || n.contains("information_schema")) << n.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Connection, TableList, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         dbtest::backendName);

// Table names that a statement built by pasting would get wrong or be hijacked by.
struct NameCase
{
    const char *name;
    const char *table;
    friend void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }
};
// The names are stored raw, without any quoting. Those with a DROP statement aim at the victim
// table that the test creates first.
const NameCase kNames[] = {
    {"Blank", "order lines"},
    {"ReservedWord", "select"},
    {"Chinese", "报表 格式"},
    {"StatementAfterIt", "x; DROP TABLE victim; --"},
    {"LeadingQuote", "\"; DROP TABLE victim; --"},
    {"EmbeddedQuote", "a\"b"},
    {"Brackets", "[a]; DROP TABLE victim; --"},
    {"SingleQuote", "it's; DROP TABLE victim"},
};

// Combine pairs each name with each backend: 2 backends times 8 names make 16 cases.
class AwkwardTableName : public ::testing::TestWithParam<std::tuple<Backend, NameCase>> {};

TEST_P(AwkwardTableName, OpensThatTableAndRunsNothingElse)
{
    const auto [backend, c] = GetParam();
    TestDatabase db(backend);
    if (!db.available())
        GTEST_SKIP() << "no PostgreSQL test server (FOLIONEX_TEST_PG)";
    const QString table = QString::fromUtf8(c.table);
    // Quoting is done here only for the statements the test writes itself. tableNames and
    // openTable deal in the raw name, so openTable has to do its own quoting.
    const QString quoted = quoteIdentifier(db.connection()->database().driver(), table);
    db.exec("CREATE TABLE victim (id INTEGER)");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(20))").arg(quoted));
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (7, 'seven')").arg(quoted));

    QStringList names;
    db.connection()->tableNames(names);
    EXPECT_TRUE(names.contains(db.listPrefix() + table)) << names.join(", ").toStdString();
    SqlQuery *q = db.openTable(table);
    // An assertion that stops the test, because the lines below read and edit the current row.
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->fieldByName("name")->asString(), "seven");
    q->edit(); // the write-back names the same table
    q->fieldByName("name")->setValue(QStringLiteral("changed"));
    q->post();
    // Reading the value back with a statement of its own shows that post wrote to the table and
    // did not just change the query's copy of the row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM %1").arg(quoted)).toString(), "changed");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM victim").toInt(), 0) << "the victim table is still there";
}

INSTANTIATE_TEST_SUITE_P(Connection, AwkwardTableName,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(kNames)),
                         [](const auto &i) {
                             // The same case names occur for both backends, and GoogleTest
                             // requires unique names within a suite, so the backend goes in front,
                             // as in "SQLite_Blank".
                             return std::string(std::get<0>(i.param) == Backend::SQLite ? "SQLite_" : "PostgreSQL_") +
                                    std::get<1>(i.param).name;
                         });

TEST(Connection, AMissingTableFailsCleanlyWithTheDatabasesError)
{
    TestDatabase db(Backend::SQLite);
    EXPECT_THROW(db.openTable("no such table"), EDatabaseError);
}

struct QuoteCase
{
    const char *name;
    const char *identifier;
    const char *quoted;
    friend void PrintTo(const QuoteCase &c, std::ostream *os) { *os << c.name; }
};
// The rule is to double each quote inside the name and then put quotes around the whole: a"b
// becomes "a""b". A name that already has quotes is not recognised as quoted, so its quotes are
// doubled as well, and quoting twice gives a different name. A dot does not split the name either:
// a schema and a table have to be quoted separately.
const QuoteCase kQuotes[] = {
    {"Plain", "formats", "\"formats\""},
    {"Blank", "order lines", "\"order lines\""},
    {"EmbeddedQuote", "a\"b", "\"a\"\"b\""},
    {"LeadingQuote", "\"x", "\"\"\"x\""},
    {"QuotedAlready", "\"x\"", "\"\"\"x\"\"\""},
    {"Brackets", "[a]", "\"[a]\""},
    {"DotStaysInTheName", "a.b", "\"a.b\""},
};
class QuoteIdentifier : public ::testing::TestWithParam<QuoteCase> {};
TEST_P(QuoteIdentifier, GivesOneSqliteIdentifier)
{
    // Qt wants no QSqlDatabase object left on a connection when it is removed, so the inner block
    // ends the life of db before removeDatabase. The database is never opened, as quoting needs
    // only the driver.
    const QString connection = QStringLiteral("quote-test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        EXPECT_EQ(quoteIdentifier(db.driver(), QString::fromUtf8(GetParam().identifier)),
                  QString::fromUtf8(GetParam().quoted));
    }
    QSqlDatabase::removeDatabase(connection);
}
INSTANTIATE_TEST_SUITE_P(Connection, QuoteIdentifier, ::testing::ValuesIn(kQuotes),
                         [](const auto &i) { return std::string(i.param.name); });

struct SelectCase
{
    const char *name;
    const char *statement;
    QStringList parts;
    friend void PrintTo(const SelectCase &c, std::ostream *os) { *os << c.name; }
};
// Only a statement that selects everything from one table is taken apart, since with a WHERE or a
// column list it no longer stands for the whole table. An empty parts list therefore means that
// the parser must return false. In the quoted row the doubled quotes become single ones and the
// closing semicolon is dropped; in the schema row the dot between the quoted names separates two
// parts.
const SelectCase kSelects[] = {
    {"Plain", "select * from formats", {"formats"}},
    {"Quoted", "SELECT * FROM \"order \"\"lines\"\"\";", {"order \"lines\""}},
    {"SchemaQualified", "select * from \"sales\".\"Orders\"", {"sales", "Orders"}},
    {"Brackets", "select * from [order lines]", {"order lines"}},
    {"WithWhere", "select * from formats where id = 1", {}},
    {"Columns", "select id from formats", {}},
};
class SelectStarFrom : public ::testing::TestWithParam<SelectCase> {};
TEST_P(SelectStarFrom, NamesItsTable)
{
    QStringList parts;
    EXPECT_EQ(parseSelectStarFrom(QString::fromUtf8(GetParam().statement), parts), !GetParam().parts.isEmpty());
    EXPECT_EQ(parts.isEmpty() ? QStringList() : parts, GetParam().parts);
}
INSTANTIATE_TEST_SUITE_P(Connection, SelectStarFrom, ::testing::ValuesIn(kSelects),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- ".dsn" as text in a name -------------------------------------------------------------------

struct DsnTextCase
{
    const char *name;
    const char *init;     // "%1" is the folder
    const char *received; // what the driver manager received, its passwords starred; "%1" the folder, "%2" the driver
    const char *server;   // the server the driver was asked for; null: the driver is not reached
};

// Only a data source that names a .dsn file is a file DSN; ".dsn" in a server, a catalogue or a login
// is text, through a driver as through a data source name.
const DsnTextCase kDsnTexts[] = {
    {"ServerCatalogueAndLoginOfASqlServerLink",
     "Provider=SQLOLEDB.1;Data Source=db.dsnprod.invalid;Initial Catalog=a.dsn;User ID=ops.dsn;Password=Pa.dsn2024",
     "FILEDSN=;DRIVER={%2};SERVER=db.dsnprod.invalid;DATABASE=a.dsn;UID=ops.dsn;PWD=****", "db.dsnprod.invalid"},
    {"LoginThroughADataSourceName", "Provider=MSDASQL.1;Data Source=folionex-dsn;User ID=ops.dsn;Password=Pa.dsn2024",
     "DSN=folionex-dsn;UID=ops.dsn;PWD=****", "dsn-server.invalid"},
    // unixODBC reads no file DSN through the wide calls that QODBC makes ("Data source name not
    // found"): what counts here is that it is asked for the file, with the login.
    {"FileDsnNamedByTheDataSource", "Provider=MSDASQL.1;Data Source=%1/sales.dsn;User ID=ops.dsn;Password=Pa.dsn2024",
     "FILEDSN=%1/sales.dsn;UID=ops.dsn;PWD=****", nullptr},
    {"DataSourceNameAndLoginWithoutIt", "Data Source=folionex-dsn;User ID=rep;Password=s3cret",
     "DSN=folionex-dsn;UID=rep;PWD=****", "dsn-server.invalid"},
};

class DsnTextInAName : public ::testing::TestWithParam<DsnTextCase> {};

// The connection is made by a helper program in a process of its own, with an ODBC set-up written
// into a temporary folder. The test then compares two things: what the program printed, which
// names the server the driver tried, and the driver manager's trace, which holds the connection
// string as it arrived.
TEST_P(DsnTextInAName, ReachesTheDriverManagerAsText)
{
    const DsnTextCase &c = GetParam();
    const QString driver = testsupport::postgresOdbcDriver();
    if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "no ODBC driver manager with the PostgreSQL ODBC driver";
    QTemporaryDir folder;
    const QString dir = folder.path();
    // The driver manager's own set-up: a trace of what it receives, a data source name and a file
    // DSN, each on a server of its own.
    writeFile(dir + "/odbcinst.ini", QStringLiteral("[ODBC]\nTrace=Yes\nTraceFile=%1/trace.log\n").arg(dir).toUtf8());
    writeFile(dir + "/odbc.ini",
              QStringLiteral("[folionex-dsn]\nDriver=%1\nServername=dsn-server.invalid\n").arg(driver).toUtf8());
    writeFile(dir + "/sales.dsn", QStringLiteral("[ODBC]\nDriver=%1\nServername=file-dsn-server.invalid\n").arg(driver).toUtf8());
    writeFile(dir + "/sql.udl", QString::fromUtf8(c.init).replace("%1", dir).toUtf8());

    QProcess program;
    // The changed variables go only to the child process, so the tests' own environment stays as
    // it was.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ODBCSYSINI", dir);
    env.insert("ODBCINI", dir + "/odbc.ini");
    // This puts the PostgreSQL driver in the place of the SQL Server one, which is why the first
    // row expects that driver's name in DRIVER={%2}.
    env.insert("FOLIONEX_SQLSERVER_ODBC_DRIVER", driver);
    // Loading a driver leaks a buffer of the system's dlerror now and then; not this test's matter.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    program.setProcessEnvironment(env);
    program.start(testsupport::binDir() + "/odbc-connect", {dir + "/sql.udl"});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString said = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
    // Names under .invalid never resolve, so no row can really connect; the program is still
    // expected to end with 0 after a failed connection.
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    if (c.server) {
        // The quotes around the server make it match as a whole name and not as part of a longer
        // one.
        EXPECT_TRUE(said.contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.server)))) << said.toStdString();
    }

    QFile trace(dir + "/trace.log");
    // The trace file appears only once the driver manager has been called, so a missing file means
    // the program gave up earlier; its output is shown to tell why.
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly)) << "the driver manager was not reached: " << said.toStdString();
    const QString traced = QString::fromUtf8(trace.readAll());
    // The capture ends at the first closing bracket, so a received string containing one would be
    // cut short there.
    static const QRegularExpression received(QStringLiteral("Str In = \\[([^\\]]*)\\]"));
    // (The trace stars a password, not always one star for each of its characters.)
    static const QRegularExpression starred(QStringLiteral("PWD=\\*+"));
    QStringList strings;
    for (const QRegularExpressionMatch &m : received.globalMatch(traced))
        strings << m.captured(1).replace(starred, QStringLiteral("PWD=****"));
    // The whole list is compared with a single string, so a second attempt with a different
    // string, or a repeat of the same one, fails the test too.
    EXPECT_EQ(strings, QStringList{QString::fromUtf8(c.received).replace("%1", dir).replace("%2", driver)});
}

// There is no name function here, so GoogleTest numbers these cases from 0 in table order.
INSTANTIATE_TEST_SUITE_P(Connection, DsnTextInAName, ::testing::ValuesIn(kDsnTexts));

} // namespace

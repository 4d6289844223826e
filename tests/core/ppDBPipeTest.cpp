// tests/core/ppDBPipeTest.cpp
// The dataset pipeline over real databases (an SQLite file always; the test PostgreSQL server when
// ./test.sh started one): type mapping per driver, traversal and master/detail, events, locating a
// template row, blob and memo streams, inserting a missing row, refusing columns that cannot hold
// a template, writing exactly the located row, bookmarks, and the stored master reference.
#include "core/ppDBPipe.h"

#include "core/ppUtils.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/UdlFile.h"
#include "tests/support/TestSupport.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vcl::db::SqlQuery;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- test databases ------------------------------------------------------------------------------------

enum class Backend { SQLite, PostgreSQL };
// Doubles as the parameter part of test names, so it must stay within letters, digits and
// underscores, which is what GoogleTest accepts there.
std::string backendName(Backend b) { return b == Backend::SQLite ? "SQLite" : "PostgreSQL"; }
// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints a
// parameter, so a failure shows SQLite or PostgreSQL instead of a raw enum value.
void PrintTo(Backend aBackend, std::ostream *aStream) { *aStream << backendName(aBackend); }

/// An empty database for one test: an SQLite file in a temporary folder, or a schema of its own on
/// the test PostgreSQL server, dropped at the end. Everything made for the test is owned by form.
class TestDatabase
{
public:
    // Leaves form and connection null when there is no PostgreSQL server to use. available()
    // reports that state, and a test has to check it before calling exec() or query(), because
    // both go through connection.
    explicit TestDatabase(Backend aBackend) : backend(aBackend)
    {
        QString init;
        if (backend == Backend::SQLite) {
            // The folder path is quoted because it becomes one value inside a semicolon-separated
            // string.
            init = QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                   vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("test.db")));
        } else {
            init = testsupport::postgresInitString();
            if (init.isEmpty())
                return;
        }
        form = vcl::make<vcl::Component>();
        connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(init);
        connection->open();
        if (backend == Backend::PostgreSQL) {
            // A random 64-bit number in hexadecimal keeps runs that share one server apart. The
            // value 255 would give t_ff; the leading letter makes the name usable in SQL without
            // quotes.
            m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
            exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
            // The tests name their tables without a schema, so the search path has to point at the
            // new one. The setting belongs to the session, which is why everything in a test runs
            // over this one connection.
            exec(QStringLiteral("SET search_path TO %1").arg(m_schema));
        }
    }
    ~TestDatabase()
    {
        // Nothing was opened or created when the constructor returned early.
        if (!form)
            return;
        // The schema has to go while the connection is still open, so before form is freed.
        // CASCADE takes the test's tables with it. The query runs directly and not through exec(),
        // so a failed drop does not fail the test.
        if (!m_schema.isEmpty() && connection->connected())
            QSqlQuery(connection->database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        // Frees the connection, queries and pipelines together. The temporary folder is a member
        // and is removed after this body has run, when the database file is no longer held open.
        form->free();
    }
    bool available() const { return form != nullptr; }
    QString blobType() const { return backend == Backend::SQLite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"); }
    // Reports a failing statement as a non-fatal failure: the test goes on, and the SQL and driver
    // message appear in the output.
    void exec(const QString &sql)
    {
        QSqlQuery q(connection->database());
        if (!q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Reads the first column of the first row directly from the database, past the pipeline and
    // its dataset, so it shows what was really stored. A result without rows counts as a failure
    // too and gives an invalid value.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(connection->database());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return QVariant();
        }
        return q.value(0);
    }
    /// A closed query on sql.
    SqlQuery *query(const QString &sql)
    {
        auto *q = vcl::make<SqlQuery>(form);
        q->setConnection(connection);
        q->sql()->setText(sql);
        return q;
    }
    /// A pipeline named aName over a data source on aQuery.
    TppDBPipeline *pipeline(SqlQuery *aQuery, const QString &aName)
    {
        // Each pipeline gets a data source of its own, which a test reaches through DataSource()
        // to attach a grid, link a dataset or close the query.
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(aQuery);
        auto *p = vcl::make<TppDBPipeline>(form);
        p->setName(aName);
        p->SetDataSource(source);
        return p;
    }

    Backend backend;
    // Null means that no database is available; otherwise the owner of what the helpers create.
    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;

private:
    QTemporaryDir m_folder;
    QString m_schema;
};

/// Skips the test when its backend is not there.
#define REQUIRE_DATABASE(db)                                                                      \
    if (!(db).available())                                                                        \
    GTEST_SKIP() << "no PostgreSQL test server (FOLIONEX_TEST_PG is not set; ./test.sh starts one)"

class OnDatabase : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // Made here for each test and not shared, so no test sees the tables of another.
        db = std::make_unique<TestDatabase>(GetParam());
        // The macro returns from SetUp as skipped, and GoogleTest then does not run the test body,
        // so the bodies can use db without asking again.
        REQUIRE_DATABASE(*db);
    }
    // Destroyed with the fixture, after the test body, so pipelines and queries a test holds as
    // plain pointers stay valid to its end.
    std::unique_ptr<TestDatabase> db;
};

std::string paramName(const ::testing::TestParamInfo<Backend> &info) { return backendName(info.param); }

// Returns the bytes 0 to 255 in order. Zero, carriage return, line feed and the values above 127
// are all in it, so a path that stops at a zero, changes line ends or converts text cannot return
// it unchanged.
QByteArray allByteValues()
{
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    return bytes;
}

// Collects what the pipeline writes for a field; a field that does not exist leaves the result
// empty.
QByteArray streamOf(TppDataPipeline *aPipeline, const QString &aField)
{
    vcl::MemoryStream out;
    aPipeline->GetFieldAsStream(aField, out);
    return out.bytes();
}

// Only fills the field of the current record. The caller puts the dataset in edit or insert mode
// first and calls Post afterwards to store the value.
void writeStream(TppDataPipeline *aPipeline, const QString &aField, const QByteArray &aBytes)
{
    vcl::MemoryStream in(aBytes);
    // Standing at the end, the stream would yield no bytes to code that reads on from the current
    // position.
    in.setPosition(in.size()); // the pipeline copies the whole stream, wherever it stands
    aPipeline->SetFieldFromStream(aField, in);
}

// ---- type mapping ----------------------------------------------------------------------------------------

struct TypeCase
{
    // Used as the test's name, so it has to be unique in the table and free of spaces and
    // punctuation other than underscores.
    const char *name;
    Backend backend;
    // Pasted unchanged into CREATE TABLE, so it is written as the backend's own SQL spells it.
    const char *declared;
    TppDataType type;
    // The expected GetFieldSize(): the declared length for bounded character columns, 0 for the
    // other rows of the table.
    int size;
};
void PrintTo(const TypeCase &c, std::ostream *os) { *os << c.name; }

// The same pipeline type can come from differently named columns, and length decides between
// string and memo: VARCHAR(40) gives dtString with size 40, while unbounded TEXT gives dtMemo with
// size 0. NUMERIC(10,2) gives dtDouble with size 0, so its precision is not reported as a size.
// GUID and uuid are strings without a length.
const TypeCase kTypes[] = {
    {"SQLite_INTEGER", Backend::SQLite, "INTEGER", dtInteger, 0},
    {"SQLite_SMALLINT", Backend::SQLite, "SMALLINT", dtInteger, 0},
    {"SQLite_BIGINT", Backend::SQLite, "BIGINT", dtLongint, 0},
    {"SQLite_BOOLEAN", Backend::SQLite, "BOOLEAN", dtBoolean, 0},
    {"SQLite_REAL", Backend::SQLite, "REAL", dtDouble, 0},
    {"SQLite_DOUBLE", Backend::SQLite, "DOUBLE", dtDouble, 0},
    {"SQLite_NUMERIC", Backend::SQLite, "NUMERIC(10,2)", dtDouble, 0},
    {"SQLite_MONEY", Backend::SQLite, "MONEY", dtCurrency, 0},
    {"SQLite_DATE", Backend::SQLite, "DATE", dtDate, 0},
    {"SQLite_TIME", Backend::SQLite, "TIME", dtTime, 0},
    {"SQLite_DATETIME", Backend::SQLite, "DATETIME", dtDateTime, 0},
    {"SQLite_TIMESTAMP", Backend::SQLite, "TIMESTAMP", dtDateTime, 0},
    {"SQLite_VARCHAR", Backend::SQLite, "VARCHAR(40)", dtString, 40},
    {"SQLite_CHAR", Backend::SQLite, "CHAR(10)", dtString, 10},
    {"SQLite_TEXT", Backend::SQLite, "TEXT", dtMemo, 0},
    {"SQLite_CLOB", Backend::SQLite, "CLOB", dtMemo, 0},
    {"SQLite_BLOB", Backend::SQLite, "BLOB", dtBLOB, 0},
    {"SQLite_VARBINARY", Backend::SQLite, "VARBINARY(16)", dtBLOB, 0},
    {"SQLite_GUID", Backend::SQLite, "GUID", dtString, 0},
    {"PostgreSQL_integer", Backend::PostgreSQL, "integer", dtInteger, 0},
    {"PostgreSQL_smallint", Backend::PostgreSQL, "smallint", dtInteger, 0},
    {"PostgreSQL_bigint", Backend::PostgreSQL, "bigint", dtLongint, 0},
    {"PostgreSQL_boolean", Backend::PostgreSQL, "boolean", dtBoolean, 0},
    {"PostgreSQL_real", Backend::PostgreSQL, "real", dtDouble, 0},
    {"PostgreSQL_double", Backend::PostgreSQL, "double precision", dtDouble, 0},
    {"PostgreSQL_numeric", Backend::PostgreSQL, "numeric(10,2)", dtDouble, 0},
    {"PostgreSQL_money", Backend::PostgreSQL, "money", dtCurrency, 0},
    {"PostgreSQL_date", Backend::PostgreSQL, "date", dtDate, 0},
    {"PostgreSQL_time", Backend::PostgreSQL, "time", dtTime, 0},
    {"PostgreSQL_timestamp", Backend::PostgreSQL, "timestamp", dtDateTime, 0},
    {"PostgreSQL_varchar", Backend::PostgreSQL, "varchar(40)", dtString, 40},
    {"PostgreSQL_char", Backend::PostgreSQL, "char(5)", dtString, 5},
    {"PostgreSQL_text", Backend::PostgreSQL, "text", dtMemo, 0},
    {"PostgreSQL_json", Backend::PostgreSQL, "json", dtMemo, 0},
    {"PostgreSQL_bytea", Backend::PostgreSQL, "bytea", dtBLOB, 0},
    {"PostgreSQL_uuid", Backend::PostgreSQL, "uuid", dtString, 0},
};

class TypeMapping : public ::testing::TestWithParam<TypeCase> {};

// Creates a table whose second column has the declared type and asks for that type twice: by field
// name, and through the field object the pipeline made for the column.
TEST_P(TypeMapping, DeclaredColumnTypeGivesThePipelineType)
{
    const TypeCase &c = GetParam();
    TestDatabase db(c.backend);
    REQUIRE_DATABASE(db);
    db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, c %1)").arg(QString::fromLatin1(c.declared)));
    TppDBPipeline *p = db.pipeline(db.query("select * from t"), "ppData");
    // The pipeline opens its dataset to look at the column.
    EXPECT_EQ(p->GetFieldDataType("c"), c.type);
    EXPECT_EQ(p->GetFieldSize("c"), c.size);
    // Two fields are expected, id and c. The check is fatal because the next line takes the field
    // at index 1.
    ASSERT_EQ(p->GetFieldCount(), 2);
    EXPECT_EQ(p->GetField(1)->DataType(), c.type);
}

INSTANTIATE_TEST_SUITE_P(DBPipe, TypeMapping, ::testing::ValuesIn(kTypes),
                         [](const auto &i) { return std::string(i.param.name); });

struct FieldTypeCase
{
    const char *name;
    vcl::db::FieldType fieldType;
    TppDataType type;
};
void PrintTo(const FieldTypeCase &c, std::ostream *os) { *os << c.name; }

// Platform types that the SQLite and PostgreSQL drivers do not produce (ODBC and other datasets).
const FieldTypeCase kFieldTypes[] = {
    {"Bytes", vcl::db::ftBytes, dtBLOB},           {"VarBytes", vcl::db::ftVarBytes, dtBLOB},
    {"FmtMemo", vcl::db::ftFmtMemo, dtBLOB},       {"Graphic", vcl::db::ftGraphic, dtGraphic},
    {"Word", vcl::db::ftWord, dtLongint},          {"AutoInc", vcl::db::ftAutoInc, dtLongint},
    {"WideString", vcl::db::ftWideString, dtString}, {"OraClob", vcl::db::ftOraClob, dtString},
    {"OraBlob", vcl::db::ftOraBlob, dtBLOB},       {"Unknown", vcl::db::ftUnknown, dtString},
};

class FieldTypeConversion : public ::testing::TestWithParam<FieldTypeCase> {};

// Calls the static conversion directly, so no database is needed. Neighbouring types may part
// ways: ftOraBlob becomes dtBLOB but ftOraClob becomes dtString, and ftUnknown falls back to
// dtString.
TEST_P(FieldTypeConversion, FollowsTheConversionTable)
{
    EXPECT_EQ(TppDBPipeline::ConvertFieldType(GetParam().fieldType), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(DBPipe, FieldTypeConversion, ::testing::ValuesIn(kFieldTypes),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- traversal -----------------------------------------------------------------------------------------

struct DbRangeCase
{
    const char *name;
    TppRangeBeginType begin;
    TppRangeEndType end;
    // Has a meaning for reCount alone; the other cases pass 0.
    int count;
    // The names in the order of the visit, which for LastToFirst is the reverse of the query's
    // order.
    QStringList expected;
};
void PrintTo(const DbRangeCase &c, std::ostream *os) { *os << c.name; }

// The expected lists assume the rows a, b, c, d with b as the current record. FirstToCurrent
// therefore ends after b and gives a, b, while CurrentToLast starts there and gives b, c, d.
const DbRangeCase kDbRanges[] = {
    {"FirstToLast", rbFirstRecord, reLastRecord, 0, {"a", "b", "c", "d"}},
    {"FirstForTwo", rbFirstRecord, reCount, 2, {"a", "b"}},
    {"LastToFirst", rbLastRecord, reFirstRecord, 0, {"d", "c", "b", "a"}},
    {"CurrentToLast", rbCurrentRecord, reLastRecord, 0, {"b", "c", "d"}},
    {"FirstToCurrent", rbFirstRecord, reCurrentRecord, 0, {"a", "b"}},
    {"CurrentOnly", rbCurrentRecord, reCurrentRecord, 0, {"b"}},
};

class DbTraversal : public ::testing::TestWithParam<std::tuple<Backend, DbRangeCase>> {};

// Walks the pipeline as a report does and collects one field. LastRecord() turns true when Next()
// is asked to go beyond the end of the range, not on reaching its last row, so the value is read
// before moving. For a range of a and b: read a, move, read b, move, stop with both.
QStringList traverse(TppDataPipeline *p, const QString &aField)
{
    QStringList seen;
    p->First();
    // An empty range has no row to read, so it must be left before the loop, which reads first and
    // tests afterwards.
    if (p->NoRecords())
        return seen;
    // Keeps a range that never ends from hanging the test run. Up to 100 rows pass; a longer range
    // would be reported as endless.
    for (int guard = 0; guard < 100; ++guard) {
        seen << p->GetFieldAsString(aField);
        p->Next();
        if (p->LastRecord())
            return seen;
    }
    ADD_FAILURE() << "the traversal did not end";
    return seen;
}

// Range, bookmark and PrepareTraversal are all in place before traverse() calls First(), which is
// where the range takes effect.
TEST_P(DbTraversal, VisitsTheRange)
{
    const auto &[backend, c] = GetParam();
    TestDatabase db(backend);
    REQUIRE_DATABASE(db);
    db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(10))");
    db.exec("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')");
    // The ranges speak of first and last, so the order has to be fixed by the query and not left
    // to the database.
    SqlQuery *q = db.query("select * from t order by id");
    TppDBPipeline *p = db.pipeline(q, "ppData");
    p->SetRangeBegin(c.begin);
    p->SetRangeEnd(c.end);
    p->SetRangeEndCount(c.count);
    p->Open();
    // The report starts on the row the grid shows: b.
    q->next();
    // Taken while the dataset stands on b. The ranges that begin or end at the current record
    // refer to this bookmark, since the dataset itself moves during the traversal.
    p->SetCurrentRecordBookmark(p->GetBookmark());
    p->PrepareTraversal({p});
    EXPECT_EQ(traverse(p, "name"), c.expected);
}

// Combines both backends with the six ranges into twelve tests, named like SQLite_FirstToLast.
INSTANTIATE_TEST_SUITE_P(DBPipe, DbTraversal,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(kDbRanges)),
                         [](const auto &i) {
                             return backendName(std::get<0>(i.param)) + "_" + std::get<1>(i.param).name;
                         });

TEST_P(OnDatabase, DetailFollowsItsMasterThroughAFieldLink)
{
    db->exec("CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec("INSERT INTO customer VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy')");
    db->exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, custId INTEGER, item VARCHAR(20))");
    db->exec("INSERT INTO orders VALUES (10, 3, 'pen'), (11, 1, 'ink'), (12, 3, 'cup'), (13, 1, 'map')");
    TppDBPipeline *master = db->pipeline(db->query("select * from customer order by id"), "ppCustomer");
    // Sorting by custId first brings the orders of one customer together: 11 and 13 for Ann, then
    // 10 and 12 for Cy. Sorting by id within them fixes the expected item order.
    TppDBPipeline *detail = db->pipeline(db->query("select * from orders order by custId, id"), "ppOrders");
    detail->SetMasterDataPipeline(master);
    auto *link = vcl::make<TppMasterFieldLink>(db->form);
    link->SetMasterFieldName("id");
    link->SetDetailFieldName("custId");
    // The link becomes part of the detail through its parent; the form is merely its owner.
    link->SetParent(detail);
    master->Open();
    detail->Open();
    // Both pipelines get the same full list, so each can find its partner in it.
    const QList<TppDataPipeline *> all = {master, detail};
    master->PrepareTraversal(all);
    detail->PrepareTraversal(all);

    // Bo has no orders: with the detail skipping when empty, the master passes over him.
    QStringList printed;
    master->First();
    // The detail is traversed anew for each master row, and it has to yield that customer's orders
    // alone. The guard bounds the loop should the master fail to end.
    for (int guard = 0; guard < 10 && !master->NoRecords(); ++guard) {
        printed << master->GetFieldAsString("name") + ":" + traverse(detail, "item").join(u',');
        master->Next();
        if (master->LastRecord())
            break;
    }
    EXPECT_EQ(printed, QStringList({"Ann:ink,map", "Cy:pen,cup"}));
}

// The link compares keys by its own rule while the rows arrive in the order of the database, and
// the two must agree. Folded to lower case, a_ sorts before ab because the underscore is 0x5F and
// b is 0x62. Folded to upper case it would sort after AB, since B is 0x42, and the comparison
// would contradict the query's order.
TEST(DbLinkCollation, AsciiCaseInsensitiveLinksFollowSqliteNocaseOrder)
{
    TestDatabase db(Backend::SQLite);
    db.exec("CREATE TABLE k (id INTEGER PRIMARY KEY, code VARCHAR(10))");
    db.exec("CREATE TABLE d (id INTEGER PRIMARY KEY, code VARCHAR(10), item VARCHAR(10))");
    // '_' lies between the upper- and lower-case letters: only a lower-case fold sorts it as NOCASE does.
    const QStringList codes = {"AB", "a_", "Ab_", "ab[", "B", "b_"};
    int id = 0;
    for (const QString &code : codes) {
        // The number is raised here and reused by the two detail rows below. For AB it gives key 1
        // with the details 10 (ab, x10) and 11 (AB, y11), so both spellings have to match the one
        // key.
        db.exec(QStringLiteral("INSERT INTO k VALUES (%1, '%2')").arg(++id).arg(code));
        db.exec(QStringLiteral("INSERT INTO d VALUES (%1, '%2', 'x%1')").arg(id * 10).arg(code.toLower()));
        db.exec(QStringLiteral("INSERT INTO d VALUES (%1, '%2', 'y%1')").arg(id * 10 + 1).arg(code.toUpper()));
    }
    TppDBPipeline *master = db.pipeline(db.query("select * from k order by code collate nocase"), "ppKeys");
    TppDBPipeline *detail = db.pipeline(db.query("select * from d order by code collate nocase, id"), "ppItems");
    // With skipping on, the master would pass over a key whose details were not found and the
    // mismatch would stay hidden. Switched off, such a key shows up as an empty list.
    detail->SetSkipWhenNoRecords(false);
    detail->SetMasterDataPipeline(master);
    auto *link = vcl::make<TppMasterFieldLink>(db.form);
    link->SetMasterFieldName("code");
    link->SetDetailFieldName("code");
    // Has to fit the nocase order in both queries; changing one side means changing the other.
    link->SetCollationType(ctASCII);
    link->SetParent(detail);
    master->Open();
    detail->Open();
    master->PrepareTraversal({master, detail});
    detail->PrepareTraversal({master, detail});
    // The check inside the loop sees just the keys that were visited. The total also catches a key
    // left out: six keys with two details each make 12.
    int found = 0;
    master->First();
    for (int guard = 0; guard < 20 && !master->NoRecords(); ++guard) {
        const QStringList items = traverse(detail, "item");
        EXPECT_EQ(items.size(), 2) << master->GetFieldAsString("code").toStdString();
        found += int(items.size());
        master->Next();
        if (master->LastRecord())
            break;
    }
    EXPECT_EQ(found, 2 * int(codes.size()));
}

// Compares two kinds of master. detail gets its master from the link between the datasets when the
// traversal is prepared, other has it set explicitly, and the explicit one alone belongs in the
// stored form.
TEST_P(OnDatabase, DatasetMasterDetailBecomesPipelineMasterWithoutBeingStored)
{
    db->exec("CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, custId INTEGER)");
    SqlQuery *customers = db->query("select * from customer");
    TppDBPipeline *master = db->pipeline(customers, "ppCustomer");
    SqlQuery *orders = db->query("select * from orders");
    // Links the datasets only; the detail pipeline itself is told nothing about a master.
    orders->setDataSource(master->DataSource());
    TppDBPipeline *detail = db->pipeline(orders, "ppOrders");
    TppDBPipeline *other = db->pipeline(db->query("select * from orders"), "ppOther");
    other->SetMasterDataPipeline(master);
    const QList<TppDataPipeline *> all = {master, detail, other};
    master->PrepareTraversal(all);
    EXPECT_EQ(detail->MasterDataPipeline(), master);
    EXPECT_TRUE(master->DetailPipelines().contains(detail));
    // Both tables are empty at this point, and the check still has to come out true.
    EXPECT_TRUE(master->CheckDetailRecords());

    // Writes one pipeline with the form as root and returns the raw stream. Property names stand
    // in it as plain characters, so a search through the bytes shows whether a property was
    // stored.
    auto written = [&](TppDBPipeline *p) {
        vcl::MemoryStream s;
        vcl::Writer w(s);
        w.setRoot(db->form);
        w.writeComponent(p);
        return s.bytes();
    };
    // MasterDataPipeline is also the beginning of MasterDataPipelineName, so its absence here
    // rules out both properties.
    EXPECT_FALSE(written(detail).contains("MasterDataPipeline")) << "the user never set this master";
    EXPECT_TRUE(written(other).contains("MasterDataPipeline"));
    EXPECT_TRUE(written(other).contains("MasterDataPipelineName"));
}

// ---- events --------------------------------------------------------------------------------------------

class EventLog
{
public:
    // Subscribes a listener to one pipeline and records the event numbers as they arrive. Events
    // opened or closed before the log is made are not in it, so its place in a test decides what
    // is seen.
    EventLog(vcl::Component *aOwner, TppDataPipeline *aPipeline)
    {
        auto *listener = vcl::make<TppCommunicator>(aOwner);
        // Events outside this set are not recorded; a test that expects another number has to add
        // it here.
        for (int id : {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 73})
            listener->EventSet().set(size_t(id));
        listener->OnEventNotify = [this, aPipeline](TppCommunicator *, TppCommunicator *sender, int id, TraParamList *) {
            // Keeps out anything the listener may hear from another sender.
            if (sender == aPipeline)
                ids << id;
        };
        aPipeline->AddEventNotify(listener);
    }
    // In order of arrival, repeats included; a test clears it between two phases.
    QList<int> ids;
};

// Pins the exact event sequence of one open and one close. With SetCloseDataSource(true), Close()
// also closes the dataset, and the dataset's own notification must not make the pipeline announce
// its closing again.
TEST_P(OnDatabase, OpeningAndClosingAnnounceThemselves)
{
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    db->exec("INSERT INTO t VALUES (1), (2)");
    SqlQuery *q = db->query("select * from t");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    p->SetCloseDataSource(true);
    EventLog log(db->form, p);

    p->Open();
    EXPECT_TRUE(q->active());
    EXPECT_EQ(log.ids, QList<int>({41, 36, 41, 46})) << "data change, active, the dataset's first row, open";
    // The flag set is compared as a whole: after opening on two rows the pipeline stands on the
    // first record and nothing else is flagged.
    EXPECT_EQ(p->PositionFlags(), TppPositionFlags({TppPositionFlag::FirstRecord}));
    log.ids.clear();
    p->Close();
    EXPECT_FALSE(q->active());
    EXPECT_EQ(log.ids, QList<int>({73, 41, 36, 41, 47})) << "one close, not a second one from the data link";
    EXPECT_TRUE(p->PositionFlags().isEmpty());
}

// Here the dataset is closed directly and the pipeline has to follow through its data link, with a
// single 47 as when it is closed itself.
TEST_P(OnDatabase, ADatasetClosedFromOutsideClosesThePipeline)
{
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    SqlQuery *q = db->query("select * from t");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    p->Open();
    // Made after Open(), so the log holds the events of the closing alone.
    EventLog log(db->form, p);
    q->close();
    // Both presence checks are fatal because indexOf() gives -1 for a missing event: without 73 in
    // the log, the order check below would compare -1 with the place of 47 and pass.
    ASSERT_TRUE(log.ids.contains(73));
    ASSERT_TRUE(log.ids.contains(47));
    EXPECT_LT(log.ids.indexOf(73), log.ids.indexOf(47));
    EXPECT_EQ(log.ids.last(), 36);
    EXPECT_EQ(log.ids.count(47), 1);
}

// Building the query and the pipeline runs no SQL, so the missing table is noticed in Open(), and
// the caller has to get an exception and not an empty pipeline.
TEST_P(OnDatabase, OpeningAFailingQueryRaisesTheDataError)
{
    SqlQuery *q = db->query("select * from no_such_table");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    EXPECT_THROW(p->Open(), EDataError);
}

// ---- locating a template row ----------------------------------------------------------------------------

/// A control showing the dataset: it hears every change of the current row.
class TestGridLink : public vcl::db::DataLink
{
public:
    // Counts notifications, not rows; the test asks merely whether there were any.
    int changes = 0;

protected:
    void dataSetChanged() override { ++changes; }
};

// Rows 2 and 3 are equal when case is ignored, so the lower id shows that the first match wins.
// The missing value and the missing column both give false without an exception.
TEST_P(OnDatabase, LocateFindsTheFirstRowIgnoringCaseAndTheGridFollows)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec("INSERT INTO formats VALUES (1, 'alpha'), (2, 'Monthly'), (3, 'MONTHLY'), (4, 'monthly sum')");
    SqlQuery *q = db->query("select * from formats order by id");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    TestGridLink grid;
    grid.setDataSource(p->DataSource());
    // Locate opens the dataset itself.
    ASSERT_TRUE(p->Locate("name", QStringLiteral("monthly"), {vcl::db::loCaseInsensitive}));
    EXPECT_EQ(q->fieldByName("id")->asInteger(), 2);
    EXPECT_GT(grid.changes, 0);
    // Moves to row 4, behind both matches. A search going on from the current row would find
    // nothing; starting at the top it returns to row 2. The column name is in capitals this time,
    // so its case must not matter either.
    q->last();
    ASSERT_TRUE(p->Locate("NAME", QStringLiteral("MONTHLY"), {vcl::db::loCaseInsensitive}));
    EXPECT_EQ(q->fieldByName("id")->asInteger(), 2) << "from the first row, whatever the current one";
    EXPECT_FALSE(p->Locate("name", QStringLiteral("weekly"), {vcl::db::loCaseInsensitive}));
    EXPECT_FALSE(p->Locate("missing", QStringLiteral("x"), {vcl::db::loCaseInsensitive}));
    // The link is a local object while the data source lives on until the fixture goes, so it is
    // detached before it is destroyed.
    grid.setDataSource(nullptr);
}

// The name asked for begins with the complete 20-character name of row 1. If Locate cut it to the
// column's length before comparing, it would match that row, and a save would then overwrite
// another template.
TEST_P(OnDatabase, ANameLongerThanTheColumnNeverFindsAnotherTemplatesRow)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT)");
    const QString other = QStringLiteral("华东地区二〇二四年第一季度销售统计汇总表"); // 20 characters
    const QString asked = other + QStringLiteral("（含退货与折让明细）");                 // 30 characters
    db->exec(QStringLiteral("INSERT INTO formats VALUES (1, '%1', 'other template')").arg(other));
    TppDBPipeline *p = db->pipeline(db->query("select * from formats"), "ppData");
    EXPECT_FALSE(p->Locate("name", asked, {vcl::db::loCaseInsensitive}));
    EXPECT_TRUE(p->Locate("name", other, {vcl::db::loCaseInsensitive}));
    // SQLite does not enforce the length of VARCHAR(20), while PostgreSQL refuses a 30-character
    // value, so the second half makes sense for SQLite alone.
    if (GetParam() == Backend::SQLite) {
        // SQLite keeps the whole name, and the row holding it is found.
        db->exec(QStringLiteral("INSERT INTO formats VALUES (2, '%1', 'long')").arg(asked));
        // The dataset was opened by the first Locate, before the long name was inserted. Pipeline
        // and dataset are both closed so that the next Locate runs the query again and can see row
        // 2.
        p->Close();
        p->DataSource()->dataSet()->close();
        ASSERT_TRUE(p->Locate("name", asked, {vcl::db::loCaseInsensitive}));
        EXPECT_EQ(p->GetFieldAsString("id"), "2");
    }
}

// ---- streams -----------------------------------------------------------------------------------------------

TEST_P(OnDatabase, BlobColumnKeepsEveryByteValue)
{
    db->exec(QStringLiteral("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body %1)").arg(db->blobType()));
    db->exec("INSERT INTO formats (id, name) VALUES (1, 'a')");
    SqlQuery *q = db->query("select * from formats");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    p->Open();
    EXPECT_EQ(p->GetFieldDataType("body"), dtBLOB);
    p->Edit();
    writeStream(p, "body", allByteValues());
    p->Post();
    // Throws away the rows held in memory, so the comparison below reads what the database stored
    // and not the value just edited.
    q->close();
    p->Open();
    EXPECT_EQ(streamOf(p, "body"), allByteValues());
}

// A memo column holds Unicode text while the stream carries bytes of the current ANSI code page,
// so saving decodes and loading encodes. The test checks both sides: the text in the database and
// the bytes that come back.
TEST_P(OnDatabase, MemoColumnKeepsTheTemplatesCodePageBytes)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT)");
    db->exec("INSERT INTO formats (id, name) VALUES (1, 'a')");
    QByteArray bytes;
    // Starts at 1 because a PostgreSQL text column cannot hold a zero character.
    for (int i = 1; i < 128; ++i)
        bytes += char(i);
    const QString text = QStringLiteral("object ppReport1: TppReport\r\n  Caption = '客户月度销售报表'\r\nend\r\n");
    bytes += vcl::AnsiCodec::current().encode(text);
    SqlQuery *q = db->query("select * from formats");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    p->Open();
    EXPECT_EQ(p->GetFieldDataType("body"), dtMemo);
    p->Edit();
    writeStream(p, "body", bytes);
    p->Post();
    // Compares decoded text, which fails if the code page bytes were stored as they are.
    EXPECT_TRUE(db->scalar("select body from formats").toString().endsWith(text)) << "the database holds the text";
    q->close();
    p->Open();
    EXPECT_EQ(streamOf(p, "body"), bytes);
}

// The stream of a string column ends in a zero byte, unlike that of a memo. A missing column gives
// no bytes at all, not even the zero.
TEST_P(OnDatabase, AStringColumnReadsAsTextAndOneZeroByte)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec(QStringLiteral("INSERT INTO formats VALUES (1, '月报')"));
    TppDBPipeline *p = db->pipeline(db->query("select * from formats"), "ppData");
    p->Open();
    EXPECT_EQ(streamOf(p, "name"), vcl::AnsiCodec::current().encode(QStringLiteral("月报")) + QByteArray(1, '\0'));
    EXPECT_EQ(streamOf(p, "missing"), QByteArray());
}

// Runs the same save twice. The first finds no row and inserts one, the second finds that row and
// updates it, so the count goes from 1 to 2 and stays there.
TEST_P(OnDatabase, SavingInsertsAMissingRowThenUpdatesIt)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'other', 'x')");
    TppDBPipeline *p = db->pipeline(db->query("select * from formats"), "ppData");
    // Either branch leaves the dataset ready for writing, and the body and Post are then common to
    // both.
    auto save = [&](const QByteArray &bytes) {
        if (p->Locate("name", QStringLiteral("月报"), {vcl::db::loCaseInsensitive})) {
            p->Edit();
        } else {
            p->Insert();
            // The key is set by hand, as an INTEGER PRIMARY KEY gets no automatic value in
            // PostgreSQL. It also guards the second save: inserting again would collide with id 2.
            p->SetFieldValue("id", 2);
            p->SetFieldValue("name", QStringLiteral("月报"));
        }
        writeStream(p, "body", bytes);
        p->Post();
    };
    save("first");
    EXPECT_EQ(db->scalar("select count(*) from formats").toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select body from formats where name = '月报'")).toString(), "first");
    save("second");
    EXPECT_EQ(db->scalar("select count(*) from formats").toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select body from formats where name = '月报'")).toString(), "second");
    // The row that was there before keeps its body through both saves.
    EXPECT_EQ(db->scalar("select body from formats where id = 1").toString(), "x");
}

// Tests the refusal at two points: CheckTemplateField, which asks before anything is written, and
// the write itself. Memo and blob columns pass silently; the integer, string and missing columns
// raise ETemplateSaveError.
TEST_P(OnDatabase, AColumnThatCannotHoldATemplateIsRefused)
{
    db->exec(QStringLiteral("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT, pic %1)")
                 .arg(db->blobType()));
    db->exec("INSERT INTO formats VALUES (1, 'a', 'kept', NULL)");
    TppDBPipeline *p = db->pipeline(db->query("select * from formats"), "ppData");
    p->Open();
    p->CheckTemplateField("body");
    p->CheckTemplateField("pic");
    for (const char *column : {"id", "name", "missing"}) {
        try {
            p->CheckTemplateField(column);
            ADD_FAILURE() << column << " passed";
        } catch (const ETemplateSaveError &e) {
            // Compared with the loaded string and not with literal text, so a change of wording
            // does not break the test.
            EXPECT_EQ(e.message(), ppLoadStr(53));
        }
    }
    // The dataset has to be in edit mode, so that the writes below are refused because of the
    // column and not because of the state.
    p->Edit();
    // Written nowhere: never a quiet success.
    try {
        writeStream(p, "name", "template");
        ADD_FAILURE() << "a string column took a template";
    } catch (const ETemplateSaveError &e) {
        EXPECT_EQ(e.message(), ppLoadStr(53));
    }
    // In a write, a missing column raises EDataError, whereas CheckTemplateField reports the same
    // column with ETemplateSaveError.
    EXPECT_THROW(writeStream(p, "missing", "template"), EDataError);
    EXPECT_THROW(p->SetFieldValue("missing", 1), EDataError);
    // Gives up the edit without posting; the two values read from the database then show that none
    // of the refused writes got through.
    p->DataSource()->dataSet()->cancel();
    EXPECT_EQ(db->scalar("select name from formats").toString(), "a");
    EXPECT_EQ(db->scalar("select body from formats").toString(), "kept");
}

// The located row is the middle one of three, so a write that slipped to either neighbour or
// touched the whole table would show.
TEST_P(OnDatabase, AWriteTouchesExactlyTheLocatedRow)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'a', 'one'), (2, 'b', 'two'), (3, 'c', 'three')");
    TppDBPipeline *p = db->pipeline(db->query("select * from formats"), "ppData");
    ASSERT_TRUE(p->Locate("name", QStringLiteral("B"), {vcl::db::loCaseInsensitive}));
    p->Edit();
    writeStream(p, "body", "new");
    p->Post();
    EXPECT_EQ(db->scalar("select body from formats where id = 1").toString(), "one");
    EXPECT_EQ(db->scalar("select body from formats where id = 2").toString(), "new");
    EXPECT_EQ(db->scalar("select body from formats where id = 3").toString(), "three");
}

// Covers both outcomes of naming a row by its values. The rows named a differ in their body, so
// one of them can be updated. The rows named b are identical, so an update would hit two rows, and
// Post has to throw.
TEST_P(OnDatabase, AWriteLandsOnTheLocatedRowOrIsRefused)
{
    // Without a primary key the row is named by all its values, its template included: two
    // templates of one name are told apart by their bodies, and only truly equal rows are not.
    db->exec("CREATE TABLE formats (name VARCHAR(20), body TEXT)");
    db->exec("INSERT INTO formats VALUES ('a', 'first'), ('a', 'second'), ('b', 'same'), ('b', 'same')");
    TppDBPipeline *p = db->pipeline(db->query("select * from formats"), "ppData");
    ASSERT_TRUE(p->Locate("name", QStringLiteral("a"), {vcl::db::loCaseInsensitive}));
    p->Edit();
    writeStream(p, "body", "overwritten");
    p->Post();
    // Exactly one row was changed, and the check after it shows that the other row of the same
    // name was spared.
    EXPECT_EQ(db->scalar("select count(*) from formats where body = 'overwritten'").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from formats where body = 'second'").toInt(), 1);

    ASSERT_TRUE(p->Locate("name", QStringLiteral("b"), {vcl::db::loCaseInsensitive}));
    p->Edit();
    writeStream(p, "body", "overwritten");
    EXPECT_THROW(p->Post(), vcl::db::EDatabaseError);
    // After the refusal the counts are as before: one overwritten body from the first save, both
    // equal rows still there, and four rows in total, so nothing was updated, added or removed.
    EXPECT_EQ(db->scalar("select count(*) from formats where body = 'overwritten'").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from formats where body = 'same'").toInt(), 2);
    EXPECT_EQ(db->scalar("select count(*) from formats").toInt(), 4);
}

// Row 2 is changed behind the dataset's back after it was opened. Its new body can only appear if
// Post makes the dataset read its rows again; without that, the old value two would still be
// shown.
TEST_P(OnDatabase, RefreshAfterPostReadsTheDatasetAgain)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'a', 'one'), (2, 'b', 'two')");
    SqlQuery *q = db->query("select * from formats order by id");
    q->setTableName("formats");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    p->SetRefreshAfterPost(true);
    ASSERT_TRUE(p->Locate("name", QStringLiteral("a"), {}));
    db->exec("UPDATE formats SET body = 'changed elsewhere' WHERE id = 2");
    p->Edit();
    writeStream(p, "body", "saved");
    p->Post();
    EXPECT_EQ(p->GetFieldAsString("name"), "a") << "the row stays current";
    // Moves the dataset itself; the pipeline reads from whatever row the dataset stands on.
    q->next();
    EXPECT_EQ(p->GetFieldAsString("body"), "changed elsewhere");
}

// ---- values and bookmarks ---------------------------------------------------------------------------

TEST_P(OnDatabase, ValuesComeAsTheirTypesAndAnEmptyDatasetGivesNull)
{
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, flag BOOLEAN, price REAL, day DATE, note TEXT, pic " + db->blobType() + ")");
    db->exec("INSERT INTO t VALUES (7, TRUE, 2.5, '1995-03-04', '备注', NULL)");
    TppDBPipeline *p = db->pipeline(db->query("select * from t"), "ppData");
    p->Open();
    EXPECT_EQ(p->GetFieldValue("id"), QVariant(qlonglong(7)));
    EXPECT_EQ(p->GetFieldValue("flag"), QVariant(true));
    EXPECT_EQ(p->GetFieldValue("price"), QVariant(2.5));
    // A date column gives a date with time, set to midnight.
    EXPECT_EQ(p->GetFieldValue("day"), QVariant(QDateTime(QDate(1995, 3, 4), QTime(0, 0))));
    EXPECT_EQ(p->GetFieldValue("note"), QVariant(QStringLiteral("备注")));
    EXPECT_EQ(p->GetFieldValue("NoTe"), QVariant(QStringLiteral("备注"))) << "names ignore case";
    // One letter less and one letter more than note: a field name has to match in full, not by its
    // beginning.
    EXPECT_FALSE(p->GetFieldValue("not").isValid());
    EXPECT_FALSE(p->GetFieldValue("notes").isValid());
    EXPECT_FALSE(p->GetFieldValue("pic").isValid());
    EXPECT_FALSE(p->GetFieldValue("missing").isValid());
    EXPECT_TRUE(p->GetFieldIsNull("missing"));

    db->exec("DELETE FROM t");
    // Closing the dataset too makes the next Open run the query again and find the table empty.
    p->Close();
    p->DataSource()->dataSet()->close();
    p->Open();
    EXPECT_TRUE(p->NoRecords());
    for (const char *field : {"id", "flag", "price", "day", "note"})
        EXPECT_FALSE(p->GetFieldValue(field).isValid()) << field;
    // Without a row, GetFieldValues gives 0 for the integer column, where GetFieldValue gives an
    // invalid value.
    EXPECT_EQ(p->GetFieldValues("id"), QVariant(0));
}

// A valid bookmark leads straight to its row. For one whose row is gone, the pipeline goes to the
// first record and repeats as many steps as its own traversal had taken.
TEST_P(OnDatabase, GotoBookmarkFallsBackToTheTraversalCount)
{
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    db->exec("INSERT INTO t VALUES (1), (2), (3), (4), (5), (6), (7), (8)");
    SqlQuery *q = db->query("select * from t order by id");
    q->setTableName("t");
    TppDBPipeline *p = db->pipeline(q, "ppData");
    p->Open();
    p->First();
    // First() and five steps lead to the sixth record, id 6. These calls go through the pipeline
    // and are counted; the later moves on q are not.
    for (int i = 0; i < 5; ++i)
        p->Next();
    const TppBookmark valid = p->GetBookmark();
    q->first();
    p->GotoBookmark(valid);
    EXPECT_EQ(p->GetFieldAsString("id"), "6");
    // A row deleted meanwhile: its bookmark is gone; the first record and five more.
    q->last();
    // Marks row 8, which is deleted next. Ending on id 6 again shows that the counted steps were
    // used, not the place where the deletion left the dataset.
    const TppBookmark deleted = p->GetBookmark();
    q->deleteRecord();
    EXPECT_FALSE(p->IsBookmarkValid(deleted));
    p->GotoBookmark(deleted);
    EXPECT_EQ(p->GetFieldAsString("id"), "6");
}

// ---- binary columns ------------------------------------------------------------------------------------

/// A dataset of one binary (varbinary) column, as ODBC drivers give them, kept in memory.
class TBinaryDataSet : public vcl::db::DataSet
{
    VCL_CLASS(TBinaryDataSet, vcl::db::DataSet)
public:
    // Plays the part of the database table: opening reads it and posting changes it, so a test can
    // look here for what was really written.
    QList<QByteArray> stored = {QByteArray("old")};

protected:
    // Describes the single column as variable-length binary of up to 512 bytes, room enough for
    // the 256 test bytes, and makes one row from each stored array.
    void internalOpen(std::vector<FieldDef> &defs, std::vector<RowData> &rows) override
    {
        defs = {FieldDef{QStringLiteral("data"), vcl::db::ftVarBytes, 512}};
        for (const QByteArray &b : std::as_const(stored))
            rows.push_back(RowData{Values{QVariant(b)}, QVariant()});
    }
    // An insert appends the new value. A modification looks up the original value and replaces its
    // first occurrence, so that value must still be in stored, and equal rows are not told apart.
    bool applyUpdate(UpdateKind kind, Values &values, const Values &original, QVariant &, const std::vector<bool> &) override
    {
        if (kind == UpdateKind::Insert)
            stored.append(values[0].toByteArray());
        else if (kind == UpdateKind::Modify)
            stored[stored.indexOf(original[0].toByteArray())] = values[0].toByteArray();
        return false;
    }
};
VCL_DEFINE_CLASS(TBinaryDataSet)

TEST(BinaryColumn, TakesAndGivesTheStreamsBytes)
{
    vcl::Component *form = vcl::make<vcl::Component>();
    auto *data = vcl::make<TBinaryDataSet>(form);
    auto *source = vcl::make<vcl::db::DataSource>(form);
    source->setDataSet(data);
    auto *p = vcl::make<TppDBPipeline>(form);
    p->SetDataSource(source);
    p->Open();
    EXPECT_EQ(p->GetFieldDataType("data"), dtBLOB);
    p->CheckTemplateField("data");
    p->Edit();
    writeStream(p, "data", allByteValues());
    p->Post();
    // The list is compared as a whole: old has been replaced, and no second row was added.
    EXPECT_EQ(data->stored, QList<QByteArray>({allByteValues()})) << "the bytes are written, not dropped";
    EXPECT_EQ(streamOf(p, "data"), allByteValues()) << "read as bytes, not as text";
    form->free();
}

// ---- the stored master ---------------------------------------------------------------------------------

TEST(DBPipeStreaming, MasterOutsideTheStreamIsResolvedByName)
{
    vcl::Component *form = vcl::make<vcl::Component>();
    auto *master = vcl::make<TppDBPipeline>(form);
    master->setName("ppMaster");
    auto *detail = vcl::make<TppDBPipeline>(form);
    detail->setName("ppDetail");
    detail->SetMasterDataPipeline(master);
    auto *link = vcl::make<TppMasterFieldLink>(form);
    link->setName("ppLink1");
    link->SetMasterFieldName("id");
    link->SetDetailFieldName("custId");
    link->SetParent(detail);
    // With automatic fields off, the pipeline has just the one field created by hand, which makes
    // the field count after reading predictable.
    detail->SetAutoCreateFields(false);
    detail->CreateField("custId", dtInteger, 4);

    vcl::MemoryStream s;
    vcl::Writer w(s);
    w.setRoot(form);
    w.writeSignature();
    // Only the detail is written, together with its link and field. The master stays outside and
    // is represented by its name.
    w.writeComponent(detail);
    w.writeListEnd();

    // Read onto another form, which has no pipeline of that name.
    vcl::Component *other = vcl::make<vcl::Component>();
    vcl::MemoryStream in(s.bytes());
    vcl::Reader r(in);
    r.readComponents(other, nullptr, nullptr);
    auto *copy = dynamic_cast<TppDBPipeline *>(other->findComponent("ppDetail"));
    // Fatal, because everything below uses the copy.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->MasterDataPipeline(), nullptr);
    EXPECT_EQ(copy->MasterDataPipelineName(), "ppMaster");
    // The link and the field are both stored as children of the pipeline, so reading has to sort
    // them into the right lists: one link and one field, not two of either.
    ASSERT_EQ(copy->GetLinkCount(), 1);
    EXPECT_EQ(copy->GetLink(0)->DetailFieldName(), "custId");
    EXPECT_EQ(copy->GetFieldCount(), 1) << "the link is not a field";
    EXPECT_EQ(copy->GetField(0)->FieldName(), "custId");

    auto *found = vcl::make<TppDBPipeline>(other);
    // Spelled in capitals although ppMaster was stored, so the lookup by name has to ignore case.
    found->setName("PPMASTER");
    TppDataPipelineList list(copy);
    copy->ResolveMasterDataPipeline(list);
    EXPECT_EQ(copy->MasterDataPipeline(), found);
    EXPECT_TRUE(copy->IsLinked());
    // Frees the copy and the newly found master with their form; the original pair belongs to the
    // first form and goes with it.
    other->free();
    form->free();
}

// Runs each OnDatabase test once per backend, with the backend's name as suffix; without a server
// the PostgreSQL half is skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(DBPipe, OnDatabase, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), paramName);

} // namespace

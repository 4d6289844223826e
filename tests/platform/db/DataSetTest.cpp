// tests/platform/db/DataSetTest.cpp
// The cached dataset over a real database: locating, bookmarks, blob and memo round trips, and
// writing rows back so that exactly one row changes or nothing does.
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/platform/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vcl::db;
using dbtest::Backend;
using dbtest::TestDatabase;

namespace {

// Checks a cached dataset against real databases by comparing what it shows with what the tables
// hold. The fixture supplies a database for the chosen backend; a test creates its tables with
// plain SQL, opens them through SqlQuery, moves or edits through fields and post, and then looks
// either at the dataset or, with a separate scalar query, at the database itself. The second half
// needs no database: it feeds declared type names and numeric type codes to TypeMap and compares
// the field type and size that come back.
FOLIONEX_PRINT_CASES_BY_NAME

using dbtest::kCannotLocate;

class DataSetOn : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture object for each test, so each gets its own TestDatabase.
        // Several tests create a table named formats without dropping one first and depend on
        // starting without it.
        db = std::make_unique<TestDatabase>(GetParam());
        // A skip raised in SetUp also keeps the test body from running, so the bodies use db
        // without asking again whether it is available.
        if (!db->available())
            GTEST_SKIP() << "no PostgreSQL test server (FOLIONEX_TEST_PG)";
    }
    // Tests hold raw query pointers made on this database's connection and never delete them, so
    // the database has to stay alive until the body is done.
    std::unique_ptr<TestDatabase> db;
};

TEST_P(DataSetOn, LocateFindsTheFirstMatchIgnoringCaseOrByPrefix)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec("INSERT INTO formats VALUES (1, 'alpha'), (2, 'ABC'), (3, 'abc'), (4, 'abcdef')");
    SqlQuery *q = db->openTable("formats");
    // Starting on row 4 shows that locate searches from the top and not from the current row: the
    // first hit expected is row 2, which lies behind it.
    q->last();
    Field *id = q->fieldByName("ID"); // field names are found ignoring case

    // Both 'ABC' (row 2) and 'abc' (row 3) match when case is ignored, and the earlier row wins.
    // With no options the next call passes over 'ABC' and lands on row 3.
    EXPECT_TRUE(q->locate("name", QStringLiteral("abc"), {loCaseInsensitive}));
    EXPECT_EQ(id->asInteger(), 2);
    EXPECT_TRUE(q->locate("name", QStringLiteral("abc"), {}));
    EXPECT_EQ(id->asInteger(), 3);
    // With both options 'ABCD' is compared with the start of each name, which 'abcdef' alone
    // satisfies. Without loPartialKey, below, the whole name would have to equal 'abcd', so that
    // search misses.
    EXPECT_TRUE(q->locate("name", QStringLiteral("ABCD"), {loCaseInsensitive, loPartialKey}));
    EXPECT_EQ(id->asInteger(), 4);
    EXPECT_FALSE(q->locate("name", QStringLiteral("abcd"), {loCaseInsensitive}));
    EXPECT_EQ(id->asInteger(), 4) << "a miss leaves the current row where it was";
    EXPECT_TRUE(q->locate("id", 1, {}));
    EXPECT_EQ(q->fieldByName("name")->asString(), "alpha");
}

TEST_P(DataSetOn, AValueCutToTheFieldSizeFindsItsRow)
{
    // The report cuts the value it looks for to the field's size before it locates.
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    // Twenty characters fill VARCHAR(20) exactly. The same text takes 60 bytes in UTF-8, so a
    // field size counted in bytes would cut it in the wrong place.
    const QString stored = QStringLiteral("华东地区二〇二四年第一季度销售统计汇总表");
    ASSERT_EQ(stored.size(), 20);
    db->exec(QStringLiteral("INSERT INTO formats VALUES (1, 'other'), (2, '%1')").arg(stored));
    SqlQuery *q = db->openTable("formats");
    Field *name = q->fieldByName("name");
    ASSERT_EQ(name->size(), 20);
    const QString asked = stored + QStringLiteral("（含退货与折让明细）");
    ASSERT_EQ(asked.size(), 30);
    // Uncut, the 30 characters asked for are longer than anything the column holds, and locate
    // does not shorten them itself. Cut to the field's 20, they equal the stored name.
    EXPECT_FALSE(q->locate("name", asked, {loCaseInsensitive}));
    EXPECT_TRUE(q->locate("name", asked.left(name->size()), {loCaseInsensitive}));
    EXPECT_EQ(q->fieldByName("id")->asInteger(), 2);
}

TEST_P(DataSetOn, BookmarksSurviveInsertsElsewhereAndRefresh)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec("INSERT INTO formats VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    SqlQuery *q = db->openTable("formats");
    q->last();
    // The bookmark has to follow the row while its number changes: 'three' is row 3 here, row 4
    // once a row is inserted in front, and row 3 again after the refresh.
    const Bookmark third = q->getBookmark();
    q->first();
    // insert puts the new row before the current one, here the first, so after post it is row 1
    // although its id is 10.
    q->insert();
    q->fieldByName("id")->setValue(10);
    q->fieldByName("name")->setValue(QStringLiteral("new"));
    q->post();
    const Bookmark inserted = q->getBookmark();
    EXPECT_EQ(q->recNo(), 1);

    ASSERT_TRUE(q->bookmarkValid(third));
    EXPECT_EQ(q->compareBookmarks(inserted, third), -1);
    q->gotoBookmark(third);
    EXPECT_EQ(q->fieldByName("name")->asString(), "three");

    q->refresh(); // the database's own order puts the new row last
    ASSERT_TRUE(q->bookmarkValid(third));
    ASSERT_TRUE(q->bookmarkValid(inserted));
    EXPECT_EQ(q->fieldByName("name")->asString(), "three") << "refresh keeps the current row";
    // The order has flipped: the new row was ahead of 'three' before the refresh and now follows
    // it, so the same two bookmarks compare as 1 instead of -1.
    EXPECT_EQ(q->compareBookmarks(inserted, third), 1);

    q->gotoBookmark(third);
    // Deleting the row ends its bookmark: the validity check reports false and going there raises.
    // Three of the four rows remain in the table.
    q->deleteRecord();
    EXPECT_FALSE(q->bookmarkValid(third));
    EXPECT_THROW(q->gotoBookmark(third), EDatabaseError);
    EXPECT_EQ(db->scalar("select count(*) from formats").toInt(), 3);
}

TEST_P(DataSetOn, ABlobComesBackByteForByte)
{
    db->exec(QStringLiteral("CREATE TABLE pictures (id INTEGER PRIMARY KEY, data %1)").arg(db->blobType()));
    SqlQuery *q = db->openTable("pictures");
    // All 256 byte values, zero included, so that a path that stops at a zero byte or treats the
    // data as text would change the result.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    q->append();
    q->fieldByName("id")->setValue(1);
    auto *blob = dynamic_cast<BlobField *>(q->fieldByName("data"));
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->dataType(), ftBlob);
    vcl::MemoryStream in(all);
    // The stream goes into the pending row; the table gets it with post.
    blob->loadFromStream(in);
    q->post();

    // Closing and opening again makes the dataset read the row from the database, so the
    // comparison does not merely see the bytes still held from the write. The field is looked up
    // anew as well.
    q->close();
    q->open();
    vcl::MemoryStream out;
    dynamic_cast<BlobField *>(q->fieldByName("data"))->saveToStream(out);
    EXPECT_EQ(out.bytes(), all);
}

TEST_P(DataSetOn, AMemoTemplateKeepsItsCodePageBytes)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(40), body TEXT)");
    // Three forms are involved: code-page bytes in the stream, text in the database, and the same
    // code-page bytes when the memo is saved again.
    const QString text = QStringLiteral("object ppReport1: TppReport\r\n  Caption = '客户名单'\r\nend\r\n");
    const QByteArray bytes = vcl::AnsiCodec::current().encode(text);
    // Under a UTF-8 code page both encodings would be equal and the test could not tell whether
    // any conversion took place, so it stops here instead of passing.
    ASSERT_NE(bytes, text.toUtf8()) << "the test needs text whose code-page bytes differ from UTF-8";
    SqlQuery *q = db->openTable("formats");
    q->append();
    q->fieldByName("id")->setValue(1);
    auto *memo = dynamic_cast<BlobField *>(q->fieldByName("body"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->dataType(), ftMemo);
    vcl::MemoryStream in(bytes);
    memo->loadFromStream(in);
    q->post();

    EXPECT_EQ(db->scalar("select body from formats").toString(), text) << "the database holds the text itself";
    q->close();
    q->open();
    vcl::MemoryStream out;
    dynamic_cast<BlobField *>(q->fieldByName("body"))->saveToStream(out);
    EXPECT_EQ(out.bytes(), bytes);
}

TEST_P(DataSetOn, SavingATemplateInsertsAMissingRowThenUpdatesIt)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(40), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'other', 'x')");
    SqlQuery *q = db->openTable("formats");
    // Saves the template called 月报 by locating it first: a hit is edited, a miss is inserted with
    // its key and name. Both branches leave a row pending, so loading the body and posting are
    // shared.
    auto save = [&](const QByteArray &bytes) {
        q->first();
        if (q->locate("name", QStringLiteral("月报"), {loCaseInsensitive})) {
            q->edit();
        } else {
            q->insert();
            q->fieldByName("id")->setValue(2);
            q->fieldByName("name")->setValue(QStringLiteral("月报"));
        }
        vcl::MemoryStream in(bytes);
        dynamic_cast<BlobField *>(q->fieldByName("body"))->loadFromStream(in);
        q->post();
    };
    // The table starts with one row, so the first save must bring the count to 2 by inserting, and
    // the second must leave it at 2 by updating.
    save("first");
    EXPECT_EQ(db->scalar("select count(*) from formats").toInt(), 2);
    EXPECT_EQ(db->scalar("select body from formats where id = 2").toString(), "first");
    save("second");
    EXPECT_EQ(db->scalar("select count(*) from formats").toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select body from formats where name = '月报'")).toString(), "second");
    // On the first save the miss left row 1 current. Its body is still 'x', so the insert did not
    // write over the row it started from.
    EXPECT_EQ(db->scalar("select body from formats where id = 1").toString(), "x");
}

TEST_P(DataSetOn, AnUpdateWithoutPrimaryKeyChangesExactlyOneRow)
{
    db->exec("CREATE TABLE lines (name VARCHAR(20), qty INTEGER, note TEXT)");
    // Without a key the row has to be recognised by its old column values. Rows b and c agree in
    // qty and note, so name alone tells them apart, and row a brings in a null.
    db->exec("INSERT INTO lines VALUES ('a', 1, NULL), ('b', 2, 'n'), ('c', 2, 'n')");
    SqlQuery *q = db->openQuery("select * from lines");
    ASSERT_TRUE(q->locate("name", QStringLiteral("b"), {}));
    q->edit();
    q->fieldByName("qty")->setValue(5);
    q->post();
    ASSERT_TRUE(q->locate("name", QStringLiteral("a"), {}));
    q->edit();
    // In SQL a comparison with null by the equals sign is never true, so matching note that way
    // would find no row to update.
    q->fieldByName("qty")->setValue(9); // found through "note IS NULL"
    q->post();
    EXPECT_EQ(db->scalar("select qty from lines where name = 'a'").toInt(), 9);
    EXPECT_EQ(db->scalar("select qty from lines where name = 'b'").toInt(), 5);
    EXPECT_EQ(db->scalar("select qty from lines where name = 'c'").toInt(), 2);
}

TEST_P(DataSetOn, WritingOneOfTwoEqualRowsIsRefusedAndChangesNothing)
{
    db->exec("CREATE TABLE lines (name VARCHAR(20), qty INTEGER)");
    db->exec("INSERT INTO lines VALUES ('a', 1), ('a', 1), ('b', 2)");
    SqlQuery *q = db->openQuery("select * from lines");
    // The first row is current after opening, and the second has the same values, so nothing in
    // the table distinguishes the one being edited.
    q->edit();
    q->fieldByName("qty")->setValue(7);
    try {
        q->post();
        FAIL() << "posting a row that matches two rows must raise";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), kCannotLocate);
    }
    EXPECT_EQ(q->state(), dsEdit) << "the typed value stays for the user to decide";
    EXPECT_EQ(q->fieldByName("qty")->asInteger(), 7);
    // Both rows still have qty 1, so the refused post left neither one changed.
    EXPECT_EQ(db->scalar("select count(*) from lines where name = 'a' and qty = 1").toInt(), 2);
    // Cancelling drops the typed 7, so the delete below is tried on the row as it was read. It
    // must be refused as well, because it too would match two rows.
    q->cancel();

    EXPECT_THROW(q->deleteRecord(), EDatabaseError);
    EXPECT_EQ(db->scalar("select count(*) from lines").toInt(), 3);
}

TEST_P(DataSetOn, WritingARowDeletedByOthersIsRefused)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec("INSERT INTO formats VALUES (1, 'one'), (2, 'two')");
    // A statement of any shape writes into the table it is told.
    auto *q = vcl::make<SqlQuery>(db->connection());
    q->setConnection(db->connection());
    // The statement lists its columns and sorts, so the target of writes is named here instead of
    // being taken from the text.
    q->setTableName("formats");
    q->sql()->setText("select id, name from formats order by id");
    q->open();
    // This goes around the dataset, which still holds row 2. last therefore lands on a row the
    // table no longer has, and post finds nothing to update.
    db->exec("DELETE FROM formats WHERE id = 2");
    q->last();
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("changed"));
    EXPECT_THROW(q->post(), EDatabaseError);
    // One row remains: the refused update did not bring the deleted row back as a new one.
    EXPECT_EQ(db->scalar("select count(*) from formats").toInt(), 1);
}

TEST_P(DataSetOn, ColumnsGetTheFieldTypesOfTheirDeclaredTypes)
{
    db->exec(QStringLiteral("CREATE TABLE kinds (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT, data %1, "
                            "price DOUBLE PRECISION, amount NUMERIC(10,2), day DATE, flag BOOLEAN)")
                 .arg(db->blobType()));
    db->exec("INSERT INTO kinds VALUES (1, 'x', 'long text', NULL, 1.5, 12.25, '2024-02-29', TRUE)");
    SqlQuery *q = db->openTable("kinds");
    struct Expected
    {
        const char *field;
        FieldType type;
        int size;
    };
    // A size is expected for the VARCHAR column alone; NUMERIC(10,2) reports 0 like the rest. Memo
    // and blob fields both count as blobs in the check below.
    const Expected expected[] = {{"id", ftInteger, 0},   {"name", ftString, 20}, {"body", ftMemo, 0},
                                 {"data", ftBlob, 0},    {"price", ftFloat, 0},  {"amount", ftBCD, 0},
                                 {"day", ftDate, 0},     {"flag", ftBoolean, 0}};
    for (const Expected &e : expected) {
        const Field *f = q->fieldByName(e.field);
        EXPECT_EQ(f->dataType(), e.type) << e.field;
        EXPECT_EQ(f->size(), e.size) << e.field;
        EXPECT_EQ(f->isBlob(), e.type == ftMemo || e.type == ftBlob) << e.field;
    }
    // The display text is a fixed marker and not the content: data is null in this row and still
    // shows "(Blob)".
    EXPECT_EQ(q->fieldByName("body")->displayText(), "(MEMO)");
    EXPECT_EQ(q->fieldByName("data")->displayText(), "(Blob)");
    // 12.25 has an exact binary form, so comparing the floating-point values for equality is
    // reliable here.
    EXPECT_EQ(q->fieldByName("amount")->asFloat(), 12.25);
    EXPECT_EQ(q->fieldByName("day")->asString(), "2024-02-29");
    EXPECT_TRUE(q->fieldByName("flag")->asBoolean());
}

INSTANTIATE_TEST_SUITE_P(DataSet, DataSetOn, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), dbtest::backendName);

// ---- Type maps ---------------------------------------------------------------------------------

struct SqliteTypeCase
{
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // in the table and made of letters, digits or underscores.
    const char *name;
    const char *declared;
    FieldType type;
    int size;
    // GoogleTest finds this friend by argument lookup and prints the name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const SqliteTypeCase &c, std::ostream *os) { *os << c.name; }
};
// Type names match in either case, and a length counts for character types only: VARCHAR(40) gives
// 40, VARCHAR without a length gives 0, and NUMERIC(10, 2) gives 0 too.
const SqliteTypeCase kSqliteTypes[] = {
    {"Varchar", "VARCHAR(40)", ftString, 40},     {"NVarchar", "nvarchar(20)", ftString, 20},
    {"Char", "CHAR(3)", ftString, 3},             {"VarcharNoLength", "VARCHAR", ftString, 0},
    {"Text", "TEXT", ftMemo, 0},                  {"Clob", "CLOB", ftMemo, 0},
    {"Memo", "MEMO", ftMemo, 0},                  {"NText", "NTEXT", ftMemo, 0},
    {"Blob", "BLOB", ftBlob, 0},                  {"Image", "IMAGE", ftBlob, 0},
    {"LongBlob", "LONGBLOB", ftBlob, 0},          {"Integer", "INTEGER", ftInteger, 0},
    {"Int", "int", ftInteger, 0},                 {"BigInt", "BIGINT", ftLargeint, 0},
    {"SmallInt", "SMALLINT", ftSmallint, 0},      {"Real", "REAL", ftFloat, 0},
    {"Float", "FLOAT", ftFloat, 0},               {"Double", "DOUBLE PRECISION", ftFloat, 0},
    {"Numeric", "NUMERIC(10, 2)", ftBCD, 0},      {"Boolean", "BOOLEAN", ftBoolean, 0},
    {"Date", "DATE", ftDate, 0},                  {"DateTime", "DATETIME", ftDateTime, 0},
    {"Timestamp", "TIMESTAMP", ftDateTime, 0},    {"Time", "TIME", ftTime, 0},
    {"Undeclared", "", ftUnknown, 0},
};
class SqliteDeclaredType : public ::testing::TestWithParam<SqliteTypeCase> {};
TEST_P(SqliteDeclaredType, MapsToItsFieldType)
{
    // Starts at a value no case expects, so an expected 0 proves that the call wrote the size.
    int size = -1;
    EXPECT_EQ(TypeMap::fromSqliteDeclared(QString::fromLatin1(GetParam().declared), size), GetParam().type);
    EXPECT_EQ(size, GetParam().size);
}
INSTANTIATE_TEST_SUITE_P(TypeMap, SqliteDeclaredType, ::testing::ValuesIn(kSqliteTypes),
                         [](const auto &i) { return std::string(i.param.name); });

// Shared by the PostgreSQL and ODBC tables: code is a type OID in one and an ODBC type number in
// the other.
struct CodeTypeCase
{
    const char *name;
    int code;
    // The length as the driver reports it. It becomes the size only for types that carry one: Int4
    // has length 4 but size 0.
    int length;
    FieldType type;
    int size;
    friend void PrintTo(const CodeTypeCase &c, std::ostream *os) { *os << c.name; }
};
// Varchar with length 40 keeps 40, while a length of -1 becomes size 0 and is not passed on as a
// negative number.
const CodeTypeCase kPostgresTypes[] = {
    {"Bool", 16, -1, ftBoolean, 0},        {"Bytea", 17, -1, ftBlob, 0},        {"Int8", 20, 8, ftLargeint, 0},
    {"Int2", 21, 2, ftSmallint, 0},        {"Int4", 23, 4, ftInteger, 0},       {"Text", 25, -1, ftMemo, 0},
    {"Float4", 700, 4, ftFloat, 0},        {"Float8", 701, 8, ftFloat, 0},      {"Money", 790, 8, ftCurrency, 0},
    {"Bpchar", 1042, 5, ftFixedChar, 5},   {"Varchar", 1043, 40, ftString, 40}, {"VarcharNoLength", 1043, -1, ftString, 0},
    {"Date", 1082, 4, ftDate, 0},          {"Time", 1083, 8, ftTime, 0},        {"Timestamp", 1114, 8, ftDateTime, 0},
    {"TimestampTz", 1184, 8, ftDateTime, 0}, {"Numeric", 1700, 10, ftBCD, 0},  {"Unknown", 600, -1, ftUnknown, 0},
};
class PostgresTypeCode : public ::testing::TestWithParam<CodeTypeCase> {};
TEST_P(PostgresTypeCode, MapsToItsFieldType)
{
    int size = -1;
    EXPECT_EQ(TypeMap::fromPostgresOid(GetParam().code, GetParam().length, size), GetParam().type);
    EXPECT_EQ(size, GetParam().size);
}
INSTANTIATE_TEST_SUITE_P(TypeMap, PostgresTypeCode, ::testing::ValuesIn(kPostgresTypes),
                         [](const auto &i) { return std::string(i.param.name); });

// Binary types with a stated length keep it, so Varbinary of 16 gives 16, whereas the precision of
// numbers and dates is dropped: Double reports 15 and gets size 0.
const CodeTypeCase kOdbcTypes[] = {
    {"LongVarchar", -1, 0, ftMemo, 0},    {"WLongVarchar", -10, 0, ftMemo, 0}, {"LongVarbinary", -4, 0, ftBlob, 0},
    {"Varbinary", -3, 16, ftVarBytes, 16}, {"Binary", -2, 8, ftBytes, 8},     {"Bit", -7, 1, ftBoolean, 0},
    {"Varchar", 12, 30, ftString, 30},     {"WVarchar", -9, 30, ftWideString, 30}, {"Char", 1, 2, ftFixedChar, 2},
    {"Integer", 4, 10, ftInteger, 0},      {"BigInt", -5, 19, ftLargeint, 0},  {"Decimal", 3, 10, ftBCD, 0},
    {"Double", 8, 15, ftFloat, 0},         {"TypeDate", 91, 10, ftDate, 0},    {"TypeTimestamp", 93, 23, ftDateTime, 0},
};
class OdbcTypeCode : public ::testing::TestWithParam<CodeTypeCase> {};
TEST_P(OdbcTypeCode, MapsToItsFieldType)
{
    int size = -1;
    EXPECT_EQ(TypeMap::fromOdbcType(GetParam().code, GetParam().length, size), GetParam().type);
    EXPECT_EQ(size, GetParam().size);
}
INSTANTIATE_TEST_SUITE_P(TypeMap, OdbcTypeCode, ::testing::ValuesIn(kOdbcTypes),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

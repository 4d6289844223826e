// tests/platform/db/RowWriteTest.cpp
// A save or a delete lands on the row that was read, or on none: with and without a key, while
// another connection changes, deletes or locks the same rows, with triggers that drop rows and
// defaults the database fills in. Every case runs on SQLite, on PostgreSQL and on PostgreSQL
// through ODBC.
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/platform/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace vcl::db;
using dbtest::Backend;
using dbtest::TestDatabase;

namespace {

using dbtest::kCannotLocate;

// Backends that are not there stay in the list; start() skips their tests at run time.
const auto kBackends = ::testing::Values(Backend::SQLite, Backend::PostgreSQL, Backend::Odbc);

/// A database with a second connection for "another user".
class WriteFixture : public ::testing::Test
{
protected:
    // Called from SetUp(). GTEST_SKIP returns from this method only, but GoogleTest then leaves
    // out the test body, so no test runs with `other` still null.
    void start(Backend backend)
    {
        db = std::make_unique<TestDatabase>(backend);
        if (!db->available())
            GTEST_SKIP() << "no PostgreSQL test server (FOLIONEX_TEST_PG) or no psqlODBC";
        other = db->connect();
    }
    bool sqlite() const { return db->backend() == Backend::SQLite; }
    /// A bytes literal of this database.
    QString bytes(const char *hex) const
    {
        // The hex digits 42 become x'42' for SQLite and '\x42'::bytea for PostgreSQL.
        return sqlite() ? QStringLiteral("x'%1'").arg(QLatin1String(hex)) : QStringLiteral("'\\x%1'::bytea").arg(QLatin1String(hex));
    }
    // NULL and a value of zero bytes both come out as an empty string here, so this cannot tell
    // them apart.
    QString hexOf(const QString &sql) { return QString::fromLatin1(db->scalar(sql).toByteArray().toHex()); }
    static void setBytes(SqlQuery *q, const char *field, const QByteArray &bytes)
    {
        // The bytes go in through a stream, so no text conversion touches them. The field must be
        // a BlobField.
        vcl::MemoryStream in(bytes);
        dynamic_cast<BlobField *>(q->fieldByName(field))->loadFromStream(in);
    }
    /// Runs `action` and answers the database error's text ("" when there was none).
    template <typename F> static QString errorOf(F action)
    {
        // Only database errors are caught; an exception of another type leaves the test and fails
        // it. Comparing the result with an expected text therefore checks both that the action
        // failed and why.
        try {
            action();
        } catch (const EDatabaseError &e) {
            return e.message();
        }
        return QString();
    }

    // Owns both connections and the queries made through it, so `other` must not be freed by a
    // test.
    std::unique_ptr<TestDatabase> db;
    SqlConnection *other = nullptr;
};

class WriteOn : public WriteFixture, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override { start(GetParam()); }
};

// ---- rows without a key ------------------------------------------------------------------------

// What another user does to row B between our read and our save.
struct OtherChange
{
    // Ends up in the test's name, and the save test also compares it with "ChangesItsTemplate" to
    // choose its expected count, so renaming that entry changes the test.
    const char *name;
    const char *sql; // %1 is a bytes literal, %2 the database's row identity
};
// After each change, the row that was read is gone or differs from what was read. The twin is the
// hardest case: its values equal those of the deleted row, so a write that compares values alone
// would land on it. MIN picks the older of the two identities, which is the row that was read.
const OtherChange kOtherChanges[] = {
    {"DeletesIt", "DELETE FROM formats WHERE name = 'B'"},
    // The twin comes first, so that the database cannot give it the deleted row's identity again.
    {"AddsItsTwinAndDeletesIt",
     "INSERT INTO formats VALUES (1, 'B', NULL); DELETE FROM formats WHERE %2 = (SELECT MIN(%2) FROM formats WHERE name = 'B')"},
    {"ChangesItsTemplate", "UPDATE formats SET body = %1 WHERE name = 'B'"},
    {"ChangesItsName", "UPDATE formats SET name = 'C' WHERE name = 'B'"},
};

class KeylessRowChangedMeanwhile : public WriteFixture,
                                   public ::testing::WithParamInterface<std::tuple<Backend, OtherChange>>
{
protected:
    void SetUp() override { start(std::get<0>(GetParam())); }
    const OtherChange &change() const { return std::get<1>(GetParam()); }
    // Row A is the bystander. It shares the folder with B and has a body of its own, so a write
    // that reaches too far shows up as a changed or missing A.
    void setUpTable()
    {
        db->exec(QStringLiteral("CREATE TABLE formats (folder INTEGER, name TEXT, body %1)").arg(db->blobType()));
        db->exec(QStringLiteral("INSERT INTO formats VALUES (1, 'A', %1)").arg(bytes("414141")));
        db->exec("INSERT INTO formats VALUES (1, 'B', NULL)");
    }
    void otherUserActs()
    {
        // Plain replacement is used because some statements have no placeholder, and
        // QString::arg() warns when it finds none.
        QString sql = QString::fromLatin1(change().sql);
        // SQLite calls its row identity rowid, PostgreSQL calls it ctid.
        sql.replace(QLatin1String("%2"), sqlite() ? QStringLiteral("rowid") : QStringLiteral("ctid"));
        sql.replace(QLatin1String("%1"), bytes("42"));
        // Each statement is run by itself and in order, so the twin is in the table before the
        // original is deleted.
        for (const QString &statement : sql.split(QStringLiteral("; ")))
            TestDatabase::exec(other, statement);
    }
    // Answers the body of row A as hex, which is 414141 as long as nobody has written to it.
    QString table() { return hexOf("SELECT body FROM formats WHERE name = 'A'"); }
};

TEST_P(KeylessRowChangedMeanwhile, ASaveIsRefusedAndTouchesNoOtherRow)
{
    setUpTable();
    SqlQuery *q = db->openTable("formats");
    ASSERT_TRUE(q->locate("name", QStringLiteral("B"), {}));
    q->edit();
    setBytes(q, "body", "new layout");
    // The change comes after the row was read and the edit begun, so post() is the first step that
    // can notice it.
    otherUserActs();
    EXPECT_EQ(errorOf([&] { q->post(); }), kCannotLocate);
    EXPECT_EQ(q->state(), dsEdit) << "what the user saved stays in the dataset";
    EXPECT_EQ(table(), "414141") << "row A keeps its template";
    // A's body is always counted. B adds to it only where the other user gave it a body, which
    // makes 2. In the other cases B is gone or has a NULL body, and a stray save to the twin or to
    // the renamed row would raise the count from 1 to 2.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats WHERE body IS NOT NULL AND folder = 1").toInt(),
              QString::fromLatin1(change().name) == QLatin1String("ChangesItsTemplate") ? 2 : 1);
}

TEST_P(KeylessRowChangedMeanwhile, ADeleteIsRefusedAndDeletesNoOtherRow)
{
    setUpTable();
    SqlQuery *q = db->openTable("formats");
    ASSERT_TRUE(q->locate("name", QStringLiteral("B"), {}));
    otherUserActs();
    // Counted after the other user has acted, since the changes leave different numbers: 1 row
    // when B was deleted, 2 otherwise.
    const int before = db->scalar("SELECT COUNT(*) FROM formats").toInt();
    EXPECT_EQ(errorOf([&] { q->deleteRecord(); }), kCannotLocate);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats").toInt(), before);
    EXPECT_EQ(table(), "414141");
}

INSTANTIATE_TEST_SUITE_P(RowWrite, KeylessRowChangedMeanwhile, ::testing::Combine(kBackends, ::testing::ValuesIn(kOtherChanges)),
                         [](const auto &i) {
                             // Gives names such as SQLite_DeletesIt. GoogleTest accepts only
                             // letters, digits and underscores here, and each name must be unique
                             // within the suite.
                             return std::string(dbtest::backendText(std::get<0>(i.param))) + "_" + std::get<1>(i.param).name;
                         });

TEST_P(WriteOn, AKeylessRowIsWrittenAgainAndAgainThenDeletedAlone)
{
    db->exec(QStringLiteral("CREATE TABLE formats (folder INTEGER, name TEXT, body %1)").arg(db->blobType()));
    db->exec(QStringLiteral("INSERT INTO formats VALUES (1, 'A', %1)").arg(bytes("414141")));
    db->exec("INSERT INTO formats VALUES (1, 'B', NULL)");
    SqlQuery *q = db->openTable("formats");
    ASSERT_TRUE(q->locate("name", QStringLiteral("B"), {}));
    // Each save must find the row as the save before left it, not as it was when the table was
    // opened; in PostgreSQL an UPDATE also gives the row a new ctid. The last round saves a body
    // of zero bytes, for which the expected hex text is empty.
    for (const QByteArray &layout : {QByteArray("first"), QByteArray("second"), QByteArray()}) {
        q->edit();
        setBytes(q, "body", layout);
        q->post();
        EXPECT_EQ(hexOf("SELECT body FROM formats WHERE name = 'B'"), QString::fromLatin1(layout.toHex()));
    }
    EXPECT_EQ(hexOf("SELECT body FROM formats WHERE name = 'A'"), "414141");
    // The dataset still stands on B, whose values have changed three times since it was opened.
    // One row must be left, and the next check shows that it is A.
    q->deleteRecord();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats").toInt(), 1);
    EXPECT_EQ(hexOf("SELECT body FROM formats WHERE name = 'A'"), "414141");
}

TEST_P(WriteOn, AKeylessRowReadBackWithItsDefaultsSavesAgain)
{
    // Defaults the database fills in (a time with microseconds, a number) and a float kept at the
    // database's own precision must not make the next save look like a conflict.
    db->exec(sqlite() ? "CREATE TABLE formats (name TEXT, body TEXT, version INTEGER DEFAULT 1, "
                        "saved TEXT DEFAULT CURRENT_TIMESTAMP, ratio REAL)"
                      : "CREATE TABLE formats (name TEXT, body TEXT, version INTEGER DEFAULT 1, "
                        "saved TIMESTAMP DEFAULT clock_timestamp(), ratio REAL)");
    SqlQuery *q = db->openTable("formats");
    // The fields version and saved are not set below, so their values can come only from the
    // defaults of the database.
    q->append();
    q->fieldByName("name")->setValue(QStringLiteral("monthly"));
    q->fieldByName("body")->setValue(QStringLiteral("v0"));
    // One third has no exact binary form, and PostgreSQL's REAL keeps four bytes of it, so the
    // value stored there differs from the double set here.
    q->fieldByName("ratio")->setValue(1.0 / 3.0);
    q->post();
    EXPECT_EQ(q->fieldByName("version")->asInteger(), 1) << "the inserted row is read back";
    EXPECT_FALSE(q->fieldByName("saved")->isNull());
    // The first round starts from the row as it was read back after the insert, the second from
    // the row as the first save left it.
    for (const QString &body : {QStringLiteral("v1"), QStringLiteral("v2")}) {
        q->edit();
        q->fieldByName("body")->setValue(body);
        q->post();
    }
    EXPECT_EQ(db->scalar("SELECT body FROM formats").toString(), "v2");
    // Still one row: the later saves changed the inserted row and did not add others.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats").toInt(), 1);
}

// ---- rows with a key ---------------------------------------------------------------------------

TEST_P(WriteOn, AnotherUsersChangeToTheSavedColumnIsNotOverwritten)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(40), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'monthly', 'mine as read')");
    SqlQuery *q = db->openTable("formats");
    // The dataset has already read the row, so the edit below starts from the old body.
    TestDatabase::exec(other, "UPDATE formats SET body = 'theirs' WHERE id = 1");
    q->edit();
    q->fieldByName("body")->setValue(QStringLiteral("mine"));
    // The key still finds the row, but its body is no longer the one that was read, and that is
    // the column being saved.
    EXPECT_EQ(errorOf([&] { q->post(); }), kCannotLocate);
    EXPECT_EQ(db->scalar("SELECT body FROM formats").toString(), "theirs");
    // The refused save leaves the dataset in its edit state; this gives the edit up, so that the
    // delete is tried on the row as it was first read.
    q->cancel();
    EXPECT_EQ(errorOf([&] { q->deleteRecord(); }), kCannotLocate) << "a changed row is not deleted unseen";
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats").toInt(), 1);

    q->refresh(); // read again, the save goes through
    q->edit();
    q->fieldByName("body")->setValue(QStringLiteral("mine"));
    q->post();
    EXPECT_EQ(db->scalar("SELECT body FROM formats").toString(), "mine");
}

TEST_P(WriteOn, AChangeToAnotherColumnDoesNotStopTheSave)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(40), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'monthly', 'old')");
    SqlQuery *q = db->openTable("formats");
    // Here the other user changes name, while the save below sets only body. The stale name in the
    // dataset must neither stop the save nor be written back over the new one.
    TestDatabase::exec(other, "UPDATE formats SET name = 'renamed' WHERE id = 1");
    q->edit();
    q->fieldByName("body")->setValue(QStringLiteral("new"));
    // Not wrapped in errorOf(), because an exception here should fail the test.
    q->post();
    EXPECT_EQ(db->scalar("SELECT body FROM formats").toString(), "new");
    EXPECT_EQ(db->scalar("SELECT name FROM formats").toString(), "renamed") << "their change stays";
    EXPECT_EQ(q->fieldByName("name")->asString(), "renamed") << "the saved row is read back";
}

TEST_P(WriteOn, ALockedRowFailsTheSaveAfterTheLockTimeoutAndOverwritesNothing)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(40), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'monthly', 'old')");
    // The timeout is set on a connection of its own, so the dataset has to be opened on that one
    // and not on the default connection.
    SqlConnection *mine = db->connect(QStringLiteral("Lock Timeout=1"));
    EXPECT_EQ(mine->lockTimeout(), 1);
    SqlQuery *q = db->openTableOn(mine, "formats");
    QSqlDatabase theirs = other->database();
    // Without a transaction the UPDATE would commit at once and hold no lock. The handle shares
    // the connection of `other`, so the statement run through `other` below belongs to this
    // transaction.
    ASSERT_TRUE(theirs.transaction());
    TestDatabase::exec(other, "UPDATE formats SET body = 'theirs' WHERE id = 1");

    q->edit();
    q->fieldByName("body")->setValue(QStringLiteral("mine"));
    const QString error = errorOf([&] { q->post(); });
    EXPECT_TRUE(error.contains(QLatin1String("locked by another user"))) << error.toStdString();
    // The number is the Lock Timeout the connection was opened with.
    EXPECT_TRUE(error.contains(QLatin1String("1 seconds"))) << error.toStdString();
    // Ends the lock. The other user's value is now committed, and the next check shows that the
    // failed save left nothing behind.
    ASSERT_TRUE(theirs.commit());
    EXPECT_EQ(db->scalar("SELECT body FROM formats").toString(), "theirs");

    // The edit is still pending, so post() can simply be called again. The lock is gone by now,
    // and the answer changes from a locked row to a changed row.
    EXPECT_EQ(errorOf([&] { q->post(); }), kCannotLocate) << "the committed change is not overwritten";
    EXPECT_EQ(db->scalar("SELECT body FROM formats").toString(), "theirs");
}

TEST_P(WriteOn, AnInsertThatATriggerDropsIsAnError)
{
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(40), body TEXT)");
    if (sqlite()) {
        // RAISE(IGNORE) gives up the insert without an error, so the statement succeeds with no
        // row added.
        db->exec("CREATE TRIGGER drop_some BEFORE INSERT ON formats WHEN NEW.name = 'dropped' "
                 "BEGIN SELECT RAISE(IGNORE); END");
    } else {
        // In PostgreSQL a BEFORE row trigger that returns NULL has the same effect: the row is
        // skipped and the INSERT reports success. The error expected below must therefore come
        // from noticing that no row was added.
        db->exec("CREATE FUNCTION drop_some() RETURNS trigger AS $$ BEGIN "
                 "IF NEW.name = 'dropped' THEN RETURN NULL; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        db->exec("CREATE TRIGGER drop_some BEFORE INSERT ON formats FOR EACH ROW EXECUTE FUNCTION drop_some()");
    }
    SqlQuery *q = db->openTable("formats");
    q->append();
    q->fieldByName("id")->setValue(1);
    q->fieldByName("name")->setValue(QStringLiteral("dropped"));
    const QString error = errorOf([&] { q->post(); });
    EXPECT_TRUE(error.contains(QLatin1String("added no row"))) << error.toStdString();
    // The record stays pending in the insert state, so the user can correct it and post again, as
    // the test does below with another name.
    EXPECT_EQ(q->state(), dsInsert);
    EXPECT_EQ(q->recordCount(), 0);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats").toInt(), 0);
    q->fieldByName("name")->setValue(QStringLiteral("kept"));
    q->post();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats").toInt(), 1);
}

// ---- templates keep their row ------------------------------------------------------------------

TEST_P(WriteOn, AFixedWidthNameFindsItsTemplateAndSavesItInPlace)
{
    // The save below never sets id, so the database must supply it. SQLite does so for an INTEGER
    // PRIMARY KEY, PostgreSQL needs SERIAL. PostgreSQL also pads CHAR(20), so "monthly" gets 13
    // blanks after its 7 letters.
    db->exec(sqlite() ? "CREATE TABLE formats (id INTEGER PRIMARY KEY, name CHAR(20), body TEXT)"
                      : "CREATE TABLE formats (id SERIAL PRIMARY KEY, name CHAR(20), body TEXT)");
    SqlQuery *q = db->openTable("formats");
    // As the template storage saves: find the row by name, else add one.
    auto save = [&](const QString &body) {
        // The blanks must not count in the comparison. If they did, no save would find the row
        // again, and three saves would leave three rows.
        if (q->locate("name", QStringLiteral("monthly"), {loCaseInsensitive})) {
            q->edit();
        } else {
            q->append();
            q->fieldByName("name")->setValue(QStringLiteral("monthly"));
        }
        q->fieldByName("body")->setValue(body);
        q->post();
    };
    // The first call finds nothing and appends; the other two must find that row and edit it.
    save("one");
    save("two");
    save("three");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM formats").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT body FROM formats").toString(), "three");
    // Opened again, so that the searches below run on names read from the database and not on
    // values set in the dataset.
    q->close();
    q->open();
    EXPECT_TRUE(q->locate("name", QStringLiteral("MONTHLY"), {loCaseInsensitive}));
    // Ignoring the blanks must not turn into matching a prefix: "month" finds "monthly" only when
    // loPartialKey asks for it.
    EXPECT_FALSE(q->locate("name", QStringLiteral("month"), {loCaseInsensitive}));
    EXPECT_TRUE(q->locate("name", QStringLiteral("month"), {loCaseInsensitive, loPartialKey}));
}

// One registration serves every TEST_P on WriteOn in this file, so a new test there runs on all
// three backends without more work.
INSTANTIATE_TEST_SUITE_P(RowWrite, WriteOn, kBackends, dbtest::backendName);

// ---- a connection the server ended -------------------------------------------------------------

const QString kConnectionLost = QStringLiteral("与数据库的连接已断开. 下一次操作时将重新连接.");

/// What the user does on a dataset whose connection the server ended while it was idle (an idle
/// timeout, an administrator): the same action once more after the failure goes through.
struct AfterTheServerEnded
{
    const char *name;
    // Called twice, once on the dead connection and once after it, so it must cope with whatever
    // state the failed first call left the dataset in.
    std::function<void(SqlQuery *)> action;
    /// What the database or the dataset shows once the action went through.
    std::function<void(TestDatabase &, SqlQuery *)> check;
};
const AfterTheServerEnded kAfterTheServerEnded[] = {
    {"ASave",
     [](SqlQuery *q) {
         // After a failed post the dataset can still be editing, so the second call begins an edit
         // only when none is open.
         if (q->state() != dsEdit)
             q->edit();
         q->fieldByName("body")->setAsString(QStringLiteral("新格式"));
         q->post();
     },
     [](TestDatabase &db, SqlQuery *) {
         // The query runs on the connection that was made again, which has lost the search path,
         // so the table is named with its schema.
         EXPECT_EQ(db.scalar(QStringLiteral("SELECT body FROM %1formats WHERE id = 1").arg(db.listPrefix())).toString(),
                   QStringLiteral("新格式"));
     }},
    {"AnOpen",
     [](SqlQuery *q) {
         q->close();
         q->open();
     },
     [](TestDatabase &, SqlQuery *q) {
         // Both inserted rows are back, and the dataset can be written to again and not just read.
         EXPECT_EQ(q->recordCount(), 2);
         EXPECT_TRUE(q->canModify());
     }},
};

// Lets GoogleTest print the case by its name; without it the struct would be shown as raw bytes.
void PrintTo(const AfterTheServerEnded &c, std::ostream *os) { *os << c.name; }

class ConnectionEndedByTheServer : public WriteFixture,
                                   public ::testing::WithParamInterface<std::tuple<Backend, AfterTheServerEnded>>
{
protected:
    void SetUp() override { start(std::get<0>(GetParam())); }
};

TEST_P(ConnectionEndedByTheServer, SaysTheConnectionWasLostAndTheNextTryConnectsAgain)
{
    const AfterTheServerEnded &c = std::get<1>(GetParam());
    db->exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(40), body TEXT)");
    db->exec("INSERT INTO formats VALUES (1, 'A', 'old'), (2, 'B', 'old')");
    // Named with its schema: a connection made again does not have the test's search path.
    SqlQuery *q = db->openQuery(QStringLiteral("select * from ") + db->listPrefix() + QStringLiteral("formats"));
    // Asked on the connection that the dataset uses as well, so this is the process whose end the
    // dataset will notice.
    const qint64 backend = db->scalar("SELECT pg_backend_pid()").toLongLong();
    // Puts the dataset on row 1 before the connection goes, since the save case edits the current
    // row and then checks the row with id 1.
    ASSERT_TRUE(q->locate("id", 1, {}));
    // The server ends the idle connection, and waits until its process is gone.
    QSqlQuery end(other->database());
    // The second argument is the longest wait in milliseconds. The function answers true only once
    // the process has ended, so the action below cannot still meet a live connection.
    ASSERT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(backend)) && end.next() &&
                end.value(0).toBool())
        << end.lastError().text().toStdString();

    // The first try only reports the loss; it does not connect again and repeat the action unseen.
    // The flag lost() stays set until a later try gets through.
    EXPECT_EQ(errorOf([&] { c.action(q); }), kConnectionLost);
    EXPECT_TRUE(q->connection()->lost());
    // An empty text means that no database error came: the same action has connected again and
    // gone through.
    EXPECT_EQ(errorOf([&] { c.action(q); }), QString());
    EXPECT_FALSE(q->connection()->lost());
    c.check(*db, q);
}

// SQLite is left out because it works in the process of the program and has no server session to
// end.
INSTANTIATE_TEST_SUITE_P(RowWrite, ConnectionEndedByTheServer,
                         ::testing::Combine(::testing::Values(Backend::PostgreSQL, Backend::Odbc),
                                            ::testing::ValuesIn(kAfterTheServerEnded)),
                         [](const auto &i) {
                             return std::string(dbtest::backendText(std::get<0>(i.param))) + '_' +
                                    std::get<1>(i.param).name;
                         });

// ---- SQLite's storage classes and column names --------------------------------------------------

TEST(SqliteRowWrite, ABinaryTemplateInATextColumnStaysBytes)
{
    TestDatabase db(Backend::SQLite);
    db.exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20), body TEXT)");
    // The length is given because the data holds a zero byte. Without it the array would end
    // there, with 5 bytes instead of 8.
    QByteArray layout("TPF0\x9d\x00\xce\xff", 8);
    // An x'' literal is a blob, and SQLite keeps a blob as it is even in a column declared TEXT.
    db.exec(QStringLiteral("INSERT INTO formats VALUES (1, 'bin', x'%1')").arg(QString::fromLatin1(layout.toHex())));
    SqlQuery *q = db.openTable("formats");
    // The column is declared TEXT, yet the field must be a BlobField; the check below ends the
    // test before the pointer is used if it is not.
    auto *body = dynamic_cast<BlobField *>(q->fieldByName("body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bytes(), layout) << "read as stored, not through the code page";

    // Two more bytes make 10, so the save has a real change to write.
    layout.append("\x9d\x01", 2);
    q->edit();
    vcl::MemoryStream in(layout);
    body->loadFromStream(in);
    q->post();
    // SQLite records a type with each value, not just with the column. A save that sent the bytes
    // as text would show up here as "text".
    EXPECT_EQ(db.scalar("SELECT typeof(body) FROM formats").toString(), "blob");
    EXPECT_EQ(db.scalar("SELECT body FROM formats").toByteArray(), layout);

    q->edit(); // text stays text
    q->fieldByName("name")->setValue(QStringLiteral("renamed"));
    q->post();
    EXPECT_EQ(db.scalar("SELECT typeof(name) FROM formats").toString(), "text");
    // Saving the name alone must leave the 10 bytes of the body as they were.
    EXPECT_EQ(db.scalar("SELECT body FROM formats").toByteArray(), layout);
}

struct ColumnNameCase
{
    const char *name;
    // Put after the id column in CREATE TABLE, so it has to be valid SQL by itself.
    const char *columns;
    const char *message; // a part of the error
};
// Inside a quoted SQL name a doubled quote stands for one, so the first column is really called
// a"b. In the first case a second column is called ab, and the expected error speaks of the two as
// having the same name ab; in the second case the quote alone is enough for a refusal.
const ColumnNameCase kColumnNames[] = {
    {"QuoteAndItsTwin", "\"a\"\"b\" TEXT, ab TEXT", "with the same name ab"},
    {"QuoteAlone", "\"a\"\"b\" TEXT", "cannot name its column a\"b"},
};
class SqliteColumnNames : public ::testing::TestWithParam<ColumnNameCase> {};
TEST_P(SqliteColumnNames, TheDriverCannotTellApartSoNothingIsWritten)
{
    TestDatabase db(Backend::SQLite);
    db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, %1)").arg(QLatin1String(GetParam().columns)));
    db.exec("INSERT INTO t (id) VALUES (1)");
    SqlQuery *q = db.openTable("t");
    EXPECT_FALSE(q->canModify());
    // The plus turns each lambda into a plain function pointer. All three then have one type,
    // which the braced list needs.
    for (auto action : {+[](SqlQuery *d) { d->edit(); }, +[](SqlQuery *d) { d->append(); },
                        +[](SqlQuery *d) { d->deleteRecord(); }}) {
        try {
            action(q);
            ADD_FAILURE() << "a write began";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.what();
        }
        // A refused action must leave the dataset browsing, which also gives the next action in
        // the loop the same starting point.
        EXPECT_EQ(q->state(), dsBrowse);
    }
    // The row inserted by plain SQL is still there and none was added, so neither the delete nor
    // the append reached the table.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t").toInt(), 1);
}
INSTANTIATE_TEST_SUITE_P(RowWrite, SqliteColumnNames, ::testing::ValuesIn(kColumnNames),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- PostgreSQL schemas --------------------------------------------------------------------------

TEST(PostgresTableList, ADotInANameIsKeptApartFromTheSchema)
{
    TestDatabase db(Backend::PostgreSQL);
    // This test does not use the fixture, so it has to check for the server itself.
    if (!db.available())
        GTEST_SKIP() << "no PostgreSQL test server (FOLIONEX_TEST_PG)";
    // The test's own schema holds a table "a.b"; a schema "<own>.a" holds a table "b". Written
    // plainly both are <own>.a.b.
    const QString own = db.listPrefix().chopped(1);
    // With the own schema t_ff this is t_ff.a, the name of one schema that contains a dot, which
    // is why it is quoted wherever it is used in SQL.
    const QString dotted = own + QStringLiteral(".a");
    // No schema is given, so the search path puts this table into the test's own schema.
    db.exec(QStringLiteral("CREATE TABLE \"a.b\" (id INTEGER PRIMARY KEY, name VARCHAR(40))"));
    db.exec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(dotted));
    db.exec(QStringLiteral("CREATE TABLE \"%1\".b (id INTEGER PRIMARY KEY, name VARCHAR(40))").arg(dotted));
    db.exec(QStringLiteral("INSERT INTO \"a.b\" VALUES (1, 'table a.b')"));
    db.exec(QStringLiteral("INSERT INTO \"%1\".b VALUES (1, 'schema a, table b')").arg(dotted));

    QStringList names;
    db.connection()->tableNames(names);
    // Only the part that holds a dot is quoted. With t_ff the two entries are t_ff."a.b" and
    // "t_ff.a".b, which cannot be taken for each other.
    const QString tableEntry = own + QStringLiteral(".\"a.b\"");
    const QString schemaEntry = QStringLiteral("\"%1\".b").arg(dotted);
    ASSERT_TRUE(names.contains(tableEntry)) << names.join(", ").toStdString();
    ASSERT_TRUE(names.contains(schemaEntry)) << names.join(", ").toStdString();

    // Each table holds a different text, so the name read shows which of the two an entry really
    // opened.
    for (const auto &[entry, name] : {std::pair{tableEntry, "table a.b"}, std::pair{schemaEntry, "schema a, table b"}}) {
        auto *q = vcl::make<SqlQuery>(db.connection());
        q->setConnection(db.connection());
        // The entry goes in just as the table list gives it, so this also checks that a listed
        // name can be turned back into SQL for the same table.
        q->sql()->setText(QStringLiteral("select * from ") + db.connection()->quotedTableName(entry));
        q->open();
        ASSERT_EQ(q->recordCount(), 1);
        EXPECT_EQ(q->fieldByName("name")->asString(), name);
        // Saving has to find the right table as well. Each text gets its own ending, and the
        // checks after the loop read both tables directly.
        q->edit();
        q->fieldByName("name")->setValue(QString::fromUtf8(name) + QStringLiteral(" saved"));
        q->post();
    }
    EXPECT_EQ(db.scalar("SELECT name FROM \"a.b\"").toString(), "table a.b saved");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM \"%1\".b").arg(dotted)).toString(), "schema a, table b saved");
    // This schema stands beside the test's own one, not inside it, so the destructor of
    // TestDatabase does not drop it.
    db.exec(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(dotted));
}

} // namespace

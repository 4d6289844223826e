// tests/platform/db/DataSetWindowTest.cpp
// A dataset over a table larger than its window: a 16-row window over 1,000 rows on each database.
// Walking, bookmarks far behind the window, Locate outside it, Last and RecordCount without reading
// the table, a detail query that runs between the master's reads, writes after the window moved,
// bookmarks that outlive rows added and deleted before them, and the report's master/detail
// pipelines over windowed datasets.
#include "core/ppDBPipe.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/StringList.h"
#include "tests/platform/db/DbTestSupport.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace vcl::db;
using dbtest::Backend;
using dbtest::TestDatabase;

namespace {

// Drives datasets that may hold far fewer rows than their statement returns, and checks after
// moves, searches and writes that the current row, its number and the count of rows held agree.
// WindowOn fills a table whose ids equal the row numbers, so a skipped or repeated row shows up at
// once as a wrong id. Two query subclasses override the protected read calls to count reads or
// make one fail. WindowedWrites repeats the bookmark tests for both ways of reading, and
// WindowedLocate compares the database's search with the same search on a dataset that holds
// everything.
constexpr int kRows = 1000;
// Small enough that moves of a few dozen rows leave the window. The tests accept one row more than
// this, so bufferCount may reach 17.
constexpr int kWindow = 16;

class WindowOn : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(GetParam());
        if (!db->available())
            GTEST_SKIP() << "backend not available here";
        db->exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), grp INTEGER)");
        QStringList values;
        // Row i gets id i, name 'n' followed by i, and grp i modulo 7. Row 500 is thus (500,
        // 'n500', 3), and the first row with grp 0 is id 7.
        for (int i = 1; i <= kRows; ++i)
            values.append(QStringLiteral("(%1, 'n%1', %2)").arg(i).arg(i % 7));
        db->exec(QStringLiteral("INSERT INTO items VALUES ") + values.join(u','));
    }
    // Opens a statement through the small window. The window size and the text are set before
    // open, which reads the first rows. The default statement has no ORDER BY, and the tests count
    // on getting the rows by ascending id.
    SqlQuery *openWindowed(const QString &sql = QStringLiteral("select * from items"))
    {
        auto *q = vcl::make<SqlQuery>(db->connection());
        q->setConnection(db->connection());
        q->setWindowSize(kWindow);
        q->sql()->setText(sql);
        q->open();
        return q;
    }
    static qint64 id(SqlQuery *q) { return q->fieldByName("id")->asInteger(); }
    std::unique_ptr<TestDatabase> db;
};

TEST_P(WindowOn, WalksForwardThroughEveryRowOnceHoldingOnlyTheWindow)
{
    SqlQuery *q = openWindowed();
    EXPECT_TRUE(q->windowed());
    int seen = 0;
    int mostHeld = 0;
    // next on the last row sets eof and has no row to move to, so the body runs once per row, and
    // seen doubles as the expected id and row number.
    while (!q->eof()) {
        ++seen;
        ASSERT_EQ(id(q), seen);
        EXPECT_EQ(q->recNo(), seen);
        mostHeld = std::max(mostHeld, q->bufferCount());
        q->next();
    }
    EXPECT_EQ(seen, kRows);
    // Checked as a maximum over the whole walk, since a look at the end would miss a buffer that
    // grew on the way and shrank again.
    EXPECT_LE(mostHeld, kWindow + 1);
}

TEST_P(WindowOn, WalksBackwardFromTheLastRow)
{
    SqlQuery *q = openWindowed();
    q->last();
    EXPECT_TRUE(q->eof());
    int expected = kRows;
    // Mirrors the forward walk: prior on row 1 sets bof, so expected has been counted down from
    // 1000 to 0 when the loop ends.
    while (!q->bof()) {
        ASSERT_EQ(id(q), expected);
        EXPECT_EQ(q->recNo(), expected);
        EXPECT_LE(q->bufferCount(), kWindow + 1);
        --expected;
        q->prior();
    }
    EXPECT_EQ(expected, 0);
    q->first();
    EXPECT_EQ(id(q), 1);
}

TEST_P(WindowOn, BookmarksFarBehindTheWindowAreReadAgain)
{
    SqlQuery *q = openWindowed();
    // The moves go from row 1 to 6, then 900, then 950. With 16 rows held, neither bookmarked row
    // is still in memory when it is compared or visited.
    q->moveBy(5);
    const Bookmark early = q->getBookmark();
    q->moveBy(894);
    const Bookmark late = q->getBookmark();
    ASSERT_EQ(id(q), 900);
    q->moveBy(50);

    ASSERT_TRUE(q->bookmarkValid(early));
    // The order of two rows must be known even though the window has left both.
    EXPECT_EQ(q->compareBookmarks(early, late), -1);
    q->gotoBookmark(early);
    EXPECT_EQ(id(q), 6);
    EXPECT_EQ(q->recNo(), 6);
    q->next();
    EXPECT_EQ(id(q), 7) << "reading on from a bookmark continues with the next row";
    q->gotoBookmark(late);
    EXPECT_EQ(id(q), 900);
    q->prior();
    EXPECT_EQ(id(q), 899);
}

// Reading on drops rows from the window's front and adds them at its back, many times over: a
// bookmark of a row still in the window goes to that row and leaves the window where it is.
TEST_P(WindowOn, BookmarksOfRowsStillInTheWindowFindTheirRowsWhileReadingOn)
{
    SqlQuery *q = openWindowed();
    std::vector<std::pair<Bookmark, qint64>> marks;
    for (int step = 0; step < 4 * kWindow; ++step) {
        marks.emplace_back(q->getBookmark(), id(q));
        // Takes the bookmark four steps back, or the first one while five or fewer exist, so its
        // row is still within 16 rows. The reference is taken after emplace_back, which might
        // otherwise move the elements it refers to.
        const auto &[back, backId] = marks[marks.size() > 5 ? marks.size() - 5 : 0];
        ASSERT_TRUE(q->bookmarkValid(back));
        q->gotoBookmark(back);
        ASSERT_EQ(id(q), backId) << "step " << step;
        q->gotoBookmark(marks.back().first);
        ASSERT_EQ(id(q), marks.back().second) << "step " << step;
        q->next();
        // Step 0 stands on id 1 and next leads to id 2, hence step + 2. Jumping back and forth
        // must not disturb where reading continues.
        ASSERT_EQ(id(q), step + 2);
    }
    // By now 64 rows were passed, four windows' worth, so the early bookmarks need their rows
    // fetched again.
    for (const auto &[mark, expected] : marks) {
        ASSERT_TRUE(q->bookmarkValid(mark));
        q->gotoBookmark(mark);
        EXPECT_EQ(id(q), expected) << "a row the window left is read again";
    }
}

TEST_P(WindowOn, LocateFindsTheFirstMatchOutsideTheWindow)
{
    SqlQuery *q = openWindowed();
    // From row 500 the searches below have to reach rows before the window (3) and after it (990).
    q->moveBy(499);
    EXPECT_TRUE(q->locate("name", QStringLiteral("n3"), {}));
    EXPECT_EQ(id(q), 3);
    EXPECT_TRUE(q->locate("name", QStringLiteral("N990"), {loCaseInsensitive}));
    EXPECT_EQ(id(q), 990);
    EXPECT_TRUE(q->locate("grp", 0, {}));
    EXPECT_EQ(id(q), 7) << "the first match of the whole table, not of the window";
    // From row 7 this leads to 607. The miss that follows must restore both the row and the place
    // to read on from, which the step to 608 confirms.
    q->moveBy(600);
    EXPECT_FALSE(q->locate("name", QStringLiteral("n5000"), {}));
    EXPECT_EQ(id(q), 607) << "a miss leaves the current row where it was";
    q->next();
    EXPECT_EQ(id(q), 608);
}

TEST_P(WindowOn, LastAndRecordCountDoNotReadTheTable)
{
    SqlQuery *q = openWindowed();
    // The count is right while at most 17 rows are held, so it cannot come from counting the
    // buffer.
    EXPECT_EQ(q->recordCount(), kRows);
    EXPECT_LE(q->bufferCount(), kWindow + 1);
    q->last();
    EXPECT_EQ(id(q), kRows);
    EXPECT_EQ(q->recNo(), kRows);
    EXPECT_LE(q->bufferCount(), kWindow + 1);
    // moveBy returns how far it really went: on the last row that is 0, and the count stays as it
    // was.
    EXPECT_EQ(q->moveBy(1), 0);
    EXPECT_EQ(q->recordCount(), kRows);
}

TEST_P(WindowOn, ADetailQueryRunningBetweenReadsDoesNotLoseTheMastersRows)
{
    // A report's detail reopens for every master row on the same connection; PostgreSQL's driver
    // then drops the master's pending rows, which the master must read again where it was.
    db->exec("CREATE TABLE lines (item INTEGER, qty INTEGER)");
    QStringList values;
    // The 40 lines are spread over items 0 to 3 by i modulo 4, ten for each, so every master row
    // has exactly ten details.
    for (int i = 1; i <= 40; ++i)
        values.append(QStringLiteral("(%1, %2)").arg(i % 4).arg(i));
    db->exec(QStringLiteral("INSERT INTO lines VALUES ") + values.join(u','));
    SqlQuery *master = openWindowed();
    auto *detail = vcl::make<SqlQuery>(db->connection());
    detail->setConnection(db->connection());
    // With four rows to a window the ten details take several reads of their own, all between two
    // reads of the master on the shared connection.
    detail->setWindowSize(4);
    int seen = 0;
    while (!master->eof()) {
        ++seen;
        ASSERT_EQ(id(master), seen);
        // The detail is closed before its text is replaced and then reopened, which happens once
        // for each of the 1,000 master rows.
        detail->close();
        detail->sql()->setText(QStringLiteral("select * from lines where item = %1").arg(id(master) % 4));
        detail->open();
        int details = 0;
        for (; !detail->eof(); detail->next())
            ++details;
        ASSERT_EQ(details, 10) << "the detail's window is smaller than its rows";
        master->next();
    }
    EXPECT_EQ(seen, kRows);
}

TEST_P(WindowOn, AnEditAfterTheWindowMovedWritesThatRowOnce)
{
    SqlQuery *q = openWindowed();
    q->moveBy(700);
    ASSERT_EQ(id(q), 701);
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("edited"));
    q->post();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM items WHERE name = 'edited'").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT id FROM items WHERE name = 'edited'").toInt(), 701);
    // The write must not shift the place for reading on: the row after 701 is still 702.
    q->next();
    EXPECT_EQ(id(q), 702);
    // Going to the first row drops the window around 701, so the name found by the locate below
    // comes from the database and not from the edited buffer.
    q->first();
    EXPECT_EQ(id(q), 1);
    EXPECT_TRUE(q->locate("id", 701, {}));
    EXPECT_EQ(q->fieldByName("name")->asString(), "edited");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM items").toInt(), kRows);
}

TEST_P(WindowOn, ADeleteInTheWindowSkipsNoRowAfterIt)
{
    SqlQuery *q = openWindowed();
    q->moveBy(299);
    ASSERT_EQ(id(q), 300);
    q->deleteRecord();
    // The row after the deleted one becomes current without a call to next.
    EXPECT_EQ(id(q), 301);
    int expected = 301;
    // One row fewer now lies before the rest of the table. Reading on by the old row numbers would
    // jump over one row at the next window edge, and the id check would catch it there.
    while (!q->eof()) {
        ASSERT_EQ(id(q), expected);
        ++expected;
        q->next();
    }
    EXPECT_EQ(expected, kRows + 1);
    EXPECT_EQ(q->recordCount(), kRows - 1);
}

TEST_P(WindowOn, AGridShowsEveryRowAndReadsOnlyThePagesItShows)
{
    SqlQuery *q = openWindowed();
    auto *source = vcl::make<DataSource>(db->connection());
    source->setDataSet(q);
    DataSetModel model;
    model.setDataSource(source);
    EXPECT_EQ(model.rowCount(), kRows);
    // Model rows count from 0, so row 900 shows id 901, and column 1 is the name. The three
    // lookups jump far apart on purpose, to make the model read separate pages.
    EXPECT_EQ(model.data(model.index(900, 0)).toString(), "901");
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), "n6");
    EXPECT_EQ(model.data(model.index(kRows - 1, 1)).toString(), "n1000");
    EXPECT_EQ(q->recNo(), 1) << "showing rows does not move the dataset";
    EXPECT_LE(q->bufferCount(), kWindow + 1);
    // From the first row this reaches row number 501, which is row 500 for the model.
    q->moveBy(500);
    EXPECT_EQ(model.activeRow(), 500);
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("typing"));
    // The typed value has not been posted, so it exists only in the edit buffer; the model has to
    // prefer that over the row as read.
    EXPECT_EQ(model.data(model.index(500, 1)).toString(), "typing") << "the row being edited shows its edit";
    q->cancel();
    // The model is a local object while the source is not freed here, so the two are separated
    // before the model goes out of scope.
    model.setDataSource(nullptr);
}

TEST_P(WindowOn, OpeningATableLargerThanTheWindowMakesPostgreSQLReadOnlyTheWindow)
{
    // The server's own count of the rows its scans of the table read: a dataset that let its
    // first reader go after the window made the server send the whole table to be thrown away.
    if (GetParam() == Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL's table statistics";
    // Refreshes the planner's statistics for the table just filled, before the counters are
    // sampled.
    db->exec("ANALYZE items");
    // Adds rows read by sequential scans to rows fetched through indexes, so a read by either
    // route counts. COALESCE keeps a null index count from turning the whole sum into null.
    const auto tuplesRead = [&] {
        return db->scalar("SELECT seq_tup_read + COALESCE(idx_tup_fetch, 0) FROM pg_stat_user_tables "
                          "WHERE relid = 'items'::regclass")
            .toLongLong();
    };
    const auto scans = [&] {
        return db->scalar("SELECT seq_scan FROM pg_stat_user_tables WHERE relid = 'items'::regclass").toLongLong();
    };
    // Both counters cover everything read from the table so far, so the test works with
    // differences from these starting values.
    const qint64 scansBefore = scans();
    const qint64 readBefore = tuplesRead();
    // Its own connection: the server writes a connection's statistics out when it ends.
    SqlConnection *other = db->connect();
    auto *q = vcl::make<SqlQuery>(other);
    q->setConnection(other);
    q->setWindowSize(kWindow);
    q->sql()->setText(QStringLiteral("select * from items"));
    q->open();
    EXPECT_EQ(id(q), 1);
    other->close();
    QElapsedTimer waited;
    waited.start();
    // The statistics arrive some time after the connection ends, so the test polls every 50
    // milliseconds and gives up after 20 seconds.
    while (scans() == scansBefore && waited.elapsed() < 20000)
        QThread::msleep(50);
    ASSERT_GT(scans(), scansBefore) << "the server did not report the dataset's reads";
    // Fewer than 64 rows may have been read; a server made to send the whole table would report at
    // least 1,000.
    EXPECT_LT(tuplesRead() - readBefore, 4 * kWindow);
}

INSTANTIATE_TEST_SUITE_P(DataSet, WindowOn, ::testing::Values(Backend::SQLite, Backend::PostgreSQL, Backend::Odbc),
                         dbtest::backendName);

/// Counts what the dataset asks its reader for, so that a test can tell a return by identity from
/// a re-read by row number.
class TCountingQuery : public SqlQuery
{
    VCL_CLASS(TCountingQuery, SqlQuery)
public:
    // Rows delivered by internalFetch and internalFetchBefore. Those from internalReadAt are not
    // added here, as such a call counts as a seek by number instead.
    qint64 rowsRead = 0;
    int seeksByNumber = 0;
    void resetCounts()
    {
        rowsRead = 0;
        seeksByNumber = 0;
    }

protected:
    void internalSeek(qint64 row) override
    {
        // A seek to 0 passes over no rows and is not counted; a higher number is what reading by
        // identity should avoid.
        if (row > 0)
            ++seeksByNumber;
        SqlQuery::internalSeek(row);
    }
    void internalFetch(std::vector<RowData> &rows, int max) override
    {
        // The base call adds to a list that may already hold rows, so the number read is the
        // growth and not the final size.
        const size_t before = rows.size();
        SqlQuery::internalFetch(rows, max);
        rowsRead += qint64(rows.size() - before);
    }
    void internalFetchBefore(const RowData *anchor, int max, std::vector<RowData> &rows) override
    {
        const size_t before = rows.size();
        SqlQuery::internalFetchBefore(anchor, max, rows);
        rowsRead += qint64(rows.size() - before);
    }
    void internalReadAt(qint64 from, int count, std::vector<RowData> &rows) override
    {
        // Reading from a given position relies on a row number whatever the position is, so each
        // call counts.
        ++seeksByNumber;
        SqlQuery::internalReadAt(from, count, rows);
    }
};
VCL_DEFINE_CLASS(TCountingQuery)

TEST_P(WindowOn, GoingBackToABookmarkPriorLastAndLocateReadByIdentityNotByRowNumber)
{
    auto *q = vcl::make<TCountingQuery>(db->connection());
    q->setConnection(db->connection());
    q->setWindowSize(kWindow);
    q->sql()->setText(QStringLiteral("select * from items"));
    q->open();
    q->moveBy(900);
    const Bookmark mark = q->getBookmark();
    q->first();
    // Opening, the long move and the return to the first row have read rows of their own; clearing
    // here leaves just the jumps below in the counts.
    q->resetCounts();

    q->gotoBookmark(mark);
    EXPECT_EQ(id(q), 901);
    EXPECT_LE(q->rowsRead, kWindow) << "one window around the row";
    // Thirty steps back lead from 901 to 871, further than one window reaches, so rows have to be
    // fetched backwards from a known row.
    for (int i = 0; i < 30; ++i)
        q->prior();
    EXPECT_EQ(id(q), 871);
    q->last();
    EXPECT_EQ(id(q), kRows);
    EXPECT_TRUE(q->locate("name", QStringLiteral("n500"), {}));
    EXPECT_EQ(id(q), 500);
    // The row number is still exact although, as the next check shows, no seek by number was used
    // to get here.
    EXPECT_EQ(q->recNo(), 500);
    EXPECT_EQ(q->seeksByNumber, 0) << "no row number was skipped to";
    // At most 96 rows for the return to the bookmark, the thirty steps back, the jump to the end
    // and the locate together.
    EXPECT_LE(q->rowsRead, 6 * kWindow);
    q->freeBookmark(mark);
}

/// Fails its next read when told to, as a dropped connection does.
class TFailingQuery : public SqlQuery
{
    VCL_CLASS(TFailingQuery, SqlQuery)
public:
    bool failNextRead = false;

protected:
    void internalFetch(std::vector<RowData> &rows, int max) override
    {
        // exchange clears the flag before the exception is thrown, so exactly one read fails and
        // the retry goes through.
        if (std::exchange(failNextRead, false))
            throw EDatabaseError(QStringLiteral("connection lost"));
        SqlQuery::internalFetch(rows, max);
    }
};
VCL_DEFINE_CLASS(TFailingQuery)

TEST_P(WindowOn, AWindowThatFailsToReadLeavesNoRowAndFirstReadsItAgain)
{
    auto *q = vcl::make<TFailingQuery>(db->connection());
    q->setConnection(db->connection());
    q->setWindowSize(kWindow);
    q->sql()->setText(QStringLiteral("select * from items"));
    q->open();
    // Row 501 is far from the start, so first cannot be served from the window and has to read.
    q->moveBy(500);
    ASSERT_EQ(id(q), 501);
    // The old window is let go before the new one is read: a failed read leaves no row, never a
    // row of the old window under a new numbering.
    q->failNextRead = true;
    EXPECT_THROW(q->first(), EDatabaseError);
    // With no row left the dataset is at its beginning and its end together, gives an empty
    // bookmark, and shows its fields as null.
    EXPECT_TRUE(q->bof());
    EXPECT_TRUE(q->eof());
    EXPECT_FALSE(q->getBookmark());
    EXPECT_TRUE(q->fieldByName("id")->isNull());
    q->first();
    EXPECT_EQ(id(q), 1);
    // Forty rows on is more than two windows, so this also shows that reading continues normally
    // after the failure.
    q->moveBy(40);
    EXPECT_EQ(id(q), 41);
    EXPECT_LE(q->bufferCount(), kWindow + 1);
}

// ---- bookmarks and writes while rows come and go -------------------------------------------------

// How the windowed dataset reads its rows: by identity ("select * from <table>") or, for any
// other statement, by row number.
enum class Reading { ByIdentity, ByRowNumber };

// Runs each test for three backends and both ways of reading, six combinations in all, because a
// bookmark has to keep its meaning in either.
class WindowedWrites : public ::testing::TestWithParam<std::tuple<Backend, Reading>>
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(std::get<0>(GetParam()));
        if (!db->available())
            GTEST_SKIP() << "backend not available here";
        db->exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), grp INTEGER)");
        QStringList values;
        for (int i = 1; i <= kRows; ++i)
            values.append(QStringLiteral("(%1, 'n%1', %2)").arg(i).arg(i % 7));
        db->exec(QStringLiteral("INSERT INTO items VALUES ") + values.join(u','));
    }
    SqlQuery *open()
    {
        auto *q = vcl::make<SqlQuery>(db->connection());
        q->setConnection(db->connection());
        q->setWindowSize(kWindow);
        if (std::get<1>(GetParam()) == Reading::ByIdentity) {
            q->sql()->setText(QStringLiteral("select * from items"));
        } else {
            // grp is never negative, so the condition removes no row. It and the sort only give
            // the statement another shape, while rows and order stay the same as in the other
            // branch.
            q->sql()->setText(QStringLiteral("select * from items where grp >= 0 order by id"));
            // Writes need a table to go to, and for this statement it is named explicitly.
            q->setTableName(QStringLiteral("items"));
        }
        q->open();
        return q;
    }
    static qint64 id(SqlQuery *q) { return q->fieldByName("id")->asInteger(); }
    std::unique_ptr<TestDatabase> db;
};

TEST_P(WindowedWrites, ABookmarkFindsItsRowAfterRowsBeforeItWereAddedAndDeleted)
{
    SqlQuery *q = open();
    ASSERT_TRUE(q->windowed());
    q->moveBy(700);
    ASSERT_EQ(id(q), 701);
    const Bookmark mark = q->getBookmark();
    // This dataset deletes and adds rows before the bookmarked one; another user does too.
    q->first();
    // Rows before the bookmark change in two ways: id 3 is deleted through the dataset, and ids 10
    // and 11 are deleted and id 0 added behind its back. The new id 2000 sorts after the
    // bookmarked row.
    q->moveBy(2);
    ASSERT_EQ(id(q), 3);
    q->deleteRecord();
    q->insert();
    q->fieldByName("id")->setValue(2000);
    q->fieldByName("name")->setValue(QStringLiteral("added"));
    q->fieldByName("grp")->setValue(1);
    q->post();
    db->exec("DELETE FROM items WHERE id IN (10, 11)");
    db->exec("INSERT INTO items VALUES (0, 'zero', 0)");

    ASSERT_TRUE(q->bookmarkValid(mark));
    // In id order row 701 is now at position 699: three rows before it are gone and one was added.
    // A jump to the old number 701 would land on id 703.
    q->gotoBookmark(mark);
    ASSERT_EQ(id(q), 701) << "the bookmark names its row, not a row number";
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("edited"));
    q->post();
    // Checking the table as well as the dataset shows that the edit went to the bookmarked row and
    // to no other.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM items WHERE name = 'edited'").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT id FROM items WHERE name = 'edited'").toInt(), 701);
    q->next();
    EXPECT_EQ(id(q), 702);
    q->prior();
    q->prior();
    EXPECT_EQ(id(q), 700);
    q->freeBookmark(mark);
}

TEST_P(WindowedWrites, ABookmarkOfADeletedRowIsNoLongerValidAndGoingThereKeepsTheCurrentRow)
{
    SqlQuery *q = open();
    q->moveBy(400);
    const Bookmark mark = q->getBookmark();
    q->moveBy(100);
    ASSERT_EQ(id(q), 501);
    // The delete goes around the dataset, which learns of it when it looks for the row. The test
    // therefore expects going there to raise and does not ask bookmarkValid first.
    db->exec("DELETE FROM items WHERE id = 401");
    EXPECT_THROW(q->gotoBookmark(mark), EDatabaseError);
    EXPECT_EQ(id(q), 501) << "a bookmark that finds no row leaves the current row where it was";
    // The failed jump must leave a row that can be edited and written, not just one that shows the
    // right id.
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("still here"));
    q->post();
    EXPECT_EQ(db->scalar("SELECT id FROM items WHERE name = 'still here'").toInt(), 501);

    // A row this dataset deletes takes its bookmark with it.
    q->moveBy(-250);
    ASSERT_EQ(id(q), 251);
    const Bookmark deleted = q->getBookmark();
    q->deleteRecord();
    // Moving well away from the deleted row shows that the dataset remembers the deletion after
    // the window has left that place.
    q->moveBy(300);
    EXPECT_FALSE(q->bookmarkValid(deleted));
    EXPECT_THROW(q->gotoBookmark(deleted), EDatabaseError);
}

TEST_P(WindowedWrites, BookmarksCompareByTheirRowsOrderAfterTheWindowLeftThem)
{
    SqlQuery *q = open();
    // The bookmarks are on rows 11, 511 and 811. When they are compared, the window is near 811
    // and holds neither of the other two.
    q->moveBy(10);
    const Bookmark early = q->getBookmark();
    q->moveBy(500);
    const Bookmark late = q->getBookmark();
    q->moveBy(300);
    const Bookmark here = q->getBookmark();
    EXPECT_EQ(q->compareBookmarks(early, late), -1);
    EXPECT_EQ(q->compareBookmarks(here, late), 1);
    EXPECT_EQ(q->compareBookmarks(late, late), 0);
    q->gotoBookmark(late);
    // Returning to the row must not produce a second bookmark for it; otherwise bookmarks kept
    // earlier would stop being equal to it.
    EXPECT_EQ(q->getBookmark(), late) << "a row read again keeps its bookmark";
    EXPECT_EQ(q->compareBookmarks(q->getBookmark(), late), 0);
}

TEST_P(WindowedWrites, WalksBothWaysFromABookmarkHoldingOnlyTheWindow)
{
    SqlQuery *q = open();
    q->moveBy(699);
    const Bookmark mark = q->getBookmark();
    // Leaves the window around row 700, so that going to the bookmark has to build a new one with
    // rows on both sides.
    q->first();
    q->gotoBookmark(mark);
    ASSERT_EQ(id(q), 700);
    // Fifty steps back and then 110 forward cross the window's edge several times in each
    // direction, with the held rows checked at every step.
    for (int expected = 699; expected >= 650; --expected) {
        q->prior();
        ASSERT_EQ(id(q), expected);
        ASSERT_LE(q->bufferCount(), kWindow + 1);
    }
    EXPECT_EQ(q->recNo(), 650);
    for (int expected = 651; expected <= 760; ++expected) {
        q->next();
        ASSERT_EQ(id(q), expected);
        ASSERT_LE(q->bufferCount(), kWindow + 1);
    }
    EXPECT_EQ(q->moveBy(-500), -500);
    EXPECT_EQ(id(q), 260);
    // Asked for 5,000 rows from row 260, the move stops at the end and reports the 740 it covered.
    EXPECT_EQ(q->moveBy(5000), kRows - 260);
    EXPECT_EQ(id(q), kRows);
    EXPECT_TRUE(q->eof());
    q->freeBookmark(mark);
}

TEST_P(WindowedWrites, ABookmarkKeptAsBytesFindsItsRowAgainAfterEveryHolderFreedIt)
{
    SqlQuery *q = open();
    q->moveBy(100);
    ASSERT_EQ(id(q), 101);
    const Bookmark mark = q->getBookmark();
    // The bytes are taken while the bookmark is still held. After freeBookmark they are all that
    // is left to find the row by.
    const QByteArray data = q->bookmarkData(mark);
    ASSERT_FALSE(data.isEmpty());
    q->freeBookmark(mark);
    q->moveBy(600);
    // Rows before it come and go meanwhile.
    db->exec("DELETE FROM items WHERE id IN (10, 11)");
    db->exec("INSERT INTO items VALUES (0, 'zero', 0)");
    // Twice from the same bytes: they stay good however often they are used.
    for (int visit = 0; visit < 2; ++visit) {
        const Bookmark back = q->bookmarkFromData(data);
        ASSERT_TRUE(back);
        EXPECT_TRUE(q->bookmarkValid(back));
        q->gotoBookmark(back);
        ASSERT_EQ(id(q), 101);
        q->next();
        EXPECT_EQ(id(q), 102) << "reading on from the row continues with the next row";
        // The dataset is on row 102 now, so the bytes are resolved without the row being current.
        // The result still equals the bookmark already held.
        const Bookmark same = q->bookmarkFromData(data);
        EXPECT_EQ(same, back) << "one row has one bookmark";
        // Equal bookmarks were handed out twice, so they are given back twice, once for each call
        // that returned one.
        q->freeBookmark(same);
        q->freeBookmark(back);
        // Leaves the row's surroundings so that the second visit has to find it again.
        q->moveBy(300);
    }

    // A row in the window takes the bookmark it has there.
    q->first();
    q->moveBy(5);
    const Bookmark here = q->getBookmark();
    const Bookmark fromBytes = q->bookmarkFromData(q->bookmarkData(here));
    EXPECT_EQ(fromBytes, here);
    q->freeBookmark(fromBytes);
    q->freeBookmark(here);

    // The bytes of a row deleted since: going there fails and the current row stays.
    q->moveBy(300);
    const Bookmark doomed = q->getBookmark();
    const QByteArray doomedData = q->bookmarkData(doomed);
    q->freeBookmark(doomed);
    // Ids and row numbers no longer agree after the deletions and the added row 0, so the id is
    // read from the row and not worked out from the moves.
    const qint64 doomedId = id(q);
    db->exec(QStringLiteral("DELETE FROM items WHERE id = %1").arg(doomedId));
    q->moveBy(200);
    const qint64 current = id(q);
    const Bookmark gone = q->bookmarkFromData(doomedData);
    // The failure is expected when going to the row, not when the bytes are turned into a
    // bookmark.
    EXPECT_THROW(q->gotoBookmark(gone), EDatabaseError);
    EXPECT_EQ(id(q), current);
    q->freeBookmark(gone);

    // Bytes that are not a bookmark's, or cut short, name no row.
    EXPECT_FALSE(q->bookmarkFromData(QByteArray("not a bookmark")));
    // Even one missing byte must give an empty bookmark, not one that points at some other row.
    EXPECT_FALSE(q->bookmarkFromData(data.left(data.size() - 1)));
    EXPECT_FALSE(q->bookmarkFromData(QByteArray()));
    EXPECT_TRUE(q->bookmarkData(Bookmark{}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(DataSet, WindowedWrites,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL, Backend::Odbc),
                                            ::testing::Values(Reading::ByIdentity, Reading::ByRowNumber)),
                         [](const auto &info) {
                             // The parts are joined with an underscore because GoogleTest accepts
                             // only letters, digits and underscores in a test name.
                             return std::string(dbtest::backendText(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == Reading::ByIdentity ? "_ByIdentity" : "_ByRowNumber");
                         });

// A table without a key: SQLite finds its rows by rowid, PostgreSQL by ctid, which every update
// of the row changes.
TEST_P(WindowOn, ABookmarkOfARowWithoutKeyFollowsItThroughItsOwnUpdates)
{
    db->exec("CREATE TABLE loose (n INTEGER, name VARCHAR(20))");
    QStringList values;
    for (int i = 1; i <= kRows; ++i)
        values.append(QStringLiteral("(%1, 'n%1')").arg(i));
    db->exec(QStringLiteral("INSERT INTO loose VALUES ") + values.join(u','));
    SqlQuery *q = openWindowed(QStringLiteral("select * from loose"));
    q->moveBy(600);
    ASSERT_EQ(q->fieldByName("n")->asInteger(), 601);
    const Bookmark mark = q->getBookmark();
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("first"));
    // In PostgreSQL this post gives the row a new ctid. The bookmark taken before it has to take
    // over the new value, or it would look for a version of the row that is no longer current.
    q->post();
    q->moveBy(200);
    // An update by someone else gives row 5 a new ctid as well, which may change the order in
    // which PostgreSQL returns the rows. The bookmarked row must be found regardless.
    db->exec("UPDATE loose SET name = 'other' WHERE n = 5");
    q->gotoBookmark(mark);
    ASSERT_EQ(q->fieldByName("n")->asInteger(), 601);
    EXPECT_EQ(q->fieldByName("name")->asString(), "first");
    // A second edit after the jump shows that the row read again carries an identity that can be
    // written through, and that one row is changed.
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("second"));
    q->post();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM loose WHERE name = 'second'").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT n FROM loose WHERE name = 'second'").toInt(), 601);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM loose").toInt(), kRows);
}

// ---- Locate by the database ------------------------------------------------------------------------

struct LocateCase
{
    const char *name;
    // Several fields are separated by semicolons, and value is then a list with one entry for each
    // field in the same order.
    const char *fields;
    QVariant value;
    LocateOptions options;
    int expectedId; // 0: no match; -1: as the database's fixed-width type has it
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
// bytes.
void PrintTo(const LocateCase &c, std::ostream *os) { *os << c.name; }

const LocateCase kLocates[] = {
    {"WholeText", "name", QStringLiteral("n640"), {}, 640},
    {"CaseInsensitive", "name", QStringLiteral("mIxEd CaSe"), {loCaseInsensitive}, 650},
    {"CaseSensitiveMiss", "name", QStringLiteral("mixed case"), {}, 0},
    {"PartialKey", "name", QStringLiteral("Mixed C"), {loPartialKey}, 650},
    {"PartialCaseInsensitive", "name", QStringLiteral("mixed c"), {loCaseInsensitive, loPartialKey}, 650},
    {"NonAsciiCaseInsensitive", "name", QStringLiteral("zoË ÄRGER"), {loCaseInsensitive}, 660},
    {"KelvinSignFoldsToK", "name", QStringLiteral("kelvin"), {loCaseInsensitive}, 670},
    {"FixedWidthWithoutPadding", "code", QStringLiteral("X7"), {}, 680},
    {"FixedWidthWithPadding", "code", QStringLiteral("X7  "), {}, -1},
    {"NumberAsText", "amount", QStringLiteral("12.5"), {}, 690},
    {"IntegerWithAFraction", "id", 700.5, {}, 0},
    {"TwoFields", "grp;name", QVariantList{1, QStringLiteral("n701")}, {}, 701},
    {"Null", "name", QVariant(), {}, 710},
    {"CodePageBytesInATextColumn", "name", QStringLiteral("字节"), {}, 720},
    {"CodePageBytesInATextColumnPartial", "name", QStringLiteral("字"), {loPartialKey}, 720},
    {"QuoteInTheValue", "name", QStringLiteral("x'; DROP TABLE people; --"), {}, 0},
    {"NoMatch", "name", QStringLiteral("n5000"), {}, 0},
};

// Combines three backends with the seventeen cases. The database is made in the test body, as
// there is no SetUp here.
class WindowedLocate : public ::testing::TestWithParam<std::tuple<Backend, LocateCase>>
{
};

TEST_P(WindowedLocate, FindsTheFirstMatchAsLocateInMemoryDoes)
{
    const auto &[backend, c] = GetParam();
    TestDatabase db(backend);
    if (!db.available())
        GTEST_SKIP() << "backend not available here";
    db.exec("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20), code CHAR(4), amount NUMERIC(10,2), "
            "grp INTEGER)");
    // Plain rows first, with ids equal to row numbers; the updates that follow turn single rows
    // into the targets of the cases.
    QStringList values;
    for (int i = 1; i <= kRows; ++i)
        values.append(QStringLiteral("(%1, 'n%1', 'c%2', %1, %3)").arg(i).arg(i % 100).arg(i % 7));
    db.exec(QStringLiteral("INSERT INTO people VALUES ") + values.join(u','));
    db.exec("UPDATE people SET name = 'Mixed Case' WHERE id = 650");
    db.exec(QStringLiteral("UPDATE people SET name = 'Zoë Ärger' WHERE id = 660"));
    // The Kelvin sign folds to k.
    db.exec(QStringLiteral("UPDATE people SET name = '%1elvin' WHERE id = 670").arg(QChar(0x212A)));
    db.exec("UPDATE people SET code = 'X7' WHERE id = 680");
    db.exec("UPDATE people SET amount = 12.5 WHERE id = 690");
    db.exec("UPDATE people SET name = NULL WHERE id = 710");
    // SQLite keeps what a program wrote as bytes in a text column as bytes: code-page text.
    const QByteArray bytes = vcl::AnsiCodec::current().encode(QStringLiteral("字节"));
    // The hexadecimal literal makes SQLite store raw code-page bytes in the text column. The other
    // backends get the same characters as ordinary text, and the search has to find row 720 either
    // way.
    db.exec(backend == Backend::SQLite
                ? QStringLiteral("UPDATE people SET name = X'%1' WHERE id = 720").arg(QString::fromLatin1(bytes.toHex()))
                : QStringLiteral("UPDATE people SET name = '字节' WHERE id = 720"));
    // Both datasets start on row 900, behind all the rows the cases expect, so a search that went
    // forward from the current row would miss them.
    auto open = [&](int window) {
        auto *q = vcl::make<SqlQuery>(db.connection());
        q->setConnection(db.connection());
        q->setWindowSize(window);
        q->sql()->setText(QStringLiteral("select * from people"));
        q->open();
        q->moveBy(899);
        return q;
    };
    // The same Locate on a dataset that holds every row tells what the database's search must find.
    SqlQuery *whole = open(4096);
    ASSERT_FALSE(whole->windowed());
    const bool inMemory = whole->locate(QString::fromLatin1(c.fields), c.value, c.options);
    // On a miss the row must not change, so the expected id is that of the starting row, 900.
    const qint64 expected = inMemory ? whole->fieldByName("id")->asInteger() : 900;
    // Checks the in-memory result itself against the table of cases. With -1 this is left out,
    // since trailing spaces in a CHAR column do not compare alike on each database, and the two
    // datasets just have to agree.
    if (c.expectedId >= 0) {
        ASSERT_EQ(expected, c.expectedId != 0 ? c.expectedId : 900);
    }

    SqlQuery *q = open(kWindow);
    ASSERT_EQ(q->fieldByName("id")->asInteger(), 900);
    EXPECT_EQ(q->locate(QString::fromLatin1(c.fields), c.value, c.options), inMemory);
    EXPECT_EQ(q->fieldByName("id")->asInteger(), expected) << "a miss leaves the current row where it was";
    EXPECT_EQ(q->recNo(), expected);
    EXPECT_LE(q->bufferCount(), kWindow + 1);
    // The step shows that rows around the match can be read on from, and after a miss that 900 is
    // still followed by 901.
    q->next();
    EXPECT_EQ(q->fieldByName("id")->asInteger(), expected + 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM people").toInt(), kRows);
}

INSTANTIATE_TEST_SUITE_P(DataSet, WindowedLocate,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL, Backend::Odbc),
                                            ::testing::ValuesIn(kLocates)),
                         [](const auto &info) {
                             return std::string(dbtest::backendText(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- the report's master/detail pipelines --------------------------------------------------------

TEST_P(WindowOn, AMasterDetailReportWalksWindowedDatasetsRowForRow)
{
    // 100 customers in a master of 16-row window, each with 6 orders in a detail of 4-row window
    // (a customer without orders is passed over).
    db->exec("CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, custId INTEGER, item VARCHAR(20))");
    QStringList customers;
    QStringList orders;
    QStringList expected;
    int orderId = 1;
    for (int c = 1; c <= 100; ++c) {
        customers.append(QStringLiteral("(%1, 'c%1')").arg(c));
        // Every tenth customer gets no orders and no expected line, which leaves 90 customers with
        // 540 orders.
        if (c % 10 == 0)
            continue;
        QStringList items;
        for (int k = 0; k < 6; ++k) {
            orders.append(QStringLiteral("(%1, %2, 'i%1')").arg(orderId).arg(c));
            items.append(QStringLiteral("i%1").arg(orderId));
            ++orderId;
        }
        // Customer 1 gives "c1:i1,i2,i3,i4,i5,i6" and customer 2 goes on with i7, as order ids run
        // through all customers.
        expected.append(QStringLiteral("c%1:").arg(c) + items.join(u','));
    }
    db->exec(QStringLiteral("INSERT INTO customer VALUES ") + customers.join(u','));
    db->exec(QStringLiteral("INSERT INTO orders VALUES ") + orders.join(u','));

    vcl::Component *form = db->connection();
    // Puts a data source and a named pipeline on top of a query, so the report code reaches the
    // windowed rows through the same layers for master and detail.
    auto pipeline = [&](SqlQuery *q, const char *name) {
        auto *source = vcl::make<DataSource>(form);
        source->setDataSet(q);
        auto *p = vcl::make<TppDBPipeline>(form);
        p->setName(QString::fromLatin1(name));
        p->SetDataSource(source);
        return p;
    };
    SqlQuery *customerQuery = openWindowed(QStringLiteral("select * from customer"));
    auto *orderQuery = vcl::make<SqlQuery>(form);
    orderQuery->setConnection(db->connection());
    orderQuery->setWindowSize(4);
    // Sorting by custId keeps a customer's orders together and in the order in which the customers
    // come; id then puts the items in the expected sequence.
    orderQuery->sql()->setText(QStringLiteral("select * from orders order by custId, id"));
    TppDBPipeline *master = pipeline(customerQuery, "ppCustomer");
    TppDBPipeline *detail = pipeline(orderQuery, "ppOrders");
    detail->SetMasterDataPipeline(master);
    auto *link = vcl::make<TppMasterFieldLink>(form);
    link->SetMasterFieldName("id");
    link->SetDetailFieldName("custId");
    // Attaches the field link to the detail pipeline, which is how customer.id gets paired with
    // orders.custId.
    link->SetParent(detail);
    master->Open();
    detail->Open();
    // Both tables exceed their windows, 100 rows against 16 and 540 against 4. Without these
    // checks the test could pass on datasets that hold everything.
    ASSERT_TRUE(customerQuery->windowed());
    ASSERT_TRUE(orderQuery->windowed());
    const QList<TppDataPipeline *> all = {master, detail};
    master->PrepareTraversal(all);
    detail->PrepareTraversal(all);

    QStringList printed;
    master->First();
    // The guard ends the test if the pipeline never reports its last record; 200 is well above the
    // 100 customers, as 20 is above the six orders inside.
    for (int guard = 0; guard < 200 && !master->NoRecords(); ++guard) {
        QStringList items;
        detail->First();
        for (int inner = 0; inner < 20 && !detail->NoRecords(); ++inner) {
            items << detail->GetFieldAsString("item");
            // Next comes before the check because LastRecord is asked whether the step found no
            // further order for this customer.
            detail->Next();
            if (detail->LastRecord())
                break;
        }
        printed << master->GetFieldAsString("name") + u':' + items.join(u',');
        // Four rows of window and one more, checked after each customer so that growth during the
        // report is noticed.
        EXPECT_LE(orderQuery->bufferCount(), 5);
        master->Next();
        if (master->LastRecord())
            break;
    }
    // Nothing in the loop tests for customers without orders, so their absence here shows that the
    // pipelines passed over them.
    EXPECT_EQ(printed, expected);
    EXPECT_LE(customerQuery->bufferCount(), kWindow + 1);
}

} // namespace

// tests/platform/db/DataSetWindowTest.cpp
// A dataset over a table larger than its window: a 16-row window over 1,000 rows on each database.
// Walking, bookmarks far behind the window, Locate outside it, Last and RecordCount without reading
// the table, a detail query that runs between the master's reads, and writes after the window moved.
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/StringList.h"
#include "tests/platform/db/DbTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vcl::db;
using dbtest::Backend;
using dbtest::TestDatabase;

namespace {

constexpr int kRows = 1000;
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
        for (int i = 1; i <= kRows; ++i)
            values.append(QStringLiteral("(%1, 'n%1', %2)").arg(i).arg(i % 7));
        db->exec(QStringLiteral("INSERT INTO items VALUES ") + values.join(u','));
    }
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
    while (!q->eof()) {
        ++seen;
        ASSERT_EQ(id(q), seen);
        EXPECT_EQ(q->recNo(), seen);
        mostHeld = std::max(mostHeld, q->bufferCount());
        q->next();
    }
    EXPECT_EQ(seen, kRows);
    EXPECT_LE(mostHeld, kWindow + 1);
}

TEST_P(WindowOn, WalksBackwardFromTheLastRow)
{
    SqlQuery *q = openWindowed();
    q->last();
    EXPECT_TRUE(q->eof());
    int expected = kRows;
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
    q->moveBy(5);
    const Bookmark early = q->getBookmark();
    q->moveBy(894);
    const Bookmark late = q->getBookmark();
    ASSERT_EQ(id(q), 900);
    q->moveBy(50);

    ASSERT_TRUE(q->bookmarkValid(early));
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

TEST_P(WindowOn, LocateFindsTheFirstMatchOutsideTheWindow)
{
    SqlQuery *q = openWindowed();
    q->moveBy(499);
    EXPECT_TRUE(q->locate("name", QStringLiteral("n3"), {}));
    EXPECT_EQ(id(q), 3);
    EXPECT_TRUE(q->locate("name", QStringLiteral("N990"), {loCaseInsensitive}));
    EXPECT_EQ(id(q), 990);
    EXPECT_TRUE(q->locate("grp", 0, {}));
    EXPECT_EQ(id(q), 7) << "the first match of the whole table, not of the window";
    q->moveBy(600);
    EXPECT_FALSE(q->locate("name", QStringLiteral("n5000"), {}));
    EXPECT_EQ(id(q), 607) << "a miss leaves the current row where it was";
    q->next();
    EXPECT_EQ(id(q), 608);
}

TEST_P(WindowOn, LastAndRecordCountDoNotReadTheTable)
{
    SqlQuery *q = openWindowed();
    EXPECT_EQ(q->recordCount(), kRows);
    EXPECT_LE(q->bufferCount(), kWindow + 1);
    q->last();
    EXPECT_EQ(id(q), kRows);
    EXPECT_EQ(q->recNo(), kRows);
    EXPECT_LE(q->bufferCount(), kWindow + 1);
    EXPECT_EQ(q->moveBy(1), 0);
    EXPECT_EQ(q->recordCount(), kRows);
}

TEST_P(WindowOn, ADetailQueryRunningBetweenReadsDoesNotLoseTheMastersRows)
{
    // A report's detail reopens for every master row on the same connection; PostgreSQL's driver
    // then drops the master's pending rows, which the master must read again where it was.
    db->exec("CREATE TABLE lines (item INTEGER, qty INTEGER)");
    QStringList values;
    for (int i = 1; i <= 40; ++i)
        values.append(QStringLiteral("(%1, %2)").arg(i % 4).arg(i));
    db->exec(QStringLiteral("INSERT INTO lines VALUES ") + values.join(u','));
    SqlQuery *master = openWindowed();
    auto *detail = vcl::make<SqlQuery>(db->connection());
    detail->setConnection(db->connection());
    detail->setWindowSize(4);
    int seen = 0;
    while (!master->eof()) {
        ++seen;
        ASSERT_EQ(id(master), seen);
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
    q->next();
    EXPECT_EQ(id(q), 702);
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
    EXPECT_EQ(id(q), 301);
    int expected = 301;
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
    EXPECT_EQ(model.data(model.index(900, 0)).toString(), "901");
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), "n6");
    EXPECT_EQ(model.data(model.index(kRows - 1, 1)).toString(), "n1000");
    EXPECT_EQ(q->recNo(), 1) << "showing rows does not move the dataset";
    EXPECT_LE(q->bufferCount(), kWindow + 1);
    q->moveBy(500);
    EXPECT_EQ(model.activeRow(), 500);
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("typing"));
    EXPECT_EQ(model.data(model.index(500, 1)).toString(), "typing") << "the row being edited shows its edit";
    q->cancel();
    model.setDataSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataSet, WindowOn, ::testing::Values(Backend::SQLite, Backend::PostgreSQL, Backend::Odbc),
                         dbtest::backendName);

} // namespace

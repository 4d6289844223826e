// bench/DataSetBench.cpp
// Opening a large table through the dataset and walking it to the end must hold a bounded window
// of rows, whatever the row count. Each run reports the rows per second and the process's peak
// memory; run one size per process so that the peak belongs to it (bench/README.md):
//   FOLIONEX_BENCH_DB_DIR=<folder of customers-<rows>.db> FOLIONEX_BENCH_PG=<host=..;user=..;dbname=..>
//   folionex_bench --benchmark_filter='BM_WalkTable/0/1000000/4096/0/'
// Arguments: database (0 SQLite, 1 PostgreSQL), rows, window (0 reads every row at open), and a
// bookmark held every that many rows (0: none), as the page engine keeps one per page.
//
// Going back to a bookmark and Locate must cost a bounded amount of reading, whatever the row
// count: BM_ReturnToBookmark and BM_LocateFarRow take arguments database, rows and how the dataset
// reads its rows (0 by identity: "select * from <table>"; 1 by row number: any other statement,
// here the same rows in their key's order).
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString initStringFor(int database, qint64 rows, QString &table)
{
    if (database == 0) {
        const QString dir = qEnvironmentVariable("FOLIONEX_BENCH_DB_DIR");
        const QString file = QDir(dir).filePath(QStringLiteral("customers-%1.db").arg(rows));
        if (dir.isEmpty() || !QFile::exists(file))
            return {};
        table = QStringLiteral("customers");
        return QStringLiteral("Provider=SQLite;Data Source=") + vcl::db::InitString::quote(file);
    }
    const QString env = qEnvironmentVariable("FOLIONEX_BENCH_PG");
    if (env.isEmpty())
        return {};
    const vcl::db::InitString pg = vcl::db::InitString::parse(env);
    table = QStringLiteral("customers_%1").arg(rows);
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;User ID=%2;Initial Catalog=%3")
        .arg(vcl::db::InitString::quote(pg.value(QStringLiteral("host"))),
             vcl::db::InitString::quote(pg.value(QStringLiteral("user"))),
             vcl::db::InitString::quote(pg.value(QStringLiteral("dbname"))));
}

void BM_WalkTable(benchmark::State &state)
{
    const int database = int(state.range(0));
    const qint64 rows = state.range(1);
    const int window = int(state.range(2));
    const int bookmarkEvery = int(state.range(3));
    QString table;
    const QString init = initStringFor(database, rows, table);
    if (init.isEmpty()) {
        state.SkipWithError("no benchmark database (FOLIONEX_BENCH_DB_DIR, FOLIONEX_BENCH_PG)");
        return;
    }
    auto *owner = vcl::make<vcl::Component>(nullptr);
    auto *connection = vcl::make<vcl::db::SqlConnection>(owner);
    connection->setConnectionString(init);
    qint64 walked = 0;
    for (auto _ : state) {
        auto *q = vcl::make<vcl::db::SqlQuery>(owner);
        q->setConnection(connection);
        q->setWindowSize(window == 0 ? (1 << 30) : window);
        q->sql()->setText(QStringLiteral("select * from ") + table);
        q->open();
        vcl::db::Field *id = q->fieldByName(QStringLiteral("CustomerID"));
        std::vector<vcl::db::Bookmark> marks;
        for (; !q->eof(); q->next()) {
            benchmark::DoNotOptimize(id->asString());
            if (bookmarkEvery > 0 && walked % bookmarkEvery == 0)
                marks.push_back(q->getBookmark());
            ++walked;
        }
        for (const vcl::db::Bookmark &mark : marks)
            q->freeBookmark(mark);
        q->free();
    }
    if (walked != rows * qint64(state.iterations()))
        state.SkipWithError("the walk did not see every row");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["rows_per_s"] = benchmark::Counter(double(walked), benchmark::Counter::kIsRate);
    owner->free();
}
// A windowed dataset over the benchmark table read by identity (0) or by row number (1).
vcl::db::SqlQuery *openLarge(vcl::Component *owner, vcl::db::SqlConnection *connection, const QString &table,
                             int reading)
{
    auto *q = vcl::make<vcl::db::SqlQuery>(owner);
    q->setConnection(connection);
    // A statement of its own order: without one PostgreSQL may give the rows of a large table in
    // another order each time (parallel and synchronised scans), and no row number names a row.
    q->sql()->setText(reading == 0 ? QStringLiteral("select * from ") + table
                                   : QStringLiteral("select * from %1 order by \"CustomerID\"").arg(table));
    if (reading == 1)
        q->setTableName(table);
    q->open();
    return q;
}

// A bookmark at nine tenths of the table, the window back at the first row, then back to the
// bookmark: the report engine's return to an earlier page's first row.
void BM_ReturnToBookmark(benchmark::State &state)
{
    const int database = int(state.range(0));
    const qint64 rows = state.range(1);
    const int reading = int(state.range(2));
    QString table;
    const QString init = initStringFor(database, rows, table);
    if (init.isEmpty()) {
        state.SkipWithError("no benchmark database (FOLIONEX_BENCH_DB_DIR, FOLIONEX_BENCH_PG)");
        return;
    }
    auto *owner = vcl::make<vcl::Component>(nullptr);
    auto *connection = vcl::make<vcl::db::SqlConnection>(owner);
    connection->setConnectionString(init);
    vcl::db::SqlQuery *q = openLarge(owner, connection, table, reading);
    q->moveBy(int(rows * 9 / 10));
    const vcl::db::Bookmark mark = q->getBookmark();
    const QString wanted = q->fieldByName(QStringLiteral("CustomerID"))->asString();
    for (auto _ : state) {
        state.PauseTiming();
        q->first();
        state.ResumeTiming();
        q->gotoBookmark(mark);
    }
    if (q->fieldByName(QStringLiteral("CustomerID"))->asString() != wanted)
        state.SkipWithError("the bookmark found another row");
    q->freeBookmark(mark);
    owner->free();
}

// Locate of the row at nine tenths of the table by its key, from the first row.
void BM_LocateFarRow(benchmark::State &state)
{
    const int database = int(state.range(0));
    const qint64 rows = state.range(1);
    const int reading = int(state.range(2));
    QString table;
    const QString init = initStringFor(database, rows, table);
    if (init.isEmpty()) {
        state.SkipWithError("no benchmark database (FOLIONEX_BENCH_DB_DIR, FOLIONEX_BENCH_PG)");
        return;
    }
    auto *owner = vcl::make<vcl::Component>(nullptr);
    auto *connection = vcl::make<vcl::db::SqlConnection>(owner);
    connection->setConnectionString(init);
    vcl::db::SqlQuery *q = openLarge(owner, connection, table, reading);
    q->moveBy(int(rows * 9 / 10));
    const QString wanted = q->fieldByName(QStringLiteral("CustomerID"))->asString();
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        q->first();
        state.ResumeTiming();
        found = found && q->locate(QStringLiteral("CustomerID"), wanted, {});
    }
    if (!found)
        state.SkipWithError("Locate found no row");
    owner->free();
}

BENCHMARK(BM_ReturnToBookmark)
    ->ArgsProduct({{0, 1}, {10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateFarRow)
    ->ArgsProduct({{0, 1}, {10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WalkTable)
    ->ArgsProduct({{0, 1}, {10000, 100000, 1000000}, {0, 4096}, {0, 50}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

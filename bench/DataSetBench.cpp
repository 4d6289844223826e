// bench/DataSetBench.cpp
// Opening a large table through the dataset and walking it to the end must hold a bounded window
// of rows, whatever the row count. Each run reports the rows per second and the process's peak
// memory; run one size per process so that the peak belongs to it (bench/README.md):
//   FOLIONEX_BENCH_DB_DIR=<folder of customers-<rows>.db> FOLIONEX_BENCH_PG=<host=..;user=..;dbname=..>
//   folionex_bench --benchmark_filter='BM_WalkTable/0/1000000/4096$'
// Arguments: database (0 SQLite, 1 PostgreSQL), rows, window (0 reads every row at open).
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
        for (; !q->eof(); q->next()) {
            benchmark::DoNotOptimize(id->asString());
            ++walked;
        }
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
BENCHMARK(BM_WalkTable)
    ->ArgsProduct({{0, 1}, {10000, 100000, 1000000}, {0, 4096}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

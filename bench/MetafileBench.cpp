// bench/MetafileBench.cpp
// A picture from a database row may be hostile: each of these small files once cost a minute,
// gigabytes or tens of seconds to play. Goal: every one plays within 1 s and 100 MB, also under
// the address sanitizer (build-test). Run one file with its peak memory:
//   QT_QPA_PLATFORM=offscreen /usr/bin/time -v build-test/bin/folionex_bench --benchmark_filter=HostileMetafile/3
#include "platform/vcl/Graphics.h"
#include "tests/support/CraftedMetafiles.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_PlayHostileMetafile(benchmark::State &state)
{
    static const std::vector<testsupport::CraftedMetafile> files = testsupport::hostileMetafiles();
    const size_t index = size_t(state.range(0));
    if (index >= files.size()) {
        state.SkipWithError("no such file");
        return;
    }
    state.SetLabel(files[index].name);
    QImage target(1000, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        vcl::metafilePlayer().play(files[index].bytes, p, QRectF(0, 0, 1000, 1000));
    }
}
BENCHMARK(BM_PlayHostileMetafile)->Name("HostileMetafile")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

// The canvas frame: surround, page and shapes painted into the backing
// image at zoom 1, as every repaint of the raster canvas does.
#include "benchscene.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace {

void BM_RasterFrame(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    QImage backing(1400, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&backing);
        scene.controller.paintFrame(painter, scene.render.widgetRect());
    }
    state.counters["shapes"] = double(state.range(0));
}
BENCHMARK(BM_RasterFrame)->Arg(0)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

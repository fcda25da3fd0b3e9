// Outline stroke of one long path of mixed lines and cubics, beside Qt's
// stroker on the same path for reference.
#include "geometry/pathconvert.h"
#include "pathops/outlinestroke.h"

#include <QPainterPathStroker>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// A wandering open path of n segments: every other one a line, the rest
// cubics with handles off to either side, some turning sharply.
QPainterPath mixedPath(int n)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> turn(-1.2f, 1.2f), step(4, 12), bulge(-6, 6);
    QPainterPath path(QPointF(0, 0));
    float x = 0, y = 0, heading = 0;
    for (int i = 0; i < n; ++i) {
        heading += turn(random);
        const float length = step(random);
        const float dx = std::cos(heading), dy = std::sin(heading);
        const float ex = x + dx * length, ey = y + dy * length;
        if (i % 2 == 0) {
            path.lineTo(ex, ey);
        } else {
            const float b1 = bulge(random), b2 = bulge(random);
            path.cubicTo(x + dx * length / 3 - dy * b1, y + dy * length / 3 + dx * b1,
                         x + dx * length * 2 / 3 - dy * b2, y + dy * length * 2 / 3 + dx * b2, ex, ey);
        }
        x = ex;
        y = ey;
    }
    return path;
}

void BM_StrokeOutline(benchmark::State &state)
{
    const NodeList nodes = fromPainterPath(mixedPath(int(state.range(0))));
    int outlineNodes = 0;
    for (auto _ : state) {
        const NodeList outline = strokeOutline(nodes, 4, CapRound, JoinMiter, 2).nodes;
        outlineNodes = outline.count;
        benchmark::DoNotOptimize(outline.data);
    }
    state.counters["nodes"] = double(outlineNodes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrokeOutline)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_QtPathStroker(benchmark::State &state)
{
    const QPainterPath path = mixedPath(int(state.range(0)));
    QPainterPathStroker stroker;
    stroker.setWidth(4);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::SvgMiterJoin);
    stroker.setMiterLimit(2);
    int elements = 0;
    for (auto _ : state) {
        const QPainterPath stroke = stroker.createStroke(path);
        elements = stroke.elementCount();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = double(elements);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QtPathStroker)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

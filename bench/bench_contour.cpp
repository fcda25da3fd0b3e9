// The nearest-point search on a long contour, as point editing uses it.
#include "geometry/contour.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A wavy closed ring of n cubic segments.
SContour ring(int n)
{
    SContour c;
    auto at = [n](float i) {
        const float a = i / float(n) * 6.2832f;
        const float r = 500 + 20 * std::sin(a * 40);
        return SPoint{r * std::cos(a), r * std::sin(a), 0, 0};
    };
    for (int i = 0; i < n; ++i)
        c.append({{nodeAt(at(float(i))), nodeAt(at(i + 0.33f)), nodeAt(at(i + 0.66f)), nodeAt(at(float(i + 1)))}});
    return c;
}

void BM_ClosestPointOnContour(benchmark::State &state)
{
    const SContour c = ring(int(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        x = x > 600 ? -600 : x + 13.7f;
        benchmark::DoNotOptimize(closestPointOnContour(c, {x, 100, 0, 0}));
    }
}
BENCHMARK(BM_ClosestPointOnContour)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

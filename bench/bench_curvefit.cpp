// Fitting cubics to a long pencil run.
#include "pathops/curvefit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// A hand-drawn-like run: a wandering curve sampled at one point per unit,
// with a little jitter.
std::vector<SPoint> pencilRun(int n)
{
    // The fixed seed gives the same run of points every time, so timings and the cubics counter
    // can be compared between runs.
    std::mt19937 random(2);
    std::normal_distribution<float> jitter(0, 0.3f);
    std::vector<SPoint> points;
    float x = 0, y = 0, heading = 0;
    for (int i = 0; i < n; ++i) {
        // The heading turns by at most 0.07 radians a step, so the run bends gently; the second
        // sine is slower and adds the long drift.
        heading += 0.05f * std::sin(float(i) * 0.013f) + 0.02f * std::sin(float(i) * 0.0017f);
        x += std::cos(heading);
        y += std::sin(heading);
        // Jitter goes only into the stored point, never back into x and y, so the noise does not
        // build up along the run.
        points.push_back({x + jitter(random), y + jitter(random), 0, 0});
    }
    return points;
}

void BM_FitCubics(benchmark::State &state)
{
    const std::vector<SPoint> run = pencilRun(int(state.range(0)));
    size_t cubics = 0;
    for (auto _ : state) {
        const std::vector<FittedCubic> fitted = fitCubics(run, 3);
        cubics = fitted.size();
        benchmark::DoNotOptimize(fitted.data());
    }
    state.counters["cubics"] = double(cubics);
    // Items are input points, so the reported rate is points per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FitCubics)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SmoothPolyline(benchmark::State &state)
{
    const std::vector<SPoint> run = pencilRun(int(state.range(0)));
    NodeList stroke;
    for (const SPoint &p : run)
        appendPoint(stroke, p);
    for (auto _ : state) {
        // Every round must start from the unsmoothed stroke; this copy is made inside the timed
        // loop and counts towards the result.
        NodeList nodes = stroke;
        smoothPolyline(nodes, 3);
        benchmark::DoNotOptimize(nodes.data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SmoothPolyline)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

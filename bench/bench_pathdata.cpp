// Writing and parsing path data of a million segments, in MB/s of text.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A million segments, a third of them curves, with coordinates of six
// significant digits as real drawings have.
NodeList millionSegments()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> coordinate(0, 2000);
    NodeList nodes;
    nodes.reserve(2'000'000);
    nodes.append(nodeAt({coordinate(random), coordinate(random)}, NodeMove));
    for (int i = 0; i < 1'000'000; ++i) {
        if (i % 3 == 0) {
            nodes.append(nodeAt({coordinate(random), coordinate(random)}, NodeControl));
            nodes.append(nodeAt({coordinate(random), coordinate(random)}, NodeControl));
        }
        nodes.append(nodeAt({coordinate(random), coordinate(random)}));
    }
    return nodes;
}

const NodeList &nodes()
{
    static const NodeList list = millionSegments();
    return list;
}

void BM_WritePathData(benchmark::State &state)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QString text = writePathData(nodes());
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WritePathData)->Unit(benchmark::kMillisecond);

void BM_ParsePathData(benchmark::State &state)
{
    const QByteArray text = writePathData(nodes()).toLatin1();
    const std::string_view view(text.constData(), size_t(text.size()));
    for (auto _ : state) {
        QPainterPath path;
        benchmark::DoNotOptimize(parsePathData(view, path));
        benchmark::DoNotOptimize(path.elementCount());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParsePathData)->Unit(benchmark::kMillisecond);

// Parsing as a file load does it: text to painter path to nodes.
void BM_ParsePathDataToNodes(benchmark::State &state)
{
    const QByteArray text = writePathData(nodes()).toLatin1();
    const std::string_view view(text.constData(), size_t(text.size()));
    for (auto _ : state) {
        QPainterPath path;
        parsePathData(view, path);
        const NodeList parsed = fromPainterPath(path);
        benchmark::DoNotOptimize(parsed.data);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParsePathDataToNodes)->Unit(benchmark::kMillisecond);

} // namespace

// The document model at scale: making shapes, snapshot undo on a big layer,
// shadow rendering, and what one rectangle costs in memory.
#include "model/document.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <malloc.h>

namespace {

void BM_AddRectangles(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = std::make_unique<SDocument>();
        SLayer *layer = doc->currentLayer;
        for (int i = 0; i < state.range(0); ++i)
            layer->addRect(QRectF(i % 1000, i / 1000, 10, 10));
        benchmark::DoNotOptimize(layer->shapes.data);
        state.PauseTiming(); // freeing the document is not part of it
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddRectangles)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A layer step snapshots the list of shape pointers, never the shapes.
void BM_RecordAndUndoLayerStep(benchmark::State &state)
{
    SDocument doc;
    SLayer *layer = doc.currentLayer;
    for (int i = 0; i < state.range(0); ++i)
        layer->addRect(QRectF(i % 1000, i / 1000, 10, 10));
    for (auto _ : state) {
        doc.undoStack->record({layer});
        layer->remove(layer->shapes.last());
        doc.undoStack->undo();
    }
}
BENCHMARK(BM_RecordAndUndoLayerStep)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_RenderShadow(benchmark::State &state)
{
    SDocument doc;
    SShape *shape = doc.currentLayer->addEllipse(QRectF(0, 0, 1000, 1000));
    shape->style.shadowBlur = float(state.range(0));
    shape->style.shadowEnabled = true;
    for (auto _ : state) {
        shape->renderShadow();
        benchmark::DoNotOptimize(shape->shadowImage.constBits());
    }
}
BENCHMARK(BM_RenderShadow)->Arg(25)->Unit(benchmark::kMillisecond);

// Heap bytes per default rectangle, counted by the allocator, plus the
// shape object itself.
void BM_BytesPerRectangle(benchmark::State &state)
{
    const int count = 10'000;
    for (auto _ : state) {
        SDocument doc;
        SLayer *layer = doc.currentLayer;
        layer->shapes.reserve(count);
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < count; ++i)
            layer->addRect(QRectF(i, i, 10, 10));
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_rectangle"] = double(after - before) / count;
        state.counters["sizeof_SShape"] = double(sizeof(SShape));
    }
}
BENCHMARK(BM_BytesPerRectangle)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Text and fonts need a GUI application; the offscreen platform does.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

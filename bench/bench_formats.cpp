// Writing and reading a native file of 10,000 mixed shapes, and importing
// the same drawing as plain SVG from another program.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "formats/svgimport.h"
#include "mixedshapes.h"

#include <benchmark/benchmark.h>

namespace {

SDocument &sampleDocument()
{
    static SDocument doc;
    static bool filled = false;
    if (!filled) {
        doc.setCanvasSize(2000, 2000);
        addMixedShapes(doc, 10'000);
        filled = true;
    }
    return doc;
}

void BM_WriteDocument(benchmark::State &state)
{
    SDocument &doc = sampleDocument();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = documentText(doc).toUtf8();
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

// What the autosave costs the GUI thread: the copy it hands the writer's
// thread, which then does BM_WriteDocument's work.
void BM_AutosaveCopy(benchmark::State &state)
{
    const SDocument &doc = sampleDocument();
    for (auto _ : state) {
        std::unique_ptr<SDocument> copy = doc.standaloneCopy();
        benchmark::DoNotOptimize(copy->layers.data);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutosaveCopy)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State &state)
{
    const QByteArray text = documentText(sampleDocument()).toUtf8();
    for (auto _ : state) {
        auto doc = std::make_unique<SDocument>();
        readDocumentData(*doc, text, QStringLiteral("bench.svg"));
        benchmark::DoNotOptimize(doc->layers.data);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

// The drawing of state.range(0) mixed shapes as another program's SVG:
// the native file without its marker, so gradients, dashes and groups of
// elements come as any editor writes them.
void BM_ImportPlainSvg(benchmark::State &state)
{
    SDocument source;
    source.setCanvasSize(2000, 2000);
    addMixedShapes(source, int(state.range(0)));
    const QByteArray text = documentText(source).toUtf8().replace("Lumetra=\"yes\"", "");
    for (auto _ : state) {
        auto doc = std::make_unique<SDocument>();
        importPlainSvg(*doc, text);
        benchmark::DoNotOptimize(doc->layers.data);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(text.size());
}
BENCHMARK(BM_ImportPlainSvg)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

} // namespace

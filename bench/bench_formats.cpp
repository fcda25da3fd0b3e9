// Writing and reading a native file of 10,000 mixed shapes.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"

#include <benchmark/benchmark.h>

namespace {

// Rectangles, ellipses, polygons, lines and paths; every third shape has a
// gradient fill and every fiftieth a shadow.
void fillDocument(SDocument &doc, int count)
{
    doc.setCanvasSize(2000, 2000);
    SLayer *layer = doc.currentLayer;
    for (int i = 0; i < count; ++i) {
        const QRectF rect((i * 37) % 1900, (i * 53) % 1900, 20 + i % 60, 15 + i % 45);
        SShape *shape = nullptr;
        switch (i % 5) {
        case 0: shape = layer->addRect(rect); break;
        case 1: shape = layer->addEllipse(rect); break;
        case 2: shape = layer->addPolygon(rect, 3 + i % 7); break;
        case 3: shape = layer->addLine({float(rect.left()), float(rect.top())}, {float(rect.right()), float(rect.bottom())}); break;
        default: {
            QPainterPath path(rect.topLeft());
            path.cubicTo(rect.topRight(), rect.bottomRight(), rect.bottomLeft());
            shape = layer->addPath(path);
        }
        }
        if (i % 3 == 0)
            shape->style.fill.kind = i % 2 ? PaintLinear : PaintRadial;
        if (i % 50 == 0)
            shape->setShadowEnabled(true);
    }
}

SDocument &sampleDocument()
{
    static SDocument doc;
    static bool filled = false;
    if (!filled) {
        fillDocument(doc, 10'000);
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

} // namespace

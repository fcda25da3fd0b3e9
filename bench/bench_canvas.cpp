// The canvas frame: surround, page and shapes painted into the backing
// image at zoom 1, as every repaint of the raster canvas does.
#include "canvas/controller.h"
#include "mixedshapes.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace {

class FixedRender : public SRender {
public:
    void redraw() override {}
    QRect widgetRect() const override { return QRect(0, 0, 1400, 900); }
    void setCursorShape(int) override {}
};

void BM_RasterFrame(benchmark::State &state)
{
    FixedRender render;
    CanvasController controller(&render, nullptr);
    SDocument *doc = controller.newDocument(1200, 800);
    addMixedShapes(*doc, int(state.range(0)));
    QImage backing(1400, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&backing);
        controller.paintFrame(painter, render.widgetRect());
    }
    state.counters["shapes"] = double(state.range(0));
}
BENCHMARK(BM_RasterFrame)->Arg(0)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

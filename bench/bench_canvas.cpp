// The canvas frame: surround, page and shapes painted into the backing
// image at zoom 1, as every repaint of the raster canvas does.
#include "canvas/controller.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace {

class FixedRender : public SRender {
public:
    void redraw() override {}
    QRect widgetRect() const override { return QRect(0, 0, 1400, 900); }
    void setCursorShape(int) override {}
};

// Mixed shapes spread over a 1200 x 800 page: rectangles, ellipses,
// polygons, lines and curves; a third with gradients.
void fill(SDocument &doc, int count)
{
    SLayer *layer = doc.currentLayer;
    for (int i = 0; i < count; ++i) {
        const QRectF r((i * 37) % 1150, (i * 53) % 760, 15 + i % 40, 10 + i % 30);
        SShape *s = nullptr;
        switch (i % 5) {
        case 0: s = layer->addRect(r); break;
        case 1: s = layer->addEllipse(r); break;
        case 2: s = layer->addPolygon(r, 3 + i % 6); break;
        case 3: s = layer->addLine({float(r.left()), float(r.top())}, {float(r.right()), float(r.bottom())}); break;
        default: {
            QPainterPath p(r.topLeft());
            p.cubicTo(r.topRight(), r.bottomRight(), r.bottomLeft());
            s = layer->addPath(p);
        }
        }
        if (i % 3 == 0)
            s->style.fill.kind = i % 2 ? PaintLinear : PaintRadial;
    }
}

void BM_RasterFrame(benchmark::State &state)
{
    FixedRender render;
    CanvasController controller(&render, nullptr);
    SDocument *doc = controller.newDocument(1200, 800);
    fill(*doc, int(state.range(0)));
    QImage backing(1400, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&backing);
        controller.paintFrame(painter, render.widgetRect());
    }
    state.counters["shapes"] = double(state.range(0));
}
BENCHMARK(BM_RasterFrame)->Arg(0)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

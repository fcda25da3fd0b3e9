// The canvas frame: surround, page and shapes painted into the backing
// image at zoom 1, as every repaint of the raster canvas does; and the
// frames of the common interactions, each after one step of its change.
#include "benchscene.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace {

// A backing image of the scene's canvas, painted once before timing so a
// frame measures the step alone.
struct Frame {
    Scene scene;
    QImage backing{1400, 900, QImage::Format_ARGB32_Premultiplied};

    explicit Frame(int shapes) : scene(shapes) { paint(); }
    void paint()
    {
        QPainter painter(&backing);
        scene.controller.paintFrame(painter, scene.render.widgetRect());
    }
};

void BM_RasterFrame(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    for (auto _ : state)
        frame.paint();
    state.counters["shapes"] = double(state.range(0));
}
BENCHMARK(BM_RasterFrame)->Arg(0)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scrolls by 10 pixels, back and forth, one step a frame.
void scroll(benchmark::State &state, Frame &frame)
{
    double step = 10;
    for (auto _ : state) {
        frame.scene.controller.panBy(step, step);
        step = -step;
        frame.paint();
    }
}

void BM_PanFrame(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    scroll(state, frame);
}
BENCHMARK(BM_PanFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same at zoom 4, where the canvas' edges cut many of the shapes, and
// a cut shape is painted again whole.
void BM_PanZoomedFrame(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    frame.scene.doc->zoomBy(QPointF(700, 450), 4);
    frame.paint();
    scroll(state, frame);
}
BENCHMARK(BM_PanZoomedFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The topmost shape dragged over the rest, one 3-pixel step a frame.
void BM_DragFrame(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    Scene &scene = frame.scene;
    const QPointF grab = scene.controller.viewTransform().map(
        scene.doc->currentLayer->shapes.last()->outline().boundingRect().center());
    scene.controller.leftPress(grab);
    int step = 0;
    for (auto _ : state) {
        scene.controller.move(grab + QPointF(3 * (step % 20), 0));
        ++step;
        frame.paint();
    }
    scene.controller.leftRelease(grab);
}
BENCHMARK(BM_DragFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The topmost shape's fill turned from a gradient to a solid colour and
// back, then the frame.
void BM_EditFrame(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    frame.scene.select(false);
    int step = 0;
    for (auto _ : state) {
        frame.scene.controller.setFillPaintKind(step++ % 2 ? PanelLinear : PanelSolid);
        frame.paint();
    }
}
BENCHMARK(BM_EditFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A wheel step in and out about the widget's centre: every frame is a new zoom.
void BM_ZoomFrame(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        frame.scene.controller.zoomAt(QPointF(700, 450), step++ % 2 ? -120 : 120);
        frame.paint();
    }
}
BENCHMARK(BM_ZoomFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

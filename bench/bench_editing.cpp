// Interactive editing steps on a layer of many shapes: picking, a marquee
// drag step, a frame drag step and its overlay repaint, Select All with a
// nudge. Each should stay within a frame (16 ms).
#include "benchscene.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace {

// Pointer positions that wander around a point, for drag steps.
QPointF wander(const QPointF &from, int step)
{
    return from + QPointF(step % 40, step % 30);
}

void BM_HitTest(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    // A point on no shape: every shape is tried.
    const QPointF empty(1190, 795);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.doc->shapeAt(empty, false));
    state.counters["shapes"] = double(state.range(0));
}
BENCHMARK(BM_HitTest)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A click that selects a shape: picking, the frame, the smart-guide lists
// the press collects and the release rebuilds, the panels' refresh.
void BM_ClickSelect(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state)
        scene.select(false);
}
BENCHMARK(BM_ClickSelect)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_MarqueeStep(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    scene.controller.leftPress(scene.widget(-5, -5));
    int flip = 0;
    for (auto _ : state) {
        // Half the page wide: about half the shapes inside.
        scene.controller.move(scene.widget(600 + (flip ^= 1), 805));
    }
    state.counters["selected"] = double(scene.controller.selection().count);
    scene.controller.leftRelease(scene.widget(600, 805));
}
BENCHMARK(BM_MarqueeStep)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One move of a frame drag: range(1) 1 selects the whole layer, 0 one
// shape; range(2) 1 drags the selection by its inside (smart guides for
// every selected box), 0 by a corner handle.
void BM_FrameDragStep(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    CanvasController &c = scene.controller;
    scene.select(state.range(1));
    const TransformFrame &frame = c.transformFrame();
    const QPointF handle = state.range(2) ? (toQt(frame.matrix) * c.viewTransform()).map(frame.rect.center())
                                          : frame.handles[PartBottomRight].position;
    c.leftPress(handle);
    int step = 0;
    for (auto _ : state)
        c.move(wander(handle, ++step));
    c.leftRelease(handle);
    state.counters["selected"] = double(c.selection().count);
}
BENCHMARK(BM_FrameDragStep)
    ->Args({10'000, 0, 0})
    ->Args({10'000, 1, 0})
    ->Args({10'000, 0, 1})
    ->Args({10'000, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The overlay a frame drag repaints: outlines of the selection moved live,
// the frame and its handles. The layers are hidden so the figure leaves
// out the document paint, which bench_canvas measures.
void BM_FrameDragOverlay(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    CanvasController &c = scene.controller;
    scene.select(state.range(1));
    for (SLayer *layer : scene.doc->layers)
        layer->visible = false;
    const QPointF handle = c.transformFrame().handles[PartBottomRight].position;
    c.leftPress(handle);
    QImage backing(1400, 900, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        c.move(wander(handle, ++step));
        QPainter painter(&backing);
        c.paintFrame(painter, c.render()->widgetRect());
    }
    c.leftRelease(handle);
    state.counters["selected"] = double(c.selection().count);
}
BENCHMARK(BM_FrameDragOverlay)->Args({10'000, 0})->Args({10'000, 1})->Unit(benchmark::kMillisecond);

void BM_SelectAllNudge(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.controller.execute(CmdSelectAll);
        scene.controller.execute(CmdNudgeRight);
        state.PauseTiming();
        // Keeps the history from growing by a layer's worth of snapshots
        // on every round.
        scene.controller.execute(CmdUndo);
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(state.range(0));
}
BENCHMARK(BM_SelectAllNudge)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

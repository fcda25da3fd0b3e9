// What the panels cost the editor: their refresh when the selection
// changes, the layer list rebuilt, the layer thumbnail drawn after every
// canvas paint. Each must stay well inside a frame.
#include "app/panels/tool.h"
#include "benchscene.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

// The real tool panel (and the panels it owns) reporting for a controller.
struct PanelScene {
    FixedRender render;
    Tool tool{nullptr};
    CanvasController controller{&render, &tool};
    SDocument *doc = controller.newDocument(1200, 800);

    explicit PanelScene(int shapes)
    {
        tool.setController(&controller);
        addMixedShapes(*doc, shapes);
    }
};

// Select All and Select None in turn: every step refreshes the tool panel,
// the colour picker, the text and info panels and the option groups.
void BM_PanelRefreshOnSelection(benchmark::State &state)
{
    PanelScene scene(int(state.range(0)));
    bool all = false;
    for (auto _ : state)
        scene.controller.execute((all = !all) ? CmdSelectAll : CmdSelectNone);
    state.counters["shapes"] = double(state.range(0));
}
BENCHMARK(BM_PanelRefreshOnSelection)->Arg(1'000)->Unit(benchmark::kMillisecond);

// The same steps with panels that show nothing: what the controller alone costs.
void BM_SelectionWithoutPanels(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    bool all = false;
    for (auto _ : state)
        scene.controller.execute((all = !all) ? CmdSelectAll : CmdSelectNone);
}
BENCHMARK(BM_SelectionWithoutPanels)->Arg(1'000)->Unit(benchmark::kMillisecond);

// The layer list rebuilt with a row and a thumbnail for each of 100 layers
// of 10 shapes.
void BM_LayerPanelRebuild(benchmark::State &state)
{
    PanelScene scene(0);
    for (int i = 1; i < state.range(0); ++i)
        scene.doc->addLayer();
    for (SLayer *layer : scene.doc->layers) {
        scene.doc->currentLayer = layer;
        addMixedShapes(*scene.doc, 10);
    }
    for (auto _ : state)
        scene.tool.layersChanged();
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(BM_LayerPanelRebuild)->Arg(100)->Unit(benchmark::kMillisecond);

// The current layer's thumbnail, drawn again after every canvas paint.
void BM_LayerThumbnail(benchmark::State &state)
{
    PanelScene scene(int(state.range(0)));
    scene.tool.layersChanged();
    for (auto _ : state)
        scene.tool.refreshLayerThumbnail();
}
BENCHMARK(BM_LayerThumbnail)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

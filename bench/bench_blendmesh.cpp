// Blend and gradient mesh: a 100-step blend of a rectangle into an ellipse
// (outlines and styles), and a path turned into a 10 x 10 mesh and painted.
#include "geometry/pathconvert.h"
#include "model/style.h"
#include "pathops/blend.h"
#include "pathops/mesh.h"
#include "pathops/meshrender.h"

#include <benchmark/benchmark.h>

namespace {

NodeList rectangleOutline()
{
    QPainterPath path;
    path.addRect(0, 0, 200, 120);
    return fromPainterPath(path);
}

NodeList ellipseOutline()
{
    QPainterPath path;
    path.addEllipse(400, 50, 150, 90);
    return fromPainterPath(path);
}

void BM_Blend(benchmark::State &state)
{
    const NodeList a = rectangleOutline(), b = ellipseOutline();
    const int steps = int(state.range(0));
    SStyle styleA, styleB;
    styleB.fill.setColor(Qt::blue);
    for (auto _ : state) {
        const SArray<SContour> outlines = blendOutlines(a, b, steps);
        const SArray<SStyle> styles = interpolateStyle(styleA, styleB, steps);
        benchmark::DoNotOptimize(outlines.data);
        benchmark::DoNotOptimize(styles.data);
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_Blend)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The conversion alone: patch, grid of interior lines and their crossings.
void BM_ConvertToMesh(benchmark::State &state)
{
    const NodeList outline = ellipseOutline();
    const int cells = int(state.range(0));
    for (auto _ : state) {
        PatchResult mesh = meshFromOutline(outline, cells, cells, Qt::gray);
        benchmark::DoNotOptimize(mesh.patch.rows.data);
    }
}
BENCHMARK(BM_ConvertToMesh)->Arg(10)->Unit(benchmark::kMillisecond);

// Painting the converted mesh into its raster (150 x 90 units, 320 x 200
// pixels), one colour per row so that every strip has a gradient.
void BM_RenderMesh(benchmark::State &state)
{
    const int cells = int(state.range(0));
    CurveSet mesh = meshFromOutline(ellipseOutline(), cells, cells, Qt::gray).patch;
    for (int i = 0; i < mesh.rows.count; ++i) {
        for (SSegment &s : mesh.rows[i]) {
            for (SPathNode &n : s.p)
                setNodeColour(n, QColor::fromHsv(i * 30 % 360, 200, 220));
        }
    }
    for (auto _ : state) {
        const MeshRaster raster = renderMesh(mesh, SMatrix());
        benchmark::DoNotOptimize(raster.image.constBits());
    }
}
BENCHMARK(BM_RenderMesh)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

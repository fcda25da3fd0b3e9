#include "trace/traceshapes.h"

#include "model/document.h"
#include "model/parallelfor.h"
#include "trace/tracer.h"

#include <QPainterPath>

#include <algorithm>

namespace {

// Regions whose shapes are made at once, on every core: bounds the outlines
// held beside the shapes.
constexpr size_t kRegionsPerBlock = 4096;

// The region's loops, one subpath each. A loop is built apart and added
// whole, so that a loop whose steps all collapse to its start adds nothing.
// A noisy image makes a path for each of hundreds of thousands of regions:
// the paths are sized once and one loop's memory serves every loop.
QPainterPath regionPath(const Tracer &tracer, const TraceRegion &region)
{
    size_t cubics = 0;
    for (const auto &loopPieces : region.contours) {
        for (const AttachedPiece &a : loopPieces)
            cubics += size_t(tracer.pieces[size_t(a.piece)].cubicCount);
    }
    QPainterPath path, loop;
    path.reserve(int(3 * cubics + region.contours.size()));
    for (const auto &loopPieces : region.contours) {
        bool started = false;
        forEachContourCubic(tracer, loopPieces, [&](const FittedCubic &c) {
            if (!started) {
                loop.clear();
                loop.moveTo(c.p[0].x, c.p[0].y);
                started = true;
            }
            if (isNearlyStraight(c.p, 3))
                loop.lineTo(c.p[3].x, c.p[3].y);
            else
                loop.cubicTo(c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
        });
        if (started)
            path.addPath(loop);
    }
    return path;
}

float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

QColor fillColour(const HsvaColour &c)
{
    return QColor::fromHsvF(unit(c.h), unit(c.s), unit(c.v), unit(c.a));
}

} // namespace

QString traceShapeName(int n)
{
    return QStringLiteral("Trace_") + QString::number(n);
}

SMatrix placementBeside(const SShape &image)
{
    SMatrix placement = image.matrix;
    const QRectF box = image.documentOutline().boundingRect();
    placement.m[3][0] += float(box.width() / 2 + 10);
    placement.m[3][1] -= float(box.height() / 2);
    return placement;
}

void removeTraceShapes(SDocument &doc, int n)
{
    SLayer *layer = doc.currentLayer;
    if (!layer)
        return;
    const QString name = traceShapeName(n);
    for (int i = layer->shapes.count - 1; i >= 0; --i) {
        if (layer->shapes[i]->flag == name)
            layer->remove(layer->shapes[i]);
    }
}

TraceShapeMaker::TraceShapeMaker(const Tracer &tracer, int n, const SMatrix &placement)
    : tracer(tracer), name(traceShapeName(n)), placement(placement)
{
}

ShapeBlock TraceShapeMaker::next()
{
    // The outlines, colours and shapes are made on every core; the block
    // keeps the regions' order whatever thread made which shape, and the
    // file numbers the shapes in that order as it writes them.
    ShapeBlock shapes;
    while (shapes.empty() && nextRegion < tracer.regions.size()) {
        const size_t first = nextRegion, count = std::min(kRegionsPerBlock, tracer.regions.size() - first);
        nextRegion += count;
        shapes.resize(count);
        parallelFor(int(count), [&](int i) {
            const TraceRegion &region = tracer.regions[first + size_t(i)];
            const QPainterPath path = regionPath(tracer, region);
            if (path.isEmpty())
                return;
            auto shape = std::make_unique<SShape>();
            shape->setPathFromDocument(path);
            shape->flag = name;
            shape->matrix = multiply(shape->matrix, placement);
            shape->style.stroke.enabled = false;
            shape->style.fill.setColor(fillColour(region.paletteColour));
            shapes[size_t(i)] = std::move(shape);
        });
        shapes.erase(std::remove(shapes.begin(), shapes.end(), nullptr), shapes.end());
    }
    return shapes;
}

int replaceTraceShapes(SDocument &doc, const Tracer &tracer, int n, const SMatrix &placement)
{
    SLayer *layer = doc.currentLayer;
    if (!layer)
        return 0;
    removeTraceShapes(doc, n);
    TraceShapeMaker maker(tracer, n, placement);
    int added = 0;
    for (auto block = maker.next(); !block.empty(); block = maker.next()) {
        for (std::unique_ptr<SShape> &shape : block)
            layer->append(doc.adopt(std::move(shape)));
        added += int(block.size());
    }
    return added;
}

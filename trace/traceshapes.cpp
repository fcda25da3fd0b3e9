#include "trace/traceshapes.h"

#include "model/document.h"
#include "trace/tracer.h"

#include <QPainterPath>

#include <algorithm>

namespace {

QPainterPath regionPath(const Tracer &tracer, const TraceRegion &region)
{
    QPainterPath path;
    for (const auto &loopPieces : region.contours) {
        const std::vector<FittedCubic> contour = contourCubics(tracer, loopPieces);
        if (contour.empty())
            continue;
        QPainterPath loop(QPointF(contour.front().p[0].x, contour.front().p[0].y));
        for (const FittedCubic &c : contour) {
            if (isNearlyStraight(c.p, 3))
                loop.lineTo(c.p[3].x, c.p[3].y);
            else
                loop.cubicTo(c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
        }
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

int replaceTraceShapes(SDocument &doc, const Tracer &tracer, int n, const SMatrix &placement)
{
    SLayer *layer = doc.currentLayer;
    if (!layer)
        return 0;
    removeTraceShapes(doc, n);
    const QString name = traceShapeName(n);
    int added = 0;
    for (const TraceRegion &region : tracer.regions) {
        const QPainterPath path = regionPath(tracer, region);
        if (path.isEmpty())
            continue;
        SShape *shape = layer->addPath(path);
        shape->flag = name;
        shape->matrix = multiply(shape->matrix, placement);
        shape->style.stroke.enabled = false;
        shape->style.fill.setColor(fillColour(region.paletteColour));
        ++added;
    }
    return added;
}

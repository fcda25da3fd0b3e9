/*
 * Gathers the pointer's positions in document units and smooths the stroke afresh from them on
 * each move, so smoothing is not applied to an already smoothed result.
 */
#include "canvas/tools/penciltool.h"

#include "canvas/tools/overlay.h"
#include "canvas/tools/pointerstate.h"
#include "geometry/pathconvert.h"
#include "model/document.h"
#include "pathops/curvefit.h"

#include <QPainter>

#include <cmath>

void PencilTool::refit()
{
    const QRectF hull = nodeHull(raw);
    fitted = raw;
    // The hull's diagonal picks the strength: 9 by 12 units gives 15 and the value 1, while 30 by
    // 40 gives 50 and the value 3.
    smoothPolyline(fitted, std::hypot(hull.width(), hull.height()) < 20 ? 1 : 3);
}

void PencilTool::move(const QPointF &pos)
{
    if (!ctx.pointer().leftDown)
        return;
    appendPoint(raw, ctx.toDocument(pos + QPointF(0.5, 0.5)));
    refit();
}

void PencilTool::release(const QPointF &, bool)
{
    // A stroke needs two points; a lone click leaves nothing behind.
    if (raw.count >= 2) {
        ctx.record(RecordLayers);
        if (length(position(raw.first()) - position(raw.last())) < 8) {
            // The raw end is moved, not the fitted one, so the stroke has to be fitted again
            // before it is added.
            setPosition(raw.last(), position(raw.first()));
            refit();
        }
        ctx.finishNewShape(ctx.document().currentLayer->addPath(toPainterPath(fitted)));
    }
    cancel();
}

void PencilTool::cancel()
{
    raw.clear();
    fitted.clear();
}

void PencilTool::paintOverlay(QPainter &painter, const QTransform &view)
{
    if (!fitted.isEmpty())
        Overlay::paintDrawnPath(painter, fitted, view, Overlay::kPreviewFill);
}

/*
 * Edits points by holding a drag as an offset until the button is released. A press looks for the
 * nearest node of the selected, unlocked shapes; finding one starts a point drag, otherwise the
 * moves that follow stretch a marquee. Release works the offset out once more and hands it to the
 * context, or treats a press without a drag as a click on shapes. Meanwhile the overlay moves
 * copies of the node lists, so the preview leaves the shapes alone.
 */
#include "canvas/tools/directselecttool.h"

#include "canvas/smartguides.h"
#include "canvas/tools/overlay.h"
#include "canvas/tools/pointerstate.h"
#include "canvas/tools/selecttool.h"
#include "canvas/transformframe.h"
#include "geometry/pathconvert.h"
#include "model/document.h"
#include "pathops/pointedit.h"

#include <QPainter>

#include <algorithm>

void DirectSelectTool::press(const QPointF &pos)
{
    draggingPoints = false;
    const SPoint q = ctx.toDocument(pos);
    const float scale = ctx.viewScale();
    // The reach is set in screen pixels and divided by the scale, because distances are measured
    // in the document. At scale 1 it is 8 units; at scale 5 it is (8 + 2) / 5 = 2 units, which is
    // 10 pixels.
    float best = (8 + std::max(0.0f, scale - 1) * 0.5f) / scale;
    bool found = false;
    SPathNode hit;
    for (const SShape *shape : ctx.selection().shapes()) {
        if (shape->locked)
            continue;
        for (const SPathNode &node : documentPoints(shape)) {
            const float d = length(position(node) - q);
            if (d < best) {
                best = d;
                hit = node;
                found = true;
            }
        }
    }
    if (found) {
        grabbedPoint = hit;
        selectPoint(hit);
        draggingPoints = true;
    }
    ctx.collectGuides();
}

void DirectSelectTool::selectPoint(const SPathNode &point)
{
    PointSelection &points = ctx.points();
    const PointKey key = pointKey(position(point));
    // A point that is already selected leaves the set as it is, so pressing one of several
    // selected points drags them all. Nodes on the same spot share a key and count as one.
    if (!points.count(key)) {
        if (!ctx.pointer().extendsSelection())
            points.clear();
        points[key] = point;
    }
    ctx.refreshPanels();
}

SPoint DirectSelectTool::pointDrag(const QPointF &pos)
{
    const SPoint press = ctx.toDocument(ctx.pointer().pressPoint);
    SPoint now = ctx.toDocument(pos);
    // A click that has not become a drag gives a zero offset, so release changes nothing.
    if (!ctx.pointer().leftDragged)
        return {};
    if (ctx.guidesActive()) {
        GuideLists moving;
        // Each point is offered to the guides as two lines of no length: a point at (10, 20) gives
        // {10, 20, 20} for x and {20, 10, 10} for y.
        for (const auto &[key, node] : ctx.points()) {
            moving.xs.append({key.first, key.second, key.second});
            moving.ys.append({key.second, key.first, key.first});
        }
        ctx.guides().setMoving(moving);
        now = ctx.runGuides(press, now);
    }
    const SDocument &doc = ctx.document();
    // Measured from the grabbed point, not the press, so that point lands on the grid and the
    // others keep their distance to it. If the pointer snaps to x = 30 and the grabbed point is at
    // 13, all move by 17.
    if (doc.snapToGrid)
        return gridSnap(now, doc.gridStep) - position(grabbedPoint);
    return now - press;
}

void DirectSelectTool::move(const QPointF &pos)
{
    if (!ctx.pointer().leftDown)
        return;
    if (draggingPoints)
        pointOffset = pointDrag(pos);
    else
        marqueeSelect(pos);
}

void DirectSelectTool::marqueeSelect(const QPointF &pos)
{
    marquee.update(ctx.pointer().pressPoint, pos, ctx.pointer().shiftAlone(), ctx.view(), nullptr);
    const ShapeSelection &selected = ctx.selection();
    if (selected.isEmpty()) {
        ctx.selectShapes(marqueeShapes.shapesInRect(ctx.document(), marquee.document));
        return;
    }
    PointSelection &points = ctx.points();
    // Rebuilt from the whole box on each move, so points the box no longer covers drop out again.
    points.clear();
    for (const SShape *shape : selected.shapes()) {
        if (shape->locked)
            continue;
        for (const SPathNode &node : documentPoints(shape)) {
            if (marquee.document.contains(QPointF(node.x, node.y)))
                points[pointKey(position(node))] = node;
        }
    }
}

void DirectSelectTool::release(const QPointF &pos, bool fromMenu)
{
    if (draggingPoints) {
        const SPoint d = pointDrag(pos);
        pointOffset = {};
        if (lengthSquared(d) > 0) {
            ctx.record(RecordShapes);
            // Alt alone uncouples the handles for this drag; paintOverlay makes the same test, so
            // the two must change together.
            ctx.moveSelectedPoints(d, ctx.coupling() && !ctx.pointer().altAlone());
        }
    } else if (!ctx.pointer().leftDragged) {
        ShapeSelection &selected = ctx.selection();
        SShape *hit = ctx.document().shapeAt(toQPointF(ctx.toDocument(pos)), fromMenu);
        if (hit) {
            if (!selected.contains(hit)) {
                if (!ctx.pointer().extendsSelection())
                    ctx.clearSelection();
                selected.add(hit);
            }
            ctx.points().clear();
            ctx.rebuildFrame();
        } else if (!ctx.points().empty()) {
            // Points go before shapes: the first click on empty canvas drops the points, and the
            // next one finds none and clears the shapes.
            ctx.points().clear();
        } else {
            ctx.clearSelection();
        }
    }
    ctx.refreshPanels();
    marquee.clear();
    marqueeShapes.clear();
}

void DirectSelectTool::doubleClick(const QPointF &pos)
{
    doubleClickShape(ctx, pos, ToolSelect);
}

void DirectSelectTool::cancel()
{
    draggingPoints = false;
    pointOffset = {};
    marquee.clear();
    marqueeShapes.clear();
}

void DirectSelectTool::paintOverlay(QPainter &painter, const QTransform &view)
{
    if (marquee.isVisible() && !draggingPoints) {
        painter.save();
        Overlay::beginRubberBand(painter);
        painter.drawRect(marquee.widget);
        painter.restore();
    }
    painter.save();
    const float size = Overlay::markerSize(ctx.viewScale());
    // Release leaves draggingPoints set until the next press or cancel, so the button has to be
    // tested as well.
    const bool dragging = draggingPoints && ctx.pointer().leftDown && lengthSquared(pointOffset) > 0;
    const bool coupled = ctx.coupling() && !ctx.pointer().altAlone();
    for (const SShape *shape : ctx.selection().shapes()) {
        NodeList points = documentPoints(shape);
        if (dragging) {
            // The drag as it will be: the selected points moved, their
            // handles coupled, on a copy.
            SArray<SPoint> moving = ctx.selectedPointsOf(shape);
            if (!moving.isEmpty() && !shape->locked)
                movePoints(points, moving, pointOffset, coupled);
        }
        painter.setTransform(QTransform());
        painter.setPen(Overlay::cosmeticPen(Overlay::kFrameColor));
        painter.setBrush(Qt::NoBrush);
        // A shape without nodes draws its own outline in document coordinates, so the view goes on
        // the painter for that call; node paths are mapped beforehand.
        if (points.isEmpty()) {
            painter.setTransform(view);
            shape->paintOutline(painter);
            painter.setTransform(QTransform());
        } else {
            painter.drawPath(view.map(toPainterPath(points)));
        }
        // The selected set is keyed by the positions from before the drag, which the moved copies
        // no longer match, so no marker is filled during it.
        Overlay::paintMarkers(painter, points, view, size, dragging ? nullptr : &ctx.points());
    }
    painter.restore();
}

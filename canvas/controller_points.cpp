// The direct-select tool: picking, marquee-selecting, dragging and nudging
// the anchors and handles of the selected shapes, and the point commands.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"
#include "pathops/meshedit.h"
#include "pathops/pointedit.h"
#include "pathops/pointremoval.h"

namespace {

// Texts and images keep their outline; a locked shape keeps everything.
bool pointsEditable(const SShape *shape)
{
    return !shape->locked && (shape->type == ShapePath || shape->type == ShapeLine || shape->type == ShapeMesh);
}

// Moves points of a shape given on the canvas by d on the canvas, and
// rebuilds the shape around its new outline.
void moveShapePoints(SShape *shape, const SArray<SPoint> &points, const SPoint &d, bool coupled)
{
    const SMatrix toLocal = inverse(shape->matrix);
    SArray<SPoint> local;
    for (const SPoint &p : points)
        local.append(transform(p, toLocal));
    const SPoint localD = transform(d, toLocal) - transform({}, toLocal);
    if (shape->type == ShapeMesh) {
        moveMeshPoints(shape->mesh, local, localD, coupled);
        shape->nodes = shape->meshOutline();
    } else {
        movePoints(shape->nodes, local, localD, coupled);
    }
    shape->basicType = BasicNone;
    shape->recentre();
}

} // namespace

NodeList CanvasController::documentPoints(const SShape *shape)
{
    if (shape->type == ShapeMesh)
        return transformNodes(shape->matrix, meshPoints(shape->mesh));
    if (shape->type != ShapePath && shape->type != ShapeLine)
        return {};
    return transformNodes(shape->matrix, shape->nodes);
}

SArray<SPoint> CanvasController::selectedPointsOf(const SShape *shape) const
{
    SArray<SPoint> found;
    if (pointSelection.empty())
        return found;
    for (const SPathNode &node : documentPoints(shape)) {
        if (findPoint(pointSelection, position(node)) != pointSelection.end())
            found.append(position(node));
    }
    return found;
}

void CanvasController::selectPoint(const SPathNode &point)
{
    const PointKey key = pointKey(position(point));
    if (!pointSelection.count(key)) {
        if (!extendsSelection())
            pointSelection.clear();
        pointSelection[key] = point;
    }
    refreshPanels();
}

void CanvasController::directPress(const QPointF &pos)
{
    const SPoint q = toDocument(pos);
    float best = (8 + std::max(0.0f, viewScale() - 1) * 0.5f) / viewScale();
    bool found = false;
    SPathNode hit;
    for (const SShape *shape : selected.shapes()) {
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
        dragMode = DragPoints;
    } else {
        pressedShape = current->shapeAt(toQPointF(q), false);
    }
    collectGuides();
}

SPoint CanvasController::pointDrag(const QPointF &pos)
{
    const SPoint press = toDocument(pressPoint);
    SPoint now = toDocument(pos);
    if (!leftDragged)
        return {};
    if (guidesActive()) {
        GuideLists moving;
        for (const auto &[key, node] : pointSelection) {
            moving.xs.append({key.first, key.second, key.second});
            moving.ys.append({key.second, key.first, key.first});
        }
        guides.setMoving(moving);
        now = runGuides(press, now);
    }
    if (current->snapToGrid)
        return gridSnap(now, current->gridStep) - position(grabbedPoint);
    return now - press;
}

void CanvasController::directMove(const QPointF &pos)
{
    if (dragMode == DragPoints) {
        pointOffset = pointDrag(pos);
        return;
    }
    if (dragMode != DragNone)
        return;
    updateRubberBand(pos);
    if (selected.isEmpty()) {
        selectShapes(current->shapesInRect(rubberBandDocument));
        return;
    }
    pointSelection.clear();
    for (const SShape *shape : selected.shapes()) {
        if (shape->locked)
            continue;
        for (const SPathNode &node : documentPoints(shape)) {
            if (rubberBandDocument.contains(QPointF(node.x, node.y)))
                pointSelection[pointKey(position(node))] = node;
        }
    }
}

void CanvasController::directRelease(const QPointF &pos, bool fromMenu)
{
    if (dragMode == DragPoints) {
        const SPoint d = pointDrag(pos);
        pointOffset = {};
        if (lengthSquared(d) > 0) {
            record(RecordShapes);
            moveSelectedPoints(d, coupling && !altAlone());
        }
    } else if (dragMode == DragNone && !leftDragged) {
        SShape *hit = current->shapeAt(toQPointF(toDocument(pos)), fromMenu);
        if (hit) {
            if (!selected.contains(hit)) {
                if (!extendsSelection())
                    clearSelection();
                selected.add(hit);
            }
            pointSelection.clear();
            rebuildFrame();
        } else if (!pointSelection.empty()) {
            pointSelection.clear();
        } else {
            clearSelection();
        }
    }
    refreshPanels();
}

void CanvasController::moveSelectedPoints(const SPoint &d, bool coupled)
{
    SArray<SPoint> moved;
    for (SShape *shape : selected.shapes()) {
        if (!pointsEditable(shape))
            continue;
        const SArray<SPoint> points = selectedPointsOf(shape);
        if (points.isEmpty())
            continue;
        moveShapePoints(shape, points, d, coupled);
        for (const SPoint &p : points)
            moved.append(p);
    }
    // The selection follows the points it moved.
    PointSelection followed;
    for (const SPoint &p : moved) {
        auto it = findPoint(pointSelection, p);
        if (it == pointSelection.end())
            continue;
        SPathNode node = it->second;
        setPosition(node, keyPoint(it->first) + d);
        followed[pointKey(position(node))] = node;
        pointSelection.erase(it);
    }
    pointSelection.merge(followed);
    rebuildFrame();
}

void CanvasController::movePointsOnto(int axis, float value, bool coupled)
{
    const PointSelection before = pointSelection;
    for (const auto &[key, node] : before) {
        const SPoint p = keyPoint(key);
        const SPoint d = axis == 0 ? SPoint{value - p.x, 0, 0, 0} : SPoint{0, value - p.y, 0, 0};
        for (SShape *shape : selected.shapes()) {
            if (!pointsEditable(shape))
                continue;
            SArray<SPoint> points;
            for (const SPathNode &n : documentPoints(shape)) {
                if (isNear(position(n), p)) {
                    points.append(p);
                    break;
                }
            }
            if (!points.isEmpty())
                moveShapePoints(shape, points, d, coupled);
        }
        SPathNode moved = node;
        setPosition(moved, p + d);
        pointSelection.erase(key);
        pointSelection[pointKey(p + d)] = moved;
    }
    rebuildFrame();
}

void CanvasController::alignPoints(int axis)
{
    if (pointSelection.size() < 2)
        return;
    float sum = 0;
    for (const auto &[key, node] : pointSelection)
        sum += axis == 0 ? key.first : key.second;
    record(RecordShapes);
    movePointsOnto(axis, sum / float(pointSelection.size()), true);
}

void CanvasController::pointCommand(int id)
{
    if (selected.isEmpty())
        return;
    record(RecordShapes);
    const SPoint menuAt = toDocument(menuPoint);
    for (SShape *shape : selected.shapes()) {
        if (!pointsEditable(shape))
            continue;
        const SMatrix toLocal = inverse(shape->matrix);
        SArray<SPoint> points;
        for (const SPoint &p : selectedPointsOf(shape))
            points.append(transform(p, toLocal));
        if (shape->type == ShapeMesh) {
            meshPointCommand(shape, id, points, transform(menuAt, toLocal));
            continue;
        }
        switch (id) {
        case CmdSharp:
            for (const SPoint &p : points)
                sharpenAt(shape->nodes, p);
            break;
        case CmdSmooth:
            for (const SPoint &p : points)
                smoothAt(shape->nodes, p);
            break;
        case CmdRemovePoint:
            for (const SPoint &p : points)
                removePointAt(shape->nodes, p);
            break;
        case CmdAddPoint: addPointOnPath(shape->nodes, transform(menuAt, toLocal), true); break;
        case CmdClosePath: closeList(shape->nodes); break;
        case CmdOpenPath: openAt(shape->nodes, transform(menuAt, toLocal)); break;
        default: break;
        }
        shape->basicType = BasicNone;
        // A line given more (or fewer) points than its two ends is a path now.
        if (shape->type == ShapeLine && shape->nodes.count != 2)
            shape->type = ShapePath;
        if (shape->nodes.isEmpty())
            shape->invalidateCaches(); // every point removed: nothing left to centre
        else
            shape->recentre();
    }
    rebuildFrame();
}

void CanvasController::nudgePoints(const SPoint &d)
{
    if (pointSelection.empty())
        return;
    record(RecordShapes);
    moveSelectedPoints(d, coupling && !altAlone());
}

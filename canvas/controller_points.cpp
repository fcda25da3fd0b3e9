// Editing the anchors and handles of the selected shapes: moving, aligning
// and nudging the selected points, and the point commands.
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
    // A displacement must not pick up the matrix's translation, so the image of the origin is
    // taken off. With a matrix that doubles and then shifts by 10, a d of 6 gives (6 - 10) / 2 -
    // (0 - 10) / 2 = 3.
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

// The editable points of a shape in document coordinates. A mesh gives the points of its grid and
// not its outline nodes; types other than path, line and mesh give none, so selectedPointsOf finds
// nothing on them.
NodeList documentPoints(const SShape *shape)
{
    if (shape->type == ShapeMesh)
        return transformNodes(shape->matrix, meshPoints(shape->mesh));
    if (shape->type != ShapePath && shape->type != ShapeLine)
        return {};
    return transformNodes(shape->matrix, shape->nodes);
}

// The selection is keyed by position and not by shape, so a point where two selected shapes meet
// is found on both.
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

// Does not record; the caller does so first, as nudgePoints shows. The shapes move first and the
// selection after them, since selectedPointsOf needs the old positions until the last shape is
// done.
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
    // Moved entries wait in a separate map until the loop ends. With points at x = 0 and x = 10
    // moved by 10, the first would otherwise land on the second's key while that one is still to
    // be moved.
    for (const SPoint &p : moved) {
        auto it = findPoint(pointSelection, p);
        // A point shared by two shapes is listed twice; its entry is gone the second time.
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

// Puts each selected point at value on one axis, x for axis 0 and y otherwise. Each point has its
// own distance to go, so they are moved one by one: for value 50 on axis 0, a point at (30, 20)
// moves by (20, 0).
void CanvasController::movePointsOnto(int axis, float value, bool coupled)
{
    // The loop erases and inserts keys in pointSelection, so it walks a copy.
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
                    // One entry per shape is enough, even where several nodes lie on the spot, as
                    // at the ends of a closed path.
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

// Moves the selected points to their mean on the axis: x values of 10, 20 and 60 all become 30. A
// single point is its own mean, so at least two are needed. Handles are always coupled here,
// whatever the coupling setting says.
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
        // The selection and the menu point are in document coordinates while nodes and meshes are
        // in the shape's own, so both are converted for each shape in turn.
        const SMatrix toLocal = inverse(shape->matrix);
        SArray<SPoint> points;
        for (const SPoint &p : selectedPointsOf(shape))
            points.append(transform(p, toLocal));
        if (shape->type == ShapeMesh) {
            // The mesh command rebuilds the outline from the grid itself, so the node handling
            // below is skipped.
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
        // Adding a point and opening the path act at the menu point, so they need no selected
        // point.
        case CmdAddPoint: addPointOnPath(shape->nodes, transform(menuAt, toLocal), true); break;
        case CmdClosePath: closeList(shape->nodes); break;
        case CmdOpenPath: openAt(shape->nodes, transform(menuAt, toLocal)); break;
        default: break;
        }
        // The nodes may no longer form the basic shape, and setRoundedRectRadius would overwrite
        // them if the mark stayed.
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

// The undo step is recorded here because moveSelectedPoints leaves that to its caller; with no
// point selected there is neither a step nor a move.
void CanvasController::nudgePoints(const SPoint &d)
{
    if (pointSelection.empty())
        return;
    record(RecordShapes);
    moveSelectedPoints(d, coupling && !pointer.altAlone());
}

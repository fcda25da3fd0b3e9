// The pen tool: a Bezier path built click by click. The list under
// construction is a move, then (control, control, end) groups; the last
// group is the rubber segment that follows the pointer.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"

namespace {

// Closer than this to the first point, a click closes the path.
constexpr float kCloseDistance = 8;

// The segment of the three nodes after `start` does not leave its start.
bool isPointSegment(const NodeList &nodes, int start)
{
    const SPoint from = position(nodes[start]);
    for (int i = start + 1; i <= start + 3; ++i) {
        if (!isNear(position(nodes[i]), from))
            return false;
    }
    return true;
}

} // namespace

void CanvasController::penPress(const QPointF &pos)
{
    SPoint p = toDocument(pos + QPointF(0.5, 0.5));
    if (current->snapToGrid)
        p = gridSnap(p, current->gridStep);
    NodeList &nodes = penNodes;
    if (!nodes.isEmpty() && length(p - position(nodes.first())) < kCloseDistance) {
        setPosition(nodes[nodes.count - 2], position(nodes.first()));
        setPosition(nodes.last(), position(nodes.first()));
        record(RecordLayers);
        addPenShape();
        nodes.clear();
        return;
    }
    if (nodes.isEmpty()) {
        nodes.append(nodeAt(p, NodeMove));
    } else {
        setPosition(nodes[nodes.count - 2], p);
        setPosition(nodes.last(), p);
    }
    nodes.append(nodeAt(p, NodeControl));
    nodes.append(nodeAt(p, NodeControl));
    nodes.append(nodeAt(p, NodeLine));
}

void CanvasController::penMove(const QPointF &pos)
{
    NodeList &nodes = penNodes;
    if (nodes.count < 4)
        return;
    SPoint c = toDocument(pos + QPointF(0.5, 0.5));
    if (current->snapToGrid)
        c = gridSnap(c, current->gridStep);
    if (leftDown) {
        // Dragging out the handles of the anchor just placed: the handle
        // behind it mirrors the one being dragged.
        setPosition(nodes[nodes.count - 3], c);
        if (nodes.count >= 5)
            setPosition(nodes[nodes.count - 5], position(nodes[nodes.count - 4]) * 2 - c);
    } else if (contextMenuOpen) {
        return;
    }
    setPosition(nodes[nodes.count - 2], c);
    setPosition(nodes.last(), c);
}

void CanvasController::addPenShape()
{
    SShape *shape = current->currentLayer->addPath(toPainterPath(penNodes));
    shape->style = currentStyle;
    shape->invalidateCaches();
}

void CanvasController::penFinish(int id)
{
    NodeList &nodes = penNodes;
    if (id != CmdPenCancel && nodes.count >= 4) {
        if (id == CmdPenDone) {
            for (int i = 0; i < 3; ++i)
                nodes.removeAt(nodes.count - 1); // the rubber segment
            // A double click presses twice on one spot: the second anchor
            // adds a segment of no length, which is not part of the path.
            while (nodes.count >= 4 && isPointSegment(nodes, nodes.count - 4)) {
                for (int i = 0; i < 3; ++i)
                    nodes.removeAt(nodes.count - 1);
            }
        } else {
            const SPoint first = position(nodes.first());
            if (id == CmdPenCloseSmoothly)
                setPosition(nodes[nodes.count - 2], first * 2 - position(nodes[1]));
            else
                setPosition(nodes[nodes.count - 2], first);
            setPosition(nodes.last(), first);
        }
        if (nodes.count >= 4) {
            record(RecordLayers);
            addPenShape();
        }
    }
    nodes.clear();
}

#include "canvas/tools/pentool.h"

#include "canvas/commands.h"
#include "canvas/tools/overlay.h"
#include "canvas/tools/pointerstate.h"
#include "canvas/transformframe.h"
#include "geometry/pathconvert.h"
#include "model/document.h"

#include <QPainter>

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

void dropLastSegment(NodeList &nodes)
{
    for (int i = 0; i < 3; ++i)
        nodes.removeAt(nodes.count - 1);
}

} // namespace

void PenTool::press(const QPointF &pos)
{
    const SDocument &doc = ctx.document();
    SPoint p = ctx.toDocument(pos + QPointF(0.5, 0.5));
    if (doc.snapToGrid)
        p = gridSnap(p, doc.gridStep);
    if (!nodes.isEmpty() && length(p - position(nodes.first())) < kCloseDistance) {
        setPosition(nodes[nodes.count - 2], position(nodes.first()));
        setPosition(nodes.last(), position(nodes.first()));
        ctx.record(RecordLayers);
        addShape();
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

void PenTool::move(const QPointF &pos)
{
    if (nodes.count < 4)
        return;
    const SDocument &doc = ctx.document();
    SPoint c = ctx.toDocument(pos + QPointF(0.5, 0.5));
    if (doc.snapToGrid)
        c = gridSnap(c, doc.gridStep);
    if (ctx.pointer().leftDown) {
        // Dragging out the handles of the anchor just placed: the handle
        // behind it mirrors the one being dragged.
        setPosition(nodes[nodes.count - 3], c);
        if (nodes.count >= 5)
            setPosition(nodes[nodes.count - 5], position(nodes[nodes.count - 4]) * 2 - c);
    } else if (ctx.pointer().contextMenuOpen) {
        return;
    }
    setPosition(nodes[nodes.count - 2], c);
    setPosition(nodes.last(), c);
}

void PenTool::doubleClick(const QPointF &)
{
    // The first click of the double click placed the last anchor.
    finishPath(CmdPenDone);
    ctx.redraw();
}

void PenTool::addShape()
{
    SShape *shape = ctx.document().currentLayer->addPath(toPainterPath(nodes));
    shape->style = ctx.currentStyle();
    shape->invalidateCaches();
}

void PenTool::finishPath(int command)
{
    if (command != CmdPenCancel && nodes.count >= 4) {
        if (command == CmdPenDone) {
            dropLastSegment(nodes); // the rubber segment
            // A double click presses twice on one spot: the second anchor
            // adds a segment of no length, which is not part of the path.
            while (nodes.count >= 4 && isPointSegment(nodes, nodes.count - 4))
                dropLastSegment(nodes);
        } else {
            const SPoint first = position(nodes.first());
            if (command == CmdPenCloseSmoothly)
                setPosition(nodes[nodes.count - 2], first * 2 - position(nodes[1]));
            else
                setPosition(nodes[nodes.count - 2], first);
            setPosition(nodes.last(), first);
        }
        if (nodes.count >= 4) {
            ctx.record(RecordLayers);
            addShape();
        }
    }
    nodes.clear();
}

void PenTool::paintOverlay(QPainter &painter, const QTransform &view)
{
    if (nodes.isEmpty())
        return;
    Overlay::paintDrawnPath(painter, nodes, view, Qt::NoBrush);
    painter.save();
    painter.setTransform(QTransform());
    Overlay::paintMarkers(painter, nodes, view, Overlay::markerSize(ctx.viewScale()), nullptr);
    painter.restore();
}

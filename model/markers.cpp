// Arrow heads and dots at the ends of a stroked path.
#include "model/shape.h"

#include "geometry/pathconvert.h"

#include <QPainterPathStroker>

namespace {

// Where a marker sits: the path's end point and the unit direction u from it
// back into the path, towards the point of the end piece nearest to ten
// stroke widths along the piece's first direction.
struct MarkerFrame {
    SPoint anchor;
    SPoint u;
};

MarkerFrame frameAt(const NodeList &nodes, bool atStart, float width)
{
    NodeStep first, last;
    bool hasPiece = false;
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Move)
            return;
        if (!hasPiece)
            first = step;
        last = step;
        hasPiece = true;
    });
    MarkerFrame frame;
    frame.anchor = position(atStart ? nodes.first() : nodes.last());
    if (!hasPiece)
        return frame; // a lone point has no direction
    SPoint d = position(atStart ? nodes[1] : nodes[nodes.count - 2]) - frame.anchor;
    normalize(d);
    const SPoint target = frame.anchor + d * (10 * width);
    frame.u = closestPointOnSegment(pieceSegment(nodes, atStart ? first : last), target).point - frame.anchor;
    normalize(frame.u);
    return frame;
}

// A polyline through the points, each moved by shift.
QPainterPath polyline(std::initializer_list<SPoint> points, const SPoint &shift, bool closed)
{
    QPainterPath path;
    for (const SPoint &p : points) {
        const SPoint q = p + shift;
        if (path.elementCount() == 0)
            path.moveTo(q.x, q.y);
        else
            path.lineTo(q.x, q.y);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

} // namespace

QPainterPath SShape::markerPath(const QPainterPath &outline) const
{
    QPainterPath markers;
    if (outline.isEmpty() || (style.markerStart == 0 && style.markerEnd == 0))
        return markers;
    // Built about the outline's centre, in floats of the shape's own size:
    // at the outline's place on a large page a float keeps too few digits,
    // and the heads would turn with the file's rounding on every read.
    const QPointF origin = outline.boundingRect().center();
    const NodeList nodes = fromPainterPath(outline.translated(-origin));
    const float w = style.strokeWidth;
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    stroker.setCapStyle(qtCapStyle(style.capStyle));
    stroker.setJoinStyle(qtJoinStyle(style.joinStyle));

    for (bool atStart : {true, false}) {
        const int kind = atStart ? style.markerStart : style.markerEnd;
        if (kind < 1 || kind > 5)
            continue;
        const MarkerFrame f = frameAt(nodes, atStart, w);
        const SPoint p = f.anchor, u = f.u, v = cross(u, {0, 0, 1, 0});
        // Arrows are built pointing out of the path's end, then moved back
        // in so their tips stick out by two stroke widths.
        const SPoint in8 = u * (8 * w);
        const SPoint tip = p - u * (10 * w);
        switch (kind) {
        case 1:
            markers.addPath(polyline({p + v * (4 * w), tip, p - v * (4 * w)}, in8, true));
            break;
        case 2:
            markers.addPath(polyline({p + v * (4 * w), tip, p - v * (4 * w), p - u * (10.0f / 3 * w)}, in8, true));
            break;
        case 3:
            markers.addPath(stroker.createStroke(polyline({p + v * (4 * w), tip, p - v * (4 * w)}, in8, false)));
            break;
        case 4: {
            const SPoint barTip = p - u * (9.166667f * w), in = u * (9.166667f * w);
            QPainterPath arrow = polyline({p + v * (3.3333333f * w), barTip, p - v * (3.3333333f * w)}, in, false);
            arrow.addPath(polyline({barTip + v * (5 * w), barTip - v * (5 * w)}, in, false));
            markers.addPath(stroker.createStroke(arrow));
            break;
        }
        case 5:
            markers.addEllipse(QPointF(p.x, p.y), 4 * w, 4 * w);
            break;
        }
    }
    markers.translate(origin);
    return markers;
}

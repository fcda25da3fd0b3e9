/*
 * Translates outlines between node lists, curve sets and painter paths. Node lists are read
 * through walkNodes() and painter paths element by element; both toCurveSet() versions collect
 * segments in one open contour and hand it to finishContour() at each move and once more at the
 * end. Closing is not recorded anywhere: a closed outline is simply one whose last point meets its
 * first. Positions narrow to float on the way into nodes.
 */
#include "geometry/pathconvert.h"

namespace {

QPointF toQt(const SPathNode &n) { return {n.x, n.y}; }

SPathNode nodeFrom(const QPainterPath::Element &e, int kind, float r, float g, float b, float a)
{
    SPathNode n;
    n.x = float(e.x);
    n.y = float(e.y);
    n.kind = kind;
    n.r = r;
    n.g = g;
    n.b = b;
    n.a = a;
    return n;
}

SPathNode defaultNodeAt(const QPainterPath::Element &e)
{
    return nodeAt({float(e.x), float(e.y), 0, 0});
}

// Moves the contour into the set unless it has no segments, leaving it empty.
void finishContour(SArray<SContour> &contours, SContour &c)
{
    if (!c.isEmpty())
        contours.append(std::move(c));
    // A moved-from contour need not be empty, so the next one starts from a fresh object.
    c = SContour();
}

} // namespace

QPainterPath toPainterPath(const NodeList &nodes)
{
    QPainterPath path;
    path.reserve(nodes.count); // an element per node
    walkNodes(nodes, [&](const NodeStep &step) {
        switch (step.kind) {
        case NodeStep::Move:
            path.moveTo(toQt(nodes[step.from]));
            break;
        case NodeStep::Line:
            // QPainterPath drops a line to its current point, so a path can hold fewer elements
            // than the list has nodes, and indices need not match after a round trip.
            path.lineTo(toQt(nodes[step.to]));
            break;
        case NodeStep::Curve:
            path.cubicTo(toQt(nodes[step.from + 1]), toQt(nodes[step.from + 2]), toQt(nodes[step.to]));
            break;
        }
    });
    return path;
}

NodeList fromPainterPath(const QPainterPath &path)
{
    NodeList nodes;
    const int n = path.elementCount();
    nodes.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        // Qt stores a cubic as one curve element and two data elements, so three are consumed
        // here: i += 2 and the loop's own step.
        if (e.isCurveTo() && i + 2 < n) {
            nodes.append(nodeFrom(e, NodeControl, 255, 0, 0, 255));
            nodes.append(nodeFrom(path.elementAt(i + 1), NodeControl, 255, 0, 0, 255));
            nodes.append(nodeFrom(path.elementAt(i + 2), NodeLine, 255, 0, 0, 255));
            i += 2;
        } else {
            nodes.append(nodeFrom(e, e.isMoveTo() ? NodeMove : NodeLine, 0, 0, 0, 0));
        }
    }
    return nodes;
}

NodeList fromDocumentPath(const QPainterPath &path, const SMatrix &frame)
{
    NodeList nodes = fromPainterPath(path);
    for (SPathNode &n : nodes)
        setPosition(n, toFrame(position(n), frame));
    return nodes;
}

CurveSet toCurveSet(const QPainterPath &path)
{
    CurveSet set;
    SContour contour;
    SPathNode current;
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        // The first element starts a contour whatever its type, so current is set before a segment
        // uses it.
        if (i == 0 || e.isMoveTo()) {
            finishContour(set.contours, contour);
            current = defaultNodeAt(e);
        } else if (e.isCurveTo() && i + 2 < n) {
            const SPathNode end = defaultNodeAt(path.elementAt(i + 2));
            contour.append({{current, defaultNodeAt(e), defaultNodeAt(path.elementAt(i + 1)), end}});
            current = end;
            i += 2;
        } else {
            const SPathNode end = defaultNodeAt(e);
            contour.append(straightSegment(current, end));
            current = end;
        }
    }
    // No move follows the last contour, so without this call it would be lost.
    finishContour(set.contours, contour);
    return set;
}

CurveSet toCurveSet(const NodeList &nodes)
{
    CurveSet set;
    SContour contour;
    // Move, line, move, control, control, line gives two contours of one segment each: the second
    // move hands over the first, the call after the walk the second.
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Move)
            finishContour(set.contours, contour);
        else
            contour.append(pieceSegment(nodes, step));
    });
    finishContour(set.contours, contour);
    return set;
}

QPainterPath toPainterPath(const CurveSet &set, StraightTest straight)
{
    QPainterPath path;
    for (const SContour &c : set.contours) {
        if (c.isEmpty())
            continue;
        // Only the first segment's start is written. Each later segment must begin where the one
        // before ended, as its own p[0] is not read for the path.
        path.moveTo(toQt(c.first().p[0]));
        for (const SSegment &s : c) {
            // A segment that passes the test loses its control points, which is how lines stored
            // as straight cubics become lines again.
            if (straight == StraightTest::Exact ? isExactlyStraight(s) : isStraight(s))
                path.lineTo(toQt(s.p[3]));
            else
                path.cubicTo(toQt(s.p[1]), toQt(s.p[2]), toQt(s.p[3]));
        }
    }
    return path;
}

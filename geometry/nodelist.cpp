/*
 * Edits and queries outlines held as flat node lists. Code that needs pieces rather than bare
 * positions reads them through walkNodes() or through a conversion built on it, so the meaning of
 * the kinds stays in one place. Bounds and containment go through a painter path, and openAt()
 * goes through a curve set and back. addPointOnPath() relies on nearestPoint() for the piece to
 * split, and joinLists() on reverseOrder() and closeList(). Edits work on the caller's list in
 * place, so node indices taken before an insertion, reversal or opening no longer hold after it.
 */
#include "geometry/nodelist.h"

#include "geometry/pathconvert.h"

#include <algorithm>

NodeList transformNodes(const SMatrix &M, const NodeList &nodes)
{
    NodeList out = nodes;
    for (SPathNode &n : out)
        setPosition(n, transform(position(n), M));
    return out;
}

bool isClosed(const NodeList &nodes)
{
    // Compares the ends of the whole list, not of each subpath: a list of several subpaths counts
    // as closed when its last node meets the very first.
    return nodes.count < 2 || isNear(position(nodes.first()), position(nodes.last()));
}

QRectF boundingRect(const NodeList &nodes)
{
    return toPainterPath(nodes).boundingRect();
}

QRectF nodeHull(const NodeList &nodes)
{
    if (nodes.isEmpty())
        return {};
    // Starting from the first node instead of zero keeps the origin out of the box of an outline
    // that lies away from it.
    float left = nodes[0].x, right = left, top = nodes[0].y, bottom = top;
    for (const SPathNode &n : nodes) {
        left = std::min(left, n.x);
        right = std::max(right, n.x);
        top = std::min(top, n.y);
        bottom = std::max(bottom, n.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool contains(const NodeList &nodes, const SPoint &point)
{
    return toPainterPath(nodes).contains(QPointF(point.x, point.y));
}

NodeListPoint nearestPoint(const NodeList &nodes, const SPoint &point)
{
    NodeListPoint best;
    // Only a smaller distance replaces the best, so the earlier of two equally near pieces wins.
    // If no piece comes below this start value, index stays -1, which callers must check before
    // using it.
    float bestDistance = 1e30f;
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Move)
            return;
        const SegmentPoint hit = closestPointOnSegment(pieceSegment(nodes, step), point);
        if (hit.distanceSquared < bestDistance) {
            bestDistance = hit.distanceSquared;
            best = {hit.point, step.from, hit.t, step.kind == NodeStep::Curve};
        }
    });
    return best;
}

void appendPoint(NodeList &nodes, const SPoint &position)
{
    nodes.append(nodeAt(position, nodes.isEmpty() ? NodeMove : NodeLine));
}

void insertNode(NodeList &nodes, const SPathNode &node, int index)
{
    nodes.insert(index, node);
}

void reverseOrder(NodeList &nodes)
{
    // The kinds each node needs once the order is reversed, read from the
    // list as it is: a node that ended a subpath starts one, a curve's two
    // control nodes stay control nodes (they swap places, as its ends do), and
    // every other node becomes an on-curve line node.
    SArray<int> kinds;
    kinds.reserve(nodes.count);
    for (int i = 0; i < nodes.count; ++i)
        kinds.append(NodeLine);
    int lastStart = -1;
    walkNodes(nodes, [&](const NodeStep &step) {
        // The node before a later move ended the previous subpath. lastStart is -1 at the first
        // move, which has no node before it to mark.
        if (step.kind == NodeStep::Move) {
            if (lastStart >= 0)
                kinds[step.from - 1] = NodeMove;
            lastStart = step.from;
        } else if (step.kind == NodeStep::Curve) {
            kinds[step.from + 1] = NodeControl;
            kinds[step.from + 2] = NodeControl;
        }
    });
    // No move follows the last subpath, so its end is marked here.
    if (!nodes.isEmpty())
        kinds.last() = NodeMove;

    for (int i = 0, j = nodes.count - 1; i < j; ++i, --j)
        std::swap(nodes[i], nodes[j]);
    // kinds is indexed by the old order, so it is read from the back. Move, line, control,
    // control, line becomes move, control, control, line, line. Colours have already travelled
    // with their nodes in the swap.
    for (int i = 0; i < nodes.count; ++i)
        nodes[i].kind = kinds[nodes.count - 1 - i];
}

void addPointOnPath(NodeList &nodes, const SPoint &point, bool clamp)
{
    const NodeListPoint hit = nearestPoint(nodes, point);
    if (hit.index < 0)
        return;
    const int from = hit.index;
    if (!hit.curve) {
        const SPoint a = position(nodes[from]), b = position(nodes[from + 1]);
        // A node on top of an end would add a piece of no length.
        if (isNear(hit.point, a) || isNear(hit.point, b))
            return;
        nodes.insert(from + 1, nodeAt(hit.point));
        return;
    }
    const float t = clamp ? std::clamp(hit.t, 0.1f, 0.9f) : hit.t;
    const SSegment s{{nodes[from], nodes[from + 1], nodes[from + 2], nodes[from + 3]}};
    const auto [first, second] = splitSegment(s, t, false);
    SPathNode split = first.p[3];
    split.kind = NodeLine;
    const SPathNode added[5] = {nodeAt(position(first.p[1]), NodeControl), nodeAt(position(first.p[2]), NodeControl),
                                split, nodeAt(position(second.p[1]), NodeControl),
                                nodeAt(position(second.p[2]), NodeControl)};
    // Four nodes become seven: the old controls are overwritten and three nodes go in before the
    // old end, which stays as it is. Inserting 4, 3, 2 at one fixed index leaves them in the order
    // 2, 3, 4.
    nodes[from + 1] = added[0];
    nodes[from + 2] = added[1];
    for (int i = 4; i >= 2; --i)
        nodes.insert(from + 3, added[i]);
}

void snapNodes(NodeList &nodes, const SPoint &origin)
{
    for (SPathNode &n : nodes) {
        n.x = snap(n.x, 1, origin.x);
        n.y = snap(n.y, 1, origin.y);
        n.z = n.w = 0;
    }
}

void colourAt(NodeList &nodes, const SPoint &point, unsigned int argb)
{
    for (SPathNode &n : nodes) {
        // The loop goes on after a match, so both the first and the last node of a closed outline
        // take the colour. Channels are stored as 0 to 255: 0x80FF4000 gives a 128, r 255, g 64, b
        // 0.
        if (!isNear(position(n), point))
            continue;
        n.r = float((argb >> 16) & 0xff);
        n.g = float((argb >> 8) & 0xff);
        n.b = float(argb & 0xff);
        n.a = float(argb >> 24);
    }
}

void closeList(NodeList &nodes)
{
    // An empty list counts as closed, so first() is not reached without a node.
    if (!isClosed(nodes))
        nodes.append(nodeAt(position(nodes.first())));
}

namespace {

void appendAll(NodeList &to, const NodeList &from, int firstKind)
{
    const int start = to.count;
    for (const SPathNode &n : from)
        to.append(n);
    // With NodeLine the first appended node is joined to what is already in the list by a straight
    // piece; with NodeMove it starts a subpath. When nothing was appended there is no node at
    // start to relabel.
    if (to.count > start)
        to[start].kind = firstKind;
}

} // namespace

NodeList joinLists(const NodeList &a, const NodeList &b)
{
    NodeList joined;
    if (a.isEmpty() || b.isEmpty()) {
        joined = a.isEmpty() ? b : a;
    } else {
        const SPoint af = position(a.first()), al = position(a.last());
        const SPoint bf = position(b.first()), bl = position(b.last());
        const float distances[4] = {distanceSquared(af, bf), distanceSquared(af, bl), distanceSquared(al, bf),
                                    distanceSquared(al, bl)};
        // A tie goes to the lower case. For a from (0,0) to (10,0) and b from (0,1) to (10,5) the
        // distances are 1, 125, 101 and 25, so case 0 draws (10,0), (0,0), (0,1), (10,5) and
        // closeList() returns to (10,0).
        const int nearest = int(std::min_element(distances, distances + 4) - distances);
        switch (nearest) {
        case 0: { // first to first: a backwards, then b
            NodeList reversed = a;
            reverseOrder(reversed);
            appendAll(joined, reversed, NodeMove);
            appendAll(joined, b, NodeLine);
            break;
        }
        case 1: // first to last: b, then a
            appendAll(joined, b, NodeMove);
            appendAll(joined, a, NodeLine);
            break;
        case 2: // last to first: a, then b
            appendAll(joined, a, NodeMove);
            appendAll(joined, b, NodeLine);
            break;
        default: { // last to last: a, then b backwards
            NodeList reversed = b;
            reverseOrder(reversed);
            appendAll(joined, a, NodeMove);
            appendAll(joined, reversed, NodeLine);
            break;
        }
        }
    }
    closeList(joined);
    return joined;
}

SArray<NodeList> splitSubpaths(const NodeList &nodes)
{
    SArray<NodeList> lists;
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Move)
            lists.append(NodeList());
        // A piece leaves out its from node, which the step before already added. The first step is
        // always a move, so lists.last() exists by the time a piece needs it.
        const int first = step.kind == NodeStep::Move ? step.from : step.from + 1;
        for (int i = first; i <= step.to; ++i)
            lists.last().append(nodes[i]);
    });
    return lists;
}

void openAt(NodeList &nodes, const SPoint &point)
{
    // The list is rebuilt from a painter path at the end, so every node then has the colours
    // fromPainterPath() gives, not its own.
    CurveSet set = toCurveSet(nodes);
    int nearestContour = -1;
    ContourPoint nearest;
    for (int i = 0; i < set.contours.count; ++i) {
        const ContourPoint hit = closestPointOnContour(set.contours[i], point);
        if (hit.distanceSquared < nearest.distanceSquared) {
            nearest = hit;
            nearestContour = i;
        }
    }
    if (nearestContour < 0)
        return;

    // The segments after the removed one, then those before it. On a closed
    // contour they form one open contour; on an open one they are two pieces
    // that do not meet.
    const SContour old = set.contours[nearestContour];
    const int k = nearest.segment;
    SContour after, before;
    // In a closed contour of four segments with k = 1, after holds 2 and 3 and then takes 0 from
    // before, so it runs from the removed segment's end round to its start.
    for (int i = k + 1; i < old.count; ++i)
        after.append(old[i]);
    for (int i = 0; i < k; ++i)
        before.append(old[i]);
    SArray<SContour> rebuilt;
    for (int i = 0; i < set.contours.count; ++i) {
        if (i != nearestContour) {
            rebuilt.append(set.contours[i]);
        } else if (isClosed(old)) {
            for (const SSegment &s : before)
                after.append(s);
            rebuilt.append(after);
        } else {
            // Removing an end segment leaves one of these empty; toPainterPath() skips it.
            rebuilt.append(before);
            rebuilt.append(after);
        }
    }
    set.contours = std::move(rebuilt);
    nodes = fromPainterPath(toPainterPath(set));
}

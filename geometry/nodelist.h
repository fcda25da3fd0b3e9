#pragma once

#include "geometry/array.h"
#include "geometry/matrix.h"
#include "geometry/segment.h"

#include <QRectF>

#include <cmath>

// A shape's outline as a list of nodes, read by this grammar:
// - the first node starts a subpath, whatever its kind; so does every later
//   move node (kind 0);
// - a line node (kind 1) is a straight piece from the previous on-curve point;
// - a control node (kind 2) begins a cubic: it is control 1, the next node is
//   control 2 and the one after is the end point, consumed together whatever
//   their kinds. A control node without two nodes after it is read as a line;
// - any other kind reads as a line node;
// - there is no explicit close: a closed subpath ends on its first point.
using NodeList = SArray<SPathNode>;

// One step of reading a node list: a move that starts a subpath, or a piece
// drawn from the on-curve node `from` to the end point `to`. A piece's own
// nodes are those after `from` up to `to` (one for a line, three for a
// curve).
struct NodeStep {
    enum Kind { Move, Line, Curve };
    Kind kind = Move;
    int from = -1;
    int to = -1;
};

// Calls visit(const NodeStep &) for every step in order; the one reading of
// the grammar above.
template <typename Visit>
void walkNodes(const NodeList &nodes, Visit &&visit)
{
    int current = -1;
    for (int i = 0; i < nodes.count; ++i) {
        const int kind = nodes[i].kind;
        if (i == 0 || kind == NodeMove) {
            visit(NodeStep{NodeStep::Move, i, i});
            current = i;
        } else if (kind == NodeControl && i + 2 < nodes.count) {
            visit(NodeStep{NodeStep::Curve, current, i + 2});
            current = i + 2;
            i += 2;
        } else {
            visit(NodeStep{NodeStep::Line, current, i});
            current = i;
        }
    }
}

// The piece of a line or curve step as a segment (a line is a straight one).
inline SSegment pieceSegment(const NodeList &nodes, const NodeStep &step)
{
    if (step.kind == NodeStep::Curve)
        return {{nodes[step.from], nodes[step.from + 1], nodes[step.from + 2], nodes[step.to]}};
    return straightSegment(nodes[step.from], nodes[step.to]);
}

// Every node's position mapped through M; kinds and colours are kept.
NodeList transformNodes(const SMatrix &M, const NodeList &nodes);

// True for fewer than two nodes, or when the first and last are the same point.
bool isClosed(const NodeList &nodes);

// Bounds and even-odd containment of the outline, as Qt computes them.
QRectF boundingRect(const NodeList &nodes);
// The box of the nodes' positions, control points included: it holds the
// curves between them and costs one pass. Null for no nodes.
QRectF nodeHull(const NodeList &nodes);
bool contains(const NodeList &nodes, const SPoint &point);

// The nearest point over all pieces (lines as straight cubics). `index` is
// the `from` node of that piece, -1 for a list without pieces; t is the
// parameter on the piece.
struct NodeListPoint {
    SPoint point;
    int index = -1;
    float t = 0;
    bool curve = false;
};
NodeListPoint nearestPoint(const NodeList &nodes, const SPoint &point);

// Appends a default node at position: a move when the list is empty, else a line.
void appendPoint(NodeList &nodes, const SPoint &position);

// Inserts before index; an index at or past the end appends.
void insertNode(NodeList &nodes, const SPathNode &node, int index);

// Reverses the node order. Kinds are then mended so that the list draws the
// same pieces backwards: every reversed subpath starts with a move, its
// on-curve nodes are line nodes and control pairs stay control nodes.
void reverseOrder(NodeList &nodes);

// Puts a new on-curve node at the point of the list nearest to point. On a
// line it is a line node, unless that point is an end of the line; a curve is
// split there, with clamp limiting the split parameter to [0.1, 0.9].
void addPointOnPath(NodeList &nodes, const SPoint &point, bool clamp);

// origin + step * trunc(value / step + 0.5), trunc rounding toward zero.
inline float snap(float value, float step, float origin)
{
    return origin + step * std::trunc(value / step + 0.5f);
}

// Every node's x and y snapped with step 1 from origin; z and w become 0.
void snapNodes(NodeList &nodes, const SPoint &origin);

// Every node within POINT_TOLERANCE of point takes the colour 0xAARRGGBB.
void colourAt(NodeList &nodes, const SPoint &point, unsigned int argb);

// Appends a line node at the first node when the list has two or more nodes
// and does not end on its first point.
void closeList(NodeList &nodes);

// Joins two open lists at their nearest ends (reversing one where needed) and
// closes the result.
NodeList joinLists(const NodeList &a, const NodeList &b);

// One list per subpath; each starts at a move node.
SArray<NodeList> splitSubpaths(const NodeList &nodes);

// Removes the piece nearest to point, so its contour opens there.
void openAt(NodeList &nodes, const SPoint &point);

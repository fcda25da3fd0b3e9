/*
 * Edits a mesh in place: adds, removes and moves its lines and points, shapes and colours its
 * nodes, and lists them. Rows and columns hold their own copies of the nodes they share, so edits
 * of position and colour go through all lines and change every copy near the point. A new line is
 * split where it crosses others and takes over their nodes, and after a removal the junction marks
 * left without a partner in the other direction are taken back. The first and last row and column
 * are the edges, and several edits treat them differently from interior lines.
 */
#include "pathops/meshedit.h"

#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"
#include "pathops/blend.h"
#include "pathops/curvefit.h"
#include "pathops/mesh.h"
#include "pathops/pointedit.h"
#include "pathops/pointremoval.h"

#include <algorithm>
#include <vector>

namespace {

// Within 0.1 of p: the reach of Sharp and Smooth.
constexpr float kNodeReach = 0.01f;

// Visits the rows, then the columns, edges included. The visitor gets the lines themselves and may
// change their segments, but must not add or remove lines while the loop runs.
template <typename Visit>
void forEachLine(CurveSet &mesh, Visit &&visit)
{
    for (SArray<SContour> *lines : {&mesh.rows, &mesh.columns}) {
        for (SContour &c : *lines)
            visit(c);
    }
}

QPainterPath outlinePath(const CurveSet &patch)
{
    CurveSet set;
    set.contours.append(meshOutline(patch));
    return toPainterPath(set);
}

// The band between lines a and b, closed by the pieces of the first and
// last crossing lines between them.
CurveSet bandPatch(const SContour &a, const SContour &b, const SContour &firstCrossingLine,
                   const SContour &lastCrossingLine)
{
    CurveSet band;
    band.mesh = 1;
    band.rows.append(a);
    band.rows.append(b);
    // The piece runs from its node on a to its node on b, whichever way the crossing line itself
    // runs, so the band's columns go from its first row to its last.
    for (const SContour *x : {&firstCrossingLine, &lastCrossingLine})
        band.columns.append(piece(*x, crossingNode(*x, a), crossingNode(*x, b)));
    return band;
}

// The interior line of the finely divided band nearest to p, refitted from
// 17 samples of each of its segments.
SContour nearestFineLine(const CurveSet &fine, const SPoint &p)
{
    int best = -1;
    float bestDistance = 1e30f;
    // The band's own edges are passed over, since a new line on top of a neighbour would divide
    // nothing.
    for (int i = 1; i + 1 < fine.rows.count; ++i) {
        const float d = closestPointOnContour(fine.rows[i], p).distanceSquared;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best < 0)
        return {};
    NodeList samples;
    const SContour &line = fine.rows[best];
    for (int k = 0; k < line.count; ++k) {
        // Later segments start at sample 1, because their sample 0 repeats the end of the segment
        // before: two segments give 17 + 16 = 33 samples.
        for (int i = k == 0 ? 0 : 1; i <= 16; ++i)
            samples.append(nodeAt(evaluate(line[k], float(i) / 16)));
    }
    return fitCubicsToSegments(samples, 2);
}

// The new line shares a node with every line it crosses: it is split there
// and takes the crossing line's node, colour included.
void joinToCrossingLines(SContour &line, SArray<SContour> &crossing)
{
    for (int x = 1; x + 1 < crossing.count; ++x) {
        const std::optional<SPoint> at = firstCrossing(line, crossing[x]);
        if (!at) {
            writeDiagnostic("error: no intersection\n");
            continue;
        }
        // The crossing line is split first, and its node then overwrites both copies in the new
        // line, so position, kind and colour agree.
        const int node = joinAt(crossing[x], *at);
        setContourNode(line, joinAt(line, *at), contourNode(crossing[x], node));
    }
    for (bool first : {true, false}) {
        SContour &edge = first ? crossing.first() : crossing.last();
        if (edge.isEmpty()) // a mesh read from a file may have an empty edge
            continue;
        const SPoint end = position(first ? line.first().p[0] : line.last().p[3]);
        // The edge is split at its own nearest point and so keeps its shape; it is the end of the
        // new line that moves to meet it.
        const int node = joinAt(edge, closestPointOnContour(edge, end).point);
        setContourNode(line, first ? 0 : line.count, contourNode(edge, node));
    }
}

// A contour as a node list in the grammar of paths, every segment a curve,
// so that movePoints can edit it; and the moved positions back.
NodeList asPathNodes(const SContour &c)
{
    NodeList nodes;
    // Segment k takes the nodes 3k to 3k + 3, its first being the last of the segment before.
    // Straight segments are written with their controls too, since leaving them out would shift
    // these places.
    nodes.reserve(3 * c.count + 1);
    nodes.append(nodeAt(position(c.first().p[0]), NodeMove));
    for (const SSegment &s : c) {
        nodes.append(nodeAt(position(s.p[1]), NodeControl));
        nodes.append(nodeAt(position(s.p[2]), NodeControl));
        nodes.append(nodeAt(position(s.p[3]), NodeLine));
    }
    return nodes;
}

void takePositions(SContour &c, const NodeList &nodes)
{
    // Needs the list in the layout of asPathNodes, with no node added or removed. Only positions
    // come back; kinds and colours stay as the contour has them.
    for (int k = 0; k < c.count; ++k) {
        for (int i = 0; i < 4; ++i)
            setPosition(c[k].p[i], position(nodes[3 * k + i]));
    }
}

// Stage of repairMeshJunctions: the positions of the lines' junctions at
// segment ends, after marking every line's ends as junctions.
std::vector<SPoint> junctionPositions(SArray<SContour> &lines)
{
    std::vector<SPoint> found;
    for (SContour &c : lines) {
        if (c.isEmpty())
            continue;
        c.first().p[0].kind = NodeJunction;
        c.last().p[3].kind = NodeJunction;
        for (const SSegment &s : c) {
            for (int i : {0, 3}) {
                if (s.p[i].kind == NodeJunction)
                    found.push_back(position(s.p[i]));
            }
        }
    }
    return found;
}

// Takes every entry at p out of the set; false when there was none.
bool takeOut(std::vector<SPoint> &set, const SPoint &p)
{
    const auto end = std::remove_if(set.begin(), set.end(), [&p](const SPoint &q) { return isNear(p, q); });
    // Compared before the erase, which invalidates the iterator.
    const bool found = end != set.end();
    set.erase(end, set.end());
    return found;
}

void keepMatchedJunctions(SArray<SContour> &lines, std::vector<SPoint> &others)
{
    for (SContour &c : lines) {
        for (int k = 0; k < c.count; ++k) {
            for (int i : {0, 3}) {
                SPathNode &n = c[k].p[i];
                if (n.kind != NodeJunction || takeOut(others, position(n)))
                    continue;
                n.kind = NodeLine;
                if (k == 0 && i == 0)
                    writeDiagnostic("error repair.");
            }
        }
    }
}

} // namespace

// Adds a row or column in the band that holds p and returns its index, or -1 if there are too few
// lines, no band holds p or no line could be fitted. The mesh is first changed when a line has
// been found, so a result of -1 leaves it as it was.
int addMeshLine(CurveSet &mesh, const SPoint &p, int which)
{
    SArray<SContour> &lines = which == MeshRows ? mesh.rows : mesh.columns;
    SArray<SContour> &crossing = which == MeshRows ? mesh.columns : mesh.rows;
    if (lines.count < 2 || crossing.count < 2)
        return -1;
    for (int i = 0; i + 1 < lines.count; ++i) {
        const CurveSet band = bandPatch(lines[i], lines[i + 1], crossing.first(), crossing.last());
        if (!outlinePath(band).contains(toQPointF(p)))
            continue;
        // A hundred rows give up to 99 interior lines to choose from, so the new line passes close
        // to p but not exactly through it. The band has its lines as rows even when a column is
        // being added.
        SContour line = nearestFineLine(subdivideMesh(band, 100, 1, MeshMatched), p);
        if (line.isEmpty())
            return -1;
        joinToCrossingLines(line, crossing);
        // Goes between the two lines of its band, which keeps the lines in order.
        lines.insert(i + 1, line);
        return i + 1;
    }
    return -1;
}

// Pulls the controls beside each node near p onto the node, in rows and columns alike, so that the
// lines may turn a corner there.
void sharpenMeshAt(CurveSet &mesh, const SPoint &p)
{
    forEachLine(mesh, [&](SContour &c) {
        for (SSegment &s : c) {
            if (isNear(position(s.p[0]), p, kNodeReach))
                setPosition(s.p[1], position(s.p[0]));
            if (isNear(position(s.p[3]), p, kNodeReach))
                setPosition(s.p[2], position(s.p[3]));
        }
    });
}

void smoothMeshAt(CurveSet &mesh, const SPoint &p)
{
    forEachLine(mesh, [&](SContour &c) {
        for (int k = 0; k <= c.count && !c.isEmpty(); ++k) {
            const SPoint node = position(contourNode(c, k));
            if (!isNear(node, p, kNodeReach))
                continue;
            // Along the line between the neighbours; at an open end along
            // the end segment's chord.
            const SPoint before = k > 0 ? position(c[k - 1].p[0]) : node;
            const SPoint after = k < c.count ? position(c[k].p[3]) : node;
            SPoint direction = after - before;
            // If the neighbours lie at the same place there is no direction to follow, and the
            // controls stay.
            if (lengthSquared(direction) == 0)
                continue;
            // Both controls lie along this direction, each a third of the way to its own
            // neighbour. With neighbours (0, 0) and (18, 0), the node (9, 12) is 15 from each, so
            // the controls go to (4, 12) and (14, 12).
            normalize(direction);
            if (k > 0)
                setPosition(c[k - 1].p[2], node - direction * (length(node - before) / 3));
            if (k < c.count)
                setPosition(c[k].p[1], node + direction * (length(after - node) / 3));
        }
    });
}

void moveMeshPoints(CurveSet &mesh, const SArray<SPoint> &points, const SPoint &d, bool coupled)
{
    forEachLine(mesh, [&](SContour &c) {
        // asPathNodes reads the first segment, so an empty line has to be left out.
        if (c.isEmpty())
            return;
        NodeList nodes = asPathNodes(c);
        // Every line gets the same points and the same d, so that the copies of a shared node are
        // moved alike.
        movePoints(nodes, points, d, coupled);
        takePositions(c, nodes);
    });
}

void colourMeshAt(CurveSet &mesh, const SPoint &p, const QColor &colour)
{
    forEachLine(mesh, [&](SContour &c) {
        for (SSegment &s : c) {
            // Controls are tested as well as nodes, so one lying at p takes the colour too.
            for (SPathNode &n : s.p) {
                if (isNear(position(n), p))
                    setNodeColour(n, colour);
            }
        }
    });
}

// Splits the one line nearest to p at its closest point; the lines that cross it are left as they
// are. At equal distances the line visited first wins, so a row comes before a column.
void addMeshPoint(CurveSet &mesh, const SPoint &p)
{
    SContour *nearest = nullptr;
    ContourPoint best;
    forEachLine(mesh, [&](SContour &c) {
        const ContourPoint hit = closestPointOnContour(c, p);
        if (hit.segment >= 0 && hit.distanceSquared < best.distanceSquared) {
            best = hit;
            nearest = &c;
        }
    });
    if (!nearest)
        return;
    const auto [first, second] = splitSegment((*nearest)[best.segment], best.t, true);
    (*nearest)[best.segment] = first;
    nearest->insert(best.segment + 1, second);
}

void removeMeshPoint(CurveSet &mesh, const SPoint &p)
{
    for (SContour &c : mesh.contours)
        removeContourPoint(c, p);
    for (SArray<SContour> *lines : {&mesh.rows, &mesh.columns}) {
        for (int i = 0; i < lines->count;) {
            SContour &c = (*lines)[i];
            const bool edge = i == 0 || i == lines->count - 1;
            const bool atEnd = !c.isEmpty() && (isNear(position(c.first().p[0]), p) || isNear(position(c.last().p[3]), p));
            // A point at the end of an edge line is a corner of the mesh, and the edge keeps it.
            if (edge && atEnd) {
                ++i;
                continue;
            }
            // An interior line that loses a junction goes altogether, while an edge loses only the
            // node. The columns are handled after the rows, so a junction can take out both lines
            // through it.
            if (removeContourPoint(c, p) == JunctionRemoved && !edge)
                lines->removeAt(i);
            else
                ++i;
        }
    }
    // Lines that crossed a removed one still carry junction marks at the old crossings.
    repairMeshJunctions(mesh);
}

void repairMeshJunctions(CurveSet &mesh)
{
    // Both lists are made before any mark is changed, so that the columns are checked against the
    // rows' junctions as they stood and not as the first pass leaves them.
    std::vector<SPoint> rowJunctions = junctionPositions(mesh.rows);
    std::vector<SPoint> columnJunctions = junctionPositions(mesh.columns);
    keepMatchedJunctions(mesh.rows, columnJunctions);
    keepMatchedJunctions(mesh.columns, rowJunctions);
}

NodeList meshPoints(const CurveSet &mesh)
{
    NodeList nodes;
    for (const SArray<SContour> *lines : {&mesh.rows, &mesh.columns}) {
        for (const SContour &c : *lines) {
            if (c.isEmpty())
                continue;
            // Each line becomes a subpath of its own. The start always turns into a move, even
            // where it was a junction, while junctions at segment ends keep their kind. A line of
            // one curve and one straight segment gives 1 + 3 + 1 = 5 nodes.
            SPathNode start = c.first().p[0];
            start.kind = NodeMove;
            nodes.append(start);
            for (const SSegment &s : c) {
                if (!isStraight(s)) {
                    for (int i : {1, 2}) {
                        nodes.append(s.p[i]);
                        nodes.last().kind = NodeControl;
                    }
                }
                nodes.append(s.p[3]);
                if (nodes.last().kind != NodeJunction)
                    nodes.last().kind = NodeLine;
            }
        }
    }
    return nodes;
}

NodeList meshLineNodes(const CurveSet &mesh, const SPoint &p, int which)
{
    NodeList nodes;
    // Every line of the chosen direction with a node at p adds all its nodes, without controls and
    // with their kinds unchanged. If several lines match, their nodes follow one another; if none
    // does, the list is empty.
    for (const SContour &c : which == MeshRows ? mesh.rows : mesh.columns) {
        bool through = false;
        for (int k = 0; k <= c.count && !c.isEmpty() && !through; ++k)
            through = isNear(position(contourNode(c, k)), p);
        if (!through)
            continue;
        for (int k = 0; k <= c.count; ++k)
            nodes.append(contourNode(c, k));
    }
    return nodes;
}

/*
 * Builds gradient-mesh grids from one-cell patches and cuts grids back into cells. Subdivision
 * blends interior lines between opposite edges, fits their ends to samples of the two edges across
 * them, then splits rows and columns where they cross so that both hold a node at the same place.
 * Cutting into cells relies on those shared nodes: it looks up each crossing's node number in both
 * lines and takes the pieces between. An inner node is stored twice, as the end of one segment and
 * the start of the next, and the two copies have to be kept equal.
 */
#include "pathops/mesh.h"

#include "geometry/box.h"
#include "geometry/diagnostic.h"
#include "geometry/intersect.h"
#include "pathops/blend.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Stage 1 of subdivideMesh: `count` lines between two edges, the first
// nearest to `from`.
SArray<SContour> interiorLines(const SContour &from, const SContour &to, int count, int mode)
{
    if (count < 1)
        return {};
    return mode == MeshMatched ? blendOpenPaths(from, to, count) : blendCurves(from, to, count, 128);
}

// Stage 2: the edges become the first and last line, which the loops from 1 to count - 2 rely on
// to leave them alone. The interior lines are moved out of the argument.
SArray<SContour> withEdges(const SContour &first, SArray<SContour> &&interior, const SContour &last)
{
    SArray<SContour> lines;
    lines.reserve(interior.count + 2);
    lines.append(first);
    for (SContour &c : interior)
        lines.append(std::move(c));
    lines.append(last);
    return lines;
}

// Stage 3: every interior line fitted between the samples of the two edges
// across it.
void fitInteriorLines(SArray<SContour> &lines, const SArray<SPoint> &starts, const SArray<SPoint> &ends)
{
    for (int i = 1; i + 1 < lines.count; ++i) {
        if (i < starts.count && i < ends.count)
            fitBetween(lines[i], starts[i], ends[i]);
    }
}

// Stage 4: interior rows and columns share a node where they cross; a row
// that misses a column is dropped.
void joinInteriorCrossings(CurveSet &mesh)
{
    // The index advances only when the row stays: after a removal the next row has slid into place
    // i.
    for (int i = 1; i + 1 < mesh.rows.count;) {
        bool missed = false;
        for (int j = 1; j + 1 < mesh.columns.count && !missed; ++j) {
            const std::optional<SPoint> at = firstCrossing(mesh.rows[i], mesh.columns[j]);
            if (at) {
                joinAt(mesh.rows[i], *at);
                joinAt(mesh.columns[j], *at);
            } else {
                writeDiagnostic("no intersection.\n");
                missed = true;
            }
        }
        if (missed)
            mesh.rows.removeAt(i);
        else
            ++i;
    }
}

// Stage 5: the crossings joined before are interior ones only, so the nodes where lines end on the
// edges are marked here.
void markLineEnds(SArray<SContour> &lines)
{
    for (SContour &c : lines) {
        if (c.isEmpty())
            continue;
        c.first().p[0].kind = NodeJunction;
        c.last().p[3].kind = NodeJunction;
    }
}

void paintNodes(CurveSet &mesh, const QColor &colour)
{
    for (SArray<SContour> *lines : {&mesh.rows, &mesh.columns}) {
        for (SContour &c : *lines) {
            for (SSegment &s : c) {
                for (SPathNode &n : s.p)
                    setNodeColour(n, colour);
            }
        }
    }
}

// Where two chords cross, if they do.
std::optional<SPoint> chordCrossing(const SPoint &p, const SPoint &p2, const SPoint &q, const SPoint &q2)
{
    // Solves p + r * t = q + s * u by cross products. For (0, 0)-(2, 2) and (0, 2)-(2, 0) the
    // denominator is -8 and t = u = 0.5, which gives (1, 1). Parallel chords, and those without
    // length, have denominator 0 and count as not crossing, even if they overlap.
    const SPoint r = p2 - p, s = q2 - q;
    const float denominator = r.x * s.y - r.y * s.x;
    if (denominator == 0)
        return std::nullopt;
    const SPoint d = q - p;
    const float t = (d.x * s.y - d.y * s.x) / denominator, u = (d.x * r.y - d.y * r.x) / denominator;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return std::nullopt;
    return p + r * t;
}

// The subdivision of intersectSegments gives up on curves that cross at a
// shallow angle, as the lines of a mesh do near a rounded corner; their
// 64-chord polylines still find the crossing, to well within a hundredth.
std::optional<SPoint> flatCrossing(const SSegment &a, const SSegment &b)
{
    constexpr int kChords = 64;
    SPoint pa[kChords + 1], pb[kChords + 1];
    for (int i = 0; i <= kChords; ++i) {
        pa[i] = evaluate(a, float(i) / kChords);
        pb[i] = evaluate(b, float(i) / kChords);
    }
    // The chords of a are tried in order, so the answer is the first crossing found along a. A
    // miss costs all 4096 pairs, which is why firstCrossing comes here last.
    for (int i = 0; i < kChords; ++i) {
        for (int j = 0; j < kChords; ++j) {
            if (const std::optional<SPoint> at = chordCrossing(pa[i], pa[i + 1], pb[j], pb[j + 1]))
                return at;
        }
    }
    return std::nullopt;
}

} // namespace

CurveSet subdivideMesh(const CurveSet &patch, int rows, int columns, MeshMode mode)
{
    // Without two edges each way there is nothing to blend between, so the patch comes back
    // unchanged.
    if (patch.rows.count < 2 || patch.columns.count < 2)
        return patch;
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    const SContour &top = patch.rows.first(), &bottom = patch.rows.last();
    const SContour &left = patch.columns.first(), &right = patch.columns.last();

    CurveSet mesh;
    mesh.mesh = 1;
    // Four rows of cells need three interior lines, five lines with the edges; a single row needs
    // none.
    mesh.rows = withEdges(top, interiorLines(top, bottom, rows - 1, mode), bottom);
    mesh.columns = withEdges(left, interiorLines(left, right, columns - 1, mode), right);

    // Top and bottom are sampled by the number of columns, because it is the columns that end on
    // them; left and right by the number of rows.
    const SArray<SPoint> topSamples = resampleByArcLength(mesh.rows.first(), columns);
    const SArray<SPoint> bottomSamples = resampleByArcLength(mesh.rows.last(), columns);
    const SArray<SPoint> leftSamples = resampleByArcLength(mesh.columns.first(), rows);
    const SArray<SPoint> rightSamples = resampleByArcLength(mesh.columns.last(), rows);

    // Fitting has to come before joining: it moves whole lines, and would pull nodes already
    // shared by a row and a column apart.
    fitInteriorLines(mesh.rows, leftSamples, rightSamples);
    fitInteriorLines(mesh.columns, topSamples, bottomSamples);
    joinInteriorCrossings(mesh);
    markLineEnds(mesh.rows);
    markLineEnds(mesh.columns);
    return mesh;
}

void fitBetween(SContour &contour, const SPoint &a, const SPoint &b)
{
    if (contour.isEmpty())
        return;
    const SPoint s = position(contour.first().p[0]), e = position(contour.last().p[3]);
    const float chord = length(e - s);
    // A contour whose ends meet has no direction or length to compare with b - a, so it is neither
    // turned nor scaled.
    const bool turns = chord > 1e-6f;
    const float degrees = turns ? signedAngle(b - a, e - s) : 0;
    const float scale = turns ? length(b - a) / chord : 1;
    for (SSegment &seg : contour) {
        for (SPathNode &n : seg.p) {
            const SPoint turned = turns ? rotateAround(position(n), s, {0, 0, 1, 0}, degrees) : position(n);
            // Turns and scales about the old start, then moves that start to a. With a contour
            // from (0, 0) to (10, 0), a = (5, 5) and b = (5, 25), the scale is 2 and the point (5,
            // 0) turns to (0, 5), grows to (0, 10) and lands on (5, 15), halfway.
            setPosition(n, s + (turned - s) * scale + (a - s));
        }
    }
    // Rounding leaves the ends slightly off, so they are set outright.
    setPosition(contour.first().p[0], a);
    setPosition(contour.last().p[3], b);
}

PatchResult meshFromOutline(const NodeList &outline, int rows, int columns, const QColor &colour)
{
    PatchResult made = makePatchFromPath(outline);
    if (!made.ok())
        return made;
    made.patch = subdivideMesh(made.patch, rows, columns, MeshResampled);
    // Painting comes last so that the nodes made by blending and splitting get the colour too.
    paintNodes(made.patch, colour);
    return made;
}

int joinAt(SContour &contour, const SPoint &p)
{
    Q_ASSERT(!contour.isEmpty());
    const ContourPoint hit = closestPointOnContour(contour, p);
    const int k = hit.segment;
    // Node k + 1 serves two cases: the point lies at the end of segment k, or the segment is split
    // and its second half becomes segment k + 1.
    int node = k + 1;
    if (isNear(hit.point, position(contour[k].p[0]))) {
        node = k;
    } else if (!isNear(hit.point, position(contour[k].p[3]))) {
        // Asked before the split, which overwrites the segment. The controls beside the new node
        // then follow it to p; left behind, they could bend the two halves.
        const bool straight = isStraight(contour[k]);
        auto [first, second] = splitSegment(contour[k], hit.t, true);
        setPosition(first.p[3], p);
        setPosition(second.p[0], p);
        if (straight) {
            setPosition(first.p[2], p);
            setPosition(second.p[1], p);
        }
        contour[k] = first;
        // The insertion raises the number of every later node by one, so node numbers taken before
        // a join may no longer hold after it.
        contour.insert(k + 1, second);
    }
    // The contour's first node has no segment before it and its last none after it, so each of
    // these has a single copy to mark.
    if (node > 0)
        contour[node - 1].p[3].kind = NodeJunction;
    if (node < contour.count)
        contour[node].p[0].kind = NodeJunction;
    return node;
}

SPathNode contourNode(const SContour &contour, int k)
{
    // An inner node is read from its start copy. The contour must have a segment, and k must lie
    // between 0 and the segment count.
    return k < contour.count ? contour[k].p[0] : contour.last().p[3];
}

void setContourNode(SContour &contour, int k, const SPathNode &node)
{
    // Replaces the whole node, kind and colour included, but leaves the controls beside it. A
    // number out of range changes nothing.
    if (k > 0 && k <= contour.count)
        contour[k - 1].p[3] = node;
    if (k >= 0 && k < contour.count)
        contour[k].p[0] = node;
}

std::optional<SPoint> firstCrossing(const SContour &a, const SContour &b)
{
    for (const SSegment &sa : a) {
        const SBox boxA = controlBox(sa);
        for (const SSegment &sb : b) {
            // The box test spares most distant pairs the costly curve tests.
            if (relation(boxA, controlBox(sb), 0) == 0)
                continue;
            SPointSet found;
            if (intersectSegments(sa, sb, found))
                return found.points.first();
            if (const std::optional<SPoint> at = flatCrossing(sa, sb))
                return at;
        }
    }
    return std::nullopt;
}

int crossingNode(const SContour &line, const SContour &crossing)
{
    // Equal distances keep the lower node number, and 0 is returned if either line is empty. The
    // tolerance is compared with a squared distance.
    int best = 0;
    float bestDistance = 1e30f;
    for (int i = 0; i <= line.count && !line.isEmpty(); ++i) {
        const SPoint p = position(contourNode(line, i));
        for (int j = 0; j <= crossing.count && !crossing.isEmpty(); ++j) {
            const float d = distanceSquared(p, position(contourNode(crossing, j)));
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
                if (d < POINT_TOLERANCE)
                    return best;
            }
        }
    }
    return best;
}

SContour piece(const SContour &contour, int from, int to)
{
    SContour out;
    const int lo = std::clamp(std::min(from, to), 0, contour.count);
    const int hi = std::clamp(std::max(from, to), 0, contour.count);
    out.reserve(hi - lo);
    if (from <= to) {
        for (int k = lo; k < hi; ++k)
            out.append(contour[k]);
    } else {
        // Going backwards, the order of the segments and each segment are both reversed: from 3 to
        // 1 gives segment 2, then segment 1, running through nodes 3, 2 and 1. Equal numbers give
        // an empty contour.
        for (int k = hi - 1; k >= lo; --k)
            out.append(reverse(contour[k]));
    }
    return out;
}

SArray<MeshCell> meshCells(const CurveSet &mesh)
{
    SArray<MeshCell> cells;
    const int rows = mesh.rows.count, columns = mesh.columns.count;
    if (rows < 2 || columns < 2)
        return cells;
    // rowNode[i * columns + j]: the node of row i on column j; columnNode
    // likewise with the roles exchanged.
    std::vector<int> rowNode(size_t(rows * columns)), columnNode(size_t(rows * columns));
    // The same crossing usually has different node numbers in its row and its column, so both are
    // looked up. They are kept in tables because neighbouring cells share corners and the search
    // compares all pairs of nodes.
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            rowNode[size_t(i * columns + j)] = crossingNode(mesh.rows[i], mesh.columns[j]);
            columnNode[size_t(j * rows + i)] = crossingNode(mesh.columns[j], mesh.rows[i]);
        }
    }
    auto rowAt = [&](int i, int j) { return rowNode[size_t(i * columns + j)]; };
    auto columnAt = [&](int j, int i) { return columnNode[size_t(j * rows + i)]; };
    cells.reserve((rows - 1) * (columns - 1));
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            const SContour &upper = mesh.rows[i], &lower = mesh.rows[i + 1];
            const SContour &leftLine = mesh.columns[j], &rightLine = mesh.columns[j + 1];
            // A cell beside an empty line is left out, so a cell's place in the result gives its
            // row and column only when no line is empty.
            if (upper.isEmpty() || lower.isEmpty() || leftLine.isEmpty() || rightLine.isEmpty())
                continue;
            MeshCell cell;
            cell.patch.mesh = 1;
            cell.patch.rows.append(piece(upper, rowAt(i, j), rowAt(i, j + 1)));
            cell.patch.rows.append(piece(lower, rowAt(i + 1, j), rowAt(i + 1, j + 1)));
            cell.patch.columns.append(piece(leftLine, columnAt(j, i), columnAt(j, i + 1)));
            cell.patch.columns.append(piece(rightLine, columnAt(j + 1, i), columnAt(j + 1, i + 1)));
            cell.corners[0] = nodeColour(contourNode(upper, rowAt(i, j)));
            // This corner is read from the column's copy of the node, the other three from the
            // rows.
            cell.corners[1] = nodeColour(contourNode(rightLine, columnAt(j + 1, i)));
            cell.corners[2] = nodeColour(contourNode(lower, rowAt(i + 1, j + 1)));
            cell.corners[3] = nodeColour(contourNode(lower, rowAt(i + 1, j)));
            cells.append(std::move(cell));
        }
    }
    return cells;
}

QColor nodeColour(const SPathNode &node)
{
    // Rounds and then limits: 254.6 gives 255, 300 gives 255 and -3 gives 0. Infinities and NaN
    // give 0.
    auto channel = [](float v) { return std::isfinite(v) ? std::clamp(int(std::lround(v)), 0, 255) : 0; };
    return QColor(channel(node.r), channel(node.g), channel(node.b), channel(node.a));
}

void setNodeColour(SPathNode &node, const QColor &colour)
{
    node.r = float(colour.red());
    node.g = float(colour.green());
    node.b = float(colour.blue());
    node.a = float(colour.alpha());
}

#pragma once

#include "geometry/curveset.h"
#include "geometry/nodelist.h"

#include "pathops/pathresult.h"

#include <QColor>

#include <optional>

// The gradient-mesh grid. Rows run left to right and are ordered top to
// bottom, columns run top to bottom and are ordered left to right; the first
// and last of each are the mesh's edges. Rows and columns share a junction
// node (kind 5) wherever they cross, and every line ends on the edges.
// Colours live on the nodes.

// How subdivideMesh builds the interior lines from the two edges between
// them.
enum MeshMode {
    MeshResampled = 0, // blendCurves: resampled and refitted
    MeshMatched = 1,   // blendOpenPaths: matched segment by segment
};

// A grid of rows x columns cells in a one-cell patch (rows [top, bottom],
// columns [left, right]). The edges are split where the interior lines end
// on them, interior rows and columns are split where they cross; a row that
// misses a column is dropped with "no intersection.". Counts below 1 count
// as 1.
CurveSet subdivideMesh(const CurveSet &patch, int rows, int columns, MeshMode mode);

// Turns, scales and moves the contour so that its first node lands exactly
// on a and its last on b. A contour whose ends meet is only moved.
void fitBetween(SContour &contour, const SPoint &a, const SPoint &b);

// Convert to Gradient Mesh: a grid of rows x columns cells in the patch of
// the outline's first subpath, every node in the given colour. Fails as
// makePatchFromPath does.
PatchResult meshFromOutline(const NodeList &outline, int rows, int columns, const QColor &colour);

// Splits the contour at its point nearest to p, which is moved exactly onto
// p, unless a node lies there already; both copies of that node become
// junctions. Returns the index of the node: k for the start of segment k,
// the segment count for the contour's end. The contour has a segment.
int joinAt(SContour &contour, const SPoint &p);

// Node k of a contour (numbered as joinAt numbers them), and setting both
// copies of it: the end of segment k - 1 and the start of segment k.
SPathNode contourNode(const SContour &contour, int k);
void setContourNode(SContour &contour, int k, const SPathNode &node);

// The first point where two lines cross, trying their segments in order.
std::optional<SPoint> firstCrossing(const SContour &a, const SContour &b);

// The node of `line` (numbered as joinAt numbers them) where it meets
// `crossing`: shared positions first, else the nearest pair of nodes.
int crossingNode(const SContour &line, const SContour &crossing);

// The segments of the contour between nodes `from` and `to`, running from
// `from` to `to` (reversed when `to` comes first).
SContour piece(const SContour &contour, int from, int to);

// One cell of a mesh as a patch.
struct MeshCell {
    CurveSet patch; // rows [top, bottom], columns [left, right]
    // Corner colours: top left, top right, bottom right, bottom left.
    QColor corners[4];
};

// The cells of the mesh, row by row.
SArray<MeshCell> meshCells(const CurveSet &mesh);

// The colour of a node.
QColor nodeColour(const SPathNode &node);
void setNodeColour(SPathNode &node, const QColor &colour);

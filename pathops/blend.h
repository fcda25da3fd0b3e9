#pragma once

#include "geometry/curveset.h"
#include "geometry/nodelist.h"
#include "pathops/pathresult.h"

#include <utility>

// Blending two outlines into intermediate ones. Step j of count mixes the
// first input with weight 1 - j / (count + 1) and the second with the rest,
// so step 1 lies nearest the first input and neither input is repeated.

// The first input's weight in step j of count.
float stepWeight(int j, int count);

// A straight segment measures its chord; a curve the sum of 32 chords.
float arcLength(const SSegment &s);

// The segment cut where `x` units of arc length lie behind the cut. Within a
// thousandth of the length from either end the cut falls on that end: one
// piece is the end point four times, the other the whole segment. Straight
// segments give straight pieces.
std::pair<SSegment, SSegment> splitAtArcLength(const SSegment &s, float x);

// The points that cut the contour into n pieces of equal arc length: its
// start, n - 1 cut points and its end. The contour is split at every cut
// point that is not already a node, so the cuts are nodes afterwards; these
// new nodes are junctions. An empty contour (or n < 1) gives no points.
SArray<SPoint> resampleByArcLength(SContour &contour, int n);

// `count` contours between a and b: both are resampled into `samples`
// pieces, the samples mixed pairwise and fitted with cubics (tolerance 1).
SArray<SContour> blendCurves(const SContour &a, const SContour &b, int count, int samples);

// `count` contours between two open contours matched segment by segment:
// each is split at the other's breakpoints (fractions of arc length), and
// matching segments are mixed node by node. Segments beyond the shorter
// matched contour are dropped.
SArray<SContour> blendOpenPaths(const SContour &a, const SContour &b, int count);

// A one-cell patch from the first subpath of an outline (closed if open):
// the outline is cut at its points nearest the corners of its bounding box
// and its four sides become rows [top, bottom] and columns [left, right],
// all running left to right or top to bottom, nodes in the default colour.
// Fails when the outline has no pieces, or when a side cannot be found
// ("err" and the side number are written).
PatchResult makePatchFromPath(const NodeList &nodes);

// `count` patches between p and q, each row and column blended with
// blendCurves at 128 samples.
SArray<CurveSet> blendPatches(const CurveSet &p, const CurveSet &q, int count);

// The outlines of a blend between two outlines given in one coordinate
// system: patches when either is closed (both are closed first), matched
// open paths otherwise (b reversed first when it runs against a). Empty when
// either outline yields nothing to blend.
SArray<SContour> blendOutlines(const NodeList &a, const NodeList &b, int count);


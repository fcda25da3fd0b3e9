#pragma once

#include "geometry/contour.h"
#include "geometry/nodelist.h"

#include <span>
#include <vector>

// Least-squares fitting of cubic Beziers to runs of points (Schneider's
// recursive scheme, "An Algorithm for Automatically Fitting Digitized
// Curves", Graphics Gems, 1990, without the Newton reparameterisation): one
// cubic with fixed ends is fitted with chord-length parameters; when it is
// too far from the points the run is cut at its worst point and both halves
// are fitted again.

struct FittedCubic {
    SPoint p[4];
    float totalError = 0;   // sum of the points' errors
    float largestError = 0; // the worst point's error
    int largestIndex = -1;  // the worst point, -1 when no error is positive
};

// One cubic from the first to the last point. A point's error is its
// distance from the curve's tangent line at the point's chord-length
// parameter. Runs of two and three points get their first chord's midpoint
// inserted first (that is the run the errors refer to); a run of two is then
// the straight cubic with handles at a third and two thirds of the chord. A
// single point writes "only 1 point." and, like a run whose points all
// coincide, gives a cubic collapsed onto its first point.
FittedCubic fitOneCubic(std::span<const SPoint> points);

// Cubics, in order along the run, that each stay within tolerance of their
// points at the worst point and within tolerance / 3 on average.
std::vector<FittedCubic> fitCubics(std::span<const SPoint> points, float tolerance);

// True when both handles lie on their end points or within maxDegrees of the
// chord's direction, or when the chord itself is shorter than the tolerance.
bool isNearlyStraight(const SPoint (&p)[4], float maxDegrees);

// Pencil smoothing: every subpath is resampled to about one point per unit of
// length and replaced by fitted cubics, nearly straight ones (3 degrees) as
// line nodes. Lists of fewer than 3 nodes are left alone.
void smoothPolyline(NodeList &nodes, float tolerance);

// The node positions as they are, fitted into segments; nearly straight
// cubics (1 degree) become straight segments.
SContour fitCubicsToSegments(const NodeList &nodes, float tolerance);

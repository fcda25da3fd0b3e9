#pragma once

#include "geometry/contour.h"
#include "pathops/ybands.h"

#include <vector>

// The area that contours enclose under the even-odd rule, prepared for many
// containment tests: curves are cut into chords that stay within
// kFlatness of them, every contour is closed by a straight edge back to its
// start (as a painter path fills it), and the edges are filed by the
// horizontal bands they cross, so a test reads only the edges of its band.
struct EvenOddRegion {
    struct Edge {
        double x0, y0, x1, y1;
    };
    std::vector<Edge> edges;
    YBands bands;
};

// Largest distance between a curve and its chords, in document units.
constexpr double kFlatness = 1e-4;

EvenOddRegion evenOddRegion(const SArray<SContour> &contours);

// Whether a ray from p towards +x crosses the edges an odd number of times.
// Points on an edge may count either way.
bool contains(const EvenOddRegion &region, double x, double y);

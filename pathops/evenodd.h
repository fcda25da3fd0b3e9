#pragma once

#include "geometry/contour.h"
#include "pathops/slabs.h"
#include "pathops/ybands.h"

#include <vector>

// The area that contours enclose under the even-odd rule, prepared for many
// containment tests: curves are cut where they turn up or down, so that each
// edge rises or falls all along, every contour is closed by a straight edge
// back to its start (as a painter path fills it), and the edges are filed
// by the horizontal bands they cross, so a test reads only the edges of its
// band. Curved edges are followed exactly, whatever the outline's size: a
// test point just beside a curve is on the right side of it.
struct EvenOddRegion {
    // A straight edge from (x[0], y[0]) to (x[3], y[3]), or a cubic piece
    // whose height only rises or only falls, with controls 1 and 2 between.
    struct Edge {
        double x[4], y[4];
        bool curved = false;
        double minX = 0, maxX = 0; // of the control points
    };
    std::vector<Edge> edges;
    YBands bands;

    // The edges too tall for the bands by slabs: in a slab an edge either
    // crosses it whole ("through") or ends in it ("partial"). A slab keeps its through edges sorted by the
    // least x they take in it: a test counts those wholly right of its point
    // by a search, and follows only those whose x in the slab may reach the
    // point's, so a test costs about the log of the edges crossing its
    // height instead of their number.
    struct Through {
        double x;     // the least x the edge takes in the slab
        double reach; // how much more it may take there
        int edge;
    };
    struct Slab {
        std::vector<Through> through; // by x
        double widest = 0;            // the largest reach in `through`
        std::vector<int> partial;
    };
    Slabs slabGrid;
    std::vector<Slab> slabs;
};

EvenOddRegion evenOddRegion(const SArray<SContour> &contours);

// Whether a ray from p towards +x crosses the edges an odd number of times.
// Points on an edge may count either way.
bool contains(const EvenOddRegion &region, double x, double y);

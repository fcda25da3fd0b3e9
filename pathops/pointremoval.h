#pragma once

#include "geometry/contour.h"
#include "geometry/nodelist.h"

// What removeContourPoint found at the point.
enum PointRemoval {
    NothingRemoved = -1,
    AnchorRemoved = 1,
    HandleRemoved = 2,
    JunctionRemoved = 5,
};

// Removes what lies within POINT_TOLERANCE of p. The contour's first and last
// nodes are marked as junctions first. An anchor at an open end takes its end
// segment with it; any other anchor has its two segments replaced by one
// cubic fitted through both; a control point makes its segment straight.
// Returns the first kind of removal found (a junction always reports
// JunctionRemoved).
int removeContourPoint(SContour &contour, const SPoint &p);

// removeContourPoint on every contour of the node list.
void removePointAt(NodeList &nodes, const SPoint &point);

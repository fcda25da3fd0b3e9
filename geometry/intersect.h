#pragma once

#include "geometry/pointset.h"
#include "geometry/segment.h"

#include <vector>

// Where two segments cross: the parameter on each and the point, in double.
struct SegmentCrossing {
    double ta = 0, tb = 0;
    double x = 0, y = 0;
};

// Every point where segment a crosses or touches segment b, appended to
// `found` (a crossing on a shared end of the pieces searched may come twice).
// Two straight segments meet in closed form. Otherwise pieces whose
// control-point boxes overlap are halved, in double, until both are flat to
// within a billionth of the pair's extent, and their chords are met in
// closed form. Segments that run along each other over a stretch (more than
// 360 overlapping pairs of pieces at once) and parallel straight segments
// count as not crossing and add nothing. Returns whether anything was added.
bool segmentCrossings(const SSegment &a, const SSegment &b, std::vector<SegmentCrossing> &found);

// The crossings' points added to `found` (tolerant equality). Returns
// whether the segments cross at all.
bool intersectSegments(const SSegment &a, const SSegment &b, SPointSet &found);

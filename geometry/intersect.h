#pragma once

#include "geometry/pointset.h"
#include "geometry/segment.h"

// Finds where two segments cross by recursive subdivision: pieces whose
// control-point boxes overlap are halved until both are shorter than 0.0001,
// and the centre of such a piece is a crossing. The found points are added to
// `found` (tolerant equality). Segments that overlap along a stretch (more than
// 90 candidate pairs in one pass) count as not crossing and add nothing; after
// 100 passes the search keeps what it has. Returns whether anything was found.
bool intersectSegments(const SSegment &a, const SSegment &b, SPointSet &found);

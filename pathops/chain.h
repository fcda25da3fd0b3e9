#pragma once

#include "geometry/curveset.h"

// Chains segments into contours: a chain starts with the first segment not
// yet taken and grows by the first untaken segment, in list order, whose
// start meets its end (or else whose end does, taken reversed), until it
// closes. A chain that cannot close is kept open and reported as "path not
// closed.". Points meet when their squared distance is below `tolerance`.
CurveSet chainSegments(const SArray<SSegment> &segments, float tolerance = POINT_TOLERANCE);

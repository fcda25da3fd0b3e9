#pragma once

#include "geometry/array.h"
#include "geometry/box.h"
#include "geometry/segment.h"

// A chain of segments, the end of each meeting the start of the next.
using SContour = SArray<SSegment>;

// The box of the control points, which holds the whole curve.
SBox controlBox(const SSegment &s);

// Not empty, and the first start lies within POINT_TOLERANCE of the last end.
bool isClosed(const SContour &c);

// Appends a straight segment from the last end to the first start when the
// contour is not empty and not closed.
void close(SContour &c);

// Sum of the segments' signed areas; see signedArea(const SSegment &).
float signedArea(const SContour &c);

struct ContourPoint {
    SPoint point;
    int segment = -1; // -1 for an empty contour
    float t = 0;
    float distanceSquared = 1e30f;
};

// The nearest point over all segments; an earlier segment wins ties.
ContourPoint closestPointOnContour(const SContour &c, const SPoint &p);

// Splits the segment nearest to p at its nearest point, replacing it by its
// two halves, which meet exactly at p. Straight segments stay straight.
void splitContourAtPoint(SContour &c, const SPoint &p);

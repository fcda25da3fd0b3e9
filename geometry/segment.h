#pragma once

#include "geometry/pathnode.h"

#include <utility>

// One cubic Bezier segment: start, control 1, control 2, end. A straight piece
// from A to B is stored as A, A, B, B.
struct SSegment {
    SPathNode p[4];
};
static_assert(sizeof(SSegment) == 4 * sizeof(SPathNode), "SSegment must stay four nodes");

inline SSegment straightSegment(const SPathNode &a, const SPathNode &b) { return {{a, a, b, b}}; }

inline SSegment reverse(const SSegment &s) { return {{s.p[3], s.p[2], s.p[1], s.p[0]}}; }

// Both control points within POINT_TOLERANCE of their end points.
inline bool isStraight(const SSegment &s)
{
    return isNear(position(s.p[1]), position(s.p[0])) && isNear(position(s.p[2]), position(s.p[3]));
}

// Both control points exactly on their end points: what straightSegment
// makes and what splitting a straight segment keeps. Unlike isStraight it
// holds at any size: a piece of a curve a hundredth of a unit long stays a
// curve.
inline bool isExactlyStraight(const SSegment &s)
{
    return s.p[1].x == s.p[0].x && s.p[1].y == s.p[0].y && s.p[2].x == s.p[3].x && s.p[2].y == s.p[3].y;
}

// The point at t in [0, 1] (Bernstein form).
SPoint evaluate(const SSegment &s, float t);

// The segment's share of the enclosed area (x and y only): summed over a
// closed contour it gives the exact area, positive for a walk that runs
// clockwise on screen (y down). The unit square (0,0) -> (1,0) -> (1,1) ->
// (0,1) -> (0,0) gives +1.
float signedArea(const SSegment &s);

// De Casteljau subdivision at t. The outer end nodes are copies of the
// segment's; the middle node mixes their colours by t; the new control nodes
// are default nodes at their positions. With keepStraight, halves of a
// straight segment are made straight again (exactly, despite rounding).
std::pair<SSegment, SSegment> splitSegment(const SSegment &s, float t, bool keepStraight);

// De Casteljau at t = 0.5 on a cubic's four points, for any point type with
// + and multiplication by a number (float or double points alike).
template <typename Point>
void halveCubic(const Point (&c)[4], Point (&left)[4], Point (&right)[4])
{
    const Point ab = (c[0] + c[1]) * 0.5f, bc = (c[1] + c[2]) * 0.5f, cd = (c[2] + c[3]) * 0.5f;
    const Point abc = (ab + bc) * 0.5f, bcd = (bc + cd) * 0.5f;
    const Point middle = (abc + bcd) * 0.5f;
    left[0] = c[0], left[1] = ab, left[2] = abc, left[3] = middle;
    right[0] = middle, right[1] = bcd, right[2] = cd, right[3] = c[3];
}

struct SegmentPoint {
    SPoint point;
    float t = 0;
    float distanceSquared = 1e30f;
};

// The point of the segment nearest to p: four passes of 17 samples, each pass
// narrowing the interval around the best sample so far.
SegmentPoint closestPointOnSegment(const SSegment &s, const SPoint &p);

#pragma once

#include "geometry/curveset.h"
#include "pathops/pointgrid.h"

#include <cmath>
#include <initializer_list>
#include <vector>

// The splitting stage of boolean operations: the operands' outlines cut
// where they meet, at points both take alike, so that their pieces chain.

// How near two points of the operands must be to count as one point, and
// how far beside a piece its sides are probed. At page sizes the point
// tolerance is POINT_TOLERANCE; smaller drawings get a tolerance in
// proportion, so that their crossings stay apart. Neither drops below what
// floats can tell apart at the operands' coordinates: crossings are rounded
// to floats once, and the probes must reach beyond that rounding.
struct Closeness {
    float pointSquared = POINT_TOLERANCE;
    double side = 0.002;
};

// How far a crossing merges with a cut point already taken, in point
// tolerances.
constexpr float kCrossingMerge = 2;

// The points where the operands are split, merged: a point near one already
// taken is that one. Both operands then split at the very same float point,
// so their pieces chain exactly. An operand's end point merges within the
// point tolerance only: it stays where it is, and the pieces that end at it
// must still meet the point they chain to. A crossing moves to the point it
// merges with, and merges within twice that: crossings a little over the
// tolerance apart (a corner, a spike's tip, an end point lying on the other
// outline) would leave pieces of about the tolerance's length between them,
// too short for their side probes to tell which side is which.
class CutPoints {
public:
    enum Kind { EndPoint, Crossing };

    explicit CutPoints(const Closeness &closeness)
        : endPointReach(closeness.pointSquared), crossingReach(closeness.pointSquared * kCrossingMerge * kCrossingMerge),
          grid(std::sqrt(double(crossingReach)))
    {
    }

    SPoint merged(const SPoint &p, Kind kind)
    {
        const float reach = kind == Crossing ? crossingReach : endPointReach;
        int found = -1;
        grid.forEachNear(p, [&](int i) {
            if ((found < 0 || i < found) && isNear(points[size_t(i)], p, reach))
                found = i;
        });
        if (found >= 0)
            return points[size_t(found)];
        grid.add(p, int(points.size()));
        points.push_back(p);
        return p;
    }

    const std::vector<SPoint> &all() const { return points; }

    // Whether p lies within the point tolerance of a point taken.
    bool has(const SPoint &p) const
    {
        bool found = false;
        grid.forEachNear(p, [&](int i) { found = found || isNear(points[size_t(i)], p, endPointReach); });
        return found;
    }

private:
    float endPointReach, crossingReach; // squared
    PointGrid grid;
    std::vector<SPoint> points;
};

// Where on a segment a point lies nearest to it, and how far away.
struct NearestPoint {
    double t = 0;
    double distanceSquared = HUGE_VAL;
};

// The point of a segment nearest to p: exactly on a straight segment;
// on a curve the sampled nearest point refined with Newton steps on
// (B(t) - p) . B'(t) = 0, as the samples alone can miss by more than the
// tolerance on a long segment.
NearestPoint nearestOn(const SSegment &s, const SPoint &p);

// Every segment of the sets' contours, in order, in one list.
SContour allSegmentsOf(std::initializer_list<const CurveSet *> sets);

// Splits two contours at every crossing and every end point of one on the
// other, the cut points merged through `points`.
void splitAtMeetings(SContour &a, SContour &b, const Closeness &closeness, CutPoints &points);

// Splits every contour of the set wherever it passes through a cut point
// without being split there yet. Where an operand's outline crosses itself
// or another of its contours, its interior changes sides along both; if the
// other operand runs along it there, the other is cut at that crossing, and
// a piece of this operand spanning it would neither chain to the other's
// pieces nor read its own interior on one side all along. Searching each
// operand for its own crossings costs seconds on large outlines; the points
// that matter are those where the operands meet, and those are known.
void splitAtCutPoints(CurveSet &set, const CutPoints &points, const Closeness &closeness);

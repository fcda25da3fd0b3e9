/*
 * Closes, measures and splits chains of cubic segments, whose p[0] is the start and p[3] the end.
 * Splitting builds on the nearest-point search, which passes over segments by their control boxes.
 */
#include "geometry/contour.h"

#include "geometry/box.h"

SBox controlBox(const SSegment &s)
{
    SBox box;
    for (const SPathNode &n : s.p)
        extend(box, position(n));
    return box;
}

bool isClosed(const SContour &c)
{
    return !c.isEmpty() && isNear(position(c.first().p[0]), position(c.last().p[3]));
}

void close(SContour &c)
{
    if (!c.isEmpty() && !isClosed(c))
        c.append(straightSegment(c.last().p[3], c.first().p[0]));
}

float signedArea(const SContour &c)
{
    float area = 0;
    for (const SSegment &s : c)
        area += signedArea(s);
    return area;
}

ContourPoint closestPointOnContour(const SContour &c, const SPoint &p)
{
    ContourPoint best;
    for (int i = 0; i < c.count; ++i) {
        // A segment whose box is no nearer than the best point cannot win.
        if (distanceSquared(controlBox(c[i]), p) >= best.distanceSquared)
            continue;
        const SegmentPoint hit = closestPointOnSegment(c[i], p);
        // The strict comparison lets the earlier segment keep a tie.
        if (hit.distanceSquared < best.distanceSquared)
            best = {hit.point, i, hit.t, hit.distanceSquared};
    }
    return best;
}

void splitContourAtPoint(SContour &c, const SPoint &p)
{
    const ContourPoint hit = closestPointOnContour(c, p);
    if (hit.segment < 0)
        return;
    auto [first, second] = splitSegment(c[hit.segment], hit.t, true);
    // Both halves take p itself, not the nearest point, so the chain stays joined and bends to p
    // when p lies off the curve.
    setPosition(first.p[3], p);
    setPosition(second.p[0], p);
    // Reads the unsplit segment, so it must run before the first half overwrites it.
    if (isStraight(c[hit.segment])) {
        // The halves' inner control points sit on the split point too.
        setPosition(first.p[2], p);
        setPosition(second.p[1], p);
    }
    c[hit.segment] = first;
    c.insert(hit.segment + 1, second);
}

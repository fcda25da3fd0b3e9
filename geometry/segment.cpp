/*
 * Evaluates, measures, splits and searches one cubic held as four nodes, leaving the input
 * unchanged. Splitting works on whole nodes so the middle one can carry a mixed colour. The
 * nearest-point search samples through evaluate(), so straight and curved pieces take the same
 * path.
 */
#include "geometry/segment.h"

#include <algorithm>

SPoint evaluate(const SSegment &s, float t)
{
    const float u = 1 - t;
    const float b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    return position(s.p[0]) * b0 + position(s.p[1]) * b1 + position(s.p[2]) * b2 + position(s.p[3]) * b3;
}

float signedArea(const SSegment &s)
{
    const float x0 = s.p[0].x, y0 = s.p[0].y, x1 = s.p[1].x, y1 = s.p[1].y;
    const float x2 = s.p[2].x, y2 = s.p[2].y, x3 = s.p[3].x, y3 = s.p[3].y;
    // For a straight piece this reduces to (x0 * y3 - x3 * y0) / 2: the edge (1,0) -> (1,1) adds
    // 0.5.
    return 0.05f
        * (3 * (2 * x2 * y3 - (x2 + x3) * y1 - 2 * y2 * x3 + (y3 + y2) * x1)
           + (y3 + 3 * y2 + 6 * y1) * x0 - (6 * x1 + 3 * x2 + x3) * y0);
}

namespace {

// Linear interpolation of every coordinate, w included.
SPathNode lerp(const SPathNode &a, const SPathNode &b, float t)
{
    SPathNode n;
    n.x = a.x + (b.x - a.x) * t;
    n.y = a.y + (b.y - a.y) * t;
    n.z = a.z + (b.z - a.z) * t;
    n.w = a.w + (b.w - a.w) * t;
    return n;
}

} // namespace

std::pair<SSegment, SSegment> splitSegment(const SSegment &s, float t, bool keepStraight)
{
    const SPathNode p01 = lerp(s.p[0], s.p[1], t);
    const SPathNode p12 = lerp(s.p[1], s.p[2], t);
    const SPathNode p23 = lerp(s.p[2], s.p[3], t);
    const SPathNode p012 = lerp(p01, p12, t);
    const SPathNode p123 = lerp(p12, p23, t);
    SPathNode middle = lerp(p012, p123, t);
    const SPathNode &start = s.p[0], &end = s.p[3];
    middle.r = (1 - t) * start.r + t * end.r;
    middle.g = (1 - t) * start.g + t * end.g;
    middle.b = (1 - t) * start.b + t * end.b;
    middle.a = (1 - t) * start.a + t * end.a;

    // The test is tolerant, so control points slightly off their ends are dropped here and both
    // halves become exactly straight.
    if (keepStraight && isStraight(s))
        return {straightSegment(start, middle), straightSegment(middle, end)};
    return {{{start, p01, p012, middle}}, {{middle, p123, p23, end}}};
}

SegmentPoint closestPointOnSegment(const SSegment &s, const SPoint &p)
{
    SegmentPoint best;
    float lo = 0, hi = 1;
    // Steps run 1/16, 1/128, 1/1024, 1/8192 away from the ends. Only the best sample's
    // neighbourhood survives a pass, so a nearer point between coarse samples elsewhere can be
    // missed.
    for (int pass = 0; pass < 4; ++pass) {
        const float step = (hi - lo) / 16;
        for (int i = 0; i <= 16; ++i) {
            const float t = lo + i * step;
            const SPoint q = evaluate(s, t);
            const float d = distanceSquared(q, p);
            // Strict, so the first of equally near samples wins.
            if (d < best.distanceSquared)
                best = {q, t, d};
        }
        lo = std::max(best.t - step, 0.0f);
        hi = std::min(best.t + step, 1.0f);
    }
    return best;
}

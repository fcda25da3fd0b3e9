#include "pathops/booleansplit.h"

#include "geometry/box.h"
#include "geometry/intersect.h"
#include "pathops/indexedcontour.h"

#include <algorithm>

namespace {

// Where a contour is to be split: a segment, the parameter on it, and the
// point both operands take there.
struct Cut {
    int segment;
    double t;
    SPoint point;
};

// The crossings of segment i of a with segment j of b, as cuts of both;
// `crossings` is room for the search.
void addCrossings(const SContour &a, int i, const SContour &b, int j, CutPoints &points, std::vector<Cut> &cutsA,
                  std::vector<Cut> &cutsB, std::vector<SegmentCrossing> &crossings)
{
    crossings.clear();
    segmentCrossings(a[i], b[j], crossings);
    for (const SegmentCrossing &c : crossings) {
        const SPoint p = points.merged({float(c.x), float(c.y), 0, 0}, CutPoints::Crossing);
        cutsA.push_back({i, c.ta, p});
        cutsB.push_back({j, c.tb, p});
    }
}

// Every crossing of a segment of a with one of b, as cuts of both. Pairs
// whose control boxes are apart cannot meet and skip the search.
void addCrossings(const SContour &a, const SContour &b, CutPoints &points, std::vector<Cut> &cutsA,
                  std::vector<Cut> &cutsB)
{
    const IndexedContour indexB = indexed(b);
    std::vector<int> candidates;
    std::vector<SegmentCrossing> crossings;
    for (int i = 0; i < a.count; ++i) {
        const SBox boxA = controlBox(a[i]);
        candidates.clear();
        forEachSegmentNear(indexB, boxA.min.x, boxA.max.x, boxA.min.y, boxA.max.y, [&](int j) { candidates.push_back(j); });
        std::sort(candidates.begin(), candidates.end());
        for (int j : candidates) {
            if (!overlapsInPlane(boxA, indexB.boxes[size_t(j)]))
                continue;
            addCrossings(a, i, b, j, points, cutsA, cutsB, crossings);
        }
    }
}

// End points of one contour that lie on the other: where one outline meets
// the other without crossing it, or where a stretch the two share begins or
// ends. The crossing search misses both: touching pieces lose their contact
// to rounding, and shared stretches make it give up. The end point itself
// becomes the cut point, so the contour it belongs to needs no cut there.
void addEndPointsOn(const SContour &ends, const SContour &on, const Closeness &closeness, CutPoints &points,
                    std::vector<Cut> &cuts)
{
    if (ends.isEmpty())
        return;
    const IndexedContour index = indexed(on);
    const double reach = std::sqrt(double(closeness.pointSquared));
    auto add = [&](const SPoint &end) {
        int best = -1;
        NearestPoint nearest;
        forEachSegmentNear(index, end.x - reach, end.x + reach, end.y - reach, end.y + reach, [&](int i) {
            if (distanceSquared(index.boxes[size_t(i)], end) >= closeness.pointSquared)
                return;
            const NearestPoint hit = nearestOn(on[i], end);
            if (hit.distanceSquared < nearest.distanceSquared || (hit.distanceSquared == nearest.distanceSquared && i < best)) {
                nearest = hit;
                best = i;
            }
        });
        if (best >= 0 && nearest.distanceSquared < closeness.pointSquared)
            cuts.push_back({best, nearest.t, points.merged(end, CutPoints::EndPoint)});
    };
    for (const SSegment &s : ends)
        add(position(s.p[0]));
    add(position(ends.last().p[3]));
}

// The contour with every segment split at its cuts, in the order of their
// parameters. The halves meet exactly at the cut's point; straight segments
// stay straight. A cut at a segment's end, or at the point of the previous
// cut, would only add a zero-length piece and is left out.
SContour splitAtCuts(const SContour &c, std::vector<Cut> &cuts, float tolerance)
{
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut &x, const Cut &y) { return x.segment != y.segment ? x.segment < y.segment : x.t < y.t; });
    SContour result;
    result.reserve(c.count + int(cuts.size()));
    auto cut = cuts.begin();
    for (int i = 0; i < c.count; ++i) {
        SSegment rest = c[i];
        const bool straight = isExactlyStraight(rest);
        double done = 0;
        for (; cut != cuts.end() && cut->segment == i; ++cut) {
            const SPoint p = cut->point;
            if (isNear(p, position(rest.p[0]), tolerance) || isNear(p, position(rest.p[3]), tolerance))
                continue;
            const double t = std::clamp((cut->t - done) / (1 - done), 0.0, 1.0);
            done = cut->t;
            auto [first, second] = splitSegment(rest, float(t), straight);
            setPosition(first.p[3], p);
            setPosition(second.p[0], p);
            if (straight) {
                setPosition(first.p[2], p);
                setPosition(second.p[1], p);
            }
            result.append(first);
            rest = second;
        }
        result.append(rest);
    }
    return result;
}

} // namespace

// Every segment of the sets' contours, in order, in one list.
SContour allSegmentsOf(std::initializer_list<const CurveSet *> sets)
{
    SContour segments;
    for (const CurveSet *set : sets) {
        for (const SContour &c : set->contours) {
            for (const SSegment &s : c)
                segments.append(s);
        }
    }
    return segments;
}

// The point of a segment nearest to p: exactly on a straight segment;
// on a curve the sampled nearest point refined with Newton steps on
// (B(t) - p) . B'(t) = 0, as the samples alone can miss by more than the
// tolerance on a long segment.
NearestPoint nearestOn(const SSegment &s, const SPoint &p)
{
    const double x0 = s.p[0].x, y0 = s.p[0].y, x1 = s.p[1].x, y1 = s.p[1].y;
    const double x2 = s.p[2].x, y2 = s.p[2].y, x3 = s.p[3].x, y3 = s.p[3].y;
    const double px = p.x, py = p.y;
    if (isExactlyStraight(s)) {
        const double cx = x3 - x0, cy = y3 - y0, chordSquared = cx * cx + cy * cy;
        const double t = chordSquared > 0 ? std::clamp(((px - x0) * cx + (py - y0) * cy) / chordSquared, 0.0, 1.0) : 0.0;
        const double dx = x0 + cx * t - px, dy = y0 + cy * t - py;
        return {t, dx * dx + dy * dy};
    }
    auto at = [&](double t, double &x, double &y) {
        const double u = 1 - t, b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
        x = b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3;
        y = b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3;
    };
    double t = closestPointOnSegment(s, p).t;
    for (int step = 0; step < 6; ++step) {
        const double u = 1 - t;
        const double d1x = 3 * u * u * (x1 - x0) + 6 * u * t * (x2 - x1) + 3 * t * t * (x3 - x2);
        const double d1y = 3 * u * u * (y1 - y0) + 6 * u * t * (y2 - y1) + 3 * t * t * (y3 - y2);
        const double d2x = 6 * u * (x2 - 2 * x1 + x0) + 6 * t * (x3 - 2 * x2 + x1);
        const double d2y = 6 * u * (y2 - 2 * y1 + y0) + 6 * t * (y3 - 2 * y2 + y1);
        double x, y;
        at(t, x, y);
        const double ox = x - px, oy = y - py;
        const double slope = d1x * d1x + d1y * d1y + ox * d2x + oy * d2y;
        if (!(slope > 0))
            break;
        t = std::clamp(t - (ox * d1x + oy * d1y) / slope, 0.0, 1.0);
    }
    double x, y;
    at(t, x, y);
    return {t, (x - px) * (x - px) + (y - py) * (y - py)};
}

void splitAtMeetings(SContour &a, SContour &b, const Closeness &closeness, CutPoints &points)
{
    std::vector<Cut> cutsA, cutsB;
    // End points first: a crossing found right at an end point takes the
    // end point itself.
    addEndPointsOn(a, b, closeness, points, cutsB);
    addEndPointsOn(b, a, closeness, points, cutsA);
    addCrossings(a, b, points, cutsA, cutsB);
    a = splitAtCuts(a, cutsA, closeness.pointSquared);
    b = splitAtCuts(b, cutsB, closeness.pointSquared);
}

void splitAtCutPoints(CurveSet &set, const CutPoints &points, const Closeness &closeness)
{
    const SContour segments = allSegmentsOf({&set});
    if (segments.isEmpty())
        return;
    const IndexedContour index = indexed(segments);
    // Where each contour's segments begin in `segments`.
    std::vector<int> firsts;
    for (int first = 0; const SContour &c : set.contours) {
        firsts.push_back(first);
        first += c.count;
    }
    std::vector<std::vector<Cut>> cuts(firsts.size());
    const double reach = std::sqrt(double(closeness.pointSquared));
    for (const SPoint &p : points.all()) {
        forEachSegmentNear(index, p.x - reach, p.x + reach, p.y - reach, p.y + reach, [&](int i) {
            if (distanceSquared(index.boxes[size_t(i)], p) >= closeness.pointSquared)
                return;
            const NearestPoint hit = nearestOn(segments[i], p);
            if (hit.distanceSquared >= closeness.pointSquared)
                return;
            const size_t contour = size_t(std::upper_bound(firsts.begin(), firsts.end(), i) - firsts.begin()) - 1;
            cuts[contour].push_back({i - firsts[contour], hit.t, p});
        });
    }
    for (size_t k = 0; k < cuts.size(); ++k) {
        if (!cuts[k].empty())
            set.contours[int(k)] = splitAtCuts(set.contours[int(k)], cuts[k], closeness.pointSquared);
    }
}

#include "pathops/evenodd.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds the chords of one curve, and with them memory, for outlines with
// absurd coordinates.
constexpr int kMaxChords = 1024;

// Chords per curve so that none strays more than kFlatness from it: a
// cubic's second derivative is at most 6 times its larger second difference
// of control points, and n equal chords stray at most |B''| / (8 n^2).
int chordCount(const SSegment &s)
{
    if (isStraight(s))
        return 1;
    const SPoint d1 = position(s.p[0]) - position(s.p[1]) * 2 + position(s.p[2]);
    const SPoint d2 = position(s.p[1]) - position(s.p[2]) * 2 + position(s.p[3]);
    const double n = std::ceil(std::sqrt(0.75 * std::max(length(d1), length(d2)) / kFlatness));
    if (n > kMaxChords)
        return kMaxChords;
    return n >= 1 ? int(n) : 1; // also for NaN
}

// Horizontal edges never cross a horizontal ray's level (the crossing rule
// below is half-open), and edges with non-finite ends are no edges.
void addEdge(std::vector<EvenOddRegion::Edge> &edges, const SPoint &a, const SPoint &b)
{
    if (a.y == b.y || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    edges.push_back({a.x, a.y, b.x, b.y});
}

std::vector<EvenOddRegion::Edge> flatten(const SArray<SContour> &contours)
{
    std::vector<EvenOddRegion::Edge> edges;
    for (const SContour &c : contours) {
        if (c.isEmpty())
            continue;
        const SPoint start = position(c.first().p[0]);
        SPoint previous = start;
        for (const SSegment &s : c) {
            const int n = chordCount(s);
            for (int k = 1; k <= n; ++k) {
                const SPoint next = k == n ? position(s.p[3]) : evaluate(s, float(k) / float(n));
                addEdge(edges, previous, next);
                previous = next;
            }
        }
        addEdge(edges, previous, start);
    }
    return edges;
}

} // namespace

EvenOddRegion evenOddRegion(const SArray<SContour> &contours)
{
    EvenOddRegion region;
    region.edges = flatten(contours);
    std::vector<double> low, high;
    low.reserve(region.edges.size());
    high.reserve(region.edges.size());
    for (const EvenOddRegion::Edge &e : region.edges) {
        low.push_back(std::min(e.y0, e.y1));
        high.push_back(std::max(e.y0, e.y1));
    }
    region.bands = fileByHeight(std::move(low), std::move(high));
    return region;
}

bool contains(const EvenOddRegion &region, double x, double y)
{
    bool inside = false;
    forEachItemMeeting(region.bands, y, y, [&](int index) {
        const EvenOddRegion::Edge &e = region.edges[size_t(index)];
        if ((e.y0 > y) != (e.y1 > y) && e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0) > x)
            inside = !inside;
    });
    return inside;
}

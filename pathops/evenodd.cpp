#include "pathops/evenodd.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds the chords of one curve, and with them memory, for outlines with
// absurd coordinates.
constexpr int kMaxChords = 1024;
// An edge crossing more bands than this is tested by every query instead of
// being filed in each band it crosses, which would cost memory quadratic in
// the number of such edges.
constexpr int kMaxBandsPerEdge = 8;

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

int bandCount(const EvenOddRegion &region)
{
    return int(region.bandStart.size()) - 1;
}

int bandOf(const EvenOddRegion &region, double y)
{
    return int(std::clamp((y - region.top) / region.bandHeight, 0.0, double(bandCount(region) - 1)));
}

// Files every edge in the bands between its lowest and highest y, or among
// the tall edges.
void fileEdges(EvenOddRegion &region)
{
    double top = 0, bottom = 0;
    if (!region.edges.empty()) {
        top = bottom = region.edges.front().y0;
        for (const EvenOddRegion::Edge &e : region.edges) {
            top = std::min({top, e.y0, e.y1});
            bottom = std::max({bottom, e.y0, e.y1});
        }
    }
    const int bands = std::max(1, int(region.edges.size() / 4));
    region.top = top;
    region.bandHeight = bottom > top ? (bottom - top) / bands : 1;
    region.bandStart.assign(size_t(bands) + 1, 0);

    std::vector<std::pair<int, int>> spans; // first and last band per edge, or -1 when tall
    spans.reserve(region.edges.size());
    for (int i = 0; i < int(region.edges.size()); ++i) {
        const EvenOddRegion::Edge &e = region.edges[size_t(i)];
        const int first = bandOf(region, std::min(e.y0, e.y1)), last = bandOf(region, std::max(e.y0, e.y1));
        if (last - first >= kMaxBandsPerEdge) {
            region.tallEdges.push_back(i);
            spans.emplace_back(-1, -1);
            continue;
        }
        spans.emplace_back(first, last);
        for (int b = first; b <= last; ++b)
            ++region.bandStart[size_t(b) + 1];
    }
    for (int b = 0; b < bands; ++b)
        region.bandStart[size_t(b) + 1] += region.bandStart[size_t(b)];
    region.bandEdges.resize(size_t(region.bandStart.back()));
    std::vector<int> filled(region.bandStart.begin(), region.bandStart.end() - 1);
    for (int i = 0; i < int(spans.size()); ++i) {
        for (int b = spans[size_t(i)].first; b >= 0 && b <= spans[size_t(i)].second; ++b)
            region.bandEdges[size_t(filled[size_t(b)]++)] = i;
    }
}

} // namespace

EvenOddRegion evenOddRegion(const SArray<SContour> &contours)
{
    EvenOddRegion region;
    region.edges = flatten(contours);
    fileEdges(region);
    return region;
}

bool contains(const EvenOddRegion &region, double x, double y)
{
    bool inside = false;
    auto cross = [&](int index) {
        const EvenOddRegion::Edge &e = region.edges[size_t(index)];
        if ((e.y0 > y) != (e.y1 > y) && e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0) > x)
            inside = !inside;
    };
    for (int index : region.tallEdges)
        cross(index);
    if (std::isfinite(y)) {
        const int band = bandOf(region, y);
        for (int i = region.bandStart[size_t(band)]; i < region.bandStart[size_t(band) + 1]; ++i)
            cross(region.bandEdges[size_t(i)]);
    }
    return inside;
}

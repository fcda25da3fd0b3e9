#include "pathops/evenodd.h"

#include <algorithm>
#include <cmath>

namespace {

using Edge = EvenOddRegion::Edge;

// Bisection steps that pin where a curved edge reaches a height: far below
// a double's resolution of the edge's parameter.
constexpr int kBisections = 60;

bool isFiniteEdge(const Edge &e)
{
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(e.x[i]) || !std::isfinite(e.y[i]))
            return false;
    }
    return true;
}

// Horizontal edges never cross a horizontal ray's level (the crossing rule
// below is half-open), and edges with non-finite ends are no edges.
void addEdge(std::vector<Edge> &edges, Edge e)
{
    if (e.y[0] == e.y[3] || !isFiniteEdge(e))
        return;
    e.minX = std::min({e.x[0], e.x[1], e.x[2], e.x[3]});
    e.maxX = std::max({e.x[0], e.x[1], e.x[2], e.x[3]});
    edges.push_back(e);
}

void addLine(std::vector<Edge> &edges, double x0, double y0, double x1, double y1)
{
    addEdge(edges, {{x0, x0, x1, x1}, {y0, y0, y1, y1}, false});
}

// De Casteljau at t: `first` becomes the part before t, `rest` the part after.
void splitAt(const Edge &c, double t, Edge &first, Edge &rest)
{
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    const double *cx = c.x, *cy = c.y;
    const double x01 = mix(cx[0], cx[1]), x12 = mix(cx[1], cx[2]), x23 = mix(cx[2], cx[3]);
    const double y01 = mix(cy[0], cy[1]), y12 = mix(cy[1], cy[2]), y23 = mix(cy[2], cy[3]);
    const double x012 = mix(x01, x12), x123 = mix(x12, x23), y012 = mix(y01, y12), y123 = mix(y12, y23);
    const double xm = mix(x012, x123), ym = mix(y012, y123);
    first = {{cx[0], x01, x012, xm}, {cy[0], y01, y012, ym}, true};
    rest = {{xm, x123, x23, cx[3]}, {ym, y123, y23, cy[3]}, true};
}

// The parameters in (0, 1) where the curve's height turns, in order.
int turningPoints(const double (&y)[4], double (&t)[2])
{
    const double d0 = y[1] - y[0], d1 = y[2] - y[1], d2 = y[3] - y[2];
    const double a = d0 - 2 * d1 + d2, b = 2 * (d1 - d0), c = d0;
    int count = 0;
    auto keep = [&](double root) {
        if (root > 0 && root < 1)
            t[count++] = root;
    };
    if (a == 0) {
        if (b != 0)
            keep(-c / b);
        return count;
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return 0;
    const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    keep(q / a);
    if (q != 0)
        keep(c / q);
    if (count == 2 && t[0] > t[1])
        std::swap(t[0], t[1]);
    return count;
}

// A curve as pieces that each only rise or only fall; the pieces share
// their end points exactly.
void addCurve(std::vector<Edge> &edges, const SSegment &s)
{
    Edge rest{{s.p[0].x, s.p[1].x, s.p[2].x, s.p[3].x}, {s.p[0].y, s.p[1].y, s.p[2].y, s.p[3].y}, true};
    double turns[2];
    const int count = turningPoints(rest.y, turns);
    double done = 0;
    for (int i = 0; i < count; ++i) {
        Edge piece;
        splitAt(rest, (turns[i] - done) / (1 - done), piece, rest);
        done = turns[i];
        addEdge(edges, piece);
    }
    addEdge(edges, rest);
}

bool isLine(const SSegment &s)
{
    return s.p[1].x == s.p[0].x && s.p[1].y == s.p[0].y && s.p[2].x == s.p[3].x && s.p[2].y == s.p[3].y;
}

std::vector<Edge> edgesOf(const SArray<SContour> &contours)
{
    std::vector<Edge> edges;
    for (const SContour &c : contours) {
        if (c.isEmpty())
            continue;
        for (const SSegment &s : c) {
            if (isLine(s))
                addLine(edges, s.p[0].x, s.p[0].y, s.p[3].x, s.p[3].y);
            else
                addCurve(edges, s);
        }
        addLine(edges, c.last().p[3].x, c.last().p[3].y, c.first().p[0].x, c.first().p[0].y);
    }
    return edges;
}

double cubicAt(const double (&v)[4], double t)
{
    const double u = 1 - t;
    return u * u * u * v[0] + 3 * t * u * u * v[1] + 3 * t * t * u * v[2] + t * t * t * v[3];
}

// Where a curved edge that spans height y reaches it, by bisection: the
// edge's height only rises or only falls.
double xAtHeight(const Edge &e, double y)
{
    const bool rising = e.y[3] > e.y[0];
    double lo = 0, hi = 1;
    for (int i = 0; i < kBisections && lo < hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi)
            break;
        ((cubicAt(e.y, mid) < y) == rising ? lo : hi) = mid;
    }
    return cubicAt(e.x, 0.5 * (lo + hi));
}

// The x where an edge crosses height y, which lies between its ends' heights.
double crossingX(const Edge &e, double y)
{
    if (!e.curved)
        return e.x[0] + (y - e.y[0]) * (e.x[3] - e.x[0]) / (e.y[3] - e.y[0]);
    return xAtHeight(e, y);
}

// Files the tall edges by slabs.
void fileTallEdges(EvenOddRegion &region)
{
    const std::vector<int> &tall = region.bands.tallItems;
    std::vector<double> low, high;
    for (int i : tall) {
        const Edge &e = region.edges[size_t(i)];
        low.push_back(std::min(e.y[0], e.y[3]));
        high.push_back(std::max(e.y[0], e.y[3]));
    }
    region.slabGrid = slabsFor(low, high);
    const Slabs &grid = region.slabGrid;
    region.slabs.assign(size_t(grid.count), {});
    for (int i : tall) {
        const Edge &e = region.edges[size_t(i)];
        const double lo = std::min(e.y[0], e.y[3]), hi = std::max(e.y[0], e.y[3]);
        const int first = grid.of(lo), last = grid.of(hi);
        for (int k = first; k <= last; ++k) {
            EvenOddRegion::Slab &slab = region.slabs[size_t(k)];
            const double upper = grid.line(k), lower = grid.line(k + 1);
            if (!(lo <= upper && hi >= lower)) {
                slab.partial.push_back(i);
                continue;
            }
            // A straight edge's x in the slab lies between its x at the
            // slab's lines; a curve's within the box of its control points.
            double least = e.minX, reach = e.maxX - e.minX;
            if (!e.curved) {
                const double a = crossingX(e, upper), b = crossingX(e, lower);
                least = std::min(a, b);
                reach = std::fabs(b - a);
            }
            slab.through.push_back({least, reach, i});
            slab.widest = std::max(slab.widest, reach);
        }
    }
    for (EvenOddRegion::Slab &slab : region.slabs)
        std::sort(slab.through.begin(), slab.through.end(), [](const auto &a, const auto &b) { return a.x < b.x; });
}

// Whether the edge crosses the ray from (x, y) towards +x. The crossing
// rule is half-open in height, so a ray through a vertex meets one of the
// two edges there.
bool crossesRay(const Edge &e, double x, double y)
{
    if ((e.y[0] > y) == (e.y[3] > y) || e.maxX <= x)
        return false;
    return e.minX > x || crossingX(e, y) > x;
}

} // namespace

EvenOddRegion evenOddRegion(const SArray<SContour> &contours)
{
    EvenOddRegion region;
    region.edges = edgesOf(contours);
    std::vector<double> low, high;
    low.reserve(region.edges.size());
    high.reserve(region.edges.size());
    for (const Edge &e : region.edges) {
        low.push_back(std::min(e.y[0], e.y[3]));
        high.push_back(std::max(e.y[0], e.y[3]));
    }
    region.bands = fileByHeight(std::move(low), std::move(high));
    fileTallEdges(region);
    return region;
}

bool contains(const EvenOddRegion &region, double x, double y)
{
    bool inside = false;
    auto follow = [&](int i) {
        if (crossesRay(region.edges[size_t(i)], x, y))
            inside = !inside;
    };
    forEachFiledItemMeeting(region.bands, y, y, follow);
    if (region.slabs.empty()) {
        for (int i : region.bands.tallItems)
            follow(i);
        return inside;
    }
    // The tall edges reach no height outside their slabs.
    if (!(y >= region.slabGrid.top && y < region.slabGrid.bottom))
        return inside;
    const EvenOddRegion::Slab &slab = region.slabs[size_t(region.slabGrid.of(y))];
    for (int i : slab.partial)
        follow(i);
    // Through edges cross every height of the slab: those whose least x is
    // right of the point cross its ray; those whose x may reach the point's
    // are followed.
    const auto right = std::upper_bound(slab.through.begin(), slab.through.end(), x,
                                        [](double value, const EvenOddRegion::Through &t) { return value < t.x; });
    if ((slab.through.end() - right) % 2)
        inside = !inside;
    const auto nearest = std::lower_bound(slab.through.begin(), right, x - slab.widest,
                                          [](const EvenOddRegion::Through &t, double value) { return t.x < value; });
    for (auto it = nearest; it != right; ++it) {
        if (it->x + it->reach >= x)
            follow(it->edge);
    }
    return inside;
}

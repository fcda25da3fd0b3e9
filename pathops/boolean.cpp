#include "pathops/boolean.h"

#include "geometry/box.h"
#include "geometry/intersect.h"
#include "geometry/pathconvert.h"
#include "pathops/evenodd.h"
#include "pathops/pointgrid.h"
#include "pathops/slabs.h"
#include "pathops/ybands.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Where a piece of one operand lies against the other operand.
enum PiecePlace {
    PlaceNowhere, // zero length: no sides, no midpoint worth testing
    PlaceInside,
    PlaceOutside,
    PlaceAlongSameSide,     // on the other's outline, both interiors on one side
    PlaceAlongOppositeSide, // on the other's outline, the interiors on either side
};

// The pieces each operation keeps, for the first operand and the second.
// A piece of the second operand that runs along the first's outline always
// goes: the first's piece along the same stretch stands for both.
struct OperationRules {
    PieceRule first, second;
};
constexpr OperationRules kRules[] = {
    //               first: dropInside, same, opposite    second
    /* union */     {{true, true, false}, {true, false, false}},
    /* subtract */  {{true, false, true}, {false, false, false}},
    /* intersect */ {{false, true, false}, {false, false, false}},
};

// --- Operands -----------------------------------------------------------

// A node list's subpaths as contours, each closed by a straight segment
// when it does not end on its start.
CurveSet closedCurveSet(const NodeList &nodes)
{
    CurveSet set = toCurveSet(toPainterPath(nodes));
    for (SContour &c : set.contours)
        close(c);
    return set;
}

// The contours that bound a curve set's area: its contours, or a mesh's
// outline.
SArray<SContour> boundaryOf(const CurveSet &set)
{
    if (set.mesh != 1)
        return set.contours;
    SArray<SContour> outline;
    outline.append(meshOutline(set));
    return outline;
}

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

// Of the point tolerance: at page sizes, just below the distance by which the
// commands push an operand out, beyond the float noise between two outlines
// drawn along the same line.
constexpr double kSideShare = 0.63;
static_assert(kSideShare * kSideShare * POINT_TOLERANCE < double(kSubtractPushOut) * kSubtractPushOut,
              "a pushed-out operand must lie beyond the side probes");
// The point tolerance as a share of the operands' extent, below page sizes.
constexpr double kRelativePointTolerance = 1e-5;
// Float steps at the operands' largest coordinate that the point tolerance
// spans at least.
constexpr double kFloatSteps = 4;

Closeness closenessOf(const SArray<SContour> &a, const SArray<SContour> &b)
{
    SBox box;
    for (const SArray<SContour> *set : {&a, &b}) {
        for (const SContour &c : *set) {
            for (const SSegment &s : c) {
                for (const SPathNode &n : s.p) {
                    if (std::isfinite(n.x) && std::isfinite(n.y))
                        extend(box, position(n));
                }
            }
        }
    }
    if (box.min.x > box.max.x)
        return {};
    const double extent = std::max(double(box.max.x) - box.min.x, double(box.max.y) - box.min.y);
    const double magnitude = std::max({std::fabs(box.min.x), std::fabs(box.max.x), std::fabs(box.min.y),
                                       std::fabs(box.max.y)});
    const double floatStep = magnitude * std::ldexp(1.0, -23);
    const double point = std::max(std::min(std::sqrt(double(POINT_TOLERANCE)), extent * kRelativePointTolerance),
                                  kFloatSteps * floatStep);
    if (!(point > 0) || !std::isfinite(point * point))
        return {};
    return {float(point * point), point * kSideShare};
}

// Segments whose control points lie within the point tolerance of their end
// points made exactly straight, so that from here on "straight" needs no
// tolerance: the fixed one of isStraight would flatten whole curves of a
// drawing a hundredth of a unit in size.
CurveSet straightened(const CurveSet &set, const Closeness &closeness)
{
    CurveSet result = set;
    for (SContour &c : result.contours) {
        for (SSegment &s : c) {
            if (isNear(position(s.p[1]), position(s.p[0]), closeness.pointSquared)
                && isNear(position(s.p[2]), position(s.p[3]), closeness.pointSquared)) {
                s.p[1] = s.p[0];
                s.p[2] = s.p[3];
            }
        }
    }
    return result;
}

// --- Splitting ------------------------------------------------------------

// A contour with its segments' control boxes filed by height, for finding
// the few segments near a point or a box among many.
struct IndexedContour {
    const SContour &contour;
    std::vector<SBox> boxes;
    YBands bands;
    // The segments too tall for the bands by slabs, each slab's sorted by
    // the least x the segment takes in it, so that a search near a point
    // reads the few tall segments that pass near it.
    struct Entry {
        double minX, maxX;
        int item;
    };
    Slabs slabGrid;
    std::vector<std::vector<Entry>> slabs;
    std::vector<double> widest; // each slab's largest maxX - minX
};

IndexedContour indexed(const SContour &c)
{
    IndexedContour index{c, {}, {}, {}, {}, {}};
    index.boxes.reserve(size_t(c.count));
    std::vector<double> low, high;
    for (const SSegment &s : c) {
        index.boxes.push_back(controlBox(s));
        low.push_back(index.boxes.back().min.y);
        high.push_back(index.boxes.back().max.y);
    }
    index.bands = fileByHeight(std::move(low), std::move(high));
    std::vector<double> tallLow, tallHigh;
    for (int i : index.bands.tallItems) {
        tallLow.push_back(index.boxes[size_t(i)].min.y);
        tallHigh.push_back(index.boxes[size_t(i)].max.y);
    }
    const Slabs &grid = index.slabGrid = slabsFor(tallLow, tallHigh);
    index.slabs.resize(size_t(grid.count));
    index.widest.assign(size_t(grid.count), 0);
    for (int i : index.bands.tallItems) {
        const SSegment &s = c[i];
        const SBox &box = index.boxes[size_t(i)];
        for (int k = grid.of(box.min.y), last = grid.of(box.max.y); k <= last; ++k) {
            // A straight segment takes in the slab the x between those at
            // its lines (widened by what rounding may take), a curve its box.
            double minX = box.min.x, maxX = box.max.x;
            const double y0 = s.p[0].y, y1 = s.p[3].y;
            if (isExactlyStraight(s) && y1 != y0) {
                auto xAt = [&](double y) { return s.p[0].x + (std::clamp(y, box.min.y + 0.0, box.max.y + 0.0) - y0) * (s.p[3].x - s.p[0].x) / (y1 - y0); };
                const double a = xAt(grid.line(k)), b = xAt(grid.line(k + 1));
                const double slack = 1e-9 * (std::fabs(a) + std::fabs(b) + 1);
                minX = std::max(minX, std::min(a, b) - slack);
                maxX = std::min(maxX, std::max(a, b) + slack);
            }
            index.slabs[size_t(k)].push_back({minX, maxX, i});
            index.widest[size_t(k)] = std::max(index.widest[size_t(k)], maxX - minX);
        }
    }
    for (auto &slab : index.slabs)
        std::sort(slab.begin(), slab.end(), [](const auto &a, const auto &b) { return a.minX < b.minX; });
    return index;
}

// Calls visit(i) once for every segment whose box may meet the box
// [x0, x1] x [y0, y1], and for some that lie a little apart.
template <typename Visit>
void forEachSegmentNear(const IndexedContour &index, double x0, double x1, double y0, double y1, Visit &&visit)
{
    forEachFiledItemMeeting(index.bands, y0, y1, visit);
    const Slabs &grid = index.slabGrid;
    if (grid.count == 0) {
        for (int i : index.bands.tallItems)
            visit(i);
        return;
    }
    if (!(y1 >= grid.top && y0 <= grid.bottom))
        return;
    const int first = grid.of(y0), last = grid.of(y1);
    // A tall segment filed in several of the searched slabs is met once.
    std::vector<int> met;
    for (int k = first; k <= last; ++k) {
        const auto &slab = index.slabs[size_t(k)];
        auto it = std::lower_bound(slab.begin(), slab.end(), x0 - index.widest[size_t(k)],
                                   [](const IndexedContour::Entry &e, double value) { return e.minX < value; });
        for (; it != slab.end() && it->minX <= x1; ++it) {
            if (it->maxX >= x0)
                met.push_back(it->item);
        }
    }
    if (first != last) {
        std::sort(met.begin(), met.end());
        met.erase(std::unique(met.begin(), met.end()), met.end());
    }
    for (int i : met)
        visit(i);
}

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

// Where a contour is to be split: a segment, the parameter on it, and the
// point both operands take there.
struct Cut {
    int segment;
    double t;
    SPoint point;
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

struct NearestPoint {
    double t = 0;
    double distanceSquared = HUGE_VAL;
};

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

// --- Classifying pieces -----------------------------------------------------

bool isZeroLength(const SSegment &s, float tolerance)
{
    const SPoint start = position(s.p[0]);
    return isNear(position(s.p[1]), start, tolerance) && isNear(position(s.p[2]), start, tolerance)
        && isNear(position(s.p[3]), start, tolerance);
}

struct Probe {
    double x, y;
};

// The piece's midpoint, and a vector of length `side` square to the piece
// there (the chord's normal where the tangent vanishes); a null vector for
// a piece with neither.
void probesOf(const SSegment &s, double side, Probe &mid, Probe &offset)
{
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = s.p[i].x;
        y[i] = s.p[i].y;
    }
    mid = {(x[0] + 3 * x[1] + 3 * x[2] + x[3]) / 8, (y[0] + 3 * y[1] + 3 * y[2] + y[3]) / 8};
    double tx = x[3] + x[2] - x[1] - x[0], ty = y[3] + y[2] - y[1] - y[0];
    if (std::hypot(tx, ty) < side) {
        tx = x[3] - x[0];
        ty = y[3] - y[0];
    }
    const double length = std::hypot(tx, ty);
    offset = length > 0 ? Probe{-ty / length * side, tx / length * side} : Probe{0, 0};
}

// Whether p lies on the segment, within the point tolerance.
bool liesOn(const SPoint &p, const SSegment &s, const Closeness &closeness)
{
    return nearestOn(s, p).distanceSquared < closeness.pointSquared;
}

// Whether the ends and the midpoint of `inner` all lie on `outer`.
bool liesAlong(const SSegment &inner, const SSegment &outer, const Closeness &closeness)
{
    return liesOn(position(inner.p[0]), outer, closeness) && liesOn(position(inner.p[3]), outer, closeness)
        && liesOn(evaluate(inner, 0.5f), outer, closeness);
}

// What is known of where the operands meet: the other operand's split
// pieces, and the points where the two were cut.
struct Meetings {
    const IndexedContour &otherPieces;
    const CutPoints &points;
};

// Whether a piece of the other operand's split outline and `piece` run
// along each other: one lies along the other over its whole length. Pieces
// that run along each other are split at the same cut points, unless the
// stretch is also crossed by a third outline, which splits only one of
// them. A stretch the outlines share begins and ends where they meet, so
// both ends of a piece along it are cut points; a piece about the point
// tolerance long that merely ends on the other outline would otherwise lie
// within the tolerance of it all along.
bool runsAlong(const SSegment &piece, const Meetings &meetings, const Closeness &closeness)
{
    if (!meetings.points.has(position(piece.p[0])) || !meetings.points.has(position(piece.p[3])))
        return false;
    const IndexedContour &otherPieces = meetings.otherPieces;
    const double reach = std::sqrt(double(closeness.pointSquared));
    SBox box = controlBox(piece);
    box.min = box.min - SPoint{float(reach), float(reach), 0, 0};
    box.max = box.max + SPoint{float(reach), float(reach), 0, 0};
    bool along = false;
    forEachSegmentNear(otherPieces, box.min.x, box.max.x, box.min.y, box.max.y, [&](int i) {
        const SSegment &other = otherPieces.contour[i];
        along = along
            || (overlapsInPlane(box, otherPieces.boxes[size_t(i)])
                && (liesAlong(piece, other, closeness) || liesAlong(other, piece, closeness)));
    });
    return along;
}

// A piece's place is decided by its midpoint, except when it runs along
// the other outline: then the midpoint lies on that outline and its
// containment is arbitrary, so points just beside the piece tell which of
// the two interiors lie on which side. A piece runs along the other outline
// when the other changes sides across it and, where the meetings are known,
// one of the other's pieces runs along it; without that check, a
// piece crossing a sliver of the other narrower than the probes would count
// as running along it.
PiecePlace placeOf(const SSegment &piece, const EvenOddRegion &own, const EvenOddRegion &other,
                   const Meetings *meetings, const Closeness &closeness)
{
    if (isZeroLength(piece, closeness.pointSquared))
        return PlaceNowhere;
    Probe mid, offset;
    probesOf(piece, closeness.side, mid, offset);
    auto inside = [&](const EvenOddRegion &region, double side) {
        return contains(region, mid.x + side * offset.x, mid.y + side * offset.y);
    };
    const bool otherLeft = inside(other, 1);
    if (otherLeft != inside(other, -1)
        && (!meetings || runsAlong(piece, *meetings, closeness))) {
        const bool ownLeft = inside(own, 1);
        if (ownLeft != inside(own, -1))
            return ownLeft == otherLeft ? PlaceAlongSameSide : PlaceAlongOppositeSide;
    }
    return inside(other, 0) ? PlaceInside : PlaceOutside;
}

bool survives(PiecePlace place, const PieceRule &rule)
{
    switch (place) {
    case PlaceInside: return !rule.dropInside;
    case PlaceOutside: return rule.dropInside;
    case PlaceAlongSameSide: return rule.keepAlongSameSide;
    case PlaceAlongOppositeSide: return rule.keepAlongOppositeSide;
    case PlaceNowhere: break;
    }
    return false;
}

// Keeps the pieces of `set` that the rule keeps, placed against the area of
// their own operand and of the other (and where the two meet, where
// known).
void removePieces(CurveSet &set, const EvenOddRegion &own, const EvenOddRegion &other, const Meetings *meetings,
                  const PieceRule &rule, const Closeness &closeness)
{
    for (SContour &c : set.contours) {
        SContour kept;
        kept.reserve(c.count);
        for (const SSegment &s : c) {
            if (survives(placeOf(s, own, other, meetings, closeness), rule))
                kept.append(s);
        }
        c = std::move(kept);
    }
}

// --- Result -----------------------------------------------------------------

void snapToHalfUnits(NodeList &nodes)
{
    for (SPathNode &n : nodes) {
        n.x = snap(n.x, 0.5f, 0);
        n.y = snap(n.y, 0.5f, 0);
        n.z = 0;
        n.w = 0;
    }
}

// Splits two contours at every crossing and every end point of one on the
// other, the cut points merged through `points`.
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

// Splits every contour of the set wherever it passes through a cut point
// without being split there yet. Where an operand's outline crosses itself
// or another of its contours, its interior changes sides along both; if the
// other operand runs along it there, the other is cut at that crossing, and
// a piece of this operand spanning it would neither chain to the other's
// pieces nor read its own interior on one side all along. Searching each
// operand for its own crossings costs seconds on large outlines; the points
// that matter are those where the operands meet, and those are known.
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

} // namespace

PathResult booleanPaths(const NodeList &first, const NodeList &second, BooleanOp op)
{
    if (op < BooleanUnion || op > BooleanIntersect)
        return PathResult::failed(PathFailure::UnknownOperation);
    const CurveSet result = booleanCurveSets(closedCurveSet(first), closedCurveSet(second), op);
    NodeList nodes = fromPainterPath(toPainterPath(result, StraightTest::Exact));
    snapToHalfUnits(nodes);
    return {nodes, PathFailure::None};
}

CurveSet booleanCurveSets(const CurveSet &a, const CurveSet &b, BooleanOp op)
{
    if (op < BooleanUnion || op > BooleanIntersect)
        return CurveSet();
    const Closeness closeness = closenessOf(boundaryOf(a), boundaryOf(b));
    CurveSet splitA = straightened(a, closeness), splitB = straightened(b, closeness);
    CutPoints points(closeness);
    for (SContour &ca : splitA.contours) {
        for (SContour &cb : splitB.contours)
            splitAtMeetings(ca, cb, closeness, points);
    }
    splitAtCutPoints(splitA, points, closeness);
    splitAtCutPoints(splitB, points, closeness);
    // The areas are those the split outlines enclose: a cut moves an outline
    // by up to the point tolerance, and near a feature of that size a piece
    // probed against its unmoved outline can find its own interior on the
    // wrong side, or on neither.
    const EvenOddRegion regionA = evenOddRegion(boundaryOf(splitA)), regionB = evenOddRegion(boundaryOf(splitB));
    // Both operands' pieces are placed before either loses any.
    const SContour piecesA = allSegmentsOf({&splitA}), piecesB = allSegmentsOf({&splitB});
    const IndexedContour indexA = indexed(piecesA), indexB = indexed(piecesB);
    const Meetings alongB{indexB, points}, alongA{indexA, points};
    removePieces(splitA, regionA, regionB, &alongB, kRules[op].first, closeness);
    removePieces(splitB, regionB, regionA, &alongA, kRules[op].second, closeness);
    return chainSegments(allSegmentsOf({&splitA, &splitB}), closeness.pointSquared);
}

void splitContoursAtIntersections(SContour &a, SContour &b)
{
    SArray<SContour> one, other;
    one.append(a);
    other.append(b);
    const Closeness closeness = closenessOf(one, other);
    CutPoints points(closeness);
    splitAtMeetings(a, b, closeness, points);
}

void removePiecesByInsideTest(CurveSet &set, const CurveSet &other, const PieceRule &rule)
{
    const SArray<SContour> own = boundaryOf(set), others = boundaryOf(other);
    removePieces(set, evenOddRegion(own), evenOddRegion(others), nullptr, rule, closenessOf(own, others));
}

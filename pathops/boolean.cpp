#include "pathops/boolean.h"

#include "geometry/box.h"
#include "geometry/intersect.h"
#include "geometry/pathconvert.h"
#include "pathops/evenodd.h"
#include "pathops/ybands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How far beside a piece its sides are probed, in document units: beyond
// the float noise between two outlines drawn along the same line, and below
// the 0.005 by which the commands push an operand out.
constexpr double kSideDistance = 0.002;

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

// The area a curve set encloses: its contours, or a mesh's outline.
EvenOddRegion regionOf(const CurveSet &set)
{
    if (set.mesh != 1)
        return evenOddRegion(set.contours);
    SArray<SContour> outline;
    outline.append(meshOutline(set));
    return evenOddRegion(outline);
}

// --- Splitting ------------------------------------------------------------

// A contour with its segments' control boxes filed by height, for finding
// the few segments near a point or a box among many.
struct IndexedContour {
    const SContour &contour;
    std::vector<SBox> boxes;
    YBands bands;
};

std::vector<SBox> controlBoxes(const SContour &c)
{
    std::vector<SBox> boxes;
    boxes.reserve(size_t(c.count));
    for (const SSegment &s : c)
        boxes.push_back(controlBox(s));
    return boxes;
}

IndexedContour indexed(const SContour &c)
{
    IndexedContour index{c, controlBoxes(c), {}};
    std::vector<double> low, high;
    for (const SBox &box : index.boxes) {
        low.push_back(box.min.y);
        high.push_back(box.max.y);
    }
    index.bands = fileByHeight(std::move(low), std::move(high));
    return index;
}

// Touching counts, as in the intersection search.
bool overlaps(const SBox &a, const SBox &b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y
        && a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Every point where a segment of a meets one of b, merged into one ordered
// set in the order of a's segments, then b's. Pairs whose control boxes are
// apart cannot meet and skip the search.
SPointSet crossingPoints(const SContour &a, const SContour &b)
{
    const IndexedContour indexB = indexed(b);
    SPointSet common;
    std::vector<int> candidates;
    for (const SSegment &sa : a) {
        const SBox boxA = controlBox(sa);
        candidates.clear();
        forEachItemMeeting(indexB.bands, boxA.min.y, boxA.max.y, [&](int j) { candidates.push_back(j); });
        std::sort(candidates.begin(), candidates.end());
        for (int j : candidates) {
            if (!overlaps(boxA, indexB.boxes[size_t(j)]))
                continue;
            SPointSet fresh;
            if (intersectSegments(sa, b[j], fresh)) {
                for (const SPoint &p : fresh.points)
                    insert(common, p);
            }
        }
    }
    return common;
}

// The point of a straight segment nearest to p, exactly; curves refine the
// sampled nearest point with Newton steps on (B(t) - p) . B'(t) = 0, as the
// samples alone can miss by more than POINT_TOLERANCE on a long segment.
float distanceSquaredTo(const SSegment &s, const SPoint &p)
{
    const SPoint p0 = position(s.p[0]), p1 = position(s.p[1]), p2 = position(s.p[2]), p3 = position(s.p[3]);
    if (isStraight(s)) {
        const SPoint chord = p3 - p0;
        const float chordSquared = lengthSquared(chord);
        const float t = chordSquared > 0 ? std::clamp(dot(p - p0, chord) / chordSquared, 0.0f, 1.0f) : 0.0f;
        return distanceSquared(p0 + chord * t, p);
    }
    float t = closestPointOnSegment(s, p).t;
    for (int step = 0; step < 4; ++step) {
        const float u = 1 - t;
        const SPoint d1 = (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
        const SPoint d2 = (p2 - p1 * 2 + p0) * (6 * u) + (p3 - p2 * 2 + p1) * (6 * t);
        const SPoint off = evaluate(s, t) - p;
        const float slope = dot(d1, d1) + dot(off, d2);
        if (slope <= 0)
            break;
        t = std::clamp(t - dot(off, d1) / slope, 0.0f, 1.0f);
    }
    return distanceSquared(evaluate(s, t), p);
}

bool liesOn(const IndexedContour &on, const SPoint &p)
{
    const double reach = std::sqrt(double(POINT_TOLERANCE));
    bool found = false;
    forEachItemMeeting(on.bands, p.y - reach, p.y + reach, [&](int i) {
        found = found
            || (distanceSquared(on.boxes[size_t(i)], p) < POINT_TOLERANCE
                && distanceSquaredTo(on.contour[i], p) < POINT_TOLERANCE);
    });
    return found;
}

// End points of one contour that lie on the other: where one outline meets
// the other without crossing it, or where a stretch the two share begins or
// ends. The intersection search misses both: touching pieces lose their
// contact to rounding, and shared stretches make it give up.
void addEndPointsOn(SPointSet &points, const SContour &ends, const SContour &on)
{
    const IndexedContour index = indexed(on);
    for (const SSegment &s : ends) {
        if (liesOn(index, position(s.p[0])))
            insert(points, position(s.p[0]));
    }
    if (!ends.isEmpty() && liesOn(index, position(ends.last().p[3])))
        insert(points, position(ends.last().p[3]));
}

// splitContourAtPoint, searching only the segments whose boxes reach p: p
// lies on the contour, so no other segment can be nearer, and a long
// contour is spared a search of every segment for every point. `boxes`
// holds the segments' control boxes and is kept up to date. Splitting at an
// existing end point would only add a zero-length piece.
void splitAtPointOn(SContour &c, std::vector<SBox> &boxes, const SPoint &p)
{
    SContour candidates;
    std::vector<int> indices;
    for (int i = 0; i < c.count; ++i) {
        if (distanceSquared(boxes[size_t(i)], p) >= POINT_TOLERANCE)
            continue;
        if (isNear(position(c[i].p[0]), p) || isNear(position(c[i].p[3]), p))
            return;
        candidates.append(c[i]);
        indices.push_back(i);
    }
    const ContourPoint nearest = closestPointOnContour(candidates, p);
    if (nearest.segment < 0)
        return;
    const int at = indices[size_t(nearest.segment)];
    SContour halves;
    halves.append(c[at]);
    splitContourAtPoint(halves, p);
    c[at] = halves[0];
    c.insert(at + 1, halves[1]);
    boxes[size_t(at)] = controlBox(halves[0]);
    boxes.insert(boxes.begin() + at + 1, controlBox(halves[1]));
}

// --- Classifying pieces -----------------------------------------------------

bool isZeroLength(const SSegment &s)
{
    const SPoint start = position(s.p[0]);
    return isNear(position(s.p[1]), start) && isNear(position(s.p[2]), start) && isNear(position(s.p[3]), start);
}

// A vector of length kSideDistance square to the piece at its midpoint (the
// chord's normal where the tangent vanishes there); null for a piece with
// neither.
SPoint sideOffset(const SSegment &s)
{
    SPoint tangent = position(s.p[3]) + position(s.p[2]) - position(s.p[1]) - position(s.p[0]);
    if (lengthSquared(tangent) < POINT_TOLERANCE)
        tangent = position(s.p[3]) - position(s.p[0]);
    const double length = std::hypot(double(tangent.x), double(tangent.y));
    if (length == 0)
        return {};
    return {float(-tangent.y / length * kSideDistance), float(tangent.x / length * kSideDistance), 0, 0};
}

// A piece's place is decided by its midpoint, except when the other outline
// runs along it: then the midpoint lies on that outline and its containment
// is arbitrary, so points just beside the piece tell which of the two
// interiors lie on which side.
PiecePlace placeOf(const SSegment &piece, const EvenOddRegion &own, const EvenOddRegion &other)
{
    if (isZeroLength(piece))
        return PlaceNowhere;
    const SPoint mid = evaluate(piece, 0.5f), offset = sideOffset(piece);
    auto inside = [](const EvenOddRegion &region, const SPoint &p, const SPoint &d, float side) {
        return contains(region, double(p.x) + side * double(d.x), double(p.y) + side * double(d.y));
    };
    const bool otherLeft = inside(other, mid, offset, 1);
    if (otherLeft != inside(other, mid, offset, -1)) {
        const bool ownLeft = inside(own, mid, offset, 1);
        if (ownLeft != inside(own, mid, offset, -1))
            return ownLeft == otherLeft ? PlaceAlongSameSide : PlaceAlongOppositeSide;
    }
    return inside(other, mid, offset, 0) ? PlaceInside : PlaceOutside;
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
// their own operand and of the other. Splitting moves no outline, so a split
// set still encloses what its input did.
void removePieces(CurveSet &set, const EvenOddRegion &own, const EvenOddRegion &other, const PieceRule &rule)
{
    for (SContour &c : set.contours) {
        SContour kept;
        kept.reserve(c.count);
        for (const SSegment &s : c) {
            if (survives(placeOf(s, own, other), rule))
                kept.append(s);
        }
        c = std::move(kept);
    }
}

// --- Result -----------------------------------------------------------------

// Every segment of a's contours in order, then b's.
SArray<SSegment> allSegments(const CurveSet &a, const CurveSet &b)
{
    SArray<SSegment> segments;
    for (const CurveSet *set : {&a, &b}) {
        for (const SContour &c : set->contours) {
            for (const SSegment &s : c)
                segments.append(s);
        }
    }
    return segments;
}

void snapToHalfUnits(NodeList &nodes)
{
    for (SPathNode &n : nodes) {
        n.x = snap(n.x, 0.5f, 0);
        n.y = snap(n.y, 0.5f, 0);
        n.z = 0;
        n.w = 0;
    }
}

} // namespace

NodeList booleanPaths(const NodeList &first, const NodeList &second, BooleanOp op)
{
    const CurveSet result = booleanCurveSets(closedCurveSet(first), closedCurveSet(second), op);
    NodeList nodes = fromPainterPath(toPainterPath(result));
    snapToHalfUnits(nodes);
    return nodes;
}

CurveSet booleanCurveSets(const CurveSet &a, const CurveSet &b, BooleanOp op)
{
    if (op < BooleanUnion || op > BooleanIntersect)
        return CurveSet();
    CurveSet splitA = a, splitB = b;
    for (SContour &ca : splitA.contours) {
        for (SContour &cb : splitB.contours)
            splitContoursAtIntersections(ca, cb);
    }
    const EvenOddRegion regionA = regionOf(a), regionB = regionOf(b);
    removePieces(splitA, regionA, regionB, kRules[op].first);
    removePieces(splitB, regionB, regionA, kRules[op].second);
    return chainSegments(allSegments(splitA, splitB));
}

void splitContoursAtIntersections(SContour &a, SContour &b)
{
    SPointSet crossings = crossingPoints(a, b);
    addEndPointsOn(crossings, a, b);
    addEndPointsOn(crossings, b, a);
    std::vector<SBox> boxesA = controlBoxes(a), boxesB = controlBoxes(b);
    for (const SPoint &p : crossings.points) {
        splitAtPointOn(a, boxesA, p);
        splitAtPointOn(b, boxesB, p);
    }
}

void removePiecesByInsideTest(CurveSet &set, const CurveSet &other, const PieceRule &rule)
{
    removePieces(set, regionOf(set), regionOf(other), rule);
}

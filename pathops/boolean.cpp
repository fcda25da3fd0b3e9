#include "pathops/boolean.h"

#include "geometry/box.h"
#include "geometry/pathconvert.h"
#include "pathops/booleansplit.h"
#include "pathops/evenodd.h"
#include "pathops/indexedcontour.h"

#include <algorithm>
#include <cmath>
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

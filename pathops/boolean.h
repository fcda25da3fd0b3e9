#pragma once

#include "geometry/curveset.h"
#include "geometry/nodelist.h"
#include "pathops/chain.h"
#include "pathops/pathresult.h"

// Union, difference and intersection of outlines made of cubic segments,
// under the even-odd rule. Both operands are split where they cross, each
// piece is kept or dropped by where it lies against the other operand, and
// the kept pieces are chained into contours again. Curves stay curves and
// straight segments stay straight.

enum BooleanOp {
    BooleanUnion = 0,
    BooleanSubtract = 1, // first minus second
    BooleanIntersect = 2,
};

// How far the boolean commands push each later operand out from its own
// origin, in document units: an edge it shares with the result then overlaps
// it a little instead of running exactly along it. The side probes of the
// operations stay below the smaller distance (boolean.cpp checks it).
constexpr float kUnionPushOut = 0.01f;
constexpr float kSubtractPushOut = 0.005f;

// The operation on two node lists in document coordinates. Open subpaths are
// closed by a straight segment first. The result's x and y are snapped to
// multiples of 0.5; z and w are 0. Failed (UnknownOperation) for an op
// outside BooleanOp.
PathResult booleanPaths(const NodeList &first, const NodeList &second, BooleanOp op);

// The operation on two curve sets (closed contours); the inputs stay
// untouched. A chain of pieces that does not close becomes an open contour,
// reported as "path not closed.". A value outside BooleanOp gives an empty
// set.
CurveSet booleanCurveSets(const CurveSet &a, const CurveSet &b, BooleanOp op);

// Splits both contours at every point where a segment of one meets a segment
// of the other, so that the two halves meet exactly at that point. A point
// within the point tolerance of a contour's existing end point leaves that
// contour as it is there. The tolerance is POINT_TOLERANCE for outlines of
// page size and shrinks with smaller ones, so that their crossings stay
// apart.
void splitContoursAtIntersections(SContour &a, SContour &b);

// Which pieces of one operand survive, by where a piece lies against the
// other operand. A piece that runs along the other's outline has both
// operands' interiors on one side of it (same side) or on opposite sides.
struct PieceRule {
    bool dropInside = true; // else the pieces outside go
    bool keepAlongSameSide = false;
    bool keepAlongOppositeSide = false;
};

// Deletes the pieces of every contour of `set` that the rule drops, tested
// against the unsplit `other` (its contours, or a mesh's outline) with the
// even-odd rule. A piece is inside or outside by its midpoint, unless the
// piece runs along the other's outline; zero-length pieces always go.
void removePiecesByInsideTest(CurveSet &set, const CurveSet &other, const PieceRule &rule);

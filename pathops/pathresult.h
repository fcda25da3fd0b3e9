#pragma once

#include "geometry/curveset.h"
#include "geometry/nodelist.h"

#include <QString>

// Why a path operation made nothing. An empty outline that is not a failure
// is a true answer: two shapes apart intersect in nothing, a pen of width 0
// covers nothing.
enum class PathFailure {
    None,
    UnknownOperation, // an operation code outside the known ones
    NotFinite,        // a coordinate or a width that is not a finite number
    NoPieces,         // the outline has no segment to work on
    NoFourSides,      // no four sides were found between the corners of the outline
};

// The failure in words, for a message to the user; empty for None.
QString failureReason(PathFailure failure);

// What a path operation made, or why it could not.
struct PathResult {
    NodeList nodes;
    PathFailure failure = PathFailure::None;

    static PathResult failed(PathFailure why) { return {NodeList(), why}; }
    bool ok() const { return failure == PathFailure::None; }
    QString reason() const { return failureReason(failure); }
};

// A patch of a gradient mesh made from an outline, or why none could be.
struct PatchResult {
    CurveSet patch;
    PathFailure failure = PathFailure::None;

    static PatchResult failed(PathFailure why) { return {CurveSet(), why}; }
    bool ok() const { return failure == PathFailure::None; }
    QString reason() const { return failureReason(failure); }
};

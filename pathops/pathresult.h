#pragma once

#include "geometry/nodelist.h"

#include <QString>

// Why a path operation made nothing. An empty outline that is not a failure
// is a true answer: two shapes apart intersect in nothing, a pen of width 0
// covers nothing.
enum class PathFailure {
    None,
    UnknownOperation, // an operation code outside the known ones
    NotFinite,        // a coordinate or a width that is not a finite number
};

// What a path operation made, or why it could not.
struct PathResult {
    NodeList nodes;
    PathFailure failure = PathFailure::None;

    static PathResult failed(PathFailure why) { return {NodeList(), why}; }
    bool ok() const { return failure == PathFailure::None; }
    // The failure in words, for a message to the user; empty when none.
    QString reason() const;
};

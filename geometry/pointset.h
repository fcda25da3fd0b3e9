#pragma once

#include "geometry/array.h"
#include "geometry/point.h"

// Points kept in the order of less(). A point within POINT_TOLERANCE of one
// already present is not added again: the first one stays.
struct SPointSet {
    SArray<SPoint> points;
};

// Adds p unless an equal point is present; returns whether it was added.
bool insert(SPointSet &set, const SPoint &p);

bool contains(const SPointSet &set, const SPoint &p);

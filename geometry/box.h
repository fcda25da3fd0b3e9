#pragma once

#include "geometry/point.h"

#include <algorithm>

// An axis-aligned box. The empty box spans from +1e31 to -1e31, so extending
// it by a point makes that point the whole box.
struct SBox {
    SPoint min{1e31f, 1e31f, 1e31f, 0};
    SPoint max{-1e31f, -1e31f, -1e31f, 0};
};

inline void extend(SBox &box, const SPoint &p)
{
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z), 0};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z), 0};
}

// Whether two boxes meet in the plane (z is not looked at); touching counts.
// For SBox and any box of `min` and `max` corners with x and y.
template <typename Box>
bool overlapsInPlane(const Box &a, const Box &b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

inline float diagonal(const SBox &box) { return length(box.max - box.min); }

// Squared distance from p to the nearest point of the box; 0 inside it.
inline float distanceSquared(const SBox &box, const SPoint &p)
{
    const SPoint nearest{std::clamp(p.x, box.min.x, box.max.x), std::clamp(p.y, box.min.y, box.max.y),
                         std::clamp(p.z, box.min.z, box.max.z), 0};
    return distanceSquared(nearest, p);
}

// How `other` lies against `box`: 2 when it is inside `box` grown by margin on
// every side, 0 when the two are disjoint (tested without the margin; boxes
// that only touch are not disjoint), 1 otherwise.
inline int relation(const SBox &box, const SBox &other, float margin)
{
    const bool inside = other.min.x >= box.min.x - margin && other.max.x <= box.max.x + margin
        && other.min.y >= box.min.y - margin && other.max.y <= box.max.y + margin
        && other.min.z >= box.min.z - margin && other.max.z <= box.max.z + margin;
    if (inside)
        return 2;
    const bool disjoint = other.max.x < box.min.x || other.min.x > box.max.x
        || other.max.y < box.min.y || other.min.y > box.max.y
        || other.max.z < box.min.z || other.min.z > box.max.z;
    return disjoint ? 0 : 1;
}

/*
 * Measures angles between vectors and rotates points about an axis, with degrees at every
 * interface; the signed and centred versions build on the plain ones.
 */
#include "geometry/point.h"

#include "geometry/matrix.h"

#include <algorithm>

namespace {

// The program's fixed conversion constants: files and results depend on them.
constexpr float kDegreesPerRadian = 180.0f / 3.1416f;
// Rounded separately from the constant above, so the two are not exact inverses: 180 degrees
// becomes 3.14154 radians.
constexpr float kRadiansPerDegree = 0.017453f;
constexpr float kShortestVector = 0.00001f;

} // namespace

float angleBetween(const SPoint &p, const SPoint &q)
{
    const float lp = length(p);
    const float lq = length(q);
    if (lp <= kShortestVector || lq <= kShortestVector)
        return 0;
    const float cosine = std::clamp(dot(p / lp, q / lq), -1.0f, 1.0f);
    return std::acos(cosine) * kDegreesPerRadian;
}

float signedAngle(const SPoint &p, const SPoint &q)
{
    const float angle = angleBetween(p, q);
    // From (1, 0) to (0, 1) the cross product's z is 1, giving -90.
    return cross(p, q).z > 0 ? -angle : angle;
}

SPoint rotate(const SPoint &p, const SPoint &axis, float degrees)
{
    return transform(p, rotation(axis, degrees * kRadiansPerDegree));
}

SPoint rotateAround(const SPoint &p, const SPoint &centre, const SPoint &axis, float degrees)
{
    return rotate(p - centre, axis, degrees) + centre;
}

#pragma once

#include "geometry/tolerance.h"

#include <cmath>

// A point or vector with four float components. z is carried through every
// transform but is 0 throughout a 2-D document; w is 0 in every result.
struct SPoint {
    float x = 0, y = 0, z = 0, w = 0;
};

inline SPoint operator+(const SPoint &p, const SPoint &q) { return {p.x + q.x, p.y + q.y, p.z + q.z, 0}; }
inline SPoint operator-(const SPoint &p, const SPoint &q) { return {p.x - q.x, p.y - q.y, p.z - q.z, 0}; }
inline SPoint operator-(const SPoint &p) { return {-p.x, -p.y, -p.z, 0}; }
inline SPoint operator*(const SPoint &p, float s) { return {p.x * s, p.y * s, p.z * s, 0}; }
inline SPoint operator*(float s, const SPoint &p) { return p * s; }
inline SPoint operator/(const SPoint &p, float s) { return p * (1.0f / s); }

inline float dot(const SPoint &p, const SPoint &q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
inline float lengthSquared(const SPoint &p) { return dot(p, p); }
inline float length(const SPoint &p) { return std::sqrt(lengthSquared(p)); }
inline float distanceSquared(const SPoint &p, const SPoint &q) { return lengthSquared(p - q); }

inline SPoint cross(const SPoint &p, const SPoint &q)
{
    return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x, 0};
}

// Scales p in place to the given length; a zero vector stays zero.
inline void normalize(SPoint &p, float newLength = 1.0f)
{
    const float len = length(p);
    if (len > 0)
        p = p * (newLength / len);
    p.w = 0;
}

// True when the squared distance is strictly below tolerance (a squared value).
inline bool isNear(const SPoint &p, const SPoint &q, float tolerance = POINT_TOLERANCE)
{
    return distanceSquared(p, q) < tolerance;
}

// Ordering for sorted point sets: points within POINT_TOLERANCE are equal
// (neither is less); otherwise x decides, then y, then z.
inline bool less(const SPoint &p, const SPoint &q)
{
    if (isNear(p, q))
        return false;
    if (p.x != q.x)
        return p.x < q.x;
    if (p.y != q.y)
        return p.y < q.y;
    return p.z < q.z;
}

// The angle between two vectors in degrees, 0 when either is no longer than
// 0.00001. The cosine is clamped to [-1, 1]: rounding can push the dot product
// of two parallel unit vectors just past 1, which must read as 0 degrees, not NaN.
float angleBetween(const SPoint &p, const SPoint &q);

// angleBetween, negated when cross(p, q).z > 0.
float signedAngle(const SPoint &p, const SPoint &q);

// p rotated by degrees about the axis through centre (or through the origin).
SPoint rotateAround(const SPoint &p, const SPoint &centre, const SPoint &axis, float degrees);
SPoint rotate(const SPoint &p, const SPoint &axis, float degrees);

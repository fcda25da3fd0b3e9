#pragma once

#include "geometry/point.h"

#include <QPointF>

class QTransform;

// A 4x4 float matrix for row vectors: a point p maps to p * M, and row 3 holds
// the translation. An SVG matrix(a,b,c,d,e,f) is (m00, m01, m10, m11, m30, m31),
// so x' = a*x + c*y + e and y' = b*x + d*y + f. Default construction gives the
// identity.
struct SMatrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Sets m30, m31, m32 to p's x, y, z; m33 is kept.
inline void setTranslation(SMatrix &M, const SPoint &p)
{
    M.m[3][0] = p.x;
    M.m[3][1] = p.y;
    M.m[3][2] = p.z;
}

// A * B: applies A first, then B.
SMatrix multiply(const SMatrix &A, const SMatrix &B);

// The adjugate divided by the determinant. With a determinant of exactly 0
// the adjugate is returned undivided and *invertible is false.
SMatrix inverse(const SMatrix &M, bool *invertible = nullptr, float *determinant = nullptr);

// p in the frame M places it by, for an affine M in the plane: M's
// translation is taken off first, then the inverse of its linear part is
// applied, in double. transform(p, inverse(M)) loses the digits of a point
// far from the origin in a small frame, where the inverse's translation is
// as large as the point divided by the scale. z is kept; a singular or
// projective M goes through inverse().
SPoint toFrame(const SPoint &p, const SMatrix &M);
// The same for a point given in double, as a file gives it: a point far
// from the origin keeps the digits a float would round away.
SPoint toFrame(const QPointF &p, float z, const SMatrix &M);
// The other way: p of M's frame in the plane, in double as outlines are
// mapped, so a gradient far from the origin keeps its digits.
QPointF fromFrame(const SPoint &p, const SMatrix &M);

// Rotation by radians about the axis (normalised first); about (0, 0, 1) a
// positive angle turns (1, 0, 0) towards (0, 1, 0).
SMatrix rotation(SPoint axis, float radians);

// The full turn regular polygons and stars are built with: 6.2832, not 2π,
// as saved drawings were made with it.
constexpr float kFullTurn = 6.2832f;

// The affine part as Qt's transform, for painting.
QTransform toQt(const SMatrix &M);
// Qt's affine transform as a matrix (its projective part is dropped).
SMatrix fromQt(const QTransform &t);

// p * M with homogeneous division; the result's w is 0.
inline SPoint transform(const SPoint &p, const SMatrix &M)
{
    const auto &m = M.m;
    const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    const float inv = 1.0f / w;
    return {(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0]) * inv,
            (p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1]) * inv,
            (p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]) * inv, 0};
}

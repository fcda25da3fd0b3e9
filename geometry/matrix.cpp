/*
 * Composes, inverts and applies row-vector matrices and converts them to and from QTransform.
 * inverse() builds its result from the signed minors of minor3() in double and rounds to float
 * only on storing. The float toFrame() widens its point and calls the double one, which solves the
 * plane case directly and falls back on inverse() for the rest. No state is kept between calls.
 */
#include "geometry/matrix.h"

#include <QTransform>

SMatrix multiply(const SMatrix &A, const SMatrix &B)
{
    SMatrix R;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += A.m[i][k] * B.m[k][j];
            R.m[i][j] = sum;
        }
    }
    return R;
}

namespace {

// Determinant of the 3x3 minor of M without row `row` and column `col`,
// computed in double so that the cofactors of nearly singular matrices keep
// their digits.
double minor3(const SMatrix &M, int row, int col)
{
    double a[3][3];
    for (int i = 0, r = 0; i < 4; ++i) {
        if (i == row)
            continue;
        for (int j = 0, c = 0; j < 4; ++j) {
            if (j != col)
                a[r][c++] = M.m[i][j];
        }
        // r advances only past a kept row, since the continue above skips this line: with row 1
        // left out, rows 0, 2 and 3 of M fill rows 0, 1 and 2 of a.
        ++r;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
        - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
        + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

} // namespace

SMatrix inverse(const SMatrix &M, bool *invertible, float *determinant)
{
    double cofactor[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            cofactor[i][j] = ((i + j) % 2 ? -1.0 : 1.0) * minor3(M, i, j);
    }
    double det = 0;
    for (int j = 0; j < 4; ++j)
        det += M.m[0][j] * cofactor[0][j];

    // The zero test is on the double, so a tiny determinant may round to 0 in *determinant while
    // *invertible is still true.
    const double scale = det != 0 ? 1.0 / det : 1.0;
    SMatrix R;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            R.m[i][j] = float(cofactor[j][i] * scale); // the adjugate is the transposed cofactor matrix
    }
    if (invertible)
        *invertible = det != 0;
    if (determinant)
        *determinant = float(det);
    return R;
}

SPoint toFrame(const SPoint &p, const SMatrix &M)
{
    return toFrame(QPointF(p.x, p.y), p.z, M);
}

SPoint toFrame(const QPointF &p, float z, const SMatrix &M)
{
    const auto &m = M.m;
    const double det = double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0];
    const bool affine = m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
    if (det == 0 || !affine)
        return transform({float(p.x()), float(p.y()), z, 0}, inverse(M));
    // Subtracting first keeps the small difference: with m30 = 100000000, a scale of 0.5 and p.x =
    // 100000000.25, dx is 0.25 and the result 0.5.
    const double dx = p.x() - m[3][0], dy = p.y() - m[3][1];
    return {float((dx * m[1][1] - dy * m[1][0]) / det), float((dy * m[0][0] - dx * m[0][1]) / det), z, 0};
}

QPointF fromFrame(const SPoint &p, const SMatrix &M)
{
    return toQt(M).map(QPointF(p.x, p.y));
}

SMatrix rotation(SPoint axis, float radians)
{
    normalize(axis);
    const float x = axis.x, y = axis.y, z = axis.z;
    const float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // Laid out for row vectors, so the sine terms have the opposite signs to the column-vector
    // form. A quarter turn about (0, 0, 1) makes row 0 (0, 1, 0).
    SMatrix R;
    R.m[0][0] = c + t * x * x;
    R.m[0][1] = t * x * y + s * z;
    R.m[0][2] = t * x * z - s * y;
    R.m[1][0] = t * x * y - s * z;
    R.m[1][1] = c + t * y * y;
    R.m[1][2] = t * y * z + s * x;
    R.m[2][0] = t * x * z + s * y;
    R.m[2][1] = t * y * z - s * x;
    R.m[2][2] = c + t * z * z;
    return R;
}

QTransform toQt(const SMatrix &M)
{
    return QTransform(M.m[0][0], M.m[0][1], M.m[1][0], M.m[1][1], M.m[3][0], M.m[3][1]);
}

SMatrix fromQt(const QTransform &t)
{
    SMatrix m;
    m.m[0][0] = float(t.m11());
    m.m[0][1] = float(t.m12());
    m.m[1][0] = float(t.m21());
    m.m[1][1] = float(t.m22());
    setTranslation(m, {float(t.dx()), float(t.dy()), 0, 0});
    return m;
}

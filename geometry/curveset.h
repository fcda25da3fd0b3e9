#pragma once

#include "geometry/contour.h"

// Contours shared by the boolean operations and the gradient mesh. A mesh
// (mesh == 1) keeps its grid in rows (left to right, ordered top to bottom)
// and columns (top to bottom, ordered left to right).
struct CurveSet {
    int mesh = 0;
    SArray<SContour> contours;
    SArray<SContour> rows;
    SArray<SContour> columns;
};

// A mesh's outline walked once around: the first row, the last column, the
// last row backwards, the first column backwards. Empty without rows or
// columns.
SContour meshOutline(const CurveSet &mesh);

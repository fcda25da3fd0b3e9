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

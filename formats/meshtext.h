#pragma once

#include "geometry/curveset.h"

#include <QString>

// The gradient-mesh grid as the native file's `mesh` attribute carries it:
// "Mesh:" and every row's "Path:" text, then "Mesh:" and every column's;
// a path is "Curve:" per segment followed by x, y, z, w, r, g, b, a and the
// kind of each of its four nodes, each with a "," after it. The text is
// stored as Base64 behind 8 characters of [0-9A-Za-z] drawn from the
// text, which carry nothing.

// Empty for a set without rows or without columns.
QString writeMeshText(const CurveSet &mesh);

// The rows and columns of a mesh text, mesh flag set. Curves with fewer than
// 36 fields are skipped, and so are lines left without a curve; numbers that
// cannot be read are 0.
CurveSet readMeshText(const QString &text);

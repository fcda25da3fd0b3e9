#pragma once

#include "geometry/curveset.h"
#include "geometry/matrix.h"

#include <QImage>

// The painted raster of a gradient mesh: the mesh's document box plus a
// margin on every side, at `scale` pixels per document unit.
struct MeshRaster {
    QImage image; // ARGB32 premultiplied; null for a mesh without cells
    float margin = 5;
    float scale = 2;
};

// Paints the mesh, mapped by transform, cell by cell: first every cell's
// sides with a pen 3 units wide whose colour runs between the side's end
// colours, then every cell's inside as thin strips from top to bottom, each
// a gradient between the colours down its left and right sides. Colours mix
// with smoothstepEase. The scale is 2 unless the raster would pass 16
// million pixels; a larger mesh gets a coarser raster. The work is bounded:
// past a million strips in all the strips widen, and a grid too large to
// search for its cells (far beyond any drawn by hand) gets no raster.
MeshRaster renderMesh(const CurveSet &mesh, const SMatrix &transform);

// 3t^2 - 2t^3: the weight of the second of two colours t of the way between
// them.
inline float smoothstepEase(float t) { return t * t * (3 - 2 * t); }

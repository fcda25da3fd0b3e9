// The cached raster of a gradient mesh, which painting and the writer reuse.
#include "model/shape.h"

#include "pathops/meshrender.h"

void SShape::renderMesh()
{
    meshImage = QImage();
    if (type != ShapeMesh)
        return;
    const MeshRaster raster = ::renderMesh(mesh, matrix);
    meshImage = raster.image;
    meshMargin = raster.margin;
    meshScale = raster.scale;
}

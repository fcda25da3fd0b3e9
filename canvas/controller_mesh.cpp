// Gradient meshes: converting paths, adding lines and editing nodes.
#include "canvas/controller.h"

void CanvasController::convertToMesh(int rows, int columns)
{
    // The conversion itself arrives with the gradient-mesh work (issue 8);
    // the dialog and command 30 already end here.
    Q_UNUSED(rows);
    Q_UNUSED(columns);
}

// Blend: intermediate shapes between the two selected shapes.
#include "canvas/controller.h"

#include "shapeops/shapeblend.h"

#include <algorithm>

void CanvasController::blend(int steps)
{
    blendSteps = std::clamp(steps, 1, kMaxBlendSteps);
    if (!current || selected.count() != 2)
        return;
    SShape *a = selected.shapes()[0], *b = selected.shapes()[1];
    const SArray<BlendStep> made = blendShapes(*a, *b, blendSteps);
    if (made.isEmpty())
        return;

    record(RecordLayers);
    SLayer *layer = current->currentLayer;
    for (const BlendStep &step : made)
        layer->addPath(step.outline)->takeStyle(step.style);
    // The blend lies between its ends: A below, B on top.
    b->layer->remove(b);
    layer->append(b);
    rebuildFrame();
    refreshPanels();
    redraw();
}

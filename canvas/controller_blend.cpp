// Blend: intermediate shapes between the two selected shapes.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"
#include "pathops/blend.h"

#include <algorithm>

void CanvasController::blend(int steps)
{
    blendSteps = std::clamp(steps, 1, kMaxBlendSteps);
    if (!current || selected.count() != 2)
        return;
    SShape *a = selected.shapes()[0], *b = selected.shapes()[1];
    const SArray<SContour> outlines
        = blendOutlines(fromPainterPath(a->outline()), fromPainterPath(b->outline()), blendSteps);
    if (outlines.isEmpty())
        return;
    const SArray<SStyle> styles = interpolateStyle(a->style, b->style, blendSteps);

    record(RecordLayers);
    SLayer *layer = current->currentLayer;
    for (int j = 0; j < outlines.count; ++j) {
        CurveSet step;
        step.contours.append(outlines[j]);
        SShape *shape = layer->addPath(toPainterPath(step));
        shape->takeStyle(styles[j]);
    }
    // The blend lies between its ends: A below, B on top.
    b->layer->remove(b);
    layer->append(b);
    rebuildFrame();
    refreshPanels();
    redraw();
}

// Outline Stroke: the stroke of each selected shape becomes its geometry,
// filled with the paint the stroke had.
#include "canvas/controller.h"

#include "shapeops/shapeoutline.h"

void CanvasController::outlineStroke()
{
    if (selected.isEmpty())
        return;
    record(RecordShapes | RecordLayers);
    // The points take on the frame first, so the stroke width applies at
    // the size shown.
    resetSelectedFrames();
    for (SShape *shape : selected.shapes()) {
        // Without a stroke there is nothing to outline, and a text's stroke
        // follows its glyphs, not the frame its nodes hold: outlining either
        // would only lose the shape.
        if (!shape->style.stroke.enabled || shape->type == ShapeText)
            continue;
        SShape *fill = shape->type == ShapePath && shape->style.fill.enabled ? keepFillBelow(shape) : nullptr;
        if (replaceByStrokeOutline(*shape)) {
            currentStyle = shape->style;
        } else if (fill) {
            fill->layer->remove(fill); // the shape stays whole, fill and all
        }
    }
    rebuildFrame();
}

SShape *CanvasController::keepFillBelow(SShape *shape)
{
    SShape *fill = current->adopt(std::unique_ptr<SShape>(shape->clone()));
    fill->style.stroke.enabled = false;
    fill->invalidateCaches();
    if (fill->group)
        fill->group->members.append(fill);
    shape->layer->insert(shape->indexInLayer, fill);
    return fill;
}

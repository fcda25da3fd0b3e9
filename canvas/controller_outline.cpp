// Outline Stroke: the stroke of each selected shape becomes its geometry,
// filled with the paint the stroke had.
#include "canvas/controller.h"

#include "pathops/outlinestroke.h"

namespace {

// The outline has round caps and miter joins up to this limit whatever the
// shape's pen says, except that round joins stay round.
constexpr float kOutlineMiterLimit = 2;

void replaceByStrokeOutline(SShape *shape)
{
    const int join = shape->style.joinStyle == Qt::RoundJoin ? JoinRound : JoinMiter;
    shape->nodes = strokeOutline(shape->nodes, shape->style.strokeWidth, CapRound, join, kOutlineMiterLimit);
    shape->type = ShapePath;
    // A rectangle or ellipse that is now a ring must not be rebuilt from its box.
    shape->basicType = BasicNone;
    shape->style.fill = shape->style.stroke;
    shape->style.stroke.enabled = false;
    if (shape->nodes.isEmpty()) {
        shape->bounds = QRectF();
        shape->invalidateCaches();
    } else {
        shape->recentre();
    }
}

} // namespace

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
        if (shape->type == ShapePath && shape->style.fill.enabled)
            keepFillBelow(shape);
        replaceByStrokeOutline(shape);
        currentStyle = shape->style;
    }
    rebuildFrame();
}

void CanvasController::keepFillBelow(SShape *shape)
{
    SShape *fill = current->adopt(std::unique_ptr<SShape>(shape->clone()));
    fill->style.stroke.enabled = false;
    fill->invalidateCaches();
    if (fill->group)
        fill->group->members.append(fill);
    shape->layer->insert(shape->indexInLayer, fill);
}

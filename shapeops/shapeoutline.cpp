#include "shapeops/shapeoutline.h"

#include "model/shape.h"
#include "pathops/outlinestroke.h"

namespace {

// Miter joins are bevelled beyond this limit, whatever the shape's pen says.
constexpr float kOutlineMiterLimit = 2;

} // namespace

bool replaceByStrokeOutline(SShape &shape)
{
    const StrokeJoin join = shape.style.joinStyle == JoinRound ? JoinRound : JoinMiter;
    PathResult outline = strokeOutline(shape.nodes, shape.style.strokeWidth, CapRound, join, kOutlineMiterLimit);
    if (!outline.ok())
        return false;
    shape.nodes = std::move(outline.nodes);
    shape.type = ShapePath;
    // A rectangle or ellipse that is now a ring must not be rebuilt from its box.
    shape.basicType = BasicNone;
    shape.style.fill = shape.style.stroke;
    shape.style.stroke.enabled = false;
    if (shape.nodes.isEmpty()) {
        shape.bounds = QRectF();
        shape.invalidateCaches();
    } else {
        shape.recentre();
    }
    return true;
}

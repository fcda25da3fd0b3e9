/*
 * Blends the two outlines, then mixes the styles for the same count and pairs both by index, so
 * there must be a style for every outline returned.
 */
#include "shapeops/shapeblend.h"

#include "geometry/pathconvert.h"
#include "model/shape.h"
#include "pathops/blend.h"

SArray<BlendStep> blendShapes(const SShape &a, const SShape &b, int count)
{
    SArray<BlendStep> steps;
    const SArray<SContour> outlines = blendOutlines(fromPainterPath(a.outline()), fromPainterPath(b.outline()), count);
    if (outlines.isEmpty())
        return steps;
    const SArray<SStyle> styles = interpolateStyle(a.style, b.style, count);
    steps.reserve(outlines.count);
    for (int j = 0; j < outlines.count; ++j) {
        // A fresh set each time keeps every step a single contour.
        CurveSet step;
        step.contours.append(outlines[j]);
        steps.append({toPainterPath(step), styles[j]});
    }
    return steps;
}

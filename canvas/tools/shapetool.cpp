/*
 * Turns a rubber-band drag into a new shape on the current layer. A tool id selects a pair of
 * functions: one previews the drag in widget pixels, the other builds the shape in the document,
 * and both read the same ShapeDrag snapshot. move() updates the band while the left button is
 * down, paintOverlay() previews it, and release() builds the shape before it clears the band.
 */
#include "canvas/tools/shapetool.h"

#include "canvas/tools/overlay.h"
#include "canvas/tools/pointerstate.h"
#include "geometry/matrix.h"
#include "model/document.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// A star of `points` points filling a box in widget pixels; the inner
// radius follows the size of the drag on screen.
QPainterPath starPath(const QRectF &r, int points)
{
    const int vertices = 2 * std::max(points, 2);
    const double diagonal = std::hypot(r.width(), r.height());
    // Inner radius as a fraction of the outer one. The two branches meet without a jump, since at
    // a diagonal of 200 the formula gives 100 / 200 = 0.5; at 400 it gives 100 / 600, about 0.17.
    const float inner = diagonal < 200 ? 0.5f : float(100 / (2 * diagonal - 200));
    QPainterPath path;
    path.moveTo(0, -1);
    for (int i = 1; i < vertices; ++i) {
        // Five points give ten vertices, 36 degrees apart from the top; the odd ones are pulled in
        // to the inner radius.
        SPoint v = transform({0, -1, 0, 0}, rotation({0, 0, 1, 0}, float(i) * kFullTurn / float(vertices)));
        if (i % 2 == 1)
            v = v * inner;
        path.lineTo(v.x, v.y);
    }
    path.closeSubpath();
    QTransform place;
    // Qt applies the scale before the translation, so the unit star is stretched to the box first
    // and then moved to its centre.
    place.translate(r.center().x(), r.center().y());
    place.scale(r.width() / 2, r.height() / 2);
    return place.map(path);
}

void drawBox(QPainter &painter, const ShapeDrag &drag) { painter.drawRect(drag.band.widget); }

} // namespace

ShapeBuilder shapeBuilder(ToolId tool)
{
    switch (tool) {
    case ToolRect: return {[](SLayer &layer, const ShapeDrag &d) { return layer.addRect(d.band.document); }, drawBox};
    case ToolRoundedRect:
        return {[](SLayer &layer, const ShapeDrag &d) {
                    return layer.addRoundedRect(d.band.document, d.options.roundedRadius);
                },
                [](QPainter &painter, const ShapeDrag &d) {
                    const double radius = d.options.roundedRadius * d.viewScale;
                    painter.drawRoundedRect(d.band.widget, radius, radius);
                }};
    case ToolEllipse:
        return {[](SLayer &layer, const ShapeDrag &d) { return layer.addEllipse(d.band.document); },
                [](QPainter &painter, const ShapeDrag &d) { painter.drawEllipse(d.band.widget); }};
    case ToolPolygon:
        return {[](SLayer &layer, const ShapeDrag &d) {
                    return layer.addPolygon(d.band.document, d.options.polygonSides);
                },
                [](QPainter &painter, const ShapeDrag &d) {
                    painter.drawPath(polygonPath(d.band.widget, d.options.polygonSides));
                }};
    case ToolLine:
        // A line needs its two end points, as a rectangle does not say which diagonal was dragged.
        // The false below lets a level line, whose area is zero, pass addShape().
        return {[](SLayer &layer, const ShapeDrag &d) { return layer.addLine(d.press, d.current); },
                [](QPainter &painter, const ShapeDrag &d) { painter.drawLine(d.pressWidget, d.currentWidget); },
                false};
    case ToolStar:
        return {[](SLayer &layer, const ShapeDrag &d) {
                    // The star is made in pixels, like its preview, because its inner radius
                    // depends on the size on screen; the inverse view then takes it into the
                    // document.
                    SShape *star = layer.addPath(d.view.inverted().map(starPath(d.band.widget, d.options.starPoints)));
                    star->starPoints = d.options.starPoints;
                    return star;
                },
                [](QPainter &painter, const ShapeDrag &d) {
                    painter.drawPath(starPath(d.band.widget, d.options.starPoints));
                },
                true, Qt::ArrowCursor};
    default:
        return {[](SLayer &layer, const ShapeDrag &d) {
                    return layer.addText(QStringLiteral("Text"), d.band.document);
                },
                drawBox, true, Qt::ArrowCursor};
    }
}

ShapeTool::ShapeTool(const ToolContext &context, ShapeBuilder shapeBuilder)
    : CanvasTool(context), builder(std::move(shapeBuilder))
{
}

ShapeDrag ShapeTool::dragTo(const QPointF &pos) const
{
    const PointerState &pointer = ctx.pointer();
    ShapeDrag drag;
    drag.band = band;
    drag.press = ctx.toDocument(pointer.pressPoint);
    drag.current = ctx.toDocument(pos);
    drag.pressWidget = pointer.pressPoint;
    drag.currentWidget = pos;
    drag.view = ctx.view();
    drag.viewScale = ctx.viewScale();
    drag.options = ctx.shapeOptions();
    return drag;
}

void ShapeTool::move(const QPointF &pos)
{
    const PointerState &pointer = ctx.pointer();
    if (pointer.leftDown)
        band.update(pointer.pressPoint, pos, pointer.shiftAlone(), ctx.view(), &ctx.document());
}

SShape *ShapeTool::addShape(const QPointF &pos)
{
    const QRectF r = band.document;
    if (r.width() < 0)
        return nullptr; // a click without a drag
    const double area = r.width() * r.height(), diagonal = std::hypot(r.width(), r.height());
    // A band of 0.5 by 1.5 has a diagonal of about 1.58 but an area of 0.75: enough for a line,
    // too little for the other shapes.
    if (diagonal <= 1 || (builder.needsArea && area <= 1))
        return nullptr;
    // Recorded after the size checks, so a rejected drag leaves no undo step, and before build()
    // changes the layer.
    ctx.record(RecordLayers);
    SShape *shape = builder.build(*ctx.document().currentLayer, dragTo(pos));
    ctx.finishNewShape(shape);
    return shape;
}

void ShapeTool::release(const QPointF &pos, bool)
{
    addShape(pos);
    band.clear();
}

void ShapeTool::paintOverlay(QPainter &painter, const QTransform &)
{
    if (!band.isVisible())
        return;
    painter.save();
    Overlay::beginRubberBand(painter);
    builder.preview(painter, dragTo(ctx.pointer().currentPoint));
    painter.restore();
}

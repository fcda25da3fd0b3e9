/*
 * Edits the fill or stroke gradient of shapes through working copies held as the frame's items.
 * startItems clones the shapes, drag and edit change the items' edited styles, and commitItems
 * writes those styles back to the shapes. A drag starts again from the shape's stored style on
 * each call, so the shape must stay unchanged until commitDrag. The selected stop is an index into
 * the stop array, so code that sorts or removes stops has to set it anew. layoutHandles turns the
 * first item's gradient into handles, whose part and stop index say what a drag takes hold of.
 */
#include "canvas/gradienteditor.h"

#include "canvas/commands.h"
#include "geometry/pathconvert.h"
#include "model/shape.h"

#include <algorithm>
#include <cmath>

namespace {

// A gradient whose start is its end, or the origin, cannot be edited by
// its handles; it gets a fresh line across the shape.
void ensureUsableGeometry(SPaint &paint, double width)
{
    if (!isNear(paint.start, paint.end) && !isNear(paint.start, SPoint()))
        return;
    const float half = float(width / 2);
    // A width of 100 gives a line from (-50, 0) to (50, 0) in the shape's local coordinates, with
    // the focal point at the start.
    paint.start = {-half, 0, 0, 0};
    paint.end = {half, 0, 0, 0};
    paint.focal = paint.start;
}

// The parameter of p's projection on the gradient's line.
float lineParameter(const SPaint &paint, const SPoint &p)
{
    const SPoint v = paint.end - paint.start;
    const float len2 = lengthSquared(v);
    // For a line from (0, 0) to (10, 0) the point (5, 3) gives 50 / 100 = 0.5. Points beyond the
    // ends give values below 0 or above 1, which the caller clamps; a line of no length gives 0.
    return len2 > 0 ? dot(p - paint.start, v) / len2 : 0;
}

// Lays the gradient's line along one axis through its middle; a line
// shorter than a unit along it spans the shape's box instead.
void layAlong(SPaint &paint, bool horizontal, const QRectF &box)
{
    float &startAcross = horizontal ? paint.start.y : paint.start.x;
    float &endAcross = horizontal ? paint.end.y : paint.end.x;
    // Both ends take the mean across the axis: (0, 0) to (10, 4) laid horizontally becomes (0, 2)
    // to (10, 2).
    startAcross = endAcross = (startAcross + endAcross) / 2;
    float &startAlong = horizontal ? paint.start.x : paint.start.y;
    float &endAlong = horizontal ? paint.end.x : paint.end.y;
    // A vertical line from (5, 0) to (5, 40) laid horizontally would shrink to a point, so it is
    // stretched from the left to the right edge of the box.
    if (std::fabs(startAlong - endAlong) < 1) {
        startAlong = float(horizontal ? box.left() : box.top());
        endAlong = float(horizontal ? box.right() : box.bottom());
    }
}

} // namespace

SPaint &GradientEditor::targetPaint(SStyle &style) const
{
    return paintTarget == TargetStroke ? style.stroke : style.fill;
}

void GradientEditor::startItems(const SArray<SShape *> &shapes)
{
    frame.items.clear();
    for (SShape *shape : shapes) {
        FrameItem item;
        item.copy.reset(shape->clone());
        item.editedStyle = shape->style;
        // The item owns its clone but only points to the source, which must outlive the item.
        item.source = shape;
        frame.items.push_back(std::move(item));
    }
}

void GradientEditor::refreshItems()
{
    for (FrameItem &item : frame.items) {
        item.editedStyle = item.source->style;
        item.copy->style = item.editedStyle;
        item.copy->invalidateCaches();
    }
}

void GradientEditor::commitItems(SStyle &currentStyle)
{
    for (FrameItem &item : frame.items) {
        // Sorting comes first, so that the shape, its copy and currentStyle all receive the stops
        // in the same order.
        sortStops(targetPaint(item.editedStyle));
        item.source->style = item.editedStyle;
        item.source->invalidateCaches();
        item.copy->style = item.editedStyle;
        item.copy->invalidateCaches();
        currentStyle = item.editedStyle;
    }
}

void GradientEditor::setMode(PaintKind mode, const SArray<SShape *> &shapes, SStyle &currentStyle)
{
    frame.gradientMode = mode;
    frame.selectedStop = -1;
    startItems(shapes);
    for (FrameItem &item : frame.items) {
        SPaint &paint = targetPaint(item.editedStyle);
        if (mode == PaintLinear || mode == PaintRadial)
            ensureUsableGeometry(paint, item.copy->bounds.width());
        paint.kind = mode;
    }
    commitItems(currentStyle);
    // The items are dropped only after the commit, which reaches the shapes through them.
    if (mode == PaintSolid)
        frame.items.clear();
}

void GradientEditor::drag(const SPoint &press, const SPoint &now)
{
    for (FrameItem &item : frame.items) {
        const SMatrix toLocal = inverse(item.copy->matrix);
        // Subtracting the two mapped points cancels the translation and leaves the drag in the
        // shape's own rotation and scale: 10 units on a shape scaled by 2 become 5.
        const SPoint d = transform(now, toLocal) - transform(press, toLocal);
        // The whole distance since the press is applied to the stored style; adding it to the last
        // edited style would count earlier moves again.
        item.editedStyle = item.source->style;
        SPaint &paint = targetPaint(item.editedStyle);
        switch (frame.hitPart) {
        case PartGradientStart: paint.start = paint.start + d; break;
        case PartRadialCentre:
            paint.start = paint.start + d;
            paint.end = paint.end + d;
            break;
        case PartGradientEnd:
        case PartRadialRadius: paint.end = paint.end + d; break;
        case PartRadialFocal: paint.focal = paint.focal + d; break;
        case PartLinearStop:
        case PartRadialStop:
            if (frame.selectedStop >= 0 && frame.selectedStop < paint.stops.count) {
                const SPoint v = paint.end - paint.start;
                const float len = length(v);
                if (len > 0) {
                    float &at = paint.stops[frame.selectedStop].position;
                    // The drag is projected on the line and measured in its length: on a line of
                    // 100, moving 25 along it takes a stop from 0.2 to 0.45. The stops are not
                    // sorted here, so the index stays valid during the drag.
                    at = std::clamp(at + dot(d, v) / (len * len), 0.0f, 1.0f);
                }
            }
            break;
        default: break;
        }
        item.copy->style = item.editedStyle;
        item.copy->invalidateCaches();
    }
}

void GradientEditor::commitDrag(SStyle &currentStyle)
{
    // The dragged stop stays selected once the stops are sorted again.
    SColorStop dragged;
    const bool stopDragged = !frame.items.empty() && frame.selectedStop >= 0
        && frame.selectedStop < targetPaint(frame.items.front().editedStyle).stops.count;
    // Copied before the commit, because sorting can put another stop at this index.
    if (stopDragged)
        dragged = targetPaint(frame.items.front().editedStyle).stops[frame.selectedStop];
    commitItems(currentStyle);
    if (stopDragged) {
        const SArray<SColorStop> &stops = targetPaint(frame.items.front().editedStyle).stops;
        for (int i = 0; i < stops.count; ++i) {
            if (stops[i].position == dragged.position && stops[i].color == dragged.color)
                frame.selectedStop = i;
        }
    }
}

void GradientEditor::edit(int command, const SPoint &at, SStyle &currentStyle)
{
    for (FrameItem &item : frame.items) {
        SPaint &paint = targetPaint(item.editedStyle);
        switch (command) {
        case CmdAddColorItem:
            insertStop(paint, std::clamp(lineParameter(paint, transform(at, inverse(item.copy->matrix))), 0.0f, 1.0f));
            break;
        case CmdDeleteColorItem:
            // The count test keeps the last stop from being removed. Each item checks the index
            // for itself, as the shapes can have different numbers of stops.
            if (paint.stops.count >= 2 && frame.selectedStop >= 0 && frame.selectedStop < paint.stops.count)
                paint.stops.removeAt(frame.selectedStop);
            break;
        case CmdInvertGradient: std::swap(paint.start, paint.end); break;
        case CmdGradientHorizontal:
        case CmdGradientVertical: layAlong(paint, command == CmdGradientHorizontal, item.source->bounds); break;
        default: break;
        }
    }
    // Reset only after the loop, since each item needs the index for its own removal.
    if (command == CmdDeleteColorItem) {
        frame.hitPart = PartNothing;
        frame.selectedStop = -1;
    }
    commitItems(currentStyle);
}

// Only the edited style changes here; the shape and the style of its copy take the colour when
// commitItems runs.
void GradientEditor::setStopColor(const SShape *shape, const QColor &color)
{
    for (FrameItem &item : frame.items) {
        SPaint &paint = targetPaint(item.editedStyle);
        if (item.source == shape && frame.selectedStop >= 0 && frame.selectedStop < paint.stops.count)
            paint.stops[frame.selectedStop].color = color;
    }
}

void GradientEditor::layoutHandles(const QTransform &view)
{
    frame.gradientHandles.clear();
    if (frame.gradientMode == 0 || frame.items.empty())
        return;
    const FrameItem &item = frame.items.front();
    const SPaint &paint = paintTarget == TargetStroke ? item.editedStyle.stroke : item.editedStyle.fill;
    // Qt applies the left matrix first: local to document, then document to widget.
    const QTransform toWidget = toQt(item.copy->matrix) * view;
    auto at = [&toWidget](const SPoint &p) { return toWidget.map(toQPointF(p)); };
    const bool radial = frame.gradientMode == PaintRadial;
    frame.gradientHandles.append({at(paint.start), radial ? PartRadialCentre : PartGradientStart, -1});
    frame.gradientHandles.append({at(paint.end), radial ? PartRadialRadius : PartGradientEnd, -1});
    if (radial)
        frame.gradientHandles.append({at(paint.focal), PartRadialFocal, -1});
    // The stops sit beside the line, so the ones at its ends do not hide
    // under the start and end handles.
    const QPointF along = at(paint.end) - at(paint.start);
    const double alongLength = std::hypot(along.x(), along.y());
    // A quarter turn of the line at unit length: (3, 4) gives (-0.8, 0.6). When both ends fall on
    // one point, a fixed direction avoids dividing by zero.
    const QPointF aside = alongLength > 0 ? QPointF(-along.y(), along.x()) / alongLength : QPointF(0, 1);
    for (int i = 0; i < paint.stops.count; ++i) {
        const SPoint p = paint.start + (paint.end - paint.start) * paint.stops[i].position;
        frame.gradientHandles.append({at(p) + aside * (1.5 * frame.tolerance), radial ? PartRadialStop : PartLinearStop, i});
    }
}

// Edits from the tool panel, the colour picker and the info panel: each
// changes the current style (what new shapes get) and the selected shapes,
// in one undo step.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"

namespace {

// Shadows are rendered at once, so a style edit shows them right away.
void rebuildShape(SShape *shape)
{
    shape->invalidateCaches();
    if (shape->style.shadowEnabled)
        shape->renderShadow();
}

} // namespace

// Runs the edit once, on currentStyle, and then has each selected shape take its style from there;
// the edit itself never sees a shape. Without a selection only the style for new shapes changes
// and nothing is recorded.
template <typename Edit>
void CanvasController::editStyle(Edit &&edit, bool refreshItems)
{
    edit(currentStyle);
    if (current && !selected.isEmpty()) {
        record(RecordShapes);
        for (SShape *shape : selected.shapes()) {
            shape->takeStyle(currentStyle);
            rebuildShape(shape);
        }
        // Callers that change the stroke's look ask for this; setPaintEnabled passes false because
        // it rebuilds the frame itself.
        if (refreshItems)
            gradients.refreshItems();
    }
    redraw();
}

void CanvasController::setPaintEnabled(ColorTarget which, bool on)
{
    // The target moves to the paint being switched, so the colour edits that follow apply to it.
    gradients.setTarget(which);
    editStyle([which, on](SStyle &s) { (which == TargetStroke ? s.stroke : s.fill).enabled = on; }, false);
    frame.reset();
    rebuildFrame();
    refreshPanels();
}

void CanvasController::setStrokeEnabled(bool on)
{
    setPaintEnabled(TargetStroke, on);
}

void CanvasController::setFillEnabled(bool on)
{
    setPaintEnabled(TargetFill, on);
}

void CanvasController::setStrokeWidth(double width)
{
    editStyle([width](SStyle &s) { s.strokeWidth = float(width); }, true);
}

void CanvasController::applyStrokeStylePreset(int preset)
{
    if (preset < 0)
        return;
    editStyle([preset](SStyle &s) { applyStrokeStyle(s, preset); }, true);
}

void CanvasController::setShadowEnabled(bool on)
{
    editStyle([on](SStyle &s) { s.shadowEnabled = on; }, false);
}

// The radius is kept for new shapes even when no shape is changed here. A selected shape follows
// only while it is marked as a rounded rectangle, a mark that editing its points removes.
void CanvasController::setRoundedRectRadius(double radius)
{
    shapeOptions.roundedRadius = float(radius);
    if (!current || activeTool != ToolSelect || selected.count() != 1)
        return;
    SShape *shape = selected.first();
    if (shape->basicType != BasicRoundedRect)
        return;
    record(RecordShapes);
    QPainterPath path;
    // The outline is built afresh from the bounds, so the new radius replaces the old corners and
    // is not added to them.
    path.addRoundedRect(shape->bounds, radius, radius);
    shape->nodes = fromPainterPath(path);
    shape->roundedRectRadius = float(radius);
    shape->recentre();
    rebuildFrame();
    redraw();
}

void CanvasController::setPaintKind(ColorTarget which, PanelPaint choice)
{
    // Turning a paint off is no paint kind, so it is dealt with before the cast below and leaves
    // the kind as it was.
    if (choice == PanelNoPaint) {
        setPaintEnabled(which, false);
        return;
    }
    // The value is cast as it stands, so PanelPaint and PaintKind must number their common kinds
    // alike.
    const PaintKind kind = PaintKind(choice);
    gradients.setTarget(which);
    SPaint &paint = gradients.targetPaint(currentStyle);
    paint.enabled = true;
    paint.kind = kind;
    refreshPanels();
    if (!current || selected.isEmpty()) {
        redraw();
        return;
    }
    record(RecordShapes);
    for (SShape *shape : selected.shapes()) {
        // Only these two fields are written, so each shape keeps the rest of its own paint. The
        // first shape then takes its style from currentStyle after the loop.
        SPaint &own = gradients.targetPaint(shape->style);
        own.enabled = true;
        own.kind = kind;
        shape->invalidateCaches();
    }
    selected.first()->takeStyle(currentStyle);
    rebuildShape(selected.first());
    // The gradient editor is opened for a single shape, the same condition gradientCommand sets
    // for its mode commands.
    if (selected.count() == 1) {
        frame.reset();
        rebuildFrame();
        gradients.setMode(kind, selected.shapes(), currentStyle);
    }
    refreshPanels();
    redraw();
}

void CanvasController::setStrokePaintKind(PanelPaint kind)
{
    setPaintKind(TargetStroke, kind);
}

void CanvasController::setFillPaintKind(PanelPaint kind)
{
    setPaintKind(TargetFill, kind);
}

// Does not go through editStyle: the three values are written into each shape's own style, so
// shapes that differ in paint or stroke keep their differences.
void CanvasController::setShadowParameters(float blur, float dx, float dy)
{
    auto apply = [blur, dx, dy](SStyle &s) {
        s.shadowBlur = blur;
        s.shadowOffsetX = dx;
        s.shadowOffsetY = dy;
    };
    apply(currentStyle);
    if (current && !selected.isEmpty()) {
        record(RecordShapes);
        for (SShape *shape : selected.shapes()) {
            apply(shape->style);
            rebuildShape(shape);
        }
    }
    redraw();
}

void CanvasController::setText(const QString &text)
{
    SShape *first = selected.first();
    if (!current || !first || first->type != ShapeText)
        return;
    record(RecordShapes);
    first->text = text;
    // The layout comes before the frame is rebuilt, so the frame is made from the new text.
    first->layoutText();
    rebuildFrame();
    redraw();
}

void CanvasController::setFont(const QFont &font)
{
    currentStyle.fontFamily = font.family();
    currentStyle.fontWeight = fileFontWeight(font.weight());
    if (!current || selected.isEmpty())
        return;
    record(RecordShapes);
    for (SShape *shape : selected.shapes()) {
        // Other shapes in a mixed selection keep their style; only texts have a layout to redo.
        if (shape->type != ShapeText)
            continue;
        shape->style.fontFamily = currentStyle.fontFamily;
        shape->style.fontWeight = currentStyle.fontWeight;
        shape->layoutText();
    }
    rebuildFrame();
    redraw();
}

// With nothing selected the colour goes to the current style, if its paint is solid. Otherwise
// each shape takes it in one of three ways: on the selected nodes of a mesh, on a gradient stop,
// or as its solid paint.
void CanvasController::setColor(const QColor &color)
{
    if (!current || selected.isEmpty()) {
        SPaint &paint = gradients.targetPaint(currentStyle);
        if (paint.kind == PaintSolid)
            paint.setColor(color);
        redraw();
        return;
    }
    record(RecordShapes);
    // The frame's mode decides for the whole selection, whatever kind of paint each shape has.
    const bool editingGradient = frame.gradientMode == PaintLinear || frame.gradientMode == PaintRadial;
    for (SShape *shape : selected.shapes()) {
        if (shape->type == ShapeMesh) {
            colourSelectedMeshNodes(shape, color);
            continue;
        }
        if (editingGradient) {
            gradients.setStopColor(shape, color);
        } else {
            SPaint &paint = gradients.targetPaint(shape->style);
            // A paint that is switched off or is a gradient keeps its colour.
            if (paint.enabled && paint.kind == PaintSolid)
                paint.setColor(color);
            shape->invalidateCaches();
            // The last shape to get here sets the style for new shapes; meshes never do, as they
            // leave the loop earlier.
            currentStyle = shape->style;
        }
    }
    // Stops are set shape by shape but committed once, after the loop.
    if (editingGradient)
        gradients.commitItems(currentStyle);
    redraw();
}

void CanvasController::setColorTarget(ColorTarget which)
{
    gradients.setTarget(which);
    refreshPanels();
}

// With the direct select tool the info moves points, and with the select tool it changes the
// frame. For points only field 0 (x) and field 1 (y) count: with field 1 and y = 40, every
// selected point goes to y = 40. Any other field returns before anything is recorded.
void CanvasController::applyGeometryInfo(const GeometryInfo &info)
{
    if (!current)
        return;
    if (activeTool == ToolDirectSelect) {
        if (pointSelection.empty() || (info.changedField != 0 && info.changedField != 1))
            return;
        record(RecordShapes);
        movePointsOnto(info.changedField, info.changedField == 0 ? info.x : info.y, coupling);
    } else if (activeTool == ToolSelect && !selected.isEmpty()) {
        record(RecordShapes);
        // The order matters: the frame takes the numbers, the shapes follow the frame, and only
        // then is the change committed.
        applyFrameInfo(frame, info);
        applyFrameChange();
        frame.commit();
        // The id describes one shape, so a larger selection leaves the flags alone.
        if (selected.count() == 1)
            selected.first()->flag = info.id;
    }
    redraw();
}

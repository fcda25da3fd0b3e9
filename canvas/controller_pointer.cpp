// Pointer input in widget pixels: the left button goes to the active tool,
// the right button pans, the wheel zooms.
#include "canvas/controller.h"

#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"

SPoint CanvasController::toDocument(const QPointF &widgetPoint) const
{
    bool invertible = false;
    const QTransform toDoc = viewTransform().inverted(&invertible);
    if (!invertible)
        writeDiagnostic("invert error\n");
    const QPointF p = toDoc.map(widgetPoint);
    return {float(p.x()), float(p.y()), 0, 0};
}

float CanvasController::viewScale() const
{
    return current ? current->zoom : 1;
}

void CanvasController::leftPress(const QPointF &pos)
{
    if (!current)
        return;
    if (spaceHeld) {
        beginPan(pos);
        return;
    }
    leftDown = true;
    leftDragged = false;
    pressPoint = currentPoint = pos;
    dragMode = DragNone;
    guides.clearShown();
    switch (activeTool) {
    case ToolSelect: selectPress(pos); break;
    case ToolDirectSelect: directPress(pos); break;
    case ToolPen: penPress(pos); break;
    case ToolPencil:
        pencilRaw.clear();
        pencilFitted.clear();
        break;
    default: break;
    }
    redraw();
}

void CanvasController::move(const QPointF &pos)
{
    if (!current)
        return;
    currentPoint = pos;
    if (rightDown || panning) {
        const QPointF delta = pos - rightLast;
        rightLast = pos;
        if (!delta.isNull()) {
            rightDragged = true;
            panBy(delta.x(), delta.y());
        }
        return;
    }
    if (leftDown && pos != pressPoint)
        leftDragged = true;
    switch (activeTool) {
    case ToolSelect:
        if (leftDown)
            selectMove(pos);
        else if (frame.gradientMode == 0)
            hoverCursor(pos);
        break;
    case ToolDirectSelect:
        if (leftDown)
            directMove(pos);
        break;
    case ToolPen: penMove(pos); break;
    case ToolPencil:
        if (leftDown)
            pencilMove(pos);
        break;
    default:
        if (leftDown)
            updateRubberBand(pos);
        break;
    }
    if (leftDown || activeTool == ToolPen)
        redraw();
}

void CanvasController::leftRelease(const QPointF &pos, bool fromMenu)
{
    if (panning) {
        endPan();
        return;
    }
    if (!current || !leftDown)
        return;
    currentPoint = pos;
    leftDown = false;
    switch (activeTool) {
    case ToolSelect: selectRelease(pos); break;
    case ToolDirectSelect: directRelease(pos, fromMenu); break;
    case ToolPen: break;
    case ToolPencil: pencilRelease(); break;
    default: drawingRelease(pos); break;
    }
    rubberBand = rubberBandDocument = QRectF(0, 0, -1, -1);
    pressedShape = nullptr;
    redraw();
}

void CanvasController::leftDoubleClick(const QPointF &pos)
{
    if (!current)
        return;
    if (activeTool == ToolPen) {
        // The first click of the double click placed the last anchor.
        penFinish(CmdPenDone);
        redraw();
        return;
    }
    if (activeTool != ToolSelect && activeTool != ToolDirectSelect) {
        setTool(ToolSelect);
        leftPress(pos);
        leftRelease(pos);
        return;
    }
    pressedShape = current->shapeAt(toQPointF(toDocument(pos)), false);
    if (!pressedShape)
        return;
    if (pressedShape->type == ShapeText) {
        panels->showTextPanel();
        panels->setText(pressedShape->text);
    } else if (selected.contains(pressedShape)) {
        setTool(activeTool == ToolSelect ? ToolDirectSelect : ToolSelect);
        leftPress(pos);
        leftRelease(pos);
        rebuildFrame();
        if (renderer)
            renderer->setCursorShape(Qt::ArrowCursor);
    }
}

void CanvasController::rightPress(const QPointF &pos)
{
    if (!current)
        return;
    rightDown = true;
    rightDragged = false;
    rightLast = menuPoint = currentPoint = pos;
}

bool CanvasController::rightRelease(const QPointF &)
{
    if (!current)
        return false;
    rightDown = false;
    return !rightDragged;
}

void CanvasController::beginPan(const QPointF &pos)
{
    if (!current)
        return;
    panning = true;
    rightLast = currentPoint = pos;
    if (renderer)
        renderer->setCursorShape(Qt::ClosedHandCursor);
}

void CanvasController::endPan()
{
    panning = false;
    if (renderer)
        renderer->setCursorShape(toolCursor());
}

void CanvasController::wheel(const QPointF &pos, int delta)
{
    zoomAt(pos, float(delta));
}

// Pointer input in widget pixels: the left button goes to the active tool,
// the right button pans, the wheel zooms.
#include "canvas/controller.h"

#include "canvas/tools/canvastool.h"
#include "geometry/diagnostic.h"

// Widget events become tool calls, pans or zooms here, and positions reach document space through
// the inverse view transform. A left press with space held starts a pan, which then takes the
// moves and the release, so the tool sees none of them. Both kinds of pan share rightLast as their
// last position. The pointer state is updated before the tool's press, move and release, so the
// tool finds it current.
SPoint CanvasController::toDocument(const QPointF &widgetPoint) const
{
    bool invertible = false;
    const QTransform toDoc = viewTransform().inverted(&invertible);
    if (!invertible)
        writeDiagnostic("invert error\n");
    // QTransform gives the identity when it cannot invert, so after the diagnostic the widget
    // point is returned unchanged.
    const QPointF p = toDoc.map(widgetPoint);
    return {float(p.x()), float(p.y()), 0, 0};
}

float CanvasController::viewScale() const
{
    return current ? current->zoom : 1;
}

CanvasTool &CanvasController::activeToolObject() const
{
    return *tools[size_t(activeTool)];
}

void CanvasController::leftPress(const QPointF &pos)
{
    if (!current)
        return;
    if (spaceHeld) {
        beginPan(pos);
        return;
    }
    pointer.leftDown = true;
    pointer.leftDragged = false;
    pointer.pressPoint = pointer.currentPoint = pos;
    guides.clearShown();
    activeToolObject().press(pos);
    redraw();
}

void CanvasController::move(const QPointF &pos)
{
    if (!current)
        return;
    pointer.currentPoint = pos;
    if (rightDown || panning) {
        // Measured from the last move and not from the press, so each step pans only by what is
        // new.
        const QPointF delta = pos - rightLast;
        rightLast = pos;
        // A move event without distance does not count as a drag, so the right press can still end
        // as a click.
        if (!delta.isNull()) {
            rightDragged = true;
            panBy(delta.x(), delta.y());
        }
        return;
    }
    // Never unset before the next press: a drag that returns to its starting point is still a
    // drag.
    if (pointer.leftDown && pos != pointer.pressPoint)
        pointer.leftDragged = true;
    CanvasTool &tool = activeToolObject();
    tool.move(pos);
    if (pointer.leftDown || tool.followsPointer())
        redraw();
}

void CanvasController::leftRelease(const QPointF &pos, bool fromMenu)
{
    // Tested first because the press that began the pan never set leftDown, and the tool got no
    // press to match this release.
    if (panning) {
        endPan();
        return;
    }
    if (!current || !pointer.leftDown)
        return;
    pointer.currentPoint = pos;
    pointer.leftDown = false;
    activeToolObject().release(pos, fromMenu);
    redraw();
}

void CanvasController::leftDoubleClick(const QPointF &pos)
{
    if (current)
        activeToolObject().doubleClick(pos);
}

void CanvasController::rightPress(const QPointF &pos)
{
    if (!current)
        return;
    rightDown = true;
    rightDragged = false;
    // menuPoint stays here after the pointer moves on, so a command chosen from the menu acts
    // where the button went down.
    rightLast = menuPoint = pointer.currentPoint = pos;
}

// True means the right button was pressed and released without panning, that is, a click.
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
    rightLast = pointer.currentPoint = pos;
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

// Pointer input in widget pixels: the right button pans, the wheel zooms.
#include "canvas/controller.h"

void CanvasController::leftPress(const QPointF &) {}

void CanvasController::leftRelease(const QPointF &, bool) {}

void CanvasController::leftDoubleClick(const QPointF &) {}

void CanvasController::move(const QPointF &pos)
{
    if (!current || !rightDown)
        return;
    const QPointF delta = pos - rightLast;
    rightLast = pos;
    if (delta.isNull())
        return;
    rightDragged = true;
    panBy(delta.x(), delta.y());
}

void CanvasController::rightPress(const QPointF &pos)
{
    if (!current)
        return;
    rightDown = true;
    rightDragged = false;
    rightLast = pos;
}

bool CanvasController::rightRelease(const QPointF &)
{
    if (!current)
        return false;
    rightDown = false;
    return !rightDragged;
}

void CanvasController::wheel(const QPointF &pos, int delta)
{
    zoomAt(pos, float(delta));
}

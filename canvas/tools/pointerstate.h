#pragma once

#include <QPointF>

// The pointer as every tool sees it: positions in widget pixels, the keys
// held with the last event (Shift, Ctrl and Alt change what a drag does).
struct PointerState {
    Qt::KeyboardModifiers modifiers;
    bool leftDown = false;
    bool leftDragged = false;
    bool menuClick = false;       // the click a context menu simulates: picks strokes too
    bool contextMenuOpen = false; // a context menu of the canvas is showing
    QPointF pressPoint;
    QPointF currentPoint;

    bool shiftAlone() const { return modifiers == Qt::ShiftModifier; }
    bool extendsSelection() const { return modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier; }
    bool altAlone() const { return modifiers == Qt::AltModifier; }
};

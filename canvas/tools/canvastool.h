#pragma once

#include "canvas/tools/toolcontext.h"

#include <QPointF>

class QPainter;
class QTransform;

// A tool of the canvas: what the left button, the pointer and the overlay
// do while it is the active tool. The controller forwards pointer events in
// widget pixels after updating the pointer state the tool reads from its
// context; it repaints after a press, a release and a move with the button
// down. A tool keeps its own state between events.
class CanvasTool {
public:
    explicit CanvasTool(const ToolContext &context) : ctx(context) {}
    virtual ~CanvasTool() = default;
    CanvasTool(const CanvasTool &) = delete;
    CanvasTool &operator=(const CanvasTool &) = delete;

    virtual void press(const QPointF &pos) = 0;
    // The pointer moved, with or without the left button down.
    virtual void move(const QPointF &pos) = 0;
    // fromMenu: the click a context menu simulates.
    virtual void release(const QPointF &pos, bool fromMenu) = 0;
    // The click of a double click came first; the default goes back to
    // the select tool and clicks there.
    virtual void doubleClick(const QPointF &pos);
    // Draws the tool's marks over the document.
    virtual void paintOverlay(QPainter &painter, const QTransform &view) = 0;
    // The tool is left: what it has half drawn is kept, or dropped where a
    // half-drawn thing cannot be kept.
    virtual void finish() { cancel(); }
    // The document changed under the tool: what it has half drawn is dropped.
    virtual void cancel() = 0;
    // The canvas's cursor while the tool is active.
    virtual Qt::CursorShape cursor() const;
    // Whether a move without the button changes the overlay.
    virtual bool followsPointer() const { return false; }

protected:
    const ToolContext ctx;
};

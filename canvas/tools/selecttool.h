#pragma once

#include "canvas/tools/canvastool.h"
#include "canvas/tools/rubberband.h"
#include "model/marqueeindex.h"

class SShape;

// The select tool: picks shapes by click and marquee, drags the selection
// or the handles of its transform frame (with smart guides), and the
// handles of the gradient being edited.
class SelectTool : public CanvasTool {
public:
    using CanvasTool::CanvasTool;

    void press(const QPointF &pos) override;
    void move(const QPointF &pos) override;
    void release(const QPointF &pos, bool fromMenu) override;
    void doubleClick(const QPointF &pos) override;
    void paintOverlay(QPainter &painter, const QTransform &view) override;
    void cancel() override;

private:
    // What a left-button drag is doing.
    enum class Drag {
        None,      // nothing, or a marquee
        Shape,     // moving the shape just clicked
        Selection, // moving the selection
        Frame,     // a handle of the frame or of the gradient
    };

    void dragFrame(const QPointF &pos);
    void hoverCursor(const QPointF &pos);
    void paintSelection(QPainter &painter, const QTransform &view);
    void paintFrameHandles(QPainter &painter, const QTransform &view);
    void paintGradientHandles(QPainter &painter);

    Drag drag = Drag::None;
    SShape *pressedShape = nullptr;
    RubberBand marquee;
    MarqueeIndex marqueeShapes; // what the marquee may take, while it is dragged
};

// A double click with a selection tool: on a text it opens the text panel,
// on a selected shape it switches to the other selection tool.
void doubleClickShape(const ToolContext &ctx, const QPointF &pos, ToolId other);

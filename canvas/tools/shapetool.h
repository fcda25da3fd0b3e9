#pragma once

#include "canvas/tools/canvastool.h"
#include "canvas/tools/rubberband.h"

#include <functional>

class SLayer;

// A drag of a rubber-band tool as its shape builder sees it.
struct ShapeDrag {
    RubberBand band;
    SPoint press;         // document coordinates
    SPoint current;       // the pointer now, document coordinates
    QPointF pressWidget;  // widget pixels
    QPointF currentWidget;
    QTransform view;
    float viewScale = 1;
    ShapeOptions options;
};

// What a rubber-band tool makes: the shape for a drag, and how the drag
// shows it until the release.
struct ShapeBuilder {
    std::function<SShape *(SLayer &layer, const ShapeDrag &drag)> build;
    std::function<void(QPainter &painter, const ShapeDrag &drag)> preview;
    bool needsArea = true; // false for a shape that may be flat (a line)
    Qt::CursorShape cursor = Qt::CrossCursor;
};

// The builders of the rubber-band tools: rectangle, rounded rectangle,
// ellipse, polygon, line, star and the box of a text.
ShapeBuilder shapeBuilder(ToolId tool);

// A tool that drags out a box (snapped to the grid when snapping is on, a
// square with Shift) and makes a shape of it with the current style; a
// click or a drag too small to see makes nothing.
class ShapeTool : public CanvasTool {
public:
    ShapeTool(const ToolContext &context, ShapeBuilder builder);

    void press(const QPointF &) override {}
    void move(const QPointF &pos) override;
    void release(const QPointF &pos, bool fromMenu) override;
    void paintOverlay(QPainter &painter, const QTransform &view) override;
    void cancel() override { band.clear(); }
    Qt::CursorShape cursor() const override { return builder.cursor; }

protected:
    // The shape of the drag ending at pos, on the current layer, or null.
    SShape *addShape(const QPointF &pos);

private:
    ShapeDrag dragTo(const QPointF &pos) const;

    ShapeBuilder builder;
    RubberBand band;
};

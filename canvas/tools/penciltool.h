#pragma once

#include "canvas/tools/canvastool.h"
#include "geometry/nodelist.h"

// The pencil tool: a freehand stroke, smoothed as it is drawn; a stroke
// that ends near its start is closed.
class PencilTool : public CanvasTool {
public:
    using CanvasTool::CanvasTool;

    void press(const QPointF &) override { cancel(); }
    void move(const QPointF &pos) override;
    void release(const QPointF &pos, bool fromMenu) override;
    void paintOverlay(QPainter &painter, const QTransform &view) override;
    void cancel() override;

private:
    void refit();

    NodeList raw;    // the pointer's positions
    NodeList fitted; // the smoothed stroke, as it will be kept
};

#pragma once

#include "canvas/tools/canvastool.h"
#include "canvas/tools/rubberband.h"
#include "model/marqueeindex.h"
#include "geometry/pathnode.h"

// The direct-select tool: picks and marquee-selects the anchors and
// handles of the selected shapes (or shapes, while none is selected) and
// drags the selected points, showing the drag on the markers until release.
class DirectSelectTool : public CanvasTool {
public:
    using CanvasTool::CanvasTool;

    void press(const QPointF &pos) override;
    void move(const QPointF &pos) override;
    void release(const QPointF &pos, bool fromMenu) override;
    void doubleClick(const QPointF &pos) override;
    void paintOverlay(QPainter &painter, const QTransform &view) override;
    void cancel() override;

private:
    void selectPoint(const SPathNode &point);
    // How far the drag has taken the selected points, after smart guides
    // and grid snapping.
    SPoint pointDrag(const QPointF &pos);
    void marqueeSelect(const QPointF &pos);

    bool draggingPoints = false; // the press grabbed a point
    SPathNode grabbedPoint;
    SPoint pointOffset; // the live offset of a point drag, for the preview
    RubberBand marquee;
    MarqueeIndex marqueeShapes; // what the marquee may take, while it is dragged
};

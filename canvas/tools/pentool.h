#pragma once

#include "canvas/commands.h"
#include "canvas/tools/canvastool.h"
#include "geometry/nodelist.h"

// The pen tool: a Bezier path built click by click. The list under
// construction is a move, then (control, control, end) groups; the last
// group is the rubber segment that follows the pointer.
class PenTool : public CanvasTool {
public:
    using CanvasTool::CanvasTool;

    void press(const QPointF &pos) override;
    void move(const QPointF &pos) override;
    void release(const QPointF &, bool) override {}
    void doubleClick(const QPointF &pos) override;
    void paintOverlay(QPainter &painter, const QTransform &view) override;
    // A path being drawn is kept as far as it was drawn.
    void finish() override { finishPath(CmdPenDone); }
    void cancel() override { nodes.clear(); }
    bool followsPointer() const override { return true; }

    const NodeList &path() const { return nodes; }
    // Done, Close, Close Smoothly or Cancel: the path becomes a shape
    // (unless cancelled or without a segment) and a new one can start.
    void finishPath(int command);

private:
    void addShape();

    NodeList nodes;
};

#pragma once

#include "canvas/controller.h"
#include "mixedshapes.h"

// A canvas that is never shown.
class FixedRender : public SRender {
public:
    void redraw() override {}
    QRect widgetRect() const override { return QRect(0, 0, 1400, 900); }
    void setCursorShape(Qt::CursorShape) override {}
};

// A controller on a 1400 x 900 canvas showing a 1200 x 800 page of mixed
// shapes at zoom 1.
struct Scene {
    FixedRender render;
    CanvasController controller{&render, nullptr};
    SDocument *doc = controller.newDocument(1200, 800);

    explicit Scene(int shapes) { addMixedShapes(*doc, shapes); }
    QPointF widget(double x, double y) const { return controller.viewTransform().map(QPointF(x, y)); }

    // Selects the whole layer, or clicks the topmost shape.
    void select(bool all)
    {
        if (all) {
            controller.execute(CmdSelectAll);
            return;
        }
        const QPointF top = controller.viewTransform().map(doc->currentLayer->shapes.last()->outline().boundingRect().center());
        controller.leftPress(top);
        controller.leftRelease(top);
    }
};

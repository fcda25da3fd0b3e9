/*
 * Forwards each call to the controller, which is held by reference and must outlive the context;
 * the context keeps no state of its own. Accessors that return a reference give the controller's
 * live object, so a tool that changes the selection or the frame through them changes the editor
 * directly.
 */
#include "canvas/tools/toolcontext.h"

#include "canvas/controller.h"

// The pointer is followed on each call, so there must be a current document, and the result
// changes when the controller switches to another.
SDocument &ToolContext::document() const { return *c.current; }
const PointerState &ToolContext::pointer() const { return c.pointer; }
ShapeSelection &ToolContext::selection() const { return c.selected; }
PointSelection &ToolContext::points() const { return c.pointSelection; }
TransformFrame &ToolContext::frame() const { return c.frame; }
GradientEditor &ToolContext::gradients() const { return c.gradients; }
SmartGuides &ToolContext::guides() const { return c.guides; }
SStyle &ToolContext::currentStyle() const { return c.currentStyle; }
const ShapeOptions &ToolContext::shapeOptions() const { return c.shapeOptions; }
// The panels pointer must be set as well; NullUITool can serve a controller without a window.
SUITool &ToolContext::panels() const { return *c.panels; }
bool ToolContext::coupling() const { return c.coupling; }

QTransform ToolContext::view() const { return c.viewTransform(); }
float ToolContext::viewScale() const { return c.viewScale(); }
SPoint ToolContext::toDocument(const QPointF &widgetPoint) const { return c.toDocument(widgetPoint); }

void ToolContext::setCursor(Qt::CursorShape shape) const
{
    // The renderer may be absent, and the cursor request is then dropped.
    if (c.renderer)
        c.renderer->setCursorShape(shape);
}

void ToolContext::redraw() const { c.redraw(); }
void ToolContext::setTool(ToolId id) const { c.setTool(id); }

void ToolContext::click(const QPointF &pos) const
{
    // Press and release get the same point, so the active tool sees a drag of zero length.
    c.leftPress(pos);
    c.leftRelease(pos);
}

void ToolContext::clearSelection() const { c.clearSelection(); }
void ToolContext::selectWithGroup(SShape *shape) const { c.selectWithGroup(shape); }
void ToolContext::selectShapes(const SArray<SShape *> &shapes) const { c.selectShapes(shapes); }
void ToolContext::rebuildFrame() const { c.rebuildFrame(); }
void ToolContext::applyFrameChange() const { c.applyFrameChange(); }
void ToolContext::refreshPanels() const { c.refreshPanels(); }
void ToolContext::collectGuides() const { c.collectGuides(); }
bool ToolContext::guidesActive() const { return c.guidesActive(); }
SPoint ToolContext::runGuides(const SPoint &press, const SPoint &now) const { return c.runGuides(press, now); }

void ToolContext::record(int what) const { c.record(what); }
void ToolContext::moveSelectedPoints(const SPoint &d, bool coupled) const { c.moveSelectedPoints(d, coupled); }
SArray<SPoint> ToolContext::selectedPointsOf(const SShape *shape) const { return c.selectedPointsOf(shape); }
void ToolContext::finishNewShape(SShape *shape) const { c.finishNewShape(shape); }

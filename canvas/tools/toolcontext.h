#pragma once

#include "canvas/selection.h"
#include "canvas/tools.h"
#include "geometry/array.h"
#include "geometry/nodelist.h"

#include <QTransform>

class CanvasController;
class GradientEditor;
class SDocument;
class SShape;
class SUITool;
struct GeometryInfo;
struct PointerState;
struct SmartGuides;
struct SStyle;
struct TransformFrame;

// What an undo step records; combined with |.
enum RecordWhat { RecordShapes = 1, RecordLayers = 2, RecordDocument = 4 };

// What the drawing tools set in the tool panel for the shapes they make.
struct ShapeOptions {
    float roundedRadius = 12;
    int polygonSides = 6;
    int starPoints = 5;
};

// What a tool may see and do of the editor: the current document and its
// view, the pointer, the selection with its frame, guides and gradient
// editor, and the few edits the tools share with the commands. Tools reach
// the controller only through this.
class ToolContext {
public:
    explicit ToolContext(CanvasController &controller) : c(controller) {}

    SDocument &document() const;
    const PointerState &pointer() const;
    ShapeSelection &selection() const;
    PointSelection &points() const;
    TransformFrame &frame() const;
    GradientEditor &gradients() const;
    SmartGuides &guides() const;
    SStyle &currentStyle() const;
    const ShapeOptions &shapeOptions() const;
    SUITool &panels() const;
    // Whether a dragged anchor takes its handles along.
    bool coupling() const;

    QTransform view() const;
    float viewScale() const;
    SPoint toDocument(const QPointF &widgetPoint) const;
    void setCursor(Qt::CursorShape shape) const;
    void redraw() const;
    void setTool(ToolId id) const;
    // A press and release at a widget point, as the active tool takes them.
    void click(const QPointF &pos) const;

    void clearSelection() const;
    // Selects the shape and, with the select tool's view of groups, every
    // member of its group.
    void selectWithGroup(SShape *shape) const;
    void selectShapes(const SArray<SShape *> &shapes) const;
    void rebuildFrame() const;
    // Multiplies every unlocked selected shape by the frame's change.
    void applyFrameChange() const;
    void refreshPanels() const;
    void collectGuides() const;
    bool guidesActive() const;
    SPoint runGuides(const SPoint &press, const SPoint &now) const;

    // One undo step for what is about to change, once the change is certain.
    void record(int what) const;
    // Moves the selected points of every selected shape by d.
    void moveSelectedPoints(const SPoint &d, bool coupled) const;
    SArray<SPoint> selectedPointsOf(const SShape *shape) const;
    // A new shape takes the current style and the panels show it.
    void finishNewShape(SShape *shape) const;

private:
    CanvasController &c;
};

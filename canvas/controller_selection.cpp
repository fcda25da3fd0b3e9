// The selection: what is selected, its transform frame, the smart guides
// of its drags, the undo step of a change, and how it reaches the panels.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"

// One matrix, taken from the frame, is combined with the matrix of each shape not skipped, so
// those shapes keep their places relative to each other.
void CanvasController::applyFrameChange(bool moveLocked)
{
    const SMatrix change = frameChange(frame);
    for (SShape *shape : selected.shapes()) {
        if (shape->locked && !moveLocked)
            continue;
        shape->matrix = multiply(shape->matrix, change);
        shape->invalidateCaches();
    }
}

void CanvasController::clearSelection()
{
    selected.clear();
    pointSelection.clear();
    frame.reset();
}

namespace {

// Still on its layer, not taken out by a command (the document keeps such
// shapes for undo, and their group still lists them).
bool isOnLayer(const SShape *shape)
{
    // A removed shape can keep its layer pointer and index, and another shape may since have moved
    // into that slot. The range is tested before the slot is read, and the pointer found there
    // decides.
    const SLayer *layer = shape->layer;
    return layer && shape->indexInLayer >= 0 && shape->indexInLayer < layer->shapes.count
        && layer->shapes[shape->indexInLayer] == shape;
}

} // namespace

// Adds to the selection without clearing it and leaves the frame as it was, so the caller has to
// rebuild the frame afterwards.
void CanvasController::selectWithGroup(SShape *shape)
{
    selected.add(shape);
    if (!shape->group)
        return;
    for (SShape *member : shape->group->members) {
        if (member->group == shape->group && isOnLayer(member))
            selected.add(member);
    }
}

// The list passed must not be the selection's own, which is emptied before the list is read.
// Groups are not expanded here.
void CanvasController::selectShapes(const SArray<SShape *> &shapes)
{
    selected.clear();
    for (SShape *shape : shapes)
        selected.add(shape);
    rebuildFrame();
}

// A single shape lends the frame its own bounds and matrix, so the frame turns with it, and its
// style becomes the current one. Several shapes, or axisAligned, give an upright box around the
// outlines and leave currentStyle alone.
void CanvasController::rebuildFrame(bool axisAligned)
{
    // Both values are read before the reset below. Gradient editing carries on only while exactly
    // one shape is selected.
    const PaintKind gradientMode = selected.count() == 1 ? frame.gradientMode : PaintSolid;
    const int selectedStop = frame.selectedStop;
    frame.reset();
    if (selected.isEmpty())
        return;
    if (selected.count() == 1 && !axisAligned) {
        SShape *shape = selected.first();
        frame.rect = shape->bounds;
        frame.matrix = shape->matrix;
        currentStyle = shape->style;
    } else {
        QRectF box;
        for (const SShape *shape : selected.shapes())
            box = box.isNull() ? shape->outline().boundingRect() : box.united(shape->outline().boundingRect());
        // The rect is centred on its own origin and the matrix carries the position: a box from
        // (10, 20) to (110, 60) gives a translation of (60, 40) and a rect from (-50, -20) to (50,
        // 20).
        setTranslation(frame.matrix, toPoint(box.center()));
        frame.rect = QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    }
    // A line or a point still gets a frame whose handles can be grabbed.
    if (frame.rect.width() < 1)
        frame.rect.adjust(-20, 0, 20, 0);
    if (frame.rect.height() < 1)
        frame.rect.adjust(0, -20, 0, 20);
    frame.commit();
    frame.gradientMode = gradientMode;
    frame.selectedStop = gradientMode ? selectedStop : -1;
    if (gradientMode)
        gradients.startItems(selected.shapes());
    layoutHandles(frame, viewTransform(), viewScale());
}

// Stricter than isOnLayer: the layer must also sit at its own index in the current document, so a
// shape on a removed layer fails too.
bool CanvasController::isPlaced(const SShape *shape) const
{
    const SLayer *layer = shape->layer;
    return layer && shape->indexInLayer >= 0 && shape->indexInLayer < layer->shapes.count
        && layer->shapes[shape->indexInLayer] == shape && current->layers.count > layer->index
        && layer->index >= 0 && current->layers[layer->index] == layer;
}

void CanvasController::pruneSelection()
{
    selected.filter([this](const SShape *shape) { return isPlaced(shape); });
    if (selected.isEmpty())
        pointSelection.clear();
    rebuildFrame();
}

void CanvasController::record(int what)
{
    SArray<IObj *> objects;
    if (what & RecordDocument) {
        objects.append(current);
        for (SLayer *layer : current->layers)
            objects.append(layer);
    } else if (what & RecordLayers) {
        // The set keeps a layer from being listed twice when several selected shapes share it. The
        // current layer is included even with nothing selected.
        QSet<SLayer *> layers{current->currentLayer};
        objects.append(current->currentLayer);
        for (SShape *shape : selected.shapes()) {
            if (shape->layer && !layers.contains(shape->layer)) {
                layers.insert(shape->layer);
                objects.append(shape->layer);
            }
        }
    }
    if (what & RecordShapes) {
        for (SShape *shape : selected.shapes())
            objects.append(shape);
    }
    // RecordShapes alone with nothing selected leaves the list empty, and then no undo step is
    // made.
    if (!objects.isEmpty())
        current->undoStack->record(objects);
}

bool CanvasController::guidesActive() const
{
    return smartGuidesOn && current && !current->snapToGrid;
}

void CanvasController::collectGuides()
{
    guides = SmartGuides();
    if (!guidesActive() || (activeTool != ToolSelect && activeTool != ToolDirectSelect))
        return;
    addGuideRecords(QRectF(0, 0, current->width, current->height), guides.statics);
    const bool direct = activeTool == ToolDirectSelect;
    for (const SShape *shape : current->currentLayer->shapes) {
        // Under the select tool the selected shapes are the ones that move, and they would
        // otherwise snap to their own old places. Direct select keeps them as targets.
        if (direct || !selected.contains(shape))
            addGuideRecords(shape->outline().boundingRect(), guides.statics);
    }
    GuideLists moving;
    for (const SShape *shape : selected.shapes()) {
        if (direct) {
            for (const SPathNode &node : transformNodes(shape->matrix, shape->nodes)) {
                // A node is a point, so its span on the other axis begins and ends at the same
                // value: (30, 50) gives {30, 50, 50} and {50, 30, 30}.
                guides.statics.xs.append({node.x, node.y, node.y});
                guides.statics.ys.append({node.y, node.x, node.x});
            }
        } else {
            addGuideRecords(shape->outline().boundingRect(), moving);
        }
    }
    guides.sortStatics();
    guides.setMoving(moving);
}

SPoint CanvasController::runGuides(const SPoint &press, const SPoint &now)
{
    if (!guidesActive())
        return now;
    // Dividing by the view scale keeps the reach constant on screen: 3.5 becomes 1.75 document
    // units at scale 2.
    const float tolerance = (activeTool == ToolDirectSelect ? 2.5f : 3.5f) / viewScale();
    return snapToGuides(guides, press, now, tolerance);
}

void CanvasController::refreshPanels()
{
    SShape *first = selected.first();
    const ColorTarget target = gradients.target();
    if (target == TargetFill && currentStyle.fill.kind == PaintSolid) {
        panels->setCurrentColor(currentStyle.fill.color());
    } else if (target == TargetStroke) {
        // A mesh shows the colour of the first selected junction instead of the style's stroke;
        // with no junction selected, the panel's colour is not set here.
        if (first && first->type == ShapeMesh) {
            for (const auto &[key, node] : pointSelection) {
                if (node.kind == NodeJunction) {
                    panels->setCurrentColor(QColor(int(node.r), int(node.g), int(node.b), int(node.a)));
                    break;
                }
            }
        } else if (currentStyle.stroke.kind == PaintSolid) {
            panels->setCurrentColor(currentStyle.stroke.color());
        }
    }
    panels->setColorTarget(target);
    panels->setStyle(currentStyle);
    panels->setTextFont(styleFont(currentStyle));
    if (activeTool == ToolSelect && first) {
        if (first->type == ShapeText)
            panels->setText(first->text);
        panels->setInfo(frameInfo(frame, selected.count(), selected.count() == 1 ? first->flag : QString()));
    } else if (activeTool != ToolSelect && !pointSelection.empty()) {
        GeometryInfo info;
        info.count = int(pointSelection.size());
        info.x = pointSelection.begin()->first.first;
        info.y = pointSelection.begin()->first.second;
        panels->setInfo(info);
    }
    panels->selectionChanged(QList<SShape *>(selected.shapes().begin(), selected.shapes().end()));
}

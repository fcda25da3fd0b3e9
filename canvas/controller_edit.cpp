// The edit, modify and arrange commands that work on whole shapes:
// clipboard, deleting, styles, selection, alignment, mirroring, paths,
// order, locks, groups and layers.
#include "canvas/controller.h"

#include "canvas/tools/pentool.h"

#include "geometry/pathconvert.h"
#include "model/imagestore.h"

#include <algorithm>

namespace {

// The translation sits in the fourth row of the matrix, so x and y are m[3][0] and m[3][1].
SPoint origin(const SShape *shape)
{
    return {shape->matrix.m[3][0], shape->matrix.m[3][1], 0, 0};
}

// Moves the shape by its matrix alone and leaves the nodes as they are. The caches must be dropped
// afterwards, as a direct write to the matrix does not do it.
void moveOrigin(SShape *shape, const SPoint &d)
{
    shape->matrix.m[3][0] += d.x;
    shape->matrix.m[3][1] += d.y;
    shape->invalidateCaches();
}

// The shape's outline on the canvas as nodes.
NodeList documentNodes(const SShape *shape)
{
    // shape->nodes are in the shape's own frame. Going through outline() gives document positions,
    // so nodes of differently placed shapes can be put into one list.
    return fromPainterPath(shape->outline());
}

// Enables the fill too, so the image also shows on a shape that had none. It records nothing:
// callers must have recorded the shapes before.
void fillWithPattern(SShape *shape, int imageId)
{
    shape->style.fill.enabled = true;
    shape->style.fill.kind = PaintPattern;
    shape->style.fill.patternImageId = imageId;
    shape->invalidateCaches();
}

} // namespace

void CanvasController::cutSelection()
{
    if (selected.isEmpty())
        return;
    // The copy has to come first, because deleteSelection empties the selection.
    pasteBuffer.copy(selected.shapes());
    deleteSelection();
}

void CanvasController::deleteSelection()
{
    if (selected.isEmpty())
        return;
    record(RecordLayers);
    for (SShape *shape : selected.shapes()) {
        if (shape->layer)
            shape->layer->remove(shape);
    }
    clearSelection();
}

void CanvasController::paste(bool inPlace)
{
    // An image on the clipboard wins over shapes in the paste buffer. Pasting in place skips the
    // clipboard and uses the buffer alone.
    const QImage image = inPlace ? QImage() : panels->clipboardImage();
    if (!image.isNull()) {
        // A placed image may grow the page, which undo gives back too.
        record(selected.isEmpty() ? RecordDocument : RecordLayers | RecordShapes);
        const int id = ImageStore::instance().add(image);
        // Without a selection the image becomes a shape of its own; otherwise it fills each
        // selected shape.
        if (selected.isEmpty()) {
            placeImage(id);
        } else {
            for (SShape *shape : selected.shapes())
                fillWithPattern(shape, id);
            currentStyle = selected.first()->style;
        }
        return;
    }
    // Checked before recording, so an empty buffer leaves no undo step behind.
    if (pasteBuffer.isEmpty())
        return;
    record(RecordLayers);
    clearSelection();
    // Pasting in place passes no target; otherwise the target is the pointer's position, converted
    // to document coordinates.
    const std::optional<SPoint> at = inPlace ? std::nullopt : std::optional(toDocument(pointer.currentPoint));
    for (SShape *copy : pasteBuffer.pasteInto(*current, at))
        selected.add(copy);
    rebuildFrame();
}

// The result tells whether the image could be added, not whether a shape was filled: without a
// document or a selection it is still true. The method takes a path and no command id, so it
// refreshes and redraws by itself.
bool CanvasController::fillWithImage(const QString &path)
{
    const int id = ImageStore::instance().addFile(path);
    if (id < 0)
        return false;
    if (!current || selected.isEmpty())
        return true;
    record(RecordShapes);
    for (SShape *shape : selected.shapes())
        fillWithPattern(shape, id);
    currentStyle = selected.first()->style;
    refreshPanels();
    redraw();
    return true;
}

void CanvasController::pasteStyle()
{
    if (selected.isEmpty())
        return;
    record(RecordShapes);
    for (SShape *shape : selected.shapes())
        shape->takeStyle(pasteBuffer.style());
    rebuildFrame();
}

void CanvasController::selectAll()
{
    // Direct selection takes the points of the shapes already selected and adds no shapes. Points
    // are keyed by position, so points that coincide share one entry and the last one stays.
    if (activeTool == ToolDirectSelect) {
        for (const SShape *shape : selected.shapes()) {
            for (const SPathNode &node : documentPoints(shape))
                pointSelection[pointKey(position(node))] = node;
        }
        return;
    }
    clearSelection();
    // The rectangle starts at -1e10 and is 2e10 wide and high, so it reaches 1e10 on the other
    // side.
    selectShapes(current->shapesInRect(QRectF(-1e10, -1e10, 2e10, 2e10)));
}

void CanvasController::selectNone()
{
    clearSelection();
    if (activeTool == ToolPen)
        pen->cancel();
}

void CanvasController::align(int id)
{
    if (activeTool == ToolDirectSelect) {
        // The second argument is the axis that changes: 0 for x and 1 for y.
        if (id == CmdAlignCenter || id == CmdAlignMiddle)
            alignPoints(id == CmdAlignCenter ? 0 : 1);
        return;
    }
    if (activeTool != ToolSelect || selected.isEmpty())
        return;
    record(RecordShapes);
    if (id == CmdAlignCenter || id == CmdAlignMiddle) {
        // Centre and middle use the shapes' origins, not their boxes. Origins at x 10, 20 and 60
        // have the mean 30, so the shapes move by 20, 10 and -30 while y stays.
        SPoint sum;
        for (const SShape *shape : selected.shapes())
            sum = sum + origin(shape);
        const SPoint mean = sum / float(selected.count());
        for (SShape *shape : selected.shapes()) {
            const SPoint d = mean - origin(shape);
            moveOrigin(shape, id == CmdAlignCenter ? SPoint{d.x, 0, 0, 0} : SPoint{0, d.y, 0, 0});
        }
    } else {
        // The edge each box is measured by, and which way the target wins.
        auto edge = [id](const QRectF &box) {
            switch (id) {
            case CmdAlignLeft: return box.left();
            case CmdAlignRight: return box.right();
            case CmdAlignTop: return box.top();
            default: return box.bottom();
            }
        };
        const bool smallest = id == CmdAlignLeft || id == CmdAlignTop;
        // The start value lies beyond real edges, so the first box replaces it. The target is
        // complete before a shape moves: left edges at 5 and 12 give 5, and the shapes move by 0
        // and -7.
        double targetEdge = smallest ? 1e31 : -1e31;
        for (const SShape *shape : selected.shapes())
            targetEdge = smallest ? std::min(targetEdge, edge(shape->outline().boundingRect()))
                                  : std::max(targetEdge, edge(shape->outline().boundingRect()));
        const bool horizontal = id == CmdAlignLeft || id == CmdAlignRight;
        for (SShape *shape : selected.shapes()) {
            const float d = float(targetEdge - edge(shape->outline().boundingRect()));
            moveOrigin(shape, horizontal ? SPoint{d, 0, 0, 0} : SPoint{0, d, 0, 0});
        }
    }
    rebuildFrame();
}

void CanvasController::mirror(int id)
{
    if (selected.isEmpty())
        return;
    // Both kinds are recorded because the layer gains the copies and the selected shapes
    // themselves are changed.
    record(RecordLayers | RecordShapes);
    // The unturned copies stay behind in the current layer. The originals remain selected, and it
    // is they that are flipped below.
    for (const SShape *shape : selected.shapes())
        current->currentLayer->append(current->adopt(std::unique_ptr<SShape>(shape->clone())));
    rebuildFrame(true);
    const double w = frame.rect.width(), h = frame.rect.height();
    DragInput input;
    // The flip is a drag of the opposite edge by twice the frame's size. With left at 50 and width
    // 100, mirroring left takes the right edge from 150 to -50, so the frame turns over about its
    // left edge and spans -50 to 50.
    switch (id) {
    case CmdMirrorLeft:
        input.part = PartRight;
        input.current = {float(-2 * w), 0, 0, 0};
        break;
    case CmdMirrorRight:
        input.part = PartLeft;
        input.current = {float(2 * w), 0, 0, 0};
        break;
    case CmdMirrorTop:
        input.part = PartBottom;
        input.current = {0, float(-2 * h), 0, 0};
        break;
    default:
        input.part = PartTop;
        input.current = {0, float(2 * h), 0, 0};
        break;
    }
    applyDrag(frame, input);
    applyFrameChange(true);
    rebuildFrame();
}

void CanvasController::resetTransformFrame()
{
    if (selected.isEmpty())
        return;
    record(RecordShapes);
    resetSelectedFrames();
}

// Works the matrix into the nodes and keeps just the translation, so the picture stays the same.
// With scale 2 and translation 10, a node at 3 lands on 16; afterwards the node is 6 and the
// translation still 10. Nothing is recorded here, so callers must do that first.
void CanvasController::resetSelectedFrames()
{
    for (SShape *shape : selected.shapes()) {
        // A text and an image are drawn from their frame, which must stay.
        if (shape->type == ShapeText || shape->type == ShapeImage)
            continue;
        SMatrix linear = shape->matrix;
        setTranslation(linear, {});
        shape->nodes = transformNodes(linear, shape->nodes);
        // The mesh keeps its lines in three lists besides the nodes. Each must be transformed, or
        // it would stay in the old frame.
        for (SArray<SContour> *lines : {&shape->mesh.contours, &shape->mesh.rows, &shape->mesh.columns}) {
            for (SContour &contour : *lines) {
                for (SSegment &segment : contour) {
                    for (SPathNode &n : segment.p)
                        setPosition(n, transform(position(n), linear));
                }
            }
        }
        // Read before the matrix is reset, which would lose the position.
        const SPoint at = origin(shape);
        shape->matrix = SMatrix();
        setTranslation(shape->matrix, at);
        shape->recentre();
    }
    rebuildFrame();
}

void CanvasController::joinPaths()
{
    if (selected.count() != 2)
        return;
    SShape *a = selected.shapes()[0], *b = selected.shapes()[1];
    const NodeList first = documentNodes(a), second = documentNodes(b);
    // Both refusals come before recording, so a join that cannot be made leaves no undo step and
    // both shapes in place.
    if (isClosed(first) || isClosed(second))
        return;
    record(RecordLayers);
    for (SShape *shape : {a, b})
        shape->layer->remove(shape);
    SShape *joined = current->currentLayer->addPath(toPainterPath(joinLists(first, second)));
    joined->style = currentStyle;
    clearSelection();
}

void CanvasController::makeCompoundPath()
{
    if (selected.count() < 2)
        return;
    record(RecordLayers);
    NodeList all;
    for (SShape *shape : selected.shapes()) {
        NodeList nodes = documentNodes(shape);
        // Starting with a move makes each shape a subpath of its own; otherwise its first node
        // would continue from the previous shape's last one.
        if (!nodes.isEmpty())
            nodes.first().kind = NodeMove;
        for (const SPathNode &node : nodes)
            all.append(node);
        shape->layer->remove(shape);
    }
    SShape *compound = current->currentLayer->addPath(toPainterPath(all));
    compound->style = currentStyle;
    clearSelection();
}

void CanvasController::separateCompoundPath()
{
    if (selected.isEmpty())
        return;
    record(RecordLayers);
    for (SShape *shape : selected.shapes()) {
        if (shape->type == ShapeMesh)
            continue;
        const SArray<NodeList> parts = splitSubpaths(documentNodes(shape));
        if (parts.count < 2)
            continue;
        // Layer and index are noted before the removal, after which the shape no longer has a
        // place there.
        SLayer *layer = shape->layer;
        int at = shape->indexInLayer;
        layer->remove(shape);
        for (const NodeList &part : parts) {
            // Each part takes the place of the whole, in order.
            SShape *piece = layer->addPath(toPainterPath(part));
            piece->style = currentStyle;
            // addPath has already put the piece into the layer, so it is taken out and inserted at
            // its proper index. A whole at index 3 with three parts leaves them at 3, 4 and 5.
            layer->remove(piece);
            layer->shapes.insert(at++, piece);
        }
        // Inserting directly into the list does not update indexInLayer, which the next selected
        // shape in this layer relies on.
        layer->renumber();
    }
    clearSelection();
}

void CanvasController::convertTextToPath()
{
    if (selected.isEmpty())
        return;
    record(RecordShapes);
    for (SShape *shape : selected.shapes()) {
        if (shape->type == ShapeText)
            shape->convertTextToPath();
    }
    rebuildFrame();
}

void CanvasController::nudge(int id)
{
    // Dividing by the view scale keeps the step equally long on screen at each zoom: at scale 4 it
    // is 0.25 document units.
    const float step = 1 / viewScale();
    const SPoint d = id == CmdNudgeLeft    ? SPoint{-step, 0, 0, 0}
                     : id == CmdNudgeRight ? SPoint{step, 0, 0, 0}
                     : id == CmdNudgeUp    ? SPoint{0, -step, 0, 0}
                                           : SPoint{0, step, 0, 0};
    if (activeTool == ToolDirectSelect) {
        nudgePoints(d);
        return;
    }
    if (activeTool != ToolSelect || selected.isEmpty())
        return;
    record(RecordShapes);
    for (SShape *shape : selected.shapes())
        moveOrigin(shape, d);
    rebuildFrame();
}

void CanvasController::reorder(int id)
{
    if (selected.isEmpty())
        return;
    record(RecordLayers);
    if (id == CmdBringForward || id == CmdSendBackward) {
        // One step past the neighbour that is not selected, nearest the
        // destination first, so selected neighbours keep their order.
        const bool up = id == CmdBringForward;
        SArray<SShape *> order = selected.shapes();
        std::sort(order.begin(), order.end(), [up](const SShape *a, const SShape *b) {
            return up ? a->indexInLayer > b->indexInLayer : a->indexInLayer < b->indexInLayer;
        });
        // In a layer A, B, C, D with B and C selected, bringing forward moves C past D first and
        // then B past D, giving A, D, B, C. Starting with B, it would find selected C in its way
        // and stay.
        for (SShape *shape : order) {
            SLayer *layer = shape->layer;
            const int next = shape->indexInLayer + (up ? 1 : -1);
            // A shape at the end of its layer, or next to a selected one that could not move,
            // stays where it is.
            if (next >= 0 && next < layer->shapes.count && !selected.contains(layer->shapes[next]))
                layer->swap(shape->indexInLayer, next);
        }
        return;
    }
    for (SShape *shape : selected.shapes()) {
        if (id == CmdBringToFront)
            shape->layer->bringToFront(shape);
        else
            shape->layer->sendToBack(shape);
    }
}

void CanvasController::setLocked(bool locked)
{
    if (selected.isEmpty())
        return;
    record(RecordShapes);
    for (SShape *shape : selected.shapes())
        shape->locked = locked;
}

void CanvasController::unlockAll()
{
    // This works on the whole current layer whatever is selected, so it gathers the shapes for the
    // undo stack itself. An empty layer records nothing.
    SArray<IObj *> shapes;
    for (SShape *shape : current->currentLayer->shapes)
        shapes.append(shape);
    if (shapes.isEmpty())
        return;
    current->undoStack->record(shapes);
    for (SShape *shape : current->currentLayer->shapes)
        shape->locked = false;
}

void CanvasController::group(bool on)
{
    if (selected.isEmpty())
        return;
    record(RecordShapes);
    // Grouping gives the selected shapes one new shared group, which replaces the group a shape
    // had before. Ungrouping assigns null, and a group ends when its last holder lets go; its
    // member list holds plain pointers and does not own the shapes.
    std::shared_ptr<SGroup> group = on ? std::make_shared<SGroup>() : nullptr;
    for (SShape *shape : selected.shapes()) {
        shape->group = group;
        if (group)
            group->members.append(shape);
    }
}

// The command executor: every edit arrives as a command id. This file
// dispatches them and decides which are enabled and what the context menu
// offers; the commands themselves live beside the state they change.
#include "canvas/controller.h"

#include "canvas/tools/pentool.h"

#include <QHash>

#include <algorithm>

namespace {

// An empty list answers false here but true in allOf, so a caller that needs at least one shape
// has to check the count itself. enabledIds does so with its n >= 1 and n >= 2 blocks.
bool anyOf(const SArray<SShape *> &shapes, bool (*test)(const SShape *))
{
    return std::any_of(shapes.begin(), shapes.end(), test);
}

bool allOf(const SArray<SShape *> &shapes, bool (*test)(const SShape *))
{
    return std::all_of(shapes.begin(), shapes.end(), test);
}

bool isPath(const SShape *s) { return s->type == ShapePath; }
bool isImage(const SShape *s) { return s->type == ShapeImage; }
bool isText(const SShape *s) { return s->type == ShapeText; }
bool isMesh(const SShape *s) { return s->type == ShapeMesh; }
bool isLocked(const SShape *s) { return s->locked; }
bool isGrouped(const SShape *s) { return s->group != nullptr; }
bool hasClosedOutline(const SShape *s) { return isClosed(s->nodes); }

// Counts the move steps in the walk over the nodes. A plain path has one start, so a second start
// is what makes the shape compound; an empty node list counts 0 and answers false.
bool hasSubpaths(const SShape *s)
{
    int starts = 0;
    // The comparison adds 0 or 1 to the count.
    walkNodes(s->nodes, [&starts](const NodeStep &step) { starts += step.kind == NodeStep::Move; });
    return starts > 1;
}

// The items of the commands, CmdSeparator for a separator.
QList<MenuItem> commandList(std::initializer_list<int> ids)
{
    QList<MenuItem> items;
    for (int id : ids)
        items.append(id == CmdSeparator ? MenuItem() : commandItem(id));
    return items;
}

void addItems(QList<MenuItem> &items, std::initializer_list<int> ids) { items.append(commandList(ids)); }

MenuItem submenu(const QString &text, std::initializer_list<int> ids)
{
    MenuItem item;
    item.text = text;
    item.subItems = commandList(ids);
    return item;
}

// Paste entries that are not enabled are left out. With nothing to paste the list is empty, and
// contextMenuItems then leaves contextMenuOpen false.
QList<MenuItem> pasteMenu(const QSet<int> &enabled)
{
    QList<MenuItem> items;
    for (int id : {CmdPaste, CmdPasteInPlace}) {
        if (enabled.contains(id))
            addItems(items, {id});
    }
    return items;
}

// Align and grouping for several shapes, then the locks.
void addArrangeItems(QList<MenuItem> &items, const SArray<SShape *> &shapes)
{
    // Two loose, unlocked shapes get Align, Group and Lock with separators between them; one
    // loose, unlocked shape gets just Lock and the closing separator.
    const int n = shapes.count;
    if (n >= 2) {
        items.append(submenu(QStringLiteral("Align"), {CmdAlignLeft, CmdAlignCenter, CmdAlignRight, CmdSeparator,
                                                       CmdAlignTop, CmdAlignMiddle, CmdAlignBottom}));
        addItems(items, {CmdSeparator, CmdGroup});
    }
    if (anyOf(shapes, isGrouped))
        addItems(items, {CmdUngroup});
    // This condition joins the two above, so the separator appears exactly when the grouping
    // section has put something in the list.
    if (n >= 2 || anyOf(shapes, isGrouped))
        addItems(items, {CmdSeparator});
    // A mixed selection gets both Lock and Unlock, since each of them would still change some
    // shape.
    if (!allOf(shapes, isLocked))
        addItems(items, {CmdLock});
    if (anyOf(shapes, isLocked))
        addItems(items, {CmdUnlock});
    addItems(items, {CmdSeparator});
}

// What a single shape can become: gradients, an image fill, a mesh, a trace.
void addSingleShapeItems(QList<MenuItem> &items, const SShape *shape)
{
    addItems(items, {CmdEditStrokeGradient});
    // An image leaves early, so the fill entries below are not offered for it.
    if (isImage(shape)) {
        addItems(items, {CmdSeparator, CmdLiveTrace});
        return;
    }
    addItems(items, {CmdEditFillGradient, CmdSeparator, CmdFillWithImage});
    if (isPath(shape))
        addItems(items, {CmdSeparator, CmdConvertToMesh});
}

// The select tool's menu over the selection.
QList<MenuItem> shapeMenu(const SArray<SShape *> &shapes, const QSet<int> &enabled)
{
    QList<MenuItem> items = commandList({CmdCut, CmdCopy});
    if (anyOf(shapes, isMesh))
        addItems(items, {CmdCopyEdgePath});
    items.append(pasteMenu(enabled));
    addItems(items, {CmdSeparator, CmdCopyStyle, CmdPasteStyle, CmdSeparator});
    addArrangeItems(items, shapes);
    if (shapes.count == 1)
        addSingleShapeItems(items, shapes[0]);
    return items;
}

// The direct-select tool's menu over selected points.
QList<MenuItem> pointMenu(const SArray<SShape *> &shapes, int pointCount)
{
    QList<MenuItem> items = commandList({CmdSmooth, CmdSharp});
    if (anyOf(shapes, isMesh))
        addItems(items, {CmdSeparator, CmdSelectHorizontalLine, CmdSelectVerticalLine});
    addItems(items, {CmdSeparator});
    // Aligning needs a second point to line up with, so one selected point gets no align submenu.
    if (pointCount >= 2) {
        items.append(submenu(QStringLiteral("Points Align"), {CmdPointsAlignHorizontal, CmdPointsAlignVertical}));
        addItems(items, {CmdSeparator});
    }
    addItems(items, {CmdRemovePoint});
    return items;
}

// The direct-select tool's menu over selected shapes without points.
QList<MenuItem> directShapeMenu(const SArray<SShape *> &shapes)
{
    // allOf is also true for an empty list, and shapes[0] is read further down, so the caller must
    // pass at least one shape. contextMenuForState checks that before calling.
    if (allOf(shapes, isLocked))
        return commandList({CmdUnlock});
    const int n = shapes.count;
    QList<MenuItem> items;
    if (n == 1 && isMesh(shapes[0])) {
        addItems(items, {CmdAddCross, CmdAddHorizontalLine, CmdAddVerticalLine, CmdSeparator});
        // The item keeps the id CmdAddPoint and so runs the same handler; just its text changes,
        // to set it apart from the mesh line entries above.
        MenuItem onPath = commandItem(CmdAddPoint);
        onPath.text = QStringLiteral("Add Point on Path");
        items.append(onPath);
    } else {
        addItems(items, {CmdAddPoint});
    }
    addItems(items, {CmdSeparator});
    // For one shape exactly one of the two flags is set, by its own outline. For several shapes
    // both are set without looking at the outlines, so closing and opening can both be offered.
    const bool open = n >= 2 || !hasClosedOutline(shapes[0]);
    const bool closed = n >= 2 || hasClosedOutline(shapes[0]);
    if (open && anyOf(shapes, isPath))
        addItems(items, {CmdClosePath});
    if (closed)
        addItems(items, {CmdOpenPath});
    return items;
}

// One handler for a set of command ids.
struct CommandRoute {
    // An initializer_list refers to its array without owning it. The routes are static and
    // brace-initialized, so their arrays live as long as they do; a route copied from a local list
    // would be left dangling.
    std::initializer_list<int> ids;
    // The handler receives the id as well, so one function can serve several ids and tell them
    // apart.
    CanvasController::CommandHandler run;
};

} // namespace

// Runs the handler for the id, then refreshes the panels and redraws, so handlers such as reorder
// or setLocked need not do it. The enabled set is not consulted here: a handler must itself cope
// with an empty or unsuitable selection.
void CanvasController::execute(int id)
{
    if (!current)
        return;
    pointer.contextMenuOpen = false;
    // An id without a route yields a default-constructed, empty handler. The test skips the call,
    // and the command then does no more than refresh.
    if (const CommandHandler run = commandTable().value(id))
        run(*this, id);
    refreshPanels();
    redraw();
}

const QHash<int, CanvasController::CommandHandler> &CanvasController::commandTable()
{
    // Handlers reach the controller's private members: they are written here,
    // inside a member.
    static const CommandRoute routes[] = {
        {{CmdUndo, CmdRedo}, [](CanvasController &c, int id) { c.undoOrRedo(id == CmdUndo); }},
        {{CmdCut}, [](CanvasController &c, int) { c.cut(); }},
        {{CmdCopy}, [](CanvasController &c, int) { c.pasteBuffer.copy(c.selected.shapes()); }},
        {{CmdPaste, CmdPasteInPlace}, [](CanvasController &c, int id) { c.paste(id == CmdPasteInPlace); }},
        {{CmdDelete}, [](CanvasController &c, int) { c.deleteCommand(); }},
        {{CmdCopyStyle}, [](CanvasController &c, int) { c.copyStyle(); }},
        {{CmdPasteStyle}, [](CanvasController &c, int) { c.pasteStyle(); }},
        {{CmdSelectAll}, [](CanvasController &c, int) { c.selectAll(); }},
        {{CmdSelectNone}, [](CanvasController &c, int) { c.escape(); }},
        {{CmdAddColorItem, CmdDeleteColorItem, CmdEditStrokeGradient, CmdEditFillGradient, CmdLinearGradient,
          CmdRadialGradient, CmdNoGradient, CmdInvertGradient, CmdGradientHorizontal, CmdGradientVertical},
         [](CanvasController &c, int id) { c.gradientCommand(id); }},
        {{CmdPenDone, CmdPenClose, CmdPenCloseSmoothly, CmdPenCancel},
         [](CanvasController &c, int id) { c.pen->finishPath(id); }},
        {{CmdSharp, CmdSmooth, CmdRemovePoint, CmdAddPoint, CmdClosePath, CmdOpenPath},
         [](CanvasController &c, int id) { c.pointCommand(id); }},
        {{CmdAddCross, CmdAddHorizontalLine, CmdAddVerticalLine},
         [](CanvasController &c, int id) { c.addMeshLines(id); }},
        {{CmdSelectHorizontalLine, CmdSelectVerticalLine}, [](CanvasController &c, int id) { c.selectMeshLines(id); }},
        {{CmdCopyEdgePath}, [](CanvasController &c, int) { c.copyEdgePath(); }},
        {{CmdPointsAlignHorizontal}, [](CanvasController &c, int) { c.alignPoints(1); }},
        {{CmdPointsAlignVertical}, [](CanvasController &c, int) { c.alignPoints(0); }},
        {{CmdResetTransformFrame}, [](CanvasController &c, int) { c.resetTransformFrame(); }},
        {{CmdBlend}, [](CanvasController &c, int) { c.blend(c.blendSteps); }},
        {{CmdConvertToMesh}, [](CanvasController &c, int) { c.convertToMesh(2, 2); }},
        {{CmdUnion, CmdSubtract, CmdIntersect, CmdDivide}, [](CanvasController &c, int id) { c.booleanCommand(id); }},
        {{CmdJoinPaths}, [](CanvasController &c, int) { c.joinPaths(); }},
        {{CmdMakeCompoundPath}, [](CanvasController &c, int) { c.makeCompoundPath(); }},
        {{CmdSeparateCompoundPath}, [](CanvasController &c, int) { c.separateCompoundPath(); }},
        {{CmdConvertTextToPath}, [](CanvasController &c, int) { c.convertTextToPath(); }},
        {{CmdOutlineStroke}, [](CanvasController &c, int) { c.outlineStroke(); }},
        {{CmdMirrorLeft, CmdMirrorRight, CmdMirrorTop, CmdMirrorBottom},
         [](CanvasController &c, int id) { c.mirror(id); }},
        {{CmdBringToFront, CmdBringForward, CmdSendBackward, CmdSendToBack},
         [](CanvasController &c, int id) { c.reorder(id); }},
        {{CmdAlignLeft, CmdAlignCenter, CmdAlignRight, CmdAlignTop, CmdAlignMiddle, CmdAlignBottom},
         [](CanvasController &c, int id) { c.align(id); }},
        {{CmdLock, CmdUnlock}, [](CanvasController &c, int id) { c.setLocked(id == CmdLock); }},
        {{CmdUnlockAll}, [](CanvasController &c, int) { c.unlockAll(); }},
        {{CmdGroup, CmdUngroup}, [](CanvasController &c, int id) { c.group(id == CmdGroup); }},
        {{CmdNewLayer, CmdDuplicateLayer, CmdMergeLayerDown, CmdDeleteLayer},
         [](CanvasController &c, int id) { c.layerCommand(id); }},
        {{CmdActualSize},
         [](CanvasController &c, int) {
             // There may be no renderer, and without one there is no widget size to fit the view
             // to, so the command does nothing.
             if (c.renderer)
                 c.actualSize(c.renderer->widgetRect().size());
         }},
        {{CmdShowGrid, CmdHideGrid}, [](CanvasController &c, int id) { c.current->showGrid = id == CmdShowGrid; }},
        {{CmdSnapOn, CmdSnapOff}, [](CanvasController &c, int id) { c.current->snapToGrid = id == CmdSnapOn; }},
        {{CmdNudgeLeft, CmdNudgeRight, CmdNudgeUp, CmdNudgeDown}, [](CanvasController &c, int id) { c.nudge(id); }},
    };
    // Built once, on the first call, by spreading each route over its ids. insert replaces an
    // existing entry, so an id listed in two routes would run the later one.
    static const QHash<int, CommandHandler> table = [] {
        QHash<int, CommandHandler> byId;
        for (const CommandRoute &route : routes) {
            for (int id : route.ids)
                byId.insert(id, route.run);
        }
        return byId;
    }();
    return table;
}

// A step back or forward can change which shapes the layers hold, so the selection is pruned after
// the step and not before it. execute has already made sure that there is a document.
void CanvasController::undoOrRedo(bool undo)
{
    if (undo)
        current->undoStack->undo();
    else
        current->undoStack->redo();
    pruneSelection();
    panels->layersChanged();
}

void CanvasController::cut()
{
    // In direct selection Cut takes the selected points.
    if (activeTool == ToolDirectSelect && !pointSelection.empty())
        pointCommand(CmdRemovePoint);
    else
        cutSelection();
}

// What goes depends on the tool. Direct selection passes on to the point command, even with no
// point selected. The select tool removes a gradient stop if gradients are being edited and a stop
// was hit last, and otherwise the shapes. Under other tools nothing happens.
void CanvasController::deleteCommand()
{
    if (activeTool == ToolDirectSelect)
        pointCommand(CmdRemovePoint);
    else if (activeTool == ToolSelect && frame.gradientMode != 0
             && (frame.hitPart == PartLinearStop || frame.hitPart == PartRadialStop))
        gradientCommand(CmdDeleteColorItem);
    else if (activeTool == ToolSelect)
        deleteSelection();
}

void CanvasController::copyStyle()
{
    // The last selected shape's style is the one kept.
    for (const SShape *shape : selected.shapes())
        pasteBuffer.copyStyle(shape->style);
}

// CmdSelectNone is routed here and not to selectNone, because selectNone would cancel the pen. It
// is reached with the pen active only while the pen's path is empty.
void CanvasController::escape()
{
    // Escape while drawing with the pen ends the path and keeps it.
    if (activeTool == ToolPen && !pen->path().isEmpty())
        pen->finishPath(CmdPenDone);
    else
        selectNone();
}

QSet<int> CanvasController::enabledIds() const
{
    // These ids are in the set even without a document, where execute returns before running them.
    QSet<int> ids{CmdSelectAll, CmdSelectNone, CmdUnlockAll, CmdNewLayer, CmdDuplicateLayer, CmdMergeLayerDown,
                  CmdDeleteLayer};
    if (!current)
        return ids;
    if (current->undoStack->canUndo())
        ids.insert(CmdUndo);
    if (current->undoStack->canRedo())
        ids.insert(CmdRedo);
    // An image on the clipboard enables Paste but not Paste in Place, because paste does not read
    // the clipboard when pasting in place.
    if (!pasteBuffer.isEmpty() || !panels->clipboardImage().isNull())
        ids.insert(CmdPaste);
    if (!pasteBuffer.isEmpty())
        ids.insert(CmdPasteInPlace);
    const SArray<SShape *> &shapes = selected.shapes();
    const int n = shapes.count;
    if (n >= 1) {
        for (int id : {CmdCut, CmdCopy, CmdDelete, CmdCopyStyle, CmdPasteStyle, CmdResetTransformFrame,
                       CmdOutlineStroke, CmdMirrorLeft, CmdMirrorRight, CmdMirrorTop, CmdMirrorBottom,
                       CmdBringToFront, CmdBringForward, CmdSendBackward, CmdSendToBack, CmdLock})
            ids.insert(id);
        if (anyOf(shapes, isPath))
            ids.insert(CmdConvertToMesh);
        if (anyOf(shapes, isImage))
            ids.insert(CmdLiveTrace);
        if (anyOf(shapes, isPath) && (hasSubpaths(shapes[0]) || (n > 1 && hasSubpaths(shapes[1]))))
            ids.insert(CmdSeparateCompoundPath);
        if (anyOf(shapes, isText))
            ids.insert(CmdConvertTextToPath);
        if (anyOf(shapes, isLocked))
            ids.insert(CmdUnlock);
        if (anyOf(shapes, isGrouped))
            ids.insert(CmdUngroup);
    }
    if (n >= 2) {
        ids.insert(CmdMakeCompoundPath);
        ids.insert(CmdGroup);
        // One text, image or mesh among the shapes is enough to withhold the boolean commands and
        // Blend.
        if (allOf(shapes, isPath)) {
            for (int id : {CmdUnion, CmdSubtract, CmdIntersect, CmdDivide, CmdBlend})
                ids.insert(id);
        }
        // A single closed outline disables joining, as joinPaths refuses closed ends too.
        if (!anyOf(shapes, hasClosedOutline))
            ids.insert(CmdJoinPaths);
        if (activeTool == ToolSelect) {
            // The loop relies on the align ids being consecutive from CmdAlignLeft to
            // CmdAlignBottom. An unrelated id placed between them would be enabled as well.
            for (int id = CmdAlignLeft; id <= CmdAlignBottom; ++id)
                ids.insert(id);
        }
    }
    // Points can be aligned by centre or middle but not by an edge: in direct selection align
    // passes on these two ids and ignores the rest.
    if (activeTool == ToolDirectSelect && pointSelection.size() >= 2) {
        ids.insert(CmdAlignCenter);
        ids.insert(CmdAlignMiddle);
    }
    return ids;
}

// With a selection tool the menu first plays a left click at the position, so that the selection
// and the hit part describe what lies under the pointer. Only then is the menu chosen from that
// state.
QList<MenuItem> CanvasController::contextMenuItems(const QPointF &pos)
{
    if (!current)
        return {};
    if (activeTool == ToolSelect || activeTool == ToolDirectSelect) {
        // The flag marks the press and release as coming from the menu. It has to be reset right
        // after them, or the next ordinary click would be taken for a menu click.
        pointer.menuClick = true;
        leftPress(pos);
        leftRelease(pos, true);
        pointer.menuClick = false;
    }
    const QList<MenuItem> items = contextMenuForState();
    // An empty menu does not count as open. execute clears the flag when a command arrives.
    pointer.contextMenuOpen = !items.isEmpty();
    return items;
}

// The cases are tried from top to bottom and the first match wins, so their order matters: a
// gradient stop comes before the shape it lies on, and selected points come before the shapes they
// belong to.
QList<MenuItem> CanvasController::contextMenuForState() const
{
    const QSet<int> enabled = enabledIds();
    const SArray<SShape *> &shapes = selected.shapes();
    const bool editingGradient = frame.gradientMode != 0;
    const bool onStop = frame.hitPart == PartLinearStop || frame.hitPart == PartRadialStop;
    // With nothing selected just the paste entries remain. The pen is let past because its menu
    // concerns the path being drawn, which needs no selection.
    if (shapes.isEmpty() && activeTool != ToolPen && activeTool != ToolPencil)
        return pasteMenu(enabled);
    if (editingGradient && onStop)
        return commandList({CmdAddColorItem, CmdDeleteColorItem});
    // The gradient entries need a single shape. With two shapes selected while gradients are
    // edited, a hit inside matches neither this case nor the next, and no menu appears.
    if (activeTool == ToolSelect && editingGradient && shapes.count == 1
        && (frame.hitPart == PartInside || frame.hitPart == PartGradientLine))
        return commandList({CmdAddColorItem, CmdSeparator, CmdInvertGradient, CmdSeparator, CmdGradientHorizontal,
                            CmdGradientVertical});
    if (activeTool == ToolSelect && !editingGradient && frame.hitPart == PartInside)
        return shapeMenu(shapes, enabled);
    if (activeTool == ToolPen)
        return commandList({CmdPenDone, CmdPenClose, CmdPenCloseSmoothly, CmdSeparator, CmdPenCancel});
    if (activeTool == ToolDirectSelect && !pointSelection.empty())
        return pointMenu(shapes, int(pointSelection.size()));
    if (activeTool == ToolDirectSelect && !shapes.isEmpty())
        return directShapeMenu(shapes);
    // Reached for instance when the select tool's click ended outside the frame while shapes are
    // still selected.
    return {};
}

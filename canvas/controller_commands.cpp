// The command executor: every edit arrives as a command id. This file
// dispatches them and decides which are enabled and what the context menu
// offers; the commands themselves live beside the state they change.
#include "canvas/controller.h"

#include <algorithm>

namespace {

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

bool hasSubpaths(const SShape *s)
{
    int starts = 0;
    walkNodes(s->nodes, [&starts](const NodeStep &step) { starts += step.kind == NodeStep::Move; });
    return starts > 1;
}

void addItem(QList<MenuItem> &items, int id) { items.append(commandItem(id)); }
void addSeparator(QList<MenuItem> &items) { items.append(MenuItem()); }

MenuItem submenu(const QString &text, std::initializer_list<int> ids)
{
    MenuItem item;
    item.text = text;
    for (int id : ids)
        item.subItems.append(id == CmdSeparator ? MenuItem() : commandItem(id));
    return item;
}

} // namespace

void CanvasController::execute(int id)
{
    if (!current)
        return;
    contextMenuOpen = false;
    switch (id) {
    case CmdUndo:
    case CmdRedo:
        if (id == CmdUndo)
            current->undoStack->undo();
        else
            current->undoStack->redo();
        pruneSelection();
        panels->layersChanged();
        break;
    case CmdCut:
        if (activeTool == ToolDirectSelect && !pointSelection.empty())
            pointCommand(CmdRemovePoint);
        else
            cutSelection();
        break;
    case CmdCopy: copySelection(); break;
    case CmdPaste: paste(false); break;
    case CmdPasteInPlace: paste(true); break;
    case CmdDelete:
        if (activeTool == ToolDirectSelect)
            pointCommand(CmdRemovePoint);
        else if (activeTool == ToolSelect && frame.gradientMode != 0
                 && (frame.hitPart == PartLinearStop || frame.hitPart == PartRadialStop))
            gradientCommand(CmdDeleteColorItem);
        else if (activeTool == ToolSelect)
            deleteSelection();
        break;
    case CmdCopyStyle:
        for (const SShape *shape : selected.shapes())
            copiedStyle = shape->style;
        break;
    case CmdPasteStyle: pasteStyle(); break;
    case CmdSelectAll: selectAll(); break;
    case CmdSelectNone:
        // Escape while drawing with the pen ends the path and keeps it.
        if (activeTool == ToolPen && !penNodes.isEmpty())
            penFinish(CmdPenDone);
        else
            selectNone();
        break;
    case CmdAddColorItem:
    case CmdDeleteColorItem:
    case CmdEditStrokeGradient:
    case CmdEditFillGradient:
    case CmdLinearGradient:
    case CmdRadialGradient:
    case CmdNoGradient:
    case CmdInvertGradient:
    case CmdGradientHorizontal:
    case CmdGradientVertical: gradientCommand(id); break;
    case CmdPenDone:
    case CmdPenClose:
    case CmdPenCloseSmoothly:
    case CmdPenCancel: penFinish(id); break;
    case CmdSharp:
    case CmdSmooth:
    case CmdRemovePoint:
    case CmdAddPoint:
    case CmdClosePath:
    case CmdOpenPath: pointCommand(id); break;
    case CmdAddCross:
    case CmdAddHorizontalLine:
    case CmdAddVerticalLine: addMeshLines(id); break;
    case CmdSelectHorizontalLine:
    case CmdSelectVerticalLine: selectMeshLines(id); break;
    case CmdCopyEdgePath: copyEdgePath(); break;
    case CmdPointsAlignHorizontal: alignPoints(1); break;
    case CmdPointsAlignVertical: alignPoints(0); break;
    case CmdResetTransformFrame: resetTransformFrame(); break;
    case CmdBlend: blend(blendSteps); break;
    case CmdConvertToMesh: convertToMesh(2, 2); break;
    case CmdUnion:
    case CmdSubtract:
    case CmdIntersect:
    case CmdDivide: booleanCommand(id); break;
    case CmdJoinPaths: joinPaths(); break;
    case CmdMakeCompoundPath: makeCompoundPath(); break;
    case CmdSeparateCompoundPath: separateCompoundPath(); break;
    case CmdConvertTextToPath: convertTextToPath(); break;
    case CmdOutlineStroke: outlineStroke(); break;
    case CmdMirrorLeft:
    case CmdMirrorRight:
    case CmdMirrorTop:
    case CmdMirrorBottom: mirror(id); break;
    case CmdBringToFront:
    case CmdBringForward:
    case CmdSendBackward:
    case CmdSendToBack: reorder(id); break;
    case CmdAlignLeft:
    case CmdAlignCenter:
    case CmdAlignRight:
    case CmdAlignTop:
    case CmdAlignMiddle:
    case CmdAlignBottom: align(id); break;
    case CmdLock:
    case CmdUnlock: setLocked(id == CmdLock); break;
    case CmdUnlockAll: unlockAll(); break;
    case CmdGroup:
    case CmdUngroup: group(id == CmdGroup); break;
    case CmdNewLayer:
    case CmdDuplicateLayer:
    case CmdMergeLayerDown:
    case CmdDeleteLayer: layerCommand(id); break;
    case CmdActualSize:
        if (renderer)
            actualSize(renderer->widgetRect().size());
        break;
    case CmdShowGrid:
    case CmdHideGrid: current->showGrid = id == CmdShowGrid; break;
    case CmdSnapOn:
    case CmdSnapOff: current->snapToGrid = id == CmdSnapOn; break;
    case CmdNudgeLeft:
    case CmdNudgeRight:
    case CmdNudgeUp:
    case CmdNudgeDown: nudge(id); break;
    default: break;
    }
    refreshPanels();
    redraw();
}

QSet<int> CanvasController::enabledIds() const
{
    QSet<int> ids{CmdSelectAll, CmdSelectNone, CmdUnlockAll, CmdNewLayer, CmdDuplicateLayer, CmdMergeLayerDown,
                  CmdDeleteLayer};
    if (!current)
        return ids;
    if (current->undoStack->canUndo())
        ids.insert(CmdUndo);
    if (current->undoStack->canRedo())
        ids.insert(CmdRedo);
    if (!pasteBuffer.empty() || !panels->clipboardImage().isNull())
        ids.insert(CmdPaste);
    if (!pasteBuffer.empty())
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
        if (allOf(shapes, isPath)) {
            for (int id : {CmdUnion, CmdSubtract, CmdIntersect, CmdDivide, CmdBlend})
                ids.insert(id);
        }
        if (!anyOf(shapes, hasClosedOutline))
            ids.insert(CmdJoinPaths);
        if (activeTool == ToolSelect) {
            for (int id = CmdAlignLeft; id <= CmdAlignBottom; ++id)
                ids.insert(id);
        }
    }
    if (activeTool == ToolDirectSelect && pointSelection.size() >= 2) {
        ids.insert(CmdAlignCenter);
        ids.insert(CmdAlignMiddle);
    }
    return ids;
}

QList<MenuItem> CanvasController::contextMenuItems(const QPointF &pos)
{
    QList<MenuItem> items;
    if (!current)
        return items;
    if (activeTool == ToolSelect || activeTool == ToolDirectSelect) {
        menuClick = true;
        leftPress(pos);
        leftRelease(pos, true);
        menuClick = false;
    }
    const QSet<int> enabled = enabledIds();
    const SArray<SShape *> &shapes = selected.shapes();
    const int n = shapes.count;
    const bool editingGradient = frame.gradientMode != 0;
    if (n == 0 && activeTool != ToolPen && activeTool != ToolPencil) {
        if (enabled.contains(CmdPaste))
            addItem(items, CmdPaste);
        if (enabled.contains(CmdPasteInPlace))
            addItem(items, CmdPasteInPlace);
    } else if (editingGradient && (frame.hitPart == PartLinearStop || frame.hitPart == PartRadialStop)) {
        addItem(items, CmdAddColorItem);
        addItem(items, CmdDeleteColorItem);
    } else if (activeTool == ToolSelect && editingGradient && n == 1
               && (frame.hitPart == PartInside || frame.hitPart == PartGradientLine)) {
        addItem(items, CmdAddColorItem);
        addSeparator(items);
        addItem(items, CmdInvertGradient);
        addSeparator(items);
        addItem(items, CmdGradientHorizontal);
        addItem(items, CmdGradientVertical);
    } else if (activeTool == ToolSelect && !editingGradient && frame.hitPart == PartInside) {
        addItem(items, CmdCut);
        addItem(items, CmdCopy);
        if (anyOf(shapes, isMesh))
            addItem(items, CmdCopyEdgePath);
        if (enabled.contains(CmdPaste))
            addItem(items, CmdPaste);
        if (enabled.contains(CmdPasteInPlace))
            addItem(items, CmdPasteInPlace);
        addSeparator(items);
        addItem(items, CmdCopyStyle);
        addItem(items, CmdPasteStyle);
        addSeparator(items);
        if (n >= 2) {
            items.append(submenu(QStringLiteral("Align"), {CmdAlignLeft, CmdAlignCenter, CmdAlignRight, CmdSeparator,
                                                           CmdAlignTop, CmdAlignMiddle, CmdAlignBottom}));
            addSeparator(items);
            addItem(items, CmdGroup);
        }
        if (anyOf(shapes, isGrouped))
            addItem(items, CmdUngroup);
        if (n >= 2 || anyOf(shapes, isGrouped))
            addSeparator(items);
        if (!allOf(shapes, isLocked))
            addItem(items, CmdLock);
        if (anyOf(shapes, isLocked))
            addItem(items, CmdUnlock);
        addSeparator(items);
        if (n == 1) {
            addItem(items, CmdEditStrokeGradient);
            if (isImage(shapes[0])) {
                addSeparator(items);
                addItem(items, CmdLiveTrace);
            } else {
                addItem(items, CmdEditFillGradient);
                addSeparator(items);
                addItem(items, CmdFillWithImage);
                if (isPath(shapes[0])) {
                    addSeparator(items);
                    addItem(items, CmdConvertToMesh);
                }
            }
        }
    } else if (activeTool == ToolPen) {
        for (int id : {CmdPenDone, CmdPenClose, CmdPenCloseSmoothly, CmdSeparator, CmdPenCancel})
            id == CmdSeparator ? addSeparator(items) : addItem(items, id);
    } else if (activeTool == ToolDirectSelect && !pointSelection.empty()) {
        addItem(items, CmdSmooth);
        addItem(items, CmdSharp);
        if (anyOf(shapes, isMesh)) {
            addSeparator(items);
            addItem(items, CmdSelectHorizontalLine);
            addItem(items, CmdSelectVerticalLine);
        }
        addSeparator(items);
        if (pointSelection.size() >= 2) {
            items.append(submenu(QStringLiteral("Points Align"), {CmdPointsAlignHorizontal, CmdPointsAlignVertical}));
            addSeparator(items);
        }
        addItem(items, CmdRemovePoint);
    } else if (activeTool == ToolDirectSelect && n > 0) {
        if (allOf(shapes, isLocked)) {
            addItem(items, CmdUnlock);
        } else {
            if (n == 1 && isMesh(shapes[0])) {
                for (int id : {CmdAddCross, CmdAddHorizontalLine, CmdAddVerticalLine})
                    addItem(items, id);
                addSeparator(items);
                MenuItem onPath = commandItem(CmdAddPoint);
                onPath.text = QStringLiteral("Add Point on Path");
                items.append(onPath);
            } else {
                addItem(items, CmdAddPoint);
            }
            addSeparator(items);
            const bool open = n >= 2 || !hasClosedOutline(shapes[0]);
            const bool closed = n >= 2 || hasClosedOutline(shapes[0]);
            if (open && anyOf(shapes, isPath))
                addItem(items, CmdClosePath);
            if (closed)
                addItem(items, CmdOpenPath);
        }
    }
    contextMenuOpen = !items.isEmpty();
    return items;
}

// The command executor: every edit arrives as a command id.
#include "canvas/controller.h"

void CanvasController::execute(int id)
{
    if (!current)
        return;
    SUndoStack &undo = *current->undoStack;
    // Layer commands rename the layers they keep, so the step holds the
    // document and every layer.
    auto recordLayers = [this, &undo] {
        SArray<IObj *> objects;
        objects.append(current);
        for (SLayer *layer : current->layers)
            objects.append(layer);
        undo.record(objects);
    };
    switch (id) {
    case CmdUndo:
        undo.undo();
        selected.clear();
        panels->layersChanged();
        break;
    case CmdRedo:
        undo.redo();
        selected.clear();
        panels->layersChanged();
        break;
    case CmdNewLayer:
        recordLayers();
        current->addLayer();
        selected.clear();
        panels->layersChanged();
        break;
    case CmdDuplicateLayer:
        recordLayers();
        current->duplicateLayer(current->currentLayer);
        panels->layersChanged();
        break;
    case CmdMergeLayerDown:
        recordLayers();
        current->mergeDown(current->currentLayer);
        panels->layersChanged();
        break;
    case CmdDeleteLayer:
        recordLayers();
        current->deleteLayer(current->currentLayer);
        panels->layersChanged();
        break;
    case CmdActualSize:
        if (renderer)
            actualSize(renderer->widgetRect().size());
        break;
    case CmdShowGrid:
    case CmdHideGrid:
        current->showGrid = id == CmdShowGrid;
        break;
    case CmdSnapOn:
    case CmdSnapOff:
        current->snapToGrid = id == CmdSnapOn;
        break;
    default:
        break;
    }
    if (renderer)
        renderer->redraw();
}

QList<MenuItem> CanvasController::contextMenuItems(const QPointF &)
{
    return {};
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
    return ids;
}

// What the layer panel and the setup dialog do to the document: the layer
// commands, which layer is current or searched, visibility and stacking
// order, names, the canvas size and grid. Rows of the layer panel hold
// their layers' ids, so the calls that come from it pass ids.
#include "canvas/controller.h"

void CanvasController::layerCommand(int id)
{
    // The last layer left cannot go, and the bottom one has none to merge into.
    if ((id == CmdDeleteLayer && current->layers.count < 2)
        || (id == CmdMergeLayerDown && current->currentLayer == current->layers.first()))
        return;
    record(RecordDocument);
    switch (id) {
    case CmdNewLayer: current->addLayer(); break;
    case CmdDuplicateLayer: current->duplicateLayer(current->currentLayer); break;
    case CmdMergeLayerDown: current->mergeDown(current->currentLayer); break;
    default: current->deleteLayer(current->currentLayer); break;
    }
    if (id == CmdNewLayer)
        clearSelection();
    pruneSelection();
    panels->layersChanged();
}

void CanvasController::setCurrentLayer(int layerId)
{
    SLayer *layer = current ? current->findLayer(layerId) : nullptr;
    if (!layer || layer == current->currentLayer)
        return;
    current->currentLayer = layer;
    // Shapes stay selectable only on the layers being searched.
    clearSelection();
    refreshPanels();
    redraw();
}

void CanvasController::setSelectedLayers(const QList<int> &layerIds)
{
    if (!current)
        return;
    current->selectedLayers.clear();
    for (int layerId : layerIds) {
        if (SLayer *layer = current->findLayer(layerId))
            current->selectedLayers.append(layer);
    }
}

void CanvasController::setLayerVisible(int layerId, bool visible)
{
    SLayer *layer = current ? current->findLayer(layerId) : nullptr;
    if (!layer || layer->visible == visible)
        return;
    current->undoStack->record({layer});
    layer->visible = visible;
    redraw();
}

void CanvasController::renameLayer(int layerId, const QString &name)
{
    SLayer *layer = current ? current->findLayer(layerId) : nullptr;
    const QString trimmed = name.trimmed();
    if (!layer || trimmed.isEmpty() || trimmed == layer->name)
        return;
    current->undoStack->record({layer});
    layer->name = trimmed;
    panels->layersChanged();
}

void CanvasController::sortLayers(const QList<int> &bottomToTop)
{
    if (!current)
        return;
    // Each id takes its layer if not yet placed; layers the list does not
    // name keep their order above the named ones, so a stale or partial
    // list never loses a layer.
    SArray<SLayer *> remaining = current->layers;
    SArray<SLayer *> order;
    for (int layerId : bottomToTop) {
        for (int i = 0; i < remaining.count; ++i) {
            if (remaining[i]->id == layerId) {
                order.append(remaining[i]);
                remaining.removeAt(i);
                break;
            }
        }
    }
    for (SLayer *layer : remaining)
        order.append(layer);
    if (std::equal(order.begin(), order.end(), current->layers.begin()))
        return;
    record(RecordDocument);
    current->layers = order;
    current->reindexLayers();
    panels->layersChanged();
    redraw();
}

void CanvasController::clipboardChanged()
{
    reportEnabledCommands();
}

void CanvasController::setupDocument(double width, double height, float gridStep)
{
    if (!current)
        return;
    record(RecordDocument);
    current->setCanvasSize(width, height);
    current->gridStep = gridStep;
    redraw();
}

void CanvasController::setCodePlatform(int platform)
{
    if (current)
        current->codePlatform = platform;
}

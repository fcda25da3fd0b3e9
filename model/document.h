#pragma once

#include "geometry/point.h"
#include "model/layer.h"
#include "model/undo.h"

#include <QString>

#include <memory>

class QPainter;
class QSizeF;

// A fixed-size canvas with layers of shapes, the grid settings, the view's
// zoom and pan, and its undo history.
//
// The document owns every shape and layer ever made in it, for its whole
// life: layers list shapes and the document lists layers by pointer, and an
// undo snapshot may still list a shape or layer that a later command took
// out. A clone (an undo snapshot of the document) owns nothing.
class SDocument : public IObj, public SUndoDelegate {
public:
    // One layer, no canvas size yet, not modified, zoom 1, grid off.
    SDocument();
    ~SDocument() override;
    SDocument(const SDocument &) = delete;
    SDocument &operator=(const SDocument &) = delete;

    SDocument *clone() const override;
    // A document of its own holding copies of every layer and shape (their
    // rasters shared until either side changes them), with no undo
    // history: another thread may read and write it while this one goes
    // on being edited.
    std::unique_ptr<SDocument> standaloneCopy() const;
    void copyFrom(const IObj &other) override;
    void documentChanged() override
    {
        modified = true;
        ++changes;
    }

    // --- Objects the document owns ---
    SShape *newShape();
    SShape *adopt(std::unique_ptr<SShape> shape);
    SLayer *newLayer();

    // --- Canvas and layers ---
    // Sets the size and makes a new background layer holding the canvas
    // shape: a white, shadowed rectangle without stroke.
    void setCanvasSize(double w, double h);
    SShape *canvasShape() const;
    // The file name, or "Untitled" with its number when it has none.
    QString displayName() const;
    QString nextLayerName() const;
    SLayer *addLayer();
    // Sets every layer's index from its position and its document. Names
    // are left alone: a layer keeps its name wherever it moves.
    void reindexLayers();
    // The layer with that id, or null when the document lists none.
    SLayer *findLayer(int id) const;
    SLayer *duplicateLayer(SLayer *layer);
    // Returns the removed layer's index, or -1 when it is the last layer left
    // (or not in this document).
    int deleteLayer(SLayer *layer);
    void mergeDown(SLayer *layer);
    bool isEmpty() const;

    // --- Picking in the selected layers (the current one when none is) ---
    SShape *shapeAt(const QPointF &point, bool alsoStrokes);
    SArray<SShape *> shapesInRect(const QRectF &rect);
    // The layers picking searches: the selected layers, or the current
    // layer when none is selected, sorted by index.
    SArray<SLayer *> searchedLayers();

    // --- View ---
    void centreView(const QSizeF &viewSize);
    // Wheel zoom about a widget point, keeping the document point under it.
    void zoomAt(const QPointF &point, float delta);
    // Zoom times factor about a widget point, within the zoom limits.
    void zoomBy(const QPointF &point, float factor);
    // The whole page, centred, as large as fits the view with a margin.
    void fitView(const QSizeF &viewSize);
    void drawGrid(QPainter &painter) const;
    // The page (crisp), the grid, the optional clip to the page, then every
    // visible layer bottom to top, in document coordinates (painting.cpp).
    void paint(QPainter &painter, const PaintOptions &options);

    SArray<SLayer *> layers; // bottom first
    SLayer *backgroundLayer = nullptr;
    SLayer *currentLayer = nullptr;
    SArray<SLayer *> selectedLayers;
    double width = 0;
    double height = 0;
    QString path;
    // Which new document this is while it has no path: "Untitled", then
    // "Untitled 2", ...
    int untitledNumber = 1;
    SUndoStack *undoStack = nullptr;
    bool modified = false;
    // Counts the changes: lets an observer see that the document changed
    // without comparing its content.
    quint64 changes = 0;
    SPoint pan;
    float zoom = 1;
    bool showGrid = false;
    bool snapToGrid = false;
    float gridStep = 20;
    int codePlatform = 0;

private:
    struct Store;
    struct SnapshotTag {};
    explicit SDocument(SnapshotTag);

    std::unique_ptr<Store> store; // null in a snapshot
};

/*
 * Keeps shapes and layers in a store that only grows, and edits plain pointer lists over it, so a
 * layer taken off a list is not freed. One field copy serves both kinds of copy: an undo snapshot
 * goes on sharing the pointers, while a standalone copy then swaps each for a twin of its own.
 * Edits to the layer list choose the current layer, clear the selection and bring the indexes up
 * to date, which picking then sorts by. The view code rests on one relation: widget point = pan +
 * zoom * document point.
 */
#include "model/document.h"

#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QSizeF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

// Everything a live document owns. The undo stack goes first, then the
// layers, then the shapes, so nothing outlives what it points to.
struct SDocument::Store {
    std::vector<std::unique_ptr<SShape>> shapes;
    std::vector<std::unique_ptr<SLayer>> layers;
    // Members are destroyed in reverse order of declaration, so this one must stay last.
    std::unique_ptr<SUndoStack> undo;
};

SDocument::SDocument()
    : store(std::make_unique<Store>())
{
    store->undo = std::make_unique<SUndoStack>(this);
    undoStack = store->undo.get();
    // Needs the store in place, since the new layer goes into it.
    addLayer();
}

// Leaves store null, so newShape, adopt and newLayer, which dereference it, must not be called on
// a snapshot.
SDocument::SDocument(SnapshotTag) {}

// Defined here because the unique_ptr can only delete a Store whose definition is complete.
SDocument::~SDocument() = default;

// The caller owns the result, whose layer pointers lead into this document's store, so it is of
// use only while this document lives.
SDocument *SDocument::clone() const
{
    auto *copy = new SDocument(SnapshotTag{});
    copy->copyFrom(*this);
    return copy;
}

// The other object must be an SDocument, as the cast is unchecked. The store and the change count
// are left out: putting a snapshot back frees no object and never turns the count back.
void SDocument::copyFrom(const IObj &other)
{
    const auto &o = static_cast<const SDocument &>(other);
    layers = o.layers;
    backgroundLayer = o.backgroundLayer;
    currentLayer = o.currentLayer;
    selectedLayers = o.selectedLayers;
    width = o.width;
    height = o.height;
    path = o.path;
    untitledNumber = o.untitledNumber;
    undoStack = o.undoStack;
    modified = o.modified;
    pan = o.pan;
    zoom = o.zoom;
    showGrid = o.showGrid;
    snapToGrid = o.snapToGrid;
    gridStep = o.gridStep;
    codePlatform = o.codePlatform;
}

// Copies the fields first, then replaces every layer pointer by a twin owned by the copy. Until
// the last list is rebuilt the copy still points into this document, so each pointer field that
// copyFrom takes over needs its own replacement here.
std::unique_ptr<SDocument> SDocument::standaloneCopy() const
{
    auto copy = std::make_unique<SDocument>();
    SUndoStack *ownUndo = copy->undoStack;
    copy->copyFrom(*this);
    // copyFrom has just overwritten this with the original's stack.
    copy->undoStack = ownUndo;
    copy->changes = changes;

    // One twin per layer: a layer that is listed, current and selected must end up as the same
    // object in all three places. The single regrouper likewise spans all layers, so a group with
    // members in two of them stays one group.
    std::map<const SLayer *, SLayer *> twins;
    Regrouper regroup;
    auto twinOf = [&](const SLayer *layer) -> SLayer * {
        if (!layer)
            return nullptr;
        // The entry is null on first sight and is filled through this reference.
        SLayer *&twin = twins[layer];
        if (twin)
            return twin;
        twin = copy->newLayer();
        // The constructor gave the twin a fresh id; the original's goes back so that findLayer
        // gives matching layers in both documents.
        twin->id = layer->id;
        twin->index = layer->index;
        twin->visible = layer->visible;
        twin->name = layer->name;
        for (const SShape *shape : layer->shapes) {
            auto shapeCopy = std::make_unique<SShape>();
            shapeCopy->copyFrom(*shape); // keeps the rendered rasters
            shapeCopy->layer = twin;
            regroup.join(*shape, shapeCopy.get());
            twin->shapes.append(copy->adopt(std::move(shapeCopy)));
        }
        return twin;
    };
    // The layer made by the constructor left this list in copyFrom and stays in the store,
    // unlisted.
    copy->layers.clear();
    for (const SLayer *layer : layers)
        copy->layers.append(twinOf(layer));
    // The background layer is not listed with the others.
    copy->backgroundLayer = twinOf(backgroundLayer);
    copy->currentLayer = twinOf(currentLayer);
    copy->selectedLayers.clear();
    for (const SLayer *layer : selectedLayers)
        copy->selectedLayers.append(twinOf(layer));
    return copy;
}

SShape *SDocument::newShape()
{
    return adopt(std::make_unique<SShape>());
}

// Takes ownership for the document's life. The returned pointer stays valid as the vector grows,
// because only the unique_ptrs move, not the shapes.
SShape *SDocument::adopt(std::unique_ptr<SShape> shape)
{
    store->shapes.push_back(std::move(shape));
    return store->shapes.back().get();
}

SLayer *SDocument::newLayer()
{
    store->layers.push_back(std::make_unique<SLayer>(this));
    return store->layers.back().get();
}

void SDocument::setCanvasSize(double w, double h)
{
    width = w;
    height = h;
    backgroundLayer = newLayer();
    // The page shape has whole-number sides while width and height keep their fractions: 100.7 x
    // 50.2 gives a 100 x 50 rectangle.
    SShape *canvas = backgroundLayer->addRect(QRectF(0, 0, std::floor(w), std::floor(h)));
    canvas->style.stroke.enabled = false;
    canvas->style.fill.setColor(QColor(255, 255, 255, 255));
    canvas->style.shadowOffsetX = 0;
    canvas->style.shadowOffsetY = 1;
    canvas->style.shadowBlur = 2;
    // Rendered when first painted: a page of a file only converted or
    // exported as a drawing never needs it.
    canvas->style.shadowEnabled = true;
}

// Null until setCanvasSize has made the background layer.
SShape *SDocument::canvasShape() const
{
    return backgroundLayer && !backgroundLayer->shapes.isEmpty() ? backgroundLayer->shapes.first() : nullptr;
}

QString SDocument::displayName() const
{
    if (!path.isEmpty())
        return QFileInfo(path).fileName();
    return untitledNumber > 1 ? QStringLiteral("Untitled %1").arg(untitledNumber) : QStringLiteral("Untitled");
}

// Takes the lowest free number, not the next after the highest: with "Layer 1" and "Layer 3"
// listed it returns "Layer 2".
QString SDocument::nextLayerName() const
{
    QSet<QString> taken;
    for (const SLayer *layer : layers)
        taken.insert(layer->name);
    for (int n = 1; n <= 9999998; ++n) {
        const QString name = QStringLiteral("Layer %1").arg(n);
        if (!taken.contains(name))
            return name;
    }
    return QStringLiteral("newLayer");
}

SLayer *SDocument::addLayer()
{
    SLayer *layer = newLayer();
    layer->name = nextLayerName();
    layers.append(layer);
    currentLayer = layer;
    selectedLayers.clear();
    reindexLayers();
    return layer;
}

void SDocument::reindexLayers()
{
    for (int i = 0; i < layers.count; ++i) {
        layers[i]->index = i;
        layers[i]->document = this;
    }
}

SLayer *SDocument::findLayer(int id) const
{
    for (SLayer *layer : layers) {
        if (layer->id == id)
            return layer;
    }
    return nullptr;
}

// The copy goes on top of the whole list, not next to its original, so no other layer's index
// changes.
SLayer *SDocument::duplicateLayer(SLayer *layer)
{
    SLayer *copy = layer->duplicate();
    copy->name = nextLayerName();
    layers.append(copy);
    copy->index = layers.count - 1;
    currentLayer = copy;
    selectedLayers.clear();
    return copy;
}

int SDocument::deleteLayer(SLayer *layer)
{
    // A layer that is not listed gives index == count, which the next test turns away.
    const int index = int(std::find(layers.begin(), layers.end(), layer) - layers.begin());
    if (layers.count <= 1 || index >= layers.count)
        return -1;
    layers.removeAt(index);
    // The layer below takes over; when the bottom one goes, the new bottom one does.
    currentLayer = index > 0 ? layers[index - 1] : layers.first();
    selectedLayers.clear();
    reindexLayers();
    return index;
}

// Puts the layer's shapes, in their order, above those of the layer below. The bottom layer and an
// unlisted one are ignored.
void SDocument::mergeDown(SLayer *layer)
{
    const int index = int(std::find(layers.begin(), layers.end(), layer) - layers.begin());
    if (index <= 0 || index >= layers.count)
        return;
    SLayer *below = layers[index - 1];
    for (SShape *shape : layer->shapes)
        below->shapes.append(shape);
    // Also turns the moved shapes' layer pointers to the layer that now lists them.
    below->renumber();
    layers.removeAt(index);
    currentLayer = below;
    selectedLayers.clear();
    reindexLayers();
}

// Two or more layers count as content even when none holds a shape.
bool SDocument::isEmpty() const
{
    return layers.isEmpty() || (layers.count == 1 && layers.first()->shapes.isEmpty());
}

SArray<SLayer *> SDocument::searchedLayers()
{
    // This changes the document: with nothing selected, picking leaves the current layer selected.
    // The sort below reorders the selection itself too.
    if (selectedLayers.isEmpty() && currentLayer)
        selectedLayers.append(currentLayer);
    std::sort(selectedLayers.begin(), selectedLayers.end(),
              [](const SLayer *a, const SLayer *b) { return a->index < b->index; });
    return selectedLayers;
}

SShape *SDocument::shapeAt(const QPointF &point, bool alsoStrokes)
{
    const SArray<SLayer *> searched = searchedLayers();
    // From the highest index down, so the topmost layer with a hit wins.
    for (int i = searched.count - 1; i >= 0; --i) {
        if (SShape *shape = searched[i]->shapeAt(point, alsoStrokes))
            return shape;
    }
    return nullptr;
}

SArray<SShape *> SDocument::shapesInRect(const QRectF &rect)
{
    SArray<SShape *> found;
    const SArray<SLayer *> searched = searchedLayers();
    for (int i = searched.count - 1; i >= 0; --i) {
        for (SShape *shape : searched[i]->shapesInRect(rect))
            found.append(shape);
    }
    return found;
}

void SDocument::centreView(const QSizeF &viewSize)
{
    pan = {float((viewSize.width() - width) / 2), float((viewSize.height() - height) / 2), 0, 0};
    zoom = 1;
}

namespace {

constexpr float kLargestZoom = 32;

// The smallest zoom still shows the canvas at 320 x 240 pixels.
float smallestZoom(double width, double height)
{
    // The tighter side decides: 640 x 960 gives min(240 / 960, 320 / 640) = 0.25. The cap matters
    // for tiny pages, where 5 x 5 would give 48, because std::clamp needs its lower bound not to
    // exceed the upper.
    return std::min(float(std::min(240 / height, 320 / width)), kLargestZoom);
}

} // namespace

void SDocument::zoomAt(const QPointF &point, float delta)
{
    const float z = zoom;
    // Above zoom 1 a given delta multiplies the zoom by a fixed factor, and below it the step
    // shrinks with the square. Delta 120 takes 1 to 1.21 and 2 to 2.42, but 0.5 only to 0.5525.
    const float base = z > 1 ? z : z * z;
    zoomBy(point, (z + (base / 2) * delta * 0.1f * 0.035f) / z);
}

void SDocument::zoomBy(const QPointF &point, float factor)
{
    const float z = zoom;
    const float next = std::clamp(z * factor, smallestZoom(width, height), kLargestZoom);
    const SPoint p{float(point.x()), float(point.y()), 0, 0};
    // Uses the zoom after clamping, so at a limit the ratio is 1 and the page does not slide. With
    // p = 100, pan = 20 and zoom going from 1 to 2, pan becomes 100 - 80 * 2 = -60, and document
    // point 80 still lands on 100.
    pan = p - (p - pan) * (next / z);
    zoom = next;
}

void SDocument::fitView(const QSizeF &viewSize)
{
    constexpr double kMargin = 20; // pixels left around the page
    const double fit = std::min((viewSize.width() - 2 * kMargin) / width, (viewSize.height() - 2 * kMargin) / height);
    // A view smaller than its margins gives a negative fit, which the clamp raises to the smallest
    // zoom. Pan is worked out from the clamped value, so the page is centred even when it
    // overhangs the view.
    zoom = std::clamp(float(fit), smallestZoom(width, height), kLargestZoom);
    pan = {float((viewSize.width() - zoom * width) / 2), float((viewSize.height() - zoom * height) / 2), 0, 0};
}

namespace {

// v rounded down into [lo, hi]; NaN gives lo.
int clampedFloor(double v, int lo, int hi)
{
    // Written as a negation because every comparison with NaN is false.
    if (!(v >= lo))
        return lo;
    // The bound is tested before the cast, since converting a double beyond int's range is
    // undefined.
    return v >= hi ? hi : int(std::floor(v));
}

} // namespace

void SDocument::drawGrid(QPainter &painter) const
{
    // The negated test also rejects a NaN step.
    if (!showGrid || !(gridStep > 0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    // Only lines that cross the painted area are built; the others could
    // not show, and a huge canvas with a fine grid would have millions.
    const QRectF device(0, 0, painter.device()->width(), painter.device()->height());
    const QRectF visible = painter.worldTransform().inverted().mapRect(device);
    const double step = gridStep;
    constexpr int most = INT_MAX - 1;
    // Lines run from 1 to rows - 1, so none lies on the page's edge: height 100 with step 20 gives
    // 5 rows and lines at 20.5 to 80.5.
    const int rows = clampedFloor(height / step, 0, most), columns = clampedFloor(width / step, 0, most);
    // Both ends are rounded outwards, so a line partly in view through its half-pixel offset or
    // its width is still built.
    const int firstRow = clampedFloor(visible.top() / step, 1, most);
    const int lastRow = std::min(rows - 1, clampedFloor(visible.bottom() / step + 1, 0, most));
    const int firstColumn = clampedFloor(visible.left() / step, 1, most);
    const int lastColumn = std::min(columns - 1, clampedFloor(visible.right() / step + 1, 0, most));

    // Minor lines are all lines; every fifth is a major line too.
    QPainterPath minor, major;
    for (int j = firstRow; j <= lastRow; ++j) {
        const double y = j * step + 0.5;
        for (QPainterPath *path : {&minor, &major}) {
            if (path == &major && j % 5 != 0)
                continue;
            path->moveTo(0.5, y);
            path->lineTo(width - 0.5, y);
        }
    }
    for (int i = firstColumn; i <= lastColumn; ++i) {
        const double x = i * step + 0.5;
        for (QPainterPath *path : {&minor, &major}) {
            if (path == &major && i % 5 != 0)
                continue;
            path->moveTo(x, 0.5);
            path->lineTo(x, height - 0.5);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Width 0 is a cosmetic pen, one pixel at any zoom; the major lines' width of 2 is in document
    // units and scales.
    painter.setPen(QPen(QColor(225, 225, 225), 0));
    painter.drawPath(minor);
    painter.setPen(QPen(QColor(225, 225, 225), 2));
    painter.drawPath(major);
    painter.restore();
}

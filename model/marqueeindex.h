#pragma once

#include "geometry/array.h"
#include "geometry/boxgrid.h"

#include <QRectF>

#include <vector>

class SDocument;
class SLayer;
class SShape;

// What a marquee drag selects, found through a grid of the shapes' pick
// boxes: the drag asks at every step, and between steps nothing changes
// the shapes, so the boxes are found once and each step tries only the
// shapes whose box meets the marquee. It answers as
// SDocument::shapesInRect does, and finds the boxes again when the
// document records a change or picking searches other layers.
class MarqueeIndex {
public:
    SArray<SShape *> shapesInRect(SDocument &doc, const QRectF &rect);
    // Forgets the shapes: a drag is over.
    void clear();

private:
    void build(SDocument &doc);

    const SDocument *indexed = nullptr;
    quint64 changes = 0;
    SArray<SLayer *> layers;
    std::vector<SShape *> shapes; // in the order shapesInRect lists them; ids in the grid
    BoxGrid grid;
    std::vector<int> met; // the ids a query gives, kept for the next
};

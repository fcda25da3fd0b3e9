#include "model/marqueeindex.h"

#include "model/document.h"

#include <algorithm>
#include <cmath>

namespace {

// Half a grid's reach: a box clamped to it keeps meeting every box it met.
constexpr double kReach = double(1 << 29);

int below(double v) { return int(std::floor(std::clamp(v, -kReach, kReach))); }
int above(double v) { return int(std::ceil(std::clamp(v, -kReach, kReach))); }

// The whole units a document box covers, clamped to the grid's reach.
QRect gridBox(const QRectF &box)
{
    return QRect(QPoint(below(box.left()), below(box.top())), QPoint(above(box.right()), above(box.bottom())));
}

} // namespace

SArray<SShape *> MarqueeIndex::shapesInRect(SDocument &doc, const QRectF &rect)
{
    // A marquee is a box of numbers from its top left; anything else meets
    // boxes by rules of its own.
    if (!(rect.width() >= 0 && rect.height() >= 0 && std::isfinite(rect.left()) && std::isfinite(rect.top())))
        return doc.shapesInRect(rect);
    const SArray<SLayer *> searched = doc.searchedLayers();
    const bool sameLayers =
        searched.count == layers.count && std::equal(searched.begin(), searched.end(), layers.begin());
    if (indexed != &doc || changes != doc.changes || !sameLayers)
        build(doc);
    SArray<SShape *> found;
    grid.query(gridBox(rect), met);
    for (int id : met) {
        if (marqueeFinds(*shapes[size_t(id)], rect))
            found.append(shapes[size_t(id)]);
    }
    return found;
}

void MarqueeIndex::clear()
{
    *this = MarqueeIndex();
}

void MarqueeIndex::build(SDocument &doc)
{
    indexed = &doc;
    changes = doc.changes;
    layers = doc.searchedLayers();
    shapes.clear();
    std::vector<QRect> boxes;
    // A text's box need not hold its glyphs, so every query tries it; a
    // box that is not a number meets nothing.
    const QRect everywhere(QPoint(-int(kReach), -int(kReach)), QPoint(int(kReach), int(kReach)));
    for (int l = layers.count - 1; l >= 0; --l) {
        const SArray<SShape *> &list = layers[l]->shapes;
        for (int i = list.count - 1; i >= 0; --i) {
            SShape *shape = list[i];
            if (shape->type == ShapeText) {
                shapes.push_back(shape);
                boxes.push_back(everywhere);
                continue;
            }
            const QRectF box = shape->pickBox();
            if (std::isnan(box.left()) || std::isnan(box.top()) || std::isnan(box.right()) || std::isnan(box.bottom()))
                continue;
            shapes.push_back(shape);
            boxes.push_back(gridBox(box));
        }
    }
    grid.assign(boxes);
}

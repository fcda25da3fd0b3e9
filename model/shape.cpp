/*
 * Numbers new shapes, copies them, swaps their styles and picks their wireframe colours. Copying
 * takes the cached rasters along, while clone and takeStyle drop them, so the next paint renders
 * them again from the current state.
 */
#include "model/shape.h"

#include <QColor>

#include <atomic>

namespace {

// Numbers handed to new shapes; the writer renumbers them on every save.
std::atomic<int> nextShapeNumber{0};

} // namespace

SShape::SShape()
    : shapeNumber(nextShapeNumber++)
{
}

SShape *SShape::clone() const
{
    auto *copy = new SShape;
    copy->copyFrom(*this);
    copy->invalidateCaches();
    return copy;
}

// The cast is unchecked, so other must be an SShape. The source's number replaces this shape's
// own, and layer and indexInLayer are copied without touching any layer's list.
void SShape::copyFrom(const IObj &other)
{
    const auto &o = static_cast<const SShape &>(other);
    bounds = o.bounds;
    nodes = o.nodes;
    mesh = o.mesh;
    matrix = o.matrix;
    style = o.style;
    shadowImage = o.shadowImage;
    shadowMargin = o.shadowMargin;
    shadowScale = o.shadowScale;
    meshImage = o.meshImage;
    meshMargin = o.meshMargin;
    meshScale = o.meshScale;
    type = o.type;
    basicType = o.basicType;
    roundedRectRadius = o.roundedRectRadius;
    polygonSides = o.polygonSides;
    starPoints = o.starPoints;
    text = o.text;
    imageId = o.imageId;
    group = o.group;
    locked = o.locked;
    shapeNumber = o.shapeNumber;
    indexInLayer = o.indexInLayer;
    layer = o.layer;
    flag = o.flag;
}

void SShape::takeStyle(const SStyle &other)
{
    // Saved before the overwrite so that a text keeps its font; the layout must wait until those
    // fields are back.
    const SStyle own = style;
    style = other;
    if (type == ShapeText) {
        style.fontFamily = own.fontFamily;
        style.fontPointSize = own.fontPointSize;
        style.fontWeight = own.fontWeight;
        style.fontItalic = own.fontItalic;
        layoutText();
    }
    invalidateCaches();
}

void SShape::invalidateCaches()
{
    shadowImage = QImage();
    meshImage = QImage();
}

QColor wireframeColor(const SShape *shape)
{
    // A hash of the shape's address picks hue and saturation, so every shape
    // keeps one colour for its life and neighbours usually differ.
    quint64 h = quint64(reinterpret_cast<quintptr>(shape)) * 0x9E3779B97F4A7C15ull;
    // Folds high bits into the low ones the remainders depend on. A hash ending in 250125 gives
    // hue 0.125 and saturation 0.25.
    h ^= h >> 29;
    const float hue = float(h % 1000) / 1000;
    const float saturation = float((h / 1000) % 1000) / 1000;
    return QColor::fromHsvF(hue, saturation, 0.5f, 1.0f);
}

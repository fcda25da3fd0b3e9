/*
 * Keeps a layer's shape list and each shape's back reference to it in step. The add functions have
 * the document make a shape, put it on top, then give it its content; the list functions renumber
 * from the first position they disturb. Picking walks the list from the top down, trying cheap
 * boxes before it builds outlines.
 */
#include "model/layer.h"

#include "model/document.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace {

// Atomic because layers may be made on several threads at once, as when a standalone copy is
// built.
std::atomic<int> lastLayerId{0};

} // namespace

SLayer::SLayer(SDocument *document)
    : document(document), id(++lastLayerId)
{
}

SLayer *SLayer::clone() const
{
    // The constructor uses up a fresh id, which the next line replaces. The shapes are not
    // renumbered here: they must go on pointing to the live layer, not to the snapshot.
    auto *copy = new SLayer(document);
    copy->id = id;
    copy->shapes = shapes;
    copy->index = index;
    copy->visible = visible;
    copy->name = name;
    return copy;
}

void SLayer::copyFrom(const IObj &other)
{
    const auto &o = static_cast<const SLayer &>(other);
    shapes = o.shapes;
    index = o.index;
    document = o.document;
    visible = o.visible;
    name = o.name;
    id = o.id;
    // Shapes may have moved or changed layers since the snapshot, so their index and layer are set
    // again from the restored list.
    renumber();
}

SShape *SLayer::newShapeOnTop()
{
    SShape *shape = document->newShape();
    append(shape);
    return shape;
}

SShape *SLayer::addOutline(const QPainterPath &path, BasicType basicType)
{
    SShape *shape = newShapeOnTop();
    // The path must be in document coordinates.
    shape->setPathFromDocument(path);
    shape->basicType = basicType;
    return shape;
}

SShape *SLayer::addRect(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return addOutline(path, BasicRect);
}

SShape *SLayer::addRoundedRect(const QRectF &rect, float radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    SShape *shape = addOutline(path, BasicRoundedRect);
    shape->roundedRectRadius = radius;
    return shape;
}

SShape *SLayer::addEllipse(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return addOutline(path, BasicEllipse);
}

SShape *SLayer::addPolygon(const QRectF &rect, int sides)
{
    SShape *shape = addOutline(polygonPath(rect, sides), BasicPolygon);
    shape->polygonSides = sides;
    return shape;
}

SShape *SLayer::addPath(const QPainterPath &path)
{
    return addOutline(path, BasicNone);
}

SShape *SLayer::addLine(const SPoint &p1, const SPoint &p2)
{
    SShape *shape = newShapeOnTop();
    shape->setLine(p1, p2);
    return shape;
}

SShape *SLayer::addText(const QString &text, const QRectF &rect)
{
    SShape *shape = newShapeOnTop();
    shape->setText(text, rect);
    return shape;
}

SShape *SLayer::addImage(int imageId)
{
    SShape *shape = newShapeOnTop();
    shape->setImage(imageId);
    return shape;
}

void SLayer::append(SShape *shape)
{
    shapes.append(shape);
    // Only the new shape needs its index and layer; the rest have not moved.
    renumber(shapes.count - 1);
}

void SLayer::remove(SShape *shape)
{
    for (int i = 0; i < shapes.count; ++i) {
        if (shapes[i] == shape) {
            shapes.removeAt(i);
            renumber(i);
            return;
        }
    }
}

// A shape the layer does not list is simply added, as remove ignores it; sendToBack does the same
// at the bottom.
void SLayer::bringToFront(SShape *shape)
{
    remove(shape);
    append(shape);
}

void SLayer::sendToBack(SShape *shape)
{
    remove(shape);
    insert(0, shape);
}

void SLayer::insert(int index, SShape *shape)
{
    shapes.insert(index, shape);
    renumber(index);
}

// Both positions must be within the list. Layer pointers need no update, as both shapes stay in
// this layer.
void SLayer::swap(int i, int j)
{
    std::swap(shapes[i], shapes[j]);
    shapes[i]->indexInLayer = i;
    shapes[j]->indexInLayer = j;
}

void SLayer::renumber(int from)
{
    for (int i = std::max(from, 0); i < shapes.count; ++i) {
        shapes[i]->indexInLayer = i;
        shapes[i]->layer = this;
    }
}

namespace {

// Edges included: the box of a straight line has no width or no height.
bool meets(const QRectF &box, const QRectF &rect)
{
    // QRectF::intersects is false for a rectangle without width or height, which would lose
    // straight lines and the zero-size rectangle shapeAt passes for a point.
    return box.left() <= rect.right() && rect.left() <= box.right() && box.top() <= rect.bottom()
        && rect.top() <= box.bottom();
}

} // namespace

SShape *SLayer::shapeAt(const QPointF &point, bool alsoStrokes) const
{
    // Outlines are built only for the shapes whose box holds the point.
    std::vector<SShape *> near;
    for (int i = shapes.count - 1; i >= 0; --i) {
        if (!shapes[i]->locked && meets(shapes[i]->pickBox(), QRectF(point, point)))
            near.push_back(shapes[i]);
    }
    // Outlines of all candidates come before any stroke band, so a shape underneath whose outline
    // holds the point wins over a higher one hit only on its stroke.
    for (SShape *shape : near) {
        if (shape->hitOutline().contains(point))
            return shape;
    }
    if (alsoStrokes) {
        for (SShape *shape : near) {
            if (shape->strokeHitOutline().contains(point))
                return shape;
        }
    }
    return nullptr;
}

bool marqueeFinds(const SShape &shape, const QRectF &rect)
{
    // A rectangle of at most 1 x 1 counts as a click, which never takes a locked shape.
    const bool largerThanAPoint = rect.width() > 1 || rect.height() > 1;
    if (shape.type != ShapeText) {
        const QRectF box = shape.pickBox();
        // The cheap refusal: no outline is built for a shape whose box misses rect. Text skips
        // both box tests and goes by its outline alone.
        if (!meets(box, rect))
            return false;
        // The box holds the outline with room to spare, so an outline of a
        // node or more whose box lies inside rect meets rect (its first
        // point does) and cannot hold it: a marquee over many shapes builds
        // outlines only for those its edges cross.
        if (!shape.nodes.isEmpty() && rect.left() < box.left() && box.right() < rect.right()
            && rect.top() < box.top() && box.bottom() < rect.bottom())
            return !shape.locked || largerThanAPoint;
    }
    const QPainterPath outline = shape.documentOutline();
    if (!outline.intersects(rect))
        return false;
    // For a locked 100 x 100 rectangle, a 10 x 10 marquee inside it is refused, so a drag can
    // start on top of it, while one across its edge takes it.
    return !shape.locked || (largerThanAPoint && !outline.contains(rect));
}

SArray<SShape *> SLayer::shapesInRect(const QRectF &rect) const
{
    SArray<SShape *> found;
    for (int i = shapes.count - 1; i >= 0; --i) {
        if (marqueeFinds(*shapes[i], rect))
            found.append(shapes[i]);
    }
    return found;
}

// The copy belongs to the same document but is not listed in it; duplicateLayer lists it and gives
// it a name and index.
SLayer *SLayer::duplicate() const
{
    SLayer *copy = document->newLayer();
    Regrouper regroup;
    for (const SShape *shape : shapes) {
        SShape *twin = document->adopt(std::unique_ptr<SShape>(shape->clone()));
        // Moves the twin out of any group it shares with its original.
        regroup.join(*shape, twin);
        copy->shapes.append(twin);
    }
    copy->renumber();
    return copy;
}

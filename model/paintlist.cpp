// The shapes a picture paints, each with the device pixels it can touch, so
// a part of the picture repaints only the shapes that reach it.
#include "model/paintlist.h"

#include "model/document.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// The box of the outline's nodes, control points included, which holds the
// curves between them.
QRectF nodeBox(const SShape &shape)
{
    // Starting from inverted infinities, an outline with no nodes leaves left greater than right,
    // which the return below turns into an empty box.
    float left = std::numeric_limits<float>::infinity(), top = left, right = -left, bottom = -left;
    for (const SPathNode &node : shape.nodes) {
        const SPoint p = transform(position(node), shape.matrix);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return left <= right ? QRectF(QPointF(left, top), QPointF(right, bottom)) : QRectF();
}

QRectF outlineBoxOf(const SShape &shape)
{
    // Markers reach past the nodes, so a path or line that has one takes the other route, as do
    // the remaining kinds of shape.
    const bool plainOutline = (shape.type == ShapePath || shape.type == ShapeLine) && shape.style.markerStart == 0
        && shape.style.markerEnd == 0;
    return plainOutline ? nodeBox(shape) : shape.outlineBox();
}

} // namespace

QRect paintBox(const SShape &shape, const QTransform &view)
{
    QRectF box = outlineBoxOf(shape);
    // A mitred join reaches out from its corner as far as the miter limit,
    // which Qt counts in widths: twice the width at the limit of 2.
    const QPen pen = shape.type == ShapeImage ? shape.pen() : shape.strokePen();
    if (pen.style() != Qt::NoPen) {
        // A pen of width 3 with a miter limit of 2 reaches 6 units; one of width 0.5 counts as 1
        // and reaches 2.
        const double reach = std::max(pen.widthF(), 1.0) * std::max(pen.miterLimit(), 1.0);
        box.adjust(-reach, -reach, reach, reach);
    }
    // Only a shadow already rendered is counted, so prepareToPaint has to come first: otherwise
    // painting would render one that reaches outside this box. The placement must stay in step
    // with drawShadow. At a scale of 0.5, a raster 500 pixels wide covers 1000 units.
    if (shape.style.shadowEnabled && !shape.shadowImage.isNull()) {
        const double scale = shape.shadowScale > 0 ? shape.shadowScale : 1;
        const QRectF outline = shape.type == ShapeImage || shape.type == ShapeMesh ? shape.outline().boundingRect()
                                                                                   : shape.outlineBox();
        box |= QRectF(outline.x() + shape.style.shadowOffsetX - shape.shadowMargin,
                      outline.y() + shape.style.shadowOffsetY - shape.shadowMargin,
                      shape.shadowImage.width() / scale, shape.shadowImage.height() / scale);
    }
    if (shape.type == ShapeMesh)
        box.adjust(-shape.meshMargin, -shape.meshMargin, shape.meshMargin, shape.meshMargin);
    const QRectF device = view.mapRect(box);
    constexpr double most = 1 << 29;
    // Written as a negated test because a NaN edge fails every comparison and so ends up here too,
    // and the conversions to int below stay within range.
    if (!(std::abs(device.left()) < most && std::abs(device.right()) < most && std::abs(device.top()) < most
          && std::abs(device.bottom()) < most))
        return QRect(QPoint(-int(most), -int(most)), QPoint(int(most), int(most)));
    // Edges round outwards before the two spare pixels: a left edge of 10.3 gives 8, a right edge
    // of 20.4 gives 23.
    return QRect(QPoint(int(std::floor(device.left())) - 2, int(std::floor(device.top())) - 2),
                 QPoint(int(std::ceil(device.right())) + 2, int(std::ceil(device.bottom())) + 2));
}

void prepareToPaint(SShape &shape)
{
    if (shape.style.shadowEnabled && shape.shadowImage.isNull())
        shape.renderShadow();
    if (shape.type == ShapeMesh && shape.meshImage.isNull())
        shape.renderMesh();
    // Called for what it leaves in the shape; the brush itself is dropped.
    if (shape.style.fill.kind == PaintPattern)
        shape.fillBrush();
}

void preparePage(SDocument &doc)
{
    // paintedShapes walks only doc.layers, so the background layer needs this pass of its own.
    if (doc.backgroundLayer) {
        for (SShape *shape : doc.backgroundLayer->shapes)
            prepareToPaint(*shape);
    }
}

std::vector<SShape *> paintedShapes(SDocument &doc, const PaintOptions &options)
{
    std::vector<SShape *> shapes;
    for (SLayer *layer : doc.layers) {
        if (!layer->visible)
            continue;
        for (SShape *shape : layer->shapes) {
            // Both lookups go by the source shape, so excluding a source also drops its
            // substitute.
            if (options.excluded.contains(shape))
                continue;
            SShape *painted = options.substitutes.value(shape, shape);
            // Prepared before placeShapes measures it, since paintBox reads the shadow raster and
            // the mesh margin.
            prepareToPaint(*painted);
            shapes.push_back(painted);
        }
    }
    return shapes;
}

// Keeps the order given, which is the paint order. The boxes hold for this view and the shapes as
// they are now; a change to either calls for new entries.
std::vector<PaintEntry> placeShapes(const std::vector<SShape *> &shapes, const QTransform &view)
{
    std::vector<PaintEntry> entries;
    entries.reserve(shapes.size());
    for (SShape *shape : shapes)
        entries.push_back({shape, paintBox(*shape, view)});
    return entries;
}

void paintPage(QPainter &painter, SDocument &doc, const PaintOptions &options)
{
    if (doc.backgroundLayer) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Default options keep exclusions, substitutes and wireframe away from the page.
        doc.backgroundLayer->paint(painter, PaintOptions());
        painter.restore();
    }
    // The grid is drawn before the clip is set, so it is not cut to the page. The clip stays on
    // the painter after the return, for the shapes painted next.
    doc.drawGrid(painter);
    // Intersected, so a painter kept to a part of the picture stays there.
    if (options.clipToCanvas && doc.canvasShape())
        painter.setClipPath(doc.canvasShape()->documentOutline(), Qt::IntersectClip);
}

void paintEntries(QPainter &painter, const std::vector<PaintEntry> &entries, const QRect &area)
{
    // Later entries cover earlier ones, so skipping must not reorder them. A box starting at pixel
    // 256 misses an area covering 0 to 255.
    for (const PaintEntry &entry : entries) {
        if (entry.box.intersects(area))
            entry.shape->paint(painter);
    }
}

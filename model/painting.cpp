// Painting the model: shapes by kind, layers in normal or wireframe form,
// and the document with its page, grid and optional clip.
#include "model/document.h"
#include "model/imagestore.h"

#include "geometry/pathconvert.h"

#include <QPainter>

namespace {

// The shadow raster where it belongs: the outline box's corner plus the
// offset, less the margin, at the raster's own scale.
void drawShadow(QPainter &painter, SShape &shape, const QRectF &box)
{
    if (!shape.style.shadowEnabled)
        return;
    if (shape.shadowImage.isNull())
        shape.renderShadow();
    if (shape.shadowImage.isNull())
        return;
    const double scale = shape.shadowScale > 0 ? shape.shadowScale : 1;
    const QRectF target(box.x() + shape.style.shadowOffsetX - shape.shadowMargin,
                        box.y() + shape.style.shadowOffsetY - shape.shadowMargin,
                        shape.shadowImage.width() / scale, shape.shadowImage.height() / scale);
    painter.drawImage(target, shape.shadowImage);
}

} // namespace

QPen SShape::strokePen() const
{
    // A width of 0 (or less) is one unit wide; a positive width too thin to
    // see paints nothing. Joins are mitred up to 2 widths whatever the
    // style's own limit.
    const float width = style.strokeWidth <= 0 ? 1 : style.strokeWidth;
    if (!style.stroke.enabled || width < 0.001f)
        return QPen(Qt::NoPen);
    QPen strokePen = pen();
    strokePen.setWidthF(width);
    strokePen.setMiterLimit(2);
    return strokePen;
}

void SShape::paint(QPainter &painter)
{
    painter.save();
    if (type == ShapeImage) {
        const QPainterPath shapeOutline = outline();
        drawShadow(painter, *this, shapeOutline.boundingRect());
        painter.save();
        painter.setTransform(toQt(matrix), true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawImage(bounds.topLeft(), ImageStore::instance().image(imageId));
        painter.restore();
        painter.setPen(pen()); // an image's stroke is a true pen
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shapeOutline);
    } else if (type == ShapeMesh) {
        const QPainterPath shapeOutline = outline();
        const QRectF box = shapeOutline.boundingRect();
        drawShadow(painter, *this, box);
        if (meshImage.isNull())
            renderMesh();
        if (!meshImage.isNull()) {
            // Intersected rather than replaced, so clipping to the page holds.
            painter.setClipPath(shapeOutline, Qt::IntersectClip);
            painter.scale(1 / meshScale, 1 / meshScale);
            painter.drawImage(QPointF((box.x() - meshMargin) * meshScale, (box.y() - meshMargin) * meshScale),
                              meshImage);
        }
    } else {
        const QPainterPath shapeOutline = documentOutline();
        const QPainterPath markers = markerPath(shapeOutline);
        drawShadow(painter, *this, shapeOutline.boundingRect().united(markers.boundingRect()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillBrush());
        painter.drawPath(shapeOutline);
        // Stroking with the pen fills the same area a path stroker makes,
        // without building that area as a path every frame.
        const QPen stroke = strokePen();
        if (stroke.style() != Qt::NoPen) {
            painter.setPen(stroke);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shapeOutline);
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(pen().brush());
        painter.drawPath(markers);
    }
    painter.restore();
}

void SShape::paintOutline(QPainter &painter) const
{
    if (type != ShapeMesh) {
        painter.drawPath(documentOutline());
        return;
    }
    CurveSet grid;
    for (const SArray<SContour> *lines : {&mesh.rows, &mesh.columns}) {
        for (const SContour &c : *lines)
            grid.contours.append(c);
    }
    const QPainterPath curves = toQt(matrix).map(toPainterPath(grid));
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.drawPath(curves);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath all = outline();
    all.addPath(curves);
    painter.drawPath(all);
    painter.setBrush(brush);
}

void SLayer::paint(QPainter &painter, const PaintOptions &options)
{
    if (!options.wireframe) {
        for (SShape *shape : shapes) {
            if (options.excluded.contains(shape))
                continue;
            SShape *substitute = options.substitutes.value(shape, nullptr);
            (substitute ? substitute : shape)->paint(painter);
        }
        return;
    }
    // One device pixel wide whatever the zoom, each shape in a colour of its own.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const float scale = options.viewScale();
    for (SShape *shape : shapes) {
        painter.setPen(QPen(wireframeColor(shape), scale > 0 ? 1 / scale : 1));
        if (shape->type == ShapeImage)
            shape->paint(painter);
        else
            shape->paintOutline(painter);
    }
    painter.restore();
}

void SDocument::paint(QPainter &painter, const PaintOptions &options)
{
    if (backgroundLayer) {
        // The page keeps crisp edges at any zoom.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        backgroundLayer->paint(painter, PaintOptions());
        painter.restore();
    }
    drawGrid(painter);
    if (options.clipToCanvas && canvasShape())
        painter.setClipPath(canvasShape()->documentOutline());
    for (SLayer *layer : layers) {
        if (layer->visible)
            layer->paint(painter, options);
    }
}

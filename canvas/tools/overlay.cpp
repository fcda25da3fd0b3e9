/*
 * Draws the marks the editing tools share. Markers keep a size in widget pixels while their points
 * are mapped through the view, so paintMarkers needs a painter without a transform of its own.
 */
#include "canvas/tools/overlay.h"

#include "geometry/pathconvert.h"
#include "pathops/pointedit.h"

#include <QPainter>

#include <algorithm>

namespace Overlay {

QPen cosmeticPen(const QColor &color)
{
    QPen pen(color, 0);
    pen.setCosmetic(true);
    return pen;
}

// 8 pixels up to scale 1, then half a pixel more per unit of scale: 10 at scale 5.
float markerSize(float viewScale) { return 8 + std::max(0.0f, viewScale - 1) / 2; }

void paintMarkers(QPainter &painter, const NodeList &points, const QTransform &toWidget, float size,
                  const PointSelection *selected)
{
    const SArray<NodeLink> links = nodeLinks(points);
    auto at = [&](int i) { return toWidget.map(QPointF(points[i].x, points[i].y)); };
    painter.setPen(QPen(kFrameColor, 1));
    // The lines come first so that the markers cover their ends.
    for (int i = 0; i < points.count; ++i) {
        if (links[i].control)
            painter.drawLine(at(links[i].anchor), at(i));
    }
    for (int i = 0; i < points.count; ++i) {
        const bool isSelected = selected && findPoint(*selected, position(points[i])) != selected->end();
        painter.setBrush(isSelected ? kSelectedPoint : Qt::white);
        const QRectF box(at(i) - QPointF(size / 2, size / 2), QSizeF(size, size));
        if (links[i].control)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
}

void paintDrawnPath(QPainter &painter, const NodeList &nodes, const QTransform &view, const QBrush &fill)
{
    painter.save();
    painter.setTransform(view);
    // This pen is not cosmetic, so the stroke is one document unit wide and thickens with the
    // zoom.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawPath(toPainterPath(nodes));
    painter.restore();
}

// Changes the painter's pen and brush; the caller saves and restores them.
void beginRubberBand(QPainter &painter)
{
    painter.setPen(QColor(10, 10, 10));
    painter.setBrush(kPreviewFill);
}

} // namespace Overlay

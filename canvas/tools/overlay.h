#pragma once

#include "canvas/selection.h"
#include "geometry/nodelist.h"

#include <QColor>
#include <QPen>

class QPainter;
class QRectF;
class QTransform;

// The look of the editing marks drawn over the document.
namespace Overlay {

inline const QColor kFrameColor(150, 150, 250);
inline const QColor kHandleFill(220, 220, 250);
inline const QColor kPreviewFill(220, 220, 250, 128);
inline const QColor kSelectedPoint(150, 150, 255);

// A pen one pixel wide at any zoom.
QPen cosmeticPen(const QColor &color);

// The side of a point marker at this zoom.
float markerSize(float viewScale);

// Anchors as squares and handles as circles, each handle tied to its
// anchor by a line; points in selected are filled.
void paintMarkers(QPainter &painter, const NodeList &points, const QTransform &toWidget, float size,
                  const PointSelection *selected);

// A path being drawn, in black over the document, filled with fill.
void paintDrawnPath(QPainter &painter, const NodeList &nodes, const QTransform &view, const QBrush &fill);

// The translucent box of a drag: a marquee, or where a shape will go.
void beginRubberBand(QPainter &painter);

} // namespace Overlay

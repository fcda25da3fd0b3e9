#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"

#include <QPainterPath>
#include <QTransform>

#include <optional>
#include <vector>

// Where a path's markers go: each vertex (the ends of its segments) with
// the direction of the path there, in degrees. At a corner the direction
// halves the angle between the incoming and the outgoing segment; the
// first vertex of a closed subpath takes its closing segment as incoming.
struct SvgMarkerVertex {
    enum Position { Start, Mid, End };
    QPointF at;
    double angle = 0;
    Position position = Mid;
};
std::vector<SvgMarkerVertex> markerVertices(const QPainterPath &outline);

// How a marker's content lies in the marked element's user space at a
// vertex, and the marker's viewport there (its content is clipped to it).
struct SvgMarkerPlacement {
    QTransform contentToUser;
    QPolygonF viewport;
};

// The placement of marker at vertex for a stroke of strokeWidth; nothing
// when it draws nothing (an empty marker size or view box).
std::optional<SvgMarkerPlacement> markerPlacement(const SvgNode &marker, const SvgMarkerVertex &vertex, double strokeWidth,
                                                  const SvgLengthContext &context);

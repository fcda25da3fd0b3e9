#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"

#include <QPainterPath>

// The outline of a basic shape or path element in its user space: path,
// rect (with rx and ry), circle, ellipse, line, polyline, polygon. Empty for
// other elements and for shapes that SVG does not draw (a rectangle of zero
// width, a circle of zero radius).
QPainterPath shapeOutline(const SvgNode &node, const SvgLengthContext &context);

// Whether the element is one shapeOutline builds.
bool isBasicShape(const SvgNode &node);

// The path's first `count` elements, a cubic's three kept together.
QPainterPath firstPoints(const QPainterPath &path, qsizetype count);

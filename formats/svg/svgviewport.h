#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"

#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

// The move an element's x and y attributes make (a use, a nested svg);
// none for those missing.
QTransform offsetOf(const SvgNode &node, const SvgLengthContext &context);

// "viewBox": x, y, width and height; nothing when missing or when the width
// or height is not positive (which turns the element off).
std::optional<QRectF> parseViewBox(const QString &text);

// The transform from a view box to a viewport of the given size at the
// origin, by the preserveAspectRatio value (align and meet or slice).
QTransform viewBoxTransform(const QRectF &viewBox, const QString &preserveAspectRatio, double width, double height);

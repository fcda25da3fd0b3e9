#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"
#include "geometry/nodelist.h"

#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

class SvgSimplifications;

// The box of what an element draws in its own user space (shapes, and
// groups of them through their transforms), for object-box units.
QRectF userBox(const SvgNode &node, const SvgLengthContext &context);

// The area a clipPath lets through, on the canvas: the union of its
// children's outlines (basic shapes and text-free uses of them, each with
// its transform), placed by the clipPath's transform, its units (the
// referencing element's user space, userToCanvas, or its box objectBox)
// and, when it has one itself, cut by its own clip path.
NodeList clipRegion(const SvgNode &clipPath, const QTransform &userToCanvas, const QRectF &objectBox,
                    const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids,
                    SvgSimplifications &simplifications, int depth = 0);

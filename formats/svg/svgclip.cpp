/*
 * Turns a clipPath element into one region in canvas coordinates, and measures what elements draw
 * in their own user space. clipRegion places each child's outline, unites the pieces, then calls
 * itself for the clipPath's own clip path and intersects the two regions. Visibility and clip-path
 * are read through svgProperty, so applyStyleSheets has to run on the tree first, or values from
 * style sheets are missed.
 */
#include "formats/svg/svgclip.h"

#include "formats/svg/svgcss.h"
#include "formats/svg/svgpaintserver.h"
#include "formats/svg/svgshapes.h"
#include "formats/svg/svgsimplifications.h"
#include "formats/svg/svgstyle.h"
#include "formats/svg/svgtransform.h"
#include "formats/svg/svgviewport.h"
#include "geometry/pathconvert.h"
#include "pathops/boolean.h"

namespace {

// Clip paths that clip themselves deeper than this are cut off there.
constexpr int kMaxClipDepth = 8;

QTransform ownTransform(const SvgNode &node)
{
    return parseSvgTransform(node.attribute(QStringLiteral("transform")));
}

// A clipPath child's outline in the clipPath's space: a basic shape, or a
// use of one.
QPainterPath childOutline(const SvgNode &child, const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids)
{
    if (child.foreign || !isDisplayed(child) || svgProperty(child, QStringLiteral("visibility")) == u"hidden")
        return {};
    if (isBasicShape(child))
        return ownTransform(child).map(shapeOutline(child, context));
    if (child.name == u"use") {
        const SvgNode *target = referencedNode(child.attribute(QStringLiteral("href")), ids);
        if (!target || !isBasicShape(*target))
            return {};
        // QTransform products apply from left to right: the target's own transform, then the use's
        // offset, then the use's transform. In another order the offset would be scaled or turned
        // by the wrong transform.
        const QTransform place = ownTransform(*target) * offsetOf(child, context) * ownTransform(child);
        return place.map(shapeOutline(*target, context));
    }
    return {};
}

} // namespace

QRectF userBox(const SvgNode &node, const SvgLengthContext &context)
{
    if (isBasicShape(node))
        return shapeOutline(node, context).boundingRect();
    QRectF box;
    for (const auto &child : node.children) {
        if (child->name == u"#text" || child->foreign)
            continue;
        const QRectF inner = ownTransform(*child).mapRect(userBox(*child, context));
        if (!inner.isNull())
            box = box.isNull() ? inner : box.united(inner);
    }
    return box;
}

NodeList clipRegion(const SvgNode &clipPath, const QTransform &userToCanvas, const QRectF &objectBox,
                    const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids,
                    SvgSimplifications &simplifications, int depth)
{
    QTransform place = ownTransform(clipPath);
    // Maps the unit square onto the box: with a box 200 by 100 at (10, 20), the point (0.5, 0.5)
    // lands on (110, 70). The clipPath's own transform comes before this and so works in unit
    // coordinates.
    if (clipPath.attribute(QStringLiteral("clipPathUnits")) == u"objectBoundingBox")
        place = place * QTransform(objectBox.width(), 0, 0, objectBox.height(), objectBox.x(), objectBox.y());
    place = place * userToCanvas;
    NodeList region;
    bool first = true;
    for (const auto &child : clipPath.children) {
        if (child->name == u"#text")
            continue;
        if (child->name == u"text") {
            simplifications.add(QStringLiteral("text in a clip path"));
            continue;
        }
        const QPainterPath outline = childOutline(*child, context, ids);
        if (outline.isEmpty())
            continue;
        const NodeList piece = fromPainterPath(place.map(outline));
        region = first ? piece : booleanPaths(region, piece, BooleanUnion).nodes;
        first = false;
    }
    const SvgNode *outer = referencedNode(svgProperty(clipPath, QStringLiteral("clip-path")), ids);
    // The comparison with clipPath stops one that names itself; a longer cycle of references ends
    // at the depth limit. An empty region needs no cutting.
    if (outer && outer->name == u"clipPath" && outer != &clipPath && depth < kMaxClipDepth && !region.isEmpty())
        region = booleanPaths(region, clipRegion(*outer, userToCanvas, objectBox, context, ids, simplifications, depth + 1),
                              BooleanIntersect)
                     .nodes;
    return region;
}

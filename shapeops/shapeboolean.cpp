/*
 * Combines and compares shapes through their outlines in document coordinates, so that shapes with
 * different matrices meet in one space. Results come back as node lists, which replaceGeometry can
 * put into a shape.
 */
#include "shapeops/shapeboolean.h"

#include "geometry/pathconvert.h"
#include "model/shape.h"

namespace {

NodeList documentNodes(const SShape &shape)
{
    return fromPainterPath(shape.outline());
}

// The outline with every node moved `distance` units away from where the
// matrix puts the local origin (a node right there stays).
NodeList pushedOut(const SShape &shape, float distance)
{
    const SPoint centre = transform(SPoint{}, shape.matrix);
    NodeList nodes = documentNodes(shape);
    // Handles move too, each along its own ray, so this is no scaling: with distance 1, nodes 10
    // and 20 away end up 11 and 21 away.
    for (SPathNode &n : nodes) {
        SPoint away = position(n) - centre;
        normalize(away);
        setPosition(n, position(n) + away * distance);
    }
    return nodes;
}

} // namespace

PathResult foldedOutline(const SArray<SShape *> &shapes, BooleanOp op)
{
    if (shapes.isEmpty())
        return {};
    const float pushOut = op == BooleanUnion ? kUnionPushOut : kSubtractPushOut;
    PathResult result{documentNodes(*shapes[0]), PathFailure::None};
    // The outline gathered so far goes in as it is. A failed step ends the loop, and its failure
    // is what the caller gets.
    for (int i = 1; i < shapes.count && result.ok(); ++i)
        result = booleanPaths(result.nodes, pushedOut(*shapes[i], pushOut), op);
    return result;
}

PathResult shapeBoolean(const SShape &first, const SShape &second, BooleanOp op)
{
    return booleanPaths(documentNodes(first), documentNodes(second), op);
}

bool outlinesOverlap(const SShape &a, const SShape &b)
{
    return toPainterPath(documentNodes(a)).intersects(toPainterPath(documentNodes(b)));
}

void replaceGeometry(SShape &shape, const NodeList &outline)
{
    shape.type = ShapePath;
    // The outline is already in document coordinates, so the old matrix must not transform it
    // again.
    shape.matrix = SMatrix();
    shape.setPathFromDocument(toPainterPath(outline));
}

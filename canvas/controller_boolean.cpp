// The boolean commands: Union, Subtract, Intersect and Divide combine the
// outlines of the selected shapes, taken in selection order.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"
#include "pathops/boolean.h"

#include <tuple>

namespace {

NodeList documentNodes(const SShape *shape)
{
    return fromPainterPath(shape->outline());
}

// The outline with every node moved `distance` units away from where the
// matrix puts the local origin (a node right there stays). A later operand
// pushed out a little overlaps an edge it shares with the result instead of
// running exactly along it.
NodeList pushedOut(const SShape *shape, float distance)
{
    const SPoint centre = transform(SPoint{}, shape->matrix);
    NodeList nodes = documentNodes(shape);
    for (SPathNode &n : nodes) {
        SPoint away = position(n) - centre;
        normalize(away);
        setPosition(n, position(n) + away * distance);
    }
    return nodes;
}

// Outlines that cross or touch, or one inside the other.
bool overlap(const NodeList &a, const NodeList &b)
{
    return toPainterPath(a).intersects(toPainterPath(b));
}

SShape *addResult(SLayer *layer, const NodeList &nodes, const SStyle &style)
{
    SShape *shape = layer->addPath(toPainterPath(nodes));
    shape->style = style;
    return shape;
}

// Union and Subtract fold every later shape into the first one's outline.
NodeList foldedOutline(const SArray<SShape *> &shapes, BooleanOp op, float pushOut)
{
    NodeList result = documentNodes(shapes[0]);
    for (int i = 1; i < shapes.count; ++i)
        result = booleanPaths(result, pushedOut(shapes[i], pushOut), op);
    return result;
}

// The geometry of a shape becomes the outline, placed at the centre of its
// box without any other transform; style and stacking stay.
void replaceGeometry(SShape *shape, const NodeList &outline)
{
    shape->type = ShapePath;
    shape->matrix = SMatrix();
    shape->setPathFromDocument(toPainterPath(outline));
}

} // namespace

void CanvasController::booleanCommand(int id)
{
    if (selected.count() < 2)
        return;
    const SArray<SShape *> shapes = selected.shapes();
    record(id == CmdIntersect ? RecordShapes : RecordLayers);
    // What the command made stays selected, to be moved or styled next.
    SArray<SShape *> results;
    switch (id) {
    case CmdUnion:
    case CmdSubtract: {
        const NodeList result = id == CmdUnion ? foldedOutline(shapes, BooleanUnion, 0.01f)
                                               : foldedOutline(shapes, BooleanSubtract, 0.005f);
        for (SShape *shape : shapes)
            shape->layer->remove(shape);
        results.append(addResult(current->currentLayer, result, currentStyle));
        break;
    }
    case CmdIntersect:
        for (int i = 0; i < shapes.count; ++i) {
            const NodeList outline = documentNodes(shapes[i]);
            for (int j = i + 1; j < shapes.count; ++j) {
                const NodeList other = documentNodes(shapes[j]);
                if (overlap(outline, other))
                    replaceGeometry(shapes[j], booleanPaths(outline, other, BooleanIntersect));
            }
        }
        results = shapes;
        break;
    case CmdDivide:
        for (int i = 0; i < shapes.count; ++i) {
            for (int j = i + 1; j < shapes.count; ++j) {
                SShape *a = shapes[i], *b = shapes[j];
                if (!overlap(documentNodes(a), documentNodes(b)))
                    continue;
                for (auto [first, second, op] : {std::tuple(a, b, BooleanSubtract), std::tuple(b, a, BooleanSubtract),
                                                 std::tuple(a, b, BooleanIntersect)})
                    results.append(addResult(current->currentLayer,
                                             booleanPaths(documentNodes(first), documentNodes(second), op),
                                             currentStyle));
                a->layer->remove(a);
                b->layer->remove(b);
            }
        }
        break;
    }
    selectShapes(results);
}

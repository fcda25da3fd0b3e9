// The boolean commands: Union, Subtract, Intersect and Divide combine the
// outlines of the selected shapes, taken in selection order.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"
#include "shapeops/shapeboolean.h"

#include <tuple>

namespace {

SShape *addResult(SLayer *layer, const NodeList &nodes, const SStyle &style)
{
    SShape *shape = layer->addPath(toPainterPath(nodes));
    shape->style = style;
    return shape;
}

} // namespace

void CanvasController::booleanCommand(int id)
{
    if (selected.count() < 2)
        return;
    const SArray<SShape *> shapes = selected.shapes();
    // Only an operation outside BooleanOp fails, and each command names one
    // of them: the results' nodes are taken as they are.
    record(id == CmdIntersect ? RecordShapes : RecordLayers);
    // What the command made stays selected, to be moved or styled next.
    SArray<SShape *> results;
    switch (id) {
    case CmdUnion:
    case CmdSubtract: {
        const NodeList result = foldedOutline(shapes, id == CmdUnion ? BooleanUnion : BooleanSubtract).nodes;
        for (SShape *shape : shapes)
            shape->layer->remove(shape);
        results.append(addResult(current->currentLayer, result, currentStyle));
        break;
    }
    case CmdIntersect:
        for (int i = 0; i < shapes.count; ++i) {
            for (int j = i + 1; j < shapes.count; ++j) {
                if (outlinesOverlap(*shapes[i], *shapes[j]))
                    replaceGeometry(*shapes[j], shapeBoolean(*shapes[i], *shapes[j], BooleanIntersect).nodes);
            }
        }
        results = shapes;
        break;
    case CmdDivide:
        for (int i = 0; i < shapes.count; ++i) {
            for (int j = i + 1; j < shapes.count; ++j) {
                SShape *a = shapes[i], *b = shapes[j];
                if (!outlinesOverlap(*a, *b))
                    continue;
                for (auto [first, second, op] : {std::tuple(a, b, BooleanSubtract), std::tuple(b, a, BooleanSubtract),
                                                 std::tuple(a, b, BooleanIntersect)})
                    results.append(addResult(current->currentLayer, shapeBoolean(*first, *second, op).nodes, currentStyle));
                a->layer->remove(a);
                b->layer->remove(b);
            }
        }
        break;
    }
    selectShapes(results);
}

// Gradient meshes: converting paths into meshes, adding mesh lines, the
// point commands on mesh nodes, selecting lines and copying the edge.
#include "canvas/controller.h"

#include "pathops/mesh.h"
#include "pathops/meshedit.h"

#include <algorithm>
#include <vector>

namespace {

// Mesh edits work on the grid in shape->mesh, and the shape's nodes are derived from it again
// whenever the grid changes form. Converting and adding lines compute their results apart from the
// shapes, record only if something changed, and then move the results in. The point command and
// the colouring do not record, so their callers must do it first. Points are selected in document
// coordinates, so each method takes them through the inverse of the shape's matrix before it
// touches the grid.
bool isMesh(const SShape *shape) { return shape->type == ShapeMesh; }

// After an edit of its grid the mesh's outline is the shape's outline.
void rebuildMeshShape(SShape *shape)
{
    // setRoundedRectRadius rewrites the nodes of a shape still marked as a rounded rectangle, so
    // an edited mesh must lose that mark.
    shape->basicType = BasicNone;
    shape->nodes = shape->meshOutline();
    shape->recentre();
}

} // namespace

void CanvasController::convertToMesh(int rows, int columns)
{
    if (!current)
        return;
    const SArray<SShape *> &shapes = selected.shapes();
    // Zero or negative counts become one cell and large ones stop at kMaxMeshCells.
    rows = std::clamp(rows, 1, kMaxMeshCells);
    columns = std::clamp(columns, 1, kMaxMeshCells);
    // The meshes are built first: a selection none of which can be a mesh
    // changes nothing and records nothing.
    std::vector<PatchResult> meshes;
    bool anyMesh = false, anyLeft = false;
    // Each shape adds one entry, failed or not, so that meshes[i] belongs to shapes[i] in the loop
    // that applies them.
    for (const SShape *shape : shapes) {
        meshes.push_back(shape->type == ShapePath
                          ? meshFromOutline(shape->nodes, rows, columns, shape->style.fill.color())
                          : PatchResult::failed(PathFailure::NoPieces));
        anyMesh = anyMesh || meshes.back().ok();
        // Only a path that failed brings up the message; a text or image in the selection is
        // passed over silently.
        anyLeft = anyLeft || (shape->type == ShapePath && !meshes.back().ok());
    }
    // A shape that cannot be a mesh keeps its outline rather than becoming
    // an empty mesh.
    if (anyLeft)
        panels->showMessage(QStringLiteral("Convert to Gradient Mesh: a shape without four sides was left a path."));
    if (!anyMesh)
        return;
    record(RecordShapes);
    for (int i = 0; i < shapes.count; ++i) {
        if (!meshes[size_t(i)].ok())
            continue;
        shapes[i]->mesh = std::move(meshes[size_t(i)].patch);
        shapes[i]->type = ShapeMesh;
        rebuildMeshShape(shapes[i]);
    }
    rebuildFrame();
    refreshPanels();
    redraw();
}

// Takes points and menuAt in the shape's own coordinates, as pointCommand passes them. A command
// with no case here, such as closing or opening a path, returns before the rebuild and leaves the
// shape as it was.
void CanvasController::meshPointCommand(SShape *shape, int id, const SArray<SPoint> &points, const SPoint &menuAt)
{
    switch (id) {
    case CmdSharp:
        for (const SPoint &p : points)
            sharpenMeshAt(shape->mesh, p);
        break;
    case CmdSmooth:
        for (const SPoint &p : points)
            smoothMeshAt(shape->mesh, p);
        break;
    case CmdRemovePoint:
        for (const SPoint &p : points)
            removeMeshPoint(shape->mesh, p);
        break;
    case CmdAddPoint: addMeshPoint(shape->mesh, menuAt); break;
    default: return;
    }
    rebuildMeshShape(shape);
}

// An id that is neither the horizontal nor the vertical command passes both tests below and adds a
// row line and a column line through the menu point.
void CanvasController::addMeshLines(int id)
{
    const SArray<SShape *> &shapes = selected.shapes();
    if (!std::any_of(shapes.begin(), shapes.end(), isMesh))
        return;
    // The lines are added to copies first: a point outside every mesh
    // changes nothing and records nothing.
    const SPoint menuAt = toDocument(menuPoint);
    SArray<CurveSet> meshes;
    bool changed = false;
    for (const SShape *shape : shapes) {
        CurveSet mesh = shape->mesh;
        if (isMesh(shape)) {
            const SPoint p = transform(menuAt, inverse(shape->matrix));
            // The call stands to the left of ||, so the line is added even when changed is already
            // true; the other way round it would be skipped.
            if (id != CmdAddVerticalLine)
                changed = addMeshLine(mesh, p, MeshRows) >= 0 || changed;
            if (id != CmdAddHorizontalLine)
                changed = addMeshLine(mesh, p, MeshColumns) >= 0 || changed;
        }
        // Shapes that are not meshes add an entry too, which keeps the indexes of the two lists
        // equal.
        meshes.append(std::move(mesh));
    }
    if (!changed)
        return;
    record(RecordShapes);
    for (int i = 0; i < shapes.count; ++i) {
        if (!isMesh(shapes[i]))
            continue;
        shapes[i]->mesh = std::move(meshes[i]);
        rebuildMeshShape(shapes[i]);
    }
    rebuildFrame();
}

// Replaces the selected points by all nodes on the mesh lines through them. The new set is built
// apart because selectedPointsOf still reads the old one during the loop.
void CanvasController::selectMeshLines(int id)
{
    const int lines = id == CmdSelectHorizontalLine ? MeshRows : MeshColumns;
    PointSelection chosen;
    for (const SShape *shape : selected.shapes()) {
        if (!isMesh(shape))
            continue;
        const SMatrix toLocal = inverse(shape->matrix);
        for (const SPoint &p : selectedPointsOf(shape)) {
            const NodeList nodes = meshLineNodes(shape->mesh, transform(p, toLocal), lines);
            // Nodes go back to document coordinates, which the selection is keyed by; a node
            // reached from two selected points lands on one key and is held once.
            for (const SPathNode &node : transformNodes(shape->matrix, nodes))
                chosen[pointKey(position(node))] = node;
        }
    }
    pointSelection = std::move(chosen);
}

void CanvasController::copyEdgePath()
{
    std::vector<std::unique_ptr<SShape>> edges;
    for (const SShape *shape : selected.shapes()) {
        if (!isMesh(shape))
            continue;
        // The edge is made from a clone, so the mesh in the document stays as it is and no undo
        // step is needed.
        std::unique_ptr<SShape> edge(shape->clone());
        edge->nodes = shape->meshOutline();
        edge->mesh = CurveSet();
        edge->type = ShapePath;
        edge->invalidateCaches();
        edges.push_back(std::move(edge));
    }
    pasteBuffer.replace(std::move(edges));
}

void CanvasController::colourSelectedMeshNodes(SShape *shape, const QColor &colour)
{
    const SMatrix toLocal = inverse(shape->matrix);
    for (const SPoint &p : selectedPointsOf(shape)) {
        colourMeshAt(shape->mesh, transform(p, toLocal), colour);
        // The selection keeps its own copy of each node, so the copy is coloured along with the
        // mesh.
        auto it = findPoint(pointSelection, p);
        if (it != pointSelection.end())
            setNodeColour(pointSelection[it->first], colour);
    }
    shape->invalidateCaches();
}

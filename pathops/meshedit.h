#pragma once

#include "geometry/curveset.h"
#include "geometry/nodelist.h"

#include <QColor>

// Editing a gradient mesh (see pathops/mesh.h) at a point given in the
// mesh's own coordinates. A node is at p when it lies within
// POINT_TOLERANCE of p.

enum MeshLines { MeshRows = 0, MeshColumns = 1 };

// Adds a row (or column) through p: within the band of lines around p, the
// nearest of 99 lines blended between them, refitted and joined to every
// line it crosses. Returns its index, or -1 when p lies in no band.
int addMeshLine(CurveSet &mesh, const SPoint &p, int lines);

// Pulls the handles of the nodes within 0.1 of p onto them.
void sharpenMeshAt(CurveSet &mesh, const SPoint &p);

// Sets the handles of the nodes within 0.1 of p along the line between their
// neighbours, each a third as long as its segment's chord.
void smoothMeshAt(CurveSet &mesh, const SPoint &p);

// Moves every node at one of the points by d, in every row and column.
// Coupled, an anchor takes its handles along and a handle of a smooth
// anchor turns the opposite one (as movePoints does for paths).
void moveMeshPoints(CurveSet &mesh, const SArray<SPoint> &points, const SPoint &d, bool coupled);

// Every node at p takes the colour.
void colourMeshAt(CurveSet &mesh, const SPoint &p, const QColor &colour);

// Splits the line nearest to p (rows before columns) at its point nearest
// to p; the new node is an ordinary one.
void addMeshPoint(CurveSet &mesh, const SPoint &p);

// Removes the node at p from every line (see removeContourPoint); an
// interior line that loses a junction there goes altogether. The corners
// stay. Ends with repairMeshJunctions.
void removeMeshPoint(CurveSet &mesh, const SPoint &p);

// Junction kinds agree with the grid again: a row's junction stays one only
// where a column has a junction too (and the other way round); the first of
// two copies of a shared node keeps it. A line whose first node loses it
// writes "error repair.".
void repairMeshJunctions(CurveSet &mesh);

// Every row and column as one subpath of a node list (straight segments as
// line nodes, others with their handles), for picking and drawing points.
NodeList meshPoints(const CurveSet &mesh);

// The anchors of the rows (or columns) that have a node at p.
NodeList meshLineNodes(const CurveSet &mesh, const SPoint &p, int lines);

/*
 * Joins the four border curves of a mesh into one outline.
 */
#include "geometry/curveset.h"

SContour meshOutline(const CurveSet &mesh)
{
    SContour outline;
    if (mesh.rows.isEmpty() || mesh.columns.isEmpty())
        return outline;
    for (const SSegment &s : mesh.rows.first())
        outline.append(s);
    for (const SSegment &s : mesh.columns.last())
        outline.append(s);
    // Going backwards takes both the reversed order and each segment reversed, so that ends still
    // meet starts.
    for (int i = mesh.rows.last().count - 1; i >= 0; --i)
        outline.append(reverse(mesh.rows.last()[i]));
    for (int i = mesh.columns.first().count - 1; i >= 0; --i)
        outline.append(reverse(mesh.columns.first()[i]));
    return outline;
}

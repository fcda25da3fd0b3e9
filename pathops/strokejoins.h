#pragma once

#include "geometry/nodelist.h"
#include "geometry/strokestyle.h"

// The pieces an outline stroke adds where two offset segments meet (joins)
// and where an open contour ends (caps). Both sides of a stroked contour are
// built as node lists: `outer` on the side the unit normals point to, `inner`
// on the other. A unit normal of a direction (dx, dy) is (dy, -dx) / length,
// the left-hand side of travel with the y axis pointing down.

// Appending to an outline list: a move is one node of kind 0, a line one of
// kind 1, a cubic two controls (kind 2) and an end (kind 1); every node has
// the default colour. setLastPoint moves x and y of the last node only.
void moveTo(NodeList &list, const SPoint &p);
void lineTo(NodeList &list, const SPoint &p);
void cubicTo(NodeList &list, const SPoint &c1, const SPoint &c2, const SPoint &end);
void setLastPoint(NodeList &list, const SPoint &p);

// Appends a line back to the last move node when the list ends elsewhere
// (by squared distance POINT_TOLERANCE or more).
void closeToLastMove(NodeList &list);

// The unit normal of a direction; false, with a zero vector, when
// dx² + dy² ≤ 2⁻²⁴.
bool unitNormal(const SPoint &direction, SPoint &normal);

// One join at pivot between the segment before and the one after, given by
// their unit normals. The lengths bound how far the inner side may be pulled
// back to where both offsets cross: beforeLength is what the join at its
// start left of the segment before, afterLength the whole segment after (a
// curve's chord). Beyond that the inner side runs through the pivot, which
// leaves no gap when the outline is filled with the nonzero rule.
struct JoinCorner {
    SPoint before, pivot, after;
    float beforeLength = 0, afterLength = 0;
    bool beforeIsLine = false, afterIsLine = false;
};

// A miter whose length exceeds radius / inverseMiterLimit
// becomes a bevel, as an SVG stroke-miterlimit does; a right angle with a
// limit of at least √2 is mitered exactly. Returns how much of the segment
// after the inner side's crossing took (0 when there is none).
float addJoin(NodeList &outer, NodeList &inner, const JoinCorner &corner, float radius, float inverseMiterLimit,
              StrokeJoin join);

// Caps the end at pivot, going round from pivot + normal to stop = pivot -
// normal. `extendLast` lets a square cap move the last node (the end of a
// straight offset) instead of adding a line; it must only be set when that
// node ends a line.
void addCap(NodeList &list, StrokeCap cap, const SPoint &pivot, const SPoint &normal, const SPoint &stop,
            bool extendLast);

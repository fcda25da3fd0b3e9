#pragma once

#include "geometry/array.h"
#include "geometry/nodelist.h"
#include "pathops/boolean.h"

class SShape;

// Boolean operations on shapes, on their outlines in document coordinates.

// Union or Subtract of shapes in order: every later shape, pushed out a
// little (kUnionPushOut, kSubtractPushOut), folded into the first one's
// outline.
PathResult foldedOutline(const SArray<SShape *> &shapes, BooleanOp op);

// The operation on two shapes' outlines as they are.
PathResult shapeBoolean(const SShape &first, const SShape &second, BooleanOp op);

// Whether two shapes' outlines cross or touch, or one lies inside the other.
bool outlinesOverlap(const SShape &a, const SShape &b);

// The shape's geometry becomes the outline, a path placed at the centre of
// its box without any other transform; style and stacking stay.
void replaceGeometry(SShape &shape, const NodeList &outline);

#pragma once

class SShape;

// Outline Stroke on one shape: the area its stroke covers becomes its
// geometry, filled with the paint the stroke had, without a stroke. The
// outline has round caps and miter joins, except that round joins stay
// round. A shape whose outline cannot be made (a coordinate that is not a
// finite number) stays as it was: false.
bool replaceByStrokeOutline(SShape &shape);

#pragma once

#include "trace/tracer.h"

// The steps of stage 5 after the last boundary walk, in the order the stage
// runs them: from walked grid edges to each region's closed loops of cubics.

// Joins pieces between the same two regions (not the outside) that start at
// the same point: the second, reversed, goes in front of the first.
void linkPieces(Tracer &t);

// Where two straight runs of a piece meet at more than 60 degrees, the
// offsets of the corners near the meeting point move them onto it. The runs
// are those of the points as the offsets placed them before; the points
// themselves stay as walked.
void sharpenCorners(Tracer &t);

// Corners on the image border keep their place, so the outline of a shape
// cut by the border stays on it.
void zeroBorderOffsets(Tracer &t);

// Moves every point by the offset stored for its grid corner, then from
// grid coordinates to image pixels.
void placePoints(Tracer &t);

// Merges interior points closer than half a pixel, fits cubics at the path
// tolerance and attaches every piece to its regions (the outside excepted).
void fitPieces(Tracer &t);

// Chains each region's pieces into loops and sums their signed areas.
void closeOutlines(Tracer &t);

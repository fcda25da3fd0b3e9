#pragma once

#include "trace/tracer.h"

// The brightness difference (alpha times one plus value) by which a thin
// line stands out from its ground: a region that continues such a line is
// no longer noise.
constexpr float kLineContrast = 0.3f;

inline float brightness(const HsvaColour &c) { return c.a * (1 + c.v); }

// Between labelling the regions of a stage 5 pass and walking their
// boundaries: a cell across a corner where two stairs of a slanted line
// touch joins the line. Returns whether any cell's palette index changed
// (the regions must then be labelled again).
bool bridgeDiagonalLines(Tracer &t);

// After the last pass: the far corner of every cell that joined a slanted
// line moves to the cell's centre.
void placeBridgeCorners(Tracer &t);

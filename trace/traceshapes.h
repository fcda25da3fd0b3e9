#pragma once

#include "geometry/matrix.h"

#include <QString>

class SDocument;
class SShape;
class Tracer;

// "Trace_" followed by n: the name every shape of trace n carries.
QString traceShapeName(int n);

// Where a trace of the image shape lands: its pixel (0, 0) 10 units right of
// the image's right edge, level with its top edge.
SMatrix placementBeside(const SShape &image);

// Takes the shapes named traceShapeName(n) off the document's current layer.
void removeTraceShapes(SDocument &doc, int n);

// Replaces the shapes named traceShapeName(n) on the document's current
// layer with one filled, unstroked path shape per traced region, placed by
// `placement` from image pixels. Regions without outline (the outside, and
// regions merged away as noise) add nothing. Returns the number of shapes
// added.
int replaceTraceShapes(SDocument &doc, const Tracer &tracer, int n, const SMatrix &placement);

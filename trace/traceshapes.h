#pragma once

#include "geometry/matrix.h"
#include "model/shape.h"

#include <QString>

class SDocument;
class Tracer;

// The shapes of a trace: one filled, unstroked path shape per traced
// region, named traceShapeName(n) and placed by `placement` from image
// pixels, made a block of regions at a time. Regions without outline (the
// outside, and regions merged away as noise) make none. The tracer must
// outlive the maker and stay as it is.
class TraceShapeMaker {
public:
    TraceShapeMaker(const Tracer &tracer, int n, const SMatrix &placement);
    // The next shapes in the regions' order, owned by no document; none
    // once every region is done.
    ShapeBlock next();

private:
    const Tracer &tracer;
    QString name;
    SMatrix placement;
    size_t nextRegion = 0;
};

// "Trace_" followed by n: the name every shape of trace n carries.
QString traceShapeName(int n);

// Where a trace of the image shape lands: its pixel (0, 0) 10 units right of
// the image's right edge, level with its top edge.
SMatrix placementBeside(const SShape &image);

// Takes the shapes named traceShapeName(n) off the document's current layer.
void removeTraceShapes(SDocument &doc, int n);

// Replaces the shapes named traceShapeName(n) on the document's current
// layer with the trace's shapes (see TraceShapeMaker). Returns the number
// of shapes added.
int replaceTraceShapes(SDocument &doc, const Tracer &tracer, int n, const SMatrix &placement);

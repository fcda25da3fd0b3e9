// Live trace results on the current layer: one undo step for a whole trace,
// however often it is repeated with other parameters.
#include "canvas/controller.h"

#include "trace/traceshapes.h"

void CanvasController::beginTrace()
{
    if (current)
        record(RecordLayers);
}

void CanvasController::applyTrace(const Tracer &tracer, int n, const SMatrix &placement)
{
    if (!current)
        return;
    replaceTraceShapes(*current, tracer, n, placement);
    pruneSelection();
    redraw();
}

void CanvasController::removeTrace(int n)
{
    if (!current)
        return;
    removeTraceShapes(*current, n);
    pruneSelection();
    redraw();
}

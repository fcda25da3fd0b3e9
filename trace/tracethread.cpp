/*
 * Loads the shared engine, then traces on a worker thread.
 */
#include "trace/tracethread.h"

#include "trace/tracer.h"

bool STraceThread::startTrace()
{
    // Loading would replace the grid under a running trace.
    if (isRunning())
        return false;
    Tracer::instance().loadImage(image);
    start(QThread::InheritPriority);
    return true;
}

void STraceThread::run()
{
    Tracer::instance().run();
}

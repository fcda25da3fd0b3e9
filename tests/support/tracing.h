#pragma once

// What the tracer tests share: tracing an image, a flat image, and questions
// about the result.
#include "trace/tracer.h"

#include <QImage>

#include <vector>

// The regions that have an outline (the outside has none).
inline std::vector<const TraceRegion *> outlinedRegions(const Tracer &t)
{
    std::vector<const TraceRegion *> found;
    for (const TraceRegion &r : t.regions) {
        if (!r.contours.empty())
            found.push_back(&r);
    }
    return found;
}

inline bool everyLoopClosed(const Tracer &t)
{
    for (const TraceRegion &r : t.regions) {
        for (const auto &pieces : r.contours) {
            const std::vector<FittedCubic> loop = contourCubics(t, pieces);
            if (loop.empty() || !isNear(loop.front().p[0], loop.back().p[3], 0.00001f))
                return false;
        }
    }
    return true;
}

inline Tracer traced(const QImage &image, TraceParameters parameters = {})
{
    Tracer t;
    t.parameters = parameters;
    t.loadImage(image);
    t.run();
    return t;
}

inline QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

#pragma once

#include "geometry/matrix.h"

#include <QHash>
#include <QSet>

class SShape;

// How a frame paints the document; one per canvas controller, reused for
// every frame.
struct PaintOptions {
    QSet<const SShape *> excluded;               // shapes a layer paint skips
    QHash<const SShape *, SShape *> substitutes; // painted in place of a shape (live gradient edits)
    SMatrix viewMatrix;                          // the view; its x axis' length is the view scale
    bool wireframe = false;
    bool clipToCanvas = false;

    float viewScale() const { return length({viewMatrix.m[0][0], viewMatrix.m[0][1], viewMatrix.m[0][2], 0}); }
};

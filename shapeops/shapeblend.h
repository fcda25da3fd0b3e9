#pragma once

#include "geometry/array.h"
#include "model/style.h"

#include <QPainterPath>

class SShape;

// One intermediate shape of a blend: its outline in document coordinates
// and its style.
struct BlendStep {
    QPainterPath outline;
    SStyle style;
};

// `count` shapes morphing from a into b, nearest to a first: their outlines
// blended as curves, their styles mixed step by step. Empty when either
// outline gives nothing to blend.
SArray<BlendStep> blendShapes(const SShape &a, const SShape &b, int count);

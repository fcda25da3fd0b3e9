#pragma once

#include "pathops/boolean.h"

// Whether a point belongs to the result of op, from whether it lies in each
// operand's even-odd area: what raster oracles compare a result against.
inline bool expectedAt(BooleanOp op, bool inA, bool inB)
{
    switch (op) {
    case BooleanUnion: return inA || inB;
    case BooleanSubtract: return inA && !inB;
    case BooleanIntersect: return inA && inB;
    }
    return false;
}

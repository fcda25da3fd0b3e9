#pragma once

#include "geometry/point.h"

// What a node is in its node list.
enum NodeKind : int {
    NodeMove = 0,     // starts a subpath
    NodeLine = 1,     // end point of a straight piece or of a curve
    NodeControl = 2,  // control point of a cubic curve
    NodeJunction = 5, // where a gradient-mesh line meets another (mesh curve sets only)
};

// One node of a path: position, kind and an RGBA colour (0-255 per channel)
// that gradient-mesh vertices use. Exactly nine 4-byte fields, because node
// arrays are moved and snapshotted with block copies.
struct SPathNode {
    float x = 0, y = 0, z = 0, w = 0;
    int kind = NodeLine;
    float r = 136, g = 136, b = 136, a = 255;
};
static_assert(sizeof(SPathNode) == 9 * 4, "SPathNode must stay nine 4-byte fields");

inline SPoint position(const SPathNode &n) { return {n.x, n.y, n.z, 0}; }

inline void setPosition(SPathNode &n, const SPoint &p)
{
    n.x = p.x;
    n.y = p.y;
    n.z = p.z;
    n.w = p.w;
}

// A default node (kind, colour) at a position.
inline SPathNode nodeAt(const SPoint &p, int kind = NodeLine)
{
    SPathNode n;
    setPosition(n, p);
    n.kind = kind;
    return n;
}

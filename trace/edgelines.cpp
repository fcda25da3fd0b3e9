// Stage 3: edge lines. Reads the cells' keys (brightness); fills each edge
// cell's edge strength, edge line and the edge line list. A cell on a clear
// brightness change gets the straight line through the gradient-weighted
// centre of its 3 x 3 window, across the gradient: where the edge really
// runs, at sub-pixel precision.

#include "geometry/diagnostic.h"
#include "trace/tracer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

struct Window {
    float key[3][3];     // [column][row], centred on the cell
    SPoint gradient[3][3];
    SPoint sum;          // G
    float lengths = 0;   // D
    float lowest = 0, highest = 0;
};

// A difference with an undefined (negative) key carries no gradient.
float keyDifference(float from, float to) { return from < 0 || to < 0 ? 0 : to - from; }

Window readWindow(const Tracer &t, int x, int y)
{
    Window w;
    bool anyDefined = false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float k = t.cell(x + i - 1, y + j - 1).key;
            w.key[i][j] = k;
            if (k < 0)
                continue;
            w.lowest = anyDefined ? std::min(w.lowest, k) : k;
            w.highest = anyDefined ? std::max(w.highest, k) : k;
            anyDefined = true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Forward differences; the last column and row look backwards.
            const float gx = i < 2 ? keyDifference(w.key[i][j], w.key[i + 1][j])
                                   : keyDifference(w.key[i - 1][j], w.key[i][j]);
            const float gy = j < 2 ? keyDifference(w.key[i][j], w.key[i][j + 1])
                                   : keyDifference(w.key[i][j - 1], w.key[i][j]);
            w.gradient[i][j] = {gx, gy, 0, 0};
            w.sum = w.sum + w.gradient[i][j];
            w.lengths += length(w.gradient[i][j]);
        }
    }
    return w;
}

// The segment of the line n . p = m inside [lo, hi]^2 (per axis), if the line
// crosses the box.
std::optional<std::pair<SPoint, SPoint>> clipLine(SPoint n, float m, SPoint lo, SPoint hi)
{
    const SPoint origin = n * m;
    const SPoint along{-n.y, n.x, 0, 0};
    float tMin = -1e30f, tMax = 1e30f;
    const float o[2] = {origin.x, origin.y}, d[2] = {along.x, along.y};
    const float low[2] = {lo.x, lo.y}, high[2] = {hi.x, hi.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (o[axis] < low[axis] || o[axis] > high[axis])
                return std::nullopt;
            continue;
        }
        float t0 = (low[axis] - o[axis]) / d[axis], t1 = (high[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
    }
    if (tMin > tMax)
        return std::nullopt;
    return std::make_pair(origin + along * tMin, origin + along * tMax);
}

std::optional<EdgeLine> edgeLineOf(const Tracer &t, int x, int y, float &strength)
{
    const Window w = readWindow(t, x, y);
    if (w.highest - w.lowest < 0.05f)
        return std::nullopt;
    const float centre = w.key[1][1];
    strength = std::min(std::abs(centre - w.highest), std::abs(centre - w.lowest));
    // Opposite gradients on either side mean a thin line or a ridge, not an edge.
    if (dot(w.gradient[0][1], w.gradient[2][1]) < 0 || dot(w.gradient[1][0], w.gradient[1][2]) < 0)
        return std::nullopt;
    const float g = length(w.sum);
    if (w.lengths == 0 || g < 0.01f)
        return std::nullopt;

    SPoint through;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const SPoint cellCentre{float(x + i - 1) + 0.5f, float(y + j - 1) + 0.5f, 0, 0};
            through = through + cellCentre * (length(w.gradient[i][j]) / w.lengths);
        }
    }
    SPoint n = w.sum / g;
    float m = dot(n, through);
    if (m < 0) {
        n = -n;
        m = -m;
    }
    const auto segment = clipLine(n, m, {x - 0.01f, y - 0.01f, 0, 0}, {x + 1.01f, y + 1.01f, 0, 0});
    if (!segment || distanceSquared(segment->first, segment->second) <= 0.0025f)
        return std::nullopt;
    return EdgeLine{segment->first, segment->second, t.index(x, y)};
}

} // namespace

void Tracer::reportEdgeLines() const
{
    writeDiagnostic("gLines size: " + std::to_string(edgeLines.size()) + "\n");
}

void Tracer::findEdgeLines()
{
    edgeLines.clear();
    for (int x = 2; x < width + 2; ++x) {
        for (int y = 2; y < height + 2; ++y) {
            float strength = -1;
            const auto line = edgeLineOf(*this, x, y, strength);
            TraceCell &c = cell(x, y);
            if (strength >= 0)
                c.edgeStrength = strength;
            if (!line)
                continue;
            c.hasEdgeLine = 1;
            c.edgeLine = int(edgeLines.size());
            edgeLines.push_back(*line);
        }
    }
}

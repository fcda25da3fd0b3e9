// Stage 5: boundary extraction and fitting. Reads the palette indices and
// colours of stage 4 and the edge lines of stage 3; rebuilds the region list
// and the boundary pieces, and leaves every region with its closed loops of
// fitted cubics. Noise regions merge into their nearest neighbour between
// passes, then the last pass's boundaries are placed, sharpened and fitted
// (outlines.cpp).

#include "geometry/diagnostic.h"
#include "trace/outlines.h"
#include "trace/thinlines.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kLongestOffset = 0.49f;

void resetCells(Tracer &t)
{
    for (TraceCell &c : t.cells) {
        c.label = -1;
        c.upperWalked = c.leftWalked = 0;
        c.offsetX = c.offsetY = 0;
    }
}

// Regions of one palette index, four-connected, labelled from the corner
// cell (0, 0): region 0 is the outside.
void labelRegions(Tracer &t)
{
    t.regions.clear();
    t.pieces.clear();
    // Each region's cells gather in `found` and are copied once their
    // number is known: most regions of a noisy image hold a few cells.
    std::vector<int> stack, found;
    for (int y = 0; y < t.gridHeight; ++y) {
        for (int x = 0; x < t.gridWidth; ++x) {
            TraceCell &seed = t.cell(x, y);
            if (seed.label >= 0)
                continue;
            const int label = int(t.regions.size());
            TraceRegion region;
            region.paletteColour = t.paletteColourOf(seed);
            region.paletteIndex = seed.paletteIndex;
            seed.label = label;
            stack.assign(1, t.index(x, y));
            found.clear();
            while (!stack.empty()) {
                const int ci = stack.back();
                stack.pop_back();
                found.push_back(ci);
                forEachNeighbour(t, ci, [&](int ni) {
                    TraceCell &n = t.cells[size_t(ni)];
                    if (n.label < 0 && n.paletteIndex == region.paletteIndex) {
                        n.label = label;
                        stack.push_back(ni);
                    }
                });
            }
            region.cells.assign(found.begin(), found.end());
            region.cellCount = int(found.size());
            t.regions.push_back(std::move(region));
        }
    }
    // Merging leaves fewer regions each pass: no room kept for the last
    // pass's count while the pieces and their cubics are made.
    t.regions.shrink_to_fit();
    long unset = 0;
    for (const TraceCell &c : t.cells)
        unset += c.label < 0;
    writeDiagnostic("num blocks: " + std::to_string(t.regions.size()) + "\n");
    writeDiagnostic("num Unset: " + std::to_string(unset) + "\n");
}

int labelAt(const Tracer &t, int x, int y) { return t.insideGrid(x, y) ? t.cell(x, y).label : -1; }

// The offset that moves point p onto the infinite line through the edge
// line, at most kLongestOffset long, stored for the corner at p.
void storeOffsetTowards(Tracer &t, const SPoint &p, const EdgeLine &line)
{
    SPoint along = line.p2 - line.p1;
    normalize(along);
    const SPoint projection = line.p1 + along * dot(p - line.p1, along);
    SPoint offset = projection - p;
    if (lengthSquared(offset) >= kLongestOffset * kLongestOffset)
        normalize(offset, kLongestOffset);
    const int x = int(p.x), y = int(p.y);
    if (!t.insideGrid(x, y))
        return;
    t.cell(x, y).offsetX = offset.x;
    t.cell(x, y).offsetY = offset.y;
}

const EdgeLine *edgeLineBetween(const Tracer &t, const TraceCell &a, const TraceCell &b)
{
    if (a.hasEdgeLine && b.edgeStrength <= a.edgeStrength)
        return &t.edgeLines[size_t(a.edgeLine)];
    if (b.hasEdgeLine)
        return &t.edgeLines[size_t(b.edgeLine)];
    return nullptr;
}

// Whether a walk keeps the points it passes and the offsets towards edge
// lines, which only the last pass's pieces need: those of the passes before
// serve to find noise, by their regions and their counts of steps.
enum class WalkKeeps { Points, Counts };

// Follows the boundary between A's region (on the right) and B's region
// forwards along grid edges, until it reaches an edge already walked, a third
// region, or (next to the outside) a turn.
void walkBoundary(Tracer &t, int ax, int ay, int bx, int by, int rx, int ry, BoundaryPiece &piece,
                  WalkKeeps keeps)
{
    const bool keep = keeps == WalkKeeps::Points;
    const int v = piece.firstRegion, u = piece.secondRegion;
    for (;;) {
        const float mx = (ax + bx) / 2.0f + 0.5f, my = (ay + by) / 2.0f + 0.5f;
        const SPoint s{mx - rx / 2.0f, my - ry / 2.0f, 0, 0}, e{mx + rx / 2.0f, my + ry / 2.0f, 0, 0};
        TraceCell &flagCell = t.cell(int(mx), int(my));
        uint8_t &walked = std::abs(rx) > 0 ? flagCell.upperWalked : flagCell.leftWalked;
        if (walked)
            return;
        walked = 1;
        if (const EdgeLine *line = edgeLineBetween(t, t.cell(ax, ay), t.cell(bx, by))) {
            if (keep) {
                storeOffsetTowards(t, s, *line);
                storeOffsetTowards(t, e, *line);
            }
            ++piece.edgeLineSteps;
        }
        if (keep) {
            if (piece.points.empty())
                piece.points.push_back(s);
            piece.points.push_back(e);
        }
        ++piece.steps;

        const int a = labelAt(t, ax + rx, ay + ry), b = labelAt(t, bx + rx, by + ry);
        const bool nextToOutside = v == 0 || u == 0;
        if (a == v && b == u) {
            ax += rx, ay += ry, bx += rx, by += ry;
        } else if (a == v && b == v && !nextToOutside) {
            ax = bx + rx, ay = by + ry;
            const int turned = rx;
            rx = -ry, ry = turned;
        } else if (a == u && b == u && !nextToOutside) {
            bx = ax + rx, by = ay + ry;
            const int turned = rx;
            rx = ry, ry = -turned;
        } else {
            return;
        }
    }
}

void walkBoundaries(Tracer &t, WalkKeeps keeps)
{
    auto walkFrom = [&t, keeps](int ax, int ay, int bx, int by, int rx, int ry) {
        const int v = t.cell(ax, ay).label, u = t.cell(bx, by).label;
        if (v == u)
            return;
        BoundaryPiece piece;
        piece.firstRegion = v;
        piece.secondRegion = u;
        walkBoundary(t, ax, ay, bx, by, rx, ry, piece, keeps);
        if (piece.steps > 0)
            t.pieces.push_back(std::move(piece));
    };
    for (int x = 1; x <= t.width + 1; ++x) {
        for (int y = 1; y <= t.height + 1; ++y) {
            walkFrom(x + 1, y + 1, x, y + 1, 0, 1);
            walkFrom(x + 1, y, x + 1, y + 1, 1, 0);
        }
    }
}

// The share of the region's boundary steps that lie on edge lines; a
// boundary with the outside counts as smooth.
float smoothness(const Tracer &t, const TraceRegion &r)
{
    if (r.pieces.empty())
        return 1;
    double onEdges = 0, steps = 0;
    for (const AttachedPiece &attached : r.pieces) {
        const BoundaryPiece &piece = t.pieces[size_t(attached.piece)];
        const double n = piece.steps;
        const bool hasBothRegions = piece.firstRegion > 0 && piece.secondRegion > 0;
        onEdges += hasBothRegions ? piece.edgeLineSteps : n;
        steps += n;
    }
    return steps > 0 ? float(onEdges / steps) : 1;
}

// A line one pixel wide that runs at a slant falls apart into regions that
// touch only at corners, each of its own shade, with cells of the ground's
// shade on both sides of every corner. Such a region continues across such
// a corner into another small region that stands out from the ground as it
// does (on the same side, by the contrast of a line). Small regions at the
// corners of a large shape continue into the shape, and specks of noise
// seldom have the ground's shade on both sides of a corner.
bool continuesDiagonally(const Tracer &t, const TraceRegion &r, int label, int ground, int smallSize)
{
    static const int diagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const float groundBrightness = brightness(t.regions[size_t(ground)].paletteColour);
    const float side = brightness(r.paletteColour) < groundBrightness ? -1 : 1;
    auto standsOut = [&](const TraceCell &c) {
        return side * (brightness(t.paletteColourOf(c)) - groundBrightness) >= kLineContrast / 2;
    };
    for (int ci : r.cells) {
        const int cx = t.columnOf(ci), cy = t.rowOf(ci);
        for (const auto &step : diagonals) {
            const int nx = cx + step[0], ny = cy + step[1];
            if (!t.insideGrid(nx, ny) || standsOut(t.cell(nx, cy)) || standsOut(t.cell(cx, ny)))
                continue;
            const TraceCell &n = t.cell(nx, ny);
            if (n.label != label && n.label > 0 && t.regions[size_t(n.label)].cellCount < smallSize
                && side * (brightness(t.paletteColourOf(n)) - groundBrightness) >= kLineContrast)
                return true;
        }
    }
    return false;
}

// Every noise region takes the palette colour of its nearest neighbour by
// colour, when that neighbour is at least as large and near enough. A piece
// of a thin line that stands out from that neighbour is not noise: palette
// distance alone would let a dark line merge into a light ground.
void mergeNoiseRegions(Tracer &t)
{
    const int n = t.parameters.noiseLevel;
    const float limit = t.parameters.twoColours ? n * 0.1f + 0.5f : n * 0.035f + 0.5f;
    attachPieces(t, AttachedPieces::All);
    for (size_t ri = 1; ri < t.regions.size(); ++ri) {
        TraceRegion &r = t.regions[ri];
        if (r.cellCount == 0)
            continue;
        const int smallSize = t.parameters.smallRegionCells();
        const bool noise = (smoothness(t, r) < 0.7f && r.cellCount < smallSize) || r.cellCount < n * 2;
        if (!noise)
            continue;
        int nearest = -1;
        float nearestDistance = 0;
        for (const AttachedPiece &attached : r.pieces) {
            const BoundaryPiece &piece = t.pieces[size_t(attached.piece)];
            const int other = piece.firstRegion == int(ri) ? piece.secondRegion : piece.firstRegion;
            if (other < 0 || t.regions[size_t(other)].cellCount == 0)
                continue;
            const float d = colourDistance(r.paletteColour, t.regions[size_t(other)].paletteColour);
            if (nearest < 0 || d < nearestDistance) {
                nearest = other;
                nearestDistance = d;
            }
        }
        if (nearest < 0)
            continue;
        TraceRegion &into = t.regions[size_t(nearest)];
        if (into.cellCount < r.cellCount || nearestDistance > limit)
            continue;
        if (std::abs(brightness(r.paletteColour) - brightness(into.paletteColour)) >= kLineContrast
            && continuesDiagonally(t, r, int(ri), nearest, smallSize))
            continue;
        for (int ci : r.cells)
            t.cells[size_t(ci)].paletteIndex = into.paletteIndex;
        // The merged cells now belong to the neighbour, should it merge
        // further in this pass.
        into.cells.insert(into.cells.end(), r.cells.begin(), r.cells.end());
        into.cellCount += r.cellCount;
        r.cells.clear();
        r.cellCount = 0;
    }
}

} // namespace

void Tracer::extractBoundaries()
{
    const int passes = std::max(parameters.noiseLevel, 1);
    for (int pass = 0; pass < passes; ++pass) {
        resetCells(*this);
        labelRegions(*this);
        if (bridgeDiagonalLines(*this)) {
            resetCells(*this);
            labelRegions(*this);
        }
        const bool last = pass + 1 == passes;
        walkBoundaries(*this, last ? WalkKeeps::Points : WalkKeeps::Counts);
        if (!last)
            mergeNoiseRegions(*this);
    }
    // The list grew by doubling over several passes; its spare room would
    // stay beside the cubics a noisy image makes for every piece.
    pieces.shrink_to_fit();
    placeBridgeCorners(*this);
    writeDiagnostic("path size: " + std::to_string(pieces.size()) + "\n");
    if (pieces.size() <= 5000)
        linkPieces(*this);
    writeDiagnostic("path size: " + std::to_string(pieces.size()) + "\n");
    sharpenCorners(*this);
    zeroBorderOffsets(*this);
    placePoints(*this);
    fitPieces(*this);
    closeOutlines(*this);
}

// Stage 5: boundary extraction and fitting. Reads the palette indices and
// colours of stage 4 and the edge lines of stage 3; rebuilds the region list
// and the boundary pieces, and leaves every region with its closed loops of
// fitted cubics. Noise regions merge into their nearest neighbour between
// passes, then the last pass's boundaries are placed, sharpened and fitted
// (outlines.cpp).

#include "geometry/diagnostic.h"
#include "trace/groupedlists.h"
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
// cell (0, 0): region 0 is the outside. Regions are numbered in the order
// their first cells come row by row; found gets each region's cells (grid
// indices).
void labelRegions(Tracer &t, GroupedLists &found)
{
    t.pieces.clear();
    found.items.resize(t.cells.size());
    found.first.clear();
    // Whether each cell is labelled, row by row: seeds are looked for along
    // rows, which cross the column-by-column grid a cell line per step.
    GridVector<uint8_t> labelled(t.cells.size(), 0);
    auto rowMajor = [&t](int ci) { return size_t(t.rowOf(ci)) * size_t(t.gridWidth) + size_t(t.columnOf(ci)); };
    size_t filled = 0;
    std::vector<int> stack;
    for (int y = 0; y < t.gridHeight; ++y) {
        for (int x = 0; x < t.gridWidth; ++x) {
            if (labelled[size_t(y) * size_t(t.gridWidth) + size_t(x)])
                continue;
            const int label = int(found.first.size());
            const int seedIndex = t.index(x, y);
            const int paletteIndex = t.cells[size_t(seedIndex)].paletteIndex;
            found.first.push_back(int(filled));
            t.cells[size_t(seedIndex)].label = label;
            labelled[rowMajor(seedIndex)] = 1;
            stack.assign(1, seedIndex);
            while (!stack.empty()) {
                const int ci = stack.back();
                stack.pop_back();
                found.items[filled++] = ci;
                forEachNeighbour(t, ci, [&](int ni) {
                    TraceCell &n = t.cells[size_t(ni)];
                    if (n.label < 0 && n.paletteIndex == paletteIndex) {
                        n.label = label;
                        labelled[rowMajor(ni)] = 1;
                        stack.push_back(ni);
                    }
                });
            }
        }
    }
    found.first.push_back(int(filled));
    // Made at their count: merging leaves fewer regions each pass.
    GridVector<TraceRegion>(found.first.size() - 1).swap(t.regions);
    for (size_t r = 0; r < t.regions.size(); ++r) {
        const TraceCell &seed = t.cells[size_t(found.items[size_t(found.first[r])])];
        TraceRegion &region = t.regions[r];
        region.paletteIndex = seed.paletteIndex;
        region.paletteColour = t.paletteColourOf(seed);
        region.cellCount = found.first[r + 1] - found.first[r];
    }
    writeDiagnostic("num blocks: " + std::to_string(t.regions.size()) + "\n");
    writeDiagnostic("num Unset: 0\n"); // every cell took a region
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

// Walks every boundary from its first grid edge in column order and hands
// each piece walked to keep.
template <typename Keep>
void walkBoundaries(Tracer &t, WalkKeeps keeps, Keep &&keep)
{
    auto walkFrom = [&](int ax, int ay, int bx, int by, int rx, int ry) {
        const int v = t.cell(ax, ay).label, u = t.cell(bx, by).label;
        if (v == u)
            return;
        BoundaryPiece piece;
        piece.firstRegion = v;
        piece.secondRegion = u;
        walkBoundary(t, ax, ay, bx, by, rx, ry, piece, keeps);
        if (piece.steps > 0)
            keep(std::move(piece));
    };
    for (int x = 1; x <= t.width + 1; ++x) {
        for (int y = 1; y <= t.height + 1; ++y) {
            walkFrom(x + 1, y + 1, x, y + 1, 0, 1);
            walkFrom(x + 1, y, x + 1, y + 1, 1, 0);
        }
    }
}

// What a pass before the last keeps of a piece: enough to find noise.
struct PieceSteps {
    int firstRegion, secondRegion;
    int steps, edgeLineSteps;
};

// A pass's regions while noise merges: each region's pieces (the outside
// has none listed), and the regions merged into each. A region's cells are
// its own and those of the regions merged into it, and theirs in turn.
class Merging {
public:
    Merging(const GroupedLists &cells, const GridVector<PieceSteps> &pieces, size_t regionCount)
        : cells(cells), pieces(pieces), firstMerged(regionCount, -1), nextMerged(regionCount, -1)
    {
        piecesOf = groupedLists(regionCount, [&pieces](auto &&add) {
            for (int k = 0; k < int(pieces.size()); ++k) {
                for (const int region : {pieces[size_t(k)].firstRegion, pieces[size_t(k)].secondRegion}) {
                    if (region > 0)
                        add(region, k);
                }
            }
        });
    }

    // Calls visit with every piece of the region, in piece order.
    template <typename Visit>
    void forEachPiece(int region, Visit &&visit) const
    {
        piecesOf.forEach(region, [&](int k) { visit(pieces[size_t(k)]); });
    }
    bool hasPieces(int region) const { return !piecesOf.isEmpty(region); }

    // Whether test holds for any of the region's cells; it is asked of
    // them in turn until it holds.
    template <typename Test>
    bool anyCellOf(int region, Test &&test) const
    {
        std::vector<int> &open = openRegions;
        open.assign(1, region);
        while (!open.empty()) {
            const int r = open.back();
            open.pop_back();
            for (int k = cells.first[size_t(r)]; k < cells.first[size_t(r) + 1]; ++k) {
                if (test(cells.items[size_t(k)]))
                    return true;
            }
            for (int m = firstMerged[size_t(r)]; m >= 0; m = nextMerged[size_t(m)])
                open.push_back(m);
        }
        return false;
    }

    template <typename Visit>
    void forEachCellOf(int region, Visit &&visit) const
    {
        anyCellOf(region, [&visit](int ci) {
            visit(ci);
            return false;
        });
    }

    void merge(int from, int into)
    {
        nextMerged[size_t(from)] = firstMerged[size_t(into)];
        firstMerged[size_t(into)] = from;
    }

private:
    const GroupedLists &cells; // by region, grid indices
    const GridVector<PieceSteps> &pieces;
    GroupedLists piecesOf; // by region, indices into pieces
    GridVector<int> firstMerged, nextMerged; // a list of the regions merged into each
    mutable std::vector<int> openRegions; // anyCellOf's regions still to look through
};

// The share of the region's boundary steps that lie on edge lines; a
// boundary with the outside counts as smooth.
float smoothness(const Merging &m, int region)
{
    if (!m.hasPieces(region))
        return 1;
    double onEdges = 0, steps = 0;
    m.forEachPiece(region, [&](const PieceSteps &piece) {
        const double n = piece.steps;
        const bool hasBothRegions = piece.firstRegion > 0 && piece.secondRegion > 0;
        onEdges += hasBothRegions ? piece.edgeLineSteps : n;
        steps += n;
    });
    return steps > 0 ? float(onEdges / steps) : 1;
}

// A line one pixel wide that runs at a slant falls apart into regions that
// touch only at corners, each of its own shade, with cells of the ground's
// shade on both sides of every corner. Such a region continues across such
// a corner into another small region that stands out from the ground as it
// does (on the same side, by the contrast of a line). Small regions at the
// corners of a large shape continue into the shape, and specks of noise
// seldom have the ground's shade on both sides of a corner.
bool continuesDiagonally(const Tracer &t, const Merging &m, int label, int ground, int smallSize)
{
    static const int diagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const float groundBrightness = brightness(t.regions[size_t(ground)].paletteColour);
    const float side = brightness(t.regions[size_t(label)].paletteColour) < groundBrightness ? -1 : 1;
    auto standsOut = [&](const TraceCell &c) {
        return side * (brightness(t.paletteColourOf(c)) - groundBrightness) >= kLineContrast / 2;
    };
    return m.anyCellOf(label, [&](int ci) {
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
        return false;
    });
}

// Every noise region takes the palette colour of its nearest neighbour by
// colour, when that neighbour is at least as large and near enough. A piece
// of a thin line that stands out from that neighbour is not noise: palette
// distance alone would let a dark line merge into a light ground.
void mergeNoiseRegions(Tracer &t, const GroupedLists &cells, const GridVector<PieceSteps> &pieces)
{
    const int n = t.parameters.noiseLevel;
    const float limit = t.parameters.twoColours ? n * 0.1f + 0.5f : n * 0.035f + 0.5f;
    Merging m(cells, pieces, t.regions.size());
    for (int ri = 1; ri < int(t.regions.size()); ++ri) {
        TraceRegion &r = t.regions[size_t(ri)];
        if (r.cellCount == 0)
            continue;
        const int smallSize = t.parameters.smallRegionCells();
        const bool noise = (smoothness(m, ri) < 0.7f && r.cellCount < smallSize) || r.cellCount < n * 2;
        if (!noise)
            continue;
        int nearest = -1;
        float nearestDistance = 0;
        m.forEachPiece(ri, [&](const PieceSteps &piece) {
            const int other = piece.firstRegion == ri ? piece.secondRegion : piece.firstRegion;
            if (other < 0 || t.regions[size_t(other)].cellCount == 0)
                return;
            const float d = colourDistance(r.paletteColour, t.regions[size_t(other)].paletteColour);
            if (nearest < 0 || d < nearestDistance) {
                nearest = other;
                nearestDistance = d;
            }
        });
        if (nearest < 0)
            continue;
        TraceRegion &into = t.regions[size_t(nearest)];
        if (into.cellCount < r.cellCount || nearestDistance > limit)
            continue;
        if (std::abs(brightness(r.paletteColour) - brightness(into.paletteColour)) >= kLineContrast
            && continuesDiagonally(t, m, ri, nearest, smallSize))
            continue;
        m.forEachCellOf(ri, [&](int ci) { t.cells[size_t(ci)].paletteIndex = into.paletteIndex; });
        // The merged cells now belong to the neighbour, should it merge
        // further in this pass.
        m.merge(ri, nearest);
        into.cellCount += r.cellCount;
        r.cellCount = 0;
    }
}

} // namespace

void Tracer::extractBoundaries()
{
    const int passes = std::max(parameters.noiseLevel, 1);
    GroupedLists cells; // of each region
    GridVector<PieceSteps> walked;
    for (int pass = 0; pass < passes; ++pass) {
        resetCells(*this);
        labelRegions(*this, cells);
        if (bridgeDiagonalLines(*this)) {
            resetCells(*this);
            labelRegions(*this, cells);
        }
        if (pass + 1 < passes) {
            walked.clear();
            walkBoundaries(*this, WalkKeeps::Counts, [&walked](BoundaryPiece &&p) {
                walked.push_back({p.firstRegion, p.secondRegion, p.steps, p.edgeLineSteps});
            });
            mergeNoiseRegions(*this, cells, walked);
            continue;
        }
        // Merging leaves fewer pieces each pass: room for as many as the
        // pass before walked spares the list its copies as it grows.
        pieces.reserve(walked.size());
        walkBoundaries(*this, WalkKeeps::Points, [this](BoundaryPiece &&p) { pieces.push_back(std::move(p)); });
    }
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

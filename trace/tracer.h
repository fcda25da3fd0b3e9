#pragma once

#include "geometry/point.h"
#include "pathops/curvefit.h"
#include "trace/gridallocator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

class QImage;

// Bitmap tracing: a pixel grid becomes colour regions with closed outlines of
// fitted cubics. The image sits in a grid with a border of two undefined
// cells on every side, so the border cells form one region (the outside)
// that surrounds every image region. Cell (i, j) covers the square
// [i, i + 1] x [j, j + 1]; grid corners have integer coordinates.

// Hue, saturation, value (hexcone, hue 0 to 1 for the full circle) and
// alpha, all 0 to 1; -1 everywhere for an undefined colour.
struct HsvaColour {
    float h = -1, s = -1, v = -1, a = -1;
};

// The corner of a cell that joined a slanted line (stage 5) lying away from
// the line.
enum BridgeCorner : uint8_t { BridgeNone, BridgeUpperLeft, BridgeUpperRight, BridgeLowerLeft, BridgeLowerRight };

// One per grid cell, so kept small: a noisy image has a million of them.
// The grid position follows from the cell's index (Tracer::columnOf, rowOf)
// and the stage 2 region lies in Tracer::cellRegions.
struct TraceCell {
    HsvaColour colour;                    // as loaded; an alias cell takes its region's mean
    int label = -1;                       // stage 5 region
    int paletteIndex = -1;                // stage 4, merged by stage 5; its colour is in Tracer::palette
    uint8_t upperWalked = 0, leftWalked = 0; // stage 5: grid edges already walked
    uint8_t hasEdgeLine = 0;              // stage 3
    uint8_t bridgesLine = 0;              // stage 5: a BridgeCorner when it joined a slanted line
    float edgeStrength = -1;              // stage 3
    int edgeLine = -1;                    // stage 3, index into the edge lines
    float key = -1;                       // alpha * (1 + value) as loaded: brightness for edges
    float offsetX = 0, offsetY = 0;       // stage 5: sub-pixel move of the upper-left corner
    uint8_t aliasMark[4] = {};            // per direction: 1 ramp start, 2 alias cell, 3 ramp end;
                                          // horizontal, vertical, two reserved diagonals
    int aliasRamp = -1;                   // stage 1, index into the alias ramps
};

// The ramp through an alias cell: the cells at its two ends (the colours on
// either side of the edge) and twice its change per sample.
struct AliasRamp {
    int first = -1, last = -1;
    float steepness = -1;
};

// A sub-pixel edge across one cell, in grid coordinates.
struct EdgeLine {
    SPoint p1, p2;
    int cell = -1;
};

// The boundary between two stage 5 regions, as walked along grid edges.
struct BoundaryPiece {
    std::vector<SPoint> points;       // walked, then moved, merged and fitted
    int firstRegion = -1;             // the region of cell A of the walk (on the walk's right)
    int secondRegion = -1;            // the region of cell B
    int steps = 0;                    // grid edges walked; the points, when kept, are one more
    int edgeLineSteps = 0;            // walk steps that used an edge line
    // Its fitted cubics: cubicCount of them from firstCubic on in one of
    // Tracer::cubicBlocks.
    int cubicBlock = 0, firstCubic = 0, cubicCount = 0;
};

struct AttachedPiece {
    int piece = -1;
    bool reversed = false;
};

struct TraceRegion {
    HsvaColour colour;               // mean of the cells' colours
    HsvaColour paletteColour{0, 0, 0, 0};
    int paletteIndex = -1;
    int cellCount = 0;
    std::vector<AttachedPiece> pieces;
    // Closed loops of pieces in drawing order (contourCubics gives their
    // cubics); a loop that could not be closed stays open.
    std::vector<std::vector<AttachedPiece>> contours;
    float totalArea = 0;
    float largestArea = -1;
};

struct TraceParameters {
    float pathTolerance = 0.75f; // fitter tolerance for outlines, in pixels
    int noiseLevel = 2;          // stage 5 passes; small regions merge between passes
    bool twoColours = false;     // palette of the darkest and brightest colour only

    // Regions of fewer cells are small: they may be noise, or pieces of a
    // thin line.
    int smallRegionCells() const { return noiseLevel * 10 + 20; }
};

// Colour distance: the hue and saturation differences weighted by k. Inline:
// region growing asks it for every neighbour of every cell it reaches.
inline float colourDistance(const HsvaColour &a, const HsvaColour &b, float k = 0.0225f)
{
    const float dh = a.h - b.h, ds = a.s - b.s, dv = a.v - b.v, da = a.a - b.a;
    return std::sqrt(k * dh * dh + k * ds * ds + dv * dv + da * da);
}
HsvaColour hsvaFromRgba(float r, float g, float b, float a);

class Tracer;

// A contour's cubics in drawing order, the region on their right in y-down
// coordinates: outer loops have positive signed area, holes negative.
std::vector<FittedCubic> contourCubics(const Tracer &t, const std::vector<AttachedPiece> &contour);

// The process-wide engine. Load it (resizeGrid, loadPixel or loadImage) and
// run it on one thread at a time; nothing locks it.
class Tracer {
public:
    // Created on first use, with the stages run once on an empty grid.
    static Tracer &instance();

    Tracer();

    // A fresh grid of default cells for a width x height image.
    void resizeGrid(int width, int height);
    // Colour channels 0 to 255 of the pixel at image position (x, y).
    void loadPixel(int x, int y, int red, int green, int blue, int alpha);
    // resizeGrid and loadPixel for every pixel of image.
    void loadImage(const QImage &image);
    // Gives back what the last trace needed only while it ran (the grid,
    // the ramps and edge lines and the pieces' walked points), keeping its
    // result: regions with their colours and outlines, pieces with their
    // cubics.
    void releaseWorkingData();
    // Gives back the memory of the last trace once its shapes are made;
    // the parameters stay.
    void release();

    // The stages, in order. The observer, when given, hears each stage's
    // number (1 to 5) as it starts.
    using StageObserver = void (*)(int stage, void *context);
    void run(StageObserver observer = nullptr, void *context = nullptr);

    void detectAliasRamps();
    void growRegions();
    // Stage 3 in two. Finding the lines reads only the loaded keys and
    // writes only the cells' edge fields and the list, none of which growing
    // reads or writes, so run finds them beside growing, then reports them.
    void findEdgeLines();
    void reportEdgeLines() const;
    void buildPalette();
    void extractBoundaries();

    TraceParameters parameters;

    int width = 0, height = 0;         // image
    int gridWidth = 4, gridHeight = 4; // image plus a border of 2 cells
    bool hasTransparency = false;
    GridVector<TraceCell> cells; // column by column
    // Stage 2 region of every cell, by grid index: apart from the cells, as
    // growing reads it for every neighbour of every cell it reaches.
    GridVector<int> cellRegions;
    GridVector<AliasRamp> aliasRamps;
    std::vector<EdgeLine> edgeLines;
    GridVector<TraceRegion> regions;
    GridVector<BoundaryPiece> pieces;
    // The pieces' fitted cubics, a block for each run of pieces fitted
    // together, piece after piece: a noisy image has a piece for about
    // every pixel.
    std::vector<GridVector<FittedCubic>> cubicBlocks;
    GridVector<HsvaColour> palette; // stage 4: the colour of each palette index

    std::span<const FittedCubic> cubicsOf(const BoundaryPiece &piece) const
    {
        return {cubicBlocks[size_t(piece.cubicBlock)].data() + piece.firstCubic, size_t(piece.cubicCount)};
    }
    int index(int column, int row) const { return column * gridHeight + row; }
    int columnOf(int index) const { return index / gridHeight; }
    // The cell's palette colour; 0 everywhere before stage 4 gives it one.
    HsvaColour paletteColourOf(const TraceCell &c) const
    {
        return c.paletteIndex >= 0 ? palette[size_t(c.paletteIndex)] : HsvaColour{0, 0, 0, 0};
    }
    int rowOf(int index) const { return index % gridHeight; }
    TraceCell &cell(int column, int row) { return cells[size_t(index(column, row))]; }
    const TraceCell &cell(int column, int row) const { return cells[size_t(index(column, row))]; }
    bool insideGrid(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < gridWidth && row < gridHeight;
    }
    bool insideImage(int column, int row) const
    {
        return column >= 2 && row >= 2 && column < width + 2 && row < height + 2;
    }
};

// Calls visit with the grid index of each of the cell's four neighbours
// that lie inside the grid: left, right, up, down.
template <typename Visit>
void forEachNeighbour(const Tracer &t, int cellIndex, Visit &&visit)
{
    static constexpr int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int cx = t.columnOf(cellIndex), cy = t.rowOf(cellIndex);
    for (const auto &step : steps) {
        const int nx = cx + step[0], ny = cy + step[1];
        if (t.insideGrid(nx, ny))
            visit(t.index(nx, ny));
    }
}

// Calls visit with each of a contour's cubics in drawing order, as
// contourCubics lists them, without gathering them.
template <typename Visit>
void forEachContourCubic(const Tracer &t, const std::vector<AttachedPiece> &contour, Visit &&visit)
{
    for (const AttachedPiece &a : contour) {
        const std::span<const FittedCubic> own = t.cubicsOf(t.pieces[size_t(a.piece)]);
        if (!a.reversed) {
            for (const FittedCubic &c : own)
                visit(c);
            continue;
        }
        for (auto c = own.rbegin(); c != own.rend(); ++c) {
            FittedCubic r = *c;
            std::reverse(std::begin(r.p), std::end(r.p));
            visit(r);
        }
    }
}

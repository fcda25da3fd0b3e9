// Thin lines in stage 5: a dark (or light) line one pixel wide at a slant is
// one region with one outline, not a chain of specks. Its stairs touch only
// at the corners of its pixels: every stair became a region of its own,
// outlined on its own (four nodes a pixel, fitted apart into dots).

#include "trace/thinlines.h"

#include <cmath>

// Where two small regions of one palette colour meet at a corner, and both
// cells across that corner lie in large regions (a ground, not the specks between
// crossed hatching) of a colour from which the line stands out (on the same
// side, by the contrast of a line), the cell across the corner whose own
// colour is nearer the line's joins the line. It remembers which of its
// corners lies away from the line, for placeBridgeCorners.
bool bridgeDiagonalLines(Tracer &t)
{
    const int smallSize = t.parameters.smallRegionCells();
    auto isSmall = [&t, smallSize](const TraceCell &c) {
        return c.label > 0 && t.regions[size_t(c.label)].cellCount < smallSize;
    };
    // For both diagonals of the 2 x 2 block at (x, y): the grid offsets of
    // the cells across it, c and d, and their corners away from the block's
    // middle.
    struct Across {
        int cx, cy, dx, dy;
        BridgeCorner cOuter, dOuter;
    };
    static const Across across[2] = {{1, 0, 0, 1, BridgeUpperRight, BridgeLowerLeft},
                                     {0, 0, 1, 1, BridgeUpperLeft, BridgeLowerRight}};
    bool bridged = false;
    for (int x = 2; x + 1 < t.width + 2; ++x) {
        for (int y = 2; y + 1 < t.height + 2; ++y) {
            for (int diagonal = 0; diagonal < 2; ++diagonal) {
                const Across &k = across[diagonal];
                const TraceCell &a = diagonal == 0 ? t.cell(x, y) : t.cell(x + 1, y);
                const TraceCell &b = diagonal == 0 ? t.cell(x + 1, y + 1) : t.cell(x, y + 1);
                TraceCell &c = t.cell(x + k.cx, y + k.cy), &d = t.cell(x + k.dx, y + k.dy);
                if (a.paletteIndex != b.paletteIndex || a.label == b.label || !isSmall(a) || !isSmall(b)
                    || isSmall(c) || isSmall(d) || c.paletteIndex == a.paletteIndex || d.paletteIndex == a.paletteIndex)
                    continue;
                const HsvaColour &lineColour = t.paletteColourOf(a);
                const float toC = brightness(lineColour) - brightness(t.paletteColourOf(c));
                const float toD = brightness(lineColour) - brightness(t.paletteColourOf(d));
                if (std::abs(toC) < kLineContrast || std::abs(toD) < kLineContrast || (toC < 0) != (toD < 0))
                    continue;
                const bool cJoins = colourDistance(c.colour, lineColour) <= colourDistance(d.colour, lineColour);
                (cJoins ? c : d).paletteIndex = a.paletteIndex;
                (cJoins ? c : d).bridgesLine = cJoins ? k.cOuter : k.dOuter;
                bridged = true;
            }
        }
    }
    return bridged;
}

// A cell that joined a slanted line lies half outside it: its corner away
// from the line moves to the cell's centre, so the outline cuts the cell
// along its diagonal, which runs with the line, and the line keeps about
// its own width.
void placeBridgeCorners(Tracer &t)
{
    for (int x = 2; x < t.width + 2; ++x) {
        for (int y = 2; y < t.height + 2; ++y) {
            const uint8_t corner = t.cell(x, y).bridgesLine;
            if (corner == BridgeNone)
                continue;
            const int right = corner == BridgeUpperRight || corner == BridgeLowerRight;
            const int below = corner == BridgeLowerLeft || corner == BridgeLowerRight;
            TraceCell &at = t.cell(x + right, y + below); // holds its upper-left corner's offset
            at.offsetX = right ? -0.5f : 0.5f;
            at.offsetY = below ? -0.5f : 0.5f;
        }
    }
}

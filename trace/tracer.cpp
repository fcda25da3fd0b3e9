#include "trace/tracer.h"

#include "trace/inparallel.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

HsvaColour hsvaFromRgba(float r, float g, float b, float a)
{
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    const float range = high - low;
    HsvaColour c{0, 0, high, a};
    if (range <= 0)
        return c;
    c.s = high > 0 ? range / high : 0;
    float h;
    if (high == r)
        h = (g - b) / range;
    else if (high == g)
        h = 2 + (b - r) / range;
    else
        h = 4 + (r - g) / range;
    h /= 6;
    c.h = h < 0 ? h + 1 : h;
    return c;
}

Tracer &Tracer::instance()
{
    static Tracer *engine = [] {
        auto *t = new Tracer;
        t->run();
        return t;
    }();
    return *engine;
}

Tracer::Tracer()
{
    resizeGrid(0, 0);
}

namespace {

// Empties a vector and gives its memory back (clearing keeps the capacity).
template <typename Vector>
void freeAll(Vector &v)
{
    Vector().swap(v);
}

} // namespace

void Tracer::releaseWorkingData()
{
    freeAll(cells);
    freeAll(cellRegions);
    freeAll(aliasRamps);
    freeAll(edgeLines);
    for (BoundaryPiece &piece : pieces)
        freeAll(piece.points);
}

void Tracer::release()
{
    const TraceParameters kept = parameters;
    *this = Tracer();
    parameters = kept;
}

void Tracer::resizeGrid(int w, int h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    gridWidth = width + 4;
    gridHeight = height + 4;
    cells.assign(size_t(gridWidth) * size_t(gridHeight), TraceCell{});
    cellRegions.clear();
    aliasRamps.clear();
    edgeLines.clear();
    regions.clear();
    pieces.clear();
    cubicBlocks.clear();
    palette.clear();
    hasTransparency = false;
}

namespace {

// Loads a pixel of the image into its cell; returns whether it is
// translucent.
bool loadCell(TraceCell &c, int red, int green, int blue, int alpha)
{
    const float r = red / 255.0f, g = green / 255.0f, b = blue / 255.0f, a = alpha / 255.0f;
    c.colour = hsvaFromRgba(r, g, b, a);
    c.key = a * (1 + c.colour.v);
    return a < 0.99f;
}

} // namespace

void Tracer::loadPixel(int x, int y, int red, int green, int blue, int alpha)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    if (loadCell(cell(x + 2, y + 2), red, green, blue, alpha))
        hasTransparency = true;
}

void Tracer::loadImage(const QImage &image)
{
    // Straight (not premultiplied) alpha: a cell takes the pixel's own colour.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    resizeGrid(argb.width(), argb.height());
    // The grid runs column by column and the image row by row: strips of a
    // few columns keep both in cache. Each strip fills cells of its own, so
    // the strips are loaded on every core.
    constexpr int strip = 16;
    std::atomic<bool> translucent{false};
    inParallel((argb.width() + strip - 1) / strip, [&](int begin, int end) {
        bool seen = false;
        for (int left = begin * strip; left < std::min(end * strip, argb.width()); left += strip) {
            const int right = std::min(left + strip, argb.width());
            for (int y = 0; y < argb.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
                for (int x = left; x < right; ++x)
                    seen |= loadCell(cell(x + 2, y + 2), qRed(line[x]), qGreen(line[x]), qBlue(line[x]),
                                     qAlpha(line[x]));
            }
        }
        if (seen)
            translucent = true;
    });
    hasTransparency = translucent;
}

void Tracer::run(StageObserver observer, void *context)
{
    auto stage = [&](int number) {
        if (observer)
            observer(number, context);
    };
    stage(1);
    detectAliasRamps();
    stage(2);
    {
        // The edge lines read only the loaded keys and write only their own
        // fields, neither of which growing touches: they are found beside it.
        const std::jthread edges([this] { findEdgeLines(); });
        growRegions();
    }
    stage(3);
    reportEdgeLines();
    stage(4);
    buildPalette();
    stage(5);
    extractBoundaries();
}

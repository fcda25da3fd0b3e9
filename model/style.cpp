/*
 * Builds default paints, turns a stroke style number into dashes and markers, keeps gradient stops
 * in order, converts font weights and mixes two styles into the steps between them. The functions
 * work on the SStyle and SPaint values handed to them; what they share is two constant tables. A
 * solid colour is held in the first stop, so setting, reading and defaulting a colour go through
 * that stop. Mixing runs from whole styles to paints to single colours, with one weight passed
 * down that counts for the first style.
 */
#include "model/style.h"

#include "pathops/blend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SArray<SColorStop> SPaint::defaultStops()
{
    SArray<SColorStop> stops;
    stops.append({0, QColor(150, 150, 150, 200)});
    stops.append({1, QColor(255, 255, 255, 255)});
    return stops;
}

void SPaint::setColor(const QColor &c)
{
    // Later stops are left alone, so a gradient's other colours survive a spell as a solid paint.
    if (stops.isEmpty())
        stops.append({0, c});
    else
        stops[0].color = c;
    kind = PaintSolid;
}

SPaint SStyle::defaultStroke()
{
    SPaint stroke;
    stroke.stops[0].color = QColor(50, 50, 50, 255);
    return stroke;
}

namespace {

// Markers and dashes of each stroke style; dashes are in stroke widths.
struct StrokeStyleRow {
    // Only the first dashCount entries of dash count; the rest are zero filler.
    int markerStart;
    int markerEnd;
    int dashCount;
    float dash[4];
};

// The row index is the style number, so the order is fixed by saved numbers. Row 8, {6, 2, 2, 2},
// at a stroke width of 3 gives a dash of 18, a gap of 6, a dash of 6 and a gap of 6.
const StrokeStyleRow strokeStyles[kStrokeStyleCount] = {
    // start end  dashes
    {0, 0, 0, {}},
    {0, 1, 0, {}},
    {0, 2, 0, {}},
    {0, 3, 0, {}},
    {2, 2, 0, {}},
    {4, 4, 0, {}},
    {0, 0, 2, {3, 2}},
    {0, 0, 2, {6, 3}},
    {0, 0, 4, {6, 2, 2, 2}},
    {0, 0, 4, {10, 3, 1, 3}},
    {2, 2, 2, {6, 3}},
    {4, 4, 2, {6, 3}},
};

} // namespace

void applyStrokeStyle(SStyle &style, int n)
{
    if (n < 0)
        return;
    // Cleared before the range check, so that a number past the table is still stored but leaves a
    // plain line, with nothing over from the previous style.
    style.dash.clear();
    style.markerStart = style.markerEnd = 0;
    style.strokeStyle = n;
    if (n >= kStrokeStyleCount)
        return;
    const StrokeStyleRow &row = strokeStyles[n];
    style.markerStart = row.markerStart;
    style.markerEnd = row.markerEnd;
    for (int i = 0; i < row.dashCount; ++i)
        style.dash.append(row.dash[i]);
}

float fillOpacityFactor(const SStyle &style)
{
    if (!style.fill.enabled)
        return 0;
    if (style.fill.kind != PaintSolid)
        return 1;
    return float(style.fill.color().alphaF());
}

void sortStops(SPaint &paint)
{
    // Two stops at one position make a hard colour edge; a sort that was not stable could swap its
    // sides.
    std::stable_sort(paint.stops.begin(), paint.stops.end(),
                     [](const SColorStop &a, const SColorStop &b) { return a.position < b.position; });
}

void insertStop(SPaint &paint, float t)
{
    if (!std::isfinite(t))
        return;
    // The end tests and the search below read the stops as ascending.
    sortStops(paint);
    const SArray<SColorStop> &stops = paint.stops;
    QColor color;
    if (stops.isEmpty()) {
        color = QColor(Qt::black);
    } else if (t <= stops.first().position) {
        color = stops.first().color;
    } else if (t >= stops.last().position) {
        color = stops.last().color;
    } else {
        int i = 0; // first < t < last, so two stops enclose t
        while (!(stops[i].position <= t && t < stops[i + 1].position))
            ++i;
        const SColorStop &a = stops[i], &b = stops[i + 1];
        // h is the share of a, the nearer stop weighing more: between stops at 0 and 1, t = 0.25
        // gives h = 0.75. The search needs a.position <= t < b.position, so the divisor is never
        // zero, even among stops that share a position.
        const float h = std::fabs(b.position - t) / std::fabs(b.position - a.position);
        auto mix = [h](float x, float y) {
            return std::clamp(std::clamp(x * h, 0.0f, 1.0f) + std::clamp(y * (1 - h), 0.0f, 1.0f), 0.0f, 1.0f);
        };
        color.setRgbF(mix(a.color.redF(), b.color.redF()), mix(a.color.greenF(), b.color.greenF()),
                      mix(a.color.blueF(), b.color.blueF()), mix(a.color.alphaF(), b.color.alphaF()));
    }
    paint.stops.append({t, color});
    sortStops(paint);
}

void resetPaintGeometry(SStyle &style, double width)
{
    const float half = float(width / 2);
    for (SPaint *paint : {&style.stroke, &style.fill}) {
        // A width of 200 gives -100 to 100. For a radial paint this puts centre and focus together
        // on the left edge, with the whole width as radius.
        paint->start = {-half, 0, 0, 0};
        paint->end = {half, 0, 0, 0};
        paint->focal = {-half, 0, 0, 0};
    }
}

namespace {

// Each named weight on both scales.
struct WeightPair {
    int file;
    int qt;
};

constexpr WeightPair fontWeights[] = {{0, 100},  {12, 200}, {25, 300}, {50, 400}, {57, 500},
                                      {63, 600}, {75, 700}, {81, 800}, {87, 900}};

// The named weight nearest to value on one scale, given on the other.
int nearestWeight(int value, int WeightPair::*from, int WeightPair::*to)
{
    const WeightPair *best = &fontWeights[0];
    for (const WeightPair &w : fontWeights) {
        // Widened to long long so that extreme values cannot overflow the subtraction. A tie keeps
        // the lighter weight: 60 on the file scale lies 3 from both 57 and 63 and gives 500.
        if (std::llabs(w.*from - (long long)value) < std::llabs(best->*from - (long long)value))
            best = &w;
    }
    return best->*to;
}

} // namespace

int qtFontWeight(int weight) { return nearestWeight(weight, &WeightPair::file, &WeightPair::qt); }

int fileFontWeight(int qtWeight) { return nearestWeight(qtWeight, &WeightPair::qt, &WeightPair::file); }

QFont styleFont(const SStyle &style)
{
    // No family means the application's own font; QFont("") would let the
    // font system pick any family at all (often a symbol or math font).
    QFont f = style.fontFamily.isEmpty() ? QFont() : QFont(style.fontFamily);
    // Qt refuses point sizes of zero or less.
    f.setPointSize(std::max(style.fontPointSize, 1));
    if (style.fontWeight >= 0)
        f.setWeight(QFont::Weight(qtFontWeight(style.fontWeight)));
    f.setItalic(style.fontItalic);
    return f;
}

namespace {

QColor mixColours(const QColor &a, const QColor &b, float wA)
{
    auto channel = [wA](int x, int y) { return std::clamp(int(std::lround(wA * x + (1 - wA) * y)), 0, 255); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

SPaint mixPaints(const SPaint &a, const SPaint &b, float wA)
{
    // Kind, enabled state, pattern image and stop positions come from a unmixed, as do the colours
    // of stops a has beyond b's count.
    SPaint mixed = a;
    mixed.start = a.start * wA + b.start * (1 - wA);
    mixed.end = a.end * wA + b.end * (1 - wA);
    mixed.focal = a.focal * wA + b.focal * (1 - wA);
    for (int i = 0; i < std::min(a.stops.count, b.stops.count); ++i)
        mixed.stops[i].color = mixColours(a.stops[i].color, b.stops[i].color, wA);
    return mixed;
}

} // namespace

SArray<SStyle> interpolateStyle(const SStyle &a, const SStyle &b, int count)
{
    SArray<SStyle> styles;
    styles.reserve(std::max(count, 0));
    for (int j = 1; j <= count; ++j) {
        // wA is a's share: at 0.25, widths of 8 in a and 4 in b give 5.
        const float wA = stepWeight(j, count);
        SStyle s = a;
        s.strokeWidth = (1 - wA) * b.strokeWidth + wA * a.strokeWidth;
        s.stroke = mixPaints(a.stroke, b.stroke, wA);
        s.fill = mixPaints(a.fill, b.fill, wA);
        styles.append(std::move(s));
    }
    return styles;
}

#pragma once

// The operand pairs of the boolean benchmarks, as path data: the benchmarks
// read them back, and lumetra-bench-boolean-inputs prints them for the
// paper.js comparison, so both time the very same numbers.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "support/randomoutlines.h"

#include <QPainterPath>

#include <cmath>
#include <vector>

struct BooleanInput {
    const char *name;
    QString first, second;
};

namespace booleaninputs {

// A wavy closed ring of n cubic segments around (cx, cy), with control
// points on the curve a third of the way along each segment.
inline QPainterPath ring(int n, double cx, double cy, double radius, double amplitude, int waves)
{
    auto at = [=](double i) {
        const double a = i / n * 2 * M_PI;
        const double r = radius + amplitude * std::sin(a * waves);
        return QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
    };
    QPainterPath path(at(0));
    for (int i = 0; i < n; ++i)
        path.cubicTo(at(i + 1.0 / 3), at(i + 2.0 / 3), at(i + 1));
    return path;
}

// A star of `points` spikes between the two radii, its first spike on the x axis.
inline QPainterPath star(int points, double outer, double inner)
{
    QPainterPath path(QPointF(outer, 0));
    for (int i = 1; i < 2 * points; ++i) {
        const double a = i * M_PI / points, r = i % 2 ? inner : outer;
        path.lineTo(r * std::cos(a), r * std::sin(a));
    }
    path.lineTo(outer, 0);
    return path;
}

inline QPainterPath circle(double cx, double cy, double radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), radius, radius);
    return path;
}

inline QString text(const QPainterPath &path)
{
    return writePathData(fromPainterPath(path));
}

} // namespace booleaninputs

// Two 1,000-segment wavy rings that cross in many places, a 200-point
// star whose spikes a circle cuts through, and for 100, 1,000 and 10,000
// segments the slowest kind of the differential test's random operands at
// that size.
inline std::vector<BooleanInput> booleanInputs()
{
    using namespace booleaninputs;
    using namespace randomoutlines;
    auto sized = [](const char *name, OutlineKind kind, int segments) {
        const OperandPair pair = sizedPair(kind, segments);
        return BooleanInput{name, text(toPainterPath(pair.a)), text(toPainterPath(pair.b))};
    };
    return {
        {"rings", text(ring(1000, 0, 0, 500, 20, 40)), text(ring(1000, 300, 40, 480, 25, 37))},
        {"star-circle", text(star(200, 500, 420)), text(circle(30, 20, 460))},
        sized("random-100-crossing", CrossingPolygon, 100),
        sized("random-100-cubic", CubicOutline, 100),
        sized("random-1000-simple", SimplePolygon, 1000),
        sized("random-1000-cubic", CubicOutline, 1000),
        sized("random-10000-simple", SimplePolygon, 10000),
        sized("random-10000-cubic", CubicOutline, 10000),
    };
}

inline NodeList nodesFromText(const QString &text)
{
    QPainterPath path;
    parsePathData(text, path);
    return fromPainterPath(path);
}

#pragma once

// Seeded random operand pairs for the boolean operations, as a drawing has
// them: simple and self-intersecting polygons, polygons with holes, cubic
// outlines and shapes on a coarse grid (shared and collinear edges,
// touching corners), each pair moved, scaled and rotated at random. The
// differential test checks them against an oracle; the benchmarks time the
// same kinds at fixed sizes.
#include "geometry/curveset.h"
#include "pathops/boolean.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace randomoutlines {

using Random = std::mt19937;

inline double uniform(Random &random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}

inline int between(Random &random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// An outline in the unit's neighbourhood, in double, before it is placed.
struct Outline {
    struct Piece {
        QPointF c1, c2, end;
        bool curved;
    };
    struct Contour {
        QPointF start;
        std::vector<Piece> pieces;
    };
    std::vector<Contour> contours;
};

inline Outline::Contour polygon(const std::vector<QPointF> &points)
{
    Outline::Contour c{points.front(), {}};
    for (size_t i = 1; i <= points.size(); ++i) {
        const QPointF &p = points[i % points.size()];
        c.pieces.push_back({p, p, p, false});
    }
    return c;
}

// n sorted angles, for outlines that wind once around their centre.
inline std::vector<double> sortedAngles(Random &random, int n)
{
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(uniform(random, 0, 2 * M_PI));
    std::sort(angles.begin(), angles.end());
    return angles;
}

// A ring of n points at increasing angles around `centre`: never crosses itself.
inline std::vector<QPointF> starShaped(Random &random, int n, QPointF centre, double low, double high)
{
    std::vector<QPointF> points;
    for (double angle : sortedAngles(random, n)) {
        const double r = uniform(random, low, high);
        points.push_back(centre + QPointF(r * std::cos(angle), r * std::sin(angle)));
    }
    return points;
}

enum OutlineKind { SimplePolygon, PolygonWithHole, CrossingPolygon, CubicOutline, GridShape, OutlineKinds };

// An outline of the kind around `centre`, within about a unit of it, of
// about `segments` segments (a random count for 0; grid shapes keep theirs).
inline Outline randomOutline(Random &random, OutlineKind kind, QPointF centre, int segments = 0)
{
    auto count = [&](int low, int high) { return segments > 0 ? std::max(segments, low) : between(random, low, high); };
    Outline outline;
    switch (kind) {
    case SimplePolygon:
        outline.contours.push_back(polygon(starShaped(random, count(3, 24), centre, 0.2, 1)));
        break;
    case PolygonWithHole:
        outline.contours.push_back(polygon(starShaped(random, count(3, 16) / (segments > 0 ? 2 : 1), centre, 0.6, 1)));
        outline.contours.push_back(polygon(starShaped(random, count(3, 12) / (segments > 0 ? 2 : 1), centre, 0.1, 0.5)));
        break;
    case CrossingPolygon: {
        std::vector<QPointF> points;
        for (int i = count(4, 14); i > 0; --i)
            points.push_back(centre + QPointF(uniform(random, -1, 1), uniform(random, -1, 1)));
        outline.contours.push_back(polygon(points));
        break;
    }
    case CubicOutline: {
        // Control points at angles between their end points' keep the
        // outline around the centre; it may still cross itself a little.
        const int n = count(2, 10);
        const std::vector<double> angles = sortedAngles(random, 3 * n);
        auto at = [&](int i) {
            const double r = uniform(random, 0.2, 1), a = angles[size_t(i % (3 * n))];
            return centre + QPointF(r * std::cos(a), r * std::sin(a));
        };
        Outline::Contour c{at(0), {}};
        for (int i = 0; i < n; ++i)
            c.pieces.push_back({at(3 * i + 1), at(3 * i + 2), i + 1 == n ? c.start : at(3 * i + 3), true});
        outline.contours.push_back(c);
        break;
    }
    case GridShape: {
        // Rectangles and polygons on a grid of quarter units: edges that
        // run along each other and corners that touch.
        auto grid = [&] { return QPointF(between(random, -4, 4) * 0.25, between(random, -4, 4) * 0.25); };
        const QPointF snappedCentre(std::round(centre.x() * 4) / 4, std::round(centre.y() * 4) / 4);
        for (int i = between(random, 1, 2); i > 0; --i) {
            if (between(random, 0, 1)) {
                const QRectF box = QRectF(grid(), grid()).normalized().translated(snappedCentre);
                if (box.width() > 0 && box.height() > 0)
                    outline.contours.push_back(
                        polygon({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}));
            } else {
                std::vector<QPointF> points;
                for (int k = between(random, 3, 6); k > 0; --k)
                    points.push_back(snappedCentre + grid());
                outline.contours.push_back(polygon(points));
            }
        }
        break;
    }
    case OutlineKinds: break;
    }
    return outline;
}

// The outline moved to where a drawing puts it, as the editor's float
// geometry holds it.
inline CurveSet placed(const Outline &outline, const QTransform &placement)
{
    auto node = [&](QPointF p) {
        const QPointF q = placement.map(p);
        return nodeAt({float(q.x()), float(q.y()), 0, 0});
    };
    CurveSet set;
    for (const Outline::Contour &c : outline.contours) {
        SContour contour;
        SPathNode start = node(c.start);
        for (const Outline::Piece &p : c.pieces) {
            const SPathNode end = node(p.end);
            contour.append(p.curved ? SSegment{{start, node(p.c1), node(p.c2), end}} : straightSegment(start, end));
            start = end;
        }
        set.contours.append(contour);
    }
    return set;
}

// A random placement: sizes from a hundredth to 10^5 units, any rotation
// (quarter turns only where edges must stay on the axes), and an offset up
// to 10^5 units, but at most a thousand times the size: float coordinates
// resolve a shape of size s at offset d only to about d / 10^7, and smaller
// shapes that far out are mere points.
inline QTransform randomPlacement(Random &random, bool quarterTurns)
{
    const double scale = std::pow(10.0, uniform(random, -2, 5));
    const double reach = std::min(1e5, 1e3 * scale);
    const double angle = quarterTurns ? 90.0 * between(random, 0, 3) : uniform(random, 0, 360);
    QTransform placement;
    placement.translate(uniform(random, -reach, reach), uniform(random, -reach, reach));
    placement.rotate(angle);
    placement.scale(scale, scale);
    return placement;
}

struct OperandPair {
    CurveSet a, b;
    BooleanOp op;
};

// The pair of a seed: its kinds, shapes, placement and operation.
inline OperandPair randomPair(quint32 seed)
{
    Random random(seed);
    const auto kindA = OutlineKind(between(random, 0, OutlineKinds - 1));
    const auto kindB = between(random, 0, 3) == 0 ? kindA : OutlineKind(between(random, 0, OutlineKinds - 1));
    const Outline a = randomOutline(random, kindA, {0, 0});
    const Outline b = randomOutline(random, kindB, {uniform(random, -0.8, 0.8), uniform(random, -0.8, 0.8)});
    const QTransform placement = randomPlacement(random, kindA == GridShape && kindB == GridShape);
    return {placed(a, placement), placed(b, placement), BooleanOp(between(random, 0, 2))};
}

// Two outlines of one kind with about `segments` segments each, crossing
// each other, at a fixed page placement: the benchmarks' operands.
inline OperandPair sizedPair(OutlineKind kind, int segments, quint32 seed = 1)
{
    Random random(seed);
    const Outline a = randomOutline(random, kind, {0, 0}, segments);
    const Outline b = randomOutline(random, kind, {0.35, 0.2}, segments);
    QTransform placement;
    placement.translate(500, 400);
    placement.scale(300, 300);
    return {placed(a, placement), placed(b, placement), BooleanUnion};
}

} // namespace randomoutlines

#pragma once

#include <QPainterPath>

#include <vector>

// Points a path may flatten to for text to follow it; a longer path carries
// no text.
constexpr qsizetype kMaxSampledPathPoints = 1'000'000;

// A path flattened once into polylines, with the distance along the path at
// each point, so that text set along it finds where each glyph goes by a
// binary search rather than by measuring the path again for every glyph.
// The jump to a new subpath adds no distance.
class SvgPathSampler {
public:
    // Usable only when the path is finite, has some length, and flattens to
    // at most kMaxSampledPathPoints points.
    explicit SvgPathSampler(const QPainterPath &path);

    bool usable() const { return total > 0; }
    double length() const { return total; }

    struct Place {
        QPointF point;
        double degrees = 0; // the path's direction there, clockwise on screen from +x
    };
    // The place at distance from the path's start, clamped to the path (a
    // distance that is not finite is its start).
    Place at(double distance) const;

private:
    void add(QPointF point, bool startsSubpath);
    void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3);

    std::vector<QPointF> points;
    std::vector<double> distances; // along the path, at each point
    double total = 0;
    bool failed = false;
};

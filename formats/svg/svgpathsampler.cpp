#include "formats/svg/svgpathsampler.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// How far a flattened curve may stray from the curve, in user units; close
// enough that no glyph sits visibly off the path.
constexpr double kFlatness = 0.05;
// Pieces one cubic is cut into at most, whatever its size.
constexpr int kMaxPiecesPerCubic = 256;

bool isFinite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

SvgPathSampler::SvgPathSampler(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount() && !failed; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: add(e, true); break;
        case QPainterPath::LineToElement: add(e, false); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount() && !points.empty()) {
                addCubic(points.back(), e, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            } else {
                failed = true;
            }
            break;
        case QPainterPath::CurveToDataElement: failed = true; break;
        }
    }
    total = failed || distances.empty() || !std::isfinite(distances.back()) ? 0 : distances.back();
    if (total <= 0) {
        points.clear();
        distances.clear();
        return;
    }
    // Points after the last that adds length add nothing: drop them.
    const auto last = std::lower_bound(distances.begin(), distances.end(), total);
    const size_t kept = size_t(last - distances.begin()) + 1;
    points.resize(kept);
    distances.resize(kept);
}

void SvgPathSampler::add(QPointF point, bool startsSubpath)
{
    if (!isFinite(point) || qsizetype(points.size()) >= kMaxSampledPathPoints) {
        failed = true;
        return;
    }
    const double before = distances.empty() ? 0 : distances.back();
    distances.push_back(startsSubpath || points.empty() ? before : before + QLineF(points.back(), point).length());
    points.push_back(point);
}

void SvgPathSampler::addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    // A cubic's second derivative is at most 6 × its control polygon's
    // larger second difference, and n equal steps of t stray at most an
    // eighth of that over n².
    const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
    const double bend = 6 * std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    if (!std::isfinite(bend)) {
        failed = true;
        return;
    }
    const int pieces = std::clamp(int(std::ceil(std::sqrt(bend / (8 * kFlatness)))), 1, kMaxPiecesPerCubic);
    for (int k = 1; k <= pieces && !failed; ++k) {
        const double t = double(k) / pieces, s = 1 - t;
        add(s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3, false);
    }
}

SvgPathSampler::Place SvgPathSampler::at(double distance) const
{
    if (points.empty())
        return {};
    distance = std::isfinite(distance) ? std::clamp(distance, 0.0, total) : 0;
    // The first point past the distance ends the segment it falls on; a
    // subpath's first point is never it, as it adds no distance.
    const auto after = std::upper_bound(distances.begin(), distances.end(), distance);
    const size_t end = after == distances.end() ? distances.size() - 1 : size_t(after - distances.begin());
    const QPointF a = points[end - 1], b = points[end];
    const double span = distances[end] - distances[end - 1];
    const double t = std::clamp((distance - distances[end - 1]) / span, 0.0, 1.0);
    return {a + t * (b - a), std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / M_PI};
}

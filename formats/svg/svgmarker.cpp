/*
 * Works out where a path's markers sit, which way they point and how their content maps into the
 * marked element's space. markerVertices cuts the outline into subpaths of segments with tangents
 * and derives one angle per vertex from the neighbouring segments. markerPlacement then takes one
 * such vertex with the marker's attributes and builds the transform and clipping viewport for it.
 * Angles are in degrees throughout, as QTransform::rotate expects.
 */
#include "formats/svg/svgmarker.h"

#include "formats/svg/svgviewport.h"

#include <QLineF>

#include <cmath>

namespace {

// A segment of the outline: its ends and the directions it leaves its
// start and reaches its end with (zero vectors when it has no length).
struct Segment {
    QPointF from, to;
    QPointF startTangent, endTangent;
};

bool isZero(const QPointF &v)
{
    return v.x() == 0 && v.y() == 0;
}

double degrees(const QPointF &v)
{
    // With y pointing down, positive angles turn clockwise on screen: (0, 1) gives 90.
    return std::atan2(v.y(), v.x()) * 180 / M_PI;
}

// The direction halfway between two, by the shorter turn.
double bisector(double in, double out)
{
    // Going in at 170 and out at -170 differs by -340, which wraps to 20 and gives 180. A plain
    // average would give 0, the opposite direction.
    double diff = out - in;
    while (diff > 180)
        diff -= 360;
    while (diff < -180)
        diff += 360;
    return in + diff / 2;
}

// Fills closed in step with the returned subpaths, one entry for each, so both can be read with
// the same index.
std::vector<std::vector<Segment>> subpathsOf(const QPainterPath &outline, std::vector<bool> &closed)
{
    std::vector<std::vector<Segment>> subpaths;
    QPointF current, start;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.isMoveTo()) {
            subpaths.emplace_back();
            closed.push_back(false);
            current = start = e;
            continue;
        }
        if (subpaths.empty()) {
            subpaths.emplace_back();
            closed.push_back(false);
        }
        Segment s;
        s.from = current;
        if (e.isLineTo()) {
            s.to = e;
            s.startTangent = s.endTangent = s.to - s.from;
        } else if (e.isCurveTo() && i + 2 < outline.elementCount()) {
            const QPointF c1 = e, c2 = outline.elementAt(i + 1);
            s.to = outline.elementAt(i + 2);
            // A cubic takes up three elements, the two control points and the end; this skips the
            // two already read.
            i += 2;
            // A control point lying on the segment's end gives no direction, so the next distinct
            // point is used, and the chord as the last resort.
            s.startTangent = !isZero(c1 - s.from) ? c1 - s.from : !isZero(c2 - s.from) ? c2 - s.from : s.to - s.from;
            s.endTangent = !isZero(s.to - c2) ? s.to - c2 : !isZero(s.to - c1) ? s.to - c1 : s.to - s.from;
        } else {
            continue;
        }
        subpaths.back().push_back(s);
        current = s.to;
        // Set anew after each segment, so the last one decides. QPainterPath closes a subpath with
        // a plain line to its start, so coming back there is what marks it as closed.
        closed.back() = current == start && subpaths.back().size() > 1;
    }
    return subpaths;
}

} // namespace

std::vector<SvgMarkerVertex> markerVertices(const QPainterPath &outline)
{
    std::vector<bool> closed;
    const std::vector<std::vector<Segment>> subpaths = subpathsOf(outline, closed);
    std::vector<SvgMarkerVertex> vertices;
    for (size_t k = 0; k < subpaths.size(); ++k) {
        const std::vector<Segment> &segments = subpaths[k];
        if (segments.empty())
            continue;
        // A segment without length takes the direction of its neighbours.
        auto outgoing = [&](size_t i) {
            // Looks forward for the first segment with a direction, then falls back to the end of
            // the segment before. If the whole subpath has no length, the angle is 0.
            for (size_t j = i; j < segments.size(); ++j) {
                if (!isZero(segments[j].startTangent))
                    return degrees(segments[j].startTangent);
            }
            return i > 0 ? degrees(segments[i - 1].endTangent) : 0.0;
        };
        auto incoming = [&](size_t i) { // of the segment ending at vertex i
            // Decrementing inside the test visits i down to 0 without the unsigned index wrapping
            // below zero.
            for (size_t j = i + 1; j-- > 0;) {
                if (!isZero(segments[j].endTangent))
                    return degrees(segments[j].endTangent);
            }
            return outgoing(0);
        };
        const size_t n = segments.size();
        SvgMarkerVertex first{segments.front().from, outgoing(0), SvgMarkerVertex::Mid};
        // For a square run from (0,0) by (10,0), (10,10) and (0,10), the closing side comes in at
        // -90 and the first leaves at 0, so the angle is -45.
        if (closed[k])
            first.angle = bisector(incoming(n - 1), outgoing(0));
        vertices.push_back(first);
        // n segments give n + 1 vertices. In a closed subpath the last lies on the first and
        // repeats its angle.
        for (size_t i = 0; i < n; ++i) {
            SvgMarkerVertex v{segments[i].to, incoming(i), SvgMarkerVertex::Mid};
            if (i + 1 < n)
                v.angle = bisector(incoming(i), outgoing(i + 1));
            else if (closed[k])
                v.angle = first.angle;
            vertices.push_back(v);
        }
    }
    // Start and End belong to the outline as a whole: the ends of subpaths in between stay Mid. A
    // subpath that gets here adds at least two vertices, so front and back are different ones.
    if (!vertices.empty()) {
        vertices.front().position = SvgMarkerVertex::Start;
        vertices.back().position = SvgMarkerVertex::End;
    }
    return vertices;
}

std::optional<SvgMarkerPlacement> markerPlacement(const SvgNode &marker, const SvgMarkerVertex &vertex, double strokeWidth,
                                                  const SvgLengthContext &context)
{
    const double width = lengthOr(marker.attribute(QStringLiteral("markerWidth")), context, SvgAxis::X, 3);
    const double height = lengthOr(marker.attribute(QStringLiteral("markerHeight")), context, SvgAxis::Y, 3);
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    QTransform contentToViewport;
    const QString viewBoxText = marker.attribute(QStringLiteral("viewBox"));
    if (!viewBoxText.isEmpty()) {
        const std::optional<QRectF> viewBox = parseViewBox(viewBoxText);
        if (!viewBox)
            return std::nullopt;
        contentToViewport = viewBoxTransform(*viewBox, marker.attribute(QStringLiteral("preserveAspectRatio")), width, height);
    }
    // refX and refY are given in content coordinates, so they go through the view box transform
    // before being used in the viewport.
    const QPointF ref = contentToViewport.map(QPointF(lengthOr(marker.attribute(QStringLiteral("refX")), context, SvgAxis::X, 0),
                                                      lengthOr(marker.attribute(QStringLiteral("refY")), context, SvgAxis::Y, 0)));
    const QString orient = marker.attribute(QStringLiteral("orient")).trimmed();
    double angle = 0;
    if (orient == u"auto")
        angle = vertex.angle;
    else if (orient == u"auto-start-reverse")
        angle = vertex.position == SvgMarkerVertex::Start ? vertex.angle + 180 : vertex.angle;
    else if (const std::optional<double> a = parseNumber(QStringView(orient).chopped(orient.endsWith(u"deg") ? 3 : 0)))
        angle = *a;
    const double scale = marker.attribute(QStringLiteral("markerUnits")) == u"userSpaceOnUse" ? 1 : strokeWidth;
    // QTransform applies the last call to a point first: shift the reference point to the origin,
    // scale, rotate, then move to the vertex. With no view box, refX 1, scale 2, angle 0 and a
    // vertex at (10,10), content point (1,0) lands on the vertex and (2,0) on (12,10).
    QTransform viewportToUser;
    viewportToUser.translate(vertex.at.x(), vertex.at.y());
    viewportToUser.rotate(angle);
    viewportToUser.scale(scale, scale);
    viewportToUser.translate(-ref.x(), -ref.y());
    SvgMarkerPlacement out;
    out.contentToUser = contentToViewport * viewportToUser;
    // Kept as a polygon because a rotated rectangle is no longer aligned with the axes.
    out.viewport = viewportToUser.map(QPolygonF(QRectF(0, 0, width, height)));
    return out;
}

/*
 * Builds painter paths from the geometry attributes of shape elements. shapeOutline chooses by
 * element name and resolves lengths against the context, a missing one counting as 0, and the
 * helpers return an empty path for shapes with nothing to draw. firstPoints stands apart and cuts
 * any finished path short.
 */
#include "formats/svg/svgshapes.h"

#include "geometry/pathdata.h"

#include <algorithm>

namespace {

QPainterPath rectOutline(const SvgNode &node, const SvgLengthContext &context)
{
    auto length = [&](const char *name, SvgAxis axis) {
        return lengthOr(node.attribute(QLatin1String(name)), context, axis, 0);
    };
    const double x = length("x", SvgAxis::X), y = length("y", SvgAxis::Y);
    const double w = length("width", SvgAxis::X), h = length("height", SvgAxis::Y);
    // Written as a negation so that a NaN size is refused too.
    if (!(w > 0) || !(h > 0))
        return {};
    // A missing radius takes the other's value; both are at most half a side.
    std::optional<double> rx = parseLength(node.attribute(QStringLiteral("rx")), context, SvgAxis::X);
    std::optional<double> ry = parseLength(node.attribute(QStringLiteral("ry")), context, SvgAxis::Y);
    // A negative radius counts as missing, so this must come before the radii fill in for each
    // other. With rx -1, ry 5 and a 20 by 6 rectangle, rx becomes 5 and ry is then cut to 3.
    if (rx && *rx < 0)
        rx.reset();
    if (ry && *ry < 0)
        ry.reset();
    if (!rx)
        rx = ry;
    if (!ry)
        ry = rx;
    QPainterPath path;
    const double rxv = std::min(rx.value_or(0), w / 2), ryv = std::min(ry.value_or(0), h / 2);
    // A radius given as 0 is not missing and does not take the other's value: it makes the corners
    // square.
    if (rxv > 0 && ryv > 0)
        path.addRoundedRect(QRectF(x, y, w, h), rxv, ryv);
    else
        path.addRect(QRectF(x, y, w, h));
    return path;
}

QPainterPath ellipseOutline(double cx, double cy, double rx, double ry)
{
    if (!(rx > 0) || !(ry > 0))
        return {};
    // Start at the right and run clockwise on screen, as SVG's ellipse does,
    // so that dashes start where other viewers start them.
    QPainterPath path;
    // The distance of each control point from the centre line, as a share of the radius; all four
    // quarters must use the same one to meet smoothly.
    const double k = 0.5522847498307936;
    path.moveTo(cx + rx, cy);
    path.cubicTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    path.cubicTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    path.cubicTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    path.cubicTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    path.closeSubpath();
    return path;
}

// Needs two whole points. An odd number left at the end is ignored: of "0 0 10 0 5" the path uses
// (0, 0) and (10, 0).
QPainterPath pointsOutline(const SvgNode &node, bool close)
{
    const std::vector<double> v = parseNumberList(node.attribute(QStringLiteral("points")));
    if (v.size() < 4)
        return {};
    QPainterPath path(QPointF(v[0], v[1]));
    for (size_t i = 2; i + 1 < v.size(); i += 2)
        path.lineTo(v[i], v[i + 1]);
    if (close)
        path.closeSubpath();
    return path;
}

} // namespace

// The names must agree with the branches of shapeOutline, so a new shape has to be added in both.
bool isBasicShape(const SvgNode &node)
{
    static const QStringList names = {QStringLiteral("path"),   QStringLiteral("rect"),     QStringLiteral("circle"),
                                      QStringLiteral("ellipse"), QStringLiteral("line"),    QStringLiteral("polyline"),
                                      QStringLiteral("polygon")};
    return names.contains(node.name);
}

QPainterPath shapeOutline(const SvgNode &node, const SvgLengthContext &context)
{
    auto length = [&](const char *name, SvgAxis axis) {
        return lengthOr(node.attribute(QLatin1String(name)), context, axis, 0);
    };
    const QString &name = node.name;
    if (name == u"path") {
        QPainterPath path;
        // No outcome is checked: the path returned is whatever parsePathData put into it.
        parsePathData(node.attribute(QStringLiteral("d")), path);
        return path;
    }
    if (name == u"rect")
        return rectOutline(node, context);
    if (name == u"circle") {
        // A radius belongs to neither width nor height, hence the diagonal axis.
        const double r = length("r", SvgAxis::Diagonal);
        return ellipseOutline(length("cx", SvgAxis::X), length("cy", SvgAxis::Y), r, r);
    }
    if (name == u"ellipse")
        return ellipseOutline(length("cx", SvgAxis::X), length("cy", SvgAxis::Y), length("rx", SvgAxis::X), length("ry", SvgAxis::Y));
    if (name == u"line") {
        QPainterPath path(QPointF(length("x1", SvgAxis::X), length("y1", SvgAxis::Y)));
        path.lineTo(length("x2", SvgAxis::X), length("y2", SvgAxis::Y));
        return path;
    }
    if (name == u"polyline")
        return pointsOutline(node, false);
    if (name == u"polygon")
        return pointsOutline(node, true);
    return {};
}

QPainterPath firstPoints(const QPainterPath &path, qsizetype count)
{
    QPainterPath out;
    // A new QPainterPath has the odd-even rule, so a winding path would otherwise fill differently
    // once cut.
    out.setFillRule(path.fillRule());
    out.reserve(int(std::min<qsizetype>(count, path.elementCount())));
    for (int i = 0; i < path.elementCount() && i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out.moveTo(e);
        } else if (e.isLineTo()) {
            out.lineTo(e);
        } else if (e.isCurveTo()) {
            // A cubic takes three elements and is copied whole or not at all. For a move, a cubic
            // and a line, a count of 3 gives the move alone and a count of 4 adds the cubic.
            if (i + 2 >= count || i + 2 >= path.elementCount())
                break;
            out.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            // Passes over the cubic's two data elements; the loop's own step passes over the
            // first.
            i += 2;
        }
    }
    return out;
}

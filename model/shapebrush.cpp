// The pen and brushes a shape paints with.
#include "model/shape.h"

#include "model/imagestore.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <cstring>

namespace {

// Stops outside [0, 1] (from files) are pinned to the ends, where Qt wants them.
// Colours between stops are mixed component by component, alpha apart, as
// SVG viewers mix them: a stop fading to transparent white stays light.
void addStops(QGradient &gradient, const SArray<SColorStop> &stops)
{
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    for (const SColorStop &s : stops) {
        if (std::isfinite(s.position))
            gradient.setColorAt(std::clamp(double(s.position), 0.0, 1.0), s.color);
    }
}

} // namespace

QBrush SShape::brushForPaint(const SPaint &paint, SMatrix *patternMatrix) const
{
    if (!paint.enabled)
        return QBrush();
    switch (paint.kind) {
    case PaintLinear: {
        QLinearGradient gradient(fromFrame(paint.start, matrix), fromFrame(paint.end, matrix));
        addStops(gradient, paint.stops);
        return QBrush(gradient);
    }
    case PaintRadial: {
        const QPointF centre = fromFrame(paint.start, matrix);
        const double radius = QLineF(centre, fromFrame(paint.end, matrix)).length();
        QRadialGradient gradient(centre, radius, fromFrame(paint.focal, matrix));
        addStops(gradient, paint.stops);
        return QBrush(gradient);
    }
    case PaintPattern: {
        const QImage image = ImageStore::instance().image(paint.patternImageId);
        if (image.isNull())
            return QBrush();
        const SMatrix placement = patternPlacement(image, bounds);
        if (patternMatrix)
            *patternMatrix = placement;
        QBrush brush(image);
        brush.setTransform(toQt(placement));
        return brush;
    }
    default:
        return QBrush(paint.color());
    }
}

SMatrix SShape::patternPlacement(const QImage &image, const QRectF &frame) const
{
    const double sx = frame.width() / image.width(), sy = frame.height() / image.height();
    const float s = float(sx >= sy ? sx : sy);
    SMatrix placement = matrix;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col)
            placement.m[row][col] *= s;
    }
    const SPoint corner = transform({float(frame.x()), float(frame.y()), 0, 0}, matrix);
    setTranslation(placement, {corner.x, corner.y, 0, 0});
    return placement;
}

QBrush SShape::fillBrush()
{
    // Written only when it moved, so painting a prepared shape from several
    // threads at once only reads it.
    SMatrix placement = style.fill.paintMatrix;
    const QBrush brush = brushForPaint(style.fill, &placement);
    if (std::memcmp(&placement, &style.fill.paintMatrix, sizeof placement) != 0)
        style.fill.paintMatrix = placement;
    return brush;
}

QPen SShape::pen() const
{
    if (!style.stroke.enabled)
        return QPen(Qt::NoPen);
    QPen pen(brushForPaint(style.stroke), style.strokeWidth, Qt::SolidLine, qtCapStyle(style.capStyle),
             qtJoinStyle(style.joinStyle));
    // Qt wants an even number of positive lengths; a list with any other
    // length (read from a file) leaves the line solid, and an odd list is
    // repeated as SVG does.
    QList<qreal> pattern;
    for (float d : style.dash) {
        if (!(d > 0) || !std::isfinite(d))
            return pen;
        pattern.append(d);
    }
    if (pattern.size() % 2)
        pattern += pattern;
    if (!pattern.isEmpty())
        pen.setDashPattern(pattern);
    return pen;
}

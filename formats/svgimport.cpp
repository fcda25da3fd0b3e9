#include "formats/svgimport.h"

#include "formats/svgsanitizer.h"
#include "formats/svgvalues.h"
#include "geometry/pathconvert.h"
#include "model/imagestore.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <cmath>

namespace {

// A gradient point in the user space of what is drawn. In object modes the
// gradient's coordinates are fractions of the drawn outline's box; in
// ObjectMode the brush transform works in those fractions too, in the
// other modes on user space.
QPointF userPoint(const QPointF &p, const QBrush &brush, const QRectF &box)
{
    auto inBox = [&box](const QPointF &q) { return box.topLeft() + QPointF(q.x() * box.width(), q.y() * box.height()); };
    switch (brush.gradient()->coordinateMode()) {
    case QGradient::ObjectMode:
        return inBox(brush.transform().map(p));
    case QGradient::ObjectBoundingMode:
        return brush.transform().map(inBox(p));
    default:
        return brush.transform().map(p);
    }
}

SArray<SColorStop> stopsOf(const QGradient &gradient)
{
    SArray<SColorStop> stops;
    for (const QGradientStop &stop : gradient.stops())
        stops.append({float(stop.first), stop.second});
    return stops;
}

// Multiplies every stop's alpha by the painter's opacity.
void fade(SPaint &paint, double opacity)
{
    for (SColorStop &stop : paint.stops)
        stop.color.setAlphaF(stop.color.alphaF() * opacity);
}

// How much A scales lengths, on average over directions.
double scaleOf(const QTransform &A)
{
    return std::sqrt(std::fabs(A.m11() * A.m22() - A.m12() * A.m21()));
}

} // namespace

SPaint paintFromBrush(const QBrush &brush, const QTransform &A, const QRectF &objectBox)
{
    SPaint paint;
    paint.enabled = brush.style() != Qt::NoBrush;
    switch (brush.style()) {
    case Qt::SolidPattern:
        paint.kind = PaintSolid;
        paint.stops[0].color = brush.color();
        break;
    case Qt::LinearGradientPattern: {
        const auto *g = static_cast<const QLinearGradient *>(brush.gradient());
        paint.kind = PaintLinear;
        paint.start = toPoint(A.map(userPoint(g->start(), brush, objectBox)));
        paint.end = toPoint(A.map(userPoint(g->finalStop(), brush, objectBox)));
        paint.stops = stopsOf(*g);
        sortStops(paint);
        break;
    }
    case Qt::RadialGradientPattern: {
        const auto *g = static_cast<const QRadialGradient *>(brush.gradient());
        paint.kind = PaintRadial;
        const QPointF centre = A.map(userPoint(g->center(), brush, objectBox));
        const QPointF rim = A.map(userPoint(g->center() + QPointF(g->radius(), 0), brush, objectBox));
        paint.start = toPoint(centre);
        paint.end = toPoint(centre + QPointF(QLineF(centre, rim).length(), 0));
        paint.focal = toPoint(A.map(userPoint(g->focalPoint(), brush, objectBox)));
        paint.stops = stopsOf(*g);
        sortStops(paint);
        break;
    }
    default:
        break;
    }
    return paint;
}

void strokeFromPen(const QPen &pen, const QTransform &A, const QRectF &objectBox, SStyle &style)
{
    style.stroke = paintFromBrush(pen.brush(), A, objectBox);
    style.stroke.enabled = pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush;
    style.strokeWidth = float(pen.widthF() * scaleOf(A));
    style.joinStyle = pen.joinStyle() == Qt::SvgMiterJoin ? int(Qt::MiterJoin) : int(pen.joinStyle());
    style.capStyle = int(pen.capStyle());
}

SSvgCollectorEngine::SSvgCollectorEngine(SDocument *document)
    : QPaintEngine(AllFeatures), document(document)
{
}

void SSvgCollectorEngine::updateState(const QPaintEngineState &state)
{
    if (state.state() & DirtyBrush)
        brush = state.brush();
    if (state.state() & DirtyPen)
        pen = state.pen();
}

namespace {

// The same outline, or the same but for the side that closes a polygon (a
// polyline is filled as a polygon and stroked open).
bool sameOutline(const QPainterPath &a, const QPainterPath &b)
{
    if (a == b)
        return true;
    const QPainterPath &longer = a.elementCount() > b.elementCount() ? a : b;
    const QPainterPath &shorter = &longer == &a ? b : a;
    const int n = shorter.elementCount();
    if (longer.elementCount() != n + 1 || n == 0 || QPointF(longer.elementAt(n)) != QPointF(longer.elementAt(0)))
        return false;
    for (int i = 0; i < n; ++i) {
        if (QPointF(longer.elementAt(i)) != QPointF(shorter.elementAt(i)))
            return false;
    }
    return true;
}

} // namespace

void SSvgCollectorEngine::drawPath(const QPainterPath &path)
{
    // Qt's renderer draws an element's fill first, with no pen, and then,
    // only when it has a stroke, the same outline again with the pen and no
    // brush. Elements that are only stroked come as a single draw.
    const QTransform T = painter()->worldTransform();
    const double opacity = painter()->opacity();
    const bool stroked = pen.style() != Qt::NoPen;
    if (lastShape && stroked && brush.style() == Qt::NoBrush && T == lastTransform && sameOutline(path, lastPath)) {
        const QTransform A = T * toQt(inverse(lastShape->matrix));
        strokeFromPen(pen, A, path.boundingRect(), lastShape->style);
        fade(lastShape->style.stroke, opacity);
        lastShape = nullptr; // an outline has one stroke
        return;
    }
    if (path.isEmpty())
        return;
    SShape *shape = document->currentLayer->addPath(T.map(path));
    const QTransform A = T * toQt(inverse(shape->matrix));
    shape->style.fill = paintFromBrush(brush, A, path.boundingRect());
    fade(shape->style.fill, opacity);
    strokeFromPen(pen, A, path.boundingRect(), shape->style);
    fade(shape->style.stroke, opacity);
    lastShape = stroked ? nullptr : shape;
    lastPath = path;
    lastTransform = T;
}

void SSvgCollectorEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (count < 1)
        return;
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    if (mode != PolylineMode)
        path.closeSubpath();
    drawPath(path);
}

void SSvgCollectorEngine::drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source)
{
    QImage image = pixmap.toImage();
    if (source.isValid() && source != QRectF(pixmap.rect()))
        image = image.copy(source.toAlignedRect());
    if (image.isNull())
        return;
    SShape *shape = document->currentLayer->addImage(ImageStore::instance().add(image));
    // The image's pixels fill the target rectangle, wherever the painter's
    // transform puts it.
    const QTransform T = painter()->worldTransform();
    const QTransform frame = QTransform::fromScale(target.width() / image.width(), target.height() / image.height()) * T;
    SMatrix &m = shape->matrix;
    m.m[0][0] = float(frame.m11());
    m.m[0][1] = float(frame.m12());
    m.m[1][0] = float(frame.m21());
    m.m[1][1] = float(frame.m22());
    setTranslation(m, toPoint(T.map(target.center())));
    // A bitmap has no outline of its own in the file.
    shape->style.fill.enabled = false;
    shape->style.stroke.enabled = false;
    lastShape = nullptr;
}

ReadReport importPlainSvg(SDocument &doc, const QByteArray &data)
{
    ReadReport report;
    const QByteArray clean = sanitizeSvg(data, report);
    if (report.status == ReadReport::NotSvg)
        return report;
    QSvgRenderer renderer(clean);
    const QRectF box = renderer.viewBoxF();
    doc.setCanvasSize(canvasExtent(box.width(), 640), canvasExtent(box.height(), 480));
    if (renderer.isValid()) {
        // With a 1 x 1 view box on a device of 1 x 1 the file's user
        // coordinates arrive unscaled.
        renderer.setViewBox(QRectF(0, 0, 1, 1));
        SSvgCollector device(&doc);
        QPainter painter(&device);
        renderer.render(&painter);
    }
    return report;
}

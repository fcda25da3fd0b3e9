#include "formats/svgimport.h"

#include "formats/svg/svgcss.h"
#include "formats/svg/svgdom.h"
#include "formats/svg/svgemit.h"
#include "formats/svg/svgroot.h"
#include "formats/svg/svgtransform.h"
#include "geometry/pathconvert.h"

#include <QLinearGradient>
#include <QRadialGradient>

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
        // A linear gradient's lines of one colour are perpendicular to it in
        // its own space; a map that scales unevenly or shears tilts them. The
        // end point moves along the new perpendicular so those lines stay.
        const QPointF a = A.map(userPoint(g->start(), brush, objectBox));
        const QPointF b = A.map(userPoint(g->finalStop(), brush, objectBox));
        const QPointF d = g->finalStop() - g->start();
        const QPointF along = A.map(userPoint(g->start() + QPointF(-d.y(), d.x()), brush, objectBox)) - a;
        const QPointF normal(-along.y(), along.x());
        const double nn = QPointF::dotProduct(normal, normal);
        paint.start = toPoint(a);
        paint.end = toPoint(nn > 0 ? a + normal * (QPointF::dotProduct(b - a, normal) / nn) : b);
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
    style.strokeWidth = float(pen.widthF() * averageScale(A));
    style.joinStyle = strokeJoinOf(pen.joinStyle());
    style.capStyle = strokeCapOf(pen.capStyle());
}

FileReport importPlainSvg(SDocument &doc, const QByteArray &data)
{
    return PlainSvgImport(doc, data).makeShapes();
}

PlainSvgImport::PlainSvgImport(SDocument &doc, const QByteArray &data, int imageNesting)
    : doc(doc), imageNesting(imageNesting)
{
    root = parseSvgTree(data, found);
    if (found.status == FileReport::NotSvg)
        return;
    if (!root) {
        doc.setCanvasSize(640, 480);
        return;
    }
    applyStyleSheets(*root, styling);
    ids = indexIds(*root);
    viewport = std::make_unique<SvgRootViewport>(rootViewport(*root));
    doc.setCanvasSize(viewport->size.width(), viewport->size.height());
}

PlainSvgImport::~PlainSvgImport() = default;

FileReport PlainSvgImport::makeShapes()
{
    return makeShapes({});
}

FileReport PlainSvgImport::makeShapes(const std::function<void(ShapeBlock)> &take)
{
    if (!root || found.status == FileReport::NotSvg)
        return found;
    SvgEmitter emitter(doc, ids, imageNesting);
    if (take)
        emitter.handShapesTo(take);
    if (isDisplayed(*root))
        emitter.emitChildren(*root, viewport->state);
    emitter.finish();
    emitter.simplifications.add(styling);
    FileReport report = found;
    report.simplifications = emitter.simplifications.summary();
    // Dropped by the thread that made the shapes, while a conversion's
    // writer finishes on the others.
    ids.clear();
    root.reset();
    return report;
}

// How each kind of shape builds its outline, and the outlines it offers for
// painting and picking.
#include "model/shape.h"

#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"
#include "model/imagestore.h"

#include <QFontMetrics>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>

namespace {

// A stroke picks at least this wide, whatever its own width, and its mitred
// corners reach out at most this many widths.
constexpr float kLeastPickWidth = 8;
constexpr float kPickMiterLimit = 2;

float pickWidth(const SStyle &style) { return std::max(style.strokeWidth, kLeastPickWidth); }

NodeList rectangleNodes(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return fromPainterPath(path);
}

void placeAt(SMatrix &m, const QPointF &p)
{
    setTranslation(m, toPoint(p));
}

// Whether a line's local end points a, b in the frame `matrix` are as
// setLine leaves them, within `tolerance` (never for 0).
bool hasLineFrame(const SMatrix &matrix, const SPoint &a, const SPoint &b, float tolerance)
{
    if (!(tolerance > 0))
        return false;
    // A frame a line can keep: the end points on its x axis either side of
    // the origin. setLine makes such a frame with unit axes; moving,
    // turning, scaling and shearing the line keep its nodes and change
    // only the matrix, so a line saved after such an edit has any
    // invertible linear part, and reads back as it was.
    const double det = double(matrix.m[0][0]) * matrix.m[1][1] - double(matrix.m[0][1]) * matrix.m[1][0];
    const SPoint mid = (a + b) * 0.5f;
    return det != 0 && a.x <= b.x && std::fabs(mid.x) <= tolerance && std::fabs(mid.y) <= tolerance
        && std::fabs(a.y) <= tolerance && std::fabs(b.y) <= tolerance;
}

} // namespace

QPainterPath polygonPath(const QRectF &rect, int sides)
{
    QPainterPath path;
    path.moveTo(1, 0);
    for (int i = 1; i < sides; ++i) {
        const SPoint vertex = transform({1, 0, 0, 0}, rotation({0, 0, 1, 0}, float(i) * kFullTurn / float(sides)));
        path.lineTo(vertex.x, vertex.y);
    }
    path.lineTo(1, 0);
    QTransform place;
    place.translate(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
    place.scale(rect.width() / 2, rect.height() / 2);
    return place.map(path);
}

void SShape::setPathFromDocument(const QPainterPath &path)
{
    basicType = BasicNone;
    bounds = path.boundingRect();
    placeAt(matrix, bounds.center());
    nodes = transformNodes(inverse(matrix), fromPainterPath(path));
    bounds = boundingRect(nodes);
    resetPaintGeometry(style, bounds.width());
    recentre(bounds, 0);
}

void SShape::recentre(float tolerance)
{
    recentre(nodes.isEmpty() || type == ShapeLine ? QRectF() : boundingRect(nodes), tolerance);
}

void SShape::recentre(const QRectF &nodesBox, float tolerance)
{
    if (nodes.isEmpty()) {
        writeDiagnostic("No path points!\n");
        return;
    }
    if (type == ShapeLine) {
        const SPoint a = position(nodes.first());
        const SPoint b = position(nodes[nodes.count > 1 ? 1 : 0]);
        if (hasLineFrame(matrix, a, b, tolerance)) {
            bounds = QRectF(a.x, a.y - 10, length(b - a), 20);
            invalidateCaches();
            return;
        }
        setLine(transform(a, matrix), transform(b, matrix));
        return;
    }
    // Move the nodes so their box is centred on the origin, and the matrix
    // the other way, so that the shape stays where it is on the canvas.
    const SPoint d = toPoint(nodesBox.center());
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance) {
        bounds = nodesBox;
        invalidateCaches();
        return;
    }
    for (SPathNode &n : nodes)
        setPosition(n, position(n) - d);
    for (SArray<SContour> *lines : {&mesh.contours, &mesh.rows, &mesh.columns}) {
        for (SContour &c : *lines) {
            for (SSegment &s : c) {
                for (SPathNode &n : s.p)
                    setPosition(n, position(n) - d);
            }
        }
    }
    SMatrix linear = matrix;
    setTranslation(linear, {});
    const SPoint shift = transform(d, linear);
    matrix.m[3][0] += shift.x;
    matrix.m[3][1] += shift.y;
    matrix.m[3][2] += shift.z;
    bounds = boundingRect(nodes);
    invalidateCaches();
}

void SShape::setLine(const SPoint &p1, const SPoint &p2)
{
    type = ShapeLine;
    const float len = length(p2 - p1);
    // A line of no length keeps a horizontal frame.
    const SPoint u = len > 0 ? (p2 - p1) / len : SPoint{1, 0, 0, 0};
    SPoint v{u.y, -u.x, 0, 0};
    if (v.y < 0)
        v = -v; // the local y axis never points up the document
    matrix.m[0][0] = u.x;
    matrix.m[0][1] = u.y;
    matrix.m[0][2] = 0;
    matrix.m[1][0] = v.x;
    matrix.m[1][1] = v.y;
    matrix.m[1][2] = 0;
    setTranslation(matrix, (p1 + p2) * 0.5f);
    const SMatrix toLocal = inverse(matrix);
    const SPoint a = transform(p1, toLocal), b = transform(p2, toLocal);
    nodes.clear();
    appendPoint(nodes, a);
    appendPoint(nodes, b);
    bounds = QRectF(a.x, a.y - 10, len, 20);
    invalidateCaches();
}

QFont SShape::font() const
{
    return styleFont(style);
}

void SShape::setText(const QString &newText, const QRectF &rect)
{
    type = ShapeText;
    text = newText;
    style.fontPointSize = rect.height() > 18 ? int(rect.height()) : 18;
    placeAt(matrix, rect.center());
    layoutText();
    resetPaintGeometry(style, bounds.width());
}

void SShape::layoutText()
{
    QRect box(0, 0, style.fontPointSize, style.fontPointSize);
    if (!text.isEmpty())
        box = QFontMetrics(font()).boundingRect(text);
    // QRect's width and height count both edges: right - left + 1.
    bounds = QRectF(-box.width() / 2.0, -box.height() / 2.0, box.width(), box.height());
    nodes = rectangleNodes(bounds);
    invalidateCaches();
}

void SShape::convertTextToPath()
{
    if (type != ShapeText || text.isEmpty())
        return;
    type = ShapePath;
    QPainterPath glyphs;
    glyphs.addText(bounds.x(), bounds.y() + bounds.height(), font(), text);
    nodes = fromPainterPath(glyphs);
    invalidateCaches();
}

void SShape::setImage(int id)
{
    type = ShapeImage;
    imageId = id;
    const QImage image = ImageStore::instance().image(id);
    const double w = image.width(), h = image.height();
    bounds = QRectF(-w / 2, -h / 2, w, h);
    placeAt(matrix, QPointF(w / 2, h / 2));
    nodes = rectangleNodes(bounds);
}

QPainterPath SShape::documentOutline() const
{
    if (type == ShapeText) {
        QPainterPath glyphs;
        glyphs.addText(bounds.x(), bounds.y() + bounds.height(), font(), text);
        return toPainterPath(transformNodes(matrix, fromPainterPath(glyphs)));
    }
    // In double: the arrow heads and the shadow's place derive from this
    // outline, and a float sum far from the origin would move them in the
    // file's last digit on every read and write.
    return toQt(matrix).map(toPainterPath(nodes));
}

QPainterPath SShape::outline() const
{
    if (type == ShapeMesh)
        return toQt(matrix).map(toPainterPath(meshOutline()));
    return documentOutline();
}

QRectF SShape::outlineBox() const
{
    const QPainterPath path = outline();
    return path.boundingRect().united(markerPath(path).boundingRect());
}

NodeList SShape::meshOutline() const
{
    const SContour outline = ::meshOutline(mesh);
    if (outline.isEmpty())
        return NodeList();
    CurveSet set;
    set.contours.append(outline);
    return fromPainterPath(toPainterPath(set));
}

QPainterPath SShape::hitOutline() const
{
    const QTransform toDocument = toQt(matrix);
    if (type == ShapeLine) {
        QPainterPath box;
        box.addRect(bounds);
        return toDocument.map(box);
    }
    if (type == ShapeMesh)
        return toDocument.map(toPainterPath(meshOutline()));
    if ((!style.fill.enabled && !isClosed(nodes)) || bounds.width() * bounds.height() < 1)
        return strokeHitOutline();
    return toDocument.map(toPainterPath(nodes));
}

QRectF SShape::pickBox() const
{
    if (type == ShapeText || type == ShapeMesh)
        return hitOutline().boundingRect().united(strokeHitOutline().boundingRect());
    // Every node, point or handle: their hull holds the curves. The stroke
    // picks within half its width of the outline, and a miter reaches out
    // up to the miter limit times the width from its corner.
    QRectF box = type == ShapeLine ? bounds : QRectF();
    box |= nodeHull(nodes);
    const qreal reach = kPickMiterLimit * pickWidth(style);
    return toQt(matrix).mapRect(box.adjusted(-reach, -reach, reach, reach));
}

QPainterPath SShape::strokeHitOutline() const
{
    QPainterPathStroker stroker;
    stroker.setWidth(pickWidth(style));
    stroker.setCapStyle(qtCapStyle(style.capStyle));
    stroker.setJoinStyle(qtJoinStyle(style.joinStyle));
    stroker.setMiterLimit(kPickMiterLimit);
    return toQt(matrix).map(stroker.createStroke(toPainterPath(nodes)));
}

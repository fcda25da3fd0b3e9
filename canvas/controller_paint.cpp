// The frame: the grey surround, the document under the view transform,
// then the editing overlays of the active tool.
#include "canvas/controller.h"

#include "canvas/iconlibrary.h"
#include "geometry/pathconvert.h"
#include "pathops/pointedit.h"

#include <QPainter>

#include <cmath>

namespace {

const QColor kSurround(180, 180, 180);
const QColor kFrameColor(150, 150, 250);
const QColor kHandleFill(220, 220, 250);
const QColor kPreviewFill(220, 220, 250, 128);
const QColor kSelectedPoint(150, 150, 255);

// Above this many selected shapes a drag shows their outlines unfilled.
constexpr int kFilledPreviewLimit = 500;

SMatrix viewMatrix(const QTransform &view)
{
    SMatrix m;
    m.m[0][0] = float(view.m11());
    m.m[0][1] = float(view.m12());
    m.m[1][0] = float(view.m21());
    m.m[1][1] = float(view.m22());
    setTranslation(m, {float(view.dx()), float(view.dy()), 0, 0});
    return m;
}

QPen cosmeticPen(const QColor &color)
{
    QPen pen(color, 0);
    pen.setCosmetic(true);
    return pen;
}

float markerSize(float viewScale) { return 8 + std::max(0.0f, viewScale - 1) / 2; }

// Anchors as squares and handles as circles, each handle tied to its
// anchor by a line; points in selected are filled.
void paintMarkers(QPainter &painter, const NodeList &points, const QTransform &toWidget, float size,
                  const PointSelection *selected)
{
    const SArray<NodeLink> links = nodeLinks(points);
    auto at = [&](int i) { return toWidget.map(QPointF(points[i].x, points[i].y)); };
    painter.setPen(QPen(kFrameColor, 1));
    for (int i = 0; i < points.count; ++i) {
        if (links[i].control)
            painter.drawLine(at(links[i].anchor), at(i));
    }
    for (int i = 0; i < points.count; ++i) {
        const bool isSelected = selected && findPoint(*selected, position(points[i])) != selected->end();
        painter.setBrush(isSelected ? kSelectedPoint : Qt::white);
        const QRectF box(at(i) - QPointF(size / 2, size / 2), QSizeF(size, size));
        if (links[i].control)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
}

} // namespace

void CanvasController::paintFrame(QPainter &painter, const QRect &widgetRect)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!current) {
        painter.fillRect(widgetRect, kSurround);
        return;
    }
    const QTransform view = viewTransform();
    options.viewMatrix = viewMatrix(view);
    options.substitutes.clear();
    if (frame.gradientMode != 0) {
        for (const FrameItem &item : frame.items)
            options.substitutes.insert(item.source, item.copy.get());
    }
    if (options.wireframe) {
        // Outlines are cheap; the kept picture holds painted shapes only.
        painter.fillRect(widgetRect, kSurround);
        painter.save();
        painter.setTransform(view);
        current->paint(painter, options);
        painter.restore();
    } else {
        picture.paint(painter, widgetRect, *current, options, view);
    }

    paintRubberBand(painter);
    if (activeTool == ToolSelect) {
        paintSelection(painter, view);
        if (dragMode <= DragFrame && !selected.isEmpty())
            paintFrameHandles(painter, view);
    } else if (activeTool == ToolDirectSelect) {
        paintPointMarkers(painter, view);
    }
    paintGuides(painter, view);
    paintPenPreview(painter, view);
    paintPencilPreview(painter, view);
    guides.clearShown();
}

void CanvasController::afterPaint()
{
    panels->refreshLayerThumbnail();
    reportEnabledCommands();
}

void CanvasController::reportEnabledCommands()
{
    const QSet<int> ids = enabledIds();
    QList<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    panels->setEnabledCommands(sorted);
}

void CanvasController::paintRubberBand(QPainter &painter)
{
    const QRectF &r = rubberBand;
    if (r.width() < 0 || (std::hypot(r.width(), r.height()) <= 1 && r.width() * r.height() <= 1))
        return;
    if (activeTool == ToolPen || activeTool == ToolPencil)
        return;
    const bool marquee = activeTool == ToolSelect || activeTool == ToolDirectSelect;
    if (marquee && (dragMode != DragNone || (activeTool == ToolSelect && pressedShape)))
        return;
    painter.save();
    painter.setPen(QColor(10, 10, 10));
    painter.setBrush(kPreviewFill);
    switch (marquee ? ToolRect : activeTool) {
    case ToolRoundedRect: {
        const double radius = roundedRadius * viewScale();
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case ToolEllipse: painter.drawEllipse(r); break;
    case ToolPolygon: painter.drawPath(polygonPath(r, polygonSides)); break;
    case ToolLine: painter.drawLine(pressPoint, currentPoint); break;
    case ToolStar: painter.drawPath(starPath(r)); break;
    default: painter.drawRect(r); break;
    }
    painter.restore();
}

void CanvasController::paintSelection(QPainter &painter, const QTransform &view)
{
    if (selected.isEmpty())
        return;
    painter.save();
    const bool dragging = leftDown && dragMode >= DragShape && dragMode <= DragFrame && frame.gradientMode == 0;
    const QTransform live = dragging ? toQt(frameChange(frame)) * view : view;
    painter.setPen(cosmeticPen(kFrameColor));
    // A large selection is dragged as bare outlines: filling thousands of
    // translucent areas on every move would stall the drag.
    const bool large = selected.count() > kFilledPreviewLimit;
    painter.setBrush(leftDown && leftDragged && !large ? QBrush(kPreviewFill) : Qt::NoBrush);
    for (SShape *shape : selected.shapes()) {
        painter.setTransform(shape->locked ? view : live);
        shape->paintOutline(painter);
    }
    painter.setBrush(kPreviewFill);
    for (SShape *shape : selected.shapes()) {
        if (!shape->locked)
            continue;
        const QPainterPath badge = IconLibrary::outlineFitted(QStringLiteral("Lock"), 15, 15);
        painter.setTransform(toQt(shape->matrix) * view);
        painter.drawPath(badge);
    }
    painter.restore();
    panels->setInfo(frameInfo(frame, selected.count(), selected.count() == 1 ? selected.first()->flag : QString()));
}

void CanvasController::paintFrameHandles(QPainter &painter, const QTransform &view)
{
    layoutHandles(frame, view, viewScale());
    const QVector<FrameHandle> &h = frame.handles;
    painter.save();
    painter.setPen(QPen(kFrameColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygonF({h[PartTopLeft].position, h[PartTopRight].position, h[PartBottomRight].position,
                                   h[PartBottomLeft].position}));
    if (frame.gradientMode != 0) {
        painter.restore();
        paintGradientHandles(painter);
        return;
    }
    painter.drawLine(h[PartTop].position, h[PartRotate].position);
    painter.setBrush(kHandleFill);
    const double side = frame.tolerance;
    for (int code = PartTopLeft; code <= PartShearVertical; ++code) {
        QTransform square;
        square.translate(h[code].position.x(), h[code].position.y());
        if (code == PartShearHorizontal)
            square.shear(-0.5, 0);
        else if (code == PartShearVertical)
            square.shear(0, -0.5);
        painter.drawPolygon(square.map(QPolygonF(QRectF(-side / 2, -side / 2, side, side))));
    }
    painter.drawEllipse(h[PartRotate].position, side / 2, side / 2);
    painter.restore();
}

void CanvasController::paintGradientHandles(QPainter &painter)
{
    gradients.layoutHandles(viewTransform());
    const QVector<FrameHandle> &h = frame.gradientHandles;
    if (h.size() < 2 || frame.items.empty())
        return;
    const SPaint &paint = gradients.targetPaint(frame.items.front().editedStyle);
    const double size = frame.tolerance;
    painter.save();
    QPen line(kFrameColor, 1);
    painter.setPen(line);
    painter.drawLine(h[0].position, h[1].position);
    painter.setBrush(Qt::white);
    for (const FrameHandle &handle : h) {
        if (handle.stop >= 0)
            continue;
        const QRectF box(handle.position - QPointF(size / 2, size / 2), QSizeF(size, size));
        if (handle.code == PartRadialFocal)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
    for (const FrameHandle &handle : h) {
        if (handle.stop < 0 || handle.stop >= paint.stops.count)
            continue;
        painter.setPen(line);
        painter.setBrush(paint.stops[handle.stop].color);
        painter.drawEllipse(handle.position, size / 2, size / 2);
        if (handle.stop == frame.selectedStop) {
            painter.setPen(QPen(kFrameColor, 4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(handle.position, (size + 7) / 2, (size + 7) / 2);
        }
    }
    painter.restore();
}

void CanvasController::paintPointMarkers(QPainter &painter, const QTransform &view)
{
    painter.save();
    const float size = markerSize(viewScale());
    const bool dragging = dragMode == DragPoints && leftDown && lengthSquared(pointOffset) > 0;
    for (const SShape *shape : selected.shapes()) {
        NodeList points = documentPoints(shape);
        if (dragging) {
            // The drag as it will be: the selected points moved, their
            // handles coupled, on a copy.
            SArray<SPoint> moving = selectedPointsOf(shape);
            if (!moving.isEmpty() && !shape->locked)
                movePoints(points, moving, pointOffset, coupling && !altAlone());
        }
        painter.setTransform(QTransform());
        painter.setPen(cosmeticPen(kFrameColor));
        painter.setBrush(Qt::NoBrush);
        if (points.isEmpty()) {
            painter.setTransform(view);
            shape->paintOutline(painter);
            painter.setTransform(QTransform());
        } else {
            painter.drawPath(view.map(toPainterPath(points)));
        }
        paintMarkers(painter, points, view, size, dragging ? nullptr : &pointSelection);
    }
    painter.restore();
}

void CanvasController::paintGuides(QPainter &painter, const QTransform &view)
{
    if (!guides.vertical && !guides.horizontal)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen dashed(QColor(10, 150, 10), 1);
    dashed.setDashPattern({8, 5});
    auto drawGuide = [&](const QLineF &documentLine) {
        const QLineF line = view.map(documentLine);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(line);
        painter.setPen(dashed);
        painter.drawLine(line);
    };
    if (guides.vertical)
        drawGuide(guides.verticalLine);
    if (guides.horizontal)
        drawGuide(guides.horizontalLine);
    painter.restore();
}

void CanvasController::paintPenPreview(QPainter &painter, const QTransform &view)
{
    if (activeTool != ToolPen || penNodes.isEmpty())
        return;
    painter.save();
    painter.setTransform(view);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(toPainterPath(penNodes));
    painter.setTransform(QTransform());
    paintMarkers(painter, penNodes, view, markerSize(viewScale()), nullptr);
    painter.restore();
}

void CanvasController::paintPencilPreview(QPainter &painter, const QTransform &view)
{
    if (activeTool != ToolPencil || pencilFitted.isEmpty())
        return;
    painter.save();
    painter.setTransform(view);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kPreviewFill);
    painter.drawPath(toPainterPath(pencilFitted));
    painter.restore();
}

// The drawing tools: the rubber band, the shapes it creates, the pencil,
// and the style a new shape receives.
#include "canvas/controller.h"

#include "geometry/pathconvert.h"
#include "pathops/curvefit.h"

#include <cmath>

namespace {

constexpr float kTurn = 6.2832f; // the program's full turn; saved stars depend on it

bool isDrawingTool(int tool) { return tool >= ToolPencil && tool <= ToolText; }

QPointF wholePixel(const QPointF &p)
{
    return {0.5 + std::trunc(p.x() + 0.5), 0.5 + std::trunc(p.y() + 0.5)};
}

} // namespace

void CanvasController::setTool(int id)
{
    // A path being drawn with the pen is kept as far as it was drawn.
    if (activeTool == ToolPen)
        penFinish(CmdPenDone);
    activeTool = id;
    if (renderer)
        renderer->setCursorShape(toolCursor());
    if (id != ToolSelect && id != ToolDirectSelect)
        clearSelection();
    if (id == ToolSelect) {
        dragMode = DragNone;
        gradients.setTarget(TargetFill);
    } else if (id == ToolDirectSelect) {
        gradients.setTarget(TargetStroke);
    }
    rebuildFrame();
    penNodes.clear();
    pencilRaw.clear();
    pencilFitted.clear();
    panels->toolChanged(id);
    refreshPanels();
    redraw();
}

int CanvasController::toolCursor() const
{
    return activeTool >= ToolRect && activeTool <= ToolLine ? Qt::CrossCursor : Qt::ArrowCursor;
}

void CanvasController::updateRubberBand(const QPointF &pos)
{
    QPointF to = pos;
    if (shiftAlone()) {
        // A square on the side of the vertical drag, towards the horizontal one.
        const double dx = pos.x() - pressPoint.x(), dy = pos.y() - pressPoint.y();
        to = pressPoint + QPointF(std::copysign(std::fabs(dy), dx), dy);
    }
    const QRectF box = QRectF(pressPoint, to).normalized();
    rubberBand = QRectF(box.x() + 0.5, box.y() + 0.5, box.width(), box.height());
    const QTransform view = viewTransform();
    rubberBandDocument = view.inverted().mapRect(rubberBand);
    if (current->snapToGrid && isDrawingTool(activeTool)) {
        const SPoint a = gridSnap(toPoint(rubberBandDocument.topLeft()), current->gridStep);
        const SPoint b = gridSnap(toPoint(rubberBandDocument.bottomRight()), current->gridStep);
        rubberBandDocument = QRectF(toQPointF(a), toQPointF(b));
        rubberBand = QRectF(wholePixel(view.map(toQPointF(a))), wholePixel(view.map(toQPointF(b))));
    }
}

QPainterPath CanvasController::starPath(const QRectF &r) const
{
    const int vertices = 2 * std::max(starPoints, 2);
    const double diagonal = std::hypot(r.width(), r.height());
    // The inner radius follows the size of the drag on screen.
    const float inner = diagonal < 200 ? 0.5f : float(100 / (2 * diagonal - 200));
    QPainterPath path;
    path.moveTo(0, -1);
    for (int i = 1; i < vertices; ++i) {
        SPoint v = transform({0, -1, 0, 0}, rotation({0, 0, 1, 0}, float(i) * kTurn / float(vertices)));
        if (i % 2 == 1)
            v = v * inner;
        path.lineTo(v.x, v.y);
    }
    path.closeSubpath();
    QTransform place;
    place.translate(r.center().x(), r.center().y());
    place.scale(r.width() / 2, r.height() / 2);
    return place.map(path);
}

void CanvasController::drawingRelease(const QPointF &pos)
{
    const QRectF r = rubberBandDocument;
    if (r.width() < 0)
        return; // a click without a drag
    const double area = r.width() * r.height(), diagonal = std::hypot(r.width(), r.height());
    if (diagonal <= 1 || (activeTool != ToolLine && area <= 1))
        return;
    record(RecordLayers);
    SLayer *layer = current->currentLayer;
    SShape *shape = nullptr;
    switch (activeTool) {
    case ToolRect: shape = layer->addRect(r); break;
    case ToolRoundedRect: shape = layer->addRoundedRect(r, roundedRadius); break;
    case ToolEllipse: shape = layer->addEllipse(r); break;
    case ToolPolygon: shape = layer->addPolygon(r, polygonSides); break;
    case ToolStar: shape = layer->addPath(viewTransform().inverted().map(starPath(rubberBand))); break;
    case ToolLine: shape = layer->addLine(toDocument(pressPoint), toDocument(pos)); break;
    case ToolText: shape = layer->addText(QStringLiteral("Text"), r); break;
    default: return;
    }
    if (activeTool == ToolStar)
        shape->starPoints = starPoints;
    finishNewShape(shape);
    if (activeTool == ToolText) {
        clearSelection();
        selected.add(shape);
        rebuildFrame();
        setTool(ToolSelect);
        panels->showTextPanel();
    }
}

void CanvasController::refitPencil()
{
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (const SPathNode &n : pencilRaw) {
        left = std::min(left, n.x);
        right = std::max(right, n.x);
        top = std::min(top, n.y);
        bottom = std::max(bottom, n.y);
    }
    pencilFitted = pencilRaw;
    smoothPolyline(pencilFitted, std::hypot(right - left, bottom - top) < 20 ? 1 : 3);
}

void CanvasController::pencilMove(const QPointF &pos)
{
    appendPoint(pencilRaw, toDocument(pos + QPointF(0.5, 0.5)));
    refitPencil();
}

void CanvasController::pencilRelease()
{
    // A stroke needs two points; a lone click leaves nothing behind.
    if (pencilRaw.count >= 2) {
        record(RecordLayers);
        if (length(position(pencilRaw.first()) - position(pencilRaw.last())) < 8) {
            setPosition(pencilRaw.last(), position(pencilRaw.first()));
            refitPencil();
        }
        finishNewShape(current->currentLayer->addPath(toPainterPath(pencilFitted)));
    }
    pencilRaw.clear();
    pencilFitted.clear();
}

void CanvasController::finishNewShape(SShape *shape)
{
    SPaint &fill = currentStyle.fill;
    if (isNear(fill.start, fill.end))
        resetPaintGeometry(currentStyle, shape->bounds.width());
    // A text keeps the size its drag gave it.
    const int pointSize = shape->style.fontPointSize;
    shape->style = currentStyle;
    if (!shape->style.stroke.enabled && !shape->style.fill.enabled)
        shape->style = SStyle();
    if (shape->type == ShapeText) {
        shape->style.fontPointSize = pointSize;
        shape->layoutText();
    }
    shape->invalidateCaches();
    refreshPanels();
}

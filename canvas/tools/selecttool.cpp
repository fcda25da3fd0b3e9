/*
 * Selects shapes and moves or reshapes them through the shared transform frame. A press tests both
 * the shape under the pointer and the frame, and settles what kind of drag follows. Moves then
 * feed the frame, the gradient editor or the marquee, and release applies a real movement and
 * records it. Until then the overlay draws the selected outlines through the frame's pending
 * change. The double-click handling at the end also serves the direct-select tool.
 */
#include "canvas/tools/selecttool.h"

#include "canvas/gradienteditor.h"
#include "canvas/iconlibrary.h"
#include "canvas/smartguides.h"
#include "canvas/tools/overlay.h"
#include "canvas/tools/pointerstate.h"
#include "canvas/transformframe.h"
#include "canvas/uitool.h"
#include "geometry/pathconvert.h"
#include "model/document.h"

#include <QLineF>
#include <QPainter>

namespace {

// Above this many selected shapes a drag shows their outlines unfilled.
constexpr int kFilledPreviewLimit = 500;

} // namespace

void SelectTool::press(const QPointF &pos)
{
    // Release does not reset the kind of drag, so the press has to.
    drag = Drag::None;
    SDocument &doc = ctx.document();
    TransformFrame &frame = ctx.frame();
    ShapeSelection &selected = ctx.selection();
    const QTransform view = ctx.view();
    pressedShape = doc.shapeAt(toQPointF(ctx.toDocument(pos)), ctx.pointer().menuClick);
    // The handles as the frame stands now, which is how it was last painted.
    layoutHandles(frame, view, ctx.viewScale());
    const HitPart part = frameHitTest(frame, pos, view);
    // The frame takes the press when no shape is hit, when a gradient is being edited, or when a
    // handle is hit, so a handle wins over a shape lying under it. Inside the frame but on no
    // shape, the press drags the whole selection.
    if (!pressedShape || frame.gradientMode != 0 || (part != PartInside && part != PartNothing)) {
        if (part == PartNothing)
            ctx.clearSelection(); // a marquee starts, even with Shift held
        else if (frame.gradientMode == 0 && part == PartInside && !selected.isEmpty())
            drag = Drag::Selection;
        else
            drag = Drag::Frame;
    } else {
        // Pressing a shape that is already selected keeps the others, so that they can be dragged
        // together.
        if (!selected.contains(pressedShape) && !ctx.pointer().extendsSelection())
            ctx.clearSelection();
        ctx.selectWithGroup(pressedShape);
        drag = Drag::Shape;
        // The selection has just changed, so the frame must be rebuilt before it is hit-tested
        // again.
        ctx.rebuildFrame();
        // The clicked shape moves even where it reaches past its frame.
        if (frameHitTest(frame, pos, view) == PartNothing)
            frame.hitPart = PartInside;
    }
    ctx.collectGuides();
}

void SelectTool::move(const QPointF &pos)
{
    const PointerState &pointer = ctx.pointer();
    if (!pointer.leftDown) {
        // While a gradient is edited, hovering leaves the cursor as it is.
        if (ctx.frame().gradientMode == 0)
            hoverCursor(pos);
        return;
    }
    if (drag == Drag::None && ctx.frame().hitPart == PartNothing) {
        marquee.update(pointer.pressPoint, pos, pointer.shiftAlone(), ctx.view(), nullptr);
        // The selection is rebuilt from the box on each move, so shapes the box has left are
        // dropped again.
        ctx.selection().clear();
        for (SShape *shape : marqueeShapes.shapesInRect(ctx.document(), marquee.document))
            ctx.selectWithGroup(shape);
        ctx.rebuildFrame();
        return;
    }
    dragFrame(pos);
}

void SelectTool::dragFrame(const QPointF &pos)
{
    TransformFrame &frame = ctx.frame();
    const SPoint press = ctx.toDocument(ctx.pointer().pressPoint);
    SPoint now = ctx.toDocument(pos);
    // Gradient drags take the pointer as it is, before the guides or the grid settings come in.
    if (frame.gradientMode != 0) {
        ctx.gradients().drag(press, now);
        return;
    }
    const HitPart part = frame.hitPart;
    // Moving and scaling follow the smart guides; other parts of the frame pass the pointer on
    // unguided.
    if (drag == Drag::Shape || part == PartInside || isScaleHandle(part)) {
        if (isScaleHandle(part)) {
            // The dragged handle is what snaps, not the selection's box.
            const SPoint handle = transform(toPoint(handlePosition(frame.rect, part)), frame.startMatrix);
            // startMatrix takes the handle from the frame's rectangle to the document, where the
            // guides work. A handle at (40, 15) gives {40, 15, 15} for x and {15, 40, 40} for y.
            GuideLists moving;
            moving.xs.append({handle.x, handle.y, handle.y});
            moving.ys.append({handle.y, handle.x, handle.x});
            ctx.guides().setMoving(moving);
        }
        now = ctx.runGuides(press, now);
    }
    const SDocument &doc = ctx.document();
    DragInput input;
    input.part = part;
    input.current = now;
    // The input spans the whole drag since the press, not the step since the last move.
    input.press = press;
    input.snapToGrid = doc.snapToGrid;
    input.gridStep = doc.gridStep;
    input.keepProportions = ctx.pointer().shiftAlone();
    applyDrag(frame, input);
}

void SelectTool::release(const QPointF &pos, bool)
{
    TransformFrame &frame = ctx.frame();
    const bool moved = QLineF(pos, ctx.pointer().pressPoint).length() >= 0.00001;
    // A click that did not move must leave no record, and a marquee, whose drag is None, has
    // nothing to apply.
    if (frame.gradientMode == 0 && drag != Drag::None && moved) {
        ctx.record(RecordShapes);
        ctx.applyFrameChange();
        frame.commit();
        // The frame has changed, so its handles are laid out again for the next hit test.
        layoutHandles(frame, ctx.view(), ctx.viewScale());
    } else if (frame.gradientMode != 0 && drag == Drag::Frame && moved) {
        ctx.record(RecordShapes);
        ctx.gradients().commitDrag(ctx.currentStyle());
    }
    ctx.collectGuides();
    ctx.refreshPanels();
    marquee.clear();
    marqueeShapes.clear();
    pressedShape = nullptr;
}

void SelectTool::doubleClick(const QPointF &pos)
{
    doubleClickShape(ctx, pos, ToolDirectSelect);
}

void SelectTool::cancel()
{
    drag = Drag::None;
    // The document may have changed, and a kept pointer would dangle if that shape was removed.
    pressedShape = nullptr;
    marquee.clear();
    marqueeShapes.clear();
}

void SelectTool::hoverCursor(const QPointF &pos)
{
    TransformFrame &frame = ctx.frame();
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Hit testing needs handles laid out for the present view, which may have been zoomed or
    // scrolled since.
    layoutHandles(frame, ctx.view(), ctx.viewScale());
    switch (frameHitTest(frame, pos, ctx.view())) {
    // The cursor follows the part's name, not its angle on screen, so a rotated frame shows the
    // same cursors.
    case PartTopLeft:
    case PartBottomRight: shape = Qt::SizeFDiagCursor; break;
    case PartTopRight:
    case PartBottomLeft: shape = Qt::SizeBDiagCursor; break;
    case PartTop:
    case PartBottom:
    case PartShearVertical: shape = Qt::SizeVerCursor; break;
    case PartRight:
    case PartLeft:
    case PartShearHorizontal: shape = Qt::SizeHorCursor; break;
    case PartRotate:
    case PartInside: shape = Qt::OpenHandCursor; break;
    default: break;
    }
    ctx.setCursor(shape);
}

void SelectTool::paintOverlay(QPainter &painter, const QTransform &view)
{
    if (marquee.isVisible() && drag == Drag::None && !pressedShape) {
        painter.save();
        Overlay::beginRubberBand(painter);
        painter.drawRect(marquee.widget);
        painter.restore();
    }
    paintSelection(painter, view);
    if (!ctx.selection().isEmpty())
        paintFrameHandles(painter, view);
}

void SelectTool::paintSelection(QPainter &painter, const QTransform &view)
{
    const ShapeSelection &selected = ctx.selection();
    const TransformFrame &frame = ctx.frame();
    const PointerState &pointer = ctx.pointer();
    if (selected.isEmpty())
        return;
    painter.save();
    const bool dragging = pointer.leftDown && drag != Drag::None && frame.gradientMode == 0;
    // Qt applies the left matrix first: the frame's change acts in the document, then the view
    // maps the result to the widget.
    const QTransform live = dragging ? toQt(frameChange(frame)) * view : view;
    painter.setPen(Overlay::cosmeticPen(Overlay::kFrameColor));
    // A large selection is dragged as bare outlines: filling thousands of
    // translucent areas on every move would stall the drag.
    const bool large = selected.count() > kFilledPreviewLimit;
    painter.setBrush(pointer.leftDown && pointer.leftDragged && !large ? QBrush(Overlay::kPreviewFill) : Qt::NoBrush);
    for (SShape *shape : selected.shapes()) {
        // Locked shapes stay where they are while the rest of the selection follows the drag.
        painter.setTransform(shape->locked ? view : live);
        shape->paintOutline(painter);
    }
    painter.setBrush(Overlay::kPreviewFill);
    // A second pass, so that the lock badges lie over all the outlines.
    for (SShape *shape : selected.shapes()) {
        if (!shape->locked)
            continue;
        const QPainterPath badge = IconLibrary::outlineFitted(QStringLiteral("Lock"), 15, 15);
        // The shape's own matrix places the badge, so it turns and scales with the shape.
        painter.setTransform(toQt(shape->matrix) * view);
        painter.drawPath(badge);
    }
    painter.restore();
    // Painting also refreshes the info panel, which therefore keeps up with a drag. The flag is
    // shown for a single shape and left empty for several.
    ctx.panels().setInfo(
        frameInfo(frame, selected.count(), selected.count() == 1 ? selected.first()->flag : QString()));
}

void SelectTool::paintFrameHandles(QPainter &painter, const QTransform &view)
{
    TransformFrame &frame = ctx.frame();
    layoutHandles(frame, view, ctx.viewScale());
    // The handles are indexed by part code, so they must be laid out before these reads.
    const QVector<FrameHandle> &h = frame.handles;
    painter.save();
    painter.setPen(QPen(Overlay::kFrameColor, 1));
    painter.setBrush(Qt::NoBrush);
    // Drawn through the four corners instead of as a rectangle, so a rotated or sheared frame
    // keeps its true outline.
    painter.drawPolygon(QPolygonF({h[PartTopLeft].position, h[PartTopRight].position, h[PartBottomRight].position,
                                   h[PartBottomLeft].position}));
    if (frame.gradientMode != 0) {
        painter.restore();
        paintGradientHandles(painter);
        return;
    }
    painter.drawLine(h[PartTop].position, h[PartRotate].position);
    painter.setBrush(Overlay::kHandleFill);
    const double side = frame.tolerance;
    // Relies on the part codes in this range being consecutive and valid indexes into the handles.
    for (int code = PartTopLeft; code <= PartShearVertical; ++code) {
        QTransform square;
        square.translate(h[code].position.x(), h[code].position.y());
        // The shear acts around the marker's own centre, since the translation was set first. With
        // a side of 8, the top edge shifts 2 right and the bottom edge 2 left, giving a slanted
        // box.
        if (code == PartShearHorizontal)
            square.shear(-0.5, 0);
        else if (code == PartShearVertical)
            square.shear(0, -0.5);
        painter.drawPolygon(square.map(QPolygonF(QRectF(-side / 2, -side / 2, side, side))));
    }
    painter.drawEllipse(h[PartRotate].position, side / 2, side / 2);
    painter.restore();
}

void SelectTool::paintGradientHandles(QPainter &painter)
{
    TransformFrame &frame = ctx.frame();
    ctx.gradients().layoutHandles(ctx.view());
    const QVector<FrameHandle> &h = frame.gradientHandles;
    // Guards the reads of h[0], h[1] and the first item below.
    if (h.size() < 2 || frame.items.empty())
        return;
    // The first item's paint supplies the stop colours, even when several shapes are selected.
    const SPaint &paint = ctx.gradients().targetPaint(frame.items.front().editedStyle);
    const double size = frame.tolerance;
    painter.save();
    QPen line(Overlay::kFrameColor, 1);
    painter.setPen(line);
    painter.drawLine(h[0].position, h[1].position);
    painter.setBrush(Qt::white);
    // Handles with a negative stop go first, so the colour stops are painted over them.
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
        // An index past the paint's stops is skipped, as it would read beyond the list.
        if (handle.stop < 0 || handle.stop >= paint.stops.count)
            continue;
        // Set again for each stop, because the ring around a selected one changes both pen and
        // brush.
        painter.setPen(line);
        painter.setBrush(paint.stops[handle.stop].color);
        painter.drawEllipse(handle.position, size / 2, size / 2);
        if (handle.stop == frame.selectedStop) {
            painter.setPen(QPen(Overlay::kFrameColor, 4));
            painter.setBrush(Qt::NoBrush);
            // With a size of 8 the ring has radius 7.5 against the marker's 4, so its 4-wide pen
            // leaves a gap between them.
            painter.drawEllipse(handle.position, (size + 7) / 2, (size + 7) / 2);
        }
    }
    painter.restore();
}

void doubleClickShape(const ToolContext &ctx, const QPointF &pos, ToolId other)
{
    SShape *shape = ctx.document().shapeAt(toQPointF(ctx.toDocument(pos)), false);
    if (!shape)
        return;
    // Text opens its panel whether or not the shape is selected; another shape must be selected,
    // or the double click does nothing.
    if (shape->type == ShapeText) {
        ctx.panels().showTextPanel();
        ctx.panels().setText(shape->text);
    } else if (ctx.selection().contains(shape)) {
        // The tool is switched before the click, so that the click goes to the new tool.
        ctx.setTool(other);
        ctx.click(pos);
        ctx.rebuildFrame();
        ctx.setCursor(Qt::ArrowCursor);
    }
}

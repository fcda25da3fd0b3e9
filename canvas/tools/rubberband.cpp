/*
 * Keeps one dragged box in two coordinate systems, widget pixels for drawing and document units
 * for picking or placing shapes. Snapping happens in the document and is then mapped back to the
 * widget.
 */
#include "canvas/tools/rubberband.h"

#include "canvas/transformframe.h"
#include "geometry/pathconvert.h"
#include "model/document.h"

#include <QTransform>

#include <cmath>

namespace {

QPointF wholePixel(const QPointF &p)
{
    // Rounds to a pixel and moves to its centre: 10.3 becomes 10.5 and 10.6 becomes 11.5.
    return {0.5 + std::trunc(p.x() + 0.5), 0.5 + std::trunc(p.y() + 0.5)};
}

} // namespace

void RubberBand::update(const QPointF &press, const QPointF &pos, bool square, const QTransform &view,
                        const SDocument *snapTo)
{
    QPointF to = pos;
    if (square) {
        // A square on the side of the vertical drag, towards the horizontal one.
        const double dx = pos.x() - press.x(), dy = pos.y() - press.y();
        // A drag of (5, -30) gives a square reaching (30, -30) from the press.
        to = press + QPointF(std::copysign(std::fabs(dy), dx), dy);
    }
    const QRectF box = QRectF(press, to).normalized();
    widget = QRectF(box.x() + 0.5, box.y() + 0.5, box.width(), box.height());
    document = view.inverted().mapRect(widget);
    if (snapTo && snapTo->snapToGrid) {
        const SPoint a = gridSnap(toPoint(document.topLeft()), snapTo->gridStep);
        const SPoint b = gridSnap(toPoint(document.bottomRight()), snapTo->gridStep);
        document = QRectF(toQPointF(a), toQPointF(b));
        widget = QRectF(wholePixel(view.map(toQPointF(a))), wholePixel(view.map(toQPointF(b))));
    }
}

bool RubberBand::isVisible() const
{
    // A cleared box has width -1 and fails the first test; a box of 2 by 0 still shows as a line.
    return widget.width() >= 0
        && (std::hypot(widget.width(), widget.height()) > 1 || widget.width() * widget.height() > 1);
}

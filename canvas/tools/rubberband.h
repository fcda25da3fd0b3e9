#pragma once

#include <QRectF>

class QTransform;
class SDocument;

// The box a drag spans, in widget pixels and in the document. With Shift
// alone it is a square; for the drawing tools it snaps to the grid.
struct RubberBand {
    QRectF widget{0, 0, -1, -1};
    QRectF document{0, 0, -1, -1};

    // The box from press to pos; snapTo is the document whose grid it
    // snaps to when snapping is on, or null.
    void update(const QPointF &press, const QPointF &pos, bool square, const QTransform &view,
                const SDocument *snapTo);
    void clear() { *this = RubberBand(); }
    // A box big enough to draw: a click or a one-pixel drag shows nothing.
    bool isVisible() const;
};

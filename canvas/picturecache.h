#pragma once

#include "geometry/boxgrid.h"
#include "model/paintlist.h"
#include "model/shape.h"

#include <QImage>
#include <QRegion>
#include <QTransform>

#include <vector>

class QPainter;
class SDocument;

// The document's picture on the canvas, kept between frames: the surround,
// the page and the shapes at the current view, in device pixels. Each
// frame it compares the shapes it would paint with those it painted and
// repaints only where they differ (a changed shape's old and new boxes; a
// shape added, removed or restacked). A pan by whole device pixels moves
// the picture and repaints what it uncovers; a zoom, a pan by a fraction,
// a new canvas size or page repaints everything. Repaints run in bands on
// every core, each limited to the area that changed, and give the pixels a
// full repaint gives. Because it finds the changes itself, no edit can
// leave it stale. A grid of the painted shapes' boxes gives the shapes
// that reach a repainted part, or that the picture's edges cut, without
// trying all of them.
class PictureCache {
public:
    // Draws the picture of doc under view onto painter, which paints on a
    // device of widgetRect's size with no transform yet.
    void paint(QPainter &painter, const QRect &widgetRect, SDocument &doc, const PaintOptions &options,
               const QTransform &view);

    // The device pixels the last frame repainted (the whole picture after a
    // zoom).
    const QRegion &repainted() const { return lastRepaint; }

private:
    // What a shape's paint depends on, as it was painted.
    struct ShapeState {
        int type = 0;
        QRectF bounds;
        NodeList nodes;
        SMatrix matrix;
        SStyle style;
        QString text;
        int imageId = -1;
        qint64 shadow = 0; // cache keys of the rasters
        qint64 mesh = 0;

        explicit ShapeState(const SShape &shape);
        bool matches(const SShape &shape) const;
    };
    struct Kept {
        SShape *shape;
        ShapeState state;
    };
    // What every pixel of the picture depends on.
    struct PageState {
        const SDocument *doc = nullptr;
        QSize size;
        qreal ratio = 0;
        QTransform linear; // the view without its translation
        double width = 0, height = 0;
        bool showGrid = false;
        float gridStep = 0;
        bool clipToCanvas = false;
        bool operator==(const PageState &) const = default;
    };

    // Adds the boxes the shapes changed, bringing `kept` and `grid` up to
    // date with them.
    void changedBoxes(const std::vector<SShape *> &shapes, const QTransform &device, std::vector<QRect> &boxes);
    // Moves the picture by step device pixels and adds what is to be
    // painted again: the strips uncovered, and the shapes and the page's
    // shadow where the picture's edges cut them.
    void shift(const QPoint &step, const SDocument &doc, const QTransform &device, std::vector<QRect> &boxes);
    void repaint(const QRegion &area, SDocument &doc, const PaintOptions &options, const QTransform &device);

    QImage picture;
    QImage scratch; // where parts are painted before they are copied in
    PageState page;
    std::vector<ShapeState> pageShapes; // the background layer's shapes
    QTransform keptView;
    std::vector<Kept> kept; // bottom first
    // The box of kept[i] under id i, less `panned`: a pan moves no box.
    BoxGrid grid;
    // The whole device pixels the picture moved since it was last painted
    // whole; a box in the grid plus this is where the shape is now.
    QPoint panned;
    QRegion lastRepaint;
};

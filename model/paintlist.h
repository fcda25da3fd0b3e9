#pragma once

#include "model/paintoptions.h"

#include <QRect>
#include <QTransform>

#include <vector>

class QPainter;
class SDocument;
class SShape;

// One shape of a picture: the shape painted (a substitute stands in for its
// source) and the device pixels its paint can touch.
struct PaintEntry {
    SShape *shape = nullptr;
    QRect box;
};

// The device pixels a shape's paint can touch under view: its outline with
// markers, widened by the stroke, with its shadow, plus a pixel for
// antialiasing. Geometry too large to place gives a box over everything.
QRect paintBox(const SShape &shape, const QTransform &view);

// Makes what the first paint of a shape would make (its shadow and mesh
// rasters, its pattern placement), so painting it afterwards only reads
// the shape and may run on several threads at once.
void prepareToPaint(SShape &shape);

// The shapes of the visible layers, bottom first, as the document's paint
// shows them with these options (excluded ones left out, substitutes in
// their sources' places), each prepared. Not for wireframe, which paints outlines instead.
std::vector<SShape *> paintedShapes(SDocument &doc, const PaintOptions &options);

// Prepares the page's shapes (see paintPage).
void preparePage(SDocument &doc);

// The shapes with their boxes under view.
std::vector<PaintEntry> placeShapes(const std::vector<SShape *> &shapes, const QTransform &view);

// What the document paints under its layers: the page (crisp), the grid
// and the clip to the page when asked for.
void paintPage(QPainter &painter, SDocument &doc, const PaintOptions &options);

// Paints the entries whose box meets area (device pixels), bottom first.
void paintEntries(QPainter &painter, const std::vector<PaintEntry> &entries, const QRect &area);

#pragma once

#include "geometry/array.h"
#include "model/iobj.h"
#include "model/paintoptions.h"
#include "model/shape.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

class SDocument;

// Whether a marquee over rect takes the shape: its outline meets rect, and
// when it is locked, rect is larger than 1 x 1 and not wholly inside it.
bool marqueeFinds(const SShape &shape, const QRectF &rect);

// An ordered list of shapes, bottom first. The layer lists its shapes; the
// document owns them. Whenever the list changes every shape's index and
// layer pointer are set again from it.
class SLayer : public IObj {
public:
    // Every new layer gets an id no other layer of the process has had.
    explicit SLayer(SDocument *document);

    // A layer with the same fields, sharing the shape pointers (no shape is
    // copied): what undo keeps of a layer.
    SLayer *clone() const override;
    void copyFrom(const IObj &other) override;

    // --- Shapes made on top of the layer, with the default style ---
    SShape *addRect(const QRectF &rect);
    SShape *addRoundedRect(const QRectF &rect, float radius);
    SShape *addEllipse(const QRectF &rect);
    SShape *addPolygon(const QRectF &rect, int sides);
    SShape *addPath(const QPainterPath &path);
    SShape *addLine(const SPoint &p1, const SPoint &p2);
    SShape *addText(const QString &text, const QRectF &rect);
    SShape *addImage(int imageId);

    // --- The list ---
    void append(SShape *shape);
    void remove(SShape *shape); // the first occurrence; a missing shape is ignored
    void bringToFront(SShape *shape);
    void sendToBack(SShape *shape);
    // Puts the shape at a position of the list, the shapes from there on
    // moving up one.
    void insert(int index, SShape *shape);
    // Exchanges the shapes at two positions of the list.
    void swap(int i, int j);
    // Sets the index and layer of the shapes from position `from` on.
    void renumber(int from = 0);

    // From the top down, the first unlocked shape whose hit outline holds the
    // point; failing that, with alsoStrokes, the first whose stroke band does.
    SShape *shapeAt(const QPointF &point, bool alsoStrokes) const;
    // Top first, the shapes marqueeFinds takes: a click inside a locked
    // shape does not pick it, and a marquee across it does.
    SArray<SShape *> shapesInRect(const QRectF &rect) const;

    // Paints the shapes bottom to top (painting.cpp).
    void paint(QPainter &painter, const PaintOptions &options);

    // A new layer of this document with a copy of every shape; copies of
    // grouped shapes form groups of their own.
    SLayer *duplicate() const;

    SArray<SShape *> shapes;
    int index = -1;
    SDocument *document;
    bool visible = true;
    QString name; // the user's; the editor never changes it by itself
    // What the panels name a layer by: it stays through renaming, reordering
    // and undo, where names may repeat and positions move. Clones keep it.
    int id;

private:
    // A new default shape owned by the document, put on top of the layer.
    SShape *newShapeOnTop();
    // A new shape on top with an outline from document coordinates.
    SShape *addOutline(const QPainterPath &path, BasicType basicType);
};

#pragma once

#include "formats/filestatus.h"
#include "model/document.h"

#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

// Imports SVG from another program: Qt's renderer paints it onto a device
// that records what is drawn, and every painted outline becomes a path
// shape (with the fill and stroke in effect), every bitmap an image shape,
// on the document's current layer. The canvas takes the file's view box
// size. Structure, text as text, clipping, masks and dashes are not kept.
ReadReport importPlainSvg(SDocument &doc, const QByteArray &data);

// The paint of a brush, its points mapped by A (from the brush's user space
// to the shape's local one). objectBox is the drawn outline's box in user
// space, which gradients in object-box units are relative to.
SPaint paintFromBrush(const QBrush &brush, const QTransform &A, const QRectF &objectBox);

// The stroke paint, width, join and cap of a pen; the width is scaled by A
// into local units.
void strokeFromPen(const QPen &pen, const QTransform &A, const QRectF &objectBox, SStyle &style);

// Records what a painter draws as shapes of a document.
class SSvgCollectorEngine : public QPaintEngine {
public:
    explicit SSvgCollectorEngine(SDocument *document);

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override;
    Type type() const override { return QPaintEngine::User; }

private:
    SDocument *document;
    QBrush brush;
    QPen pen;
    // The last outline drawn, for telling its stroke draw from a new shape.
    SShape *lastShape = nullptr;
    QPainterPath lastPath;
    QTransform lastTransform;
};

// A paint device whose every metric is 1 and whose engine collects shapes.
class SSvgCollector : public QPaintDevice {
public:
    explicit SSvgCollector(SDocument *document) : engine(document) {}
    QPaintEngine *paintEngine() const override { return const_cast<SSvgCollectorEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric) const override { return 1; }

private:
    SSvgCollectorEngine engine;
};

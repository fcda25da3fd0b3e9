#pragma once

#include "model/document.h"
#include "model/imagestore.h"

#include <QRandomGenerator>

#include <cmath>

// Seeded shapes of every paint kind over a page, some crossing many bands:
// sizes from a few units to `largest` of the page's width (half of it
// unless told), rotated, with gradients, patterns, dashes, markers and
// shadows.
inline void addRandomShapes(SDocument &doc, QRandomGenerator &random, int count, double largest = 0.5)
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(QColor(20, 160, 90));
    tile.setPixelColor(3, 3, QColor(250, 250, 0));
    const int pattern = ImageStore::instance().add(tile);
    for (int i = 0; i < count; ++i) {
        const double size = 4 + std::pow(random.bounded(1.0), 3) * doc.width * largest;
        const QRectF r(random.bounded(doc.width), random.bounded(doc.height), size, size * (0.3 + random.bounded(1.0)));
        SLayer *layer = doc.currentLayer;
        SShape *s = i % 4 == 0 ? layer->addEllipse(r) : i % 4 == 1 ? layer->addPolygon(r, 3 + i % 5) : layer->addRect(r);
        // The local frame is centred on the shape: turning it first turns
        // the shape about its centre.
        s->matrix = multiply(rotation({0, 0, 1, 0}, float(random.bounded(6.3))), s->matrix);
        s->style.fill.setColor(QColor::fromRgb(random.generate() | 0x50000000u));
        s->style.fill.kind = i % 5 == 4 ? PaintPattern : i % 3 == 0 ? PaintLinear : i % 3 == 1 ? PaintRadial : PaintSolid;
        s->style.fill.patternImageId = pattern;
        resetPaintGeometry(s->style, r.width());
        s->style.strokeWidth = float(random.bounded(8.0));
        applyStrokeStyle(s->style, int(random.bounded(14)));
        if (i % 15 == 0)
            s->setShadowEnabled(true);
    }
}


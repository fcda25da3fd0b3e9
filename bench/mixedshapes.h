#pragma once

#include "model/document.h"

// Mixed shapes spread over the document's page, on its current layer:
// rectangles, ellipses, polygons, lines and curves, 15 to 60 units across.
// Every third has a gradient fill, every seventh a dashed stroke and every
// fiftieth a shadow.
inline void addMixedShapes(SDocument &doc, int count)
{
    SLayer *layer = doc.currentLayer;
    const int w = std::max(int(doc.width) - 60, 1), h = std::max(int(doc.height) - 45, 1);
    for (int i = 0; i < count; ++i) {
        const QRectF r((i * 37) % w, (i * 53) % h, 15 + i % 45, 10 + i % 35);
        SShape *s = nullptr;
        switch (i % 5) {
        case 0: s = layer->addRect(r); break;
        case 1: s = layer->addEllipse(r); break;
        case 2: s = layer->addPolygon(r, 3 + i % 6); break;
        case 3: s = layer->addLine({float(r.left()), float(r.top())}, {float(r.right()), float(r.bottom())}); break;
        default: {
            QPainterPath p(r.topLeft());
            p.cubicTo(r.topRight(), r.bottomRight(), r.bottomLeft());
            s = layer->addPath(p);
        }
        }
        if (i % 3 == 0)
            s->style.fill.kind = i % 2 ? PaintLinear : PaintRadial;
        if (i % 7 == 0)
            applyStrokeStyle(s->style, 6);
        if (i % 50 == 0)
            s->setShadowEnabled(true);
    }
}

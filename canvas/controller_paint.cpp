// The frame: the grey surround, the document under the view transform,
// then the editing overlays.
#include "canvas/controller.h"

#include <QPainter>

void CanvasController::paintFrame(QPainter &painter, const QRect &widgetRect)
{
    painter.fillRect(widgetRect, QColor(180, 180, 180));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!current)
        return;
    painter.save();
    const QTransform view = viewTransform();
    painter.setTransform(view);
    SMatrix &m = options.viewMatrix;
    m = SMatrix();
    m.m[0][0] = float(view.m11());
    m.m[0][1] = float(view.m12());
    m.m[1][0] = float(view.m21());
    m.m[1][1] = float(view.m22());
    setTranslation(m, {float(view.dx()), float(view.dy()), 0, 0});
    current->paint(painter, options);
    painter.restore();
}

void CanvasController::afterPaint()
{
    panels->refreshLayerThumbnail();
    const QSet<int> ids = enabledIds();
    QList<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    panels->setEnabledCommands(sorted);
}

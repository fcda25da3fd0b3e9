// The frame: the grey surround, the document under the view transform,
// then the overlays of the active tool and the smart guides.
#include "canvas/controller.h"

#include "canvas/tools/canvastool.h"

#include <QPainter>

namespace {

// A frame is drawn from back to front, in widget pixels except where the view transform is set for
// the document. The painting options are shared state: their view matrix and substitutes are set
// anew for each frame before the document is painted from them. Guides are drawn last and then
// cleared.
const QColor kSurround(180, 180, 180);

} // namespace

void CanvasController::paintFrame(QPainter &painter, const QRect &widgetRect)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!current) {
        painter.fillRect(widgetRect, kSurround);
        return;
    }
    const QTransform view = viewTransform();
    options.viewMatrix = fromQt(view);
    options.substitutes.clear();
    if (frame.gradientMode != 0) {
        // While a gradient is edited, the frame's copy is painted in place of its source shape.
        // The map holds plain pointers into frame.items, so it is refilled each time and not kept
        // across frames.
        for (const FrameItem &item : frame.items)
            options.substitutes.insert(item.source, item.copy.get());
    }
    if (options.wireframe) {
        // Outlines are cheap; the kept picture holds painted shapes only.
        painter.fillRect(widgetRect, kSurround);
        // The view transform must not outlast the document: the overlays and guides receive it as
        // an argument and map their points themselves.
        painter.save();
        painter.setTransform(view);
        current->paint(painter, options);
        painter.restore();
    } else {
        picture.paint(painter, widgetRect, *current, options, view);
    }

    activeToolObject().paintOverlay(painter, view);
    paintGuides(painter, view);
    guides.clearShown();
}

void CanvasController::afterPaint()
{
    panels->refreshLayerThumbnail();
    reportEnabledCommands();
}

void CanvasController::reportEnabledCommands()
{
    const QSet<int> ids = enabledIds();
    // QSet has no fixed order, so sorting gives the panels the same list for the same set of
    // commands.
    QList<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    panels->setEnabledCommands(sorted);
}

void CanvasController::paintGuides(QPainter &painter, const QTransform &view)
{
    if (!guides.vertical && !guides.horizontal)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen dashed(QColor(10, 150, 10), 1);
    dashed.setDashPattern({8, 5});
    auto drawGuide = [&](const QLineF &documentLine) {
        // Mapping the line and not the painter keeps the pen width and dash lengths the same at
        // every zoom.
        const QLineF line = view.map(documentLine);
        // The solid white line shows through the gaps of the green dashes, so the guide stands out
        // on light and dark shapes.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(line);
        painter.setPen(dashed);
        painter.drawLine(line);
    };
    if (guides.vertical)
        drawGuide(guides.verticalLine);
    if (guides.horizontal)
        drawGuide(guides.horizontalLine);
    painter.restore();
}

#pragma once

#include <QRect>
#include <Qt>

// The canvas as the controller sees it: the one widget it paints into.
// Implemented by both canvas back ends, and by the main window until the
// canvas hands the controller its own.
class SRender {
public:
    virtual ~SRender() = default;
    // Schedules a repaint; painting happens only in paint events.
    virtual void redraw() = 0;
    // (0, 0, width, height) of the widget.
    virtual QRect widgetRect() const = 0;
    virtual void setCursorShape(Qt::CursorShape shape) = 0;
};

#pragma once

#include <QPoint>
#include <QSize>

#include <algorithm>

// Where a panel goes from a stored position: moved so that it lies inside
// the window, x in [0, W - w] and y in [0, H - h].
inline QPoint clampedPanelPosition(const QPoint &stored, const QSize &panel, const QSize &window)
{
    auto clamp = [](int v, int high) { return v < 0 ? 0 : (v > high ? std::max(high, 0) : v); };
    return {clamp(stored.x(), window.width() - panel.width()), clamp(stored.y(), window.height() - panel.height())};
}

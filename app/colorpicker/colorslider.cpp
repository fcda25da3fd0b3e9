/*
 * Paints the slider itself instead of leaving it to the style: ticks, frame, gradient and handle.
 * The gradient follows the stored colour and the handle follows the slider's value, so the owner
 * has to set both.
 */
#include "app/colorpicker/colorslider.h"

#include "canvas/iconlibrary.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTickCount = 3;
const QColor kFrameColor(170, 170, 170);

} // namespace

SColorSlider::SColorSlider(QWidget *parent)
    : QSlider(Qt::Vertical, parent)
{
    setRange(0, 255);
}

void SColorSlider::setColor(const QColor &color)
{
    current = color;
    update();
}

void SColorSlider::paintEvent(QPaintEvent *)
{
    const int w = width(), h = height();
    // Lines on pixel centres: antialiased, they stay one pixel wide.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFrameColor, 1));
    const int tickSpacing = (h - 16) / 2;
    for (int i = 0; i < kTickCount; ++i) {
        const double y = i * tickSpacing + 8.5;
        painter.drawLine(QPointF(3.5, y), QPointF(8.5, y));
    }
    painter.drawRect(QRectF(8.5, 1.5, w - 9, h - 2));

    // Achromatic colours have no hue; any hue at zero saturation is grey.
    const float hue = std::max(current.hsvHueF(), 0.0f);
    const float saturation = current.hsvSaturationF();
    const QRect well(10, 3, w - 12, h - 5);
    QLinearGradient gradient(well.topLeft(), well.bottomLeft());
    gradient.setColorAt(0, QColor::fromHsvF(hue, saturation, 1));
    // At value 0 any hue and saturation is black, so the lower end looks the same for each colour.
    gradient.setColorAt(1, QColor::fromHsvF(hue, saturation, 0));
    painter.fillRect(well, gradient);

    // The handle travels the same span as the ticks. At height 216 the ticks lie at 8.5, 108.5 and
    // 208.5, and the handle's origin goes from 208 at value 0 to 8 at 255.
    painter.translate(13, (h - 8) - value() / 255.0 * (h - 16));
    painter.scale(0.8, 1);
    painter.setPen(QColor(100, 100, 100));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(IconLibrary::outlineFitted(QStringLiteral("ColorSlider"), 18, 20));
}

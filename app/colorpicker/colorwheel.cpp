#include "app/colorpicker/colorwheel.h"

#include "app/colorpicker/colorbyte.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Pixel centres sit half a pixel in, so an even wheel has its centre between
// the two middle pixels.
QPointF wheelCentre(const QSize &size)
{
    return QPointF(size.width() / 2 - 0.5, size.height() / 2 - 0.5);
}

// The disc at `size` pixels: one colour for each pixel the screen shows.
QImage renderWheel(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, wheelColorAt(QPointF(x, y), size));
    }
    return image;
}

} // namespace

QColor wheelColorAt(const QPointF &point, const QSize &size)
{
    const QPointF d = point - wheelCentre(size);
    const double distance = std::hypot(d.x(), d.y());
    const int radius = size.width() / 2;
    double angle = distance > 0 ? std::acos(std::clamp(d.x() / distance, -1.0, 1.0)) * 180 / std::numbers::pi : 0;
    // Screen y grows downwards: points below the centre lie past 180 degrees.
    if (d.y() > 0.1)
        angle = 360 - angle;
    angle = std::min(angle, 359.0);
    const double saturation = radius > 0 ? std::min(distance / radius, 1.0) : 0;
    return QColor::fromHsvF(float(angle / 359), float(saturation), 1, 1);
}

SColorWheel::SColorWheel(QWidget *parent)
    : QLabel(parent)
{
}

void SColorWheel::setColor(const QColor &color)
{
    current = color;
    update();
}

void SColorWheel::paintEvent(QPaintEvent *)
{
    const QRectF area = rect();
    QPainterPath disc;
    disc.addEllipse(area);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(disc);
    // Made again when the size or the screen's pixel density changes.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (wheel.size() != pixels) {
        wheel = renderWheel(pixels);
        wheel.setDevicePixelRatio(ratio);
    }
    painter.drawImage(area, wheel);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, toByte(1 - current.valueF())));
    painter.drawEllipse(area);

    // The marker is drawn crisp: a 3 x 3 ring of pixels around the colour's
    // place, its middle pixel left showing the wheel.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Grey has no hue (-1), but its marker sits at the centre anyway.
    const double theta = std::max(current.hsvHueF(), 0.0f) * 2 * std::numbers::pi;
    const double reach = width() * current.hsvSaturationF() * 0.5;
    const QPoint place = (wheelCentre(size()) + reach * QPointF(std::cos(theta), -std::sin(theta))).toPoint();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(place - QPoint(1, 1), QSize(2, 2)));
}

void SColorWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    Q_EMIT wheelClicked(wheelColorAt(event->position(), size()));
}

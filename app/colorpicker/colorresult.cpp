/*
 * Stores the colour and paints the swatch in layers: frame, white ground, a black upper-left
 * triangle, then the colour, whose alpha decides how much shows through.
 */
#include "app/colorpicker/colorresult.h"

#include <QPainter>
#include <QPolygonF>

SColorResult::SColorResult(QWidget *parent)
    : QLabel(parent)
{
}

void SColorResult::setColor(const QColor &color)
{
    current = color;
    update();
}

void SColorResult::paintEvent(QPaintEvent *)
{
    // Lines on pixel centres: antialiased, they stay one pixel wide.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(170, 170, 170), 1));
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));

    // At 40 pixels wide the fill covers 2 to 37, one pixel clear of the frame at 0 and 39.
    const QRectF inner(2, 2, width() - 4, height() - 4);
    painter.fillRect(inner, Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF({inner.topLeft(), inner.topRight(), inner.bottomLeft()}));
    painter.fillRect(inner, current);
}

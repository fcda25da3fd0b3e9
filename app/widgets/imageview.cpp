/*
 * Paints the image in place of the tool button's own look, working out the fit at each paint.
 */
#include "app/widgets/imageview.h"

#include <QPainter>

#include <algorithm>

ImageView::ImageView(QWidget *parent)
    : QToolButton(parent)
{
}

void ImageView::setImage(const QImage &image)
{
    picture = image;
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    // A null image has no size to divide by.
    if (picture.isNull())
        return;
    const QSizeF size = picture.deviceIndependentSize();
    // A 400 x 200 image in a 100 x 100 widget gets min(0.25, 0.5) = 0.25, so it is drawn 100 x 50.
    const double scale = std::min(width() / size.width(), height() / size.height());
    QRectF target(0, 0, size.width() * scale, size.height() * scale);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

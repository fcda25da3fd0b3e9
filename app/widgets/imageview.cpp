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
    if (picture.isNull())
        return;
    const double scale = std::min(double(width()) / picture.width(), double(height()) / picture.height());
    QRectF target(0, 0, picture.width() * scale, picture.height() * scale);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

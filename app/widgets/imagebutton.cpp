#include "app/widgets/imagebutton.h"

#include "canvas/iconlibrary.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>

ImageButton::ImageButton(QWidget *parent)
    : QToolButton(parent)
{
}

void ImageButton::setIconName(const QString &iconName)
{
    name = iconName;
    update();
}

void ImageButton::setIconIndex(int iconIndex)
{
    index = iconIndex;
    update();
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintVectorIcon(painter);
}

void ImageButton::paintVectorIcon(QPainter &painter) const
{
    if (!hasVectorIcon())
        return;
    const int w = width(), h = height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(w / 2, h / 2);
    // Brush coordinates follow the translation: the gradient still spans the
    // button from its top to its bottom edge.
    QLinearGradient gradient(0, -(h / 2), 0, h - h / 2);
    gradient.setColorAt(0, isChecked() ? QColor(150, 120, 220) : QColor(160, 160, 160));
    gradient.setColorAt(1, isChecked() ? QColor(0, 0, 0) : QColor(80, 80, 80));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    // Tool icons share one scale so they keep their relative sizes; a named
    // icon fills the button less its margins.
    const QPainterPath outline = index >= 0
        ? IconLibrary::outlineScaled(QStringLiteral("Tool_%1").arg(index), 0.6)
        : IconLibrary::outlineFitted(name, w - int(0.36 * w) - int(0.18 * w), h - int(0.36 * h) - int(0.18 * h));
    painter.drawPath(outline);
    painter.restore();
}

void PickerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(170, 170, 170));
    painter.setBrush(isChecked() ? QBrush(QColor(180, 180, 180)) : QBrush(Qt::NoBrush));
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    if (hasVectorIcon())
        paintVectorIcon(painter);
    else if (!icon().isNull())
        icon().paint(&painter, rect().adjusted(1, 1, -1, -1));
}

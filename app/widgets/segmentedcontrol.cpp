/*
 * Draws a row of four segments and reports which one was clicked. The child buttons hold the
 * checked state and take the clicks but paint nothing, so the control reads their state in
 * paintEvent() and has to update itself whenever that state, the role or the active mark changes.
 * A click runs through btClicked() to controlClick, while select() changes the state silently.
 */
#include "app/widgets/segmentedcontrol.h"

#include "app/widgets/imagebutton.h"
#include "canvas/iconlibrary.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int kSegmentCount = 4;
// The paint-kind icon's box; the gradients below are sized to it.
constexpr double kIconSize = 13;

QLinearGradient verticalGradient(double height, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The frame's rounded rectangle, shrunk by inset on every side.
QPainterPath framePath(int w, int h, double inset = 0)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, w - 2, h - 2).adjusted(inset, inset, -inset, -inset), 4 - inset, 4 - inset);
    return path;
}

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent)
    : QToolButton(parent)
{
    resize(100, 27);
    // Rounds the width down to a multiple of four so the segments fill it exactly: 102 would
    // become 100. The segments are placed once, here, and do not follow a later resize.
    resize(kSegmentCount * (width() / kSegmentCount), height());
    const int s = width() / kSegmentCount;
    for (int i = 0; i < kSegmentCount; ++i) {
        auto *segment = new ImageButton(this);
        segment->setGeometry(s * i, 0, s, height());
        segment->setCheckable(true);
        segment->setAutoExclusive(true);
        segment->setFocusPolicy(Qt::NoFocus);
        segment->setProperty("index", i);
        connect(segment, &ImageButton::clicked, this, &SegmentedControl::btClicked);
        segments.append(segment);
    }
    // With auto-exclusion this keeps one segment checked from the start, as a click cannot uncheck
    // the checked one.
    segments.first()->setChecked(true);
}

void SegmentedControl::select(int index)
{
    if (index < 0 || index >= segments.size())
        return;
    // setChecked() does not emit clicked, so btClicked() is not run.
    segments[index]->setChecked(true);
    update();
}

void SegmentedControl::setRole(int role)
{
    iconRole = role;
    update();
}

void SegmentedControl::setActive(bool isActive)
{
    active = isActive;
    update();
}

void SegmentedControl::btClicked()
{
    update();
    // Needs a segment's clicked signal as its caller: sender() is null in a direct call.
    Q_EMIT controlClick(sender()->property("index").toInt());
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    // Drawn offscreen at the screen's density, lines on pixel centres.
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0.5, 0.5);
        paintFrame(painter);
        paintSeparators(painter);
        for (int i = 0; i < segments.size(); ++i)
            paintSegment(painter, i);
    }
    QPainter(this).drawImage(0, 0, image);
}

void SegmentedControl::paintFrame(QPainter &painter) const
{
    painter.setBrush(verticalGradient(height(), QColor(247, 247, 247), QColor(237, 237, 237)));
    painter.setPen(active ? QPen(QColor(100, 180, 20), 2) : QPen(QColor(180, 180, 180), 1));
    painter.drawPath(framePath(width(), height()));
}

void SegmentedControl::paintSeparators(QPainter &painter) const
{
    painter.setPen(QColor(160, 160, 160));
    for (int i = 1; i < segments.size(); ++i) {
        // The edge of the checked fill already divides these two. With segment 1 checked, only the
        // line between 2 and 3 is drawn.
        if (segments[i - 1]->isChecked() || segments[i]->isChecked())
            continue;
        const int x = segments[i]->x();
        painter.drawLine(QPointF(x, 4), QPointF(x, height() - 3));
    }
}

void SegmentedControl::paintSegment(QPainter &painter, int index) const
{
    const ImageButton *segment = segments[index];
    const bool checked = segment->isChecked();
    painter.save();
    if (checked) {
        // Kept inside the frame's line, so the end segments keep their round
        // corners and the line stays whole.
        painter.save();
        // The inset is half the frame's pen width: 1 for the active pen of 2, 0.5 for the pen of
        // 1.
        painter.setClipPath(framePath(width(), height(), active ? 1 : 0.5));
        painter.fillRect(segment->geometry(), verticalGradient(height(), QColor(170, 170, 170), QColor(140, 140, 140)));
        painter.restore();
    }
    // From here the origin is the segment's centre, which the icon and the gradients below are
    // placed around.
    painter.translate(QRectF(segment->geometry()).center());
    const QPainterPath outline = IconLibrary::outlineFitted(
        iconRole == 0 ? QStringLiteral("StrokeShader") : QStringLiteral("FillShader"), kIconSize, kIconSize);
    painter.setPen(checked ? Qt::white : Qt::black);
    switch (index) {
    case 0:
        painter.setBrush(iconRole == 0 ? QColor(80, 80, 80) : QColor(200, 200, 200));
        break;
    case 1: {
        QLinearGradient gradient(-5, 0, 5, 0);
        gradient.setColorAt(0, QColor(250, 250, 250));
        gradient.setColorAt(1, QColor(80, 80, 80));
        painter.setBrush(gradient);
        break;
    }
    case 2: {
        // White out to a radius of 0.2 * 8 = 1.6, then darkening to grey at 8.
        QRadialGradient gradient(0, 0, 8);
        gradient.setColorAt(0.2, Qt::white);
        gradient.setColorAt(1, QColor(80, 80, 80));
        painter.setBrush(gradient);
        break;
    }
    // Segment 3 stands for no paint: an unfilled outline, crossed by the diagonal drawn below.
    default:
        painter.setBrush(Qt::NoBrush);
        break;
    }
    painter.drawPath(outline);
    if (index == 3) {
        const QRectF box = outline.boundingRect();
        painter.setPen(QColor(120, 120, 120));
        painter.drawLine(box.bottomLeft(), box.topRight());
    }
    painter.restore();
}

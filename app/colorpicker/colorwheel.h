#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>

// The hue and saturation at a point of a wheel of the given size, as an
// opaque colour at full value. Hue 0 lies right of the centre and grows
// counter-clockwise; saturation grows from 0 at the centre to 1 at the rim
// and stays 1 beyond it.
QColor wheelColorAt(const QPointF &point, const QSize &size);

// The hue-and-saturation disc. It shows the current colour's value as a
// darkening over the whole disc and marks the colour's place with a small
// square; a left click tells which hue and saturation lie under the pointer.
class SColorWheel : public QLabel {
    Q_OBJECT
public:
    explicit SColorWheel(QWidget *parent = nullptr);

    QColor color() const { return current; }
    void setColor(const QColor &color);

Q_SIGNALS:
    // The user clicked the wheel; color has the hue and saturation there.
    void wheelClicked(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage wheel;
    QColor current = Qt::white;
};

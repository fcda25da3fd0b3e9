#pragma once

#include <QColor>
#include <QSlider>

// The value (brightness) slider: a gradient from the current hue and
// saturation at full value down to black, with a pointer-shaped handle.
class SColorSlider : public QSlider {
    Q_OBJECT
public:
    explicit SColorSlider(QWidget *parent = nullptr);

    QColor color() const { return current; }
    // Repaints the gradient for the colour's hue and saturation; the position
    // stays as it is.
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor current = Qt::white;
};

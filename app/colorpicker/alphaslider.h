#pragma once

#include <QSlider>

// The opacity slider: a plain horizontal slider over 0 to 255 with ticks at
// transparent, half and opaque.
class SAlphaSlider : public QSlider {
    Q_OBJECT
public:
    explicit SAlphaSlider(QWidget *parent = nullptr);
};

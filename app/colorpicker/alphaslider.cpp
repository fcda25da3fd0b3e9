/*
 * Sets the opacity slider's byte range, page step and tick marks.
 */
#include "app/colorpicker/alphaslider.h"

SAlphaSlider::SAlphaSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 255);
    setPageStep(32);
    setTickInterval(127);
    setTickPosition(QSlider::TicksAbove);
}

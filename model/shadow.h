#pragma once

#include <QImage>

// Blurs the alpha channel of an ARGB32 (premultiplied) image in place with a
// running average whose weight follows the radius, in four passes: columns
// down, rows right, columns up, rows left. Radius below 1 leaves the image
// as it is.
void blurAlpha(QImage &image, int radius);

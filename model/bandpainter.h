#pragma once

#include <QRect>

#include <functional>

class QImage;
class QPainter;

// Paints an image in horizontal bands at once, on the threads of the global
// thread pool, and returns when every band is done. paintBand is called
// once per band (in the image's pixels) with a painter on that band, whose
// transform maps the image's pixels to the band's: paint with transforms
// combined onto it (QPainter::scale, setTransform(t, true)). The image's
// device pixel ratio is not applied; the caller's transform carries it.
// paintBand must only read what it shares with other bands.
//
// The global pool is the one Qt's raster engine spreads large fills over;
// from its own threads it paints them itself, instead of handing every
// fill of a small shape to other threads and waiting for them.
void paintInBands(QImage &image, const std::function<void(QPainter &painter, const QRect &band)> &paintBand);

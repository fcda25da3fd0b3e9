#pragma once

#include <QImage>
#include <QStringView>

class SvgSimplifications;

// Decoded images larger than this many pixels are dropped and reported.
constexpr qint64 kMaxSvgImagePixels = 64 * 1024 * 1024;

// The bitmap of a data: URL (PNG, JPEG, GIF and the other formats Qt
// reads, base64 or percent-encoded). A null image for any other reference
// or none (other files are never read, and reading the tree has already
// removed such references), for data that does not decode and for images
// beyond kMaxSvgImagePixels; each is counted.
QImage decodeDataUrl(QStringView href, SvgSimplifications &simplifications);

#pragma once

#include <QImage>
#include <QStringView>

#include <memory>

class SDocument;
class SvgSimplifications;

// Decoded images larger than this many pixels are dropped and reported.
constexpr qint64 kMaxSvgImagePixels = 64 * 1024 * 1024;
// SVG images within SVG images within the file: deeper ones are refused
// and reported.
constexpr int kMaxSvgImageNesting = 2;

// An image a file carries as a data: URL: a bitmap, or an SVG drawing read
// by this program's own reader, under the same bounds and reference rules
// as a file (it reads no other file either).
struct SvgEmbeddedImage {
    QImage bitmap;
    std::shared_ptr<SDocument> drawing;
    QSizeF size; // its own size in user units: the bitmap's pixels, the drawing's canvas

    bool isNull() const { return size.isEmpty(); }
    // The bitmap, or the drawing painted to fill pixels.
    QImage picture(QSize pixels) const;
};

// The image of a data: URL: a bitmap in a raster format Qt reads (PNG,
// JPEG, GIF and the like, base64 or percent-encoded), or an SVG drawing
// (plain or gzipped). nesting is how many SVG images deep the referring
// file is (0 for the file opened). Null for any other reference or none
// (other files are never read, and reading the tree has already removed
// such references), for data that does not decode, for bitmaps beyond
// kMaxSvgImagePixels and drawings nested beyond kMaxSvgImageNesting; each
// is counted.
SvgEmbeddedImage decodeDataUrl(QStringView href, int nesting, SvgSimplifications &simplifications);

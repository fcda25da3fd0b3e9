/*
 * Compares a format name, in lower case, with a fixed list, so the empty name of a reader that
 * recognises nothing is refused like a vector format.
 */
#include "model/bitmapreader.h"

#include <QImageReader>

#include <array>

bool isRasterImageFormat(const QByteArray &format)
{
    static constexpr std::array<const char *, 19> kRaster = {
        "bmp", "cur", "gif", "icns", "ico", "jp2", "jpeg", "jpg", "pbm", "pgm",
        "png", "ppm", "tga", "tif", "tiff", "wbmp", "webp", "xbm", "xpm",
    };
    const QByteArray lower = format.toLower();
    return std::any_of(kRaster.begin(), kRaster.end(), [&lower](const char *name) { return lower == name; });
}

bool readsOnlyItsBytes(QImageReader &reader)
{
    return isRasterImageFormat(reader.format());
}

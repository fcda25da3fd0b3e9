#pragma once

#include <QByteArray>

class QImageReader;

// Images that come from outside (a drawing's embedded data, a file to
// import or trace) are decoded only in raster formats, whose readers read
// nothing but the bytes they are handed. Qt's SVG image reader is not one:
// it follows the drawing's own references to other files.
bool isRasterImageFormat(const QByteArray &format);

// Whether the reader, its format decided by the content (and the file's
// suffix), would decode a raster format; read nothing with it otherwise.
bool readsOnlyItsBytes(QImageReader &reader);

/*
 * Turns the data: URL of an image reference into a bitmap or an imported drawing, and paints the
 * result at a requested size. decodeDataUrl splits the URL, decodes its payload and hands the
 * bytes to readDrawing or readBitmap. A failure on the way adds an entry to the shared
 * SvgSimplifications and leaves the size empty, which is what isNull tests. A drawing stays a
 * document until picture is told how many pixels it must fill.
 */
#include "formats/svg/svgimage.h"

#include "formats/gzipbytes.h"
#include "formats/svg/svgsimplifications.h"
#include "formats/svgimport.h"
#include "model/bitmapreader.h"
#include "model/document.h"
#include "model/layer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// Whether the bytes are an SVG drawing rather than a bitmap: by the type
// the URL names, or by their first bytes (markup, or gzip, which no bitmap
// format starts with).
bool isSvgData(QStringView mediaType, const QByteArray &bytes)
{
    if (mediaType.contains(u"svg", Qt::CaseInsensitive))
        return true;
    // Trimming lets markup after leading white space count, within the first 64 bytes. The longer
    // prefix below is a UTF-8 byte order mark before the markup.
    const QByteArray start = bytes.left(64).trimmed();
    return isGzip(bytes) || start.startsWith('<') || start.startsWith("\xef\xbb\xbf<");
}

SvgEmbeddedImage readDrawing(const QByteArray &bytes, int nesting, SvgSimplifications &simplifications)
{
    // The opened file has nesting 0, a drawing in it is imported with 1 and one inside that with
    // 2, where the limit of 2 refuses any further drawing. This ends the recursion.
    if (nesting >= kMaxSvgImageNesting) {
        simplifications.add(QStringLiteral("SVG image nested more than %1 deep").arg(kMaxSvgImageNesting));
        return {};
    }
    QByteArray data = bytes;
    if (isGzip(data)) {
        const Inflated inflated = inflateGzip(data);
        if (inflated.fault != Inflated::None) {
            simplifications.add(QStringLiteral("unreadable image"));
            return {};
        }
        data = inflated.data;
    }
    auto drawing = std::make_shared<SDocument>();
    PlainSvgImport import(*drawing, data, nesting + 1);
    const FileReport report = import.makeShapes();
    if (!report.ok() || !(drawing->width > 0) || !(drawing->height > 0)) {
        simplifications.add(QStringLiteral("unreadable image"));
        return {};
    }
    SvgEmbeddedImage image;
    // The size is taken before the pointer is moved from, which leaves drawing null.
    image.size = QSizeF(drawing->width, drawing->height);
    image.drawing = std::move(drawing);
    return image;
}

SvgEmbeddedImage readBitmap(QByteArray bytes, SvgSimplifications &simplifications)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!readsOnlyItsBytes(reader)) {
        simplifications.add(QStringLiteral("unreadable image"));
        return {};
    }
    const QSize size = reader.size();
    // The product is taken in 64 bits because 65536 x 65536 overflows an int. Checking ahead of
    // read() keeps an oversized bitmap from being decoded; 8192 x 8192 is exactly the limit and
    // passes.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxSvgImagePixels) {
        simplifications.add(QStringLiteral("image beyond %1 pixels").arg(kMaxSvgImagePixels));
        return {};
    }
    SvgEmbeddedImage image;
    image.bitmap = reader.read();
    if (image.bitmap.isNull())
        simplifications.add(QStringLiteral("unreadable image"));
    else
        image.size = image.bitmap.size();
    return image;
}

} // namespace

QImage SvgEmbeddedImage::picture(QSize pixels) const
{
    // A bitmap comes back at its own size, whatever pixels says.
    if (!drawing)
        return bitmap;
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The axes scale independently: a 200 x 100 drawing asked for at 400 x 100 is stretched by 2
    // across and 1 down.
    painter.scale(pixels.width() / size.width(), pixels.height() / size.height());
    for (SLayer *layer : drawing->layers) {
        if (layer->visible)
            layer->paint(painter, PaintOptions());
    }
    painter.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}

SvgEmbeddedImage decodeDataUrl(QStringView href, int nesting, SvgSimplifications &simplifications)
{
    href = href.trimmed();
    if (!href.startsWith(u"data:", Qt::CaseInsensitive)) {
        simplifications.add(QStringLiteral("image that is not embedded"));
        return {};
    }
    // The first comma ends the header; later ones, as in percent-encoded path data, belong to the
    // payload.
    const qsizetype comma = href.indexOf(u',');
    if (comma < 0) {
        simplifications.add(QStringLiteral("unreadable image"));
        return {};
    }
    // For "data:image/png;base64,..." the comma is at 21, so the 16 characters from 5 on give
    // "image/png;base64".
    const QStringView header = href.mid(5, comma - 5);
    const QByteArray payload = href.mid(comma + 1).toLatin1();
    const QByteArray bytes = header.endsWith(u";base64", Qt::CaseInsensitive)
                                 ? QByteArray::fromBase64(payload.simplified().replace(' ', QByteArray()))
                                 : QByteArray::fromPercentEncoding(payload);
    const qsizetype semicolon = header.indexOf(u';');
    const QStringView mediaType = semicolon < 0 ? header : header.left(semicolon);
    return isSvgData(mediaType, bytes) ? readDrawing(bytes, nesting, simplifications)
                                       : readBitmap(bytes, simplifications);
}

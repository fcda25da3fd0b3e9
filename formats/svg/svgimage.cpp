#include "formats/svg/svgimage.h"

#include "formats/svg/svgsimplifications.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

QImage decodeDataUrl(QStringView href, SvgSimplifications &simplifications)
{
    href = href.trimmed();
    if (!href.startsWith(u"data:", Qt::CaseInsensitive)) {
        simplifications.add(QStringLiteral("image that is not embedded"));
        return {};
    }
    const qsizetype comma = href.indexOf(u',');
    if (comma < 0) {
        simplifications.add(QStringLiteral("unreadable image"));
        return {};
    }
    const QStringView header = href.mid(5, comma - 5);
    const QByteArray payload = href.mid(comma + 1).toLatin1();
    QByteArray bytes = header.endsWith(u";base64", Qt::CaseInsensitive)
                           ? QByteArray::fromBase64(payload.simplified().replace(' ', QByteArray()))
                           : QByteArray::fromPercentEncoding(payload);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxSvgImagePixels) {
        simplifications.add(QStringLiteral("image beyond %1 pixels").arg(kMaxSvgImagePixels));
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull())
        simplifications.add(QStringLiteral("unreadable image"));
    return image;
}

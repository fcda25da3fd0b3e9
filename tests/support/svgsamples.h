#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A plain SVG file of the given size attributes and content.
inline QByteArray svgOf(const QByteArray &size, const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size + ">" + content
        + "</svg>";
}

// A 4 x 2 PNG with a colour per pixel, as a data: URL.
inline QByteArray pngDataUrl()
{
    QImage image(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x) {
        image.setPixelColor(x, 0, QColor(60 * x, 200, 40));
        image.setPixelColor(x, 1, QColor(20, 60 * x, 220));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

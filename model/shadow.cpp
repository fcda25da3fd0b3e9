// The drop shadow: the shape's silhouette in black, blurred once into a
// cached image that every repaint and the writer reuse.
#include "model/shadow.h"

#include "model/shape.h"

#include <QPainter>

#include <cmath>

namespace {

// Accumulator weight in sixteenths for radii 1 to 17; 16 below, 1 above.
constexpr int kBlurWeights[17] = {14, 10, 8, 6, 5, 5, 4, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2};

int blurWeight(int radius)
{
    if (radius < 1)
        return 16;
    if (radius > 17)
        return 1;
    return kBlurWeights[radius - 1];
}

// One run over `count` alpha bytes `stride` bytes apart. The accumulator
// keeps four fraction bits.
void blurRun(uchar *alpha, int count, qsizetype stride, int weight)
{
    int acc = alpha[0] * 16;
    for (int i = 0; i < count; ++i) {
        uchar &value = alpha[i * stride];
        acc += weight * (value * 16 - acc) / 16;
        value = uchar(acc >> 4);
    }
}

// A shadow image stays within this many pixels: larger shapes get a shadow
// at a coarser scale, which a blur hides.
constexpr double kMaxShadowPixels = 16.0 * 1024 * 1024;

} // namespace

void blurAlpha(QImage &image, int radius)
{
    const int weight = blurWeight(radius);
    const int w = image.width(), h = image.height();
    if (weight == 16 || w == 0 || h == 0)
        return;
    const qsizetype line = image.bytesPerLine();
    // In a 32-bit pixel the alpha byte is the most significant one.
    const int alphaByte = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    uchar *bits = image.bits() + alphaByte;
    for (int x = 0; x < w; ++x)
        blurRun(bits + x * 4, h, line, weight);
    for (int y = 0; y < h; ++y)
        blurRun(bits + y * line, w, 4, weight);
    for (int x = 0; x < w; ++x)
        blurRun(bits + (h - 1) * line + x * 4, h, -line, weight);
    for (int y = 0; y < h; ++y)
        blurRun(bits + y * line + (w - 1) * 4, w, -4, weight);
}

void SShape::setShadowEnabled(bool enabled)
{
    style.shadowEnabled = enabled;
    renderShadow();
}

SShape::ShadowRaster SShape::shadowFor(const QPainterPath &shape) const
{
    ShadowRaster shadow;
    if (!style.shadowEnabled || shape.isEmpty())
        return shadow;
    const QPainterPath markers = markerPath(shape);
    const QRectF box = shape.boundingRect().united(markers.boundingRect());
    const double margin = 2 * double(style.shadowBlur) + 20;
    const double width = box.width() + 2 * margin, height = box.height() + 2 * margin;
    if (!(width * height > 0) || !std::isfinite(width * height))
        return shadow;
    const double scale = std::min(1.0, std::sqrt(kMaxShadowPixels / (width * height)));

    QImage image(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return shadow;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(margin - box.x(), margin - box.y());
        const int opacity = std::clamp(int(style.shadowOpacity), 0, 255);
        QPen shadowPen = pen();
        if (shadowPen.style() != Qt::NoPen)
            shadowPen.setBrush(QColor(0, 0, 0, opacity));
        const float fillFactor = type == ShapeImage ? 1 : fillOpacityFactor(style);
        painter.setPen(shadowPen);
        painter.setBrush(QColor(0, 0, 0, int(opacity * fillFactor)));
        painter.drawPath(shape);
        if (style.stroke.enabled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadowPen.brush());
            painter.drawPath(markers);
        }
    }
    blurAlpha(image, int(style.shadowBlur * scale));
    shadow.image = image;
    shadow.box = box;
    shadow.margin = float(margin);
    shadow.scale = float(scale);
    return shadow;
}

void SShape::renderShadow()
{
    const ShadowRaster shadow = shadowFor(outline());
    shadowImage = shadow.image;
    if (!shadow.image.isNull()) {
        shadowMargin = shadow.margin;
        shadowScale = shadow.scale;
    }
}

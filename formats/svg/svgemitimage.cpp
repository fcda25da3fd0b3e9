// How the emitter places an embedded bitmap: the part its viewport shows,
// faded and clipped on transparency where it must be, as an image shape.
#include "formats/svg/svgemit.h"

#include "formats/svg/svgimage.h"
#include "formats/svg/svgtransform.h"
#include "formats/svg/svgviewport.h"
#include "geometry/pathconvert.h"
#include "model/document.h"
#include "model/imagestore.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A bitmap faded by opacity and, unless clip is empty, with only what clip
// (in its pixels) lets through, on transparency. Where its pixels show
// larger than a canvas unit (unitsPerPixel above 1) it is first enlarged,
// within kMaxImageFillPixels, so the clip's edge stays as smooth as it
// shows.
QImage clippedImage(const QImage &image, const QPainterPath &clip, double unitsPerPixel, double opacity)
{
    const double most = std::sqrt(kMaxImageFillPixels / (double(image.width()) * image.height()));
    const double up = std::max(1.0, std::min(unitsPerPixel, most));
    QImage out(std::max(1, int(std::lround(image.width() * up))), std::max(1, int(std::lround(image.height() * up))),
               QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.scale(double(out.width()) / image.width(), double(out.height()) / image.height());
    if (!clip.isEmpty())
        painter.setClipPath(clip);
    painter.drawImage(0, 0, image);
    painter.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void SvgEmitter::emitImage(const SvgNode &node, const SvgEmitState &state)
{
    if (!state.style.visible)
        return;
    const QString href = node.attribute(QStringLiteral("href"));
    auto known = images.constFind(href);
    if (known == images.constEnd())
        known = images.insert(href, decodeDataUrl(href, imageNesting, simplifications));
    const SvgEmbeddedImage &embedded = *known;
    if (embedded.isNull())
        return;
    auto length = [&](const char *name, SvgAxis axis, double fallback) {
        return lengthOr(node.attribute(QLatin1String(name)), state.lengths, axis, fallback);
    };
    // A missing size is the image's own.
    const QRectF viewport(length("x", SvgAxis::X, 0), length("y", SvgAxis::Y, 0),
                          length("width", SvgAxis::X, embedded.size.width()),
                          length("height", SvgAxis::Y, embedded.size.height()));
    if (!(viewport.width() > 0) || !(viewport.height() > 0))
        return;
    QImage image = embedded.bitmap;
    if (embedded.drawing) {
        // A drawing is painted as crisp as image fills are, at the size
        // each axis shows at (stretched apart by "none"), within the same
        // bounds.
        const QTransform shownFit = viewBoxTransform(QRectF(QPointF(), embedded.size), node.attribute(QStringLiteral("preserveAspectRatio")),
                                                     viewport.width(), viewport.height());
        const double perUnit = averageScale(state.ctm) * kImageFillPixelsPerUnit;
        QSizeF wanted(embedded.size.width() * std::abs(shownFit.m11()) * perUnit,
                      embedded.size.height() * std::abs(shownFit.m22()) * perUnit);
        if (wanted.width() * wanted.height() > kMaxImageFillPixels)
            wanted *= std::sqrt(kMaxImageFillPixels / (wanted.width() * wanted.height()));
        if (!(wanted.width() > 0 && wanted.height() > 0))
            return; // shown at no size, or at one beyond numbers
        auto side = [](double length) { return int(std::clamp(std::ceil(length), 1.0, kMaxImageFillPixels)); };
        const QSize pixels(side(wanted.width()), side(wanted.height()));
        if (!spendImageFillPixels(pixels))
            return;
        image = embedded.picture(pixels);
    }
    const QTransform fit = viewBoxTransform(QRectF(image.rect()), node.attribute(QStringLiteral("preserveAspectRatio")),
                                            viewport.width(), viewport.height());
    // With "slice" the bitmap overflows the viewport: keep the pixels that
    // show.
    const QRectF shown = fit.inverted().mapRect(QRectF(QPointF(), viewport.size())).intersected(QRectF(image.rect()));
    const QRect kept = shown.toAlignedRect().intersected(image.rect());
    if (kept.isEmpty())
        return;
    if (kept != image.rect())
        image = image.copy(kept);
    QTransform frame = QTransform::fromTranslate(kept.x(), kept.y()) * fit
                       * QTransform::fromTranslate(viewport.x(), viewport.y()) * state.ctm;
    const double opacity = state.opacity;
    if (state.clip) {
        if (!frame.isInvertible())
            return;
        const QPainterPath clip = frame.inverted().map(toPainterPath(*state.clip));
        const QRect crop = clip.boundingRect().toAlignedRect().intersected(image.rect());
        if (crop.isEmpty())
            return;
        image = clippedImage(image.copy(crop), QTransform::fromTranslate(-crop.x(), -crop.y()).map(clip),
                             averageScale(frame), opacity);
        frame = QTransform::fromScale(double(crop.width()) / image.width(), double(crop.height()) / image.height())
                * QTransform::fromTranslate(crop.x(), crop.y()) * frame;
    } else if (opacity < 1) {
        image = clippedImage(image, QPainterPath(), 1, opacity);
    }
    if (!withinCanvasRange(frame.mapRect(QRectF(image.rect())))) {
        simplifications.add(QStringLiteral("coordinates out of range"));
        return;
    }
    SShape *shape = newShape();
    shape->setImage(ImageStore::instance().add(image));
    SMatrix &m = shape->matrix;
    m.m[0][0] = float(frame.m11());
    m.m[0][1] = float(frame.m12());
    m.m[1][0] = float(frame.m21());
    m.m[1][1] = float(frame.m22());
    setTranslation(m, toPoint(frame.map(QPointF(image.width() / 2.0, image.height() / 2.0))));
    // A bitmap has no outline of its own in the file.
    shape->style.fill.enabled = false;
    shape->style.stroke.enabled = false;
}

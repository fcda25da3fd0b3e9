/*
 * Works out the geometry of an SVG pattern and paints it over an image. patternTile resolves the
 * href chain into a tile rectangle and two transforms, and paintPattern chains these with the
 * image's own to render one tile off screen and use it as a repeating texture brush. Transforms
 * multiply in Qt's order, the left one applying first, so a product reads from content towards
 * pixels.
 */
#include "formats/svg/svgpattern.h"

#include "formats/svg/svgpaintserver.h"
#include "formats/svg/svgtransform.h"
#include "formats/svg/svgviewport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A tile's side in pixels at most; a tile shown larger is drawn at this
// size and scaled.
constexpr int kMaxTileSide = 2048;

} // namespace

std::optional<SvgPatternTile> patternTile(const SvgNode &pattern, const QRectF &objectBox,
                                          const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids)
{
    const SvgServerChain chain = serverChain(pattern, ids);
    SvgPatternTile out;
    out.server = &pattern;
    // The children come from one element of the chain, while attributes may each come from a
    // different one.
    out.content = chain.contentOwner(QString());
    if (!out.content)
        return std::nullopt;
    const bool boxUnits = chain.attribute(QStringLiteral("patternUnits")) != u"userSpaceOnUse";
    if (boxUnits && (objectBox.width() <= 0 || objectBox.height() <= 0))
        return std::nullopt;
    // A missing attribute counts as 0, so a pattern without width or height fails the tile check
    // below.
    auto value = [&](const char *name, SvgAxis axis) {
        const QString text = chain.attribute(QLatin1String(name));
        // A width of 0.25 on a box 200 wide gives 50.
        if (boxUnits)
            return parseNumber(text, true).value_or(0) * (axis == SvgAxis::X ? objectBox.width() : objectBox.height());
        return lengthOr(text, context, axis, 0);
    };
    out.tile = QRectF(value("x", SvgAxis::X), value("y", SvgAxis::Y), value("width", SvgAxis::X), value("height", SvgAxis::Y));
    if (boxUnits)
        out.tile.translate(objectBox.topLeft());
    if (!(out.tile.width() > 0) || !(out.tile.height() > 0))
        return std::nullopt;

    // The content starts at the tile's corner: through the view box when
    // there is one, else in user units or in fractions of the object box.
    const QString viewBoxText = chain.attribute(QStringLiteral("viewBox"));
    QTransform content;
    if (!viewBoxText.isEmpty()) {
        const std::optional<QRectF> viewBox = parseViewBox(viewBoxText);
        if (!viewBox)
            return std::nullopt;
        content = viewBoxTransform(*viewBox, chain.attribute(QStringLiteral("preserveAspectRatio")), out.tile.width(),
                                   out.tile.height());
    } else if (chain.attribute(QStringLiteral("patternContentUnits")) == u"objectBoundingBox") {
        // Needed again because patternUnits may be userSpaceOnUse, which skips the earlier check.
        if (objectBox.width() <= 0 || objectBox.height() <= 0)
            return std::nullopt;
        content = QTransform::fromScale(objectBox.width(), objectBox.height());
    }
    out.contentToPattern = content * QTransform::fromTranslate(out.tile.x(), out.tile.y());
    out.patternToUser = parseSvgTransform(chain.attribute(QStringLiteral("patternTransform")));
    return out;
}

void paintPattern(QImage &image, const QTransform &userToImage, const SvgPatternTile &tile, double opacity,
                  const std::function<void(QPainter &painter, const QTransform &contentToPixels)> &drawContent)
{
    const QTransform patternToImage = tile.patternToUser * userToImage;
    // The brush transform below relies on this map, and a flattened one has no area to paint.
    if (!patternToImage.isInvertible())
        return;
    // Pixels per pattern unit along each of the tile's sides, as shown.
    const double alongX = std::hypot(patternToImage.m11(), patternToImage.m12());
    const double alongY = std::hypot(patternToImage.m21(), patternToImage.m22());
    // Rounds up to whole pixels: 10.2 units at 2 pixels each give 21. The minimum of 1 keeps a
    // tiny tile from becoming a null image.
    const int width = int(std::clamp(std::ceil(tile.tile.width() * alongX), 1.0, double(kMaxTileSide)));
    const int height = int(std::clamp(std::ceil(tile.tile.height() * alongY), 1.0, double(kMaxTileSide)));
    // Scales by the rounded size, not by alongX and alongY, so that the tile fills its image
    // exactly and repeats without gaps.
    const QTransform patternToTile = QTransform::fromTranslate(-tile.tile.x(), -tile.tile.y())
                                     * QTransform::fromScale(width / tile.tile.width(), height / tile.tile.height());

    QImage tileImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    tileImage.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the brush takes the image.
        QPainter painter(&tileImage);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        drawContent(painter, tile.contentToPattern * patternToTile);
    }
    QBrush brush(tileImage);
    // Undoes the tile's pixel scale and offset, then maps pattern space to the image, so rotation
    // and skew apply to the repeated tiles rather than inside one.
    brush.setTransform(patternToTile.inverted() * patternToImage);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Opacity applies to the finished tile, so overlapping shapes in the content do not show
    // through each other.
    painter.setOpacity(opacity);
    painter.fillRect(image.rect(), brush);
}

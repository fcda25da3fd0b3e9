#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <optional>

class QPainter;

// A pattern paint server after its href chain: the tile in pattern space,
// where its content lies in that space (tile origin, content units,
// viewBox) and how pattern space lies in the painted element's user space.
struct SvgPatternTile {
    QRectF tile;
    QTransform contentToPattern;
    QTransform patternToUser;
    const SvgNode *server = nullptr;  // the pattern referred to
    const SvgNode *content = nullptr; // the element whose children are drawn
};

// The tile of a pattern painting an element whose box in user space is
// objectBox; nothing when it paints nothing (no content, an empty tile or
// viewBox, object-box units on an empty box).
std::optional<SvgPatternTile> patternTile(const SvgNode &pattern, const QRectF &objectBox,
                                          const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids);

// Paints the pattern over the whole of image, whose pixels lie in user space
// by userToImage, at opacity. The tile is rendered once at the resolution
// it shows at (drawContent paints the content's children through the
// transform given, from content space to the tile's pixels) and repeated.
// A tile is at most maxTileSide pixels a side; a finer one is drawn coarser.
void paintPattern(QImage &image, const QTransform &userToImage, const SvgPatternTile &tile, double opacity,
                  const std::function<void(QPainter &painter, const QTransform &contentToPixels)> &drawContent);

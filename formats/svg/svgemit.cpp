#include "formats/svg/svgemit.h"

#include "formats/svg/svgclip.h"
#include "formats/svg/svgcss.h"
#include "formats/svg/svgimage.h"
#include "formats/svg/svgmarker.h"
#include "formats/svg/svgmask.h"
#include "formats/svg/svgpaintserver.h"
#include "formats/svg/svgpattern.h"
#include "formats/svg/svgshapes.h"
#include "formats/svg/svgtext.h"
#include "formats/svg/svgtransform.h"
#include "formats/svg/svgviewport.h"
#include "formats/svgimport.h"
#include "geometry/pathconvert.h"
#include "model/document.h"
#include "model/imagestore.h"
#include "model/paintlist.h"
#include "pathops/boolean.h"
#include "pathops/outlinestroke.h"

#include <QPainter>

#include <cmath>
#include <QPen>

namespace {

// Patterns drawn within patterns deeper than this are left unpainted.
constexpr int kMaxPatternDepth = 4;
// Fills held as images (patterns, stretched gradients) are rendered at this
// many pixels per canvas unit (crisp when zoomed in twice), an image at
// most kMaxImageFillPixels, and all of a document's at most
// kMaxImageFillPixelsInAll.
constexpr double kImageFillPixelsPerUnit = 2;
constexpr double kMaxImageFillPixels = 4e6;
constexpr qint64 kMaxImageFillPixelsInAll = 64'000'000;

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

// Whether a radial gradient's circles stay circles on the canvas: whether
// its own space lies there by rotation, reflection and uniform scale, as the
// model's radial gradients do. box is the painted outline's box in user
// space, which the gradient may be in units of.
bool staysCircular(const QBrush &brush, const QRectF &box, const QTransform &userToCanvas)
{
    const QTransform ofBox(box.width(), 0, 0, box.height(), box.x(), box.y());
    QTransform m = brush.transform();
    if (brush.gradient()->coordinateMode() == QGradient::ObjectMode)
        m = m * ofBox;
    else if (brush.gradient()->coordinateMode() == QGradient::ObjectBoundingMode)
        m = ofBox * m;
    m *= userToCanvas;
    // One part in a hundred does not show.
    constexpr double kTolerance = 1e-2;
    const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
    const double norm = std::hypot(a, b) + std::hypot(c, d);
    return std::fabs(a - d) + std::fabs(b + c) <= kTolerance * norm || std::fabs(a + d) + std::fabs(b - c) <= kTolerance * norm;
}

// Whether a placed outline or image stays within what the model's float
// coordinates hold with room for its own arithmetic.
bool withinRange(const QRectF &box)
{
    constexpr double kMaxCanvasCoordinate = 1e12;
    return std::isfinite(box.left()) && std::isfinite(box.right()) && std::isfinite(box.top()) && std::isfinite(box.bottom())
        && std::fabs(box.left()) < kMaxCanvasCoordinate && std::fabs(box.right()) < kMaxCanvasCoordinate
        && std::fabs(box.top()) < kMaxCanvasCoordinate && std::fabs(box.bottom()) < kMaxCanvasCoordinate;
}

// Elements that draw nothing where they stand: definitions, resources and
// descriptions. They are read only through references.
bool isNeverRendered(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("defs"),     QStringLiteral("linearGradient"), QStringLiteral("radialGradient"),
        QStringLiteral("pattern"),  QStringLiteral("clipPath"),       QStringLiteral("mask"),
        QStringLiteral("marker"),   QStringLiteral("symbol"),         QStringLiteral("style"),
        QStringLiteral("title"),    QStringLiteral("desc"),           QStringLiteral("metadata"),
        QStringLiteral("filter"),   QStringLiteral("script"),         QStringLiteral("font"),
        QStringLiteral("font-face"), QStringLiteral("cursor"),        QStringLiteral("view"),
        QStringLiteral("animate"),  QStringLiteral("set"),            QStringLiteral("animateTransform"),
        QStringLiteral("animateColor"), QStringLiteral("animateMotion"), QStringLiteral("color-profile"),
        QStringLiteral("stop"),     QStringLiteral("altGlyphDef"),    QStringLiteral("glyph"),
        QStringLiteral("missing-glyph"), QStringLiteral("font-face-src"), QStringLiteral("#text"),
    };
    return names.contains(name);
}

} // namespace

SvgEmitter::SvgEmitter(SDocument &document, const QHash<QString, SvgNode *> &ids)
    : document(document), ids(ids), textBudget(kMaxSvgTextLength), imageFillPixelBudget(kMaxImageFillPixelsInAll)
{
}

bool SvgEmitter::spend()
{
    if (drawn >= kMaxSvgDrawnElements) {
        simplifications.add(QStringLiteral("elements beyond %1").arg(kMaxSvgDrawnElements));
        return false;
    }
    ++drawn;
    return true;
}

void SvgEmitter::emitChildren(const SvgNode &node, const SvgEmitState &state)
{
    for (const auto &child : node.children)
        emitNode(*child, state);
}

void SvgEmitter::emitNode(const SvgNode &node, const SvgEmitState &parent)
{
    if (node.foreign || isNeverRendered(node.name) || !isDisplayed(node) || !spend())
        return;
    SvgEmitState state = parent;
    state.style = cascadeStyle(parent.style, node, parent.lengths);
    state.lengths.fontSize = state.style.fontSize;
    state.opacity *= elementOpacity(node);
    if (node.has(QStringLiteral("transform")))
        state.ctm = parseSvgTransform(node.attribute(QStringLiteral("transform"))) * state.ctm;
    if (!svgProperty(node, QStringLiteral("filter")).isEmpty() && svgProperty(node, QStringLiteral("filter")) != u"none")
        simplifications.add(QStringLiteral("filter"));
    if (!applyClipPath(node, state))
        return;
    for (const SvgEmitState &masked : maskedStates(node, state))
        emitElement(node, parent, masked);
}

void SvgEmitter::emitElement(const SvgNode &node, const SvgEmitState &parent, SvgEmitState state)
{
    const QString &name = node.name;
    if (name == u"g" || name == u"a") {
        emitChildren(node, state);
    } else if (name == u"switch") {
        if (const SvgNode *chosen = switchChoice(node))
            emitNode(*chosen, state);
    } else if (name == u"svg") {
        // A nested viewport at x, y; the transform attribute has no effect.
        state.ctm = parent.ctm;
        const double x = lengthOr(node.attribute(QStringLiteral("x")), parent.lengths, SvgAxis::X, 0);
        const double y = lengthOr(node.attribute(QStringLiteral("y")), parent.lengths, SvgAxis::Y, 0);
        state.ctm = QTransform::fromTranslate(x, y) * state.ctm;
        const double w = lengthOr(node.attribute(QStringLiteral("width")), parent.lengths, SvgAxis::X, parent.lengths.viewportWidth);
        const double h = lengthOr(node.attribute(QStringLiteral("height")), parent.lengths, SvgAxis::Y, parent.lengths.viewportHeight);
        emitViewport(node, node, state, w, h);
    } else if (name == u"use") {
        emitUse(node, state);
    } else if (isBasicShape(node)) {
        emitShape(node, state);
    } else if (name == u"image") {
        emitImage(node, state);
    } else if (name == u"text") {
        emitText(node, state);
    } else {
        simplifications.add(QStringLiteral("<%1> element").arg(name));
    }
}

void SvgEmitter::emitViewport(const SvgNode &node, const SvgNode &content, SvgEmitState state, double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return;
    const std::optional<QRectF> viewBox = parseViewBox(node.attribute(QStringLiteral("viewBox")));
    if (viewBox) {
        state.ctm = viewBoxTransform(*viewBox, node.attribute(QStringLiteral("preserveAspectRatio")), width, height) * state.ctm;
        state.lengths.viewportWidth = viewBox->width();
        state.lengths.viewportHeight = viewBox->height();
    } else {
        state.lengths.viewportWidth = width;
        state.lengths.viewportHeight = height;
    }
    emitChildren(content, state);
}

void SvgEmitter::emitUse(const SvgNode &node, SvgEmitState state)
{
    const SvgNode *target = referencedNode(node.attribute(QStringLiteral("href")), ids);
    if (!target) {
        if (node.has(QStringLiteral("href")))
            simplifications.add(QStringLiteral("reference to another file"));
        return;
    }
    if (std::find(useStack.begin(), useStack.end(), target) != useStack.end() || int(useStack.size()) >= kMaxSvgUseDepth) {
        simplifications.add(QStringLiteral("circular or too deep use"));
        return;
    }
    const double x = lengthOr(node.attribute(QStringLiteral("x")), state.lengths, SvgAxis::X, 0);
    const double y = lengthOr(node.attribute(QStringLiteral("y")), state.lengths, SvgAxis::Y, 0);
    state.ctm = QTransform::fromTranslate(x, y) * state.ctm;
    useStack.push_back(target);
    if (target->name == u"symbol" || target->name == u"svg") {
        if (isDisplayed(*target)) {
            SvgEmitState inner = state;
            inner.style = cascadeStyle(state.style, *target, state.lengths);
            inner.opacity *= elementOpacity(*target);
            auto size = [&](const char *name, SvgAxis axis, double base) {
                const QString own = node.attribute(QLatin1String(name));
                const QString theirs = target->attribute(QLatin1String(name));
                return lengthOr(own.isEmpty() ? theirs : own, state.lengths, axis, base);
            };
            const double w = size("width", SvgAxis::X, state.lengths.viewportWidth);
            const double h = size("height", SvgAxis::Y, state.lengths.viewportHeight);
            if (target->name == u"svg")
                inner.ctm = QTransform::fromTranslate(lengthOr(target->attribute(QStringLiteral("x")), state.lengths, SvgAxis::X, 0),
                                                      lengthOr(target->attribute(QStringLiteral("y")), state.lengths, SvgAxis::Y, 0))
                            * inner.ctm;
            emitViewport(*target, *target, inner, w, h);
        }
    } else {
        emitNode(*target, state);
    }
    useStack.pop_back();
}

void SvgEmitter::emitShape(const SvgNode &node, const SvgEmitState &state)
{
    if (!state.style.visible)
        return;
    const QPainterPath outline = shapeOutline(node, state.lengths);
    emitOutline(outline, state);
    if (node.name == u"path" || node.name == u"line" || node.name == u"polyline" || node.name == u"polygon")
        emitMarkers(outline, state);
}

void SvgEmitter::emitMarkers(const QPainterPath &outline, const SvgEmitState &state)
{
    auto markerOf = [&](const QString &reference) {
        const SvgNode *marker = referencedNode(reference, ids);
        return marker && marker->name == u"marker" ? marker : nullptr;
    };
    const SvgNode *start = markerOf(state.style.markerStart), *mid = markerOf(state.style.markerMid),
                  *end = markerOf(state.style.markerEnd);
    if (!start && !mid && !end)
        return;
    for (const SvgMarkerVertex &vertex : markerVertices(outline)) {
        const SvgNode *marker = vertex.position == SvgMarkerVertex::Start ? start
                                : vertex.position == SvgMarkerVertex::End ? end
                                                                          : mid;
        if (!marker || !spend())
            continue;
        if (std::find(useStack.begin(), useStack.end(), marker) != useStack.end()) {
            simplifications.add(QStringLiteral("circular marker"));
            continue;
        }
        const std::optional<SvgMarkerPlacement> placement =
            markerPlacement(*marker, vertex, state.style.strokeWidth, state.lengths);
        if (!placement)
            continue;
        // The content inherits where the marker is defined and is clipped to
        // its viewport (unless it overflows visibly or stays within).
        SvgEmitState content = state;
        content.ctm = placement->contentToUser * state.ctm;
        content.style = styleFromRoot(*marker, state.lengths);
        const QString overflow = svgProperty(*marker, QStringLiteral("overflow")).trimmed();
        const QPolygonF viewport = state.ctm.map(placement->viewport);
        const QRectF drawn = content.ctm.mapRect(userBox(*marker, state.lengths));
        const bool within = viewport.containsPoint(drawn.topLeft(), Qt::OddEvenFill)
                            && viewport.containsPoint(drawn.bottomRight(), Qt::OddEvenFill)
                            && viewport.containsPoint(drawn.topRight(), Qt::OddEvenFill)
                            && viewport.containsPoint(drawn.bottomLeft(), Qt::OddEvenFill);
        if (overflow != u"visible" && overflow != u"auto" && !within) {
            QPainterPath box;
            box.addPolygon(viewport);
            NodeList area = fromPainterPath(box);
            if (state.clip)
                area = booleanPaths(area, *state.clip, BooleanIntersect).nodes;
            if (area.isEmpty())
                continue;
            content.clip = std::make_shared<const NodeList>(std::move(area));
        }
        useStack.push_back(marker);
        emitChildren(*marker, content);
        useStack.pop_back();
    }
}

bool SvgEmitter::applyClipPath(const SvgNode &node, SvgEmitState &state)
{
    const QString reference = svgProperty(node, QStringLiteral("clip-path")).trimmed();
    if (reference.isEmpty() || reference == u"none")
        return true;
    const SvgNode *clipPath = referencedNode(reference, ids);
    if (!clipPath || clipPath->name != u"clipPath")
        return true; // a reference to nothing does not clip
    NodeList region = clipRegion(*clipPath, state.ctm, userBox(node, state.lengths), state.lengths, ids, simplifications);
    if (state.clip && !region.isEmpty())
        region = booleanPaths(region, *state.clip, BooleanIntersect).nodes;
    if (region.isEmpty())
        return false;
    state.clip = std::make_shared<const NodeList>(std::move(region));
    return true;
}

std::vector<SvgEmitState> SvgEmitter::maskedStates(const SvgNode &node, const SvgEmitState &state)
{
    const SvgNode *mask = referencedNode(svgProperty(node, QStringLiteral("mask")), ids);
    if (!mask || mask->name != u"mask")
        return {state}; // a reference to nothing does not mask
    std::vector<SvgEmitState> out;
    for (const SvgMaskPart &part : maskParts(*mask, state.ctm, userBox(node, state.lengths), state.lengths, ids, simplifications)) {
        NodeList area = part.area;
        if (state.clip)
            area = booleanPaths(area, *state.clip, BooleanIntersect).nodes;
        if (area.isEmpty())
            continue;
        SvgEmitState masked = state;
        masked.clip = std::make_shared<const NodeList>(std::move(area));
        masked.opacity *= part.alpha;
        out.push_back(std::move(masked));
    }
    return out;
}

SShape *SvgEmitter::addPainted(const QPainterPath &canvasOutline, const QTransform &ctm, const QBrush &fill,
                               const QPen &pen, const QRectF &box, const SvgStyle &style)
{
    SShape *shape = document.currentLayer->addPath(canvasOutline);
    const QTransform A = ctm * toQt(inverse(shape->matrix));
    shape->style.fill = paintFromBrush(fill, A, box);
    strokeFromPen(pen, A, box, shape->style);
    shape->style.miterLimit = float(style.miterLimit);
    if (shape->style.stroke.enabled && !style.dash.empty()) {
        // The model keeps dashes in stroke widths; an odd list repeats.
        for (double d : style.dash)
            shape->style.dash.append(float(d / style.strokeWidth));
    }
    return shape;
}

std::optional<SvgPatternTile> SvgEmitter::patternOf(const QString &paint, const QRectF &box, const SvgEmitState &state) const
{
    if (!QStringView(paint).trimmed().startsWith(u"url("))
        return std::nullopt;
    const SvgNode *server = referencedNode(paint, ids);
    if (!server || server->name != u"pattern")
        return std::nullopt;
    return patternTile(*server, box, state.lengths, ids);
}

void SvgEmitter::fillWithPattern(SShape &shape, const SvgPatternTile &tile, const SvgEmitState &state, double opacity)
{
    shape.style.fill.enabled = false;
    if (std::find(patternStack.begin(), patternStack.end(), tile.server) != patternStack.end()
        || int(patternStack.size()) >= kMaxPatternDepth) {
        simplifications.add(QStringLiteral("circular or too deep pattern"));
        return;
    }
    const SvgStyle tileStyle = styleFromRoot(*tile.content, state.lengths);
    fillWithImage(shape, state, [&](QImage &image, const QTransform &userToImage) {
        paintPattern(image, userToImage, tile, opacity, [&](QPainter &painter, const QTransform &contentToPixels) {
            // The tile's content is read like a drawing of its own into a
            // scratch document, sharing this file's budgets.
            SDocument scratch;
            SvgEmitter inner(scratch, ids);
            inner.patternStack = patternStack;
            inner.patternStack.push_back(tile.server);
            inner.drawn = drawn;
            inner.textBudget = textBudget;
            inner.imageFillPixelBudget = imageFillPixelBudget;
            SvgEmitState content;
            content.ctm = contentToPixels;
            content.style = tileStyle;
            content.lengths = state.lengths;
            inner.emitChildren(*tile.content, content);
            drawn = inner.drawn;
            textBudget = inner.textBudget;
            imageFillPixelBudget = inner.imageFillPixelBudget;
            simplifications.add(inner.simplifications);
            for (SShape *drawnShape : scratch.currentLayer->shapes) {
                prepareToPaint(*drawnShape);
                drawnShape->paint(painter);
            }
        });
    });
}

void SvgEmitter::fillWithImage(SShape &shape, const SvgEmitState &state,
                               const std::function<void(QImage &image, const QTransform &userToImage)> &paint)
{
    shape.style.fill.enabled = false;
    // The image covers the shape's frame at kImageFillPixelsPerUnit, or
    // coarser within the budget; its pixels lie on the frame as the model
    // places a pattern: one scale for both axes from the frame's corner.
    const QRectF frame = shape.bounds;
    const QTransform frameToCanvas = toQt(shape.matrix);
    const double unitsPerLocal = averageScale(frameToCanvas);
    const double area = frame.width() * frame.height() * unitsPerLocal * unitsPerLocal;
    double perUnit = kImageFillPixelsPerUnit;
    if (area * perUnit * perUnit > kMaxImageFillPixels)
        perUnit = std::sqrt(kMaxImageFillPixels / area);
    const int width = std::max(1, int(std::ceil(frame.width() * unitsPerLocal * perUnit)));
    const int height = std::max(1, int(std::ceil(frame.height() * unitsPerLocal * perUnit)));
    if (!(area > 0) || qint64(width) * height > imageFillPixelBudget) {
        simplifications.add(QStringLiteral("fills painted as images beyond %1 pixels").arg(kMaxImageFillPixelsInAll));
        return;
    }
    imageFillPixelBudget -= qint64(width) * height;
    const double s = std::max(frame.width() / width, frame.height() / height);
    const QTransform pixelsToCanvas = QTransform::fromScale(s, s) * QTransform::fromTranslate(frame.x(), frame.y()) * frameToCanvas;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    paint(image, state.ctm * pixelsToCanvas.inverted());
    shape.style.fill = SPaint();
    shape.style.fill.kind = PaintPattern;
    shape.style.fill.patternImageId = ImageStore::instance().add(image.convertToFormat(QImage::Format_ARGB32));
}

void SvgEmitter::fillWithGradientImage(SShape &shape, const QBrush &gradient, const QRectF &box, const SvgEmitState &state)
{
    simplifications.add(QStringLiteral("unevenly stretched radial gradient as an image"));
    // In user space whatever its units, so filling any area paints it.
    QBrush inUserSpace(*gradient.gradient());
    QGradient *g = const_cast<QGradient *>(inUserSpace.gradient());
    g->setCoordinateMode(QGradient::LogicalMode);
    g->setInterpolationMode(QGradient::ComponentInterpolation); // as SVG viewers mix stops
    QTransform placed = gradient.transform();
    if (gradient.gradient()->coordinateMode() == QGradient::ObjectMode)
        placed *= QTransform(box.width(), 0, 0, box.height(), box.x(), box.y());
    inUserSpace.setTransform(placed);
    fillWithImage(shape, state, [&](QImage &image, const QTransform &userToImage) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(userToImage);
        painter.fillRect(userToImage.inverted().mapRect(QRectF(image.rect())), inUserSpace);
    });
}

void SvgEmitter::emitOutline(const QPainterPath &outline, const SvgEmitState &state)
{
    if (outline.isEmpty())
        return;
    const SvgStyle &style = state.style;
    const QRectF box = outline.boundingRect();
    // A paint the model holds as a brush, or one it holds only as an image
    // fill: a pattern, or a radial gradient stretched unevenly.
    struct Paint {
        QBrush brush;
        std::optional<SvgPatternTile> pattern;
        bool stretched = false;
        double opacity = 1;
        bool painted() const { return pattern || brush.style() != Qt::NoBrush; }
        bool asImage() const { return pattern || stretched; }
    };
    auto paintOf = [&](const QString &text, double opacity) {
        Paint p;
        p.opacity = opacity;
        p.pattern = patternOf(text, box, state);
        if (!p.pattern) {
            p.brush = paintBrush(text, opacity, style.color, box, ids, state.lengths, simplifications);
            p.stretched = p.brush.style() == Qt::RadialGradientPattern && !staysCircular(p.brush, box, state.ctm);
        }
        return p;
    };
    auto addPaintedWith = [&](const QPainterPath &area, const Paint &fill, const QPen &pen) {
        SShape *shape = addPainted(area, state.ctm, fill.asImage() ? QBrush() : fill.brush, pen, box, style);
        if (fill.pattern)
            fillWithPattern(*shape, *fill.pattern, state, fill.opacity);
        else if (fill.stretched)
            fillWithGradientImage(*shape, fill.brush, box, state);
    };
    const Paint fill = paintOf(style.fill, state.opacity * style.fillOpacity);
    const Paint stroke = paintOf(style.stroke, state.opacity * style.strokeOpacity);
    const bool stroked = stroke.painted() && style.strokeWidth > 0;
    const QPainterPath canvasOutline = state.ctm.map(outline);
    if (!withinRange(canvasOutline.boundingRect())) {
        simplifications.add(QStringLiteral("coordinates out of range"));
        return;
    }
    if (!state.clip && !stroke.asImage()) {
        addPaintedWith(canvasOutline, fill,
                       stroked ? QPen(stroke.brush, style.strokeWidth, Qt::SolidLine, style.cap, style.join) : QPen(Qt::NoPen));
        return;
    }
    // Clipped or painted as an image, the fill and the stroke become
    // separate areas (cut by the clip): the stroke is outlined first.
    auto addArea = [&](const NodeList &area, const Paint &paint) {
        const NodeList kept = state.clip && !area.isEmpty() ? booleanPaths(area, *state.clip, BooleanIntersect).nodes : area;
        if (!kept.isEmpty())
            addPaintedWith(toPainterPath(kept), paint, QPen(Qt::NoPen));
    };
    if (fill.painted())
        addArea(fromPainterPath(canvasOutline), fill);
    if (stroked) {
        if (!style.dash.empty())
            simplifications.add(QStringLiteral("dashes on an outlined stroke"));
        const double scale = averageScale(state.ctm);
        addArea(strokeOutline(canvasOutline, float(style.strokeWidth * scale), strokeCapOf(style.cap), strokeJoinOf(style.join),
                              float(style.miterLimit))
                    .nodes,
                stroke);
    }
}

void SvgEmitter::emitImage(const SvgNode &node, const SvgEmitState &state)
{
    if (!state.style.visible)
        return;
    QImage image = decodeDataUrl(node.attribute(QStringLiteral("href")), simplifications);
    if (image.isNull())
        return;
    auto length = [&](const char *name, SvgAxis axis, double fallback) {
        return lengthOr(node.attribute(QLatin1String(name)), state.lengths, axis, fallback);
    };
    // A missing size is the bitmap's own.
    const QRectF viewport(length("x", SvgAxis::X, 0), length("y", SvgAxis::Y, 0), length("width", SvgAxis::X, image.width()),
                          length("height", SvgAxis::Y, image.height()));
    if (!(viewport.width() > 0) || !(viewport.height() > 0))
        return;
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
    if (!withinRange(frame.mapRect(QRectF(image.rect())))) {
        simplifications.add(QStringLiteral("coordinates out of range"));
        return;
    }
    SShape *shape = document.currentLayer->addImage(ImageStore::instance().add(image));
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

void SvgEmitter::emitText(const SvgNode &node, const SvgEmitState &state)
{
    if (textBudget <= 0) {
        simplifications.add(QStringLiteral("text beyond %1 characters").arg(kMaxSvgTextLength));
        return;
    }
    for (const SvgTextRun &run : layoutText(node, state, ids, textBudget)) {
        if (run.state.style.visible)
            emitOutline(run.outline, run.state);
    }
}

// How the emitter paints an outline: the fill and the stroke as the model
// holds them (brushes and pens), or as image fills for what it holds no
// other way (patterns, radial gradients stretched unevenly), cut by clips.
#include "formats/svg/svgemit.h"

#include "formats/svg/svgpaintserver.h"
#include "formats/svg/svgpattern.h"
#include "formats/svg/svgtransform.h"
#include "formats/svgimport.h"
#include "geometry/pathconvert.h"
#include "model/document.h"
#include "model/imagestore.h"
#include "model/paintlist.h"
#include "pathops/boolean.h"
#include "pathops/outlinestroke.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Patterns drawn within patterns deeper than this are left unpainted.
constexpr int kMaxPatternDepth = 4;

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

} // namespace

SShape *SvgEmitter::addPainted(const QPainterPath &canvasOutline, const QTransform &ctm, const QBrush &fill,
                               const QPen &pen, const QRectF &box, const SvgStyle &style)
{
    SShape *shape = newShape();
    shape->setPathFromDocument(canvasOutline);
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

bool SvgEmitter::spendImageFillPixels(QSize pixels)
{
    const qint64 count = qint64(pixels.width()) * pixels.height();
    if (pixels.isEmpty() || count > imageFillPixelBudget) {
        simplifications.add(QStringLiteral("fills painted as images beyond %1 pixels").arg(kMaxImageFillPixelsInAll));
        return false;
    }
    imageFillPixelBudget -= count;
    return true;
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
    if (!spendImageFillPixels(area > 0 ? QSize(width, height) : QSize()))
        return;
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
    if (!withinCanvasRange(canvasOutline.boundingRect())) {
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

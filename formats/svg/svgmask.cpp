#include "formats/svg/svgmask.h"

#include "formats/svg/svgclip.h"
#include "formats/svg/svgcss.h"
#include "formats/svg/svgpaintserver.h"
#include "formats/svg/svgshapes.h"
#include "formats/svg/svgsimplifications.h"
#include "formats/svg/svgstyle.h"
#include "formats/svg/svgtransform.h"
#include "formats/svg/svgviewport.h"
#include "geometry/pathconvert.h"
#include "pathops/boolean.h"
#include "pathops/outlinestroke.h"

#include <QGradient>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Mask content deeper than this, or beyond this many painted pieces, is
// taken as the mask's rectangle.
constexpr int kMaxMaskDepth = 16;
constexpr int kMaxMaskPieces = 256;
// Masks within mask content deeper than this (cycles), or beyond this many
// in all under one mask (a few masked elements in each of a few nested
// masks would multiply into millions), hide what they mask.
constexpr int kMaxNestedMasks = 8;
constexpr int kMaxNestedMaskUses = 64;
// A mask's parts with different alphas at most; each paints a copy of what
// it masks.
constexpr int kMaxMaskParts = 8;
// Factors closer than this (one step of an 8-bit alpha) count as alike.
constexpr double kSameFactor = 1.0 / 255;

// How much of what it masks a colour lets through: its luminance (the
// coefficients SVG gives for sRGB) times its alpha.
double maskFactor(const QColor &c)
{
    return (0.2125 * c.redF() + 0.7154 * c.greenF() + 0.0721 * c.blueF()) * c.alphaF();
}

// A painted piece of the mask's content on the canvas: its factor, nothing
// for one that varies over it, and whether it hides what lies below it (it
// is opaque).
struct Piece {
    NodeList area;
    std::optional<double> factor;
    bool covers = false;
};

// A piece of the area painted with brush.
Piece pieceOf(NodeList area, const QBrush &brush)
{
    Piece piece{std::move(area), std::nullopt, false};
    QGradientStops stops;
    if (brush.style() == Qt::SolidPattern)
        stops = {{0, brush.color()}};
    else if (brush.gradient())
        stops = brush.gradient()->stops();
    if (stops.isEmpty())
        return piece;
    piece.factor = maskFactor(stops.first().second);
    piece.covers = true;
    for (const QGradientStop &stop : stops) {
        if (std::fabs(maskFactor(stop.second) - *piece.factor) > kSameFactor)
            piece.factor.reset();
        piece.covers = piece.covers && stop.second.alpha() == 255;
    }
    return piece;
}

// Where the pieces let through, and what, as the pieces lie after painting
// them in order: each opaque piece hides what lies below it. What lets
// nothing through is left out.
std::vector<Piece> visibleParts(const std::vector<Piece> &pieces)
{
    std::vector<Piece> parts;
    for (const Piece &piece : pieces) {
        if (piece.area.isEmpty())
            continue;
        if (piece.covers) {
            for (Piece &below : parts) {
                if (!below.area.isEmpty())
                    below.area = booleanPaths(below.area, piece.area, BooleanSubtract).nodes;
            }
        }
        parts.push_back(piece);
    }
    std::erase_if(parts, [](const Piece &p) { return p.area.isEmpty() || (p.factor && *p.factor <= kSameFactor); });
    return parts;
}

class MaskContent {
public:
    MaskContent(const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids, SvgSimplifications &simplifications,
                int maskDepth, int &nestedMasksLeft)
        : context(context), ids(ids), simplifications(simplifications), maskDepth(maskDepth),
          nestedMasksLeft(nestedMasksLeft)
    {
    }

    void walkChildren(const SvgNode &node, const SvgStyle &style, double opacity, const QTransform &ctm, int depth)
    {
        for (const auto &child : node.children)
            walk(*child, style, opacity, ctm, depth);
    }

    std::vector<Piece> pieces;
    bool tooMuch = false;
    bool filtered = false; // a filter changes what some content lets through

private:
    void walk(const SvgNode &node, const SvgStyle &parentStyle, double parentOpacity, QTransform ctm, int depth)
    {
        if (node.foreign || node.name == u"#text" || !isDisplayed(node))
            return;
        if (depth > kMaxMaskDepth || int(pieces.size()) >= kMaxMaskPieces) {
            tooMuch = true;
            return;
        }
        const SvgStyle style = cascadeStyle(parentStyle, node, context);
        const double opacity = parentOpacity * elementOpacity(node);
        if (node.has(QStringLiteral("transform")))
            ctm = parseSvgTransform(node.attribute(QStringLiteral("transform"))) * ctm;
        const size_t first = pieces.size();
        const QString filter = svgProperty(node, QStringLiteral("filter"));
        if (!filter.isEmpty() && filter != u"none")
            filtered = true;
        if (node.name == u"g" || node.name == u"a") {
            walkChildren(node, style, opacity, ctm, depth + 1);
        } else if (node.name == u"switch") {
            if (const SvgNode *chosen = switchChoice(node))
                walk(*chosen, style, opacity, ctm, depth + 1);
        } else if (node.name == u"use") {
            const SvgNode *target = referencedNode(node.attribute(QStringLiteral("href")), ids);
            if (!target || target == &node)
                return;
            walk(*target, style, opacity, offsetOf(node, context) * ctm, depth + 1);
        } else if (isBasicShape(node)) {
            if (style.visible)
                addShape(shapeOutline(node, context), style, opacity, ctm);
        } else if (node.name == u"image" || node.name == u"text") {
            // Their pixels vary; their box stands for them.
            const QRectF box = node.name == u"image" ? QRectF(lengthOr(node.attribute(QStringLiteral("x")), context, SvgAxis::X, 0),
                                                              lengthOr(node.attribute(QStringLiteral("y")), context, SvgAxis::Y, 0),
                                                              lengthOr(node.attribute(QStringLiteral("width")), context, SvgAxis::X, 0),
                                                              lengthOr(node.attribute(QStringLiteral("height")), context, SvgAxis::Y, 0))
                                                     : QRectF();
            if (box.isEmpty()) {
                tooMuch = true;
                return;
            }
            QPainterPath outline;
            outline.addRect(box);
            pieces.push_back({fromPainterPath(ctm.map(outline)), std::nullopt, false});
        }
        if (pieces.size() > first)
            restrictToOwnClipAndMask(node, ctm, first);
    }

    // The pieces from first on are the node's: its clip path and mask
    // narrow them, and its mask fades them.
    void restrictToOwnClipAndMask(const SvgNode &node, const QTransform &ctm, size_t first)
    {
        const SvgNode *clipPath = referencedNode(svgProperty(node, QStringLiteral("clip-path")), ids);
        const SvgNode *mask = referencedNode(svgProperty(node, QStringLiteral("mask")), ids);
        if (clipPath && clipPath->name == u"clipPath") {
            const NodeList region = clipRegion(*clipPath, ctm, userBox(node, context), context, ids, simplifications);
            for (size_t i = first; i < pieces.size(); ++i)
                pieces[i].area = region.isEmpty() ? NodeList() : booleanPaths(pieces[i].area, region, BooleanIntersect).nodes;
        }
        if (mask && mask->name == u"mask") {
            // Each piece splits into one per part of the mask.
            std::vector<SvgMaskPart> parts;
            if (nestedMasksLeft-- > 0)
                parts = maskParts(*mask, ctm, userBox(node, context), context, ids, simplifications, maskDepth + 1,
                                  &nestedMasksLeft);
            else
                simplifications.add(QStringLiteral("circular or too deep mask"));
            std::vector<Piece> own(pieces.begin() + first, pieces.end());
            pieces.resize(first);
            for (const Piece &piece : own) {
                for (const SvgMaskPart &part : parts) {
                    Piece cut{booleanPaths(piece.area, part.area, BooleanIntersect).nodes, piece.factor,
                              piece.covers && part.alpha == 1};
                    if (cut.factor)
                        *cut.factor *= part.alpha;
                    pieces.push_back(std::move(cut));
                }
            }
        }
    }

    void addShape(const QPainterPath &outline, const SvgStyle &style, double opacity, const QTransform &ctm)
    {
        if (outline.isEmpty())
            return;
        const QRectF box = outline.boundingRect();
        const QPainterPath onCanvas = ctm.map(outline);
        const QBrush fill = paintBrush(style.fill, opacity * style.fillOpacity, style.color, box, ids, context, simplifications);
        if (fill.style() != Qt::NoBrush || style.fill.contains(u"url("))
            pieces.push_back(pieceOf(fromPainterPath(onCanvas), fill));
        const QBrush stroke = paintBrush(style.stroke, opacity * style.strokeOpacity, style.color, box, ids, context,
                                         simplifications);
        if (stroke.style() != Qt::NoBrush && style.strokeWidth > 0) {
            NodeList band = strokeOutline(onCanvas, float(style.strokeWidth * averageScale(ctm)), strokeCapOf(style.cap),
                                          strokeJoinOf(style.join), float(style.miterLimit))
                                .nodes;
            pieces.push_back(pieceOf(std::move(band), stroke));
        }
    }

    const SvgLengthContext &context;
    const QHash<QString, SvgNode *> &ids;
    SvgSimplifications &simplifications;
    int maskDepth; // how many masks this content lies within
    int &nestedMasksLeft;
};

} // namespace

std::vector<SvgMaskPart> maskParts(const SvgNode &mask, const QTransform &userToCanvas, const QRectF &objectBox,
                                   const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids,
                                   SvgSimplifications &simplifications, int depth, int *nestedMasksLeft)
{
    const std::vector<SvgMaskPart> none;
    int ownBudget = kMaxNestedMaskUses;
    int &left = nestedMasksLeft ? *nestedMasksLeft : ownBudget;
    if (depth > kMaxNestedMasks) {
        simplifications.add(QStringLiteral("circular or too deep mask"));
        return none;
    }
    const bool boxUnits = mask.attribute(QStringLiteral("maskUnits")) != u"userSpaceOnUse";
    if (boxUnits && (objectBox.width() <= 0 || objectBox.height() <= 0))
        return none;
    auto value = [&](const char *name, SvgAxis axis, const char *fallback) {
        QString text = mask.attribute(QLatin1String(name));
        if (text.isEmpty())
            text = QLatin1String(fallback);
        if (boxUnits)
            return parseNumber(text, true).value_or(0) * (axis == SvgAxis::X ? objectBox.width() : objectBox.height());
        return lengthOr(text, context, axis, 0);
    };
    QRectF rectangle(value("x", SvgAxis::X, "-10%"), value("y", SvgAxis::Y, "-10%"), value("width", SvgAxis::X, "120%"),
                     value("height", SvgAxis::Y, "120%"));
    if (boxUnits)
        rectangle.translate(objectBox.topLeft());
    if (!(rectangle.width() > 0) || !(rectangle.height() > 0))
        return none;

    QTransform contentToCanvas = userToCanvas;
    if (mask.attribute(QStringLiteral("maskContentUnits")) == u"objectBoundingBox") {
        if (objectBox.width() <= 0 || objectBox.height() <= 0)
            return none;
        contentToCanvas = QTransform(objectBox.width(), 0, 0, objectBox.height(), objectBox.x(), objectBox.y()) * userToCanvas;
    }
    MaskContent content(context, ids, simplifications, depth, left);
    content.walkChildren(mask, styleFromRoot(mask, context), 1, contentToCanvas, 0);

    QPainterPath frame;
    frame.addRect(rectangle);
    const NodeList bounds = fromPainterPath(userToCanvas.map(frame));
    std::vector<Piece> parts = content.tooMuch ? std::vector<Piece>{{bounds, std::nullopt, true}} : visibleParts(content.pieces);
    // What varies, or more parts than are worth their copies of the
    // element, lets through at full alpha.
    if (content.filtered || int(parts.size()) > kMaxMaskParts) {
        for (Piece &part : parts)
            part.factor.reset();
    }
    std::vector<SvgMaskPart> out;
    for (const Piece &part : parts) {
        const double alpha = part.factor ? std::min(1.0, *part.factor) : 1;
        if (!part.factor)
            simplifications.add(QStringLiteral("mask taken as its outline"));
        // Parts alike share one area.
        auto same = std::find_if(out.begin(), out.end(), [&](const SvgMaskPart &p) { return std::fabs(p.alpha - alpha) <= kSameFactor; });
        if (same == out.end())
            out.push_back({part.area, alpha});
        else
            same->area = booleanPaths(same->area, part.area, BooleanUnion).nodes;
    }
    for (SvgMaskPart &part : out)
        part.area = booleanPaths(part.area, bounds, BooleanIntersect).nodes;
    std::erase_if(out, [](const SvgMaskPart &p) { return p.area.isEmpty(); });
    return out;
}

/*
 * Walks a styled SVG tree in painting order and turns what it draws into shapes. Each element goes
 * through emitNode, which derives its state from a copy of its parent's and narrows it by clip
 * path and mask; emitElement then picks the handler by name. Groups, nested viewports, uses and
 * markers lead back to emitChildren or emitNode, and useStack stops references from looping. The
 * budgets are members, so they run down over the whole walk, and what they cut off is noted in
 * simplifications. With a taker set, handShapesTo must come before the walk and finish after it.
 */
#include "formats/svg/svgemit.h"

#include "formats/svg/svgclip.h"
#include "formats/svg/svgcss.h"
#include "formats/svg/svgmarker.h"
#include "formats/svg/svgmask.h"
#include "formats/svg/svgpaintserver.h"
#include "formats/svg/svgshapes.h"
#include "formats/svg/svgtext.h"
#include "formats/svg/svgtransform.h"
#include "formats/svg/svgviewport.h"
#include "geometry/pathconvert.h"
#include "model/document.h"
#include "pathops/boolean.h"

#include <cmath>

namespace {

// Elements that draw nothing where they stand: definitions, resources and
// descriptions. They are read only through references.
bool isNeverRendered(const QString &name)
{
    // Symbols and markers are listed although they can be drawn: emitUse and emitMarkers go
    // straight to their content, past this test. Text nodes are listed so that they are skipped
    // before they cost any of the element budget.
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

bool withinCanvasRange(const QRectF &box)
{
    constexpr double kMaxCanvasCoordinate = 1e12;
    // The right and bottom edges are sums, so they are tested as well as the corner: a box at 9e11
    // that is 2e11 wide ends at 1.1e12 and is refused.
    return std::isfinite(box.left()) && std::isfinite(box.right()) && std::isfinite(box.top()) && std::isfinite(box.bottom())
        && std::fabs(box.left()) < kMaxCanvasCoordinate && std::fabs(box.right()) < kMaxCanvasCoordinate
        && std::fabs(box.top()) < kMaxCanvasCoordinate && std::fabs(box.bottom()) < kMaxCanvasCoordinate;
}

// The document and the id table are held by reference and must outlive the emitter.
SvgEmitter::SvgEmitter(SDocument &document, const QHash<QString, SvgNode *> &ids, int imageNesting)
    : document(document), ids(ids), textBudget(kMaxSvgTextLength), imageFillPixelBudget(kMaxImageFillPixelsInAll),
      imageNesting(imageNesting)
{
}

bool SvgEmitter::spend()
{
    // Tested before counting, so exactly kMaxSvgDrawnElements elements pass and drawn never goes
    // beyond that.
    if (drawn >= kMaxSvgDrawnElements) {
        simplifications.add(QStringLiteral("elements beyond %1").arg(kMaxSvgDrawnElements));
        return false;
    }
    ++drawn;
    return true;
}

void SvgEmitter::handShapesTo(std::function<void(ShapeBlock)> taker)
{
    take = std::move(taker);
}

SShape *SvgEmitter::newShape()
{
    // Without a taker each shape lands on the current layer at once, and finish has nothing left
    // to do.
    if (!take) {
        SShape *shape = document.newShape();
        document.currentLayer->append(shape);
        return shape;
    }
    // Small enough that a writer waiting for them starts early, large
    // enough that it writes each on every core.
    constexpr size_t kShapesPerBlock = 1024;
    // A full block leaves only when the next shape is begun, since the caller is still filling in
    // the last one through the returned pointer: the 1025th call sends the first 1024. For the
    // same reason a caller must be done with its shape before asking for another.
    if (made.size() >= kShapesPerBlock)
        take(std::exchange(made, {}));
    made.push_back(std::make_unique<SShape>());
    return made.back().get();
}

void SvgEmitter::finish()
{
    // Without this call the last shapes, up to a full block, would stay in made. Calling it again
    // does nothing, as made is then empty.
    if (take && !made.empty())
        take(std::exchange(made, {}));
}

void SvgEmitter::emitChildren(const SvgNode &node, const SvgEmitState &state)
{
    // Later siblings are emitted later and so lie on top. They all start from the same unchanged
    // state, so nothing one of them sets reaches the next.
    for (const auto &child : node.children)
        emitNode(*child, state);
}

void SvgEmitter::emitNode(const SvgNode &node, const SvgEmitState &parent)
{
    // spend comes last so that elements skipped for another reason cost no budget. Returning here
    // drops the whole subtree.
    if (node.foreign || isNeverRendered(node.name) || !isDisplayed(node) || !spend())
        return;
    SvgEmitState state = parent;
    // The style is resolved against the parent's lengths, and only then does the font size become
    // the element's own, for the lengths read from here on.
    state.style = cascadeStyle(parent.style, node, parent.lengths);
    state.lengths.fontSize = state.style.fontSize;
    state.opacity *= elementOpacity(node);
    // Qt applies the left factor first: the element's own transform, then everything around it.
    // Under a scale of 2, translate(10,0) takes the origin to 10 and then to 20.
    if (node.has(QStringLiteral("transform")))
        state.ctm = parseSvgTransform(node.attribute(QStringLiteral("transform"))) * state.ctm;
    if (!svgProperty(node, QStringLiteral("filter")).isEmpty() && svgProperty(node, QStringLiteral("filter")) != u"none")
        simplifications.add(QStringLiteral("filter"));
    // The clip region is built with state.ctm, so this must follow the transform above.
    if (!applyClipPath(node, state))
        return;
    // A mask with three parts draws the element three times, each time counting its descendants
    // against the budget again. An empty list draws nothing.
    for (const SvgEmitState &masked : maskedStates(node, state))
        emitElement(node, parent, masked);
}

void SvgEmitter::emitElement(const SvgNode &node, const SvgEmitState &parent, SvgEmitState state)
{
    const QString &name = node.name;
    if (name == u"g" || name == u"a") {
        emitChildren(node, state);
    } else if (name == u"switch") {
        // Only the chosen child is walked, and it still passes through all of emitNode's checks.
        if (const SvgNode *chosen = switchChoice(node))
            emitNode(*chosen, state);
    } else if (name == u"svg") {
        // A nested viewport at x, y; the transform attribute has no effect.
        state.ctm = offsetOf(node, parent.lengths) * parent.ctm;
        // Sizes are resolved in the parent's viewport, and a missing one fills it.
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
    // Phrased as a negation so that NaN is refused along with zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return;
    const std::optional<QRectF> viewBox = parseViewBox(node.attribute(QStringLiteral("viewBox")));
    if (viewBox) {
        // Inside, lengths are relative to the viewBox and no longer to the outer size. With
        // viewBox "0 0 100 50" shown at 200 by 100, the scale is 2 and a width of 50% means 50
        // units, which cover 100 outside.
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
        // A use without an href is skipped silently; one whose href finds nothing is reported.
        if (node.has(QStringLiteral("href")))
            simplifications.add(QStringLiteral("reference to another file"));
        return;
    }
    // The stack holds only the references being expanded now, so a target may be used any number
    // of times side by side but not within itself. Open markers count towards the depth too.
    if (std::find(useStack.begin(), useStack.end(), target) != useStack.end() || int(useStack.size()) >= kMaxSvgUseDepth) {
        simplifications.add(QStringLiteral("circular or too deep use"));
        return;
    }
    state.ctm = offsetOf(node, state.lengths) * state.ctm;
    useStack.push_back(target);
    // These two bypass emitNode, which would refuse a symbol and would not see a size given on the
    // use. Display, style and opacity are therefore handled here.
    if (target->name == u"symbol" || target->name == u"svg") {
        if (isDisplayed(*target)) {
            SvgEmitState inner = state;
            inner.style = cascadeStyle(state.style, *target, state.lengths);
            inner.opacity *= elementOpacity(*target);
            // The size on the use wins over the target's own, and the viewport is the last resort:
            // width 40 on the use and 100 on the symbol gives 40.
            auto size = [&](const char *name, SvgAxis axis, double base) {
                const QString own = node.attribute(QLatin1String(name));
                const QString theirs = target->attribute(QLatin1String(name));
                return lengthOr(own.isEmpty() ? theirs : own, state.lengths, axis, base);
            };
            const double w = size("width", SvgAxis::X, state.lengths.viewportWidth);
            const double h = size("height", SvgAxis::Y, state.lengths.viewportHeight);
            if (target->name == u"svg")
                inner.ctm = offsetOf(*target, state.lengths) * inner.ctm;
            emitViewport(*target, *target, inner, w, h);
        }
    } else {
        emitNode(*target, state);
    }
    // Nothing between the push and this pop may return early, or the target would stay open and
    // later uses of it would be refused as circular.
    useStack.pop_back();
}

void SvgEmitter::emitShape(const SvgNode &node, const SvgEmitState &state)
{
    // Visibility is tested where something is drawn and not in emitNode, because a hidden group
    // may have visible children.
    if (!state.style.visible)
        return;
    QPainterPath outline = shapeOutline(node, state.lengths);
    if (outline.elementCount() > pathPointBudget) {
        simplifications.add(QStringLiteral("path points beyond %1").arg(kMaxSvgPathPoints));
        outline = firstPoints(outline, pathPointBudget);
    }
    // Charged after the cut, so the budget stops at zero: with 10 points left, a path of 25 is
    // charged for no more than the 10 it may keep.
    pathPointBudget -= outline.elementCount();
    emitOutline(outline, state);
    // Markers come after the outline and so lie on top of it. They follow the outline as cut, with
    // no markers on dropped points.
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
    // What a marker draws, in its own space: the same at every vertex.
    std::vector<std::pair<const SvgNode *, QRectF>> contentBoxes;
    // Holds at most three entries, so a linear search will do. The box is returned by value
    // because a later insertion may move the entries.
    auto contentBox = [&](const SvgNode *marker) {
        for (const auto &known : contentBoxes) {
            if (known.first == marker)
                return known.second;
        }
        contentBoxes.emplace_back(marker, userBox(*marker, state.lengths));
        return contentBoxes.back().second;
    };
    for (const SvgMarkerVertex &vertex : markerVertices(outline)) {
        const SvgNode *marker = vertex.position == SvgMarkerVertex::Start ? start
                                : vertex.position == SvgMarkerVertex::End ? end
                                                                          : mid;
        // Vertices without a marker are passed over before spend, so they cost nothing.
        if (!marker || !spend())
            continue;
        // Charged before the checks below, so a circular or unplaceable marker uses up an instance
        // too.
        if (markerBudget-- <= 0) {
            simplifications.add(QStringLiteral("markers beyond %1").arg(kMaxSvgMarkerInstances));
            break;
        }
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
        // Opacity and clip still come from the marked path, since content starts as a copy of its
        // state.
        content.ctm = placement->contentToUser * state.ctm;
        content.style = styleFromRoot(*marker, state.lengths);
        const QString overflow = svgProperty(*marker, QStringLiteral("overflow")).trimmed();
        const QPolygonF viewport = state.ctm.map(placement->viewport);
        // Compared in the marker's own space, where the viewport is a
        // rectangle: content reaching just to its edge needs no clip.
        bool within = false;
        // A placement that cannot be inverted leaves within false, so the clip is applied. The
        // slack absorbs rounding in proportion to the viewport: for one of 3 by 3 it is 6e-9.
        if (placement->contentToUser.isInvertible()) {
            const QRectF box = contentBox(marker);
            const QRectF room = placement->contentToUser.inverted().map(placement->viewport).boundingRect();
            const double slack = 1e-9 * (room.width() + room.height());
            within = room.adjusted(-slack, -slack, slack, slack).contains(box);
        }
        if (overflow != u"visible" && overflow != u"auto" && !within) {
            QPainterPath box;
            box.addPolygon(viewport);
            NodeList area = fromPainterPath(box);
            if (state.clip)
                area = booleanPaths(area, *state.clip, BooleanIntersect).nodes;
            // Nothing of this marker can show, but those at other vertices still may.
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
    // An empty region stays empty whatever it is cut with, so the boolean operation is skipped.
    if (state.clip && !region.isEmpty())
        region = booleanPaths(region, *state.clip, BooleanIntersect).nodes;
    if (region.isEmpty())
        return false;
    // Copies of a state share one region, so narrowing makes a new list and leaves the one held by
    // the parent and siblings alone.
    state.clip = std::make_shared<const NodeList>(std::move(region));
    return true;
}

std::vector<SvgEmitState> SvgEmitter::maskedStates(const SvgNode &node, const SvgEmitState &state)
{
    const SvgNode *mask = referencedNode(svgProperty(node, QStringLiteral("mask")), ids);
    if (!mask || mask->name != u"mask")
        return {state}; // a reference to nothing does not mask
    std::vector<SvgEmitState> out;
    // state.clip already includes the element's own clip path, so each part is cut by both. Parts
    // left with no area are dropped, and if none remain the element is not drawn.
    for (const SvgMaskPart &part : maskParts(*mask, state.ctm, userBox(node, state.lengths), state.lengths, ids, simplifications)) {
        NodeList area = part.area;
        if (state.clip)
            area = booleanPaths(area, *state.clip, BooleanIntersect).nodes;
        if (area.isEmpty())
            continue;
        SvgEmitState masked = state;
        masked.clip = std::make_shared<const NodeList>(std::move(area));
        // The part's alpha fades what is already faded: 0.4 under an opacity of 0.5 gives 0.2.
        masked.opacity *= part.alpha;
        out.push_back(std::move(masked));
    }
    return out;
}

void SvgEmitter::emitText(const SvgNode &node, const SvgEmitState &state)
{
    if (textBudget <= 0) {
        simplifications.add(QStringLiteral("text beyond %1 characters").arg(kMaxSvgTextLength));
        return;
    }
    for (const SvgTextRun &run : layoutText(node, state, ids, textBudget)) {
        // Each run carries its own state, so visibility is decided per run and not once for the
        // whole text element.
        if (run.state.style.visible)
            emitOutline(run.outline, run.state);
    }
}

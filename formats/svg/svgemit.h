#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"
#include "formats/svg/svgpattern.h"
#include "formats/svg/svgimage.h"
#include "formats/svg/svgsimplifications.h"
#include "formats/svg/svgstyle.h"

#include "geometry/nodelist.h"
#include "model/shape.h"

#include <QBrush>
#include <QHash>
#include <QPen>
#include <QPainterPath>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SDocument;

// Elements beyond this many, counted after use expansion, are dropped and
// reported: a few uses of uses can otherwise stand for billions.
constexpr int kMaxSvgDrawnElements = 200000;
// Nested use references deeper than this are not expanded.
constexpr int kMaxSvgUseDepth = 32;
// Points (path elements: a cubic counts three) the drawn shapes of one file
// may have in all: a path past it keeps its first points, and the rest of
// the file's shapes none. A path of ten million commands would otherwise
// take a gigabyte and half a minute.
constexpr qsizetype kMaxSvgPathPoints = 2'000'000;
// Marker instances one file may place; each is a little drawing of its own,
// clipped to its viewport.
constexpr int kMaxSvgMarkerInstances = 20000;
// Fills held as images (patterns, stretched gradients) are rendered at this
// many pixels per canvas unit (crisp when zoomed in twice), an image at
// most kMaxImageFillPixels (which bounds an enlarged clipped bitmap too),
// and all of a document's at most kMaxImageFillPixelsInAll.
constexpr double kImageFillPixelsPerUnit = 2;
constexpr double kMaxImageFillPixels = 4e6;
constexpr qint64 kMaxImageFillPixelsInAll = 64'000'000;

// Whether a placed outline or image stays within what the model's float
// coordinates hold with room for its own arithmetic.
bool withinCanvasRange(const QRectF &box);

// What an element inherits while the tree is walked: its user space on the
// canvas, the inherited style, the group opacity folded so far and the
// viewport lengths are relative to.
struct SvgEmitState {
    QTransform ctm;
    SvgStyle style;
    double opacity = 1;
    SvgLengthContext lengths;
    // The area clip paths let through on the canvas; null when unclipped.
    std::shared_ptr<const NodeList> clip;
};

// Walks the styled tree in painting order and adds what it draws to the
// document's current layer: a path shape per painted outline (text chunks
// as glyph outlines), an image shape per embedded bitmap. Structure is
// expanded on the way (g, a, switch, nested svg, use of any element,
// symbol); what the document cannot hold is counted.
class SvgEmitter {
public:
    // imageNesting: how many SVG images deep the tree lies (0 for a file).
    SvgEmitter(SDocument &document, const QHash<QString, SvgNode *> &ids, int imageNesting = 0);

    // The children of the root, which has been laid out by the caller.
    void emitChildren(const SvgNode &node, const SvgEmitState &state);

    // Makes the shapes for take instead of the document's current layer:
    // each block goes out once a shape after it is begun (so that it is
    // whole), the rest with finish. Blocks are never empty.
    void handShapesTo(std::function<void(ShapeBlock)> take);
    void finish();

    SvgSimplifications simplifications;

private:
    void emitNode(const SvgNode &node, const SvgEmitState &parent);
    // What the element draws in the state its clip and mask leave.
    void emitElement(const SvgNode &node, const SvgEmitState &parent, SvgEmitState state);
    void emitShape(const SvgNode &node, const SvgEmitState &state);
    void emitOutline(const QPainterPath &outline, const SvgEmitState &state);
    // The markers of a path, line, polyline or polygon at its vertices.
    void emitMarkers(const QPainterPath &outline, const SvgEmitState &state);
    // A path shape for canvasOutline with the fill and pen given in the
    // user space that ctm places; box is the outline's box in user space.
    SShape *addPainted(const QPainterPath &canvasOutline, const QTransform &ctm, const QBrush &fill, const QPen &pen,
                       const QRectF &box, const SvgStyle &style);
    // The tile of the pattern a paint refers to, when it refers to one that
    // paints something over an outline whose box in user space is box.
    std::optional<SvgPatternTile> patternOf(const QString &paint, const QRectF &box, const SvgEmitState &state) const;
    // Gives the shape a fill of the pattern as it shows over the shape: the
    // tile repeated into an image covering the shape's frame. The pattern
    // lies in the user space state.ctm places.
    void fillWithPattern(SShape &shape, const SvgPatternTile &tile, const SvgEmitState &state, double opacity);
    // Gives the shape a fill of an image covering its frame, painted by
    // paint through the map from the user space state.ctm places to the
    // image's pixels: how the model holds a fill it has no paint for.
    void fillWithImage(SShape &shape, const SvgEmitState &state,
                       const std::function<void(QImage &image, const QTransform &userToImage)> &paint);
    // The same for a gradient the model cannot hold (a radial gradient
    // stretched unevenly); box is the painted outline's box in user space.
    void fillWithGradientImage(SShape &shape, const QBrush &gradient, const QRectF &box, const SvgEmitState &state);
    // Narrows state's clip by the element's clip-path; false when nothing
    // of the element can show.
    bool applyClipPath(const SvgNode &node, SvgEmitState &state);
    // The states the element is drawn in under its mask: one per part of
    // the mask, clipped to the part and faded by its alpha; state alone
    // when it has no mask, none when the mask hides it.
    std::vector<SvgEmitState> maskedStates(const SvgNode &node, const SvgEmitState &state);
    void emitImage(const SvgNode &node, const SvgEmitState &state);
    void emitText(const SvgNode &node, const SvgEmitState &state);
    void emitUse(const SvgNode &node, SvgEmitState state);
    void emitViewport(const SvgNode &node, const SvgNode &content, SvgEmitState state, double width, double height);
    // Takes pixels from the document's image fill budget; false, and
    // reported, when they are more than is left (or none: a fill of no
    // area).
    bool spendImageFillPixels(QSize pixels);
    // Counts one element walked; false once the budget is spent.
    bool spend();
    // A shape of the default style on top of those made: on the document's
    // current layer, or the next one handed out.
    SShape *newShape();

    SDocument &document;
    const QHash<QString, SvgNode *> &ids;
    std::vector<const SvgNode *> useStack;
    // The patterns whose tiles are being drawn, innermost last.
    std::vector<const SvgNode *> patternStack;
    int drawn = 0;
    int textBudget;
    qsizetype pathPointBudget = kMaxSvgPathPoints;
    int markerBudget = kMaxSvgMarkerInstances;
    // Image fill pixels the document may still take, SVG images' pictures
    // included.
    qint64 imageFillPixelBudget;
    int imageNesting;
    // Embedded images by their URL, decoded once however often used.
    QHash<QString, SvgEmbeddedImage> images;
    std::function<void(ShapeBlock)> take;
    ShapeBlock made; // not yet handed out
};

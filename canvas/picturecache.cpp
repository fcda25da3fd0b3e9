#include "canvas/picturecache.h"

#include "model/bandpainter.h"
#include "model/document.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QColor kSurround(180, 180, 180);

// Above this share of the picture, one repaint of everything costs less
// than many pieces.
constexpr double kWholeRepaintShare = 0.6;

template <typename T>
bool sameItems(const SArray<T> &a, const SArray<T> &b)
{
    return a.count == b.count && (a.count == 0 || std::memcmp(a.data, b.data, sizeof(T) * size_t(a.count)) == 0);
}

bool sameStops(const SArray<SColorStop> &a, const SArray<SColorStop> &b)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        if (a[i].position != b[i].position || a[i].color != b[i].color)
            return false;
    }
    return true;
}

bool samePaint(const SPaint &a, const SPaint &b)
{
    return a.enabled == b.enabled && a.kind == b.kind && std::memcmp(&a.start, &b.start, sizeof a.start) == 0
        && std::memcmp(&a.end, &b.end, sizeof a.end) == 0 && std::memcmp(&a.focal, &b.focal, sizeof a.focal) == 0
        && sameStops(a.stops, b.stops) && a.patternImageId == b.patternImageId;
}

// Every field of the style that painting reads.
bool sameStyle(const SStyle &a, const SStyle &b)
{
    return a.strokeWidth == b.strokeWidth && a.joinStyle == b.joinStyle && a.capStyle == b.capStyle
        && a.miterLimit == b.miterLimit && a.strokeStyle == b.strokeStyle && sameItems(a.dash, b.dash)
        && a.markerStart == b.markerStart && a.markerEnd == b.markerEnd && samePaint(a.stroke, b.stroke)
        && samePaint(a.fill, b.fill) && a.shadowEnabled == b.shadowEnabled && a.shadowOffsetX == b.shadowOffsetX
        && a.shadowOffsetY == b.shadowOffsetY && a.shadowBlur == b.shadowBlur && a.shadowOpacity == b.shadowOpacity
        && a.fontFamily == b.fontFamily && a.fontPointSize == b.fontPointSize && a.fontWeight == b.fontWeight
        && a.fontItalic == b.fontItalic;
}

QTransform withoutTranslation(const QTransform &t)
{
    return QTransform(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), 0, 0, t.m33());
}

} // namespace

PictureCache::ShapeState::ShapeState(const SShape &shape)
    : type(shape.type), bounds(shape.bounds), nodes(shape.nodes), matrix(shape.matrix), style(shape.style),
      text(shape.text), imageId(shape.imageId), shadow(shape.shadowImage.cacheKey()),
      mesh(shape.meshImage.cacheKey())
{
}

bool PictureCache::ShapeState::matches(const SShape &shape) const
{
    return type == shape.type && std::memcmp(&matrix, &shape.matrix, sizeof matrix) == 0 && bounds == shape.bounds
        && sameItems(nodes, shape.nodes) && shadow == shape.shadowImage.cacheKey()
        && mesh == shape.meshImage.cacheKey() && imageId == shape.imageId && text == shape.text
        && sameStyle(style, shape.style);
}

void PictureCache::paint(QPainter &painter, const QRect &widgetRect, SDocument &doc, const PaintOptions &options,
                         const QTransform &view)
{
    const qreal ratio = painter.device()->devicePixelRatio();
    const QTransform device = view * QTransform::fromScale(ratio, ratio);
    const std::vector<SShape *> shapes = paintedShapes(doc, options);
    preparePage(doc);

    PageState now{&doc, (QSizeF(widgetRect.size()) * ratio).toSize(), ratio, withoutTranslation(device), doc.width,
                  doc.height, doc.showGrid, doc.gridStep, options.clipToCanvas};
    const SArray<SShape *> noShapes;
    const SArray<SShape *> &background = doc.backgroundLayer ? doc.backgroundLayer->shapes : noShapes;
    bool samePage = now == page && pageShapes.size() == size_t(background.count);
    for (int i = 0; samePage && i < background.count; ++i)
        samePage = pageShapes[size_t(i)].matches(*background[i]);

    // A pan repaints everything too: Qt's rasteriser does not paint a shape
    // moved by whole pixels with the same pixels moved (patterns and
    // antialiased edges differ), so a shifted picture would not be the
    // picture a repaint makes.
    QRegion area;
    if (!samePage || picture.isNull() || device != keptView) {
        page = now;
        pageShapes.clear();
        for (const SShape *shape : background)
            pageShapes.emplace_back(*shape);
        picture = QImage(now.size, QImage::Format_ARGB32_Premultiplied);
        kept.clear();
        for (SShape *shape : shapes)
            kept.push_back({shape, ShapeState(*shape), paintBox(*shape, device)});
        area = QRegion(picture.rect());
    } else {
        area = changedArea(shapes, device);
    }
    keptView = device;
    lastRepaint = area;
    if (!area.isEmpty())
        repaint(area, doc, options, device);

    painter.save();
    painter.resetTransform();
    picture.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(widgetRect.topLeft()), picture);
    picture.setDevicePixelRatio(1);
    painter.restore();
}

QRegion PictureCache::changedArea(const std::vector<SShape *> &shapes, const QTransform &device)
{
    // Many small boxes make a region of many pieces; past a few dozen their
    // bounding box repaints faster.
    constexpr size_t kMostPieces = 48;
    const QRect whole = picture.rect();
    std::vector<QRect> boxes;
    auto touch = [&](const QRect &box) {
        const QRect part = box & whole;
        if (!part.isEmpty())
            boxes.push_back(part);
    };
    auto refresh = [&](Kept &k) {
        if (k.state.matches(*k.shape))
            return;
        touch(k.box);
        k.state = ShapeState(*k.shape);
        k.box = paintBox(*k.shape, device);
        touch(k.box);
    };

    // The shapes whose order is unchanged at either end keep their entries;
    // between them, whatever was added, removed or restacked is new.
    const size_t n = shapes.size(), m = kept.size();
    size_t prefix = 0, suffix = 0;
    while (prefix < n && prefix < m && kept[prefix].shape == shapes[prefix])
        ++prefix;
    while (suffix < n - prefix && suffix < m - prefix && kept[m - 1 - suffix].shape == shapes[n - 1 - suffix])
        ++suffix;
    for (size_t i = 0; i < prefix; ++i)
        refresh(kept[i]);
    for (size_t i = m - suffix; i < m; ++i)
        refresh(kept[i]);
    if (prefix + suffix < std::max(n, m)) {
        std::vector<Kept> middle;
        for (size_t i = prefix; i < m - suffix; ++i)
            touch(kept[i].box);
        for (size_t i = prefix; i < n - suffix; ++i) {
            middle.push_back({shapes[i], ShapeState(*shapes[i]), paintBox(*shapes[i], device)});
            touch(middle.back().box);
        }
        kept.erase(kept.begin() + std::ptrdiff_t(prefix), kept.begin() + std::ptrdiff_t(m - suffix));
        kept.insert(kept.begin() + std::ptrdiff_t(prefix), std::make_move_iterator(middle.begin()),
                    std::make_move_iterator(middle.end()));
    }

    if (boxes.size() <= kMostPieces) {
        QRegion area;
        area.setRects(boxes.data(), int(boxes.size()));
        return area;
    }
    QRect bounds;
    for (const QRect &box : boxes)
        bounds |= box;
    return bounds;
}

void PictureCache::repaint(const QRegion &area, SDocument &doc, const PaintOptions &options,
                           const QTransform &device)
{
    const QRect whole = picture.rect();
    std::vector<QRect> parts(area.begin(), area.end());
    double covered = 0;
    for (const QRect &part : parts)
        covered += double(part.width()) * part.height();
    const bool everything = covered > kWholeRepaintShare * whole.width() * whole.height();
    if (everything)
        parts = {whole};
    else if (scratch.size() != picture.size())
        scratch = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<PaintEntry> entries;
    entries.reserve(kept.size());
    for (const Kept &k : kept)
        entries.push_back({k.shape, k.box});
    // A part is painted over whole rows of the scratch image and copied
    // from there: Qt steps gradients along each span from where the span
    // starts, so a clip with left and right edges would round some pixels
    // differently from a full repaint. Only the shapes that reach the part
    // are painted, so the rows are right inside the part alone.
    QImage &target = everything ? picture : scratch;
    paintInBands(target, [&](QPainter &painter, const QRect &band) {
        for (const QRect &part : parts) {
            const QRect piece = part & band;
            if (piece.isEmpty())
                continue;
            const QRect rows(0, piece.top(), whole.width(), piece.height());
            painter.save();
            painter.setClipRect(rows, Qt::IntersectClip);
            painter.fillRect(rows, kSurround);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(device, true);
            paintPage(painter, doc, options);
            paintEntries(painter, entries, piece);
            painter.restore();
            if (everything)
                continue;
            for (int y = piece.top(); y <= piece.bottom(); ++y) {
                std::memcpy(picture.scanLine(y) + piece.left() * 4, scratch.constScanLine(y) + piece.left() * 4,
                            size_t(piece.width()) * 4);
            }
        }
    });
}

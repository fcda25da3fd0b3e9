#include "canvas/picturecache.h"

#include "model/bandpainter.h"
#include "model/document.h"

#include <QPainter>

#include <algorithm>
#include <array>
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

// Whether `to` only moves `from` by whole device pixels, fewer than the
// picture has on either axis (a longer move keeps nothing), and by how
// many. The fraction of the translation decides where Qt samples every
// edge and colour, so only a difference that is exactly whole keeps them.
bool wholeStep(const QTransform &from, const QTransform &to, const QSize &size, QPoint *step)
{
    const double dx = to.dx() - from.dx(), dy = to.dy() - from.dy();
    if (!(std::abs(dx) < size.width() && std::abs(dy) < size.height()) || dx != std::trunc(dx)
        || dy != std::trunc(dy))
        return false;
    *step = QPoint(int(dx), int(dy));
    return true;
}

// Moves the image's pixels by step; where nothing moves in, the old pixels
// stay.
void movePixels(QImage &image, const QPoint &step)
{
    const size_t bytes = size_t(image.width() - std::abs(step.x())) * 4;
    const int from = std::max(0, -step.x()) * 4, to = std::max(0, step.x()) * 4;
    const int first = std::max(0, step.y()), end = image.height() + std::min(0, step.y());
    uchar *const bits = image.bits();
    const qsizetype line = image.bytesPerLine();
    auto moveRow = [&](int y) { std::memmove(bits + y * line + to, bits + (y - step.y()) * line + from, bytes); };
    // Rows are moved starting from the side they move towards, so each is
    // read before another is written over it.
    if (step.y() > 0) {
        for (int y = end - 1; y >= first; --y)
            moveRow(y);
    } else {
        for (int y = first; y < end; ++y)
            moveRow(y);
    }
}

// Whether Qt paints the shape's pixels the same wherever the picture's edge
// cuts it: a plain solid fill steps no colour along its spans and has no
// stroke or dashes clipped to the edge.
bool cutsCleanly(const SShape &shape)
{
    return (shape.type == ShapePath || shape.type == ShapeLine) && !shape.style.shadowEnabled
        && shape.style.markerStart == 0 && shape.style.markerEnd == 0 && shape.strokePen().style() == Qt::NoPen
        && (!shape.style.fill.enabled || shape.style.fill.kind == PaintSolid);
}

// Where the page's shadow shows in the picture, if the old or the new edge
// (the picture's pixels `whole`, those kept `stay`) cuts it. Scaled, the
// shadow is a raster Qt samples from where the edge cuts it, so its pixels
// move by a fraction of one between cuts. An opaque page is painted over
// all of it but a ring along its edges (crisply: every pixel a whole pixel
// within its edges is the page's), and only that ring shows.
QRegion cutPageShadow(const SDocument &doc, const QTransform &device, const QRect &stay, const QRect &whole)
{
    const SShape *page = doc.canvasShape();
    if (!page || !page->style.shadowEnabled)
        return {};
    const QRect box = paintBox(*page, device);
    if (stay.contains(box))
        return {};
    QRegion shown(box & whole);
    const SPaint &fill = page->style.fill;
    if (device.type() <= QTransform::TxScale && fill.enabled && fill.kind == PaintSolid && fill.color().alpha() == 255) {
        const QRectF inside = device.mapRect(page->outlineBox());
        shown -= QRect(QPoint(int(std::ceil(inside.left())) + 1, int(std::ceil(inside.top())) + 1),
                       QPoint(int(std::floor(inside.right())) - 2, int(std::floor(inside.bottom())) - 2));
    }
    return shown;
}

// Many small boxes make a region of many pieces; past a few dozen their
// bounding box repaints faster.
QRegion regionOf(const std::vector<QRect> &boxes)
{
    constexpr size_t kMostPieces = 48;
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

    // A pan keeps what is still shown: see shift.
    QPoint step;
    const bool pan =
        samePage && !picture.isNull() && device != keptView && wholeStep(keptView, device, picture.size(), &step);
    std::vector<QRect> boxes;
    if (!samePage || picture.isNull() || (device != keptView && !pan)) {
        page = now;
        pageShapes.clear();
        for (const SShape *shape : background)
            pageShapes.emplace_back(*shape);
        picture = QImage(now.size, QImage::Format_ARGB32_Premultiplied);
        kept.clear();
        std::vector<QRect> placed;
        placed.reserve(shapes.size());
        for (SShape *shape : shapes) {
            kept.push_back({shape, ShapeState(*shape)});
            placed.push_back(paintBox(*shape, device));
        }
        grid.assign(placed);
        panned = QPoint();
        boxes.push_back(picture.rect());
    } else {
        if (pan)
            shift(step, doc, device, boxes);
        changedBoxes(shapes, device, boxes);
    }
    const QRegion area = regionOf(boxes);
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

void PictureCache::changedBoxes(const std::vector<SShape *> &shapes, const QTransform &device,
                                std::vector<QRect> &boxes)
{
    const QRect whole = picture.rect();
    auto touch = [&](const QRect &box) {
        const QRect part = box.translated(panned) & whole;
        if (!part.isEmpty())
            boxes.push_back(part);
    };
    auto place = [&](const SShape &shape) { return paintBox(shape, device).translated(-panned); };
    auto refresh = [&](size_t i) {
        Kept &k = kept[i];
        if (k.state.matches(*k.shape))
            return;
        touch(grid.box(int(i)));
        k.state = ShapeState(*k.shape);
        const QRect box = place(*k.shape);
        grid.move(int(i), box);
        touch(box);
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
        refresh(i);
    for (size_t i = m - suffix; i < m; ++i)
        refresh(i);
    if (prefix + suffix == std::max(n, m))
        return;
    std::vector<Kept> middle;
    std::vector<QRect> middleBoxes;
    for (size_t i = prefix; i < m - suffix; ++i)
        touch(grid.box(int(i)));
    for (size_t i = prefix; i < n - suffix; ++i) {
        middle.push_back({shapes[i], ShapeState(*shapes[i])});
        middleBoxes.push_back(place(*shapes[i]));
        touch(middleBoxes.back());
    }
    if (n == m) {
        // Restacked in place: the positions stay, only their boxes change.
        for (size_t j = 0; j < middleBoxes.size(); ++j)
            grid.move(int(prefix + j), middleBoxes[j]);
    } else {
        // The shapes above moved along the list, so their ids changed. A
        // shape added or removed, a layer shown or hidden, is one frame of
        // a user's action, and making the grid again costs about as much
        // as the frame's comparison of every shape.
        std::vector<QRect> all;
        all.reserve(n);
        for (size_t i = 0; i < prefix; ++i)
            all.push_back(grid.box(int(i)));
        all.insert(all.end(), middleBoxes.begin(), middleBoxes.end());
        for (size_t i = m - suffix; i < m; ++i)
            all.push_back(grid.box(int(i)));
        grid.assign(all);
    }
    kept.erase(kept.begin() + std::ptrdiff_t(prefix), kept.begin() + std::ptrdiff_t(m - suffix));
    kept.insert(kept.begin() + std::ptrdiff_t(prefix), std::make_move_iterator(middle.begin()),
                std::make_move_iterator(middle.end()));
}

void PictureCache::shift(const QPoint &step, const SDocument &doc, const QTransform &device,
                         std::vector<QRect> &boxes)
{
    const QRect whole = picture.rect();
    movePixels(picture, step);
    panned += step;
    const QRegion uncovered = QRegion(whole).subtracted(whole.translated(step));
    for (const QRect &strip : uncovered)
        boxes.push_back(strip);

    // A shape the picture's edge cuts is not painted as it would be inside:
    // Qt starts its spans, dashes and clipped strokes at the edge. Those cut
    // by the old edge or the new one are painted again, gathered by the
    // side they are nearest, so a few pieces hold them all.
    //
    // The pixels kept are those within both edges. A shape that reaches
    // the picture but not wholly within them reaches what was uncovered or
    // the outermost pixels kept, so only the grid's shapes there are tried.
    const QRect stay = whole & whole.translated(step);
    std::vector<QRect> near(uncovered.begin(), uncovered.end());
    near.insert(near.end(), {QRect(stay.left(), stay.top(), stay.width(), 1),
                             QRect(stay.left(), stay.bottom(), stay.width(), 1),
                             QRect(stay.left(), stay.top(), 1, stay.height()),
                             QRect(stay.right(), stay.top(), 1, stay.height())});
    std::vector<int> cut, found;
    for (const QRect &area : near) {
        grid.query(area.translated(-panned), found);
        cut.insert(cut.end(), found.begin(), found.end());
    }
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end()), cut.end());

    std::array<QRect, 4> sides;
    for (int id : cut) {
        const QRect box = grid.box(id).translated(panned);
        if (stay.contains(box) || cutsCleanly(*kept[size_t(id)].shape))
            continue;
        const QRect part = box & whole;
        if (part.isEmpty())
            continue;
        const std::array<int, 4> gaps{part.left() - whole.left(), whole.right() - part.right(),
                                      part.top() - whole.top(), whole.bottom() - part.bottom()};
        sides[size_t(std::min_element(gaps.begin(), gaps.end()) - gaps.begin())] |= part;
    }
    for (const QRect &side : sides) {
        if (!side.isEmpty())
            boxes.push_back(side);
    }
    for (const QRect &part : cutPageShadow(doc, device, stay, whole))
        boxes.push_back(part);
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
    // The shapes that reach each part, bottom first, from the grid: a band
    // tries only those.
    std::vector<std::vector<PaintEntry>> reaching(parts.size());
    std::vector<int> found;
    for (size_t p = 0; p < parts.size(); ++p) {
        grid.query(parts[p].translated(-panned), found);
        reaching[p].reserve(found.size());
        for (int id : found)
            reaching[p].push_back({kept[size_t(id)].shape, grid.box(id).translated(panned)});
    }
    // A part is painted over whole rows of the scratch image and copied
    // from there: Qt steps gradients along each span from where the span
    // starts, so a clip with left and right edges would round some pixels
    // differently from a full repaint. Only the shapes that reach the part
    // are painted, so the rows are right inside the part alone.
    QImage &target = everything ? picture : scratch;
    paintInBands(target, [&](QPainter &painter, const QRect &band) {
        for (size_t p = 0; p < parts.size(); ++p) {
            const QRect piece = parts[p] & band;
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
            paintEntries(painter, reaching[p], piece);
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

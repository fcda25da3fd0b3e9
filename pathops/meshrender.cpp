#include "pathops/meshrender.h"

#include "geometry/pathconvert.h"
#include "pathops/blend.h"
#include "pathops/mesh.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A raster stays within this many pixels: a larger mesh is painted coarser.
constexpr double kMaxMeshPixels = 16.0 * 1024 * 1024;

// Finding the cells compares every row node with every column node; a grid
// beyond this many comparisons (a file's, never one drawn by hand: 50 x 50
// cells make 7 million) is not painted.
constexpr double kMaxNodeComparisons = 5e7;

// All cells together are painted in at most this many strips; beyond it the
// strips grow wider than a device pixel.
constexpr double kMaxStrips = 1e6;

double anchorCount(const SArray<SContour> &lines)
{
    double count = 0;
    for (const SContour &c : lines)
        count += c.count + 1;
    return count;
}

QColor mix(const QColor &a, const QColor &b, float towardsB)
{
    auto channel = [towardsB](int x, int y) {
        return std::clamp(int(std::lround(x + (y - x) * double(towardsB))), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

// Eleven stops from `from` to `to`, eased.
QLinearGradient easedGradient(const SPoint &start, const SPoint &end, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(toQPointF(start), toQPointF(end));
    for (int i = 0; i <= 10; ++i)
        gradient.setColorAt(i / 10.0, mix(from, to, smoothstepEase(float(i) / 10)));
    return gradient;
}

QPainterPath pathOf(const SContour &c)
{
    CurveSet set;
    set.contours.append(c);
    return toPainterPath(set);
}

float contourLength(const SContour &c)
{
    float sum = 0;
    for (const SSegment &s : c)
        sum += arcLength(s);
    return sum;
}

CurveSet transformed(const CurveSet &mesh, const SMatrix &m)
{
    CurveSet out = mesh;
    for (SArray<SContour> *lines : {&out.rows, &out.columns}) {
        for (SContour &c : *lines) {
            for (SSegment &s : c) {
                for (SPathNode &n : s.p)
                    setPosition(n, transform(position(n), m));
            }
        }
    }
    return out;
}

// Stage 1: each side of the cell stroked from its first node's colour to
// its last node's.
void strokeSides(QPainter &painter, const CurveSet &cell)
{
    for (const SArray<SContour> *lines : {&cell.rows, &cell.columns}) {
        for (const SContour &side : *lines) {
            if (side.isEmpty())
                continue;
            const SPathNode &first = side.first().p[0], &last = side.last().p[3];
            QPen pen(QBrush(easedGradient(position(first), position(last), nodeColour(first), nodeColour(last))), 3);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(pathOf(side));
        }
    }
}

// Where p lies along the chord of a side, 0 at its start and 1 at its end.
float alongChord(const SContour &side, const SPoint &p)
{
    const SPoint a = position(side.first().p[0]), chord = position(side.last().p[3]) - a;
    const float lengthSquared = dot(chord, chord);
    return lengthSquared > 0 ? std::clamp(dot(p - a, chord) / lengthSquared, 0.0f, 1.0f) : 0;
}

bool isFillable(const CurveSet &patch)
{
    return !patch.rows.first().isEmpty() && !patch.rows.last().isEmpty() && !patch.columns.first().isEmpty()
        && !patch.columns.last().isEmpty();
}

// One strip per device pixel of the cell's longer side.
double stripsWanted(const MeshCell &cell, float scale)
{
    if (!isFillable(cell.patch))
        return 0;
    const double longer = double(std::max(contourLength(cell.patch.columns.first()), contourLength(cell.patch.columns.last())));
    return std::isfinite(longer) ? std::max(1.0, std::trunc(longer * scale)) : 1;
}

// Stage 2: the inside of the cell as n strips from top to bottom, each a
// gradient between the colours found down the left and right sides at its
// ends.
void fillCell(QPainter &painter, const MeshCell &cell, int n)
{
    const CurveSet &patch = cell.patch;
    const SContour &left = patch.columns.first(), &right = patch.columns.last();
    if (!isFillable(patch))
        return;
    const CurveSet strips = subdivideMesh(patch, n, 1, MeshMatched);

    painter.save();
    painter.setClipPath(pathOf(meshOutline(patch)));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (int k = 0; k + 1 < strips.rows.count; ++k) {
        const SContour &upper = strips.rows[k], &lower = strips.rows[k + 1];
        if (upper.isEmpty() || lower.isEmpty())
            continue;
        const SPoint leftEnd = (position(upper.first().p[0]) + position(lower.first().p[0])) * 0.5f;
        const SPoint rightEnd = (position(upper.last().p[3]) + position(lower.last().p[3])) * 0.5f;
        const QColor leftColour = mix(cell.corners[0], cell.corners[3], smoothstepEase(alongChord(left, leftEnd)));
        const QColor rightColour = mix(cell.corners[1], cell.corners[2], smoothstepEase(alongChord(right, rightEnd)));
        // The strip's ends are a device pixel or less: straight is close enough.
        QPainterPath strip = pathOf(upper);
        strip.lineTo(toQPointF(position(lower.last().p[3])));
        strip.connectPath(pathOf(lower).toReversed());
        strip.closeSubpath();
        painter.setBrush(easedGradient(leftEnd, rightEnd, leftColour, rightColour));
        painter.drawPath(strip);
    }
    painter.restore();
}

} // namespace

MeshRaster renderMesh(const CurveSet &mesh, const SMatrix &transform)
{
    MeshRaster raster;
    if (anchorCount(mesh.rows) * anchorCount(mesh.columns) > kMaxNodeComparisons)
        return raster;
    const CurveSet placed = transformed(mesh, transform);
    const QRectF box = pathOf(meshOutline(placed)).boundingRect();
    const double w = std::trunc(box.width()) + 10, h = std::trunc(box.height()) + 10;
    if (box.isNull() || !std::isfinite(w * h))
        return raster;
    raster.scale = float(std::min(2.0, std::sqrt(kMaxMeshPixels / (w * h))));
    QImage image(int(w * raster.scale), int(h * raster.scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return raster;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.scale(raster.scale, raster.scale);
        painter.translate(raster.margin - box.x(), raster.margin - box.y());
        const SArray<MeshCell> cells = meshCells(placed);
        for (const MeshCell &cell : cells)
            strokeSides(painter, cell.patch);
        std::vector<double> strips;
        strips.reserve(size_t(cells.count));
        double total = 0;
        for (const MeshCell &cell : cells)
            total += strips.emplace_back(stripsWanted(cell, raster.scale));
        const double share = total > kMaxStrips ? kMaxStrips / total : 1;
        for (int i = 0; i < cells.count; ++i)
            fillCell(painter, cells[i], std::max(1, int(strips[size_t(i)] * share)));
    }
    raster.image = image;
    return raster;
}

/*
 * Lays out, hit-tests and drags the frame around the selection. layoutHandles() stores the handles
 * in widget pixels and frameHitTest() reads those stored positions, so the layout must match the
 * matrix and view in use. applyDrag() then derives the current matrix from the start matrix, and
 * frameChange() gives the change to pass on to shapes. Points are row vectors: rows 0 and 1 of a
 * matrix hold the frame's x and y axes, row 3 its origin, and multiply(a, b) applies a first.
 */
#include "canvas/transformframe.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegree = 3.14159265f / 180;

SPoint row(const SMatrix &m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0}; }

void setRow(SMatrix &m, int r, const SPoint &v)
{
    m.m[r][0] = v.x;
    m.m[r][1] = v.y;
    m.m[r][2] = v.z;
}

SPoint mapped(const QPointF &p, const SMatrix &m) { return transform({float(p.x()), float(p.y()), 0, 0}, m); }

// Rotation by degrees about a document point.
SMatrix rotationAbout(const SPoint &centre, float degrees)
{
    SMatrix toOrigin, back;
    setTranslation(toOrigin, -centre);
    setTranslation(back, centre);
    return multiply(multiply(toOrigin, rotation({0, 0, 1, 0}, degrees * kDegree)), back);
}

float axisAngle(const SMatrix &m) { return std::atan2(m.m[0][1], m.m[0][0]) / kDegree; }

void scaleDrag(TransformFrame &frame, HitPart part, SPoint d, bool keepProportions)
{
    const QRectF &r = frame.rect;
    // Projecting the drag on the line from the centre to the corner changes both sides by one
    // ratio. In a 100 by 50 frame, (10, 0) at the bottom right becomes (8, 4), so the size is 108
    // by 54, 1.08 times each way.
    if (keepProportions && isCorner(part)) {
        const QPointF corner = handlePosition(r, part) - r.center();
        SPoint unit{float(corner.x()), float(corner.y()), 0, 0};
        normalize(unit);
        d = unit * dot(d, unit);
    }
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const bool left = part == PartTopLeft || part == PartBottomLeft || part == PartLeft;
    const bool right = part == PartTopRight || part == PartBottomRight || part == PartRight;
    const bool top = part == PartTopLeft || part == PartTopRight || part == PartTop;
    const bool bottom = part == PartBottomRight || part == PartBottomLeft || part == PartBottom;
    if (left) {
        x += d.x;
        w -= d.x;
    }
    if (right)
        w += d.x;
    if (top) {
        y += d.y;
        h -= d.y;
    }
    if (bottom)
        h += d.y;
    // A flat side keeps scale 1 instead of dividing by zero. A drag past the opposite side makes
    // the factor negative, which mirrors the frame.
    const double sx = r.width() != 0 ? w / r.width() : 1;
    const double sy = r.height() != 0 ? h / r.height() : 1;
    // The scale lives in the matrix and the rectangle stays: the rectangle's
    // centre goes to the centre of the dragged one and every offset from it
    // scales, so the opposite side stays where it was.
    const SMatrix &start = frame.startMatrix;
    const QPointF centre = r.center();
    SMatrix m = start;
    setRow(m, 0, row(start, 0) * float(sx));
    setRow(m, 1, row(start, 1) * float(sy));
    // With an identity start and a rectangle from 0 to 100, pulling the left side in by 20 gives
    // scale 0.8 and a dragged centre of 60. The translation is 60 - 0.8 * 50 = 20, so 0 goes to 20
    // and 100 stays at 100.
    setTranslation(m, mapped(QRectF(x, y, w, h).center(), start) - row(m, 0) * float(centre.x())
                          - row(m, 1) * float(centre.y()));
    frame.matrix = m;
}

// Tilts one axis and leaves the other. Only that row is written, so applyDrag() must have copied
// the start matrix into the current one first; a press on the centre keeps that copy.
void shearDrag(TransformFrame &frame, HitPart part, const SPoint &press, const SPoint &d)
{
    const SMatrix &start = frame.startMatrix;
    const SPoint X = row(start, 0), Y = row(start, 1);
    const float r = length(press - mapped(frame.rect.center(), start));
    if (r <= 0)
        return;
    if (part == PartShearHorizontal)
        setRow(frame.matrix, 1, Y - X * (d.x * length(Y) / r));
    else
        setRow(frame.matrix, 0, X + Y * (d.y * length(X) / r));
}

void rotateDrag(TransformFrame &frame, const SPoint &press, const SPoint &current, bool snap)
{
    const SPoint centre = mapped(frame.rect.center(), frame.startMatrix);
    const SPoint from = press - centre, to = current - centre;
    // signedAngle counts the other way round from rotation().
    const float angle = length(from) < 0.00001f || length(to) < 0.00001f ? 0 : -signedAngle(from, to);
    frame.matrix = multiply(frame.startMatrix, rotationAbout(centre, angle));
    if (snap) {
        // Snaps the frame's own x axis, not the drag angle. Negative angles are lifted by 360
        // because trunc rounds towards zero: 47.6 becomes 50, and -3 becomes 357 and then 355.
        float now = axisAngle(frame.matrix);
        if (now < 0)
            now += 360;
        const float snapped = 5 * std::trunc(now / 5 + 0.5f);
        frame.matrix = multiply(frame.matrix, rotationAbout(centre, snapped - now));
    }
}

} // namespace

void TransformFrame::reset()
{
    rect = QRectF(0, 0, -1, -1);
    startMatrix = matrix = SMatrix();
    handles.clear();
    gradientHandles.clear();
    hitPart = PartNothing;
    gradientMode = PaintSolid;
    selectedStop = -1;
    items.clear();
}

QPointF handlePosition(const QRectF &r, HitPart code)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (code) {
    case PartTopLeft: return {x, y};
    case PartTopRight: return {x + w, y};
    case PartBottomRight: return {x + w, y + h};
    case PartBottomLeft: return {x, y + h};
    case PartRight: return {x + w, y + h / 2};
    case PartBottom: return {x + w / 2, y + h};
    case PartLeft: return {x, y + h / 2};
    case PartShearHorizontal: return {x + 3 * w / 4, y};
    case PartShearVertical: return {x + w, y + h / 4};
    default: return {x + w / 2, y};
    }
}

void layoutHandles(TransformFrame &frame, const QTransform &view, float viewScale)
{
    const float zoomedIn = std::max(0.0f, viewScale - 1);
    frame.tolerance = 8 + zoomedIn * 0.5f;
    const QTransform toWidget = toQt(frame.matrix) * view;
    frame.handles.clear();
    // Appended in code order, so a handle's index equals its HitPart; the lookup of PartTop below
    // relies on it.
    for (int code = PartTopLeft; code < PartRotate; ++code)
        frame.handles.append({toWidget.map(handlePosition(frame.rect, HitPart(code))), HitPart(code), -1});
    // The rotate handle keeps its distance on screen: it stands above the
    // top edge in widget pixels, along the frame's turned y axis.
    const QPointF top = frame.handles[PartTop].position;
    const QPointF up = top - toWidget.map(frame.rect.center());
    const double upLength = std::hypot(up.x(), up.y());
    const QPointF direction = upLength > 0 ? up / upLength : QPointF(0, -1);
    frame.handles.append({top + direction * (50 + zoomedIn), PartRotate, -1});
}

HitPart frameHitTest(TransformFrame &frame, const QPointF &p, const QTransform &view)
{
    auto found = [&frame](HitPart part) {
        frame.hitPart = part;
        return part;
    };
    if (frame.isEmpty())
        return found(PartNothing);
    if (frame.gradientMode == 0) {
        // The first handle within tolerance wins, not the nearest, so on a small frame corners
        // come before sides and sides before shear handles.
        for (const FrameHandle &h : frame.handles) {
            if (QLineF(p, h.position).length() < frame.tolerance)
                return found(h.code);
        }
    } else {
        // Here the nearest handle wins, and the earlier one on a tie, so crowded stops can still
        // be told apart.
        const FrameHandle *nearest = nullptr;
        double best = frame.tolerance;
        for (const FrameHandle &h : frame.gradientHandles) {
            const double d = QLineF(p, h.position).length();
            if (d < best) {
                best = d;
                nearest = &h;
            }
        }
        if (nearest) {
            if (nearest->code == PartLinearStop || nearest->code == PartRadialStop)
                frame.selectedStop = nearest->stop;
            return found(nearest->code);
        }
        if (frame.gradientHandles.size() >= 2) {
            const QPointF a = frame.gradientHandles[0].position, b = frame.gradientHandles[1].position;
            const QPointF ab = b - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            // The clamp keeps the closest point on the segment between the first two handles;
            // coinciding ends give t = 0.
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
            if (QLineF(p, a + ab * t).length() < 3 * frame.tolerance)
                return found(PartGradientLine);
        }
    }
    bool invertible = false;
    // In frame coordinates a plain rectangle test also serves a turned or sheared frame. Without
    // an inverse the point counts as a miss.
    const QTransform toFrame = (toQt(frame.matrix) * view).inverted(&invertible);
    return found(invertible && frame.rect.contains(toFrame.map(p)) ? PartInside : PartNothing);
}

SPoint gridSnap(const SPoint &p, float step)
{
    // With step 20, 29 gives trunc(1.95) = 1 and so 20.5, while 33 gives trunc(2.15) = 2 and so
    // 40.5.
    return {0.5f + step * std::trunc(p.x / step + 0.5f), 0.5f + step * std::trunc(p.y / step + 0.5f), p.z, 0};
}

void applyDrag(TransformFrame &frame, const DragInput &in)
{
    frame.matrix = frame.startMatrix;
    SPoint current = in.current, press = in.press;
    if (in.snapToGrid && isScaleHandle(in.part)) {
        current = gridSnap(current, in.gridStep);
        // The handle's true position replaces the press point, so the handle itself lands on the
        // grid, without the offset at which it was grabbed.
        press = mapped(handlePosition(frame.rect, in.part), frame.startMatrix);
    } else if (in.snapToGrid && in.part == PartInside) {
        // Snaps the frame's top-left corner, not the pointer. A corner at 10 dragged by 25 reaches
        // 35 and snaps to 40.5, so the pointer position is shifted by the remaining 5.5.
        const SPoint corner = mapped(frame.rect.topLeft(), frame.startMatrix) + (current - press);
        current = current + (gridSnap(corner, in.gridStep) - corner);
    }
    const SMatrix toFrame = inverse(frame.startMatrix);
    // Measured along the frame's own axes, for scaling and shearing; rotating and moving use the
    // document points.
    const SPoint d = transform(current, toFrame) - transform(press, toFrame);
    if (isScaleHandle(in.part)) {
        scaleDrag(frame, in.part, d, in.keepProportions);
    } else if (in.part == PartShearHorizontal || in.part == PartShearVertical) {
        shearDrag(frame, in.part, press, d);
    } else if (in.part == PartRotate) {
        rotateDrag(frame, press, current, in.snapToGrid);
    } else if (in.part == PartInside) {
        frame.matrix.m[3][0] += current.x - press.x;
        frame.matrix.m[3][1] += current.y - press.y;
    }
}

GeometryInfo frameInfo(const TransformFrame &frame, int count, const QString &id)
{
    GeometryInfo info;
    const SMatrix &m = frame.matrix;
    const SPoint X = row(m, 0), Y = row(m, 1);
    info.count = count;
    info.x = m.m[3][0];
    info.y = m.m[3][1];
    info.z = m.m[3][2];
    info.w = m.m[3][3];
    info.width = float(frame.rect.width()) * length(X);
    info.height = float(frame.rect.height()) * length(Y);
    info.shear = 90 - angleBetween(X, Y);
    info.rotation = axisAngle(m);
    info.id = id;
    return info;
}

void applyFrameInfo(TransformFrame &frame, const GeometryInfo &info)
{
    const float frameWidth = frame.rect.width() != 0 ? float(frame.rect.width()) : 0.0001f;
    const float frameHeight = frame.rect.height() != 0 ? float(frame.rect.height()) : 0.0001f;
    // In a frame that is not mirrored the y axis points at tilt + 90 degrees: rotation 30 and
    // shear 10 give tilt 20 and an axis at 110, which is 80 degrees from the x axis.
    const float turn = info.rotation * kDegree, tilt = (info.rotation - info.shear) * kDegree;
    SMatrix &m = frame.matrix;
    // A mirrored frame stays mirrored: its y axis keeps its side of the x axis.
    const float side = cross(row(m, 0), row(m, 1)).z < 0 ? -1.0f : 1.0f;
    setRow(m, 0, SPoint{std::cos(turn), std::sin(turn), 0, 0} * (info.width / frameWidth));
    // The y axis stands 90 - shear degrees from the x axis.
    setRow(m, 1, SPoint{-std::sin(tilt), std::cos(tilt), 0, 0} * (side * info.height / frameHeight));
    // Only x and y are written back; z and w stay as the matrix has them.
    m.m[3][0] = info.x;
    m.m[3][1] = info.y;
}

SMatrix frameChange(const TransformFrame &frame)
{
    // A frame moved from x = 100 to 110 without turning or scaling yields a translation of 10.
    return multiply(inverse(frame.startMatrix), frame.matrix);
}

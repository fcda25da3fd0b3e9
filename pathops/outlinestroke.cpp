#include "pathops/outlinestroke.h"

#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"

#include <cmath>

namespace {

// How often a cubic may be halved before its offset is drawn as a line.
constexpr int kCubicDepth = 4;
// A cubic is offset as one cubic while the unit normals at its ends and of
// its middle leg stay within about 36 degrees of each other.
constexpr float kFlatCosine = 0.8071068f;

SPoint flat(const SPoint &p) { return {p.x, p.y, 0, 0}; }

bool isDegenerate(const SPoint &v)
{
    SPoint unit;
    return !unitNormal(v, unit);
}

bool isFinite(const NodeList &nodes)
{
    for (const SPathNode &n : nodes) {
        if (!std::isfinite(n.x) || !std::isfinite(n.y))
            return false;
    }
    return true;
}

} // namespace

OutlineStroker::OutlineStroker(float width, StrokeCap cap, StrokeJoin join, float miterLimit)
    : radius(width * 0.5f), cap(cap), join(join)
{
    if (join == JoinMiter) {
        if (miterLimit > 1)
            inverseMiterLimit = 1 / miterLimit;
        else
            this->join = JoinBevel;
    }
}

void OutlineStroker::beginContour(const SPoint &p)
{
    completeContour(false);
    segmentCount = 0;
    firstPoint = previousPoint = flat(p);
}

void OutlineStroker::addLine(const SPoint &to)
{
    const SPoint p = flat(to);
    if (isNear(p, previousPoint))
        return;
    if (segmentCount < 0)
        beginContour(previousPoint);
    float left = length(p - previousPoint);
    const Normal normal = joinBefore(p, true, left);
    offsetLineTo(p, normal);
    previousPoint = p;
    previousNormal = normal;
    previousIsLine = true;
    previousLength = left;
    ++segmentCount;
}

void OutlineStroker::addCubic(const SPoint &p1, const SPoint &p2, const SPoint &p3)
{
    const SPoint c[4] = {previousPoint, flat(p1), flat(p2), flat(p3)};
    const bool startHandleOnEnd = isNear(c[0], c[1]);
    if (int(startHandleOnEnd) + int(isNear(c[1], c[2])) + int(isNear(c[2], c[3])) >= 2) {
        addLine(c[3]);
        return;
    }
    if (segmentCount < 0)
        beginContour(previousPoint);
    float left = length(c[3] - c[0]);
    const Normal start = joinBefore(startHandleOnEnd ? c[2] : c[1], false, left);
    const Normal end = offsetCubic(c, start, kCubicDepth);
    previousPoint = c[3];
    previousNormal = end;
    previousIsLine = false;
    previousLength = left;
    ++segmentCount;
}

void OutlineStroker::completeContour(bool close)
{
    if (segmentCount <= 0)
        return;
    if (close) {
        addJoin(outer, inner,
                {previousNormal.unit, previousPoint, firstNormal.unit, previousLength, firstLength, previousIsLine,
                 firstIsLine},
                radius, inverseMiterLimit, join);
        // The join may have moved either side's corner: both rings start there.
        outer[contourStart].x = outer.last().x;
        outer[contourStart].y = outer.last().y;
        inner.first().x = inner.last().x;
        inner.first().y = inner.last().y;
        closeToLastMove(outer);
        moveTo(outer, position(inner.last()));
        appendInnerReversed();
    } else {
        addCap(outer, cap, previousPoint, previousNormal.offset, position(inner.last()), previousIsLine);
        appendInnerReversed();
        addCap(outer, cap, firstPoint, -firstNormal.offset, firstOuter, firstIsLine);
    }
    closeToLastMove(outer);
    inner.clear();
    segmentCount = -1;
}

// length: the new segment's chord; on return, what the join left of it.
OutlineStroker::Normal OutlineStroker::joinBefore(const SPoint &p, bool isLine, float &length)
{
    Normal normal;
    if (!unitNormal(p - previousPoint, normal.unit))
        writeDiagnostic("BC not set\n");
    normal.offset = normal.unit * radius;
    if (segmentCount == 0) {
        firstNormal = normal;
        firstOuter = previousPoint + normal.offset;
        firstIsLine = isLine;
        firstLength = length;
        contourStart = outer.count;
        moveTo(outer, firstOuter);
        inner.clear();
        moveTo(inner, previousPoint - normal.offset);
    } else {
        const float taken = addJoin(outer, inner,
                                    {previousNormal.unit, previousPoint, normal.unit, previousLength, length,
                                     previousIsLine, isLine},
                                    radius, inverseMiterLimit, join);
        if (segmentCount == 1)
            firstLength -= taken;
        length -= taken;
    }
    return normal;
}

// Offsets c[0..3] to both sides, starting with the start normal, and returns
// the normal at c[3]. The controls of a flat enough cubic move along the
// bisector of the neighbouring normals, far enough that the offset legs stay
// parallel to the original ones.
OutlineStroker::Normal OutlineStroker::offsetCubic(const SPoint (&c)[4], const Normal &start, int depth)
{
    SPoint ab = c[1] - c[0], cd = c[3] - c[2];
    const bool abDegenerate = isDegenerate(ab), cdDegenerate = isDegenerate(cd);
    if (abDegenerate && cdDegenerate) {
        offsetLineTo(c[3], start);
        return start;
    }
    if (abDegenerate)
        ab = c[2] - c[0];
    if (cdDegenerate)
        cd = c[3] - c[1];
    if (isDegenerate(ab) || isDegenerate(cd)) {
        offsetLineTo(c[3], start);
        return start;
    }
    Normal end;
    unitNormal(cd, end.unit);
    end.offset = end.unit * radius;
    SPoint middle;
    const bool middleSet = unitNormal(c[2] - c[1], middle);
    if (!middleSet)
        writeDiagnostic("BC not set\n");
    if (!middleSet || dot(start.unit, middle) <= kFlatCosine || dot(middle, end.unit) <= kFlatCosine) {
        // Past the last halving the piece is short enough that its chord
        // between the true end normals stands in for it.
        if (depth <= 0) {
            offsetLineTo(c[3], end);
            return end;
        }
        SPoint left[4], right[4];
        halveCubic(c, left, right);
        offsetCubic(right, offsetCubic(left, start, depth - 1), depth - 1);
        return end;
    }
    SPoint normalB = start.unit + middle;
    normalize(normalB, radius / std::sqrt((1 + dot(start.unit, middle)) / 2));
    SPoint normalC = end.unit + middle;
    normalize(normalC, radius / std::sqrt((1 + dot(end.unit, middle)) / 2));
    cubicTo(outer, c[1] + normalB, c[2] + normalC, c[3] + end.offset);
    cubicTo(inner, c[1] - normalB, c[2] - normalC, c[3] - end.offset);
    return end;
}

void OutlineStroker::offsetLineTo(const SPoint &p, const Normal &normal)
{
    lineTo(outer, p + normal.offset);
    lineTo(inner, p - normal.offset);
}

// The inner side runs backwards after the outer one: from its last point
// (already in outer) to its first, control pairs kept.
void OutlineStroker::appendInnerReversed()
{
    for (int i = inner.count - 2; i >= 0; --i) {
        SPathNode node = inner[i];
        node.kind = node.kind == NodeControl ? NodeControl : NodeLine;
        outer.append(node);
    }
}

PathResult strokeOutline(const NodeList &nodes, float width, StrokeCap cap, StrokeJoin join, float miterLimit)
{
    if (!std::isfinite(width) || !isFinite(nodes))
        return PathResult::failed(PathFailure::NotFinite);
    if (!(width > 0) || nodes.isEmpty())
        return {};
    OutlineStroker stroker(width, cap, join, miterLimit);
    int start = 0, last = 0;
    const auto completeContour = [&] {
        stroker.completeContour(isNear(position(nodes[last]), position(nodes[start])));
    };
    walkNodes(nodes, [&](const NodeStep &step) {
        switch (step.kind) {
        case NodeStep::Move:
            if (step.from > 0)
                completeContour();
            stroker.beginContour(position(nodes[step.from]));
            start = step.from;
            break;
        case NodeStep::Line:
            stroker.addLine(position(nodes[step.to]));
            break;
        case NodeStep::Curve:
            stroker.addCubic(position(nodes[step.from + 1]), position(nodes[step.from + 2]), position(nodes[step.to]));
            break;
        }
        last = step.to;
    });
    completeContour();
    return {stroker.outline(), PathFailure::None};
}

PathResult strokeOutline(const QPainterPath &path, float width, StrokeCap cap, StrokeJoin join, float miterLimit)
{
    return strokeOutline(fromPainterPath(path), width, cap, join, miterLimit);
}

#include "pathops/strokejoins.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Unit normals this close to parallel (2⁻¹²) meet without a join; this close
// to opposite they turn back on themselves.
constexpr float kAngleEpsilon = 0.000244140625f;
constexpr float kDegenerateLengthSquared = 5.9604645e-8f;
constexpr float kRightAngleInverseLimit = 0.70710677f;

SPoint flat(const SPoint &p) { return {p.x, p.y, 0, 0}; }

// A quarter turn towards +y: (1, 0) becomes (0, 1).
SPoint perpendicular(const SPoint &v) { return {-v.y, v.x, 0, 0}; }

SPoint rotated(const SPoint &v, float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, 0, 0};
}

float crossZ(const SPoint &a, const SPoint &b) { return a.x * b.y - a.y * b.x; }

// A circular arc about centre from centre + from, turning by angle radians
// (towards +y when sense is 1, the other way when -1) and ending exactly on
// end. Each piece spans at most a quarter turn, its handles 4/3 tan(piece / 4)
// of the radius long (0.5522847 for a quarter).
void addArc(NodeList &list, const SPoint &centre, SPoint from, float angle, float sense, const SPoint &end)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    int pieces = 1;
    while (pieces < 4 && angle > pieces * quarter + 1e-4f)
        ++pieces;
    const float step = angle / pieces;
    const float k = 4.0f / 3.0f * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const SPoint to = i + 1 == pieces ? end - centre : rotated(from, sense * step);
        cubicTo(list, centre + from + perpendicular(from) * (sense * k), centre + to - perpendicular(to) * (sense * k),
                centre + to);
        from = to;
    }
}

void addRoundJoin(NodeList &outer, const SPoint &pivot, const SPoint &before, const SPoint &after, float radius,
                  float sense)
{
    const float angle = std::acos(std::clamp(dot(before, after), -1.0f, 1.0f));
    addArc(outer, pivot, before * radius, angle, sense, pivot + after * radius);
}

// The outer corner of a miter from the pivot, or false when it would reach
// further than the miter limit allows.
bool miterOffset(const SPoint &before, const SPoint &after, float radius, float inverseMiterLimit, SPoint &mid)
{
    const float cosine = dot(before, after);
    if (cosine == 0 && inverseMiterLimit <= kRightAngleInverseLimit) {
        mid = (before + after) * radius;
        return true;
    }
    // cos of half the turn: the miter is radius / halfCos long.
    const float halfCos = std::sqrt((1 + cosine) / 2);
    if (halfCos < inverseMiterLimit)
        return false;
    mid = before + after;
    normalize(mid, radius / halfCos);
    return true;
}

// The inner side: pulled back to where both offsets cross when that point
// lies within both segments, otherwise through the pivot. Returns how far
// the crossing lies along the segment after.
float addInnerCorner(NodeList &inner, const JoinCorner &corner, const SPoint &before, const SPoint &after,
                     float radius)
{
    const float cosine = dot(before, after);
    const float reach = radius * std::sqrt(std::max(0.0f, (1 - cosine) / (1 + cosine)));
    if (cosine > -1 + kAngleEpsilon && reach <= std::min(corner.beforeLength, corner.afterLength)) {
        SPoint mid = before + after;
        normalize(mid, radius / std::sqrt((1 + cosine) / 2));
        setLastPoint(inner, corner.pivot - mid);
        return reach;
    }
    lineTo(inner, corner.pivot);
    lineTo(inner, corner.pivot - after * radius);
    return 0;
}

} // namespace

void moveTo(NodeList &list, const SPoint &p) { list.append(nodeAt(flat(p), NodeMove)); }

void lineTo(NodeList &list, const SPoint &p) { list.append(nodeAt(flat(p), NodeLine)); }

void cubicTo(NodeList &list, const SPoint &c1, const SPoint &c2, const SPoint &end)
{
    list.append(nodeAt(flat(c1), NodeControl));
    list.append(nodeAt(flat(c2), NodeControl));
    list.append(nodeAt(flat(end), NodeLine));
}

void setLastPoint(NodeList &list, const SPoint &p)
{
    list.last().x = p.x;
    list.last().y = p.y;
}

void closeToLastMove(NodeList &list)
{
    int start = list.count - 1;
    while (start > 0 && list[start].kind != NodeMove)
        --start;
    if (start >= 0 && !isNear(position(list.last()), position(list[start])))
        lineTo(list, position(list[start]));
}

bool unitNormal(const SPoint &direction, SPoint &normal)
{
    const SPoint turned{direction.y, -direction.x, 0, 0};
    const float lengthSquared = turned.x * turned.x + turned.y * turned.y;
    if (!(lengthSquared > kDegenerateLengthSquared)) {
        normal = {};
        return false;
    }
    normal = turned / std::sqrt(lengthSquared);
    return true;
}

float addJoin(NodeList &outer, NodeList &inner, const JoinCorner &corner, float radius, float inverseMiterLimit,
              StrokeJoin join)
{
    const float cosine = dot(corner.before, corner.after);
    if (cosine >= 0 && 1 - cosine <= kAngleEpsilon)
        return 0;
    const bool reversed = cosine < 0 && cosine + 1 <= kAngleEpsilon;
    if (reversed && join != JoinRound) {
        lineTo(outer, corner.pivot + corner.after * radius);
        return 0;
    }
    // The outer list lies outside the turn unless the path turns towards
    // its side; then the two lists trade roles.
    NodeList *out = &outer, *in = &inner;
    SPoint before = corner.before, after = corner.after;
    float sense = 1;
    if (!(crossZ(before, after) > 0)) {
        std::swap(out, in);
        before = -before;
        after = -after;
        sense = -1;
    }
    SPoint mid;
    if (join == JoinRound) {
        addRoundJoin(*out, corner.pivot, before, after, radius, sense);
    } else if (join == JoinMiter && miterOffset(before, after, radius, inverseMiterLimit, mid)) {
        if (corner.beforeIsLine)
            setLastPoint(*out, corner.pivot + mid);
        else
            lineTo(*out, corner.pivot + mid);
        if (!corner.afterIsLine)
            lineTo(*out, corner.pivot + after * radius);
    } else {
        lineTo(*out, corner.pivot + after * radius);
    }
    return addInnerCorner(*in, corner, before, after, radius);
}

void addCap(NodeList &list, StrokeCap cap, const SPoint &pivot, const SPoint &normal, const SPoint &stop, bool extendLast)
{
    const SPoint forward = perpendicular(normal);
    switch (cap) {
    case CapRound:
        addArc(list, pivot, normal, std::numbers::pi_v<float>, 1, stop);
        break;
    case CapSquare:
        if (extendLast)
            setLastPoint(list, pivot + normal + forward);
        else
            lineTo(list, pivot + normal + forward);
        lineTo(list, pivot - normal + forward);
        if (!extendLast)
            lineTo(list, stop);
        break;
    default:
        lineTo(list, stop);
        break;
    }
}

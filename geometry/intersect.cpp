#include "geometry/intersect.h"

#include "geometry/box.h"
#include "geometry/segment.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vec {
    double x = 0, y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// A piece of a segment: its control points and the parameters it covers.
struct Piece {
    Vec p[4];
    double t0 = 0, t1 = 1;
};

struct Box {
    Vec min, max;
};

// Overlapping pieces kept at once before two segments count as running
// along each other.
constexpr size_t kMaxPairs = 360;
// Halvings before the search stops with what it has; pieces of a finite
// segment are flat long before.
constexpr int kMaxPasses = 64;
// How flat a piece must be, relative to the pair's extent, before its chord
// stands for it.
constexpr double kRelativeFlatness = 1e-9;
// Chord crossings just past a chord's end still count, so that a crossing
// right where two pieces meet is not lost between them to rounding.
constexpr double kChordSlack = 1e-9;

Piece wholeSegment(const SSegment &s)
{
    Piece piece;
    for (int i = 0; i < 4; ++i)
        piece.p[i] = {s.p[i].x, s.p[i].y};
    return piece;
}

Box boxOf(const Piece &c)
{
    Box box{c.p[0], c.p[0]};
    for (const Vec &v : c.p) {
        box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y)};
        box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y)};
    }
    return box;
}

double distanceToChord(Vec p, Vec a, Vec b)
{
    const Vec chord = b - a, off = p - a;
    const double lengthSquared = dot(chord, chord);
    const double t = lengthSquared > 0 ? std::clamp(dot(off, chord) / lengthSquared, 0.0, 1.0) : 0.0;
    const Vec away = off - chord * t;
    return std::sqrt(dot(away, away));
}

// The control points lie within `flatness` of the chord, so the curve does.
bool isFlat(const Piece &c, double flatness)
{
    return distanceToChord(c.p[1], c.p[0], c.p[3]) <= flatness && distanceToChord(c.p[2], c.p[0], c.p[3]) <= flatness;
}

// Whether all of `other` lies beyond `margin` on one side of the line
// through a flat piece's chord: then the two cannot meet.
bool beyondChord(const Piece &flat, const Piece &other, double margin)
{
    const Vec chord = flat.p[3] - flat.p[0];
    const double length = std::sqrt(dot(chord, chord));
    if (!(length > 0))
        return false;
    int above = 0, below = 0;
    for (const Vec &p : other.p) {
        const double distance = cross(chord, p - flat.p[0]) / length;
        above += distance > margin;
        below += distance < -margin;
    }
    return above == 4 || below == 4;
}

double diagonal(const Piece &c)
{
    const Box box = boxOf(c);
    return std::hypot(box.max.x - box.min.x, box.max.y - box.min.y);
}

// The halves at the parameter midpoint.
void halve(const Piece &c, Piece &first, Piece &second)
{
    halveCubic(c.p, first.p, second.p);
    const double tm = (c.t0 + c.t1) * 0.5;
    first.t0 = c.t0;
    first.t1 = second.t0 = tm;
    second.t1 = c.t1;
}

// Where the chords of two pieces cross, with the parameters read linearly
// along each chord; parallel chords do not cross.
bool chordCrossing(const Piece &u, const Piece &v, double slack, SegmentCrossing &crossing)
{
    const Vec r = u.p[3] - u.p[0], s = v.p[3] - v.p[0];
    const double denominator = cross(r, s);
    if (denominator == 0 || !std::isfinite(denominator))
        return false;
    const Vec d = v.p[0] - u.p[0];
    const double a = cross(d, s) / denominator, b = cross(d, r) / denominator;
    if (!(a >= -slack && a <= 1 + slack && b >= -slack && b <= 1 + slack))
        return false;
    const double ca = std::clamp(a, 0.0, 1.0), cb = std::clamp(b, 0.0, 1.0);
    const Vec at = u.p[0] + r * ca;
    crossing = {u.t0 + (u.t1 - u.t0) * ca, v.t0 + (v.t1 - v.t0) * cb, at.x, at.y};
    return true;
}

// The flatness that ends the halving: relative to the pair's extent, and
// never below what doubles can tell apart at these coordinates.
double flatnessFor(const Piece &a, const Piece &b)
{
    const Box ba = boxOf(a), bb = boxOf(b);
    const double extent = std::max({ba.max.x - ba.min.x, ba.max.y - ba.min.y, bb.max.x - bb.min.x, bb.max.y - bb.min.y});
    const double magnitude = std::max({std::fabs(ba.min.x), std::fabs(ba.max.x), std::fabs(ba.min.y),
                                       std::fabs(ba.max.y), std::fabs(bb.min.x), std::fabs(bb.max.x),
                                       std::fabs(bb.min.y), std::fabs(bb.max.y)});
    return std::max(extent * kRelativeFlatness, magnitude * 1e-14);
}

} // namespace

bool segmentCrossings(const SSegment &a, const SSegment &b, std::vector<SegmentCrossing> &found)
{
    const size_t before = found.size();
    struct Pair {
        Piece u, v;
    };
    std::vector<Pair> work{{wholeSegment(a), wholeSegment(b)}}, next;
    const double flatness = flatnessFor(work[0].u, work[0].v);
    if (!(flatness < HUGE_VAL) || !overlapsInPlane(boxOf(work[0].u), boxOf(work[0].v)))
        return false;
    for (int pass = 0; pass < kMaxPasses && !work.empty(); ++pass) {
        next.clear();
        for (const Pair &pair : work) {
            const bool flatU = isFlat(pair.u, flatness), flatV = isFlat(pair.v, flatness);
            if ((flatU && beyondChord(pair.u, pair.v, flatness)) || (flatV && beyondChord(pair.v, pair.u, flatness)))
                continue;
            if (flatU && flatV) {
                // Whole straight segments meet exactly; pieces may meet just
                // past a chord's end.
                SegmentCrossing crossing;
                if (chordCrossing(pair.u, pair.v, pass == 0 ? 0.0 : kChordSlack, crossing))
                    found.push_back(crossing);
                continue;
            }
            // A flat piece is halved too while it is the longer one, so
            // that the boxes of both sides shrink together.
            const bool halveU = !flatU || diagonal(pair.u) > diagonal(pair.v);
            const bool halveV = !flatV || diagonal(pair.v) > diagonal(pair.u);
            Piece u[2] = {pair.u, pair.u}, v[2] = {pair.v, pair.v};
            if (halveU)
                halve(pair.u, u[0], u[1]);
            if (halveV)
                halve(pair.v, v[0], v[1]);
            for (int i = 0; i < (halveU ? 2 : 1); ++i) {
                for (int j = 0; j < (halveV ? 2 : 1); ++j) {
                    if (overlapsInPlane(boxOf(u[i]), boxOf(v[j])))
                        next.push_back({u[i], v[j]});
                }
            }
        }
        if (next.size() > kMaxPairs) {
            found.resize(before);
            return false;
        }
        std::swap(work, next);
    }
    return found.size() > before;
}

bool intersectSegments(const SSegment &a, const SSegment &b, SPointSet &found)
{
    std::vector<SegmentCrossing> crossings;
    if (!segmentCrossings(a, b, crossings))
        return false;
    for (const SegmentCrossing &c : crossings)
        insert(found, {float(c.x), float(c.y), 0, 0});
    return true;
}

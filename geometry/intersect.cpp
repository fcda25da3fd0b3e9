#include "geometry/intersect.h"

#include "geometry/box.h"

#include <vector>

namespace {

// The control points of a piece of a segment.
struct SubCurve {
    SPoint p[4];
};

// One candidate of the subdivision: pieces of a against pieces of b, each
// piece of one side to be tested against each piece of the other. The first
// pass holds the two whole segments; later passes hold halves.
struct Candidate {
    SubCurve a[2], b[2];
    int count = 2;
};

constexpr int kMaxCandidatesPerPass = 90;
constexpr int kMaxPasses = 100;
constexpr float kPieceSize = 0.0001f;

SubCurve wholeSegment(const SSegment &s)
{
    return {{position(s.p[0]), position(s.p[1]), position(s.p[2]), position(s.p[3])}};
}

SBox controlBox(const SubCurve &c)
{
    SBox box;
    for (const SPoint &p : c.p)
        extend(box, p);
    return box;
}

// Overlap in x, y and z; touching counts.
bool overlaps(const SBox &a, const SBox &b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y
        && a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// De Casteljau at t = 0.5.
void halve(const SubCurve &c, SubCurve (&halves)[2])
{
    const SPoint p01 = (c.p[0] + c.p[1]) * 0.5f, p12 = (c.p[1] + c.p[2]) * 0.5f, p23 = (c.p[2] + c.p[3]) * 0.5f;
    const SPoint p012 = (p01 + p12) * 0.5f, p123 = (p12 + p23) * 0.5f;
    const SPoint mid = (p012 + p123) * 0.5f;
    halves[0] = {{c.p[0], p01, p012, mid}};
    halves[1] = {{mid, p123, p23, c.p[3]}};
}

} // namespace

bool intersectSegments(const SSegment &a, const SSegment &b, SPointSet &found)
{
    SPointSet hits;
    Candidate first;
    first.a[0] = wholeSegment(a);
    first.b[0] = wholeSegment(b);
    first.count = 1;
    std::vector<Candidate> work{first}, next;
    for (int pass = 0; pass < kMaxPasses && !work.empty(); ++pass) {
        next.clear();
        for (const Candidate &c : work) {
            for (int i = 0; i < c.count; ++i) {
                const SBox boxA = controlBox(c.a[i]);
                for (int j = 0; j < c.count; ++j) {
                    const SBox boxB = controlBox(c.b[j]);
                    if (!overlaps(boxA, boxB))
                        continue;
                    if (diagonal(boxA) < kPieceSize && diagonal(boxB) < kPieceSize) {
                        insert(hits, (boxA.min + boxA.max) * 0.5f);
                        continue;
                    }
                    Candidate &split = next.emplace_back();
                    halve(c.a[i], split.a);
                    halve(c.b[j], split.b);
                }
            }
        }
        if (int(next.size()) > kMaxCandidatesPerPass)
            return false;
        std::swap(work, next);
    }
    for (const SPoint &p : hits.points)
        insert(found, p);
    return !hits.points.isEmpty();
}

#include "trace/outlines.h"

#include "geometry/diagnostic.h"
#include "geometry/segment.h"
#include "trace/inparallel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

constexpr float kLongestOffset = 0.49f;
constexpr float kMeetTolerance = 0.00001f; // squared distance at which piece ends meet

SPoint shortened(SPoint offset)
{
    if (lengthSquared(offset) >= kLongestOffset * kLongestOffset)
        normalize(offset, kLongestOffset);
    return offset;
}

bool isClosed(const std::vector<SPoint> &points)
{
    return points.size() > 2 && isNear(points.front(), points.back(), kMeetTolerance);
}

struct StraightRun {
    SPoint origin;
    SPoint direction; // unit
    int end = 0;      // index of the run's last point, unwrapped
};

// The longest run, within 8 steps from `from`, of at least 5 consecutive
// steps of 0.3 pixel or more that point the same way. Closed pieces wrap.
std::optional<StraightRun> straightRunFrom(const std::vector<SPoint> &p, int from, bool closed)
{
    const int n = int(p.size());
    const int stepCount = n - 1;
    auto at = [&](int k) { return closed ? ((k % stepCount) + stepCount) % stepCount : k; };
    std::optional<StraightRun> best;
    int runLength = 0;
    StraightRun run;
    for (int k = from; k < from + 8; ++k) {
        if (!closed && (k < 0 || k + 1 >= n))
            break;
        const int a = at(k);
        SPoint step = p[size_t(a + 1)] - p[size_t(a)];
        if (lengthSquared(step) < 0.09f) {
            runLength = 0;
            continue;
        }
        normalize(step);
        if (runLength > 0 && dot(step, run.direction) > 0.99f) {
            ++runLength;
        } else {
            runLength = 1;
            run.origin = p[size_t(a)];
            run.direction = step;
        }
        run.end = k + 1;
        if (runLength >= 5)
            best = run;
    }
    return best;
}

std::optional<SPoint> intersection(const StraightRun &a, const StraightRun &b)
{
    const float denominator = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    if (std::abs(denominator) < 1e-6f)
        return std::nullopt;
    const SPoint d = b.origin - a.origin;
    const float s = (d.x * b.direction.y - d.y * b.direction.x) / denominator;
    return a.origin + a.direction * s;
}

// A corner's new offset, by grid index.
struct CornerPull {
    int cell;
    SPoint offset;
};

// The grid corner a placed point came from: offsets are shorter than half a
// pixel, so rounding finds it again.
void pullCornersTowards(const Tracer &t, const std::vector<SPoint> &p, bool closed, int from, int to,
                        const SPoint &corner, std::vector<CornerPull> &pulls)
{
    const int n = int(p.size());
    for (int k = from; k <= to; ++k) {
        const int i = closed ? ((k % (n - 1)) + (n - 1)) % (n - 1) : k;
        if (i < 0 || i >= n)
            continue;
        const int x = int(p[size_t(i)].x + 0.5f), y = int(p[size_t(i)].y + 0.5f);
        const SPoint position{float(x), float(y), 0, 0};
        if (distanceSquared(position, corner) > 1.44f || !t.insideGrid(x, y))
            continue;
        pulls.push_back({t.index(x, y), shortened(corner - position)});
    }
}

// The piece's points moved by the offsets of their grid corners.
void offsetPoints(const Tracer &t, std::vector<SPoint> &points)
{
    for (SPoint &p : points) {
        const int x = int(p.x), y = int(p.y);
        if (!t.insideGrid(x, y))
            continue;
        p.x += t.cell(x, y).offsetX;
        p.y += t.cell(x, y).offsetY;
    }
}

// The corners a piece pulls onto the meeting points of its straight runs,
// in order, found on its points as the offsets move them.
void findCornerPulls(const Tracer &t, const BoundaryPiece &piece, std::vector<SPoint> &p,
                     std::vector<CornerPull> &pulls)
{
    p = piece.points;
    offsetPoints(t, p);
    const bool closed = isClosed(p);
    for (int i = 0; i < int(p.size());) {
        const auto ahead = straightRunFrom(p, i, closed);
        const auto behind = ahead && (closed || i >= 8) ? straightRunFrom(p, i - 8, closed) : std::nullopt;
        if (!ahead || !behind || dot(ahead->direction, behind->direction) >= 0.5f) {
            ++i;
            continue;
        }
        if (const auto corner = intersection(*behind, *ahead))
            pullCornersTowards(t, p, closed, i - 2, ahead->end, *corner, pulls);
        i += 5;
    }
}

SPoint startOf(const Tracer &t, const AttachedPiece &a)
{
    const std::span<const FittedCubic> cubics = t.cubicsOf(t.pieces[size_t(a.piece)]);
    return a.reversed ? cubics.back().p[3] : cubics.front().p[0];
}

SPoint endOf(const Tracer &t, const AttachedPiece &a)
{
    const std::span<const FittedCubic> cubics = t.cubicsOf(t.pieces[size_t(a.piece)]);
    return a.reversed ? cubics.front().p[0] : cubics.back().p[3];
}

float signedArea(const FittedCubic &c)
{
    return signedArea(SSegment{{nodeAt(c.p[0]), nodeAt(c.p[1]), nodeAt(c.p[2]), nodeAt(c.p[3])}});
}

// The region's pieces by where they start, so each link finds the first
// unused piece at the loop's end without scanning them all. Most regions of
// a noisy image have a handful of pieces: those are scanned, not hashed.
class PieceStarts {
public:
    PieceStarts(const Tracer &t, const TraceRegion &r) : t(t), r(r)
    {
        if (r.pieces.size() <= kScanned)
            return;
        for (int k = 0; k < int(r.pieces.size()); ++k)
            buckets[keyOf(start(k))].push_back(k);
    }

    // The first piece, in attachment order, not yet used that starts at p.
    int firstAt(const SPoint &p, const std::vector<char> &used) const
    {
        if (r.pieces.size() <= kScanned) {
            for (int k = 0; k < int(r.pieces.size()); ++k) {
                if (!used[size_t(k)] && isNear(start(k), p, kMeetTolerance))
                    return k;
            }
            return -1;
        }
        int found = -1;
        const long long bx = cellOf(p.x), by = cellOf(p.y);
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto bucket = buckets.find(key(bx + dx, by + dy));
                if (bucket == buckets.end())
                    continue;
                for (int k : bucket->second) {
                    if (found >= 0 && k >= found)
                        break;
                    if (!used[size_t(k)] && isNear(start(k), p, kMeetTolerance))
                        found = k;
                }
            }
        }
        return found;
    }

private:
    static constexpr size_t kScanned = 16;

    SPoint start(int k) const
    {
        const AttachedPiece &a = r.pieces[size_t(k)];
        return startOf(t, a);
    }
    static long long cellOf(float v) { return (long long)std::floor(v * 100.0f); }
    static long long key(long long x, long long y) { return x * 4000003LL + y; }
    long long keyOf(const SPoint &p) const { return key(cellOf(p.x), cellOf(p.y)); }

    const Tracer &t;
    const TraceRegion &r;
    std::unordered_map<long long, std::vector<int>> buckets;
};

// Chains one region's pieces; returns the number of loops that could not
// be closed. Reads only the pieces, so regions close side by side.
int closeRegionOutline(const Tracer &t, TraceRegion &r)
{
    int unclosed = 0;
    const PieceStarts starts(t, r);
    std::vector<char> used(r.pieces.size(), 0);
    for (size_t seed = 0; seed < r.pieces.size(); ++seed) {
        if (used[seed])
            continue;
        used[seed] = 1;
        const AttachedPiece &first = r.pieces[seed];
        const SPoint loopStart = startOf(t, first);
        SPoint end = endOf(t, first);
        std::vector<AttachedPiece> loop{first};
        while (!isNear(end, loopStart, kMeetTolerance)) {
            const int next = starts.firstAt(end, used);
            if (next < 0) {
                ++unclosed;
                break;
            }
            used[size_t(next)] = 1;
            const AttachedPiece &a = r.pieces[size_t(next)];
            loop.push_back(a);
            end = endOf(t, a);
        }
        float area = 0;
        for (const AttachedPiece &a : loop) {
            for (const FittedCubic &c : t.cubicsOf(t.pieces[size_t(a.piece)]))
                area += a.reversed ? -signedArea(c) : signedArea(c);
        }
        r.totalArea += area;
        r.largestArea = std::max(r.largestArea, area);
        r.contours.push_back(std::move(loop));
    }
    return unclosed;
}

// What closing a region reports, in region order once all are closed.
void reportOutline(const TraceRegion &r, int unclosed)
{
    for (int k = 0; k < unclosed; ++k)
        writeDiagnostic("path not closed.\n");
    writeDiagnostic("num closed path: " + std::to_string(r.contours.size()) + "\n");
    if (r.largestArea < 0 && !r.contours.empty()) {
        writeDiagnostic("error maxArea: " + std::to_string(r.largestArea) + " count: "
                        + std::to_string(r.contours.size()) + " path size: " + std::to_string(r.pieces.size())
                        + "\n");
    }
}

// Merges the piece's interior points closer than half a pixel, in place:
// each merged point replaces one or two points at or after its own place.
void mergeClosePoints(std::vector<SPoint> &p)
{
    const int last = int(p.size()) - 1;
    size_t kept = 1;
    for (int i = 1; i < last; ++i) {
        if (i + 1 < last && distanceSquared(p[size_t(i)], p[size_t(i + 1)]) < 0.25f) {
            p[kept++] = (p[size_t(i)] + p[size_t(i + 1)]) * 0.5f;
            ++i;
        } else {
            p[kept++] = p[size_t(i)];
        }
    }
    if (last > 0)
        p[kept++] = p.back();
    p.resize(kept);
}

} // namespace

std::vector<FittedCubic> contourCubics(const Tracer &t, const std::vector<AttachedPiece> &contour)
{
    std::vector<FittedCubic> cubics;
    forEachContourCubic(t, contour, [&cubics](const FittedCubic &c) { cubics.push_back(c); });
    return cubics;
}

void linkPieces(Tracer &t)
{
    std::vector<char> removed(t.pieces.size(), 0);
    auto touchesOutside = [](const BoundaryPiece &p) { return p.firstRegion == 0 || p.secondRegion == 0; };
    for (size_t i = 0; i < t.pieces.size(); ++i) {
        BoundaryPiece &p = t.pieces[i];
        if (removed[i] || touchesOutside(p))
            continue;
        for (size_t j = 0; j < t.pieces.size(); ++j) {
            BoundaryPiece &q = t.pieces[j];
            if (j == i || removed[j] || touchesOutside(q))
                continue;
            const bool sameRegions = (p.firstRegion == q.firstRegion && p.secondRegion == q.secondRegion)
                || (p.firstRegion == q.secondRegion && p.secondRegion == q.firstRegion);
            if (!sameRegions || !isNear(p.points.front(), q.points.front(), kMeetTolerance))
                continue;
            std::vector<SPoint> joined(q.points.rbegin(), q.points.rend() - 1);
            joined.insert(joined.end(), p.points.begin(), p.points.end());
            p.points = std::move(joined);
            removed[j] = 1;
        }
    }
    GridVector<BoundaryPiece> kept;
    for (size_t i = 0; i < t.pieces.size(); ++i) {
        if (!removed[i])
            kept.push_back(std::move(t.pieces[i]));
    }
    t.pieces = std::move(kept);
}

void sharpenCorners(Tracer &t)
{
    // Finding the pulls reads the offsets and writes nothing, so the pieces
    // are searched on every core; the pulls then land in piece order, a
    // later piece's on a shared corner last, as one piece after another
    // would leave them.
    std::mutex mutex;
    std::vector<std::pair<int, std::vector<CornerPull>>> pullsFrom; // by first piece of a slice
    inParallel(int(t.pieces.size()), [&](int begin, int end) {
        std::vector<CornerPull> pulls;
        std::vector<SPoint> points;
        for (int k = begin; k < end; ++k)
            findCornerPulls(t, t.pieces[size_t(k)], points, pulls);
        const std::lock_guard lock(mutex);
        pullsFrom.emplace_back(begin, std::move(pulls));
    });
    std::sort(pullsFrom.begin(), pullsFrom.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[begin, pulls] : pullsFrom) {
        for (const CornerPull &pull : pulls) {
            TraceCell &c = t.cells[size_t(pull.cell)];
            c.offsetX = pull.offset.x;
            c.offsetY = pull.offset.y;
        }
    }
}

void zeroBorderOffsets(Tracer &t)
{
    auto zero = [&t](int x, int y) {
        t.cell(x, y).offsetX = 0;
        t.cell(x, y).offsetY = 0;
    };
    for (int x = 0; x < t.gridWidth; ++x) {
        zero(x, 2);
        zero(x, t.gridHeight - 2);
    }
    for (int y = 0; y < t.gridHeight; ++y) {
        zero(2, y);
        zero(t.gridWidth - 2, y);
    }
}

void placePoints(Tracer &t)
{
    inParallel(int(t.pieces.size()), [&t](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            std::vector<SPoint> &points = t.pieces[size_t(k)].points;
            offsetPoints(t, points);
            for (SPoint &p : points) {
                p.x -= 2;
                p.y -= 2;
            }
        }
    });
}

namespace {

// Appends every piece with cubics to the piece lists of its regions (the
// outside excepted), in piece order: the first region takes it reversed.
void attachFittedPieces(Tracer &t)
{
    auto attached = [](const BoundaryPiece &piece) { return piece.cubicCount > 0; };
    // Each region's list is made at its final size: a noisy image has
    // hundreds of thousands of regions of a few pieces each, and growing
    // every list by doubling cost more than counting first.
    std::vector<int> counts(t.regions.size(), 0);
    for (const BoundaryPiece &piece : t.pieces) {
        if (!attached(piece))
            continue;
        if (piece.firstRegion > 0)
            ++counts[size_t(piece.firstRegion)];
        if (piece.secondRegion > 0)
            ++counts[size_t(piece.secondRegion)];
    }
    for (size_t r = 0; r < t.regions.size(); ++r)
        t.regions[r].pieces.reserve(t.regions[r].pieces.size() + size_t(counts[r]));
    for (int k = 0; k < int(t.pieces.size()); ++k) {
        const BoundaryPiece &piece = t.pieces[size_t(k)];
        if (!attached(piece))
            continue;
        if (piece.firstRegion > 0)
            t.regions[size_t(piece.firstRegion)].pieces.push_back({k, true});
        if (piece.secondRegion > 0)
            t.regions[size_t(piece.secondRegion)].pieces.push_back({k, false});
    }
}

} // namespace

void fitPieces(Tracer &t)
{
    // Each piece is fitted on its own, into its slice's block of cubics,
    // which is kept where it was made: the blocks lie in any order, each
    // piece knows its own.
    std::mutex mutex;
    t.cubicBlocks.clear();
    inParallel(int(t.pieces.size()), [&](int begin, int end) {
        // Most pieces fit with a cubic for every few points: room for one
        // a step is seldom outgrown, and room not filled is never touched.
        size_t steps = 0;
        for (int k = begin; k < end; ++k)
            steps += t.pieces[size_t(k)].points.size() - 1;
        GridVector<FittedCubic> cubics;
        cubics.reserve(steps);
        for (int k = begin; k < end; ++k) {
            BoundaryPiece &piece = t.pieces[size_t(k)];
            mergeClosePoints(piece.points);
            const std::vector<FittedCubic> own = fitCubics(piece.points, t.parameters.pathTolerance);
            piece.firstCubic = int(cubics.size());
            piece.cubicCount = int(own.size());
            cubics.insert(cubics.end(), own.begin(), own.end());
        }
        const std::lock_guard lock(mutex);
        for (int k = begin; k < end; ++k)
            t.pieces[size_t(k)].cubicBlock = int(t.cubicBlocks.size());
        t.cubicBlocks.push_back(std::move(cubics));
    });
    attachFittedPieces(t);
}

void closeOutlines(Tracer &t)
{
    std::vector<int> unclosed(t.regions.size(), 0);
    inParallel(int(t.regions.size()), [&](int begin, int end) {
        for (int k = begin; k < end; ++k)
            unclosed[size_t(k)] = closeRegionOutline(t, t.regions[size_t(k)]);
    });
    if (!diagnosticsHeard())
        return;
    for (size_t k = 0; k < t.regions.size(); ++k)
        reportOutline(t.regions[k], unclosed[k]);
}

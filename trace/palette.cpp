// Stage 4: palette. Reads the stage 2 regions' mean colours and sizes and
// every cell's stage 2 region; fills the palette's colours and every cell's
// palette index. Either nearly equal region colours gather into one palette
// colour (DBSCAN), or every opaque region takes the darkest or the brightest
// colour.

#include "geometry/diagnostic.h"
#include "trace/inparallel.h"
#include "trace/tracer.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>

namespace {

constexpr float kClusterRadius = 0.01f;
// Members of a cluster farther than this from its median colour do not
// count towards its colour.
constexpr float kTrimDistance = 0.06f;

// As a stream writes floats (six significant digits, as printf's %g), without
// a stream or printf per line: noisy images have a palette colour per pixel.
std::string colourText(const HsvaColour &c)
{
    char text[80];
    char *end = text;
    for (const float channel : {c.h, c.s, c.v, c.a}) {
        if (end != text)
            *end++ = ' ';
        end = std::to_chars(end, text + sizeof text, double(channel), std::chars_format::general, 6).ptr;
    }
    *end++ = '\n';
    return std::string(text, end);
}

// Gives every cell its stage 2 region's palette index, in one pass over the
// grid: a noisy image has a region for about every other cell.
void paintCells(Tracer &t)
{
    GridVector<int> indexOf(t.regions.size());
    std::transform(t.regions.begin(), t.regions.end(), indexOf.begin(),
                   [](const TraceRegion &r) { return r.paletteIndex; });
    for (size_t ci = 0; ci < t.cellRegions.size(); ++ci) {
        if (const int region = t.cellRegions[ci]; region >= 0)
            t.cells[ci].paletteIndex = indexOf[size_t(region)];
    }
}

float plainDistanceSquared(const HsvaColour &a, const HsvaColour &b)
{
    const float dh = a.h - b.h, ds = a.s - b.s, dv = a.v - b.v, da = a.a - b.a;
    return dh * dh + ds * ds + dv * dv + da * da;
}

// Bucket key to a range of points: open addressing in one array, as noisy
// images look up sixteen buckets for each of a million points. The ranges
// stay where they are once inserted, so a range's address stays valid.
// Most buckets looked up are empty: a bit per key hash, in an array a
// fraction of the table's size, answers most of those without a probe.
class BucketTable {
public:
    using Key = long long;
    using Range = std::pair<int, int>;

    explicit BucketTable(size_t count)
    {
        size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        entries.assign(size, {kEmpty, {0, 0}});
        mask = size - 1;
        filled.assign(size / 16, 0); // four bits for each slot
    }

    Range *insert(Key key, Range range)
    {
        const size_t bit = filterBitOf(key);
        filled[bit / 64] |= uint64_t(1) << (bit % 64);
        size_t i = slotOf(key);
        while (entries[i].first != kEmpty)
            i = (i + 1) & mask;
        entries[i] = {key, range};
        return &entries[i].second;
    }

    // Whether the bucket may hold points: false for most empty ones. When
    // it may, its slot is fetched ahead of find.
    bool mayHold(Key key) const
    {
        const size_t bit = filterBitOf(key);
        if (!(filled[bit / 64] >> (bit % 64) & 1))
            return false;
        __builtin_prefetch(&entries[slotOf(key)]);
        return true;
    }

    // The key's range, null when the bucket holds no point. Asked only of
    // keys that mayHold.
    Range *find(Key key)
    {
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            if (entries[i].first == key)
                return &entries[i].second;
            if (entries[i].first == kEmpty)
                return nullptr;
        }
    }

private:
    static constexpr Key kEmpty = -1; // keys are never negative
    size_t slotOf(Key key) const { return size_t((unsigned long long)key * 0x9E3779B97F4A7C15ull >> 20) & mask; }
    size_t filterBitOf(Key key) const
    {
        return size_t((unsigned long long)key * 0xC2B2AE3D27D4EB4Full >> 17) & (filled.size() * 64 - 1);
    }

    GridVector<std::pair<Key, Range>> entries;
    size_t mask = 0;
    GridVector<uint64_t> filled; // by filterBitOf
};

// Buckets of at most this many points are searched on every core (see
// joinedClusters): with few to a bucket, looking at every point of the
// buckets near each point costs little more than the search that takes
// them, which must run on one.
constexpr int kFewToABucket = 8;

// The connected groups of count points as clusters numbered by their first
// point, found on every core: linkFrom(p, join) calls join(p, q) for every
// later point q within the radius of p. A group's root is always its first
// point, as a larger root is joined under a smaller one.
template <typename LinkFrom>
GridVector<int> joinedClusters(int count, int &clusterCount, LinkFrom &&linkFrom)
{
    GridVector<std::atomic<int>> parent(static_cast<size_t>(count));
    for (int p = 0; p < count; ++p)
        parent[size_t(p)].store(p, std::memory_order_relaxed);
    // A point's parent changes once, from itself to a smaller root: a
    // walk that reads one before it changes only goes a step less far.
    auto root = [&parent](int p) {
        for (;;) {
            const int up = parent[size_t(p)].load(std::memory_order_relaxed);
            if (up == p)
                return p;
            p = up;
        }
    };
    auto join = [&](int a, int b) {
        for (;;) {
            a = root(a);
            b = root(b);
            if (a == b)
                return;
            if (a > b)
                std::swap(a, b);
            int expected = b;
            if (parent[size_t(b)].compare_exchange_weak(expected, a, std::memory_order_relaxed))
                return;
        }
    };
    inParallel(count, [&](int begin, int end) {
        for (int p = begin; p < end; ++p)
            linkFrom(p, join);
    });
    GridVector<int> cluster(static_cast<size_t>(count));
    clusterCount = 0;
    for (int p = 0; p < count; ++p) {
        const int r = root(p);
        cluster[size_t(p)] = r == p ? clusterCount++ : cluster[size_t(r)];
    }
    return cluster;
}

// The points in a hash grid of buckets twice the clustering radius wide, so
// that many regions do not make the search for near colours quadratic: a
// point within the radius of a colour lies in the colour's own bucket or the
// next one on the side of the bucket the colour is nearer to, 2^4 buckets
// in all. Each bucket is a range of the members, which carry their colours,
// so reading a range needs no third read per member; the search is bound by
// memory, each bucket looked into costing a probe of the table, then a read
// of its range.
class ColourBuckets {
public:
    using Range = BucketTable::Range;
    struct Member {
        HsvaColour colour;
        int point;
    };

    explicit ColourBuckets(const GridVector<HsvaColour> &points)
        : members(points.size()), buckets(points.size()), place(points.size()), bucketOf(points.size())
    {
        // The points sorted by bucket; each bucket is a range of that order.
        GridVector<std::pair<Key, int>> byBucket(points.size());
        for (int i = 0; i < int(points.size()); ++i) {
            float v[4];
            channels(points[size_t(i)], v);
            int b[4];
            for (int k = 0; k < 4; ++k)
                b[k] = int(std::floor(v[k]));
            byBucket[size_t(i)] = {keyOf(b), i};
        }
        std::sort(byBucket.begin(), byBucket.end());
        for (int i = 0; i < int(byBucket.size());) {
            int end = i + 1;
            while (end < int(byBucket.size()) && byBucket[size_t(end)].first == byBucket[size_t(i)].first)
                ++end;
            largest = std::max(largest, end - i);
            Range *range = buckets.insert(byBucket[size_t(i)].first, {i, end});
            for (int k = i; k < end; ++k) {
                const int point = byBucket[size_t(k)].second;
                members[size_t(k)] = {points[size_t(point)], point};
                place[size_t(point)] = k;
                bucketOf[size_t(point)] = range;
            }
            i = end;
        }
    }

    // The most points one bucket holds.
    int largestBucket() const { return largest; }
    const Member &member(int at) const { return members[size_t(at)]; }

    // The ranges of the buckets that may hold points within the radius of
    // colour, their table slots and then their ranges fetched together
    // rather than one miss after another.
    int nearRanges(const HsvaColour &colour, Range *(&ranges)[16])
    {
        float v[4];
        channels(colour, v);
        int b[4], side[4];
        float gap[4]; // to the bucket's side nearer the colour, squared
        for (int k = 0; k < 4; ++k) {
            const float floor = std::floor(v[k]);
            b[k] = int(floor);
            const float within = v[k] - floor;
            side[k] = within < 0.5f ? -1 : 1;
            const float g = side[k] < 0 ? within : 1 - within;
            gap[k] = g * g;
        }
        Key near[16];
        int nearCount = 0;
        for (int n = 0; n < 16; ++n) {
            // A bucket across sides whose gaps add up to the radius (half a
            // bucket) or more holds no point within it; the margin keeps
            // points the rounding of gap would otherwise skip.
            float across = 0;
            for (int k = 0; k < 4; ++k)
                across += ((n >> k) & 1) * gap[k];
            if (across > 0.25f * 1.001f)
                continue;
            int nb[4];
            for (int k = 0; k < 4; ++k)
                nb[k] = b[k] + ((n >> k) & 1) * side[k];
            near[nearCount] = keyOf(nb);
            nearCount += buckets.mayHold(near[nearCount]);
        }
        int rangeCount = 0;
        for (int n = 0; n < nearCount; ++n) {
            if (Range *range = buckets.find(near[n])) {
                __builtin_prefetch(&members[size_t(range->first)]);
                ranges[rangeCount++] = range;
            }
        }
        return rangeCount;
    }

    // Takes the member at `at` out of the search: the range's end shrinks
    // past it, and the untaken member there moves into its place.
    void take(Range &range, int at)
    {
        const int last = --range.second;
        std::swap(members[size_t(at)], members[size_t(last)]);
        place[size_t(members[size_t(at)].point)] = at;
        place[size_t(members[size_t(last)].point)] = last;
    }

    // Takes the point out of the search.
    void takePoint(int point) { take(*bucketOf[size_t(point)], place[size_t(point)]); }

    // Fetches what taking the point will read.
    void prefetchPoint(int point) const
    {
        __builtin_prefetch(bucketOf[size_t(point)]);
        __builtin_prefetch(&members[size_t(place[size_t(point)])]);
    }

private:
    using Key = BucketTable::Key;
    static constexpr float kBucketWidth = 2 * kClusterRadius;

    static void channels(const HsvaColour &c, float (&v)[4])
    {
        v[0] = c.h / kBucketWidth;
        v[1] = c.s / kBucketWidth;
        v[2] = c.v / kBucketWidth;
        v[3] = c.a / kBucketWidth;
    }
    static Key keyOf(const int (&b)[4])
    {
        Key key = 0;
        for (int k = 0; k < 4; ++k)
            key = key * 1024 + Key(b[k] + 512);
        return key;
    }

    GridVector<Member> members;
    BucketTable buckets;
    // Per point: its place in members and its bucket's range, whose end
    // shrinks as points are taken (taken points move behind it).
    GridVector<int> place;
    GridVector<Range *> bucketOf;
    int largest = 0;
};

bool withinRadius(const HsvaColour &p, const HsvaColour &q)
{
    return plainDistanceSquared(p, q) < kClusterRadius * kClusterRadius;
}

// Clusters when no bucket holds more than a few points: every core links
// each point to the later points near it (joinedClusters).
GridVector<int> linkedClusters(const GridVector<HsvaColour> &points, ColourBuckets &buckets, int &clusterCount)
{
    return joinedClusters(int(points.size()), clusterCount, [&](int p, auto &&join) {
        ColourBuckets::Range *ranges[16];
        const int rangeCount = buckets.nearRanges(points[size_t(p)], ranges);
        for (int n = 0; n < rangeCount; ++n) {
            for (int k = ranges[n]->first; k < ranges[n]->second; ++k) {
                const ColourBuckets::Member &q = buckets.member(k);
                if (q.point > p && withinRadius(points[size_t(p)], q.colour))
                    join(p, q.point);
            }
        }
    });
}

// Clusters grown one at a time from their first point, on one core. A point
// leaves its bucket's range as soon as a cluster takes it, so the many
// equal colours of hatching or noise are not scanned again for every point
// of their cluster.
GridVector<int> grownClusters(const GridVector<HsvaColour> &points, ColourBuckets &buckets, int &clusterCount)
{
    GridVector<int> cluster(points.size(), -1);
    clusterCount = 0;
    std::vector<ColourBuckets::Member> stack;
    // Most seeds of a noisy image are clusters of their own, taken from
    // buckets all over the table: the next seeds' are fetched ahead.
    constexpr int kSeedsAhead = 8;
    for (int seed = 0; seed < int(points.size()); ++seed) {
        if (const int ahead = seed + kSeedsAhead; ahead < int(points.size()))
            buckets.prefetchPoint(ahead);
        if (cluster[size_t(seed)] >= 0)
            continue;
        cluster[size_t(seed)] = clusterCount;
        buckets.takePoint(seed);
        stack.assign(1, {points[size_t(seed)], seed});
        while (!stack.empty()) {
            const HsvaColour p = stack.back().colour;
            stack.pop_back();
            ColourBuckets::Range *ranges[16];
            const int rangeCount = buckets.nearRanges(p, ranges);
            for (int n = 0; n < rangeCount; ++n) {
                ColourBuckets::Range &range = *ranges[n];
                // Taking q moves an untaken point into its place: look there again.
                for (int k = range.first; k < range.second;) {
                    const ColourBuckets::Member q = buckets.member(k);
                    if (!withinRadius(p, q.colour)) {
                        ++k;
                        continue;
                    }
                    cluster[size_t(q.point)] = clusterCount;
                    buckets.take(range, k);
                    stack.push_back(q);
                }
            }
        }
        ++clusterCount;
    }
    return cluster;
}

// DBSCAN with a minimum cluster size of 1: every point is a core point, so
// the clusters are the connected groups of points closer than the radius,
// numbered by their first point, whatever the order of the search. Two
// searches find them: linking on every core when the buckets hold few
// points each, growing one cluster at a time when some hold many.
GridVector<int> clusterColours(const GridVector<HsvaColour> &points, int &clusterCount)
{
    ColourBuckets buckets(points);
    return buckets.largestBucket() <= kFewToABucket ? linkedClusters(points, buckets, clusterCount)
                                                    : grownClusters(points, buckets, clusterCount);
}

struct WeightedColour {
    HsvaColour colour;
    double weight = 0;
};

// The channel value below and above which lie half the weight.
float weightedMedian(std::vector<std::pair<float, double>> &values, double half)
{
    std::sort(values.begin(), values.end());
    double seen = 0;
    for (const auto &[value, weight] : values) {
        seen += weight;
        if (seen >= half)
            return value;
    }
    return values.back().first;
}

// A cluster's colour is the colour of the pixels it covers: its regions
// count by their size, and regions far from the median colour (anti-aliasing
// ramps and specks the chain of near colours reached) are left out, so a
// large flat region keeps its own colour whatever small regions join it.
HsvaColour clusterColour(std::span<const WeightedColour> members)
{
    if (members.size() == 1)
        return members.front().colour;
    double total = 0;
    for (const WeightedColour &m : members)
        total += m.weight;
    HsvaColour median;
    float *const medianChannels[4] = {&median.h, &median.s, &median.v, &median.a};
    std::vector<std::pair<float, double>> values(members.size());
    for (int k = 0; k < 4; ++k) {
        for (size_t i = 0; i < members.size(); ++i) {
            const HsvaColour &c = members[i].colour;
            const float channel[4] = {c.h, c.s, c.v, c.a};
            values[i] = {channel[k], members[i].weight};
        }
        *medianChannels[k] = weightedMedian(values, total / 2);
    }
    double sums[5] = {};
    for (const WeightedColour &m : members) {
        if (colourDistance(m.colour, median) > kTrimDistance)
            continue;
        sums[0] += m.colour.h * m.weight;
        sums[1] += m.colour.s * m.weight;
        sums[2] += m.colour.v * m.weight;
        sums[3] += m.colour.a * m.weight;
        sums[4] += m.weight;
    }
    if (sums[4] <= 0)
        return median;
    return {float(sums[0] / sums[4]), float(sums[1] / sums[4]), float(sums[2] / sums[4]), float(sums[3] / sums[4])};
}

void clusteredPalette(Tracer &t)
{
    GridVector<HsvaColour> points(t.regions.size());
    std::transform(t.regions.begin(), t.regions.end(), points.begin(), [](const TraceRegion &r) { return r.colour; });
    writeDiagnostic("db Size: " + std::to_string(points.size()) + "\n");
    int clusterCount = 0;
    const GridVector<int> cluster = clusterColours(points, clusterCount);
    writeDiagnostic("dbScan size: " + std::to_string(clusterCount) + "\n");

    // The members of cluster c are members[first[c]] to members[first[c + 1]].
    GridVector<int> first(size_t(clusterCount) + 1, 0);
    for (int c : cluster)
        ++first[size_t(c) + 1];
    for (size_t c = 0; c < size_t(clusterCount); ++c)
        first[c + 1] += first[c];
    GridVector<WeightedColour> members(points.size());
    GridVector<int> filled(first.begin(), first.end() - 1);
    for (size_t i = 0; i < points.size(); ++i)
        members[size_t(filled[size_t(cluster[i])]++)] = {points[i], double(std::max(t.regions[i].cellCount, 1))};
    GridVector<HsvaColour> means(static_cast<size_t>(clusterCount));
    size_t clustered = 0;
    const bool listColours = diagnosticsHeard();
    for (int c = 0; c < clusterCount; ++c) {
        const std::span<const WeightedColour> own(members.data() + first[size_t(c)],
                                                  size_t(first[size_t(c) + 1] - first[size_t(c)]));
        means[size_t(c)] = clusterColour(own);
        clustered += own.size();
        if (listColours)
            writeDiagnostic(colourText(means[size_t(c)]));
    }
    for (size_t i = 0; i < t.regions.size(); ++i) {
        t.regions[i].paletteIndex = cluster[i];
        t.regions[i].paletteColour = means[size_t(cluster[i])];
    }
    t.palette = std::move(means);
    writeDiagnostic(clustered == points.size() ? "scan completed\n" : "scan error!\n");
}

void twoColourPalette(Tracer &t)
{
    const TraceRegion *dark = nullptr, *light = nullptr;
    auto brightness = [](const TraceRegion &r) { return r.colour.v * r.colour.a; };
    int nextIndex = 0;
    for (TraceRegion &r : t.regions) {
        if (r.colour.a < 0.95f) {
            r.paletteIndex = nextIndex++;
            r.paletteColour = r.colour;
            t.palette.push_back(r.colour);
            continue;
        }
        if (!dark || brightness(r) < brightness(*dark))
            dark = &r;
        if (!light || brightness(r) > brightness(*light))
            light = &r;
    }
    if (!dark)
        return;
    const HsvaColour darkColour = dark->colour, lightColour = light->colour;
    writeDiagnostic(colourText(darkColour));
    writeDiagnostic(colourText(lightColour));
    const int lightIndex = nextIndex, darkIndex = nextIndex + 1;
    t.palette.push_back(lightColour);
    t.palette.push_back(darkColour);
    for (TraceRegion &r : t.regions) {
        if (r.colour.a < 0.95f)
            continue;
        const float toDark = colourDistance(r.colour, darkColour), toLight = colourDistance(r.colour, lightColour);
        const bool takesLight = toDark > toLight || (toDark < 0.1f && toLight < 0.1f);
        r.paletteIndex = takesLight ? lightIndex : darkIndex;
        r.paletteColour = takesLight ? lightColour : darkColour;
    }
}

} // namespace

void Tracer::buildPalette()
{
    palette.clear();
    if (parameters.twoColours)
        twoColourPalette(*this);
    else
        clusteredPalette(*this);
    paintCells(*this);
}

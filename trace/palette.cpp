// Stage 4: palette. Reads the stage 2 regions' mean colours; fills every
// cell's palette colour and palette index. Either nearly equal region colours
// gather into one palette colour (DBSCAN), or every opaque region takes the
// darkest or the brightest colour.

#include "geometry/diagnostic.h"
#include "trace/tracer.h"

#include <cmath>
#include <sstream>
#include <unordered_map>

namespace {

constexpr float kClusterRadius = 0.01f;

std::string colourText(const HsvaColour &c)
{
    std::ostringstream out;
    out << c.h << ' ' << c.s << ' ' << c.v << ' ' << c.a << '\n';
    return out.str();
}

void paint(Tracer &t, const TraceRegion &r, const HsvaColour &colour, int paletteIndex)
{
    for (int ci : r.cells) {
        t.cells[size_t(ci)].paletteColour = colour;
        t.cells[size_t(ci)].paletteIndex = paletteIndex;
    }
}

float plainDistanceSquared(const HsvaColour &a, const HsvaColour &b)
{
    const float dh = a.h - b.h, ds = a.s - b.s, dv = a.v - b.v, da = a.a - b.a;
    return dh * dh + ds * ds + dv * dv + da * da;
}

// DBSCAN with a minimum cluster size of 1: every point is a core point, so
// the clusters are the connected groups of points closer than the radius,
// numbered by their first point. A hash grid of radius-sized buckets finds
// the neighbours, so many regions do not make the search quadratic.
std::vector<int> clusterColours(const std::vector<HsvaColour> &points, int &clusterCount)
{
    using Key = long long;
    auto bucketOf = [](const HsvaColour &c, int (&b)[4]) {
        const float v[4] = {c.h, c.s, c.v, c.a};
        for (int k = 0; k < 4; ++k)
            b[k] = int(std::floor(v[k] / kClusterRadius));
    };
    auto keyOf = [](const int (&b)[4]) {
        Key key = 0;
        for (int k = 0; k < 4; ++k)
            key = key * 1024 + Key(b[k] + 512);
        return key;
    };
    std::unordered_map<Key, std::vector<int>> buckets;
    for (int i = 0; i < int(points.size()); ++i) {
        int b[4];
        bucketOf(points[size_t(i)], b);
        buckets[keyOf(b)].push_back(i);
    }

    std::vector<int> cluster(points.size(), -1);
    clusterCount = 0;
    std::vector<int> stack;
    for (int seed = 0; seed < int(points.size()); ++seed) {
        if (cluster[size_t(seed)] >= 0)
            continue;
        cluster[size_t(seed)] = clusterCount;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            int b[4];
            bucketOf(points[size_t(p)], b);
            for (int near = 0; near < 81; ++near) {
                int nb[4];
                for (int k = 0, code = near; k < 4; ++k, code /= 3)
                    nb[k] = b[k] + code % 3 - 1;
                const auto found = buckets.find(keyOf(nb));
                if (found == buckets.end())
                    continue;
                for (int q : found->second) {
                    const float d2 = plainDistanceSquared(points[size_t(p)], points[size_t(q)]);
                    if (cluster[size_t(q)] >= 0 || d2 >= kClusterRadius * kClusterRadius)
                        continue;
                    cluster[size_t(q)] = clusterCount;
                    stack.push_back(q);
                }
            }
        }
        ++clusterCount;
    }
    return cluster;
}

void clusteredPalette(Tracer &t)
{
    std::vector<HsvaColour> points;
    for (const TraceRegion &r : t.regions)
        points.push_back(r.colour);
    writeDiagnostic("db Size: " + std::to_string(points.size()) + "\n");
    int clusterCount = 0;
    const std::vector<int> cluster = clusterColours(points, clusterCount);
    writeDiagnostic("dbScan size: " + std::to_string(clusterCount) + "\n");

    std::vector<double> sums(size_t(clusterCount) * 5, 0.0);
    for (size_t i = 0; i < points.size(); ++i) {
        double *s = &sums[size_t(cluster[i]) * 5];
        s[0] += points[i].h;
        s[1] += points[i].s;
        s[2] += points[i].v;
        s[3] += points[i].a;
        s[4] += 1;
    }
    std::vector<HsvaColour> means(static_cast<size_t>(clusterCount));
    size_t clustered = 0;
    for (int c = 0; c < clusterCount; ++c) {
        const double *s = &sums[size_t(c) * 5];
        means[size_t(c)] = {float(s[0] / s[4]), float(s[1] / s[4]), float(s[2] / s[4]), float(s[3] / s[4])};
        clustered += size_t(s[4]);
        writeDiagnostic(colourText(means[size_t(c)]));
    }
    for (size_t i = 0; i < t.regions.size(); ++i) {
        t.regions[i].paletteIndex = cluster[i];
        t.regions[i].paletteColour = means[size_t(cluster[i])];
        paint(t, t.regions[i], means[size_t(cluster[i])], cluster[i]);
    }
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
            paint(t, r, r.colour, r.paletteIndex);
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
    for (TraceRegion &r : t.regions) {
        if (r.colour.a < 0.95f)
            continue;
        const float toDark = colourDistance(r.colour, darkColour), toLight = colourDistance(r.colour, lightColour);
        const bool takesLight = toDark > toLight || (toDark < 0.1f && toLight < 0.1f);
        r.paletteIndex = takesLight ? lightIndex : darkIndex;
        r.paletteColour = takesLight ? lightColour : darkColour;
        paint(t, r, r.paletteColour, r.paletteIndex);
    }
}

} // namespace

void Tracer::buildPalette()
{
    if (parameters.twoColours)
        twoColourPalette(*this);
    else
        clusteredPalette(*this);
}

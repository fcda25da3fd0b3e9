// Stage 1: alias ramp detection. Reads the loaded colours; fills the
// horizontal and vertical alias marks and every alias cell's ramp record.
// An anti-aliased edge shows as a short monotone run of pixels whose
// brightness blends from one side's colour to the other's.

#include "trace/tracer.h"

#include <cmath>

namespace {

constexpr int kMaxSamples = 15;
constexpr int kLongestRamp = 5;

using Profile = float (*)(const TraceCell &);

float alphaProfile(const TraceCell &c) { return c.colour.a; }
float valueAlphaProfile(const TraceCell &c) { return c.colour.v * c.colour.a; }

// The samples of the monotone run that starts at (x, y) along (dx, dy); the
// run stops where the profile levels out or turns back.
int walkRamp(const Tracer &t, int x, int y, int dx, int dy, Profile profile, float (&samples)[kMaxSamples])
{
    int n = 0;
    float previousStep = 0;
    for (; n < kMaxSamples && t.insideImage(x, y); ++n, x += dx, y += dy) {
        const float sample = profile(t.cell(x, y));
        if (n > 0) {
            const float step = sample - samples[n - 1];
            if (step * step < 0.0001f)
                break;
            if (n > 1 && step * previousStep < 0)
                break;
            previousStep = step;
        }
        samples[n] = sample;
    }
    return n;
}

void markRamp(Tracer &t, int x, int y, int dx, int dy, int direction, int n, float steepness)
{
    const int first = t.index(x, y);
    const int last = t.index(x + dx * (n - 1), y + dy * (n - 1));
    for (int k = 0; k < n; ++k) {
        TraceCell &c = t.cell(x + dx * k, y + dy * k);
        c.aliasMark[direction] = k == 0 ? 1 : k == n - 1 ? 3 : 2;
        if (c.aliasMark[direction] != 2)
            continue;
        if (c.aliasRamp < 0) {
            c.aliasRamp = int(t.aliasRamps.size());
            t.aliasRamps.push_back({});
        }
        AliasRamp &ramp = t.aliasRamps[size_t(c.aliasRamp)];
        if (steepness >= ramp.steepness)
            ramp = {first, last, steepness};
    }
}

void detectAlong(Tracer &t, int dx, int dy, int direction, Profile profile)
{
    float samples[kMaxSamples];
    for (int y = 2; y < t.height + 2; ++y) {
        for (int x = 2; x < t.width + 2; ++x) {
            if (t.cell(x, y).aliasMark[direction] == 2)
                continue;
            const int n = walkRamp(t, x, y, dx, dy, profile, samples);
            const float rise = samples[n - 1] - samples[0];
            if (n < 2 || n > kLongestRamp || rise * rise < 0.01f)
                continue;
            markRamp(t, x, y, dx, dy, direction, n, 2 * std::abs(rise) / float(n - 1));
        }
    }
}

} // namespace

void Tracer::detectAliasRamps()
{
    std::vector<Profile> passes;
    if (hasTransparency)
        passes.push_back(alphaProfile);
    passes.push_back(valueAlphaProfile);
    for (Profile profile : passes) {
        detectAlong(*this, 1, 0, 0, profile);
        detectAlong(*this, 0, 1, 1, profile);
    }
}

// Stage 2: region growing. Reads the colours and alias marks of stage 1;
// fills every cell's stage 2 region and the region list with each region's
// size and mean colour. Ten passes loosen the join threshold step by step,
// so nearly equal colours gather first and gradients join later; after every
// pass each anti-aliasing pixel goes to the nearer side of its ramp.

#include "geometry/diagnostic.h"
#include "trace/groupedlists.h"
#include "trace/tracer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr int kPasses = 10;
constexpr float kGrowingHueWeight = 0.1225f;
constexpr int kFirstSettlingPass = 2;

bool isAliasCell(const TraceCell &c) { return c.aliasMark[0] == 2 || c.aliasMark[1] == 2; }

// A region while it grows: what the stage needs of it, kept lean, for a
// noisy image starts with a region for about every other pixel. Its
// colour, read for every neighbour growing reaches, comes first.
struct GrowingRegion {
    HsvaColour colour; // mean of the cells' colours
    int cellCount = 0;
    // Its cells in the order they joined, linked through Growing's
    // nextCell: hundreds of thousands of regions hold lists of a few cells.
    int firstCell = -1, lastCell = -1;
    std::array<double, 4> sum{}; // of the cells' hue, saturation, value and alpha

    void updateMean()
    {
        const double n = std::max(cellCount, 1);
        colour = {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), float(sum[3] / n)};
    }
    void count(const HsvaColour &c, int sign)
    {
        const float channels[4] = {c.h, c.s, c.v, c.a};
        for (size_t k = 0; k < 4; ++k)
            sum[k] += sign * channels[k];
        cellCount += sign;
        updateMean();
    }
    // Takes other's cells into the sums (not into the list) and empties it.
    void join(GrowingRegion &other)
    {
        for (size_t k = 0; k < 4; ++k)
            sum[k] += other.sum[k];
        cellCount += other.cellCount;
        updateMean();
        other = GrowingRegion{};
    }
};

struct Growing {
    Tracer &t;
    GridVector<GrowingRegion> regions;
    GridVector<int> &regionOf; // t.cellRegions
    GridVector<uint8_t> isAlias; // by grid index, beside regionOf for the same reason
    // By grid index, for an alias cell: the end of its ramp nearer to it in
    // colour, kept while neither its colour nor its ends' have changed; -1
    // when not known.
    GridVector<int> nearerEnd;
    // By grid index: the alias cells whose ramps end at an alias cell e,
    // whose nearer end must be found again when e changes colour.
    GroupedLists dependents;
    // By region: the pass before which growing it again would join nothing
    // (see growFrom); 0 while not known.
    GridVector<uint8_t> settledUntil;
    // By grid index: the cells after and before each in its region's list,
    // -1 at either end.
    GridVector<int> nextCell, previousCell;

    // Calls visit with each of the region's cells in the order they joined,
    // those that join meanwhile included.
    template <typename Visit>
    void forEachCell(int regionId, Visit &&visit) const
    {
        // The next cell is read ahead of the visit, which may only append
        // to the list: after the last cell, the next is read again.
        for (int ci = regions[size_t(regionId)].firstCell; ci >= 0;) {
            const int next = nextCell[size_t(ci)];
            visit(ci);
            ci = next >= 0 ? next : nextCell[size_t(ci)];
        }
    }

    // An alias cell first takes the region's mean so that it does not
    // shift the mean.
    void add(int regionId, int cellIndex)
    {
        TraceCell &c = t.cells[size_t(cellIndex)];
        GrowingRegion &r = regions[size_t(regionId)];
        if (isAlias[size_t(cellIndex)] && r.cellCount > 0) {
            c.colour = r.colour;
            nearerEnd[size_t(cellIndex)] = -1;
            dependents.forEach(cellIndex, [this](int dependent) { nearerEnd[size_t(dependent)] = -1; });
        }
        regionOf[size_t(cellIndex)] = regionId;
        previousCell[size_t(cellIndex)] = r.lastCell;
        nextCell[size_t(cellIndex)] = -1;
        (r.lastCell >= 0 ? nextCell[size_t(r.lastCell)] : r.firstCell) = cellIndex;
        r.lastCell = cellIndex;
        r.count(c.colour, 1);
    }

    void removeFromRegion(int cellIndex)
    {
        int &region = regionOf[size_t(cellIndex)];
        if (region < 0)
            return;
        GrowingRegion &r = regions[size_t(region)];
        const int before = previousCell[size_t(cellIndex)], after = nextCell[size_t(cellIndex)];
        (before >= 0 ? nextCell[size_t(before)] : r.firstCell) = after;
        (after >= 0 ? previousCell[size_t(after)] : r.lastCell) = before;
        r.count(t.cells[size_t(cellIndex)].colour, -1);
        region = -1;
    }

    void absorb(int into, int from)
    {
        GrowingRegion &src = regions[size_t(from)];
        GrowingRegion &dst = regions[size_t(into)];
        if (src.firstCell >= 0) {
            forEachCell(from, [this, into](int ci) { regionOf[size_t(ci)] = into; });
            previousCell[size_t(src.firstCell)] = dst.lastCell;
            (dst.lastCell >= 0 ? nextCell[size_t(dst.lastCell)] : dst.firstCell) = src.firstCell;
            dst.lastCell = src.lastCell;
        }
        dst.join(src);
    }

    // The region's colour or cells changed: neither it nor the regions next
    // to it know when they would next join.
    void unsettleAround(int regionId)
    {
        settledUntil[size_t(regionId)] = 0;
        forEachCell(regionId, [this](int ci) {
            forEachNeighbour(t, ci, [this](int ni) {
                if (regionOf[size_t(ni)] >= 0)
                    settledUntil[size_t(regionOf[size_t(ni)])] = 0;
            });
        });
    }
};

// The threshold of nearly equal colours, loosened pass by pass.
float joinThreshold(int pass) { return float(std::min(pass, 8) + 1) * 0.01f; }

// The rule that joins from pass 6 on: two dark colours, or two light greys,
// of nearly equal brightness.
bool joinsByBrightness(const HsvaColour &n, const HsvaColour &c)
{
    const bool undefined = (n.a < -0.5f) != (c.a < -0.5f);
    const float luma = undefined ? 1 : std::abs(n.a * (1 + n.v) - c.a * (1 + c.v));
    if (luma >= 0.1f)
        return false;
    const float nva = n.v * n.a, cva = c.v * c.a;
    if (nva < 0.15f && cva < 0.15f)
        return true;
    const float dh = n.h - c.h, ds = n.s - c.s, dv = n.v - c.v, da = n.a - c.a;
    const float difference = std::sqrt(dh * dh + ds * ds + dv * dv + da * da);
    return nva > 0.85f && cva > 0.85f && 0.6f * difference < 0.6f && n.s < 0.25f && c.s < 0.25f;
}

// The join rules: nearly equal colours (`distance` apart), by a threshold
// that loosens pass by pass; from pass 6 on also colours that join by
// brightness, which byBrightness tells when asked. Alias cells join no
// region before pass 4.
template <typename ByBrightness>
bool joinsAt(int pass, float distance, bool alias, ByBrightness &&byBrightness)
{
    if (alias && pass <= 3)
        return false;
    return distance < joinThreshold(pass) || (pass >= 6 && byBrightness());
}

// The first pass after `pass` at which a neighbour of colour n would join a
// region of colour c, `distance` apart; kPasses when none would.
int firstJoiningPass(const HsvaColour &n, const HsvaColour &c, float distance, bool alias, int pass)
{
    enum { NotAsked, Joins, Apart } brightness = NotAsked;
    auto byBrightness = [&] {
        if (brightness == NotAsked)
            brightness = joinsByBrightness(n, c) ? Joins : Apart;
        return brightness == Joins;
    };
    for (int later = pass + 1; later < kPasses; ++later) {
        if (joinsAt(later, distance, alias, byBrightness))
            return later;
    }
    return kPasses;
}

// A region is grown again every pass, as the threshold loosens, but most
// regions of a noisy image join nothing for passes on end. From pass
// kFirstSettlingPass on, a region whose growing joined nothing knows the
// first pass at which one of its neighbours would join it; it is passed
// over until then, unless it or a region next to it changes meanwhile.
// Passing over it joins what growing it would have joined: nothing. The
// first passes join or move most regions' cells, so knowing there would be
// wasted.
void growFrom(Growing &g, int start, int pass, GridVector<char> &grown)
{
    Tracer &t = g.t;
    if (g.regionOf[size_t(start)] < 0) {
        if (g.isAlias[size_t(start)])
            return;
        g.regions.emplace_back();
        g.settledUntil.push_back(0);
        grown.push_back(0);
        g.add(int(g.regions.size()) - 1, start);
    }
    const int id = g.regionOf[size_t(start)];
    if (grown[size_t(id)])
        return;
    grown[size_t(id)] = 1;
    if (pass < g.settledUntil[size_t(id)])
        return;

    const bool settling = pass >= kFirstSettlingPass;
    int settled = kPasses;
    bool joined = false;
    // Breadth first: the region's cells in the order they joined, those
    // that join meanwhile (appended to the list) included.
    g.forEachCell(id, [&](int ci) {
        forEachNeighbour(t, ci, [&](int ni) {
            const int theirRegion = g.regionOf[size_t(ni)];
            if (theirRegion == id)
                return;
            const bool alias = g.isAlias[size_t(ni)];
            if (alias && pass <= 3 && !settling)
                return; // joins no region yet, and when it might need not be known
            const HsvaColour &theirs =
                theirRegion >= 0 ? g.regions[size_t(theirRegion)].colour : t.cells[size_t(ni)].colour;
            const HsvaColour &ours = g.regions[size_t(id)].colour;
            const float distance = colourDistance(theirs, ours, kGrowingHueWeight);
            if (!joinsAt(pass, distance, alias, [&] { return joinsByBrightness(theirs, ours); })) {
                if (settling && !joined)
                    settled = std::min(settled, firstJoiningPass(theirs, ours, distance, alias, pass));
                return;
            }
            joined = true;
            if (theirRegion >= 0)
                g.absorb(id, theirRegion);
            else
                g.add(id, ni);
        });
    });
    if (!settling)
        return;
    if (joined)
        g.unsettleAround(id);
    else
        g.settledUntil[size_t(id)] = uint8_t(settled);
}

// Fills g's dependents: for each alias cell, the alias cells whose ramps end
// at it.
void findDependents(Growing &g, const std::vector<int> &aliasCells)
{
    const Tracer &t = g.t;
    g.dependents = groupedLists(t.cells.size(), [&](auto &&add) {
        for (int ci : aliasCells) {
            const int ramp = t.cells[size_t(ci)].aliasRamp;
            if (ramp < 0)
                continue;
            for (const int end : {t.aliasRamps[size_t(ramp)].first, t.aliasRamps[size_t(ramp)].last}) {
                if (g.isAlias[size_t(end)])
                    add(end, ci);
            }
        }
    });
}

// Each anti-aliasing pixel joins the side of its ramp whose colour is nearer.
void assignAliasCells(Growing &g, const std::vector<int> &aliasCells, int pass)
{
    Tracer &t = g.t;
    // The end of the cell's ramp nearer to it in colour, remembered until
    // add forgets it; -1 without a ramp.
    auto findNearerEnd = [&](int ci) {
        const TraceCell &c = t.cells[size_t(ci)];
        if (c.aliasRamp < 0) {
            writeDiagnostic("error pAliasEdge\n");
            return -1;
        }
        const AliasRamp &ramp = t.aliasRamps[size_t(c.aliasRamp)];
        const TraceCell &a = t.cells[size_t(ramp.first)], &b = t.cells[size_t(ramp.last)];
        const bool nearerA = colourDistance(c.colour, b.colour) > colourDistance(c.colour, a.colour);
        return g.nearerEnd[size_t(ci)] = nearerA ? ramp.first : ramp.last;
    };
    std::vector<int> changed; // regions that lost or took a cell
    for (int ci : aliasCells) {
        // A cell whose nearer end is known is on that end's side, or that
        // end had none: it was when the end was found, and since then
        // growing has moved regions whole, while anything that could send
        // the cell elsewhere (a colour change of it or of an end, which only
        // alias cells have, or an end taking a side) forgets the end (see
        // add).
        if (g.nearerEnd[size_t(ci)] >= 0)
            continue;
        const int end = findNearerEnd(ci);
        if (end < 0)
            continue;
        const int side = g.regionOf[size_t(end)];
        if (side < 0 || side == g.regionOf[size_t(ci)])
            continue;
        if (pass >= kFirstSettlingPass) {
            if (g.regionOf[size_t(ci)] >= 0)
                changed.push_back(g.regionOf[size_t(ci)]);
            changed.push_back(side);
        }
        g.removeFromRegion(ci);
        g.add(side, ci);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (int region : changed)
        g.unsettleAround(region);
}

// The regions that kept cells, numbered anew in order. They list no cells:
// the palette, the only stage after this one to ask, reads each cell's
// region (cellRegions).
void keepLiveRegions(Tracer &t, GridVector<GrowingRegion> &grown)
{
    GridVector<int> newId(grown.size(), -1);
    t.regions.clear();
    t.regions.reserve(size_t(
        std::count_if(grown.begin(), grown.end(), [](const GrowingRegion &r) { return r.cellCount > 0; })));
    for (size_t i = 0; i < grown.size(); ++i) {
        if (grown[i].cellCount > 0) {
            newId[i] = int(t.regions.size());
            TraceRegion &r = t.regions.emplace_back();
            r.colour = grown[i].colour;
            r.cellCount = grown[i].cellCount;
        }
    }
    GridVector<GrowingRegion>().swap(grown);
    for (int &region : t.cellRegions) {
        if (region >= 0)
            region = newId[size_t(region)];
    }
}

} // namespace

void Tracer::growRegions()
{
    cellRegions.assign(cells.size(), -1);
    Growing g{*this, {}, cellRegions, GridVector<uint8_t>(cells.size()), GridVector<int>(cells.size(), -1),
              {}, {}, GridVector<int>(cells.size()), GridVector<int>(cells.size())};
    // Every region starts at a cell of its own.
    g.regions.reserve(cells.size());
    g.settledUntil.reserve(cells.size());
    std::vector<int> aliasCells;
    for (int ci = 0; ci < int(cells.size()); ++ci) {
        if (isAliasCell(cells[size_t(ci)])) {
            g.isAlias[size_t(ci)] = 1;
            aliasCells.push_back(ci);
        }
    }
    findDependents(g, aliasCells);
    for (int pass = 0; pass < kPasses; ++pass) {
        GridVector<char> grown(g.regions.size(), 0);
        for (int y = 0; y < gridHeight; ++y) {
            for (int x = 0; x < gridWidth; ++x)
                growFrom(g, index(x, y), pass, grown);
        }
        assignAliasCells(g, aliasCells, pass);
        if (diagnosticsHeard()) {
            const auto live = std::count_if(g.regions.begin(), g.regions.end(),
                                            [](const GrowingRegion &r) { return r.cellCount > 0; });
            writeDiagnostic(" num Blocks2: " + std::to_string(live) + "\n");
        }
    }
    keepLiveRegions(*this, g.regions);
}

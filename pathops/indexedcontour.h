#pragma once

#include "geometry/box.h"
#include "geometry/contour.h"
#include "pathops/slabs.h"
#include "pathops/ybands.h"

#include <algorithm>
#include <vector>

// A contour with its segments' control boxes filed by height, for finding
// the few segments near a point or a box among many.
struct IndexedContour {
    const SContour &contour;
    std::vector<SBox> boxes;
    YBands bands;
    // The segments too tall for the bands by slabs, each slab's sorted by
    // the least x the segment takes in it, so that a search near a point
    // reads the few tall segments that pass near it.
    struct Entry {
        double minX, maxX;
        int item;
    };
    Slabs slabGrid;
    std::vector<std::vector<Entry>> slabs;
    std::vector<double> widest; // each slab's largest maxX - minX
};

// Files the contour's segments; the contour must outlive the index.
IndexedContour indexed(const SContour &c);

// Calls visit(i) once for every segment whose box may meet the box
// [x0, x1] x [y0, y1], and for some that lie a little apart.
template <typename Visit>
void forEachSegmentNear(const IndexedContour &index, double x0, double x1, double y0, double y1, Visit &&visit)
{
    forEachFiledItemMeeting(index.bands, y0, y1, visit);
    const Slabs &grid = index.slabGrid;
    if (grid.count == 0) {
        for (int i : index.bands.tallItems)
            visit(i);
        return;
    }
    if (!(y1 >= grid.top && y0 <= grid.bottom))
        return;
    const int first = grid.of(y0), last = grid.of(y1);
    auto eachIn = [&](int k, auto &&found) {
        const auto &slab = index.slabs[size_t(k)];
        auto it = std::lower_bound(slab.begin(), slab.end(), x0 - index.widest[size_t(k)],
                                   [](const IndexedContour::Entry &e, double value) { return e.minX < value; });
        for (; it != slab.end() && it->minX <= x1; ++it) {
            if (it->maxX >= x0)
                found(it->item);
        }
    };
    // Most searches are near a point, within one slab; a tall segment filed
    // in several of the searched slabs is met once.
    if (first == last) {
        eachIn(first, visit);
        return;
    }
    std::vector<int> met;
    for (int k = first; k <= last; ++k)
        eachIn(k, [&met](int i) { met.push_back(i); });
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    for (int i : met)
        visit(i);
}

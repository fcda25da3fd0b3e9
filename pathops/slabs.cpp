/*
 * Cuts the vertical range of a set of items into equal slabs and looks up the slab of a height.
 * slabsFor picks the count, and the lookup needs it to be at least 1.
 */
#include "pathops/slabs.h"

#include <algorithm>
#include <cmath>

namespace {

// Entries in all slabs at most: a few per item, or this many.
constexpr double kEntriesPerItem = 8;
constexpr double kLeastEntryBudget = 1 << 20;

} // namespace

int Slabs::of(double y) const
{
    const int last = count - 1;
    int k = std::clamp(int((y - top) / height), 0, last);
    // Rounding in the division can land beside the right slab, so k steps until y lies between its
    // lines.
    while (k > 0 && y < line(k))
        --k;
    while (k < last && y >= line(k + 1))
        ++k;
    return k;
}

Slabs slabsFor(const std::vector<double> &low, const std::vector<double> &high)
{
    Slabs slabs;
    if (low.empty())
        return slabs;
    slabs.top = *std::min_element(low.begin(), low.end());
    slabs.bottom = *std::max_element(high.begin(), high.end());
    const double span = slabs.bottom - slabs.top;
    if (!(span > 0))
        return slabs;
    const double budget = std::max(kLeastEntryBudget, kEntriesPerItem * double(low.size()));
    double heights = 0; // the items' heights in all, in spans
    for (size_t i = 0; i < low.size(); ++i)
        heights += (high[i] - low[i]) / span;
    int count = std::max(1, int(low.size()) / 2);
    // 10000 items of full height would give 5000 slabs and 50 million entries; the budget of
    // 1048576 cuts that to 104 slabs.
    if (heights * count > budget)
        count = std::max(1, int(budget / heights));
    slabs.count = count;
    slabs.height = span / count;
    return slabs;
}

#pragma once

#include <algorithm>
#include <vector>

// Items (edges, segment boxes) filed by the horizontal bands that their
// vertical extents cross, so that a search at some height reads only the
// items of the bands there instead of every item. An item crossing more
// than kMaxBandsPerItem bands goes to a list that every search reads, which
// keeps the filing within a few entries per item.
struct YBands {
    std::vector<double> low, high; // each item's vertical extent
    // Band i owns bandItems[bandStart[i] .. bandStart[i + 1]).
    std::vector<int> bandStart, bandItems, tallItems;
    double top = 0, bandHeight = 1;
};

constexpr int kMaxBandsPerItem = 8;

// Files items with these extents (low <= high), about four items a band.
YBands fileByHeight(std::vector<double> low, std::vector<double> high);

// The band holding height y, clamped to the first and last; the first for NaN.
int bandOf(const YBands &bands, double y);

// Calls visit(index) once for every item filed in the bands (not the tall
// ones) whose extent meets [low, high], in no particular order.
template <typename Visit>
void forEachFiledItemMeeting(const YBands &bands, double low, double high, Visit &&visit)
{
    if (!(low <= high))
        return;
    auto meets = [&](int i) { return bands.low[size_t(i)] <= high && bands.high[size_t(i)] >= low; };
    const int first = bandOf(bands, low), last = bandOf(bands, high);
    for (int b = first; b <= last; ++b) {
        for (int k = bands.bandStart[size_t(b)]; k < bands.bandStart[size_t(b) + 1]; ++k) {
            const int i = bands.bandItems[size_t(k)];
            // An item filed in several of the searched bands is met in the
            // first of them only.
            if (std::max(first, bandOf(bands, bands.low[size_t(i)])) == b && meets(i))
                visit(i);
        }
    }
}

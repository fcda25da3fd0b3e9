#pragma once

#include <vector>

// Horizontal slabs over the height of items too tall for the bands of
// ybands.h (a star's spikes, long curves): filed in every slab it meets, an
// item is found by searches at any of its heights without every search
// reading every tall item. The slabs are as many as keep about two item
// ends in each, fewer when filing every item in every slab it meets would
// pass a budget of entries.
struct Slabs {
    double top = 0, bottom = 0, height = 1;
    int count = 0;

    // The line slab k starts at; bottom for the one past the last.
    double line(int k) const { return k == count ? bottom : top + k * height; }
    // The slab whose lines hold height y (the first or last beyond them),
    // found with the very lines `line` gives, whatever a division rounds.
    int of(double y) const;
};

// Slabs for items with these vertical extents (low <= high, finite); none
// (count 0) for no items or no height.
Slabs slabsFor(const std::vector<double> &low, const std::vector<double> &high);

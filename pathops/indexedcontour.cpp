/*
 * Files the segments of a contour by height in two layers. Every control box goes into the bands,
 * and the items the bands report as too tall go again into horizontal slabs, each with the stretch
 * of x it takes there.
 */
#include "pathops/indexedcontour.h"

#include "geometry/segment.h"

#include <cmath>

IndexedContour indexed(const SContour &c)
{
    IndexedContour index{c, {}, {}, {}, {}, {}};
    index.boxes.reserve(size_t(c.count));
    std::vector<double> low, high;
    for (const SSegment &s : c) {
        index.boxes.push_back(controlBox(s));
        low.push_back(index.boxes.back().min.y);
        high.push_back(index.boxes.back().max.y);
    }
    index.bands = fileByHeight(std::move(low), std::move(high));
    std::vector<double> tallLow, tallHigh;
    for (int i : index.bands.tallItems) {
        tallLow.push_back(index.boxes[size_t(i)].min.y);
        tallHigh.push_back(index.boxes[size_t(i)].max.y);
    }
    const Slabs &grid = index.slabGrid = slabsFor(tallLow, tallHigh);
    index.slabs.resize(size_t(grid.count));
    index.widest.assign(size_t(grid.count), 0);
    for (int i : index.bands.tallItems) {
        const SSegment &s = c[i];
        const SBox &box = index.boxes[size_t(i)];
        for (int k = grid.of(box.min.y), last = grid.of(box.max.y); k <= last; ++k) {
            // A straight segment takes in the slab the x between those at
            // its lines (widened by what rounding may take), a curve its box.
            double minX = box.min.x, maxX = box.max.x;
            const double y0 = s.p[0].y, y1 = s.p[3].y;
            if (isExactlyStraight(s) && y1 != y0) {
                // Clamping to the segment's own height keeps slab lines beyond its ends from
                // stretching it: from (0, 0) to (10, 100), the slab from 80 to 120 gives x 8 to
                // 10, not 12. Adding 0.0 makes the bounds doubles, since std::clamp needs one
                // type.
                auto xAt = [&](double y) { return s.p[0].x + (std::clamp(y, box.min.y + 0.0, box.max.y + 0.0) - y0) * (s.p[3].x - s.p[0].x) / (y1 - y0); };
                const double a = xAt(grid.line(k)), b = xAt(grid.line(k + 1));
                const double slack = 1e-9 * (std::fabs(a) + std::fabs(b) + 1);
                minX = std::max(minX, std::min(a, b) - slack);
                maxX = std::min(maxX, std::max(a, b) + slack);
            }
            index.slabs[size_t(k)].push_back({minX, maxX, i});
            // forEachSegmentNear starts its search at x0 less this width, so a value too small
            // would lose segments that reach x0 from the left.
            index.widest[size_t(k)] = std::max(index.widest[size_t(k)], maxX - minX);
        }
    }
    // The search is a binary one, so it needs this order.
    for (auto &slab : index.slabs)
        std::sort(slab.begin(), slab.end(), [](const auto &a, const auto &b) { return a.minX < b.minX; });
    return index;
}

#pragma once

#include "geometry/point.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Items filed by a point in square cells twice the reach wide, so that every
// item whose point lies within `reach` of a point is in the 3 x 3 cells
// around it. Points too far out for a cell number (or not numbers at all)
// go to a list every search reads.
class PointGrid {
public:
    explicit PointGrid(double reach) : cellSize(2 * reach) {}

    void add(const SPoint &p, int item)
    {
        std::int64_t cx, cy;
        if (cellOf(p, cx, cy))
            cells[key(cx, cy)].push_back(item);
        else
            outside.push_back(item);
    }

    // Calls visit(item) for every item filed near p, and some further out.
    template <typename Visit>
    void forEachNear(const SPoint &p, Visit &&visit) const
    {
        for (int i : outside)
            visit(i);
        std::int64_t cx, cy;
        if (!cellOf(p, cx, cy))
            return;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto cell = cells.find(key(cx + dx, cy + dy));
                if (cell == cells.end())
                    continue;
                for (int i : cell->second)
                    visit(i);
            }
        }
    }

private:
    static constexpr double kMaxCell = 1e15;

    bool cellOf(const SPoint &p, std::int64_t &cx, std::int64_t &cy) const
    {
        const double x = std::floor(p.x / cellSize), y = std::floor(p.y / cellSize);
        if (!(std::fabs(x) < kMaxCell && std::fabs(y) < kMaxCell))
            return false;
        cx = std::int64_t(x);
        cy = std::int64_t(y);
        return true;
    }

    static std::uint64_t key(std::int64_t cx, std::int64_t cy)
    {
        return std::uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cy);
    }

    double cellSize;
    std::unordered_map<std::uint64_t, std::vector<int>> cells;
    std::vector<int> outside;
};

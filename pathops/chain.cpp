#include "pathops/chain.h"

#include "geometry/diagnostic.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Segment ends filed in square cells twice the tolerance distance wide, so
// that every end within POINT_TOLERANCE of a point lies in the 3 x 3 cells
// around it. Ends too far out for a cell number (or not numbers at all) go
// to a list every search reads.
class EndIndex {
public:
    explicit EndIndex(const SArray<SSegment> &segments) : segments(segments)
    {
        for (int i = 0; i < segments.count; ++i) {
            for (const SPathNode *end : {&segments[i].p[0], &segments[i].p[3]}) {
                std::int64_t cx, cy;
                if (cellOf(position(*end), cx, cy))
                    cells[key(cx, cy)].push_back(i);
                else
                    outside.push_back(i);
            }
        }
    }

    // The first untaken segment in list order whose start, or else end,
    // meets `end`; -1 when there is none.
    int nextLink(const std::vector<bool> &taken, const SPoint &end, bool &reversed) const
    {
        int best = -1;
        auto consider = [&](int i) {
            if ((best < 0 || i < best) && !taken[size_t(i)] && meets(i, end))
                best = i;
        };
        for (int i : outside)
            consider(i);
        std::int64_t cx, cy;
        if (cellOf(end, cx, cy)) {
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const auto cell = cells.find(key(cx + dx, cy + dy));
                    if (cell == cells.end())
                        continue;
                    for (int i : cell->second)
                        consider(i);
                }
            }
        }
        if (best >= 0)
            reversed = !isNear(end, position(segments[best].p[0]));
        return best;
    }

private:
    static constexpr double kCellSize = 2 * 0.0031623; // twice sqrt(POINT_TOLERANCE)
    static constexpr double kMaxCell = 1e15;

    static bool cellOf(const SPoint &p, std::int64_t &cx, std::int64_t &cy)
    {
        const double x = std::floor(p.x / kCellSize), y = std::floor(p.y / kCellSize);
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

    bool meets(int i, const SPoint &end) const
    {
        return isNear(end, position(segments[i].p[0])) || isNear(end, position(segments[i].p[3]));
    }

    const SArray<SSegment> &segments;
    std::unordered_map<std::uint64_t, std::vector<int>> cells;
    std::vector<int> outside;
};

} // namespace

CurveSet chainSegments(const SArray<SSegment> &segments)
{
    CurveSet result;
    const EndIndex ends(segments);
    std::vector<bool> taken(size_t(segments.count), false);
    for (int start = 0; start < segments.count; ++start) {
        if (taken[size_t(start)])
            continue;
        taken[size_t(start)] = true;
        SContour chain;
        chain.append(segments[start]);
        bool reversed = false;
        int link;
        while (!isClosed(chain) && (link = ends.nextLink(taken, position(chain.last().p[3]), reversed)) >= 0) {
            taken[size_t(link)] = true;
            chain.append(reversed ? reverse(segments[link]) : segments[link]);
        }
        if (!isClosed(chain))
            writeDiagnostic("path not closed.\n");
        result.contours.append(std::move(chain));
    }
    return result;
}

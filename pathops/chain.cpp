/*
 * Joins loose segments end to end into contours. The ends of the input are filed once in a grid,
 * which each growing chain then queries around its last point. One list of taken flags, shared by
 * all chains, puts each segment in exactly one contour.
 */
#include "pathops/chain.h"

#include "geometry/diagnostic.h"
#include "pathops/pointgrid.h"

#include <cmath>
#include <vector>

namespace {

// Segment ends filed by where they lie, for finding the segments that meet
// a chain's end among many.
class EndIndex {
public:
    // The tolerance is a squared distance, so the grid gets its root: 0.01 becomes a reach of 0.1.
    EndIndex(const SArray<SSegment> &segments, float tolerance)
        : segments(segments), tolerance(tolerance), grid(std::sqrt(double(tolerance)))
    {
        for (int i = 0; i < segments.count; ++i) {
            grid.add(position(segments[i].p[0]), i);
            grid.add(position(segments[i].p[3]), i);
        }
    }

    // The first untaken segment in list order whose start, or else end,
    // meets `end`; -1 when there is none.
    int nextLink(const std::vector<bool> &taken, const SPoint &end, bool &reversed) const
    {
        int best = -1;
        // Keeping the lowest index makes the result independent of the order in which the grid
        // visits ends.
        grid.forEachNear(end, [&](int i) {
            if ((best < 0 || i < best) && !taken[size_t(i)] && meets(i, end))
                best = i;
        });
        // When both ends meet, the start wins; without a match `reversed` keeps its old value.
        if (best >= 0)
            reversed = !isNear(end, position(segments[best].p[0]), tolerance);
        return best;
    }

private:
    bool meets(int i, const SPoint &end) const
    {
        return isNear(end, position(segments[i].p[0]), tolerance) || isNear(end, position(segments[i].p[3]), tolerance);
    }

    // Held by reference, so the array must outlive the index.
    const SArray<SSegment> &segments;
    float tolerance;
    PointGrid grid;
};

bool closes(const SContour &chain, float tolerance)
{
    return isNear(position(chain.first().p[0]), position(chain.last().p[3]), tolerance);
}

} // namespace

CurveSet chainSegments(const SArray<SSegment> &segments, float tolerance)
{
    CurveSet result;
    const EndIndex ends(segments, tolerance);
    std::vector<bool> taken(size_t(segments.count), false);
    for (int start = 0; start < segments.count; ++start) {
        if (taken[size_t(start)])
            continue;
        // Marked before the search, or the segment's own end would match as its next link.
        taken[size_t(start)] = true;
        SContour chain;
        chain.append(segments[start]);
        bool reversed = false;
        int link;
        // Closure is tested first, so a segment whose own ends meet becomes a contour by itself.
        while (!closes(chain, tolerance)
               && (link = ends.nextLink(taken, position(chain.last().p[3]), reversed)) >= 0) {
            taken[size_t(link)] = true;
            chain.append(reversed ? reverse(segments[link]) : segments[link]);
        }
        if (!closes(chain, tolerance))
            writeDiagnostic("path not closed.\n");
        result.contours.append(std::move(chain));
    }
    return result;
}

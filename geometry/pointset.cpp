#include "geometry/pointset.h"

#include <algorithm>

bool contains(const SPointSet &set, const SPoint &p)
{
    // Tolerant equality is not transitive, so a binary search could step past
    // an equal neighbour; sets stay small enough for a scan.
    return std::any_of(set.points.begin(), set.points.end(), [&](const SPoint &q) { return isNear(p, q); });
}

bool insert(SPointSet &set, const SPoint &p)
{
    if (contains(set, p))
        return false;
    // With no equal point present, less() orders p strictly against all.
    const SPoint *at = std::lower_bound(set.points.begin(), set.points.end(), p, less);
    set.points.insert(int(at - set.points.begin()), p);
    return true;
}

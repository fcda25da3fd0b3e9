// Path data from anywhere (files, the clipboard) must never crash, hang or
// produce coordinates that are not finite floats, and what the writer makes
// of it must read back to the same nodes, but for one closing gap shorter
// than the point tolerance: "Z" is written for ends that are the same point
// within the tolerance, with the last point written as the start where it
// can be, and reading it closes them exactly.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameNodes(const NodeList &a, const NodeList &b, int count)
{
    for (int i = 0; i < count; ++i) {
        if (a[i].kind != b[i].kind || a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    }
    return true;
}

// Where the last subpath of a list starts.
SPoint lastSubpathStart(const NodeList &nodes)
{
    int start = 0;
    for (int i = 0; i < nodes.count; ++i) {
        if (nodes[i].kind == NodeMove)
            start = i;
    }
    return position(nodes[start]);
}

// b is a closed up to a sub-tolerance gap: a itself, a with one more line
// node closing the gap, or a with its last node moved onto its subpath's
// start.
bool sameOrClosed(const NodeList &a, const NodeList &b)
{
    if (b.count == a.count) {
        if (sameNodes(a, b, a.count))
            return true;
        const SPoint start = lastSubpathStart(b);
        return sameNodes(a, b, a.count - 1) && isNear(position(a.last()), position(b.last()))
            && b.last().x == start.x && b.last().y == start.y;
    }
    return b.count == a.count + 1 && sameNodes(a, b, a.count) && b.last().kind == NodeLine
        && isNear(position(a.last()), position(b.last()));
}

NodeList readBack(const NodeList &nodes)
{
    QPainterPath path;
    check(parsePathData(writePathData(nodes), path));
    return fromPainterPath(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QPainterPath path;
    parsePathData(std::string_view(reinterpret_cast<const char *>(data), size), path);
    const NodeList nodes = fromPainterPath(path);
    for (const SPathNode &n : nodes)
        check(std::isfinite(n.x) && std::isfinite(n.y) && std::fabs(n.x) <= kMaxPathCoordinate
              && std::fabs(n.y) <= kMaxPathCoordinate);

    // Written text is always complete path data. It rounds to 6 digits, so
    // the first round trip may move points; from then on nothing changes.
    const NodeList once = readBack(nodes);
    check(sameOrClosed(once, readBack(once)));
    return 0;
}

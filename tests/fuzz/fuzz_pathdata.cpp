// Path data from anywhere (files, the clipboard) must never crash, hang or
// produce coordinates that are not finite floats, and what the writer makes
// of it must read back to the same nodes.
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

bool sameNodes(const NodeList &a, const NodeList &b)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        if (a[i].kind != b[i].kind || a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    }
    return true;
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
    const QString written = writePathData(nodes);
    QPainterPath reread;
    check(parsePathData(written, reread));
    const NodeList once = fromPainterPath(reread);
    QPainterPath again;
    check(parsePathData(writePathData(once), again));
    check(sameNodes(once, fromPainterPath(again)));
    return 0;
}

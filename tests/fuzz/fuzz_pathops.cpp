// Two paths from anywhere (files handed to lumetra-cli pathop, shapes of a
// document) go through every boolean operation and the outline stroke: none
// may crash, hang or make coordinates that are not finite. The input is two
// path data texts split at the first '|'; the byte after the split, when
// there is one, picks the stroke's cap and join.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "pathops/boolean.h"
#include "pathops/outlinestroke.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void checkFinite(const NodeList &nodes)
{
    for (const SPathNode &n : nodes) {
        if (!std::isfinite(n.x) || !std::isfinite(n.y))
            std::abort();
    }
}

NodeList nodesOf(std::string_view text)
{
    QPainterPath path;
    parsePathData(text, path);
    return fromPainterPath(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t split = input.find('|');
    const std::string_view firstText = input.substr(0, split);
    const std::string_view secondText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const NodeList first = nodesOf(firstText), second = nodesOf(secondText);
    // Quadratic in the segment counts by design: big inputs only slow the
    // fuzzer down without reaching new code.
    if (first.count > 400 || second.count > 400)
        return 0;
    for (BooleanOp op : {BooleanUnion, BooleanSubtract, BooleanIntersect})
        checkFinite(booleanPaths(first, second, op).nodes);
    const int style = secondText.empty() ? 0 : static_cast<unsigned char>(secondText.front());
    checkFinite(strokeOutline(first, 0.5f + style % 13, StrokeCap(style % 3), StrokeJoin((style / 3) % 3), 1.0f + style % 5).nodes);
    return 0;
}

#include "pathops/pointremoval.h"

#include "geometry/pathconvert.h"
#include "pathops/curvefit.h"

namespace {

// Gives `to` the kind and colour of `from`, keeping its position.
void takeKindAndColour(SPathNode &to, const SPathNode &from)
{
    const SPoint at = position(to);
    to = from;
    setPosition(to, at);
}

// One cubic through both segments: 17 samples of each fitted with a
// tolerance no fit can miss. The ends keep the kinds and colours of the
// outer nodes.
SSegment mergeSegments(const SSegment &a, const SSegment &b)
{
    NodeList samples;
    samples.reserve(34);
    for (const SSegment *s : {&a, &b}) {
        for (int i = 0; i <= 16; ++i)
            samples.append(nodeAt(evaluate(*s, float(i) / 16)));
    }
    const SContour fitted = fitCubicsToSegments(samples, 1e30f);
    SSegment merged = fitted.isEmpty() ? straightSegment(a.p[0], b.p[3]) : fitted.first();
    takeKindAndColour(merged.p[0], a.p[0]);
    takeKindAndColour(merged.p[3], b.p[3]);
    return merged;
}

} // namespace

int removeContourPoint(SContour &contour, const SPoint &p)
{
    int result = NothingRemoved;
    if (contour.isEmpty())
        return result;
    contour.first().p[0].kind = NodeJunction;
    contour.last().p[3].kind = NodeJunction;
    const bool closed = isClosed(contour);

    auto found = [&](const SPathNode &node) {
        if (!isNear(position(node), p))
            return false;
        if (node.kind == NodeJunction)
            result = JunctionRemoved;
        else if (result == NothingRemoved)
            result = AnchorRemoved;
        return true;
    };

    for (int b = 0; b < contour.count;) {
        // The start node: merged into the previous segment, or the segment
        // goes when there is none.
        if (found(contour[b].p[0])) {
            const int previous = b > 0 ? b - 1 : (closed && contour.count > 1 ? contour.count - 1 : -1);
            if (previous >= 0)
                contour[previous] = mergeSegments(contour[previous], contour[b]);
            contour.removeAt(b);
            continue;
        }
        // The end node: the next segment merged into this one, or this one
        // goes when there is no next.
        if (found(contour[b].p[3])) {
            const int next = b + 1 < contour.count ? b + 1 : (closed && contour.count > 1 ? 0 : -1);
            if (next < 0) {
                contour.removeAt(b);
                continue;
            }
            contour[b] = mergeSegments(contour[b], contour[next]);
            contour.removeAt(next);
        }
        ++b;
    }

    for (SSegment &s : contour) {
        if (isNear(position(s.p[1]), p) || isNear(position(s.p[2]), p)) {
            setPosition(s.p[1], position(s.p[0]));
            setPosition(s.p[2], position(s.p[3]));
            if (result == NothingRemoved)
                result = HandleRemoved;
        }
    }
    return result;
}

void removePointAt(NodeList &nodes, const SPoint &point)
{
    CurveSet set = toCurveSet(nodes);
    for (SContour &c : set.contours)
        removeContourPoint(c, point);
    nodes = fromPainterPath(toPainterPath(set));
}

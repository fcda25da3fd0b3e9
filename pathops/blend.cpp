#include "pathops/blend.h"

#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"
#include "pathops/curvefit.h"

#include <algorithm>
#include <string>

namespace {

SPathNode mixNodes(const SPathNode &a, const SPathNode &b, float wA)
{
    return nodeAt(position(a) * wA + position(b) * (1 - wA));
}

bool isPoint(const SSegment &s)
{
    const SPoint start = position(s.p[0]);
    return isNear(position(s.p[1]), start) && isNear(position(s.p[2]), start) && isNear(position(s.p[3]), start);
}

SContour reversed(const SContour &c)
{
    SContour out;
    out.reserve(c.count);
    for (int i = c.count - 1; i >= 0; --i)
        out.append(reverse(c[i]));
    return out;
}

// The first subpath's pieces as segments.
SContour firstContour(const NodeList &nodes)
{
    NodeList first;
    for (int i = 0; i < nodes.count; ++i) {
        if (i > 0 && nodes[i].kind == NodeMove)
            break;
        first.append(nodes[i]);
    }
    CurveSet set = toCurveSet(first);
    return set.contours.isEmpty() ? SContour() : set.contours.first();
}

// --- Arc-length bookkeeping of a contour ---

struct Measured {
    SContour contour;
    SArray<float> lengths; // lengths[k]: arc length of segment k
    float total = 0;
};

Measured measure(const SContour &c)
{
    Measured m{c, {}, 0};
    m.lengths.reserve(c.count);
    for (const SSegment &s : c) {
        m.lengths.append(arcLength(s));
        m.total += m.lengths.last();
    }
    return m;
}

// The share of the total length up to the end of each segment. A contour
// without length shares it out evenly, so that its segments still match.
SArray<float> breakpointFractions(const Measured &m)
{
    SArray<float> fractions;
    fractions.reserve(m.contour.count);
    float sum = 0;
    for (int k = 0; k < m.contour.count; ++k) {
        sum += m.lengths[k];
        fractions.append(m.total > 0 ? sum / m.total : float(k + 1) / float(m.contour.count));
    }
    return fractions;
}

// Stage of blendOpenPaths: splits m at the given fractions of its length,
// taken in increasing order, so one walk along the segments serves all.
void splitAtFractions(Measured &m, const SArray<float> &fractions, int used)
{
    const float total = m.total;
    int k = 0;
    float before = 0; // length of the segments ahead of k
    for (int i = 0; i < used; ++i) {
        const float at = fractions[i] * total;
        while (k < m.contour.count && before + m.lengths[k] < at) {
            before += m.lengths[k];
            ++k;
        }
        if (k == m.contour.count) {
            writeDiagnostic("error split: " + std::to_string(at) + "\n");
            continue;
        }
        const auto [head, tail] = splitAtArcLength(m.contour[k], at - before);
        m.contour[k] = head;
        m.contour.insert(k + 1, tail);
        m.lengths[k] = arcLength(head);
        m.lengths.insert(k + 1, arcLength(tail));
    }
}

// A breakpoint both contours already had gives a point-sized piece on both
// sides; such pairs carry nothing into the blend.
void dropMatchingPoints(SContour &a, SContour &b)
{
    for (int k = std::min(a.count, b.count) - 1; k >= 0; --k) {
        if (isPoint(a[k]) && isPoint(b[k]) && std::min(a.count, b.count) > 1) {
            a.removeAt(k);
            b.removeAt(k);
        }
    }
}

// Splits the contour at its point nearest to target, unless that point is
// already a node; returns where the node is.
SPoint cutAtNearest(SContour &c, const SPoint &target)
{
    const ContourPoint hit = closestPointOnContour(c, target);
    const SSegment s = c[hit.segment];
    if (isNear(hit.point, position(s.p[0])))
        return position(s.p[0]);
    if (isNear(hit.point, position(s.p[3])))
        return position(s.p[3]);
    auto [first, second] = splitSegment(s, hit.t, true);
    c[hit.segment] = first;
    c.insert(hit.segment + 1, second);
    return position(first.p[3]);
}

// The segments from the one starting at `from` round to the one ending at
// `to`; empty when no segment starts at `from`.
SContour collectSide(const SContour &c, const SPoint &from, const SPoint &to)
{
    SContour side;
    int start = -1;
    for (int k = 0; k < c.count && start < 0; ++k) {
        if (isNear(position(c[k].p[0]), from))
            start = k;
    }
    if (start < 0)
        return side;
    for (int step = 0; step < 2 * c.count; ++step) {
        const SSegment &s = c[(start + step) % c.count];
        side.append(s);
        if (isNear(position(s.p[3]), to))
            break;
    }
    return side;
}

// Default colour, anchors as line nodes and controls as control nodes.
void resetNodes(SContour &c)
{
    for (SSegment &s : c) {
        for (int i = 0; i < 4; ++i)
            s.p[i] = nodeAt(position(s.p[i]), i == 1 || i == 2 ? NodeControl : NodeLine);
    }
}

// b, reversed when its ends lie nearer to a's opposite ends than to a's
// matching ones, so that the blend does not twist through itself.
SContour alignedWith(const SContour &a, const SContour &b)
{
    const SPoint a0 = position(a.first().p[0]), a1 = position(a.last().p[3]);
    const SPoint b0 = position(b.first().p[0]), b1 = position(b.last().p[3]);
    const bool crossed = length(a0 - b1) + length(a1 - b0) < length(a0 - b0) + length(a1 - b1);
    return crossed ? reversed(b) : b;
}

} // namespace

float stepWeight(int j, int count) { return 1 - float(j) / float(count + 1); }

float arcLength(const SSegment &s)
{
    if (isStraight(s))
        return length(position(s.p[3]) - position(s.p[0]));
    float sum = 0;
    SPoint previous = position(s.p[0]);
    for (int i = 1; i <= 32; ++i) {
        const SPoint next = evaluate(s, float(i) / 32);
        sum += length(next - previous);
        previous = next;
    }
    return sum;
}

std::pair<SSegment, SSegment> splitAtArcLength(const SSegment &s, float x)
{
    const float total = arcLength(s);
    if (x < 0.001f * total || !(total > 0)) {
        const SPathNode &start = s.p[0];
        return {{{start, start, start, start}}, s};
    }
    if (x > 0.999f * total) {
        const SPathNode &end = s.p[3];
        return {s, {{end, end, end, end}}};
    }
    if (isStraight(s)) {
        // Exact on a line, whose parameter does not run evenly along it.
        auto [head, tail] = splitSegment(s, x / total, true);
        const SPoint cut = position(s.p[0]) + (position(s.p[3]) - position(s.p[0])) * (x / total);
        setPosition(head.p[3], cut);
        setPosition(head.p[2], cut);
        setPosition(tail.p[0], cut);
        setPosition(tail.p[1], cut);
        return {head, tail};
    }
    // The chord whose running length reaches x; past the last chord (the
    // 32-chord length is a little longer than the 16-chord one) the cut is
    // at the end of the last.
    float before = 0, t = 1;
    SPoint previous = position(s.p[0]);
    for (int i = 1; i <= 16; ++i) {
        const SPoint next = evaluate(s, float(i) / 16);
        const float chord = length(next - previous);
        if (before + chord >= x) {
            t = (float(i - 1) + (chord > 0 ? (x - before) / chord : 0)) / 16;
            break;
        }
        before += chord;
        previous = next;
    }
    return splitSegment(s, t, true);
}

SArray<SPoint> resampleByArcLength(SContour &contour, int n)
{
    SArray<SPoint> samples;
    if (contour.isEmpty() || n < 1)
        return samples;
    const Measured m = measure(contour);
    const float step = m.total / float(n);
    samples.reserve(n + 1);
    samples.append(position(contour.first().p[0]));

    // One walk along the segments: each is cut at the sample lengths that
    // fall inside it, every cut measured along what remains of it.
    SContour split;
    split.reserve(contour.count + n);
    int k = 1;
    float before = 0;
    bool junctionAhead = false; // the last cut fell on the end of the previous segment
    for (int i = 0; i < contour.count; ++i) {
        SSegment rest = contour[i];
        if (junctionAhead)
            rest.p[0].kind = NodeJunction;
        junctionAhead = false;
        float restStart = before;
        const float end = before + m.lengths[i];
        for (; k < n && (float(k) * step <= end || i == contour.count - 1); ++k) {
            const auto [head, tail] = splitAtArcLength(rest, float(k) * step - restStart);
            if (isPoint(head)) {
                // The cut falls on a node, which becomes the junction.
                rest.p[0].kind = NodeJunction;
                if (!split.isEmpty())
                    split.last().p[3].kind = NodeJunction;
                samples.append(position(rest.p[0]));
                continue;
            }
            if (isPoint(tail)) {
                rest.p[3].kind = NodeJunction;
                junctionAhead = true;
                samples.append(position(rest.p[3]));
                continue;
            }
            split.append(head);
            split.last().p[3].kind = NodeJunction;
            rest = tail;
            rest.p[0].kind = NodeJunction;
            restStart = float(k) * step;
            samples.append(position(head.p[3]));
        }
        split.append(rest);
        before = end;
    }
    samples.append(position(contour.last().p[3]));
    contour = std::move(split);
    return samples;
}

SArray<SContour> blendCurves(const SContour &a, const SContour &b, int count, int samples)
{
    SContour copyA = a, copyB = b;
    const SArray<SPoint> sa = resampleByArcLength(copyA, samples);
    const SArray<SPoint> sb = resampleByArcLength(copyB, samples);
    const int n = std::min(sa.count, sb.count);
    SArray<SContour> out;
    out.reserve(std::max(count, 0));
    NodeList mixed;
    for (int j = 1; j <= count; ++j) {
        const float wA = stepWeight(j, count);
        mixed.clear();
        for (int i = 0; i < n; ++i)
            mixed.append(nodeAt(sa[i] * wA + sb[i] * (1 - wA)));
        out.append(n > 0 ? fitCubicsToSegments(mixed, 1) : SContour());
    }
    return out;
}

SArray<SContour> blendOpenPaths(const SContour &a, const SContour &b, int count)
{
    Measured ma = measure(a), mb = measure(b);
    const SArray<float> fa = breakpointFractions(ma), fb = breakpointFractions(mb);
    splitAtFractions(ma, fb, fb.count - 1);
    splitAtFractions(mb, fa, fa.count - 1);
    dropMatchingPoints(ma.contour, mb.contour);

    const int segments = std::min(ma.contour.count, mb.contour.count);
    SArray<SContour> out;
    out.reserve(std::max(count, 0));
    for (int j = 1; j <= count; ++j) {
        const float wA = stepWeight(j, count);
        SContour c;
        c.reserve(segments);
        for (int k = 0; k < segments; ++k) {
            SSegment s;
            for (int i = 0; i < 4; ++i)
                s.p[i] = mixNodes(ma.contour[k].p[i], mb.contour[k].p[i], wA);
            c.append(s);
        }
        out.append(std::move(c));
    }
    return out;
}

PatchResult makePatchFromPath(const NodeList &nodes)
{
    SContour c = firstContour(nodes);
    close(c);
    if (c.isEmpty())
        return PatchResult::failed(PathFailure::NoPieces);

    CurveSet outline;
    outline.contours.append(c);
    const QRectF box = toPainterPath(outline).boundingRect();
    const SPoint corners[4] = {toPoint(box.topLeft()), toPoint(box.topRight()), toPoint(box.bottomRight()),
                               toPoint(box.bottomLeft())};
    SPoint cuts[4];
    for (int i = 0; i < 4; ++i)
        cuts[i] = cutAtNearest(c, corners[i]);
    if (signedArea(c) < 0)
        c = reversed(c);

    SContour sides[4];
    bool complete = true;
    for (int i = 0; i < 4; ++i) {
        sides[i] = collectSide(c, cuts[i], cuts[(i + 1) % 4]);
        if (sides[i].isEmpty()) {
            writeDiagnostic("err" + std::to_string(i) + "\n");
            complete = false;
        }
        resetNodes(sides[i]);
    }
    if (!complete)
        return PatchResult::failed(PathFailure::NoFourSides);
    PatchResult made;
    made.patch.mesh = 1;
    made.patch.rows.append(sides[0]);
    made.patch.rows.append(reversed(sides[2]));
    made.patch.columns.append(reversed(sides[3]));
    made.patch.columns.append(sides[1]);
    return made;
}

SArray<CurveSet> blendPatches(const CurveSet &p, const CurveSet &q, int count)
{
    SArray<CurveSet> patches;
    patches.reserve(std::max(count, 0));
    for (int j = 0; j < count; ++j)
        patches.append(CurveSet{1, {}, {}, {}});
    auto blendLines = [&](const SArray<SContour> &from, const SArray<SContour> &to, SArray<SContour> CurveSet::*lines) {
        for (int r = 0; r < std::min(from.count, to.count); ++r) {
            SArray<SContour> curves = blendCurves(from[r], to[r], count, 128);
            for (int j = 0; j < count; ++j)
                (patches[j].*lines).append(std::move(curves[j]));
        }
    };
    blendLines(p.rows, q.rows, &CurveSet::rows);
    blendLines(p.columns, q.columns, &CurveSet::columns);
    return patches;
}

SArray<SContour> blendOutlines(const NodeList &a, const NodeList &b, int count)
{
    SArray<SContour> out;
    if (count < 1)
        return out;
    if (isClosed(a) || isClosed(b)) {
        NodeList closedA = a, closedB = b;
        closeList(closedA);
        closeList(closedB);
        const PatchResult p = makePatchFromPath(closedA), q = makePatchFromPath(closedB);
        if (!p.ok() || !q.ok())
            return out;
        out.reserve(count);
        for (const CurveSet &patch : blendPatches(p.patch, q.patch, count))
            out.append(meshOutline(patch));
        return out;
    }
    const SContour ca = firstContour(a), cb = firstContour(b);
    if (ca.isEmpty() || cb.isEmpty())
        return out;
    return blendOpenPaths(ca, alignedWith(ca, cb), count);
}


#include "pathops/curvefit.h"

#include "geometry/diagnostic.h"

#include <cmath>
#include <forward_list>

namespace {

// A run of two or three points with the midpoint of its first chord
// inserted at position 1.
struct WidenedRun {
    SPoint p[4];
    int count = 0;
};

WidenedRun withFirstMidpoint(std::span<const SPoint> points)
{
    WidenedRun run;
    run.p[run.count++] = points[0];
    run.p[run.count++] = (points[0] + points[1]) * 0.5f;
    for (size_t i = 1; i < points.size(); ++i)
        run.p[run.count++] = points[i];
    return run;
}

// Stage 1: chord-length parameters, t[0] = 0 and t[n-1] = 1. False when the
// points all coincide and no parameters exist.
bool chordLengthParameters(std::span<const SPoint> points, std::vector<float> &t)
{
    t.resize(points.size());
    double total = 0;
    t[0] = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        total += length(points[i] - points[i - 1]);
        t[i] = float(total);
    }
    if (!(total > 0) || !std::isfinite(total))
        return false;
    for (float &v : t)
        v = float(v / total);
    t.back() = 1;
    return true;
}

// Stage 2: the inner control points by least squares against the Bernstein
// weights b1 = 3t(1-t)^2 and b2 = 3t^2(1-t), the ends fixed. When the normal
// equations are singular (a single interior point, or interior points that
// share one parameter) the handles go to a third and two thirds of the chord.
void solveHandles(std::span<const SPoint> points, const std::vector<float> &t, SPoint (&p)[4])
{
    double c11 = 0, c22 = 0, c12 = 0, x1[3] = {}, x2[3] = {};
    for (size_t i = 0; i < points.size(); ++i) {
        const double s = t[i], u = 1 - s;
        const double b1 = 3 * s * u * u, b2 = 3 * s * s * u;
        c11 += b1 * b1;
        c22 += b2 * b2;
        c12 += b1 * b2;
        const double b0 = u * u * u, b3 = s * s * s;
        const double r[3] = {points[i].x - b0 * p[0].x - b3 * p[3].x, points[i].y - b0 * p[0].y - b3 * p[3].y,
                             points[i].z - b0 * p[0].z - b3 * p[3].z};
        for (int k = 0; k < 3; ++k) {
            x1[k] += b1 * r[k];
            x2[k] += b2 * r[k];
        }
    }
    const double det = c11 * c22 - c12 * c12;
    if (std::fabs(det) > 1e-12 * c11 * c22) {
        double h1[3], h2[3];
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            h1[k] = (c22 * x1[k] - c12 * x2[k]) / det;
            h2[k] = (c11 * x2[k] - c12 * x1[k]) / det;
            finite = finite && std::isfinite(float(h1[k])) && std::isfinite(float(h2[k]));
        }
        if (finite) {
            p[1] = {float(h1[0]), float(h1[1]), float(h1[2]), 0};
            p[2] = {float(h2[0]), float(h2[1]), float(h2[2]), 0};
            return;
        }
    }
    const SPoint chord = p[3] - p[0];
    p[1] = p[0] + chord * (1.0f / 3);
    p[2] = p[0] + chord * (2.0f / 3);
}

SPoint bezierPoint(const SPoint (&p)[4], float t)
{
    const float u = 1 - t;
    return p[0] * (u * u * u) + p[1] * (3 * t * u * u) + p[2] * (3 * t * t * u) + p[3] * (t * t * t);
}

// Stage 3: each point's distance from the curve's tangent line at its
// parameter; the largest is replaced only by a strictly larger one.
void measureErrors(std::span<const SPoint> points, const std::vector<float> &t, FittedCubic &cubic)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const SPoint c = bezierPoint(cubic.p, t[i]);
        SPoint u = bezierPoint(cubic.p, t[i] + 0.001f) - c;
        normalize(u);
        const SPoint v = points[i] - c;
        const float error = length(v - u * dot(v, u));
        cubic.totalError += error;
        if (error > cubic.largestError) {
            cubic.largestError = error;
            cubic.largestIndex = int(i);
        }
    }
}

// One cubic over a run that gets no point inserted.
FittedCubic fitRun(std::span<const SPoint> points, std::vector<float> &t)
{
    FittedCubic cubic;
    cubic.p[0] = points.front();
    cubic.p[3] = points.back();
    if (points.size() == 1)
        writeDiagnostic("only 1 point.\n");
    if (!chordLengthParameters(points, t)) {
        cubic.p[1] = cubic.p[2] = cubic.p[3] = cubic.p[0];
        return cubic;
    }
    solveHandles(points, t, cubic.p);
    measureErrors(points, t, cubic);
    return cubic;
}

bool needsWidening(std::span<const SPoint> points) { return points.size() == 2 || points.size() == 3; }

// A run of two points fits exactly; runs widened from three points are only
// split this many times over, so that a tolerance at the rounding level
// cannot keep halving them.
constexpr int kMaxWidenedSplits = 16;

} // namespace

FittedCubic fitOneCubic(std::span<const SPoint> points)
{
    std::vector<float> t;
    if (points.empty())
        return {};
    if (needsWidening(points)) {
        const WidenedRun run = withFirstMidpoint(points);
        return fitRun({run.p, size_t(run.count)}, t);
    }
    return fitRun(points, t);
}

std::vector<FittedCubic> fitCubics(std::span<const SPoint> points, float tolerance)
{
    std::vector<FittedCubic> cubics;
    if (points.empty())
        return cubics;

    // An explicit stack instead of recursion: a long pencil run may split
    // thousands of times in a row. The second half is pushed first, so the
    // cubics come out in order along the run.
    struct Run {
        std::span<const SPoint> points;
        int widenedSplits = 0;
    };
    std::vector<Run> stack{{points, 0}};
    // Owns the widened runs and keeps them in place; most fits widen none,
    // and an empty list allocates nothing.
    std::forward_list<WidenedRun> widened;
    std::vector<float> t;
    t.reserve(points.size());
    while (!stack.empty()) {
        Run run = stack.back();
        stack.pop_back();
        if (needsWidening(run.points)) {
            const WidenedRun &w = widened.emplace_front(withFirstMidpoint(run.points));
            run.points = {w.p, size_t(w.count)};
            ++run.widenedSplits;
        }
        const FittedCubic cubic = fitRun(run.points, t);
        const int n = int(run.points.size());
        const int k = cubic.largestIndex;
        const bool tooFar = tolerance < cubic.largestError || tolerance * n / 3 < cubic.totalError;
        const bool canSplit = k > 0 && k < n - 1 && n > 3 && run.widenedSplits <= kMaxWidenedSplits;
        if (tooFar && canSplit) {
            stack.push_back({run.points.subspan(size_t(k)), run.widenedSplits});
            stack.push_back({run.points.first(size_t(k) + 1), run.widenedSplits});
        } else {
            cubics.push_back(cubic);
        }
    }
    return cubics;
}

bool isNearlyStraight(const SPoint (&p)[4], float maxDegrees)
{
    const SPoint chord = p[3] - p[0];
    if (lengthSquared(chord) < POINT_TOLERANCE)
        return true;
    const bool startPasses = isNear(p[1], p[0]) || angleBetween(chord, p[1] - p[0]) < maxDegrees;
    const bool endPasses = isNear(p[2], p[3]) || angleBetween(chord, p[3] - p[2]) < maxDegrees;
    return startPasses && endPasses;
}

namespace {

// Resampling a huge piece stops after this many points; the fit then spans
// the rest of it in one stretch.
constexpr float kMaxResamplesPerPiece = 1 << 20;

// Stage 1 of pencil smoothing: the subpath's start, then for every further
// node with previous node q, the points q + k * unit(node - q) for whole k
// below the distance (q itself again first), then the node.
void resampleSubpath(const NodeList &nodes, int first, int last, std::vector<SPoint> &run)
{
    run.clear();
    run.push_back(position(nodes[first]));
    for (int i = first + 1; i <= last; ++i) {
        const SPoint q = position(nodes[i - 1]);
        const SPoint d = position(nodes[i]) - q;
        const float len = length(d);
        if (len > 1 && std::isfinite(len)) {
            const SPoint unit = d / len;
            const float steps = std::min(std::ceil(len), kMaxResamplesPerPiece);
            for (float k = 0; k < steps; ++k)
                run.push_back(q + unit * k);
        }
        run.push_back(position(nodes[i]));
    }
}

// Stage 3: a move to the first cubic's start, then a line node for every
// nearly straight cubic and a control-control-end triple for the others.
void emitCubics(const std::vector<FittedCubic> &cubics, NodeList &out)
{
    out.append(nodeAt(cubics.front().p[0], NodeMove));
    for (const FittedCubic &c : cubics) {
        if (!isNearlyStraight(c.p, 3)) {
            out.append(nodeAt(c.p[1], NodeControl));
            out.append(nodeAt(c.p[2], NodeControl));
        }
        out.append(nodeAt(c.p[3], NodeLine));
    }
}

} // namespace

void smoothPolyline(NodeList &nodes, float tolerance)
{
    if (nodes.count < 3)
        return;
    SArray<int> starts;
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Move)
            starts.append(step.from);
    });
    NodeList smoothed;
    std::vector<SPoint> run;
    for (int s = 0; s < starts.count; ++s) {
        const int first = starts[s];
        const int last = s + 1 < starts.count ? starts[s + 1] - 1 : nodes.count - 1;
        if (first == last) {
            smoothed.append(nodeAt(position(nodes[first]), NodeMove));
            continue;
        }
        resampleSubpath(nodes, first, last, run);
        emitCubics(fitCubics(run, tolerance), smoothed);
    }
    nodes = std::move(smoothed);
}

SContour fitCubicsToSegments(const NodeList &nodes, float tolerance)
{
    std::vector<SPoint> points;
    points.reserve(size_t(nodes.count));
    for (const SPathNode &n : nodes)
        points.push_back(position(n));
    SContour segments;
    for (const FittedCubic &c : fitCubics(points, tolerance)) {
        SSegment s{{nodeAt(c.p[0]), nodeAt(c.p[1]), nodeAt(c.p[2]), nodeAt(c.p[3])}};
        if (isNearlyStraight(c.p, 1))
            s = straightSegment(s.p[0], s.p[3]);
        segments.append(s);
    }
    return segments;
}

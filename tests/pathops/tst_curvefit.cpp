// The least-squares curve fitter and its users: pencil smoothing and
// fitting into segments.
#include "geometry/diagnostic.h"
#include "geometry/pathdata.h"
#include "pathops/curvefit.h"
#include "support/geometrycompare.h"

#include <QtTest>

#include <random>

// Feeds point runs and node lists with known shapes to the fitter and checks the cubics, segments
// or path text that come back. The early tests call the fitter on bare point vectors, the later
// ones go through node lists as pencil strokes do. The random runs come from fixed seeds, and
// distances to a chain are measured by sampling its cubics. The one state shared between helpers
// and tests is the captured diagnostic text, which has to be cleared before each use. The metatype
// declaration lets a vector of points be a column of test data.
Q_DECLARE_METATYPE(std::vector<SPoint>)

namespace {

std::vector<SPoint> polyline(std::initializer_list<SPoint> points) { return points; }

// Points along a smooth random wave: a sum of a few sines over x.
std::vector<SPoint> randomSmoothRun(std::mt19937 &random, int count)
{
    // Three waves of at most 40 each keep y within 120 of zero, and the slope stays below 3 * 40 *
    // 0.05 = 6.
    std::uniform_real_distribution<float> amplitude(5, 40), frequency(0.005f, 0.05f), phase(0, 6.28f);
    float a[3], f[3], p[3];
    for (int k = 0; k < 3; ++k) {
        // The order of these draws is part of what a seed means: swapping them changes every run.
        // The engine is the caller's, so repeated calls give different runs.
        a[k] = amplitude(random);
        f[k] = frequency(random);
        p[k] = phase(random);
    }
    std::vector<SPoint> points;
    for (int i = 0; i < count; ++i) {
        // x is the index, so neighbours are exactly 1 apart in x and no two points coincide.
        const float x = float(i);
        float y = 0;
        for (int k = 0; k < 3; ++k)
            y += a[k] * std::sin(f[k] * x + p[k]);
        points.push_back({x, y});
    }
    return points;
}

// Distance from p to the nearest of the cubics, by dense sampling.
float distanceToCubics(const std::vector<FittedCubic> &cubics, const SPoint &p)
{
    // Holds a squared distance until the return. With no cubics the answer is about 1e15, which
    // fails any bound a test sets.
    float best = 1e30f;
    for (const FittedCubic &c : cubics) {
        const SSegment s{{nodeAt(c.p[0]), nodeAt(c.p[1]), nodeAt(c.p[2]), nodeAt(c.p[3])}};
        // Takes 401 samples including both ends. A sample can't be nearer than the curve itself,
        // so sampling can only overstate the distance, which makes the caller's bound slightly
        // stricter.
        for (int i = 0; i <= 400; ++i)
            best = std::min(best, distanceSquared(evaluate(s, i / 400.0f), p));
    }
    return std::sqrt(best);
}

QString capturedDiagnostics;
// Appends instead of replacing, so an unexpected second message also shows up in the comparison.
void captureDiagnostic(std::string_view text) { capturedDiagnostics += QString::fromUtf8(text.data(), qsizetype(text.size())); }

int curveCount(const NodeList &nodes)
{
    int curves = 0;
    // The comparison adds 1 for a curve and 0 for any other step, so moves and lines don't count.
    walkNodes(nodes, [&](const NodeStep &step) { curves += step.kind == NodeStep::Curve; });
    return curves;
}

} // namespace

class TestCurveFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void straightRunGivesHandlesOnTheLine();
    void shortRuns_data();
    void shortRuns();
    void fittedChainStaysNearRandomSmoothRuns();
    void sharpCornerBecomesAnEndPoint();
    void toleranceAtRoundingLevelTerminates();
    void isNearlyStraight_data();
    void isNearlyStraight();
    void pencilLineBecomesOneLineNode();
    void pencilCircleBecomesFewCurves();
    void pencilKeepsSubpaths();
    void segmentsOfNearlyStraightRunsAreStraight();
};

void TestCurveFit::straightRunGivesHandlesOnTheLine()
{
    std::vector<SPoint> points;
    for (int i = 0; i <= 20; ++i)
        points.push_back({float(i) * 3, float(i) * 4});
    const std::vector<FittedCubic> cubics = fitCubics(points, 1);
    QCOMPARE(cubics.size(), size_t(1));
    const FittedCubic &c = cubics.front();
    QVERIFY_NEAR(c.p[0], points.front(), 0);
    QVERIFY_NEAR(c.p[3], points.back(), 0);
    // The difference is five times the distance from the line, since (4, -3) has length 5; 1e-3
    // therefore allows 2e-4 units.
    for (const SPoint &handle : {c.p[1], c.p[2]})
        QVERIFY(std::fabs(handle.x * 4 - handle.y * 3) < 1e-3f); // on the line 4x = 3y
    QVERIFY(c.largestError < 1e-4f);
}

void TestCurveFit::shortRuns_data()
{
    QTest::addColumn<std::vector<SPoint>>("points");
    QTest::addColumn<SPoint>("handle1");
    QTest::addColumn<SPoint>("handle2");
    QTest::addColumn<QString>("diagnostic");
    // Two points: the midpoint is inserted and the handles go to the thirds.
    QTest::newRow("two points") << polyline({{0, 0}, {30, 0}}) << SPoint{10, 0} << SPoint{20, 0} << "";
    // Coincident points have no parameters: the cubic collapses onto them.
    QTest::newRow("coincident points") << polyline({{5, 5}, {5, 5}, {5, 5}, {5, 5}}) << SPoint{5, 5}
                                       << SPoint{5, 5} << "";
    // The newline is part of the expected message. The empty strings in the other rows assert that
    // those runs report nothing.
    QTest::newRow("one point") << polyline({{7, 8}}) << SPoint{7, 8} << SPoint{7, 8} << "only 1 point.\n";
}

void TestCurveFit::shortRuns()
{
    QFETCH(std::vector<SPoint>, points);
    QFETCH(SPoint, handle1);
    QFETCH(SPoint, handle2);
    QFETCH(QString, diagnostic);
    capturedDiagnostics.clear();
    setDiagnosticSink(captureDiagnostic);
    const FittedCubic c = fitOneCubic(points);
    // The sink is removed before the checks, because a failing check returns at once and would
    // leave it installed for later tests.
    setDiagnosticSink(nullptr);
    QVERIFY_NEAR(c.p[1], handle1, 1e-4f);
    QVERIFY_NEAR(c.p[2], handle2, 1e-4f);
    QCOMPARE(capturedDiagnostics, diagnostic);
    // Also covers the two end points, which the handle comparisons above don't look at.
    for (const SPoint &p : c.p)
        QVERIFY(std::isfinite(p.x) && std::isfinite(p.y));
}

void TestCurveFit::fittedChainStaysNearRandomSmoothRuns()
{
    // Property: the chain is continuous, starts and ends on the run, and
    // every point of the run lies near it. The fitter measures the distance
    // from the tangent line, so the true distance may exceed the tolerance
    // a little where the curve bends; twice the tolerance bounds it.
    std::mt19937 random(21);
    // Even rounds use tolerance 3 and odd rounds 1, all drawing on one engine, so each round's run
    // depends on the rounds before it.
    for (int round = 0; round < 30; ++round) {
        const std::vector<SPoint> run = randomSmoothRun(random, 300);
        const float tolerance = round % 2 ? 1.0f : 3.0f;
        const std::vector<FittedCubic> cubics = fitCubics(run, tolerance);
        QVERIFY(!cubics.empty());
        QVERIFY_NEAR(cubics.front().p[0], run.front(), 0);
        QVERIFY_NEAR(cubics.back().p[3], run.back(), 0);
        // Zero tolerance: neighbouring cubics must share the very same joint, or the chain would
        // have gaps.
        for (size_t i = 1; i < cubics.size(); ++i)
            QVERIFY_NEAR(cubics[i].p[0], cubics[i - 1].p[3], 0);
        for (const FittedCubic &c : cubics) {
            QVERIFY(c.largestError <= tolerance);
            QVERIFY(std::isfinite(c.p[1].x) && std::isfinite(c.p[2].y));
        }
        // Checks indices 0, 7, ..., 294, which is 43 of the 300 points; the last point is covered
        // by the exact end check above.
        for (size_t i = 0; i < run.size(); i += 7) {
            const float d = distanceToCubics(cubics, run[i]);
            QVERIFY2(d <= 2 * tolerance, qPrintable(QStringLiteral("round %1 point %2: %3").arg(round).arg(i).arg(d)));
        }
    }
}

void TestCurveFit::sharpCornerBecomesAnEndPoint()
{
    std::vector<SPoint> run;
    for (int i = 0; i <= 50; ++i)
        run.push_back({float(i), 0});
    // Starts at 1 so that the corner (50, 0) is in the run only once.
    for (int i = 1; i <= 50; ++i)
        run.push_back({50, float(i)});
    const std::vector<FittedCubic> cubics = fitCubics(run, 1);
    bool cornerIsEnd = false;
    for (const FittedCubic &c : cubics)
        cornerIsEnd = cornerIsEnd || near(c.p[3], {50, 0}, 1e-4f);
    QVERIFY(cornerIsEnd);
}

void TestCurveFit::toleranceAtRoundingLevelTerminates()
{
    // Halving the widened short runs to chase rounding noise would never
    // end and would multiply cubics; the fitter stops at a bounded count.
    std::mt19937 random(4);
    const std::vector<SPoint> run = randomSmoothRun(random, 200);
    // No distance can meet a negative tolerance, and 1e-9 is far below float rounding at these
    // coordinates, so the fitter has to stop by some other rule.
    for (float tolerance : {0.0f, -1.0f, 1e-9f}) {
        const std::vector<FittedCubic> cubics = fitCubics(run, tolerance);
        QVERIFY(!cubics.empty());
        QVERIFY2(cubics.size() < 20 * run.size(), qPrintable(QString::number(cubics.size())));
    }
    const std::vector<FittedCubic> three = fitCubics(polyline({{0, 0}, {1, 5}, {2, 0}}), 0);
    QVERIFY(three.size() < 64);
}

void TestCurveFit::isNearlyStraight_data()
{
    QTest::addColumn<float>("handleAngle");
    QTest::addColumn<float>("maxDegrees");
    QTest::addColumn<bool>("straight");
    QTest::newRow("2 degrees under 3") << 2.0f << 3.0f << true;
    QTest::newRow("4 degrees over 3") << 4.0f << 3.0f << false;
    QTest::newRow("2 degrees over 1") << 2.0f << 1.0f << false;
    QTest::newRow("0.5 degrees under 1") << 0.5f << 1.0f << true;
}

void TestCurveFit::isNearlyStraight()
{
    QFETCH(float, handleAngle);
    QFETCH(float, maxDegrees);
    QFETCH(bool, straight);
    const float a = handleAngle * float(M_PI) / 180;
    // Only the first handle is tilted; the second lies on the chord. At 2 degrees the first handle
    // is about (9.994, 0.349).
    const SPoint p[4] = {{0, 0}, {10 * std::cos(a), 10 * std::sin(a)}, {90, 0}, {100, 0}};
    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no arguments.
    QCOMPARE(::isNearlyStraight(p, maxDegrees), straight);
    const SPoint dot[4] = {{1, 1}, {50, 50}, {-50, 3}, {1, 1.001f}};
    QVERIFY(::isNearlyStraight(dot, maxDegrees)); // a chord too short to have a direction
}

void TestCurveFit::pencilLineBecomesOneLineNode()
{
    NodeList nodes;
    for (int i = 0; i <= 10; ++i)
        appendPoint(nodes, {float(i) * 10, float(i) * 5});
    smoothPolyline(nodes, 3);
    // Comparing the text exactly checks that the nine inner points are gone and the end points
    // unchanged.
    QCOMPARE(writePathData(nodes), QStringLiteral("M0,0 L100,50 "));
}

void TestCurveFit::pencilCircleBecomesFewCurves()
{
    NodeList nodes;
    // 73 points 5 degrees apart; the last falls on the first up to rounding, so the stroke closes
    // by position.
    for (int i = 0; i <= 72; ++i) {
        const float a = float(i) * 2 * float(M_PI) / 72;
        appendPoint(nodes, {100 + 80 * std::cos(a), 100 + 80 * std::sin(a)});
    }
    smoothPolyline(nodes, 3);
    const int curves = curveCount(nodes);
    QVERIFY2(curves >= 2 && curves <= 12, qPrintable(describe(nodes)));
    // The smoothed outline stays on the circle.
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Move)
            return;
        for (int i = 0; i <= 10; ++i) {
            const SPoint p = evaluate(pieceSegment(nodes, step), i / 10.0f);
            // Accepts distances from the centre between 76 and 84. A failure here returns from the
            // lambda only, so the walk goes on, but the test is still marked as failed.
            QVERIFY(std::fabs(length(p - SPoint{100, 100}) - 80) < 4);
        }
    });
}

void TestCurveFit::pencilKeepsSubpaths()
{
    NodeList nodes;
    appendPoint(nodes, {0, 0});
    appendPoint(nodes, {50, 0});
    // Starts a second subpath. Smoothing across it would join (50, 0) to (0, 20), which the
    // expected text rules out.
    nodes.append(nodeAt({0, 20}, NodeMove));
    nodes.append(nodeAt({50, 20}));
    nodes.append(nodeAt({80, 80}, NodeMove)); // a lone point
    smoothPolyline(nodes, 1);
    QCOMPARE(writePathData(nodes), QStringLiteral("M0,0 L50,0 M0,20 L50,20 M80,80 "));

    NodeList two;
    appendPoint(two, {0, 0});
    appendPoint(two, {9, 9});
    smoothPolyline(two, 1);
    QCOMPARE(two.count, 2); // fewer than three nodes stay as they are
}

void TestCurveFit::segmentsOfNearlyStraightRunsAreStraight()
{
    NodeList nodes;
    // Rises 0.3 over a length of 30, a slope of about 0.57 degrees.
    for (int i = 0; i <= 30; ++i)
        appendPoint(nodes, {float(i), float(i) * 0.01f});
    const SContour segments = fitCubicsToSegments(nodes, 1);
    QCOMPARE(segments.count, 1);
    QVERIFY(isStraight(segments[0]));
    QCOMPARE(segments[0].p[0].kind, int(NodeLine));

    NodeList arch;
    // Half a sine wave, 20 high over a base of 30, far too bent for a straight piece within 0.5.
    for (int i = 0; i <= 30; ++i)
        appendPoint(arch, {float(i), 20 * std::sin(float(i) / 30 * float(M_PI))});
    const SContour curved = fitCubicsToSegments(arch, 0.5f);
    QVERIFY(!curved.isEmpty());
    QVERIFY(!isStraight(curved[0]));
}

QTEST_APPLESS_MAIN(TestCurveFit)
#include "tst_curvefit.moc"

// Cubic segments and contours: evaluation, area, splitting, nearest points
// and crossings.
#include "geometry/contour.h"
#include "geometry/intersect.h"
#include "support/geometrycompare.h"

#include <QtTest>

#include <random>

// Needed before a segment can be a test column, because the rows are stored as QVariant values.
Q_DECLARE_METATYPE(SSegment)

namespace {

// The first and last points are the ends of the curve, and the two between them are its control
// points.
SSegment cubic(SPoint a, SPoint b, SPoint c, SPoint d)
{
    return {{nodeAt(a), nodeAt(b), nodeAt(c), nodeAt(d)}};
}

SSegment line(SPoint a, SPoint b) { return straightSegment(nodeAt(a), nodeAt(b)); }

// A closed contour through the points, with straight sides.
SContour polygon(std::initializer_list<SPoint> points)
{
    SContour c;
    // Points into the initializer list, which lives as long as the call, so the address stays
    // valid from one round to the next.
    const SPoint *previous = nullptr;
    for (const SPoint &p : points) {
        if (previous)
            c.append(line(*previous, p));
        previous = &p;
    }
    // The loop makes one side fewer than there are points, and close adds the one back to the
    // start: four points give three sides plus one.
    close(c);
    return c;
}

// The nearest sample of a dense walk along the segment: an oracle for the
// coarse-to-fine search.
float bruteForceDistanceSquared(const SSegment &s, const SPoint &p)
{
    // Starts above any squared distance these tests can produce. The result stays squared, so
    // callers take the root before comparing lengths.
    float best = 1e30f;
    for (int i = 0; i <= 20000; ++i)
        best = std::min(best, distanceSquared(evaluate(s, i / 20000.0f), p));
    return best;
}

} // namespace

class TestSegments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signedArea_data();
    void signedArea();
    void splitKeepsTheCurve();
    void splitMixesColourAndKeepsStraight();
    void closestPointMatchesDenseSampling();
    void contourSearchMatchesEverySegment();
    void closeAndIsClosed();
    void splitContourAtPointMeetsExactly();
    void intersections_data();
    void intersections();
    void pointSetKeepsFirstOfEqualPoints();
};

// The areas are worked out here while the rows are built, and the test itself just compares two
// numbers. The sign follows the order of the points: going from the x direction towards the y
// direction is positive, and the reverse is negative.
void TestSegments::signedArea_data()
{
    QTest::addColumn<float>("area");
    QTest::addColumn<float>("expected");
    QTest::newRow("unit square, clockwise on screen")
        << ::signedArea(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})) << 1.0f;
    QTest::newRow("unit square, counter-clockwise")
        << ::signedArea(polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}})) << -1.0f;
    // The legs are 4 and 3, so the area is 6. Away from the origin, each side contributes a part
    // that depends on the position, and those parts cancel only if the contour is closed.
    QTest::newRow("triangle away from the origin")
        << ::signedArea(polygon({{10, 10}, {14, 10}, {10, 13}})) << 6.0f;

    // A circle of radius 10 from four cubics (kappa 0.5523): area within
    // 0.03 % of pi r^2.
    const float k = 10 * 0.5523f;
    SContour circle;
    circle.append(cubic({10, 0}, {10, k}, {k, 10}, {0, 10}));
    circle.append(cubic({0, 10}, {-k, 10}, {-10, k}, {-10, 0}));
    circle.append(cubic({-10, 0}, {-10, -k}, {-k, -10}, {0, -10}));
    circle.append(cubic({0, -10}, {k, -10}, {10, -k}, {10, 0}));
    // Dividing by pi r^2 makes the expected value 1, so the fixed tolerance of 0.0003 in the test
    // becomes the 0.03 % named above.
    QTest::newRow("circle") << ::signedArea(circle) / float(M_PI * 100) << 1.0f;
}

void TestSegments::signedArea()
{
    QFETCH(float, area);
    QFETCH(float, expected);
    QVERIFY2(std::fabs(area - expected) < 3e-4f, qPrintable(QString::number(area)));
}

void TestSegments::splitKeepsTheCurve()
{
    const SSegment s = cubic({0, 0}, {10, 30}, {40, -20}, {50, 10});
    for (float t : {0.1f, 0.5f, 0.77f}) {
        const auto [first, second] = splitSegment(s, t, false);
        // The tolerance is 0 because the outer ends must be taken over unchanged. Recomputing them
        // could open tiny gaps to neighbouring segments.
        QVERIFY_NEAR(position(first.p[0]), position(s.p[0]), 0);
        QVERIFY_NEAR(position(second.p[3]), position(s.p[3]), 0);
        // Each half has its own parameter from 0 to 1, which the checks below map back to the
        // whole curve. Split at t = 0.5, the middle of the second half is 0.5 + 0.5 * 0.5 = 0.75
        // on the original.
        QVERIFY_NEAR(position(first.p[3]), evaluate(s, t), 1e-4f);
        // Each half traces its part of the original curve.
        for (float u : {0.25f, 0.5f, 0.9f}) {
            QVERIFY_NEAR(evaluate(first, u), evaluate(s, u * t), 1e-3f);
            QVERIFY_NEAR(evaluate(second, u), evaluate(s, t + u * (1 - t)), 1e-3f);
        }
    }
}

void TestSegments::splitMixesColourAndKeepsStraight()
{
    SPathNode a = nodeAt({0, 0}), b = nodeAt({10, 0});
    a.r = 0;
    b.r = 200;
    const auto [first, second] = splitSegment(straightSegment(a, b), 0.25f, true);
    // The colour is mixed by the split parameter: 0 + 0.25 * (200 - 0) = 50.
    QCOMPARE(first.p[3].r, 50.0f);
    QVERIFY(isStraight(first));
    QVERIFY(isStraight(second));
    QVERIFY_NEAR(position(first.p[3]), evaluate(straightSegment(a, b), 0.25f), 1e-5f);
    // The new control nodes are default nodes.
    const auto [curved, rest] = splitSegment(cubic({0, 0}, {0, 10}, {10, 10}, {10, 0}), 0.5f, true);
    QCOMPARE(curved.p[1].r, 136.0f);
    QVERIFY(!isStraight(curved));
}

void TestSegments::closestPointMatchesDenseSampling()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    auto point = [&] { return SPoint{coordinate(random), coordinate(random)}; };
    for (int round = 0; round < 100; ++round) {
        const SSegment s = cubic(point(), point(), point(), point());
        const SPoint p = point();
        const SegmentPoint hit = closestPointOnSegment(s, p);
        // The reported point and parameter must belong together, since callers may use either of
        // them.
        QVERIFY_NEAR(hit.point, evaluate(s, hit.t), 1e-4f);
        // Coarse sampling can settle on a local minimum only when another
        // part of the curve is almost as near; never much farther.
        const float best = std::sqrt(bruteForceDistanceSquared(s, p));
        // The allowance grows with the distance: for a true distance of 10 the search may report
        // up to 10 + 0.05 + 0.2 = 10.25.
        QVERIFY2(std::sqrt(hit.distanceSquared) <= best + 0.05f + 0.02f * best,
                 qPrintable(QStringLiteral("round %1: %2 vs %3").arg(round).arg(std::sqrt(hit.distanceSquared)).arg(best)));
    }
    // An empty contour has no nearest segment, and -1 says so. A caller must check for it before
    // using the number as an index.
    QCOMPARE(closestPointOnContour(SContour(), {0, 0}).segment, -1);
    const SContour square = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The point lies to the right of the square, so the nearest side is the second one, from (10,
    // 0) to (10, 10), with index 1. The nearest point keeps y = 4.
    const ContourPoint hit = closestPointOnContour(square, {12, 4});
    QCOMPARE(hit.segment, 1);
    QVERIFY_NEAR(hit.point, (SPoint{10, 4}), 1e-3f);
}

void TestSegments::contourSearchMatchesEverySegment()
{
    // Skipping segments whose boxes are too far away must not change which
    // segment wins, nor where.
    std::mt19937 random(8);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    auto point = [&] { return SPoint{coordinate(random), coordinate(random)}; };
    for (int round = 0; round < 50; ++round) {
        SContour c;
        SPoint at = point();
        for (int i = 0; i < 40; ++i) {
            const SPoint next = point();
            c.append(cubic(at, point(), point(), next));
            // Each curve starts where the last one ended, so the segments form one connected
            // contour.
            at = next;
        }
        const SPoint p = point();
        int bestSegment = -1;
        SegmentPoint best;
        for (int i = 0; i < c.count; ++i) {
            const SegmentPoint hit = closestPointOnSegment(c[i], p);
            // The comparison is strict, so the earliest of equally near segments wins; the contour
            // search must settle ties the same way. It also relies on a default SegmentPoint
            // starting out farther away than a real hit.
            if (hit.distanceSquared < best.distanceSquared) {
                best = hit;
                bestSegment = i;
            }
        }
        const ContourPoint found = closestPointOnContour(c, p);
        QCOMPARE(found.segment, bestSegment);
        QCOMPARE(found.t, best.t);
        QCOMPARE(found.distanceSquared, best.distanceSquared);
    }
}

void TestSegments::closeAndIsClosed()
{
    SContour c;
    QVERIFY(!isClosed(c));
    // There is no start to return to in an empty contour, so close must leave it empty and not
    // read a first segment.
    close(c);
    QCOMPARE(c.count, 0);
    c.append(line({0, 0}, {5, 0}));
    c.append(line({5, 0}, {5, 5}));
    QVERIFY(!isClosed(c));
    // Adds the straight side from (5, 5) back to (0, 0). The second call below finds the contour
    // closed and must not add a side without length.
    close(c);
    QCOMPARE(c.count, 3);
    QVERIFY(isClosed(c));
    QVERIFY(isStraight(c[2]));
    close(c);
    QCOMPARE(c.count, 3);
}

void TestSegments::splitContourAtPointMeetsExactly()
{
    SContour c = polygon({{0, 0}, {10, 0}, {10, 10}});
    // The point lies 0.001 off the first side, whose nearest point is (4, 0). Both new ends are
    // still placed on the given point itself, which is why the checks below use a tolerance of 0.
    const SPoint p{4, 0.001f};
    splitContourAtPoint(c, p);
    QCOMPARE(c.count, 4);
    QVERIFY_NEAR(position(c[0].p[3]), p, 0);
    QVERIFY_NEAR(position(c[1].p[0]), p, 0);
    QVERIFY(isStraight(c[0]));
    QVERIFY(isStraight(c[1]));
    QVERIFY(isClosed(c));
}

// The arch has y = 60 t (1 - t), which equals 5 at t = 0.09175, where x is 0.4742. By symmetry the
// second crossing is at 20 - 0.4742 = 19.5258.
void TestSegments::intersections_data()
{
    QTest::addColumn<SSegment>("a");
    QTest::addColumn<SSegment>("b");
    QTest::addColumn<QList<QPointF>>("expected");
    QTest::newRow("crossing lines") << line({0, 0}, {10, 10}) << line({0, 10}, {10, 0})
                                    << QList<QPointF>{{5, 5}};
    QTest::newRow("disjoint") << line({0, 0}, {10, 0}) << line({0, 5}, {10, 5}) << QList<QPointF>{};
    // A shared end point counts as a crossing and is reported once, although it is the end of one
    // segment and the start of the other.
    QTest::newRow("touching at an end") << line({0, 0}, {10, 0}) << line({10, 0}, {10, 10})
                                        << QList<QPointF>{{10, 0}};
    // A line across a bump crosses it twice, ordered by x.
    QTest::newRow("line through an arch") << cubic({0, 0}, {0, 20}, {20, 20}, {20, 0}) << line({-5, 5}, {25, 5})
                                          << QList<QPointF>{{0.474207f, 5}, {19.5258f, 5}};
    // Overlapping along a stretch: too many candidates, so no crossing.
    QTest::newRow("collinear overlap") << line({0, 0}, {10, 0}) << line({5, 0}, {15, 0}) << QList<QPointF>{};
}

void TestSegments::intersections()
{
    QFETCH(SSegment, a);
    QFETCH(SSegment, b);
    QFETCH(QList<QPointF>, expected);
    SPointSet found;
    // The return value has to agree with the set: true exactly when the row expects at least one
    // point.
    QCOMPARE(intersectSegments(a, b, found), !expected.isEmpty());
    // Checked before the loop, which uses the same index for both lists and would read past the
    // end of the shorter one.
    QCOMPARE(found.points.count, int(expected.size()));
    for (int i = 0; i < found.points.count; ++i)
        QVERIFY_NEAR(found.points[i], (SPoint{float(expected[i].x()), float(expected[i].y())}), 1e-3f);
}

void TestSegments::pointSetKeepsFirstOfEqualPoints()
{
    SPointSet set;
    QVERIFY(insert(set, {5, 5}));
    QVERIFY(insert(set, {1, 9}));
    // This point is 0.002 from (5, 5), a squared distance of 0.000004, so it counts as already
    // present. It is refused and the stored point is not replaced, which the last check confirms
    // with 5 and not 5.002.
    QVERIFY(!insert(set, {5.002f, 5}));
    QVERIFY(insert(set, {5, 4}));
    QCOMPARE(set.points.count, 3);
    // The set is sorted by x and then by y, not by the order of insertion: (1, 9), (5, 4), (5, 5).
    QCOMPARE(set.points[0].x, 1.0f);
    QCOMPARE(set.points[1].y, 4.0f);
    QCOMPARE(set.points[2].x, 5.0f);
}

QTEST_APPLESS_MAIN(TestSegments)
#include "tst_segments.moc"

// Blending outlines and styles: arc length, resampling, matched open paths,
// four-sided patches and the styles of the steps.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "model/style.h"
#include "pathops/blend.h"
#include "support/geometrycompare.h"

#include <QtTest>

namespace {

NodeList nodesFrom(const char *text)
{
    QPainterPath path;
    parsePathData(QString::fromLatin1(text), path);
    return fromPainterPath(path);
}

SContour contourFrom(const char *text)
{
    const CurveSet set = toCurveSet(nodesFrom(text));
    // Only the first contour is handed back, so the text should describe a single one; text that
    // yields no contour gives an empty SContour.
    return set.contours.isEmpty() ? SContour() : set.contours[0];
}

// The contour is wrapped in a set of its own because toPainterPath takes whole sets. boundingRect
// measures the curve itself rather than its control points, which the circle checks below rely on.
QRectF boxOf(const SContour &c)
{
    CurveSet set;
    set.contours.append(c);
    return toPainterPath(set).boundingRect();
}

SSegment line(float x0, float y0, float x1, float y1)
{
    return straightSegment(nodeAt({x0, y0}), nodeAt({x1, y1}));
}

// A quarter circle of radius 100 about the origin, from (100, 0) to (0, 100).
SSegment quarterArc()
{
    // The usual handle length for a cubic quarter circle, 4/3 * (sqrt(2) - 1) = 0.55228 of the
    // radius, here 100.
    const float k = 55.228f;
    return {{nodeAt({100, 0}), nodeAt({100, k}), nodeAt({k, 100}), nodeAt({0, 100})}};
}

} // namespace

// Qt Test runs the private slots in order; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestBlend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arcLengthAndSplit_data();
    void arcLengthAndSplit();
    void resampleCutsTheContourIntoEqualLengths();
    void openStraightLines_data();
    void openStraightLines();
    void openPathsOfDifferentSegmentCountsMatch();
    void oppositeDirectionsDoNotTwist();
    void patchOfARectangleIsItsSides();
    void patchOfACircleIsFourQuarterArcs();
    void outlineWithoutPiecesMakesNoPatch();
    void rectangleMorphsIntoCircle();
    void stylesMixStrokeWidthAndPaints();
};

void TestBlend::arcLengthAndSplit_data()
{
    QTest::addColumn<int>("segment"); // 0 straight, 1 quarter arc
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("length");
    QTest::addColumn<SPoint>("cut");
    QTest::newRow("straight, middle") << 0 << 30.0f << 100.0f << SPoint{30, 0};
    QTest::newRow("straight, near the start snaps to it") << 0 << 0.05f << 100.0f << SPoint{0, 0};
    QTest::newRow("straight, near the end snaps to it") << 0 << 99.95f << 100.0f << SPoint{100, 0};
    // The length is a quarter of the circumference, 100 * pi / 2 = 157.08. Half of it, 78.54, ends
    // at 45 degrees, where both coordinates are 100 * 0.7071 = 70.71.
    QTest::newRow("arc, half way") << 1 << 78.54f << 157.08f << SPoint{70.71f, 70.71f};
}

void TestBlend::arcLengthAndSplit()
{
    QFETCH(int, segment);
    QFETCH(float, x);
    QFETCH(float, length);
    QFETCH(SPoint, cut);
    const SSegment s = segment == 0 ? line(0, 0, 100, 0) : quarterArc();
    QVERIFY(std::fabs(arcLength(s) - length) < 0.1f);
    const auto [head, tail] = splitAtArcLength(s, x);
    QVERIFY_NEAR(position(head.p[3]), cut, 0.3f);
    QVERIFY_NEAR(position(tail.p[0]), cut, 0.3f);
    QVERIFY_NEAR(position(head.p[0]), position(s.p[0]), 1e-4f);
    QVERIFY_NEAR(position(tail.p[3]), position(s.p[3]), 1e-4f);
    QCOMPARE(isStraight(head), segment == 0);
}

void TestBlend::resampleCutsTheContourIntoEqualLengths()
{
    // Lengths 10 and 30: the cut at 10 is the existing node, 20 and 30 are new.
    SContour c = contourFrom("M0 0 L10 0 L40 0");
    // The contour is changed in place as well as sampled: 40 / 4 = 10 per piece gives five samples
    // at x = 0, 10, 20, 30 and 40, both ends included.
    const SArray<SPoint> samples = resampleByArcLength(c, 4);
    QCOMPARE(samples.count, 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY_NEAR(samples[i], (SPoint{10.0f * float(i), 0}), 1e-3f);
    // Two segments become four. The node at 10 already lies on a cut, so it is reused; splitting
    // there again would add a fifth, point-sized segment.
    QCOMPARE(c.count, 4);
    for (int k = 0; k < 3; ++k) {
        QVERIFY_NEAR(position(c[k].p[3]), samples[k + 1], 1e-3f);
        QCOMPARE(c[k].p[3].kind, int(NodeJunction));
        QCOMPARE(c[k + 1].p[0].kind, int(NodeJunction));
    }
    // With no length to divide, the result is an empty array, not five equal points.
    SContour empty;
    QVERIFY(resampleByArcLength(empty, 4).isEmpty());
}

void TestBlend::openStraightLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<float>>("heights");
    // Step j lies at (j + 1) / (count + 1) of the way from y = 0 to y = 100, so three steps give
    // 25, 50 and 75; the two outlines themselves are not among the steps.
    QTest::newRow("three steps") << 3 << QList<float>{25, 50, 75};
    QTest::newRow("one step is half way") << 1 << QList<float>{50};
}

void TestBlend::openStraightLines()
{
    QFETCH(int, count);
    QFETCH(QList<float>, heights);
    const SArray<SContour> steps
        = blendOutlines(nodesFrom("M0 0 L100 0"), nodesFrom("M0 100 L100 100"), count);
    QCOMPARE(steps.count, count);
    for (int j = 0; j < count; ++j) {
        QCOMPARE(steps[j].count, 1);
        QVERIFY(isStraight(steps[j][0]));
        const QRectF box = boxOf(steps[j]);
        QCOMPARE(box.top(), double(heights[j]));
        QCOMPARE(box.width(), 100.0);
    }
}

void TestBlend::openPathsOfDifferentSegmentCountsMatch()
{
    // A has one segment, B two of lengths 30 and 70: A is cut at 30 %.
    const SArray<SContour> steps = blendOpenPaths(contourFrom("M0 0 L100 0"), contourFrom("M0 50 L30 50 L100 50"), 1);
    QCOMPARE(steps.count, 1);
    QCOMPARE(steps[0].count, 2);
    // 30 % of A is (30, 0) and B's inner node is (30, 50), so their middle is (30, 25).
    QVERIFY_NEAR(position(steps[0][0].p[3]), (SPoint{30, 25}), 1e-3f);
    QVERIFY_NEAR(position(steps[0][1].p[3]), (SPoint{100, 25}), 1e-3f);

    // Shared breakpoints add no point-sized segments.
    const SArray<SContour> same = blendOpenPaths(contourFrom("M0 0 L50 0 L100 0"), contourFrom("M0 50 L50 50 L100 50"), 1);
    QCOMPARE(same[0].count, 2);
}

void TestBlend::oppositeDirectionsDoNotTwist()
{
    // Drawn the other way round, B is reversed before matching, so the
    // middle step is a full line rather than a point at the centre.
    const SArray<SContour> steps
        = blendOutlines(nodesFrom("M0 10 L100 10"), nodesFrom("M100 50 L0 50"), 1);
    QCOMPARE(steps.count, 1);
    const QRectF box = boxOf(steps[0]);
    QVERIFY2(std::fabs(box.width() - 100) < 1e-3, qPrintable(QString::number(box.width())));
    QCOMPARE(box.top(), 30.0);
}

void TestBlend::patchOfARectangleIsItsSides()
{
    const PatchResult made = makePatchFromPath(nodesFrom("M10 20 L110 20 L110 70 L10 70 Z"));
    QVERIFY(made.ok());
    const CurveSet &patch = made.patch;
    QCOMPARE(patch.mesh, 1);
    QCOMPARE(patch.rows.count, 2);
    QCOMPARE(patch.columns.count, 2);
    // The entries refer to contours inside made, so made has to outlive the table. Rows run left
    // to right and columns top to bottom, so (110, 20) both ends row 0 and starts column 1.
    const struct {
        const SContour &line;
        SPoint from, to;
    } sides[] = {
        {patch.rows[0], {10, 20}, {110, 20}},
        {patch.rows[1], {10, 70}, {110, 70}},
        {patch.columns[0], {10, 20}, {10, 70}},
        {patch.columns[1], {110, 20}, {110, 70}},
    };
    for (const auto &side : sides) {
        QCOMPARE(side.line.count, 1);
        QVERIFY_NEAR(position(side.line.first().p[0]), side.from, 1e-4f);
        QVERIFY_NEAR(position(side.line.last().p[3]), side.to, 1e-4f);
        QCOMPARE(side.line.first().p[0].r, 136.0f);
    }

    // Drawn anticlockwise (negative area), the patch is the same.
    const PatchResult backwards = makePatchFromPath(nodesFrom("M10 20 L10 70 L110 70 L110 20 Z"));
    // This outline starts down the left side, yet row 0 must still be the top side read from left
    // to right.
    QVERIFY(backwards.ok());
    QVERIFY_NEAR(position(backwards.patch.rows[0].first().p[0]), (SPoint{10, 20}), 1e-4f);
    QVERIFY_NEAR(position(backwards.patch.rows[0].last().p[3]), (SPoint{110, 20}), 1e-4f);
}

void TestBlend::patchOfACircleIsFourQuarterArcs()
{
    QPainterPath circle;
    // Qt builds the ellipse from four cubics that meet on the axes, so the patch corners at 45
    // degrees fall in the middle of these curves and each side has to be assembled from parts of
    // two.
    circle.addEllipse(QPointF(0, 0), 100, 100);
    const PatchResult made = makePatchFromPath(fromPainterPath(circle));
    QVERIFY(made.ok());
    const CurveSet &patch = made.patch;
    const float d = 70.7107f; // the points nearest the box corners
    QVERIFY_NEAR(position(patch.rows[0].first().p[0]), (SPoint{-d, -d}), 0.05f);
    QVERIFY_NEAR(position(patch.rows[0].last().p[3]), (SPoint{d, -d}), 0.05f);
    QVERIFY_NEAR(position(patch.rows[1].first().p[0]), (SPoint{-d, d}), 0.05f);
    QVERIFY_NEAR(position(patch.rows[1].last().p[3]), (SPoint{d, d}), 0.05f);
    QVERIFY_NEAR(position(patch.columns[1].first().p[0]), (SPoint{d, -d}), 0.05f);
    // The top side bulges up to the circle's top.
    QVERIFY(std::fabs(boxOf(patch.rows[0]).top() + 100) < 0.1);
}

void TestBlend::outlineWithoutPiecesMakesNoPatch()
{
    QCOMPARE(makePatchFromPath(NodeList()).failure, PathFailure::NoPieces);
    QCOMPARE(makePatchFromPath(nodesFrom("M5 5")).failure, PathFailure::NoPieces);
    // One unusable outline is enough to leave the blend without steps, although the other is a
    // proper triangle.
    QVERIFY(blendOutlines(nodesFrom("M5 5"), nodesFrom("M0 0 L10 0 L10 10 Z"), 3).isEmpty());
}

void TestBlend::rectangleMorphsIntoCircle()
{
    QPainterPath circle;
    circle.addEllipse(QPointF(250, 50), 25, 25);
    const SArray<SContour> steps
        = blendOutlines(nodesFrom("M0 0 L100 0 L100 100 L0 100 Z"), fromPainterPath(circle), 3);
    QCOMPARE(steps.count, 3);
    for (int j = 0; j < 3; ++j) {
        // The circle's share is 1/4, 1/2 and 3/4. The centre moves from 50 towards 250, giving
        // 100, 150 and 200, and the width shrinks from 100 towards 50, giving 87.5, 75 and 62.5.
        const double wB = (j + 1) / 4.0;
        const QRectF box = boxOf(steps[j]);
        QVERIFY(isClosed(steps[j]));
        QVERIFY2(std::fabs(box.center().x() - (50 + 200 * wB)) < 1, qPrintable(QString::number(box.center().x())));
        QVERIFY2(std::fabs(box.width() - (100 - 50 * wB)) < 1, qPrintable(QString::number(box.width())));
    }
    // Half way the corner is half way between the square's corner and the
    // circle's point at 45 degrees.
    const SArray<SContour> middle
        = blendOutlines(nodesFrom("M0 0 L100 0 L100 100 L0 100 Z"), fromPainterPath(circle), 1);
    const SPoint corner = position(middle[0].first().p[0]);
    // 17.678 is 25 * cos(45 degrees), so the circle's point is (232.322, 32.322) and the middle
    // (116.161, 16.161). This also fixes where the contour starts: at the square's top left
    // corner.
    QVERIFY_NEAR(corner, (SPoint{(0 + 250 - 17.678f) / 2, (0 + 50 - 17.678f) / 2}), 0.1f);
}

void TestBlend::stylesMixStrokeWidthAndPaints()
{
    SStyle a, b;
    a.strokeWidth = 1;
    b.strokeWidth = 5;
    a.fill.setColor(QColor(255, 0, 0));
    b.fill.setColor(QColor(0, 0, 255));
    b.fill.end = {40, 0};
    b.capStyle = CapSquare;
    a.dash.append(3);
    // With three steps the second style weighs 1/4, 1/2 and 3/4: the stroke width goes 1 + 4 / 4 =
    // 2, then 3, and the first red is 255 * 3 / 4 = 191.25, rounded to 191.
    const SArray<SStyle> styles = interpolateStyle(a, b, 3);
    QCOMPARE(styles.count, 3);
    QCOMPARE(styles[0].strokeWidth, 2.0f);
    QCOMPARE(styles[1].strokeWidth, 3.0f);
    QCOMPARE(styles[0].fill.color(), QColor(191, 0, 64));
    QCOMPARE(styles[2].fill.color(), QColor(64, 0, 191));
    QCOMPARE(styles[1].fill.end.x, 20.0f);
    // Everything else is the first style's.
    QCOMPARE(styles[2].capStyle, a.capStyle);
    // Only a was given a dash, so the single entry shows that the list is not mixed with b's.
    QCOMPARE(styles[2].dash.count, 1);
}

QTEST_GUILESS_MAIN(TestBlend)
#include "tst_blend.moc"

// Boolean operations on outlines: the result's area against a raster of the
// operands, what becomes of straight and curved edges, the snapped result,
// splitting and chaining.
#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "pathops/boolean.h"
#include "pathops/evenodd.h"
#include "support/booleanexpectation.h"
#include "support/geometrycompare.h"
#include "support/randomoutlines.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

// Registers the enum with Qt's meta-type system, through which addColumn and QFETCH carry the op
// column.
Q_DECLARE_METATYPE(BooleanOp)

namespace {

// Text gathered by collect during the current row. It is global because the sink is a plain
// function with no state of its own.
QString diagnostics;

void collect(std::string_view text)
{
    diagnostics += QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QPainterPath fromText(const char *pathData)
{
    QPainterPath path;
    parsePathData(std::string_view(pathData), path);
    return path;
}

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// A rectangle with a rectangular hole (even-odd).
QPainterPath ring(const QRectF &outer, const QRectF &hole)
{
    QPainterPath path;
    path.addRect(outer);
    path.addRect(hole);
    return path;
}

// x and y are the top left corner of the bounding box, not the centre: ellipse(20, 20, 50, 50) is
// a circle of radius 25 about (45, 45).
QPainterPath ellipse(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addEllipse(x, y, w, h);
    return path;
}

QPainterPath star(double cx, double cy, double outer, double inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        // Vertices alternate between the two radii, starting on the outer one at angle 0. Five
        // points give ten vertices, 180 / 5 = 36 degrees apart.
        const double angle = M_PI * i / points, r = i % 2 ? inner : outer;
        const QPointF p(cx + r * std::cos(angle), cy + r * std::sin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

CurveSet curveSetOf(const QPainterPath &path)
{
    return toCurveSet(fromPainterPath(path));
}

// 8 pixels per unit over the 100 x 100 units every operand lies in.
constexpr int kPixelsPerUnit = 8;
constexpr int kRasterSize = 100 * kPixelsPerUnit;

// Painting without antialiasing, QPainter's default, leaves each pixel either 0 or white, so
// compareRasters can treat a nonzero value as covered.
QImage raster(const QPainterPath &path)
{
    QImage image(kRasterSize, kRasterSize, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.scale(kPixelsPerUnit, kPixelsPerUnit);
    QPainterPath evenOdd = path;
    // Operands and results are all filled even-odd, so a hole like ring's stays empty whichever
    // way its contour runs.
    evenOdd.setFillRule(Qt::OddEvenFill);
    painter.fillPath(evenOdd, Qt::white);
    return image;
}

// Pixels where the result's raster differs from the operation applied to
// the operands' rasters, and the pixels the operation covers.
struct RasterComparison {
    int wrong = 0;
    int expected = 0;
};

// The expected picture is built pixel by pixel: expectedAt combines the coverage of the two
// operands under op, without cutting any outline, and the result's raster has to agree.
RasterComparison compareRasters(const QPainterPath &a, const QPainterPath &b, BooleanOp op,
                                const QPainterPath &result)
{
    const QImage imageA = raster(a), imageB = raster(b), imageResult = raster(result);
    RasterComparison comparison;
    for (int y = 0; y < kRasterSize; ++y) {
        const uchar *rowA = imageA.constScanLine(y), *rowB = imageB.constScanLine(y);
        const uchar *rowResult = imageResult.constScanLine(y);
        for (int x = 0; x < kRasterSize; ++x) {
            const bool expected = expectedAt(op, rowA[x] != 0, rowB[x] != 0);
            comparison.expected += expected;
            comparison.wrong += expected != (rowResult[x] != 0);
        }
    }
    return comparison;
}

bool allClosed(const CurveSet &set)
{
    // An empty set counts as closed, which the intersection of disjoint operands needs.
    return std::all_of(set.contours.begin(), set.contours.end(), [](const SContour &c) { return isClosed(c); });
}

int controlNodes(const NodeList &nodes)
{
    return int(std::count_if(nodes.begin(), nodes.end(), [](const SPathNode &n) { return n.kind == NodeControl; }));
}

} // namespace

class TestBoolean : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void areaMatchesTheRaster_data();
    void areaMatchesTheRaster();
    void inputsStayUntouched();
    void straightEdgesStayStraightAndCurvesKeepTheirShape();
    void pathsAreClosedAndSnappedToHalfUnits();
    void badInputStillGivesAResult_data();
    void badInputStillGivesAResult();
    void splitMeetsExactlyAtTheCrossing();
    void chainSegments_data();
    void chainSegments();
    void meshIsTestedByItsOutline();
    void evenOddRegionContains_data();
    void evenOddRegionContains();
    void evenOddRegionCountsLikeARay_data();
    void evenOddRegionCountsLikeARay();
};

// Qt Test calls init and cleanup around each data row, not once per test function, so text
// reported in one row cannot fail the next.
void TestBoolean::init()
{
    diagnostics.clear();
    setDiagnosticSink(collect);
}

void TestBoolean::cleanup()
{
    setDiagnosticSink(nullptr);
}

void TestBoolean::areaMatchesTheRaster_data()
{
    QTest::addColumn<QPainterPath>("a");
    QTest::addColumn<QPainterPath>("b");
    QTest::addColumn<BooleanOp>("op");

    // Two flat arcs that cross at a shallow angle, closed below and above.
    const QPainterPath lowArc = fromText("M5,50 C35,40 65,40 95,50 L95,80 L5,80 Z");
    const QPainterPath highArc = fromText("M5,47 C35,45 65,44 95,53 L95,20 L5,20 Z");

    // Besides plain overlaps, the pairs aim at edges that only touch or coincide, where a piece
    // lies on the other outline and is neither inside nor outside it. All operands stay within 0
    // to 100, as the raster requires.
    const struct {
        const char *name;
        QPainterPath a, b;
    } pairs[] = {
        {"overlapping rectangles", rect(10, 10, 50, 40), rect(40, 30, 50, 50)},
        {"circle and rectangle", ellipse(20, 20, 50, 50), rect(45, 10, 40, 40)},
        {"two stars", star(45, 50, 40, 15, 5), star(55, 50, 38, 14, 7)},
        {"inner and outer", rect(10, 10, 80, 80), ellipse(30, 30, 30, 40)},
        {"disjoint", rect(5, 5, 30, 30), ellipse(50, 50, 40, 30)},
        {"touching corners", rect(10, 10, 40, 40), rect(50, 50, 40, 40)},
        {"touching along part of an edge", rect(10, 10, 40, 40), rect(50, 30, 40, 40)},
        {"shared edge", rect(10, 10, 40, 40), rect(50, 10, 40, 40)},
        {"inner shape on the outer edge", rect(10, 10, 80, 80), rect(50, 30, 40, 20)},
        {"identical", ellipse(20, 20, 60, 50), ellipse(20, 20, 60, 50)},
        {"identical reversed", rect(20, 20, 60, 50), rect(20, 20, 60, 50).toReversed()},
        {"shallow crossing curves", lowArc, highArc},
        {"ring and crossing bar", ring({10, 10, 80, 80}, {30, 30, 40, 40}), rect(5, 45, 90, 10)},
    };
    const struct {
        const char *name;
        BooleanOp op;
    } ops[] = {{"union", BooleanUnion}, {"subtract", BooleanSubtract}, {"intersect", BooleanIntersect}};
    for (const auto &pair : pairs) {
        for (const auto &op : ops)
            QTest::addRow("%s, %s", pair.name, op.name) << pair.a << pair.b << op.op;
    }
}

void TestBoolean::areaMatchesTheRaster()
{
    QFETCH(QPainterPath, a);
    QFETCH(QPainterPath, b);
    QFETCH(BooleanOp, op);
    const CurveSet result = booleanCurveSets(curveSetOf(a), curveSetOf(b), op);
    QVERIFY(allClosed(result));
    QCOMPARE(diagnostics, QString());
    // The limit below is 2 * 800 = 1600 of 640000 pixels, which is 25 of the 10000 square units.
    const RasterComparison comparison = compareRasters(a, b, op, toPainterPath(result));
    // Edge pixels may round either way; a wrongly kept or lost piece changes
    // whole regions.
    QVERIFY2(comparison.wrong <= 2 * kRasterSize,
             qPrintable(QStringLiteral("%1 wrong of %2").arg(comparison.wrong).arg(comparison.expected)));
}

void TestBoolean::inputsStayUntouched()
{
    const CurveSet a = curveSetOf(rect(10, 10, 50, 40)), b = curveSetOf(ellipse(30, 20, 50, 50));
    auto text = [](const CurveSet &set) { return writePathData(fromPainterPath(toPainterPath(set))); };
    const QString before = text(a) + text(b);
    booleanCurveSets(a, b, BooleanUnion);
    QCOMPARE(text(a) + text(b), before);
}

void TestBoolean::straightEdgesStayStraightAndCurvesKeepTheirShape()
{
    // The rectangles overlap between (40, 30) and (60, 50). Their union has eight corners: six
    // from the rectangles and two, (60, 30) and (40, 50), where the edges cross.
    const NodeList rectangles = booleanPaths(fromPainterPath(rect(10, 10, 50, 40)),
                                             fromPainterPath(rect(40, 30, 50, 50)), BooleanUnion).nodes;
    QCOMPARE(controlNodes(rectangles), 0);
    QCOMPARE(rectangles.count, 9); // a move and eight corners, the last on the first

    // The part of a circle of radius 40 about (50, 50) left of x = 50: the
    // cut arcs still follow the circle, the cut is one straight edge.
    const CurveSet half = booleanCurveSets(curveSetOf(ellipse(10, 10, 80, 80)), curveSetOf(rect(0, 0, 50, 100)),
                                           BooleanIntersect);
    QCOMPARE(half.contours.count, 1);
    int straight = 0;
    for (const SSegment &s : half.contours[0]) {
        if (isStraight(s)) {
            ++straight;
            // The cut lies on the rectangle's right edge, from (50, 10) to (50, 90). The
            // rectangle's other edges are outside the circle and must leave nothing behind.
            QCOMPARE(s.p[0].x, 50.0f);
            continue;
        }
        // The ends and three points between them are tested, so an arc cut with wrong handles
        // would be seen to leave the circle. A cubic quarter circle strays from its radius by
        // about 0.03 %, here 0.011, which the tolerance of 0.05 allows.
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            const SPoint p = evaluate(s, t);
            QVERIFY(p.x <= 50.001f);
            QVERIFY2(std::fabs(std::hypot(p.x - 50, p.y - 50) - 40) < 0.05f, qPrintable(QString::number(p.x)));
        }
    }
    QCOMPARE(straight, 1);
}

void TestBoolean::pathsAreClosedAndSnappedToHalfUnits()
{
    // Open operands: each is closed by a straight edge first.
    QPainterPath openTriangle;
    openTriangle.moveTo(10.3, 10.1);
    openTriangle.lineTo(60.7, 10.1);
    openTriangle.lineTo(35.2, 50.9);
    const NodeList result = booleanPaths(fromPainterPath(openTriangle), fromPainterPath(ellipse(20.2, 5.1, 30.3, 30.7)),
                                         BooleanUnion).nodes;
    QVERIFY(result.count > 4);
    QVERIFY(isClosed(result));
    for (const SPathNode &n : result) {
        // Doubling a float is exact, so this asks whether the coordinate is a multiple of 0.5; an
        // unsnapped 10.3 would give 20.6 and fail. Control nodes are held to it as well as the
        // ends of edges.
        QCOMPARE(n.x * 2, std::round(n.x * 2));
        QCOMPARE(n.y * 2, std::round(n.y * 2));
        QCOMPARE(n.z, 0.0f);
        QCOMPARE(n.w, 0.0f);
    }
    QCOMPARE(diagnostics, QString());

    // Nothing in common is an answer, not a failure; an unknown operation fails.
    const PathResult apart
        = booleanPaths(fromPainterPath(rect(0, 0, 10, 10)), fromPainterPath(rect(20, 0, 10, 10)), BooleanIntersect);
    QVERIFY(apart.ok());
    QVERIFY(apart.nodes.isEmpty());
    QVERIFY(booleanPaths(NodeList(), NodeList(), BooleanUnion).nodes.isEmpty());
    QCOMPARE(booleanPaths(fromPainterPath(rect(0, 0, 10, 10)), fromPainterPath(rect(5, 0, 10, 10)), BooleanOp(7)).failure,
             PathFailure::UnknownOperation);
}

void TestBoolean::badInputStillGivesAResult_data()
{
    QTest::addColumn<NodeList>("first");
    QTest::addColumn<NodeList>("second");
    const float nan = std::nanf("");
    const NodeList square = fromPainterPath(rect(0, 0, 10, 10));
    NodeList withNan = square;
    withNan[2].x = nan;
    QTest::newRow("a coordinate that is not a number") << withNan << square;
    // Near 1e18 neighbouring floats are about 7e10 apart, so half-unit steps and small absolute
    // tolerances no longer separate anything.
    QTest::newRow("huge curves") << fromPainterPath(ellipse(-1e18, -1e18, 2e18, 2e18))
                                 << fromPainterPath(ellipse(-5e17, -1e18, 2e18, 2e18));
    QTest::newRow("single nodes") << makeNodes({{0, 1, 1}}) << makeNodes({{0, 1, 1}});
    QTest::newRow("zero-length pieces") << makeNodes({{0, 1, 1}, {1, 1, 1}, {1, 1, 1}}) << square;
}

void TestBoolean::badInputStillGivesAResult()
{
    QFETCH(NodeList, first);
    QFETCH(NodeList, second);
    // An empty result passes too. What counts is that the call returns and that any node it gives
    // has one of the three kinds.
    for (BooleanOp op : {BooleanUnion, BooleanSubtract, BooleanIntersect}) {
        for (const SPathNode &n : booleanPaths(first, second, op).nodes)
            QVERIFY(n.kind == NodeMove || n.kind == NodeLine || n.kind == NodeControl);
    }
}

void TestBoolean::splitMeetsExactlyAtTheCrossing()
{
    SContour a, b;
    a.append(straightSegment(nodeAt({0, 0, 0, 0}), nodeAt({10, 10, 0, 0})));
    b.append(straightSegment(nodeAt({0, 10, 0, 0}), nodeAt({10, 0, 0, 0})));
    b.append(straightSegment(nodeAt({10, 0, 0, 0}), nodeAt({10, 20, 0, 0})));
    // Both arguments are rewritten in place. The diagonals cross at (5, 5), and a ends at (10,
    // 10), in the middle of b's vertical segment from (10, 0) to (10, 20).
    splitContoursAtIntersections(a, b);
    // Both are split where they cross; a's end touches b's second segment,
    // which is split there, while a gets no zero-length piece.
    QCOMPARE(a.count, 2);
    QCOMPARE(b.count, 4);
    // The two cuts are compared with each other and not only with (5, 5), since pieces of a and b
    // can be chained only where their ends meet.
    QCOMPARE(position(a[0].p[3]).x, position(b[0].p[3]).x);
    QCOMPARE(position(a[0].p[3]).y, position(b[0].p[3]).y);
    QVERIFY(std::fabs(a[0].p[3].x - 5) < 1e-3f);
    QVERIFY(isNear(position(b[3].p[0]), {10, 10, 0, 0}));
    for (const SSegment &s : b)
        QVERIFY(isStraight(s));
}

void TestBoolean::chainSegments_data()
{
    QTest::addColumn<QList<QLineF>>("lines");
    QTest::addColumn<QList<int>>("contourLengths");
    QTest::addColumn<bool>("reported");

    QTest::newRow("square in order") << QList<QLineF>{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}}
                                     << QList<int>{4} << false;
    // The piece from (0, 1) to (1, 1) runs against the others and has to be turned round before it
    // fits.
    QTest::newRow("square shuffled, one reversed")
        << QList<QLineF>{{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 1, 1, 1}, {1, 0, 1, 1}} << QList<int>{4} << false;
    // Each contour here is a line out and back, two segments long. The pieces of the two are
    // interleaved, so a chain must pass over those that belong to the other.
    QTest::newRow("two squares") << QList<QLineF>{{0, 0, 1, 0}, {5, 0, 6, 0}, {1, 0, 0, 0}, {6, 0, 5, 0}}
                                 << QList<int>{2, 2} << false;
    // The chain is still returned as a contour; only the diagnostic tells that it never came back
    // to its start.
    QTest::newRow("open chain") << QList<QLineF>{{0, 0, 1, 0}, {1, 0, 1, 1}} << QList<int>{2} << true;
}

void TestBoolean::chainSegments()
{
    QFETCH(QList<QLineF>, lines);
    QFETCH(QList<int>, contourLengths);
    QFETCH(bool, reported);
    SArray<SSegment> segments;
    for (const QLineF &line : lines)
        segments.append(straightSegment(nodeAt(toPoint(line.p1())), nodeAt(toPoint(line.p2()))));
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function.
    const CurveSet set = ::chainSegments(segments);
    QList<int> lengths;
    for (const SContour &c : set.contours) {
        lengths << c.count;
        for (int i = 1; i < c.count; ++i)
            QVERIFY(isNear(position(c[i - 1].p[3]), position(c[i].p[0])));
    }
    QCOMPARE(lengths, contourLengths);
    QCOMPARE(diagnostics, reported ? QStringLiteral("path not closed.\n") : QString());
}

void TestBoolean::meshIsTestedByItsOutline()
{
    // A 2 x 1 mesh over (0, 0)-(40, 20) whose inner grid line must not
    // count as an edge.
    auto line = [](std::initializer_list<SPoint> points) {
        SContour c;
        for (auto p = points.begin(); p + 1 != points.end(); ++p)
            c.append(straightSegment(nodeAt(*p), nodeAt(*(p + 1))));
        return c;
    };
    CurveSet mesh;
    mesh.mesh = 1;
    mesh.rows.append(line({{0, 0, 0, 0}, {20, 0, 0, 0}, {40, 0, 0, 0}}));
    mesh.rows.append(line({{0, 20, 0, 0}, {20, 20, 0, 0}, {40, 20, 0, 0}}));
    mesh.columns.append(line({{0, 0, 0, 0}, {0, 20, 0, 0}}));
    mesh.columns.append(line({{20, 0, 0, 0}, {20, 20, 0, 0}}));
    mesh.columns.append(line({{40, 0, 0, 0}, {40, 20, 0, 0}}));
    // The bar spans x from 10 to 30 and so crosses the inner grid line at x = 20. If that line
    // counted as an edge, an even-odd test would flip there and take part of the bar for outside.
    CurveSet bar = curveSetOf(rect(10, 5, 20, 10));
    removePiecesByInsideTest(bar, mesh, PieceRule{});
    int kept = 0;
    for (const SContour &c : bar.contours)
        kept += c.count;
    QCOMPARE(kept, 0);
}

void TestBoolean::evenOddRegionContains_data()
{
    QTest::addColumn<QPainterPath>("path");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");

    const QPainterPath frame = ring({0, 0, 100, 100}, {25, 25, 50, 50});
    QPainterPath openTriangle;
    openTriangle.moveTo(0, 0);
    openTriangle.lineTo(100, 0);
    openTriangle.lineTo(50, 100);
    // Many edges, so that the region is filed in many bands.
    const QPainterPath spikes = star(50, 50, 50, 30, 60);

    QTest::newRow("ring's body") << frame << QPointF(10, 50) << true;
    QTest::newRow("ring's hole") << frame << QPointF(50, 50) << false;
    QTest::newRow("above everything") << frame << QPointF(50, -10) << false;
    QTest::newRow("below everything") << frame << QPointF(50, 110) << false;
    QTest::newRow("just inside a circle") << ellipse(0, 0, 100, 100) << QPointF(50, 0.001) << true;
    QTest::newRow("just outside a circle") << ellipse(0, 0, 100, 100) << QPointF(50, -0.001) << false;
    // The point sits 0.001 in x and y inside the circle at 45 degrees, near (85.354, 85.354). It
    // lies beyond the chord from (100, 50) to (50, 100), so a test that replaced the curve by its
    // chord would answer wrongly.
    const double diagonal = 50 + 50 * M_SQRT1_2 - 0.001;
    QTest::newRow("beside a curve's middle") << ellipse(0, 0, 100, 100) << QPointF(diagonal, diagonal) << true;
    // At y = 50 the drawn side is at x = 75 and the missing edge from (50, 100) back to (0, 0) at
    // x = 25. Only with that edge added does the point lie between two crossings.
    QTest::newRow("open contour closed by a straight edge") << openTriangle << QPointF(50, 50) << true;
    auto polar = [](double radius, double angle) {
        return QPointF(50 + radius * std::cos(angle), 50 + radius * std::sin(angle));
    };
    // With 60 spikes the vertices are pi / 60 apart: the one at pi / 60 is on the inner radius 30,
    // the one at pi / 30 on the outer radius 50. Radius 45 is therefore outside at the first angle
    // and inside at the second.
    QTest::newRow("between two spikes") << spikes << polar(45, M_PI / 60) << false;
    QTest::newRow("inside a spike") << spikes << polar(45, M_PI / 30) << true;
    QTest::newRow("core of the spikes") << spikes << QPointF(50, 50) << true;
}

void TestBoolean::evenOddRegionContains()
{
    QFETCH(QPainterPath, path);
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    const EvenOddRegion region = evenOddRegion(curveSetOf(path).contours);
    QCOMPARE(contains(region, point.x(), point.y()), inside);
}

void TestBoolean::evenOddRegionCountsLikeARay_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("vertices");
    // Few vertices are filed in bands; many long edges (a crossing
    // polygon's edges span most heights) go to the slabs.
    QTest::newRow("12 vertices") << 1u << 12;
    QTest::newRow("300 vertices") << 2u << 300;
    QTest::newRow("3000 vertices") << 3u << 3000;
}

void TestBoolean::evenOddRegionCountsLikeARay()
{
    // Against the textbook crossing count over every edge of a random
    // self-crossing polygon, placed at random as the boolean oracle places
    // its operands.
    QFETCH(quint32, seed);
    QFETCH(int, vertices);
    // The polygon, its placement and the sample points are all drawn from this one generator, so
    // adding a draw anywhere changes what follows it.
    randomoutlines::Random random(seed);
    const CurveSet outline = randomoutlines::placed(
        randomoutlines::randomOutline(random, randomoutlines::CrossingPolygon, {0, 0}, vertices),
        randomoutlines::randomPlacement(random, false));
    const EvenOddRegion region = evenOddRegion(outline.contours);
    const QRectF box = toPainterPath(outline).boundingRect();
    // Counted on the outline's own (float) vertices.
    auto crossings = [&](const QPointF &p) {
        bool inside = false;
        for (const SContour &c : outline.contours) {
            for (const SSegment &s : c) {
                const double ax = s.p[0].x, ay = s.p[0].y, bx = s.p[3].x, by = s.p[3].y;
                // Comparing ay > y with by > y puts a vertex level with p on one side only and
                // skips horizontal edges, so the divisor is never zero. For an edge from (0, 0) to
                // (10, 20) and p = (3, 10) the crossing is at x = 5; 3 < 5, so inside flips.
                if ((ay > p.y()) != (by > p.y()) && p.x() < ax + (p.y() - ay) * (bx - ax) / (by - ay))
                    inside = !inside;
            }
        }
        return inside;
    };
    int differ = 0;
    // The points are spread over the outline's bounding box, and not a single disagreement is
    // allowed.
    for (int k = 0; k < 20000; ++k) {
        const QPointF p(randomoutlines::uniform(random, box.left(), box.right()),
                        randomoutlines::uniform(random, box.top(), box.bottom()));
        differ += contains(region, p.x(), p.y()) != crossings(p);
    }
    QCOMPARE(differ, 0);
}

QTEST_MAIN(TestBoolean)
#include "tst_boolean.moc"

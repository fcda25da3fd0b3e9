// Boolean operations against Boost.Geometry on seeded random operands
// anywhere a drawing puts them (support/randomoutlines.h), on the editor's
// own operand pairs at page coordinates, and on moved copies of one pair.
//
// Boost.Geometry takes the operands where it can express them: outlines
// whose rings are simple (flattened finely), their even-odd area being the
// symmetric difference of the rings. An operand whose rings cross
// themselves or each other is beyond it; there the expected area is the
// operation applied pixel by pixel to even-odd rasters of the operands.
// Either way the expected area and the result are compared as rasters of
// 1024 x 1024 pixels over the operands' box: the pixels where they differ,
// as a share of the union's pixels.
#include "geometry/pathconvert.h"
#include "pathops/boolean.h"
#include "support/booleanexpectation.h"
#include "support/randomoutlines.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <map>
#include <optional>

Q_DECLARE_METATYPE(BooleanOp)

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BArea = bg::model::multi_polygon<BPolygon>;

// The largest share of the union's area where the result may differ from
// the expected area.
constexpr double kMaxAreaError = 0.005;
constexpr int kRasterSize = 1024;
// Curves reach Boost.Geometry as chords within 1/32 of a pixel (Qt
// flattens within half a unit).
constexpr double kFlatteningScale = 16;

// --- Expected areas ---------------------------------------------------------

BArea xorOf(const BArea &a, const BArea &b)
{
    BArea out;
    bg::sym_difference(a, b, out);
    return out;
}

// The even-odd area of a path in Boost.Geometry's terms, when each of its
// rings is simple; nothing otherwise.
std::optional<BArea> boostArea(const QPainterPath &path)
{
    BArea area;
    const QTransform fine = QTransform::fromScale(kFlatteningScale, kFlatteningScale);
    for (const QPolygonF &ring : path.toSubpathPolygons(fine)) {
        BPolygon polygon;
        for (const QPointF &p : ring)
            polygon.outer().emplace_back(p.x() / kFlatteningScale, p.y() / kFlatteningScale);
        bg::correct(polygon);
        if (!bg::is_valid(polygon))
            return std::nullopt;
        area = xorOf(area, {polygon});
    }
    if (!bg::is_valid(area))
        return std::nullopt;
    return area;
}

QPainterPath pathOf(const BArea &area)
{
    QPainterPath path;
    auto addRing = [&](const auto &ring) {
        QPolygonF polygon;
        for (const BPoint &p : ring)
            polygon << QPointF(p.x(), p.y());
        path.addPolygon(polygon);
        path.closeSubpath();
    };
    for (const BPolygon &polygon : area) {
        addRing(polygon.outer());
        for (const auto &inner : polygon.inners())
            addRing(inner);
    }
    return path;
}

std::optional<QPainterPath> boostResult(const QPainterPath &a, const QPainterPath &b, BooleanOp op)
{
    const std::optional<BArea> areaA = boostArea(a), areaB = boostArea(b);
    if (!areaA || !areaB)
        return std::nullopt;
    BArea out;
    switch (op) {
    case BooleanUnion: bg::union_(*areaA, *areaB, out); break;
    case BooleanSubtract: bg::difference(*areaA, *areaB, out); break;
    case BooleanIntersect: bg::intersection(*areaA, *areaB, out); break;
    }
    return pathOf(out);
}

// --- Rasters ------------------------------------------------------------------

// Maps the box, kept square, onto the raster with a margin.
QTransform rasterPlacement(const QRectF &box)
{
    const double side = std::max(box.width(), box.height());
    const double scale = side > 0 ? (kRasterSize - 16) / side : 1;
    QTransform placement;
    placement.translate(8, 8);
    placement.scale(scale, scale);
    placement.translate(-box.left(), -box.top());
    return placement;
}

QImage raster(const QPainterPath &path)
{
    QImage image(kRasterSize, kRasterSize, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    QPainterPath evenOdd = path;
    evenOdd.setFillRule(Qt::OddEvenFill);
    painter.fillPath(evenOdd, Qt::white);
    return image;
}

bool allClosed(const CurveSet &set)
{
    return std::all_of(set.contours.begin(), set.contours.end(), [](const SContour &c) { return isClosed(c); });
}

// How far the result is from the expected area, as a share of the
// operands' union, and whether every contour of the result is closed.
struct Verdict {
    double error = 0;
    bool closed = true;
    bool byBoost = false;
};

Verdict judge(const CurveSet &setA, const CurveSet &setB, BooleanOp op, const CurveSet &result)
{
    // Everything in the raster's pixels, where curves flatten finely, and
    // every curve drawn as the curve it is, however small.
    const QPainterPath inA = toPainterPath(setA, StraightTest::Exact), inB = toPainterPath(setB, StraightTest::Exact);
    const QTransform placement = rasterPlacement(inA.boundingRect().united(inB.boundingRect()));
    const QPainterPath a = placement.map(inA), b = placement.map(inB);
    const QImage imageA = raster(a), imageB = raster(b), got = raster(placement.map(toPainterPath(result, StraightTest::Exact)));
    const std::optional<QPainterPath> boost = boostResult(a, b, op);
    const QImage expected = boost ? raster(*boost) : QImage();
    long wrongByBoost = 0, wrongByPixels = 0, boostOff = 0, both = 0;
    for (int y = 0; y < kRasterSize; ++y) {
        const uchar *rowA = imageA.constScanLine(y), *rowB = imageB.constScanLine(y), *rowGot = got.constScanLine(y);
        const uchar *rowExpected = boost ? expected.constScanLine(y) : nullptr;
        for (int x = 0; x < kRasterSize; ++x) {
            const bool byPixels = expectedAt(op, rowA[x] != 0, rowB[x] != 0), have = rowGot[x] != 0;
            wrongByPixels += byPixels != have;
            if (boost) {
                wrongByBoost += (rowExpected[x] != 0) != have;
                boostOff += (rowExpected[x] != 0) != byPixels;
            }
            both += rowA[x] != 0 || rowB[x] != 0;
        }
    }
    auto share = [&](long pixels) { return both > 0 ? double(pixels) / double(both) : double(pixels); };
    // Boost.Geometry decides, unless its own answer is off from the pixels'
    // by more than a result may be: on rings with slivers narrower than its
    // precision it can misjudge whole faces.
    const bool byBoost = boost && share(boostOff) <= kMaxAreaError;
    return {share(byBoost ? wrongByBoost : wrongByPixels), allClosed(result), byBoost};
}

CurveSet curveSetOf(const QPainterPath &path)
{
    return toCurveSet(fromPainterPath(path));
}

QPainterPath rectangle(double x0, double y0, double x1, double y1)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    return path;
}

QPainterPath circle(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath pentagram(double cx, double cy, double r)
{
    QPainterPath path;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        const QPointF p(cx + r * std::cos(angle), cy + r * std::sin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void addOperations(const char *name, const QPainterPath &a, const QPainterPath &b)
{
    const struct {
        const char *name;
        BooleanOp op;
    } ops[] = {{"union", BooleanUnion}, {"subtract", BooleanSubtract}, {"intersect", BooleanIntersect}};
    for (const auto &op : ops)
        QTest::addRow("%s, %s", name, op.name) << a << b << op.op;
}

} // namespace

class TestBooleanOracle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomOperands_data();
    void randomOperands();
    void pageCoordinates_data();
    void pageCoordinates();
    void movedCopiesGiveMovedResults_data();
    void movedCopiesGiveMovedResults();
};

void TestBooleanOracle::randomOperands_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("knownFault");
    // Seeds this test found wrong, named by what went wrong; those still
    // open are expected to fail. Seeds past 300 came from longer runs of the
    // same generator.
    struct Found {
        quint32 seed;
        const char *fault;
        bool open;
    };
    const Found found[] = {
        {93, "cubic outlines a hundredth in size: pieces of curves drawn straight by the fixed point tolerance (subtract)", false},
        {109, "a cubic outline and a crossing polygon a hundredth in size: pieces of curves drawn straight (intersect)", false},
        {185, "crossing polygons at 3e4: a cut across a spike narrower than the side probes taken as running along it (intersect)", false},
        {710, "two-contour operands whose contours cross each other where the other operand runs along them: chains stay open (union)", false},
        {833, "an operand whose two contours cross each other on an edge the other shares (union)", false},
        {1216, "an operand crossing itself where the other runs along it: a piece spans its own crossing (union)", false},
        {1577, "an operand crossing itself where the other runs along it (intersect)", false},
        {1761, "an operand crossing itself where the other runs along it (subtract)", false},
        {2128, "an operand whose two contours cross each other on an edge the other shares, second case (union)", false},
        {2672, "an operand crossing itself where the other runs along it, second case (intersect)", false},
        {3207, "grid shapes with a sliver ring: Boost.Geometry misjudges it, the pixels decide (union)", false},
        {1276, "crossing polygons at 6e3: crossings a little over the point tolerance apart around a corner leave a chain open (union)", false},
        {3387, "two-contour operands whose chain an earlier split at their own crossings left open (union)", false},
        {4097, "crossing polygons: a chain stays open (union)", false},
        {3389, "grid shapes: an operand whose two contours cross each other where the other runs along one of them (union)", false},
        {4286, "grid shapes of two contours each: one operand's contours cross each other on a stretch the other shares (union)", false},
        {4400, "grid shapes at 5e4: an operand whose two contours cross each other on an edge the other shares (intersect)", false},
        {4908, "grid shapes at 9e4: an operand whose two contours cross each other on an edge the other shares (intersect)", false},
        {12853, "crossing polygons at 5e3: a piece a little over the point tolerance long, from an end point just off the other outline to a crossing on it, taken as running along it (intersect)", false},
        {15052, "a cubic outline and a four-sided polygon at 1e3: a crossing just over the point tolerance from an end point on the other outline leaves a spike that long (union)", false},
        {14205, "crossing polygons a fifth of a unit in size: a stretch both share, beside a wedge of one operand's own edges narrower than the side probes (union)", true},
    };
    std::map<quint32, const Found *> bySeed;
    for (const Found &f : found)
        bySeed[f.seed] = &f;
    auto add = [](quint32 seed, const Found *f) {
        if (!f)
            QTest::addRow("seed %u", seed) << seed << QString();
        else
            QTest::addRow("seed %u, %s", seed, f->fault) << seed << (f->open ? QString::fromUtf8(f->fault) : QString());
    };
    for (quint32 seed = 1; seed <= 300; ++seed) {
        const auto f = bySeed.find(seed);
        add(seed, f == bySeed.end() ? nullptr : f->second);
    }
    for (const Found &f : found) {
        if (f.seed > 300)
            add(f.seed, &f);
    }
}

void TestBooleanOracle::randomOperands()
{
    QFETCH(quint32, seed);
    QFETCH(QString, knownFault);
    const randomoutlines::OperandPair c = randomoutlines::randomPair(seed);
    const Verdict verdict = judge(c.a, c.b, c.op, booleanCurveSets(c.a, c.b, c.op));
    if (!knownFault.isEmpty()) {
        QEXPECT_FAIL("", qPrintable(knownFault), Abort);
        QVERIFY(verdict.closed && verdict.error <= kMaxAreaError);
    }
    QVERIFY(verdict.closed);
    QVERIFY2(verdict.error <= kMaxAreaError, qPrintable(QStringLiteral("area off by %1 (%2)")
                                                            .arg(verdict.error)
                                                            .arg(verdict.byBoost ? "Boost" : "raster")));
}

void TestBooleanOracle::pageCoordinates_data()
{
    QTest::addColumn<QPainterPath>("a");
    QTest::addColumn<QPainterPath>("b");
    QTest::addColumn<BooleanOp>("op");
    addOperations("crossing rectangles", rectangle(100, 100, 600, 500), rectangle(350, 300, 850, 700));
    addOperations("circle and rectangle", circle(400, 400, 250), rectangle(450, 250, 900, 700));
    addOperations("pentagram and circle", pentagram(500, 450, 300), circle(520, 430, 170));
    addOperations("tangent circles", circle(300, 300, 100), circle(500, 300, 100));
    addOperations("concentric circles", circle(400, 400, 200), circle(400, 400, 120));
}

// What the editor's commands see: node lists in, snapped node lists out.
void TestBooleanOracle::pageCoordinates()
{
    QFETCH(QPainterPath, a);
    QFETCH(QPainterPath, b);
    QFETCH(BooleanOp, op);
    const NodeList result = booleanPaths(fromPainterPath(a), fromPainterPath(b), op).nodes;
    const Verdict verdict = judge(curveSetOf(a), curveSetOf(b), op, toCurveSet(result));
    QVERIFY(verdict.closed);
    QVERIFY2(verdict.error <= kMaxAreaError, qPrintable(QStringLiteral("area off by %1").arg(verdict.error)));
}

void TestBooleanOracle::movedCopiesGiveMovedResults_data()
{
    QTest::addColumn<QTransform>("move");
    QTest::newRow("moved far out") << QTransform::fromTranslate(-73210.5, 45678.25);
    QTest::newRow("shrunk to a hundredth") << QTransform::fromScale(0.01, 0.01);
    QTest::newRow("grown a hundredfold") << QTransform::fromScale(100, 100);
    QTest::newRow("turned by 37 degrees") << QTransform().rotate(37);
    QTest::newRow("all at once") << QTransform().translate(5000, -3000).rotate(-113).scale(7.5, 7.5);
}

void TestBooleanOracle::movedCopiesGiveMovedResults()
{
    QFETCH(QTransform, move);
    const QPainterPath a = circle(400, 400, 250), b = rectangle(450, 250, 900, 700);
    for (BooleanOp op : {BooleanUnion, BooleanSubtract, BooleanIntersect}) {
        const CurveSet here = booleanCurveSets(curveSetOf(a), curveSetOf(b), op);
        const CurveSet there = booleanCurveSets(curveSetOf(move.map(a)), curveSetOf(move.map(b)), op);
        QCOMPARE(there.contours.count, here.contours.count);
        QVERIFY(allClosed(there));
        // The result moved against the result of the moved operands.
        const QPainterPath moved = move.map(toPainterPath(here, StraightTest::Exact));
        const QPainterPath direct = toPainterPath(there, StraightTest::Exact);
        const QTransform placement = rasterPlacement(moved.boundingRect().united(direct.boundingRect()));
        const QImage one = raster(placement.map(moved)), other = raster(placement.map(direct));
        long differ = 0, covered = 0;
        for (int y = 0; y < kRasterSize; ++y) {
            for (int x = 0; x < kRasterSize; ++x) {
                differ += one.constScanLine(y)[x] != other.constScanLine(y)[x];
                covered += one.constScanLine(y)[x] != 0;
            }
        }
        QVERIFY(covered > 0);
        QVERIFY2(differ <= covered / 1000, qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differ).arg(covered)));
    }
}

QTEST_MAIN(TestBooleanOracle)
#include "tst_booleanoracle.moc"

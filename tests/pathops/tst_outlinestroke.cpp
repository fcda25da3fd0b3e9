// Outline stroke against Qt's own stroker: the outline must cover what
// QPainterPathStroker's stroke of the same path covers. It is filled
// even-odd, as the canvas fills shapes, unless the path comes back over its
// own stroke: such outlines overlap themselves and hold only for nonzero.
#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "pathops/outlinestroke.h"
#include "support/geometrycompare.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QtTest>

#include <limits>

namespace {

// Every path below lies within (0, 0) - (100, 100).
constexpr int kPixelsPerUnit = 4;
// The drawing area is 400 x 400 pixels, and one pixel is a quarter of a unit wide.
constexpr int kImageSize = 100 * kPixelsPerUnit;

QPainterPath pathFrom(const char *text)
{
    QPainterPath path;
    parsePathData(QString::fromLatin1(text), path);
    return path;
}

// The path is taken by value because its fill rule is changed here. Antialiasing stays off, so
// each pixel is either 0 or 255 and compare can test for plain equality.
QImage rasterise(QPainterPath area, Qt::FillRule rule)
{
    QImage image(kImageSize, kImageSize, QImage::Format_Grayscale8);
    image.fill(0);
    area.setFillRule(rule);
    QPainter painter(&image);
    painter.scale(kPixelsPerUnit, kPixelsPerUnit);
    painter.fillPath(area, Qt::white);
    return image;
}

// True if one of the up to eight neighbours differs from the pixel, which marks a band one pixel
// wide on either side of each boundary. The ranges are clamped so that pixels on the image border
// do not read outside it.
bool onEdge(const QImage &image, int x, int y)
{
    const uchar value = image.constScanLine(y)[x];
    for (int ny = std::max(0, y - 1); ny <= std::min(kImageSize - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(kImageSize - 1, x + 1); ++nx) {
            if (image.constScanLine(ny)[nx] != value)
                return true;
        }
    }
    return false;
}

// Pixels where the images disagree away from the reference's edges: the two
// outlines may round their edges differently by a pixel, but a gap, a
// hole or a spike shows up here.
struct Comparison {
    int referenceArea = 0;
    int mismatches = 0;
};

// Only the reference's edges are excused. A hole or spike in the result is away from them and is
// counted, while an edge shifted by a single pixel is not.
Comparison compare(const QImage &reference, const QImage &result)
{
    Comparison c;
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            const uchar expected = reference.constScanLine(y)[x];
            // The area is counted over all covered pixels, edge pixels included, so the caller can
            // tell a real comparison from one of two blank images.
            c.referenceArea += expected ? 1 : 0;
            if (result.constScanLine(y)[x] != expected && !onEdge(reference, x, y))
                ++c.mismatches;
        }
    }
    return c;
}

// A cubic brings two control nodes, so half of this count is the number of cubics, and 0 means the
// outline has straight segments only.
int controlNodeCount(const NodeList &nodes)
{
    int count = 0;
    for (const SPathNode &n : nodes)
        count += n.kind == NodeControl ? 1 : 0;
    return count;
}

} // namespace

// Slots ending in _data provide the rows for the test of the same name. No state is kept between
// tests except the diagnostic sink, which degenerateInput sets and clears itself.
class TestOutlineStroke : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesQtStroke_data();
    void matchesQtStroke();
    void rectangleBecomesTwoRings();
    void curvesStayCubics();
    void degenerateInput_data();
    void degenerateInput();
    void nonFiniteNodeGivesNoOutline();
};

void TestOutlineStroke::matchesQtStroke_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<float>("width");
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("join");
    QTest::addColumn<float>("miterLimit");
    QTest::addColumn<bool>("evenOdd");

    // Caps and joins travel through the table as ints and are cast back to Qt's pen styles in
    // matchesQtStroke.
    const int butt = Qt::FlatCap, round = Qt::RoundCap, square = Qt::SquareCap;
    const int miter = Qt::MiterJoin, bevel = Qt::BevelJoin, roundJoin = Qt::RoundJoin;
    QTest::newRow("closed rectangle, width 10")
        << "M20 20 L80 20 L80 60 L20 60 L20 20" << 10.0f << butt << miter << 2.0f << true;
    QTest::newRow("rectangle drawn the other way") << "M20 20 L20 60 L80 60 L80 20 L20 20" << 10.0f << butt << miter
                                                   << 2.0f << true;
    QTest::newRow("line with round caps is a capsule") << "M20 50 L80 50" << 10.0f << round << miter << 2.0f << true;
    QTest::newRow("slanted line, butt caps") << "M20 30 L80 70" << 10.0f << butt << miter << 2.0f << true;
    QTest::newRow("slanted line, square caps") << "M20 30 L80 70" << 10.0f << square << miter << 2.0f << true;
    // A right angle has a miter ratio of 1 / sin(45°), about 1.41, so the limit of 2 keeps the
    // point.
    QTest::newRow("right-angle corner, miter within the limit")
        << "M20 80 L50 50 L80 80" << 10.0f << butt << miter << 2.0f << true;
    // Half the corner's angle is atan(20 / 50), about 21.8°, giving a miter ratio of 1 /
    // sin(21.8°), about 2.7. That is under the limit of 6 here but over the limit of 2 in the next
    // row, which has the same path.
    QTest::newRow("sharp corner, miter within the limit")
        << "M30 90 L50 40 L70 90" << 8.0f << butt << miter << 6.0f << true;
    QTest::newRow("sharp corner beyond the limit is bevelled")
        << "M30 90 L50 40 L70 90" << 8.0f << butt << miter << 2.0f << true;
    QTest::newRow("left and right turns, bevel joins")
        << "M10 80 L35 20 L60 80 L85 20" << 8.0f << square << bevel << 2.0f << true;
    QTest::newRow("zigzag of segments shorter than the stroke is wide")
        << "M20 50 L25 40 L30 50 L35 40 L40 50 L45 40 L50 50" << 8.0f << butt << miter << 2.0f << false;
    // The triangle's inscribed circle has a radius of about 5.4, less than half the width, 8. The
    // inner side has no room and folds over itself, so this row is filled nonzero.
    QTest::newRow("closed triangle smaller than the stroke is wide")
        << "M40 60 L50 45 L60 60 L40 60" << 16.0f << butt << miter << 2.0f << false;
    QTest::newRow("round joins leave no gap")
        << "M10 80 L35 20 L60 80 L85 20" << 10.0f << round << roundJoin << 2.0f << true;
    QTest::newRow("closed triangle, round joins") << "M20 80 L50 20 L80 80 L20 80" << 8.0f << butt << roundJoin
                                                  << 2.0f << true;
    QTest::newRow("arch curve") << "M10 70 C30 10 70 10 90 70" << 8.0f << butt << miter << 2.0f << true;
    QTest::newRow("S curve, round caps") << "M10 50 C40 0 60 100 90 50" << 6.0f << round << miter << 2.0f << true;
    QTest::newRow("tight curve turning back") << "M20 80 C20 10 80 10 80 80" << 6.0f << square << miter << 2.0f << true;
    // A circle of radius 30 about (50, 50): the handles are 30 * 0.5523 = 16.57 long, the usual
    // cubic approximation of a quarter circle.
    QTest::newRow("circle of four cubics")
        << "M80 50 C80 66.57 66.57 80 50 80 C33.43 80 20 66.57 20 50 C20 33.43 33.43 20 50 20 C66.57 20 80 33.43 80 50"
        << 6.0f << butt << miter << 2.0f << true;
    QTest::newRow("line into curve, curve into line")
        << "M10 80 L40 80 C60 80 60 50 60 30 L90 10" << 6.0f << butt << miter << 4.0f << true;
    // Closed and open contours are mixed in one path, so caps must appear on the open ones only
    // and each contour has to be stroked by itself.
    QTest::newRow("several contours")
        << "M10 10 L40 10 L40 40 L10 40 L10 10 M60 20 L90 20 M60 60 C70 50 80 70 90 60 M20 70 L40 90"
        << 4.0f << round << miter << 2.0f << true;
}

void TestOutlineStroke::matchesQtStroke()
{
    QFETCH(QString, path);
    QFETCH(float, width);
    QFETCH(int, cap);
    QFETCH(int, join);
    QFETCH(float, miterLimit);
    QFETCH(bool, evenOdd);

    const QPainterPath centre = pathFrom(path.toLatin1().constData());
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::PenCapStyle(cap));
    // Qt's SVG miter is bevelled beyond the limit, as ours is.
    stroker.setJoinStyle(join == Qt::MiterJoin ? Qt::SvgMiterJoin : Qt::PenJoinStyle(join));
    stroker.setMiterLimit(miterLimit);
    // Qt's stroke may overlap itself, for example at joins, so the reference is filled nonzero
    // whatever evenOdd says. That flag applies to our outline alone.
    const QImage reference = rasterise(stroker.createStroke(centre), Qt::WindingFill);

    const NodeList outline
        = strokeOutline(centre, width, strokeCapOf(Qt::PenCapStyle(cap)), strokeJoinOf(Qt::PenJoinStyle(join)), miterLimit).nodes;
    const QImage result = rasterise(toPainterPath(outline), evenOdd ? Qt::OddEvenFill : Qt::WindingFill);

    const Comparison c = compare(reference, result);
    // Two blank images would match perfectly, so the reference has to cover something first. At 16
    // pixels per square unit, 1000 pixels are 62.5 square units.
    QVERIFY(c.referenceArea > 1000);
    QVERIFY2(c.mismatches <= 10, qPrintable(QStringLiteral("%1 of %2 pixels differ; outline %3")
                                               .arg(c.mismatches)
                                               .arg(c.referenceArea)
                                               .arg(writePathData(outline))));
}

// A clockwise rectangle: the outer ring 5 units outside with exact right
// angles, then the inner ring 5 units inside, running the other way.
void TestOutlineStroke::rectangleBecomesTwoRings()
{
    // Half the width is 5, so the sides at 20, 80 and 20, 60 move out to 15, 85 and 15, 65 and in
    // to 25, 75 and 25, 55. The opposite directions keep the middle empty under either fill rule.
    // The contour is closed, so the round cap must leave no trace.
    const NodeList outline = strokeOutline(pathFrom("M20 20 L80 20 L80 60 L20 60 L20 20"), 10, CapRound, JoinMiter, 2).nodes;
    QCOMPARE(writePathData(outline),
             QStringLiteral("M15,15 L85,15 L85,65 L15,65 L15,15 M25,25 L25,55 L75,55 L75,25 L25,25 "));
}

// Each side of a cubic is at most 16 cubics, never a polyline.
void TestOutlineStroke::curvesStayCubics()
{
    const NodeList outline = strokeOutline(pathFrom("M10 50 C40 0 60 100 90 50"), 6, CapButt, JoinMiter, 2).nodes;
    const int controls = controlNodeCount(outline);
    // The factors are two controls per cubic, two sides of the stroke, and at least 2 or at most
    // 16 cubics per side, so between 8 and 64 controls.
    QVERIFY(controls >= 2 * 2 * 2);
    QVERIFY(controls <= 2 * 16 * 2);
    // Each cubic adds one end node, 32 at most for both sides. The extra 4 leave room for the
    // starting node and the caps; a polyline would need far more.
    QVERIFY(outline.count - controls <= 2 * 16 + 4);
}

void TestOutlineStroke::degenerateInput_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<float>("width");
    QTest::addColumn<bool>("hasOutline");
    QTest::addColumn<bool>("curved");

    QTest::newRow("single point") << "M10 10" << 4.0f << false << false;
    // The points differ by 0.001 at most, which has to count as no length at all.
    QTest::newRow("repeated points") << "M10 10 L10 10 L10.001 10 L10 10" << 4.0f << false << false;
    QTest::newRow("zero width") << "M10 10 L50 50" << 0.0f << false << false;
    QTest::newRow("negative width") << "M10 10 L50 50" << -3.0f << false << false;
    QTest::newRow("cubic collapsed onto a point") << "M10 10 C10 10 10 10 10 10" << 4.0f << false << false;
    // Controls that sit on the ends make the cubic straight, so the outline must have no control
    // nodes. In the next row the second control and the end do not lie in line with the start, and
    // the curve has to stay one.
    QTest::newRow("cubic with controls on its ends is a line") << "M10 10 C10 10 50 10 50 10" << 4.0f << true << false;
    QTest::newRow("cubic with one control on its start") << "M10 10 C10 10 50 10 50 50" << 4.0f << true << true;
    QTest::newRow("line turning straight back") << "M10 10 L50 10 L10 10" << 4.0f << true << false;
    QTest::newRow("point then a line") << "M5 5 M10 10 L50 10" << 4.0f << true << false;
    // 1e30 is a finite float, so this is not the failure an infinite width gives, but its square
    // overflows a float.
    QTest::newRow("huge width") << "M10 10 L50 10 L50 50" << 1e30f << true << false;
}

void TestOutlineStroke::degenerateInput()
{
    QFETCH(QString, path);
    QFETCH(float, width);
    QFETCH(bool, hasOutline);
    QFETCH(bool, curved);

    setDiagnosticSink([](std::string_view) {});
    const NodeList outline = strokeOutline(pathFrom(path.toLatin1().constData()), width, CapButt, JoinMiter, 2).nodes;
    // The sink is cleared before the first check: a failing QCOMPARE returns at once and would
    // leave the silent sink in place for later tests.
    setDiagnosticSink(nullptr);
    QCOMPARE(!outline.isEmpty(), hasOutline);
    QCOMPARE(controlNodeCount(outline) > 0, curved);
    if (hasOutline)
        QCOMPARE(outline.first().kind, int(NodeMove));
}

void TestOutlineStroke::nonFiniteNodeGivesNoOutline()
{
    // Failed, not empty: the caller keeps the shape rather than an empty one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The nodes are made directly because a QPainterPath ignores points that are not finite, and
    // the NaN would never reach strokeOutline.
    const NodeList nodes = makeNodes({{NodeMove, 10, 10}, {NodeLine, 50, nan}, {NodeLine, 50, 50}});
    const PathResult outline = strokeOutline(nodes, 4, CapRound, JoinRound, 2);
    QCOMPARE(outline.failure, PathFailure::NotFinite);
    QVERIFY(outline.nodes.isEmpty());
    // An infinite width fails in the same way even with a good path, unlike a zero or negative
    // width, which simply gives no outline.
    QCOMPARE(strokeOutline(pathFrom("M10 10 L50 50"), std::numeric_limits<float>::infinity(), CapRound, JoinRound, 2).failure,
             PathFailure::NotFinite);
}

QTEST_MAIN(TestOutlineStroke)
#include "tst_outlinestroke.moc"

// The gradient mesh: building the grid, fitting lines between points,
// adding lines, the node operations and painting.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "model/document.h"
#include "pathops/blend.h"
#include "pathops/mesh.h"
#include "pathops/meshedit.h"
#include "pathops/meshrender.h"
#include "support/geometrycompare.h"

#include <QPainter>
#include <QtTest>

namespace {

// Parses SVG-style path text and hands it on as the node list that meshFromOutline and toCurveSet
// take. The literals go through fromLatin1, so keep them to Latin-1.
NodeList nodesFrom(const char *text)
{
    QPainterPath path;
    parsePathData(QString::fromLatin1(text), path);
    return fromPainterPath(path);
}

// The alpha of 200 is deliberately not opaque: comparing a node's colour with this one also checks
// that alpha is carried along.
const QColor kGrey(150, 150, 150, 200);

// The mesh of the rectangle (0, 0)-(100, 60), rows x columns cells.
CurveSet rectangleMesh(int rows, int columns)
{
    // Cells, not lines, are counted here: 2 x 2 cells come back as 3 rows and 3 columns, because
    // both edges are lines too.
    return meshFromOutline(nodesFrom("M0 0 L100 0 L100 60 L0 60 Z"), rows, columns, kGrey).patch;
}

// Nodes (segment ends) of a line, in order.
SArray<SPoint> anchors(const SContour &c)
{
    SArray<SPoint> out;
    // A contour of n segments has n + 1 nodes, hence k <= c.count. The isEmpty test keeps an empty
    // contour from being asked for node 0.
    for (int k = 0; k <= c.count && !c.isEmpty(); ++k)
        out.append(position(contourNode(c, k)));
    return out;
}

// Looks at segment ends only, so a line that merely passes through p does not count as having a
// node there.
bool hasNodeAt(const SContour &c, const SPoint &p, float tolerance = 1e-3f)
{
    for (const SPoint &q : anchors(c)) {
        if (near(q, p, tolerance))
            return true;
    }
    return false;
}

// Gives the kind of the first node within 1e-3 of p, or -1 if the contour has no node there.
int kindAt(const SContour &c, const SPoint &p)
{
    for (int k = 0; k <= c.count; ++k) {
        if (near(position(contourNode(c, k)), p, 1e-3f))
            return contourNode(c, k).kind;
    }
    return -1;
}

// Every row meets every column at a node of both.
bool gridIsJoined(const CurveSet &mesh)
{
    // Tries each pair of lines, 11 x 10 = 110 of them for the circle. crossingNode gives an index
    // into the row, which says nothing about the column, so the column is searched by position
    // instead.
    for (const SContour &row : mesh.rows) {
        for (const SContour &column : mesh.columns) {
            const int k = crossingNode(row, column);
            if (!hasNodeAt(column, position(contourNode(row, k)), 1e-3f))
                return false;
        }
    }
    return true;
}

// Paints onto opaque white, so translucent colours are compared after blending. The shape is not
// const: the caller reads its meshImage and meshScale once it has been painted.
QImage paintedShape(SShape *shape)
{
    QImage image(200, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    shape->paint(painter);
    return image;
}

// The largest difference of the four channels, not their sum, so a limit of 2 allows each channel
// to be off by 2.
int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test builds its own mesh, so none depends on what an earlier one changed.
class TestMesh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rectangleBecomesAGrid();
    void circleGridKeepsEveryLine();
    void fitBetween_data();
    void fitBetween();
    void addLineThroughAPoint_data();
    void addLineThroughAPoint();
    void addLineOutsideAddsNothing();
    void removePoint_data();
    void removePoint();
    void sharpAndSmooth();
    void moveTakesEveryCopyOfANode();
    void addPointSplitsTheNearestLine();
    void oneColourLooksLikeTheFlatFill();
    void cornerColoursBlendAcrossTheCell();
    void hostileGridsPaintWithinBounds_data();
    void hostileGridsPaintWithinBounds();
};

void TestMesh::rectangleBecomesAGrid()
{
    const CurveSet mesh = rectangleMesh(2, 2);
    QCOMPARE(mesh.mesh, 1);
    QCOMPARE(mesh.rows.count, 3);
    QCOMPARE(mesh.columns.count, 3);
    // The edges are the sides, split where the middle lines end.
    QCOMPARE(anchors(mesh.rows[0]).count, 3);
    QVERIFY_NEAR(anchors(mesh.rows[0])[1], (SPoint{50, 0}), 1e-3f);
    QVERIFY_NEAR(anchors(mesh.rows[2]).last(), (SPoint{100, 60}), 1e-3f);
    QVERIFY_NEAR(anchors(mesh.columns[0])[1], (SPoint{0, 30}), 1e-3f);
    // The middle lines cross at the centre, a junction of both.
    QVERIFY_NEAR(anchors(mesh.rows[1]).first(), (SPoint{0, 30}), 1e-3f);
    // The centre node is stored twice, once in the middle row and once in the middle column, and
    // both copies have to carry the junction kind.
    QCOMPARE(kindAt(mesh.rows[1], {50, 30}), int(NodeJunction));
    QCOMPARE(kindAt(mesh.columns[1], {50, 30}), int(NodeJunction));
    QVERIFY(gridIsJoined(mesh));
    for (const SContour &c : mesh.columns) {
        for (const SSegment &s : c)
            QCOMPARE(nodeColour(s.p[0]), kGrey);
    }
}

void TestMesh::circleGridKeepsEveryLine()
{
    QPainterPath circle;
    // A circle of radius 50 about the origin. With 10 x 9 cells it must give 11 rows and 10
    // columns.
    circle.addEllipse(QPointF(0, 0), 50, 50);
    // Near the rounded corners rows and columns cross at a shallow angle;
    // every one of them must still be found.
    const PatchResult made = meshFromOutline(fromPainterPath(circle), 10, 9, Qt::red);
    QVERIFY(made.ok());
    const CurveSet &mesh = made.patch;
    QCOMPARE(mesh.rows.count, 11);
    QCOMPARE(mesh.columns.count, 10);
    QVERIFY(gridIsJoined(mesh));
    for (const SContour &row : mesh.rows) {
        // The first and last columns are the left and right sides of the outline, so each row has
        // to start on a node of one and end on a node of the other.
        QVERIFY(hasNodeAt(mesh.columns.first(), position(row.first().p[0])));
        QVERIFY(hasNodeAt(mesh.columns.last(), position(row.last().p[3])));
    }
}

void TestMesh::fitBetween_data()
{
    QTest::addColumn<QString>("contour");
    QTest::addColumn<SPoint>("a");
    QTest::addColumn<SPoint>("b");
    QTest::addColumn<SPoint>("middle"); // the point at t = 0.5 afterwards
    // The curve's own middle is (5, 3.75). Its ends are 10 apart along x and the new ones 20 apart
    // along y, so (x, y) becomes (-2y, 2x), which gives (-7.5, 10).
    QTest::newRow("turned a quarter and doubled")
        << "M0 0 C0 5 10 5 10 0" << SPoint{0, 0} << SPoint{0, 20} << SPoint{-7.5f, 10};
    // The ends go from 10 apart to 5 with no turn: half of (5, 3.75) added to (100, 50) is (102.5,
    // 51.875).
    QTest::newRow("moved and halved") << "M0 0 C0 5 10 5 10 0" << SPoint{100, 50} << SPoint{105, 50}
                                      << SPoint{102.5f, 51.875f};
    // With no distance between the ends there is no scale or angle to take. The handles move by
    // (10, 10) to (10, 15) and (20, 15), and the last end is set on b, so the middle has x = (10 +
    // 3*10 + 3*20 + 30) / 8 = 16.25.
    QTest::newRow("ends that meet are only moved")
        << "M0 0 C0 5 10 5 0 0" << SPoint{10, 10} << SPoint{30, 10} << SPoint{16.25f, 13.75f};
}

void TestMesh::fitBetween()
{
    QFETCH(QString, contour);
    QFETCH(SPoint, a);
    QFETCH(SPoint, b);
    QFETCH(SPoint, middle);
    SContour c = toCurveSet(nodesFrom(contour.toLatin1().constData())).contours[0];
    ::fitBetween(c, a, b);
    // The tolerance is zero because the ends must land exactly on a and b; lines that share a node
    // are matched by position. Only the middle of the curve may be slightly off.
    QVERIFY_NEAR(position(c.first().p[0]), a, 0.0f);
    QVERIFY_NEAR(position(c.last().p[3]), b, 0.0f);
    QVERIFY_NEAR(evaluate(c[0], 0.5f), middle, 0.05f);
}

void TestMesh::addLineThroughAPoint_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<SPoint>("point");
    QTest::newRow("row in the upper band") << int(MeshRows) << SPoint{70, 12};
    QTest::newRow("column in the left band") << int(MeshColumns) << SPoint{21, 40};
}

void TestMesh::addLineThroughAPoint()
{
    QFETCH(int, lines);
    QFETCH(SPoint, point);
    CurveSet mesh = rectangleMesh(2, 2);
    mesh.rows[1][0].p[0].r = 10; // a colour the new line must pick up where it meets this row
    // The return value is the index of the new line, or -1 if none was added.
    QCOMPARE(addMeshLine(mesh, point, lines), 1);
    const SArray<SContour> &added = lines == MeshRows ? mesh.rows : mesh.columns;
    const SArray<SContour> &crossing = lines == MeshRows ? mesh.columns : mesh.rows;
    QCOMPARE(added.count, 4);
    // Within a hundredth of the 30-unit band (or 50 for columns) of the point.
    QVERIFY(std::sqrt(closestPointOnContour(added[1], point).distanceSquared) < 0.6f);
    QVERIFY(gridIsJoined(mesh));
    // It ends on the edges, and its ends and crossings are junctions.
    for (const SContour *x : {&crossing.first(), &crossing[1], &crossing.last()}) {
        const int k = crossingNode(added[1], *x);
        QVERIFY(hasNodeAt(*x, position(contourNode(added[1], k))));
        QCOMPARE(contourNode(added[1], k).kind, int(NodeJunction));
        // Green is 150 at each node, as only a red value was changed above, so any mix of
        // neighbouring colours must give 150 again.
        QCOMPARE(nodeColour(contourNode(added[1], k)).green(), kGrey.green());
    }
}

void TestMesh::addLineOutsideAddsNothing()
{
    CurveSet mesh = rectangleMesh(2, 2);
    // One point is right of the rectangle and the other above it. The counts below show that a
    // refused call leaves the mesh as it was.
    QCOMPARE(addMeshLine(mesh, {150, 20}, MeshRows), -1);
    QCOMPARE(addMeshLine(mesh, {50, -5}, MeshColumns), -1);
    QCOMPARE(mesh.rows.count, 3);
    QCOMPARE(mesh.columns.count, 3);
    CurveSet empty;
    QCOMPARE(addMeshLine(empty, {0, 0}, MeshRows), -1);
}

void TestMesh::removePoint_data()
{
    // The expected counts start from 3 x 3 cells, that is 4 rows, 4 columns and 4 nodes along the
    // top edge.
    QTest::addColumn<int>("where"); // 0 a corner, 1 a crossing of interior lines, 2 an edge node, 3 no node
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("topNodes");
    QTest::newRow("a corner stays") << 0 << 4 << 4 << 4;
    // The top edge keeps its 4 nodes although a column that ended there is gone: removing an
    // interior crossing does not touch the outline.
    QTest::newRow("an interior crossing takes both lines") << 1 << 3 << 3 << 4;
    QTest::newRow("an edge node merges the edge and drops its line") << 2 << 4 << 3 << 3;
    QTest::newRow("nothing there") << 3 << 4 << 4 << 4;
}

void TestMesh::removePoint()
{
    QFETCH(int, where);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, topNodes);
    CurveSet mesh = rectangleMesh(3, 3);
    // The positions are taken before the removal, while the line and node indices still hold. (7,
    // 7) lies inside the first cell, almost 10 units from its nearest node.
    const SPoint points[] = {
        {0, 0},
        position(contourNode(mesh.rows[1], crossingNode(mesh.rows[1], mesh.columns[1]))),
        position(contourNode(mesh.rows[0], 1)),
        {7, 7},
    };
    removeMeshPoint(mesh, points[where]);
    QCOMPARE(mesh.rows.count, rows);
    QCOMPARE(mesh.columns.count, columns);
    QCOMPARE(anchors(mesh.rows[0]).count, topNodes);
    QVERIFY(gridIsJoined(mesh));
    // Whatever was removed, opposite corners of the rectangle must stay in place.
    QVERIFY_NEAR(anchors(mesh.rows[0]).first(), (SPoint{0, 0}), 1e-3f);
    QVERIFY_NEAR(anchors(mesh.rows.last()).last(), (SPoint{100, 60}), 1e-3f);
}

void TestMesh::sharpAndSmooth()
{
    CurveSet mesh = rectangleMesh(2, 2);
    const SPoint centre{50, 30};
    smoothMeshAt(mesh, centre);
    // A reference into the mesh, not a copy, so the checks after sharpenMeshAt read the changed
    // handles through it.
    const SContour &row = mesh.rows[1];
    const int k = crossingNode(row, mesh.columns[1]);
    // Handles along the row, a third of each side's chord.
    QVERIFY_NEAR(position(row[k - 1].p[2]), (SPoint{50 - 50.0f / 3, 30}), 0.05f);
    QVERIFY_NEAR(position(row[k].p[1]), (SPoint{50 + 50.0f / 3, 30}), 0.05f);
    sharpenMeshAt(mesh, centre);
    // Sharpening pulls the handles on both sides of the node back onto the node itself.
    QVERIFY_NEAR(position(row[k - 1].p[2]), centre, 1e-3f);
    QVERIFY_NEAR(position(row[k].p[1]), centre, 1e-3f);
}

void TestMesh::moveTakesEveryCopyOfANode()
{
    CurveSet mesh = rectangleMesh(2, 2);
    SArray<SPoint> points;
    points.append({50, 30});
    moveMeshPoints(mesh, points, {5, -4}, true);
    // The row and the column each hold a copy of the centre node. If only one moved, the lines
    // would no longer meet, so both are looked up at (50 + 5, 30 - 4).
    QVERIFY(hasNodeAt(mesh.rows[1], {55, 26}));
    QVERIFY(hasNodeAt(mesh.columns[1], {55, 26}));
    QVERIFY(!hasNodeAt(mesh.rows[1], {50, 30}));
    QVERIFY(gridIsJoined(mesh));
}

void TestMesh::addPointSplitsTheNearestLine()
{
    CurveSet mesh = rectangleMesh(2, 2);
    const int before = mesh.rows[1].count;
    // The middle row, y = 30, is 1 unit away, while the nearest columns are 25 away. The row's
    // first segment is split at the closest point, (25, 30).
    addMeshPoint(mesh, {25, 31});
    QCOMPARE(mesh.rows[1].count, before + 1);
    QVERIFY(hasNodeAt(mesh.rows[1], {25, 30}, 0.05f));
    // The new node starts the row's second segment. No column passes through it, so it is a plain
    // line node and not a junction.
    QCOMPARE(kindAt(mesh.rows[1], position(mesh.rows[1][1].p[0])), int(NodeLine));
    QVERIFY(gridIsJoined(mesh));
}

void TestMesh::oneColourLooksLikeTheFlatFill()
{
    SDocument doc;
    // The fractional edges fall inside pixels, so both shapes have antialiased borders; the
    // comparison below leaves those out.
    const QRectF rect(20.5, 30.25, 130, 70);
    SShape *flat = doc.currentLayer->addRect(rect);
    flat->style.stroke.enabled = false;
    SShape *mesh = doc.currentLayer->addRect(rect);
    mesh->mesh = meshFromOutline(mesh->nodes, 3, 4, flat->style.fill.color()).patch;
    mesh->type = ShapeMesh;
    // The outline is asked for only after the patch has been stored, so the shape's nodes are
    // those of the mesh and no longer the plain rectangle's.
    mesh->nodes = mesh->meshOutline();
    mesh->recentre();

    // The painting has to come before the next two checks, which look at the image and scale the
    // mesh shape holds afterwards.
    const QImage expected = paintedShape(flat), actual = paintedShape(mesh);
    QVERIFY(!mesh->meshImage.isNull());
    QCOMPARE(mesh->meshScale, 2.0f);
    int inside = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            // Only the antialiased pixels along the outline may differ.
            if (!rect.adjusted(2, 2, -2, -2).contains(centre) && rect.adjusted(-2, -2, 2, 2).contains(centre))
                continue;
            inside += rect.contains(centre);
            QVERIFY2(channelDifference(expected.pixel(x, y), actual.pixel(x, y)) <= 2,
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
    }
    // Roughly 8300 pixels lie inside the rectangle once the border band is left out. This makes
    // sure that the loop did not compare background alone.
    QVERIFY(inside > 7000);
}

void TestMesh::cornerColoursBlendAcrossTheCell()
{
    CurveSet mesh = rectangleMesh(1, 1);
    colourMeshAt(mesh, {0, 0}, QColor(255, 0, 0));
    colourMeshAt(mesh, {100, 60}, QColor(0, 0, 255));
    colourMeshAt(mesh, {100, 0}, QColor(255, 0, 0));
    colourMeshAt(mesh, {0, 60}, QColor(0, 0, 255));
    const MeshRaster raster = renderMesh(mesh, SMatrix());
    // The 100 x 60 mesh is drawn at 2 pixels per unit with a margin of 5 units on each side: (100
    // + 10) * 2 = 220 and (60 + 10) * 2 = 140.
    QCOMPARE(raster.image.size(), QSize(220, 140));
    // Takes mesh coordinates to raster pixels: the centre (50, 30) becomes ((50 + 5) * 2, (30 + 5)
    // * 2) = (110, 70).
    auto at = [&](double x, double y) {
        return raster.image.pixelColor(int((x + raster.margin) * raster.scale), int((y + raster.margin) * raster.scale));
    };
    // Red along the top, blue along the bottom, an even mix half way down
    // (the ease keeps each end's colour flat near it).
    QVERIFY(at(50, 2).red() > 240 && at(50, 2).blue() < 15);
    QVERIFY(at(50, 58).blue() > 240 && at(50, 58).red() < 15);
    QVERIFY(std::abs(at(50, 30).red() - 128) < 12 && std::abs(at(50, 30).blue() - 128) < 12);
    QVERIFY(at(50, 15).red() > at(50, 30).red());
    // Four units left of the mesh is still inside the image, at pixel column 2, but in the margin,
    // which must stay transparent.
    QCOMPARE(at(-4, 30).alpha(), 0);
}

void TestMesh::hostileGridsPaintWithinBounds_data()
{
    // A grid as a file may bring it: rows and columns as straight lines
    // from (x0, y0) to (x1, y1), each list a row or column.
    QTest::addColumn<QList<QRectF>>("rows");
    // QRectF takes a width and a height, not a second point, so QRectF(900, 0, 5, 5) stands for
    // the line from (900, 0) to (905, 5).
    QTest::addColumn<QList<QRectF>>("columns");
    QTest::addColumn<int>("painted"); // 1 yes, 0 no, -1 either (Qt drops invalid points)
    const QList<QRectF> square{QRectF(0, 0, 100, 0), QRectF(0, 100, 100, 0)};
    const QList<QRectF> sides{QRectF(0, 0, 0, 100), QRectF(100, 0, 0, 100)};
    QTest::newRow("no columns") << square << QList<QRectF>() << 0;
    QTest::newRow("lines that never meet") << square << QList<QRectF>{QRectF(500, 500, 0, 10), QRectF(900, 0, 5, 5)}
                                           << 1;
    // 1e25 fits a float but its square does not, so a squared length or an area computed in float
    // becomes infinite.
    QTest::newRow("huge coordinates") << QList<QRectF>{QRectF(-1e25, -1e25, 2e25, 0), QRectF(-1e25, 1e25, 2e25, 0)}
                                      << QList<QRectF>{QRectF(-1e25, -1e25, 0, 2e25), QRectF(1e25, -1e25, 0, 2e25)}
                                      << 1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("not a number") << QList<QRectF>{QRectF(0, 0, nan, 0), square[1]} << sides << -1;
}

void TestMesh::hostileGridsPaintWithinBounds()
{
    QFETCH(QList<QRectF>, rows);
    QFETCH(QList<QRectF>, columns);
    QFETCH(int, painted);
    // The mesh is put together by hand, bypassing meshFromOutline, so its lines are single
    // segments without nodes where they cross.
    CurveSet mesh;
    mesh.mesh = 1;
    // Each pair joins a source list to the array it fills, so one loop body serves both rows and
    // columns.
    for (const auto &[from, to] : {std::pair{&rows, &mesh.rows}, std::pair{&columns, &mesh.columns}}) {
        for (const QRectF &r : *from) {
            SContour c;
            c.append(straightSegment(nodeAt(toPoint(r.topLeft())), nodeAt(toPoint(r.bottomRight()))));
            to->append(c);
        }
    }
    const MeshRaster raster = renderMesh(mesh, SMatrix());
    if (painted >= 0)
        QCOMPARE(!raster.image.isNull(), painted == 1);
    // The limit equals a 4096 x 4096 image. The product is taken in double, since two large int
    // sides could overflow, and a null image gives 0 and passes.
    QVERIFY(double(raster.image.width()) * raster.image.height() <= 16.0 * 1024 * 1024);
}

// Painting into a QImage needs no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestMesh)
#include "tst_mesh.moc"

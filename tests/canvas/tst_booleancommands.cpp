// Union, Subtract, Intersect and Divide on the selection: the shapes they
// leave, their styles and places, and the one undo step each records.
#include "geometry/pathdata.h"
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"

#include <QtTest>

#include <algorithm>

#include <cmath>

namespace {

// A: square (100, 100)-(200, 200); B: square (150, 150)-(250, 250) with a
// style of its own; F: square (400, 100)-(450, 150), apart from both; E:
// square (200, 300)-(300, 400) sharing an edge with G, (300, 300)-(400, 400).
struct Squares : EditingFixture {
    // The five squares are added in this order, so they start at indices 0 to 4. The tests count
    // on that: a command that replaces two of them leaves the other three at 0 to 2.
    SShape *a = layer()->addRect(QRectF(100, 100, 100, 100));
    SShape *b = layer()->addRect(QRectF(150, 150, 100, 100));
    SShape *f = layer()->addRect(QRectF(400, 100, 50, 50));
    SShape *e = layer()->addRect(QRectF(200, 300, 100, 100));
    SShape *g = layer()->addRect(QRectF(300, 300, 100, 100));

    Squares()
    {
        // B differs from the rest in fill and stroke width, so a test can tell a style that was
        // kept (3) from the current style given to a new shape (7).
        b->style.fill.setColor(QColor(0, 120, 255));
        b->style.strokeWidth = 3;
    }

    // Clicks, with Shift, at points that only the wanted shapes cover.
    void select(const QString &letters)
    {
        // The clicks go to the current tool, so the select tool comes first. The old selection is
        // cleared because each Shift click adds to it. The letters are clicked from left to right,
        // and this order matters to Subtract: "AB" cuts B out of A, "BA" cuts A out of B.
        c.setTool(ToolSelect);
        c.execute(CmdSelectNone);
        for (QChar letter : letters) {
            switch (letter.toLatin1()) {
            // A and B overlap from 150 to 200, so A is clicked at 110, before B begins, and B at
            // 240, after A has ended.
            case 'A': click({110, 110}, Qt::ShiftModifier); break;
            case 'B': click({240, 240}, Qt::ShiftModifier); break;
            case 'F': click({425, 125}, Qt::ShiftModifier); break;
            case 'E': click({250, 350}, Qt::ShiftModifier); break;
            case 'G': click({350, 350}, Qt::ShiftModifier); break;
            }
        }
        // Catches a click that missed. On failure QCOMPARE returns from select() only, and the
        // calling test goes on with its failure recorded.
        QCOMPARE(c.selection().count, letters.size());
        // New shapes take the current style, which the selection set.
        c.currentStyle.strokeWidth = 7;
    }
};

// The area a shape encloses, from its outline.
float area(const SShape *shape)
{
    // The signed areas are added before the sign is dropped, so a hole that runs against its outer
    // contour is taken off: 400 and -100 give 300. The shape's matrix is not applied, so the
    // result is the area on the page only while the matrix does not scale.
    float sum = 0;
    for (const SContour &contour : toCurveSet(shape->nodes).contours)
        sum += signedArea(contour);
    return std::fabs(sum);
}

// The area Qt's own path clipper finds, from its fill polygons.
float qtArea(const QPainterPath &path)
{
    double sum = 0;
    for (const QPolygonF &polygon : path.toFillPolygons()) {
        // The shoelace sum, which gives twice the area. The index wraps with % so that the last
        // point joins the first. A square of side 100 gives 20000 here and adds 10000 to sum.
        double twice = 0;
        for (int i = 0; i < polygon.size(); ++i)
            twice += polygon[i].x() * polygon[(i + 1) % polygon.size()].y()
                - polygon[(i + 1) % polygon.size()].x() * polygon[i].y();
        // The sign depends on which way round the polygon runs, so it is dropped for each polygon
        // before adding; otherwise two polygons running opposite ways would cancel out.
        sum += std::fabs(twice) / 2;
    }
    return float(sum);
}

} // namespace

// Every test builds a fixture of its own, so no drawing or undo history passes from one test, or
// one data row, to the next.
class TestBooleanCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneUndoStepEach_data();
    void oneUndoStepEach();
    void fewerThanTwoShapesDoNothing();
    void unionAndSubtractMakeOneShapeOnTop_data();
    void unionAndSubtractMakeOneShapeOnTop();
    void subtractingACoveringShapeLeavesAnEmptyShape();
    void intersectChangesTheSecondShapeOnly();
    void intersectOnThreeShapesChangesEachLaterShape();
    void divideMakesThreeShapes_data();
    void divideMakesThreeShapes();
    void divideAndIntersectCutCurvesAtPageCoordinates();
};

void TestBooleanCommands::oneUndoStepEach_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<int>("selectedAfter"); // the results stay selected
    QTest::newRow("union") << "AB" << int(CmdUnion) << true << 1;
    // F touches neither A nor B, yet the union is still one selected shape, with a separate
    // contour for F.
    QTest::newRow("union of three") << "ABF" << int(CmdUnion) << true << 1;
    QTest::newRow("subtract") << "AB" << int(CmdSubtract) << true << 1;
    QTest::newRow("intersect") << "AB" << int(CmdIntersect) << true << 2;
    // Shapes that do not overlap are left as they were. Intersect then keeps both selected, while
    // Divide, in the last row, leaves nothing selected.
    QTest::newRow("intersect apart") << "AF" << int(CmdIntersect) << false << 2;
    QTest::newRow("divide") << "BA" << int(CmdDivide) << true << 3;
    QTest::newRow("divide apart") << "AF" << int(CmdDivide) << false << 0;
}

void TestBooleanCommands::oneUndoStepEach()
{
    QFETCH(QString, selection);
    QFETCH(int, command);
    QFETCH(bool, changes);
    QFETCH(int, selectedAfter);
    Squares d;
    d.select(selection);
    // The command runs inside the lambda so that the helper can look at the drawing before and
    // after it. A check that fails in the lambda leaves only the lambda.
    verifyOneUndoStep(d, [&] {
        d.c.execute(command);
        QCOMPARE(d.c.selection().count, selectedAfter);
        // The selected pointers are looked up in the layer by address. A shape that the command
        // had taken off the layer but left in the selection would be found out here without being
        // read.
        const SArray<SShape *> &onLayer = d.layer()->shapes;
        for (const SShape *shape : d.c.selection())
            QVERIFY(std::find(onLayer.begin(), onLayer.end(), shape) != onLayer.end());
    }, changes);
}

void TestBooleanCommands::fewerThanTwoShapesDoNothing()
{
    Squares d;
    d.select(QStringLiteral("A"));
    const QString start = d.text();
    for (int id : {CmdUnion, CmdSubtract, CmdIntersect, CmdDivide})
        d.c.execute(id);
    QCOMPARE(d.text(), start);
    // The text alone would miss a step that changes nothing. This also shows that selecting by
    // clicks records no step.
    QVERIFY(!d.doc->undoStack->canUndo());
}

void TestBooleanCommands::unionAndSubtractMakeOneShapeOnTop_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("command");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<float>("area");
    QTest::addColumn<int>("contours");
    // A and B have 10000 each and share a 50 by 50 corner, so the union is 20000 - 2500 = 17500.
    QTest::newRow("union") << "AB" << int(CmdUnion) << QRectF(100, 100, 150, 150) << 17500.0f << 1;
    // F adds its 2500 to A's 10000. The shapes stay two contours of one shape, whose box runs from
    // x 100 to 450.
    QTest::newRow("union apart") << "AF" << int(CmdUnion) << QRectF(100, 100, 350, 100) << 12500.0f << 2;
    // The common edge at x = 300 has to vanish: two contours here would mean the squares were only
    // put side by side.
    QTest::newRow("union sharing an edge") << "EG" << int(CmdUnion) << QRectF(200, 300, 200, 100) << 20000.0f << 1;
    // 10000 less the shared 2500 leaves 7500. The box is still that of the whole square, since
    // losing one corner does not move any of its four sides.
    QTest::newRow("subtract") << "AB" << int(CmdSubtract) << QRectF(100, 100, 100, 100) << 7500.0f << 1;
    QTest::newRow("subtract the other way") << "BA" << int(CmdSubtract) << QRectF(150, 150, 100, 100) << 7500.0f
                                             << 1;
    // Touching along an edge shares no area, so E comes out whole.
    QTest::newRow("subtract sharing an edge") << "EG" << int(CmdSubtract) << QRectF(200, 300, 100, 100) << 10000.0f
                                               << 1;
}

void TestBooleanCommands::unionAndSubtractMakeOneShapeOnTop()
{
    QFETCH(QString, selection);
    QFETCH(int, command);
    QFETCH(QRectF, box);
    QFETCH(float, area);
    QFETCH(int, contours);
    Squares d;
    d.select(selection);
    d.c.execute(command);
    // The selected shapes give way to one result: with two selected, 5 - 2 + 1 = 4.
    QCOMPARE(d.layer()->shapes.count, 5 - selection.size() + 1);
    const SShape *result = d.layer()->shapes.last();
    QVERIFY2(near(documentBox(result), box), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                            .arg(documentBox(result).x())
                                                            .arg(documentBox(result).y())
                                                            .arg(documentBox(result).width())
                                                            .arg(documentBox(result).height())));
    // The fetched variable area hides the function of that name, so the function needs the :: in
    // front.
    QCOMPARE(::area(result), area);
    QCOMPARE(toCurveSet(result->nodes).contours.count, contours);
    // 7 is the current stroke width set by select(). B's own 3 must not carry over.
    QCOMPARE(result->style.strokeWidth, 7.0f);
    // The squares have straight sides only, so a control node would mean that an edge had been
    // turned into a curve.
    for (const SPathNode &node : result->nodes)
        QVERIFY(node.kind != NodeControl);
}

void TestBooleanCommands::subtractingACoveringShapeLeavesAnEmptyShape()
{
    EditingFixture d;
    d.layer()->addRect(QRectF(50, 50, 300, 300));
    d.layer()->addRect(QRectF(100, 100, 50, 50));
    d.c.setTool(ToolSelect);
    // Both rectangles cover this point and the small one, added later, lies on top, so it is
    // picked first. The second point is inside the large one only. The large rectangle is
    // therefore taken from the small one, and nothing is left.
    d.click({125, 125});
    d.click({60, 60}, Qt::ShiftModifier);
    d.c.execute(CmdSubtract);
    QCOMPARE(d.layer()->shapes.count, 1);
    // The result stays on the layer as a shape without nodes, so code that walks the shapes has to
    // cope with an empty outline.
    QVERIFY(d.layer()->shapes.first()->nodes.isEmpty());
}

void TestBooleanCommands::intersectChangesTheSecondShapeOnly()
{
    Squares d;
    d.select(QStringLiteral("AB"));
    // The matrix is applied before writing, so the comparison notices a change in either the nodes
    // or the matrix.
    const QString aBefore = writePathData(transformNodes(d.a->matrix, d.a->nodes));
    d.c.execute(CmdIntersect);
    QCOMPARE(d.layer()->shapes.count, 5);
    QCOMPARE(writePathData(transformNodes(d.a->matrix, d.a->nodes)), aBefore);
    // B is altered in place: it is still the same object at its old index, which is why d.b can be
    // read after the command.
    QCOMPARE(d.b->indexInLayer, 1);
    QVERIFY(near(documentBox(d.b), QRectF(150, 150, 50, 50)));
    QCOMPARE(area(d.b), 2500.0f);
    // Unlike the results of Union, Subtract and Divide, B keeps its own style and does not take
    // the current width of 7.
    QCOMPARE(d.b->style.strokeWidth, 3.0f);
    QCOMPARE(d.b->style.fill.color(), QColor(0, 120, 255));
    // The matrix is a plain move to the centre of the overlap.
    QCOMPARE(d.b->matrix.m[0][0], 1.0f);
    QCOMPARE(d.b->matrix.m[1][1], 1.0f);
    // The overlap runs from 150 to 200 both ways, so its centre is 175. Row 3 of the matrix holds
    // the move, and the nodes lie around that centre.
    QCOMPARE(d.b->matrix.m[3][0], 175.0f);
    QCOMPARE(d.b->matrix.m[3][1], 175.0f);
}

void TestBooleanCommands::intersectOnThreeShapesChangesEachLaterShape()
{
    // C overlaps A and B; A and B overlap each other.
    EditingFixture d;
    SShape *a = d.layer()->addRect(QRectF(100, 100, 100, 100));
    SShape *b = d.layer()->addRect(QRectF(150, 150, 100, 100));
    // C is 20 wide and reaches from y 180 to 280, below both squares, so (190, 270) picks it
    // alone.
    SShape *c = d.layer()->addRect(QRectF(180, 180, 20, 100));
    d.c.setTool(ToolSelect);
    d.click({110, 110});
    d.click({240, 240}, Qt::ShiftModifier);
    d.click({190, 270}, Qt::ShiftModifier);
    d.c.execute(CmdIntersect);
    QCOMPARE(d.layer()->shapes.count, 3);
    QVERIFY(near(documentBox(a), QRectF(100, 100, 100, 100)));
    QVERIFY(near(documentBox(b), QRectF(150, 150, 50, 50)));
    // A ends at y 200, which leaves C a height of 20. Cut by B alone, C would reach down to 250
    // and be 70 high.
    QVERIFY(near(documentBox(c), QRectF(180, 180, 20, 20)));
}

void TestBooleanCommands::divideMakesThreeShapes_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<QRectF>>("boxes");
    QTest::addColumn<QList<float>>("areas");
    // The pieces come as first without second, second without first, then the overlap. The first
    // two lose one corner each and so keep their full boxes. The areas add up to 17500, the same
    // as the union of A and B.
    QTest::newRow("overlapping") << "AB"
                                 << QList<QRectF>{{100, 100, 100, 100}, {150, 150, 100, 100}, {150, 150, 50, 50}}
                                 << QList<float>{7500, 7500, 2500};
    // A third shape is made even when there is no overlap: it has an empty box and no area, so the
    // shape count is the same for both rows.
    QTest::newRow("sharing an edge") << "EG"
                                     << QList<QRectF>{{200, 300, 100, 100}, {300, 300, 100, 100}, QRectF()}
                                     << QList<float>{10000, 10000, 0};
}

void TestBooleanCommands::divideMakesThreeShapes()
{
    QFETCH(QString, selection);
    QFETCH(QList<QRectF>, boxes);
    QFETCH(QList<float>, areas);
    Squares d;
    d.select(selection);
    d.c.execute(CmdDivide);
    // Two squares go and three pieces come: 5 - 2 + 3 = 6. The untouched squares hold indices 0 to
    // 2, so the pieces start at 3.
    QCOMPARE(d.layer()->shapes.count, 6);
    for (int i = 0; i < 3; ++i) {
        const SShape *piece = d.layer()->shapes[3 + i];
        QVERIFY(near(documentBox(piece), boxes[i]));
        QCOMPARE(area(piece), areas[i]);
        QCOMPARE(piece->style.strokeWidth, 7.0f);
    }
}

void TestBooleanCommands::divideAndIntersectCutCurvesAtPageCoordinates()
{
    // A circle about (400, 400) of radius 250 and the rectangle (450, 250)-
    // (900, 700), which cuts it in two places.
    auto setUp = [](EditingFixture &d) {
        SShape *circle = d.layer()->addEllipse(QRectF(150, 150, 500, 500));
        SShape *box = d.layer()->addRect(QRectF(450, 250, 450, 450));
        d.c.setTool(ToolSelect);
        // This point is left of the rectangle, which begins at x 450. The next one is inside the
        // rectangle but well over 250 from the circle's centre, so each click picks one shape.
        d.click({300, 400});
        d.click({850, 650}, Qt::ShiftModifier);
        // The pair holds copies of the outlines from before the command, so the expected areas
        // come from the uncut shapes even after the originals are changed or replaced.
        return std::pair(circle->outline(), box->outline());
    };
    auto verifyArea = [](const SShape *shape, const QPainterPath &expected) {
        const float wanted = qtArea(expected);
        // Qt's figure comes from curves flattened into polygons, so the two areas cannot agree
        // exactly. Half a percent is allowed: for a wanted area of 100000, a difference of up to
        // 500.
        QVERIFY2(std::fabs(area(shape) - wanted) <= 0.005f * wanted,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(area(shape)).arg(wanted)));
    };

    EditingFixture divided;
    const auto [circle, box] = setUp(divided);
    QCOMPARE(divided.c.selection().count, 2);
    divided.c.execute(CmdDivide);
    QCOMPARE(divided.layer()->shapes.count, 3);
    verifyArea(divided.layer()->shapes[0], circle.subtracted(box));
    verifyArea(divided.layer()->shapes[1], box.subtracted(circle));
    verifyArea(divided.layer()->shapes[2], circle.intersected(box));

    EditingFixture intersected;
    // The returned outlines are not needed, as this drawing has the same geometry as the first one
    // and circle and box still describe it.
    setUp(intersected);
    QCOMPARE(intersected.c.selection().count, 2);
    intersected.c.execute(CmdIntersect);
    QCOMPARE(intersected.layer()->shapes.count, 2);
    // The circle was selected first and stays as it is. The rectangle, at index 1, is the one that
    // is cut.
    verifyArea(intersected.layer()->shapes[1], circle.intersected(box));
}

QTEST_MAIN(TestBooleanCommands)
#include "tst_booleancommands.moc"

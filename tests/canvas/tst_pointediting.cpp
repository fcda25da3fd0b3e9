// The pen tool and the direct-select tool: paths built click by click,
// points picked, dragged, nudged and edited by the point commands.
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"

#include <QtTest>

namespace {

QPointF at(const SPathNode &n) { return {n.x, n.y}; }

// The shape's nodes on the canvas.
NodeList canvasNodes(const SShape *shape)
{
    return transformNodes(shape->matrix, shape->nodes);
}

// The node of the shape nearest to a canvas point.
QPointF nodeNear(const SShape *shape, const QPointF &p)
{
    QPointF best;
    double bestDistance = 1e30;
    for (const SPathNode &n : canvasNodes(shape)) {
        if (QLineF(at(n), p).length() < bestDistance) {
            bestDistance = QLineF(at(n), p).length();
            best = at(n);
        }
    }
    return best;
}

// Two curves meeting at a smooth anchor (200, 100) whose handles point
// straight left and right, 50 units long.
SShape *smoothPath(SLayer *layer)
{
    QPainterPath path(QPointF(100, 200));
    path.cubicTo(100, 150, 150, 100, 200, 100);
    path.cubicTo(250, 100, 300, 150, 300, 200);
    return layer->addPath(path);
}

// Selects the shape with the direct-select tool.
void pick(EditingFixture &f, const QPointF &inside)
{
    f.c.setTool(ToolDirectSelect);
    f.click(inside);
}

} // namespace

class TestPointEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void penClicksThenDone();
    void penClosesNearTheFirstPoint();
    void penDragMirrorsTheHandles();
    void penCloseSmoothlyAndCancel();
    void penEndingsKeepThePath_data();
    void penEndingsKeepThePath();
    void draggingAnAnchorCarriesItsHandles();
    void draggingAHandleTurnsTheOther_data();
    void draggingAHandleTurnsTheOther();
    void nudgeMovesOneScreenPixel();
    void gridSnapPlacesTheGrabbedPoint();
    void marqueeSelectsPointsOfSelectedShapes();
    void pointCommands_data();
    void pointCommands();
    void pointsAlign();
    void lineGivenAThirdPointIsAPath();
    void lockedShapesKeepTheirPoints();
};

void TestPointEditing::penClicksThenDone()
{
    EditingFixture f;
    f.c.setTool(ToolPen);
    f.click(QPointF(100, 100));
    f.click(QPointF(200, 100));
    f.click(QPointF(200, 200));
    QCOMPARE(f.c.penPath().count, 10); // move, two segments and the rubber segment
    f.c.execute(CmdPenDone);
    QCOMPARE(f.layer()->shapes.count, 1);
    const SShape *path = f.layer()->shapes.first();
    QCOMPARE(path->nodes.count, 7);
    QVERIFY(!isClosed(path->nodes));
    QVERIFY(f.c.penPath().isEmpty());
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
    // Clicks land on pixel centres.
    QVERIFY(near(at(canvasNodes(path).last()), QPointF(200.5, 200.5)));
}

void TestPointEditing::penClosesNearTheFirstPoint()
{
    EditingFixture f;
    f.c.setTool(ToolPen);
    f.click(QPointF(100, 100));
    f.click(QPointF(200, 100));
    f.click(QPointF(200, 200));
    f.click(QPointF(103, 104)); // 5 units from the first point
    QCOMPARE(f.layer()->shapes.count, 1);
    QVERIFY(isClosed(f.layer()->shapes.first()->nodes));
    QVERIFY(f.c.penPath().isEmpty());
}

void TestPointEditing::penDragMirrorsTheHandles()
{
    EditingFixture f;
    f.c.setTool(ToolPen);
    f.press(QPointF(100, 100));
    f.moveTo(QPointF(130, 100)); // drags out the first anchor's handle
    f.release(QPointF(130, 100));
    f.press(QPointF(200, 100));
    f.moveTo(QPointF(220, 110));
    f.release(QPointF(220, 110));
    f.moveTo(QPointF(300, 300)); // no button: the rubber segment follows
    f.c.execute(CmdPenDone);
    const NodeList nodes = canvasNodes(f.layer()->shapes.first());
    QCOMPARE(nodes.count, 4);
    QVERIFY(near(at(nodes[1]), QPointF(130.5, 100.5)));
    // The handle behind the second anchor mirrors the one dragged out.
    QVERIFY(near(at(nodes[2]), QPointF(180.5, 90.5)));
    QVERIFY(near(at(nodes[3]), QPointF(200.5, 100.5)));
}

void TestPointEditing::penCloseSmoothlyAndCancel()
{
    EditingFixture f;
    f.c.setTool(ToolPen);
    f.press(QPointF(100, 100));
    f.moveTo(QPointF(100, 70));
    f.release(QPointF(100, 70));
    f.click(QPointF(200, 100));
    f.click(QPointF(150, 200));
    f.c.execute(CmdPenCloseSmoothly);
    const NodeList nodes = canvasNodes(f.layer()->shapes.first());
    QVERIFY(isClosed(nodes));
    // The closing handle mirrors the first one through the first point.
    QVERIFY(near(at(nodes[nodes.count - 2]), QPointF(100.5, 130.5)));

    f.click(QPointF(300, 300));
    f.click(QPointF(400, 300));
    f.c.execute(CmdPenCancel);
    QVERIFY(f.c.penPath().isEmpty());
    f.click(QPointF(300, 300));
    f.c.setTool(ToolSelect); // a single anchor makes no path, even when the tool changes
    QVERIFY(f.c.penPath().isEmpty());
    QCOMPARE(f.layer()->shapes.count, 1);
    // Done with a single click creates nothing.
    f.c.setTool(ToolPen);
    f.click(QPointF(300, 300));
    f.c.execute(CmdPenDone);
    QCOMPARE(f.layer()->shapes.count, 1);
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
}

void TestPointEditing::penEndingsKeepThePath_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("double click") << 0;
    QTest::newRow("tool change") << 1;
}

void TestPointEditing::penEndingsKeepThePath()
{
    QFETCH(int, ending);
    EditingFixture f;
    f.c.setTool(ToolPen);
    f.click(QPointF(100, 100));
    f.click(QPointF(200, 100));
    if (ending == 0) {
        // A double click as the mouse gives it: press, release, press, double click, release.
        f.click(QPointF(200, 200));
        f.press(QPointF(200, 200));
        f.c.leftDoubleClick(f.widget(200, 200));
        f.release(QPointF(200, 200));
    } else {
        f.click(QPointF(200, 200));
        f.c.setTool(ToolRect);
    }
    QCOMPARE(f.layer()->shapes.count, 1);
    const NodeList nodes = canvasNodes(f.layer()->shapes.first());
    QCOMPARE(nodes.count, 7); // two segments, none of them of no length
    QVERIFY(near(at(nodes.last()), QPointF(200.5, 200.5)));
    QVERIFY(f.c.penPath().isEmpty());
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
}

void TestPointEditing::draggingAnAnchorCarriesItsHandles()
{
    EditingFixture f;
    SShape *path = smoothPath(f.layer());
    pick(f, QPointF(200, 130));
    QCOMPARE(f.c.selection().count, 1);
    f.drag(QPointF(200, 100), QPointF(210, 120));
    QVERIFY(near(nodeNear(path, QPointF(210, 120)), QPointF(210, 120)));
    QVERIFY(near(nodeNear(path, QPointF(160, 120)), QPointF(160, 120)));
    QVERIFY(near(nodeNear(path, QPointF(260, 120)), QPointF(260, 120)));
    // The selection follows the point.
    QCOMPARE(f.c.selectedPoints().size(), size_t(1));
    QVERIFY(near(QPointF(f.c.selectedPoints().begin()->first.first, f.c.selectedPoints().begin()->first.second),
                 QPointF(210, 120)));
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
}

void TestPointEditing::draggingAHandleTurnsTheOther_data()
{
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QPointF>("other");
    const double d = 50 / std::sqrt(2.0);
    QTest::newRow("coupled") << false << QPointF(200 - d, 100 - d);
    QTest::newRow("Alt: uncoupled") << true << QPointF(150, 100);
}

void TestPointEditing::draggingAHandleTurnsTheOther()
{
    QFETCH(bool, alt);
    QFETCH(QPointF, other);
    EditingFixture f;
    f.c.setSmartGuides(false);
    SShape *path = smoothPath(f.layer());
    pick(f, QPointF(200, 130));
    f.drag(QPointF(250, 100), QPointF(250, 150), alt ? Qt::AltModifier : Qt::NoModifier);
    QVERIFY(near(nodeNear(path, QPointF(250, 150)), QPointF(250, 150)));
    QVERIFY(near(nodeNear(path, other), other));
    QVERIFY(near(nodeNear(path, QPointF(200, 100)), QPointF(200, 100))); // the anchor stays
}

void TestPointEditing::nudgeMovesOneScreenPixel()
{
    EditingFixture f;
    SShape *path = smoothPath(f.layer());
    pick(f, QPointF(200, 130));
    f.doc->zoom = 4;
    f.click(QPointF(200, 100));
    QCOMPARE(f.c.selectedPoints().size(), size_t(1));
    f.c.execute(CmdNudgeRight);
    f.c.execute(CmdNudgeDown);
    QVERIFY(near(nodeNear(path, QPointF(200.25, 100.25)), QPointF(200.25, 100.25), 0.001));
    QVERIFY(near(nodeNear(path, QPointF(150.25, 100.25)), QPointF(150.25, 100.25), 0.001));

    // With the select tool a nudge moves the whole shape.
    f.c.setTool(ToolSelect);
    f.click(QPointF(200.25, 130));
    const QRectF before = documentBox(path);
    f.c.execute(CmdNudgeLeft);
    QCOMPARE(documentBox(path).x(), before.x() - 0.25);
    QCOMPARE(f.doc->undoStack->undoCount(), 3);
}

void TestPointEditing::gridSnapPlacesTheGrabbedPoint()
{
    EditingFixture f;
    SShape *path = smoothPath(f.layer());
    pick(f, QPointF(200, 130));
    f.click(QPointF(200, 100));
    f.click(QPointF(300, 200), Qt::ShiftModifier);
    QCOMPARE(f.c.selectedPoints().size(), size_t(2));
    f.c.execute(CmdSnapOn);
    f.drag(QPointF(200, 100), QPointF(233, 128));
    // The grabbed point lands on a grid point, the other moves alike.
    QVERIFY(near(nodeNear(path, QPointF(240.5, 120.5)), QPointF(240.5, 120.5)));
    QVERIFY(near(nodeNear(path, QPointF(340.5, 220.5)), QPointF(340.5, 220.5)));
}

void TestPointEditing::marqueeSelectsPointsOfSelectedShapes()
{
    EditingFixture f;
    smoothPath(f.layer());
    SShape *other = f.layer()->addRect(QRectF(400, 300, 50, 50));
    pick(f, QPointF(200, 130));
    f.drag(QPointF(140, 90), QPointF(260, 110));
    // The anchor and both its handles; the other shape was not selected.
    QCOMPARE(f.c.selectedPoints().size(), size_t(3));
    f.click(QPointF(500, 450)); // on nothing: the points go first
    QVERIFY(f.c.selectedPoints().empty());
    QCOMPARE(f.c.selection().count, 1);
    f.click(QPointF(500, 450)); // then the shapes
    QVERIFY(f.c.selection().isEmpty());
    f.drag(QPointF(390, 290), QPointF(460, 360)); // nothing selected: the marquee takes shapes
    QCOMPARE(f.c.selection().count, 1);
    QCOMPARE(f.c.selection().first(), other);
    f.c.execute(CmdSelectAll); // in this tool: every point of the selection
    QCOMPARE(f.c.selectedPoints().size(), size_t(4));
}

void TestPointEditing::pointCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QPointF>("point"); // the selected point, or the menu point
    QTest::addColumn<int>("nodes");
    QTest::addColumn<bool>("closed");

    // A 100 x 100 square from (100, 100): five nodes, closed.
    QTest::newRow("add point") << int(CmdAddPoint) << QPointF(150, 100) << 6 << true;
    // Removing a corner fits one curve through both its sides.
    QTest::newRow("remove point") << int(CmdRemovePoint) << QPointF(200, 100) << 6 << true;
    QTest::newRow("open path") << int(CmdOpenPath) << QPointF(150, 100) << 4 << false;
    // Smooth gives the corner handles: its sides become curves.
    QTest::newRow("smooth") << int(CmdSmooth) << QPointF(200, 100) << 9 << true;
    QTest::newRow("sharp") << int(CmdSharp) << QPointF(200, 100) << 5 << true;
    QTest::newRow("delete key") << int(CmdDelete) << QPointF(200, 100) << 6 << true;
}

void TestPointEditing::pointCommands()
{
    QFETCH(int, command);
    QFETCH(QPointF, point);
    QFETCH(int, nodes);
    QFETCH(bool, closed);
    EditingFixture f;
    SShape *square = f.layer()->addRect(QRectF(100, 100, 100, 100));
    pick(f, QPointF(150, 150));
    const QString before = f.text();
    if (command == CmdAddPoint || command == CmdOpenPath) {
        f.c.rightPress(f.widget(point));
        f.c.rightRelease(f.widget(point));
    } else {
        f.click(point);
    }
    f.c.execute(command);
    QCOMPARE(square->nodes.count, nodes);
    QCOMPARE(isClosed(square->nodes), closed);
    QCOMPARE(square->basicType, int(BasicNone)); // no longer a plain rectangle
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
    f.c.execute(CmdUndo);
    QCOMPARE(f.text(), before);
}

void TestPointEditing::pointsAlign()
{
    EditingFixture f;
    QPainterPath zigzag(QPointF(100, 100));
    zigzag.lineTo(200, 140);
    zigzag.lineTo(300, 120);
    SShape *path = f.layer()->addPath(zigzag);
    pick(f, QPointF(200, 139));
    f.click(QPointF(100, 100));
    f.click(QPointF(200, 140), Qt::ShiftModifier);
    QVERIFY(f.c.enabledIds().contains(CmdAlignMiddle));
    f.c.execute(CmdPointsAlignHorizontal);
    QVERIFY(near(nodeNear(path, QPointF(100, 120)), QPointF(100, 120)));
    QVERIFY(near(nodeNear(path, QPointF(200, 120)), QPointF(200, 120)));
    f.c.execute(CmdAlignCenter); // in this tool: the points' x
    QVERIFY(near(nodeNear(path, QPointF(150, 120)), QPointF(150, 120)));
    QCOMPARE(f.doc->undoStack->undoCount(), 2);
}

void TestPointEditing::lineGivenAThirdPointIsAPath()
{
    EditingFixture f;
    SShape *line = f.layer()->addLine({100, 100, 0, 0}, {300, 100, 0, 0});
    line->setShadowEnabled(true);
    pick(f, QPointF(200, 105));
    const QString before = f.text();
    f.c.rightPress(f.widget(200, 100));
    f.c.rightRelease(f.widget(200, 100));
    f.c.execute(CmdAddPoint);
    QCOMPARE(line->type, int(ShapePath));
    QCOMPARE(line->nodes.count, 3);
    QVERIFY(line->shadowImage.isNull()); // the old shadow is dropped with the old outline
    f.c.execute(CmdUndo);
    QCOMPARE(f.text(), before);
    QCOMPARE(line->type, int(ShapeLine));
}

void TestPointEditing::lockedShapesKeepTheirPoints()
{
    EditingFixture f;
    SShape *path = smoothPath(f.layer());
    pick(f, QPointF(200, 130));
    f.click(QPointF(200, 100));
    path->locked = true;
    const QString before = f.text();
    f.drag(QPointF(200, 100), QPointF(230, 130));
    f.c.execute(CmdNudgeLeft);
    QCOMPARE(f.text(), before);
}

QTEST_MAIN(TestPointEditing)
#include "tst_pointediting.moc"

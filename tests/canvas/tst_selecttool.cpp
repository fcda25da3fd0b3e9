// The select tool and the drawing tools, driven by pointer events in
// widget coordinates as the canvas sends them.
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"

#include <QtTest>

#include <cmath>

namespace {

// Gives the angle, in degrees from -180 to 180, to which the shape's matrix turns the x axis. The
// canvas y axis points down, so a positive result is a clockwise turn on the screen.
float axisDegrees(const SShape *shape)
{
    // Only the direction of the matrix's first row counts: an even scale multiplies both arguments
    // alike and cancels out, and a move does not enter at all.
    return std::atan2(shape->matrix.m[0][1], shape->matrix.m[0][0]) * 180 / 3.14159265f;
}

} // namespace

// Qt Test runs each private slot as a test, but a slot whose name ends in _data only fills the
// table for its namesake, which then runs once per row. The two names must therefore change
// together. Each test builds its own EditingFixture, so shapes, selection and undo count start
// afresh.
class TestSelectTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawingToolsCreateShapes_data();
    void drawingToolsCreateShapes();
    void starInnerRadiusFollowsTheScreen_data();
    void starInnerRadiusFollowsTheScreen();
    void pencilClosesNearItsStart_data();
    void pencilClosesNearItsStart();
    void newShapesTakeTheCurrentStyle();
    void textToolHandsOverToTheSelectTool();
    void clickAndMarqueeSelection();
    void groupsActAsOne();
    void frameDrags_data();
    void frameDrags();
    void rotationSnapsToFiveDegreesOnTheGrid();
    void gridSnapMovesTheFrameCorner();
    void smartGuides_data();
    void smartGuides();
    void releaseWithoutMovementRecordsNothing();
    void lineFramesCanBeGrabbed();
    void cursorFollowsTheHitPart();
    void doubleClickSwitchesTools();
    void panelsFollowTheSelection();
};

void TestSelectTool::drawingToolsCreateShapes_data()
{
    // The enum values travel as plain int, which needs no metatype registration; the test casts
    // them back where an enum is wanted.
    QTest::addColumn<int>("tool");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("type"); // -1: nothing is created
    QTest::addColumn<int>("basicType");
    QTest::addColumn<QRectF>("box");

    const QPointF a(100, 100), b(200, 150);
    // The rubber band sits on pixel centres: half a unit in at zoom 1.
    const QRectF band(100.5, 100.5, 100, 50);
    QTest::newRow("rectangle") << int(ToolRect) << a << b << false << int(ShapePath) << int(BasicRect) << band;
    QTest::newRow("rounded") << int(ToolRoundedRect) << a << b << false << int(ShapePath) << int(BasicRoundedRect)
                             << band;
    QTest::newRow("ellipse") << int(ToolEllipse) << a << b << false << int(ShapePath) << int(BasicEllipse) << band;
    // Six sides: a vertex on the right, the top and bottom edges at sin 60.
    QTest::newRow("polygon") << int(ToolPolygon) << a << b << false << int(ShapePath) << int(BasicPolygon)
                             << QRectF(100.5, 125.5 - 25 * 0.866, 100, 50 * 0.866);
    // Five points from the top: x out to sin 72, y down to cos 36.
    QTest::newRow("star") << int(ToolStar) << a << b << false << int(ShapePath) << int(BasicNone)
                          << QRectF(150.5 - 50 * 0.9511, 100.5, 100 * 0.9511, 25 * 1.809);
    // Unlike the band tools, a line keeps the pointer positions themselves: its box starts at 100,
    // not 100.5.
    QTest::newRow("line") << int(ToolLine) << a << b << false << int(ShapeLine) << int(BasicNone)
                          << QRectF(100, 100, 100, 50);
    // This row and the next enclose the smallest drag that counts: 1 x 1 is dropped as a mere
    // click, while 2 x 1 already makes a shape.
    QTest::newRow("1 x 1 creates nothing") << int(ToolRect) << a << QPointF(101, 101) << false << -1 << 0 << QRectF();
    QTest::newRow("2 x 1 is a rectangle") << int(ToolRect) << a << QPointF(102, 101) << false << int(ShapePath)
                                          << int(BasicRect) << QRectF(100.5, 100.5, 2, 1);
    // Length alone is not enough for a rectangle: 100 units wide but 0 high creates nothing. The
    // next row makes the same drag with the line tool, where no height is fine.
    QTest::newRow("flat drag: no rectangle") << int(ToolRect) << a << QPointF(200, 100) << false << -1 << 0
                                             << QRectF();
    QTest::newRow("flat drag: a line") << int(ToolLine) << a << QPointF(200, 100) << false << int(ShapeLine)
                                       << int(BasicNone) << QRectF(100, 100, 100, 0);
    // The drag is 30 right and 10 up. The shorter side, 10, sets the square, which grows from the
    // start towards the pointer: x from 100.5 to 110.5, y from 100.5 up to 90.5.
    QTest::newRow("shift: a square right and above") << int(ToolRect) << a << QPointF(130, 90) << true
                                                     << int(ShapePath) << int(BasicRect)
                                                     << QRectF(100.5, 90.5, 10, 10);
}

void TestSelectTool::drawingToolsCreateShapes()
{
    // The variable's name and type must match the column exactly, or QFETCH fails when the test
    // runs.
    QFETCH(int, tool);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, shift);
    QFETCH(int, type);
    QFETCH(int, basicType);
    QFETCH(QRectF, box);
    EditingFixture f;
    f.c.setTool(ToolId(tool));
    // Changing the tool must also reach the panels, not just the canvas.
    QCOMPARE(f.panels.tool, tool);
    f.drag(from, to, shift ? Qt::ShiftModifier : Qt::NoModifier);
    // A rejected drag must leave neither a shape nor an undo step, and there is then no shape for
    // the checks below.
    if (type < 0) {
        QCOMPARE(f.layer()->shapes.count, 0);
        QVERIFY(!f.doc->undoStack->canUndo());
        return;
    }
    QCOMPARE(f.layer()->shapes.count, 1);
    const SShape *shape = f.layer()->shapes.first();
    QCOMPARE(shape->type, type);
    QCOMPARE(shape->basicType, basicType);
    // The tolerance covers the rounded sines in the table: 0.9511 for sin 72 is out by only about
    // 0.002 over a half width of 50.
    QVERIFY2(near(documentBox(shape), box, 0.1), qPrintable(describe(documentBox(shape))));
    // The whole drag, from press to release, is one undo step, and undoing it takes the shape out
    // of the layer again.
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
    f.c.execute(CmdUndo);
    QCOMPARE(f.layer()->shapes.count, 0);
}

// In both rows ratio times diagonal is 75, so the inner radius keeps its size while the star
// grows. At 150 px the side is 106.07 and the outer radius 53.03, half of which is 26.5; at 300 px
// the outer radius is 106.07, and a quarter of it is again 26.5.
void TestSelectTool::starInnerRadiusFollowsTheScreen_data()
{
    QTest::addColumn<double>("diagonal"); // pixels
    QTest::addColumn<double>("inner");
    QTest::newRow("150 px") << 150.0 << 0.5;
    QTest::newRow("300 px") << 300.0 << 0.25;
}

void TestSelectTool::starInnerRadiusFollowsTheScreen()
{
    QFETCH(double, diagonal);
    QFETCH(double, inner);
    EditingFixture f;
    f.c.setTool(ToolStar);
    // Equal width and height keep the star undistorted, so distances from the centre can be
    // compared in different directions.
    const double side = diagonal / std::sqrt(2.0);
    f.drag(QPointF(100, 100), QPointF(100 + side, 100 + side));
    const SShape *star = f.layer()->shapes.first();
    // Vertex 2 is an outer point, vertex 1 the inner one between.
    const NodeList points = transformNodes(star->matrix, star->nodes);
    // The band is shifted by half a unit, so the centre is at 100.5 plus half the side.
    const SPoint centre{float(100.5 + side / 2), float(100.5 + side / 2), 0, 0};
    // Five outer and five inner corners, and one more node that returns to the start.
    QCOMPARE(points.count, 11);
    // Dividing the two distances cancels the size of the star and leaves the bare ratio for
    // comparison with the table.
    QVERIFY(std::fabs(length(position(points[1]) - centre) / length(position(points[2]) - centre) - inner) < 0.001);
}

void TestSelectTool::pencilClosesNearItsStart_data()
{
    QTest::addColumn<double>("gap");
    QTest::addColumn<bool>("closed");
    QTest::newRow("5 units: closes") << 5.0 << true;
    QTest::newRow("10 units: stays open") << 10.0 << false;
}

void TestSelectTool::pencilClosesNearItsStart()
{
    QFETCH(double, gap);
    QFETCH(bool, closed);
    EditingFixture f;
    f.c.setTool(ToolPencil);
    // Most of a circle of radius 60, ending gap units from its start.
    const QPointF centre(300, 200);
    // An arc of radius 60 is 60 units long per radian, so stopping gap / 60 radians early leaves
    // the wanted gap. For 5 units that is 0.083 radians, and the straight distance is practically
    // the same 5 units.
    const double end = 2 * M_PI - gap / 60;
    f.press(centre + QPointF(60, 0));
    // The first move repeats the press position and the last equals the release position; between
    // them the pointer advances about 3.7 units a step.
    for (int i = 0; i <= 100; ++i) {
        const double t = end * i / 100;
        f.moveTo(centre + QPointF(60 * std::cos(t), 60 * std::sin(t)));
    }
    f.release(centre + QPointF(60 * std::cos(end), 60 * std::sin(end)));
    QCOMPARE(f.layer()->shapes.count, 1);
    const SShape *stroke = f.layer()->shapes.first();
    QCOMPARE(isClosed(stroke->nodes), closed);
    // Fitted within the tolerance of 3: far fewer nodes than pointer positions.
    QVERIFY(stroke->nodes.count < 40);
    // The circle spans 240 to 360 and 140 to 260, shifted by half a unit. The margin of 4 leaves
    // room for the fitting tolerance of 3.
    QVERIFY2(near(documentBox(stroke), QRectF(240.5, 140.5, 120, 120), 4), qPrintable(describe(documentBox(stroke))));
}

void TestSelectTool::newShapesTakeTheCurrentStyle()
{
    EditingFixture f;
    f.c.setTool(ToolEllipse);
    // Set on the canvas's current style before drawing; the shape has to pick it up by itself when
    // it is created.
    f.c.currentStyle.fill.setColor(QColor(10, 200, 30));
    f.c.currentStyle.strokeWidth = 4;
    f.drag(QPointF(100, 100), QPointF(200, 150));
    const SShape *ellipse = f.layer()->shapes.first();
    QCOMPARE(ellipse->style.fill.color(), QColor(10, 200, 30));
    QCOMPARE(ellipse->style.strokeWidth, 4.0f);
    // The current gradient line was unusable: it now spans the new shape.
    QCOMPARE(f.c.currentStyle.fill.start.x, -50.0f);
    // The line is in the shape's own coordinates, with zero at its centre: an ellipse 100 wide
    // gives -50 to 50. It is the current style that is checked here, so the repaired line is kept
    // there too.
    QCOMPARE(f.c.currentStyle.fill.end.x, 50.0f);

    // With neither stroke nor fill the shape gets the default style.
    f.c.currentStyle.fill.enabled = false;
    // Both have to be off: a shape with just one of them would still be visible.
    f.c.currentStyle.stroke.enabled = false;
    f.drag(QPointF(300, 100), QPointF(400, 150));
    const SShape *plain = f.layer()->shapes.last();
    QVERIFY(plain->style.fill.enabled && plain->style.stroke.enabled);
    // The colour is that of a fresh SStyle, not the green set above.
    QCOMPARE(plain->style.fill.color(), SStyle().fill.color());
}

// The font size follows the height of the dragged box, but not down to tiny sizes: 40 units give
// 40 points, while 10 units give 18. Afterwards the new text is selected, ready for the select
// tool.
void TestSelectTool::textToolHandsOverToTheSelectTool()
{
    struct Row {
        double height;
        int pointSize;
    };
    for (const Row row : {Row{10, 18}, Row{40, 40}}) {
        EditingFixture f;
        f.c.setTool(ToolText);
        f.drag(QPointF(100, 100), QPointF(300, 100 + row.height));
        const SShape *text = f.layer()->shapes.first();
        QCOMPARE(text->type, int(ShapeText));
        QCOMPARE(text->text, QStringLiteral("Text"));
        QCOMPARE(text->style.fontPointSize, row.pointSize);
        QCOMPARE(f.c.tool(), int(ToolSelect));
        QCOMPARE(f.c.selection().count, 1);
        QCOMPARE(f.c.selection().first(), text);
        // This counts the times the panel was shown. The fixture is new for each row, so exactly
        // one is expected.
        QCOMPARE(f.panels.textPanelShown, 1);
    }
}

void TestSelectTool::clickAndMarqueeSelection()
{
    EditingFixture f;
    SShape *a = f.layer()->addRect(QRectF(100, 100, 100, 50));
    SShape *b = f.layer()->addRect(QRectF(300, 100, 100, 50));
    SShape *locked = f.layer()->addRect(QRectF(100, 300, 100, 50));
    locked->locked = true;
    // Copies the selection into a list at each call, so the comparisons below check the shapes and
    // also the order in which they were picked.
    auto selection = [&f] { return QList<SShape *>(f.c.selection().begin(), f.c.selection().end()); };

    f.click(QPointF(150, 125));
    QCOMPARE(selection(), QList<SShape *>{a});
    f.click(QPointF(350, 125));
    QCOMPARE(selection(), QList<SShape *>{b});
    f.click(QPointF(150, 125), Qt::ShiftModifier);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(selection(), (QList<SShape *>{b, a}));
    f.click(QPointF(350, 125), Qt::ControlModifier); // already selected: stays
    QCOMPARE(selection().size(), 2);
    f.click(QPointF(150, 125), Qt::ControlModifier | Qt::ShiftModifier); // both keys do not extend
    QCOMPARE(selection().size(), 2); // a is selected already: the selection stays
    f.click(QPointF(600, 50), Qt::ShiftModifier); // empty canvas clears, Shift or not
    QVERIFY(selection().isEmpty());
    f.click(QPointF(150, 325)); // a locked shape is not picked by a click
    QVERIFY(selection().isEmpty());
    // The marquee overlaps only a 20 x 20 corner of the locked shape, so touching is enough; it
    // need not enclose it.
    f.drag(QPointF(50, 280), QPointF(120, 320)); // a marquee across it takes it
    QCOMPARE(selection(), QList<SShape *>{locked});
    // No key is held, so this marquee replaces the selection: the locked shape drops out and the
    // two upper ones come in.
    f.drag(QPointF(90, 90), QPointF(450, 200));
    QCOMPARE(selection().size(), 2);
    QVERIFY(selection().contains(a) && selection().contains(b));
    QVERIFY(!f.doc->undoStack->canUndo()); // picking changes nothing

    f.c.execute(CmdSelectAll);
    QCOMPARE(selection().size(), 3); // locked shapes included
    // Unlock is offered because the selection now holds a locked shape.
    QVERIFY(f.c.enabledIds().contains(CmdUnlock));
    f.c.execute(CmdUnlock);
    QVERIFY(!locked->locked);
    f.c.execute(CmdSelectNone);
    QVERIFY(selection().isEmpty());
    // With nothing selected there must be no frame left to grab.
    QVERIFY(f.c.transformFrame().isEmpty());
}

void TestSelectTool::groupsActAsOne()
{
    EditingFixture f;
    SShape *a = f.layer()->addRect(QRectF(100, 100, 100, 50));
    SShape *b = f.layer()->addRect(QRectF(300, 100, 100, 50));
    SShape *alone = f.layer()->addRect(QRectF(100, 300, 100, 50));
    SShape *gone = f.layer()->addRect(QRectF(500, 300, 50, 50));
    f.c.execute(CmdSelectAll);
    f.c.execute(CmdSelectNone);
    // Shift adds each shape to the selection, so the group is made of a, b and gone, without
    // alone.
    for (SShape *s : {a, b, gone})
        f.click(documentBox(s).center(), Qt::ShiftModifier);
    f.c.execute(CmdGroup);
    f.c.execute(CmdSelectNone);
    // The removal comes after grouping, so the click below must select two shapes rather than
    // three.
    f.layer()->remove(gone); // taken out by a command: no longer answers for its group

    f.click(QPointF(150, 125));
    QCOMPARE(f.c.selection().count, 2);
    // Which member comes first is left open; b must only be among them, although a was clicked.
    QVERIFY(f.c.selection()[0] == b || f.c.selection()[1] == b);
    // From the left edge of a at 100 to the right edge of b at 400.
    QCOMPARE(f.c.transformFrame().rect.width(), 300.0); // around both members
    f.drag(QPointF(350, 125), QPointF(360, 145)); // a drag on one member moves both
    QCOMPARE(documentBox(a).topLeft(), QPointF(110, 120));
    QCOMPARE(documentBox(b).topLeft(), QPointF(310, 120));
    // This one touches only alone, which is in no group, so a single shape replaces the group in
    // the selection.
    f.drag(QPointF(50, 280), QPointF(120, 320)); // a marquee over one member takes the group
    QCOMPARE(f.c.selection().count, 1);
    QCOMPARE(f.c.selection().first(), alone);
    // After the move b starts at (310, 120), so the marquee covers just a 20 x 10 corner of it and
    // misses a; both are selected all the same.
    f.drag(QPointF(280, 110), QPointF(330, 130));
    QCOMPARE(f.c.selection().count, 2);

    // Direct selection still picks a single member.
    f.c.setTool(ToolDirectSelect);
    // Clears the group's selection first, so the count below comes from the click alone.
    f.c.execute(CmdSelectNone);
    // The centre of a after its move by (10, 20).
    f.click(QPointF(160, 145));
    QCOMPARE(f.c.selection().count, 1);
    QCOMPARE(f.c.selection().first(), a);
}

void TestSelectTool::frameDrags_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QPointF>("by"); // pixels at zoom 1
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRectF>("box");

    // A 100 x 50 rectangle at (100, 100).
    QTest::newRow("right edge") << int(PartRight) << QPointF(50, 0) << false << QRectF(100, 100, 150, 50);
    // An edge moves only across itself: the 7 pixels down are ignored, as are the 3 pixels
    // sideways in the next row.
    QTest::newRow("left edge") << int(PartLeft) << QPointF(-50, 7) << false << QRectF(50, 100, 150, 50);
    QTest::newRow("bottom edge") << int(PartBottom) << QPointF(3, 25) << false << QRectF(100, 100, 100, 75);
    // The top edge goes from 100 to 180, past the bottom edge at 150. The shape turns over and
    // fills 150 to 180, so its height is 30 and not negative.
    QTest::newRow("top edge past the bottom") << int(PartTop) << QPointF(0, 80) << false
                                              << QRectF(100, 150, 100, 30);
    QTest::newRow("top-left corner") << int(PartTopLeft) << QPointF(-20, -20) << false << QRectF(80, 80, 120, 70);
    // Shift keeps 2:1: the drag is projected on the diagonal.
    QTest::newRow("top-left, Shift") << int(PartTopLeft) << QPointF(-20, -20) << true << QRectF(76, 88, 124, 62);
    // The diagonal runs along (2, 1). Projecting (40, 0) on it gives 80 / 5 = 16 times (2, 1),
    // which is (32, 16), so the size becomes 132 x 66. In the row above, (-20, -20) gives -12
    // times (2, 1), or (-24, -12).
    QTest::newRow("bottom-right, Shift") << int(PartBottomRight) << QPointF(40, 0) << true
                                         << QRectF(100, 100, 132, 66);
    QTest::newRow("inside: move") << int(PartInside) << QPointF(30, 40) << false << QRectF(130, 140, 100, 50);
    // A quarter turn clockwise about the centre (150, 125).
    QTest::newRow("rotate") << int(PartRotate) << QPointF(75, 75) << false << QRectF(125, 75, 50, 100);
    // Horizontal shear: r = |(25, -25)|, the y axis tilts by 20 / r.
    const double tiltX = 20 / std::sqrt(1250.0) * 25;
    // tiltX is 20 / 35.36 * 25 = 14.14. The centre stays put while the top and bottom edges slide
    // opposite ways by that much, so the box grows by it on both sides.
    QTest::newRow("shear horizontally") << int(PartShearHorizontal) << QPointF(20, 0) << false
                                        << QRectF(100 - tiltX, 100, 100 + 2 * tiltX, 50);
    // The same with the axes swapped: 20 / 51.54 * 50 = 19.4, by which the left and right edges
    // slide up and down.
    const double tiltY = 20 / std::sqrt(50.0 * 50 + 12.5 * 12.5) * 50;
    QTest::newRow("shear vertically") << int(PartShearVertical) << QPointF(0, 20) << false
                                      << QRectF(100, 100 - tiltY, 100, 50 + 2 * tiltY);
}

void TestSelectTool::frameDrags()
{
    QFETCH(int, part);
    QFETCH(QPointF, by);
    QFETCH(bool, shift);
    QFETCH(QRectF, box);
    EditingFixture f;
    // Guides would pull edges into line and drop small slips; the table holds the plain results of
    // the drags.
    f.c.setSmartGuides(false);
    SShape *rect = f.layer()->addRect(QRectF(100, 100, 100, 50));
    f.click(QPointF(150, 125));
    // Taken after the click, so the comparison at the end covers just the drag and its undo.
    const QString before = f.text();
    if (part == PartInside)
        f.drag(QPointF(150, 125), QPointF(150, 125) + by, shift ? Qt::ShiftModifier : Qt::NoModifier);
    else
        f.dragHandle(HitPart(part), by.x(), by.y(), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY2(near(documentBox(rect), box, 0.05), qPrintable(describe(documentBox(rect))));
    // The frame follows the shape; one undo step puts everything back.
    const QRectF frameBox = toQt(f.c.transformFrame().matrix).mapRect(f.c.transformFrame().rect);
    // The frame's rectangle is in the frame's own coordinates. Mapping it gives the upright box
    // around it, which can be compared even when the frame is turned or sheared.
    QVERIFY2(near(frameBox, box, 0.05), qPrintable(describe(frameBox)));
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
    f.c.execute(CmdUndo);
    QCOMPARE(f.text(), before);
}

void TestSelectTool::rotationSnapsToFiveDegreesOnTheGrid()
{
    for (bool snap : {false, true}) {
        EditingFixture f;
        SShape *rect = f.layer()->addRect(QRectF(100, 100, 100, 50));
        if (snap)
            f.c.execute(CmdSnapOn);
        f.click(QPointF(150, 125));
        // The rotate handle stands 75 pixels above the centre; turn by about 37 degrees.
        const double a = 37 * M_PI / 180;
        // The handle starts at (0, -75) from the centre and belongs at (75 sin a, -75 cos a) after
        // a clockwise turn by a. The difference is the drag: about 45.1 right and 15.1 down for 37
        // degrees.
        f.dragHandle(PartRotate, 75 * std::sin(a), 75 - 75 * std::cos(a));
        const float degrees = axisDegrees(rect);
        if (snap)
            QCOMPARE(degrees, 35.0f);
        else
            QVERIFY(std::fabs(degrees - 37) < 0.01);
    }
}

void TestSelectTool::gridSnapMovesTheFrameCorner()
{
    EditingFixture f;
    SShape *rect = f.layer()->addRect(QRectF(103, 107, 100, 50));
    f.c.execute(CmdSnapOn);
    f.click(QPointF(150, 125));
    // A move by (31, 26) would put the corner at (134, 133). The nearest grid lines are at 140.5
    // both ways, not 120.5.
    f.drag(QPointF(150, 125), QPointF(181, 151));
    // The top-left corner lands on the grid (step 20, on pixel centres).
    QVERIFY2(near(documentBox(rect), QRectF(140.5, 140.5, 100, 50), 0.05), qPrintable(describe(documentBox(rect))));
    // The right edge would go from 240.5 to 273.5 and snaps to 280.5, which makes the width 140.
    // The left edge stays.
    f.dragHandle(PartRight, 33, 0);
    QVERIFY2(near(documentBox(rect), QRectF(140.5, 140.5, 140, 50), 0.05), qPrintable(describe(documentBox(rect))));
}

void TestSelectTool::smartGuides_data()
{
    QTest::addColumn<bool>("guidesOn");
    QTest::addColumn<int>("part");
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<QRectF>("box");

    // The other shape's left edge is at x = 300.
    QTest::newRow("right edge onto an edge") << true << int(PartInside) << QPointF(97.5, 31) << QRectF(200, 131, 100, 50);
    // The same drag as above without help: the right edge stops at 297.5, and the guide would have
    // closed the last 2.5 units to 300.
    QTest::newRow("guides off") << false << int(PartInside) << QPointF(97.5, 31) << QRectF(197.5, 131, 100, 50);
    // The dragged edge would reach 302 and is pulled back to 300; only the width changes, from 100
    // to 200.
    QTest::newRow("handle onto an edge") << true << int(PartRight) << QPointF(102, 0) << QRectF(100, 100, 200, 50);
    // A small sideways slip of a vertical move snaps back into line.
    QTest::newRow("snap back") << true << int(PartInside) << QPointF(2, 170) << QRectF(100, 270, 100, 50);
}

void TestSelectTool::smartGuides()
{
    QFETCH(bool, guidesOn);
    QFETCH(int, part);
    QFETCH(QPointF, by);
    QFETCH(QRectF, box);
    EditingFixture f;
    f.c.setSmartGuides(guidesOn);
    SShape *moving = f.layer()->addRect(QRectF(100, 100, 100, 50));
    // This shape is never selected; it is only there to offer its edges as guides.
    f.layer()->addRect(QRectF(300, 400, 100, 50));
    f.click(QPointF(150, 125));
    if (part == PartInside)
        f.drag(QPointF(150, 125), QPointF(150, 125) + by);
    else
        f.dragHandle(HitPart(part), by.x(), by.y());
    // The tolerance is far below the 2 to 2.5 units that a guide shifts things here, so a missed
    // snap cannot pass.
    QVERIFY2(near(documentBox(moving), box, 0.01), qPrintable(describe(documentBox(moving))));
}

// Selecting, clicking a shape that is already selected, and pressing a handle without moving it
// must all leave the undo stack empty; otherwise Undo would have steps with no visible effect.
void TestSelectTool::releaseWithoutMovementRecordsNothing()
{
    EditingFixture f;
    f.layer()->addRect(QRectF(100, 100, 100, 50));
    f.click(QPointF(150, 125));
    f.click(QPointF(150, 125));
    f.dragHandle(PartRight, 0, 0);
    QVERIFY(!f.doc->undoStack->canUndo());
}

void TestSelectTool::lineFramesCanBeGrabbed()
{
    EditingFixture f;
    f.layer()->addLine({100, 200, 0, 0}, {300, 200, 0, 0});
    f.layer()->addLine({350, 200, 0, 0}, {400, 200, 0, 0});
    f.c.execute(CmdSelectAll);
    // Two flat lines: their box has no height, the frame is 40 high.
    QCOMPARE(f.c.transformFrame().rect, QRectF(-150, -20, 300, 40));
    // A click on empty canvas drops both lines, so the next click selects one alone.
    f.click(QPointF(500, 400));
    // Five units below the line still hits it; a flat line would otherwise be hard to pick.
    f.click(QPointF(200, 205));
    QCOMPARE(f.c.transformFrame().rect.height(), 20.0); // a single line: its own 20-unit box
}

void TestSelectTool::cursorFollowsTheHitPart()
{
    EditingFixture f;
    f.layer()->addRect(QRectF(100, 100, 100, 50));
    f.click(QPointF(150, 125));
    // The shape is not rotated, so each resize cursor points the way its handle moves.
    const struct {
        HitPart part;
        Qt::CursorShape cursor;
    } rows[] = {{PartTopLeft, Qt::SizeFDiagCursor},  {PartTopRight, Qt::SizeBDiagCursor},
                {PartTop, Qt::SizeVerCursor},        {PartLeft, Qt::SizeHorCursor},
                {PartShearHorizontal, Qt::SizeHorCursor}, {PartShearVertical, Qt::SizeVerCursor},
                {PartRotate, Qt::OpenHandCursor}};
    for (const auto &row : rows) {
        // Handle positions are already in widget coordinates and go to the canvas directly,
        // whereas moveTo below takes canvas points.
        f.c.move(f.c.transformFrame().handles[row.part].position);
        QCOMPARE(f.render.cursor, row.cursor);
    }
    f.moveTo(QPointF(150, 125));
    QCOMPARE(f.render.cursor, Qt::OpenHandCursor);
    f.moveTo(QPointF(500, 400));
    QCOMPARE(f.render.cursor, Qt::ArrowCursor);
}

void TestSelectTool::doubleClickSwitchesTools()
{
    EditingFixture f;
    f.layer()->addRect(QRectF(100, 100, 100, 50));
    f.click(QPointF(150, 125));
    f.c.leftDoubleClick(f.widget(150, 125));
    QCOMPARE(f.c.tool(), int(ToolDirectSelect));
    QCOMPARE(f.c.selection().count, 1);
    // A second double click leads back, so the two tools alternate.
    f.c.leftDoubleClick(f.widget(150, 125));
    QCOMPARE(f.c.tool(), int(ToolSelect));
    f.c.setTool(ToolEllipse);
    // Choosing a drawing tool drops the selection, so the shape counted below was picked by the
    // double click itself.
    QVERIFY(f.c.selection().isEmpty());
    f.c.leftDoubleClick(f.widget(150, 125));
    QCOMPARE(f.c.tool(), int(ToolSelect));
    QCOMPARE(f.c.selection().count, 1);
}

void TestSelectTool::panelsFollowTheSelection()
{
    EditingFixture f;
    SShape *rect = f.layer()->addRect(QRectF(100, 100, 100, 50));
    rect->style.fill.setColor(QColor(200, 10, 10));
    rect->flag = QStringLiteral("Tag");
    f.click(QPointF(150, 125));
    QCOMPARE(f.panels.selection, QList<SShape *>{rect});
    QCOMPARE(f.panels.currentColor, QColor(200, 10, 10));
    QCOMPARE(f.panels.info.count, 1);
    // The panel shows the centre of the shape, 100 + 50, not its left edge.
    QCOMPARE(f.panels.info.x, 150.0f);
    QCOMPARE(f.panels.info.width, 100.0f);
    // The id shown in the panel is the shape's flag text.
    QCOMPARE(f.panels.info.id, QStringLiteral("Tag"));
}

// Supplies main(), so this file builds into a test program of its own. The moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSelectTool)
#include "tst_selecttool.moc"

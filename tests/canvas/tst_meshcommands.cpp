// The blend and gradient-mesh commands on the canvas: what each does to the
// document, the one undo step it records, and mesh node editing with the
// direct-select tool.
#include "formats/nativereader.h"
#include "pathops/mesh.h"
#include "support/fakecanvas.h"

#include <QPainter>
#include <QtTest>

namespace {

// R: a red rectangle, B: a blue ellipse, C: another rectangle, all paths.
struct Shapes : EditingFixture {
    // The initialisers may call layer() because the base fixture is built before these members.
    // Their order is the stacking order the tests count on: r at index 0, e at 1 and other at 2.
    SShape *r = layer()->addRect(QRectF(100, 100, 100, 80));
    SShape *e = layer()->addEllipse(QRectF(350, 100, 80, 80));
    SShape *other = layer()->addRect(QRectF(100, 300, 60, 60));

    Shapes()
    {
        r->style.fill.setColor(QColor(255, 0, 0));
        e->style.fill.setColor(QColor(0, 0, 255));
        // Differs from the stroke width of 1 on r, so that a blend has widths to interpolate.
        e->style.strokeWidth = 5;
    }

    // Leaves the select tool active with exactly these shapes selected, or none for an empty list.
    // It clicks each centre with Shift held, so a shape covered by another at its centre cannot be
    // picked this way.
    void select(std::initializer_list<SShape *> shapes)
    {
        c.setTool(ToolSelect);
        c.execute(CmdSelectNone);
        for (SShape *shape : shapes)
            click(documentBox(shape).center(), Qt::ShiftModifier);
    }

    // R as a 2 x 2 mesh, selected in the direct-select tool with no point
    // selected: its centre node is at (150, 140).
    void meshOfR()
    {
        select({r});
        c.execute(CmdConvertToMesh);
        c.setTool(ToolDirectSelect);
    }

    // Where a context menu was asked for, in document coordinates.
    void menuAt(const QPointF &at)
    {
        // Press and release at one spot count as a click and not as a pan, which is what makes the
        // controller take this as a menu point.
        c.rightPress(widget(at));
        c.rightRelease(widget(at));
    }
};

// A mesh node's colour where it lies in document coordinates, or an
// invalid colour when no node lies there.
QColor meshColourAt(const SShape *shape, const SPoint &at)
{
    // Mesh nodes are stored in the shape's own coordinates, so the point goes back through the
    // inverse of the matrix before it is compared.
    const SPoint local = transform(at, inverse(shape->matrix));
    for (const SArray<SContour> *lines : {&shape->mesh.rows, &shape->mesh.columns}) {
        for (const SContour &c : *lines) {
            for (const SSegment &s : c) {
                for (const SPathNode &n : s.p) {
                    // The first match wins and rows are searched before columns. For a node on
                    // both, the colour returned is the one held by the row.
                    if (isNear(position(n), local, 1e-4f))
                        return nodeColour(n);
                }
            }
        }
    }
    return QColor();
}

} // namespace

class TestMeshCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void convertKeepsTheStackingOrder();
    void blendStacksStepsBetweenItsEnds();
    void blendNeedsExactlyTwoShapes();
    void everyMeshCommandIsOneUndoStep_data();
    void everyMeshCommandIsOneUndoStep();
    void convertKeepsWhatCannotBeAMesh();
    void meshSavesAndReloads();
    void draggingANodeMovesItInRowAndColumn();
    void colourGoesToTheSelectedNodes();
    void selectLineTakesEveryNodeOfIt();
    void copyEdgePathPastesTheOutline();
};

void TestMeshCommands::blendStacksStepsBetweenItsEnds()
{
    Shapes d;
    d.select({d.r, d.e});
    verifyOneUndoStep(d, [&] { d.c.blend(3); });
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(d.c.blendStepCount(), 3);
    const SArray<SShape *> &shapes = d.layer()->shapes;
    // Three shapes and three steps. The ellipse started at index 1, below the other rectangle; the
    // blend brings it to the top with the steps directly under it, at indexes 2 to 4.
    QCOMPARE(shapes.count, 6);
    QCOMPARE(shapes[0], d.r);
    QCOMPARE(shapes[1], d.other);
    QCOMPARE(shapes.last(), d.e);
    for (int j = 1; j <= 3; ++j) {
        const SShape *step = shapes[1 + j];
        QCOMPARE(step->type, ShapePath);
        // Step j lies j quarters of the way from R to B, in place and in colour.
        const double wB = j / 4.0;
        // The centres lie at x = 150 and x = 390, 240 apart. Step 1 has wB = 0.25, so it is
        // centred near 210, has blue 64 (63.75 rounded) and a stroke width of 2.
        QVERIFY(std::fabs(documentBox(step).center().x() - (150 + 240 * wB)) < 1);
        QCOMPARE(step->style.fill.color().blue(), int(std::lround(255 * wB)));
        QCOMPARE(step->style.strokeWidth, float(1 + 4 * wB));
    }

    // The command id alone blends with the kept count.
    d.select({d.r, d.other});
    d.c.execute(CmdBlend);
    // Six shapes before, plus the three steps of the remembered count.
    QCOMPARE(d.layer()->shapes.count, 9);
}

void TestMeshCommands::blendNeedsExactlyTwoShapes()
{
    Shapes d;
    const QString before = d.text();
    // Selections of none, one and three shapes. The first entry spells out the list type, which
    // the braces after it then take on.
    for (auto selection : {std::initializer_list<SShape *>{}, {d.r}, {d.r, d.e, d.other}}) {
        d.select(selection);
        d.c.blend(4);
    }
    QCOMPARE(d.text(), before);
    QVERIFY(!d.doc->undoStack->canUndo());
    // The count is remembered even when the blend itself was refused.
    QCOMPARE(d.c.blendStepCount(), 4);
}

void TestMeshCommands::everyMeshCommandIsOneUndoStep_data()
{
    QTest::addColumn<QPointF>("point"); // the node clicked first, or the menu point
    QTest::addColumn<QList<int>>("before"); // commands run first, not checked
    QTest::addColumn<int>("command");
    // The mesh covers 100 to 200 by 100 to 180 with lines through its middle. So centre is the
    // node where they cross, onRow lies on the middle row halfway between two nodes, and inside
    // lies within a cell and on no line.
    const QPointF centre(150, 140), onRow(125, 140), inside(170, 125);
    QTest::newRow("add cross") << inside << QList<int>() << int(CmdAddCross);
    QTest::newRow("add horizontal line") << inside << QList<int>() << int(CmdAddHorizontalLine);
    QTest::newRow("add vertical line") << inside << QList<int>() << int(CmdAddVerticalLine);
    QTest::newRow("add point") << onRow << QList<int>() << int(CmdAddPoint);
    QTest::newRow("smooth") << centre << QList<int>() << int(CmdSmooth);
    // Smooth runs first so that sharp has something to change and can record a step.
    QTest::newRow("sharp") << centre << QList<int>{CmdSmooth} << int(CmdSharp);
    QTest::newRow("remove point") << centre << QList<int>() << int(CmdRemovePoint);
    QTest::newRow("delete key removes the point") << centre << QList<int>() << int(CmdDelete);
}

void TestMeshCommands::everyMeshCommandIsOneUndoStep()
{
    QFETCH(QPointF, point);
    QFETCH(QList<int>, before);
    QFETCH(int, command);
    Shapes d;
    d.select({d.r});
    // Taken before the conversion, so that undoing everything at the end checks the way back from
    // mesh to path as well.
    const QString original = d.text();
    d.c.execute(CmdConvertToMesh);
    QCOMPARE(d.r->type, ShapeMesh);
    QCOMPARE(d.doc->undoStack->undoCount(), 1);
    d.c.setTool(ToolDirectSelect);
    // These commands work on selected nodes, so their rows click the node first. The commands that
    // add lines or points go by the menu point alone.
    const bool onANode = command == CmdSmooth || command == CmdSharp || command == CmdRemovePoint || command == CmdDelete;
    if (onANode)
        d.click(point);
    d.menuAt(point);
    for (int id : before)
        d.c.execute(id);
    verifyOneUndoStep(d, [&] { d.c.execute(command); });
    if (QTest::currentTestFailed())
        return;
    // Up to three steps to take back: for the sharp row these are the conversion, the smoothing
    // and the sharpening.
    while (d.doc->undoStack->canUndo())
        d.c.execute(CmdUndo);
    QCOMPARE(d.text(), original);
}

void TestMeshCommands::convertKeepsWhatCannotBeAMesh()
{
    Shapes d;
    QPainterPath dot;
    // A path with a start but no segment has no outline to build a mesh from.
    dot.moveTo(300, 400);
    SShape *point = d.layer()->addPath(dot);
    SShape *line = d.layer()->addLine({20, 20, 0, 0}, {80, 20, 0, 0});
    const NodeList pointNodes = point->nodes;
    d.c.execute(CmdSelectAll);
    QCOMPARE(d.c.selection().count, 5);
    d.c.convertToMesh(3, 2);
    // Three shapes were converted, yet the command counts as one step.
    QCOMPARE(d.doc->undoStack->undoCount(), 1);
    QCOMPARE(d.panels.messages.size(), 1); // the user learns why the point stayed a path
    for (SShape *mesh : {d.r, d.e, d.other}) {
        QCOMPARE(mesh->type, ShapeMesh);
        // Lines are one more than cells: 3 rows of cells need 4 row lines, and 2 columns need 3.
        QCOMPARE(mesh->mesh.rows.count, 4);
        QCOMPARE(mesh->mesh.columns.count, 3);
        // A new mesh looks like the shape it came from, since its nodes start with the fill
        // colour.
        QCOMPARE(nodeColour(mesh->mesh.rows[1][0].p[0]), mesh->style.fill.color());
    }
    // The outline of the ellipse is still the ellipse.
    QVERIFY(std::fabs(documentBox(d.e).width() - 80) < 0.1);
    QCOMPARE(point->type, ShapePath);
    QCOMPARE(point->nodes.count, pointNodes.count);
    QCOMPARE(line->type, ShapeLine);

    // Nothing to convert records nothing.
    d.select({d.r});
    // The shape is a mesh already and is not divided again.
    d.c.convertToMesh(2, 2);
    QCOMPARE(d.doc->undoStack->undoCount(), 1);
    // Nor does a selection whose only path cannot be a mesh.
    d.c.execute(CmdSelectAll);
    d.c.convertToMesh(2, 2);
    QCOMPARE(d.doc->undoStack->undoCount(), 1);
    // The point was in the selection again, so its message comes a second time although nothing
    // was recorded.
    QCOMPARE(d.panels.messages.size(), 2);
}

void TestMeshCommands::convertKeepsTheStackingOrder()
{
    Shapes f;
    // Overlaps the red rectangle from 150 to 200 across and 120 to 180 down, and is stacked above
    // it.
    SShape *cover = f.layer()->addRect(QRectF(150, 120, 100, 100));
    cover->style.fill.setColor(QColor(0, 160, 0));
    cover->style.stroke.enabled = false;
    f.c.setTool(ToolSelect);
    // The fixture's select() would click r at its centre (150, 140), which lies on the edge of the
    // cover, so this test picks its own spot.
    f.click(QPointF(120, 110)); // where only the red rectangle lies
    QCOMPARE(f.c.selection().first(), f.r);
    f.c.execute(CmdConvertToMesh);
    QCOMPARE(f.r->type, ShapeMesh);
    QCOMPARE(f.layer()->shapes[0], f.r);
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    f.c.paintFrame(painter, frame.rect());
    painter.end();
    // Where the two overlap the rectangle drawn later still covers the mesh.
    QCOMPARE(frame.pixelColor(f.widget(175, 160).toPoint()), QColor(0, 160, 0));
    QCOMPARE(frame.pixelColor(f.widget(120, 110).toPoint()), QColor(255, 0, 0));
    SDocument reread;
    readDocumentData(reread, f.text().toUtf8(), QStringLiteral("order.svg"));
    // Index 0 in the reread file too: saving a mesh must not move it in the stacking order.
    QCOMPARE(reread.currentLayer->shapes[0]->type, ShapeMesh);
}

void TestMeshCommands::meshSavesAndReloads()
{
    Shapes d;
    d.meshOfR();
    d.click(QPointF(150, 140));
    // An alpha below 255 checks that transparency of a single node survives saving.
    d.c.setColor(QColor(10, 200, 30, 180));
    const QString saved = d.text();
    QVERIFY(saved.contains(QStringLiteral("meshImage")));
    QVERIFY(saved.contains(QStringLiteral("clip-path")));

    SDocument reread;
    readDocumentData(reread, saved.toUtf8(), QStringLiteral("mesh.svg"));
    const SShape *copy = reread.currentLayer->shapes[0];
    QCOMPARE(copy->type, ShapeMesh);
    QCOMPARE(copy->mesh.rows.count, d.r->mesh.rows.count);
    QCOMPARE(copy->mesh.columns.count, d.r->mesh.columns.count);
    for (int i = 0; i < copy->mesh.rows.count; ++i) {
        const SContour &a = copy->mesh.rows[i], &b = d.r->mesh.rows[i];
        QCOMPARE(a.count, b.count);
        for (int k = 0; k < a.count; ++k) {
            for (int n = 0; n < 4; ++n) {
                // Compared in document coordinates, so the two shapes may have different matrices
                // as long as the nodes land in the same place.
                QVERIFY(isNear(transform(position(a[k].p[n]), copy->matrix),
                               transform(position(b[k].p[n]), d.r->matrix), 1e-4f));
                QCOMPARE(nodeColour(a[k].p[n]), nodeColour(b[k].p[n]));
                QCOMPARE(a[k].p[n].kind, b[k].p[n].kind);
            }
        }
    }
    QCOMPARE(meshColourAt(copy, {150, 140}), QColor(10, 200, 30, 180));
    // Saving the reread document gives the same text, so repeated saving and loading does not
    // drift.
    QCOMPARE(documentText(reread), saved);
}

void TestMeshCommands::draggingANodeMovesItInRowAndColumn()
{
    Shapes d;
    d.meshOfR();
    const QString start = d.text();
    d.drag(QPointF(150, 140), QPointF(160, 145));
    // The conversion is one step and the whole drag another, however many moves it took.
    QCOMPARE(d.doc->undoStack->undoCount(), 2);
    QVERIFY(meshColourAt(d.r, {160, 145}).isValid());
    QVERIFY(!meshColourAt(d.r, {150, 140}).isValid());
    const SPoint moved = transform({160, 145}, inverse(d.r->matrix));
    // Both the middle row and the middle column took their shared node along.
    const SContour &row = d.r->mesh.rows[1], &column = d.r->mesh.columns[1];
    // crossingNode gives the index of the shared node within its first argument, and contourNode
    // fetches it. Swapping the arguments on the next line looks up the other copy, as row and
    // column each hold their own.
    QVERIFY(isNear(position(contourNode(row, crossingNode(row, column))), moved, 1e-4f));
    QVERIFY(isNear(position(contourNode(column, crossingNode(column, row))), moved, 1e-4f));
    QCOMPARE(d.c.selectedPoints().size(), size_t(1));
    // Selected points are keyed by document position, so the key has to move along with the node.
    // There is one entry although the node belongs to two lines.
    QCOMPARE(d.c.selectedPoints().begin()->first, PointKey(160, 145));
    d.c.execute(CmdUndo);
    QCOMPARE(d.text(), start);
}

void TestMeshCommands::colourGoesToTheSelectedNodes()
{
    Shapes d;
    d.meshOfR();
    d.click(QPointF(150, 140));
    d.click(QPointF(100, 100), Qt::ShiftModifier);
    QCOMPARE(d.c.selectedPoints().size(), size_t(2));
    const QImage before = d.r->meshImage;
    d.c.setColor(QColor(255, 255, 0));
    QCOMPARE(meshColourAt(d.r, {150, 140}), QColor(255, 255, 0));
    QCOMPARE(meshColourAt(d.r, {100, 100}), QColor(255, 255, 0));
    // A corner that was not selected keeps its red, and so does the shape's own fill: with nodes
    // selected, a colour goes to them alone.
    QCOMPARE(meshColourAt(d.r, {200, 100}), QColor(255, 0, 0));
    QCOMPARE(d.r->style.fill.color(), QColor(255, 0, 0));
    QVERIFY(d.r->meshImage.isNull()); // painted again on the next paint
    d.c.execute(CmdUndo);
    QCOMPARE(meshColourAt(d.r, {150, 140}), QColor(255, 0, 0));
}

void TestMeshCommands::selectLineTakesEveryNodeOfIt()
{
    Shapes d;
    d.meshOfR();
    d.click(QPointF(150, 140));
    d.c.execute(CmdSelectHorizontalLine);
    // The middle row of a 2 x 2 mesh has nodes at x = 100, 150 and 200, all at y = 140, which is
    // the second half of each key.
    QCOMPARE(d.c.selectedPoints().size(), size_t(3));
    for (const auto &[key, node] : d.c.selectedPoints())
        QCOMPARE(key.second, 140.0f);
    // The columns through those three nodes: the whole grid.
    d.c.execute(CmdSelectVerticalLine);
    QCOMPARE(d.c.selectedPoints().size(), size_t(9));
    // Only the conversion is on the stack; selecting is not an undo step.
    QCOMPARE(d.doc->undoStack->undoCount(), 1);
}

void TestMeshCommands::copyEdgePathPastesTheOutline()
{
    Shapes d;
    d.meshOfR();
    // Goes back to the select tool, so that the mesh as a whole is selected and not its nodes.
    d.select({d.r});
    d.c.execute(CmdCopyEdgePath);
    d.c.execute(CmdPasteInPlace);
    const SShape *edge = d.layer()->shapes.last();
    QCOMPARE(edge->type, ShapePath);
    QVERIFY(edge->mesh.rows.isEmpty());
    // Pasting in place adds no offset, so the outline covers exactly the mesh it was taken from.
    QCOMPARE(documentBox(edge), documentBox(d.r));
    QVERIFY(isClosed(edge->nodes));
}

// Runs with a QCoreApplication only. A test added here that needs fonts, such as one with text
// shapes, would call for QTEST_MAIN.
QTEST_GUILESS_MAIN(TestMeshCommands)
#include "tst_meshcommands.moc"

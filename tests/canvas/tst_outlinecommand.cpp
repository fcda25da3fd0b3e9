// Outline Stroke on the canvas: the selected shapes' strokes become their
// filled geometry, as one undo step.
#include "geometry/pathdata.h"
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"

#include <QtTest>

namespace {

// Runs Outline Stroke on every shape of the document and checks that it is
// one undo step that undo takes back to the saved text and redo replays.
void outlineAll(EditingFixture &f)
{
    f.c.setTool(ToolSelect);
    f.c.execute(CmdSelectAll);
    const QString before = f.text();
    const int steps = f.doc->undoStack->undoCount();
    f.c.execute(CmdOutlineStroke);
    const QString after = f.text();
    QCOMPARE(f.doc->undoStack->undoCount(), steps + 1);
    f.c.execute(CmdUndo);
    QCOMPARE(f.text(), before);
    f.c.execute(CmdRedo);
    QCOMPARE(f.text(), after);
}

} // namespace

class TestOutlineCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void strokeBecomesFilledOutline_data();
    void strokeBecomesFilledOutline();
    void widthAppliesAtTheShownSize();
    void shapesLeftAsTheyAre_data();
    void shapesLeftAsTheyAre();
    void zeroWidthLeavesNoGeometry();
};

void TestOutlineCommand::strokeBecomesFilledOutline_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRectF>("outlineBox");
    // Width 10: the outline reaches 5 units past the centre line; the
    // rectangle's corners are mitered, the line's ends are round caps.
    QTest::newRow("rectangle") << "rect" << QRectF(QPointF(95, 95), QPointF(205, 155));
    QTest::newRow("open line") << "line" << QRectF(QPointF(95, 345), QPointF(305, 355));
}

void TestOutlineCommand::strokeBecomesFilledOutline()
{
    QFETCH(QString, kind);
    QFETCH(QRectF, outlineBox);
    EditingFixture f;
    SShape *shape = kind == QLatin1String("rect") ? f.layer()->addRect(QRectF(100, 100, 100, 50))
                                                  : f.layer()->addLine({100, 350, 0, 0}, {300, 350, 0, 0});
    shape->style.strokeWidth = 10;
    shape->style.stroke.setColor(QColor(200, 20, 30));
    shape->style.fill.setColor(QColor(0, 120, 255));
    shape->basicType = kind == QLatin1String("rect") ? BasicRect : BasicNone;

    outlineAll(f);
    QCOMPARE(shape->type, int(ShapePath));
    QCOMPARE(shape->basicType, int(BasicNone));
    QVERIFY(shape->style.fill.enabled);
    QCOMPARE(shape->style.fill.color(), QColor(200, 20, 30));
    QVERIFY(!shape->style.stroke.enabled);
    QVERIFY_NEAR(documentBox(shape), outlineBox, 0.01);
    QVERIFY_NEAR(toQt(shape->matrix).mapRect(shape->bounds), outlineBox, 0.01);
    QCOMPARE(f.c.currentStyle.fill.color(), QColor(200, 20, 30));
    QVERIFY(!f.c.currentStyle.stroke.enabled);
    // A filled outline keeps its fill as a shape of its own under the
    // outlined stroke; a line has no fill to keep.
    if (kind == QLatin1String("rect")) {
        QCOMPARE(f.layer()->shapes.count, 2);
        const SShape *fill = f.layer()->shapes[0];
        QCOMPARE(f.layer()->shapes[1], shape);
        QCOMPARE(fill->style.fill.color(), QColor(0, 120, 255));
        QVERIFY(!fill->style.stroke.enabled);
        QVERIFY_NEAR(documentBox(fill), QRectF(100, 100, 100, 50), 0.01);
    } else {
        QCOMPARE(f.layer()->shapes.count, 1);
    }
}

// A rectangle shown twice as wide and turned a quarter: its points take on
// the matrix first, so the stroke is 10 units wide on the canvas.
void TestOutlineCommand::widthAppliesAtTheShownSize()
{
    EditingFixture f;
    SShape *shape = f.layer()->addRect(QRectF(100, 100, 100, 50));
    shape->style.strokeWidth = 10;
    const SPoint centre{shape->matrix.m[3][0], shape->matrix.m[3][1], 0, 0};
    SMatrix scaled;
    scaled.m[0][0] = 2;
    shape->matrix = multiply(multiply(scaled, rotation({0, 0, 1, 0}, float(M_PI / 2))), shape->matrix);
    setTranslation(shape->matrix, centre);
    shape->invalidateCaches();
    const QRectF shown = documentBox(shape);
    QVERIFY(std::fabs(shown.height() - 200) < 0.01);

    outlineAll(f);
    QVERIFY_NEAR(documentBox(shape), shown.adjusted(-5, -5, 5, 5), 0.01);
    QCOMPARE(shape->matrix.m[0][0], 1.0f);
}

void TestOutlineCommand::shapesLeftAsTheyAre_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("ellipse without stroke") << false;
    QTest::newRow("text") << true;
}

void TestOutlineCommand::shapesLeftAsTheyAre()
{
    QFETCH(bool, text);
    EditingFixture f;
    SShape *stroked = f.layer()->addRect(QRectF(100, 100, 100, 50));
    SShape *kept = text ? f.layer()->addText(QStringLiteral("Hello"), QRectF(300, 100, 100, 30))
                        : f.layer()->addEllipse(QRectF(300, 100, 80, 40));
    kept->style.stroke.enabled = text;
    kept->style.fill.setColor(QColor(0, 120, 255));
    const QString nodes = writePathData(kept->nodes);

    outlineAll(f);
    QVERIFY(!stroked->style.stroke.enabled);
    QCOMPARE(kept->type, int(text ? ShapeText : ShapePath));
    QCOMPARE(writePathData(kept->nodes), nodes);
    QCOMPARE(kept->style.stroke.enabled, text);
    QCOMPARE(kept->style.fill.color(), QColor(0, 120, 255));
}

void TestOutlineCommand::zeroWidthLeavesNoGeometry()
{
    EditingFixture f;
    SShape *shape = f.layer()->addRect(QRectF(100, 100, 100, 50));
    shape->style.strokeWidth = 0;
    outlineAll(f);
    QVERIFY(shape->nodes.isEmpty());
    QVERIFY(shape->bounds.isEmpty());
    QVERIFY(documentBox(shape).isEmpty());
}

QTEST_MAIN(TestOutlineCommand)
#include "tst_outlinecommand.moc"

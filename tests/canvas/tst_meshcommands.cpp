// The blend and gradient-mesh commands on the canvas: what each does to the
// document, the one undo step it records, and mesh node editing with the
// direct-select tool.
#include "support/fakecanvas.h"

#include <QtTest>

namespace {

// R: a red rectangle, B: a blue ellipse, C: another rectangle, all paths.
struct Shapes : EditingFixture {
    SShape *r = layer()->addRect(QRectF(100, 100, 100, 80));
    SShape *e = layer()->addEllipse(QRectF(350, 100, 80, 80));
    SShape *other = layer()->addRect(QRectF(100, 300, 60, 60));

    Shapes()
    {
        r->style.fill.setColor(QColor(255, 0, 0));
        e->style.fill.setColor(QColor(0, 0, 255));
        e->style.strokeWidth = 5;
    }

    void select(std::initializer_list<SShape *> shapes)
    {
        c.setTool(ToolSelect);
        c.execute(CmdSelectNone);
        for (SShape *shape : shapes)
            click(documentBox(shape).center(), Qt::ShiftModifier);
    }
};

} // namespace

class TestMeshCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blendStacksStepsBetweenItsEnds();
    void blendNeedsExactlyTwoShapes();
};

void TestMeshCommands::blendStacksStepsBetweenItsEnds()
{
    Shapes d;
    d.select({d.r, d.e});
    const QString before = d.text();
    d.c.blend(3);
    QCOMPARE(d.c.blendStepCount(), 3);
    QCOMPARE(d.doc->undoStack->undoCount(), 1);
    const SArray<SShape *> &shapes = d.layer()->shapes;
    QCOMPARE(shapes.count, 6);
    QCOMPARE(shapes[0], d.r);
    QCOMPARE(shapes[1], d.other);
    QCOMPARE(shapes.last(), d.e);
    for (int j = 1; j <= 3; ++j) {
        const SShape *step = shapes[1 + j];
        QCOMPARE(step->type, int(ShapePath));
        // Step j lies j quarters of the way from R to B, in place and in colour.
        const double wB = j / 4.0;
        QVERIFY(std::fabs(documentBox(step).center().x() - (150 + 240 * wB)) < 1);
        QCOMPARE(step->style.fill.color().blue(), int(std::lround(255 * wB)));
        QCOMPARE(step->style.strokeWidth, float(1 + 4 * wB));
    }
    const QString after = d.text();
    d.c.execute(CmdUndo);
    QCOMPARE(d.text(), before);
    d.c.execute(CmdRedo);
    QCOMPARE(d.text(), after);

    // The command id alone blends with the kept count.
    d.select({d.r, d.other});
    d.c.execute(CmdBlend);
    QCOMPARE(d.layer()->shapes.count, 9);
}

void TestMeshCommands::blendNeedsExactlyTwoShapes()
{
    Shapes d;
    const QString before = d.text();
    for (auto selection : {std::initializer_list<SShape *>{}, {d.r}, {d.r, d.e, d.other}}) {
        d.select(selection);
        d.c.blend(4);
    }
    QCOMPARE(d.text(), before);
    QVERIFY(!d.doc->undoStack->canUndo());
    QCOMPARE(d.c.blendStepCount(), 4);
}

QTEST_GUILESS_MAIN(TestMeshCommands)
#include "tst_meshcommands.moc"

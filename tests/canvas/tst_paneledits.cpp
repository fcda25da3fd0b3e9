// Edits from the tool panel, the colour picker and the info panel.
#include "formats/nativereader.h"
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"

#include <QPainter>
#include <QtTest>

namespace {

// Three shapes with boxes that do not overlap, so a click at the centre of one can only meet that
// one. The members are created in declaration order, after the base fixture they are added to.
// Shapes and fills are set straight on the model and record no undo step, so tests that start from
// this fixture can count undo steps from zero.
struct ThreeShapes : EditingFixture {
    SShape *a = layer()->addRect(QRectF(100, 100, 100, 50));
    SShape *b = layer()->addEllipse(QRectF(300, 100, 60, 60));
    SShape *t = layer()->addText(QStringLiteral("Hello"), QRectF(100, 300, 100, 30));

    ThreeShapes()
    {
        a->style.fill.setColor(Qt::red);
        b->style.fill.setColor(Qt::green);
        t->style.fill.setColor(Qt::blue);
    }
    // Clears the selection before clicking, so that the shape is the only one selected whatever
    // the test did before. Picking records no undo step, as the exact step counts in the tests
    // rely on.
    void pick(SShape *shape)
    {
        c.execute(CmdSelectNone);
        click(documentBox(shape).center());
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own fixture, so no selection, current style or undo
// history passes from one to the next.
class TestPanelEdits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void styleEditsShareTheCurrentStyle();
    void withoutSelectionOnlyTheCurrentStyleChanges();
    void strokeStylePresets_data();
    void strokeStylePresets();
    void paintKindStartsGradientEditing();
    void colourReachesSolidPaintsAndStops();
    void geometryInfoBothWays();
    void pointCoordinatesFromTheInfoPanel();
    void textFontRadiusAndShadow();
    void layerPanelCalls();
    void restackingByIds_data();
    void restackingByIds();
    void renamedLayersKeepTheirNames();
};

// A style edit hands the whole current style to the selected shapes, not just the property that
// was set, and counts as one undo step however many shapes it reaches.
void TestPanelEdits::styleEditsShareTheCurrentStyle()
{
    ThreeShapes f;
    f.c.execute(CmdSelectAll);
    const QString before = f.text();
    f.c.setStrokeWidth(5);
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
    // The shapes started red, green and blue, so equal fills here show that the width edit carried
    // the current fill along.
    for (const SShape *shape : {f.a, f.b, f.t}) {
        QCOMPARE(shape->style.strokeWidth, 5.0f);
        QCOMPARE(shape->style.fill.color(), f.c.currentStyle.fill.color());
    }
    // A text keeps its font size through a style edit.
    QCOMPARE(f.t->style.fontPointSize, 30);
    f.c.execute(CmdUndo);
    QCOMPARE(f.text(), before);
    f.c.setStrokeEnabled(false);
    QVERIFY(!f.a->style.stroke.enabled && !f.t->style.stroke.enabled);
    // The colour target follows the paint edited last, even when that edit switches the paint off.
    QCOMPARE(f.c.colorTarget(), int(TargetStroke));
    f.c.setFillEnabled(false);
    QVERIFY(!f.b->style.fill.enabled);
    QCOMPARE(f.c.colorTarget(), int(TargetFill));
    // Undo took the count from 1 back to 0, and the two switches since then add one step each.
    QCOMPARE(f.doc->undoStack->undoCount(), 2);
}

// With nothing selected the setters only prepare the style for later: the document text stays the
// same and there is nothing to undo.
void TestPanelEdits::withoutSelectionOnlyTheCurrentStyleChanges()
{
    ThreeShapes f;
    const QString before = f.text();
    f.c.setStrokeWidth(7);
    f.c.applyStrokeStylePreset(6);
    f.c.setShadowEnabled(true);
    f.c.setColor(QColor(1, 2, 3));
    QCOMPARE(f.c.currentStyle.strokeWidth, 7.0f);
    QCOMPARE(QList<float>(f.c.currentStyle.dash.begin(), f.c.currentStyle.dash.end()), (QList<float>{3, 2}));
    // The colour goes to the fill although a stroke width and a stroke preset were set just
    // before; those two leave the colour target alone.
    QCOMPARE(f.c.currentStyle.fill.color(), QColor(1, 2, 3));
    QCOMPARE(f.text(), before);
    QVERIFY(!f.doc->undoStack->canUndo());
}

void TestPanelEdits::strokeStylePresets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<float>>("dash");
    QTest::addColumn<int>("marker");
    QTest::newRow("9") << 9 << QList<float>{10, 3, 1, 3} << 0;
    QTest::newRow("11") << 11 << QList<float>{6, 3} << 4;
    // The empty dash and marker 0 are what the new rectangle already has, so this row expects an
    // untouched shape and no undo step.
    QTest::newRow("negative: no change") << -1 << QList<float>() << 0;
}

void TestPanelEdits::strokeStylePresets()
{
    QFETCH(int, preset);
    QFETCH(QList<float>, dash);
    QFETCH(int, marker);
    ThreeShapes f;
    f.pick(f.a);
    f.c.applyStrokeStylePreset(preset);
    QCOMPARE(QList<float>(f.a->style.dash.begin(), f.a->style.dash.end()), dash);
    QCOMPARE(f.a->style.markerStart, marker);
    QCOMPARE(f.a->style.markerEnd, marker);
    QCOMPARE(f.doc->undoStack->undoCount(), preset < 0 ? 0 : 1);
}

// Choosing a gradient kind in the panel also opens gradient editing on that paint, while choosing
// no paint or a solid one closes it, which shows as gradientMode 0.
void TestPanelEdits::paintKindStartsGradientEditing()
{
    ThreeShapes f;
    f.pick(f.a);
    f.c.setFillPaintKind(PanelRadial);
    QCOMPARE(f.a->style.fill.kind, int(PaintRadial));
    QCOMPARE(f.c.transformFrame().gradientMode, 2);
    // Opening gradient editing adds no step beyond the one for the paint change.
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
    // The frame is painted into an off-screen image before its gradient handles are read; the
    // colour test below does the same.
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    f.c.paintFrame(painter, f.render.widgetRect());
    painter.end();
    // Centre, radius point, focal point and the two stops.
    QCOMPARE(f.c.transformFrame().gradientHandles.size(), 5);
    QCOMPARE(f.c.transformFrame().gradientHandles[0].code, PartRadialCentre);
    f.c.setFillPaintKind(PanelNoPaint);
    QVERIFY(!f.a->style.fill.enabled);
    QCOMPARE(f.c.transformFrame().gradientMode, 0);
    f.c.setStrokePaintKind(PanelLinear);
    QCOMPARE(f.a->style.stroke.kind, int(PaintLinear));
    QCOMPARE(f.c.colorTarget(), int(TargetStroke));
    f.c.setStrokePaintKind(PanelSolid);
    QCOMPARE(f.a->style.stroke.kind, int(PaintSolid));
    QCOMPARE(f.c.transformFrame().gradientMode, 0);
}

// Where setColor lands depends on the state: a solid paint takes the colour, a gradient ignores
// it, and in gradient editing it goes to the selected stop alone.
void TestPanelEdits::colourReachesSolidPaintsAndStops()
{
    ThreeShapes f;
    f.pick(f.b);
    f.c.setColor(QColor(9, 9, 9));
    QCOMPARE(f.b->style.fill.color(), QColor(9, 9, 9));
    QCOMPARE(f.c.currentStyle.fill.color(), QColor(9, 9, 9));
    // A gradient outside gradient editing is left alone.
    f.a->style.fill.kind = PaintLinear;
    // The kind was written straight to the style, not through setFillPaintKind, so gradient
    // editing is not open at this point.
    f.pick(f.a);
    f.c.setColor(QColor(7, 7, 7));
    QCOMPARE(f.a->style.fill.color(), QColor(Qt::red));
    // In gradient editing the selected stop takes it.
    f.c.execute(CmdEditFillGradient);
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    f.c.paintFrame(painter, f.render.widgetRect());
    painter.end();
    const FrameHandle stop = f.c.transformFrame().gradientHandles.last();
    QCOMPARE(stop.code, PartLinearStop);
    // Handle positions are in view coordinates while click takes document points, hence the
    // inverted view transform.
    f.click(f.c.viewTransform().inverted().map(stop.position));
    QCOMPARE(f.c.transformFrame().selectedStop, 1);
    f.c.setColor(QColor(7, 7, 7));
    QCOMPARE(f.a->style.fill.stops[1].color, QColor(7, 7, 7));
    QCOMPARE(f.a->style.fill.stops[0].color, QColor(Qt::red));
}

// The info panel's x is that of the frame's centre, and its width and height are measured before
// rotation, so they do not change when the shape turns.
void TestPanelEdits::geometryInfoBothWays()
{
    ThreeShapes f;
    f.pick(f.a);
    GeometryInfo info = f.panels.info;
    QCOMPARE(info.width, 100.0f);
    QCOMPARE(info.height, 50.0f);
    info.width = 200; // about the frame's origin
    info.id = QStringLiteral("wide");
    f.c.applyGeometryInfo(info);
    // The centre stays at x 150, so a width of 200 spans 50 to 250.
    QVERIFY(near(documentBox(f.a), QRectF(50, 100, 200, 50)));
    QCOMPARE(f.a->flag, QStringLiteral("wide"));
    info.rotation = 90;
    info.x = 300;
    f.c.applyGeometryInfo(info);
    // A quarter turn makes the 200 by 50 shape 50 wide and 200 high. Around the centre (300, 125)
    // that gives 275 to 325 across and 25 to 225 down.
    QVERIFY(near(documentBox(f.a), QRectF(275, 25, 50, 200), 0.001));
    const GeometryInfo shown = frameInfo(f.c.transformFrame(), 1, QString());
    QVERIFY(std::fabs(shown.rotation - 90) < 0.01 && std::fabs(shown.width - 200) < 0.01);
    QVERIFY(std::fabs(shown.shear) < 0.01);
    // Each apply is one step, however many fields of the info differ.
    QCOMPARE(f.doc->undoStack->undoCount(), 2);
}

void TestPanelEdits::pointCoordinatesFromTheInfoPanel()
{
    ThreeShapes f;
    f.c.setTool(ToolDirectSelect);
    // The first click, inside the rectangle, picks the shape; the second, on its top right corner,
    // picks that point, and the panel then shows the point's position instead of the frame's.
    f.click(QPointF(150, 125));
    f.click(QPointF(200, 100));
    QCOMPARE(f.panels.info.count, 1);
    QCOMPARE(f.panels.info.x, 200.0f);
    GeometryInfo info = f.panels.info;
    info.x = 260;
    info.changedField = 0;
    f.c.applyGeometryInfo(info);
    // Only the corner moves, from x 200 to 260. The left points stay at 100, so the box grows to
    // 160 wide and keeps its height.
    QVERIFY(near(documentBox(f.a), QRectF(100, 100, 160, 50)));
    QCOMPARE(f.doc->undoStack->undoCount(), 1);
}

void TestPanelEdits::textFontRadiusAndShadow()
{
    ThreeShapes f;
    f.pick(f.t);
    f.c.setText(QStringLiteral("Goodbye"));
    QCOMPARE(f.t->text, QStringLiteral("Goodbye"));
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setBold(true);
    f.c.setFont(bold);
    QCOMPARE(f.t->style.fontFamily, QStringLiteral("DejaVu Sans"));
    QCOMPARE(f.t->style.fontWeight, 75);
    // The font passed in has a size of its own, but only its family and weight are taken over.
    QCOMPARE(f.t->style.fontPointSize, 30);
    f.pick(f.a);
    f.c.setText(QStringLiteral("ignored")); // not a text: nothing
    // One step for the text and one for the font; the ignored text on the rectangle adds none.
    QCOMPARE(f.doc->undoStack->undoCount(), 2);

    SShape *rounded = f.layer()->addRoundedRect(QRectF(400, 300, 100, 60), 12);
    f.pick(rounded);
    // 25 is still below half the height of 60, so the corners fit, and rounding them leaves the
    // box as it was.
    f.c.setRoundedRectRadius(25);
    QCOMPARE(rounded->roundedRectRadius, 25.0f);
    QVERIFY(near(documentBox(rounded), QRectF(400, 300, 100, 60)));
    QCOMPARE(f.doc->undoStack->undoCount(), 3);

    f.c.setShadowEnabled(true);
    QVERIFY(rounded->style.shadowEnabled);
    QVERIFY(!rounded->shadowImage.isNull()); // rendered at once
    f.c.setShadowParameters(10, 3, 4);
    QCOMPARE(rounded->style.shadowBlur, 10.0f);
    QCOMPARE(rounded->style.shadowOffsetX, 3.0f);
    QCOMPARE(f.doc->undoStack->undoCount(), 5);
}

void TestPanelEdits::layerPanelCalls()
{
    EditingFixture f;
    f.c.execute(CmdNewLayer);
    f.c.execute(CmdNewLayer);
    SLayer *bottom = f.doc->layers[0];
    SShape *shape = bottom->addRect(QRectF(10, 10, 50, 50));
    QCOMPARE(f.doc->currentLayer, f.doc->layers[2]);

    // An id well past the newest layer's, used to check that unknown ids are ignored.
    const int noSuchLayer = f.doc->layers[2]->id + 1000;
    f.c.setCurrentLayer(bottom->id);
    QCOMPARE(f.doc->currentLayer, bottom);
    f.click({30, 30});
    QCOMPARE(f.c.selection().count, 1);
    // Another layer made current drops a selection it cannot search.
    f.c.setCurrentLayer(f.doc->layers[1]->id);
    QVERIFY(f.c.selection().isEmpty());
    f.c.setCurrentLayer(noSuchLayer);
    QCOMPARE(f.doc->currentLayer, f.doc->layers[1]);

    // Searched layers: the shape on the bottom layer is found again.
    f.c.setSelectedLayers({bottom->id, noSuchLayer, f.doc->layers[1]->id});
    // The unknown id is skipped and the two real layers are kept.
    QCOMPARE(f.doc->selectedLayers.count, 2);
    QCOMPARE(f.doc->shapeAt(QPointF(30, 30), false), shape);

    // Hiding is one undo step; hiding what is hidden records nothing.
    const int steps = f.doc->undoStack->undoCount();
    f.c.setLayerVisible(bottom->id, false);
    f.c.setLayerVisible(bottom->id, false);
    QVERIFY(!bottom->visible);
    QCOMPARE(f.doc->undoStack->undoCount(), steps + 1);
    f.c.execute(CmdUndo);
    QVERIFY(bottom->visible);

    // Paste becomes possible when an image reaches the clipboard.
    QVERIFY(!f.panels.enabled.contains(CmdPaste));
    f.panels.clipboard = QImage(4, 4, QImage::Format_ARGB32);
    // The test itself tells the canvas that the fake clipboard has changed, and the paste command
    // is then enabled.
    f.c.clipboardChanged();
    QVERIFY(f.panels.enabled.contains(CmdPaste));
}

void TestPanelEdits::restackingByIds_data()
{
    // Layers are given by their places before the move; -1 is an id the
    // document does not have.
    QTest::addColumn<QList<int>>("given");
    // Names from bottom to top, the same order in which the ids are given.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("steps");
    const QString a = QStringLiteral("Layer 1"), b = QStringLiteral("Layer 2"), c = QStringLiteral("Layer 3");
    QTest::newRow("bottom dragged to the top") << QList<int>{1, 2, 0} << QStringList{b, c, a} << 1;
    QTest::newRow("same order records nothing") << QList<int>{0, 1, 2} << QStringList{a, b, c} << 0;
    // The named layer goes to the bottom and the others follow in their old order: from a, b, c
    // with only c given comes c, a, b.
    QTest::newRow("unnamed layers stay, above") << QList<int>{2} << QStringList{c, a, b} << 1;
    // The unknown id and the second mention of b are dropped, leaving b, a; c was not named and
    // stays above them.
    QTest::newRow("unknown and repeated ids") << QList<int>{1, -1, 1, 0} << QStringList{b, a, c} << 1;
}

void TestPanelEdits::restackingByIds()
{
    QFETCH(QList<int>, given);
    QFETCH(QStringList, expected);
    QFETCH(int, steps);
    EditingFixture f;
    f.c.execute(CmdNewLayer);
    f.c.execute(CmdNewLayer);
    QList<int> ids;
    // Places are turned into ids before the sort, since the sort changes the places.
    for (int place : given)
        ids.append(place < 0 ? f.doc->layers[2]->id + 1000 : f.doc->layers[place]->id);
    const QString before = f.text();
    const int recorded = f.doc->undoStack->undoCount();
    f.c.sortLayers(ids);
    QStringList names;
    for (int i = 0; i < f.doc->layers.count; ++i) {
        names.append(f.doc->layers[i]->name);
        // A layer's stored index must match its place after every restacking.
        QCOMPARE(f.doc->layers[i]->index, i);
    }
    QCOMPARE(names, expected);
    QCOMPARE(f.doc->undoStack->undoCount(), recorded + steps);
    if (steps) {
        f.c.execute(CmdUndo);
        QCOMPARE(f.text(), before);
    }
}

void TestPanelEdits::renamedLayersKeepTheirNames()
{
    EditingFixture f;
    f.c.execute(CmdNewLayer);
    f.c.execute(CmdNewLayer);
    SLayer *bottom = f.doc->layers[0], *middle = f.doc->layers[1], *top = f.doc->layers[2];
    for (SLayer *layer : {bottom, middle, top})
        layer->addRect(QRectF(10, 10, 50, 50));

    // Surrounding blanks are trimmed, while the inner ones and the markup characters are kept.
    verifyOneUndoStep(f, [&] { f.c.renameLayer(middle->id, QStringLiteral("  Sky & <clouds>  ")); });
    QCOMPARE(middle->name, QStringLiteral("Sky & <clouds>"));
    const int steps = f.doc->undoStack->undoCount();
    // An empty name, a blank one and the name the layer already has are all ignored and record
    // nothing.
    for (const QString &unchanged : {QString(), QStringLiteral("   "), QStringLiteral("Sky & <clouds>")})
        f.c.renameLayer(middle->id, unchanged);
    f.c.renameLayer(bottom->id, QStringLiteral("Sky & <clouds>")); // names may repeat
    QCOMPARE(middle->name, QStringLiteral("Sky & <clouds>"));
    QCOMPARE(bottom->name, middle->name);
    QCOMPARE(f.doc->undoStack->undoCount(), steps + 1);

    // Deleting and restacking leave the others' names alone, and a file
    // keeps names and order.
    f.c.sortLayers({top->id, bottom->id, middle->id});
    // Delete acts on the current layer, so bottom is made current first; top and then middle
    // remain, in the order the sort gave them.
    f.c.setCurrentLayer(bottom->id);
    f.c.execute(CmdDeleteLayer);
    const QStringList expected{"Layer 3", "Sky & <clouds>"};
    SDocument read;
    // The document is read back from its text in memory, so the name must survive both writing and
    // parsing with its ampersand and angle brackets.
    QVERIFY(readDocumentData(read, f.text().toUtf8(), QStringLiteral("/somewhere/layers.svg")).ok());
    QStringList names;
    for (const SLayer *layer : read.layers)
        names.append(layer->name);
    QCOMPARE(names, expected);
    QCOMPARE(read.layers[0]->shapes.count, 1);
    QCOMPARE(read.layers.count, 2);
    QCOMPARE(f.doc->layers[0], top);
    QCOMPARE(f.doc->layers[1], middle);
}

// Supplies main with the application object that fonts need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPanelEdits)
#include "tst_paneledits.moc"

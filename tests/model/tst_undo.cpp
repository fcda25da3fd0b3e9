// Snapshot undo: the stack's bookkeeping, what each kind of snapshot
// restores, and a seeded random session undone and redone in full.
#include "model/document.h"
#include "support/geometrycompare.h"
#include "support/modeldump.h"

#include <QtTest>

#include <random>

namespace {

// A random session of edits, each recorded the way the editor's commands
// record it: the objects it is about to change, before changing them.
class RandomSession {
public:
    // The session keeps a reference to the document, so the document must outlive it. The seed
    // fixes the series of draws, so a failing row can be run again with the same edits.
    RandomSession(SDocument &doc, unsigned seed) : doc(doc), random(seed) {}

    // Draws one of twelve equally likely cases; edits with two case labels come up in 2 of 12
    // draws instead of 1. A step that finds no suitable shape records nothing, so the undo count
    // may stay below the number of steps.
    void step()
    {
        switch (pick(12)) {
        case 0: case 1: addShape(); break;
        case 2: removeShape(); break;
        case 3: reorderShape(); break;
        case 4: case 5: restyleShape(); break;
        case 6: moveShape(); break;
        case 7: editShapeGeometry(); break;
        case 8: layerStep([this] { doc.addLayer(); }); break;
        case 9: layerStep([this] { doc.duplicateLayer(doc.currentLayer); }); break;
        // Both arms of the conditional must agree in type, so the cast drops what deleteLayer
        // returns and makes that arm void like the other.
        case 10: layerStep([this] { pick(2) ? doc.mergeDown(doc.currentLayer) : void(doc.deleteLayer(doc.currentLayer)); }); break;
        case 11: changeLayerSettings(); break;
        }
    }

private:
    // Gives 0 to n - 1. An n of 0 would divide by zero, which is why someShape() tests for an
    // empty layer first.
    int pick(int n) { return int(random() % unsigned(n)); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    QRectF rect() { return QRectF(real(-100, 500), real(-100, 500), real(1, 200), real(1, 200)); }

    SShape *someShape()
    {
        // Null means the current layer is empty. Callers check this before they record, or the
        // stack would gain a step for an edit that never happens.
        SLayer *layer = doc.currentLayer;
        return layer->shapes.isEmpty() ? nullptr : layer->shapes[pick(layer->shapes.count)];
    }

    void addShape()
    {
        SLayer *layer = doc.currentLayer;
        // Adding changes the layer's list of shapes, so the layer is what gets recorded; the new
        // shape has no earlier state to keep.
        doc.undoStack->record({layer});
        switch (pick(6)) {
        case 0: layer->addRect(rect()); break;
        case 1: layer->addRoundedRect(rect(), real(1, 20)); break;
        case 2: layer->addEllipse(rect()); break;
        case 3: layer->addPolygon(rect(), 3 + pick(6)); break;
        case 4: layer->addLine({real(0, 300), real(0, 300)}, {real(0, 300), real(0, 300)}); break;
        case 5: layer->addText(QStringLiteral("Text %1").arg(pick(100)), rect()); break;
        }
    }

    void removeShape()
    {
        if (SShape *shape = someShape()) {
            doc.undoStack->record({doc.currentLayer});
            doc.currentLayer->remove(shape);
        }
    }

    void reorderShape()
    {
        if (SShape *shape = someShape()) {
            doc.undoStack->record({doc.currentLayer});
            pick(2) ? doc.currentLayer->bringToFront(shape) : doc.currentLayer->sendToBack(shape);
        }
    }

    void restyleShape()
    {
        SShape *shape = someShape();
        if (!shape)
            return;
        doc.undoStack->record({shape});
        SStyle &style = shape->style;
        switch (pick(6)) {
        case 0: style.strokeWidth = real(0, 20); break;
        case 1: style.fill.setColor(QColor(pick(256), pick(256), pick(256), pick(256))); break;
        case 2: applyStrokeStyle(style, pick(13)); break;
        case 3: shape->setShadowEnabled(!style.shadowEnabled); break;
        case 4:
            style.fill.kind = PaintKind(PaintLinear + pick(2));
            insertStop(style.fill, real(0, 1));
            break;
        case 5: shape->locked = !shape->locked; break;
        }
    }

    void moveShape()
    {
        if (SShape *shape = someShape()) {
            doc.undoStack->record({shape});
            // The step is multiplied onto the present matrix instead of replacing it, so moves
            // pile up over the session and a skipped undo would show in the final dump.
            SMatrix step = rotation({0, 0, 1, 0}, real(-1, 1));
            setTranslation(step, {real(-50, 50), real(-50, 50), 0, 0});
            shape->matrix = multiply(shape->matrix, step);
        }
    }

    void editShapeGeometry()
    {
        SShape *shape = someShape();
        if (!shape || shape->type == ShapeLine || shape->type == ShapeText)
            return;
        doc.undoStack->record({shape});
        addPointOnPath(shape->nodes, {real(-100, 100), real(-100, 100)}, true);
        // With an extra point the outline is no longer the basic shape it was drawn as.
        shape->basicType = BasicNone;
        shape->recentre();
    }

    // Layer commands rename every layer, so they record all of them along
    // with the document.
    template <typename Change>
    void layerStep(Change change)
    {
        SArray<IObj *> objects;
        objects.append(&doc);
        // Only layers that exist before the change can be recorded. One that change() adds leaves
        // and returns through the document's own list of layers.
        for (SLayer *layer : doc.layers)
            objects.append(layer);
        doc.undoStack->record(objects);
        change();
    }

    void changeLayerSettings()
    {
        if (pick(2)) {
            SLayer *layer = doc.layers[pick(doc.layers.count)];
            doc.undoStack->record({layer});
            layer->visible = !layer->visible;
        } else {
            // The three values below are fields of the document, so no layer needs recording even
            // though the current layer changes.
            doc.undoStack->record({&doc});
            doc.currentLayer = doc.layers[pick(doc.layers.count)];
            doc.gridStep = real(1, 100);
            doc.zoom = real(0.5f, 4);
        }
    }

    SDocument &doc;
    std::mt19937 random;
};

} // namespace

// Each test makes its own document, so no undo history passes from one to the next.
class TestUndo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stackBookkeeping();
    void shapeSnapshotRestoresFieldsButNoRaster();
    void layerSnapshotRestoresTheListNotTheShapes();
    void randomSessionUndoesAndRedoesExactly_data();
    void randomSessionUndoesAndRedoesExactly();
};

void TestUndo::stackBookkeeping()
{
    SDocument doc;
    SUndoStack &stack = *doc.undoStack;
    SShape *shape = doc.layers[0]->addRect(QRectF(0, 0, 10, 10));
    stack.record({shape});
    stack.record({shape});
    // Undo and redo cancel out: the counts go from 2 and 0 to 1 and 1, then back.
    stack.undo();
    stack.redo();
    QCOMPARE(stack.undoCount(), 2);
    QCOMPARE(stack.redoCount(), 0);
    stack.undo();
    stack.record({shape}); // a new edit ends the redo history
    QCOMPARE(stack.undoCount(), 2);
    QCOMPARE(stack.redoCount(), 0);

    doc.modified = false;
    // A second stack on the same document, with nothing recorded. The flag is cleared first, so
    // only this undo can set it again.
    SUndoStack empty(&doc);
    empty.undo(); // nothing to undo, but still a change report
    QVERIFY(doc.modified);
    SUndoStack detached; // no document to tell
    detached.record({shape});
    detached.undo();
    QCOMPARE(detached.redoCount(), 1);
}

void TestUndo::shapeSnapshotRestoresFieldsButNoRaster()
{
    SDocument doc;
    SShape *shape = doc.layers[0]->addRect(QRectF(0, 0, 40, 40));
    shape->setShadowEnabled(true);
    const QString before = ModelDump::of(doc);
    doc.undoStack->record({shape});
    shape->matrix.m[3][0] += 25;
    shape->style.strokeWidth = 9;
    shape->style.fill.setColor(Qt::red);
    // Makes a raster after the snapshot was taken, so the null image checked below shows that undo
    // dropped it.
    shape->renderShadow();
    doc.undoStack->undo();
    QCOMPARE(ModelDump::of(doc), before);
    QVERIFY(shape->shadowImage.isNull()); // rendered again when next painted
    doc.undoStack->redo();
    QCOMPARE(shape->style.strokeWidth, 9.0f);
}

void TestUndo::layerSnapshotRestoresTheListNotTheShapes()
{
    SDocument doc;
    SLayer *layer = doc.layers[0];
    SShape *a = layer->addRect(QRectF(0, 0, 10, 10));
    SShape *b = layer->addRect(QRectF(0, 0, 10, 10));
    doc.undoStack->record({layer});
    layer->remove(a);
    b->style.strokeWidth = 5; // not recorded: undo leaves it
    doc.undoStack->undo();
    QCOMPARE(layer->shapes.count, 2);
    QCOMPARE(layer->shapes[0], a); // the same object, alive all along
    // Without a, shape b was first in the list, so undo has to bring the stored indices back in
    // line with the list.
    QCOMPARE(a->indexInLayer, 0);
    QCOMPARE(b->style.strokeWidth, 5.0f);
}

void TestUndo::randomSessionUndoesAndRedoesExactly_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("steps");
    QTest::newRow("seed 1") << 1u << 300;
    QTest::newRow("seed 2") << 2u << 300;
    QTest::newRow("seed 3, long") << 3u << 800;
}

void TestUndo::randomSessionUndoesAndRedoesExactly()
{
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    SDocument doc;
    doc.setCanvasSize(640, 480);
    // Added without recording, so it belongs to the starting state and survives the full undo.
    doc.currentLayer->addRect(QRectF(10, 10, 50, 50));
    const QString start = ModelDump::of(doc);

    RandomSession session(doc, seed);
    for (int i = 0; i < steps; ++i)
        session.step();
    const QString end = ModelDump::of(doc);
    const int recorded = doc.undoStack->undoCount();
    // Guards against a session that mostly skipped its edits: 300 steps must leave more than 150
    // entries, 800 steps more than 400.
    QVERIFY(recorded > steps / 2);

    for (int i = 0; i < recorded; ++i)
        doc.undoStack->undo();
    QCOMPARE(ModelDump::of(doc), start);
    for (int i = 0; i < recorded; ++i)
        doc.undoStack->redo();
    QCOMPARE(ModelDump::of(doc), end);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"

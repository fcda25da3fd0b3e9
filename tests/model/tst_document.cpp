// Documents and layers: naming, adding, deleting and merging layers,
// picking shapes, the view's zoom, and the canvas.
#include "canvas/smartguides.h"
#include "model/document.h"
#include "model/marqueeindex.h"
#include "geometry/pathdata.h"
#include "support/geometrycompare.h"

#include <QPainter>
#include <QtTest>

#include <random>

namespace {

// The names come in the order of doc.layers, bottom layer first, so comparing the list checks the
// stacking order along with the names.
QStringList layerNames(const SDocument &doc)
{
    QStringList names;
    for (const SLayer *layer : doc.layers)
        names << layer->name;
    return names;
}

} // namespace

// Each test builds its own SDocument, so the tests can run in any order and alone. QtTest finds
// them as private slots. A slot ending in _data fills a table, and the slot with the same name
// without that ending runs once per row and reads its columns with QFETCH. Most checks compare
// pointers, since shapes and layers are told apart by identity rather than by value.
class TestDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newDocument();
    void nextLayerNameFillsGaps();
    void deleteLayer();
    void mergeDown();
    void duplicateLayerCopiesShapesAndGroups();
    void reorderShapes();
    void shapeAtSkipsLockedShapes();
    void guideCandidates();
    void shapesInRect_data();
    void shapesInRect();
    void pickingFindsWhatTheOutlinesHold();
    void searchesSelectedLayersTopFirst();
    void zoomStaysInItsLimits_data();
    void zoomStaysInItsLimits();
    void canvasShapeAndGrid();
    void displayName();
};

// A new document already has one layer, which is current, and isEmpty looks at shapes rather than
// layers: it holds with that one layer and ends with the first rectangle.
void TestDocument::newDocument()
{
    SDocument doc;
    QCOMPARE(layerNames(doc), QStringList{"Layer 1"});
    QCOMPARE(doc.currentLayer, doc.layers[0]);
    QCOMPARE(doc.layers[0]->index, 0);
    QVERIFY(doc.isEmpty());
    QVERIFY(!doc.modified);
    QCOMPARE(doc.zoom, 1.0f);
    QCOMPARE(doc.gridStep, 20.0f);
    QVERIFY(!doc.backgroundLayer);
    doc.currentLayer->addRect(QRectF(0, 0, 10, 10));
    QVERIFY(!doc.isEmpty());
    // record takes the layers that changed and marks the document as modified. The flag is not
    // checked between addRect and record, so the test leaves open what adding a shape does to it.
    doc.undoStack->record({doc.currentLayer});
    QVERIFY(doc.modified);
}

void TestDocument::nextLayerNameFillsGaps()
{
    SDocument doc;
    doc.addLayer();
    doc.addLayer();
    doc.layers[1]->name = QStringLiteral("Layer 7");
    // The names are now Layer 1, Layer 7 and Layer 3. The lowest unused number wins, so the result
    // is Layer 2, not Layer 4 from the count or Layer 8 from the highest.
    QCOMPARE(doc.nextLayerName(), QStringLiteral("Layer 2"));
    QCOMPARE(doc.findLayer(doc.layers[2]->id), doc.layers[2]);
    // An id that no layer has gives a null pointer, so callers must check the result.
    QCOMPARE(doc.findLayer(doc.layers[2]->id + 1000), nullptr);
    // A layer's snapshot is the same layer to the panels.
    std::unique_ptr<SLayer> snapshot(doc.layers[1]->clone());
    QCOMPARE(snapshot->id, doc.layers[1]->id);
    // Two layers of one document differ in id. Without this check, the equality above would also
    // pass if ids were all the same.
    QVERIFY(doc.layers[0]->id != doc.layers[1]->id);
}

// deleteLayer returns the index the layer had, or -1 when it refuses. It also has to repair what
// refers to layers: the current layer, the selection and the index stored in each layer.
void TestDocument::deleteLayer()
{
    SDocument doc;
    doc.addLayer();
    doc.addLayer();
    SLayer *middle = doc.layers[1];
    // The layer is selected first so the test can see that deleting drops it from selectedLayers,
    // which would otherwise keep a pointer to a layer outside the document.
    doc.selectedLayers.append(middle);
    QCOMPARE(doc.deleteLayer(middle), 1);
    // The others keep their names; the gap is the next new layer's.
    QCOMPARE(layerNames(doc), (QStringList{"Layer 1", "Layer 3"}));
    QCOMPARE(doc.nextLayerName(), QStringLiteral("Layer 2"));
    QCOMPARE(doc.currentLayer, doc.layers[0]); // the one below
    QVERIFY(doc.selectedLayers.isEmpty());
    // Layer 3 slid from place 2 to place 1, and its stored index must follow the list.
    QCOMPARE(doc.layers[1]->index, 1);

    QCOMPARE(doc.deleteLayer(doc.layers[0]), 0);
    QCOMPARE(doc.currentLayer, doc.layers[0]); // no layer below: the first
    QCOMPARE(doc.deleteLayer(doc.layers[0]), -1); // the last layer stays
    QCOMPARE(doc.layers.count, 1);
    QCOMPARE(doc.deleteLayer(middle), -1); // not in the document
}

// Merging puts the upper layer's shapes on top of the lower layer's and keeps the order within
// both: [a] below [b, c] becomes [a, b, c].
void TestDocument::mergeDown()
{
    SDocument doc;
    SLayer *bottom = doc.layers[0];
    SShape *a = bottom->addRect(QRectF(0, 0, 10, 10));
    SLayer *top = doc.addLayer();
    SShape *b = top->addEllipse(QRectF(0, 0, 10, 10));
    SShape *c = top->addRect(QRectF(5, 5, 10, 10));

    doc.mergeDown(bottom); // the bottom layer has nothing below it
    QCOMPARE(doc.layers.count, 2);

    doc.mergeDown(top);
    QCOMPARE(doc.layers.count, 1);
    // The merged layer has left the list, so the current layer must be the one that took its
    // shapes.
    QCOMPARE(doc.currentLayer, bottom);
    QCOMPARE(bottom->shapes.count, 3);
    // These compare pointers: the shapes themselves move and are not replaced by copies, so
    // pointers held elsewhere stay good after a merge.
    QCOMPARE(bottom->shapes[0], a);
    QCOMPARE(bottom->shapes[1], b);
    QCOMPARE(bottom->shapes[2], c);
    // A shape knows its layer and its place there. Both must be rewritten on a move: c was at 1 in
    // the upper layer and is at 2 here.
    QCOMPARE(c->layer, bottom);
    QCOMPARE(c->indexInLayer, 2);
    QCOMPARE(layerNames(doc), QStringList{"Layer 1"});
}

void TestDocument::duplicateLayerCopiesShapesAndGroups()
{
    SDocument doc;
    SLayer *layer = doc.layers[0];
    SShape *a = layer->addRect(QRectF(0, 0, 10, 10));
    SShape *b = layer->addRect(QRectF(20, 0, 10, 10));
    // A group is linked from two sides: the shapes share one SGroup, and the group lists its
    // members. Nothing here fills in the other side, so the test sets both.
    a->group = b->group = std::make_shared<SGroup>();
    a->group->members.append(a);
    a->group->members.append(b);

    SLayer *copy = doc.duplicateLayer(layer);
    QCOMPARE(doc.layers.count, 2);
    // The copy is placed directly above its source and becomes the current layer, with the next
    // free layer name.
    QCOMPARE(doc.layers[1], copy);
    QCOMPARE(doc.currentLayer, copy);
    QCOMPARE(copy->index, 1);
    QCOMPARE(copy->name, QStringLiteral("Layer 2"));
    QCOMPARE(copy->shapes.count, 2);
    QVERIFY(copy->shapes[0] != a);
    // The path text stands in for the nodes: the copied shape is a different object with the same
    // geometry.
    QCOMPARE(writePathData(copy->shapes[0]->nodes), writePathData(a->nodes));
    QCOMPARE(copy->shapes[1]->layer, copy);
    // The copies form a group of their own.
    QVERIFY(copy->shapes[0]->group);
    QVERIFY(copy->shapes[0]->group != a->group);
    QCOMPARE(copy->shapes[0]->group, copy->shapes[1]->group);
    QCOMPARE(copy->shapes[0]->group->members.count, 2);
    // The source group keeps its two members. A copy that joined the old group would show up here
    // as 3 or 4.
    QCOMPARE(a->group->members.count, 2);
}

// The order from back to front goes a b c, then b c a after bringToFront(a), then c b a after
// sendToBack(c), and c a once b is removed. After each step, indexInLayer must match the new
// place.
void TestDocument::reorderShapes()
{
    SDocument doc;
    SLayer *layer = doc.layers[0];
    SShape *a = layer->addRect(QRectF(0, 0, 1, 1));
    SShape *b = layer->addRect(QRectF(0, 0, 1, 1));
    SShape *c = layer->addRect(QRectF(0, 0, 1, 1));
    layer->bringToFront(a);
    QCOMPARE(layer->shapes[2], a);
    QCOMPARE(a->indexInLayer, 2);
    layer->sendToBack(c);
    QCOMPARE(layer->shapes[0], c);
    QCOMPARE(b->indexInLayer, 1);
    layer->remove(b);
    layer->remove(b); // already gone: ignored
    QCOMPARE(layer->shapes.count, 2);
    QCOMPARE(a->indexInLayer, 1);
}

// The two squares overlap from 50 to 100 in both directions. At (75, 75) the upper one wins until
// it is locked, and then the search goes on to the one below. At (125, 125) there is just the
// locked shape, so nothing is found.
void TestDocument::shapeAtSkipsLockedShapes()
{
    SDocument doc;
    SLayer *layer = doc.layers[0];
    SShape *below = layer->addRect(QRectF(0, 0, 100, 100));
    SShape *above = layer->addRect(QRectF(50, 50, 100, 100));
    QCOMPARE(doc.shapeAt(QPointF(75, 75), false), above);
    above->locked = true;
    QCOMPARE(doc.shapeAt(QPointF(75, 75), false), below);
    QCOMPARE(doc.shapeAt(QPointF(125, 125), false), nullptr);

    // An unfilled open path is picked on its stroke band only with alsoStrokes.
    below->locked = true;
    QPainterPath hook;
    hook.moveTo(300, 300);
    hook.lineTo(400, 300);
    hook.lineTo(400, 400);
    SShape *open = layer->addPath(hook);
    // With its fill off, the open path is hit near its line and not across the area it bends
    // around.
    open->style.fill.enabled = false;
    QCOMPARE(doc.shapeAt(QPointF(350, 302), false), open);
    // This point lies on the straight line from the path's end back to its start, 50 units from
    // both drawn segments. It would count as hit if the path were treated as closed.
    QCOMPARE(doc.shapeAt(QPointF(350, 350), false), nullptr);
}

void TestDocument::guideCandidates()
{
    SDocument doc;
    doc.layers[0]->addRect(QRectF(10, 20, 100, 50));
    // The leading :: is needed because the test method has the same name and would hide the free
    // function inside the class.
    const GuideLists lists = ::guideCandidates(*doc.layers[0]);
    QCOMPARE(lists.xs.count, 3);
    QCOMPARE(lists.ys.count, 3);
    // Each axis gives the two edges and the middle of the box: x runs from 10 to 110 with its
    // centre at 60, y from 20 to 70 with its centre at 45.
    const float xs[] = {10, 60, 110}, ys[] = {20, 45, 70};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lists.xs[i].value, xs[i]);
        QCOMPARE(lists.xs[i].extentMin, 20.0f); // a vertical guide spans the box's height
        QCOMPARE(lists.xs[i].extentMax, 70.0f);
        QCOMPARE(lists.ys[i].value, ys[i]);
        QCOMPARE(lists.ys[i].extentMax, 110.0f);
    }
}

// The table pins down one rule: a marquee takes a shape it touches, except a locked shape whose
// outline holds the whole marquee. A locked shape can thus be picked by dragging across its edge
// but not by clicking or dragging inside it.
void TestDocument::shapesInRect_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("taken");
    // The shape under test is the rectangle (0, 0, 100, 100).
    QTest::newRow("marquee across it") << QRectF(-10, -10, 30, 30) << false << true;
    QTest::newRow("marquee across it, locked") << QRectF(-10, -10, 30, 30) << true << true;
    // A click reaches shapesInRect as a rectangle of 1 x 1, so it follows the same rule as a small
    // marquee.
    QTest::newRow("click inside") << QRectF(50, 50, 1, 1) << false << true;
    QTest::newRow("click inside, locked") << QRectF(50, 50, 1, 1) << true << false;
    QTest::newRow("marquee wholly inside, locked") << QRectF(40, 40, 20, 20) << true << false;
    QTest::newRow("marquee elsewhere") << QRectF(200, 200, 30, 30) << false << false;
    // This rectangle is far larger than the shape, so the shape cannot hold it and is taken
    // although it is locked.
    QTest::newRow("select all, locked") << QRectF(-1e10, -1e10, 2e10, 2e10) << true << true;
}

void TestDocument::shapesInRect()
{
    QFETCH(QRectF, rect);
    QFETCH(bool, locked);
    QFETCH(bool, taken);
    SDocument doc;
    SShape *shape = doc.layers[0]->addRect(QRectF(0, 0, 100, 100));
    shape->locked = locked;
    const SArray<SShape *> found = doc.shapesInRect(rect);
    QCOMPARE(found.count, taken ? 1 : 0);
}

// Picking rules shapes out by a box before it builds their outlines: it
// must pick what trying every outline picks. Seeded shapes of every kind,
// open and closed, thin and thick, turned, scaled and moved across a page
// thousands of units wide.
void TestDocument::pickingFindsWhatTheOutlinesHold()
{
    // The fixed seed makes a failure repeatable with the same build. Another standard library may
    // give other shapes, since the standard does not fix how uniform_real_distribution turns
    // random bits into numbers.
    std::mt19937 random(7);
    auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    SDocument doc;
    SLayer *layer = doc.layers[0];
    SLayer *upper = doc.addLayer();
    // Both layers are selected so that one search covers both of them and their order matters.
    doc.selectedLayers.append(layer);
    doc.selectedLayers.append(upper);
    for (int i = 0; i < 300; ++i) {
        // Shapes 0 to 149 go to the lower layer and 150 to 299 to the upper one. As the kinds
        // repeat every six shapes, each layer gets 25 of each kind.
        if (i == 150)
            layer = upper;
        const QRectF box(uniform(0, 3000), uniform(0, 2000), uniform(0.5, 200), uniform(0.5, 200));
        SShape *shape = nullptr;
        switch (i % 6) {
        case 0: shape = layer->addRect(box); break;
        case 1: shape = layer->addEllipse(box); break;
        case 2: shape = layer->addLine({float(box.left()), float(box.top()), 0, 0},
                                       {float(box.right()), float(box.bottom()), 0, 0}); break;
        case 3: {
            QPainterPath curve(box.topLeft());
            curve.cubicTo(box.topRight() + QPointF(0, -box.height()), box.bottomLeft(), box.bottomRight());
            shape = layer->addPath(curve);
            // About half of the curves have no fill, which brings in open paths that are picked
            // along their line.
            shape->style.fill.enabled = random() % 2;
            break;
        }
        // The remainder is 0 to 5, so the polygons have 3 to 8 sides.
        case 4: shape = layer->addPolygon(box, 3 + int(random() % 6)); break;
        default: shape = layer->addText(QStringLiteral("Pick me"), box); break;
        }
        shape->style.strokeWidth = float(uniform(0, 40));
        // QTransform applies the last call first: a point moves from the box's centre to the
        // origin, is scaled, then turned, then moved back. The shape therefore changes about its
        // own centre instead of swinging round the page's origin.
        QTransform turn;
        turn.translate(box.center().x(), box.center().y());
        turn.rotate(uniform(0, 360));
        turn.scale(uniform(0.2, 3), uniform(0.2, 3));
        turn.translate(-box.center().x(), -box.center().y());
        // The shape's own matrix comes first because it takes the nodes to the page, and turn is
        // written in page units.
        shape->matrix = multiply(shape->matrix, fromQt(turn));
        shape->locked = random() % 10 == 0;
    }
    // A shape without nodes has a box about its centre but no outline.
    upper->addRect(QRectF(1000, 1000, 50, 50))->nodes = NodeList();
    // Top first: the upper layer's shapes, then the lower's.
    std::vector<SShape *> topFirst;
    for (SLayer *searched : {upper, doc.layers[0]}) {
        for (int i = searched->shapes.count - 1; i >= 0; --i)
            topFirst.push_back(searched->shapes[i]);
    }
    // Copying into vectors lets one comparison check the number of shapes, which they are and
    // their order.
    auto listed = [](const SArray<SShape *> &shapes) { return std::vector<SShape *>(shapes.begin(), shapes.end()); };
    // One index for every marquee, as a drag keeps it.
    MarqueeIndex index;
    for (int k = 0; k < 150; ++k) {
        const QPointF point(uniform(-200, 3400), uniform(-200, 2400));
        for (bool alsoStrokes : {false, true}) {
            // Layer by layer, the areas before the stroke bands.
            SShape *expected = nullptr;
            // This is the slow search that shapeAt must match. In each layer the areas are tried
            // first, then the stroke bands if asked for, and then the next layer. A stroke hit in
            // the upper layer thus beats an area hit in the lower one.
            for (SLayer *searched : {upper, doc.layers[0]}) {
                for (int i = searched->shapes.count - 1; i >= 0 && !expected; --i) {
                    if (!searched->shapes[i]->locked && searched->shapes[i]->hitOutline().contains(point))
                        expected = searched->shapes[i];
                }
                // alsoStrokes is part of the loop condition, so this pass does nothing when
                // strokes are not wanted or an area was already hit.
                for (int i = searched->shapes.count - 1; alsoStrokes && i >= 0 && !expected; --i) {
                    if (!searched->shapes[i]->locked && searched->shapes[i]->strokeHitOutline().contains(point))
                        expected = searched->shapes[i];
                }
            }
            QCOMPARE(doc.shapeAt(point, alsoStrokes), expected);
        }
        // From a point to a third of the page: small marquees cross
        // shapes, large ones hold many whole.
        const double side = k % 3 == 0 ? 1200 : 300;
        const QRectF marquee(point, QSizeF(uniform(0, side), uniform(0, side)));
        std::vector<SShape *> expected;
        for (SShape *shape : topFirst) {
            const QPainterPath outline = shape->documentOutline();
            // The rule from shapesInRect_data, tried on the full outline: touching is enough,
            // unless the shape is locked and holds the whole marquee.
            if (outline.intersects(marquee) && !(shape->locked && outline.contains(marquee)))
                expected.push_back(shape);
        }
        QCOMPARE(listed(doc.shapesInRect(marquee)), expected);
        // The document searches afresh while the index is reused from round to round. Both must
        // give the same shapes in the same order.
        QCOMPARE(listed(index.shapesInRect(doc, marquee)), expected);
    }
    // A recorded change finds the boxes again: a shape moved into the
    // marquee is taken.
    const QRectF corner(-2000, -2000, 1000, 1000);
    // The boxes start at x and y of 0 or more, far from this corner. Asking before the move also
    // makes the index hold the old boxes, so the last check can tell whether they were renewed.
    QVERIFY(index.shapesInRect(doc, corner).isEmpty());
    // The upper layer holds 150 seeded shapes and the one without nodes, 151 in all. Place 148 is
    // shape i = 298, and 298 % 6 = 4 makes it a polygon.
    SShape *moved = upper->shapes[upper->shapes.count - 3]; // a polygon: a text is tried everywhere
    QCOMPARE(moved->basicType, BasicPolygon);
    const QPointF away = corner.center() - moved->pickBox().center();
    moved->matrix = multiply(moved->matrix, fromQt(QTransform::fromTranslate(away.x(), away.y())));
    doc.undoStack->record({upper});
    // It does not matter whether the seed locked this polygon: its box is at most 200 units scaled
    // by at most 3, so it cannot hold a marquee of 1000 units.
    QCOMPARE(listed(index.shapesInRect(doc, corner)), std::vector<SShape *>{moved});
}

void TestDocument::searchesSelectedLayersTopFirst()
{
    SDocument doc;
    SShape *low = doc.layers[0]->addRect(QRectF(0, 0, 100, 100));
    SLayer *high = doc.addLayer();
    SShape *top = high->addRect(QRectF(0, 0, 100, 100));
    // Only the current layer is searched while none is selected.
    doc.currentLayer = doc.layers[0];
    // The upper rectangle covers the same point but is passed over, because its layer is neither
    // current nor selected.
    QCOMPARE(doc.shapeAt(QPointF(50, 50), false), low);
    doc.selectedLayers.clear();
    doc.selectedLayers.append(doc.layers[0]);
    doc.selectedLayers.append(high);
    // The layers were added to the selection bottom first, and the upper one is still searched
    // first.
    QCOMPARE(doc.shapeAt(QPointF(50, 50), false), top);
    const SArray<SShape *> found = doc.shapesInRect(QRectF(-1, -1, 200, 200));
    QCOMPARE(found.count, 2);
    QCOMPARE(found[0], top);
}

// At zoom 1 a delta of 120 changes the zoom by 0.5 * 120 * 0.1 * 0.035 = 0.21, giving 1.21 or
// 0.79. The deltas of 12000 are big enough to run past either limit.
void TestDocument::zoomStaysInItsLimits_data()
{
    QTest::addColumn<float>("startZoom");
    QTest::addColumn<float>("delta");
    QTest::addColumn<float>("expected");
    // Canvas 640 x 480: the smallest zoom is min(240/480, 320/640) = 0.5.
    QTest::newRow("in by one notch") << 1.0f << 120.0f << 1.0f + 0.5f * 120 * 0.1f * 0.035f;
    QTest::newRow("out by one notch") << 1.0f << -120.0f << 1.0f - 0.5f * 120 * 0.1f * 0.035f;
    QTest::newRow("above 32 clamps") << 30.0f << 12000.0f << 32.0f;
    QTest::newRow("below the canvas limit clamps") << 0.6f << -12000.0f << 0.5f;
}

void TestDocument::zoomStaysInItsLimits()
{
    QFETCH(float, startZoom);
    QFETCH(float, delta);
    QFETCH(float, expected);
    SDocument doc;
    doc.width = 640;
    doc.height = 480;
    doc.zoom = startZoom;
    doc.pan = {100, 50, 0, 0};
    const QPointF at(300, 200);
    // With zoom 1 and pan (100, 50), the pointer at (300, 200) is over document point (200, 150).
    // After zooming to 1.21 the pan has to become (58, 18.5), since 300 - 200 * 1.21 = 58 and 200
    // - 150 * 1.21 = 18.5.
    const SPoint under = (SPoint{300, 200, 0, 0} - doc.pan) / doc.zoom; // document point under the pointer
    doc.zoomAt(at, delta);
    QVERIFY(std::fabs(doc.zoom - expected) < 1e-5f);
    // The document point under the pointer stays under it.
    QVERIFY_NEAR(doc.pan + under * doc.zoom, (SPoint{300, 200, 0, 0}), 1e-3f);

    SDocument sizeless; // no canvas yet: the limits still hold
    sizeless.zoomAt(at, -120);
    // The lower limit is found by dividing by the canvas size, so a document without one is
    // checked for an infinite or undefined zoom.
    QVERIFY(std::isfinite(sizeless.zoom) && sizeless.zoom <= 32);

    doc.centreView(QSizeF(1000, 800));
    QCOMPARE(doc.zoom, 1.0f);
    // Centring goes back to zoom 1 and halves the space left over: (1000 - 640) / 2 = 180 and (800
    // - 480) / 2 = 160.
    QVERIFY_NEAR(doc.pan, (SPoint{180, 160, 0, 0}), 0);
}

void TestDocument::canvasShapeAndGrid()
{
    SDocument doc;
    // The document keeps the fractions of its size, but the canvas shape drops them and is 640 x
    // 480. Rounding would give 641.
    doc.setCanvasSize(640.7, 480.2);
    QCOMPARE(doc.width, 640.7);
    const SShape *canvas = doc.canvasShape();
    QVERIFY(canvas);
    // The background layer is kept apart from doc.layers, and its index of -1 cannot be mistaken
    // for a place in that list.
    QCOMPARE(doc.backgroundLayer->index, -1);
    QVERIFY(!doc.layers.isEmpty() && doc.backgroundLayer != doc.layers[0]);
    QCOMPARE(canvas->documentOutline().boundingRect(), QRectF(0, 0, 640, 480));
    QVERIFY(!canvas->style.stroke.enabled);
    QCOMPARE(canvas->style.fill.color(), QColor(255, 255, 255, 255));
    QVERIFY(canvas->style.shadowEnabled);
    QCOMPARE(canvas->style.shadowOffsetY, 1.0f);
    QCOMPARE(canvas->style.shadowBlur, 2.0f);
    QImage page(8, 8, QImage::Format_ARGB32_Premultiplied);
    {
        // The painter lives in its own block so that it has finished with the page before the
        // check. The page can be tiny, as the paint is needed just for the shadow it makes.
        QPainter pagePainter(&page);
        doc.paint(pagePainter, PaintOptions());
    }
    QVERIFY(!canvas->shadowImage.isNull()); // made by the first paint

    // Grid lines every 20 units, the fifth ones wider; none at the edges.
    doc.showGrid = true;
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.drawGrid(painter);
    // The painter must end before the pixels are read.
    painter.end();
    // Column 30 lies between the vertical lines at 20 and 40, so its pixels show the horizontal
    // lines alone. Row 20 is coloured and row 21 is white, which makes a minor line one pixel
    // wide.
    QCOMPARE(image.pixelColor(30, 20), QColor(225, 225, 225));
    QCOMPARE(image.pixelColor(30, 21), QColor(Qt::white));
    QCOMPARE(image.pixelColor(30, 101), QColor(225, 225, 225)); // the major line at 100 is 2 wide
    QCOMPARE(image.pixelColor(30, 0), QColor(Qt::white));
}

void TestDocument::displayName()
{
    SDocument doc;
    QCOMPARE(doc.displayName(), QStringLiteral("Untitled"));
    doc.path = QStringLiteral("/home/someone/art/poster.final.svg");
    // The name is the last part of the path with its whole ending. The extra dot is there to catch
    // code that cuts at the first or last dot.
    QCOMPARE(doc.displayName(), QStringLiteral("poster.final.svg"));
}

// QTEST_MAIN supplies main and the application object. The moc file is included after it because a
// Q_OBJECT class declared in a source file needs its generated code in the same source.
QTEST_MAIN(TestDocument)
#include "tst_document.moc"

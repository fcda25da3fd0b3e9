// The kept canvas picture: after any sequence of edits and view changes,
// the frame it shows is the frame a fresh, full repaint shows, and the
// edits and pans that touch little repaint little.
#include "canvas/picturecache.h"

#include "model/document.h"
#include "support/randomshapes.h"

#include <QPainter>
#include <QtTest>

namespace {

const QRect kWidget(0, 0, 700, 500);

// What the canvas shows: the picture drawn onto a widget-sized backing.
QImage frame(PictureCache &cache, SDocument &doc, const QTransform &view, qreal ratio,
             const QRect &widget = kWidget, const PaintOptions &options = PaintOptions())
{
    QImage backing(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(ratio);
    backing.fill(Qt::black);
    QPainter painter(&backing);
    cache.paint(painter, widget, doc, options, view);
    return backing;
}

SShape *anyShape(SDocument &doc, QRandomGenerator &random)
{
    SLayer *layer = doc.layers[int(random.bounded(doc.layers.count))];
    return layer->shapes.isEmpty() ? nullptr : layer->shapes[int(random.bounded(layer->shapes.count))];
}

} // namespace

class TestPictureCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptFrameIsTheFullRepaint_data();
    void keptFrameIsTheFullRepaint();
    void panRepaintsWhatItUncovers_data();
    void panRepaintsWhatItUncovers();
};

void TestPictureCache::keptFrameIsTheFullRepaint_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("clipToCanvas");
    QTest::addColumn<double>("largest"); // shape size, as a share of the page's width
    QTest::addColumn<int>("count");      // shapes on each of the two layers
    QTest::addColumn<double>("zoom");    // at the start
    QTest::addColumn<int>("pans");       // whole-pixel pans after each step, each checked
    QTest::newRow("seed 1") << 1u << 1.0 << false << 0.5 << 150 << 1.0 << 0;
    QTest::newRow("seed 2, device pixel ratio 2") << 2u << 2.0 << false << 0.5 << 150 << 1.0 << 0;
    QTest::newRow("seed 3") << 3u << 1.0 << false << 0.5 << 150 << 1.0 << 0;
    QTest::newRow("seed 4, clipped to the page") << 4u << 1.0 << true << 0.5 << 150 << 1.0 << 0;
    // The edges cut many shapes, but too small to fill the picture: a pan
    // keeps most of it.
    QTest::newRow("seed 5, small shapes") << 5u << 1.0 << false << 0.06 << 150 << 1.0 << 0;
    QTest::newRow("seed 6, small shapes, device pixel ratio 2") << 6u << 2.0 << false << 0.06 << 150 << 1.0 << 0;
    // Many shapes, panned between edits: the kept boxes stay where the
    // shapes are through every pan, at a zoom where the edges cut many and
    // at one where the edges cut the page's shadow, scaled down.
    QTest::newRow("seed 7, many shapes panned at zoom 3") << 7u << 1.0 << false << 0.06 << 800 << 3.0 << 3;
    QTest::newRow("seed 8, many shapes panned at zoom 1/4") << 8u << 1.0 << false << 0.06 << 800 << 0.25 << 3;
}

void TestPictureCache::keptFrameIsTheFullRepaint()
{
    QFETCH(quint32, seed);
    QFETCH(qreal, ratio);
    QFETCH(bool, clipToCanvas);
    QFETCH(double, largest);
    QFETCH(int, count);
    QFETCH(double, zoom);
    QFETCH(int, pans);
    PaintOptions options;
    options.clipToCanvas = clipToCanvas;
    QRandomGenerator random(seed);
    SDocument doc;
    doc.setCanvasSize(900, 700);
    addRandomShapes(doc, random, count, largest);
    doc.currentLayer = doc.addLayer();
    addRandomShapes(doc, random, count, largest);
    // Plain solid fills, which a pan keeps even where the edges cut them.
    for (SLayer *layer : doc.layers) {
        for (int i = 0; i < layer->shapes.count; i += 3) {
            layer->shapes[i]->style.stroke.enabled = false;
            layer->shapes[i]->style.fill.kind = PaintSolid;
        }
    }

    QPointF pan(-40, -30);
    QRect widget = kWidget;
    PictureCache kept;
    int smallRepaints = 0;
    for (int step = 0; step < 60; ++step) {
        const int edit = int(random.bounded(15));
        SShape *shape = anyShape(doc, random);
        QString what;
        switch (edit) {
        case 0:
        case 1:
            if (shape) {
                shape->matrix.m[3][0] += float(random.bounded(160.0) - 80);
                shape->matrix.m[3][1] += float(random.bounded(160.0) - 80);
                shape->invalidateCaches();
            }
            what = QStringLiteral("moved a shape");
            break;
        case 2:
            if (shape)
                shape->style.fill.setColor(QColor::fromRgb(random.generate() | 0xff000000u));
            what = QStringLiteral("changed a fill colour");
            break;
        case 3:
            if (shape)
                shape->style.strokeWidth = float(random.bounded(20.0));
            what = QStringLiteral("changed a stroke width");
            break;
        case 4:
            addRandomShapes(doc, random, 1, largest);
            what = QStringLiteral("added a shape");
            break;
        case 5:
            if (shape)
                shape->layer->remove(shape);
            what = QStringLiteral("removed a shape");
            break;
        case 6:
            if (shape)
                shape->layer->bringToFront(shape);
            what = QStringLiteral("brought a shape to the front");
            break;
        case 7:
            doc.layers[int(random.bounded(doc.layers.count))]->visible ^= true;
            what = QStringLiteral("showed or hid a layer");
            break;
        case 8:
        case 9: {
            // Along one axis or both, by up to 40 pixels either way.
            const int axes = int(random.bounded(3));
            const int dx = int(random.bounded(-40, 41)), dy = int(random.bounded(-40, 41));
            pan += QPointF(axes == 1 ? 0 : dx, axes == 0 ? 0 : dy);
            what = QStringLiteral("panned by whole pixels");
            break;
        }
        case 10:
            pan.rx() += pan.x() < -300 ? 750 : -750;
            what = QStringLiteral("panned further than the picture is wide");
            break;
        case 11:
            // Fractions a double holds exactly, so the pans after it keep them.
            pan += QPointF(int(random.bounded(1, 64)) / 64.0, int(random.bounded(64)) / 64.0);
            what = QStringLiteral("panned by a fraction of a pixel");
            break;
        case 12:
            widget = widget == kWidget ? QRect(0, 0, 640, 520) : kWidget;
            what = QStringLiteral("resized the canvas");
            break;
        case 13:
            doc.setCanvasSize(doc.width + random.bounded(-60, 60), doc.height);
            what = QStringLiteral("resized the page");
            break;
        default:
            zoom *= 0.8 + random.bounded(0.45);
            doc.showGrid = random.bounded(2) == 0;
            what = QStringLiteral("zoomed");
            break;
        }
        auto view = [&] { return QTransform::fromTranslate(pan.x(), pan.y()).scale(zoom, zoom); };
        const QImage cached = frame(kept, doc, view(), ratio, widget, options);
        if (edit <= 3 && !kept.repainted().isEmpty()
            && kept.repainted().boundingRect() != QRect(QPoint(0, 0), widget.size() * ratio))
            ++smallRepaints;
        PictureCache fresh;
        QVERIFY2(cached == frame(fresh, doc, view(), ratio, widget, options),
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(what)));
        for (int p = 0; p < pans; ++p) {
            pan += QPointF(random.bounded(-60, 61), random.bounded(-60, 61));
            const QImage panned = frame(kept, doc, view(), ratio, widget, options);
            PictureCache afresh;
            QVERIFY2(panned == frame(afresh, doc, view(), ratio, widget, options),
                     qPrintable(QStringLiteral("step %1: pan %2 after %3").arg(step).arg(p).arg(what)));
        }
    }
    // Moves and restyles repainted a part, not the whole picture.
    QVERIFY(smallRepaints > 0);
}

void TestPictureCache::panRepaintsWhatItUncovers_data()
{
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRegion>("uncovered"); // device pixels; empty: the whole picture

    QTest::newRow("right") << QPointF(10, 0) << 1.0 << QRegion(0, 0, 10, 500);
    QTest::newRow("up") << QPointF(0, -7) << 1.0 << QRegion(0, 493, 700, 7);
    QTest::newRow("diagonal") << QPointF(-5, 4) << 1.0 << QRegion(0, 0, 700, 4).united(QRect(695, 4, 5, 496));
    QTest::newRow("device pixel ratio 2") << QPointF(0, 3) << 2.0 << QRegion(0, 0, 1400, 6);
    QTest::newRow("half a pixel at ratio 2") << QPointF(0.5, 0) << 2.0 << QRegion(0, 0, 1, 1000);
    QTest::newRow("further than the picture") << QPointF(-700, 0) << 1.0 << QRegion();
    QTest::newRow("by a fraction") << QPointF(0.25, 0) << 1.0 << QRegion();
}

// Shapes of every paint kind within the picture, a stroked shape and a
// gradient its left edge cuts, and a plain fill its top edge cuts: a pan
// keeps the shapes within and the plain fill, and repaints what it
// uncovers and the cut shapes Qt paints differently where the edge cuts
// them.
void TestPictureCache::panRepaintsWhatItUncovers()
{
    QFETCH(QPointF, step);
    QFETCH(qreal, ratio);
    QFETCH(QRegion, uncovered);
    SDocument doc;
    doc.setCanvasSize(400, 300);
    SLayer *layer = doc.currentLayer;
    SShape *dashed = layer->addRect(QRectF(20, 30, 150, 90));
    dashed->style.fill.kind = PaintLinear;
    resetPaintGeometry(dashed->style, 150);
    applyStrokeStyle(dashed->style, 3);
    SShape *radial = layer->addEllipse(QRectF(200, 40, 160, 120));
    radial->style.fill.kind = PaintRadial;
    resetPaintGeometry(radial->style, 160);
    radial->setShadowEnabled(true);
    SShape *pattern = layer->addPolygon(QRectF(220, 180, 120, 100), 5);
    QImage tile(6, 6, QImage::Format_ARGB32);
    tile.fill(Qt::darkCyan);
    tile.setPixelColor(2, 2, Qt::yellow);
    pattern->style.fill.kind = PaintPattern;
    pattern->style.fill.patternImageId = ImageStore::instance().add(tile);
    SShape *stroked = layer->addEllipse(QRectF(-200, 150, 240, 60));
    applyStrokeStyle(stroked->style, 2);
    SShape *shaded = layer->addRect(QRectF(-300, 20, 390, 110));
    shaded->style.stroke.enabled = false;
    shaded->style.fill.kind = PaintLinear;
    resetPaintGeometry(shaded->style, 390);
    SShape *plain = layer->addRect(QRectF(250, -150, 100, 190));
    plain->style.stroke.enabled = false;

    const QTransform before = QTransform::fromTranslate(150, 100);
    const QTransform after = QTransform::fromTranslate(150 + step.x(), 100 + step.y());
    PictureCache kept;
    frame(kept, doc, before, ratio);
    const QImage shifted = frame(kept, doc, after, ratio);
    PictureCache fresh;
    QVERIFY(shifted == frame(fresh, doc, after, ratio));

    const QRect picture(QPoint(0, 0), kWidget.size() * ratio);
    if (uncovered.isEmpty()) {
        QCOMPARE(kept.repainted().boundingRect(), picture);
        return;
    }
    QRegion repainted;
    for (const QRect &part : kept.repainted())
        repainted |= part;
    QVERIFY(uncovered.subtracted(repainted).isEmpty());
    QRegion untouched;
    for (const SShape *shape : {radial, pattern, plain})
        untouched |= paintBox(*shape, after * QTransform::fromScale(ratio, ratio)) & picture;
    QVERIFY(!repainted.intersects(untouched.subtracted(uncovered)));
}

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"

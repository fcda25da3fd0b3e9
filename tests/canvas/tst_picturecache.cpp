// The kept canvas picture: after any sequence of edits and view changes,
// the frame it shows is the frame a fresh, full repaint shows, and the
// edits that touch little repaint little.
#include "canvas/picturecache.h"

#include "model/document.h"
#include "support/randomshapes.h"

#include <QPainter>
#include <QtTest>

namespace {

const QRect kWidget(0, 0, 700, 500);

// What the canvas shows: the picture drawn onto a widget-sized backing.
QImage frame(PictureCache &cache, SDocument &doc, const QTransform &view, qreal ratio)
{
    QImage backing(kWidget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(ratio);
    backing.fill(Qt::black);
    QPainter painter(&backing);
    cache.paint(painter, kWidget, doc, PaintOptions(), view);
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
};

void TestPictureCache::keptFrameIsTheFullRepaint_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("seed 1") << 1u << 1.0;
    QTest::newRow("seed 2, device pixel ratio 2") << 2u << 2.0;
    QTest::newRow("seed 3") << 3u << 1.0;
}

void TestPictureCache::keptFrameIsTheFullRepaint()
{
    QFETCH(quint32, seed);
    QFETCH(qreal, ratio);
    QRandomGenerator random(seed);
    SDocument doc;
    doc.setCanvasSize(900, 700);
    addRandomShapes(doc, random, 150);
    doc.currentLayer = doc.addLayer();
    addRandomShapes(doc, random, 150);

    QPointF pan(-40, -30);
    double zoom = 1;
    PictureCache kept;
    int smallRepaints = 0;
    for (int step = 0; step < 60; ++step) {
        const int edit = int(random.bounded(11));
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
            addRandomShapes(doc, random, 1);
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
            pan += QPointF(int(random.bounded(-30, 30)), int(random.bounded(-30, 30)));
            what = QStringLiteral("panned by whole pixels");
            break;
        case 9:
            pan += QPointF(random.bounded(1.0), 0);
            what = QStringLiteral("panned by a fraction of a pixel");
            break;
        default:
            zoom *= 0.8 + random.bounded(0.45);
            doc.showGrid = random.bounded(2) == 0;
            what = QStringLiteral("zoomed");
            break;
        }
        const QTransform view = QTransform::fromTranslate(pan.x(), pan.y()).scale(zoom, zoom);
        const QImage cached = frame(kept, doc, view, ratio);
        if (edit <= 3 && !kept.repainted().isEmpty()
            && kept.repainted().boundingRect() != QRect(QPoint(0, 0), kWidget.size() * ratio))
            ++smallRepaints;
        PictureCache fresh;
        QVERIFY2(cached == frame(fresh, doc, view, ratio),
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(what)));
    }
    // Moves and restyles repainted a part, not the whole picture.
    QVERIFY(smallRepaints > 0);
}

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"

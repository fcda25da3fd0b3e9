// Importing SVG from other programs: one shape per painted outline with the
// fill and stroke in effect, bitmaps as image shapes, and a picture that
// looks like what Qt's renderer paints.
#include "formats/nativereader.h"
#include "formats/svgimport.h"
#include "model/imagestore.h"
#include "support/imagecompare.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(FIXTURES "/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The imported shapes as a plain painter shows them: fill, stroke, images.
QImage paintShapes(SDocument &doc, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (SShape *shape : doc.currentLayer->shapes) {
        if (shape->type == ShapeImage) {
            painter.save();
            painter.setTransform(toQt(shape->matrix));
            painter.drawImage(shape->bounds.topLeft(), ImageStore::instance().image(shape->imageId));
            painter.restore();
            continue;
        }
        const QPainterPath outline = shape->outline();
        painter.fillPath(outline, shape->fillBrush());
        painter.strokePath(outline, shape->pen());
    }
    return image;
}

QImage paintOriginal(const QByteArray &svg, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QSvgRenderer renderer(svg);
    renderer.setViewBox(QRectF(QPointF(0, 0), QSizeF(size)));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace

class TestSvgImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filledAndStrokedRectangle();
    void oneShapePerOutline();
    void gradientsLandOnTheirPoints();
    void bitmapBecomesAnImageShape();
    void opacityFadesEveryStop();
    void canvasIsTheViewBox();
    void looksLikeTheOriginal_data();
    void looksLikeTheOriginal();
    void externalFilesAreNotRead();
};

void TestSvgImport::filledAndStrokedRectangle()
{
    SDocument doc;
    const ReadReport report = importPlainSvg(doc, fixture("rect_fill_stroke.svg"));
    QVERIFY(report.ok());
    QCOMPARE(doc.layers.count, 1);
    QVERIFY(!doc.modified);
    const SLayer *layer = doc.currentLayer;
    QCOMPARE(layer->shapes.count, 1);
    const SShape *rect = layer->shapes[0];
    QCOMPARE(rect->outline().boundingRect(), QRectF(10, 20, 60, 40));
    QCOMPARE(rect->style.fill.color(), QColor(255, 0, 0));
    QVERIFY(rect->style.stroke.enabled);
    QCOMPARE(rect->style.stroke.color(), QColor(0, 0, 255));
    QCOMPARE(rect->style.strokeWidth, 3.0f);
}

void TestSvgImport::oneShapePerOutline()
{
    // Qt draws a stroke only for elements that have one, so the pairing of
    // fill and stroke draws follows the outline, not the count of draws.
    SDocument doc;
    importPlainSvg(doc, fixture("fill_and_stroke_mix.svg"));
    const SLayer *layer = doc.currentLayer;
    QCOMPARE(layer->shapes.count, 5);
    const SStyle &circle = layer->shapes[0]->style, &line = layer->shapes[1]->style, &rect = layer->shapes[2]->style,
                 &hidden = layer->shapes[3]->style, &polyline = layer->shapes[4]->style;
    QCOMPARE(circle.fill.color(), QColor(0, 0xaa, 0));
    QVERIFY(!circle.stroke.enabled);
    QVERIFY(!line.fill.enabled);
    QVERIFY(line.stroke.enabled);
    QCOMPARE(line.stroke.color(), QColor(0xaa, 0, 0));
    QCOMPARE(line.strokeWidth, 4.0f);
    QCOMPARE(rect.fill.color(), QColor(0, 0, 0xaa));
    QCOMPARE(rect.stroke.color(), QColor(0, 0, 0));
    QVERIFY(!hidden.fill.enabled && !hidden.stroke.enabled);
    QCOMPARE(polyline.stroke.color(), QColor(0x12, 0x34, 0x56));
}

void TestSvgImport::gradientsLandOnTheirPoints()
{
    SDocument doc;
    importPlainSvg(doc, fixture("gradients.svg"));
    const SLayer *layer = doc.currentLayer;
    QCOMPARE(layer->shapes.count, 3);
    auto onCanvas = [](const SShape *s, const SPoint &p) {
        const SPoint q = transform(p, s->matrix);
        return QPointF(q.x, q.y);
    };
    // Object-box units on a rectangle scaled by 2: from its left edge to its
    // right edge, on the canvas.
    const SShape *box = layer->shapes[0];
    QCOMPARE(box->style.fill.kind, int(PaintLinear));
    QCOMPARE(onCanvas(box, box->style.fill.start), QPointF(20, 20));
    QCOMPARE(onCanvas(box, box->style.fill.end), QPointF(100, 20));
    QCOMPARE(box->style.fill.stops[1].color, QColor(0, 0, 255));
    const SShape *user = layer->shapes[1];
    QCOMPARE(onCanvas(user, user->style.fill.start), QPointF(20, 0));
    QCOMPARE(onCanvas(user, user->style.fill.end), QPointF(180, 0));
    const SShape *round = layer->shapes[2];
    QCOMPARE(round->style.fill.kind, int(PaintRadial));
    QCOMPARE(onCanvas(round, round->style.fill.start), QPointF(100, 160));
    QCOMPARE(onCanvas(round, round->style.fill.focal), QPointF(100, 160));
    QCOMPARE(length(round->style.fill.end - round->style.fill.start), 30.0f);
}

void TestSvgImport::bitmapBecomesAnImageShape()
{
    SDocument doc;
    importPlainSvg(doc, fixture("bitmap.svg"));
    QCOMPARE(doc.currentLayer->shapes.count, 1);
    const SShape *image = doc.currentLayer->shapes[0];
    QCOMPARE(image->type, int(ShapeImage));
    ImageStore &store = ImageStore::instance();
    QCOMPARE(store.image(image->imageId).size(), QSize(2, 2));
    QCOMPARE(store.name(image->imageId), QString::number(image->imageId));
    // The pixels fill the element's box.
    QCOMPARE(image->outline().boundingRect(), QRectF(30, 40, 20, 10));
    QVERIFY(!image->style.stroke.enabled);
}

void TestSvgImport::opacityFadesEveryStop()
{
    SDocument doc;
    importPlainSvg(doc, fixture("opacity.svg"));
    const SStyle &style = doc.currentLayer->shapes[0]->style;
    QCOMPARE(style.fill.color().alpha(), 128);
    QCOMPARE(style.stroke.color().alpha(), 102); // 0.8 of it, halved
}

void TestSvgImport::canvasIsTheViewBox()
{
    SDocument doc;
    importPlainSvg(doc, fixture("viewbox.svg"));
    QCOMPARE(doc.width, 300.0);
    QCOMPARE(doc.height, 150.0);
    // User coordinates arrive unscaled.
    QCOMPARE(doc.currentLayer->shapes[0]->outline().boundingRect(), QRectF(110, 35, 80, 80));
}

void TestSvgImport::looksLikeTheOriginal_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("rectangle") << QByteArray("rect_fill_stroke.svg");
    QTest::newRow("gradients") << QByteArray("gradients.svg");
    QTest::newRow("fills and strokes") << QByteArray("fill_and_stroke_mix.svg");
    QTest::newRow("bitmap") << QByteArray("bitmap.svg");
}

void TestSvgImport::looksLikeTheOriginal()
{
    QFETCH(QByteArray, name);
    const QByteArray svg = fixture(name.constData());
    SDocument doc;
    importPlainSvg(doc, svg);
    const QSize size(int(doc.width), int(doc.height));
    const double difference = meanDifference(paintShapes(doc, size), paintOriginal(svg, size));
    QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));
}

void TestSvgImport::externalFilesAreNotRead()
{
    // An image that points at a file on this machine is not loaded: opening
    // a drawing must never pull other files into it.
    const QString local = QStringLiteral(FIXTURES "/red_2x2.png");
    QVERIFY(QFile::exists(local));
    for (const QString &href : {local, QStringLiteral("file://") + local}) {
        const QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">"
                                              "<image width=\"2\" height=\"2\" xlink:href=\"%1\"/>"
                                              "<image width=\"2\" height=\"2\" href=\"%1\"/></svg>")
                                   .arg(href)
                                   .toUtf8();
        SDocument doc;
        QVERIFY(readDocumentData(doc, svg, QStringLiteral("outside.svg")).ok());
        QCOMPARE(doc.currentLayer->shapes.count, 0);
    }
}

QTEST_MAIN(TestSvgImport)
#include "tst_svgimport.moc"

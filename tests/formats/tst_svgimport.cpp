// Importing SVG from other programs: one shape per painted outline with the
// fill and stroke in effect, bitmaps as image shapes, and a picture that
// looks like what another SVG renderer makes of the original.
#include "formats/export.h"
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "formats/svgimport.h"
#include "model/imagestore.h"
#include "support/imagecompare.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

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

QByteArray svgOf(const QByteArray &size, const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size + ">" + content
        + "</svg>";
}

// A 4 x 2 PNG with a colour per pixel, as a data: URL.
QByteArray pngDataUrl()
{
    QImage image(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x) {
        image.setPixelColor(x, 0, QColor(60 * x, 200, 40));
        image.setPixelColor(x, 1, QColor(20, 60 * x, 220));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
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
    void matchesAnotherRenderer_data();
    void matchesAnotherRenderer();
    void embeddedSvgImageShowsAsItsViewport_data();
    void embeddedSvgImageShowsAsItsViewport();
    void stretchedRadialGradientKeepsItsLook();
    void textOnAPathFollowsIt_data();
    void textOnAPathFollowsIt();
    void canvasIsTheViewport_data();
    void canvasIsTheViewport();
    void simplificationsAreReported();
    void relativeFontSizesFollowTheirParent();
    void handedOutShapesAreTheShapesMade_data();
    void handedOutShapesAreTheShapesMade();

private:
    QTemporaryDir dir;
    // drawnByThem: what the other renderer draws, when not svg itself.
    double differenceFromAnotherRenderer(const QByteArray &svg, QString *simplifications,
                                         const QByteArray &drawnByThem = QByteArray());
};

void TestSvgImport::filledAndStrokedRectangle()
{
    SDocument doc;
    const FileReport report = importPlainSvg(doc, fixture("rect_fill_stroke.svg"));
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
    QCOMPARE(image->type, ShapeImage);
    ImageStore &store = ImageStore::instance();
    QCOMPARE(store.image(image->imageId).size(), QSize(2, 2));
    QCOMPARE(store.name(image->imageId), QString::number(image->imageId));
    // The square bitmap keeps its aspect in the 20 x 10 box, centred.
    QCOMPARE(image->outline().boundingRect(), QRectF(35, 40, 10, 10));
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
    // The canvas is the viewport; the view box is scaled onto it.
    QCOMPARE(doc.width, 600.0);
    QCOMPARE(doc.height, 300.0);
    QCOMPARE(doc.currentLayer->shapes[0]->outline().boundingRect(), QRectF(220, 70, 160, 160));
}

void TestSvgImport::looksLikeTheOriginal_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("rectangle") << QByteArray("rect_fill_stroke.svg");
    QTest::newRow("gradients") << QByteArray("gradients.svg");
    QTest::newRow("fills and strokes") << QByteArray("fill_and_stroke_mix.svg");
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

void TestSvgImport::matchesAnotherRenderer_data()
{
    QTest::addColumn<QByteArray>("svg");
    const QByteArray size = "width=\"240\" height=\"160\"";
    QTest::newRow("units and a view box with an offset")
        << svgOf("width=\"60mm\" height=\"1.5in\" viewBox=\"100 50 120 80\"",
                 "<rect x=\"110\" y=\"60\" width=\"50\" height=\"30\" fill=\"teal\"/>"
                 "<circle cx=\"190\" cy=\"100\" r=\"20\" fill=\"orange\"/>");
    QTest::newRow("preserveAspectRatio and a nested viewport")
        << svgOf("width=\"240\" height=\"120\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"xMaxYMid meet\"",
                 "<rect width=\"100\" height=\"100\" fill=\"#ddd\"/>"
                 "<svg x=\"10\" y=\"10\" width=\"80\" height=\"40\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"xMinYMax meet\">"
                 "<rect width=\"10\" height=\"10\" fill=\"navy\"/></svg>");
    QTest::newRow("style sheets, specificity and !important")
        << svgOf(size, "<style>rect { fill: red } .a { fill: green } #b { fill: blue } g > .c { fill: purple }"
                       " g .d { stroke: black; stroke-width: 4 } [data-x=\"1\"] { fill: gold }"
                       " .e { fill: lime !important }</style>"
                       "<g><rect class=\"a\" x=\"10\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect id=\"b\" class=\"a\" x=\"60\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect class=\"c d\" x=\"110\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect data-x=\"1\" x=\"160\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect class=\"e\" style=\"fill: black\" fill=\"red\" x=\"10\" y=\"60\" width=\"40\" height=\"40\"/></g>"
                       "<rect x=\"60\" y=\"60\" width=\"40\" height=\"40\"/>");
    QTest::newRow("sibling selectors that nothing follows")
        << svgOf(size, "<style>.x + .y { fill: red } .x ~ .y + .z { fill: red } .y { fill: green }</style>"
                       "<g><rect class=\"y\" x=\"10\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect class=\"z\" x=\"60\" y=\"10\" width=\"40\" height=\"40\" fill=\"navy\"/></g>");
    QTest::newRow("sibling combinators")
        << svgOf(size, "<style>.x + rect { fill: teal } .x ~ .z { stroke: black; stroke-width: 4 } circle~g>rect{fill:purple}"
                       " rect+circle { fill: orange }</style>"
                       "<g><rect class=\"x\" x=\"10\" y=\"10\" width=\"40\" height=\"40\" fill=\"navy\"/>"
                       "<rect x=\"60\" y=\"10\" width=\"40\" height=\"40\" fill=\"red\"/>"
                       "<rect class=\"z\" x=\"110\" y=\"10\" width=\"40\" height=\"40\" fill=\"gray\"/>"
                       "<circle cx=\"180\" cy=\"30\" r=\"20\" fill=\"red\"/>"
                       "<g><rect x=\"10\" y=\"60\" width=\"40\" height=\"40\" fill=\"red\"/></g></g>");
    QTest::newRow("colour syntaxes, inheritance and currentColor")
        << svgOf(size, "<g fill=\"rgb(10%, 60%, 30%)\" color=\"hsl(210, 80%, 40%)\">"
                       "<rect x=\"10\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect x=\"60\" y=\"10\" width=\"40\" height=\"40\" fill=\"currentColor\"/>"
                       "<rect x=\"110\" y=\"10\" width=\"40\" height=\"40\" fill=\"#c83\" fill-opacity=\"0.5\"/>"
                       "<rect x=\"160\" y=\"10\" width=\"40\" height=\"40\" fill=\"rgba(0, 0, 255, 0.4)\"/>"
                       "<rect x=\"10\" y=\"60\" width=\"40\" height=\"40\" fill=\"inherit\" stroke=\"darkslateblue\""
                       " stroke-width=\"6\" stroke-opacity=\"0.6\"/></g>"
                       "<g color=\"#08f\" stop-color=\"#f48\"><linearGradient id=\"inherited\" stop-color=\"inherit\">"
                       "<stop offset=\"0\" stop-color=\"currentColor\"/><stop offset=\"1\" stop-color=\"inherit\"/></linearGradient></g>"
                       "<rect x=\"110\" y=\"110\" width=\"120\" height=\"40\" fill=\"url(#inherited)\"/>");
    QTest::newRow("every path command, arcs included")
        << svgOf(size, "<path d=\"M10 10 h40 v30 H10 z m60 0 c10 -10 30 -10 40 0 s10 30 0 30 q-20 10 -40 0 t0 -30z"
                       " M130 20 a20 10 30 1 1 40 20 A15 15 0 0 0 130 20z M20 100 l30 40 L60 100 80 140\""
                       " fill=\"#48a\" stroke=\"#222\" stroke-width=\"2\" fill-rule=\"evenodd\"/>");
    QTest::newRow("basic shapes")
        << svgOf(size, "<rect x=\"10\" y=\"10\" width=\"60\" height=\"40\" rx=\"10\" ry=\"5\" fill=\"#a33\"/>"
                       "<circle cx=\"110\" cy=\"30\" r=\"20\" fill=\"#3a3\"/>"
                       "<ellipse cx=\"180\" cy=\"30\" rx=\"40\" ry=\"15\" fill=\"#33a\"/>"
                       "<line x1=\"10\" y1=\"70\" x2=\"230\" y2=\"80\" stroke=\"black\" stroke-width=\"3\"/>"
                       "<polyline points=\"10,150 40,100 70,150 100,100\" fill=\"none\" stroke=\"#555\" stroke-width=\"4\"/>"
                       "<polygon points=\"130,150 160,100 190,150 220,100\" fill=\"#aa3\"/>");
    QTest::newRow("nested transforms of every kind")
        << svgOf(size, "<g transform=\"translate(120 80) rotate(30)\"><rect x=\"-40\" y=\"-20\" width=\"80\" height=\"40\" fill=\"#369\"/>"
                       "<g transform=\"scale(0.5, 1) skewX(20)\"><rect x=\"-20\" y=\"30\" width=\"40\" height=\"20\" fill=\"#963\"/></g></g>"
                       "<rect transform=\"matrix(1 0.2 -0.3 1 20 10) skewY(10) rotate(-15 25 25)\" width=\"50\" height=\"50\" fill=\"#696\"/>");
    QTest::newRow("use, symbol and switch")
        << svgOf(size, "<defs><symbol id=\"s\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></symbol>"
                       "<g id=\"pair\"><rect width=\"20\" height=\"20\"/><use xlink:href=\"#s\" x=\"25\" width=\"20\" height=\"20\"/></g></defs>"
                       "<use href=\"#pair\" x=\"10\" y=\"10\" fill=\"crimson\"/>"
                       "<use xlink:href=\"#pair\" transform=\"translate(100 10) scale(2)\" fill=\"olive\"/>"
                       "<use xlink:href=\"#s\" x=\"10\" y=\"60\" width=\"80\" height=\"40\"/>"
                       "<switch><rect systemLanguage=\"xx\" x=\"10\" y=\"110\" width=\"40\" height=\"40\" fill=\"red\"/>"
                       "<rect x=\"60\" y=\"110\" width=\"40\" height=\"40\" fill=\"green\"/></switch>"
                       "<g display=\"none\"><rect width=\"240\" height=\"160\"/></g>"
                       "<g visibility=\"hidden\"><rect width=\"240\" height=\"20\"/>"
                       "<rect visibility=\"visible\" x=\"110\" y=\"110\" width=\"40\" height=\"40\" fill=\"blue\"/></g>");
    QTest::newRow("linear gradients: href chain, units, transform, spread")
        << svgOf(size, "<defs><linearGradient id=\"base\"><stop offset=\"0\" style=\"stop-color: #f60\"/>"
                       "<stop offset=\"1\" stop-color=\"#06f\"/></linearGradient>"
                       "<linearGradient id=\"user\" xlink:href=\"#base\" gradientUnits=\"userSpaceOnUse\" x1=\"10\" x2=\"110\"/>"
                       "<linearGradient id=\"turned\" href=\"#base\" gradientTransform=\"rotate(45 0.5 0.5)\"/>"
                       "<linearGradient id=\"reflect\" href=\"#base\" x1=\"0.4\" x2=\"0.6\" spreadMethod=\"reflect\"/>"
                       "<linearGradient id=\"repeat\" href=\"#base\" x2=\"0.25\" spreadMethod=\"repeat\"/></defs>"
                       "<rect x=\"10\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#user)\"/>"
                       "<rect x=\"130\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#turned)\"/>"
                       "<rect x=\"10\" y=\"90\" width=\"100\" height=\"60\" fill=\"url(#reflect)\"/>"
                       "<rect x=\"130\" y=\"90\" width=\"100\" height=\"60\" fill=\"url(#repeat)\" stroke=\"url(#missing) black\"/>");
    QTest::newRow("radial gradients with a focus, spread and stops at one offset")
        << svgOf(size, "<defs><radialGradient id=\"r\" cx=\"0.5\" cy=\"0.5\" r=\"0.4\" fx=\"0.3\" fy=\"0.4\">"
                       "<stop offset=\"0\" stop-color=\"white\"/><stop offset=\"1\" stop-color=\"#804\"/>"
                       "<stop offset=\"1\" stop-color=\"#fc0\"/></radialGradient>"
                       "<radialGradient id=\"rep\" r=\"0.2\" spreadMethod=\"repeat\">"
                       "<stop offset=\"0\" stop-color=\"#ff0\"/><stop offset=\"1\" stop-color=\"#080\"/></radialGradient></defs>"
                       "<circle cx=\"60\" cy=\"80\" r=\"50\" fill=\"url(#r)\"/>"
                       "<rect x=\"130\" y=\"30\" width=\"100\" height=\"100\" fill=\"url(#rep)\"/>");
    QTest::newRow("patterns: units, content units, view box, transform, href, on a stroke, fallback")
        << svgOf(size, "<defs><pattern id=\"dots\" width=\"20\" height=\"20\" patternUnits=\"userSpaceOnUse\""
                       " patternTransform=\"rotate(30)\"><rect width=\"20\" height=\"20\" fill=\"#fd8\"/>"
                       "<circle cx=\"10\" cy=\"10\" r=\"6\" fill=\"#a30\"/></pattern>"
                       "<pattern id=\"box\" width=\"0.25\" height=\"0.5\" patternContentUnits=\"objectBoundingBox\">"
                       "<rect width=\"0.125\" height=\"0.25\" fill=\"#36c\"/></pattern>"
                       "<pattern id=\"view\" href=\"#dots\" viewBox=\"0 0 10 10\" width=\"30\" height=\"30\">"
                       "<path d=\"M0 0 L10 10\" stroke=\"#063\" stroke-width=\"2\"/></pattern>"
                       "<pattern id=\"empty\" width=\"0\" height=\"10\"><rect width=\"10\" height=\"10\"/></pattern></defs>"
                       "<rect x=\"10\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#dots)\"/>"
                       "<rect x=\"130\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#box)\" stroke=\"black\"/>"
                       "<circle cx=\"60\" cy=\"115\" r=\"35\" fill=\"url(#view)\"/>"
                       "<rect x=\"140\" y=\"95\" width=\"80\" height=\"50\" fill=\"url(#empty) teal\" stroke=\"url(#dots)\""
                       " stroke-width=\"10\"/>");
    QTest::newRow("group opacity and stroke properties")
        // Group opacity is folded into each child's alpha, which is exact
        // only where the children do not overlap.
        << svgOf(size, "<g opacity=\"0.5\"><rect x=\"10\" y=\"10\" width=\"80\" height=\"60\" fill=\"#c00\"/>"
                       "<rect x=\"40\" y=\"80\" width=\"80\" height=\"40\" fill=\"#00c\" opacity=\"0.8\"/></g>"
                       "<polyline points=\"150,60 180,20 210,60\" fill=\"none\" stroke=\"#333\" stroke-width=\"12\""
                       " stroke-linejoin=\"round\" stroke-linecap=\"square\"/>"
                       "<polyline points=\"150,100 230,110 150,120\" fill=\"none\" stroke=\"#333\" stroke-width=\"6\" stroke-miterlimit=\"10\"/>"
                       "<line x1=\"10\" y1=\"140\" x2=\"230\" y2=\"140\" stroke=\"#063\" stroke-width=\"5\" stroke-dasharray=\"20 5 5\"/>");
    QTest::newRow("clip paths in both unit systems")
        << svgOf(size, "<defs><clipPath id=\"c\"><circle cx=\"60\" cy=\"80\" r=\"50\"/></clipPath>"
                       "<clipPath id=\"box\" clipPathUnits=\"objectBoundingBox\"><rect x=\"0.25\" y=\"0\" width=\"0.5\" height=\"1\"/></clipPath></defs>"
                       "<g clip-path=\"url(#c)\"><rect x=\"0\" y=\"0\" width=\"80\" height=\"160\" fill=\"#2a6\"/>"
                       "<rect x=\"80\" y=\"0\" width=\"80\" height=\"160\" fill=\"#26a\"/></g>"
                       "<rect x=\"140\" y=\"30\" width=\"80\" height=\"100\" fill=\"#a62\" stroke=\"black\" stroke-width=\"8\" clip-path=\"url(#box)\"/>");
    QTest::newRow("markers: start, mid and end, orient, units, view box, clipped to their viewport")
        << svgOf(size, "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"5\" refY=\"5\" markerWidth=\"6\" markerHeight=\"6\""
                       " orient=\"auto-start-reverse\"><path d=\"M0 0 L10 5 L0 10 z\" fill=\"#c00\"/></marker>"
                       "<marker id=\"dot\" markerUnits=\"userSpaceOnUse\" markerWidth=\"12\" markerHeight=\"12\" refX=\"6\" refY=\"6\">"
                       "<circle cx=\"6\" cy=\"6\" r=\"5\" fill=\"#06c\"/></marker>"
                       "<marker id=\"square\" orient=\"30\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\">"
                       "<rect width=\"4\" height=\"4\" fill=\"green\"/></marker>"
                       "<marker id=\"half\" markerWidth=\"4\" markerHeight=\"8\" refY=\"4\" orient=\"auto\">"
                       "<circle cy=\"4\" r=\"4\" fill=\"purple\"/></marker></defs>"
                       "<polyline points=\"20,130 70,40 120,130 170,40\" fill=\"none\" stroke=\"#333\" stroke-width=\"3\""
                       " marker-start=\"url(#arrow)\" marker-mid=\"url(#dot)\" marker-end=\"url(#arrow)\"/>"
                       "<path d=\"M190 30 C230 30 230 90 190 90 z\" fill=\"none\" stroke=\"black\" stroke-width=\"2\" style=\"marker: url(#square)\"/>"
                       "<line x1=\"180\" y1=\"140\" x2=\"220\" y2=\"120\" stroke=\"black\" stroke-width=\"3\" marker-end=\"url(#half)\""
                       " marker=\"url(#dot)\"/>");
    QTest::newRow("masks: uniform, cut by black, grey and coloured parts, in both unit systems")
        << svgOf(size, "<defs><mask id=\"half\"><rect width=\"240\" height=\"160\" fill=\"white\" fill-opacity=\"0.5\"/></mask>"
                       "<mask id=\"ring\" maskUnits=\"userSpaceOnUse\" x=\"130\" y=\"10\" width=\"100\" height=\"90\">"
                       "<circle cx=\"180\" cy=\"60\" r=\"45\" fill=\"white\"/><circle cx=\"180\" cy=\"60\" r=\"20\"/></mask>"
                       "<mask id=\"parts\" maskContentUnits=\"objectBoundingBox\"><rect width=\"0.5\" height=\"1\" fill=\"#808080\"/>"
                       "<rect x=\"0.5\" width=\"0.5\" height=\"1\" fill=\"#c04\"/></mask></defs>"
                       "<rect x=\"10\" y=\"10\" width=\"100\" height=\"60\" fill=\"#036\" mask=\"url(#half)\"/>"
                       "<rect x=\"120\" y=\"0\" width=\"120\" height=\"120\" fill=\"#063\" mask=\"url(#ring)\"/>"
                       "<g mask=\"url(#parts)\"><rect x=\"10\" y=\"90\" width=\"100\" height=\"60\" fill=\"#a50\"/></g>");
    QTest::newRow("embedded images, one clipped and faded")
        << svgOf(size, "<clipPath id=\"round\"><circle cx=\"180\" cy=\"80\" r=\"45\"/></clipPath>"
                       "<image x=\"10\" y=\"10\" width=\"100\" height=\"100\" preserveAspectRatio=\"none\" xlink:href=\"" + pngDataUrl()
                           + "\" style=\"image-rendering: pixelated\"/><image x=\"130\" y=\"10\" width=\"100\" height=\"140\" href=\"" + pngDataUrl()
                           + "\" clip-path=\"url(#round)\" opacity=\"0.7\"/>");
    QTest::newRow("text with spans and anchors")
        << svgOf(size, "<text x=\"120\" y=\"60\" font-family=\"DejaVu Sans\" font-size=\"40\" text-anchor=\"middle\" fill=\"#234\">"
                       "Lu<tspan fill=\"#c40\" font-weight=\"bold\">me</tspan>tra</text>"
                       "<text x=\"20\" y=\"130\" font-family=\"DejaVu Serif\" font-size=\"30\" font-style=\"italic\">A"
                       "<tspan dx=\"20\" dy=\"-10\">b</tspan><tspan x=\"150\" y=\"140\">c</tspan></text>");
}

// The share of pixels off by more than 16 between our export of an import
// and another renderer's picture of the original; negative when that
// renderer is missing, after a skip.
double TestSvgImport::differenceFromAnotherRenderer(const QByteArray &svg, QString *simplifications,
                                                    const QByteArray &drawnByThem)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        return -1;
    const QString name = QString::number(QTest::currentDataTag() ? qHash(QByteArray(QTest::currentDataTag())) : 0);
    const QString original = dir.filePath(name + QStringLiteral(".svg"));
    QFile file(original);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(drawnByThem.isEmpty() ? svg : drawnByThem);
    file.close();

    SDocument doc;
    const FileReport report = importPlainSvg(doc, svg);
    if (!report.ok())
        return 1;
    *simplifications = report.simplifications;
    ExportRequest request;
    request.path = dir.filePath(name + QStringLiteral("-ours.png"));
    request.scope = ExportCanvas;
    if (!exportDocument(doc, request).ok())
        return 1;
    const QString theirs = dir.filePath(name + QStringLiteral("-theirs.png"));
    QProcess process;
    process.start(rsvg, {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), theirs, original});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return 1;
    const QImage ours(request.path), reference(theirs);
    if (ours.size() != reference.size())
        return 1;
    QImage blank(ours.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    if (differingShare(reference, blank, 16) <= 0.02) // there must be a drawing to compare
        return 1;
    return differingShare(ours, reference, 16);
}

void TestSvgImport::matchesAnotherRenderer()
{
    // An imported file must look as it did: what our painter makes of it
    // is compared with another renderer's picture of the original.
    QFETCH(QByteArray, svg);
    QString simplifications;
    const double share = differenceFromAnotherRenderer(svg, &simplifications);
    if (share < 0)
        QSKIP("rsvg-convert is not installed (scripts/test.sh installs librsvg2-bin)");
    QVERIFY2(simplifications.isEmpty(), qPrintable(simplifications));
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

void TestSvgImport::embeddedSvgImageShowsAsItsViewport_data()
{
    QTest::addColumn<QString>("placement"); // x, y, width, height, preserveAspectRatio
    QTest::newRow("enlarged to fit") << "x=\"20\" y=\"10\" width=\"200\" height=\"100\"";
    QTest::newRow("meet, off its aspect") << "x=\"10\" y=\"10\" width=\"220\" height=\"140\" preserveAspectRatio=\"xMinYMax meet\"";
    QTest::newRow("slice") << "x=\"30\" y=\"20\" width=\"120\" height=\"120\" preserveAspectRatio=\"xMidYMid slice\"";
    QTest::newRow("stretched") << "x=\"10\" y=\"30\" width=\"220\" height=\"60\" preserveAspectRatio=\"none\"";
}

void TestSvgImport::embeddedSvgImageShowsAsItsViewport()
{
    // An SVG image is drawn as a nested viewport of the same content would
    // be: the other renderer draws the nested viewport (it paints SVG
    // images at their own pixel size, blurred when enlarged).
    QFETCH(QString, placement);
    const QByteArray content = "<rect width='40' height='20' fill='#369'/><circle cx='20' cy='10' r='8' fill='#fc3'/>"
                               "<path d='M2 18 L20 2 L38 18' fill='none' stroke='#c33' stroke-width='2'/>"
                               "<style>circle { stroke: #000; stroke-width: 1.5 }</style>";
    const QByteArray inner = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>" + content + "</svg>";
    const QByteArray size = "width=\"240\" height=\"160\"";
    const QByteArray image = svgOf(size, "<image " + placement.toUtf8() + " href=\"data:image/svg+xml;base64," + inner.toBase64() + "\"/>");
    const QByteArray nested = svgOf(size, "<svg " + placement.toUtf8() + " viewBox=\"0 0 40 20\">" + content + "</svg>");
    QString simplifications;
    const double share = differenceFromAnotherRenderer(image, &simplifications, nested);
    if (share < 0)
        QSKIP("rsvg-convert is not installed (scripts/test.sh installs librsvg2-bin)");
    QVERIFY2(simplifications.isEmpty(), qPrintable(simplifications));
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

void TestSvgImport::stretchedRadialGradientKeepsItsLook()
{
    // The model's radial gradients are circles; one stretched unevenly is
    // kept as an image fill, and says so.
    const QByteArray svg = svgOf("width=\"240\" height=\"160\"",
                                 "<defs><radialGradient id=\"oval\" gradientUnits=\"userSpaceOnUse\" cx=\"60\" cy=\"80\" r=\"40\""
                                 " gradientTransform=\"matrix(1.8 0.3 -0.1 0.6 -40 30)\"><stop offset=\"0\" stop-color=\"#fe8\"/>"
                                 "<stop offset=\"0.7\" stop-color=\"#c30\"/><stop offset=\"1\" stop-color=\"#301\"/></radialGradient>"
                                 "<radialGradient id=\"box\" r=\"0.5\"><stop offset=\"0\" stop-color=\"white\"/>"
                                 "<stop offset=\"1\" stop-color=\"#036\"/></radialGradient></defs>"
                                 "<rect x=\"10\" y=\"10\" width=\"110\" height=\"140\" fill=\"url(#oval)\"/>"
                                 "<rect x=\"130\" y=\"40\" width=\"100\" height=\"60\" fill=\"url(#box)\" stroke=\"black\"/>");
    QString simplifications;
    const double share = differenceFromAnotherRenderer(svg, &simplifications);
    if (share < 0)
        QSKIP("rsvg-convert is not installed (scripts/test.sh installs librsvg2-bin)");
    QCOMPARE(simplifications, QStringLiteral("2 × unevenly stretched radial gradient as an image"));
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

void TestSvgImport::textOnAPathFollowsIt_data()
{
    // The renderer above draws no text on paths: text along a straight path
    // must look like the same text set in line and turned as the path is.
    QTest::addColumn<QByteArray>("onPath");
    QTest::addColumn<QByteArray>("inLine");
    const QByteArray font = "font-family=\"DejaVu Sans\" font-size=\"24\" fill=\"#236\"";
    QTest::newRow("along a line") << "<path id=\"p\" d=\"M20 100 L230 100\"/><text " + font
                                         + "><textPath href=\"#p\">Lumetra on a path</textPath></text>"
                                  << "<text x=\"20\" y=\"100\" " + font + ">Lumetra on a path</text>";
    QTest::newRow("turned, offset, centred, with a span")
        << "<path id=\"p\" d=\"M0 0 L300 0\" transform=\"translate(30 40) rotate(25)\"/><text " + font
               + " text-anchor=\"middle\"><textPath xlink:href=\"#p\" startOffset=\"40%\">on a <tspan fill=\"#a30\">turned</tspan>"
                 " line</textPath></text>"
        << "<g transform=\"translate(30 40) rotate(25)\"><text x=\"120\" " + font
               + " text-anchor=\"middle\">on a <tspan fill=\"#a30\">turned</tspan> line</text></g>";
}

void TestSvgImport::textOnAPathFollowsIt()
{
    QFETCH(QByteArray, onPath);
    QFETCH(QByteArray, inLine);
    const QByteArray size = "width=\"260\" height=\"200\"";
    SDocument alongPath, alongLine;
    QVERIFY(importPlainSvg(alongPath, svgOf(size, onPath)).simplifications.isEmpty());
    QVERIFY(importPlainSvg(alongLine, svgOf(size, inLine)).ok());
    const QImage one = paintShapes(alongPath, QSize(260, 200)), other = paintShapes(alongLine, QSize(260, 200));
    QImage blank(one.size(), one.format());
    blank.fill(Qt::white);
    QVERIFY(differingShare(one, blank, 16) > 0.02);
    const double share = differingShare(one, other, 16);
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

void TestSvgImport::canvasIsTheViewport_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("A4 in millimetres, at 96 per inch") << QByteArray("width=\"210mm\" height=\"297mm\"") << QSize(794, 1123);
    QTest::newRow("points and picas") << QByteArray("width=\"72pt\" height=\"6pc\"") << QSize(96, 96);
    QTest::newRow("percentages take the view box") << QByteArray("width=\"100%\" height=\"50%\" viewBox=\"0 0 30 20\"") << QSize(30, 20);
    QTest::newRow("one extent given: the other keeps the view box's proportions")
        << QByteArray("height=\"200pt\" viewBox=\"0 0 767 575\"") << QSize(356, 267);
    QTest::newRow("no size takes the view box") << QByteArray("viewBox=\"5 5 300 150\"") << QSize(300, 150);
    QTest::newRow("nothing at all: a new document's size") << QByteArray() << QSize(640, 480);
}

void TestSvgImport::canvasIsTheViewport()
{
    QFETCH(QByteArray, size);
    QFETCH(QSize, canvas);
    SDocument doc;
    QVERIFY(importPlainSvg(doc, svgOf(size, "<rect width=\"10\" height=\"10\"/>")).ok());
    QCOMPARE(QSize(qRound(doc.width), qRound(doc.height)), canvas);
}

void TestSvgImport::simplificationsAreReported()
{
    // What cannot be kept opens anyway and is named, never dropped silently.
    SDocument doc;
    const FileReport report = importPlainSvg(
        doc, svgOf("width=\"100\" height=\"100\"",
                   "<filter id=\"f\"><feGaussianBlur stdDeviation=\"2\"/></filter>"
                   "<rect width=\"10\" height=\"10\" filter=\"url(#f)\"/><rect width=\"10\" height=\"10\" filter=\"url(#f)\"/>"
                   "<image width=\"5\" height=\"5\" href=\"http://example.com/a.png\"/><foreignObject/>"));
    QVERIFY(report.ok());
    QCOMPARE(doc.currentLayer->shapes.count, 2);
    QVERIFY2(report.message().startsWith(QStringLiteral("Opened with simplifications: ")), qPrintable(report.message()));
    QVERIFY2(report.simplifications.contains(QStringLiteral("2 × filter")), qPrintable(report.simplifications));
    QVERIFY2(report.simplifications.contains(QStringLiteral("foreignObject")), qPrintable(report.simplifications));
}

// "larger" and "smaller" scale each element's parent size, not the size of
// whichever element first used them.
void TestSvgImport::relativeFontSizesFollowTheirParent()
{
    SDocument doc;
    QVERIFY(importPlainSvg(doc, svgOf("width=\"400\" height=\"200\"",
                                      "<g font-size=\"10\"><text x=\"10\" y=\"50\" font-size=\"larger\">H</text></g>"
                                      "<g font-size=\"40\"><text x=\"10\" y=\"150\" font-size=\"larger\">H</text>"
                                      "<text x=\"200\" y=\"150\" font-size=\"smaller\">H</text></g>"))
                .ok());
    QCOMPARE(doc.currentLayer->shapes.count, 3);
    auto height = [&doc](int i) { return doc.currentLayer->shapes[i]->documentOutline().boundingRect().height(); };
    QVERIFY2(std::abs(height(1) / height(0) - 4) < 0.2, qPrintable(QString::number(height(1) / height(0))));
    QVERIFY2(std::abs(height(1) / height(2) - 1.44) < 0.1, qPrintable(QString::number(height(1) / height(2))));
}

void TestSvgImport::handedOutShapesAreTheShapesMade_data()
{
    QTest::addColumn<int>("elements");
    QTest::newRow("one block") << 60;
    QTest::newRow("many blocks") << 2600;
}

// Shapes handed out a block at a time, as a conversion writes them, give the
// file the shapes made onto the layer give: the oracle is that file. The
// drawing mixes every way an element becomes shapes (several for a marked
// or clipped outline, glyphs, bitmaps, pattern images) at page scale.
void TestSvgImport::handedOutShapesAreTheShapesMade()
{
    QFETCH(int, elements);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 1800), size(4, 120);
    auto n = [&](std::uniform_real_distribution<double> &d) { return QByteArray::number(d(random), 'f', 3); };
    QByteArray content = "<defs><marker id=\"m\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\">"
                         "<circle cx=\"2\" cy=\"2\" r=\"2\"/></marker>"
                         "<pattern id=\"p\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
                         "<rect width=\"4\" height=\"4\" fill=\"#336699\"/></pattern>"
                         "<clipPath id=\"c\"><circle cx=\"900\" cy=\"900\" r=\"600\"/></clipPath>"
                         "<rect id=\"r\" width=\"30\" height=\"20\" fill=\"#cc8800\" stroke=\"#111\"/></defs>";
    for (int i = 0; i < elements; ++i) {
        const QByteArray x = n(at), y = n(at), w = n(size), h = n(size);
        const QByteArray gradient = "g" + QByteArray::number(i);
        switch (i % 10) {
        case 0:
            content += "<linearGradient id=\"" + gradient + "\" x1=\"0\" x2=\"1\"><stop offset=\"0\" stop-color=\"#f80\"/>"
                       "<stop offset=\"1\" stop-color=\"#08f\" stop-opacity=\"0.5\"/></linearGradient>"
                       "<rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + w + "\" height=\"" + h + "\" fill=\"url(#" + gradient + ")\"/>";
            break;
        case 1:
            content += "<path d=\"M" + x + " " + y + " l" + w + " " + h + " l" + h + " -" + w + "\" fill=\"none\" stroke=\"#262\" "
                       "stroke-width=\"3\" marker-start=\"url(#m)\" marker-mid=\"url(#m)\" marker-end=\"url(#m)\"/>";
            break;
        case 2:
            content += "<g clip-path=\"url(#c)\" transform=\"rotate(" + QByteArray::number(i % 90) + " 900 900)\"><ellipse cx=\"" + x
                       + "\" cy=\"" + y + "\" rx=\"" + w + "\" ry=\"" + h + "\" fill=\"#a3c\" stroke=\"#000\" stroke-width=\"2\"/></g>";
            break;
        case 3:
            content += "<use href=\"#r\" x=\"" + x + "\" y=\"" + y + "\"/>";
            break;
        case 4:
            if (i % 200 == 4)
                content += "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"14\">Lumetra " + QByteArray::number(i) + "</text>";
            else if (i % 200 == 14)
                content += "<image x=\"" + x + "\" y=\"" + y + "\" width=\"40\" height=\"20\" href=\"" + pngDataUrl() + "\"/>";
            else if (i % 200 == 24)
                content += "<rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + w + "\" height=\"" + h + "\" fill=\"url(#p)\"/>";
            else
                content += "<polygon points=\"" + x + "," + y + " " + n(at) + "," + n(at) + " " + n(at) + "," + n(at) + "\" fill=\"#5a5\" opacity=\"0.7\"/>";
            break;
        default:
            content += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + w + "\" fill=\"#" + QByteArray::number(0x100000 + i * 4099 % 0xefffff, 16)
                       + "\" stroke=\"#222\" stroke-dasharray=\"4 2\"/>";
        }
    }
    const QByteArray svg = svgOf("width=\"1800\" height=\"1800\"", content);

    SDocument held;
    const FileReport heldReport = importPlainSvg(held, svg);
    QVERIFY(heldReport.ok());

    SDocument streamed;
    PlainSvgImport import(streamed, svg);
    QVERIFY(import.report().ok());
    std::vector<ShapeBlock> blocks;
    // Each block as it was handed out, so that a shape changed after it
    // went out shows.
    const FileReport streamedReport = import.makeShapes([&blocks](ShapeBlock block) {
        QVERIFY(!block.empty());
        ShapeBlock copies;
        for (const auto &shape : block)
            copies.emplace_back(shape->clone());
        blocks.push_back(std::move(copies));
    });
    QCOMPARE(streamedReport.simplifications, heldReport.simplifications);
    QVERIFY(streamed.currentLayer->shapes.isEmpty());
    size_t made = 0;
    for (const auto &block : blocks)
        made += block.size();
    QCOMPARE(int(made), held.currentLayer->shapes.count);
    QVERIFY(made > size_t(elements));

    size_t next = 0;
    QByteArray written = documentBytes(streamed, [&](ShapeBlock) {
        return next < blocks.size() ? std::move(blocks[next++]) : ShapeBlock();
    });
    QByteArray expected = documentBytes(held);
    // Bitmaps are named by their place in the process's image store, which
    // differs between the two imports.
    static const QRegularExpression imageName(QStringLiteral("((?:shapeImage|patternImage)[A-Za-z0-9]*)_[A-Za-z0-9]*\""));
    written = QString::fromUtf8(written).replace(imageName, QStringLiteral("\\1_\"")).toUtf8();
    expected = QString::fromUtf8(expected).replace(imageName, QStringLiteral("\\1_\"")).toUtf8();
    QCOMPARE(written, expected);
}

QTEST_MAIN(TestSvgImport)
#include "tst_svgimport.moc"

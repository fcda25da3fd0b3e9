// Importing SVG from other programs: one shape per painted outline with the
// fill and stroke in effect, bitmaps as image shapes, text on paths, the
// canvas from the outermost viewport, and the shapes handed out in blocks.
// Whole pictures against another renderer: tst_svgfidelity.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "formats/svgimport.h"
#include "model/imagestore.h"
#include "support/imagecompare.h"
#include "support/svgsamples.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

#include <random>

namespace {

// Imports small SVG drawings into an SDocument and checks the shapes, paints and canvas size that
// come out. Fixture files are read as bytes, and one that cannot be read gives an empty array, so
// it shows up in the checks of the test that wanted it. Most tests look at the shapes of the
// current layer directly. A few paint them with a plain QPainter and compare the picture with Qt's
// own SVG renderer or with a second import. The last test runs the import both ways, onto the
// layer and in blocks, and requires the same written file.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(FIXTURES "/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The imported shapes as a plain painter shows them: fill, stroke, images.
QImage paintShapes(SDocument &doc, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; white is also what the pictures compared with this one
    // start from.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // List order is painting order, so a wrong order of imported shapes shows up here as a wrong
    // picture.
    for (SShape *shape : doc.currentLayer->shapes) {
        if (shape->type == ShapeImage) {
            painter.save();
            painter.setTransform(toQt(shape->matrix));
            // Draws at the bitmap's own pixel size, so all scaling has to be in the matrix: a 2 x
            // 2 bitmap shown at 10 x 10 needs a factor of 5 there.
            painter.drawImage(shape->bounds.topLeft(), ImageStore::instance().image(shape->imageId));
            // Keeps the image's transform off the shapes that follow, which are painted with none
            // set.
            painter.restore();
            continue;
        }
        // No matrix is applied here, so outline(), and with it the brush and the pen, must already
        // be in canvas coordinates.
        const QPainterPath outline = shape->outline();
        painter.fillPath(outline, shape->fillBrush());
        // Stroked after filling, as SVG does by default, so the inner half of the stroke covers
        // the edge of the fill.
        painter.strokePath(outline, shape->pen());
    }
    return image;
}

QImage paintOriginal(const QByteArray &svg, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QSvgRenderer renderer(svg);
    // Replaces the file's own view box by the canvas, so that one user unit is one pixel. It suits
    // drawings whose units already are canvas pixels; one that scales its view box would come out
    // at a different size than the import.
    renderer.setViewBox(QRectF(QPointF(0, 0), QSizeF(size)));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace

// Each test imports into a fresh SDocument, but the image store is one for the whole process, so
// bitmaps and their ids carry over from test to test.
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
    void textOnAPathFollowsIt_data();
    void textOnAPathFollowsIt();
    void canvasIsTheViewport_data();
    void canvasIsTheViewport();
    void simplificationsAreReported();
    void relativeFontSizesFollowTheirParent();
    void handedOutShapesAreTheShapesMade_data();
    void handedOutShapesAreTheShapesMade();
};

void TestSvgImport::filledAndStrokedRectangle()
{
    SDocument doc;
    const FileReport report = importPlainSvg(doc, fixture("rect_fill_stroke.svg"));
    QVERIFY(report.ok());
    QCOMPARE(doc.layers.count, 1);
    // Filling a document by importing must not count as an edit.
    QVERIFY(!doc.modified);
    const SLayer *layer = doc.currentLayer;
    QCOMPARE(layer->shapes.count, 1);
    const SShape *rect = layer->shapes[0];
    // The outline is the bare geometry. With the stroke of 3 included it would measure 63 x 43.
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
    // An element that paints nothing still counts, which makes five. Dropping it would shift the
    // index of the polyline below.
    QCOMPARE(layer->shapes.count, 5);
    const SStyle &circle = layer->shapes[0]->style, &line = layer->shapes[1]->style, &rect = layer->shapes[2]->style,
                 &hidden = layer->shapes[3]->style, &polyline = layer->shapes[4]->style;
    QCOMPARE(circle.fill.color(), QColor(0, 0xaa, 0));
    QVERIFY(!circle.stroke.enabled);
    // A line encloses no area, so the default black fill of SVG must not turn up as an enabled
    // fill.
    QVERIFY(!line.fill.enabled);
    QVERIFY(line.stroke.enabled);
    QCOMPARE(line.stroke.color(), QColor(0xaa, 0, 0));
    QCOMPARE(line.strokeWidth, 4.0f);
    QCOMPARE(rect.fill.color(), QColor(0, 0, 0xaa));
    QCOMPARE(rect.stroke.color(), QColor(0, 0, 0));
    // Neither paint is enabled, yet the shape is there, so the element can still be found and
    // given a colour later.
    QVERIFY(!hidden.fill.enabled && !hidden.stroke.enabled);
    QCOMPARE(polyline.stroke.color(), QColor(0x12, 0x34, 0x56));
}

void TestSvgImport::gradientsLandOnTheirPoints()
{
    SDocument doc;
    importPlainSvg(doc, fixture("gradients.svg"));
    const SLayer *layer = doc.currentLayer;
    QCOMPARE(layer->shapes.count, 3);
    // Gradient points are stored in the shape's own coordinates; the matrix takes them to the
    // canvas, where they can be compared with the numbers in the file.
    auto onCanvas = [](const SShape *s, const SPoint &p) {
        const SPoint q = transform(p, s->matrix);
        return QPointF(q.x, q.y);
    };
    // Object-box units on a rectangle scaled by 2: from its left edge to its
    // right edge, on the canvas.
    const SShape *box = layer->shapes[0];
    QCOMPARE(box->style.fill.kind, int(PaintLinear));
    // From 20 to 100 is 80 on the canvas, the rectangle's 40 units doubled. Applying the scale
    // twice or not at all would miss both points.
    QCOMPARE(onCanvas(box, box->style.fill.start), QPointF(20, 20));
    QCOMPARE(onCanvas(box, box->style.fill.end), QPointF(100, 20));
    QCOMPARE(box->style.fill.stops[1].color, QColor(0, 0, 255));
    const SShape *user = layer->shapes[1];
    QCOMPARE(onCanvas(user, user->style.fill.start), QPointF(20, 0));
    QCOMPARE(onCanvas(user, user->style.fill.end), QPointF(180, 0));
    const SShape *round = layer->shapes[2];
    QCOMPARE(round->style.fill.kind, int(PaintRadial));
    QCOMPARE(onCanvas(round, round->style.fill.start), QPointF(100, 160));
    // The focal point coincides with the centre here.
    QCOMPARE(onCanvas(round, round->style.fill.focal), QPointF(100, 160));
    // A radial gradient keeps its radius as the distance from start to end. It is measured without
    // the matrix, so it is the radius in the shape's own units.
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
    // The shape carries just an id; the pixels are in the store at the size of the bitmap itself,
    // not of the box it is shown in.
    QCOMPARE(store.image(image->imageId).size(), QSize(2, 2));
    // A bitmap that came in without a file name is named by its id.
    QCOMPARE(store.name(image->imageId), QString::number(image->imageId));
    // The square bitmap keeps its aspect in the 20 x 10 box, centred.
    QCOMPARE(image->outline().boundingRect(), QRectF(35, 40, 10, 10));
    // An image element has no outline to paint, so no default stroke may appear around it.
    QVERIFY(!image->style.stroke.enabled);
}

void TestSvgImport::opacityFadesEveryStop()
{
    SDocument doc;
    importPlainSvg(doc, fixture("opacity.svg"));
    const SStyle &style = doc.currentLayer->shapes[0]->style;
    // The element's opacity is folded into the alpha of each paint: 0.5 * 255 = 127.5, rounded to
    // 128.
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
    // The bounds are in canvas units, after scaling. The shape is still square and its centre is
    // 300,150, the middle of the 600 x 300 canvas, so the view box was scaled evenly and centred.
    QCOMPARE(doc.currentLayer->shapes[0]->outline().boundingRect(), QRectF(220, 70, 160, 160));
}

// Just drawings that Qt's renderer paints in full and whose units are canvas pixels are of use
// here, since that renderer is the yardstick.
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
    // Both pictures use the size the import found, so a wrong canvas is not noticed here; the
    // viewport tests cover that.
    const QSize size(int(doc.width), int(doc.height));
    // A mean over the whole picture forgives smoothed edges but also hides a small misplaced
    // shape, which the tests of single values above are there to catch.
    const double difference = meanDifference(paintShapes(doc, size), paintOriginal(svg, size));
    QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));
}

void TestSvgImport::externalFilesAreNotRead()
{
    // An image that points at a file on this machine is not loaded: opening
    // a drawing must never pull other files into it.
    const QString local = QStringLiteral(FIXTURES "/red_2x2.png");
    // Without the file there would be nothing to load, and the test would pass for the wrong
    // reason.
    QVERIFY(QFile::exists(local));
    // Two spellings, a bare path and a file URL, each tried in xlink:href and in href, make four
    // ways in.
    for (const QString &href : {local, QStringLiteral("file://") + local}) {
        const QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">"
                                              "<image width=\"2\" height=\"2\" xlink:href=\"%1\"/>"
                                              "<image width=\"2\" height=\"2\" href=\"%1\"/></svg>")
                                   .arg(href)
                                   .toUtf8();
        SDocument doc;
        // Goes through the general entry for opening a document, with a file name, rather than
        // straight to the SVG import. Opening still has to succeed: a reference that is not
        // followed is no error.
        QVERIFY(readDocumentData(doc, svg, QStringLiteral("outside.svg")).ok());
        // Not even an empty image shape may stand in for the picture.
        QCOMPARE(doc.currentLayer->shapes.count, 0);
    }
}

void TestSvgImport::textOnAPathFollowsIt_data()
{
    // The renderer above draws no text on paths: text along a straight path
    // must look like the same text set in line and turned as the path is.
    QTest::addColumn<QByteArray>("onPath");
    // The same words without a path, placed so that they should cover the first version glyph by
    // glyph.
    QTest::addColumn<QByteArray>("inLine");
    const QByteArray font = "font-family=\"DejaVu Sans\" font-size=\"24\" fill=\"#236\"";
    // The path element stands among the drawn content, but a straight line has no area to fill and
    // no stroke is given, so it adds nothing to the picture.
    QTest::newRow("along a line") << "<path id=\"p\" d=\"M20 100 L230 100\"/><text " + font
                                         + "><textPath href=\"#p\">Lumetra on a path</textPath></text>"
                                  << "<text x=\"20\" y=\"100\" " + font + ">Lumetra on a path</text>";
    // The offset of 40 % is taken from the path's own length before its transform: 0.4 * 300 =
    // 120, the x of the text in line. The path's transform also has to turn the text, as the group
    // does in the second version. The span checks that a change of colour does not upset the
    // centring.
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
    // Text on a path must come through without being reported as simplified; for the text in line
    // it is enough that the import succeeds.
    QVERIFY(importPlainSvg(alongPath, svgOf(size, onPath)).simplifications.isEmpty());
    QVERIFY(importPlainSvg(alongLine, svgOf(size, inLine)).ok());
    const QImage one = paintShapes(alongPath, QSize(260, 200)), other = paintShapes(alongLine, QSize(260, 200));
    QImage blank(one.size(), one.format());
    blank.fill(Qt::white);
    // Text that both imports dropped would give two equal white pictures. Of 260 x 200 pixels more
    // than 1040 must be inked.
    QVERIFY(differingShare(one, blank, 16) > 0.02);
    const double share = differingShare(one, other, 16);
    // Glyphs cover little of the canvas, so the limit of 1 %, 520 pixels, is loose against the
    // amount of ink; text set a few pixels off can still exceed it.
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

// The sizes expected are in whole pixels, rounded from lengths at 96 per inch.
void TestSvgImport::canvasIsTheViewport_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<QSize>("canvas");
    // 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, both rounded up.
    QTest::newRow("A4 in millimetres, at 96 per inch") << QByteArray("width=\"210mm\" height=\"297mm\"") << QSize(794, 1123);
    // 72 points are one inch, and a pica is 16 pixels, so both give 96.
    QTest::newRow("points and picas") << QByteArray("width=\"72pt\" height=\"6pc\"") << QSize(96, 96);
    // There is nothing around the drawing to take a share of, so the view box counts in full: the
    // height is 20, not half of it.
    QTest::newRow("percentages take the view box") << QByteArray("width=\"100%\" height=\"50%\" viewBox=\"0 0 30 20\"") << QSize(30, 20);
    // 200pt is 266.7 pixels, and the width follows as 266.7 * 767 / 575 = 355.7.
    QTest::newRow("one extent given: the other keeps the view box's proportions")
        << QByteArray("height=\"200pt\" viewBox=\"0 0 767 575\"") << QSize(356, 267);
    // The offset of 5,5 moves the content but must not be added to the size.
    QTest::newRow("no size takes the view box") << QByteArray("viewBox=\"5 5 300 150\"") << QSize(300, 150);
    QTest::newRow("nothing at all: a new document's size") << QByteArray() << QSize(640, 480);
}

void TestSvgImport::canvasIsTheViewport()
{
    QFETCH(QByteArray, size);
    QFETCH(QSize, canvas);
    SDocument doc;
    // The rectangle is far smaller than the canvases expected, so a size taken from the content
    // would be noticed.
    QVERIFY(importPlainSvg(doc, svgOf(size, "<rect width=\"10\" height=\"10\"/>")).ok());
    // The document keeps fractions, such as 793.7 for A4; rounding here is for the comparison
    // alone.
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
    // The two rectangles stay without their filter, while the remote image and the foreignObject
    // give no shape.
    QCOMPARE(doc.currentLayer->shapes.count, 2);
    // The message is what a user gets to read, so its opening words are fixed here.
    QVERIFY2(report.message().startsWith(QStringLiteral("Opened with simplifications: ")), qPrintable(report.message()));
    // Equal simplifications are gathered into one entry with a count and not listed one by one.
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
    // An H has no descender and no rounded overshoot, so the height of its outline is in
    // proportion to the font size.
    auto height = [&doc](int i) { return doc.currentLayer->shapes[i]->documentOutline().boundingRect().height(); };
    // Both texts use the same keyword, so its factor cancels and the parents' ratio of 40 / 10
    // remains. A size kept from the first use would give 1.
    QVERIFY2(std::abs(height(1) / height(0) - 4) < 0.2, qPrintable(QString::number(height(1) / height(0))));
    // With a step of 1.2, larger gives 48 and smaller 33.3 from the same 40, a ratio of 1.2 * 1.2
    // = 1.44.
    QVERIFY2(std::abs(height(1) / height(2) - 1.44) < 0.1, qPrintable(QString::number(height(1) / height(2))));
}

void TestSvgImport::handedOutShapesAreTheShapesMade_data()
{
    QTest::addColumn<int>("elements");
    // Text, bitmap and pattern first occur at elements 4, 14 and 24, so even the short drawing
    // holds every kind.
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
    // A fixed seed keeps the drawing the same from run to run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 1800), size(4, 120);
    // Fixed notation with three decimals keeps exponents out of the markup.
    auto n = [&](std::uniform_real_distribution<double> &d) { return QByteArray::number(d(random), 'f', 3); };
    // Everything shared is defined once, so marker, pattern, clip and rectangle are each resolved
    // again and again from different places.
    QByteArray content = "<defs><marker id=\"m\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\">"
                         "<circle cx=\"2\" cy=\"2\" r=\"2\"/></marker>"
                         "<pattern id=\"p\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
                         "<rect width=\"4\" height=\"4\" fill=\"#336699\"/></pattern>"
                         "<clipPath id=\"c\"><circle cx=\"900\" cy=\"900\" r=\"600\"/></clipPath>"
                         "<rect id=\"r\" width=\"30\" height=\"20\" fill=\"#cc8800\" stroke=\"#111\"/></defs>";
    for (int i = 0; i < elements; ++i) {
        const QByteArray x = n(at), y = n(at), w = n(size), h = n(size);
        // Each gradient gets an id of its own, as a page converted from another format would have.
        const QByteArray gradient = "g" + QByteArray::number(i);
        // The kinds alternate instead of coming in runs, so a block can hold a mixture. Half of
        // all elements fall to the default case.
        switch (i % 10) {
        case 0:
            content += "<linearGradient id=\"" + gradient + "\" x1=\"0\" x2=\"1\"><stop offset=\"0\" stop-color=\"#f80\"/>"
                       "<stop offset=\"1\" stop-color=\"#08f\" stop-opacity=\"0.5\"/></linearGradient>"
                       "<rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + w + "\" height=\"" + h + "\" fill=\"url(#" + gradient + ")\"/>";
            break;
        case 1:
            // The path has a start, one inner corner and an end, so three markers come on top of
            // its stroke. Writing a minus before w is fine because sizes are at least 4.
            content += "<path d=\"M" + x + " " + y + " l" + w + " " + h + " l" + h + " -" + w + "\" fill=\"none\" stroke=\"#262\" "
                       "stroke-width=\"3\" marker-start=\"url(#m)\" marker-mid=\"url(#m)\" marker-end=\"url(#m)\"/>";
            break;
        case 2:
            // The rotation turns about the centre of the clip circle, which therefore stays in
            // place while the ellipse moves. Some ellipses lie inside, some across its edge and
            // some outside.
            content += "<g clip-path=\"url(#c)\" transform=\"rotate(" + QByteArray::number(i % 90) + " 900 900)\"><ellipse cx=\"" + x
                       + "\" cy=\"" + y + "\" rx=\"" + w + "\" ry=\"" + h + "\" fill=\"#a3c\" stroke=\"#000\" stroke-width=\"2\"/></g>";
            break;
        case 3:
            content += "<use href=\"#r\" x=\"" + x + "\" y=\"" + y + "\"/>";
            break;
        case 4:
            // Of every 200 elements one is a text, one a bitmap and one a pattern fill; the other
            // 17 that reach this case are polygons. That keeps the costly kinds to 13 each among
            // 2600.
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
            // The sum lies between 0x100000 and 0xfffffe, so it prints as six digits without
            // padding.
            content += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + w + "\" fill=\"#" + QByteArray::number(0x100000 + i * 4099 % 0xefffff, 16)
                       + "\" stroke=\"#222\" stroke-dasharray=\"4 2\"/>";
        }
    }
    const QByteArray svg = svgOf("width=\"1800\" height=\"1800\"", content);

    // The reference: all shapes are made onto the layer in one go.
    SDocument held;
    const FileReport heldReport = importPlainSvg(held, svg);
    QVERIFY(heldReport.ok());

    SDocument streamed;
    PlainSvgImport import(streamed, svg);
    // The parse result can be asked for before any shape is made, so an unreadable file is known
    // before writing starts.
    QVERIFY(import.report().ok());
    std::vector<ShapeBlock> blocks;
    // Each block as it was handed out, so that a shape changed after it
    // went out shows.
    const FileReport streamedReport = import.makeShapes([&blocks](ShapeBlock block) {
        // An empty block is how the source below tells the writer that nothing is left, so one
        // handed out in the middle would cut the file short.
        QVERIFY(!block.empty());
        ShapeBlock copies;
        // Ownership of the clone goes to the new block.
        for (const auto &shape : block)
            copies.emplace_back(shape->clone());
        blocks.push_back(std::move(copies));
    });
    QCOMPARE(streamedReport.simplifications, heldReport.simplifications);
    // The shapes must go to the callback alone; any left on the layer as well would use the memory
    // that handing them out is meant to spare.
    QVERIFY(streamed.currentLayer->shapes.isEmpty());
    size_t made = 0;
    for (const auto &block : blocks)
        made += block.size();
    // Compared before the files, since a plain count says more about a lost block than two long
    // differing texts.
    QCOMPARE(int(made), held.currentLayer->shapes.count);
    // Markers and the like must have given extra shapes, or the drawing would not test elements
    // that become several.
    QVERIFY(made > size_t(elements));

    size_t next = 0;
    // The writer pulls blocks in the order they were handed out. Each is moved away as it goes, so
    // the list serves for one writing.
    QByteArray written = documentBytes(streamed, [&](ShapeBlock) {
        return next < blocks.size() ? std::move(blocks[next++]) : ShapeBlock();
    });
    QByteArray expected = documentBytes(held);
    // Bitmaps are named by their place in the process's image store, which
    // differs between the two imports.
    static const QRegularExpression imageName(QStringLiteral("((?:shapeImage|patternImage)[A-Za-z0-9]*)_[A-Za-z0-9]*\""));
    // Cuts the name after the underscore up to the closing quote, as in shapeImage3_17" to
    // shapeImage3_", and leaves the part before it to be compared. Both files get the same
    // treatment.
    written = QString::fromUtf8(written).replace(imageName, QStringLiteral("\\1_\"")).toUtf8();
    expected = QString::fromUtf8(expected).replace(imageName, QStringLiteral("\\1_\"")).toUtf8();
    // Equal byte for byte, so the order of shapes, their styles and the numbering must not depend
    // on where one block ends and the next begins.
    QCOMPARE(written, expected);
}

// Provides the application object that text outlines and painting need before any slot runs.
QTEST_MAIN(TestSvgImport)
#include "tst_svgimport.moc"

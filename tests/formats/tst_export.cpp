// Exporting: sizes, scopes, formats, failures, and pictures that match
// what another SVG renderer makes of the same native file.
#include "formats/export.h"
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "support/imagecompare.h"
#include "support/randomshapes.h"
#include "support/sampledocument.h"

#include <QDirIterator>
#include <QPainter>
#include <QProcess>
#include <QThreadPool>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fills the caller's document with the scene that several tests probe by pixel: with the stroke
// off, the blue square covers 100 to 150 both ways, so 125,125 lies inside it and 300,50 on bare
// page.
SDocument *pageWithSquare(SDocument &doc)
{
    doc.setCanvasSize(400, 300);
    SShape *square = doc.currentLayer->addRect(QRectF(100, 100, 50, 50));
    square->style.fill.setColor(QColor(0, 0, 255));
    square->style.stroke.enabled = false;
    return &doc;
}

// Goes through the disk: exports to the path, then loads that file again, so the encoder is tested
// too. A null image stands for a failed export or an unreadable file. No shapes are passed on, so
// ExportSelection would be an empty selection here.
QImage exported(SDocument &doc, const QString &path, ExportScope scope = ExportAll, float scale = 1)
{
    ExportRequest request;
    request.path = path;
    request.scope = scope;
    request.scale = scale;
    const FileReport report = exportDocument(doc, request);
    return report.ok() ? QImage(path) : QImage();
}

// The document as one painter paints it. Qt's raster engine rounds a few
// pixels differently by a level when a clip is set, and when it spreads a
// large fill over its thread pool (which it does not from a pool thread),
// so the painter works as the bands' do: clipped, to the whole image, on
// a pool thread.
QImage paintedWhole(SDocument &doc, const QSize &size, float scale, bool page)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The job uses the caller's variables by reference, which holds only because waitForDone()
    // below keeps this function from returning first. The painter ends inside the job, before the
    // image is read.
    QThreadPool::globalInstance()->start([&] {
        QPainter painter(&image);
        // Set before scale(), so the rectangle is in image pixels; afterwards it would be scaled
        // as well.
        painter.setClipRect(image.rect());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        // The background goes first so that the layers lie on top of it. The caller must ask for
        // it exactly when the export shows the page, or the comparison fails everywhere.
        if (page)
            doc.backgroundLayer->paint(painter, PaintOptions());
        for (SLayer *layer : doc.layers) {
            if (layer->visible)
                layer->paint(painter, PaintOptions());
        }
    });
    QThreadPool::globalInstance()->waitForDone();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Exports small documents to a temporary folder and examines the files: their size, single pixels,
// the PDF page box, or the whole picture. Two tests compare complete pictures, one with what
// rsvg-convert makes of the saved native file, with some tolerance, and one with a single
// painter's result, with none. pageWithSquare() and exported() supply scene and round trip for the
// simpler tests.
class TestExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizeFollowsTheScale();
    void scopes_data();
    void scopes();
    void hiddenLayersStayOut();
    void pdfPageIsTheCanvasInPoints();
    void failuresAreReported();
    void copyTextOfShapes();
    void matchesAnotherRenderer_data();
    void matchesAnotherRenderer();
    void bandsMakeTheSinglePainterPicture_data();
    void bandsMakeTheSinglePainterPicture();

private:
    QTemporaryDir dir;
};

void TestExport::sizeFollowsTheScale()
{
    SDocument doc;
    pageWithSquare(doc);
    // The canvas is 400 x 300, so scale 2 gives 800 x 600 and scale 0.5 gives 200 x 150. The
    // suffix picks the format.
    QCOMPARE(exported(doc, dir.filePath(QStringLiteral("double.png")), ExportAll, 2).size(), QSize(800, 600));
    QCOMPARE(exported(doc, dir.filePath(QStringLiteral("half.jpg")), ExportAll, 0.5f).size(), QSize(200, 150));
}

void TestExport::scopes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QColor>("page");  // an empty spot of the page
    QTest::addColumn<QColor>("square"); // inside the square
    const QColor clear(0, 0, 0, 0), white(Qt::white), blue(Qt::blue);
    QTest::newRow("png, all objects") << "all.png" << int(ExportAll) << false << clear << blue;
    QTest::newRow("png, canvas") << "canvas.png" << int(ExportCanvas) << false << white << blue;
    QTest::newRow("png, selection") << "selection.png" << int(ExportSelection) << true << clear << blue;
    // An empty selection is no error: the export succeeds and gives a picture of full size with
    // nothing on it.
    QTest::newRow("png, empty selection") << "none.png" << int(ExportSelection) << false << clear << clear;
    // JPEG has no transparency, so the page is painted even where the scope leaves it out.
    QTest::newRow("jpeg always shows the page") << "all.jpg" << int(ExportAll) << false << white << blue;
    QTest::newRow("jpeg, empty selection") << "none.jpeg" << int(ExportSelection) << false << white << white;
}

void TestExport::scopes()
{
    QFETCH(QString, name);
    QFETCH(int, scope);
    QFETCH(bool, select);
    QFETCH(QColor, page);
    QFETCH(QColor, square);
    SDocument doc;
    pageWithSquare(doc);
    ExportRequest request;
    request.path = dir.filePath(name);
    request.scope = ExportScope(scope);
    if (select)
        request.shapes.append(doc.currentLayer->shapes.first());
    QVERIFY(exportDocument(doc, request).ok());
    const QImage image(request.path);
    // The size holds for the selection too: the picture is the canvas and is not cropped to the
    // chosen shapes.
    QCOMPARE(image.size(), QSize(400, 300));
    // JPEG is lossy, so each channel may be off by up to 7 levels. Alpha is compared too, which
    // tells transparent from opaque black.
    auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8
            && std::abs(a.alpha() - b.alpha()) < 8;
    };
    QVERIFY2(near(image.pixelColor(300, 50), page), qPrintable(image.pixelColor(300, 50).name(QColor::HexArgb)));
    QVERIFY2(near(image.pixelColor(125, 125), square), qPrintable(image.pixelColor(125, 125).name(QColor::HexArgb)));
}

void TestExport::hiddenLayersStayOut()
{
    SDocument doc;
    pageWithSquare(doc);
    doc.currentLayer->visible = false;
    // With the canvas scope the page is still painted, so the spot must be white; a blue one would
    // mean that the hidden layer was drawn.
    const QImage image = exported(doc, dir.filePath(QStringLiteral("hidden.png")), ExportCanvas);
    QCOMPARE(image.pixelColor(125, 125), QColor(Qt::white));
}

void TestExport::pdfPageIsTheCanvasInPoints()
{
    SDocument doc;
    pageWithSquare(doc);
    for (float scale : {1.0f, 2.0f}) {
        const QString path = dir.filePath(QStringLiteral("page%1.pdf").arg(scale));
        ExportRequest request;
        request.path = path;
        request.scale = scale;
        QVERIFY(exportDocument(doc, request).ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // The page box stands in the file as plain text. Latin-1 maps each byte to one character,
        // so the binary parts around it do no harm to the search.
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf));
        QVERIFY(box.hasMatch());
        // At scale 1 a canvas unit is one point, giving 400 x 300; at scale 2 the page itself
        // grows to 800 x 600.
        QCOMPARE(box.captured(1).toDouble(), 400.0 * scale);
        QCOMPARE(box.captured(2).toDouble(), 300.0 * scale);
    }
}

void TestExport::failuresAreReported()
{
    SDocument doc;
    pageWithSquare(doc);
    const QString path = dir.filePath(QStringLiteral("keep.png"));
    // Makes a good file first, so that the failing export further down has something it could
    // destroy.
    QVERIFY(!exported(doc, path).isNull());
    const QByteArray before = [&path] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    ExportRequest unknown;
    unknown.path = dir.filePath(QStringLiteral("art.xyz"));
    QVERIFY(!exportDocument(doc, unknown).ok());
    QVERIFY(!QFile::exists(unknown.path));

    ExportRequest huge;
    huge.path = path;
    // Asks for 400000 x 300000 pixels, and at the path of the good file: the size must be refused
    // before that file is opened for writing or replaced.
    huge.scale = 1000;
    const FileReport tooLarge = exportDocument(doc, huge);
    QVERIFY(!tooLarge.ok());
    QVERIFY(tooLarge.detail.contains(QStringLiteral("too large")));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before); // the earlier export is untouched

    ExportRequest nowhere;
    nowhere.path = dir.filePath(QStringLiteral("no/such/folder/art.png"));
    QVERIFY(!exportDocument(doc, nowhere).ok());
}

// Three cases: a single shape gives its path data, several give a fixed text, and none gives an
// empty string.
void TestExport::copyTextOfShapes()
{
    SDocument doc;
    SShape *a = doc.currentLayer->addRect(QRectF(0, 0, 10, 5));
    SShape *b = doc.currentLayer->addEllipse(QRectF(0, 0, 10, 5));
    SArray<SShape *> one, two;
    one.append(a);
    two.append(a);
    two.append(b);
    QCOMPARE(copyText(one), QStringLiteral("M0,0 L10,0 L10,5 L0,5 L0,0 Z"));
    QCOMPARE(copyText(two), QStringLiteral("Lumetra Objects"));
    QCOMPARE(copyText(SArray<SShape *>()), QString());
}

void TestExport::matchesAnotherRenderer_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("fills and gradients") << 0;
    QTest::newRow("strokes: caps, joins, dashes") << 1;
    QTest::newRow("markers") << 2;
    QTest::newRow("image and text") << 3;
}

// Saves one document as a native file and also exports it as PNG, then lets rsvg-convert draw the
// saved file. A difference can thus come from the writer as well as from the exporter.
void TestExport::matchesAnotherRenderer()
{
    // A native file must look the same in any viewer as in the editor.
    QFETCH(int, kind);
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        QSKIP("rsvg-convert is not installed (scripts/test.sh installs librsvg2-bin)");

    SDocument doc;
    doc.setCanvasSize(300, 200);
    SLayer *layer = doc.currentLayer;
    switch (kind) {
    case 0: {
        layer->addRect(QRectF(10, 10, 120, 80))->style.fill.setColor(QColor(200, 40, 40, 200));
        SShape *linear = layer->addEllipse(QRectF(150, 10, 130, 80));
        linear->style.fill.kind = PaintLinear;
        SShape *radial = layer->addRoundedRect(QRectF(40, 110, 200, 70), 15);
        radial->style.fill.kind = PaintRadial;
        // Changes the second stop and leaves the others as they are, so it relies on a new fill
        // having at least two.
        radial->style.fill.stops[1].color = QColor(20, 120, 220);
        break;
    }
    case 1: {
        const StrokeCap caps[] = {CapButt, CapSquare, CapRound};
        const StrokeJoin joins[] = {JoinMiter, JoinBevel, JoinRound};
        // Each zigzag is 70 wide and starts 95 after the last, at 20, 115 and 210, so all three
        // fit on the 300 wide canvas without touching.
        for (int i = 0; i < 3; ++i) {
            QPainterPath zigzag(QPointF(20 + i * 95, 40));
            zigzag.lineTo(60 + i * 95, 20);
            zigzag.lineTo(90 + i * 95, 80);
            SShape *s = layer->addPath(zigzag);
            s->style.fill.enabled = false;
            s->style.strokeWidth = 10;
            s->style.capStyle = caps[i];
            s->style.joinStyle = joins[i];
        }
        for (int style = 6; style <= 9; ++style) {
            SShape *dashed = layer->addLine({20, float(100 + (style - 6) * 25)}, {280, float(100 + (style - 6) * 25)});
            dashed->style.strokeWidth = 4;
            dashed->style.capStyle = CapButt; // butt ends, as viewers draw dash ends
            applyStrokeStyle(dashed->style, style);
        }
        break;
    }
    case 2:
        // The lines lie at heights 50, 80, 110, 140 and 170, far enough apart that the ends of one
        // do not run into the next.
        for (int style = 1; style <= 5; ++style) {
            SShape *arrow = layer->addLine({30, float(20 + style * 30)}, {250, float(20 + style * 30)});
            arrow->style.strokeWidth = 3;
            applyStrokeStyle(arrow->style, style);
        }
        break;
    case 3: {
        QImage tile(60, 40, QImage::Format_ARGB32);
        for (int y = 0; y < 40; ++y) {
            // Colour changes along both axes, up to 236 and 234, so a flipped or shifted image
            // shows up as a difference.
            for (int x = 0; x < 60; ++x)
                tile.setPixelColor(x, y, QColor(x * 4, y * 6, 150));
        }
        SShape *image = layer->addImage(ImageStore::instance().add(tile));
        image->matrix.m[3][0] += 20;
        image->matrix.m[3][1] += 20;
        SShape *text = layer->addText(QStringLiteral("Lumetra"), QRectF(110, 100, 180, 60));
        text->style.fontFamily = QStringLiteral("DejaVu Sans");
        // Comes after the font family is set, so that the layout is made with that font and not
        // the one the text began with.
        text->layoutText();
        text->style.fill.setColor(QColor(30, 30, 30));
        text->style.stroke.enabled = false;
        break;
    }
    }
    const QString svg = dir.filePath(QStringLiteral("look%1.svg").arg(kind));
    QVERIFY(writeDocument(doc, svg).ok());
    const QString ours = dir.filePath(QStringLiteral("ours%1.png").arg(kind));
    const QString theirs = dir.filePath(QStringLiteral("theirs%1.png").arg(kind));
    QVERIFY(!exported(doc, ours).isNull());
    QProcess process;
    process.start(rsvg, {QStringLiteral("-o"), theirs, svg});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QImage a(ours), b(theirs);
    QCOMPARE(a.size(), b.size());
    QImage blank(a.size(), QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    // Two empty pictures would agree perfectly. Of the 60000 pixels more than 1200 must differ
    // from a blank image before the agreement below counts for anything.
    QVERIFY(differingShare(a, blank, 48) > 0.02); // there is a drawing to compare
    // Antialiasing differs along edges; everything else must agree.
    const double share = differingShare(a, b, 48);
    // Fewer than 600 of the 60000 pixels may differ, room for edges but not for a missing shape.
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

void TestExport::bandsMakeTheSinglePainterPicture_data()
{
    QTest::addColumn<QString>("file"); // empty: seeded random shapes
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("scope");
    QTest::newRow("random shapes") << QString() << 1.0f << int(ExportAll);
    // At a fractional scale shape edges fall between pixels, where bands and a single paint would
    // most easily round apart.
    QTest::newRow("random shapes, page shown, scale 1.37") << QString() << 1.37f << int(ExportCanvas);
    QTest::newRow("sample document, page shown") << QStringLiteral("sample") << 1.0f << int(ExportCanvas);
    // Every 2000th drawing of the clip art collection, in name order.
    QStringList clipArt;
    for (QDirIterator it(QStringLiteral("/usr/share/openclipart/svg"), {QStringLiteral("*.svg")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        clipArt.append(it.next());
    // The iterator promises no order; sorting makes the same collection give the same rows on each
    // machine. Without the collection the three rows above still run.
    clipArt.sort();
    for (int i = 0; i < clipArt.size(); i += 2000)
        QTest::newRow(qPrintable(QFileInfo(clipArt[i]).fileName())) << clipArt[i] << 2.0f << int(ExportAll);
}

void TestExport::bandsMakeTheSinglePainterPicture()
{
    // Bands painted on worker threads must leave no seam and no pixel
    // that differs from a single paint, whatever crosses their edges.
    QFETCH(QString, file);
    QFETCH(float, scale);
    QFETCH(int, scope);
    SDocument doc;
    if (file.isEmpty()) {
        doc.setCanvasSize(1500, 1100);
        // The fixed seed draws the same 400 shapes each time, so a failure can be repeated.
        QRandomGenerator random(16);
        addRandomShapes(doc, random, 400);
    } else if (file == QLatin1String("sample")) {
        buildSampleDocument(doc);
    } else {
        QVERIFY(readDocument(doc, file).ok());
    }
    const QImage bands = exported(doc, dir.filePath(QStringLiteral("bands.png")), ExportScope(scope), scale);
    QVERIFY(!bands.isNull());
    // Takes the size from the exported picture, so the rounding of a scaled canvas is not worked
    // out a second time here.
    const QImage whole = paintedWhole(doc, bands.size(), scale, scope == ExportCanvas);
    // Both sides are brought to one format, since images of different formats do not compare
    // equal. There is no tolerance: a single pixel off by one level fails the test.
    QCOMPARE(bands.convertToFormat(QImage::Format_ARGB32), whole);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"

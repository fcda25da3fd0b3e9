// Reading native files: a written document reads back to the same file
// text, and the reader's tolerance rules hold.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "support/sampledocument.h"

#include <QtTest>

namespace {

// A native file around the given layer content.
QByteArray nativeFile(const QString &layers, const QString &docAttributes = QStringLiteral("gridStep=\"20\""))
{
    // Both texts go in with one arg call, so a percent sign and digit inside the layer text would
    // not be taken for a place marker.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"300\" height=\"200\">\n"
                          "<desc Lumetra=\"yes\" version=\"2.9\" %1/>\n%2</svg>\n")
        .arg(docAttributes, layers)
        .toUtf8();
}

QString shapeGroup(const QString &desc, const QString &content)
{
    // The id is the same for each call. A layer may hold two such groups, as in
    // lineNeedsTwoPoints, and both are still read as shapes of their own.
    return QStringLiteral("<g id=\"Shape1\"><desc %1/>%2</g>").arg(desc, content);
}

FileReport readBytes(SDocument &doc, const QByteArray &data)
{
    // The bytes come from memory; the path is only the name the document takes on, which
    // roundTripKeepsTheFile checks.
    return readDocumentData(doc, data, QStringLiteral("/somewhere/art.svg"));
}

} // namespace

// Cases get their bytes from the writer or by hand through nativeFile and shapeGroup, read them
// with readBytes into a fresh SDocument, and look at the model or at the text written from it.
// Hand-made bytes hold the least markup that shows one rule. Image pixels live in the ImageStore
// singleton, which the documents of all cases share.
class TestNativeReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsTheFile();
    void openAndSaveIsByteIdentical_data();
    void openAndSaveIsByteIdentical();
    void gridStepWindow_data();
    void gridStepWindow();
    void groupsBelongToOneLoad();
    void pathWithoutIdWins();
    void lineNeedsTwoPoints();
    void radialRadiusInLocalUnits();
    void markerDefinitionsLeaveTheFillAlone();
    void emptyLayersGoButOneStays();
    void malformedKeepsWhatCameBefore();
    void reportsWhatHappened_data();
    void reportsWhatHappened();
};

void TestNativeReader::roundTripKeepsTheFile()
{
    SDocument original;
    buildSampleDocument(original);
    const QString first = documentText(original);

    SDocument doc;
    const FileReport report = readBytes(doc, first.toUtf8());
    QVERIFY2(report.ok(), qPrintable(report.message()));
    QVERIFY(report.native);
    const QString second = documentText(doc);
    // A model built in code can carry more digits than the file does, so the first pass may differ
    // by rounding. The image data is taken out of both texts before they are compared.
    const QString difference = differenceBeyondRounding(withoutRasters(first), withoutRasters(second));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Once read, a model holds what the file holds: from then on every
    // write of it reads back to exactly the same text.
    SDocument again;
    readBytes(again, second.toUtf8());
    QCOMPARE(withoutRasters(documentText(again)), withoutRasters(second));

    // What the text does not show: the model around it.
    QCOMPARE(doc.width, 800.0);
    QCOMPARE(doc.gridStep, 25.0f);
    QCOMPARE(doc.codePlatform, 2);
    QVERIFY(!doc.showGrid && !doc.snapToGrid);
    QVERIFY(!doc.modified);
    QCOMPARE(doc.path, QStringLiteral("/somewhere/art.svg"));
    QCOMPARE(doc.layers.count, 3);
    QCOMPARE(doc.layers[2]->name, QStringLiteral("Layer 3"));
    QVERIFY(!doc.layers[2]->visible);
    QCOMPARE(doc.currentLayer, doc.layers[2]);
    const SLayer *first_ = doc.layers[0];
    // Compared as pointers: the two shapes have to share one group object, and that object has to
    // list both of them.
    QCOMPARE(first_->shapes[2]->group, first_->shapes[3]->group);
    QVERIFY(first_->shapes[2]->group->members.count == 2);
    QVERIFY(first_->shapes[2]->locked);
    QCOMPARE(first_->shapes[0]->flag, QStringLiteral("Trace_1"));
    const SShape *text = doc.layers[1]->shapes[0];
    QCOMPARE(text->text, QStringLiteral("Lumetra & <friends>"));
    QCOMPARE(text->style.fontWeight, 75);
    const SShape *image = doc.layers[1]->shapes[1];
    QCOMPARE(ImageStore::instance().name(image->imageId), QStringLiteral("swatch.png"));
    QCOMPARE(ImageStore::instance().image(image->imageId).size(), QSize(40, 30));
    const SShape *mesh = doc.layers[2]->shapes[0];
    QCOMPARE(mesh->mesh.mesh, 1);
    QCOMPARE(mesh->mesh.rows.count, 2);
    QCOMPARE(mesh->mesh.rows[0][0].p[0].r, 255.0f);
}

void TestNativeReader::openAndSaveIsByteIdentical_data()
{
    QTest::addColumn<QByteArray>("saved"); // a file as the editor first saved it

    // A drawing's first save already reads back as itself: what the
    // writer derives from the outline (arrow heads, shadows, a pattern's
    // placement) it derives from the outline as written, six digits and all.
    SDocument sample;
    buildSampleDocument(sample);
    QTest::newRow("every shape and paint kind") << documentText(sample).toUtf8();

    // The same far from the origin, turned and scaled, where the matrix's
    // translation dwarfs the shape and six digits hold the least.
    const SMatrix placements[] = {rotation({0, 0, 1, 0}, 0.5236f), rotation({0, 0, 1, 0}, -2.1f)};
    // The three arrays are read with one index. Case 0 scales by 3.7 and moves by thousands; case
    // 1 shrinks to 0.013 and moves x by -98765.4, where the sixth digit is worth 0.1.
    const float scales[] = {3.7f, 0.013f};
    const SPoint offsets[] = {{1234.567f, 8765.4321f, 0, 0}, {-98765.4f, 0.00123f, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        SDocument moved;
        buildSampleDocument(moved);
        SMatrix m = placements[i];
        // Only the 2x2 part is scaled. The offset is set afterwards, so it enters at full size
        // whatever the scale.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c)
                m.m[r][c] *= scales[i];
        }
        setTranslation(m, offsets[i]);
        for (SLayer *layer : moved.layers) {
            for (SShape *shape : layer->shapes) {
                shape->matrix = multiply(shape->matrix, m);
                // The matrix was written directly, so what the shape derived from the old one has
                // to be dropped before the document is written.
                shape->invalidateCaches();
            }
        }
        QTest::newRow(qPrintable(QStringLiteral("every kind, turned, scaled by %1 and moved").arg(scales[i])))
            << documentText(moved).toUtf8();
    }

    // Dash lists of an imported drawing's own, which no stroke style has.
    SDocument dashed;
    // One list has an even count, the other an odd one, which SVG repeats to make it even: 12,
    // 4.3, 2 becomes 12, 4.3, 2, 12, 4.3, 2. The separators differ too.
    readBytes(dashed, "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                      "<path d='M10 50 L190 50' stroke='black' stroke-width='4' stroke-dasharray='7 3 1 3'/>"
                      "<rect x='20' y='60' width='100' height='30' stroke='red' stroke-width='0.7'"
                      " stroke-dasharray='12,4.3,2'/></svg>");
    QTest::newRow("imported dash lists") << documentText(dashed).toUtf8();

    // Drawings from elsewhere, as the plain import brings them in. The
    // tangram's centre moved a few thousandths on every save when the
    // matrix was written to six digits.
    const QStringList real{
        QStringLiteral("/usr/share/openclipart/svg/shapes/tangram_erwan_02.svg"),
        QStringLiteral("/usr/share/openclipart/svg/electronics/compact_disc.svg"),
        QStringLiteral("/usr/share/openclipart/svg/electronics/bulb/lightbulb_jon_phillips_02.svg"),
        QStringLiteral("/usr/share/openclipart/svg/signs_and_symbols/flags/europe/germany/germany_berlin.svg"),
        QStringLiteral("/usr/share/openclipart/svg/shapes/stars/star_37pt16step.svg"),
        QStringLiteral("/usr/share/openclipart/svg/recreation/games/cards/bordered/bordered_h_4.svg"),
        QStringLiteral("/usr/share/icons/Adwaita/scalable/places/user-trash-symbolic.svg"),
        QStringLiteral("/usr/share/icons/Adwaita/scalable/actions/go-home-symbolic.svg"),
        // Closed a few ten-thousandths short of its start: "Z" added a side.
        QStringLiteral("/usr/share/icons/Adwaita/scalable/emblems/emblem-favorite-symbolic.svg"),
        // A closing side that six digits shrink to nothing was dropped.
        QStringLiteral("/usr/share/openclipart/svg/education/books/open_book_01.svg"),
        // Glyph outlines whose coordinates near zero were written finer
        // than the shape's float frame holds.
        QStringLiteral("/usr/libexec/installed-tests/RSVG/fixtures/render-crash/777155-zero-sized-pattern.svg"),
    };
    for (const QString &path : real) {
        SDocument imported;
        // Only a file that cannot be opened is passed over. One read with another status still
        // gets a row, with what could be read of it.
        const FileReport report = readDocument(imported, path);
        if (report.status == FileReport::CannotOpen)
            continue; // the package that ships it is not installed
        // The row holds the document's first native save, not the foreign file: the promise is
        // that saves repeat, not that the source is reproduced.
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << documentText(imported).toUtf8();
    }
}

void TestNativeReader::openAndSaveIsByteIdentical()
{
    QFETCH(QByteArray, saved);
    QByteArray file = saved;
    // Each cycle loads into a new document. The second starts only if the first gave equal bytes,
    // so it repeats the load and would show anything that a previous load left behind.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SDocument doc;
        QVERIFY(readBytes(doc, file).ok());
        const QByteArray again = documentText(doc).toUtf8();
        // Finds the first differing byte; if one text is the start of the other, this is the
        // shorter one's length.
        qsizetype at = 0;
        while (at < again.size() && at < file.size() && again[at] == file[at])
            ++at;
        // The excerpts begin 80 bytes before the difference and run 40 past it. With a difference
        // at byte 30 the start is held at 0, and bytes 0 to 119 are shown.
        QVERIFY2(again == file, qPrintable(QStringLiteral("save %1 differs at byte %2: %3 | %4")
                                               .arg(cycle)
                                               .arg(at)
                                               .arg(QString::fromUtf8(file.mid(std::max<qsizetype>(0, at - 80), 120)),
                                                    QString::fromUtf8(again.mid(std::max<qsizetype>(0, at - 80), 120)))));
        file = again;
    }
}

void TestNativeReader::gridStepWindow_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<float>("read");
    // The window takes 1 itself but not 200; a step outside it leaves the default 20 in place.
    QTest::newRow("0.5 keeps 20") << "0.5" << 20.0f;
    QTest::newRow("1 is taken") << "1" << 1.0f;
    QTest::newRow("199.5 is taken") << "199.5" << 199.5f;
    QTest::newRow("200 keeps 20") << "200" << 20.0f;
    // The text nan can parse as a float, and each ordering comparison with a NaN is false, so the
    // window has to be tested in a form that NaN fails.
    QTest::newRow("not a number keeps 20") << "nan" << 20.0f;
}

void TestNativeReader::gridStepWindow()
{
    QFETCH(QString, step);
    QFETCH(float, read);
    SDocument doc;
    readBytes(doc, nativeFile(QString(), QStringLiteral("gridStep=\"%1\"").arg(step)));
    QCOMPARE(doc.gridStep, read);
}

void TestNativeReader::groupsBelongToOneLoad()
{
    const QByteArray file = nativeFile(QStringLiteral(
        "<g id=\"Layer0\">"
        "<g id=\"Shape1\"><desc groupID=\"0\" transform=\"matrix(1,0,0,1,5,5)\"/><path d=\"M0 0 L10 10\"/></g>"
        "<g id=\"Shape2\"><desc groupID=\"0\" transform=\"matrix(1,0,0,1,5,5)\"/><path d=\"M0 0 L10 0\"/></g>"
        "</g>"));
    SDocument a, b;
    readBytes(a, file);
    readBytes(b, file);
    const SLayer *la = a.layers[0], *lb = b.layers[0];
    QCOMPARE(la->shapes.count, 2);
    QCOMPARE(la->shapes[0]->group, la->shapes[1]->group);
    // The file's number only ties the members together while loading. The group itself holds -1
    // until a save numbers it; idsAndGroupsFollowWritingOrder in the writer's tests covers that
    // numbering.
    QCOMPARE(la->shapes[0]->group->id, -1);
    QVERIFY(la->shapes[0]->group != lb->shapes[0]->group);
}

void TestNativeReader::pathWithoutIdWins()
{
    SDocument doc;
    // The path with an id comes first and is larger, so neither order nor size can pick the right
    // one. The matrix is the identity, which leaves the outline at the coordinates of the d
    // attribute.
    readBytes(doc, nativeFile(QStringLiteral("<g id=\"Layer0\">%1</g>")
                             .arg(shapeGroup(QStringLiteral("type=\"0\" transform=\"matrix(1,0,0,1,0,0)\""),
                                             QStringLiteral("<path id=\"otherPath1\" d=\"M0 0 L99 99\"/>"
                                                            "<path d=\"M0 0 L40 0 L40 20\"/>")))));
    const SShape *shape = doc.layers[0]->shapes[0];
    QCOMPARE(shape->outline().boundingRect(), QRectF(0, 0, 40, 20));
}

void TestNativeReader::lineNeedsTwoPoints()
{
    SDocument doc;
    // The first path has three points, not two, so its shape stays in the layer without nodes; the
    // second is a proper line.
    readBytes(doc, nativeFile(QStringLiteral("<g id=\"Layer0\">%1%2</g>")
                             .arg(shapeGroup(QStringLiteral("type=\"1\""), QStringLiteral("<path d=\"M0 0 L5 5 L9 0\"/>")),
                                  shapeGroup(QStringLiteral("type=\"1\""), QStringLiteral("<path d=\"M0 0 L30 40\"/>")))));
    const SLayer *layer = doc.layers[0];
    QCOMPARE(layer->shapes.count, 2);
    QCOMPARE(layer->shapes[0]->nodes.count, 0); // "No path points!"
    // Bounds are in the line's own frame, where it lies along x about its middle. From (0, 0) to
    // (30, 40) the length is 50, so x runs from -25 to 25. The height of 20 does not follow the
    // path's slope.
    const QRectF bounds = layer->shapes[1]->bounds;
    QVERIFY(std::fabs(bounds.x() + 25) < 1e-4 && std::fabs(bounds.width() - 50) < 1e-4 && bounds.height() == 20);
}

void TestNativeReader::radialRadiusInLocalUnits()
{
    SDocument doc;
    readBytes(doc, nativeFile(QStringLiteral("<g id=\"Layer0\">%1</g>")
                             .arg(shapeGroup(QStringLiteral("type=\"0\" transform=\"matrix(1,0,0,1,50,50)\""),
                                             QStringLiteral("<path d=\"M40 40 L60 40 L60 60 Z\" style=\"fill:url(#radialGradientFill1);\"/>"
                                                            "<defs><radialGradient id=\"radialGradientFill1\" cx=\"50\" cy=\"50\" r=\"10\" fx=\"50\" fy=\"50\">"
                                                            "<stop offset=\"0\" stop-color=\"#ff0000\" stop-opacity=\"1\"/></radialGradient></defs>")))));
    const SPaint &fill = doc.layers[0]->shapes[0]->style.fill;
    QCOMPARE(fill.kind, int(PaintRadial));
    // The matrix moves by (50, 50), so the gradient centre (50, 50) is the local origin. Fill
    // start is the centre and end lies one radius along x; their difference is free of the offset
    // and gives r, 10.
    const SPoint d = fill.end - fill.start;
    QCOMPARE(d.x, 10.0f);
    QCOMPARE(d.y, 0.0f);
    QCOMPARE(fill.stops.count, 1);
    QCOMPARE(fill.stops[0].color, QColor(255, 0, 0));
}

void TestNativeReader::markerDefinitionsLeaveTheFillAlone()
{
    // A gradient stroke with arrow heads: the markers' fill is the stroke
    // gradient, which must not land in the shape's own fill.
    SDocument original;
    original.setCanvasSize(100, 100);
    SShape *line = original.currentLayer->addLine({10, 10, 0, 0}, {90, 90, 0, 0});
    applyStrokeStyle(line->style, 4);
    line->style.stroke.kind = PaintLinear;
    line->style.fill.setColor(QColor(1, 2, 3));
    SDocument doc;
    readBytes(doc, documentText(original).toUtf8());
    const SStyle &style = doc.layers[0]->shapes[0]->style;
    QCOMPARE(style.fill.kind, int(PaintSolid));
    QCOMPARE(style.fill.color(), QColor(1, 2, 3));
    QCOMPARE(style.stroke.kind, int(PaintLinear));
}

void TestNativeReader::emptyLayersGoButOneStays()
{
    SDocument empty;
    readBytes(empty, nativeFile(QStringLiteral("<g id=\"Layer0\"/><g id=\"Layer1\"/>")));
    // Neither layer has shapes, yet a document needs a layer to be current, so one remains.
    QCOMPARE(empty.layers.count, 1);
    QCOMPARE(empty.layers[0]->name, QStringLiteral("Layer 1"));
    QCOMPARE(empty.currentLayer, empty.layers[0]);

    SDocument some;
    // With a filled layer between them both empty ones go; the exception above holds only when no
    // layer has shapes.
    readBytes(some, nativeFile(QStringLiteral("<g id=\"Layer0\"/><g id=\"Layer1\">%1</g><g id=\"Layer2\"/>")
                              .arg(shapeGroup(QStringLiteral("type=\"0\""), QStringLiteral("<path d=\"M0 0 L5 5\"/>")))));
    QCOMPARE(some.layers.count, 1);
    QCOMPARE(some.layers[0]->shapes.count, 1);
}

void TestNativeReader::malformedKeepsWhatCameBefore()
{
    SDocument original;
    buildSampleDocument(original);
    QByteArray text = documentText(original).toUtf8();
    // The cut falls near the opening tag of the second layer, so that group and the svg element
    // stay unclosed and the parser runs into the end of the data.
    const qsizetype cut = text.indexOf("<g id=\"Layer1\"") + 40;
    text.truncate(cut);
    SDocument doc;
    const FileReport report = readBytes(doc, text);
    QCOMPARE(report.status, FileReport::Malformed);
    QVERIFY(report.line > 1);
    QVERIFY(report.message().contains(QString::number(report.line)));
    // The first layer whole, and of the second what came before the cut.
    QVERIFY(doc.layers.count >= 1 && doc.layers.count <= 2);
    QCOMPARE(doc.layers[0]->shapes.count, original.layers[0]->shapes.count);
}

void TestNativeReader::reportsWhatHappened_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("native");
    QTest::newRow("native") << nativeFile(QString()) << int(FileReport::Done) << true;
    QTest::newRow("plain SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"5\" height=\"5\"/></svg>")
                               << int(FileReport::Done) << false;
    QTest::newRow("marker with another value is plain")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><desc Lumetra=\"no\"/><g/></svg>") << int(FileReport::Done)
        << false;
    // The PNG signature: bytes that fail as XML before a root element is seen. That counts as
    // NotSvg, while a break after the svg root, as in malformedKeepsWhatCameBefore, counts as
    // Malformed.
    QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n binary") << int(FileReport::NotSvg) << false;
    QTest::newRow("XML but not SVG") << QByteArray("<html><body/></html>") << int(FileReport::NotSvg) << false;
    QTest::newRow("empty") << QByteArray() << int(FileReport::NotSvg) << false;
}

void TestNativeReader::reportsWhatHappened()
{
    QFETCH(QByteArray, data);
    QFETCH(int, status);
    QFETCH(bool, native);
    SDocument doc;
    const FileReport report = readBytes(doc, data);
    QCOMPARE(int(report.status), status);
    QCOMPARE(report.native, native);
    QCOMPARE(report.message().isEmpty(), status == FileReport::Done);
    // Holds for failed reads too: code that uses the document afterwards can count on one layer.
    QVERIFY(!doc.layers.isEmpty());
}

QTEST_MAIN(TestNativeReader)
#include "tst_nativereader.moc"

// The native file as the writer makes it: the exact text of a small
// document, and the rules for ids, groups, styles and definitions.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "support/sampledocument.h"

#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// The lines of the file that hold `needle`.
QStringList linesWith(const QString &text, const QString &needle)
{
    QStringList found;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(needle))
            found << line.trimmed();
    }
    return found;
}

// The k-th of a run of made shapes: rectangles across a page, every third
// in a group with the one before it.
std::unique_ptr<SShape> madeShape(int k, std::shared_ptr<SGroup> &group)
{
    // The shape depends on k alone, so two runs over the same k give equal shapes, which the
    // comparison of held and streamed files rests on.
    auto shape = std::make_unique<SShape>();
    QPainterPath path;
    path.addRect(QRectF(100 + k % 900, 200 + k % 700, 4 + k % 50, 3 + k % 30));
    shape->setPathFromDocument(path);
    shape->style.fill.setColor(QColor::fromHsv(k % 360, 200, 180));
    // k % 3 of 1 opens a group, 2 joins it, 0 stays alone: 4 and 5 share a group, 6 has none. The
    // group lives with the caller between calls. A run must not begin at a k like 5, where nothing
    // has opened a group yet.
    if (k % 3 == 1)
        group = std::make_shared<SGroup>();
    if (k % 3 != 0) {
        shape->group = group;
        group->members.append(shape.get());
    }
    return shape;
}

QString styleOf(SShape &shape)
{
    QString definitions;
    return ::styleText(shape, definitions);
}

} // namespace

// Cases build a small document through SDocument and look at the text from documentText, at single
// style strings, or at files written with writeDocument into a temporary folder. Where the exact
// text would be too long to spell out, the expected side comes from the writer too: a copy, a
// block-fed document or documentBytes must agree with the plain path. Writing is not free of
// effects: it numbers shapes and groups in the model, which some cases read back.
class TestNativeWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedExample();
    void emptyDocument();
    void idsAndGroupsFollowWritingOrder();
    void styleText_data();
    void styleText();
    void radialGradientInDocumentUnits();
    void markerPathFollowsTheShapePath();
    void savingIsAtomic();
    void standaloneCopyWritesTheSameFile();
    void streamedFileIsTheWholeText();
    void shapesMadeWhileWritingAreWrittenAsHeld_data();
    void shapesMadeWhileWritingAreWrittenAsHeld();
    void controlCharacterKeepsTheRestOfTheFile();
};

void TestNativeWriter::workedExample()
{
    SDocument doc;
    doc.setCanvasSize(640, 480);
    SShape *rect = doc.currentLayer->addRect(QRectF(10, 20, 100, 50));
    rect->style.fill.kind = PaintLinear;
    rect->setShadowEnabled(true);
    // The numbers follow from the rectangle: its centre (60, 45) is the translation, and the
    // gradient runs across at y 45. The shadow image has a margin of 28 on each side, moved down
    // by the offset 2: x is 10 - 28 = -18, y is 20 - 28 + 2 = -6, the size 156 by 106.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"640\" height=\"480\">\n"
        "    <desc Lumetra=\"yes\" version=\"2.9\" gridStep=\"20\" showGrid=\"no\" snapToGrid=\"no\" codePlatform=\"0\"/>\n"
        "    <g id=\"Layer0\" data-name=\"Layer 1\">\n"
        "        <g id=\"Shape1\">\n"
        "            <desc type=\"0\" basicInfo-basicType=\"1\" basicInfo-roundedRectRadius=\"12\" "
        "basicInfo-polygonSides=\"6\" basicInfo-starPoints=\"5\" text=\"\" font-familyName=\"\" font-pointSize=\"20\" "
        "font-weight=\"-1\" strokeStyle=\"0\" markerStart=\"0\" markerEnd=\"0\" shadowEnabled=\"1\" shadowOffsetX=\"0\" "
        "shadowOffsetY=\"2\" shadowBlur=\"4\" shadowOpacity=\"160\" transform=\"matrix(1,0,0,1,60,45)\" locked=\"0\" "
        "mesh=\"\" flag=\"\"/>"
        "<image id=\"shadowImage1\" x=\"-18\" y=\"-6\" width=\"156\" height=\"106\" xlink:href=\"data:image/png;base64,PNG\"/>\n"
        "            <path id=\"shapePath1\" d=\"M10,20 L110,20 L110,70 L10,70 L10,20 Z\" "
        "style=\"stroke:#323232;stroke-opacity:1;stroke-width:1;stroke-linejoin:miter;stroke-miterlimit:2;"
        "stroke-linecap:round;fill-rule:evenodd;fill:url(#linearGradientFill1);\"/>"
        "<defs><linearGradient id=\"linearGradientFill1\" gradientUnits=\"userSpaceOnUse\" x1=\"10\" y1=\"45\" "
        "x2=\"110\" y2=\"45\"><stop offset=\"0\" stop-color=\"#969696\" stop-opacity=\"0.784314\"/>"
        "<stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"1\"/></linearGradient></defs>\n"
        "        </g>\n"
        "    </g>\n"
        "</svg>\n");
    const QString written = documentText(doc);
    // Rasters are replaced by the word PNG first, since the encoded bytes depend on the image
    // library and not on the rules tested here.
    QCOMPARE(withoutRasters(written), expected);
    // The shadow raster really is there.
    QVERIFY(written.indexOf(QStringLiteral("base64,iVBOR")) > 0);
}

void TestNativeWriter::emptyDocument()
{
    SDocument doc;
    doc.setCanvasSize(100, 50);
    const QString text = documentText(doc);
    // A layer without shapes is still written, as a single self-closed element.
    QVERIFY(text.endsWith(QStringLiteral("codePlatform=\"0\"/>\n    <g id=\"Layer0\" data-name=\"Layer 1\"/>\n</svg>\n")));
}

void TestNativeWriter::idsAndGroupsFollowWritingOrder()
{
    SDocument doc;
    doc.setCanvasSize(100, 100);
    SShape *a = doc.currentLayer->addRect(QRectF(0, 0, 5, 5));
    SShape *b = doc.currentLayer->addRect(QRectF(0, 0, 5, 5));
    SLayer *top = doc.addLayer();
    top->visible = false;
    SShape *c = top->addRect(QRectF(0, 0, 5, 5));
    SShape *d = top->addRect(QRectF(0, 0, 5, 5));
    // Groups are numbered by their first member in writing order.
    auto later = std::make_shared<SGroup>(), earlier = std::make_shared<SGroup>();
    later->id = 7;
    // Writing order is a, b, c, d. Shape b is the first with a group, so its group gets 0; c
    // brings in the other one, which gets 1 in place of its old 7; d is in group 0 again. Only the
    // shapes' own pointers are set: numbering does not need the member lists.
    for (auto [shape, group] : {std::pair{b, earlier}, std::pair{d, earlier}, std::pair{c, later}})
        shape->group = group;
    const QString text = documentText(doc);
    QCOMPARE(linesWith(text, QStringLiteral("<g id=\"Layer")),
             (QStringList{"<g id=\"Layer0\" data-name=\"Layer 1\">",
                          "<g id=\"Layer1\" data-name=\"Layer 2\" visibility=\"hidden\">"}));
    QCOMPARE(linesWith(text, QStringLiteral("<g id=\"Shape")).size(), 4);
    QVERIFY(text.contains(QStringLiteral("<g id=\"Shape4\">")));
    // Shape numbers start at 1 and run on across layers, while layer ids and group numbers start
    // at 0.
    QCOMPARE(a->shapeNumber, 1);
    QCOMPARE(d->shapeNumber, 4);
    QCOMPARE(earlier->id, 0);
    QCOMPARE(later->id, 1);
    QVERIFY(!linesWith(text, QStringLiteral("id=\"shapePath1\"")).isEmpty());
    QVERIFY(!text.contains(QStringLiteral("groupID=\"7\"")));
}

void TestNativeWriter::styleText_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("style");
    QTest::newRow("no stroke, no fill") << 0 << "stroke:none;fill:none;";
    QTest::newRow("dash of style 6 at width 2")
        << 1
        << "stroke:#323232;stroke-opacity:1;stroke-width:2;stroke-linejoin:miter;stroke-miterlimit:2;"
           "stroke-linecap:round;stroke-dasharray:6,4;fill-rule:evenodd;fill:#969696;fill-opacity:0.784314;";
    // The rectangle's fill is still enabled in this row; the type alone turns it off.
    QTest::newRow("image: no fill") << 2 << "stroke:#323232;stroke-opacity:1;stroke-width:1;stroke-linejoin:miter;"
                                            "stroke-miterlimit:2;stroke-linecap:round;fill:none;";
    QTest::newRow("mesh: neither") << 3 << "stroke:none;fill:none;";
    QTest::newRow("bevel joins, square caps")
        << 4
        << "stroke:#323232;stroke-opacity:1;stroke-width:1;stroke-linejoin:bevel;stroke-miterlimit:2;"
           "stroke-linecap:square;fill:none;";
}

void TestNativeWriter::styleText()
{
    QFETCH(int, setup);
    QFETCH(QString, style);
    SDocument doc;
    SShape *shape = doc.currentLayer->addRect(QRectF(0, 0, 10, 10));
    switch (setup) {
    case 0:
        shape->style.stroke.enabled = shape->style.fill.enabled = false;
        break;
    case 1:
        shape->style.strokeWidth = 2;
        applyStrokeStyle(shape->style, 6);
        break;
    case 2:
        shape->type = ShapeImage;
        break;
    case 3:
        shape->type = ShapeMesh;
        break;
    case 4:
        shape->style.joinStyle = JoinBevel;
        shape->style.capStyle = CapSquare;
        shape->style.fill.enabled = false;
        break;
    }
    QCOMPARE(styleOf(*shape), style);
}

void TestNativeWriter::radialGradientInDocumentUnits()
{
    SDocument doc;
    SShape *shape = doc.currentLayer->addRect(QRectF(0, 0, 20, 10));
    shape->style.fill.kind = PaintRadial;
    // The focal point is local like the rest: 1 * 2 + 10 = 12 and 2 * 2 + 5 = 9 are the fx and fy
    // expected below.
    shape->style.fill.focal = {1, 2, 0, 0};
    shape->matrix.m[0][0] = shape->matrix.m[1][1] = 2; // scaled about its centre (10, 5)
    // Inside the class the bare name styleText is the test slot, so the writer's function is
    // called with a leading ::.
    QString definitions;
    ::styleText(*shape, definitions);
    // Local start (-10, 0) and end (10, 0): centre (-10)*2 + 10 = -10, radius 40.
    QVERIFY2(definitions.contains(QStringLiteral("cx=\"-10\" cy=\"5\" r=\"40\" fx=\"12\" fy=\"9\"")),
             qPrintable(definitions));
}

void TestNativeWriter::markerPathFollowsTheShapePath()
{
    SDocument doc;
    doc.setCanvasSize(100, 100);
    SShape *line = doc.currentLayer->addLine({0, 0, 0, 0}, {50, 50, 0, 0});
    applyStrokeStyle(line->style, 1);
    line->style.stroke.kind = PaintLinear;
    const QString text = documentText(doc);
    const QStringList lines = linesWith(text, QStringLiteral("<path"));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("<path id=\"shapePath1\"")));
    QVERIFY(lines[1].startsWith(QStringLiteral("<path id=\"markerPath1\"")));
    // The marker is filled with the stroke paint, under an id of its own.
    QVERIFY2(lines[1].contains(QStringLiteral("stroke:none;fill-rule:evenodd;fill:url(#linearGradientMarker1);")),
             qPrintable(lines[1]));
    // Ids must be unique within a file. A marker that repeated the stroke's definition would bring
    // this id in twice.
    QCOMPARE(text.count(QStringLiteral("id=\"linearGradientStroke1\"")), 1);
}

void TestNativeWriter::savingIsAtomic()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("art.svg"));
    SDocument doc;
    doc.setCanvasSize(100, 100);
    doc.currentLayer->addRect(QRectF(0, 0, 10, 10));
    doc.modified = true;
    QVERIFY(writeDocument(doc, path).ok());
    QCOMPARE(doc.path, path);
    QVERIFY(!doc.modified);

    // A folder that cannot take the new file leaves the old one as it was,
    // and the document keeps its path and its changes.
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    doc.currentLayer->addEllipse(QRectF(0, 0, 10, 10));
    doc.modified = true;
    // Only the folder becomes read-only; the old file itself can still be written. A save that
    // simply opened it in place would succeed, and the checks below would catch that.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Root can write in spite of the permissions, so the failure is checked only where the folder
    // really refuses.
    const bool rootIgnoresPermissions = QFileInfo(dir.path()).isWritable();
    const FileReport failed = writeDocument(doc, path);
    // Restored before any check can return from the function, as the temporary folder could not be
    // emptied otherwise.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!rootIgnoresPermissions) {
        QVERIFY(!failed.ok());
        QVERIFY(!failed.detail.isEmpty());
        QVERIFY(doc.modified);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), old);
    }

    // A path in a folder that does not exist fails the same way.
    doc.modified = true;
    // Where the save above went through, as for root, it has cleared the modified flag, so the
    // start state is set up again.
    doc.path = path;
    const FileReport missing = writeDocument(doc, dir.filePath(QStringLiteral("no/such/folder/art.svg")));
    QVERIFY(!missing.ok());
    QCOMPARE(doc.path, path);
    QVERIFY(doc.modified);
}

void TestNativeWriter::standaloneCopyWritesTheSameFile()
{
    // The autosave writes a copy on its own thread while the user edits
    // the original: the copy must give the original's file and share
    // nothing the writer or an edit changes (group numbers, shape numbers).
    SDocument doc;
    buildSampleDocument(doc);
    doc.path = QStringLiteral("/drawings/sample.svg");
    const QString before = documentText(doc);
    const std::unique_ptr<SDocument> copy = doc.standaloneCopy();
    QCOMPARE(copy->path, doc.path);
    QCOMPARE(copy->layers.count, doc.layers.count);
    QVERIFY(copy->currentLayer != doc.currentLayer);
    QCOMPARE(copy->currentLayer->id, doc.currentLayer->id);
    QVERIFY(copy->backgroundLayer && copy->backgroundLayer != doc.backgroundLayer);

    QString copied;
    // The thread writes to copied, which must not be read before the join. Meanwhile the original
    // is moved, ungrouped, loses a shape and is written, which renumbers it; anything it shared
    // with the copy could show as a difference or a data race.
    std::thread writer([&copied, &copy] { copied = documentText(*copy); });
    for (SLayer *layer : doc.layers) {
        for (SShape *shape : layer->shapes) {
            shape->matrix.m[3][0] += 5;
            shape->group.reset();
        }
    }
    doc.layers.first()->shapes.removeAt(0);
    const QString edited = documentText(doc);
    // Joined before the checks: a failing QCOMPARE returns, and destroying a thread that is still
    // joinable ends the program.
    writer.join();
    QCOMPARE(copied, before);
    QVERIFY(edited != before);
    // The copy's back pointers have to lead to the copy, or its shapes would reach into the edited
    // original.
    for (const SLayer *layer : copy->layers) {
        QCOMPARE(layer->document, copy.get());
        for (const SShape *shape : layer->shapes)
            QCOMPARE(shape->layer, layer);
    }
}

void TestNativeWriter::streamedFileIsTheWholeText()
{
    // More shapes than the writer puts out in one block, over two layers.
    SDocument doc;
    doc.setCanvasSize(800, 600);
    for (int i = 0; i < 5000; ++i)
        doc.currentLayer->addRect(QRectF(i % 700, i % 500, 5 + i % 40, 7 + i % 30));
    doc.addLayer()->addEllipse(QRectF(10, 10, 50, 40));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.svg"));
    QVERIFY(writeDocument(doc, path).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // documentBytes gives the file in memory, so equal bytes mean nothing was lost, doubled or
    // reordered where one block ends and the next begins.
    QCOMPARE(file.readAll(), documentBytes(doc));
}

void TestNativeWriter::shapesMadeWhileWritingAreWrittenAsHeld_data()
{
    QTest::addColumn<int>("ownShapes");   // the current layer's before the made ones
    QTest::addColumn<bool>("layerAbove"); // with a grouped shape, numbered after the made ones
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<QString>("name");
    QTest::newRow("blocks across the writer's") << 3 << true << QList<int>{5000, 1, 4200} << "made.svg";
    // The layer must not have been written as a self-closed element before the callback was asked
    // for shapes.
    QTest::newRow("empty layer gets shapes") << 0 << false << QList<int>{7} << "made.svg";
    QTest::newRow("none made, empty layer") << 0 << true << QList<int>{} << "made.svg";
    QTest::newRow("compressed") << 2 << true << QList<int>{30, 30} << "made.svgz";
}

// Shapes handed to the writer as it goes give the file a document holding
// them would have: the oracle is that document, written whole.
void TestNativeWriter::shapesMadeWhileWritingAreWrittenAsHeld()
{
    QFETCH(int, ownShapes);
    QFETCH(bool, layerAbove);
    QFETCH(QList<int>, blocks);
    QFETCH(QString, name);
    auto makeDocument = [&](SDocument &doc) {
        doc.setCanvasSize(1200, 1000);
        SLayer *current = doc.currentLayer;
        std::shared_ptr<SGroup> group;
        for (int k = 0; k < ownShapes; ++k)
            current->append(doc.adopt(madeShape(k, group)));
        if (layerAbove) {
            SLayer *above = doc.addLayer();
            above->addEllipse(QRectF(10, 10, 50, 40))->group = std::make_shared<SGroup>();
            // The made shapes go into the current layer, so it must be the lower one again, with
            // the other layer's group numbered after theirs.
            doc.currentLayer = current;
        }
    };

    SDocument held;
    makeDocument(held);
    std::shared_ptr<SGroup> heldGroup;
    int k = 0;
    // k runs on from block to block, so a group can cross an edge: with 5000, 1, 4200 shape 4999
    // opens a group, as 4999 % 3 is 1, and shape 5000, alone in the second block, joins it.
    for (int count : blocks) {
        for (int end = k + count; k < end; ++k)
            held.currentLayer->append(held.adopt(madeShape(k, heldGroup)));
    }

    SDocument streamed;
    makeDocument(streamed);
    std::shared_ptr<SGroup> madeGroup;
    int made = 0;
    qsizetype nextBlock = 0;
    // Each block comes back once written, the first call getting none.
    const SShape *given = nullptr;
    bool handedBack = true;
    const MoreShapes more = [&](ShapeBlock written) {
        // The block returned last has to come back now; the first shape's address is compared to
        // tell. Once false the flag stays false. It is checked after the save because QVERIFY
        // returns without a value and cannot stand in this lambda.
        handedBack = handedBack && (written.empty() ? nullptr : written.front().get()) == given;
        ShapeBlock shapes;
        // When the blocks run out, end equals made, nothing is added, and the empty block tells
        // the writer to stop.
        for (int end = nextBlock < blocks.size() ? made + blocks[nextBlock++] : made; made < end; ++made)
            shapes.push_back(madeShape(made, madeGroup));
        given = shapes.empty() ? nullptr : shapes.front().get();
        return shapes;
    };

    QTemporaryDir dir;
    const QString heldPath = dir.filePath(QStringLiteral("held-") + name);
    const QString streamedPath = dir.filePath(name);
    QVERIFY(writeDocument(held, heldPath).ok());
    QVERIFY(writeDocument(streamed, streamedPath, more).ok());
    QFile heldFile(heldPath), streamedFile(streamedPath);
    QVERIFY(heldFile.open(QIODevice::ReadOnly) && streamedFile.open(QIODevice::ReadOnly));
    const QByteArray expected = heldFile.readAll();
    QCOMPARE(streamedFile.readAll(), expected);
    // Equal counts show that the writer kept asking until every shape was made.
    QCOMPARE(made, k);
    QVERIFY(handedBack);
}

void TestNativeWriter::controlCharacterKeepsTheRestOfTheFile()
{
    // Qt's XML writer wrote nothing after a character XML cannot hold, so a
    // pasted vertical tab in a text cut the saved file short.
    SDocument doc;
    doc.setCanvasSize(200, 100);
    // The escape takes exactly four hex digits, so the text is tab, U+000B, bed; a \x escape would
    // also swallow the letters b, e, d.
    doc.currentLayer->addText(QStringLiteral("tab\u000bbed"), QRectF(10, 10, 100, 30));
    doc.currentLayer->addRect(QRectF(20, 50, 30, 30));
    SDocument read;
    QVERIFY(readDocumentData(read, documentBytes(doc), QStringLiteral("text.svg")).ok());
    // The rectangle was added after the text, so finding it shows that writing went on past the
    // character; only that character is missing.
    QCOMPARE(read.currentLayer->shapes.count, 2);
    QCOMPARE(read.currentLayer->shapes[0]->text, QStringLiteral("tabbed"));
}

QTEST_MAIN(TestNativeWriter)
#include "tst_nativewriter.moc"

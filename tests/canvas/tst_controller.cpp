// The canvas controller without a window: documents, the view, the frame
// it paints, and the commands that do not need a selection.
#include "support/fakecanvas.h"
#include "model/imagestore.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The QFile closes and flushes when it goes out of scope, so the bytes are on disk by the time the
// caller gets the path. The content may be anything, which lets tests write deliberately bad files
// under an .svg or .png name.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Saves through documentText, so the tests open what the program itself would write. The 300 by
// 200 page with one shape differs from the 640 by 480 blank pages used below, so width and shape
// count tell which document is open.
QString nativeFileWithRect(const QTemporaryDir &dir, const QString &name)
{
    SDocument doc;
    doc.setCanvasSize(300, 200);
    doc.currentLayer->addRect(QRectF(10, 10, 50, 40))->style.fill.setColor(QColor(200, 0, 0));
    return writeFile(dir, name, documentText(doc).toUtf8());
}

} // namespace

// Qt Test runs each slot as a test of its own, and each one builds its own FakeRender and
// controller. Only the image store, a single instance for the process, carries over from one test
// to the next.
class TestController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newActivateClose();
    void openReplacesABlankDocument();
    void failedOpenChangesNothing();
    void zoomPanAndActualSize();
    void rightDragPansWithoutContextMenu();
    void framePaintsSurroundPageAndShapes();
    void wireframeAndClip();
    void layerAndGridCommandsUndo();
    void menusAndEnablement();
    void placingImagesGrowsTheCanvas();
};

void TestController::newActivateClose()
{
    FakeRender render;
    RecordingPanels panels;
    CanvasController c(&render, &panels);
    QVERIFY(!c.currentDocument());
    c.execute(CmdNewLayer); // nothing open: nothing happens
    SDocument *a = c.newDocument(640, 480);
    SDocument *b = c.newDocument(100, 100);
    SDocument *d = c.newDocument(200, 100);
    QCOMPARE(c.documents().size(), size_t(3));
    QCOMPARE(c.currentDocument(), d);
    // One notice to the panels for each new document, none for the execute call made while nothing
    // was open.
    QCOMPARE(panels.documents, 3);
    // Actual size for the widget: the page centred at zoom 1.
    QCOMPARE(d->pan.x, 300.0f);
    // Centring gives (800 - 200) / 2 = 300 across and (600 - 100) / 2 = 250 down, so these values
    // rest on FakeRender's default size of 800 by 600.
    QCOMPARE(d->pan.y, 250.0f);

    c.activateDocument(a);
    QCOMPARE(c.currentDocument(), a);
    SDocument stranger;
    c.activateDocument(&stranger); // not open: refused
    QCOMPARE(c.currentDocument(), a);

    c.closeDocument(b); // not current: the current one stays
    QCOMPARE(c.currentDocument(), a);
    c.closeDocument(a); // the first: the next first becomes current
    QCOMPARE(c.currentDocument(), d);
    c.closeDocument(d);
    QVERIFY(!c.currentDocument());
    QVERIFY(c.documents().empty());
}

void TestController::openReplacesABlankDocument()
{
    QTemporaryDir dir;
    FakeRender render;
    // The panels are optional: the controller has to do the same work when given a null pointer
    // for them.
    CanvasController c(&render, nullptr);
    SDocument *blank = c.newDocument(640, 480);
    Q_UNUSED(blank);
    const FileReport first = c.openDocument(nativeFileWithRect(dir, QStringLiteral("one.svg")));
    QVERIFY(first.ok());
    QCOMPARE(c.documents().size(), size_t(1)); // the blank tab gave its place
    // 300 is the width stored in the file. The blank page was 640 wide, so this shows that the
    // file's document took its place and not just its tab.
    QCOMPARE(c.currentDocument()->width, 300.0);
    QCOMPARE(c.currentDocument()->currentLayer->shapes.count, 1);
    // The current document now holds a rectangle, so it no longer counts as blank even though
    // nobody has edited it since it was opened.
    c.openDocument(nativeFileWithRect(dir, QStringLiteral("two.svg")));
    QCOMPARE(c.documents().size(), size_t(2)); // a drawing is never replaced
    QCOMPARE(c.currentDocument()->displayName(), QStringLiteral("two.svg"));
}

void TestController::failedOpenChangesNothing()
{
    QTemporaryDir dir;
    FakeRender render;
    CanvasController c(&render, nullptr);
    SDocument *doc = c.newDocument(640, 480);
    // The open document is blank, the very kind that a successful open replaces. Finding the same
    // pointer after both failures shows that the replacement waits until the file has been read.
    QCOMPARE(c.openDocument(dir.filePath(QStringLiteral("missing.svg"))).status, FileReport::CannotOpen);
    QCOMPARE(c.openDocument(writeFile(dir, QStringLiteral("text.svg"), "not a drawing")).status, FileReport::NotSvg);
    QCOMPARE(c.documents().size(), size_t(1));
    QCOMPARE(c.currentDocument(), doc);
    // A malformed file opens with what came before the fault.
    const QString broken = writeFile(dir, QStringLiteral("broken.svg"),
                                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"50\"><rect width=\"5\" height=\"5\"/><rect");
    // The first rect is complete and the second is cut off inside its tag, so one shape survives.
    // A status other than ok therefore does not mean that no document was opened; callers have to
    // tell Malformed from CannotOpen and NotSvg.
    QCOMPARE(c.openDocument(broken).status, FileReport::Malformed);
    QCOMPARE(c.currentDocument()->currentLayer->shapes.count, 1);
}

void TestController::zoomPanAndActualSize()
{
    FakeRender render(QSize(400, 300));
    CanvasController c(&render, nullptr);
    SDocument *doc = c.newDocument(640, 480);
    // Actual size on a widget smaller than the page: negative offsets.
    QCOMPARE(doc->pan.x, -120.0f);
    // The same centring as on a large widget: (400 - 640) / 2 = -120 and (300 - 480) / 2 = -90.
    QCOMPARE(doc->pan.y, -90.0f);
    // One wheel notch is 120 in Qt's units, and a negative one zooms out. The loops turn far more
    // notches than needed, so the exact comparisons after them check the limits of 0.5 and 32 and
    // not the size of a step.
    for (int i = 0; i < 100; ++i)
        c.wheel(QPointF(200, 150), -120);
    QCOMPARE(doc->zoom, 0.5f);
    for (int i = 0; i < 400; ++i)
        c.wheel(QPointF(200, 150), 120);
    QCOMPARE(doc->zoom, 32.0f);

    // Brings the zoom back from 32 to 1, so that the pan limits below can be worked out from the
    // plain page size.
    c.actualSize(render.size);
    // Panning far to the left stops when the page's right edge reaches a
    // quarter of the widget width.
    c.panBy(-10000, 0);
    // The right edge lies at pan.x + 640 * 1 and must stop at 400 / 4 = 100, which puts pan.x at
    // -540.
    QCOMPARE(doc->pan.x + 640 * doc->zoom, 100.0f);
    c.panBy(10000, 10000);
    // Going the other way, the page's left and top edges stop at three quarters of the widget: 400
    // * 3 / 4 = 300 and 300 * 3 / 4 = 225.
    QCOMPARE(doc->pan.x, 300.0f);
    QCOMPARE(doc->pan.y, 225.0f);
}

void TestController::rightDragPansWithoutContextMenu()
{
    FakeRender render;
    CanvasController c(&render, nullptr);
    SDocument *doc = c.newDocument(640, 480);
    const SPoint start = doc->pan;
    c.rightPress(QPointF(100, 100));
    // The result of rightRelease tells the caller whether to open the context menu. It is true
    // only when no drag came between press and release.
    QVERIFY(c.rightRelease(QPointF(100, 100))); // a click: the menu opens
    c.rightPress(QPointF(100, 100));
    c.move(QPointF(101, 100));
    QVERIFY(!c.rightRelease(QPointF(101, 100))); // one pixel of drag: no menu
    QCOMPARE(doc->pan.x, start.x + 1);
    c.move(QPointF(200, 200)); // the button is up: no panning
    QCOMPARE(doc->pan.x, start.x + 1);
}

void TestController::framePaintsSurroundPageAndShapes()
{
    FakeRender render(QSize(400, 300));
    RecordingPanels panels;
    CanvasController c(&render, &panels);
    SDocument *doc = c.newDocument(200, 100); // at (100, 100) on the widget
    doc->currentLayer->addRect(QRectF(50, 25, 100, 50))->style.fill.setColor(QColor(0, 0, 255));
    // The image starts with undefined pixels, so paintFrame has to cover all that is checked
    // below, the surround included.
    QImage frame(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    c.paintFrame(painter, render.widgetRect());
    // The painter must let go of the image before its pixels are read.
    painter.end();
    // No widget drives the controller here, so the test makes the call that follows a paint
    // itself. The check of the enabled commands comes after it.
    c.afterPaint();
    QCOMPARE(frame.pixelColor(5, 5), QColor(180, 180, 180));
    QCOMPARE(frame.pixelColor(110, 110), QColor(255, 255, 255));
    // The rectangle starts 50, 25 into a page at (100, 100), so it covers 150 to 250 across and
    // 125 to 175 down, and (200, 150) is its middle. The point (110, 110) is on the page but
    // outside the rectangle.
    QCOMPARE(frame.pixelColor(200, 150), QColor(0, 0, 255));
    QVERIFY(panels.enabled.contains(CmdSelectAll));
    QCOMPARE(c.paintOptions().viewScale(), 1.0f);
}

void TestController::wireframeAndClip()
{
    FakeRender render(QSize(400, 300));
    CanvasController c(&render, nullptr);
    SDocument *doc = c.newDocument(200, 100);
    // The page lies at 100 to 300 across the widget and this rectangle at 250 to 350. So x = 280
    // is on both, while x = 320 is on the part of the rectangle that hangs over the page's edge.
    doc->currentLayer->addRect(QRectF(150, 25, 100, 50))->style.fill.setColor(QColor(0, 0, 255));
    auto paint = [&c, &render] {
        QImage frame(400, 300, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        c.paintFrame(painter, render.widgetRect());
        return frame;
    };
    // The part beyond the page shows on the surround, unless clipped.
    QCOMPARE(paint().pixelColor(320, 150), QColor(0, 0, 255));
    c.setClipToCanvas(true);
    QCOMPARE(paint().pixelColor(320, 150), QColor(180, 180, 180));
    QCOMPARE(paint().pixelColor(280, 150), QColor(0, 0, 255));
    // Clipping goes off again so that wireframe is checked alone.
    c.setClipToCanvas(false);
    c.setWireframe(true);
    const QImage wire = paint();
    QCOMPARE(wire.pixelColor(280, 150), QColor(255, 255, 255)); // the inside is not filled
}

void TestController::layerAndGridCommandsUndo()
{
    FakeRender render;
    RecordingPanels panels;
    CanvasController c(&render, &panels);
    SDocument *doc = c.newDocument(640, 480);
    // Added straight to the layer, past the undo stack, so it stays after every undo and marks the
    // original layer.
    doc->currentLayer->addRect(QRectF(0, 0, 10, 10));
    c.execute(CmdNewLayer);
    c.execute(CmdDuplicateLayer);
    // The original layer, the new one and its duplicate. Merging brings this to 2 and deleting to
    // 1.
    QCOMPARE(doc->layers.count, 3);
    c.execute(CmdMergeLayerDown);
    QCOMPARE(doc->layers.count, 2);
    c.execute(CmdDeleteLayer);
    QCOMPARE(doc->layers.count, 1);
    QVERIFY(doc->modified);
    // One undo for each of the four layer commands, taking the count through 2, 3, 2 and 1.
    for (int i = 0; i < 4; ++i)
        c.execute(CmdUndo);
    // The count was 1 before the undos as well, so it proves little alone. The rectangle in the
    // layer and the empty undo stack show that this is the starting state.
    QCOMPARE(doc->layers.count, 1);
    QCOMPARE(doc->layers[0]->shapes.count, 1);
    QVERIFY(!doc->undoStack->canUndo());
    c.execute(CmdRedo);
    QCOMPARE(doc->layers.count, 2);
    // A lower bound: nine layer commands, undos and redos have run by now, and the test does not
    // fix how many notices each one sends.
    QVERIFY(panels.layers >= 6);

    c.execute(CmdShowGrid);
    c.execute(CmdSnapOn);
    QVERIFY(doc->showGrid && doc->snapToGrid);
    c.execute(CmdHideGrid);
    c.execute(CmdSnapOff);
    QVERIFY(!doc->showGrid && !doc->snapToGrid);
    // Set directly, past the controller, so that the actual-size command has a zoom other than 1
    // to reset.
    doc->zoom = 3;
    c.execute(CmdActualSize);
    QCOMPARE(doc->zoom, 1.0f);
    QVERIFY(render.redraws > 10);
}

void TestController::menusAndEnablement()
{
    const QList<MenuItem> edit = menuItems(QStringLiteral("edit"));
    QStringList texts;
    // Writes an item as text, bar and shortcut, so one without a shortcut ends in a bare bar, as
    // in "Delete|". Two shortcuts for one item are parted by a semicolon.
    for (const MenuItem &item : edit)
        texts << (item.id == CmdSeparator ? QStringLiteral("-") : item.text + QLatin1Char('|') + item.shortcut);
    QCOMPARE(texts, (QStringList{"Undo|Ctrl+Z", "Redo|Ctrl+Shift+Z; Ctrl+Y", "-", "Cut|Ctrl+X", "Copy|Ctrl+C", "Paste|Ctrl+V",
                                 "Paste In Place|Ctrl+Shift+V", "Delete|", "-", "Copy Style|", "Paste Style|", "-",
                                 "Select All|Ctrl+A", "Select None|Esc"}));
    const QList<MenuItem> modify = menuItems(QStringLiteral("modify"));
    QCOMPARE(modify.last().text, QStringLiteral("Make Mirror"));
    QCOMPARE(modify.last().subItems.size(), 4);
    const QList<MenuItem> arrange = menuItems(QStringLiteral("arrange"));
    QCOMPARE(arrange[1].text + arrange[1].shortcut, QStringLiteral("Bring ForwardCtrl+]"));
    QCOMPARE(arrange[2].text + arrange[2].shortcut, QStringLiteral("Send BackwardCtrl+["));
    QCOMPARE(arrange[5].text, QStringLiteral("Align"));
    // QCOMPARE wants both sides to have the same type, hence the cast of the enum value to int.
    QCOMPARE(arrange[5].subItems[3].id, int(CmdSeparator));
    QCOMPARE(arrange.last().id, int(CmdDeleteLayer));
    // A name without menu items yields an empty list and not an error.
    QVERIFY(menuItems(QStringLiteral("view")).isEmpty());

    FakeRender render;
    CanvasController c(&render, nullptr);
    SDocument *doc = c.newDocument(640, 480);
    // A new document has no history, so creating it must not count as a step that can be undone.
    QVERIFY(!c.enabledIds().contains(CmdUndo));
    c.execute(CmdNewLayer);
    QVERIFY(c.enabledIds().contains(CmdUndo));
    QVERIFY(!c.enabledIds().contains(CmdRedo));
    c.execute(CmdUndo);
    QVERIFY(c.enabledIds().contains(CmdRedo));
    QVERIFY(c.enabledIds().contains(CmdNewLayer));
    Q_UNUSED(doc);
}

void TestController::placingImagesGrowsTheCanvas()
{
    QTemporaryDir dir;
    FakeRender render;
    CanvasController c(&render, nullptr);
    QImage big(1000, 800, QImage::Format_RGB32);
    big.fill(Qt::green);
    c.placeImage(ImageStore::instance().add(big)); // nothing open: a new document the image's size
    SDocument *doc = c.currentDocument();
    QVERIFY(doc);
    QCOMPARE(doc->width, 1000.0);
    QVERIFY(!doc->currentLayer->shapes.first()->style.stroke.enabled);

    // Smaller than the image both ways, so placing the file must grow the page to 1000 by 800.
    c.newDocument(640, 480);
    const QString file = dir.filePath(QStringLiteral("big.png"));
    QVERIFY(big.save(file));
    QVERIFY(c.placeImageFile(file));
    QCOMPARE(c.currentDocument()->width, 1000.0);
    QCOMPARE(c.currentDocument()->height, 800.0);
    QVERIFY(c.currentDocument()->undoStack->canUndo());
    const SShape *placed = c.currentDocument()->currentLayer->shapes.first();
    // The store already holds an image with these same pixels from the first half of the test. The
    // file's image must still get a name without an underscore.
    QVERIFY(!ImageStore::instance().name(placed->imageId).contains(QLatin1Char('_')));
    // Undo takes the image away and gives the page its size back.
    c.execute(CmdUndo);
    QCOMPARE(c.currentDocument()->currentLayer->shapes.count, 0);
    QCOMPARE(QSizeF(c.currentDocument()->width, c.currentDocument()->height), QSizeF(640, 480));
    // The page size is kept twice, as width and height and as the canvas shape, and undo has to
    // restore both.
    QCOMPARE(documentBox(c.currentDocument()->canvasShape()).size(), QSizeF(640, 480));
    c.execute(CmdRedo);
    QCOMPARE(c.currentDocument()->width, 1000.0);

    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString smallFile = dir.filePath(QStringLiteral("small.png"));
    small.save(smallFile);
    c.newDocument(640, 480);
    QVERIFY(c.placeImageFile(smallFile));
    // A 100 by 100 image fits the page, so the page keeps its size; placing never shrinks it to
    // the image.
    QCOMPARE(c.currentDocument()->width, 640.0);
    // The suffix says PNG but the content does not decode, so the call reports failure.
    QVERIFY(!c.placeImageFile(writeFile(dir, QStringLiteral("fake.png"), "no image")));
}

QTEST_MAIN(TestController)
#include "tst_controller.moc"

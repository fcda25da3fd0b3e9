// Editing on the real canvas widget with real mouse and key events: draw a
// rectangle, move and rotate it with the frame, undo, delete, and pick
// from the context menu.
#include "app/mainwindow.h"
#include "app/widgets/docrender.h"
#include "canvas/controller.h"
#include "support/fakecanvas.h"
#include "support/testwindow.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QMenu>
#include <QTimer>
#include <QtTest>

// One main window is driven with synthetic mouse and key events, and the results are read back
// from the controller's document and from the pixels the canvas paints. The tests share that
// window and run in declaration order, so state carries over: the context menu test works on the
// rectangle the first test leaves behind. The two last tests open a new document and so start from
// an empty layer. Points are written in document units and turned into canvas pixels just before
// use, because panning and zooming change the mapping.
class TestCanvasEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void drawMoveRotateUndo();
    void contextMenuCommands();
    void penKeysFinishThePath_data();
    void penKeysFinishThePath();
    void toolKeysDrawShapes();
    void viewKeysAndPanning();

private:
    // Canvas pixel of a document point.
    QPoint at(double x, double y) const
    {
        // The transform is read at each call, so a point stays right after a pan or zoom. The
        // result is rounded to a whole pixel, so mapping it back may give a slightly different
        // document point.
        return window->canvasController()->viewTransform().map(QPointF(x, y)).toPoint();
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        // The stop halfway gives the canvas a move between the press and the final position. For
        // (100, 100) to (200, 150) it is at (150, 125).
        QWidget *canvas = window->canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas, (from + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
    QColor pixel(const QPoint &p) const { return window->canvas()->grab().toImage().pixelColor(p); }

    // Must stay declared before the reference below, which binds to one of its members.
    TestWindow test;
    // Refers to the pointer, not to the window, so it can be bound before start() runs and sees
    // the window afterwards.
    std::unique_ptr<MainWindow> &window = test.window;
};

void TestCanvasEditing::initTestCase()
{
    QVERIFY(test.start(QSize(900, 700)));
    // Key events are sent to the window and its shortcuts need it active, so no test may begin
    // before that.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTRY_VERIFY(window->canvasController()->currentDocument());
}

void TestCanvasEditing::drawMoveRotateUndo()
{
    CanvasController *c = window->canvasController();
    SLayer *layer = c->currentDocument()->currentLayer;
    // A plain fill without a stroke lets a single pixel tell whether the rectangle is painted
    // there.
    c->currentStyle.fill.setColor(QColor(200, 0, 0));
    c->currentStyle.stroke.enabled = false;
    c->setTool(ToolRect);
    QCOMPARE(window->canvas()->cursor().shape(), Qt::CrossCursor);
    drag(at(100, 100), at(200, 150));
    QCOMPARE(layer->shapes.count, 1);
    SShape *rect = layer->shapes.first();
    // Polled, since the canvas may repaint later than the event that changed the shape.
    QTRY_COMPARE(pixel(at(150, 125)), QColor(200, 0, 0));

    const QRectF drawn = documentBox(rect);
    QCOMPARE(drawn.size(), QSizeF(100, 50));

    c->setTool(ToolSelect);
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(150, 125));
    QCOMPARE(c->selection().count, 1);
    drag(at(150, 125), at(200, 155)); // move by (50, 30)
    QCOMPARE(documentBox(rect), drawn.translated(50, 30));
    // The box is now (150, 130) to (250, 180). The sampled point is inside it but outside the old
    // box, so the colour there proves the move was painted.
    QTRY_COMPARE(pixel(at(240, 170)), QColor(200, 0, 0));

    // A quarter turn clockwise about the centre, by the rotate handle.
    const QPointF handle = c->transformFrame().handles[PartRotate].position;
    // In canvas pixels, like the handle position, so the two can be combined.
    const QPointF centre = c->viewTransform().map(documentBox(rect).center());
    // With the handle 60 pixels straight above the centre, the drag ends 60 pixels to its right,
    // which is a quarter turn clockwise.
    drag(handle.toPoint(), (centre + QPointF(centre.y() - handle.y(), 0)).toPoint());
    // Width and height have changed places. The half unit of tolerance covers the drag's ends
    // being rounded to whole pixels, which puts the angle slightly off.
    QVERIFY(std::fabs(documentBox(rect).width() - 50) < 0.5);
    QVERIFY(std::fabs(documentBox(rect).height() - 100) < 0.5);
    // The turned box spans (175, 105) to (225, 205) around (200, 155). Before the turn it began at
    // y = 130, so this point was outside.
    QTRY_COMPARE(pixel(at(200, 110)), QColor(200, 0, 0));

    // Takes back the rotation alone; the move before it is a separate undo step and stays.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(documentBox(rect), drawn.translated(50, 30));
    QTest::keyClick(window.get(), Qt::Key_Right); // one screen pixel
    QCOMPARE(documentBox(rect), drawn.translated(51, 30));
    QTest::keyClick(window.get(), Qt::Key_Delete);
    QCOMPARE(layer->shapes.count, 0);
    QTRY_COMPARE(pixel(at(200, 155)), QColor(255, 255, 255));
    // This also leaves the next test its rectangle. That test looks the shape up again instead of
    // relying on this pointer.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(layer->shapes.count, 1);
}

void TestCanvasEditing::contextMenuCommands()
{
    CanvasController *c = window->canvasController();
    c->setTool(ToolSelect);
    SShape *rect = c->currentDocument()->currentLayer->shapes.first();
    const QPoint inside = at(documentBox(rect).center().x(), documentBox(rect).center().y());
    // The menu is modal: pick "Lock" once it shows.
    QTimer::singleShot(200, [] {
        // The timer is armed before the right click because a modal menu can keep the click from
        // returning until somebody closes it.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            // Clicking the entry's own rectangle inside the menu goes the way a user's click does,
            // rather than triggering the action directly.
            if (action->text() == QStringLiteral("Lock"))
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        }
    });
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(600, 20)); // clear the selection
    QTest::mousePress(window->canvas(), Qt::RightButton, Qt::NoModifier, inside);
    QTest::mouseRelease(window->canvas(), Qt::RightButton, Qt::NoModifier, inside);
    QTRY_VERIFY(rect->locked);
    QCOMPARE(c->selection().count, 1); // the right click selected it
}

void TestCanvasEditing::penKeysFinishThePath_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestCanvasEditing::penKeysFinishThePath()
{
    QFETCH(int, key);
    CanvasController *c = window->canvasController();
    SLayer *layer = c->currentDocument()->currentLayer;
    // Earlier tests and the previous data row leave shapes in this layer, so the count is compared
    // with its value at the start.
    const int before = layer->shapes.count;
    c->setTool(ToolPen);
    for (const QPoint &p : {at(300, 300), at(400, 300), at(400, 400)})
        QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(window->canvas(), at(500, 420)); // the rubber segment follows
    QTest::keyClick(window.get(), Qt::Key(key));
    QCOMPARE(layer->shapes.count, before + 1);
    // Three clicks make two segments: one start node and three more for each segment, 1 + 2 × 3 =
    // 7. A kept rubber segment would make it 10.
    QCOMPARE(layer->shapes.last()->nodes.count, 7); // what was clicked, not the rubber segment
    // The finished path has left the pen, yet the tool stays chosen, so a next click can start
    // another path.
    QVERIFY(c->penPath().isEmpty());
    QCOMPARE(c->tool(), int(ToolPen));
}

void TestCanvasEditing::toolKeysDrawShapes()
{
    CanvasController *c = window->canvasController();
    // A fresh document makes the indexes below certain: the rectangle is shape 0 and the ellipse
    // shape 1.
    c->newDocument(640, 480);
    SLayer *layer = c->currentDocument()->currentLayer;
    QTest::keyClick(window.get(), Qt::Key_M);
    QCOMPARE(c->tool(), int(ToolRect));
    drag(at(50, 50), at(150, 100));
    QTest::keyClick(window.get(), Qt::Key_L);
    QCOMPARE(c->tool(), int(ToolEllipse));
    drag(at(200, 200), at(260, 240));
    QCOMPARE(layer->shapes.count, 2);
    QCOMPARE(layer->shapes[0]->basicType, BasicRect);
    QCOMPARE(layer->shapes[1]->basicType, BasicEllipse);
    QTest::keyClick(window.get(), Qt::Key_Backslash);
    QCOMPARE(c->tool(), int(ToolLine));
    QTest::keyClick(window.get(), Qt::Key_V);
    QCOMPARE(c->tool(), int(ToolSelect));

    // Bring Forward and Send Backward by their keys, one undo step each.
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(100, 75));
    // The shortcut of a disabled action does nothing, so the key must wait until the selection has
    // enabled the command.
    QTRY_VERIFY(window->commandAction(CmdBringForward)->isEnabled()); // after the next frame
    QTest::keyClick(window.get(), Qt::Key_BracketRight, Qt::ControlModifier);
    // The order goes from rectangle, ellipse to ellipse, rectangle; the last shape in the list is
    // the front one.
    QCOMPARE(layer->shapes.last()->basicType, BasicRect);
    QTest::keyClick(window.get(), Qt::Key_BracketLeft, Qt::ControlModifier);
    QCOMPARE(layer->shapes.first()->basicType, BasicRect);
    // Only Send Backward is undone, so the rectangle is last again. Had both commands shared one
    // step, it would be first.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(layer->shapes.last()->basicType, BasicRect);
    QTRY_VERIFY(window->commandAction(CmdRedo)->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(layer->shapes.first()->basicType, BasicRect);
}

void TestCanvasEditing::viewKeysAndPanning()
{
    CanvasController *c = window->canvasController();
    c->newDocument(640, 480);
    SDocument *doc = c->currentDocument();
    QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier);
    // One step multiplies the zoom by the square root of 2, so two steps double it. Zooming out
    // once returns to 1.
    QVERIFY(std::fabs(doc->zoom - std::sqrt(2.0f)) < 1e-4);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(std::fabs(doc->zoom - 1) < 1e-4);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    const QRectF page = c->viewTransform().mapRect(QRectF(0, 0, 640, 480));
    QVERIFY(QRectF(window->canvas()->rect()).contains(page));
    // Fitting must also fill: at least one side of the page comes within 60 pixels of the canvas.
    // In a canvas 800 wide, a page wider than 740 passes.
    QVERIFY(page.width() > window->canvas()->width() - 60 || page.height() > window->canvas()->height() - 60);

    // The middle button and space with the left button pan; no shape moves.
    const SPoint before = doc->pan;
    QTest::mousePress(window->canvas(), Qt::MiddleButton, Qt::NoModifier, QPoint(300, 300));
    QTest::mouseMove(window->canvas(), QPoint(320, 310));
    QTest::mouseRelease(window->canvas(), Qt::MiddleButton, Qt::NoModifier, QPoint(320, 310));
    // Pan counts canvas pixels whatever the zoom: the pointer went by (20, 10) and so did the
    // page.
    QCOMPARE(doc->pan.x - before.x, 20.0f);
    QCOMPARE(doc->pan.y - before.y, 10.0f);
    QTest::keyPress(window.get(), Qt::Key_Space);
    drag(QPoint(300, 300), QPoint(290, 300));
    QTest::keyRelease(window.get(), Qt::Key_Space);
    // The second drag goes 10 to the left, and 20 - 10 leaves 10 in total since the start.
    QCOMPARE(doc->pan.x - before.x, 10.0f);
    QCOMPARE(doc->currentLayer->shapes.count, 0);
    QCOMPARE(c->tool(), int(ToolSelect));

    // The status bar follows the pointer in document units. The move goes
    // through the window, as the window system delivers it: QTest's widget
    // overload warps the real pointer instead, which a loaded X server may
    // never report back.
    QTest::mouseMove(window->windowHandle(), window->canvas()->mapTo(window.get(), at(100, 50)));
    // The expected text comes from the rounded pixel mapped back, not from (100, 50) itself: at
    // the fitted zoom the two can differ in the decimal shown.
    const QPointF pointer = c->viewTransform().inverted().map(QPointF(at(100, 50)));
    const QString expected = QStringLiteral("X: %1  Y: %2").arg(pointer.x(), 0, 'f', 1).arg(pointer.y(), 0, 'f', 1);
    // Gathers the text of each label in the status bar, so the check does not depend on which
    // label shows the position. One of them must match the whole text.
    const auto shown = [this] {
        QStringList texts;
        for (const QLabel *label : window->statusBar()->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    QVERIFY2(shown().contains(expected), qPrintable(expected + QLatin1String(" not in ") + shown().join(QLatin1Char('|'))));
}

QTEST_MAIN(TestCanvasEditing)
#include "tst_canvasediting.moc"

// Editing on the real canvas widget with real mouse and key events: draw a
// rectangle, move and rotate it with the frame, undo, delete, and pick
// from the context menu.
#include "app/mainwindow.h"
#include "support/fakecanvas.h"
#include "support/testwindow.h"
#include "canvas/controller.h"
#include "canvas/docrender.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

class TestCanvasEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void drawMoveRotateUndo();
    void contextMenuCommands();

private:
    // Canvas pixel of a document point.
    QPoint at(double x, double y) const
    {
        return window->canvasController()->viewTransform().map(QPointF(x, y)).toPoint();
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        QWidget *canvas = window->canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas, (from + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
    QColor pixel(const QPoint &p) const { return window->canvas()->grab().toImage().pixelColor(p); }

    TestWindow test;
    std::unique_ptr<MainWindow> &window = test.window;
};

void TestCanvasEditing::initTestCase()
{
    QVERIFY(test.start(QSize(900, 700)));
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTRY_VERIFY(window->canvasController()->currentDocument());
}

void TestCanvasEditing::drawMoveRotateUndo()
{
    CanvasController *c = window->canvasController();
    SLayer *layer = c->currentDocument()->currentLayer;
    c->currentStyle.fill.setColor(QColor(200, 0, 0));
    c->currentStyle.stroke.enabled = false;
    c->setTool(ToolRect);
    QCOMPARE(window->canvas()->cursor().shape(), Qt::CrossCursor);
    drag(at(100, 100), at(200, 150));
    QCOMPARE(layer->shapes.count, 1);
    SShape *rect = layer->shapes.first();
    QTRY_COMPARE(pixel(at(150, 125)), QColor(200, 0, 0));

    const QRectF drawn = documentBox(rect);
    QCOMPARE(drawn.size(), QSizeF(100, 50));

    c->setTool(ToolSelect);
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(150, 125));
    QCOMPARE(c->selection().count, 1);
    drag(at(150, 125), at(200, 155)); // move by (50, 30)
    QCOMPARE(documentBox(rect), drawn.translated(50, 30));
    QTRY_COMPARE(pixel(at(240, 170)), QColor(200, 0, 0));

    // A quarter turn clockwise about the centre, by the rotate handle.
    const QPointF handle = c->transformFrame().handles[PartRotate].position;
    const QPointF centre = c->viewTransform().map(documentBox(rect).center());
    drag(handle.toPoint(), (centre + QPointF(centre.y() - handle.y(), 0)).toPoint());
    QVERIFY(std::fabs(documentBox(rect).width() - 50) < 0.5);
    QVERIFY(std::fabs(documentBox(rect).height() - 100) < 0.5);
    QTRY_COMPARE(pixel(at(200, 110)), QColor(200, 0, 0));

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(documentBox(rect), drawn.translated(50, 30));
    QTest::keyClick(window.get(), Qt::Key_Right); // one screen pixel
    QCOMPARE(documentBox(rect), drawn.translated(51, 30));
    QTest::keyClick(window.get(), Qt::Key_Delete);
    QCOMPARE(layer->shapes.count, 0);
    QTRY_COMPARE(pixel(at(200, 155)), QColor(255, 255, 255));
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
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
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

QTEST_MAIN(TestCanvasEditing)
#include "tst_canvasediting.moc"

// Live trace from the main window with real clicks: trace a placed image,
// trace again from a slider, Cancel, OK, and undo the whole trace.
#include "app/dialogs/tracepara.h"
#include "app/mainwindow.h"
#include "app/widgets/docrender.h"
#include "canvas/controller.h"
#include "model/imagestore.h"
#include "support/testwindow.h"

#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

namespace {

// Two colours with a hard edge: a trace gives a few shapes quickly.
QImage twoColourImage()
{
    QImage image(48, 32, QImage::Format_ARGB32);
    image.fill(QColor(30, 60, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(12, 8, 24, 16), QColor(240, 200, 20));
    return image;
}

// The flag ties a shape to the trace that made it, so this count leaves out the placed image and
// the shapes of other traces.
int shapesNamed(const SLayer *layer, const QString &name)
{
    return int(std::count_if(layer->shapes.begin(), layer->shapes.end(),
                             [&name](const SShape *shape) { return shape->flag == name; }));
}

} // namespace

class TestTracePanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void traceRetraceCancelOkUndo();
    void withoutAnImageNothingIsTraced();

private:
    CanvasController *c() const { return window->canvasController(); }
    SLayer *layer() const { return c()->currentDocument()->currentLayer; }
    TracePara *panel() const { return window->tracePara(); }
    void liveTrace()
    {
        // A disabled QAction ignores trigger(), and the enabled state may only catch up once
        // events are processed, so the state is polled first.
        QAction *action = window->commandAction(CmdLiveTrace);
        QTRY_VERIFY(action->isEnabled());
        action->trigger();
    }

    TestWindow test;
    // A reference to the fixture's own pointer, so it follows whatever start() puts there. It must
    // stay declared after test, because members are initialised in declaration order.
    std::unique_ptr<MainWindow> &window = test.window;
};

void TestTracePanel::initTestCase()
{
    // Both other slots use this one window and its document, so they compare counts with values
    // read at their start, not with fixed numbers.
    QVERIFY(test.start(QSize(900, 700)));
    QTRY_VERIFY(c()->currentDocument());
    QVERIFY(!panel()->isVisible());
}

void TestTracePanel::traceRetraceCancelOkUndo()
{
    c()->placeImage(ImageStore::instance().add(twoColourImage()));
    c()->execute(CmdSelectAll);
    window->canvas()->repaint(); // enablement follows the paint
    // Both counts are read after the image is placed, so the image is part of before and its undo
    // step is part of steps.
    const int before = layer()->shapes.count;
    const int steps = c()->currentDocument()->undoStack->undoCount();

    liveTrace();
    QVERIFY(panel()->isVisible());
    QTRY_VERIFY(!panel()->isTracing());
    QTRY_VERIFY(shapesNamed(layer(), QStringLiteral("Trace_1")) > 0);
    const int traced = shapesNamed(layer(), QStringLiteral("Trace_1"));

    // A slider moved after the trace finished traces again, in place.
    auto *tolerance = panel()->findChild<QSlider *>(QStringLiteral("horizontalSliderTolerance"));
    // The key goes to the slider itself, moving it one step as a user would.
    QTest::keyClick(tolerance, Qt::Key_Right);
    QTRY_VERIFY(!panel()->isTracing());
    // The same count under the same name shows that the second run kept its number. The total on
    // the next line shows that the old shapes were replaced: had they stayed, it would be before
    // plus twice traced.
    QCOMPARE(shapesNamed(layer(), QStringLiteral("Trace_1")), traced);
    QCOMPARE(layer()->shapes.count, before + traced);

    QTest::mouseClick(panel()->findChild<QPushButton *>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    QCOMPARE(layer()->shapes.count, before);

    c()->execute(CmdSelectAll);
    window->canvas()->repaint();
    liveTrace();
    // The name moves on to 2 although the first trace was cancelled, while the slider's repeat
    // kept 1.
    QTRY_VERIFY(shapesNamed(layer(), QStringLiteral("Trace_2")) > 0);
    QTest::mouseClick(panel()->findChild<QPushButton *>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    QVERIFY(layer()->shapes.count > before);

    // Each trace is one undo step.
    QCOMPARE(c()->currentDocument()->undoStack->undoCount(), steps + 2);
    // The two steps counted above are the cancelled trace and the accepted one. A single undo has
    // to take away all the Trace_2 shapes and leave the layer as Cancel left it.
    c()->execute(CmdUndo);
    QCOMPARE(shapesNamed(layer(), QStringLiteral("Trace_2")), 0);
    QCOMPARE(layer()->shapes.count, before);
}

void TestTracePanel::withoutAnImageNothingIsTraced()
{
    c()->execute(CmdSelectNone);
    const int traceNumber = panel()->traceNumber();
    const int steps = c()->currentDocument()->undoStack->undoCount();
    // With nothing selected, startTrace() reports false, and it must not use up a trace number or
    // record an undo step on the way.
    QVERIFY(!panel()->startTrace());
    QCOMPARE(panel()->traceNumber(), traceNumber);
    QCOMPARE(c()->currentDocument()->undoStack->undoCount(), steps);
    QVERIFY(!panel()->isTracing());
}

QTEST_MAIN(TestTracePanel)
#include "tst_tracepanel.moc"

// On a screen of two device pixels to the unit (ctest runs this with
// QT_SCALE_FACTOR=2) the canvas shows the drawing as sharp as an export at
// scale 2, and the panels' pictures carry the same density.
#include "app/mainwindow.h"
#include "app/panels/layerpanel.h"
#include "app/panels/tool.h"
#include "app/widgets/docrender.h"
#include "app/widgets/imageview.h"
#include "canvas/controller.h"
#include "formats/export.h"
#include "support/imagecompare.h"
#include "support/testwindow.h"

#include <QScopeGuard>
#include <QtTest>

class TestHiDpi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void canvasMatchesExportAtTwice_data();
    void canvasMatchesExportAtTwice();
    void panelPicturesAtScreenDensity();

private:
    TestWindow test;
    std::unique_ptr<MainWindow> &window = test.window;
};

void TestHiDpi::initTestCase()
{
    QVERIFY(test.start(QSize(900, 700)));
    QTRY_VERIFY(window->canvasController()->currentDocument());
    QCOMPARE(window->canvas()->devicePixelRatioF(), 2.0);
}

void TestHiDpi::canvasMatchesExportAtTwice_data()
{
    QTest::addColumn<bool>("openGL");
    QTest::newRow("raster canvas") << false;
    QTest::newRow("OpenGL canvas") << true;
}

void TestHiDpi::canvasMatchesExportAtTwice()
{
    QFETCH(bool, openGL);
    window->canvas()->setUseOpenGL(openGL);
    auto back = qScopeGuard([this] { window->canvas()->setUseOpenGL(false); });
    CanvasController *c = window->canvasController();
    SDocument *doc = c->newDocument(300, 200);
    SLayer *layer = doc->currentLayer;
    // Slanted edges, curves, thin strokes and small text: what shows steps
    // first when a picture is scaled up.
    SShape *ellipse = layer->addEllipse(QRectF(20, 30, 130, 70));
    ellipse->style.fill.setColor(QColor(40, 90, 200));
    SShape *line = layer->addLine({160, 20, 0, 0}, {290, 120, 0, 0});
    line->style.strokeWidth = 1.5f;
    SShape *text = layer->addText(QStringLiteral("Lumetra 2x"), QRectF(30, 130, 200, 40));
    text->style.fontPointSize = 14;
    text->layoutText();
    c->render()->redraw();
    QCoreApplication::processEvents();

    const QImage shown = window->canvas()->grab().toImage();
    QCOMPARE(shown.size(), window->canvas()->size() * 2);
    // The page on the canvas, in device pixels.
    const QPointF origin = c->viewTransform().map(QPointF(0, 0)) * 2;
    const QRect page(origin.toPoint(), QSize(600, 400));
    QVERIFY(QRect(QPoint(), shown.size()).contains(page));
    QImage onCanvas = shown.copy(page).convertToFormat(QImage::Format_ARGB32);
    onCanvas.setDevicePixelRatio(1); // compared pixel for pixel

    QTemporaryDir dir;
    auto exported = [&](float scale) {
        ExportRequest request;
        request.path = dir.filePath(QStringLiteral("page%1.png").arg(scale));
        request.scope = ExportCanvas;
        request.scale = scale;
        return exportDocument(*doc, request).ok() ? QImage(request.path).convertToFormat(QImage::Format_ARGB32) : QImage();
    };
    const QImage sharp = exported(2);
    const QImage once = exported(1);
    QCOMPARE(sharp.size(), onCanvas.size());
    // What a canvas painted at one pixel to the unit shows once scaled up.
    const QImage scaledUp = once.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);

    const double canvasShare = differingShare(onCanvas, sharp, 48);
    const double scaledShare = differingShare(scaledUp, sharp, 48);
    QVERIFY2(canvasShare < 0.002, qPrintable(QString::number(canvasShare)));
    QVERIFY2(scaledShare > 10 * canvasShare && scaledShare > 0.005, qPrintable(QString::number(scaledShare)));
}

void TestHiDpi::panelPicturesAtScreenDensity()
{
    UILayer *layers = window->toolPanel()->layerPanel();
    UILayerItem *row = layers->rowWidget(0);
    QVERIFY(row);
    const QImage thumbnail = row->thumbnail()->image();
    QCOMPARE(thumbnail.devicePixelRatio(), 2.0);
    QCOMPARE(thumbnail.deviceIndependentSize(), QSizeF(50, 50));
}

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"

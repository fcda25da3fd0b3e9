// The worker thread and the trace's shapes in a document.
#include "geometry/diagnostic.h"
#include "model/document.h"
#include "model/imagestore.h"
#include "trace/tracer.h"
#include "trace/tracethread.h"
#include "trace/traceshapes.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A red disc and a blue square on white.
QImage artwork(int size)
{
    // In fractions of the size, the disc has its centre at (0.35, 0.35) and a radius of 0.25. The
    // square's corner at (0.55, 0.5) lies 0.2 across and 0.15 down from that centre, a distance of
    // exactly 0.25, so the two shapes touch without overlapping.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.5, size * 0.5));
    p.setBrush(QColor(30, 60, 200));
    p.drawRect(QRectF(size * 0.55, size * 0.5, size * 0.3, size * 0.3));
    return image;
}

QStringList shapeNames(const SLayer &layer)
{
    QStringList names;
    for (int i = 0; i < layer.shapes.count; ++i)
        names << layer.shapes[i]->flag;
    return names;
}

} // namespace

class TestTraceThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setDiagnosticSink(dropDiagnostic); }
    void cleanupTestCase() { setDiagnosticSink(nullptr); }

    void deliversThroughFinished();
    void replacesOnlyItsOwnShapes();
    void landsBesideTheImage();
};

void TestTraceThread::deliversThroughFinished()
{
    STraceThread thread;
    thread.image = artwork(400);
    QSignalSpy finished(&thread, &QThread::finished);
    QVERIFY(thread.startTrace());
    // The engine is not reloaded under a running trace.
    if (thread.isRunning())
        QVERIFY(!thread.startTrace());
    QVERIFY(finished.wait(60000));
    // The worker leaves its result in the shared Tracer instance, so it is read here once finished
    // has arrived.
    QCOMPARE(Tracer::instance().width, 400);

    SDocument doc;
    QCOMPARE(replaceTraceShapes(doc, Tracer::instance(), 1, SMatrix{}), 3);
    QStringList fills;
    for (int i = 0; i < doc.currentLayer->shapes.count; ++i) {
        const SShape *shape = doc.currentLayer->shapes[i];
        QVERIFY(!shape->style.stroke.enabled);
        fills << shape->style.fill.color().name();
    }
    // The background comes first, then the disc, then the square: QColor(200, 30, 30) is #c81e1e
    // and QColor(30, 60, 200) is #1e3cc8. The blended shades along the antialiased edges must not
    // become shapes of their own.
    QCOMPARE(fills, (QStringList{"#ffffff", "#c81e1e", "#1e3cc8"}));
}

void TestTraceThread::replacesOnlyItsOwnShapes()
{
    Tracer t;
    t.loadImage(artwork(40));
    t.run();
    SDocument doc;
    doc.currentLayer->addRect(QRectF(0, 0, 5, 5));
    replaceTraceShapes(doc, t, 1, SMatrix{});
    replaceTraceShapes(doc, t, 2, SMatrix{});
    // Number 2 is placed twice. The second call takes out the three shapes of the first, so 3
    // remain instead of 6, while the shapes of number 1 and the unnamed rectangle stay.
    replaceTraceShapes(doc, t, 2, SMatrix{});
    QCOMPARE(shapeNames(*doc.currentLayer),
             (QStringList{"", "Trace_1", "Trace_1", "Trace_1", "Trace_2", "Trace_2", "Trace_2"}));
}

void TestTraceThread::landsBesideTheImage()
{
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::green);
    SDocument doc;
    SShape *placed = doc.currentLayer->addImage(ImageStore::instance().add(image));
    // m[3][0] is the x translation, so the image now covers 100 to 130. With a gap of 10 the
    // traced shape has to start at 140.
    placed->matrix.m[3][0] += 100;
    Tracer t;
    t.loadImage(image);
    t.run();
    QCOMPARE(replaceTraceShapes(doc, t, 1, placementBeside(*placed)), 1);
    const QRectF traced = doc.currentLayer->shapes.last()->documentOutline().boundingRect();
    QCOMPARE(traced, QRectF(100 + 30 + 10, 0, 30, 20));
}

QTEST_MAIN(TestTraceThread)
#include "tst_tracethread.moc"

// lumetra-cli trace as a script sees it: exit codes, messages, and a file
// that renders like the image it was traced from.
#include "formats/nativewriter.h"
#include "model/document.h"
#include "support/imagecompare.h"
#include "trace/tracer.h"
#include "trace/traceshapes.h"

#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Soft-edged shapes in three colours on a light ground.
QImage artwork()
{
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(QColor(245, 240, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRectF(10, 10, 50, 50));
    p.setBrush(QColor(40, 80, 180));
    // The fractional origin puts the edges between pixels: the left edge at 70.5 covers half of
    // column 70, so the trace has blended pixels to place an edge in, not only hard steps.
    p.drawRect(QRectF(70.5, 20.3, 40, 45));
    p.setBrush(QColor(20, 20, 20));
    p.drawPolygon(QPolygonF({{20, 75}, {100, 70}, {60, 60}}));
    return image;
}

// The file as a plain SVG renderer paints it, at the image's size, on white.
QImage rendered(const QString &svgPath, const QSize &size)
{
    QSvgRenderer renderer(svgPath);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and the renderer paints over what is there, so
    // without this fill any spot the SVG leaves uncovered would be random.
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), size));
    return image;
}

// Seeded random pixels, alpha too: a region for every few pixels.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // The arithmetic is unsigned and wraps at 32 bits, so each run gives the same pixels. The
    // whole value is taken as ARGB: the first is 5 * 1664525 + 1013904223 = 1022226848, or
    // 0x3CEDF1A0, a pixel with alpha 60.
    quint32 seed = 5;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed);
        }
    }
    return image;
}

} // namespace

// Runs the command as a child process in one temporary folder. initTestCase() puts the input
// pictures there before the other slots run, and run() is repeated for each row of run_data().
class TestTraceCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void run_data();
    void run();
    void noiseIsWrittenAsTheEditorHoldsIt();

private:
    QTemporaryDir dir;
};

void TestTraceCli::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(artwork().save(dir.filePath("art.png")));
    QFile corrupt(dir.filePath("corrupt.png"));
    QVERIFY(corrupt.open(QIODevice::WriteOnly));
    // A valid eight-byte PNG signature followed by filler: the file looks like a PNG from its
    // start but holds no image. It is flushed and closed when the QFile goes out of scope, before
    // a child process reads it.
    corrupt.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
}

// The rows fix the exit codes: 0 for success, 1 for bad arguments, 2 for an input that can't be
// read, 3 for an output that can't be written. An empty errPart means that the command must print
// nothing at all.
void TestTraceCli::run_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errPart");
    QTest::addColumn<int>("images"); // image elements expected in out.svg

    QTest::newRow("trace") << QStringList{"trace", "art.png", "-o", "out.svg"} << 0 << QByteArray() << 0;
    QTest::newRow("keep the image") << QStringList{"trace", "art.png", "-o", "out.svg", "--keep-image"} << 0
                                    << QByteArray() << 1;
    QTest::newRow("parameters") << QStringList{"trace", "art.png", "--tolerance", "1.5", "--noise", "4",
                                               "--two-colors", "-o", "out.svg"}
                                << 0 << QByteArray() << 0;
    QTest::newRow("verbose shows the stages") << QStringList{"trace", "art.png", "-o", "out.svg", "--verbose"} << 0
                                              << QByteArray("num closed path: ") << 0;
    QTest::newRow("without -o") << QStringList{"trace", "art.png"} << 1 << QByteArray("usage:") << 0;
    QTest::newRow("noise out of range") << QStringList{"trace", "art.png", "-o", "out.svg", "--noise", "0"} << 1
                                        << QByteArray("--noise") << 0;
    QTest::newRow("tolerance not a number")
        << QStringList{"trace", "art.png", "-o", "out.svg", "--tolerance", "x"} << 1 << QByteArray("--tolerance") << 0;
    QTest::newRow("missing input") << QStringList{"trace", "none.png", "-o", "out.svg"} << 2
                                   << QByteArray("cannot read none.png") << 0;
    QTest::newRow("corrupt input") << QStringList{"trace", "corrupt.png", "-o", "out.svg"} << 2
                                   << QByteArray("cannot read corrupt.png") << 0;
    QTest::newRow("unwritable output") << QStringList{"trace", "art.png", "-o", "no/such/folder/out.svg"} << 3
                                       << QByteArray("cannot write") << 0;
}

void TestTraceCli::run()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errPart);
    QFETCH(int, images);
    const QString outputPath = dir.filePath("out.svg");
    // The rows share one folder and one output name, so a file left by an earlier row would make a
    // failing row look as if it had written something.
    QFile::remove(outputPath);

    QProcess cli;
    // The rows name their files relative to this folder.
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(LUMETRA_CLI), args);
    // False if the program could not start or is still running after 60 seconds.
    QVERIFY(cli.waitForFinished(60000));
    const QByteArray stdOut = cli.readAllStandardOutput(), stdErr = cli.readAllStandardError();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
    QVERIFY(stdOut.isEmpty());
    QVERIFY2(stdErr.contains(errPart), stdErr.constData());
    // Any text contains an empty errPart, so the check above passes whatever was printed; this one
    // demands silence.
    if (errPart.isEmpty())
        QVERIFY2(stdErr.isEmpty(), stdErr.constData());
    // Checks both ways: success must leave a file, and failure must leave none.
    QCOMPARE(QFile::exists(outputPath), exitCode == 0);
    if (exitCode != 0)
        return;

    QFile file(outputPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<desc Lumetra=\"yes\""));
    QVERIFY(text.contains("width=\"120\" height=\"80\""));
    QVERIFY(text.contains("flag=\"Trace_1\""));
    QCOMPARE(int(text.count("<image")), images);
    // Two colours can't reproduce the four flat colours of the artwork, so that row skips the
    // comparison of pixels.
    if (!args.contains("--two-colors")) {
        const double difference = meanDifference(rendered(outputPath, artwork().size()), artwork());
        QVERIFY2(difference < 2.0, qPrintable(QString::number(difference)));
    }
}

// The command writes its shapes a block at a time as it makes them; the
// file must be the one the editor writes when it holds the whole trace.
void TestTraceCli::noiseIsWrittenAsTheEditorHoldsIt()
{
    const QImage image = noise(200, 120);
    QVERIFY(image.save(dir.filePath("noise.png")));
    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(LUMETRA_CLI), {"trace", "noise.png", "-o", "noise.svg"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QFile file(dir.filePath("noise.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));

    // Default parameters, to match the command above, which was given no tolerance, noise or
    // colour options.
    Tracer tracer;
    tracer.loadImage(image);
    tracer.run();
    SDocument held;
    held.setCanvasSize(image.width(), image.height());
    // More shapes than one block of the command's.
    QVERIFY(replaceTraceShapes(held, tracer, 1, SMatrix{}) > 5000);
    // Compared byte for byte, so the order of the shapes and the formatting of numbers count too,
    // not just the look.
    QVERIFY(file.readAll() == documentBytes(held));
}

QTEST_MAIN(TestTraceCli)
#include "tst_tracecli.moc"

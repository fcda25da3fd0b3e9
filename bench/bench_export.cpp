// Exports one 10,000-shape native file to PNG with lumetra-cli and with
// rsvg-convert, in one run, and prints both times and their ratio.
#include "formats/nativewriter.h"
#include "mixedshapes.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The best of three runs, in milliseconds.
double bestOfThree(const QString &program, const QStringList &arguments)
{
    // Larger than any real time, so the first successful run replaces it.
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        // Started before the process, so the figure covers launching the program as well as its
        // reading, drawing and writing.
        timer.start();
        QProcess process;
        process.start(program, arguments);
        // Each run gets up to ten minutes. A program that cannot start or exits with an error ends
        // the series at once with -1.
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed\n", qPrintable(program));
            return -1;
        }
        best = std::min(best, double(timer.elapsed()));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object is built, which picks its platform then; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) {
        std::fprintf(stderr, "rsvg-convert is not installed (Debian: librsvg2-bin)\n");
        return 1;
    }
    // Deletes the drawing and both PNGs when main returns, so it must outlive both measurements.
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("10k.svg"));
    SDocument doc;
    doc.setCanvasSize(2000, 2000);
    addMixedShapes(doc, 10'000);
    writeDocument(doc, svg);
    const double ours = bestOfThree(QStringLiteral(LUMETRA_CLI),
                                    {QStringLiteral("export"), svg, QStringLiteral("-o"), dir.filePath(QStringLiteral("ours.png"))});
    const double theirs = bestOfThree(rsvg, {QStringLiteral("-o"), dir.filePath(QStringLiteral("theirs.png")), svg});
    // A ratio below 1 means lumetra-cli was faster: 300 ms against 600 ms prints 0.50.
    std::printf("10,000 shapes to a 2000 x 2000 PNG: lumetra-cli export %.0f ms, rsvg-convert %.0f ms, ratio %.2f\n",
                ours, theirs, ours / theirs);
    return 0;
}

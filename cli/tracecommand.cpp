#include "cli/clicommand.h"
#include "cli/writewhilemaking.h"

#include "formats/nativewriter.h"
#include "formats/svgvalues.h"
#include "model/bitmapreader.h"
#include "model/document.h"
#include "model/imagestore.h"
#include "trace/tracer.h"
#include "trace/traceshapes.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// Below this many pixels a trace takes well under a second: no progress.
constexpr qint64 kProgressPixels = 512 * 512;

// The engine keeps about 100 bytes per pixel for artwork and up to about
// 400 bytes per pixel for pure noise (a region and boundary pieces for
// every few pixels):
// larger images are traced from a smoothly scaled copy of this many pixels,
// the size the editor scales huge placed images to.
constexpr qint64 kMaxTracedPixels = 2048 * 2048;

QImage withinTraceLimit(const QImage &image)
{
    const qint64 pixels = qint64(image.width()) * image.height();
    if (pixels <= kMaxTracedPixels)
        return image;
    const double factor = std::sqrt(double(kMaxTracedPixels) / double(pixels));
    return image.scaled(std::max(1, int(image.width() * factor)), std::max(1, int(image.height() * factor)),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

SMatrix scaleAndMove(float sx, float sy, const SPoint &translation)
{
    SMatrix m;
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    setTranslation(m, translation);
    return m;
}

void showStage(int stage, void *)
{
    static const char *const names[] = {"", "alias ramps", "regions", "edge lines", "palette", "outlines"};
    std::fprintf(stderr, "\rtracing: stage %d of 5 (%s)   ", stage, names[stage]);
    std::fflush(stderr);
}

bool parseTolerance(const std::string &text, float &tolerance)
{
    const std::optional<double> value = parseReal(QString::fromStdString(text));
    if (!value || !(*value > 0) || *value > 100)
        return false;
    tolerance = float(*value);
    return true;
}

bool parseNoise(const std::string &text, int &noise)
{
    bool ok = false;
    const int value = QString::fromStdString(text).toInt(&ok);
    if (!ok || value < 1 || value > 10)
        return false;
    noise = value;
    return true;
}

// Traces a bitmap into a native document of the image's size whose shapes
// lie exactly over the image's pixels, so the file renders like the image.
int run(CliArgs args)
{
    std::string input, output;
    TraceParameters parameters;
    bool keepImage = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string option = args[i];
        std::string value;
        if (option == "-o" || option == "--tolerance" || option == "--noise") {
            if (!optionValue(args, i, value))
                return usageError(traceCommand, option + " needs a value");
        }
        if (option == "-o") {
            output = value;
        } else if (option == "--tolerance") {
            if (!parseTolerance(value, parameters.pathTolerance))
                return usageError(traceCommand, "--tolerance needs a number of pixels above 0, at most 100");
        } else if (option == "--noise") {
            if (!parseNoise(value, parameters.noiseLevel))
                return usageError(traceCommand, "--noise needs a whole number from 1 to 10");
        } else if (option == "--two-colors") {
            parameters.twoColours = true;
        } else if (option == "--keep-image") {
            keepImage = true;
        } else if (input.empty()) {
            input = option;
        } else {
            return usageError(traceCommand, "unexpected argument '" + option + "'");
        }
    }
    if (input.empty() || output.empty())
        return usageError(traceCommand, "expected an input image and -o OUT.svg");

    QImageReader reader(QString::fromStdString(input));
    if (!readsOnlyItsBytes(reader))
        return fail(ExitBadInput, "cannot read " + input + ": not a bitmap image");
    const QImage image = reader.read();
    if (image.isNull())
        return fail(ExitBadInput, "cannot read " + input + ": " + reader.errorString().toStdString());
    const QImage traced = withinTraceLimit(image);

    SDocument doc;
    doc.setCanvasSize(image.width(), image.height());
    if (keepImage) {
        // The store may keep a smaller copy of a huge image; the shape
        // stretches it back over the canvas.
        const QString name = QFileInfo(QString::fromStdString(input)).fileName();
        SShape *shape = doc.currentLayer->addImage(ImageStore::instance().add(image, name));
        shape->matrix = scaleAndMove(float(image.width()) / float(shape->bounds.width()),
                                     float(image.height()) / float(shape->bounds.height()),
                                     {image.width() / 2.0f, image.height() / 2.0f, 0, 0});
    }

    Tracer &tracer = Tracer::instance();
    tracer.parameters = parameters;
    tracer.loadImage(traced);
    const bool progress = qint64(traced.width()) * traced.height() >= kProgressPixels && isatty(STDERR_FILENO);
    tracer.run(progress ? showStage : nullptr, nullptr);
    if (progress)
        std::fputs("\n", stderr);
    // The shapes are made from the outlines alone; the grid would stay
    // beside them.
    tracer.releaseWorkingData();
    // A noisy image makes hundreds of thousands of shapes: they are made
    // and written a block at a time, never all held at once.
    TraceShapeMaker maker(tracer, 1,
                          scaleAndMove(float(image.width()) / float(traced.width()),
                                       float(image.height()) / float(traced.height()), {}));
    const FileReport written = writeWhileMaking(doc, QString::fromStdString(output), [&maker](const HandShapes &hand) {
        for (ShapeBlock block = maker.next(); !block.empty(); block = maker.next())
            hand(std::move(block));
    });
    // The trace's lists are left to go with the process, which ends here:
    // freeing a noisy image's hundreds of thousands of them takes a while.
    if (!written.ok())
        return fail(ExitCannotWrite, "cannot write " + output + ": " + written.detail.toStdString());
    return ExitOk;
}

} // namespace

const CliCommand traceCommand{
    "trace", "trace IN.png|jpg -o OUT.svg [--tolerance T] [--noise N] [--two-colors] [--keep-image]", run};

#include "cli/clicommand.h"

#include "formats/nativewriter.h"
#include "formats/svgvalues.h"
#include "model/document.h"
#include "model/imagestore.h"
#include "trace/tracer.h"
#include "trace/traceshapes.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstdio>
#include <unistd.h>

namespace {

// Below this many pixels a trace takes well under a second: no progress.
constexpr qint64 kProgressPixels = 512 * 512;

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
    const QImage read = reader.read();
    if (read.isNull())
        return fail(ExitBadInput, "cannot read " + input + ": " + reader.errorString().toStdString());
    // The store scales huge images down as the editor does when one is
    // placed, which also bounds the engine's grid.
    const int imageId = ImageStore::instance().add(read, QFileInfo(QString::fromStdString(input)).fileName());
    const QImage image = ImageStore::instance().image(imageId);

    SDocument doc;
    doc.setCanvasSize(image.width(), image.height());
    if (keepImage)
        doc.currentLayer->addImage(imageId);

    Tracer &tracer = Tracer::instance();
    tracer.parameters = parameters;
    tracer.loadImage(image);
    const bool progress = qint64(image.width()) * image.height() >= kProgressPixels && isatty(STDERR_FILENO);
    tracer.run(progress ? showStage : nullptr, nullptr);
    if (progress)
        std::fputs("\n", stderr);
    replaceTraceShapes(doc, tracer, 1, SMatrix{});

    const WriteReport written = writeDocument(doc, QString::fromStdString(output));
    if (!written.ok)
        return fail(ExitCannotWrite, "cannot write " + output + ": " + written.error.toStdString());
    return ExitOk;
}

} // namespace

const CliCommand traceCommand{
    "trace", "trace IN.png|jpg -o OUT.svg [--tolerance T] [--noise N] [--two-colors] [--keep-image]", run};

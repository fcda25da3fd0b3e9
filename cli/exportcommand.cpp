/*
 * Turns the command line into an export request, opens the input and hands both to the exporter.
 * Arguments are checked in full before the document is opened, so a usage error costs no reading.
 * The size check then runs between opening and exporting, as it needs both the document and the
 * finished request.
 */
#include "cli/clicommand.h"

#include "formats/export.h"
#include "formats/svgvalues.h"

namespace {

// Exports a document with the editor's own painter, as the Export dialog
// does: the canvas at a scale, as PNG, JPEG or a PDF page.
int run(CliArgs args)
{
    std::string input, output;
    ExportRequest request;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string option = args[i];
        std::string value;
        if (option == "-o" || option == "--scale" || option == "--scope") {
            // Moves i on to the value, which is why option was copied from args[i] beforehand.
            if (!optionValue(args, i, value))
                return usageError(exportCommand, option + " needs a value");
        }
        if (option == "-o") {
            output = value;
        } else if (option == "--scale") {
            const std::optional<double> scale = parseReal(QString::fromStdString(value));
            // Written as a negated comparison so that NaN, for which every comparison is false, is
            // refused along with zero and negative numbers.
            if (!scale || !(*scale > 0))
                return usageError(exportCommand, "--scale needs a positive number, such as 2 for 200 %");
            request.scale = float(*scale);
        } else if (option == "--scope") {
            if (value == "all")
                request.scope = ExportAll;
            else if (value == "canvas")
                request.scope = ExportCanvas;
            else
                return usageError(exportCommand, "--scope is all or canvas");
        } else if (input.empty()) {
            input = option;
        } else {
            return usageError(exportCommand, "unexpected argument '" + option + "'");
        }
    }
    if (input.empty() || output.empty())
        return usageError(exportCommand, "expected an input file and -o OUT.png|jpg|pdf");

    SDocument doc;
    // Any failure ends the command here, so a partly read document is not exported. With no
    // shapesLater argument, the shapes are not left to be made afterwards.
    if (const int status = openDocument(input, doc))
        return status;
    request.path = QString::fromStdString(output);
    // A picture too large to make is the input's fault, not the output's.
    if (const QString problem = exportSizeProblem(doc, request); !problem.isEmpty())
        return fail(ExitBadInput, input + ": " + problem.toStdString());
    const FileReport written = exportDocument(doc, request);
    if (!written.ok())
        return fail(ExitCannotWrite, "cannot write " + output + ": " + written.detail.toStdString());
    return ExitOk;
}

} // namespace

const CliCommand exportCommand{"export", "export IN.svg -o OUT.png|jpg|pdf [--scale S] [--scope all|canvas]", run};

#include "cli/clicommand.h"
#include "cli/writewhilemaking.h"

#include "formats/nativewriter.h"
#include "formats/svgimport.h"

namespace {

// Saves a plain file's document while its shapes are made. Prints what the
// import simplified.
FileReport writePlainFile(SDocument &doc, PlainSvgImport &import, const std::string &input, const QString &output)
{
    FileReport read;
    const FileReport written =
        writeWhileMaking(doc, output, [&](const HandShapes &hand) { read = import.makeShapes(hand); });
    reportSimplifications(input, read);
    return written;
}

// Opens a file as the editor's Open does and saves it with the native
// writer. Nothing is written from a malformed file.
int run(CliArgs args)
{
    std::string input, output;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (!optionValue(args, i, output))
                return usageError(convertCommand, "-o needs a file name");
        } else if (input.empty()) {
            input = args[i];
        } else {
            return usageError(convertCommand, "unexpected argument '" + args[i] + "'");
        }
    }
    if (input.empty() || output.empty())
        return usageError(convertCommand, "expected an input file and -o OUT.svg");

    SDocument doc;
    std::unique_ptr<PlainSvgImport> plain;
    if (const int status = openDocument(input, doc, &plain))
        return status;
    const QString path = QString::fromStdString(output);
    const FileReport written = plain ? writePlainFile(doc, *plain, input, path) : writeDocument(doc, path);
    if (!written.ok())
        return fail(ExitCannotWrite, "cannot write " + output + ": " + written.detail.toStdString());
    return ExitOk;
}

} // namespace

const CliCommand convertCommand{"convert", "convert IN.svg -o OUT.svg", run};

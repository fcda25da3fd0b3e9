#include "cli/clicommand.h"

#include "formats/nativewriter.h"

namespace {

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
    if (const int status = openDocument(input, doc))
        return status;
    const FileReport written = writeDocument(doc, QString::fromStdString(output));
    if (!written.ok())
        return fail(ExitCannotWrite, "cannot write " + output + ": " + written.detail.toStdString());
    return ExitOk;
}

} // namespace

const CliCommand convertCommand{"convert", "convert IN.svg -o OUT.svg", run};

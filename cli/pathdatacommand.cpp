#include "cli/clicommand.h"

#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"

#include <iostream>

namespace {

// Path data read and written back the way the editor stores it, so the
// parser and the writer can be driven from a shell.
int normalize(const std::string &path)
{
    std::string text, error;
    if (!readInput(path, text, error))
        return fail(ExitBadInput, error);
    QPainterPath painterPath;
    const bool complete = parsePathData(text, painterPath);
    std::cout << writePathData(fromPainterPath(painterPath)).toStdString() << '\n';
    if (!complete)
        return fail(ExitBadInput, path + ": path data stops at an unsupported command or number; "
                                         "printed what came before it");
    return ExitOk;
}

int run(CliArgs args)
{
    if (args.size() != 2 || args[0] != "normalize")
        return usageError(pathDataCommand, "expected: pathdata normalize FILE");
    return normalize(args[1]);
}

} // namespace

const CliCommand pathDataCommand{"pathdata", "pathdata normalize FILE   (FILE may be - for standard input)", run};

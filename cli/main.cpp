#include "cli/clicommand.h"

#include "geometry/diagnostic.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const CliCommand *const commands[] = {&convertCommand, &exportCommand, &infoCommand,
                                      &pathDataCommand, &pathOpCommand, &traceCommand};

void printHelp()
{
    std::cout << "lumetra-cli " LUMETRA_VERSION " - Lumetra's tools for scripts and CI\n\n"
                 "usage:\n";
    for (const CliCommand *command : commands)
        std::cout << "  lumetra-cli " << command->usage << '\n';
    std::cout << "  lumetra-cli --help | --version\n\n"
                 "--verbose anywhere shows the core's diagnostic lines on standard error.\n"
                 "exit codes: 0 done, 1 usage, 2 unreadable or malformed input, 3 cannot write output\n";
}

// Qt's own notes about its set-up (no runtime folder, no screen) are not
// the user's concern; its critical messages still reach standard error.
void qtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // A command builds a large structure, drops it whole (a file's element
    // tree once its shapes are made, a trace's working grid) and goes on
    // allocating. glibc keeps small freed blocks unmerged in its fast bins
    // and merges them all at the next large allocation, one long pause that
    // made a tenth of a file conversion; without fast bins each block is
    // merged as it is freed.
    mallopt(M_MXFAST, 0);
#endif
    // Text, fonts and bitmaps need a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qtMessages);
    QGuiApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto verbose = std::find(args.begin(), args.end(), "--verbose");
    // The core's diagnostics (on standard error) only when asked for.
    setDiagnosticSink(verbose != args.end() ? nullptr : dropDiagnostic);
    if (verbose != args.end())
        args.erase(verbose);
    if (args.empty()) {
        printHelp();
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp();
        return ExitOk;
    }
    if (args[0] == "--version") {
        std::cout << "lumetra-cli " LUMETRA_VERSION "\n";
        return ExitOk;
    }
    for (const CliCommand *command : commands) {
        if (args[0] == command->name)
            return command->run(CliArgs(args).subspan(1));
    }
    std::cerr << "lumetra-cli: unknown command '" << args[0] << "' (see lumetra-cli --help)\n";
    return ExitUsage;
}

#include "cli/clicommand.h"

#include "geometry/diagnostic.h"

#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <vector>

namespace {

const CliCommand *const commands[] = {&convertCommand, &infoCommand, &pathDataCommand};

void printHelp()
{
    std::cout << "lumetra-cli " LUMETRA_VERSION " - Lumetra's tools for scripts and CI\n\n"
                 "usage:\n";
    for (const CliCommand *command : commands)
        std::cout << "  lumetra-cli " << command->usage << '\n';
    std::cout << "  lumetra-cli --help | --version\n\n"
                 "exit codes: 0 done, 1 usage, 2 unreadable or malformed input, 3 cannot write output\n";
}

// Core diagnostics would mix with results written on standard output.
void diagnosticToStandardError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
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
    // Text, fonts and bitmaps need a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qtMessages);
    QGuiApplication app(argc, argv);
    setDiagnosticSink(diagnosticToStandardError);
    const std::vector<std::string> args(argv + 1, argv + argc);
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

/*
 * Gives the subcommands their common steps: reporting an error, reading input whole, opening a
 * document and taking an option's value. Messages go to standard error, which leaves standard
 * output to results, and the reporting functions return an exit code that a command can pass
 * straight on.
 */
#include "cli/clicommand.h"

#include "formats/nativereader.h"
#include "formats/svgimport.h"
#include "geometry/diagnostic.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

int fail(int code, std::string_view message)
{
    std::cerr << "lumetra-cli: " << message << '\n';
    return code;
}

int usageError(const CliCommand &command, std::string_view message)
{
    std::cerr << "lumetra-cli: " << message << "\nusage: lumetra-cli " << command.usage << '\n';
    return ExitUsage;
}

bool readInput(const std::string &path, std::string &contents, std::string &error)
{
    if (path == "-") {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        contents = buffer.str();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path + ": read error";
        return false;
    }
    return true;
}

int openDocument(const std::string &path, SDocument &doc, std::unique_ptr<PlainSvgImport> *shapesLater)
{
    const FileReport report = readDocument(doc, QString::fromStdString(path), shapesLater);
    // Whatever was read before the fault stays in doc, so a caller may still use it after a
    // failure status.
    if (!report.ok())
        return fail(ExitBadInput, path + ": " + report.message().toStdString());
    reportSimplifications(path, report);
    return ExitOk;
}

void reportSimplifications(const std::string &path, const FileReport &report)
{
    // What the file held that the document cannot keep is a diagnostic,
    // not a failure.
    if (report.ok() && !report.simplifications.isEmpty())
        writeDiagnostic((path + ": " + report.message().toStdString() + "\n"));
}

bool optionValue(CliArgs args, size_t &i, std::string &value)
{
    // Only the presence of a next argument is checked, so a value may itself start with a dash, as
    // in "-o -".
    if (i + 1 >= args.size())
        return false;
    // Leaves i on the value, so the caller's own ++i steps past it: with {"a.svg", "-o", "b.svg"}
    // and i at 1, value becomes "b.svg" and i becomes 2.
    value = args[++i];
    return true;
}

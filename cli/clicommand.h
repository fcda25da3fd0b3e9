#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

// Exit codes of every lumetra-cli command.
enum CliExit {
    ExitOk = 0,
    ExitUsage = 1,       // bad arguments
    ExitBadInput = 2,    // unreadable or malformed input
    ExitCannotWrite = 3, // the output could not be written
};

using CliArgs = std::span<const std::string>;

// A subcommand: its name, its usage line and what runs it with the arguments
// that follow the name.
struct CliCommand {
    std::string_view name;
    std::string_view usage;
    int (*run)(CliArgs args);
};

// Prints "lumetra-cli: message" and the command's usage on stderr; returns ExitUsage.
int usageError(const CliCommand &command, std::string_view message);

// Prints "lumetra-cli: message" on stderr and returns code.
int fail(int code, std::string_view message);

// Reads a whole file ("-" for standard input); false with a message on failure.
bool readInput(const std::string &path, std::string &contents, std::string &error);

struct FileReport;
class PlainSvgImport;
class SDocument;

// Opens a file into doc as the editor's Open does (native file or plain SVG
// import). Returns ExitOk, or ExitBadInput after a message on stderr; a
// malformed file keeps what was read before the fault. With shapesLater, a
// plain file's shapes are left to be made (see readDocument).
int openDocument(const std::string &path, SDocument &doc, std::unique_ptr<PlainSvgImport> *shapesLater = nullptr);
// Prints what opening the file simplified, if anything, as a diagnostic
// (shown with --verbose).
void reportSimplifications(const std::string &path, const FileReport &report);

// The value after an option such as "-o" at args[i], or a usage error.
bool optionValue(CliArgs args, size_t &i, std::string &value);

// The commands, each defined in its own file.
extern const CliCommand convertCommand;
extern const CliCommand exportCommand;
extern const CliCommand infoCommand;
extern const CliCommand pathDataCommand;
extern const CliCommand traceCommand;
extern const CliCommand pathOpCommand;

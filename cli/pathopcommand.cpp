#include "cli/clicommand.h"

#include "formats/svgvalues.h"
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "pathops/boolean.h"
#include "pathops/outlinestroke.h"
#include "pathops/strokejoins.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace {

const std::map<std::string, BooleanOp> kOperations{
    {"union", BooleanUnion}, {"subtract", BooleanSubtract}, {"intersect", BooleanIntersect}};
const std::map<std::string, StrokeCap> kCaps{{"butt", CapButt}, {"round", CapRound}, {"square", CapSquare}};
const std::map<std::string, StrokeJoin> kJoins{{"miter", JoinMiter}, {"round", JoinRound}, {"bevel", JoinBevel}};

// Path data from a file ("-" for standard input). Data that stops at
// something the editor does not read is refused rather than cut short: an
// operation on part of a shape would print a plausible but wrong result.
int readPath(const std::string &path, NodeList &nodes)
{
    std::string text, error;
    if (!readInput(path, text, error))
        return fail(ExitBadInput, error);
    QPainterPath painterPath;
    if (!parsePathData(text, painterPath))
        return fail(ExitBadInput, path + ": path data stops at an unsupported command or number");
    nodes = fromPainterPath(painterPath);
    return ExitOk;
}

// The result on standard output, or into a file replaced only once it is
// complete; an operation that failed writes nothing.
int writePath(const PathResult &result, const std::string &output)
{
    if (!result.ok())
        return fail(ExitBadInput, "the operation failed: " + result.reason().toStdString());
    const QByteArray text = writePathData(result.nodes).toUtf8() + '\n';
    if (output.empty() || output == "-") {
        std::cout << text.constData();
        return ExitOk;
    }
    QSaveFile file(QString::fromStdString(output));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return fail(ExitCannotWrite, "cannot write " + output + ": " + file.errorString().toStdString());
    return ExitOk;
}

// A number option such as "--width 2.5"; finite and positive. Read in the C
// locale: std::stof follows the desktop's once Qt has set it, and a
// decimal-comma desktop would refuse "2.5".
bool positiveValue(const std::string &text, float &value)
{
    const std::optional<double> read = parseReal(QString::fromStdString(text));
    value = float(read.value_or(0));
    return read && std::isfinite(value) && value > 0;
}

// Runs the operation once, or with `timing` six times in this process,
// printing the first run's seconds and the median of the five after it on
// standard error, so that the operation can be timed without the process's
// start-up. The first run's result is the result.
PathResult runTimed(const std::function<PathResult()> &operation, bool timing)
{
    if (!timing)
        return operation();
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
    const Clock::time_point start = Clock::now();
    PathResult result = operation();
    const double first = seconds(start);
    std::array<double, 5> runs;
    for (double &sample : runs) {
        const Clock::time_point again = Clock::now();
        operation();
        sample = seconds(again);
    }
    std::nth_element(runs.begin(), runs.begin() + 2, runs.end());
    std::fprintf(stderr, "first_s=%.9f\nop_s=%.9f\n", first, runs[2]);
    return result;
}

template <typename Value>
bool lookUp(const std::map<std::string, Value> &names, const std::string &name, Value &value)
{
    const auto found = names.find(name);
    if (found == names.end())
        return false;
    value = found->second;
    return true;
}

int run(CliArgs args)
{
    if (args.empty())
        return usageError(pathOpCommand, "expected an operation: union, subtract, intersect or outline");
    const std::string &operation = args[0];
    BooleanOp op = BooleanUnion;
    const bool outline = operation == "outline";
    if (!outline && !lookUp(kOperations, operation, op))
        return usageError(pathOpCommand, "unknown operation '" + operation + "'");

    std::vector<std::string> inputs;
    std::string output, value;
    bool timing = false;
    float width = 0, miterLimit = 4;
    StrokeCap cap = CapButt;
    StrokeJoin join = JoinMiter;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "-o" || arg == "--width" || arg == "--cap" || arg == "--join" || arg == "--miter-limit") {
            if (!optionValue(args, i, value))
                return usageError(pathOpCommand, arg + " needs a value");
            if (arg == "-o")
                output = value;
            else if (!outline)
                return usageError(pathOpCommand, arg + " belongs to outline");
            else if (arg == "--width" && !positiveValue(value, width))
                return usageError(pathOpCommand, "--width needs a positive number");
            else if (arg == "--miter-limit" && !positiveValue(value, miterLimit))
                return usageError(pathOpCommand, "--miter-limit needs a positive number");
            else if (arg == "--cap" && !lookUp(kCaps, value, cap))
                return usageError(pathOpCommand, "--cap is butt, round or square");
            else if (arg == "--join" && !lookUp(kJoins, value, join))
                return usageError(pathOpCommand, "--join is miter, round or bevel");
        } else if (arg == "--timing") {
            timing = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError(pathOpCommand, "unknown option " + arg);
        } else {
            inputs.push_back(arg);
        }
    }
    if (outline && (inputs.size() != 1 || width <= 0))
        return usageError(pathOpCommand, "outline takes one path and --width W");
    if (!outline && inputs.size() != 2)
        return usageError(pathOpCommand, operation + " takes two paths");
    if (inputs.size() == 2 && inputs[0] == "-" && inputs[1] == "-")
        return usageError(pathOpCommand, "only one path can come from standard input");

    NodeList first, second;
    if (const int code = readPath(inputs[0], first))
        return code;
    if (outline)
        return writePath(runTimed([&] { return strokeOutline(first, width, cap, join, miterLimit); }, timing), output);
    if (const int code = readPath(inputs[1], second))
        return code;
    return writePath(runTimed([&] { return booleanPaths(first, second, op); }, timing), output);
}

} // namespace

const CliCommand pathOpCommand{
    "pathop",
    "pathop union|subtract|intersect A B [-o OUT] [--timing]   (files of SVG path data, - for standard input)\n"
    "  lumetra-cli pathop outline A --width W [--cap butt|round|square] [--join miter|round|bevel]\n"
    "                                [--miter-limit M] [-o OUT] [--timing]\n"
    "    --timing prints first_s=S (the first run) and op_s=S (the median of five more runs) on standard error",
    run};

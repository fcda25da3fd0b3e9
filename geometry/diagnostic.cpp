/*
 * Passes diagnostic text to one replaceable sink, held in an atomic so threads may read it while
 * it is set.
 */
#include "geometry/diagnostic.h"

#include <atomic>
#include <cstdio>

namespace {

void writeToStandardError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Set once at start-up; the tracing thread reads it too.
std::atomic<DiagnosticSink> currentSink{writeToStandardError};

} // namespace

void writeDiagnostic(std::string_view text)
{
    currentSink.load(std::memory_order_relaxed)(text);
}

void setDiagnosticSink(DiagnosticSink sink)
{
    currentSink.store(sink ? sink : writeToStandardError, std::memory_order_relaxed);
}

void dropDiagnostic(std::string_view) {}

bool diagnosticsHeard()
{
    // Compares addresses, so another sink that discards its text still counts as heard.
    return currentSink.load(std::memory_order_relaxed) != dropDiagnostic;
}

#pragma once

#include <string_view>

// The core never stops a command or shows a dialog: internal problems are
// reported as fixed diagnostic lines ("path not closed.", "only 1 point.").
// They go to standard error, never among a program's results on standard
// output, unless a program routes them elsewhere, as the command-line tool
// does to drop them without --verbose.
using DiagnosticSink = void (*)(std::string_view text);

// Writes text as given (callers add the line break where the line has one).
void writeDiagnostic(std::string_view text);

// Routes every later diagnostic to sink; nullptr restores standard error.
void setDiagnosticSink(DiagnosticSink sink);

// The sink of a program that shows no diagnostics.
void dropDiagnostic(std::string_view text);

// False while diagnostics are dropped: a stage that reports on each of a
// million regions skips making the lines.
bool diagnosticsHeard();

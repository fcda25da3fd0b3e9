#pragma once

#include <QStringView>

#include <optional>

// Which extent of the viewport a percentage is of.
enum class SvgAxis { X, Y, Diagonal };

// What lengths are relative to: the viewport in user units and the font
// size for em and ex.
struct SvgLengthContext {
    double viewportWidth = 0;
    double viewportHeight = 0;
    double fontSize = 16;

    double percentBase(SvgAxis axis) const;
};

// A CSS length in user units at 96 per inch (px, pt, pc, mm, cm, in, em, ex,
// %); nothing for text that is not one or a value beyond kMaxSvgNumber.
std::optional<double> parseLength(QStringView text, const SvgLengthContext &context, SvgAxis axis);

// The same with a fallback for missing or unreadable text.
double lengthOr(QStringView text, const SvgLengthContext &context, SvgAxis axis, double fallback);

// A plain number ("0.5", "1e3") or, with allowPercent, a percentage as a
// fraction ("50%" is 0.5).
std::optional<double> parseNumber(QStringView text, bool allowPercent = false);

// The numbers of a list separated by white space and commas, as far as they
// read.
std::vector<double> parseNumberList(QStringView text);

// Coordinates and lengths beyond this are cut to it, so that every outline
// the reader builds stays finite in float arithmetic.
constexpr double kMaxSvgNumber = 1e9;

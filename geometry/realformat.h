#pragma once

#include <QString>

// Reals in files and on the clipboard are written and read the same way on
// every desktop: printf's %g with 6 significant digits in the C locale
// ("0.5", "12", "0.784314", "1.23457e+06", "1e-07"), never a locale's decimal
// comma, which would corrupt files written on a German or French desktop.

// Space a written real can need, sign and exponent included.
constexpr int kRealTextSize = 16;

// Writes value at out (at least kRealTextSize bytes) and returns the end.
// A NaN or infinity is written as 0, so a file never holds a number that no
// reader accepts.
char *writeReal(char *out, double value);

QString formatReal(double value);

// The shortest text that reads back as exactly this float ("0.1",
// "379.84253", "1e+06"), for values a file must carry unchanged through
// any number of reads and writes, such as a shape's matrix. A NaN or
// infinity is written as 0.
char *writeExactReal(char *out, float value);
QString formatExactReal(float value);

// The result of reading one number.
enum class NumberScan {
    Ok,
    NotANumber, // no number starts here
    OutOfRange, // a well-formed number too large for a float
};

// Reads one SVG number (optional sign, digits, optional fraction, optional
// exponent) from [begin, end) into value and advances begin past it. A
// number too small for a float reads as 0. On failure begin stays.
NumberScan scanNumber(const char *&begin, const char *end, double &value);

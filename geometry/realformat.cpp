#include "geometry/realformat.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

// %.6g in fixed notation by integer arithmetic, for the values files mostly
// hold: those whose leading digit is from 10^-4 to 10^5. Null for any other
// value, and for one so near a tie between two six-digit roundings that
// only exact arithmetic can tell them apart; to_chars then writes it.
char *writeSixDigitsFixed(char *out, double value)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-4 && a < 1e6))
        return nullptr;
    static constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr double kLeadingPowers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4, 1e5};
    // The leading digit's power of ten; where a power of ten is not exact a
    // value beside it may be placed one off, which the range check catches.
    int exponent = 5;
    while (exponent > -4 && a < kLeadingPowers[exponent + 4])
        --exponent;
    // a times an exact power of ten, below 10^6: one rounding, under 10^-10.
    const double scaled = a * kPowersOfTen[5 - exponent];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-7)
        return nullptr;
    const double rounded = fraction > 0.5 ? whole + 1 : whole;
    if (rounded < 1e5 || rounded >= 1e6)
        return nullptr;
    char digits[6];
    for (int i = 5, n = int(rounded); i >= 0; --i, n /= 10)
        digits[i] = char('0' + n % 10);
    int last = 5; // the last digit %g keeps: trailing zeros after the point go
    const int pointAfter = exponent >= 0 ? exponent : -1;
    while (last > pointAfter && digits[last] == '0')
        --last;
    if (value < 0)
        *out++ = '-';
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            *out++ = digits[i];
        if (last > exponent)
            *out++ = '.';
        for (int i = exponent + 1; i <= last; ++i)
            *out++ = digits[i];
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        for (int i = 0; i <= last; ++i)
            *out++ = digits[i];
    }
    return out;
}

} // namespace

char *writeReal(char *out, double value)
{
    // Never "-0": a reader takes it for the 0 it equals, and a line from
    // "0" to "-0" would read back as no line at all.
    if (!std::isfinite(value) || value == 0)
        value = 0;
    if (char *end = writeSixDigitsFixed(out, value))
        return end;
    // to_chars with a precision is printf's %.6g in the C locale, whatever
    // locale the process runs in.
    return std::to_chars(out, out + kRealTextSize, value, std::chars_format::general, 6).ptr;
}

QString formatReal(double value)
{
    char text[kRealTextSize];
    return QString::fromLatin1(text, writeReal(text, value) - text);
}

char *writeExactReal(char *out, float value)
{
    if (!std::isfinite(value))
        value = 0;
    return std::to_chars(out, out + kRealTextSize, value).ptr;
}

QString formatExactReal(float value)
{
    char text[kRealTextSize];
    return QString::fromLatin1(text, writeExactReal(text, value) - text);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

NumberScan scanNumber(const char *&begin, const char *end, double &value)
{
    const char *p = begin;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';

    // The decimal magnitude (the power of ten of the leading digit) tells an
    // overflow from an underflow when the value does not fit.
    const char *mantissa = p;
    long long magnitude = -1;
    bool seenNonZero = false;
    while (p < end && isDigit(*p)) {
        if (seenNonZero || *p != '0') {
            seenNonZero = true;
            ++magnitude;
        }
        ++p;
    }
    const bool intDigits = p > mantissa;
    bool fracDigits = false;
    if (p < end && *p == '.' && p + 1 < end && isDigit(p[1])) {
        ++p;
        fracDigits = true;
        while (p < end && isDigit(*p)) {
            if (!seenNonZero) {
                if (*p != '0')
                    seenNonZero = true;
                else
                    --magnitude;
            }
            ++p;
        }
    } else if (intDigits && p < end && *p == '.') {
        ++p; // "5." is a number
    }
    if (!intDigits && !fracDigits)
        return NumberScan::NotANumber;

    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *e = p + 1;
        bool negativeExponent = false;
        if (e < end && (*e == '+' || *e == '-'))
            negativeExponent = *e++ == '-';
        if (e < end && isDigit(*e)) {
            while (e < end && isDigit(*e)) {
                exponent = std::min(exponent * 10 + (*e - '0'), 1000000LL);
                ++e;
            }
            if (negativeExponent)
                exponent = -exponent;
            p = e;
        }
    }

    double parsed = 0;
    if (!seenNonZero) {
        parsed = 0;
    } else if (magnitude + exponent > DBL_MAX_10_EXP) {
        return NumberScan::OutOfRange;
    } else if (magnitude + exponent < DBL_MIN_10_EXP - 20) {
        parsed = 0;
    } else {
        const auto result = std::from_chars(mantissa, p, parsed, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range)
            parsed = 0; // only an underflow can get here
        else if (result.ec != std::errc() || result.ptr != p)
            return NumberScan::NotANumber;
    }
    if (std::fabs(parsed) > FLT_MAX)
        return NumberScan::OutOfRange;
    value = negative ? -parsed : parsed;
    begin = p;
    return NumberScan::Ok;
}

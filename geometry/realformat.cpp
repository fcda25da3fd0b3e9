#include "geometry/realformat.h"

#include <cfloat>
#include <charconv>
#include <cmath>

char *writeReal(char *out, double value)
{
    // Never "-0": a reader takes it for the 0 it equals, and a line from
    // "0" to "-0" would read back as no line at all.
    if (!std::isfinite(value) || value == 0)
        value = 0;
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

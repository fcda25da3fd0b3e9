/*
 * Reads numbers, lengths and number lists out of attribute text. The parsers share leadingNumber,
 * which consumes one number and leaves the position behind it, so that each caller decides what
 * may follow: a unit, a percent sign, another number or nothing. Text that does not read gives an
 * empty optional, or ends the list, while numbers that are merely too large are cut to
 * kMaxSvgNumber.
 */
#include "formats/svg/svglength.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Reads a number at the start of text, moving `at` past it.
std::optional<double> leadingNumber(QStringView text, qsizetype &at)
{
    const qsizetype begin = at;
    auto digitsFrom = [&](qsizetype i) {
        while (i < text.size() && text[i].isDigit())
            ++i;
        return i;
    };
    qsizetype i = at;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype intEnd = digitsFrom(i);
    qsizetype end = intEnd;
    if (end < text.size() && text[end] == u'.')
        end = digitsFrom(end + 1);
    // No digits were found: the text is empty, a bare sign or a lone point. "5." and ".5" both
    // pass.
    if (end == i || (end == i + 1 && text[i] == u'.'))
        return std::nullopt;
    // The exponent counts only if digits follow it. In "2em" none do, so the number ends after "2"
    // and "em" is left for the caller to read as a unit.
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype e = end + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        const qsizetype expEnd = digitsFrom(e);
        if (expEnd > e)
            end = expEnd;
    }
    // The number's characters are ASCII: read them as such, without the
    // conversions of a general string to number.
    char ascii[64];
    const qsizetype length = end - begin;
    double value = 0;
    if (length < qsizetype(sizeof ascii)) {
        for (qsizetype k = 0; k < length; ++k)
            ascii[k] = char(text[begin + k].unicode());
        // from_chars takes no leading '+'.
        const char *first = ascii[0] == '+' ? ascii + 1 : ascii;
        if (std::from_chars(first, ascii + length, value).ec != std::errc())
            return std::nullopt;
    } else {
        bool ok = false;
        value = text.mid(begin, length).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    // The position moves only on success, so a failed read leaves it where it was.
    at = end;
    // "2e9" becomes 1e9, whereas "1e400" does not fit a double and has already failed above.
    return std::clamp(value, -kMaxSvgNumber, kMaxSvgNumber);
}

} // namespace

double SvgLengthContext::percentBase(SvgAxis axis) const
{
    switch (axis) {
    case SvgAxis::X: return viewportWidth;
    case SvgAxis::Y: return viewportHeight;
    case SvgAxis::Diagonal: break;
    }
    // The root mean square of the two sides: 100 x 100 gives 100, and 300 x 400 gives about 353.6.
    return std::hypot(viewportWidth, viewportHeight) / std::sqrt(2.0);
}

std::optional<double> parseLength(QStringView text, const SvgLengthContext &context, SvgAxis axis)
{
    text = text.trimmed();
    qsizetype at = 0;
    const std::optional<double> value = leadingNumber(text, at);
    if (!value)
        return std::nullopt;
    // White space between number and unit is accepted. Units match by exact case, so "PX" falls
    // through to the failure at the end.
    const QStringView unit = text.mid(at).trimmed();
    double factor = 1;
    if (unit.isEmpty() || unit == u"px")
        factor = 1;
    else if (unit == u"%")
        factor = context.percentBase(axis) / 100;
    else if (unit == u"in")
        factor = 96;
    else if (unit == u"cm")
        factor = 96 / 2.54;
    else if (unit == u"mm")
        factor = 96 / 25.4;
    else if (unit == u"pt")
        factor = 96.0 / 72;
    else if (unit == u"pc")
        factor = 16;
    else if (unit == u"em")
        factor = context.fontSize;
    else if (unit == u"ex")
        factor = context.fontSize / 2;
    else
        return std::nullopt;
    // The unit can carry a number past the limit again: 1e9 in would be 9.6e10.
    return std::clamp(*value * factor, -kMaxSvgNumber, kMaxSvgNumber);
}

double lengthOr(QStringView text, const SvgLengthContext &context, SvgAxis axis, double fallback)
{
    // A length that reads as 0 is kept; the fallback replaces only text that failed to parse.
    return parseLength(text, context, axis).value_or(fallback);
}

std::optional<double> parseNumber(QStringView text, bool allowPercent)
{
    text = text.trimmed();
    qsizetype at = 0;
    const std::optional<double> value = leadingNumber(text, at);
    if (!value)
        return std::nullopt;
    if (at == text.size())
        return value;
    if (allowPercent && text.mid(at).trimmed() == u"%")
        return *value / 100;
    // Trailing text fails the whole number, including a percent sign when allowPercent is false.
    return std::nullopt;
}

std::vector<double> parseNumberList(QStringView text)
{
    std::vector<double> numbers;
    qsizetype at = 0;
    for (;;) {
        while (at < text.size() && (text[at].isSpace() || text[at] == u','))
            ++at;
        if (at == text.size())
            break;
        // A separator is not required: "10-5" gives 10 and -5. The loop ends because each
        // successful read moves the position forward, and a failed one breaks out with the numbers
        // read so far.
        const std::optional<double> value = leadingNumber(text, at);
        if (!value)
            break;
        numbers.push_back(*value);
    }
    return numbers;
}

/*
 * Converts colours, reals, integers and matrices between the program's types and attribute text.
 * Number reading goes through parseReal, except for integers; it tells unreadable text apart from
 * zero, while realValue and intValue turn both into 0.
 */
#include "formats/svgvalues.h"

#include "geometry/realformat.h"

#include <QStringList>

#include <climits>
#include <cmath>

QString colorText(const QColor &color)
{
    // Written out by hand: three QString::arg calls cost a file of
    // coloured shapes more than all its numbers.
    static constexpr char kHex[] = "0123456789abcdef";
    // Each channel becomes two digits: 200 gives 200 >> 4 = 12, 'c', and 200 & 15 = 8, '8'.
    const int channels[3] = {color.red(), color.green(), color.blue()};
    char text[7] = {'#'};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kHex[channels[i] >> 4];
        text[2 + 2 * i] = kHex[channels[i] & 15];
    }
    return QString::fromLatin1(text, 7);
}

QString realText(double value)
{
    return formatReal(value);
}

QString matrixText(const SMatrix &m)
{
    const float values[6] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]};
    // Room for the prefix and six values, each followed by a comma or the closing bracket. Writing
    // starts at index 7, over the prefix's terminator.
    char text[8 + 6 * (kRealTextSize + 1)] = "matrix(";
    char *at = text + 7;
    for (int i = 0; i < 6; ++i) {
        at = writeExactReal(at, values[i]);
        *at++ = i < 5 ? ',' : ')';
    }
    return QString::fromLatin1(text, at - text);
}

std::optional<double> parseReal(QStringView text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    const char *begin = latin.constData(), *end = begin + latin.size();
    double value = 0;
    // The scan must reach the end of the text, so "12px" gives nothing rather than 12.
    if (latin.isEmpty() || scanNumber(begin, end, value) != NumberScan::Ok || begin != end)
        return std::nullopt;
    return value;
}

double realValue(QStringView text)
{
    return parseReal(text).value_or(0);
}

int intValue(QStringView text)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return 0;
    // Clamped before narrowing, so 3000000000 becomes 2147483647 instead of wrapping. Text such as
    // "3.7" has already failed and given 0.
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

SMatrix parseMatrix(QStringView text)
{
    QString cleaned = text.toString();
    cleaned.remove(QStringLiteral("matrix")).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    const QStringList pieces = cleaned.split(QLatin1Char(','));
    SMatrix m;
    // Pieces after the sixth are ignored.
    if (pieces.size() <= 5)
        return m;
    double v[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<double> value = parseReal(pieces[i]);
        // One bad value discards them all, so no half-filled matrix is returned.
        if (!value)
            return SMatrix();
        v[i] = *value;
    }
    m.m[0][0] = float(v[0]);
    m.m[0][1] = float(v[1]);
    m.m[1][0] = float(v[2]);
    m.m[1][1] = float(v[3]);
    m.m[3][0] = float(v[4]);
    m.m[3][1] = float(v[5]);
    return m;
}

double canvasExtent(double value, double fallback)
{
    // Written as a negation so that NaN, which fails every comparison, takes the fallback too.
    // Infinity also falls back, whereas a finite 2e6 is cut to 1e6.
    if (!(value > 0) || !std::isfinite(value))
        return fallback;
    return std::min(value, 1e6);
}

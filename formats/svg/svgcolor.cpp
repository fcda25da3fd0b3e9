/*
 * Reads one CSS colour value into a QColor. parseSvgColor tries the keywords, then the rgb and hsl
 * forms, and leaves names and hexadecimal forms to Qt. functionArguments splits the arguments, and
 * channel and alphaOf bring them into the range 0 to 1 that QColor's float functions take. A form
 * with fewer than three arguments gives nothing, while an argument that is no number counts as 0.
 */
#include "formats/svg/svgcolor.h"

#include "formats/svg/svglength.h"

#include <algorithm>
#include <cmath>

namespace {

// The arguments of "name(a, b, c[, d])" as strings.
QList<QStringView> functionArguments(QStringView text, QStringView name)
{
    if (!text.startsWith(name, Qt::CaseInsensitive) || !text.endsWith(u')'))
        return {};
    QStringView inner = text.mid(name.size()).trimmed();
    if (!inner.startsWith(u'('))
        return {};
    inner = inner.mid(1, inner.size() - 2);
    QList<QStringView> parts;
    for (QStringView part : inner.split(u',', Qt::SkipEmptyParts))
        parts.append(part.trimmed());
    // "rgb(255 0 0)" has no comma, so the first split leaves the single part "255 0 0", which is
    // split again at its spaces into three.
    if (parts.size() == 1) // the space-separated form of CSS Color 4
        parts = inner.trimmed().split(u' ', Qt::SkipEmptyParts);
    return parts;
}

double channel(QStringView part, double scale)
{
    // A percentage ignores scale: "50%" is 0.5 whatever the scale, while "51" with scale 255 is
    // 0.2. Values out of range are clamped, so "300" with scale 255 gives 1.
    if (part.endsWith(u'%'))
        return std::clamp(parseNumber(part.chopped(1)).value_or(0) / 100, 0.0, 1.0);
    return std::clamp(parseNumber(part).value_or(0) / scale, 0.0, 1.0);
}

double alphaOf(const QList<QStringView> &parts, int index)
{
    return parts.size() > index ? channel(parts[index], 1) : 1.0;
}

} // namespace

std::optional<QColor> parseSvgColor(QStringView text, const QColor &current)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.compare(u"currentColor", Qt::CaseInsensitive) == 0)
        return current;
    if (text.compare(u"transparent", Qt::CaseInsensitive) == 0)
        return QColor(0, 0, 0, 0);
    if (text.startsWith(u"rgb", Qt::CaseInsensitive)) {
        // The longer name has to be tested first: "rgb" also begins "rgba(", and the rest would
        // then start with "a" instead of the bracket and give no arguments.
        const QList<QStringView> parts = functionArguments(text, text.startsWith(u"rgba", Qt::CaseInsensitive) ? u"rgba" : u"rgb");
        if (parts.size() < 3)
            return std::nullopt;
        return QColor::fromRgbF(float(channel(parts[0], 255)), float(channel(parts[1], 255)), float(channel(parts[2], 255)),
                                float(alphaOf(parts, 3)));
    }
    if (text.startsWith(u"hsl", Qt::CaseInsensitive)) {
        const QList<QStringView> parts = functionArguments(text, text.startsWith(u"hsla", Qt::CaseInsensitive) ? u"hsla" : u"hsl");
        if (parts.size() < 3)
            return std::nullopt;
        double hue = std::fmod(parseNumber(parts[0].endsWith(u"deg") ? parts[0].chopped(3) : parts[0]).value_or(0), 360);
        // fmod keeps the sign of its first argument: "-450deg" gives -90, which becomes 270, so
        // fromHslF gets 0.75.
        if (hue < 0)
            hue += 360;
        return QColor::fromHslF(float(hue / 360), float(channel(parts[1], 100)), float(channel(parts[2], 100)),
                                float(alphaOf(parts, 3)));
    }
    if (text.startsWith(u'#') && text.size() != 4 && text.size() != 7)
        return std::nullopt; // Qt reads #rgba-like lengths SVG 1.1 does not have
    // Qt knows the SVG colour names and the hexadecimal forms.
    const QColor color = QColor::fromString(text.toString().toLower());
    if (!color.isValid())
        return std::nullopt;
    return color;
}

/*
 * Works out an element's style from its parent's and from what the element itself specifies.
 * SpecifiedStyle collects the specified texts in one pass, and cascadeStyle copies the parent's
 * style and overwrites only those properties, with the font size settled before the lengths that
 * may depend on it. styleFromRoot repeats that step from the root down. Opacity and display are
 * read from the single element and do not pass through the cascade.
 */
#include "formats/svg/svgstyle.h"

#include "formats/svg/svgcolor.h"
#include "formats/svg/svgcss.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// The fallback stands in for text that is not a number, and the result is held between 0 and 1 in
// either case.
double opacityValue(const QString &text, double fallback)
{
    return std::clamp(parseNumber(text, true).value_or(fallback), 0.0, 1.0);
}

// Relative words move 300 from the parent's weight within 100 to 900: bolder turns 400 into 700,
// and 700 into 900. Text that is no number keeps the parent's weight.
int weightValue(const QString &text, int parent)
{
    if (text == u"normal")
        return 400;
    if (text == u"bold")
        return 700;
    if (text == u"bolder")
        return std::min(900, parent + 300);
    if (text == u"lighter")
        return std::max(100, parent - 300);
    return std::clamp(int(parseNumber(text).value_or(parent)), 100, 900);
}

double fontSizeValue(const QString &text, double parent, const SvgLengthContext &context)
{
    static const QHash<QString, double> named = {
        {QStringLiteral("xx-small"), 9}, {QStringLiteral("x-small"), 10}, {QStringLiteral("small"), 13},
        {QStringLiteral("medium"), 16},  {QStringLiteral("large"), 18},   {QStringLiteral("x-large"), 24},
        {QStringLiteral("xx-large"), 32},
    };
    if (named.contains(text))
        return named.value(text);
    // Relative to each element's parent, so never in the table made once.
    if (text == u"larger")
        return std::min(parent * 1.2, 10000.0);
    if (text == u"smaller")
        return parent / 1.2;
    // A copy, so that the caller's context keeps its own font size and viewport.
    SvgLengthContext relative = context;
    relative.fontSize = parent;
    relative.viewportWidth = relative.viewportHeight = parent; // a percentage is of the parent's size
    // With a parent of 20, "50%" gives 10. An unreadable size keeps the parent's, and the cap
    // matches the one on "larger", which would otherwise grow without limit through nested
    // elements.
    return std::clamp(parseLength(text, relative, SvgAxis::X).value_or(parent), 0.0, 10000.0);
}

// The inherited properties the cascade reads, in the order of kStyleNames.
enum class StyleProperty {
    // Each value is an index into kStyleNames and into SpecifiedStyle's array, so a new property
    // must go at the same place in both lists, before Count.
    Color, Fill, Stroke, FillOpacity, StrokeOpacity, FillRule,
    ClipRule, FontSize, StrokeWidth, StrokeLinejoin, StrokeLinecap, StrokeMiterlimit,
    StrokeDasharray, StrokeDashoffset, Visibility, FontFamily, FontWeight, FontStyle,
    TextAnchor, MarkerStart, MarkerMid, MarkerEnd,
    Count
};
// Too many names do not compile, but a missing one leaves an empty name at the end without an
// error.
constexpr std::array<QStringView, size_t(StyleProperty::Count)> kStyleNames = {
    u"color", u"fill", u"stroke", u"fill-opacity", u"stroke-opacity",
    u"fill-rule", u"clip-rule", u"font-size", u"stroke-width", u"stroke-linejoin",
    u"stroke-linecap", u"stroke-miterlimit", u"stroke-dasharray", u"stroke-dashoffset", u"visibility",
    u"font-family", u"font-weight", u"font-style", u"text-anchor", u"marker-start",
    u"marker-mid", u"marker-end",
};

// The inherited properties an element specifies, found in one pass over its
// attributes and cascaded properties (which win, as in svgProperty) rather
// than by searching them once for each of the score of properties.
class SpecifiedStyle {
public:
    // Properties are noted after attributes so that they replace them. Only pointers to the node's
    // strings are kept, so the node must outlive this object and not change meanwhile.
    explicit SpecifiedStyle(const SvgNode &node)
    {
        for (const auto &[name, value] : node.attributes)
            note(name, value);
        for (auto it = node.properties.cbegin(); it != node.properties.cend(); ++it)
            note(it.key(), it.value());
    }
    // The value specified, or an empty string.
    QString value(StyleProperty property) const
    {
        const QString *v = values[size_t(property)];
        return v ? *v : QString();
    }

private:
    void note(const QString &name, const QString &value)
    {
        // Built once. The keys are views of string literals, which last as long as the program,
        // and a lookup needs no new string.
        static const QHash<QStringView, int> positions = [] {
            QHash<QStringView, int> h;
            for (size_t i = 0; i < kStyleNames.size(); ++i)
                h.insert(kStyleNames[i], int(i));
            return h;
        }();
        // Names outside the table, such as x or d, are ignored.
        const auto it = positions.constFind(QStringView(name));
        if (it != positions.constEnd())
            values[size_t(*it)] = &value;
    }

    std::array<const QString *, kStyleNames.size()> values{};
};

} // namespace

// Whatever the element does not specify stays as copied from the parent. Fallbacks and relative
// values also read from the parent, so an unreadable number or length leaves the inherited value
// in force.
SvgStyle cascadeStyle(const SvgStyle &parent, const SvgNode &node, const SvgLengthContext &context)
{
    SvgStyle s = parent;
    const SpecifiedStyle specified(node);
    // Each property: its specified value, unless missing or "inherit".
    auto value = [&specified](StyleProperty property) {
        // An empty result makes the caller skip the property, which leaves the inherited value in
        // place.
        QString v = specified.value(property).trimmed();
        return v == u"inherit" ? QString() : v;
    };
    if (const QString v = value(StyleProperty::Color); !v.isEmpty())
        s.color = parseSvgColor(v, parent.color).value_or(s.color);
    // Paints are kept as text and not parsed here.
    if (const QString v = value(StyleProperty::Fill); !v.isEmpty())
        s.fill = v;
    if (const QString v = value(StyleProperty::Stroke); !v.isEmpty())
        s.stroke = v;
    if (const QString v = value(StyleProperty::FillOpacity); !v.isEmpty())
        s.fillOpacity = opacityValue(v, parent.fillOpacity);
    if (const QString v = value(StyleProperty::StrokeOpacity); !v.isEmpty())
        s.strokeOpacity = opacityValue(v, parent.strokeOpacity);
    // Anything but "evenodd" selects the nonzero rule, replacing an inherited even-odd.
    if (const QString v = value(StyleProperty::FillRule); !v.isEmpty())
        s.evenOdd = v == u"evenodd";
    if (const QString v = value(StyleProperty::ClipRule); !v.isEmpty())
        s.clipEvenOdd = v == u"evenodd";
    if (const QString v = value(StyleProperty::FontSize); !v.isEmpty())
        s.fontSize = fontSizeValue(v, parent.fontSize, context);
    // Must follow the font size: lengths relative to the font, from the stroke width on, use this
    // element's own size, while font-size itself used the parent's.
    SvgLengthContext own = context;
    own.fontSize = s.fontSize;
    if (const QString v = value(StyleProperty::StrokeWidth); !v.isEmpty())
        s.strokeWidth = std::max(0.0, parseLength(v, own, SvgAxis::Diagonal).value_or(parent.strokeWidth));
    if (const QString v = value(StyleProperty::StrokeLinejoin); !v.isEmpty())
        s.join = v == u"round" ? Qt::RoundJoin : v == u"bevel" ? Qt::BevelJoin : Qt::MiterJoin;
    if (const QString v = value(StyleProperty::StrokeLinecap); !v.isEmpty())
        s.cap = v == u"round" ? Qt::RoundCap : v == u"square" ? Qt::SquareCap : Qt::FlatCap;
    if (const QString v = value(StyleProperty::StrokeMiterlimit); !v.isEmpty())
        s.miterLimit = std::max(1.0, parseNumber(v).value_or(parent.miterLimit));
    if (const QString v = value(StyleProperty::StrokeDasharray); !v.isEmpty()) {
        // The inherited list goes first, since a specified one replaces it entirely. "4, 2" gives
        // two dashes with total 6; "4 -1" drops the 4 again.
        s.dash.clear();
        double total = 0;
        static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
        for (QStringView item : QStringView(v).split(separators, Qt::SkipEmptyParts)) {
            const std::optional<double> d = parseLength(item, own, SvgAxis::Diagonal);
            if (!d || *d < 0) { // an invalid list draws a solid line
                s.dash.clear();
                total = 0;
                break;
            }
            s.dash.push_back(*d);
            total += *d;
        }
        // A list of zeros alone has no length to repeat, so it too becomes a solid line.
        if (!(total > 0))
            s.dash.clear();
    }
    if (const QString v = value(StyleProperty::StrokeDashoffset); !v.isEmpty())
        s.dashOffset = parseLength(v, own, SvgAxis::Diagonal).value_or(parent.dashOffset);
    // Both "hidden" and "collapse" make it false, and a descendant can turn it on again with
    // "visible".
    if (const QString v = value(StyleProperty::Visibility); !v.isEmpty())
        s.visible = v == u"visible";
    if (const QString v = value(StyleProperty::FontFamily); !v.isEmpty())
        s.fontFamily = v;
    if (const QString v = value(StyleProperty::FontWeight); !v.isEmpty())
        s.fontWeight = weightValue(v, parent.fontWeight);
    if (const QString v = value(StyleProperty::FontStyle); !v.isEmpty())
        s.italic = v == u"italic" || v == u"oblique";
    if (const QString v = value(StyleProperty::TextAnchor); !v.isEmpty())
        s.textAnchor = v;
    // The shorthand is a style property only, never an attribute.
    if (const QString v = node.properties.value(QStringLiteral("marker")).trimmed(); !v.isEmpty() && v != u"inherit")
        s.markerStart = s.markerMid = s.markerEnd = v;
    // The single markers are read after the shorthand so that they replace its value: with marker
    // set and marker-end "none", only the start and middle keep the shorthand's marker.
    if (const QString v = value(StyleProperty::MarkerStart); !v.isEmpty())
        s.markerStart = v;
    if (const QString v = value(StyleProperty::MarkerMid); !v.isEmpty())
        s.markerMid = v;
    if (const QString v = value(StyleProperty::MarkerEnd); !v.isEmpty())
        s.markerEnd = v;
    return s;
}

// A missing or unreadable value means 1, not the parent's opacity, as this property is not
// inherited.
double elementOpacity(const SvgNode &node, const QString &property)
{
    return opacityValue(svgProperty(node, property).trimmed(), 1);
}

// Looks at this element alone; whether an ancestor is hidden is for the caller to find out.
bool isDisplayed(const SvgNode &node)
{
    return svgProperty(node, QStringLiteral("display")).trimmed() != u"none";
}

// Gathers the node and its ancestors, then cascades in reverse, since each style needs its
// parent's finished first. The root starts from a default SvgStyle, and every level is given the
// same context, so one viewport serves them all.
SvgStyle styleFromRoot(const SvgNode &node, const SvgLengthContext &context)
{
    std::vector<const SvgNode *> line;
    for (const SvgNode *n = &node; n; n = n->parent)
        line.push_back(n);
    SvgStyle style;
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        style = cascadeStyle(style, **it, context);
    return style;
}

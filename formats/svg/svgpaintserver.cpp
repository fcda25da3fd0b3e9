/*
 * Turns the paint text of an SVG element into a Qt brush. paintBrush sorts the text into no paint,
 * a colour or a reference; a reference to a gradient goes to gradientBrush, which follows the href
 * chain, takes all stops from one element of it and each attribute from the nearest element that
 * has it, then builds a linear or radial QGradient. Repeat and reflect are not left to Qt: the
 * stops are copied once per period across the object box, and the gradient's vector or radius is
 * lengthened to match. No state is kept between calls.
 */
#include "formats/svg/svgpaintserver.h"

#include "formats/svg/svgcolor.h"
#include "formats/svg/svgcss.h"
#include "formats/svg/svgsimplifications.h"
#include "formats/svg/svgstyle.h"
#include "formats/svg/svgtransform.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Spread repetitions expanded over a shape at most.
constexpr int kMaxSpreadPeriods = 64;

// Qt keeps one stop per position, the last: stops at one position (a hard
// edge, or a pad colour after the end) are kept a hair apart, within 0 to 1.
void separateStops(QGradientStops &stops)
{
    constexpr double kHair = 1e-5;
    // The forward pass must come first and may push stops past 1: positions 1, 1 become 1,
    // 1.00001, which the backward pass then turns into 0.99999, 1.
    for (qsizetype i = 1; i < stops.size(); ++i)
        stops[i].first = std::max(stops[i].first, stops[i - 1].first + kHair);
    if (stops.isEmpty() || stops.last().first <= 1)
        return;
    stops.last().first = 1;
    for (qsizetype i = stops.size() - 2; i >= 0; --i)
        stops[i].first = std::max(0.0, std::min(stops[i].first, stops[i + 1].first - kHair));
}

// A property that does not inherit, where "inherit" takes the parent's:
// its specified value, or nothing for the initial one.
QString ownOrParents(const SvgNode &node, const QString &name)
{
    // When even the root says "inherit" there is no parent left to ask, so the loop runs out and
    // the result is empty, as for the initial value.
    for (const SvgNode *n = &node; n; n = n->parent) {
        const QString value = svgProperty(*n, name).trimmed();
        if (value != u"inherit")
            return value;
    }
    return {};
}

QGradientStops stopsOf(const SvgNode &owner, double opacity)
{
    QGradientStops stops;
    double last = 0;
    for (const auto &child : owner.children) {
        if (child->name != u"stop")
            continue;
        const double offset = std::clamp(parseNumber(child->attribute(QStringLiteral("offset")), true).value_or(0), 0.0, 1.0);
        // Offsets may not decrease: 0.6 followed by 0.3 is read as 0.6, 0.6, which separateStops
        // then makes a hard edge.
        last = std::max(last, offset);
        // currentColor is the colour the stop inherits, found by cascading
        // from the root: only for a stop that asks for it, as it costs more
        // than the rest of the stop.
        const QString stopColor = ownOrParents(*child, QStringLiteral("stop-color"));
        const bool usesCurrent = stopColor.compare(u"currentColor", Qt::CaseInsensitive) == 0;
        const QColor current = usesCurrent ? styleFromRoot(*child, SvgLengthContext()).color : QColor();
        QColor color = parseSvgColor(stopColor, current).value_or(Qt::black);
        const double stopOpacity =
            std::clamp(parseNumber(ownOrParents(*child, QStringLiteral("stop-opacity")), true).value_or(1), 0.0, 1.0);
        // The alphas multiply: an opaque colour with stop-opacity 0.5 under opacity 0.5 ends at
        // 0.25.
        color.setAlphaF(float(color.alphaF() * stopOpacity * opacity));
        stops.append({last, color});
    }
    separateStops(stops);
    return stops;
}

// Where a position along the gradient lies, in periods: the gradient's
// points in its own space, and the object box's corners mapped there.
struct SpreadRange {
    // Period 0 to 1 is the gradient as written, and last is exclusive, so the default covers that
    // one period.
    int first = 0, last = 1;
};

// Copies the stops once per period and squeezes them all into 0 to 1. The caller must stretch the
// gradient's geometry over the same range, or the colours land in the wrong places.
QGradientStops spreadStops(const QGradientStops &stops, const SpreadRange &range, bool reflect)
{
    QGradientStops out;
    const int periods = range.last - range.first;
    for (int k = range.first; k < range.last; ++k) {
        // Odd periods are the mirrored ones; the test is against 0 because -1 % 2 is -1, so
        // negative periods count too.
        const bool mirrored = reflect && (k % 2 != 0);
        for (int i = 0; i < stops.size(); ++i) {
            // A mirrored period is read from its last stop back, which keeps positions rising:
            // stops at 0.2 and 0.7 come out at 0.3 and 0.8.
            const QGradientStop &s = stops[mirrored ? stops.size() - 1 - i : i];
            const double t = mirrored ? 1 - s.first : s.first;
            // With a range of -1 to 2, the stop at 0.5 of period 0 lands at (0 + 1 + 0.5) / 3 =
            // 0.5.
            out.append({(k - range.first + t) / periods, s.second});
        }
    }
    // The end of one period and the start of the next share a position, so both colours survive
    // only once they are moved apart.
    separateStops(out);
    return out;
}

// Widens lo and hi to whole periods and keeps period 0 to 1 inside: -1.3 and 2.4 give -2 and 3.
SpreadRange rangeOf(double lo, double hi)
{
    SpreadRange r;
    // Clamping happens while the value is still a double, as converting one too large for an int
    // is undefined.
    r.first = int(std::clamp(std::floor(lo), -double(kMaxSpreadPeriods), 0.0));
    r.last = int(std::clamp(std::ceil(hi), 1.0, double(kMaxSpreadPeriods)));
    // Periods before the gradient's start are given up first: -10 to 60 is cut to -4 to 60.
    while (r.last - r.first > kMaxSpreadPeriods)
        r.first < 0 ? ++r.first : --r.last;
    return r;
}

QBrush gradientBrush(const SvgNode &gradient, double opacity, const QRectF &objectBox,
                     const QHash<QString, SvgNode *> &ids, const SvgLengthContext &context,
                     SvgSimplifications &simplifications)
{
    const SvgServerChain chain = serverChain(gradient, ids);
    const SvgNode *owner = chain.contentOwner(QStringLiteral("stop"));
    if (!owner)
        return Qt::NoBrush;
    QGradientStops stops = stopsOf(*owner, opacity);
    // One stop is a plain colour whatever the geometry, so this comes before the box check and
    // paints on an empty box too.
    if (stops.size() == 1)
        return QBrush(stops[0].second);
    const bool boxUnits = chain.attribute(QStringLiteral("gradientUnits")) != u"userSpaceOnUse";
    // Fractions of a box without width or height cannot be mapped to user space, so a purely
    // horizontal or vertical line gets no gradient.
    if (boxUnits && (objectBox.width() <= 0 || objectBox.height() <= 0))
        return Qt::NoBrush;
    const QTransform gradientTransform = parseSvgTransform(chain.attribute(QStringLiteral("gradientTransform")));
    auto coordinate = [&](const char *name, SvgAxis axis, const char *fallback) {
        QString text = chain.attribute(QLatin1String(name));
        if (text.isEmpty())
            text = QLatin1String(fallback);
        if (boxUnits)
            return parseNumber(text, true).value_or(0);
        return lengthOr(text, context, axis, 0);
    };
    // The gradient space's map to user space, for the spread range.
    const QTransform toUser = boxUnits ? gradientTransform * QTransform(objectBox.width(), 0, 0, objectBox.height(),
                                                                        objectBox.x(), objectBox.y())
                                       : gradientTransform;
    bool invertible = false;
    // For a map that cannot be inverted Qt returns the identity, so the corners mean something
    // only when invertible is set; spreads checks that.
    const QTransform toGradient = toUser.inverted(&invertible);
    const QPolygonF corners = toGradient.map(QPolygonF(objectBox));
    const QString spread = chain.attribute(QStringLiteral("spreadMethod"));
    const bool spreads = invertible && (spread == u"reflect" || spread == u"repeat");

    std::unique_ptr<QGradient> g;
    if (gradient.name == u"linearGradient") {
        QPointF a(coordinate("x1", SvgAxis::X, "0%"), coordinate("y1", SvgAxis::Y, "0%"));
        QPointF b(coordinate("x2", SvgAxis::X, "100%"), coordinate("y2", SvgAxis::Y, "0%"));
        const QPointF d = b - a;
        const double dd = QPointF::dotProduct(d, d);
        if (spreads && dd > 0) {
            // Projects each corner on the gradient's vector, where t is 0 at a and 1 at b. With a
            // at x = 0 and b at x = 0.25 in box units, the box runs from t = 0 to t = 4.
            double lo = 1e300, hi = -1e300;
            for (const QPointF &c : corners) {
                const double t = QPointF::dotProduct(c - a, d) / dd;
                lo = std::min(lo, t);
                hi = std::max(hi, t);
            }
            const SpreadRange range = rangeOf(lo, hi);
            stops = spreadStops(stops, range, spread == u"reflect");
            // b goes first because it is measured from the old a; moving a first would shift both
            // ends.
            b = a + range.last * d;
            a = a + range.first * d;
        }
        g = std::make_unique<QLinearGradient>(a, b);
    } else {
        const QPointF c(coordinate("cx", SvgAxis::X, "50%"), coordinate("cy", SvgAxis::Y, "50%"));
        double r = coordinate("r", SvgAxis::Diagonal, "50%");
        // Written as a negation so that a NaN radius is caught as well; the whole shape then gets
        // the last stop's colour.
        if (!(r > 0))
            return QBrush(stops.last().second);
        QPointF f(chain.attribute(QStringLiteral("fx")).isEmpty() ? c.x() : coordinate("fx", SvgAxis::X, "50%"),
                  chain.attribute(QStringLiteral("fy")).isEmpty() ? c.y() : coordinate("fy", SvgAxis::Y, "50%"));
        // A focus outside the circle moves onto its rim.
        if (QLineF(c, f).length() > r * 0.999)
            f = c + (f - c) * (r * 0.999 / QLineF(c, f).length());
        // Around a centred focus the periods are concentric rings, so distance over radius counts
        // them from 0. A radius of 0.25 centred in the unit box has its corners at 2.83 radii,
        // which makes 3 periods and a radius of 0.75.
        if (spreads && f == c) {
            double far = 0;
            for (const QPointF &corner : corners)
                far = std::max(far, QLineF(c, corner).length() / r);
            const SpreadRange range = rangeOf(0, far);
            stops = spreadStops(stops, range, spread == u"reflect");
            r *= range.last;
        } else if (spreads) {
            // The stops stay unexpanded here, so the last colour fills everything outside the
            // circle.
            simplifications.add(QStringLiteral("gradient spread around a focus"));
        }
        g = std::make_unique<QRadialGradient>(c, r, f);
    }
    g->setStops(stops);
    // The mode has to match what coordinate returned: fractions of the box or user space lengths.
    g->setCoordinateMode(boxUnits ? QGradient::ObjectMode : QGradient::LogicalMode);
    QBrush brush(*g);
    brush.setTransform(gradientTransform);
    return brush;
}

} // namespace

QString SvgServerChain::attribute(const QString &name) const
{
    for (const SvgNode *e : elements) {
        if (e->has(name))
            return e->attribute(name);
    }
    return {};
}

const SvgNode *SvgServerChain::contentOwner(const QString &childName) const
{
    for (const SvgNode *e : elements) {
        for (const auto &child : e->children) {
            // An empty name accepts any element except foreign ones; text nodes do not count as
            // content.
            if (childName.isEmpty() ? child->name != u"#text" && !child->foreign : child->name == childName)
                return e;
        }
    }
    return nullptr;
}

// Lists the nearest server first, which is what lets its attributes override those of the servers
// it refers to.
SvgServerChain serverChain(const SvgNode &server, const QHash<QString, SvgNode *> &ids)
{
    // Chains longer than this are cut: they are cycles or hostile.
    constexpr int kMaxHrefChain = 32;
    auto isGradient = [](const SvgNode &e) { return e.name == u"linearGradient" || e.name == u"radialGradient"; };
    // Linear and radial gradients may refer to each other; other servers only to their own element
    // name.
    auto sameKind = [&](const SvgNode &e) { return isGradient(server) ? isGradient(e) : e.name == server.name; };
    SvgServerChain chain;
    for (const SvgNode *e = &server; e && int(chain.elements.size()) < kMaxHrefChain;) {
        // A cycle ends at the first repeat: a to b to a gives a, b.
        if (std::find(chain.elements.begin(), chain.elements.end(), e) != chain.elements.end())
            break;
        chain.elements.push_back(e);
        const SvgNode *next = referencedNode(e->attribute(QStringLiteral("href")), ids);
        e = next && sameKind(*next) ? next : nullptr;
    }
    return chain;
}

SvgNode *referencedNode(QStringView reference, const QHash<QString, SvgNode *> &ids)
{
    reference = reference.trimmed();
    if (reference.startsWith(u"url(")) {
        const qsizetype close = reference.indexOf(u')');
        if (close < 0)
            return nullptr;
        // For "url(#a) red" close is 6, so two characters from index 4 on give "#a"; anything
        // after the bracket is ignored here.
        reference = reference.mid(4, close - 4).trimmed();
        if (reference.size() >= 2 && (reference.front() == u'"' || reference.front() == u'\''))
            reference = reference.mid(1, reference.size() - 2);
    }
    if (!reference.startsWith(u'#'))
        return nullptr;
    // An unknown id gives null, the default value of a pointer in QHash.
    return ids.value(reference.mid(1).toString());
}

QBrush paintBrush(const QString &paint, double opacity, const QColor &currentColor, const QRectF &objectBox,
                  const QHash<QString, SvgNode *> &ids, const SvgLengthContext &context,
                  SvgSimplifications &simplifications)
{
    const QStringView text = QStringView(paint).trimmed();
    if (text.isEmpty() || text == u"none")
        return Qt::NoBrush;
    if (text.startsWith(u"url(")) {
        const qsizetype close = text.indexOf(u')');
        const QStringView fallback = close < 0 ? QStringView() : text.mid(close + 1).trimmed();
        const SvgNode *server = referencedNode(text, ids);
        // A gradient's result is final: even when it is Qt::NoBrush, the fallback is not tried.
        if (server && (server->name == u"linearGradient" || server->name == u"radialGradient"))
            return gradientBrush(*server, opacity, objectBox, ids, context, simplifications);
        // A pattern that paints nothing (callers draw the others) takes
        // the fallback, as a missing server does.
        if (server && server->name != u"pattern")
            simplifications.add(QStringLiteral("unknown paint"));
        if (fallback.isEmpty() || fallback == u"none")
            return Qt::NoBrush;
        // The fallback may itself be a reference with a fallback; the recursion ends because the
        // text gets shorter each time.
        return paintBrush(fallback.toString(), opacity, currentColor, objectBox, ids, context, simplifications);
    }
    std::optional<QColor> color = parseSvgColor(text, currentColor);
    if (!color)
        color = QColor(Qt::black); // an unreadable colour is the initial value
    color->setAlphaF(float(color->alphaF() * opacity));
    return QBrush(*color);
}

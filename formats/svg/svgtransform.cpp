/*
 * Reads an SVG transform list into one QTransform, item by item, and measures how much a transform
 * scales.
 */
#include "formats/svg/svgtransform.h"

#include "formats/svg/svglength.h"

#include <cmath>
#include <vector>

namespace {

// The transform of one item, or false when it does not parse.
bool itemTransform(QStringView name, const std::vector<double> &v, QTransform &out)
{
    // The count of numbers must fit the name; otherwise out is left untouched.
    const size_t n = v.size();
    if (name == u"matrix" && n == 6) {
        out = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
    } else if (name == u"translate" && (n == 1 || n == 2)) {
        out = QTransform::fromTranslate(v[0], n == 2 ? v[1] : 0);
    } else if (name == u"scale" && (n == 1 || n == 2)) {
        out = QTransform::fromScale(v[0], n == 2 ? v[1] : v[0]);
    } else if (name == u"rotate" && (n == 1 || n == 3)) {
        const double cx = n == 3 ? v[1] : 0, cy = n == 3 ? v[2] : 0;
        // Moves the centre to the origin, turns, and moves back: rotate(90 10 0) takes (20, 0) to
        // (10, 0), (0, 10), then (10, 10).
        out = QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(v[0]) * QTransform::fromTranslate(cx, cy);
    } else if (name == u"skewX" && n == 1) {
        // The third argument is the share of y added to x; skewY uses the second, x added to y.
        out = QTransform(1, 0, std::tan(v[0] * M_PI / 180), 1, 0, 0);
    } else if (name == u"skewY" && n == 1) {
        out = QTransform(1, std::tan(v[0] * M_PI / 180), 0, 1, 0, 0);
    } else {
        return false;
    }
    return true;
}

} // namespace

QTransform parseSvgTransform(QStringView text)
{
    // Starts as the identity, which empty text returns. "translate(10) scale(2)" takes x = 3 to 6,
    // then 16.
    QTransform result;
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at].isSpace() || text[at] == u','))
            ++at;
        const qsizetype open = text.indexOf(u'(', at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u')', open);
        if (close < 0)
            break;
        QTransform item;
        if (!itemTransform(text.mid(at, open - at).trimmed(), parseNumberList(text.mid(open + 1, close - open - 1)), item))
            break;
        // Qt's row-vector convention: the later item applies first.
        result = item * result;
        at = close + 1;
    }
    return result;
}

double averageScale(const QTransform &transform)
{
    // The root of the area factor: scale(2 8) gives 4. fabs keeps mirroring transforms valid.
    return std::sqrt(std::fabs(transform.determinant()));
}

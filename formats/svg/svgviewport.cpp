/*
 * Works out how viewBox, preserveAspectRatio, x and y place an element's content.
 */
#include "formats/svg/svgviewport.h"

#include "formats/svg/svglength.h"

#include <algorithm>

std::optional<QRectF> parseViewBox(const QString &text)
{
    const std::vector<double> v = parseNumberList(text);
    // Written as !(v > 0) so that NaN is refused too; viewBoxTransform divides by both sizes.
    if (v.size() != 4 || !(v[2] > 0) || !(v[3] > 0))
        return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

QTransform viewBoxTransform(const QRectF &viewBox, const QString &preserveAspectRatio, double width, double height)
{
    const QStringList words = preserveAspectRatio.simplified().split(u' ', Qt::SkipEmptyParts);
    int i = 0;
    if (i < words.size() && words[i] == u"defer")
        ++i;
    const QString align = i < words.size() ? words[i] : QStringLiteral("xMidYMid");
    const bool slice = i + 1 < words.size() && words[i + 1] == u"slice";
    double sx = width / viewBox.width(), sy = height / viewBox.height();
    double tx = 0, ty = 0;
    if (align != u"none") {
        // A 100 x 50 box in a 200 x 200 viewport has scales 2 and 4. Meet takes 2, leaving 100
        // spare in height, so YMid shifts by 50. Slice takes 4, and the spare width of -200 makes
        // xMid shift by -100.
        sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
        const double spareX = width - viewBox.width() * sx, spareY = height - viewBox.height() * sy;
        if (align.contains(u"xMid"))
            tx = spareX / 2;
        else if (align.contains(u"xMax"))
            tx = spareX;
        if (align.contains(u"YMid"))
            ty = spareY / 2;
        else if (align.contains(u"YMax"))
            ty = spareY;
    }
    // The box's corner goes to the origin before scaling; the alignment shift comes last because
    // it is in viewport units.
    return QTransform::fromTranslate(-viewBox.x(), -viewBox.y()) * QTransform::fromScale(sx, sy) * QTransform::fromTranslate(tx, ty);
}

QTransform offsetOf(const SvgNode &node, const SvgLengthContext &context)
{
    return QTransform::fromTranslate(lengthOr(node.attribute(QStringLiteral("x")), context, SvgAxis::X, 0),
                                     lengthOr(node.attribute(QStringLiteral("y")), context, SvgAxis::Y, 0));
}

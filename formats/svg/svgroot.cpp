#include "formats/svg/svgroot.h"

#include "formats/svg/svgviewport.h"
#include "formats/svgvalues.h"

SvgRootViewport rootViewport(const SvgNode &root)
{
    const std::optional<QRectF> viewBox = parseViewBox(root.attribute(QStringLiteral("viewBox")));
    // The width or height given in absolute units; nothing for a missing
    // one or a percentage of an unknown outer viewport.
    auto given = [&](const char *name) -> std::optional<double> {
        const QString text = root.attribute(QLatin1String(name)).trimmed();
        if (text.isEmpty() || text.endsWith(u'%'))
            return std::nullopt;
        const std::optional<double> v = parseLength(text, SvgLengthContext(), SvgAxis::X);
        return v && *v > 0 ? v : std::nullopt;
    };
    std::optional<double> width = given("width"), height = given("height");
    // With a view box, one extent missing follows from the other and the view
    // box's proportions, and both missing are the view box's.
    if (viewBox) {
        const double aspect = viewBox->width() / viewBox->height();
        if (width && !height)
            height = *width / aspect;
        else if (height && !width)
            width = *height * aspect;
        else if (!width && !height) {
            width = viewBox->width();
            height = viewBox->height();
        }
    }
    SvgRootViewport out;
    const double w = canvasExtent(width.value_or(640), 640);
    const double h = canvasExtent(height.value_or(480), 480);
    out.size = QSizeF(w, h);
    if (viewBox) {
        out.state.ctm = viewBoxTransform(*viewBox, root.attribute(QStringLiteral("preserveAspectRatio")), w, h);
        out.state.lengths.viewportWidth = viewBox->width();
        out.state.lengths.viewportHeight = viewBox->height();
    } else {
        out.state.lengths.viewportWidth = w;
        out.state.lengths.viewportHeight = h;
    }
    out.state.style = cascadeStyle(SvgStyle(), root, out.state.lengths);
    out.state.lengths.fontSize = out.state.style.fontSize;
    out.state.opacity = elementOpacity(root);
    return out;
}

QHash<QString, SvgNode *> indexIds(SvgNode &root)
{
    QHash<QString, SvgNode *> ids;
    forEachNode(root, [&ids](SvgNode &node) {
        const QString id = node.attribute(QStringLiteral("id"));
        if (!id.isEmpty() && !ids.contains(id))
            ids.insert(id, &node);
    });
    return ids;
}

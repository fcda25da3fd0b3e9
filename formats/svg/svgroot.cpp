#include "formats/svg/svgroot.h"

#include "formats/svg/svgviewport.h"
#include "formats/svgvalues.h"

SvgRootViewport rootViewport(const SvgNode &root)
{
    const std::optional<QRectF> viewBox = parseViewBox(root.attribute(QStringLiteral("viewBox")));
    // Percentages of an unknown outer viewport count as the view box.
    auto extent = [&](const char *name, double fromViewBox, double fallback) {
        const QString text = root.attribute(QLatin1String(name)).trimmed();
        if (text.isEmpty() || text.endsWith(u'%'))
            return viewBox ? fromViewBox : fallback;
        const std::optional<double> v = parseLength(text, SvgLengthContext(), SvgAxis::X);
        return v && *v > 0 ? *v : (viewBox ? fromViewBox : fallback);
    };
    SvgRootViewport out;
    const double w = canvasExtent(extent("width", viewBox ? viewBox->width() : 0, 640), 640);
    const double h = canvasExtent(extent("height", viewBox ? viewBox->height() : 0, 480), 480);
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

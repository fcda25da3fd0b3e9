#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"

#include <QColor>
#include <QString>

#include <vector>

// The inherited properties in effect on an element, after inheritance and
// "inherit". Paints stay as written ("none", a colour, "url(#id) fallback")
// and are resolved where they are used, so currentColor takes the colour of
// the element that is painted.
struct SvgStyle {
    QString fill = QStringLiteral("black");
    QString stroke = QStringLiteral("none");
    double fillOpacity = 1;
    double strokeOpacity = 1;
    bool evenOdd = false;    // fill-rule
    bool clipEvenOdd = false; // clip-rule
    double strokeWidth = 1;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    Qt::PenCapStyle cap = Qt::FlatCap;
    double miterLimit = 4;
    std::vector<double> dash; // user units; empty is solid
    double dashOffset = 0;
    QColor color = Qt::black;
    bool visible = true;
    QString fontFamily = QStringLiteral("sans-serif");
    double fontSize = 16;
    int fontWeight = 400; // CSS 100-900
    bool italic = false;
    QString textAnchor = QStringLiteral("start");
    // Marker references as written ("url(#m)" or "none").
    QString markerStart, markerMid, markerEnd;
};

// The style of node from its parent's style.
SvgStyle cascadeStyle(const SvgStyle &parent, const SvgNode &node, const SvgLengthContext &context);

// The style of node cascaded from the root through its ancestors: for
// content drawn where it is referenced, which inherits from where it is
// defined (a pattern's tile).
SvgStyle styleFromRoot(const SvgNode &node, const SvgLengthContext &context);

// "opacity" and the other properties that do not inherit, read straight
// from the element.
double elementOpacity(const SvgNode &node, const QString &property = QStringLiteral("opacity"));
bool isDisplayed(const SvgNode &node);

#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"

#include <QBrush>
#include <QHash>
#include <QRectF>

#include <vector>

class SvgSimplifications;

// A paint as written ("none", a colour, "url(#id) fallback") as a brush for
// an outline whose box in user space is objectBox: solid colours and
// gradients (href chains, both unit systems, gradientTransform, focal point;
// reflect and repeat expanded into stops over the box). Every colour's alpha
// is multiplied by opacity. A pattern is taken for one that paints nothing:
// like a missing server, it gives the fallback or Qt::NoBrush. Qt::NoBrush
// also for "none" and for servers the model cannot hold (those are counted
// in simplifications).
QBrush paintBrush(const QString &paint, double opacity, const QColor &currentColor, const QRectF &objectBox,
                  const QHash<QString, SvgNode *> &ids, const SvgLengthContext &context,
                  SvgSimplifications &simplifications);

// A paint server and the servers of its kind its href chain leads to: the
// first element in the chain that has an attribute gives it, and the first
// that has content (stops, a pattern's elements) gives all of it.
struct SvgServerChain {
    std::vector<const SvgNode *> elements;

    QString attribute(const QString &name) const;
    // The first element with children of that name, or with any element
    // children for an empty name; null when none has.
    const SvgNode *contentOwner(const QString &childName) const;
};
SvgServerChain serverChain(const SvgNode &server, const QHash<QString, SvgNode *> &ids);

// The element a "url(#id)" or "#id" reference names, or null.
SvgNode *referencedNode(QStringView reference, const QHash<QString, SvgNode *> &ids);

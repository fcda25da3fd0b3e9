#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"

#include <QBrush>
#include <QHash>
#include <QRectF>

class SvgSimplifications;

// A paint as written ("none", a colour, "url(#id) fallback") as a brush for
// an outline whose box in user space is objectBox: solid colours and
// gradients (href chains, both unit systems, gradientTransform, focal point;
// reflect and repeat expanded into stops over the box). Every colour's alpha
// is multiplied by opacity. Qt::NoBrush for "none", for a missing server
// without fallback, and for servers the model cannot hold (those are
// counted in simplifications).
QBrush paintBrush(const QString &paint, double opacity, const QColor &currentColor, const QRectF &objectBox,
                  const QHash<QString, SvgNode *> &ids, const SvgLengthContext &context,
                  SvgSimplifications &simplifications);

// The element a "url(#id)" or "#id" reference names, or null.
SvgNode *referencedNode(QStringView reference, const QHash<QString, SvgNode *> &ids);

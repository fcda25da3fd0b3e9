#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svgemit.h"

#include <QSizeF>

// The outermost viewport: its size in px (width and height in any CSS unit;
// a missing size or a percentage takes the view box's; with neither, the
// size of a new document) and the state its children start from, the view
// box mapped onto that size by preserveAspectRatio.
struct SvgRootViewport {
    QSizeF size;
    SvgEmitState state;
};

SvgRootViewport rootViewport(const SvgNode &root);

// Every element with an id, the first one where ids repeat.
QHash<QString, SvgNode *> indexIds(SvgNode &root);

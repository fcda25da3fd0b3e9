#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svglength.h"
#include "geometry/nodelist.h"

#include <QHash>
#include <QRectF>
#include <QTransform>

#include <vector>

class SvgSimplifications;

// A part of what a mask lets through, in terms the document can hold: an
// area on the canvas where the mask lets the element through alike, by
// alpha (its content's luminance times opacity there).
struct SvgMaskPart {
    NodeList area;
    double alpha = 1;
};

// What mask lets through of an element whose user space lies on the canvas
// by userToCanvas and whose box there is objectBox: its content's areas
// within its rectangle, one part for each alpha; none when it hides all.
// Where the content varies (gradients, images, filters) its outline lets
// the element through at full alpha, which simplifications records. depth
// counts the masks whose content the element is in, and nestedMasksLeft
// how many more masks within mask content the outermost mask may read.
std::vector<SvgMaskPart> maskParts(const SvgNode &mask, const QTransform &userToCanvas, const QRectF &objectBox,
                                   const SvgLengthContext &context, const QHash<QString, SvgNode *> &ids,
                                   SvgSimplifications &simplifications, int depth = 0, int *nestedMasksLeft = nullptr);

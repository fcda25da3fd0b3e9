// Any bytes imported as plain SVG: no crash, no hang, finite shapes on one
// layer, and no file other than the input is ever read.
#include "formats/svgimport.h"
#include "fuzzapp.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SDocument doc;
    importPlainSvg(doc, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (doc.layers.count != 1)
        std::abort();
    for (const SShape *shape : doc.currentLayer->shapes) {
        const QRectF box = shape->outline().boundingRect();
        if (!std::isfinite(box.width()) || !std::isfinite(box.height()))
            std::abort();
    }
    return 0;
}

// Any bytes as the style sheet of a drawing built to give selectors work:
// nested groups, long runs of siblings, ids, classes and attributes. No
// crash, no hang (matching is bounded), finite shapes.
#include "formats/svgimport.h"
#include "fuzzapp.h"

#include <cmath>
#include <cstdlib>

namespace {

QByteArray drawing(const QByteArray &sheet)
{
    QByteArray body;
    for (int depth = 0; depth < 24; ++depth)
        body += "<g class=\"g" + QByteArray::number(depth % 3) + "\" id=\"n" + QByteArray::number(depth) + "\">";
    for (int i = 0; i < 40; ++i) {
        body += "<rect class=\"c" + QByteArray::number(i % 5) + " x\" data-k=\"" + QByteArray::number(i % 7)
                + "\" width=\"4\" height=\"4\" x=\"" + QByteArray::number(i * 5) + "\"/>";
        if (i % 8 == 0)
            body += "<circle r=\"2\" cx=\"" + QByteArray::number(i * 5) + "\" cy=\"9\"/>";
    }
    for (int depth = 0; depth < 24; ++depth)
        body += "</g>";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"20\"><style><![CDATA[" + sheet
           + "]]></style>" + body + "</svg>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray sheet(reinterpret_cast<const char *>(data), qsizetype(size));
    sheet.replace("]]>", QByteArray()); // stays inside the CDATA section
    SDocument doc;
    importPlainSvg(doc, drawing(sheet));
    for (const SShape *shape : doc.currentLayer->shapes) {
        const QRectF box = shape->outline().boundingRect();
        if (!std::isfinite(box.width()) || !std::isfinite(box.height()))
            std::abort();
    }
    return 0;
}

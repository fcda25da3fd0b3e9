// Bytes split at the first two newlines into path data, textPath attributes
// and text, laid out as text on that path. No crash, no hang, finite
// shapes, whatever the path (a move alone, NaN, vast or tiny, thousands
// of arcs).
#include "formats/svgimport.h"
#include "fuzzapp.h"

#include <cmath>
#include <cstdlib>

namespace {

QByteArray escaped(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toHtmlEscaped().toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\n');
    auto part = [&parts](int i) { return i < parts.size() ? escaped(parts[i]) : QByteArray(); };
    // A few thousand characters at most: more only repeats the glyph work,
    // and a run or two a second leaves the paths unexplored (the hostile
    // file tests hold the long texts).
    QByteArray text;
    for (qsizetype i = 2; i < parts.size() && text.size() < 3000; ++i)
        text += escaped(parts[i].left(3000)) + ' ';
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                           "width=\"400\" height=\"300\"><defs><path id=\"p\" d=\"" + part(0) + "\"/></defs>"
                           "<text font-size=\"12\"><textPath xlink:href=\"#p\" startOffset=\"" + part(1) + "\">"
                           + text + "</textPath></text></svg>";
    SDocument doc;
    importPlainSvg(doc, svg);
    for (const SShape *shape : doc.currentLayer->shapes) {
        const QRectF box = shape->outline().boundingRect();
        if (!std::isfinite(box.width()) || !std::isfinite(box.height()))
            std::abort();
    }
    return 0;
}

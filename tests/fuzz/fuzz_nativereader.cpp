// Any bytes opened as a document: no crash, no hang, a document with at
// least one layer and finite geometry, and whatever was read writes out as
// a file that reads back as native.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "fuzzapp.h"

#include <cmath>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkFinite(const SDocument &doc)
{
    check(!doc.layers.isEmpty());
    for (const SLayer *layer : doc.layers) {
        for (const SShape *shape : layer->shapes) {
            for (const SPathNode &n : shape->nodes)
                check(std::isfinite(n.x) && std::isfinite(n.y));
            for (const auto &row : shape->matrix.m) {
                for (float v : row)
                    check(std::isfinite(v));
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SDocument doc;
    const FileReport report = readDocumentData(doc, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                               QStringLiteral("fuzz.svg"));
    checkFinite(doc);
    if (report.status == FileReport::NotSvg)
        return 0;
    SDocument again;
    const FileReport reread = readDocumentData(again, documentBytes(doc), QStringLiteral("again.svg"));
    check(reread.ok() && reread.native);
    checkFinite(again);
    return 0;
}

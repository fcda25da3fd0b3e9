// Any text read as a gradient-mesh text: no crash, and what is read writes
// out as a text that reads back to the same grid.
#include "formats/meshtext.h"

#include <cstdlib>

namespace {

bool sameLines(const SArray<SContour> &a, const SArray<SContour> &b)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        if (a[i].count != b[i].count)
            return false;
        for (int s = 0; s < a[i].count; ++s) {
            for (int k = 0; k < 4; ++k) {
                if (a[i][s].p[k].kind != b[i][s].p[k].kind)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const CurveSet mesh = readMeshText(text);
    if (mesh.rows.isEmpty() || mesh.columns.isEmpty())
        return 0;
    const CurveSet again = readMeshText(writeMeshText(mesh));
    if (!sameLines(mesh.rows, again.rows) || !sameLines(mesh.columns, again.columns))
        std::abort();
    return 0;
}

/*
 * Converts a gradient mesh to and from the text kept in the native file. Writing lays out rows,
 * then columns, encodes them as Base64 and puts a prefix computed from the plain text in front.
 * Reading drops the prefix unchecked and splits the decoded text by its markers, from mesh to path
 * to curve to fields.
 */
#include "formats/meshtext.h"

#include "formats/svgvalues.h"
#include "geometry/realformat.h"

#include <QByteArray>
#include <QStringList>


namespace {

void appendLines(QByteArray &text, const SArray<SContour> &lines)
{
    char number[kRealTextSize];
    for (const SContour &line : lines) {
        text += "Path:";
        for (const SSegment &s : line) {
            text += "Curve:";
            for (const SPathNode &n : s.p) {
                for (float v : {n.x, n.y, n.z, n.w, n.r, n.g, n.b, n.a}) {
                    // writeReal returns the end of what it wrote, so the difference is the length.
                    text.append(number, writeReal(number, v) - number);
                    text += ',';
                }
                text += QByteArray::number(n.kind);
                text += ',';
            }
        }
    }
}

// The prefix carries no information, so it is drawn from the text itself
// (FNV-1a): a mesh saved twice reads the same, which keeps saved files and
// the undo history's comparisons stable.
QString prefixFor(const QByteArray &text)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    quint64 hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= quint8(c);
        hash *= 1099511628211ull;
    }
    QString prefix;
    for (int i = 0; i < 8; ++i) {
        // The array size counts the closing null, so the base is 62. A hash of 64 gives "2" (64 %
        // 62), then 64 / 62 leaves 1 for the next character.
        prefix += QLatin1Char(alphabet[hash % (sizeof alphabet - 1)]);
        hash /= sizeof alphabet - 1;
    }
    return prefix;
}

// One contour from the text after a "Path:".
SContour readContour(const QString &text)
{
    SContour contour;
    for (const QString &curve : text.split(QStringLiteral("Curve:"), Qt::SkipEmptyParts)) {
        const QStringList fields = curve.split(QLatin1Char(','));
        // Four nodes of 9 fields make 36; the comma after the last one adds an empty 37th, which
        // is ignored.
        if (fields.size() < 36)
            continue;
        SSegment s;
        for (int k = 0; k < 4; ++k) {
            // Node 2 starts at field 18 and has its kind at field 26.
            const QString *f = fields.constData() + 9 * k;
            SPathNode &n = s.p[k];
            float *values[8] = {&n.x, &n.y, &n.z, &n.w, &n.r, &n.g, &n.b, &n.a};
            for (int i = 0; i < 8; ++i)
                *values[i] = float(realValue(f[i]));
            n.kind = intValue(f[8]);
        }
        contour.append(s);
    }
    return contour;
}

} // namespace

QString writeMeshText(const CurveSet &mesh)
{
    // Both sides are needed: reading skips empty parts, so without rows the columns would be read
    // as rows.
    if (mesh.rows.isEmpty() || mesh.columns.isEmpty())
        return QString();
    QByteArray text = "Mesh:";
    appendLines(text, mesh.rows);
    text += "Mesh:";
    appendLines(text, mesh.columns);
    return prefixFor(text) + QString::fromLatin1(text.toBase64());
}

CurveSet readMeshText(const QString &text)
{
    CurveSet mesh;
    mesh.mesh = 1;
    const QString decoded = QString::fromLatin1(QByteArray::fromBase64(text.mid(8).toLatin1()));
    // The empty piece before the first marker is skipped, which makes part 0 the rows; parts after
    // the second are ignored.
    const QStringList parts = decoded.split(QStringLiteral("Mesh:"), Qt::SkipEmptyParts);
    for (int part = 0; part < std::min<qsizetype>(parts.size(), 2); ++part) {
        SArray<SContour> &lines = part == 0 ? mesh.rows : mesh.columns;
        for (const QString &path : parts[part].split(QStringLiteral("Path:"), Qt::SkipEmptyParts)) {
            SContour line = readContour(path);
            if (!line.isEmpty()) // a line without a readable curve is no line
                lines.append(std::move(line));
        }
    }
    return mesh;
}

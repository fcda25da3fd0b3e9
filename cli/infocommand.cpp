/*
 * Builds a JSON tree from an opened document, layer by layer and shape by shape, and prints it on
 * standard output. One map of group numbers is shared by the whole walk, so shapes of the same
 * group carry the same number wherever they appear. A malformed file is still summarised when some
 * layers were read, and the exit status then tells the caller that the summary may be partial.
 */
#include "cli/clicommand.h"

#include "model/document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <map>

namespace {

QString kindName(int type)
{
    static const char *const names[] = {"path", "line", "text", "image", "mesh"};
    // A type outside the table is written as its number, so 7 gives "7" rather than reading past
    // the array. The order of the names must follow the values of the shape types.
    return type >= 0 && type < 5 ? QString::fromLatin1(names[type]) : QString::number(type);
}

QJsonObject paintJson(const SPaint &paint)
{
    static const char *const kinds[] = {"solid", "linear", "radial", "pattern"};
    QJsonObject o;
    o[QStringLiteral("enabled")] = paint.enabled;
    o[QStringLiteral("kind")] = paint.kind >= 0 && paint.kind < 4 ? QString::fromLatin1(kinds[paint.kind])
                                                                  : QString::number(paint.kind);
    // HexArgb puts alpha first: opaque red is "#ffff0000".
    o[QStringLiteral("color")] = paint.color().name(QColor::HexArgb);
    return o;
}

QJsonArray rectJson(const QRectF &r) { return {r.x(), r.y(), r.width(), r.height()}; }

QJsonObject shapeJson(const SShape &s, std::map<const SGroup *, int> &groups)
{
    QJsonObject o;
    o[QStringLiteral("kind")] = kindName(s.type);
    o[QStringLiteral("basicType")] = s.basicType;
    o[QStringLiteral("nodes")] = s.nodes.count;
    o[QStringLiteral("bounds")] = rectJson(s.outline().boundingRect());
    const SMatrix &m = s.matrix;
    // Six numbers of the matrix: the upper left 2x2 part row by row, then the first two entries of
    // row 3. An identity matrix gives [1, 0, 0, 1, 0, 0].
    o[QStringLiteral("matrix")] = QJsonArray{m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]};
    QJsonObject stroke = paintJson(s.style.stroke);
    stroke[QStringLiteral("width")] = s.style.strokeWidth;
    o[QStringLiteral("stroke")] = stroke;
    o[QStringLiteral("fill")] = paintJson(s.style.fill);
    // The map's size is taken before the insertion, so the first group gets 0 and the next new one
    // 1. For a group already present, emplace inserts nothing and returns the number it has.
    // Ungrouped shapes have no "group" key.
    if (s.group) // numbered in writing order, as saving numbers them
        o[QStringLiteral("group")] = groups.emplace(s.group.get(), int(groups.size())).first->second;
    o[QStringLiteral("locked")] = s.locked;
    if (!s.flag.isEmpty())
        o[QStringLiteral("flag")] = s.flag;
    if (s.type == ShapeText)
        o[QStringLiteral("text")] = s.text;
    return o;
}

// A JSON summary of a document's model, for scripts and tests.
int run(CliArgs args)
{
    if (args.size() != 1)
        return usageError(infoCommand, "expected one input file");
    SDocument doc;
    const int status = openDocument(args[0], doc);
    // Gives up only if the open failed and left no layers; otherwise the failure status is kept
    // and returned after the summary is printed.
    if (status != ExitOk && doc.layers.isEmpty())
        return status;

    // Declared outside the layer loop: a map for each layer would start again at 0 and give
    // different groups the same number.
    std::map<const SGroup *, int> groups;
    QJsonArray layers;
    for (const SLayer *layer : doc.layers) {
        QJsonArray shapes;
        for (const SShape *shape : layer->shapes)
            shapes.append(shapeJson(*shape, groups));
        layers.append(QJsonObject{{QStringLiteral("name"), layer->name},
                                  {QStringLiteral("visible"), layer->visible},
                                  {QStringLiteral("shapes"), shapes}});
    }
    const QJsonObject info{{QStringLiteral("width"), doc.width},
                           {QStringLiteral("height"), doc.height},
                           {QStringLiteral("layers"), layers}};
    // Written as it is: a copy of the text would double the peak memory of a
    // large drawing's summary.
    const QByteArray json = QJsonDocument(info).toJson(QJsonDocument::Indented);
    std::cout.write(json.constData(), json.size());
    return status;
}

} // namespace

const CliCommand infoCommand{"info", "info IN.svg   (a JSON summary of the document on standard output)", run};

/*
 * Turns a whole document into one string, so that comparing two model states comes down to
 * comparing two texts. The document method first numbers the layers, then writes a header and
 * walks layers and their shapes in order, while small static helpers format numbers, nodes, paints
 * and styles. The layer and group tables are shared by these steps, so the layer table has to be
 * filled before anything is named from it.
 */
#pragma once

#include "model/document.h"

#include <QHash>
#include <QString>
#include <QStringList>

// A document written out field by field, for tests that compare two states
// of a model: every shape, layer and document field that undo restores,
// with reals to full float precision. Objects are named by their position
// (layer 2, shape 5 of it), never by address, and groups by the order they
// are first met.
class ModelDump {
public:
    // A fresh object for each dump starts both tables empty, so numbering in one text never
    // depends on an earlier one.
    static QString of(const SDocument &doc) { return ModelDump().document(doc); }

private:
    // Nine significant digits are enough to tell any two different floats apart: 0.1f gives
    // 0.100000001. Doubles that differ only beyond the ninth digit read the same.
    static QString real(double v) { return QString::number(v, 'g', 9); }
    static QString point(const SPoint &p) { return QStringLiteral("(%1 %2 %3 %4)").arg(real(p.x), real(p.y), real(p.z), real(p.w)); }

    // A null pointer gives "none"; a layer that is not in the table gives layer#-1, so a pointer
    // to a layer outside the document still shows up in the text.
    QString layerName(const SLayer *layer) const
    {
        return layer ? QStringLiteral("layer#%1").arg(layerIds.value(layer, -1)) : QStringLiteral("none");
    }

    static QString matrix(const SMatrix &m)
    {
        QStringList values;
        for (const auto &row : m.m) {
            for (float v : row)
                values << real(v);
        }
        return values.join(' ');
    }

    static QString node(const SPathNode &n)
    {
        return QStringLiteral("%1:%2 %3 %4 %5 rgba(%6 %7 %8 %9)")
            .arg(n.kind)
            .arg(real(n.x), real(n.y), real(n.z), real(n.w), real(n.r), real(n.g), real(n.b), real(n.a));
    }

    // Separators keep the structure visible: two segments in one contour read "[..] [..]", but as
    // two contours "[..] / [..]".
    static QString contours(const SArray<SContour> &list)
    {
        QStringList out;
        for (const SContour &c : list) {
            QStringList segments;
            for (const SSegment &s : c)
                segments << QStringLiteral("[%1 | %2 | %3 | %4]").arg(node(s.p[0]), node(s.p[1]), node(s.p[2]), node(s.p[3]));
            out << segments.join(' ');
        }
        return out.join(" / ");
    }

    static QString paint(const SPaint &p)
    {
        QStringList stops;
        for (const SColorStop &s : p.stops)
            stops << real(s.position) + "=" + s.color.name(QColor::HexArgb);
        // QString::arg fills the lowest-numbered marker left, so the calls must follow marker
        // order; the four-string call here fills %3 to %6.
        return QStringLiteral("enabled %1 kind %2 start %3 end %4 focal %5 stops %6 pattern %7 matrix %8")
            .arg(int(p.enabled))
            .arg(p.kind)
            .arg(point(p.start), point(p.end), point(p.focal), stops.join(','))
            .arg(p.patternImageId)
            .arg(matrix(p.paintMatrix));
    }

    static QString style(const SStyle &s)
    {
        QStringList dash;
        for (float d : s.dash)
            dash << real(d);
        return QStringLiteral("width %1 join %2 cap %3 miter %4 strokeStyle %5 dash %6 markers %7 %8\n"
                              "    stroke %9\n    fill %10\n")
                   .arg(real(s.strokeWidth))
                   .arg(int(s.joinStyle))
                   .arg(int(s.capStyle))
                   .arg(real(s.miterLimit))
                   .arg(s.strokeStyle)
                   .arg(dash.join(','))
                   .arg(s.markerStart)
                   .arg(s.markerEnd)
                   .arg(paint(s.stroke), paint(s.fill))
            + QStringLiteral("    shadow %1 %2 %3 %4 %5 font '%6' %7 %8 %9")
                  .arg(int(s.shadowEnabled))
                  .arg(real(s.shadowOffsetX), real(s.shadowOffsetY), real(s.shadowBlur), real(s.shadowOpacity))
                  .arg(s.fontFamily)
                  .arg(s.fontPointSize)
                  .arg(s.fontWeight)
                  .arg(int(s.fontItalic));
    }

    // Not const, because meeting a new group adds it to groupIds.
    QString shape(const SShape &s)
    {
        QStringList nodes;
        for (const SPathNode &n : s.nodes)
            nodes << node(n);
        QString group = QStringLiteral("none");
        if (s.group) {
            if (!groupIds.contains(s.group.get()))
                groupIds.insert(s.group.get(), int(groupIds.size()));
            group = QString::number(groupIds.value(s.group.get()));
        }
        return QStringLiteral("  shape number %1 type %2 basic %3 index %4 in %5\n"
                              "    bounds %6 %7 %8 %9 matrix %10\n    nodes %11\n    mesh %12 rows %13 columns %14 contours %15\n")
                   .arg(s.shapeNumber)
                   .arg(s.type)
                   .arg(s.basicType)
                   .arg(s.indexInLayer)
                   .arg(layerName(s.layer))
                   .arg(real(s.bounds.x()), real(s.bounds.y()), real(s.bounds.width()), real(s.bounds.height()))
                   .arg(matrix(s.matrix), nodes.join(", "))
                   .arg(s.mesh.mesh)
                   .arg(contours(s.mesh.rows), contours(s.mesh.columns), contours(s.mesh.contours))
            + QStringLiteral("    %1\n    radius %2 sides %3 points %4 text '%5' image %6 group %7 locked %8 flag '%9'\n")
                  .arg(style(s.style), real(s.roundedRectRadius))
                  .arg(s.polygonSides)
                  .arg(s.starPoints)
                  .arg(s.text)
                  .arg(s.imageId)
                  .arg(group)
                  .arg(int(s.locked))
                  .arg(s.flag);
    }

    QString document(const SDocument &doc)
    {
        // Must run before the first layerName call below, or every layer would read layer#-1.
        for (int i = 0; i < doc.layers.count; ++i)
            layerIds.insert(doc.layers[i], i);
        if (doc.backgroundLayer)
            layerIds.insert(doc.backgroundLayer, -2);
        QStringList selected;
        for (const SLayer *layer : doc.selectedLayers)
            selected << layerName(layer);
        // The modified flag is left out: record, undo and redo all set it.
        QString out = QStringLiteral("document %1 x %2 path '%3' pan %4 zoom %5 grid %6 snap %7 step %8 ")
                          .arg(real(doc.width), real(doc.height), doc.path)
                          .arg(point(doc.pan), real(doc.zoom))
                          .arg(int(doc.showGrid))
                          .arg(int(doc.snapToGrid))
                          .arg(real(doc.gridStep))
            + QStringLiteral("code %1 current %2 selected %3 background %4\n")
                  .arg(doc.codePlatform)
                  .arg(layerName(doc.currentLayer), selected.join(','), layerName(doc.backgroundLayer));
        for (const SLayer *layer : doc.layers) {
            out += QStringLiteral("%1 '%2' index %3 visible %4 document %5\n")
                       .arg(layerName(layer), layer->name)
                       .arg(layer->index)
                       .arg(int(layer->visible))
                       .arg(int(layer->document == &doc));
            for (const SShape *s : layer->shapes)
                out += shape(*s);
        }
        return out;
    }

    QHash<const SLayer *, int> layerIds;
    QHash<const SGroup *, int> groupIds;
};

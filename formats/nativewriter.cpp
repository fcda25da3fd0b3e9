#include "formats/nativewriter.h"

#include "formats/gzipbytes.h"
#include "formats/meshtext.h"
#include "formats/svgvalues.h"
#include "formats/writeback.h"
#include "formats/xmltextwriter.h"
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "model/imagestore.h"
#include "model/parallelfor.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

QString yesNo(bool v) { return v ? QStringLiteral("yes") : QStringLiteral("no"); }
QString real(double v) { return realText(v); }

// Fragments are written without formatting, each by a writer of its own.
class Fragment {
    std::string text; // before the writer, which is made on it

public:
    Fragment() : writer(text) {}
    XmlTextWriter writer;
    QString finish()
    {
        writer.writeEndDocument(); // which ends with a line break the fragment must not carry
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
};

void writeStops(XmlTextWriter &w, const SPaint &paint)
{
    for (const SColorStop &stop : paint.stops) {
        w.writeEmptyElement("stop");
        w.writeRealAttribute("offset", stop.position);
        w.writeAttribute("stop-color", colorText(stop.color));
        w.writeRealAttribute("stop-opacity", stop.color.alpha() / 255.0);
    }
}

QString joinName(StrokeJoin join)
{
    switch (join) {
    case JoinBevel: return QStringLiteral("bevel");
    case JoinRound: return QStringLiteral("round");
    case JoinMiter: break;
    }
    return QStringLiteral("miter");
}

QString capName(StrokeCap cap)
{
    switch (cap) {
    case CapSquare: return QStringLiteral("square");
    case CapButt: return QStringLiteral("butt");
    case CapRound: break;
    }
    return QStringLiteral("round");
}

// The word in a paint definition's id for each paint kind.
QString paintIdPrefix(int kind)
{
    switch (kind) {
    case PaintLinear: return QStringLiteral("linearGradient");
    case PaintRadial: return QStringLiteral("radialGradient");
    default: return QStringLiteral("pattern");
    }
}

// Appends a paint's part of the style to text: a colour and opacity, or a
// reference to a definition named prefix + role + N that goes into
// definitions. A pattern is placed in the frame box given, in the shape's
// coordinates.
void appendPaint(QString &text, QLatin1String key, SPaint &paint, const SShape &shape, const QString &role,
                 const QRectF &frame, QString &definitions)
{
    text += key;
    if (paint.kind == PaintSolid) {
        const QColor c = paint.color();
        text += QLatin1Char(':');
        text += colorText(c);
        text += QLatin1Char(';');
        text += key;
        text += QLatin1String("-opacity:");
        text += real(c.alphaF());
        text += QLatin1Char(';');
        return;
    }
    if (paint.kind == PaintPattern) {
        if (const QImage image = ImageStore::instance().image(paint.patternImageId); !image.isNull())
            paint.paintMatrix = shape.patternPlacement(image, frame);
    }
    const QString id = paintIdPrefix(paint.kind) + role + QString::number(shape.shapeNumber);
    definitions += gradientDefinition(paint, shape.matrix, id);
    text += QLatin1String(":url(#");
    text += id;
    text += QLatin1String(");");
}

// The style text of a shape with the given style. The fill's definitions
// are named with fillRole: "Fill" for the shape, "Marker" for its markers,
// whose fill is the stroke paint (so the two never share an id).
QString styleFor(SShape &shape, SStyle &style, const QString &fillRole, const QRectF &frame, QString &definitions)
{
    const bool mesh = shape.type == ShapeMesh;
    QString text;
    text.reserve(256);
    if (style.stroke.enabled && !mesh) {
        appendPaint(text, QLatin1String("stroke"), style.stroke, shape, QStringLiteral("Stroke"), frame, definitions);
        for (const auto &[key, value] : {std::pair{QLatin1String("stroke-width:"), real(style.strokeWidth)},
                                         std::pair{QLatin1String("stroke-linejoin:"), joinName(style.joinStyle)},
                                         std::pair{QLatin1String("stroke-miterlimit:"), real(style.miterLimit)},
                                         std::pair{QLatin1String("stroke-linecap:"), capName(style.capStyle)}}) {
            text += key;
            text += value;
            text += QLatin1Char(';');
        }
        if (!style.dash.isEmpty()) {
            text += QLatin1String("stroke-dasharray:");
            for (qsizetype i = 0; i < style.dash.count; ++i) {
                if (i > 0)
                    text += QLatin1Char(',');
                text += real(style.dash[i] * style.strokeWidth);
            }
            text += QLatin1Char(';');
        }
    } else {
        text += QStringLiteral("stroke:none;");
    }
    if (style.fill.enabled && !mesh && shape.type != ShapeImage) {
        text += QStringLiteral("fill-rule:evenodd;");
        appendPaint(text, QLatin1String("fill"), style.fill, shape, fillRole, frame, definitions);
    } else {
        text += QStringLiteral("fill:none;");
    }
    if (mesh && fillRole == QLatin1String("Fill")) {
        definitions += QStringLiteral("<clipPath id=\"clipPath%1\"><path d=\"%2\"/></clipPath>")
                           .arg(shape.shapeNumber)
                           .arg(writePathData(fromPainterPath(shape.outline())).toHtmlEscaped());
    }
    return text;
}

QString imageElement(const QString &id, const QString &x, const QString &y, const QString &width,
                     const QString &height, const QImage &image, const QString &transform = QString(),
                     const QString &clipPath = QString())
{
    Fragment f;
    f.writer.writeEmptyElement("image");
    f.writer.writeAttribute("id", id);
    f.writer.writeAttribute("x", x);
    f.writer.writeAttribute("y", y);
    f.writer.writeAttribute("width", width);
    f.writer.writeAttribute("height", height);
    if (!transform.isEmpty())
        f.writer.writeAttribute("transform", transform);
    f.writer.writeAttribute("xlink:href", kPngDataPrefix + pngBase64(image));
    if (!clipPath.isEmpty())
        f.writer.writeAttribute("clip-path", clipPath);
    return f.finish();
}

// An element ended without content is closed at once ("/>"): raw fragments
// written then follow it on the same line, and the writer's next element
// starts on a new one.
void writeRaw(XmlTextWriter &w, const QString &fragment)
{
    if (!fragment.isEmpty())
        w.writeRaw(fragment.toUtf8());
}

void writePath(XmlTextWriter &w, const QString &id, std::string_view pathData,
               const QString &style, const QString &definitions)
{
    w.writeStartElement("path");
    w.writeAttribute("id", id);
    w.writeAttribute("d", pathData);
    w.writeAttribute("style", style);
    w.writeEndElement();
    if (!definitions.isEmpty())
        writeRaw(w, QStringLiteral("<defs>") + definitions + QStringLiteral("</defs>"));
}

void writeMarkers(XmlTextWriter &w, SShape &shape, const QString &n,
                  const QPainterPath &outlineAsWritten, const QRectF &frame)
{
    const QPainterPath markers = shape.markerPath(outlineAsWritten);
    if (markers.elementCount() == 0)
        return;
    SStyle markerStyle = shape.style;
    markerStyle.fill = shape.style.stroke;
    markerStyle.stroke.enabled = false;
    QString definitions;
    const QString style = styleFor(shape, markerStyle, QStringLiteral("Marker"), frame, definitions);
    writePath(w, QStringLiteral("markerPath") + n, pathDataText(fromPainterPath(markers)), style,
              definitions);
}

// The finest step an outline coordinate is written in. Reading maps each
// point into the shape's frame as a float; scaled back out, that float's
// last bit must stay below half a step, or a coordinate near zero (where
// six digits are finer than the frame) would change on the first reopening.
double outlineStep(const SShape &shape)
{
    const SMatrix &m = shape.matrix;
    const double scale = std::max(std::hypot(m.m[0][0], m.m[0][1]), std::hypot(m.m[1][0], m.m[1][1]));
    const QRectF &b = shape.bounds;
    const double reach = std::max({std::fabs(b.left()), std::fabs(b.right()), std::fabs(b.top()), std::fabs(b.bottom())});
    const double halfUlp = scale * reach * std::ldexp(1.0, -24);
    if (!(halfUlp > 0) || !std::isfinite(halfUlp))
        return 0;
    return std::pow(10.0, std::ceil(std::log10(8 * halfUlp)));
}

void writeShape(XmlTextWriter &w, SShape &shape)
{
    const QString n = QString::number(shape.shapeNumber);
    w.writeStartElement("g");
    w.writeAttribute("id", QStringLiteral("Shape") + n);
    shapeAttributes(shape, w);

    // The arrow heads, the shadow and a pattern's placement follow the
    // outline as the file keeps it, not as the model holds it: read back,
    // a shape gives them again, while those of the unrounded outline would
    // change in their last digit or pixel. A path's pattern lies in the box
    // of its nodes as read from that outline.
    const SStyle &s = shape.style;
    const bool markers = s.markerStart != 0 || s.markerEnd != 0;
    const bool pattern = s.fill.kind == PaintPattern || s.stroke.kind == PaintPattern;
    const std::string outline = pathDataText(fromPainterPath(shape.outline()), outlineStep(shape));
    QPainterPath outlineAsWritten;
    if (s.shadowEnabled || markers || pattern)
        parsePathData(outline, outlineAsWritten);
    const QRectF frame = pattern && shape.type == ShapePath
        ? boundingRect(fromDocumentPath(outlineAsWritten, shape.matrix))
        : shape.bounds;
    writeRaw(w, shadowImageElement(shape, outlineAsWritten) + shapeImageElement(shape) + meshImageElement(shape));

    QString definitions;
    const QString style = styleFor(shape, shape.style, QStringLiteral("Fill"), frame, definitions);
    writePath(w, QStringLiteral("shapePath") + n, outline, style, definitions);
    if (markers)
        writeMarkers(w, shape, n, outlineAsWritten, frame);
    w.writeEndElement();
}

} // namespace

QString pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.isNull())
        image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString gradientDefinition(SPaint &paint, const SMatrix &matrix, const QString &id)
{
    Fragment f;
    XmlTextWriter &w = f.writer;
    if (paint.kind == PaintLinear || paint.kind == PaintRadial) {
        sortStops(paint);
        const bool linear = paint.kind == PaintLinear;
        w.writeStartElement(linear ? "linearGradient" : "radialGradient");
        w.writeAttribute("id", id);
        w.writeAttribute("gradientUnits", QStringLiteral("userSpaceOnUse"));
        const QPointF start = fromFrame(paint.start, matrix), end = fromFrame(paint.end, matrix);
        if (linear) {
            w.writeRealAttribute("x1", start.x());
            w.writeRealAttribute("y1", start.y());
            w.writeRealAttribute("x2", end.x());
            w.writeRealAttribute("y2", end.y());
        } else {
            const QPointF focal = fromFrame(paint.focal, matrix);
            w.writeRealAttribute("cx", start.x());
            w.writeRealAttribute("cy", start.y());
            w.writeRealAttribute("r", QLineF(start, end).length());
            w.writeRealAttribute("fx", focal.x());
            w.writeRealAttribute("fy", focal.y());
        }
        writeStops(w, paint);
        w.writeEndElement();
    } else if (paint.kind == PaintPattern) {
        ImageStore &store = ImageStore::instance();
        const QImage image = store.image(paint.patternImageId);
        const QString width = QString::number(image.width()), height = QString::number(image.height());
        w.writeStartElement("pattern");
        w.writeAttribute("id", id);
        w.writeAttribute("patternUnits", QStringLiteral("userSpaceOnUse"));
        w.writeAttribute("x", QStringLiteral("0"));
        w.writeAttribute("y", QStringLiteral("0"));
        w.writeAttribute("width", width);
        w.writeAttribute("height", height);
        w.writeAttribute("patternTransform", matrixText(paint.paintMatrix));
        w.writeEmptyElement("image");
        w.writeAttribute("id", QStringLiteral("patternImage") + id + QLatin1Char('_')
                                                   + store.name(paint.patternImageId));
        w.writeAttribute("x", QStringLiteral("0"));
        w.writeAttribute("y", QStringLiteral("0"));
        w.writeAttribute("width", width);
        w.writeAttribute("height", height);
        w.writeAttribute("xlink:href", kPngDataPrefix + pngBase64(image));
        w.writeEndElement();
    }
    return f.finish();
}

QString styleText(SShape &shape, QString &definitions)
{
    return styleFor(shape, shape.style, QStringLiteral("Fill"), shape.bounds, definitions);
}

void shapeAttributes(const SShape &shape, XmlTextWriter &w)
{
    const SStyle &s = shape.style;
    w.writeStartElement("desc");
    w.writeAttribute("type", int(shape.type));
    w.writeAttribute("basicInfo-basicType", int(shape.basicType));
    w.writeRealAttribute("basicInfo-roundedRectRadius", shape.roundedRectRadius);
    w.writeAttribute("basicInfo-polygonSides", shape.polygonSides);
    w.writeAttribute("basicInfo-starPoints", shape.starPoints);
    w.writeAttribute("text", shape.text);
    w.writeAttribute("font-familyName", s.fontFamily);
    w.writeAttribute("font-pointSize", s.fontPointSize);
    w.writeAttribute("font-weight", s.fontWeight);
    w.writeAttribute("strokeStyle", s.strokeStyle);
    w.writeAttribute("markerStart", s.markerStart);
    w.writeAttribute("markerEnd", s.markerEnd);
    w.writeAttribute("shadowEnabled", int(s.shadowEnabled)); // 1 or 0
    w.writeRealAttribute("shadowOffsetX", s.shadowOffsetX);
    w.writeRealAttribute("shadowOffsetY", s.shadowOffsetY);
    w.writeRealAttribute("shadowBlur", s.shadowBlur);
    w.writeRealAttribute("shadowOpacity", s.shadowOpacity);
    w.writeAttribute("transform", matrixText(shape.matrix));
    if (shape.group)
        w.writeAttribute("groupID", shape.group->id);
    w.writeAttribute("locked", int(shape.locked));
    w.writeAttribute("mesh", writeMeshText(shape.mesh));
    w.writeAttribute("flag", shape.flag);
    w.writeEndElement();
}

QString shadowImageElement(const SShape &shape, const QPainterPath &outlineAsWritten)
{
    if (!shape.style.shadowEnabled)
        return QString();
    const SShape::ShadowRaster shadow = shape.shadowFor(outlineAsWritten);
    if (shadow.image.isNull())
        return QString();
    const double margin = shadow.margin;
    // A coarse shadow (of a very large shape) still covers its size in
    // document units.
    const double scale = shadow.scale > 0 ? shadow.scale : 1;
    return imageElement(QStringLiteral("shadowImage%1").arg(shape.shapeNumber),
                        real(shadow.box.x() + shape.style.shadowOffsetX - margin),
                        real(shadow.box.y() + shape.style.shadowOffsetY - margin),
                        QString::number(std::lround(shadow.image.width() / scale)),
                        QString::number(std::lround(shadow.image.height() / scale)), shadow.image);
}

QString shapeImageElement(const SShape &shape)
{
    if (shape.type != ShapeImage)
        return QString();
    ImageStore &store = ImageStore::instance();
    const QImage image = store.image(shape.imageId);
    return imageElement(QStringLiteral("shapeImage%1_%2").arg(shape.shapeNumber).arg(store.name(shape.imageId)),
                        real(shape.bounds.x()), real(shape.bounds.y()), QString::number(image.width()),
                        QString::number(image.height()), image, matrixText(shape.matrix));
}

QString meshImageElement(SShape &shape)
{
    if (shape.type != ShapeMesh)
        return QString();
    if (shape.meshImage.isNull())
        shape.renderMesh();
    const QRectF box = shape.outlineBox();
    const double scale = shape.meshScale > 0 ? shape.meshScale : 1;
    return imageElement(QStringLiteral("meshImage%1").arg(shape.shapeNumber), real(box.x() - shape.meshMargin),
                        real(box.y() - shape.meshMargin), real(shape.meshImage.width() / scale),
                        real(shape.meshImage.height() / scale), shape.meshImage, QString(),
                        QStringLiteral("url(#clipPath%1)").arg(shape.shapeNumber));
}

namespace {

// The file's indentation step; a layer lies one step in, its shapes two.
constexpr int kIndent = 4;

// The text of an element at the given depth as the formatted writer of the
// whole file would write it there, its start tag closed: the writer is
// first taken that deep by elements of its own, whose text is dropped.
std::string atDepth(int depth, const std::function<void(XmlTextWriter &w)> &write)
{
    // Room for a plain shape's element, which would otherwise be copied
    // over and over as it grows.
    constexpr size_t kTypicalElementBytes = 1024;
    std::string bytes;
    bytes.reserve(kTypicalElementBytes);
    XmlTextWriter w(bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(kIndent);
    for (int d = 0; d < depth; ++d)
        w.writeStartElement("_");
    const size_t scaffold = bytes.size();
    write(w);
    // Closes what the element left open, as what follows it would.
    w.writeCharacters(QString());
    // The last scaffold start tag is closed only as the element begins.
    bytes.erase(0, depth > 0 ? scaffold + 1 : scaffold);
    return bytes;
}

// A layer's start tag, or its whole element when it has no shapes.
std::string layerStart(const SLayer &layer, int index, bool empty)
{
    return atDepth(1, [&](XmlTextWriter &w) {
        w.writeStartElement("g");
        w.writeAttribute("id", QStringLiteral("Layer%1").arg(index));
        w.writeAttribute("data-name", layer.name);
        if (!layer.visible)
            w.writeAttribute("visibility", QStringLiteral("hidden"));
        if (empty)
            w.writeEndElement();
    });
}

std::string shapeElement(SShape &shape)
{
    return atDepth(2, [&](XmlTextWriter &w) { writeShape(w, shape); });
}

// Shapes whose elements are written at once, on every core, before they
// go out: bounds what is held of a large file's text.
constexpr int kShapesPerBlock = 4096;

// Numbers the shapes from 1 and the groups from 0 as they are written.
class WritingOrder {
public:
    explicit WritingOrder(const SDocument &doc)
    {
        for (const SLayer *layer : doc.layers) {
            for (SShape *shape : layer->shapes) {
                if (shape->group)
                    shape->group->id = -1;
            }
        }
    }
    void number(SShape &shape)
    {
        shape.shapeNumber = ++shapeCount;
        if (shape.group && shape.group->id < 0)
            shape.group->id = groupCount++;
    }

private:
    int shapeCount = 0;
    int groupCount = 0;
};

} // namespace

bool writeDocumentBytes(SDocument &doc, const std::function<bool(QByteArrayView)> &put, const MoreShapes &more)
{
    // The declaration without an encoding, as the format has always had it
    // (UTF-8 is XML's own default).
    std::string head = "<?xml version=\"1.0\"?>";
    head += atDepth(0, [&](XmlTextWriter &w) {
        w.writeStartElement("svg");
        w.writeAttribute("version", QStringLiteral("1.1"));
        w.writeAttribute("xmlns", QStringLiteral("http://www.w3.org/2000/svg"));
        w.writeAttribute("xmlns:xlink", QStringLiteral("http://www.w3.org/1999/xlink"));
        w.writeRealAttribute("width", doc.width);
        w.writeRealAttribute("height", doc.height);
    });
    head += atDepth(1, [&](XmlTextWriter &w) {
        w.writeEmptyElement("desc");
        w.writeAttribute("Lumetra", QStringLiteral("yes"));
        w.writeAttribute("version", QStringLiteral("2.9"));
        w.writeRealAttribute("gridStep", doc.gridStep);
        w.writeAttribute("showGrid", yesNo(doc.showGrid));
        w.writeAttribute("snapToGrid", yesNo(doc.snapToGrid));
        w.writeAttribute("codePlatform", QString::number(doc.codePlatform));
    });
    if (!put(head))
        return false;

    // Every shape's element is written by a writer of its own, a block of
    // shapes at a time on every core, and the elements go out in order.
    WritingOrder order(doc);
    std::vector<std::string> elements;
    auto putShapes = [&](SShape *const *shapes, size_t count) {
        for (size_t first = 0; first < count; first += kShapesPerBlock) {
            const size_t block = std::min(count - first, size_t(kShapesPerBlock));
            for (size_t i = 0; i < block; ++i)
                order.number(*shapes[first + i]);
            elements.assign(block, std::string());
            parallelFor(int(block), [&](int i) { elements[size_t(i)] = shapeElement(*shapes[first + size_t(i)]); });
            for (const std::string &element : elements) {
                if (!put(element))
                    return false;
            }
        }
        return true;
    };
    auto putMade = [&](ShapeBlock &made) {
        std::vector<SShape *> shapes(made.size());
        std::transform(made.begin(), made.end(), shapes.begin(), [](const auto &shape) { return shape.get(); });
        return putShapes(shapes.data(), shapes.size());
    };
    for (int i = 0; i < doc.layers.count; ++i) {
        const SLayer *layer = doc.layers[i];
        ShapeBlock made;
        if (more && layer == doc.currentLayer)
            made = more({});
        const bool empty = layer->shapes.count == 0 && made.empty();
        if (!put(layerStart(*layer, i, empty)) || !putShapes(layer->shapes.data, size_t(layer->shapes.count)))
            return false;
        while (!made.empty()) {
            if (!putMade(made))
                return false;
            made = more(std::move(made));
        }
        if (!empty && !put(QByteArray("\n") + QByteArray(kIndent, ' ') + "</g>"))
            return false;
    }
    return put("\n</svg>\n");
}

QByteArray documentBytes(SDocument &doc, const MoreShapes &more)
{
    QByteArray bytes;
    writeDocumentBytes(
        doc,
        [&bytes](QByteArrayView part) {
            bytes.append(part);
            return true;
        },
        more);
    return bytes;
}

QString documentText(SDocument &doc)
{
    return QString::fromUtf8(documentBytes(doc));
}

FileReport writeDocument(SDocument &doc, const QString &path, const MoreShapes &more)
{
    // The text goes out in pieces of about this many bytes: written to the
    // file element by element, each small write would be copied into the
    // device's own buffer first.
    constexpr qsizetype kPieceBytes = 1 << 20;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileReport::cannotWrite(file.errorString());
    // A file named .svgz is what other programs expect compressed; a plain
    // file is written as its text is made, never held whole.
    bool written;
    if (path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive)) {
        const QByteArray bytes = deflateGzip(documentBytes(doc, more));
        written = file.write(bytes) == bytes.size();
    } else {
        // One buffer for every piece: cleared, it would grow from nothing
        // again, copying itself on the way.
        QByteArray piece;
        piece.reserve(2 * kPieceBytes);
        BackgroundWriteback writeback(file);
        auto flush = [&file, &piece, &writeback] {
            const bool ok = file.write(piece) == piece.size();
            writeback.wrote(piece.size());
            piece.resize(0);
            return ok;
        };
        written = writeDocumentBytes(
            doc,
            [&](QByteArrayView part) {
                piece.append(part);
                return piece.size() < kPieceBytes || flush();
            },
            more);
        written = written && flush();
    }
    if (!written || !file.commit())
        return FileReport::cannotWrite(file.errorString());
    doc.path = path;
    doc.modified = false;
    return {};
}

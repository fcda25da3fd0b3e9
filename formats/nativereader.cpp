#include "formats/nativereader.h"

#include "formats/gzipbytes.h"
#include "formats/meshtext.h"
#include "formats/svgimport.h"
#include "formats/svgvalues.h"
#include "formats/xmlbytes.h"
#include "geometry/diagnostic.h"
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "model/bitmapreader.h"
#include "model/imagestore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QXmlStreamReader>

#include <cmath>
#include <map>

namespace {

QImage imageFromHref(const QString &href)
{
    QByteArray bytes = QByteArray::fromBase64(href.mid(kPngDataPrefix.size()).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readsOnlyItsBytes(reader) ? reader.read() : QImage();
}

// A number the file gives for a shape's kind; one this program does not
// know reads as a path, which keeps whatever outline the file holds.
ShapeType shapeTypeOf(int value)
{
    switch (value) {
    case ShapeLine:
    case ShapeText:
    case ShapeImage:
    case ShapeMesh: return ShapeType(value);
    default: return ShapePath;
    }
}

// An unknown basic type is a plain path: nothing is rebuilt from its box.
BasicType basicTypeOf(int value)
{
    switch (value) {
    case BasicRect:
    case BasicRoundedRect:
    case BasicEllipse:
    case BasicPolygon: return BasicType(value);
    default: return BasicNone;
    }
}

// The part of an image id after its first "_": the image's name.
QString nameAfterUnderscore(const QString &id)
{
    const qsizetype at = id.indexOf(QLatin1Char('_'));
    return at < 0 ? QString() : id.mid(at + 1);
}

bool isFinite(const SShape &shape)
{
    for (const auto &row : shape.matrix.m) {
        for (float v : row) {
            if (!std::isfinite(v))
                return false;
        }
    }
    for (const SPathNode &n : shape.nodes) {
        if (!std::isfinite(n.x) || !std::isfinite(n.y))
            return false;
    }
    return std::isfinite(shape.bounds.width()) && std::isfinite(shape.bounds.height());
}

// How far off its matrix origin a shape read may be and still count as
// centred: the file's reals carry 6 significant digits, so a coordinate
// is only known to 5 millionths of its size, and so is the centre of the
// box the file's outline has. Centring again within that would move the
// matrix on every read and write.
float centringTolerance(const SShape &shape)
{
    const SMatrix &m = shape.matrix;
    const double scale = std::sqrt(std::fabs(double(m.m[0][0]) * m.m[1][1] - double(m.m[0][1]) * m.m[1][0]));
    if (!(scale > 0))
        return 0;
    const QRectF box = boundingRect(shape.nodes);
    const double reach = std::max(std::fabs(m.m[3][0]), std::fabs(m.m[3][1])) + scale * std::max(box.width(), box.height());
    return float(1e-5 * reach / scale); // in local units
}

// One load of a native file.
class NativeReader {
public:
    NativeReader(SDocument &doc, QXmlStreamReader &xml) : doc(doc), xml(xml) {}

    // Reads from the first layer `g` on; false when the file turned out not
    // to be native, with the reader stopped at that element.
    bool read()
    {
        double width = -1, height = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == QLatin1String("svg")) {
                width = realValue(attributes.value(QLatin1String("width")));
                height = realValue(attributes.value(QLatin1String("height")));
            } else if (name == QLatin1String("desc")) {
                if (attributes.value(QLatin1String("Lumetra")) == QLatin1String("yes"))
                    startNative(attributes, width, height);
            } else if (name == QLatin1String("g")) {
                if (!native)
                    return false;
                if (attributes.value(QLatin1String("id")).contains(QLatin1String("Layer")))
                    readLayer(attributes);
            } else {
                writeDiagnostic(name.toString().toStdString() + "\n");
                if (!native)
                    return false;
            }
        }
        return true;
    }

    bool native = false;

private:
    void startNative(const QXmlStreamAttributes &attributes, double width, double height)
    {
        native = true;
        doc.setCanvasSize(canvasExtent(width, 640), canvasExtent(height, 480));
        const double step = realValue(attributes.value(QLatin1String("gridStep")));
        if (step >= 1 && step < 200)
            doc.gridStep = float(step);
        doc.codePlatform = intValue(attributes.value(QLatin1String("codePlatform")));
    }

    void readLayer(const QXmlStreamAttributes &attributes)
    {
        SLayer *layer = doc.addLayer();
        // Files from before layers kept their names have none: those layers
        // are named by their place once the empty ones are gone.
        layer->name = attributes.value(QLatin1String("data-name")).toString().trimmed();
        if (attributes.value(QLatin1String("visibility")) == QLatin1String("hidden"))
            layer->visible = false;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("g")) {
                xml.skipCurrentElement();
                continue;
            }
            SShape *shape = doc.newShape();
            readShape(*shape);
            shape->recentre(centringTolerance(*shape));
            if (isFinite(*shape))
                layer->append(shape);
        }
    }

    void readShape(SShape &shape)
    {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("desc"))
                readShapeAttributes(shape);
            else if (name == QLatin1String("image"))
                readShapeImage(shape);
            else if (name == QLatin1String("path"))
                readPath(shape);
            else if (name == QLatin1String("defs"))
                readDefinitions(shape);
            if (xml.tokenType() == QXmlStreamReader::StartElement)
                xml.skipCurrentElement();
        }
    }

    void readShapeAttributes(SShape &shape)
    {
        const QXmlStreamAttributes a = xml.attributes();
        auto text = [&a](const char *key) { return a.value(QLatin1String(key)); };
        SStyle &s = shape.style;
        shape.type = shapeTypeOf(intValue(text("type")));
        shape.basicType = basicTypeOf(intValue(text("basicInfo-basicType")));
        shape.polygonSides = intValue(text("basicInfo-polygonSides"));
        shape.starPoints = intValue(text("basicInfo-starPoints"));
        s.fontPointSize = intValue(text("font-pointSize"));
        s.fontWeight = intValue(text("font-weight"));
        const int strokeStyle = intValue(text("strokeStyle"));
        shape.roundedRectRadius = float(realValue(text("basicInfo-roundedRectRadius")));
        s.shadowOffsetX = float(realValue(text("shadowOffsetX")));
        s.shadowOffsetY = float(realValue(text("shadowOffsetY")));
        s.shadowBlur = float(realValue(text("shadowBlur")));
        s.shadowOpacity = float(realValue(text("shadowOpacity")));
        shape.text = text("text").left(kMaxTextLength).toString();
        s.fontFamily = text("font-familyName").toString();
        s.shadowEnabled = intValue(text("shadowEnabled")) != 0;
        shape.matrix = parseMatrix(text("transform"));
        if (a.hasAttribute(QLatin1String("groupID"))) {
            std::shared_ptr<SGroup> &group = groups[intValue(text("groupID"))];
            if (!group)
                group = std::make_shared<SGroup>();
            group->members.append(&shape);
            shape.group = group;
        }
        if (a.hasAttribute(QLatin1String("locked")))
            shape.locked = intValue(text("locked")) != 0;
        applyStrokeStyle(s, strokeStyle);
        if (shape.type == ShapeText)
            shape.layoutText();
        if (shape.type == ShapeMesh) {
            shape.mesh = readMeshText(text("mesh").toString());
            shape.nodes = shape.meshOutline();
        }
        shape.flag = text("flag").toString();
    }

    void readShapeImage(SShape &shape)
    {
        const QXmlStreamAttributes a = xml.attributes();
        const QString id = a.value(QLatin1String("id")).toString();
        if (!id.toLower().contains(QLatin1String("shapeimage")))
            return;
        const QImage image = imageFromHref(a.value(QLatin1String("xlink:href")).toString());
        shape.setImage(ImageStore::instance().add(image, nameAfterUnderscore(id)));
        shape.matrix = parseMatrix(a.value(QLatin1String("transform")));
    }

    void readPath(SShape &shape)
    {
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView id = a.value(QLatin1String("id"));
        if (!id.isEmpty() && !id.toString().toLower().contains(QLatin1String("shapepath")))
            return;
        QPainterPath path;
        parsePathData(a.value(QLatin1String("d")).toString(), path);
        if (shape.type == ShapePath) {
            shape.nodes = fromDocumentPath(path, shape.matrix);
        } else if (shape.type == ShapeLine && path.elementCount() == 2) {
            // In the file's frame: rebuilt from the end points as written,
            // the frame would turn a little on every read and write.
            shape.nodes.clear();
            for (int i = 0; i < 2; ++i) {
                const QPointF p = path.elementAt(i);
                appendPoint(shape.nodes, toFrame({float(p.x()), float(p.y()), 0, 0}, shape.matrix));
            }
        }
        readStyle(a.value(QLatin1String("style")).toString(), shape.style);
    }

    void readDefinitions(SShape &shape)
    {
        auto local = [&shape](double x, double y) { return toFrame(QPointF(x, y), 0, shape.matrix); };
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            const QXmlStreamAttributes a = xml.attributes();
            auto real = [&a](const char *key) { return realValue(a.value(QLatin1String(key))); };
            const QStringView id = a.value(QLatin1String("id"));
            // Marker paths carry definitions of their own, for their fill.
            if (id.contains(QLatin1String("Marker"))) {
                xml.skipCurrentElement();
                continue;
            }
            SPaint &paint = id.contains(QLatin1String("Stroke")) ? shape.style.stroke : shape.style.fill;
            if (name == QLatin1String("linearGradient")) {
                paint.kind = PaintLinear;
                paint.start = local(real("x1"), real("y1"));
                paint.end = local(real("x2"), real("y2"));
                paint.stops = readStops();
            } else if (name == QLatin1String("radialGradient")) {
                paint.kind = PaintRadial;
                paint.start = local(real("cx"), real("cy"));
                paint.end = local(real("cx") + real("r"), real("cy"));
                paint.focal = local(real("fx"), real("fy"));
                paint.stops = readStops();
            } else if (name == QLatin1String("pattern")) {
                shape.style.fill.kind = PaintPattern;
                shape.style.fill.patternImageId = readPattern();
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    SArray<SColorStop> readStops()
    {
        SArray<SColorStop> stops;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("stop")) {
                const QXmlStreamAttributes a = xml.attributes();
                QColor color(a.value(QLatin1String("stop-color")).toString());
                color.setAlphaF(std::clamp(realValue(a.value(QLatin1String("stop-opacity"))), 0.0, 1.0));
                stops.append({float(realValue(a.value(QLatin1String("offset")))), color});
            }
            xml.skipCurrentElement();
        }
        return stops;
    }

    int readPattern()
    {
        int id = -1;
        while (xml.readNextStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString imageId = a.value(QLatin1String("id")).toString();
            if (xml.name() == QLatin1String("image") && imageId.contains(QLatin1String("patternImage"))) {
                id = ImageStore::instance().add(imageFromHref(a.value(QLatin1String("xlink:href")).toString()),
                                                nameAfterUnderscore(imageId));
            }
            xml.skipCurrentElement();
        }
        return id;
    }

    SDocument &doc;
    QXmlStreamReader &xml;
    std::map<int, std::shared_ptr<SGroup>> groups; // group numbers of this file
};

// Removes the layers that hold no shapes, keeping one, and names the
// unnamed rest by position.
void dropEmptyLayers(SDocument &doc)
{
    SArray<SLayer *> kept;
    for (SLayer *layer : doc.layers) {
        if (!layer->shapes.isEmpty())
            kept.append(layer);
    }
    if (kept.isEmpty() && !doc.layers.isEmpty())
        kept.append(doc.layers.first());
    doc.layers = kept;
    doc.currentLayer = doc.layers.last();
    doc.selectedLayers.clear();
    doc.reindexLayers();
    for (SLayer *layer : doc.layers) {
        if (layer->name.isEmpty())
            layer->name = doc.nextLayerName();
    }
}

} // namespace

namespace {

// A dash list as the writer gives it, in document units, into stroke
// widths. Nothing for a list a pen cannot draw (a length that is not a
// positive finite number): the line stays solid.
SArray<float> dashesInStrokeWidths(const QString &text, float strokeWidth)
{
    SArray<float> dash;
    if (!(strokeWidth > 0) || !std::isfinite(strokeWidth))
        return dash;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<double> length = parseReal(item);
        const float inWidths = length ? float(*length / strokeWidth) : 0;
        if (!(inWidths > 0) || !std::isfinite(inWidths))
            return SArray<float>();
        dash.append(inWidths);
    }
    return dash;
}

} // namespace

void readStyle(const QString &text, SStyle &style)
{
    QString dashText;
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const QStringList pieces = part.split(QLatin1Char(':'));
        if (pieces.size() < 2)
            continue;
        QString key = pieces[0], value = pieces[1];
        key.remove(QLatin1Char(' '));
        value.remove(QLatin1Char(' '));
        auto setAlpha = [](SPaint &paint, double alpha) {
            for (SColorStop &stop : paint.stops)
                stop.color.setAlphaF(std::clamp(alpha, 0.0, 1.0));
        };
        auto setColor = [](SPaint &paint, const QColor &color) {
            for (SColorStop &stop : paint.stops)
                stop.color = color;
        };
        if (key == QLatin1String("stroke")) {
            if (value == QLatin1String("none"))
                style.stroke.enabled = false;
            else
                setColor(style.stroke, QColor(value));
        } else if (key == QLatin1String("stroke-opacity")) {
            setAlpha(style.stroke, realValue(value));
        } else if (key == QLatin1String("stroke-width")) {
            style.strokeWidth = float(realValue(value));
        } else if (key == QLatin1String("stroke-linejoin")) {
            style.joinStyle = value == QLatin1String("bevel") ? JoinBevel : value == QLatin1String("round") ? JoinRound : JoinMiter;
        } else if (key == QLatin1String("stroke-miterlimit")) {
            // Kept for the file (painting mitres up to 2 whatever it says),
            // so that a save writes back what was read.
            const double limit = realValue(value);
            if (std::isfinite(limit) && limit >= 1)
                style.miterLimit = float(limit);
        } else if (key == QLatin1String("stroke-linecap")) {
            style.capStyle = value == QLatin1String("square") ? CapSquare : value == QLatin1String("round") ? CapRound : CapButt;
        } else if (key == QLatin1String("fill")) {
            if (value == QLatin1String("none"))
                style.fill.enabled = false;
            else if (value.startsWith(QLatin1Char('#')))
                setColor(style.fill, QColor(value));
        } else if (key == QLatin1String("fill-opacity")) {
            setAlpha(style.fill, realValue(value));
        } else if (key == QLatin1String("stroke-dasharray")) {
            dashText = value;
        }
    }
    // A stroke style with dashes of its own keeps them as its table gives
    // them; a list on a style without (an imported drawing's own) is the
    // file's to keep.
    if (style.dash.isEmpty() && !dashText.isEmpty())
        style.dash = dashesInStrokeWidths(dashText, style.strokeWidth);
}

namespace {

// Reads SVG text (not compressed) into the document.
FileReport readSvgBytes(SDocument &doc, const QByteArray &bytes, std::unique_ptr<PlainSvgImport> *shapesLater)
{
    FileReport prepared;
    QByteArray data = prepareXmlBytes(bytes, prepared);
    if (prepared.status == FileReport::NotSvg)
        return prepared;
    const qint64 badLine = repairUtf8(data);

    // A plain file is told by its first elements: the rest is not decoded.
    PreparedXmlReader parser(data);
    QXmlStreamReader &xml = parser.reader();
    NativeReader reader(doc, xml);
    // The import tells an empty drawing, a malformed one and something
    // that is not SVG at all apart.
    FileReport report;
    if (!reader.read() || !reader.native) {
        auto import = std::make_unique<PlainSvgImport>(doc, data);
        report = shapesLater ? import->report() : import->makeShapes();
        if (shapesLater && report.status != FileReport::NotSvg)
            *shapesLater = std::move(import);
    }
    if (reader.native) {
        report.native = true;
        if (xml.hasError()) {
            report.status = FileReport::Malformed;
            report.line = xml.lineNumber();
            report.detail = xml.errorString();
        }
        dropEmptyLayers(doc);
    }
    // A bound hit while preparing the bytes cut the text there: that, not
    // the end the parser then found, is what the user needs to know.
    if (prepared.status == FileReport::Malformed && report.status != FileReport::NotSvg) {
        const bool native = report.native;
        report = prepared;
        report.native = native;
    }
    if (badLine > 0 && report.status == FileReport::Done) {
        report.status = FileReport::Malformed;
        report.line = badLine;
        report.detail = QCoreApplication::translate("FileReport", "bytes that are not UTF-8 were replaced");
    }
    return report;
}

// Reads gzip-compressed SVG: refused when it inflates past the bound, and
// read as far as it goes when it is damaged.
FileReport readCompressedBytes(SDocument &doc, const QByteArray &bytes, std::unique_ptr<PlainSvgImport> *shapesLater)
{
    const Inflated inflated = inflateGzip(bytes);
    FileReport report;
    if (inflated.fault == Inflated::TooLarge) {
        report.status = FileReport::CannotOpen;
        report.detail = QCoreApplication::translate("FileReport", "it inflates to more than %1 MiB")
                            .arg(kMaxInflatedSize >> 20);
        return report;
    }
    report = readSvgBytes(doc, inflated.data, shapesLater);
    if (inflated.fault != Inflated::Damaged)
        return report;
    // The parser stopped where the text was cut; the cut is the cause.
    if (report.status == FileReport::NotSvg) {
        report.detail = QCoreApplication::translate("FileReport", "the compressed data is damaged");
        return report;
    }
    if (report.status != FileReport::Malformed)
        report.line = inflated.data.count('\n') + 1;
    report.status = FileReport::Malformed;
    report.detail = QCoreApplication::translate("FileReport", "the compressed data ends early or is damaged");
    return report;
}

} // namespace

FileReport readDocumentData(SDocument &doc, const QByteArray &bytes, const QString &path,
                            std::unique_ptr<PlainSvgImport> *shapesLater)
{
    doc.path = path;
    return isGzip(bytes) ? readCompressedBytes(doc, bytes, shapesLater) : readSvgBytes(doc, bytes, shapesLater);
}

FileReport readDocument(SDocument &doc, const QString &path, std::unique_ptr<PlainSvgImport> *shapesLater)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FileReport report;
        report.status = FileReport::CannotOpen;
        report.detail = file.errorString();
        return report;
    }
    return readDocumentData(doc, file.readAll(), path, shapesLater);
}

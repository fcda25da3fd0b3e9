#include "formats/svgsanitizer.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// An image may only refer to data it carries itself.
bool isExternalReference(QStringView element, const QXmlStreamAttribute &attribute)
{
    if (element != QLatin1String("image") || attribute.name() != QLatin1String("href"))
        return false;
    return !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

} // namespace

QByteArray sanitizeSvg(const QByteArray &data, ReadReport &report)
{
    QByteArray out;
    QXmlStreamReader reader(data);
    QXmlStreamWriter writer(&out);
    int depth = 0;
    bool sawRoot = false;
    report = ReadReport();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!sawRoot && reader.name() != QLatin1String("svg")) {
                report.status = ReadReport::NotSvg;
                report.detail = QCoreApplication::translate("ReadReport", "its first element is <%1>, not <svg>")
                                    .arg(reader.name().toString());
                return QByteArray();
            }
            sawRoot = true;
            if (++depth > kMaxSvgDepth) {
                reader.raiseError(QCoreApplication::translate("ReadReport", "elements nested more than %1 deep")
                                      .arg(kMaxSvgDepth));
                break;
            }
            // Declared before the element starts, the namespaces keep their
            // prefixes on it and on its attributes.
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                if (ns.prefix().isEmpty())
                    writer.writeDefaultNamespace(ns.namespaceUri().toString());
                else
                    writer.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
            }
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (!isExternalReference(reader.name(), attribute))
                    writer.writeAttribute(attribute);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (depth > 0) {
                if (reader.isCDATA())
                    writer.writeCDATA(reader.text().toString());
                else
                    writer.writeCharacters(reader.text().toString());
            }
            break;
        default: // the DTD, comments, processing instructions
            break;
        }
    }
    if (reader.hasError()) {
        if (!sawRoot) {
            report.status = ReadReport::NotSvg;
            report.detail = reader.errorString();
            return QByteArray();
        }
        report.status = ReadReport::Malformed;
        report.line = reader.lineNumber();
        report.detail = reader.errorString();
    }
    writer.writeEndDocument();
    return out;
}

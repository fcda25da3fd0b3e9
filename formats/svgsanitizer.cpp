/*
 * Copies SVG token by token from an XML reader to an XML writer, so the result holds only what the
 * loop in sanitizeSvg chose to write. Limits exceeded there are raised as errors on the reader, so
 * they leave the loop and are reported just as a parse fault is. repairUtf8 is a separate pass
 * over raw bytes, which sanitizeSvg does not call; it changes the caller's array in place.
 */
#include "formats/svgsanitizer.h"

#include "formats/xmlbytes.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The length of the valid UTF-8 sequence at p, or 0.
int utf8SequenceLength(const uchar *p, const uchar *end)
{
    const uchar c = p[0];
    // The high bits of the first byte give the length: 0xe2 >> 4 is 0xe, so three bytes. A
    // continuation byte such as 0x80 matches no case and gives 0.
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    // Checked before the loop reads p[i], so a sequence cut short by the end of the data counts as
    // bad and is not read past.
    if (length == 0 || end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    }
    return length;
}

// An image may only refer to data it carries itself.
bool isExternalReference(QStringView element, const QXmlStreamAttribute &attribute)
{
    // name() is the local name, so href and xlink:href are both matched.
    if (element != QLatin1String("image") || attribute.name() != QLatin1String("href"))
        return false;
    return !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

} // namespace

qint64 repairUtf8(QByteArray &data)
{
    const uchar *begin = reinterpret_cast<const uchar *>(data.constData()), *end = begin + data.size();
    qint64 line = 1;
    for (const uchar *p = begin; p < end;) {
        const int length = utf8SequenceLength(p, end);
        if (length == 0) {
            data = QString::fromUtf8(data).toUtf8(); // bad bytes become U+FFFD
            return line;
        }
        if (*p == '\n')
            ++line;
        p += length;
    }
    return 0;
}

QByteArray sanitizeSvg(const QByteArray &data, FileReport &report)
{
    QByteArray out;
    QXmlStreamReader reader(data);
    QXmlStreamWriter writer(&out);
    int depth = 0;
    qsizetype textLength = 0, runLength = 0; // in the document, in the run of text being read
    QXmlStreamReader::TokenType previous = QXmlStreamReader::NoToken;
    bool sawRoot = false;
    report = FileReport();
    while (!reader.atEnd()) {
        previous = reader.tokenType();
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Only the first element is tested, by its local name, so a prefixed root such as
            // svg:svg passes.
            if (!sawRoot && reader.name() != QLatin1String("svg")) {
                report.status = FileReport::NotSvg;
                report.detail = QCoreApplication::translate("FileReport", "its first element is <%1>, not <svg>")
                                    .arg(reader.name().toString());
                return QByteArray();
            }
            sawRoot = true;
            // The raised error makes atEnd() true, which ends the loop; the element one level too
            // deep is not written.
            if (++depth > kMaxSvgDepth) {
                reader.raiseError(QCoreApplication::translate("FileReport", "elements nested more than %1 deep")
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
            // One stretch of text can arrive as several Characters tokens, for example around a
            // CDATA section. Adjacent ones add up, so 15,000 and then 6,000 characters exceed the
            // 20,000 limit; any other token in between starts a new run.
            runLength = reader.tokenType() == previous ? runLength + reader.text().size() : reader.text().size();
            textLength += reader.text().size();
            if (runLength > kMaxTextLength || textLength > kMaxDocumentText) {
                reader.raiseError(QCoreApplication::translate("FileReport", "more than %1 characters of text")
                                      .arg(runLength > kMaxTextLength ? kMaxTextLength : kMaxDocumentText));
                break;
            }
            // Text outside the root element is counted above but not copied.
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
        // Input that never reached an element and does not begin with '<' is reported as not SVG;
        // other faults keep what was written so far.
        if (!sawRoot && !data.trimmed().startsWith('<')) {
            report.status = FileReport::NotSvg;
            report.detail = reader.errorString();
            return QByteArray();
        }
        report.status = FileReport::Malformed;
        report.line = reader.lineNumber();
        report.detail = reader.errorString();
    }
    // Closes the elements still open after a fault, so partial output is well-formed too.
    writer.writeEndDocument();
    return out;
}

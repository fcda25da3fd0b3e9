#include "formats/xmltextwriter.h"

bool XmlTextWriter::finishStartElement(bool contents)
{
    const bool hadContents = wroteSomething;
    wroteSomething = contents;
    if (!inStartElement)
        return hadContents;
    if (inEmptyElement) {
        out.append("/>");
        open.pop_back();
        lastWasStartElement = false;
    } else {
        out.append('>');
    }
    inStartElement = inEmptyElement = false;
    return hadContents;
}

void XmlTextWriter::newLine(size_t level)
{
    out.append('\n');
    out.append(qsizetype(level) * indent, ' ');
}

void XmlTextWriter::writeStartElement(std::string_view name)
{
    if (!finishStartElement(false) && formatting)
        newLine(open.size());
    open.emplace_back(name);
    out.append('<');
    out.append(name.data(), qsizetype(name.size()));
    inStartElement = lastWasStartElement = true;
}

void XmlTextWriter::writeEmptyElement(std::string_view name)
{
    writeStartElement(name);
    inEmptyElement = true;
}

void XmlTextWriter::writeAttribute(std::string_view name, const QString &value)
{
    out.append(' ');
    out.append(name.data(), qsizetype(name.size()));
    out.append("=\"");
    escaped(value, true);
    out.append('"');
}

void XmlTextWriter::writeCharacters(const QString &text)
{
    finishStartElement(true);
    escaped(text, false);
}

void XmlTextWriter::writeEndElement()
{
    if (open.empty())
        return;
    // An element with nothing written in it closes as an empty one.
    if (inStartElement && !inEmptyElement) {
        out.append("/>");
        lastWasStartElement = inStartElement = false;
        open.pop_back();
        return;
    }
    if (!finishStartElement(false) && !lastWasStartElement && formatting)
        newLine(open.size() - 1);
    if (open.empty())
        return;
    lastWasStartElement = false;
    out.append("</");
    out.append(open.back().data(), qsizetype(open.back().size()));
    out.append('>');
    open.pop_back();
}

void XmlTextWriter::writeEndDocument()
{
    while (!open.empty())
        writeEndElement();
    out.append('\n');
}

void XmlTextWriter::escaped(const QString &text, bool inAttribute)
{
    // Plain ASCII, the common case (numbers, path data, names), is copied
    // byte by byte; anything else goes through Qt's own UTF-8 encoder.
    QString nonAscii;
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        nonAscii.reserve(text.size());
    auto put = [&](const char *bytes) {
        if (ascii)
            out.append(bytes);
        else
            nonAscii.append(QLatin1String(bytes));
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '<': put("&lt;"); break;
        case '>': put("&gt;"); break;
        case '&': put("&amp;"); break;
        case '"': put("&quot;"); break;
        case '\t': put(inAttribute ? "&#9;" : "\t"); break;
        case '\n': put(inAttribute ? "&#10;" : "\n"); break;
        case '\r': put(inAttribute ? "&#13;" : "\r"); break;
        default:
            // Other control characters and the two non-characters cannot
            // be written in XML 1.0 and are left out, as Qt leaves them out.
            if (u < 0x20 || u >= 0xfffe)
                break;
            if (ascii)
                out.append(char(u));
            else
                nonAscii.append(c);
        }
    }
    if (!ascii)
        out.append(nonAscii.toUtf8());
}

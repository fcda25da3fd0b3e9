#include "formats/xmltextwriter.h"

#include "geometry/realformat.h"

#include <algorithm>
#include <charconv>

namespace {

// Written as it is: ASCII that is neither markup nor a control character.
bool isPlain(char16_t c) { return c < 0x80 && c >= 0x20 && c != '<' && c != '>' && c != '&' && c != '"'; }

} // namespace

bool XmlTextWriter::finishStartElement(bool contents)
{
    const bool hadContents = wroteSomething;
    wroteSomething = contents;
    if (!inStartElement)
        return hadContents;
    if (inEmptyElement) {
        out += "/>";
        open.pop_back();
        lastWasStartElement = false;
    } else {
        out += '>';
    }
    inStartElement = inEmptyElement = false;
    return hadContents;
}

void XmlTextWriter::newLine(size_t level)
{
    out += '\n';
    out.append(level * size_t(indent), ' ');
}

void XmlTextWriter::writeStartElement(std::string_view name)
{
    if (!finishStartElement(false) && formatting)
        newLine(open.size());
    open.emplace_back(name);
    out += '<';
    out += name;
    inStartElement = lastWasStartElement = true;
}

void XmlTextWriter::writeEmptyElement(std::string_view name)
{
    writeStartElement(name);
    inEmptyElement = true;
}

void XmlTextWriter::writeAttribute(std::string_view name, const QString &value)
{
    out += ' ';
    out += name;
    out += "=\"";
    escaped(value, true);
    out += '"';
}

void XmlTextWriter::writeAttribute(std::string_view name, std::string_view latin1)
{
    out += ' ';
    out += name;
    out += "=\"";
    if (std::all_of(latin1.begin(), latin1.end(), [](char c) { return isPlain(char16_t(uchar(c))); }))
        out += latin1;
    else
        escaped(QString::fromLatin1(latin1.data(), qsizetype(latin1.size())), true);
    out += '"';
}

void XmlTextWriter::writeAttribute(std::string_view name, int value)
{
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out += ' ';
    out += name;
    out += "=\"";
    out.append(digits, end);
    out += '"';
}

void XmlTextWriter::writeRealAttribute(std::string_view name, double value)
{
    char digits[kRealTextSize];
    out += ' ';
    out += name;
    out += "=\"";
    out.append(digits, writeReal(digits, value));
    out += '"';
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
        out += "/>";
        lastWasStartElement = inStartElement = false;
        open.pop_back();
        return;
    }
    // Closing a pending empty element may close the last open one: the
    // line then ends unindented, as Qt's writer ends it.
    if (!finishStartElement(false) && !lastWasStartElement && formatting)
        newLine(open.empty() ? 0 : open.size() - 1);
    if (open.empty())
        return;
    lastWasStartElement = false;
    out += "</";
    out += open.back();
    out += '>';
    open.pop_back();
}

void XmlTextWriter::writeEndDocument()
{
    while (!open.empty())
        writeEndElement();
    out += '\n';
}

void XmlTextWriter::escaped(const QString &text, bool inAttribute)
{
    // Plain ASCII without markup, the common case (numbers, path data,
    // names), is copied straight into the array.
    const qsizetype n = text.size();
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype plain = 0;
    while (plain < n && isPlain(chars[plain]))
        ++plain;
    const size_t start = out.size();
    out.resize(start + size_t(plain));
    char *to = out.data() + start;
    for (qsizetype i = 0; i < plain; ++i)
        to[i] = char(chars[i]);
    if (plain == n)
        return;

    // The rest character by character; anything beyond ASCII goes through
    // Qt's own UTF-8 encoder.
    QString rest;
    rest.reserve(n - plain);
    for (qsizetype i = plain; i < n; ++i) {
        const char16_t u = chars[i];
        switch (u) {
        case '<': rest.append(QLatin1String("&lt;")); break;
        case '>': rest.append(QLatin1String("&gt;")); break;
        case '&': rest.append(QLatin1String("&amp;")); break;
        case '"': rest.append(QLatin1String("&quot;")); break;
        case '\t': rest.append(inAttribute ? QLatin1String("&#9;") : QLatin1String("\t")); break;
        case '\n': rest.append(inAttribute ? QLatin1String("&#10;") : QLatin1String("\n")); break;
        case '\r': rest.append(inAttribute ? QLatin1String("&#13;") : QLatin1String("\r")); break;
        default:
            // Other control characters and the two non-characters cannot
            // be written in XML 1.0 and are left out, as Qt leaves them out.
            if (u >= 0x20 && u < 0xfffe)
                rest.append(QChar(u));
        }
    }
    const QByteArray utf8 = rest.toUtf8();
    out.append(utf8.constData(), size_t(utf8.size()));
}

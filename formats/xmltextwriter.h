#pragma once

#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Writes XML as UTF-8 bytes into a string, byte for byte as
// QXmlStreamWriter writes the same calls (its escapes, its automatic
// formatting, an element closed as "/>" when nothing was written in it).
// The native file has always been written that way and must keep its bytes;
// this writer appends to one string instead of converting every token and
// handing it to a device, which made saving large drawings slow.
class XmlTextWriter {
public:
    explicit XmlTextWriter(std::string &out) : out(out) { open.reserve(kUsualDepth); }

    // Each element on its own line, indented by indent spaces per level.
    void setAutoFormatting(bool on) { formatting = on; }
    void setAutoFormattingIndent(int spaces) { indent = spaces; }

    void writeStartElement(std::string_view name);
    void writeEmptyElement(std::string_view name);
    void writeAttribute(std::string_view name, const QString &value);
    // A Latin-1 value, such as path data, which is nearly always plain
    // ASCII and then copied as it is.
    void writeAttribute(std::string_view name, std::string_view latin1);
    // A whole number, as QString::number writes it.
    void writeAttribute(std::string_view name, int value);
    // A real as writeReal writes it.
    void writeRealAttribute(std::string_view name, double value);
    void writeCharacters(const QString &text);
    void writeEndElement();
    // Ends every open element, then the line.
    void writeEndDocument();

    // Appends bytes the writer does not see, as bytes written past it into
    // its device would be: written after an element was closed, they stay on
    // that element's line and the next element starts on a new one.
    void writeRaw(QByteArrayView bytes) { out.append(bytes.data(), size_t(bytes.size())); }

private:
    // Closes a pending start tag; returns whether characters were written
    // since the last tag.
    bool finishStartElement(bool contents);
    void newLine(size_t level);
    void escaped(const QString &text, bool inAttribute);

    // Elements open at once in a native file, sized for once.
    static constexpr size_t kUsualDepth = 8;

    std::string &out;
    std::vector<std::string> open; // the names of the open elements
    bool formatting = false;
    int indent = 4;
    bool inStartElement = false;
    bool inEmptyElement = false;
    bool lastWasStartElement = false;
    bool wroteSomething = false;
};

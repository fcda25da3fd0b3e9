#include "formats/xmlbytes.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("FileReport", text); }

// ---- Stage 1: encoding --------------------------------------------------

// Where the XML declaration's encoding pseudo-attribute lies, quotes
// included, with the value between them; empty when there is none.
struct EncodingDeclaration {
    qsizetype begin = -1, end = -1; // [begin, end) from the space before "encoding"
    QByteArray name;
};

EncodingDeclaration findEncodingDeclaration(const QByteArray &text)
{
    EncodingDeclaration found;
    if (!text.startsWith("<?xml"))
        return found;
    const qsizetype close = text.indexOf("?>");
    const qsizetype at = text.indexOf("encoding", 5);
    if (close < 0 || at < 0 || at > close)
        return found;
    qsizetype p = text.indexOf('=', at);
    while (p >= 0 && ++p < close && (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n')) {
    }
    if (p < 0 || p >= close || (text[p] != '"' && text[p] != '\''))
        return found;
    const qsizetype valueEnd = text.indexOf(text[p], p + 1);
    if (valueEnd < 0 || valueEnd > close)
        return found;
    found.begin = at;
    while (found.begin > 5 && QByteArrayView(" \t\r\n").contains(text[found.begin - 1]))
        --found.begin;
    found.end = valueEnd + 1;
    found.name = text.mid(p + 1, valueEnd - p - 1).trimmed();
    return found;
}

bool isUtf8Name(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower.isEmpty() || lower == "utf-8" || lower == "utf8";
}

// The text as UTF-8, or false (with the report filled) for an encoding Qt
// cannot decode.
bool decodeToUtf8(const QByteArray &data, QByteArray &text, FileReport &report)
{
    QStringDecoder decoder;
    qsizetype skip = 0;
    if (data.startsWith("\xef\xbb\xbf")) {
        text = data.mid(3);
        return true;
    }
    if (data.startsWith("\xff\xfe") || data.startsWith(QByteArrayView("<\0?\0", 4))) {
        decoder = QStringDecoder(QStringConverter::Utf16LE);
        skip = data.startsWith("\xff\xfe") ? 2 : 0;
    } else if (data.startsWith("\xfe\xff") || data.startsWith(QByteArrayView("\0<\0?", 4))) {
        decoder = QStringDecoder(QStringConverter::Utf16BE);
        skip = data.startsWith("\xfe\xff") ? 2 : 0;
    } else {
        // An ASCII-compatible encoding: the declaration says which.
        const QByteArray name = findEncodingDeclaration(data).name;
        if (isUtf8Name(name)) {
            text = data;
            return true;
        }
        decoder = QStringDecoder(name.constData());
        if (!decoder.isValid()) {
            report.status = FileReport::NotSvg;
            report.detail = tr("its encoding \"%1\" is not one Lumetra can read").arg(QString::fromLatin1(name));
            return false;
        }
    }
    text = QString(decoder(QByteArrayView(data).sliced(skip))).toUtf8();
    // The text is UTF-8 now, whatever the declaration said.
    const EncodingDeclaration declaration = findEncodingDeclaration(text);
    if (declaration.begin >= 0)
        text.remove(declaration.begin, declaration.end - declaration.begin);
    return true;
}

// ---- Stage 2: document type ---------------------------------------------

bool startsAt(const QByteArray &text, qsizetype at, const char *what)
{
    return QByteArrayView(text).sliced(at).startsWith(QByteArrayView(what));
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The index just past `until` from at on, or the end of the text.
qsizetype skipPast(const QByteArray &text, qsizetype at, const char *until)
{
    const qsizetype found = text.indexOf(until, at);
    return found < 0 ? text.size() : found + qsizetype(qstrlen(until));
}

// The index just past the '>' that ends the declaration at `at`, quoted
// text skipped.
qsizetype skipDeclaration(const QByteArray &text, qsizetype at)
{
    for (char quote = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return at;
}

// A DTD found before the root element: where it lies and the general
// entities its internal subset defines (the first definition of a name
// counts, as in XML).
struct DocumentType {
    qsizetype begin = -1, end = -1;
    QHash<QByteArray, QByteArray> entities;
};

// Reads <!ENTITY name "value"> at `at` into entities; returns the index
// after it. Parameter and external entities are passed over.
qsizetype readEntity(const QByteArray &text, qsizetype at, QHash<QByteArray, QByteArray> &entities)
{
    const qsizetype end = skipDeclaration(text, at);
    qsizetype p = at + 8; // "<!ENTITY"
    while (p < end && isSpace(text[p]))
        ++p;
    if (p >= end || text[p] == '%')
        return end;
    const qsizetype nameBegin = p;
    while (p < end && !isSpace(text[p]) && text[p] != '>')
        ++p;
    const QByteArray name = text.mid(nameBegin, p - nameBegin);
    while (p < end && isSpace(text[p]))
        ++p;
    if (p < end && (text[p] == '"' || text[p] == '\'')) {
        const qsizetype valueEnd = text.indexOf(text[p], p + 1);
        if (valueEnd > p && valueEnd < end && !entities.contains(name))
            entities.insert(name, text.mid(p + 1, valueEnd - p - 1));
    }
    return end;
}

DocumentType findDocumentType(const QByteArray &text)
{
    DocumentType type;
    qsizetype p = 0;
    while (p < text.size()) {
        if (isSpace(text[p]))
            ++p;
        else if (startsAt(text, p, "<?"))
            p = skipPast(text, p, "?>");
        else if (startsAt(text, p, "<!--"))
            p = skipPast(text, p, "-->");
        else if (startsAt(text, p, "<!DOCTYPE"))
            break;
        else
            return type; // the root element, or something the parser reports
    }
    if (p >= text.size())
        return type;
    type.begin = p;
    p += 9;
    for (char quote = 0; p < text.size(); ++p) {
        const char c = text[p];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            type.end = p + 1;
            return type;
        } else if (c == '[') {
            // The internal subset, up to its ']'.
            for (++p; p < text.size() && text[p] != ']';) {
                if (startsAt(text, p, "<!--"))
                    p = skipPast(text, p, "-->");
                else if (startsAt(text, p, "<?"))
                    p = skipPast(text, p, "?>");
                else if (startsAt(text, p, "<!ENTITY"))
                    p = readEntity(text, p, type.entities);
                else if (startsAt(text, p, "<!"))
                    p = skipDeclaration(text, p);
                else
                    ++p;
            }
        }
    }
    type.end = text.size();
    return type;
}

bool isPredefined(QByteArrayView name)
{
    return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot" || name.startsWith('#');
}

// Writes the document with every reference to a DTD entity replaced by the
// entity's text (expanded in turn), as an XML parser would, but within a
// budget: every character written by an expansion and every reference
// followed costs one unit, so neither nesting nor empty entities let the
// work grow past the bound.
class EntityExpander {
public:
    explicit EntityExpander(const QHash<QByteArray, QByteArray> &entities) : entities(entities) {}

    // Copies text[from, to) to out; false when the budget ran out, with
    // out ending where the document had to be cut.
    bool expandDocument(const QByteArray &text, qsizetype from, QByteArray &out)
    {
        out.reserve(text.size());
        bool inTag = false;
        char quote = 0;
        for (qsizetype p = from; p < text.size();) {
            const char c = text[p];
            if (!inTag && c == '<') {
                const qsizetype markupEnd = startsAt(text, p, "<!--")        ? skipPast(text, p, "-->")
                                            : startsAt(text, p, "<![CDATA[") ? skipPast(text, p, "]]>")
                                            : startsAt(text, p, "<?")        ? skipPast(text, p, "?>")
                                                                             : -1;
                if (markupEnd >= 0) {
                    out.append(text.constData() + p, markupEnd - p);
                    p = markupEnd;
                    continue;
                }
                inTag = true;
            } else if (inTag && quote == 0 && c == '>') {
                inTag = false;
            } else if (inTag && (c == '"' || c == '\'')) {
                quote = quote == 0 ? c : quote == c ? 0 : quote;
            } else if (c == '&' && (!inTag || quote != 0)) {
                const qsizetype semicolon = text.indexOf(';', p);
                const QByteArrayView name = QByteArrayView(text).sliced(p + 1, std::max<qsizetype>(semicolon - p - 1, 0));
                if (semicolon > p && semicolon - p < 256 && !isPredefined(name)) {
                    if (!expand(name.toByteArray(), inTag, out, 0))
                        return false;
                    p = semicolon + 1;
                    continue;
                }
            }
            out.append(c);
            ++p;
        }
        return true;
    }

private:
    bool expand(const QByteArray &name, bool inAttribute, QByteArray &out, int depth)
    {
        const auto found = entities.constFind(name);
        if (--budget < 0)
            return false;
        if (found == entities.constEnd() || depth > kMaxDepth)
            return true; // undefined or circular: nothing, as an unresolved reference
        const QByteArray &value = *found;
        for (qsizetype p = 0; p < value.size(); ++p) {
            const char c = value[p];
            const qsizetype semicolon = c == '&' ? value.indexOf(';', p) : -1;
            if (semicolon > p && !isPredefined(QByteArrayView(value).sliced(p + 1, semicolon - p - 1))) {
                if (!expand(value.mid(p + 1, semicolon - p - 1), inAttribute, out, depth + 1))
                    return false;
                p = semicolon;
                continue;
            }
            if (--budget < 0)
                return false;
            // Inside an attribute value the entity's text is data.
            if (inAttribute && c == '<')
                out.append("&lt;");
            else if (inAttribute && c == '"')
                out.append("&quot;");
            else if (inAttribute && c == '\'')
                out.append("&apos;");
            else
                out.append(c);
        }
        return true;
    }

    static constexpr int kMaxDepth = 64;
    const QHash<QByteArray, QByteArray> &entities;
    qsizetype budget = kMaxEntityExpansion;
};

// The text without its DTD; entities it defines are expanded. The DTD's
// lines stay as empty lines, so the parser's line numbers are the file's.
QByteArray withoutDocumentType(const QByteArray &text, FileReport &report)
{
    const DocumentType type = findDocumentType(text);
    if (type.begin < 0)
        return text;
    QByteArray out = text.left(type.begin);
    out.append(QByteArray(QByteArrayView(text).sliced(type.begin, type.end - type.begin).count('\n'), '\n'));
    EntityExpander expander(type.entities);
    if (!expander.expandDocument(text, type.end, out)) {
        report.status = FileReport::Malformed;
        report.line = out.count('\n') + 1;
        report.detail = tr("entities expand to more than %1 characters").arg(kMaxEntityExpansion);
    }
    return out;
}

// Cuts the text before the first start tag with more than
// kMaxAttributesPerElement attributes: Qt's parser compares each attribute
// with every one before it, so a tag of a hundred thousand takes minutes.
// Attributes are counted by their "=" outside quotes.
void boundAttributes(QByteArray &text, FileReport &report)
{
    for (qsizetype p = text.indexOf('<'); p >= 0 && p < text.size(); p = text.indexOf('<', p)) {
        const qsizetype markupEnd = startsAt(text, p, "<!--")        ? skipPast(text, p, "-->")
                                    : startsAt(text, p, "<![CDATA[") ? skipPast(text, p, "]]>")
                                    : startsAt(text, p, "<?")        ? skipPast(text, p, "?>")
                                                                     : -1;
        if (markupEnd >= 0) {
            p = markupEnd;
            continue;
        }
        const qsizetype tag = p;
        int attributes = 0;
        for (++p; p < text.size() && text[p] != '>'; ++p) {
            const char c = text[p];
            if (c == '"' || c == '\'') {
                const qsizetype close = text.indexOf(c, p + 1);
                p = close < 0 ? text.size() : close;
            } else if (c == '=' && ++attributes > kMaxAttributesPerElement) {
                // Before any cut an earlier stage made, so the first fault.
                report.status = FileReport::Malformed;
                report.line = QByteArrayView(text).first(tag).count('\n') + 1;
                report.detail = tr("an element with more than %1 attributes").arg(kMaxAttributesPerElement);
                text.truncate(tag);
                return;
            }
        }
    }
}

} // namespace

QByteArray prepareXmlBytes(const QByteArray &data, FileReport &report)
{
    report = FileReport();
    QByteArray text;
    if (!decodeToUtf8(data, text, report))
        return QByteArray();
    text = withoutDocumentType(text, report);
    boundAttributes(text, report);
    return text;
}

namespace {

// The length of the valid UTF-8 sequence at p, or 0.
int utf8SequenceLength(const uchar *p, const uchar *end)
{
    const uchar c = p[0];
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    }
    return length;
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

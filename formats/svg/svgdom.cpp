/*
 * Reads XML into the tree of SvgNode that the later SVG stages work on. parseSvgTree runs one loop
 * over the reader's tokens, with current pointing at the element that is open: a start element
 * goes below it and becomes current, an end element goes back to the parent. Limits on depth and
 * text raise an error on the reader itself, so they end the loop and are reported in the same way
 * as broken XML. Each node is owned by its parent's children, and the parent pointer only refers
 * back.
 */
#include "formats/svg/svgdom.h"

#include "formats/xmlbytes.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <string_view>
#include <unordered_map>

namespace {

// An image may only refer to data it carries itself.
bool isExternalReference(QStringView element, const QXmlStreamAttribute &attribute)
{
    // The name is compared without its prefix, so xlink:href is caught as well as href. On an
    // image, " DATA:image/png;..." counts as its own data, while "photo.png" does not and is left
    // out of the tree.
    if (element != u"image" || attribute.name() != u"href")
        return false;
    return !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// Element and attribute names, each held once: a drawing repeats a few dozen
// names in every element, and sharing them saves an allocation apiece.
class NameTable {
public:
    QString operator()(QStringView name)
    {
        // Looking up by a view of the reader's characters means a name already held needs no new
        // string.
        const std::u16string_view key(reinterpret_cast<const char16_t *>(name.utf16()), size_t(name.size()));
        if (const auto found = names.find(key); found != names.end())
            return found->second;
        QString held = name.toString();
        // The key views the held string's own characters, which stay put:
        // the table never changes a string it holds.
        names.emplace(std::u16string_view(reinterpret_cast<const char16_t *>(held.utf16()), size_t(held.size())), held);
        return held;
    }

private:
    // Each key points into the characters of the string stored beside it. The strings handed out
    // share those characters; changing one detaches it first, so the keys stay valid.
    std::unordered_map<std::u16string_view, QString> names;
};

// Looks at the ancestors too, so that the characters of a tspan inside a text element are kept.
bool keepsCharacters(const SvgNode &node)
{
    for (const SvgNode *n = &node; n; n = n->parent) {
        if (n->name == u"text" || n->name == u"style")
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<SvgNode> parseSvgTree(const QByteArray &data, FileReport &report)
{
    report = FileReport();
    PreparedXmlReader parser(data);
    QXmlStreamReader &reader = parser.reader();
    std::unique_ptr<SvgNode> root;
    SvgNode *current = nullptr;
    int count = 0, depth = 0;
    qsizetype textLength = 0, runLength = 0; // in the document, in the run of text being read
    QXmlStreamReader::TokenType previous = QXmlStreamReader::NoToken;
    NameTable held;
    while (!reader.atEnd() && count < kMaxSvgNodes) {
        // Has to be taken before readNext replaces it; the text case needs it to tell whether a
        // run goes on.
        previous = reader.tokenType();
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!root && reader.name() != u"svg") {
                report.status = FileReport::NotSvg;
                report.detail = QCoreApplication::translate("FileReport", "its first element is <%1>, not <svg>")
                                    .arg(reader.name().toString());
                return nullptr;
            }
            // The bound also protects the code that walks the tree by recursion, such as
            // forEachNode, from running out of stack. After raiseError atEnd is true, so the loop
            // ends with the elements read so far.
            if (++depth > kMaxSvgDepth) {
                reader.raiseError(QCoreApplication::translate("FileReport", "elements nested more than %1 deep")
                                      .arg(kMaxSvgDepth));
                break;
            }
            auto node = std::make_unique<SvgNode>();
            node->name = held(reader.name());
            const QStringView ns = reader.namespaceUri();
            // An element with no namespace counts as SVG. Foreign elements stay in the tree,
            // marked, and it is for the readers of the tree to pass over them.
            node->foreign = !ns.isEmpty() && ns != u"http://www.w3.org/2000/svg";
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                const QStringView ans = a.namespaceUri();
                if ((ans.isEmpty() || ans == u"http://www.w3.org/1999/xlink" || ans == u"http://www.w3.org/XML/1998/namespace")
                    && !isExternalReference(node->name, a))
                    node->attributes.emplace_back(held(a.name()), a.value().toString());
            }
            // Must come after the last attribute is added: the index holds positions in the list
            // and would not know of later ones.
            node->indexAttributes();
            node->parent = current;
            // Taken before the move, as node is empty afterwards; the element itself stays at the
            // same address under its new owner.
            SvgNode *raw = node.get();
            if (current)
                current->children.push_back(std::move(node));
            else if (!root)
                root = std::move(node);
            else
                return root;
            current = raw;
            ++count;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // Becomes null once the root closes, so characters after it are not stored.
            if (current)
                current = current->parent;
            break;
        case QXmlStreamReader::Characters:
            // The reader may hand over one text in pieces. Pieces of 300 and 200 characters in a
            // row make a run of 500; with an element or a comment between them, the second run
            // starts at 200.
            runLength = reader.tokenType() == previous ? runLength + reader.text().size() : reader.text().size();
            // Counts white space that is not stored as well, since the limit is tested before that
            // choice.
            textLength += reader.text().size();
            if (runLength > kMaxTextLength || textLength > kMaxDocumentText) {
                reader.raiseError(QCoreApplication::translate("FileReport", "more than %1 characters of text")
                                      .arg(runLength > kMaxTextLength ? kMaxTextLength : kMaxDocumentText));
                break;
            }
            // Only text and style sheets read character data; the white
            // space between other elements would only take memory.
            if (current && keepsCharacters(*current)) {
                auto node = std::make_unique<SvgNode>();
                node->name = QStringLiteral("#text");
                node->text = reader.text().toString();
                node->parent = current;
                current->children.push_back(std::move(node));
                ++count;
            }
            break;
        default: // comments, processing instructions
            break;
        }
    }
    if (reader.hasError()) {
        // Data that does not even begin with "<" is reported as not being SVG; anything else with
        // an error is malformed, and the part of the tree already built is still returned.
        if (!root && !data.trimmed().startsWith('<')) {
            report.status = FileReport::NotSvg;
            report.detail = reader.errorString();
            return nullptr;
        }
        report.status = FileReport::Malformed;
        report.line = reader.lineNumber();
        report.detail = reader.errorString();
    }
    return root;
}

// Up to 32 attributes the index stays null, and find searches the list; from 33 on it goes through
// the index.
void SvgNode::indexAttributes()
{
    // Past a few dozen, searching the list costs more than a hash.
    constexpr size_t kListedAttributes = 32;
    if (attributes.size() <= kListedAttributes)
        return;
    index = std::make_unique<QHash<QString, int>>();
    index->reserve(qsizetype(attributes.size()));
    // A name may come twice (href and xlink:href): the first one counts,
    // as in the list.
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (!index->contains(attributes[i].first))
            index->insert(attributes[i].first, int(i));
    }
}

// A child with requiredExtensions is passed over whatever its value. systemLanguage holds if one
// entry begins with "en": "de, en-GB" does, as each entry is trimmed first, and an empty list does
// not.
const SvgNode *switchChoice(const SvgNode &node)
{
    auto conditionsHold = [](const SvgNode &child) {
        if (child.has(QStringLiteral("requiredExtensions")))
            return false;
        if (!child.has(QStringLiteral("systemLanguage")))
            return true;
        const QStringList languages = child.attribute(QStringLiteral("systemLanguage")).split(u',');
        return std::any_of(languages.begin(), languages.end(),
                           [](const QString &language) { return language.trimmed().startsWith(u"en"); });
    };
    for (const auto &child : node.children) {
        if (child->name != u"#text" && !child->foreign && conditionsHold(*child))
            return child.get();
    }
    return nullptr;
}

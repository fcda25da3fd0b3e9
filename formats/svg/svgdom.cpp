#include "formats/svg/svgdom.h"

#include <QXmlStreamReader>

namespace {

bool keepsCharacters(const SvgNode &node)
{
    for (const SvgNode *n = &node; n; n = n->parent) {
        if (n->name == u"text" || n->name == u"style")
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<SvgNode> parseSvgTree(const QByteArray &clean)
{
    QXmlStreamReader reader(clean);
    std::unique_ptr<SvgNode> root;
    SvgNode *current = nullptr;
    int count = 0;
    while (!reader.atEnd() && count < kMaxSvgNodes) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto node = std::make_unique<SvgNode>();
            node->name = reader.name().toString();
            const QStringView ns = reader.namespaceUri();
            node->foreign = !ns.isEmpty() && ns != u"http://www.w3.org/2000/svg";
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                const QStringView ans = a.namespaceUri();
                if (ans.isEmpty() || ans == u"http://www.w3.org/1999/xlink" || ans == u"http://www.w3.org/XML/1998/namespace")
                    node->attributes.emplace_back(a.name().toString(), a.value().toString());
            }
            node->parent = current;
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
            if (current)
                current = current->parent;
            break;
        case QXmlStreamReader::Characters:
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
        default:
            break;
        }
    }
    return root;
}

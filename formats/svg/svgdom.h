#pragma once

#include "formats/filestatus.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// A plain SVG file as a small tree: elements with their attributes (local
// names; attributes of other namespaces than SVG, XLink and XML are left
// out, and xlink:href becomes "href") and, within text and style sheets,
// character data as "#text" children. The later
// stages read nothing but this tree.
struct SvgNode {
    QString name;
    // An element has few attributes: a list searched in order is smaller
    // and faster than a hash. An element with many more also gets an index
    // (indexAttributes), so no look-up searches them all.
    std::vector<std::pair<QString, QString>> attributes;
    QString text; // character data of a "#text" node
    bool foreign = false; // from another namespace (an editor's own data)
    SvgNode *parent = nullptr;
    std::vector<std::unique_ptr<SvgNode>> children;

    // The attribute's value, or an empty string.
    QString attribute(QStringView key) const { return valueOf(key); }
    QString attribute(QLatin1String key) const { return valueOf(key); }
    bool has(QStringView key) const { return find(key) != nullptr; }
    // Properties after the style cascade (presentation attributes, sheets,
    // style attribute), filled by applyStyleSheets.
    QHash<QString, QString> properties;

    // Indexes the attributes when there are many; call once they are all
    // added.
    void indexAttributes();

private:
    template<typename Key>
    QString valueOf(Key key) const
    {
        const auto *a = find(key);
        return a ? a->second : QString();
    }
    template<typename Key>
    const std::pair<QString, QString> *find(Key key) const
    {
        if (index) {
            const auto found = index->constFind(key.toString());
            return found == index->constEnd() ? nullptr : &attributes[size_t(*found)];
        }
        for (const auto &a : attributes) {
            if (a.first == key)
                return &a;
        }
        return nullptr;
    }

    // Each name's first attribute, for an element with many.
    std::unique_ptr<QHash<QString, int>> index;
};

// Every element a file may hold; more ends reading as malformed input does.
constexpr int kMaxSvgNodes = 500000;
// Deeper nesting than this ends reading, as malformed XML does.
constexpr int kMaxSvgDepth = 256;

// The tree of an SVG file whose bytes went through prepareXmlBytes; null
// when it has no root. Reading is also where a file from elsewhere is kept
// safe: its first element must be <svg> (NotSvg otherwise); nesting beyond
// kMaxSvgDepth and text beyond kMaxTextLength in one run or
// kMaxDocumentText in all end reading as a fault of the XML does, keeping
// what came before (Malformed, with the line and why); and an image that
// refers to anything but a data: URL loses the reference, so opening a
// file never reads other files. The report is Opened otherwise.
std::unique_ptr<SvgNode> parseSvgTree(const QByteArray &data, FileReport &report);

// The child a switch draws: the first element whose conditions all hold;
// null when none does.
const SvgNode *switchChoice(const SvgNode &node);

// Calls f on node and every node below it, in document order.
template<typename F>
void forEachNode(SvgNode &node, const F &f)
{
    f(node);
    for (auto &child : node.children)
        forEachNode(*child, f);
}

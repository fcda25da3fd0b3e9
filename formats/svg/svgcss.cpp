#include "formats/svg/svgcss.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace {

struct AttributeTest {
    QString name;
    QChar op; // 0 exists, '=' equals, '~' has the word
    QString value;
};

// One compound selector: every test must hold on the element.
struct Compound {
    QString type; // empty or "*" for any
    QStringList ids, classes;
    std::vector<AttributeTest> attributes;
    bool firstChild = false;
    bool unsupported = false;
};

// Compounds left to right; combinators[i] joins compounds i and i + 1
// (' ' descendant, '>' child).
struct Selector {
    std::vector<Compound> compounds;
    QString combinators;
    int specificity = 0;
};

struct Declaration {
    QString name, value;
    bool important = false;
};

struct Rule {
    Selector selector;
    std::vector<Declaration> declarations;
    int order = 0;
};

QString withoutComments(QString text)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    return text.remove(comment);
}

std::vector<Declaration> parseDeclarations(QStringView text)
{
    std::vector<Declaration> out;
    for (QStringView item : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(u':');
        if (colon <= 0)
            continue;
        Declaration d;
        d.name = item.left(colon).trimmed().toString().toLower();
        QString value = item.mid(colon + 1).trimmed().toString();
        static const QRegularExpression important(QStringLiteral("!\\s*important\\s*$"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = important.match(value);
        if (m.hasMatch()) {
            d.important = true;
            value = value.left(m.capturedStart()).trimmed();
        }
        d.value = value;
        if (!d.name.isEmpty())
            out.push_back(d);
    }
    return out;
}

Compound parseCompound(QStringView text)
{
    Compound c;
    qsizetype at = 0;
    auto identEnd = [&](qsizetype i) {
        while (i < text.size() && (text[i].isLetterOrNumber() || text[i] == u'-' || text[i] == u'_' || text[i] == u'\\'))
            ++i;
        return i;
    };
    if (at < text.size() && text[at] == u'*') {
        c.type = QStringLiteral("*");
        ++at;
    } else {
        const qsizetype end = identEnd(at);
        c.type = text.mid(at, end - at).toString();
        at = end;
    }
    while (at < text.size()) {
        const QChar k = text[at];
        if (k == u'#' || k == u'.') {
            const qsizetype end = identEnd(at + 1);
            (k == u'#' ? c.ids : c.classes).append(text.mid(at + 1, end - at - 1).toString());
            at = end;
        } else if (k == u'[') {
            const qsizetype close = text.indexOf(u']', at);
            if (close < 0) {
                c.unsupported = true;
                break;
            }
            const QStringView inner = text.mid(at + 1, close - at - 1);
            AttributeTest test;
            const qsizetype eq = inner.indexOf(u'=');
            if (eq < 0) {
                test.name = inner.trimmed().toString();
            } else {
                const bool word = eq > 0 && inner[eq - 1] == u'~';
                if (eq > 0 && !word && !inner[eq - 1].isLetterOrNumber() && inner[eq - 1] != u' ')
                    c.unsupported = true; // ^= $= *= |=
                test.name = inner.left(word ? eq - 1 : eq).trimmed().toString();
                test.op = word ? u'~' : u'=';
                QString value = inner.mid(eq + 1).trimmed().toString();
                if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\''))
                    value = value.mid(1, value.size() - 2);
                test.value = value;
            }
            c.attributes.push_back(test);
            at = close + 1;
        } else if (k == u':') {
            const qsizetype end = identEnd(at + 1);
            if (text.mid(at + 1, end - at - 1) == u"first-child")
                c.firstChild = true;
            else
                c.unsupported = true;
            at = end;
        } else {
            c.unsupported = true;
            break;
        }
    }
    return c;
}

Selector parseSelector(QStringView text)
{
    Selector s;
    QString spaced = text.toString();
    spaced.replace(u'>', QStringLiteral(" > "));
    const QStringList tokens = spaced.simplified().split(u' ', Qt::SkipEmptyParts);
    QChar pending = u' ';
    for (const QString &token : tokens) {
        if (token == u">") {
            pending = u'>';
            continue;
        }
        // Sibling combinators are not matched: they stand as a compound
        // that matches nothing, joined like any other so that every pair of
        // compounds has its combinator.
        const bool sibling = token == u"+" || token == u"~";
        if (!s.compounds.empty())
            s.combinators.append(pending);
        pending = u' ';
        if (sibling) {
            Compound never;
            never.unsupported = true;
            s.compounds.push_back(never);
        } else {
            s.compounds.push_back(parseCompound(token));
        }
    }
    for (const Compound &c : s.compounds) {
        s.specificity += 10000 * int(c.ids.size());
        s.specificity += 100 * int(c.classes.size() + c.attributes.size() + (c.firstChild ? 1 : 0));
        s.specificity += !c.type.isEmpty() && c.type != u"*" ? 1 : 0;
    }
    return s;
}

std::vector<Rule> parseSheet(const QString &sheetText, int &order)
{
    std::vector<Rule> rules;
    const QString text = withoutComments(sheetText);
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0)
            break;
        const QStringView prelude = QStringView(text).mid(at, open - at).trimmed();
        if (prelude.startsWith(u'@')) {
            // At-rules (media queries, fonts) are skipped with their block.
            int depth = 0;
            qsizetype i = open;
            for (; i < text.size(); ++i) {
                if (text[i] == u'{')
                    ++depth;
                else if (text[i] == u'}' && --depth == 0)
                    break;
            }
            at = i + 1;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', open);
        if (close < 0)
            break;
        const std::vector<Declaration> declarations = parseDeclarations(QStringView(text).mid(open + 1, close - open - 1));
        for (QStringView one : prelude.split(u',', Qt::SkipEmptyParts)) {
            Rule rule;
            rule.selector = parseSelector(one.trimmed());
            if (rule.selector.compounds.empty())
                continue;
            rule.declarations = declarations;
            rule.order = order++;
            rules.push_back(std::move(rule));
        }
        at = close + 1;
    }
    return rules;
}

bool isFirstElementChild(const SvgNode &node)
{
    if (!node.parent)
        return false;
    for (const auto &sibling : node.parent->children) {
        if (sibling->name != u"#text")
            return sibling.get() == &node;
    }
    return false;
}

bool matchesCompound(const Compound &c, const SvgNode &node)
{
    if (c.unsupported)
        return false;
    if (!c.type.isEmpty() && c.type != u"*" && c.type != node.name)
        return false;
    for (const QString &id : c.ids) {
        if (node.attribute(QStringLiteral("id")) != id)
            return false;
    }
    if (!c.classes.isEmpty()) {
        const QStringList classes = node.attribute(QStringLiteral("class")).simplified().split(u' ');
        for (const QString &name : c.classes) {
            if (!classes.contains(name))
                return false;
        }
    }
    for (const AttributeTest &test : c.attributes) {
        if (!node.has(test.name))
            return false;
        const QString value = node.attribute(test.name);
        if (test.op == u'=' && value != test.value)
            return false;
        if (test.op == u'~' && !value.simplified().split(u' ').contains(test.value))
            return false;
    }
    return !c.firstChild || isFirstElementChild(node);
}

// Whether compounds [0, last] match with compound `last` on node.
bool matchesFrom(const Selector &s, int last, const SvgNode &node)
{
    if (!matchesCompound(s.compounds[size_t(last)], node))
        return false;
    if (last == 0)
        return true;
    const QChar combinator = s.combinators[last - 1];
    for (const SvgNode *up = node.parent; up; up = up->parent) {
        if (matchesFrom(s, last - 1, *up))
            return true;
        if (combinator == u'>')
            return false;
    }
    return false;
}

} // namespace

void applyStyleSheets(SvgNode &root)
{
    std::vector<Rule> rules;
    int order = 0;
    forEachNode(root, [&](SvgNode &node) {
        if (node.name != u"style")
            return;
        QString text;
        for (const auto &child : node.children)
            text += child->text;
        std::vector<Rule> more = parseSheet(text, order);
        std::move(more.begin(), more.end(), std::back_inserter(rules));
    });
    forEachNode(root, [&](SvgNode &node) {
        if (node.name == u"#text")
            return;
        // (important, from the style attribute, specificity, order)
        using Rank = std::tuple<bool, bool, int, int>;
        std::vector<std::pair<Rank, const Declaration *>> winners;
        for (const Rule &rule : rules) {
            if (!matchesFrom(rule.selector, int(rule.selector.compounds.size()) - 1, node))
                continue;
            for (const Declaration &d : rule.declarations)
                winners.push_back({{d.important, false, rule.selector.specificity, rule.order}, &d});
        }
        const std::vector<Declaration> inline_ = parseDeclarations(node.attribute(QStringLiteral("style")));
        for (size_t i = 0; i < inline_.size(); ++i)
            winners.push_back({{inline_[i].important, true, 0, int(i)}, &inline_[i]});
        if (winners.empty())
            return;
        std::stable_sort(winners.begin(), winners.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &w : winners)
            node.properties.insert(w.second->name, w.second->value);
    });
}

QString svgProperty(const SvgNode &node, QStringView name)
{
    if (!node.properties.isEmpty()) {
        const auto it = node.properties.constFind(name.toString());
        if (it != node.properties.constEnd())
            return *it;
    }
    return node.attribute(name);
}

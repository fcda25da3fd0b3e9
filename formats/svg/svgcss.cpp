/*
 * Works out which CSS declarations win for each element and stores them in its properties.
 * applyStyleSheets walks the tree twice: first to collect the rules of the style elements, then to
 * rank, for each element, the matching declarations together with those of its style attribute.
 * The two walks let a sheet at the end of the file style elements before it. svgProperty reads the
 * outcome, so the cascade has to run before anything that asks for a styled value.
 */
#include "formats/svg/svgcss.h"

#include "formats/svg/svgselector.h"
#include "formats/svg/svgsimplifications.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace {

struct Declaration {
    QString name, value;
    bool important = false;
};

// One selector with its declarations. A group such as "a, b" becomes two rules with the same
// declarations, as each selector has its own specificity.
struct Rule {
    SvgSelector selector;
    std::vector<Declaration> declarations;
    int order = 0;
};

// The text without its comments; an unclosed one runs to the end. One
// pass: a lazy pattern would scan to the end again from every unclosed
// "/*".
QString withoutComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String("/*"), at);
        if (open < 0) {
            out += QStringView(text).mid(at);
            break;
        }
        out += QStringView(text).mid(at, open - at);
        const qsizetype close = text.indexOf(QLatin1String("*/"), open + 2);
        if (close < 0)
            break;
        at = close + 2;
    }
    return out;
}

// "Fill: Red !important" gives the name "fill", the value "Red" and important set: names are
// lowered, values keep their case. An item with no colon, or with nothing before it, is dropped
// and the others still count.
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

// order goes on counting from one sheet to the next, so a rule in a later sheet beats one of equal
// specificity in an earlier sheet.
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
            // Counts braces, as an at-rule may hold whole rules: in "@media print { a { } }" the
            // depth goes 1, 2, 1, 0. If the block never closes, i reaches the end of the text and
            // the outer loop stops.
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
            // Drops this selector alone; the others of its group keep their declarations.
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

} // namespace

void applyStyleSheets(SvgNode &root, SvgSimplifications &simplifications)
{
    std::vector<Rule> rules;
    int order = 0;
    forEachNode(root, [&](SvgNode &node) {
        if (node.name != u"style")
            return;
        QString text;
        // One sheet may arrive as several #text children, and a rule may be cut between two of
        // them, so they are joined before parsing.
        for (const auto &child : node.children)
            text += child->text;
        std::vector<Rule> more = parseSheet(text, order);
        std::move(more.begin(), more.end(), std::back_inserter(rules));
    });
    // These pointers lead into rules, which must not grow or be reordered from here on. The
    // matcher answers with positions in this list, which are used as positions in rules too.
    std::vector<const SvgSelector *> selectors;
    selectors.reserve(rules.size());
    for (const Rule &rule : rules)
        selectors.push_back(&rule.selector);
    SvgSelectorMatcher matcher(selectors);
    forEachNode(root, [&](SvgNode &node) {
        if (node.name == u"#text")
            return;
        // (important, from the style attribute, specificity, order)
        using Rank = std::tuple<bool, bool, int, int>;
        std::vector<std::pair<Rank, const Declaration *>> winners;
        for (const int matched : matcher.matching(node)) {
            const Rule &rule = rules[size_t(matched)];
            for (const Declaration &d : rule.declarations)
                winners.push_back({{d.important, false, rule.selector.specificity, rule.order}, &d});
        }
        const std::vector<Declaration> inline_ = parseDeclarations(node.attribute(QStringLiteral("style")));
        // Being inline outranks specificity but not importance: against style="fill:blue", a
        // sheet's "fill:red !important" still wins, as its rank starts with true.
        for (size_t i = 0; i < inline_.size(); ++i)
            winners.push_back({{inline_[i].important, true, 0, int(i)}, &inline_[i]});
        if (winners.empty())
            return;
        // The sort has to be stable, since declarations of one rule share a rank: in "fill: red;
        // fill: blue" the later one must stay last to win.
        std::stable_sort(winners.begin(), winners.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // Runs from weakest to strongest: insert replaces the value a name already has, so the
        // last one written stands.
        for (const auto &w : winners)
            node.properties.insert(w.second->name, w.second->value);
    });
    if (matcher.exhausted())
        simplifications.add(QStringLiteral("style rules beyond %1 steps of matching").arg(kMaxSelectorWork));
}

QString svgProperty(const SvgNode &node, QStringView name)
{
    if (!node.properties.isEmpty()) {
        const auto it = node.properties.constFind(name.toString());
        if (it != node.properties.constEnd())
            return *it;
    }
    // Only this node is asked; a value that CSS would inherit from a parent is not found here.
    return node.attribute(name);
}

/*
 * Reads CSS selector text into compounds and combinators, then finds which of a list of selectors
 * match an element. parseSelector cuts the text and hands each piece to parseCompound; a piece it
 * cannot read makes the whole selector unusable. The matcher's constructor files each usable
 * selector under one key of its last compound; matching gathers a node's candidates, drops those
 * the ancestor filter rules out and tests the rest right to left. Facts and answers are cached by
 * node address, so tree and selectors must stay unchanged while the matcher lives. All tests draw
 * on one work count.
 */
#include "formats/svg/svgselector.h"

#include <algorithm>
#include <optional>

namespace {

bool isIdentCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'\\';
}

// Reads the type first, then any run of #id, .class, [attribute] and :first-child parts.
// "g.a[x~=b]" gives type g, class a and a word test of x for b; ".a" leaves the type empty.
// Whatever else turns up sets unsupported, which ends the loop and keeps the selector from being
// used.
SvgCompound parseCompound(QStringView text)
{
    SvgCompound c;
    qsizetype at = 0;
    auto identEnd = [&](qsizetype i) {
        while (i < text.size() && isIdentCharacter(text[i]))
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
    while (at < text.size() && !c.unsupported) {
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
            SvgAttributeTest test;
            // With no '=' the test keeps its default Op::Exists and asks only that the attribute
            // be there.
            const qsizetype eq = inner.indexOf(u'=');
            if (eq < 0) {
                test.name = inner.trimmed().toString();
            } else {
                // For "class~=b" the '=' is at 6 and the '~' at 5, so the name is the first 5
                // characters.
                const bool word = eq > 0 && inner[eq - 1] == u'~';
                if (eq > 0 && !word && !inner[eq - 1].isLetterOrNumber() && inner[eq - 1] != u' ')
                    c.unsupported = true; // ^= $= *= |=
                test.name = inner.left(word ? eq - 1 : eq).trimmed().toString();
                test.op = word ? SvgAttributeTest::Op::HasWord : SvgAttributeTest::Op::Equals;
                QString value = inner.mid(eq + 1).trimmed().toString();
                if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\''))
                    value = value.mid(1, value.size() - 2);
                test.value = value;
            }
            c.attributes.push_back(test);
            at = close + 1;
        } else if (k == u':') {
            // A second colon, as in "::before", leaves an empty name here, which is unsupported
            // like any other unknown one.
            const qsizetype end = identEnd(at + 1);
            if (text.mid(at + 1, end - at - 1) == u"first-child")
                c.firstChild = true;
            else
                c.unsupported = true;
            at = end;
        } else {
            // The position does not advance here; the flag is what ends the loop.
            c.unsupported = true;
        }
    }
    return c;
}

// White space yields nothing: it only implies a descendant combinator, which parseSelector fills
// in when no other is pending.
std::optional<SvgCombinator> combinatorOf(QChar c)
{
    switch (c.unicode()) {
    case '>': return SvgCombinator::Child;
    case '+': return SvgCombinator::NextSibling;
    case '~': return SvgCombinator::LaterSibling;
    default: return std::nullopt;
    }
}

// What an element is known by, for the ancestor filter: its type, id and
// classes, hashed apart by kind.
enum class Feature { Type, Id, Class };

// The kind goes into the seed so that a class "g" does not pass for a type "g". The constructor
// and ancestorsOf must both hash through here, or the filter would rule out selectors that do
// match.
size_t featureHash(Feature kind, const QString &name)
{
    return qHash(name, size_t(kind) * 0x9e3779b97f4a7c15ULL + 1);
}

// Ids weigh 10000, classes, attribute tests and :first-child 100, a named type 1: "#a .b.c g"
// comes to 10201.
int specificityOf(const SvgSelector &s)
{
    int specificity = 0;
    for (const SvgCompound &c : s.compounds) {
        specificity += 10000 * int(c.ids.size());
        specificity += 100 * int(c.classes.size() + c.attributes.size() + (c.firstChild ? 1 : 0));
        specificity += !c.type.isEmpty() && c.type != u"*" ? 1 : 0;
    }
    return specificity;
}

} // namespace

// The constructor indexes only selectors that pass this, so the matching code can index compounds
// freely and does not look at unsupported again. The length limit also bounds the recursion of
// matches and the bits that tag needs.
bool SvgSelector::usable() const
{
    return !compounds.empty() && int(compounds.size()) <= kMaxSelectorCompounds
           && std::none_of(compounds.begin(), compounds.end(), [](const SvgCompound &c) { return c.unsupported; });
}

SvgSelector parseSelector(QStringView text)
{
    // Splits the text into compounds at combinators and white space outside
    // brackets and parentheses: "[a~=b]" holds no combinator.
    SvgSelector s;
    std::optional<SvgCombinator> pending; // the combinator before the next compound
    bool broken = false;                  // a combinator with no compound on one side
    qsizetype start = -1;
    int nesting = 0;
    // Closes the compound open since start, if there is one. The first compound gets no combinator
    // and each later one gets exactly one, which keeps combinators one shorter than compounds.
    auto endCompound = [&](qsizetype end) {
        if (start < 0)
            return;
        if (!s.compounds.empty())
            s.combinators.push_back(pending.value_or(SvgCombinator::Descendant));
        else if (pending)
            broken = true;
        s.compounds.push_back(parseCompound(text.mid(start, end - start)));
        pending.reset();
        start = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // In "g > .a" the space closes g, '>' becomes pending, the next space changes nothing, and
        // .a is then joined to g as a child.
        if (nesting == 0 && (c.isSpace() || combinatorOf(c))) {
            endCompound(i);
            if (const auto combinator = combinatorOf(c)) {
                // Two combinators in a row, as in "a > + b", have no compound between them.
                broken = broken || pending.has_value();
                pending = combinator;
            }
            continue;
        }
        if (c == u'[' || c == u'(')
            ++nesting;
        else if ((c == u']' || c == u')') && nesting > 0)
            --nesting;
        if (start < 0)
            start = i;
    }
    // The last compound has no separator after it to close it.
    endCompound(text.size());
    if (pending || broken) {
        // "a >" or "> a": nothing can match it.
        SvgCompound never;
        never.unsupported = true;
        // One unsupported compound with no combinators keeps the two lists consistent while making
        // usable() false.
        s.compounds.assign(1, never);
        s.combinators.clear();
    }
    s.specificity = specificityOf(s);
    return s;
}

// Packs the chain into bit 0, the compound into bits 1 to 6 and the selector above them: selector
// 3, compound 2, EarlierSiblings gives 384 + 4 + 1 = 389. Selector positions must stay below 2^25
// for tags to be distinct.
uint32_t SvgSelectorMatcher::ChainAnswers::tag(int selector, int compound, Chain chain)
{
    static_assert(kMaxSelectorCompounds <= 64);
    return uint32_t(selector) << 7 | uint32_t(compound) << 1 | uint32_t(chain);
}

// The index comes from bit 20 upwards because the low bits of a product depend only on the low
// bits of its factors, and node addresses differ little there. The mask needs a table size that is
// a power of two, which 1024 and its doublings are.
size_t SvgSelectorMatcher::ChainAnswers::firstSlot(const SvgNode *node, uint32_t tag) const
{
    const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(node)) ^ (uint64_t(tag) << 40) ^ tag) * 0x9e3779b97f4a7c15ULL;
    return size_t(key >> 20) & (table.size() - 1);
}

// Probes onwards from the first slot until the key or an empty slot turns up. The loop has no
// other end, so it relies on insert keeping at least half the table empty.
std::optional<bool> SvgSelectorMatcher::ChainAnswers::find(const SvgNode *node, uint32_t tag) const
{
    for (size_t i = firstSlot(node, tag);; i = (i + 1) & (table.size() - 1)) {
        const Slot &slot = table[i];
        if (!slot.node)
            return std::nullopt;
        if (slot.node == node && slot.tag == tag)
            return slot.answer;
    }
}

void SvgSelectorMatcher::ChainAnswers::insert(const SvgNode *node, uint32_t tag, bool answer)
{
    if (2 * (used + 1) > table.size()) {
        // Half full at most, so that probes stay short.
        std::vector<Slot> old(table.size() * 2);
        // After the swap table is the new, empty one, twice the size. Each entry must be inserted
        // afresh, since its slot depends on the size; with 512 entries in 2048 slots these inner
        // calls do not grow it again.
        old.swap(table);
        used = 0;
        for (const Slot &slot : old) {
            if (slot.node)
                insert(slot.node, slot.tag, slot.answer);
        }
    }
    size_t i = firstSlot(node, tag);
    while (table[i].node && !(table[i].node == node && table[i].tag == tag))
        i = (i + 1) & (table.size() - 1);
    // Overwriting the answer of a key already present does not count as a new entry.
    used += table[i].node ? 0 : 1;
    table[i] = {node, tag, answer};
}

void SvgSelectorMatcher::AncestorFilter::add(size_t hash)
{
    // Two bits from two parts of the hash.
    bits[(hash >> 6) & 7] |= uint64_t(1) << (hash & 63);
    // Each part gives three bits for the word and six for the bit in it: low bits of 453 select
    // word 7, bit 5. mayHold must read the same positions.
    bits[(hash >> 38) & 7] |= uint64_t(1) << ((hash >> 32) & 63);
}

// Both bits may have been set by other names, so yes means only perhaps; a clear bit proves the
// name was not added.
bool SvgSelectorMatcher::AncestorFilter::mayHold(size_t hash) const
{
    return (bits[(hash >> 6) & 7] >> (hash & 63) & 1) && (bits[(hash >> 38) & 7] >> ((hash >> 32) & 63) & 1);
}

SvgSelectorMatcher::SvgSelectorMatcher(const std::vector<const SvgSelector *> &list)
    : selectors(list), ancestorNeeds(list.size())
{
    for (int i = 0; i < int(selectors.size()); ++i) {
        const SvgSelector &s = *selectors[size_t(i)];
        if (!s.usable())
            continue;
        // A compound joined to the next by a descendant or child combinator
        // matches an ancestor of the next, which is the element, one of its
        // ancestors or a sibling of one of them: so an ancestor of the
        // element. One joined by a sibling combinator need not.
        for (int k = int(s.compounds.size()) - 2; k >= 0; --k) {
            // In "g.x > a + b" the a is joined by a sibling combinator and skipped, while g.x adds
            // type g and class x to the needs. Attribute tests and :first-child are not hashed;
            // compoundMatches checks them.
            const SvgCombinator c = s.combinators[size_t(k)];
            if (c != SvgCombinator::Descendant && c != SvgCombinator::Child)
                continue;
            const SvgCompound &compound = s.compounds[size_t(k)];
            std::vector<size_t> &needs = ancestorNeeds[size_t(i)];
            if (!compound.type.isEmpty() && compound.type != u"*")
                needs.push_back(featureHash(Feature::Type, compound.type));
            for (const QString &id : compound.ids)
                needs.push_back(featureHash(Feature::Id, id));
            for (const QString &name : compound.classes)
                needs.push_back(featureHash(Feature::Class, name));
        }
        // One key per selector is enough, as an element must have all of them: ".a.b" is filed
        // under a alone. It also keeps a selector from being gathered twice for one element.
        const SvgCompound &last = s.compounds.back();
        if (!last.ids.isEmpty())
            byId[last.ids.front()].push_back(i);
        else if (!last.classes.isEmpty())
            byClass[last.classes.front()].push_back(i);
        else if (!last.type.isEmpty() && last.type != u"*")
            byType[last.type].push_back(i);
        else
            universal.push_back(i);
    }
}

// Returns the cached facts for a node, reading them on first request. Text nodes get no entry, so
// the node passed must be an element, and one found in its parent's list; otherwise the lookup at
// the end throws.
SvgSelectorMatcher::Element &SvgSelectorMatcher::element(const SvgNode &node)
{
    if (const auto found = elements.find(&node); found != elements.end())
        return found->second;
    auto note = [this](const SvgNode &n, const SvgNode *previous) {
        Element e;
        e.id = n.attribute(QStringLiteral("id"));
        e.classes = n.attribute(QStringLiteral("class")).simplified().split(u' ', Qt::SkipEmptyParts);
        // A repeated class would make matching gather the same selectors twice.
        e.classes.removeDuplicates();
        e.previous = previous;
        elements.emplace(&n, std::move(e));
    };
    if (!node.parent) {
        note(node, nullptr);
    } else {
        // All siblings at once: finding one's previous sibling alone would
        // walk the list again for each.
        const SvgNode *previous = nullptr;
        for (const auto &sibling : node.parent->children) {
            // Skipping text makes previous the nearest element, which is what the sibling
            // combinators and :first-child ask about.
            if (sibling->name == u"#text")
                continue;
            note(*sibling, previous);
            previous = sibling.get();
        }
    }
    return elements.at(&node);
}

const SvgSelectorMatcher::AncestorFilter &SvgSelectorMatcher::ancestorsOf(const SvgNode &node)
{
    // Entries stay where they are as others are added.
    Element &e = element(node);
    if (e.ancestors)
        return *e.ancestors;
    AncestorFilter filter;
    if (const SvgNode *parent = node.parent) {
        // Starts from a copy of the parent's filter, then adds the parent itself. In svg > g >
        // rect, the rect's filter holds g and svg. The recursion stops at the nearest ancestor
        // already worked out, and the root's filter is empty.
        filter = ancestorsOf(*parent);
        const Element &p = element(*parent);
        filter.add(featureHash(Feature::Type, parent->name));
        if (!p.id.isEmpty())
            filter.add(featureHash(Feature::Id, p.id));
        for (const QString &name : p.classes)
            filter.add(featureHash(Feature::Class, name));
    }
    e.ancestors = filter;
    return *e.ancestors;
}

bool SvgSelectorMatcher::ancestorsMayMatch(int selector, const SvgNode &node)
{
    // Charged even for a selector without needs, so that long candidate lists also use up the work
    // bound.
    ++work;
    const std::vector<size_t> &needs = ancestorNeeds[size_t(selector)];
    if (needs.empty())
        return true;
    const AncestorFilter &filter = ancestorsOf(node);
    return std::all_of(needs.begin(), needs.end(), [&filter](size_t hash) { return filter.mayHold(hash); });
}

// Tests the type before the cached facts and the attributes, so most of the cost is spared when
// the type differs. The steps are charged up front, whatever the outcome.
bool SvgSelectorMatcher::compoundMatches(const SvgCompound &c, const SvgNode &node)
{
    work += kCompoundTestSteps;
    if (!c.type.isEmpty() && c.type != u"*" && c.type != node.name)
        return false;
    const Element &e = element(node);
    for (const QString &id : c.ids) {
        if (e.id != id)
            return false;
    }
    for (const QString &name : c.classes) {
        if (!e.classes.contains(name))
            return false;
    }
    for (const SvgAttributeTest &test : c.attributes) {
        if (!node.has(test.name))
            return false;
        const QString value = node.attribute(test.name);
        if (test.op == SvgAttributeTest::Op::Equals && value != test.value)
            return false;
        if (test.op == SvgAttributeTest::Op::HasWord && !value.simplified().split(u' ').contains(test.value))
            return false;
    }
    // The root has no previous sibling either, but without a parent it is not a first child.
    return !c.firstChild || (node.parent && !e.previous);
}

bool SvgSelectorMatcher::matches(int selector, int compound, const SvgNode &node)
{
    const SvgSelector &s = *selectors[size_t(selector)];
    if (exhausted() || !compoundMatches(s.compounds[size_t(compound)], node))
        return false;
    if (compound == 0)
        return true;
    // A child or next-sibling combinator leads to one node only, so its
    // answer needs no remembering: only walks along a chain can repeat.
    const SvgNode *parent = node.parent;
    const SvgNode *previous = element(node).previous;
    switch (s.combinators[size_t(compound - 1)]) {
    case SvgCombinator::Child: return parent && matches(selector, compound - 1, *parent);
    case SvgCombinator::Descendant: return chainMatches(selector, compound - 1, parent, Chain::Ancestors);
    case SvgCombinator::NextSibling: return previous && matches(selector, compound - 1, *previous);
    case SvgCombinator::LaterSibling: return chainMatches(selector, compound - 1, previous, Chain::EarlierSiblings);
    }
    return false;
}

bool SvgSelectorMatcher::chainMatches(int selector, int compound, const SvgNode *node, Chain chain)
{
    auto next = [&](const SvgNode *n) { return chain == Chain::Ancestors ? n->parent : element(*n).previous; };
    // Most walks end at their first node (a rect's parent is the g the
    // rule asks for): that answer costs one test and is not worth
    // remembering.
    if (!node || matches(selector, compound, *node))
        return node != nullptr;
    // Otherwise walks the chain until a node matches or one whose answer is
    // known; every node walked then has the same answer. A loop, not
    // recursion: a chain may be a hundred thousand siblings long.
    const uint32_t tag = ChainAnswers::tag(selector, compound, chain);
    // These nodes have failed the test themselves, apart from the last if the walk ends in a
    // match.
    std::vector<const SvgNode *> walked{node};
    bool result = false;
    for (const SvgNode *n = next(node); n && !exhausted(); n = next(n)) {
        // A known answer covers n and everything beyond it, so nothing further along needs a test.
        if (const std::optional<bool> known = answers.find(n, tag)) {
            result = *known;
            break;
        }
        walked.push_back(n);
        if (matches(selector, compound, *n)) {
            result = true;
            break;
        }
    }
    // After a failed walk from the third of four siblings, a walk from the fourth tests only
    // itself and then finds the third's answer. This keeps long sibling lists from costing the
    // square of their length.
    for (const SvgNode *n : walked)
        answers.insert(n, tag, result);
    return result;
}

std::vector<int> SvgSelectorMatcher::matching(const SvgNode &node)
{
    std::vector<int> candidates = universal;
    auto add = [&candidates](const QHash<QString, std::vector<int>> &index, const QString &key) {
        if (const auto found = index.constFind(key); found != index.constEnd())
            candidates.insert(candidates.end(), found->begin(), found->end());
    };
    const Element &e = element(node);
    if (!e.id.isEmpty())
        add(byId, e.id);
    for (const QString &name : e.classes)
        add(byClass, name);
    add(byType, node.name);
    std::vector<int> out;
    for (const int selector : candidates) {
        // The filter goes first because it costs one step, where the full match costs at least
        // kCompoundTestSteps.
        if (ancestorsMayMatch(selector, node) && matches(selector, int(selectors[size_t(selector)]->compounds.size()) - 1, node))
            out.push_back(selector);
    }
    // Past the bound matches says false without testing, so even the selectors found so far are
    // dropped rather than returned as a partial answer.
    if (exhausted())
        return {};
    // Candidates come grouped by index, not in list order.
    std::sort(out.begin(), out.end());
    return out;
}

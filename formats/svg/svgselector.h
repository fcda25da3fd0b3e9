#pragma once

#include "formats/svg/svgdom.h"

#include <QStringList>

#include <array>
#include <optional>

#include <cstdint>
#include <unordered_map>
#include <vector>

// CSS selectors as style sheets in SVG files use them, and a matcher whose
// work grows with the elements and the rules that can apply to each, never
// with the combinations a backtracking matcher would try.

struct SvgAttributeTest {
    enum class Op { Exists, Equals, HasWord };
    QString name;
    Op op = Op::Exists;
    QString value;
};

// One compound selector: every test must hold on the element.
struct SvgCompound {
    QString type; // empty or "*" for any
    QStringList ids, classes;
    std::vector<SvgAttributeTest> attributes;
    bool firstChild = false;
    bool unsupported = false; // a pseudo-class or syntax not read: matches nothing
};

enum class SvgCombinator { Descendant, Child, NextSibling, LaterSibling };

// Compounds left to right; combinators[i] joins compounds i and i + 1.
struct SvgSelector {
    std::vector<SvgCompound> compounds;
    std::vector<SvgCombinator> combinators;
    int specificity = 0;
    // Whether any element can match it at all.
    bool usable() const;
};

// Compounds a selector may chain; a longer one matches nothing.
constexpr int kMaxSelectorCompounds = 64;
// The work one file's style sheets may cost, in steps: a compound tested
// on an element costs kCompoundTestSteps, a rule passed over by the
// ancestor filter one. Past it no more sheet rules apply, and the import
// reports it: a second or so of a fast machine's time.
constexpr qint64 kMaxSelectorWork = 32'000'000;
constexpr qint64 kCompoundTestSteps = 4;

// One selector of a group ("g > .a", not "a, b"); empty when it is empty.
SvgSelector parseSelector(QStringView text);

// Matches a fixed list of selectors against the elements of one tree, as
// browsers do. Selectors are indexed by their rightmost compound's id,
// class or type, so an element meets only those that can match it; a
// selector that needs an ancestor with an id, class or type that none of
// the element's ancestors has is passed over at once (a Bloom filter of
// each element's ancestors); matching runs right to left, and whether a
// compound matches an element, or an ancestor or earlier sibling of it, is
// worked out once and remembered.
class SvgSelectorMatcher {
public:
    explicit SvgSelectorMatcher(const std::vector<const SvgSelector *> &selectors);

    // The positions, in the list given, of the selectors node matches,
    // ascending. Empty once the work bound is spent.
    std::vector<int> matching(const SvgNode &node);
    bool exhausted() const { return work > kMaxSelectorWork; }

private:
    // A set of ids, classes and types, by their hashes, that may say yes
    // wrongly but never no.
    struct AncestorFilter {
        std::array<uint64_t, 8> bits{};
        void add(size_t hash);
        bool mayHold(size_t hash) const;
    };
    // What the matcher knows of an element: its id and classes read once,
    // and its neighbours for the combinators.
    struct Element {
        QString id;
        QStringList classes;
        const SvgNode *previous = nullptr; // the previous element sibling
        std::optional<AncestorFilter> ancestors;
    };
    // The chains a combinator walks: ancestors (descendant) or earlier
    // siblings (later sibling).
    enum class Chain : uint8_t { Ancestors, EarlierSiblings };
    // Whether a node or one on its chain matches a selector's first
    // compounds, for each node, selector, compound and chain asked about:
    // an open-addressed table of small table, as a sheet may ask millions.
    class ChainAnswers {
    public:
        static uint32_t tag(int selector, int compound, Chain chain);
        std::optional<bool> find(const SvgNode *node, uint32_t tag) const;
        void insert(const SvgNode *node, uint32_t tag, bool answer);

    private:
        struct Slot {
            const SvgNode *node = nullptr;
            uint32_t tag = 0;
            bool answer = false;
        };
        size_t firstSlot(const SvgNode *node, uint32_t tag) const;
        std::vector<Slot> table = std::vector<Slot>(1024);
        size_t used = 0;
    };

    Element &element(const SvgNode &node);
    // The ids, classes and types of node's ancestors.
    const AncestorFilter &ancestorsOf(const SvgNode &node);
    // Whether node's ancestors may have what the selector asks of them.
    bool ancestorsMayMatch(int selector, const SvgNode &node);
    bool compoundMatches(const SvgCompound &compound, const SvgNode &node);
    // Compounds [0, compound] of the selector match with the last on node.
    bool matches(int selector, int compound, const SvgNode &node);
    // Whether node or a node on its chain matches [0, compound].
    bool chainMatches(int selector, int compound, const SvgNode *node, Chain chain);

    std::vector<const SvgSelector *> selectors;
    // For each selector, the hashes of what its compounds that must match
    // ancestors ask for.
    std::vector<std::vector<size_t>> ancestorNeeds;
    QHash<QString, std::vector<int>> byId, byClass, byType;
    std::vector<int> universal;
    std::unordered_map<const SvgNode *, Element> elements;
    ChainAnswers answers;
    qint64 work = 0;
};

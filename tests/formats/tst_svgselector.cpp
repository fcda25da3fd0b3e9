// Selector matching against a plain backtracking matcher that follows the
// CSS definitions word for word, on seeded random trees and selectors; and
// the combinators as written without spaces.
#include "formats/filestatus.h"
#include "formats/svg/svgselector.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// --- The oracle: each combinator as CSS defines it, by trying every node
// it could lead to.

std::vector<const SvgNode *> elementSiblingsBefore(const SvgNode &node)
{
    std::vector<const SvgNode *> before; // nearest first
    if (!node.parent)
        return before;
    // Children are walked in document order and each is put at the front, so A, text, B, node
    // gives B, A. The next-sibling case relies on this when it takes the first entry.
    for (const auto &sibling : node.parent->children) {
        if (sibling.get() == &node)
            break;
        if (sibling->name != u"#text")
            before.insert(before.begin(), sibling.get());
    }
    return before;
}

// Every test in the compound must hold, and an empty type or "*" accepts any name. Pass only
// elements: a "#text" node would satisfy "*", so callers leave such nodes out.
bool oracleCompound(const SvgCompound &c, const SvgNode &node)
{
    if (c.unsupported)
        return false;
    if (!c.type.isEmpty() && c.type != u"*" && c.type != node.name)
        return false;
    for (const QString &id : c.ids) {
        if (node.attribute(QStringLiteral("id")) != id)
            return false;
    }
    const QStringList classes = node.attribute(QStringLiteral("class")).split(u' ', Qt::SkipEmptyParts);
    for (const QString &name : c.classes) {
        if (!classes.contains(name))
            return false;
    }
    for (const SvgAttributeTest &test : c.attributes) {
        // Presence is checked before the value, so a missing attribute cannot pass as an empty
        // one. With k="1 w", [k="1 w"] compares the whole value and [k~="1"] finds one word of it.
        if (!node.has(test.name))
            return false;
        const QString value = node.attribute(test.name);
        if (test.op == SvgAttributeTest::Op::Equals && value != test.value)
            return false;
        if (test.op == SvgAttributeTest::Op::HasWord && !value.split(u' ', Qt::SkipEmptyParts).contains(test.value))
            return false;
    }
    // The root has no parent and so is never a first child. Text ahead of an element does not stop
    // it from being one.
    return !c.firstChild || (node.parent && elementSiblingsBefore(node).empty());
}

// Works from right to left: the node must fit compound number last, then the combinator at last -
// 1 says where the rest may match. For "circle ~ g rect", a rect is tested first, then its
// ancestors against "circle ~ g". The selector must have at least one compound.
bool oracleMatches(const SvgSelector &s, int last, const SvgNode &node)
{
    if (!oracleCompound(s.compounds[size_t(last)], node))
        return false;
    if (last == 0)
        return true;
    const std::vector<const SvgNode *> before = elementSiblingsBefore(node);
    switch (s.combinators[size_t(last - 1)]) {
    case SvgCombinator::Child: return node.parent && oracleMatches(s, last - 1, *node.parent);
    case SvgCombinator::Descendant:
        // Stopping at the nearest fitting ancestor would miss matches. For ".a > g rect" with two
        // nested g elements inside .a, the inner g fits "g" but its parent is not .a; only the
        // outer one completes the chain.
        for (const SvgNode *up = node.parent; up; up = up->parent) {
            if (oracleMatches(s, last - 1, *up))
                return true;
        }
        return false;
    case SvgCombinator::NextSibling: return !before.empty() && oracleMatches(s, last - 1, *before.front());
    case SvgCombinator::LaterSibling:
        return std::any_of(before.begin(), before.end(), [&](const SvgNode *n) { return oracleMatches(s, last - 1, *n); });
    }
    return false;
}

// --- Random trees and selectors over a small vocabulary, so that matches
// are common.

const char *const kTypes[] = {"g", "rect", "circle"};
const char *const kClasses[] = {"a", "b", "c"};

// The budget is shared by the whole recursion and drops by one per element, which is what ends it.
// Depth only lowers the chance of a g, from 5 in 9 to 1 in 3 once five levels down.
QByteArray randomElement(QRandomGenerator &random, int depth, int &budget)
{
    const char *type = depth < 5 && random.bounded(3) == 0 ? "g" : kTypes[random.bounded(3)];
    QByteArray e = QByteArray("<") + type;
    if (random.bounded(3) == 0)
        e += " id=\"n" + QByteArray::number(random.bounded(6)) + "\"";
    if (random.bounded(2) == 0) {
        e += " class=\"" + QByteArray(kClasses[random.bounded(3)]);
        if (random.bounded(2) == 0)
            e += QByteArray(" ") + kClasses[random.bounded(3)];
        e += "\"";
    }
    if (random.bounded(3) == 0)
        e += " k=\"" + QByteArray::number(random.bounded(2)) + " w\"";
    --budget;
    if (qstrcmp(type, "g") != 0 || budget <= 0)
        return e + "/>";
    e += ">";
    const int children = random.bounded(1, 6);
    for (int i = 0; i < children && budget > 0; ++i) {
        // Text between elements checks that sibling combinators and :first-child look past it.
        if (random.bounded(4) == 0)
            e += "text between";
        e += randomElement(random, depth + 1, budget);
    }
    return e + "</" + type + ">";
}

QString randomCompound(QRandomGenerator &random)
{
    QString c;
    switch (random.bounded(4)) {
    case 0: c = QStringLiteral("*"); break;
    case 1: c = QLatin1String(kTypes[random.bounded(3)]); break;
    default: break;
    }
    // Without a type or "*" there must be one or two tests, or the compound would be empty text;
    // otherwise zero or one will do.
    const int tests = c.isEmpty() ? random.bounded(1, 3) : random.bounded(0, 2);
    for (int i = 0; i < tests; ++i) {
        switch (random.bounded(6)) {
        case 0: c += QStringLiteral("#n%1").arg(random.bounded(6)); break;
        case 1: c += QStringLiteral("[k]"); break;
        case 2: c += QStringLiteral("[k=\"%1 w\"]").arg(random.bounded(2)); break;
        case 3: c += QStringLiteral("[k~=\"%1\"]").arg(random.bounded(2)); break;
        case 4: c += QStringLiteral(":first-child"); break;
        default: c += QLatin1Char('.') + QLatin1String(kClasses[random.bounded(3)]); break;
        }
    }
    return c;
}

QString randomSelector(QRandomGenerator &random)
{
    static const char *const combinators[] = {" ", " > ", ">", " + ", "+", " ~ ", "~"};
    QString s = randomCompound(random);
    // The upper bound is exclusive, so a selector has one to five compounds.
    const int more = random.bounded(0, 5);
    for (int i = 0; i < more; ++i)
        s += QLatin1String(combinators[random.bounded(7)]) + randomCompound(random);
    return s;
}

} // namespace

class TestSvgSelector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesCombinators_data();
    void parsesCombinators();
    void matchesNamedCases_data();
    void matchesNamedCases();
    void matchesAsCssDefines_data();
    void matchesAsCssDefines();
};

void TestSvgSelector::parsesCombinators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("compounds"); // 0: matches nothing
    QTest::addColumn<QString>("combinators");

    QTest::newRow("spaces") << "g > rect + circle ~ * .a" << 5 << ">+~ ";
    QTest::newRow("no spaces") << "g>rect+circle~*" << 4 << ">+~";
    QTest::newRow("tilde inside brackets is not a combinator") << "rect[k~=\"1\"]~circle" << 2 << "~";
    QTest::newRow("leading combinator") << "> rect" << 0 << "";
    QTest::newRow("trailing combinator") << "rect +" << 0 << "";
    QTest::newRow("two combinators in a row") << "g > > rect" << 0 << "";
    QTest::newRow("pseudo-class not read") << "rect:hover" << 0 << "";
    // This makes one compound more than the limit: kMaxSelectorCompounds times "g", then "rect".
    QTest::newRow("too many compounds") << QString(QStringLiteral("g ")).repeated(kMaxSelectorCompounds) + "rect" << 0 << "";
}

void TestSvgSelector::parsesCombinators()
{
    QFETCH(QString, text);
    QFETCH(int, compounds);
    QFETCH(QString, combinators);
    const SvgSelector s = parseSelector(text);
    QCOMPARE(s.usable(), compounds > 0);
    if (compounds == 0)
        return;
    QCOMPARE(int(s.compounds.size()), compounds);
    QString written;
    for (SvgCombinator c : s.combinators) {
        // Indexed by the enum's numeric value, so the marks must stay in the order SvgCombinator
        // declares its values.
        static const QChar marks[] = {u' ', u'>', u'+', u'~'};
        written += marks[int(c)];
    }
    QCOMPARE(written, combinators);
}

// In the first row the circle stands before the inner g and is no ancestor of the rects. A filter
// that demanded a circle among their ancestors would wrongly drop both.
void TestSvgSelector::matchesNamedCases_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QStringList>("ids"); // of the elements it matches

    // <g id="outer"><circle id="c"/><g id="inner" class="x"><rect id="r1"/><rect id="r2" class="y"/></g></g>
    QTest::newRow("a sibling of an ancestor, which the ancestor filter must not ask of ancestors")
        << "circle ~ g rect" << QStringList{"r1", "r2"};
    QTest::newRow("next sibling without spaces") << "rect+rect" << QStringList{"r2"};
    QTest::newRow("later sibling then child") << "circle ~ .x > .y" << QStringList{"r2"};
    // Both g parts fit the inner and outer groups, so the failure shows only when .absent is
    // sought above them.
    QTest::newRow("chain failing at its leftmost part") << ".absent g g rect" << QStringList{};
    // The outer g is also a first child, but it has no g above it, so it is not expected.
    QTest::newRow("first child") << "g :first-child" << QStringList{"c", "r1"};
}

void TestSvgSelector::matchesNamedCases()
{
    QFETCH(QString, selector);
    QFETCH(QStringList, ids);
    FileReport report;
    const std::unique_ptr<SvgNode> root = parseSvgTree(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"outer\"><circle id=\"c\"/><g id=\"inner\" class=\"x\">"
        "<rect id=\"r1\"/><rect id=\"r2\" class=\"y\"/></g></g></svg>",
        report);
    QVERIFY(root);
    const SvgSelector parsed = parseSelector(selector);
    SvgSelectorMatcher matcher({&parsed});
    QStringList matched;
    forEachNode(*root, [&](SvgNode &node) {
        if (!matcher.matching(node).empty())
            matched << node.attribute(QStringLiteral("id"));
    });
    // The order counts too: ids are listed as the walk meets the elements.
    QCOMPARE(matched, ids);
}

void TestSvgSelector::matchesAsCssDefines_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 17u, 99u, 2024u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestSvgSelector::matchesAsCssDefines()
{
    QFETCH(quint32, seed);
    // One generator makes the tree and then the selectors, so the seed fixes both, and an extra
    // draw in the tree changes every selector after it.
    QRandomGenerator random(seed);
    int budget = 80;
    QByteArray body;
    // Elements are only started while budget remains, so exactly 80 are made, as one or more trees
    // side by side under the svg root.
    while (budget > 0)
        body += randomElement(random, 0, budget);
    FileReport report;
    const std::unique_ptr<SvgNode> root =
        parseSvgTree("<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>", report);
    QVERIFY(root && report.ok());

    std::vector<SvgSelector> selectors;
    for (int i = 0; i < 300; ++i)
        selectors.push_back(parseSelector(randomSelector(random)));
    // Pointers are taken only once the vector is full, since growing it could move the selectors
    // and leave earlier pointers dangling.
    std::vector<const SvgSelector *> list;
    for (const SvgSelector &s : selectors)
        list.push_back(&s);
    SvgSelectorMatcher matcher(list);
    int matches = 0;
    forEachNode(*root, [&](SvgNode &node) {
        if (node.name == u"#text")
            return;
        // Indexes are added in rising order and the vectors are compared item by item, so the
        // matcher must report its matches in list order as well.
        std::vector<int> expected;
        for (int i = 0; i < int(selectors.size()); ++i) {
            const SvgSelector &s = selectors[size_t(i)];
            // The usable() check comes first because the oracle needs a last compound to start
            // from. Unusable selectors stay in the list, keeping the indexes aligned, and are
            // expected to match nothing.
            if (s.usable() && oracleMatches(s, int(s.compounds.size()) - 1, node))
                expected.push_back(i);
        }
        // On a mismatch this returns from the lambda only, so the walk goes on to the next node.
        QCOMPARE(matcher.matching(node), expected);
        matches += int(expected.size());
    });
    // Without a minimum, two matchers that both found nothing would agree and the test would prove
    // little. The count is of node and selector pairs.
    QVERIFY(matches > 100); // the vocabulary is small enough to match often
    QVERIFY(!matcher.exhausted());
}

QTEST_GUILESS_MAIN(TestSvgSelector)
#include "tst_svgselector.moc"

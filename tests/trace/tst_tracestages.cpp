// The tracer's stages against oracles of their own on seeded generated
// images: regions as the four-connected groups of a colour (union-find over
// the grid), noise merging, the two-colour palette, and the palette's groups
// of near colours (union-find over every pair).
#include "geometry/diagnostic.h"
#include "support/tracing.h"
#include "trace/tracer.h"

#include <QRandomGenerator>
#include <QtTest>

#include <map>
#include <numeric>
#include <set>

namespace {

// Groups of elements joined pair by pair, for the oracles.
class UnionFind {
public:
    explicit UnionFind(size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), size_t(0)); }
    size_t root(size_t i)
    {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    }
    void join(size_t a, size_t b) { parent[root(a)] = root(b); }

private:
    std::vector<size_t> parent;
};

} // namespace

class TestTraceStages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setDiagnosticSink(dropDiagnostic); }
    void cleanupTestCase() { setDiagnosticSink(nullptr); }

    void regionsAreConnectedGroupsOfAColour_data();
    void regionsAreConnectedGroupsOfAColour();
    void noiseMerging_data();
    void noiseMerging();
    void twoColourPalette();
    void paletteJoinsChainsOfNearColours_data();
    void paletteJoinsChainsOfNearColours();
};

void TestTraceStages::regionsAreConnectedGroupsOfAColour_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("blobs");

    QTest::newRow("two colours, large blobs") << 1u << 2 << 40;
    QTest::newRow("five colours, many blobs") << 2u << 5 << 400;
    QTest::newRow("a colour a pixel") << 3u << 12 << 0;
}

void TestTraceStages::regionsAreConnectedGroupsOfAColour()
{
    QFETCH(uint, seed);
    QFETCH(int, colours);
    QFETCH(int, blobs);
    QRandomGenerator random(seed);
    Tracer t;
    t.parameters.noiseLevel = 1; // one pass: no region merges away
    t.resizeGrid(317, 211);
    for (int k = 0; k < colours; ++k)
        t.palette.push_back({float(k) / float(colours), 0.5f, float(random.generateDouble()), 1});
    for (int x = 2; x < t.width + 2; ++x) {
        for (int y = 2; y < t.height + 2; ++y)
            t.cell(x, y).paletteIndex = int(random.bounded(colours));
    }
    for (int b = 0; b < blobs; ++b) {
        const int cx = 2 + int(random.bounded(t.width)), cy = 2 + int(random.bounded(t.height));
        const int radius = 1 + int(random.bounded(30)), colour = int(random.bounded(colours));
        for (int x = std::max(2, cx - radius); x < std::min(t.width + 2, cx + radius); ++x) {
            for (int y = std::max(2, cy - radius); y < std::min(t.height + 2, cy + radius); ++y) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius)
                    t.cell(x, y).paletteIndex = colour;
            }
        }
    }
    t.extractBoundaries();

    // Union-find over the colours the stage ended with (a cell may join a
    // slanted line on the way).
    UnionFind groups(t.cells.size());
    for (int x = 0; x < t.gridWidth; ++x) {
        for (int y = 0; y < t.gridHeight; ++y) {
            const int colour = t.cell(x, y).paletteIndex;
            if (x + 1 < t.gridWidth && t.cell(x + 1, y).paletteIndex == colour)
                groups.join(size_t(t.index(x, y)), size_t(t.index(x + 1, y)));
            if (y + 1 < t.gridHeight && t.cell(x, y + 1).paletteIndex == colour)
                groups.join(size_t(t.index(x, y)), size_t(t.index(x, y + 1)));
        }
    }
    std::map<size_t, int> numberOfGroup;
    std::vector<int> sizes;
    for (int y = 0; y < t.gridHeight; ++y) {
        for (int x = 0; x < t.gridWidth; ++x) {
            const size_t root = groups.root(size_t(t.index(x, y)));
            const auto [group, added] = numberOfGroup.emplace(root, int(sizes.size()));
            if (added)
                sizes.push_back(0);
            ++sizes[size_t(group->second)];
            const TraceCell &c = t.cell(x, y);
            QCOMPARE(c.label, group->second);
            QCOMPARE(t.regions[size_t(c.label)].paletteIndex, c.paletteIndex);
        }
    }
    QCOMPARE(t.regions.size(), sizes.size());
    for (size_t r = 0; r < sizes.size(); ++r)
        QCOMPARE(t.regions[r].cellCount, sizes[r]);
    QVERIFY(sizes.size() > 100);
    QVERIFY(everyLoopClosed(t));
}

void TestTraceStages::noiseMerging_data()
{
    QTest::addColumn<QColor>("speck");
    QTest::addColumn<int>("noise");
    QTest::addColumn<int>("regions");

    QTest::newRow("noise 1 merges nothing") << QColor(200, 200, 200) << 1 << 2;
    QTest::newRow("a near colour merges at noise 2") << QColor(200, 200, 200) << 2 << 1;
    QTest::newRow("a far colour stays") << QColor(0, 0, 0) << 4 << 2;
}

void TestTraceStages::noiseMerging()
{
    QFETCH(QColor, speck);
    QFETCH(int, noise);
    QFETCH(int, regions);
    QImage image = filled(16, 16, Qt::white);
    image.setPixelColor(8, 8, speck);
    const Tracer t = traced(image, {0.75f, noise, false});
    QCOMPARE(int(outlinedRegions(t).size()), regions);
    QVERIFY(everyLoopClosed(t));
}

void TestTraceStages::twoColourPalette()
{
    QImage image(40, 10, QImage::Format_ARGB32);
    const int shades[] = {20, 90, 160, 240};
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 10; ++y)
            image.setPixelColor(x, y, QColor(shades[x / 10], shades[x / 10], shades[x / 10]));
    }
    const Tracer t = traced(image, {0.75f, 2, true});
    std::set<int> palette;
    for (const TraceRegion *r : outlinedRegions(t))
        palette.insert(r->paletteIndex);
    QCOMPARE(palette.size(), size_t(2));
    QVERIFY(everyLoopClosed(t));
}

// The palette puts two regions in one colour exactly when a chain of
// region colours, each less than 0.01 from the next, joins them: checked
// against every pair of colours, joined by union-find. The colours crowd
// round the corners of a 0.02 lattice, where the search's buckets meet:
// many to a bucket, or a few as in noise, which the palette searches
// differently.
void TestTraceStages::paletteJoinsChainsOfNearColours_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<float>("jitter");
    QTest::addColumn<int>("latticeSteps"); // along each channel

    // Crowded buckets, searched on one core.
    QTest::newRow("near the lattice") << 1u << 0.008f << 4;
    QTest::newRow("chains across buckets") << 2u << 0.012f << 4;
    QTest::newRow("loose") << 3u << 0.03f << 4;
    // A few colours to a bucket, as noise gives, searched on every core.
    QTest::newRow("sparse near the lattice") << 4u << 0.008f << 12;
    QTest::newRow("sparse chains") << 5u << 0.009f << 16;
}

void TestTraceStages::paletteJoinsChainsOfNearColours()
{
    QFETCH(uint, seed);
    QFETCH(float, jitter);
    QFETCH(int, latticeSteps);
    QRandomGenerator random(seed);
    auto near = [&] {
        const float lattice = 0.02f * float(random.bounded(latticeSteps + 1));
        return std::clamp(lattice + jitter * float(random.generateDouble() * 2 - 1), 0.0f, 1.0f);
    };
    Tracer t;
    t.regions.resize(3000);
    for (size_t i = 0; i < t.regions.size(); ++i) {
        TraceRegion &r = t.regions[i];
        r.cellCount = 1 + int(random.bounded(20));
        // A few undefined colours (the outside) and a few opaque ones.
        if (i % 500 == 0)
            r.colour = HsvaColour{};
        else
            r.colour = {near(), near(), near(), i % 3 ? 1.0f : near()};
    }
    t.buildPalette();

    UnionFind groups(t.regions.size());
    for (size_t i = 0; i < t.regions.size(); ++i) {
        for (size_t j = i + 1; j < t.regions.size(); ++j) {
            const HsvaColour &a = t.regions[i].colour, &b = t.regions[j].colour;
            const float dh = a.h - b.h, ds = a.s - b.s, dv = a.v - b.v, da = a.a - b.a;
            if (dh * dh + ds * ds + dv * dv + da * da < 0.01f * 0.01f)
                groups.join(i, j);
        }
    }
    // The same partition: each group of the oracle is one palette colour of
    // its own.
    std::map<size_t, int> colourOfGroup;
    std::map<int, size_t> groupOfColour;
    for (size_t i = 0; i < t.regions.size(); ++i) {
        const int colour = t.regions[i].paletteIndex;
        QVERIFY(colour >= 0);
        QCOMPARE(colourOfGroup.emplace(groups.root(i), colour).first->second, colour);
        QCOMPARE(groupOfColour.emplace(colour, groups.root(i)).first->second, groups.root(i));
    }
    QCOMPARE(t.palette.size(), colourOfGroup.size());
    // Chains of several colours, not only pairs, and many groups.
    std::map<size_t, int> groupSizes;
    for (size_t i = 0; i < t.regions.size(); ++i)
        ++groupSizes[groups.root(i)];
    const int chains =
        int(std::count_if(groupSizes.begin(), groupSizes.end(), [](const auto &g) { return g.second >= 3; }));
    QVERIFY2(chains > 10 && colourOfGroup.size() > 10, qPrintable(QString::number(chains)));
}

// Images that must trace without crashing, each loop closed.
QTEST_MAIN(TestTraceStages)
#include "tst_tracestages.moc"

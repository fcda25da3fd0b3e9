// The box grid: after any sequence of inserts, removals and moves it finds
// exactly what a scan of every box finds, in the same order.
#include "geometry/boxgrid.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// A box of whole pixels up to `largest` across, placed within `spread` of
// the origin, or now and then (one in `hugeOneIn`) one over everything, as
// the canvas gives a shape too large to place.
QRect randomBox(QRandomGenerator &random, int spread, int largest, int hugeOneIn)
{
    if (random.bounded(hugeOneIn) == 0)
        return QRect(QPoint(-(1 << 29), -(1 << 29)), QPoint(1 << 29, 1 << 29));
    const int x = random.bounded(-spread, spread), y = random.bounded(-spread, spread);
    return QRect(x, y, random.bounded(1, largest), random.bounded(1, largest));
}

std::vector<int> scan(const std::vector<QRect> &boxes, const QRect &area)
{
    std::vector<int> ids;
    for (size_t id = 0; id < boxes.size(); ++id) {
        if (boxes[id].intersects(area))
            ids.push_back(int(id));
    }
    return ids;
}

} // namespace

class TestBoxGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsWhatAScanFinds_data();
    void findsWhatAScanFinds();
    void cellSizeFollowsTheMedianBox_data();
    void cellSizeFollowsTheMedianBox();
};

void TestBoxGrid::findsWhatAScanFinds_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("spread");  // pixels from the origin either way
    QTest::addColumn<int>("largest"); // pixels across
    QTest::addColumn<int>("hugeOneIn");

    QTest::newRow("small shapes over a page") << 1u << 5000 << 2000 << 60 << 100000;
    QTest::newRow("small and page-sized shapes") << 2u << 3000 << 1500 << 1500 << 100000;
    QTest::newRow("zoomed in: boxes larger than the picture") << 3u << 2000 << 20000 << 8000 << 50;
    QTest::newRow("a few shapes far apart") << 4u << 40 << (1 << 28) << 30 << 8;
}

// Random inserts, removals and moves, each followed by queries of the
// sizes the canvas asks for: a pixel, a strip along an edge, a picture.
void TestBoxGrid::findsWhatAScanFinds()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    QFETCH(int, spread);
    QFETCH(int, largest);
    QFETCH(int, hugeOneIn);
    QRandomGenerator random(seed);
    std::vector<QRect> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(randomBox(random, spread, largest, hugeOneIn));
    BoxGrid grid;
    grid.assign(boxes);

    std::vector<int> found;
    for (int step = 0; step < 400; ++step) {
        const int id = int(random.bounded(count));
        switch (random.bounded(4)) {
        case 0:
            if (!boxes[size_t(id)].isEmpty()) {
                grid.remove(id);
                boxes[size_t(id)] = QRect();
            }
            break;
        case 1:
            if (boxes[size_t(id)].isEmpty()) {
                boxes[size_t(id)] = randomBox(random, spread, largest, hugeOneIn);
                grid.insert(id, boxes[size_t(id)]);
            }
            break;
        default:
            if (!boxes[size_t(id)].isEmpty()) {
                // A drag step of a few pixels, or a jump anywhere.
                const QRect to = random.bounded(2) ? boxes[size_t(id)].translated(random.bounded(-4, 5), 3)
                                                   : randomBox(random, spread, largest, hugeOneIn);
                grid.move(id, to);
                boxes[size_t(id)] = to;
            }
            break;
        }
        // Anywhere, or where a box is, which far apart boxes seldom are.
        const QRect near = boxes[size_t(random.bounded(count))];
        const QPoint at = random.bounded(2) && !near.isEmpty()
            ? near.topLeft() + QPoint(random.bounded(-8, 8), random.bounded(-8, 8))
            : QPoint(random.bounded(-spread, spread), random.bounded(-spread, spread));
        for (const QRect &area : {QRect(at, QSize(1, 1)), QRect(at, QSize(1400, 10)), QRect(at, QSize(3, 900)),
                                  QRect(at, QSize(1400, 900)), QRect(-spread, -spread, 2 * spread, 2 * spread)}) {
            grid.query(area, found);
            QCOMPARE(found, scan(boxes, area));
        }
        QCOMPARE(grid.box(id), boxes[size_t(id)]);
    }
}

void TestBoxGrid::cellSizeFollowsTheMedianBox_data()
{
    QTest::addColumn<std::vector<QRect>>("boxes");
    QTest::addColumn<int>("cellSize");

    QTest::newRow("none") << std::vector<QRect>() << 16;
    QTest::newRow("only empty boxes") << std::vector<QRect>{QRect(), QRect(5, 5, 0, 3)} << 16;
    QTest::newRow("smaller than the least cell") << std::vector<QRect>{QRect(0, 0, 3, 2)} << 16;
    QTest::newRow("a power of two is kept") << std::vector<QRect>{QRect(0, 0, 64, 10)} << 64;
    QTest::newRow("the longer side, rounded up") << std::vector<QRect>{QRect(0, 0, 10, 65)} << 128;
    QTest::newRow("a page among small shapes")
        << std::vector<QRect>{QRect(0, 0, 30, 30), QRect(0, 0, 4000, 3000), QRect(9, 9, 20, 10)} << 32;
    QTest::newRow("no larger than 2^24") << std::vector<QRect>{QRect(0, 0, 1 << 30, 1)} << (1 << 24);
}

void TestBoxGrid::cellSizeFollowsTheMedianBox()
{
    QFETCH(std::vector<QRect>, boxes);
    QFETCH(int, cellSize);
    QCOMPARE(BoxGrid::cellSizeFor(boxes), cellSize);
}

QTEST_MAIN(TestBoxGrid)
#include "tst_boxgrid.moc"

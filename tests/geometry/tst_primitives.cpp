// The value types everything else is built on: the growable array, points,
// boxes and matrices.
#include "geometry/box.h"
#include "geometry/contour.h"
#include "geometry/matrix.h"
#include "support/geometrycompare.h"

#include <QTransform>
#include <QtTest>

#include <random>

// Test columns store their values in a QVariant, so the type has to be known to Qt's meta-type
// system before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(SBox)

class TestPrimitives : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arrayGrowth_data();
    void arrayGrowth();
    void arrayReserveIsExact();
    void arrayRemoveAndInsert();
    void arrayAppendOwnElementWhileGrowing();
    void arrayCopiesOwningElementsDeeply();

    void isNearUsesSquaredDistance_data();
    void isNearUsesSquaredDistance();
    void lessTreatsNearPointsAsEqual();
    void angles_data();
    void angles();
    void normalizeZeroVector();

    void boxRelation_data();
    void boxRelation();
    void emptyBoxExtendedByOnePoint();

    void transformByIdentity();
    void rotationAboutZ();
    void inverseUndoesRandomMatrices();
    void singularInverseIsFlagged();
    void svgMatrixOrder();
};

// The capacity starts at 2 and then grows by half, rounded down: 2+1 = 3, 3+1 = 4, 4+2 = 6, 6+3 =
// 9, 9+4 = 13. Each row stops right after the append that makes it grow, apart from the one that
// shows two elements fitting.
void TestPrimitives::arrayGrowth_data()
{
    QTest::addColumn<int>("appends");
    QTest::addColumn<int>("capacity");
    QTest::newRow("first append allocates 2") << 1 << 2;
    QTest::newRow("2 fit") << 2 << 2;
    QTest::newRow("third grows to 3") << 3 << 3;
    QTest::newRow("fourth grows to 4") << 4 << 4;
    QTest::newRow("fifth grows to 6") << 5 << 6;
    QTest::newRow("seventh grows to 9") << 7 << 9;
    QTest::newRow("tenth grows to 13") << 10 << 13;
}

void TestPrimitives::arrayGrowth()
{
    QFETCH(int, appends);
    QFETCH(int, capacity);
    SArray<int> a;
    // An array that was not used holds no storage at all.
    QVERIFY(a.data == nullptr);
    for (int i = 0; i < appends; ++i)
        a.append(i);
    QCOMPARE(a.capacity, capacity);
    QCOMPARE(a.count, appends);
    // Several rows move the elements to new storage more than once, so each value is checked, not
    // just the last.
    for (int i = 0; i < appends; ++i)
        QCOMPARE(a[i], i);
}

void TestPrimitives::arrayReserveIsExact()
{
    SArray<SPathNode> a;
    a.reserve(5);
    QCOMPARE(a.capacity, 5);
    // Asking for less than there is changes nothing; reserve does not shrink the array.
    a.reserve(3);
    QCOMPARE(a.capacity, 5);
    // New slots hold default nodes.
    QCOMPARE(a.data[4].kind, int(NodeLine));
    // The count is still 0, so the slot is read through data. Slots beyond the count must hold
    // constructed elements, not raw memory.
    QCOMPARE(a.data[4].r, 136.0f);
    QCOMPARE(a.data[4].a, 255.0f);

    // A one-slot array still grows when full.
    SArray<int> one;
    one.reserve(1);
    one.append(1);
    // Half of 1 rounds down to 0, so growth by half alone would leave the capacity at 1 and this
    // append would write past the end. Growth must add at least one slot.
    one.append(2);
    QCOMPARE(one.count, 2);
    QCOMPARE(one[1], 2);
}

void TestPrimitives::arrayRemoveAndInsert()
{
    SArray<int> a;
    for (int i = 0; i < 4; ++i)
        a.append(i);
    // An index below 0 or equal to the count is ignored, as the unchanged count shows. The last
    // valid index here is 3.
    a.removeAt(-1);
    a.removeAt(4);
    QCOMPARE(a.count, 4);
    a.removeAt(1);
    QCOMPARE(a.count, 3);
    QCOMPARE(a[1], 2);
    // The array holds 0, 2, 3 at this point and becomes 9, 0, 2, 3. Index 10 in the next call is
    // past the end, so 7 lands at index 4 and no gap is left.
    a.insert(0, 9);
    a.insert(10, 7); // past the end appends
    QCOMPARE(a.count, 5);
    QCOMPARE(a[0], 9);
    QCOMPARE(a[4], 7);
    SArray<int> empty;
    empty.removeAt(0);
    QCOMPARE(empty.count, 0);
}

void TestPrimitives::arrayAppendOwnElementWhileGrowing()
{
    // Appending an element of the array itself when it must grow reads the
    // element before the old storage goes (AddressSanitizer watches this).
    SArray<SPathNode> a;
    a.append(nodeAt({1, 2, 0, 0}));
    a.append(nodeAt({3, 4, 0, 0}));
    // Two nodes fill the first capacity of 2, so this append has to grow while its argument lies
    // in the old storage. The insert below is harder still, as it also shifts the element it
    // copies from. The nodes end up as (1, 2), (1, 2), (3, 4), (1, 2).
    a.append(a[0]);
    a.insert(0, a[2]);
    QCOMPARE(a.count, 4);
    QCOMPARE(a[0].x, 1.0f);
    QCOMPARE(a[3].y, 2.0f);
}

void TestPrimitives::arrayCopiesOwningElementsDeeply()
{
    SArray<SContour> contours;
    SContour c;
    c.append(straightSegment(nodeAt({0, 0, 0, 0}), nodeAt({1, 0, 0, 0})));
    contours.append(c);
    contours.append(c);

    SArray<SContour> copy;
    copy = contours;
    QCOMPARE(copy.capacity, contours.capacity);
    // Each contour owns its segments. If the copy shared them, this write would show up in the
    // original, and both arrays would release the same storage.
    copy[0][0].p[0].x = 5;
    QCOMPARE(contours[0][0].p[0].x, 0.0f);

    copy = copy; // self-assignment changes nothing
    QCOMPARE(copy.count, 2);
    // The removed contour is the one changed to 5, so the unchanged one must move down to index 0
    // with its segments intact.
    copy.removeAt(0);
    QCOMPARE(copy.count, 1);
    QCOMPARE(copy[0][0].p[0].x, 0.0f);
}

// The limit applies to the squared distance and lies between the squares of 0.003 and 0.004.
// Comparing it with the plain distance would make the first row fail.
void TestPrimitives::isNearUsesSquaredDistance_data()
{
    QTest::addColumn<float>("dx");
    QTest::addColumn<bool>("near");
    QTest::newRow("0.003 apart (squared 0.000009)") << 0.003f << true;
    QTest::newRow("0.004 apart (squared 0.000016)") << 0.004f << false;
    QTest::newRow("same point") << 0.0f << true;
}

void TestPrimitives::isNearUsesSquaredDistance()
{
    QFETCH(float, dx);
    QFETCH(bool, near);
    QCOMPARE(isNear({0, 0, 0, 0}, {dx, 0, 0, 0}), near);
}

void TestPrimitives::lessTreatsNearPointsAsEqual()
{
    // The points differ by 0.001 in x and in y, a squared distance of 0.000002, so they count as
    // the same point. Neither may then come before the other, although their coordinates differ.
    const SPoint p{1, 1, 0, 0}, q{1.001f, 0.999f, 0, 0};
    QVERIFY(!less(p, q));
    QVERIFY(!less(q, p));
    // x decides first, so the larger y of the first point does not matter. With equal x, as in the
    // next two checks, y decides.
    QVERIFY(less({0, 5, 0, 0}, {1, 0, 0, 0}));
    QVERIFY(less({1, 0, 0, 0}, {1, 1, 0, 0}));
    QVERIFY(!less({1, 1, 0, 0}, {1, 0, 0, 0}));
}

void TestPrimitives::angles_data()
{
    QTest::addColumn<SPoint>("p");
    QTest::addColumn<SPoint>("q");
    QTest::addColumn<float>("angle");
    QTest::addColumn<float>("signedAngle");
    // The unsigned angle is the same whichever vector comes first, while the signed one changes
    // sign: a turn from the x axis to the y axis is -90, and back again +90.
    QTest::newRow("right angle, counter-clockwise on screen")
        << SPoint{1, 0, 0, 0} << SPoint{0, 1, 0, 0} << 90.0f << -90.0f;
    QTest::newRow("right angle, clockwise on screen") << SPoint{0, 1, 0, 0} << SPoint{1, 0, 0, 0} << 90.0f << 90.0f;
    // Half a turn has no direction of its own, and the signed angle settles on +180, not -180. The
    // lengths 1 and 3 play no part.
    QTest::newRow("opposite") << SPoint{1, 0, 0, 0} << SPoint{-3, 0, 0, 0} << 180.0f << 180.0f;
    // A vector without length has no direction, and dividing by its length would give NaN. The
    // angle is defined as 0 instead, and the next row shows the same for vectors that are merely
    // very short.
    QTest::newRow("zero vector") << SPoint{0, 0, 0, 0} << SPoint{1, 0, 0, 0} << 0.0f << 0.0f;
    QTest::newRow("shorter than 0.00001") << SPoint{0.000001f, 0, 0, 0} << SPoint{0, 1, 0, 0} << 0.0f << 0.0f;
    // Rounding puts the dot product of these unit vectors just past 1.
    QTest::newRow("parallel, long") << SPoint{3e4f, 7e4f, 0, 0} << SPoint{3, 7, 0, 0} << 0.0f << 0.0f;
}

void TestPrimitives::angles()
{
    QFETCH(SPoint, p);
    QFETCH(SPoint, q);
    QFETCH(float, angle);
    QFETCH(float, signedAngle);
    QVERIFY(!std::isnan(angleBetween(p, q)));
    // The arc cosine is very sensitive near 1: a rounding error of 6e-8 in the dot product already
    // gives about 0.02 degrees. The tolerance leaves room for that.
    QVERIFY(std::fabs(angleBetween(p, q) - angle) < 0.05f);
    QVERIFY(std::fabs(::signedAngle(p, q) - signedAngle) < 0.05f);
}

void TestPrimitives::normalizeZeroVector()
{
    SPoint zero;
    // Dividing by a length of zero would fill the vector with NaN; it has to stay zero.
    normalize(zero);
    QCOMPARE(length(zero), 0.0f);
    SPoint v{3, 4, 0, 7};
    // (3, 4) has length 5 and is scaled to length 10, which gives (6, 8). The w of 7 is cleared,
    // not scaled.
    normalize(v, 10);
    QVERIFY(std::fabs(length(v) - 10) < 1e-5f);
    QCOMPARE(v.w, 0.0f);
}

// The result is 0 for boxes apart, 1 for boxes that overlap or touch, and 2 when the other box
// lies inside. The margin loosens the test for lying inside: 12 is within 10 + 2.5, so that box
// counts as inside. It does not bring separate boxes together, as the last row shows.
void TestPrimitives::boxRelation_data()
{
    QTest::addColumn<SBox>("other");
    QTest::addColumn<float>("margin");
    QTest::addColumn<int>("relation");
    // The box under test spans (0, 0) to (10, 10).
    QTest::newRow("itself") << SBox{{0, 0, 0, 0}, {10, 10, 0, 0}} << 0.0f << 2;
    QTest::newRow("inside") << SBox{{2, 2, 0, 0}, {3, 3, 0, 0}} << 0.0f << 2;
    QTest::newRow("sticks out") << SBox{{5, 5, 0, 0}, {12, 6, 0, 0}} << 0.0f << 1;
    QTest::newRow("sticks out less than the margin") << SBox{{5, 5, 0, 0}, {12, 6, 0, 0}} << 2.5f << 2;
    QTest::newRow("touches at an edge") << SBox{{10, 0, 0, 0}, {20, 10, 0, 0}} << 0.0f << 1;
    QTest::newRow("disjoint") << SBox{{11, 0, 0, 0}, {20, 10, 0, 0}} << 0.0f << 0;
    QTest::newRow("disjoint within the margin") << SBox{{11, 0, 0, 0}, {20, 10, 0, 0}} << 5.0f << 0;
}

void TestPrimitives::boxRelation()
{
    QFETCH(SBox, other);
    QFETCH(float, margin);
    QFETCH(int, relation);
    QCOMPARE(::relation(SBox{{0, 0, 0, 0}, {10, 10, 0, 0}}, other, margin), relation);
}

void TestPrimitives::emptyBoxExtendedByOnePoint()
{
    // A new box must start out empty, not as a point at the origin. Otherwise extending it by (3,
    // -4) would leave min at (0, -4) and max at (3, 0). The margin of 0 below asks for the exact
    // point.
    SBox box;
    extend(box, {3, -4, 0, 0});
    QVERIFY(near(box.min, {3, -4, 0, 0}, 0));
    QVERIFY(near(box.max, {3, -4, 0, 0}, 0));
}

void TestPrimitives::transformByIdentity()
{
    const SPoint p{1.5f, -2, 3, 9};
    const SPoint q = transform(p, SMatrix{});
    QCOMPARE(q.x, p.x);
    QCOMPARE(q.y, p.y);
    QCOMPARE(q.z, p.z);
    // The identity keeps x, y and z, but w does not pass through a transform: it was 9 and comes
    // out as 0.
    QCOMPARE(q.w, 0.0f);
}

void TestPrimitives::rotationAboutZ()
{
    const float theta = 0.3f;
    // The axis has length 5 on purpose: rotation has to normalize it, or the result would be
    // scaled as well as turned. A positive angle turns the x axis towards the y axis.
    const SPoint q = transform({1, 0, 0, 0}, rotation({0, 0, 5, 0}, theta));
    QVERIFY_NEAR(q, (SPoint{std::cos(theta), std::sin(theta), 0, 0}), 1e-6f);
    // rotateAround takes degrees and a centre.
    QVERIFY_NEAR(rotateAround({2, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, 90), (SPoint{1, 2, 0, 0}), 1e-4f);
}

void TestPrimitives::inverseUndoesRandomMatrices()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-10, 10);
    for (int round = 0; round < 200; ++round) {
        SMatrix m;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m.m[i][j] = value(random);
        }
        setTranslation(m, {value(random), value(random), value(random), 0});
        bool invertible = false;
        float det = 0;
        const SMatrix inv = inverse(m, &invertible, &det);
        // The inverse divides by the determinant, so a small one magnifies float rounding beyond
        // the tolerances below. With entries up to 10 most determinants are far larger.
        if (std::fabs(det) < 1)
            continue; // too close to singular for a float comparison
        QVERIFY(invertible);
        const SPoint p{value(random), value(random), value(random), 0};
        QVERIFY_NEAR(transform(transform(p, m), inv), p, 1e-3f);
        // The point test does not look at w, so the full product is compared with the identity
        // too, including the fourth row and column.
        const SMatrix product = multiply(m, inv);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                QVERIFY(std::fabs(product.m[i][j] - (i == j ? 1 : 0)) < 1e-4f);
        }
    }
}

void TestPrimitives::singularInverseIsFlagged()
{
    SMatrix flat;
    flat.m[1][1] = 0; // squashes y
    // Both outputs start with the opposite of what is expected, so the checks fail if inverse
    // leaves either of them untouched.
    bool invertible = true;
    float det = 1;
    inverse(flat, &invertible, &det);
    QVERIFY(!invertible);
    QCOMPARE(det, 0.0f);
}

void TestPrimitives::svgMatrixOrder()
{
    // matrix(a,b,c,d,e,f) = (m00, m01, m10, m11, m30, m31): x' = a x + c y + e.
    SMatrix m;
    m.m[0][0] = 2;  // a
    m.m[0][1] = 3;  // b
    m.m[1][0] = 5;  // c
    m.m[1][1] = 7;  // d
    m.m[3][0] = 11; // e
    m.m[3][1] = 13; // f
    // Points are row vectors, with the translation in the last row. This gives x = 2*1 + 5*10 + 11
    // = 63 and y = 3*1 + 7*10 + 13 = 86. A transposed matrix would swap b and c and give other
    // numbers.
    const SPoint q = transform({1, 10, 0, 0}, m);
    QCOMPARE(q.x, 2.0f + 50 + 11);
    QCOMPARE(q.y, 3.0f + 70 + 13);
    QCOMPARE(toQt(m).map(QPointF(1, 10)), QPointF(q.x, q.y));

    // multiply(A, B) applies A first.
    SMatrix move;
    setTranslation(move, {1, 0, 0, 0});
    const SMatrix turn = rotation({0, 0, 1, 0}, float(M_PI / 2));
    // The origin moves to (1, 0) and a quarter turn then takes it to (0, 1). Turning first would
    // leave the origin in place and end at (1, 0), so the two orders cannot be confused.
    QVERIFY_NEAR(transform({0, 0, 0, 0}, multiply(move, turn)), (SPoint{0, 1, 0, 0}), 1e-6f);
}

QTEST_APPLESS_MAIN(TestPrimitives)
#include "tst_primitives.moc"

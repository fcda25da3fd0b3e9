// Removing anchors and handles from contours and node lists.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "pathops/pointremoval.h"
#include "support/geometrycompare.h"

#include <QtTest>

namespace {

SContour contourFrom(const char *text)
{
    QPainterPath path;
    parsePathData(QString::fromLatin1(text), path);
    const CurveSet set = toCurveSet(path);
    return set.contours.isEmpty() ? SContour() : set.contours[0];
}

QString textOf(const SContour &contour)
{
    CurveSet set;
    set.contours.append(contour);
    return writePathData(fromPainterPath(toPainterPath(set)));
}

} // namespace

class TestPointRemoval : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removeContourPoint_data();
    void removeContourPoint();
    void closedStartMergesLastAndFirst();
    void mergedSegmentFollowsBothCurves();
    void removePointAtEveryContour();
};

void TestPointRemoval::removeContourPoint_data()
{
    QTest::addColumn<QString>("contour");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");
    QTest::newRow("first anchor of an open contour")
        << "M0 0 L10 0 L20 0 L20 10" << QPointF(0, 0) << int(JunctionRemoved) << "M10,0 L20,0 L20,10 ";
    QTest::newRow("last anchor of an open contour")
        << "M0 0 L10 0 L20 0 L20 10" << QPointF(20, 10) << int(JunctionRemoved) << "M0,0 L10,0 L20,0 ";
    QTest::newRow("inner anchor on a straight run")
        << "M0 0 L10 0 L20 0 L20 10" << QPointF(10, 0) << int(AnchorRemoved) << "M0,0 L20,0 L20,10 ";
    QTest::newRow("handle straightens its segment")
        << "M0 0 C0 10 10 10 10 0 L20 0" << QPointF(0, 10) << int(HandleRemoved) << "M0,0 L10,0 L20,0 ";
    QTest::newRow("nothing there") << "M0 0 L10 0 L20 0" << QPointF(5, 5) << int(NothingRemoved)
                                   << "M0,0 L10,0 L20,0 ";
    QTest::newRow("lone segment's end") << "M0 0 L10 0" << QPointF(10, 0) << int(JunctionRemoved) << "Z";
}

void TestPointRemoval::removeContourPoint()
{
    QFETCH(QString, contour);
    QFETCH(QPointF, point);
    QFETCH(int, result);
    QFETCH(QString, after);
    SContour c = contourFrom(contour.toLatin1().constData());
    QCOMPARE(::removeContourPoint(c, {float(point.x()), float(point.y())}), result);
    QCOMPARE(textOf(c), after);
}

void TestPointRemoval::closedStartMergesLastAndFirst()
{
    SContour c = contourFrom("M0 0 L10 0 L10 10 L0 10 Z");
    QCOMPARE(::removeContourPoint(c, {0, 0, 0, 0}), int(JunctionRemoved));
    // The corner's two sides became one fitted segment, now the last one,
    // from (0, 10) round to (10, 0); the contour stays closed.
    QCOMPARE(c.count, 3);
    QVERIFY(isClosed(c));
    QVERIFY_NEAR(position(c.last().p[0]), (SPoint{0, 10}), 1e-4f);
    QVERIFY_NEAR(position(c.last().p[3]), (SPoint{10, 0}), 1e-4f);
    QCOMPARE(c.last().p[0].kind, int(NodeLine));
    QCOMPARE(c.last().p[3].kind, int(NodeLine));
}

void TestPointRemoval::mergedSegmentFollowsBothCurves()
{
    // Two halves of one arch: removing the anchor between them gives back a
    // single cubic near the arch (a chord-length fit of 34 samples, so within
    // half a unit on this 10-unit arch, not exactly it).
    const SSegment arch = contourFrom("M0 0 C0 10 10 10 10 0")[0];
    SContour c;
    c.append(arch);
    splitContourAtPoint(c, evaluate(c[0], 0.5f));
    QCOMPARE(c.count, 2);
    const SPoint middle = position(c[0].p[3]);
    QCOMPARE(::removeContourPoint(c, middle), int(AnchorRemoved));
    QCOMPARE(c.count, 1);
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        QVERIFY(closestPointOnSegment(arch, evaluate(c[0], t)).distanceSquared < 0.25f);
}

void TestPointRemoval::removePointAtEveryContour()
{
    QPainterPath path;
    parsePathData(QStringLiteral("M0 0 L10 0 L20 0 M0 10 L10 10 L20 10 M10 0 L10 -10"), path);
    NodeList nodes = fromPainterPath(path);
    removePointAt(nodes, {10, 0, 0, 0});
    // The first contour loses its inner anchor, the third its first anchor
    // (and with it its only segment); the second has nothing there.
    QCOMPARE(writePathData(nodes), QStringLiteral("M0,0 L20,0 M0,10 L10,10 L20,10 "));
}

QTEST_APPLESS_MAIN(TestPointRemoval)
#include "tst_pointremoval.moc"

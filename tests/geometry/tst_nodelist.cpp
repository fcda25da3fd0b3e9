// Node-list operations used by the editing commands.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "support/geometrycompare.h"

#include <QtTest>

namespace {

// The last node repeats the first, so this square is already closed and holds five nodes for four
// corners. The tests rely on both facts: closeList must leave the count at 5, and node 2 is the
// corner at (10, 10).
NodeList square()
{
    return makeNodes({{NodeMove, 0, 0}, {NodeLine, 10, 0}, {NodeLine, 10, 10}, {NodeLine, 0, 10}, {NodeLine, 0, 0}});
}

NodeList openLine(float x0, float y0, float x1, float y1)
{
    return makeNodes({{NodeMove, x0, y0}, {NodeLine, x1, y1}});
}

// The parse result is not checked, so text that yields no path simply gives a list without nodes;
// the "empty list" row depends on that.
NodeList fromText(const char *text)
{
    QPainterPath path;
    parsePathData(QString::fromLatin1(text), path);
    return fromPainterPath(path);
}

// Points along every piece, for comparing the geometry two lists draw.
QList<QPointF> samples(const NodeList &nodes)
{
    QList<QPointF> points;
    walkNodes(nodes, [&](const NodeStep &step) {
        // A move draws nothing, so it has no segment to evaluate.
        if (step.kind == NodeStep::Move)
            return;
        // Nine points per piece, at t = 0, 1/8 up to 1, so both ends are included and neighbouring
        // pieces repeat their shared point.
        for (int i = 0; i <= 8; ++i) {
            const SPoint p = evaluate(pieceSegment(nodes, step), i / 8.0f);
            points.append({p.x, p.y});
        }
    });
    return points;
}

// Measures to the nearest place anywhere on the path, not to the nearest node, so a point halfway
// along a piece passes too.
bool onOutline(const NodeList &nodes, const QPointF &p, float tolerance)
{
    const SPoint q = nearestPoint(nodes, {float(p.x()), float(p.y())}).point;
    return QLineF(p, {q.x, q.y}).length() <= tolerance;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs its partner once per row, so column
// names and types must match the QFETCH lines exactly. Several slots share their name with the
// free function they test and hide it inside the class, which is why those calls start with "::".
class TestNodeList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void painterPathConversionResetsColours();
    void curveSetConversions();
    void reverseOrderDrawsTheSamePiecesBackwards_data();
    void reverseOrderDrawsTheSamePiecesBackwards();
    void addPointOnPath_data();
    void addPointOnPath();
    void snap_data();
    void snap();
    void joinLists_data();
    void joinLists();
    void splitSubpathsAndClose();
    void openAt_data();
    void openAt();
    void colourAtAndNearestPoint();
};

void TestNodeList::painterPathConversionResetsColours()
{
    // One curve becomes three nodes: two of kind NodeControl and then its end point as NodeLine.
    // The list is therefore a move, a line, the curve at indices 2 to 4, and the closing line.
    NodeList nodes = fromText("M0 0 L10 0 C10 5 5 10 0 10 L0 0");
    // A QPainterPath has no room for node colours, so this green must be gone after the round
    // trip. The nodes of the curve come back with red and alpha at 255, the others with 0.
    for (SPathNode &n : nodes)
        n.g = 77;
    const NodeList back = fromPainterPath(toPainterPath(nodes));
    QCOMPARE(back.count, nodes.count);
    const int kinds[] = {NodeMove, NodeLine, NodeControl, NodeControl, NodeLine, NodeLine};
    for (int i = 0; i < back.count; ++i) {
        QCOMPARE(back[i].kind, kinds[i]);
        QVERIFY_NEAR(position(back[i]), position(nodes[i]), 0);
        const bool curve = i >= 2 && i <= 4;
        QCOMPARE(back[i].r, curve ? 255.0f : 0.0f);
        QCOMPARE(back[i].g, 0.0f);
        QCOMPARE(back[i].a, curve ? 255.0f : 0.0f);
    }
    QVERIFY(contains(nodes, {5, 5}));
    QVERIFY(!contains(nodes, {15, 5}));
    QCOMPARE(boundingRect(nodes), QRectF(0, 0, 10, 10));
}

void TestNodeList::curveSetConversions()
{
    const NodeList nodes = fromText("M0 0 L10 0 C10 5 5 10 0 10 Z M20 20 L30 20");
    const CurveSet direct = toCurveSet(nodes);
    const CurveSet viaQt = toCurveSet(toPainterPath(nodes));
    QCOMPARE(direct.contours.count, 2);
    QCOMPARE(viaQt.contours.count, 2);
    // The line, the curve and the side that "Z" adds make three segments.
    QCOMPARE(direct.contours[0].count, 3);
    QVERIFY(isStraight(direct.contours[0][0]));
    QVERIFY(!isStraight(direct.contours[0][1]));
    QVERIFY(isClosed(direct.contours[0]));
    QVERIFY(!isClosed(direct.contours[1]));
    // Lines are held as four-point segments as well, so the inner points must also agree exactly
    // between the direct route and the one through QPainterPath.
    for (int c = 0; c < 2; ++c) {
        for (int s = 0; s < direct.contours[c].count; ++s) {
            for (int k = 0; k < 4; ++k)
                QVERIFY_NEAR(position(direct.contours[c][s].p[k]), position(viaQt.contours[c][s].p[k]), 0);
        }
    }
    QCOMPARE(writePathData(fromPainterPath(toPainterPath(direct))), writePathData(nodes));
}

void TestNodeList::reverseOrderDrawsTheSamePiecesBackwards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reversed");
    // Expected texts are compared character by character: an open subpath ends in a space, a
    // closed one in "Z" without one.
    QTest::newRow("lines") << "M0 0 L1 0 L1 1" << "M1,1 L1,0 L0,0 ";
    QTest::newRow("curve then line") << "M0 0 C1 1 2 1 3 0 L4 0" << "M4,0 L3,0 C2,1 1,1 0,0 ";
    // The order of the subpaths turns round as well as the order of the nodes in each.
    QTest::newRow("two subpaths") << "M0 0 L1 0 M5 5 L6 5 L6 6" << "M6,6 L6,5 L5,5 M1,0 L0,0 ";
    QTest::newRow("closed square") << "M0 0 L10 0 L10 10 Z" << "M0,0 L10,10 L10,0 L0,0 Z";
}

void TestNodeList::reverseOrderDrawsTheSamePiecesBackwards()
{
    QFETCH(QString, text);
    QFETCH(QString, reversed);
    NodeList nodes = fromText(text.toLatin1().constData());
    const NodeList original = nodes;
    reverseOrder(nodes);
    QCOMPARE(writePathData(nodes), reversed);
    reverseOrder(nodes);
    // Reversing twice must restore the list. The comparison is with the written original, as the
    // row's text is spelled differently from the writer's output.
    QCOMPARE(writePathData(nodes), writePathData(original));
}

void TestNodeList::addPointOnPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<int>("added");
    QTest::addColumn<QPointF>("newNode");
    QTest::newRow("on a line") << "M0 0 L10 0 L10 10" << QPointF(4, 1) << false << 1 << QPointF(4, 0);
    QTest::newRow("at a line's end adds nothing") << "M0 0 L10 0 L10 10" << QPointF(10.001, 0) << false << 0
                                                  << QPointF();
    // Splitting a cubic replaces two controls and an end with twice that, hence three more nodes.
    // At t = 0.5 this curve is at x = 5, y = 0.75 * 10 = 7.5.
    QTest::newRow("on a curve") << "M0 0 C0 10 10 10 10 0" << QPointF(5, 9) << false << 3 << QPointF(5, 7.5);
    // The nearest place is the curve's start, where a split would be useless. The expected node is
    // the curve at t = 0.1: x = 0.27 + 0.01 = 0.28, y = 2.43 + 0.27 = 2.7.
    QTest::newRow("clamped near a curve's end") << "M0 0 C0 10 10 10 10 0" << QPointF(0, -1) << true << 3
                                                << QPointF(0.28, 2.7);
    QTest::newRow("empty list") << "" << QPointF(1, 1) << false << 0 << QPointF();
}

void TestNodeList::addPointOnPath()
{
    QFETCH(QString, text);
    QFETCH(QPointF, point);
    QFETCH(bool, clamp);
    QFETCH(int, added);
    QFETCH(QPointF, newNode);
    NodeList nodes = fromText(text.toLatin1().constData());
    const NodeList before = nodes;
    ::addPointOnPath(nodes, {float(point.x()), float(point.y())}, clamp);
    QCOMPARE(nodes.count, before.count + added);
    if (added == 0)
        return;
    // The new on-curve node is where asked, and the outline keeps its shape.
    bool found = false;
    // Only NodeLine counts, so a control point that happens to lie there cannot pass for the new
    // node.
    for (const SPathNode &n : nodes)
        found = found || (n.kind == NodeLine && QLineF(QPointF(n.x, n.y), newNode).length() < 0.01);
    QVERIFY2(found, qPrintable(describe(nodes)));
    for (const QPointF &p : samples(nodes))
        QVERIFY(onOutline(before, p, 0.01f));
    // Passing through QPainterPath unchanged shows that the controls and end points still follow
    // each other in a valid order.
    QCOMPARE(writePathData(fromPainterPath(toPainterPath(nodes))), writePathData(nodes));
}

void TestNodeList::snap_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("step");
    QTest::addColumn<float>("snapped");
    QTest::newRow("1.3 by 0.5") << 1.3f << 0.5f << 1.5f;
    QTest::newRow("1.2 by 0.5") << 1.2f << 0.5f << 1.0f;
    QTest::newRow("29 by 20") << 29.0f << 20.0f << 20.0f;
    QTest::newRow("31 by 20") << 31.0f << 20.0f << 40.0f;
    // The rows fit adding half a step and cutting toward zero: -0.7 + 0.5 = -0.2 gives 0, and -1.7
    // + 0.5 = -1.2 gives -1, not the nearer -2.
    QTest::newRow("-0.7 by 1 rounds toward zero") << -0.7f << 1.0f << 0.0f;
    QTest::newRow("-1.7 by 1") << -1.7f << 1.0f << -1.0f;
}

void TestNodeList::snap()
{
    QFETCH(float, value);
    QFETCH(float, step);
    QFETCH(float, snapped);
    QCOMPARE(::snap(value, step, 0), snapped);

    NodeList nodes = makeNodes({{NodeMove, 1.4f, 2.6f}});
    // Starts away from zero so that the last check shows snapNodes clearing it.
    nodes[0].z = 3;
    snapNodes(nodes, {0.5f, 0, 0, 0});
    QCOMPARE(nodes[0].x, 1.5f);
    QCOMPARE(nodes[0].y, 3.0f);
    QCOMPARE(nodes[0].z, 0.0f);
}

void TestNodeList::joinLists_data()
{
    QTest::addColumn<NodeList>("a");
    QTest::addColumn<NodeList>("b");
    QTest::addColumn<QString>("joined");
    // Each row is named after the ends that lie one unit apart. Those ends are bridged by a line
    // and both kept, lists are turned or swapped to make them meet, and the result is closed. Here
    // the first list is reversed to end at (0, 0) before the second follows.
    QTest::newRow("first to first") << openLine(0, 0, 10, 0) << openLine(0, 1, 0, 10)
                                    << "M10,0 L0,0 L0,1 L0,10 L10,0 Z";
    QTest::newRow("first to last") << openLine(0, 0, 10, 0) << openLine(0, 10, 0, 1)
                                   << "M0,10 L0,1 L0,0 L10,0 L0,10 Z";
    QTest::newRow("last to first") << openLine(0, 0, 10, 0) << openLine(10, 1, 10, 10)
                                   << "M0,0 L10,0 L10,1 L10,10 L0,0 Z";
    QTest::newRow("last to last") << openLine(0, 0, 10, 0) << openLine(10, 10, 10, 1)
                                  << "M0,0 L10,0 L10,1 L10,10 L0,0 Z";
    QTest::newRow("empty second") << openLine(0, 0, 10, 0) << NodeList() << "M0,0 L10,0 L0,0 Z";
}

void TestNodeList::joinLists()
{
    QFETCH(NodeList, a);
    QFETCH(NodeList, b);
    QFETCH(QString, joined);
    QCOMPARE(writePathData(::joinLists(a, b)), joined);
}

void TestNodeList::splitSubpathsAndClose()
{
    const NodeList nodes = fromText("M0 0 L1 0 C1 1 2 2 3 3 M5 5 L6 6 M9 9 L9 8");
    const SArray<NodeList> parts = splitSubpaths(nodes);
    QCOMPARE(parts.count, 3);
    QCOMPARE(writePathData(parts[0]), QStringLiteral("M0,0 L1,0 C1,1 2,2 3,3 "));
    QCOMPARE(writePathData(parts[2]), QStringLiteral("M9,9 L9,8 "));

    NodeList open = parts[1];
    closeList(open);
    QCOMPARE(writePathData(open), QStringLiteral("M5,5 L6,6 L5,5 Z"));
    NodeList closed = square();
    closeList(closed);
    QCOMPARE(closed.count, 5);
    // A lone move has nothing to close, so no node may be added.
    NodeList single = makeNodes({{NodeMove, 1, 1}});
    closeList(single);
    QCOMPARE(single.count, 1);
}

void TestNodeList::openAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("opened");
    // The segment nearest the point is removed. A closed path stays in one piece, starting after
    // the gap and running through its old start, where the doubled node (0, 0) appears once.
    QTest::newRow("closed square at its right side")
        << "M0 0 L10 0 L10 10 L0 10 Z" << QPointF(11, 5) << "M10,10 L0,10 L0,0 L10,0 ";
    QTest::newRow("closed square at its first side")
        << "M0 0 L10 0 L10 10 L0 10 Z" << QPointF(5, -1) << "M10,0 L10,10 L0,10 L0,0 ";
    QTest::newRow("open polyline falls in two") << "M0 0 L10 0 L20 0 L30 0" << QPointF(15, 1)
                                                << "M0,0 L10,0 M20,0 L30,0 ";
    // Losing its only segment removes the whole subpath, with no lone move left behind.
    QTest::newRow("single segment goes") << "M0 0 L10 0 M20 20 L30 30" << QPointF(5, 0) << "M20,20 L30,30 ";
}

void TestNodeList::openAt()
{
    QFETCH(QString, text);
    QFETCH(QPointF, point);
    QFETCH(QString, opened);
    NodeList nodes = fromText(text.toLatin1().constData());
    ::openAt(nodes, {float(point.x()), float(point.y())});
    QCOMPARE(writePathData(nodes), opened);
}

void TestNodeList::colourAtAndNearestPoint()
{
    NodeList nodes = square();
    // The point is slightly off the corner, so the node is matched within a tolerance. The colour
    // is packed as alpha, red, green, blue from the high byte down.
    colourAt(nodes, {10, 10.001f, 0, 0}, 0x80112233);
    QCOMPARE(nodes[2].r, float(0x11));
    QCOMPARE(nodes[2].g, float(0x22));
    QCOMPARE(nodes[2].b, float(0x33));
    QCOMPARE(nodes[2].a, float(0x80));
    QCOMPARE(nodes[1].r, 136.0f);

    const NodeListPoint hit = nearestPoint(nodes, {3, 12, 0, 0});
    QCOMPARE(hit.index, 2); // the piece from node 2 to node 3
    QVERIFY_NEAR(hit.point, (SPoint{3, 10}), 1e-3f);
    // With no pieces to search the index is -1, so callers must test it before using it on the
    // list.
    QCOMPARE(nearestPoint(NodeList(), {0, 0}).index, -1);
}

// No application object is created, so tests added here must not need one.
QTEST_APPLESS_MAIN(TestNodeList)
#include "tst_nodelist.moc"

// Path-data text: the writer's exact form, the parser's grammar, round trips,
// hostile input and independence from the desktop's locale.
#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "geometry/realformat.h"
#include "support/geometrycompare.h"

#include <QtTest>

#include <clocale>
#include <cstdio>
#include <random>
#include <string_view>

namespace {

// What the parser builds, in the writer's words.
QString normalized(const QString &text, bool *complete = nullptr)
{
    // The path keeps whatever the parser built before it stopped, so text that is refused halfway
    // still gives something to compare. "M0 0 L1 1 L9e38 1" yields "M0,0 L1,1 " with complete set
    // to false.
    QPainterPath path;
    const bool ok = parsePathData(text, path);
    if (complete)
        *complete = ok;
    return writePathData(fromPainterPath(path));
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus "_data" and runs it once per row.
// The column names and types set up there must match the QFETCH lines, or the test aborts at run
// time.
class TestPathData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatReal_data();
    void formatReal();
    void formatRealMatchesPrintf();
    void write_data();
    void write();
    void parse_data();
    void parse();
    void arcsLieOnTheirEllipse_data();
    void arcsLieOnTheirEllipse();
    void roundTripKeepsNodes();
    void hostileInputStaysFinite_data();
    void hostileInputStaysFinite();
    void germanLocaleChangesNothing();
};

// The expected texts follow printf's "%g": six significant digits, no trailing zeros, and exponent
// form once the decimal exponent is below -4 or at least 6. NaN, infinity and negative zero depart
// from it, since printf would give "nan", "inf" and "-0", and here all three become "0".
void TestPathData::formatReal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 12.0 << "12";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("six digits") << 0.7843137 << "0.784314";
    QTest::newRow("large") << 1234567.0 << "1.23457e+06";
    QTest::newRow("small") << 1e-7 << "1e-07";
    QTest::newRow("negative") << -3.25 << "-3.25";
    QTest::newRow("NaN is never written") << double(NAN) << "0";
    QTest::newRow("infinity is never written") << double(INFINITY) << "0";
    QTest::newRow("negative zero is zero") << -0.0 << "0";
    // 100000.5 has an exact binary form, so this is a true tie between 100000 and 100001, and the
    // even last digit wins. In the next row the tie lies between 100001 and 100002, and the same
    // rule rounds up.
    QTest::newRow("tie rounds to even") << 100000.5 << "100000";
    QTest::newRow("tie rounds up to even") << 100001.5 << "100002";
    // Rounding to six digits carries 999999.7 to 1000000, which raises the decimal exponent from 5
    // to 6. The choice between fixed and exponent form therefore has to be made after rounding;
    // made before, it would give "1000000".
    QTest::newRow("rounds up to a power of ten") << 999999.7 << "1e+06";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    // The exponent here is -5, one below the last that is written in fixed form. The row above,
    // with exponent -4, is the other side of that border.
    QTest::newRow("below fixed") << 0.0000999999 << "9.99999e-05";
    QTest::newRow("page coordinate") << -1530.1234 << "-1530.12";
}

void TestPathData::formatReal()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The leading :: is needed because this member function hides the free function of the same
    // name.
    QCOMPARE(::formatReal(value), text);
}

void TestPathData::formatRealMatchesPrintf()
{
    // Floats over many magnitudes, doubles at page scale, and numbers a
    // file holds with three decimals (near ties for six digits).
    std::mt19937 random(11);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_real_distribution<double> page(-5000, 5000);
    std::uniform_int_distribution<int> thousandths(-5'000'000, 5'000'000);
    char expected[64];
    // The check leaves printf's text in expected, where the failure message below picks it up.
    // That message must therefore be built before the next call.
    auto check = [&expected](double v) {
        std::snprintf(expected, sizeof expected, "%g", v);
        char written[kRealTextSize];
        // writeReal returns the end of what it wrote, so the length comes from subtracting
        // pointers and the comparison does not depend on a terminating zero in the buffer.
        return std::string_view(written, size_t(writeReal(written, v) - written)) == expected;
    };
    for (int i = 0; i < 200'000; ++i) {
        // The first value is rounded to float and widened again, so it carries the digits a stored
        // float coordinate would have. The third is a whole number of thousandths: 1234565 gives
        // 1234.565, which sits next to a tie at six digits.
        const double values[] = {float(mantissa(random) * std::pow(10.0, exponent(random))), page(random),
                                 thousandths(random) / 1000.0};
        for (double v : values) {
            // QFAIL returns from the function it stands in, so it has to be here in the loop and
            // not inside the lambda. The message is built on a mismatch alone, which matters with
            // 600,000 values.
            if (!check(v))
                QFAIL(qPrintable(QStringLiteral("written %1 where printf writes %2").arg(::formatReal(v), expected)));
        }
    }
}

// The exact text matters down to its end: an open path ends in a space, and a closed one ends in
// "Z" with nothing after it. "Z" depends on the last point of the whole list meeting both the
// first point and the start of its own subpath.
void TestPathData::write_data()
{
    QTest::addColumn<NodeList>("nodes");
    QTest::addColumn<QString>("text");
    // An empty list still gives a "Z", so the text is not empty. The parser's rows expect the same
    // text for an empty path.
    QTest::newRow("empty") << NodeList() << "Z";
    QTest::newRow("one node") << makeNodes({{NodeMove, 3, 4}}) << "M3,4 Z";
    QTest::newRow("rectangle")
        << makeNodes({{NodeMove, 10, 20}, {NodeLine, 110, 20}, {NodeLine, 110, 70}, {NodeLine, 10, 70}, {NodeLine, 10, 20}})
        << "M10,20 L110,20 L110,70 L10,70 L10,20 Z";
    QTest::newRow("open triangle") << makeNodes({{NodeMove, 0, 0}, {NodeLine, 5, 0}, {NodeLine, 5, 5}})
                                   << "M0,0 L5,0 L5,5 ";
    // A curve takes three nodes: two control nodes and the node after them, whose own kind is
    // NodeLine. The writer must step over all three, or (5, 6) would appear a second time as
    // "L5,6".
    QTest::newRow("curve written once")
        << makeNodes({{NodeMove, 0, 0}, {NodeControl, 1, 2}, {NodeControl, 3, 4}, {NodeLine, 5, 6}, {NodeLine, 7, 8}})
        << "M0,0 C1,2 3,4 5,6 L7,8 ";
    // The second subpath does return to its own start (5, 5), but the list begins at (0, 0), so no
    // "Z" is written. The closing side is still there as a line.
    QTest::newRow("second subpath, Z only when the very ends meet")
        << makeNodes({{NodeMove, 0, 0}, {NodeLine, 1, 0}, {NodeMove, 5, 5}, {NodeLine, 5, 6}, {NodeLine, 5, 5}})
        << "M0,0 L1,0 M5,5 L5,6 L5,5 ";
    // Here the first point of the list, the start of the last subpath and the last point are all
    // (0, 0), which is what "Z" needs. The first subpath gets no "Z" of its own, just its closing
    // line.
    QTest::newRow("two closed subpaths from one point")
        << makeNodes({{NodeMove, 0, 0}, {NodeLine, 1, 0}, {NodeLine, 0, 0}, {NodeMove, 0, 0}, {NodeLine, 0, 2},
                      {NodeLine, 0, 0}})
        << "M0,0 L1,0 L0,0 M0,0 L0,2 L0,0 Z";
    // Reading "Z" back would close the last subpath to (5, 5) with a new side.
    QTest::newRow("last subpath ends on the first point, not on its own start")
        << makeNodes({{NodeMove, 0, 0}, {NodeLine, 1, 0}, {NodeMove, 5, 5}, {NodeLine, 0, 0}})
        << "M0,0 L1,0 M5,5 L0,0 ";
    QTest::newRow("first node starts a subpath whatever its kind")
        << makeNodes({{NodeControl, 1, 1}, {NodeLine, 2, 2}}) << "M1,1 L2,2 ";
    // A reader drops a line to the point it is at (a painter path holds
    // none), so the text leaves out lines to a point written the same.
    QTest::newRow("line to the point written before is left out")
        << makeNodes({{NodeMove, 0, 0}, {NodeControl, 1, 1}, {NodeControl, 2, 2}, {NodeLine, 3, 3},
                      {NodeLine, 3.0000001f, 3}, {NodeLine, 4, 3}, {NodeMove, 9, 9}, {NodeLine, 9, 9}})
        << "M0,0 C1,1 2,2 3,3 L4,3 M9,9 ";
    // "Z" would add a side of a few millionths back to the start.
    QTest::newRow("last point near the start is written as the start")
        << makeNodes({{NodeMove, 15, 5}, {NodeLine, 20, 5}, {NodeControl, 20, 9}, {NodeControl, 16, 9},
                      {NodeLine, 14.9996f, 5}})
        << "M15,5 L20,5 C20,9 16,9 15,5 Z";
    // Written as the start, this end would make a line without length, which the writer leaves
    // out, and the line would be lost. It therefore keeps its own digits, while 0.0002 is still
    // near enough for the "Z".
    QTest::newRow("but a line from the start keeps its end")
        << makeNodes({{NodeMove, 15, 5}, {NodeLine, 15.0002f, 5}}) << "M15,5 L15.0002,5 Z";
    // The control node at (2, 0) has one node after it and the one at (3, 0) has none, so neither
    // can begin a curve. Both points are kept as line ends and nothing is read past the end of the
    // list.
    QTest::newRow("control node without two after it reads as a line")
        << makeNodes({{NodeMove, 0, 0}, {NodeLine, 1, 0}, {NodeControl, 2, 0}, {NodeControl, 3, 0}})
        << "M0,0 L1,0 L2,0 L3,0 ";
}

// Each row is written twice, straight from the nodes and after a trip through QPainterPath. A
// row's nodes must therefore give the same text even where the painter path drops or merges
// elements.
void TestPathData::write()
{
    QFETCH(NodeList, nodes);
    QFETCH(QString, text);
    QCOMPARE(writePathData(nodes), text);
    // Painting and writing read the list the same way.
    QCOMPARE(writePathData(fromPainterPath(toPainterPath(nodes))), text);
}

// The flag tells whether the parser got through the text, not whether it used all of it. A group
// that lacks numbers or an arc with a bad flag is dropped and the flag stays true; a letter it
// does not know or a number out of range makes it false.
void TestPathData::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<bool>("complete");
    QTest::newRow("empty") << "" << "Z" << true;
    QTest::newRow("spaces only") << "M0 0 L10 0 10 10" << "M0,0 L10,0 L10,10 " << true;
    QTest::newRow("commas, one before a command too") << "M0,0,L10,0" << "M0,0 L10,0 " << true;
    QTest::newRow("command right after a number") << "M0,0L10,0l0,5" << "M0,0 L10,0 L10,5 " << true;
    QTest::newRow("pairs after M are lines") << "M1 1 2 2 3 3" << "M1,1 L2,2 L3,3 " << true;
    // Each pair counts from the point before it: (1, 1), then (1+2, 1+2) = (3, 3), then (3+3, 3+3)
    // = (6, 6). The first m counts from the origin.
    QTest::newRow("pairs after m are relative lines") << "m1 1 2 2 3 3" << "M1,1 L3,3 L6,6 " << true;
    QTest::newRow("relative then z") << "m10 10 l5 0 0 5 z" << "M10,10 L15,10 L15,15 L10,10 Z" << true;
    QTest::newRow("exponents and bare fractions") << "M1e1 -.5 L2E-1,1e+1" << "M10,-0.5 L0.2,10 " << true;
    // The writer itself produces texts such as "1e-07", so the parser has to take the exponent
    // form back without loss.
    QTest::newRow("tiny exponent") << "M1e-07 0" << "M1e-07,0 Z" << true;
    // A second decimal point ends one number and begins the next, so ".5.5" is 0.5 and 0.5, and
    // "1.5.5" is 1.5 and 0.5.
    QTest::newRow("packed decimals") << "M.5.5L1.5.5" << "M0.5,0.5 L1.5,0.5 " << true;
    // H and V replace one coordinate and keep the other, and the small letters add to it: (1, 2),
    // (5, 2), (5, 7), then (4, 7) and (4, 6).
    QTest::newRow("H and V") << "M1 2 H5 V7 h-1 v-1" << "M1,2 L5,2 L5,7 L4,7 L4,6 " << true;
    QTest::newRow("cubic") << "M0 0 C1 2 3 4 5 6" << "M0,0 C1,2 3,4 5,6 " << true;
    // The last control point (10, 10) is mirrored in the current point (10, 0), which gives
    // 2*10-10 = 10 and 2*0-10 = -10 as the first control point of the new curve.
    QTest::newRow("S reflects the last control point")
        << "M0 0 C0 10 10 10 10 0 S20 -10 20 0" << "M0,0 C0,10 10,10 10,0 C10,-10 20,-10 20,0 " << true;
    QTest::newRow("S after a line starts at the current point")
        << "M0 0 L10 0 S20 10 20 0" << "M0,0 L10,0 C10,0 20,10 20,0 " << true;
    // The cubic's control points lie two thirds of the way from each end to the quadratic's
    // control point. From (0, 0) towards (3, 3) that is (2, 2), and from (6, 0) towards (3, 3) it
    // is (4, 2).
    QTest::newRow("quadratic becomes cubic") << "M0 0 Q3 3 6 0" << "M0,0 C2,2 4,2 6,0 " << true;
    // The mirrored point must be the quadratic's own control (3, 3), not the cubic's (4, 2).
    // Mirrored in (6, 0) it is (9, -3), and two thirds of the way towards it from each end lie (8,
    // -2) and (10, -2).
    QTest::newRow("T reflects the quadratic control")
        << "M0 0 Q3 3 6 0 T12 0" << "M0,0 C2,2 4,2 6,0 C8,-2 10,-2 12,0 " << true;
    // After Z the current point is (0, 0) again, so "l5 5" ends at (5, 5) and not at (15, 15). The
    // drawing that follows becomes a subpath of its own with its own M.
    QTest::newRow("Z returns to the subpath start")
        << "M0 0 L10 0 L10 10 Z l5 5" << "M0,0 L10,0 L10,10 L0,0 M0,0 L5,5 " << true;
    QTest::newRow("incomplete group is dropped") << "M0 0 L10 0 20" << "M0,0 L10,0 " << true;
    // An ellipse with a zero radius cannot be drawn and would lead to a division by zero, so the
    // arc becomes a line to its end point and parsing goes on with L.
    QTest::newRow("zero-radius arc is a line") << "M0 0 A0 5 0 0 1 9 9 L7 7" << "M0,0 L9,9 L7,7 " << true;
    QTest::newRow("arc flag other than 0 or 1 ends the arcs") << "M0 0 A1 1 0 2 1 9 9" << "M0,0 Z" << true;
    QTest::newRow("no command at the start") << "10 10" << "Z" << false;
    QTest::newRow("unknown letter") << "M0 0 X" << "M0,0 Z" << false;
    // 9e38 is beyond the largest float, about 3.4e38. The point before it stays in the path.
    QTest::newRow("float overflow stops") << "M0 0 L1 1 L9e38 1" << "M0,0 L1,1 " << false;
    // Each step of 6e17 is accepted by itself; it is the sum, about 1.2e18, that passes the limit.
    // The check must therefore be made on the absolute position after a relative step is added,
    // not just on the number read.
    QTest::newRow("coordinate beyond the limit stops") << "M0 0 L1 1 l6e17 0 6e17 0" << "M0,0 L1,1 L6e+17,1 " << false;
    // The exponent has more digits than a 32-bit integer can hold, so adding them up without a
    // bound would overflow before the value could be judged too large.
    QTest::newRow("huge exponent") << "M0 0 L1e99999999999999 0" << "M0,0 Z" << false;
    QTest::newRow("underflow reads as 0") << "M1e-400 5" << "M0,5 Z" << true;
    QTest::newRow("nan and inf are not numbers") << "M0 0 L nan 1 inf 2" << "M0,0 Z" << false;
    // U+2212 is the mathematical minus sign, which has no place in Latin-1. The pair before it was
    // complete, so its line is kept.
    QTest::newRow("non-Latin-1 text") << QString::fromUtf8("M0 0 L1 1 \u2212") << "M0,0 L1,1 " << false;
}

void TestPathData::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QFETCH(bool, complete);
    bool ok = false;
    // The :: reaches the helper at the top, since the fetched column of the same name hides it
    // here.
    QCOMPARE(::normalized(text, &ok), normalized);
    QCOMPARE(ok, complete);
}

void TestPathData::roundTripKeepsNodes()
{
    // Random lists of lines and curves over several subpaths: written and
    // parsed back, they keep their kinds and (to 6 digits) their positions,
    // and from the first round trip on the text no longer changes.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-1000, 1000);
    std::uniform_int_distribution<int> choice(0, 9);
    for (int round = 0; round < 200; ++round) {
        // Pieces are lines or curves; now and then a new subpath starts with
        // a move and a line (Qt merges a move that follows a move).
        NodeList nodes;
        // A braced list is evaluated from left to right, so x is drawn before y with each compiler
        // and the fixed seed gives the same nodes everywhere.
        auto add = [&](int kind) { nodes.append(nodeAt({coordinate(random), coordinate(random)}, kind)); };
        // This gives 1 to 28 pieces, in steps of three.
        const int pieces = 1 + choice(random) * 3;
        for (int i = 0; i < pieces; ++i) {
            const int c = choice(random);
            // The list must begin with a move, whatever is drawn. After that one piece in ten
            // starts a subpath, four are lines and five are curves.
            if (nodes.isEmpty() || c == 0) {
                add(NodeMove);
                add(NodeLine);
            } else if (c < 5) {
                add(NodeLine);
            } else {
                add(NodeControl);
                add(NodeControl);
                add(NodeLine);
            }
        }
        const QString text = writePathData(nodes);
        QPainterPath path;
        QVERIFY(parsePathData(text, path));
        const NodeList back = fromPainterPath(path);
        // The counts can match because each move is followed by a line and random neighbours do
        // not coincide; a repeated point would be left out by the writer.
        QCOMPARE(back.count, nodes.count);
        for (int i = 0; i < nodes.count; ++i) {
            QCOMPARE(back[i].kind, nodes[i].kind);
            // Six digits of a coordinate such as 123.456 leave an error of at most 0.0005, well
            // inside the tolerance.
            QVERIFY_NEAR(position(back[i]), position(nodes[i]), 0.01f);
        }
        QCOMPARE(writePathData(back), text);
    }
}

void TestPathData::hostileInputStaysFinite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // All random rows draw from this one generator, so changing the number or length of earlier
    // rows changes the content of the later ones.
    std::mt19937 random(9);
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(int(random() % 400), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random());
        QTest::addRow("random bytes %d", i) << bytes;
    }
    // Random text from the path-data alphabet reaches deeper into the parser.
    const char alphabet[] = "MmLlHhVvCcSsQqTtZz0123456789.,-+eE ";
    // The alphabet has no A or a, so these rows bring no arcs. The last row covers those on
    // purpose.
    for (int i = 0; i < 40; ++i) {
        QByteArray bytes(int(random() % 400), Qt::Uninitialized);
        // The array's size counts the terminating zero, and subtracting 1 keeps it out of the
        // draw.
        for (char &c : bytes)
            c = alphabet[random() % (sizeof alphabet - 1)];
        QTest::addRow("random path text %d", i) << bytes;
    }
    QTest::newRow("a million digits") << "M" + QByteArray(1000000, '9') + " 0";
    QTest::newRow("a million commas") << "M0 0" + QByteArray(1000000, ',');
    // 3e38 still fits in a float, but the first relative step would already reach 6e38. The
    // overflow comes from the addition, not from a number in the text.
    QTest::newRow("relative steps past the float range") << "M3e38 0" + QByteArray(" l3e38 0").repeated(10);
    // Found by fuzzing: an arc's radius of 1e24 between near points put its
    // control points beyond the coordinates the parser allows.
    QTest::newRow("arc with an enormous radius") << QByteArray("M2 11 A 2 1111111111111111111111111 0 0 0.4 36");
}

void TestPathData::hostileInputStaysFinite()
{
    QFETCH(QByteArray, bytes);
    QPainterPath path;
    // The result is ignored because hostile text may be accepted or refused; what counts is the
    // path left behind. Passing the length keeps zero bytes inside the random data from cutting it
    // short.
    parsePathData(std::string_view(bytes.constData(), size_t(bytes.size())), path);
    for (const SPathNode &n : fromPainterPath(path)) {
        QVERIFY(std::isfinite(n.x) && std::isfinite(n.y));
        QVERIFY(std::fabs(n.x) <= kMaxPathCoordinate && std::fabs(n.y) <= kMaxPathCoordinate);
    }
}

void TestPathData::germanLocaleChangesNothing()
{
    // A desktop with a decimal comma must still write and read "0.5".
    const char *previous = std::setlocale(LC_ALL, nullptr);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
    // A failed call returns null and leaves the locale as it was, so the skip has nothing to
    // restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("no German locale here (the ctest run compiles one)");
    char check[16];
    std::snprintf(check, sizeof check, "%g", 0.5);
    const QString writtenByPrintf = QString::fromLatin1(check);

    const NodeList nodes = makeNodes({{NodeMove, 0.5f, 1.25f}, {NodeLine, -2.5f, 3}});
    const QString written = writePathData(nodes);
    QPainterPath path;
    const bool parsed = parsePathData(QStringLiteral("M0.5,1.25 L-2.5,3"), path);
    // The locale goes back before the first check, because a failing QCOMPARE returns at once and
    // would leave the decimal comma active for the tests that follow.
    std::setlocale(LC_ALL, saved.constData());

    QCOMPARE(writtenByPrintf, QStringLiteral("0,5")); // the locale really was active
    QCOMPARE(written, QStringLiteral("M0.5,1.25 L-2.5,3 "));
    QVERIFY(parsed);
    QCOMPARE(path.elementAt(0).x, 0.5);
    QCOMPARE(path.elementAt(1).x, -2.5);
}

void TestPathData::arcsLieOnTheirEllipse_data()
{
    // An arc from (100, 200) to `to` with radii rx, ry turned by `angle`; the
    // ellipse's centre is known for each row (radii too short for the end
    // points grow until the centre is the chord's middle).
    QTest::addColumn<QString>("data");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("ry");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("through"); // a point the arc passes
    // The end points and radii are the same in this row and the next, and the sweep flag alone
    // picks the side. With y growing downwards, sweep 1 passes the top at (150, 150) and sweep 0
    // the bottom at (150, 250).
    QTest::newRow("half circle, sweep") << "M100 200 A50 50 0 0 1 200 200" << QPointF(150, 200) << 50.0 << 50.0 << 0.0
                                        << QPointF(150, 150);
    QTest::newRow("half circle, no sweep") << "M100 200 A50 50 0 0 0 200 200" << QPointF(150, 200) << 50.0 << 50.0 << 0.0
                                           << QPointF(150, 250);
    // The flags need no separator: "10-50,50" reads as flag 1, flag 0, then -50 and 50, so the arc
    // ends at (50, 250). Read as the number 10, it would leave the arc without its full set of
    // values.
    QTest::newRow("large arc, compact flags") << "M100 200 a50,50 0 10-50,50" << QPointF(50, 200) << 50.0 << 50.0 << 0.0
                                              << QPointF(0, 200);
    // Half the chord is 100 but rx is 10, so both radii grow by the same factor of 10, to 100 and
    // 50, and the shape of the ellipse is kept.
    QTest::newRow("radii too short grow") << "M100 200 A10 5 0 0 1 300 200" << QPointF(200, 200) << 100.0 << 50.0 << 0.0
                                          << QPointF(200, 150);
    // Turned by 90 degrees, the radius of 80 lies along y, so the chord from y = 200 to 360 is a
    // full axis and the centre is (100, 280). The radius of 40 then reaches sideways to (140,
    // 280).
    QTest::newRow("turned ellipse") << "M100 200 A80 40 90 0 1 100 360" << QPointF(100, 280) << 80.0 << 40.0 << 90.0
                                    << QPointF(140, 280);
}

void TestPathData::arcsLieOnTheirEllipse()
{
    QFETCH(QString, data);
    QFETCH(QPointF, centre);
    QFETCH(double, rx);
    QFETCH(double, ry);
    QFETCH(double, angle);
    QFETCH(QPointF, through);
    QPainterPath path;
    QVERIFY(parsePathData(data, path));
    // Every point along the cubics, taken back to the ellipse's own frame,
    // is on the unit circle; the arc passes the expected side.
    const QTransform toUnit = QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform().rotate(-angle)
                              * QTransform::fromScale(1 / rx, 1 / ry);
    double nearest = 1e9;
    for (int i = 0; i <= 200; ++i) {
        const QPointF p = path.pointAtPercent(i / 200.0);
        // The left factor of a QTransform product applies first: move, turn back, then scale. For
        // the turned ellipse (140, 280) goes to (40, 0), then (0, -40), then (0, -1), which is on
        // the unit circle.
        const QPointF u = toUnit.map(p);
        QVERIFY2(std::fabs(std::hypot(u.x(), u.y()) - 1) < 1e-3, qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        nearest = std::min(nearest, QLineF(p, through).length());
    }
    // Samples on the half circles lie about 157 / 200 = 0.79 apart, so a point the arc passes is
    // within 0.4 of one. An arc on the wrong side comes no nearer than its end points, about 70.7
    // away.
    QVERIFY2(nearest < 0.5, qPrintable(QString::number(nearest)));
    QCOMPARE(path.elementAt(0).x, 100.0);
    QCOMPARE(path.currentPosition(), path.pointAtPercent(1));
}

// No application object is created, so nothing switches the process to the desktop's locale at the
// start, and the comparison with printf runs with a decimal point.
QTEST_APPLESS_MAIN(TestPathData)
#include "tst_pathdata.moc"

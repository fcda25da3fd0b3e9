// The gradient-mesh text: its form, a round trip to 6 digits, and broken
// texts read tolerantly.
#include "formats/meshtext.h"
#include "support/geometrycompare.h"

#include <QtTest>

#include <random>

// Checks the writer and the reader of the mesh text. The writer's output is decoded by hand and
// its start compared with a literal; a random mesh then goes through both functions; last, the
// reader alone gets damaged texts built in the data table. Each case makes its own CurveSet, so
// the cases can run in any order.
class TestMeshText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void form();
    void roundTripKeepsTheGrid();
    void brokenTexts_data();
    void brokenTexts();
};

void TestMeshText::form()
{
    CurveSet mesh;
    QCOMPARE(writeMeshText(mesh), QString()); // no rows, no columns
    SContour line;
    SPathNode a = nodeAt({1.5f, 2, 0, 0}), b = nodeAt({3, 4, 0, 0}, NodeJunction);
    // A straight segment holds four points, a, a, b, b, and each is written as nine fields ending
    // in its kind: 1 for a, 5 for the junction b.
    line.append(straightSegment(a, b));
    mesh.rows.append(line);
    QCOMPARE(writeMeshText(mesh), QString()); // still no columns
    mesh.columns.append(line);
    const QString text = writeMeshText(mesh);
    QCOMPARE(text.size() > 8, true);
    for (QChar c : text.left(8))
        QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
    // The first eight characters are not part of the base64. Decoding them too would put six extra
    // bytes in front, and the text would not start with Mesh.
    const QByteArray plain = QByteArray::fromBase64(text.mid(8).toLatin1());
    QVERIFY2(plain.startsWith("Mesh:Path:Curve:1.5,2,0,0,136,136,136,255,1,1.5,2,0,0,136,136,136,255,1,"
                              "3,4,0,0,136,136,136,255,5,3,4,0,0,136,136,136,255,5,Mesh:Path:Curve:"),
             plain.constData());
}

void TestMeshText::roundTripKeepsTheGrid()
{
    std::mt19937 random(12);
    std::uniform_real_distribution<float> value(-500, 500), channel(0, 255);
    CurveSet mesh;
    for (SArray<SContour> *lines : {&mesh.rows, &mesh.columns}) {
        for (int l = 0; l < 4; ++l) {
            SContour c;
            for (int s = 0; s < 3; ++s) {
                SSegment seg;
                for (SPathNode &n : seg.p) {
                    n = nodeAt({value(random), value(random), 0, 0}, s == 0 ? NodeJunction : NodeLine);
                    n.r = channel(random);
                    n.a = channel(random);
                }
                c.append(seg);
            }
            lines->append(c);
        }
    }
    const CurveSet back = readMeshText(writeMeshText(mesh));
    QCOMPARE(back.mesh, 1);
    QCOMPARE(back.rows.count, 4);
    QCOMPARE(back.columns.count, 4);
    // Rows stand before columns in the text, so the columns come out right only if the reader also
    // found where the rows end.
    for (int l = 0; l < 4; ++l) {
        for (int s = 0; s < 3; ++s) {
            for (int k = 0; k < 4; ++k) {
                const SPathNode &x = mesh.columns[l][s].p[k], &y = back.columns[l][s].p[k];
                QCOMPARE(y.kind, x.kind);
                // The allowance grows with the value: 432.123 may be off by about 0.0043, while
                // six digits round it by at most 0.0005.
                QVERIFY(std::fabs(x.x - y.x) <= 1e-5f * std::max(1.0f, std::fabs(x.x))); // 6 digits
                QVERIFY(std::fabs(x.r - y.r) < 1e-3f);
                QVERIFY(std::fabs(x.a - y.a) < 1e-3f);
            }
        }
    }
}

void TestMeshText::brokenTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("segments"); // in the first row
    auto encoded = [](const char *plain) { return QStringLiteral("abcdefgh") + QString::fromLatin1(QByteArray(plain).toBase64()); };
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("not base64") << QStringLiteral("abcdefgh%%%%") << 0 << 0;
    QTest::newRow("short curve skipped, and its line") << encoded("Mesh:Path:Curve:1,2,3,Mesh:Path:") << 0 << 0;
    // Four nodes of nine fields make 36 numbers, so this curve is long enough to be kept although
    // its first four fields are unusable.
    QTest::newRow("numbers that are not numbers read as 0")
        << encoded("Mesh:Path:Curve:x,nan,inf,1e999,0,0,0,0,1,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,1,")
        << 1 << 1;
}

void TestMeshText::brokenTexts()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, segments);
    const CurveSet mesh = readMeshText(text);
    QCOMPARE(mesh.mesh, 1);
    QCOMPARE(mesh.rows.count, rows);
    if (rows > 0) {
        QCOMPARE(mesh.rows[0].count, segments);
        for (const SSegment &s : mesh.rows[0]) {
            for (const SPathNode &n : s.p)
                QVERIFY(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        }
    }
}

QTEST_MAIN(TestMeshText)
#include "tst_meshtext.moc"

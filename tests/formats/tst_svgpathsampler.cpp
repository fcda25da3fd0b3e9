// Where text set along a path falls: the sampler against Qt's own measure of
// the same paths, on seeded random lines and curves at page scale, moved,
// scaled and turned; and the paths that carry no text.
#include "formats/svg/svgpathsampler.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Compares SvgPathSampler with QPainterPath's own length and point measurements, and checks which
// paths it reports as usable. QTest runs each test once per row its _data slot adds. The first
// test builds a path from a seed, transforms it, then compares the total length and points along
// it. The second feeds in paths without measurable length plus one extremely short line, and also
// asks for a place at a distance that is not a number.
class TestSvgPathSampler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesWithQt_data();
    void agreesWithQt();
    void degeneratePathsCarryNoText_data();
    void degeneratePathsCarryNoText();
};

void TestSvgPathSampler::agreesWithQt_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("degrees");
    for (quint32 seed : {7u, 8u, 9u}) {
        QTest::newRow(qPrintable(QStringLiteral("seed %1 at page scale").arg(seed))) << seed << 1.0 << 0.0;
        // Random x coordinates span 1500 units, so this row stretches them to 11250 before
        // turning, while the shrunk row squeezes them to 75.
        QTest::newRow(qPrintable(QStringLiteral("seed %1 enlarged and turned").arg(seed))) << seed << 7.5 << 33.0;
        QTest::newRow(qPrintable(QStringLiteral("seed %1 shrunk").arg(seed))) << seed << 0.05 << -120.0;
    }
}

void TestSvgPathSampler::agreesWithQt()
{
    QFETCH(quint32, seed);
    QFETCH(double, scale);
    QFETCH(double, degrees);
    QRandomGenerator random(seed);
    auto point = [&] { return QPointF(100 + random.bounded(1500.0), 100 + random.bounded(1100.0)); };
    QPainterPath path;
    for (int subpath = 0; subpath < 3; ++subpath) {
        // Each moveTo leaves a gap that is not drawn, so its width must not count towards the
        // length.
        path.moveTo(point());
        for (int i = 0; i < 6; ++i) {
            if (random.bounded(2))
                path.lineTo(point());
            else
                path.cubicTo(point(), point(), point());
        }
    }
    // Points are scaled and turned first and moved last, so the shift stays 250 and -40 whatever
    // the scale.
    path = (QTransform().rotate(degrees).scale(scale, scale) * QTransform::fromTranslate(250, -40)).map(path);

    const SvgPathSampler sampler(path);
    QVERIFY(sampler.usable());
    const double length = path.length();
    // The tolerance is a share of the length, so one bound serves all scales: a path 10000 long
    // may differ by 10.
    QVERIFY2(std::abs(sampler.length() - length) < 1e-3 * length, qPrintable(QStringLiteral("%1 against %2").arg(sampler.length()).arg(length)));
    for (int i = 0; i <= 200; ++i) {
        const double distance = length * i / 200;
        // Qt's percentage follows the curve parameter, not the distance, so percentAtLength has to
        // convert first.
        const QPointF expected = path.pointAtPercent(path.percentAtLength(distance));
        const QPointF found = sampler.at(distance).point;
        QVERIFY2(QLineF(expected, found).length() < 2e-3 * length,
                 qPrintable(QStringLiteral("at %1: (%2, %3) against (%4, %5)")
                                .arg(distance).arg(found.x()).arg(found.y()).arg(expected.x()).arg(expected.y())));
    }
}

void TestSvgPathSampler::degeneratePathsCarryNoText_data()
{
    QTest::addColumn<QPainterPath>("path");
    QTest::addColumn<bool>("usable");
    QPainterPath moveOnly;
    moveOnly.moveTo(10, 10);
    QPainterPath moves;
    for (int i = 0; i < 1000; ++i)
        moves.moveTo(i, i);
    QPainterPath point;
    point.moveTo(5, 5);
    point.lineTo(5, 5);
    point.cubicTo(5, 5, 5, 5, 5, 5);
    // The coordinates are finite, but squaring 1e300 passes the largest double, about 1.8e308, so
    // a length taken from squares becomes infinite.
    QPainterPath vast;
    vast.moveTo(0, 0);
    vast.lineTo(1e300, 0);
    vast.lineTo(1e300, 1e300);
    QPainterPath tiny;
    tiny.moveTo(0, 0);
    tiny.lineTo(1e-9, 0);
    QTest::newRow("empty") << QPainterPath() << false;
    QTest::newRow("a move only") << moveOnly << false;
    QTest::newRow("moves only") << moves << false;
    QTest::newRow("a point drawn") << point << false;
    QTest::newRow("beyond numbers") << vast << false;
    QTest::newRow("a line of 1e-9") << tiny << true;
}

void TestSvgPathSampler::degeneratePathsCarryNoText()
{
    QFETCH(QPainterPath, path);
    QFETCH(bool, usable);
    const SvgPathSampler sampler(path);
    QCOMPARE(sampler.usable(), usable);
    // NaN fails every ordered comparison, so range checks alone may not catch it. Unusable paths
    // get the call too, but their result is not examined.
    const SvgPathSampler::Place place = sampler.at(std::nan(""));
    if (usable) {
        QVERIFY(std::isfinite(place.point.x()) && std::isfinite(place.degrees));
    }
}

QTEST_GUILESS_MAIN(TestSvgPathSampler)
#include "tst_svgpathsampler.moc"

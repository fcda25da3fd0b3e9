// What traces of small generated images look like: where outlines run
// relative to the pixel grid and the edges, region colours under hatching
// and thin lines, awkward sizes, and the same result on any number of
// threads. The stages against their oracles: tst_tracestages.
#include "geometry/diagnostic.h"
#include "support/tracing.h"
#include "trace/tracer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

std::vector<SPoint> endPoints(const Tracer &t, const TraceRegion &r)
{
    std::vector<SPoint> points;
    for (const auto &loop : r.contours) {
        for (const FittedCubic &c : contourCubics(t, loop))
            points.push_back(c.p[3]);
    }
    return points;
}

// Two flat colours, dark left of x = edge and light right of it, the pixel
// column the edge crosses blended by coverage (as an anti-aliasing painter
// draws it); `vertical` false turns the picture by 90 degrees.
QImage twoColours(float edge, bool vertical)
{
    const QColor dark(40, 40, 120), light(230, 230, 200);
    QImage image(12, 10, QImage::Format_ARGB32);
    for (int x = 0; x < 12; ++x) {
        const float coverage = std::clamp(edge - float(x), 0.0f, 1.0f);
        const QColor c = QColor::fromRgbF(dark.redF() * coverage + light.redF() * (1 - coverage),
                                          dark.greenF() * coverage + light.greenF() * (1 - coverage),
                                          dark.blueF() * coverage + light.blueF() * (1 - coverage));
        for (int y = 0; y < 10; ++y)
            image.setPixelColor(x, y, c);
    }
    return vertical ? image : image.transformed(QTransform().rotate(90));
}

// The colour the trace gives the pixel at (x, y).
QColor tracedColour(const Tracer &t, int x, int y)
{
    const HsvaColour &c = t.regions[size_t(t.cell(x + 2, y + 2).label)].paletteColour;
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return QColor::fromHsvF(unit(c.h), unit(c.s), unit(c.v), unit(c.a));
}

int channelDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Parallel pen strokes `spacing` apart at `angle` degrees across the whole
// image, drawn with the painter's current pen and clip.
void strokeLines(QPainter &p, const QSize &size, qreal spacing, qreal angle)
{
    const qreal reach = size.width() + size.height();
    p.save();
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(angle);
    for (qreal k = -reach; k <= reach; k += spacing)
        p.drawLine(QPointF(k, -reach), QPointF(k, reach));
    p.restore();
}

const QColor kHatchFill(170, 186, 204);
const QColor kInk(25, 25, 35);

// The light disc on a 120 x 120 picture, anti-aliased; what follows is
// clipped to it.
void paintLightDisc(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(10, 10, 100, 100));
    p.fillPath(disc, kHatchFill);
    p.setClipPath(disc);
}

// A light disc under dark anti-aliased hatching one pixel wide, on white.
QImage hatched(qreal spacing, qreal angle, bool crossed)
{
    QImage image = filled(120, 120, Qt::white);
    QPainter p(&image);
    paintLightDisc(p);
    p.setPen(QPen(kInk, 1));
    strokeLines(p, image.size(), spacing, angle);
    if (crossed)
        strokeLines(p, image.size(), spacing, angle + 90);
    return image;
}

// Every pixel's channels moved together by a seeded amount within
// -amount..amount, as a scan or a photo of flat artwork shows them.
QImage grainy(QImage image, int amount)
{
    quint32 seed = 3;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int d = int((seed >> 16) % quint32(2 * amount + 1)) - amount;
            const QColor c = image.pixelColor(x, y);
            image.setPixelColor(x, y, QColor(std::clamp(c.red() + d, 0, 255), std::clamp(c.green() + d, 0, 255),
                                             std::clamp(c.blue() + d, 0, 255)));
        }
    }
    return image;
}

// The light disc under dark anti-aliased dots of many sizes, seeded.
QImage stippled(int dots)
{
    QImage image = filled(120, 120, Qt::white);
    QPainter p(&image);
    paintLightDisc(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    quint32 seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    for (int i = 0; i < dots; ++i) {
        const double r = 0.3 + next();
        p.drawEllipse(QPointF(10 + 100 * next(), 10 + 100 * next()), r, r);
    }
    return image;
}

// The fill on the left, running smoothly into the ink over the right third.
QImage fillBesideRamp()
{
    QImage image = filled(120, 120, kHatchFill);
    QPainter p(&image);
    QLinearGradient ramp(80, 0, 120, 0);
    ramp.setColorAt(0, kHatchFill);
    ramp.setColorAt(1, kInk);
    p.fillRect(QRectF(80, 0, 40, 120), ramp);
    return image;
}

// Every region's palette colour and the exact points of its loops, as bytes.
QByteArray resultBytes(const Tracer &t)
{
    QByteArray bytes;
    auto append = [&bytes](const auto &value) { bytes.append(reinterpret_cast<const char *>(&value), sizeof value); };
    for (const TraceRegion &r : t.regions) {
        append(r.paletteColour);
        append(r.contours.size());
        for (const auto &loop : r.contours) {
            for (const FittedCubic &c : contourCubics(t, loop)) {
                for (const SPoint &p : c.p)
                    append(std::array{p.x, p.y});
            }
        }
    }
    return bytes;
}

} // namespace

class TestTracer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setDiagnosticSink(dropDiagnostic); }
    void cleanupTestCase() { setDiagnosticSink(nullptr); }

    void flatColourIsOneRectangle();
    void edgeOnTheGrid_data();
    void edgeOnTheGrid();
    void awkwardImages_data();
    void awkwardImages();
    void processWideEngineStartsWithDefaults();
    void hatchingKeepsTheFillColour_data();
    void hatchingKeepsTheFillColour();
    void thinLinesSurvive_data();
    void thinLinesSurvive();
    void slantedLineIsOneSmoothRegion_data();
    void slantedLineIsOneSmoothRegion();
    void sameResultOnAnyNumberOfThreads();
};

void TestTracer::flatColourIsOneRectangle()
{
    const Tracer t = traced(filled(7, 5, QColor(30, 160, 90)));
    QVERIFY(t.edgeLines.empty());
    const auto regions = outlinedRegions(t);
    QCOMPARE(regions.size(), size_t(1));
    QCOMPARE(regions[0]->contours.size(), size_t(1));
    QVERIFY(everyLoopClosed(t));
    std::set<std::pair<float, float>> corners;
    for (const SPoint &p : endPoints(t, *regions[0]))
        corners.insert({p.x, p.y});
    const std::set<std::pair<float, float>> expected{{0, 0}, {7, 0}, {7, 5}, {0, 5}};
    QCOMPARE(corners, expected);
    QCOMPARE(regions[0]->totalArea, 35.0f);
    const QColor fill = QColor::fromHsvF(regions[0]->paletteColour.h, regions[0]->paletteColour.s,
                                         regions[0]->paletteColour.v, regions[0]->paletteColour.a);
    QCOMPARE(fill.rgba(), QColor(30, 160, 90).rgba());
}

// A hard edge stays on the grid line between the colours; an anti-aliased
// one moves onto the edge the coverage shows, never by half a pixel or more.
void TestTracer::edgeOnTheGrid_data()
{
    QTest::addColumn<float>("edge");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<float>("expected"); // where the shared boundary runs
    QTest::addColumn<int>("aliasCells"); // blended pixels found across the edge

    QTest::newRow("hard vertical") << 5.0f << true << 5.0f << 0;
    QTest::newRow("hard horizontal") << 5.0f << false << 5.0f << 0;
    QTest::newRow("anti-aliased, mostly dark pixel") << 5.7f << true << 5.7f << 10;
    QTest::newRow("anti-aliased, mostly light pixel") << 5.2f << true << 5.2f << 10;
    QTest::newRow("anti-aliased horizontal") << 5.7f << false << 5.7f << 10;
}

void TestTracer::edgeOnTheGrid()
{
    QFETCH(float, edge);
    QFETCH(bool, vertical);
    QFETCH(float, expected);
    QFETCH(int, aliasCells);
    const QImage image = twoColours(edge, vertical);
    const Tracer t = traced(image);
    const int across = vertical ? 0 : 1;
    QCOMPARE(int(std::count_if(t.cells.begin(), t.cells.end(),
                               [across](const TraceCell &c) { return c.aliasMark[across] == 2; })),
             aliasCells);
    const auto regions = outlinedRegions(t);
    QCOMPARE(regions.size(), size_t(2));
    QVERIFY(everyLoopClosed(t));

    // The shared boundary's points off the image border, whose corners never
    // move; the boundary starts on the grid line nearest the edge. The edge
    // line is estimated from brightness, not coverage: near, not exact.
    auto onBorder = [&image](const SPoint &p) {
        return p.x == 0 || p.y == 0 || p.x == image.width() || p.y == image.height();
    };
    const float gridLine = std::round(expected);
    int checked = 0;
    for (const BoundaryPiece &piece : t.pieces) {
        if (piece.firstRegion == 0 || piece.secondRegion == 0)
            continue;
        for (const SPoint &p : piece.points) {
            if (onBorder(p))
                continue;
            const float position = vertical ? p.x : p.y;
            QVERIFY2(std::abs(position - expected) < 0.15f, qPrintable(QString::number(position)));
            QVERIFY(std::abs(position - gridLine) <= 0.49f);
            ++checked;
        }
    }
    QVERIFY(checked > 0);
    float area = 0;
    for (const TraceRegion *r : regions)
        area += r->totalArea;
    QCOMPARE(area, float(image.width() * image.height()));
}

// The outline stage's regions are the four-connected groups of cells of
// one palette colour, numbered in the order their first cells come row by
// row: checked against union-find over the grid, on seeded blobs of a few
// colours at page scale.
void TestTracer::awkwardImages_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("regions");

    QTest::newRow("empty") << QImage() << 0;
    QTest::newRow("one pixel") << filled(1, 1, Qt::red) << 1;
    QTest::newRow("fully transparent") << filled(9, 6, Qt::transparent) << 1;
    QImage strip = filled(10000, 10, Qt::white);
    {
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(5000, 1, 8, 8));
    }
    QTest::newRow("10000 x 10 strip") << strip << 2;
    QImage noise(64, 64, QImage::Format_ARGB32);
    quint32 seed = 1;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed);
        }
    }
    QTest::newRow("random pixels with random alpha") << noise << -1;
}

void TestTracer::awkwardImages()
{
    QFETCH(QImage, image);
    QFETCH(int, regions);
    const Tracer t = traced(image);
    if (regions >= 0)
        QCOMPARE(int(outlinedRegions(t).size()), regions);
    QVERIFY(everyLoopClosed(t));
}

void TestTracer::processWideEngineStartsWithDefaults()
{
    Tracer &engine = Tracer::instance();
    QCOMPARE(&engine, &Tracer::instance());
    QCOMPARE(engine.parameters.pathTolerance, 0.75f);
    QCOMPARE(engine.parameters.noiseLevel, 2);
    QCOMPARE(engine.parameters.twoColours, false);
}

// Dark hatching, dots and the ramps around them chain, colour by colour,
// into the fill's palette colour; the fill's colour must stay the fill's.
// The fill's pixels keep the fill's colour (give or take the grain of a
// grainy picture), however much ink lies between them.
void TestTracer::hatchingKeepsTheFillColour_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("grain");

    QTest::newRow("slanted, 4 px apart") << hatched(4, 45, false) << 0;
    QTest::newRow("upright on the grid, 4 px apart") << hatched(4, 0, false) << 0;
    QTest::newRow("crossed, 3 px apart") << hatched(3, 45, true) << 0;
    QTest::newRow("stippled, 1500 dots") << stippled(1500) << 0;
    QTest::newRow("beside a smooth ramp to the ink") << fillBesideRamp() << 0;
    // A mean of the regions' colours, unweighted, made this fill dark grey
    // (15.8 levels off on average).
    QTest::newRow("grainy, crossed 4 px apart") << grainy(hatched(4, 45, true), 5) << 5;
}

void TestTracer::hatchingKeepsTheFillColour()
{
    QFETCH(QImage, image);
    QFETCH(int, grain);
    const Tracer t = traced(image);
    long fillPixels = 0, distances = 0, bridging = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (channelDistance(image.pixelColor(x, y), kHatchFill) > grain)
                continue;
            // A fill pixel that joins two stairs of a slanted line is the
            // line's, cut along its diagonal by the line's outline.
            if (t.cell(x + 2, y + 2).bridgesLine != BridgeNone) {
                ++bridging;
                continue;
            }
            ++fillPixels;
            distances += channelDistance(tracedColour(t, x, y), kHatchFill);
        }
    }
    QVERIFY(fillPixels > 500);
    QVERIFY2(bridging < fillPixels / 4, qPrintable(QString::number(bridging)));
    const double meanDistance = double(distances) / double(fillPixels);
    QVERIFY2(meanDistance < 6 + grain, qPrintable(QString::number(meanDistance)));
    QVERIFY(everyLoopClosed(t));
}

// Dark lines one or two pixels wide at any slant stay dark after tracing:
// the pixels at their core (nearer the ink than the ground by 60 to 40)
// stay nearer the ink.
void TestTracer::thinLinesSurvive_data()
{
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("angle");

    QTest::newRow("1 px, slanted 45 degrees") << QColor(Qt::white) << 1.0 << 45.0;
    QTest::newRow("1 px, nearly flat") << QColor(Qt::white) << 1.0 << 84.0;
    QTest::newRow("2 px, slanted 30 degrees") << QColor(Qt::white) << 2.0 << 30.0;
    QTest::newRow("1 px on a light fill") << kHatchFill << 1.0 << 60.0;
}

void TestTracer::thinLinesSurvive()
{
    QFETCH(QColor, ground);
    QFETCH(qreal, width);
    QFETCH(qreal, angle);
    QImage image = filled(120, 120, ground);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, width));
        strokeLines(p, image.size(), 12, angle);
        p.drawEllipse(QRectF(20.3, 30.6, 70, 50));
    }
    const Tracer t = traced(image);
    const int ink = kInk.lightness(), span = ground.lightness() - ink;
    long core = 0, kept = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).lightness() >= ink + span * 2 / 5)
                continue;
            ++core;
            kept += tracedColour(t, x, y).lightness() < ink + span / 2;
        }
    }
    QVERIFY(core > 300);
    QVERIFY2(kept >= core * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(core)));
    QVERIFY(everyLoopClosed(t));
}

// A line one pixel wide at a slant is one region whose outline runs
// straight along it, about as wide as its ink. Its stairs touch only at
// corners, and anti-aliasing gives each stretch a shade of its own: each
// used to become a region of its own, four nodes a pixel, fitted apart
// into dots.
void TestTracer::slantedLineIsOneSmoothRegion_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<bool>("antialiased");

    QTest::newRow("45 degrees") << 45.0 << false;
    QTest::newRow("30 degrees") << 30.0 << false;
    QTest::newRow("135 degrees") << 135.0 << false;
    // Through the pixels' centres: each pixel of the line nearly covered,
    // its neighbours barely touched.
    QTest::newRow("45 degrees, anti-aliased") << 45.0 << true;
}

void TestTracer::slantedLineIsOneSmoothRegion()
{
    QFETCH(qreal, angle);
    QFETCH(bool, antialiased);
    QImage image = filled(120, 120, Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        p.setPen(QPen(kInk, 1));
        p.translate(60.5, 60.5);
        p.rotate(angle);
        p.drawLine(QPointF(-45, 0), QPointF(45, 0));
    }
    const Tracer t = traced(image);
    std::map<int, int> inkedCells; // by region
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double share = (255.0 - image.pixelColor(x, y).lightness()) / (255.0 - kInk.lightness());
            ink += share;
            if (share >= 0.4)
                ++inkedCells[t.cell(x + 2, y + 2).label];
        }
    }
    const auto line = std::max_element(inkedCells.begin(), inkedCells.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    int inked = 0;
    for (const auto &[region, cells] : inkedCells)
        inked += cells;
    QVERIFY2(line->second >= inked * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(line->second).arg(inked)));

    const TraceRegion &region = t.regions[size_t(line->first)];
    QCOMPARE(int(region.contours.size()), 1);
    const std::vector<FittedCubic> outline = contourCubics(t, region.contours.front());
    QVERIFY2(outline.size() <= 16, qPrintable(QString::number(outline.size())));
    QPainterPath path(QPointF(outline.front().p[0].x, outline.front().p[0].y));
    for (const FittedCubic &c : outline)
        path.cubicTo(c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
    double area = 0; // of the outline flattened
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        for (qsizetype i = 0; i + 1 < polygon.size(); ++i)
            area += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    }
    area = std::abs(area) / 2;
    QVERIFY2(area > ink / 2 && area < ink * 2, qPrintable(QStringLiteral("%1 for %2").arg(area).arg(ink)));
    QVERIFY(everyLoopClosed(t));
}

// Outlines are fitted and closed on several threads: the result must not
// depend on how many there are or which finishes first.
void TestTracer::sameResultOnAnyNumberOfThreads()
{
    QImage image = stippled(1500);
    {
        // A corner of noise gives thousands of regions and pieces.
        QPainter p(&image);
        QImage noise(40, 40, QImage::Format_ARGB32);
        quint32 seed = 11;
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, seed | 0xff000000u);
            }
        }
        p.drawImage(0, 0, noise);
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    std::vector<QByteArray> results;
    for (int count : {1, 2, 5}) {
        pool->setMaxThreadCount(count);
        const Tracer t = traced(image);
        QVERIFY(t.pieces.size() > 1000);
        results.push_back(resultBytes(t));
    }
    pool->setMaxThreadCount(threads);
    QVERIFY(!results[0].isEmpty());
    QVERIFY(results[1] == results[0]);
    QVERIFY(results[2] == results[0]);
}

QTEST_MAIN(TestTracer)
#include "tst_tracer.moc"

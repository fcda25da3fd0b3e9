// Shapes and styles: defaults, how each kind builds its geometry, stroke
// styles and markers, brushes, the shadow raster, the pixels painting can
// touch and cloning.
#include "model/document.h"
#include "model/imagestore.h"
#include "model/paintlist.h"
#include "model/shadow.h"
#include "geometry/pathdata.h"
#include "support/geometrycompare.h"

#include <QFontInfo>
#include <QPainter>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

// Takes a point in the shape's own coordinates to the canvas through the shape's matrix.
QPointF corner(const SShape *s, const SPoint &local)
{
    const SPoint p = transform(local, s->matrix);
    return {p.x, p.y};
}

// Compares by distance, not per coordinate. The default tolerance allows for the rounding of float
// nodes and matrices.
bool samePoint(const QPointF &a, const QPointF &b, double tolerance = 1e-3)
{
    return QLineF(a, b).length() <= tolerance;
}

} // namespace

// The tests share one document and one layer, and the shapes they add pile up there. A test must
// therefore work with the pointer a factory returns and not count on a shape's place or on the
// number of shapes. QtTest runs initTestCase first, and each _data slot fills the rows for the
// test named like it.
class TestShape : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newShapeDefaults();
    void factoriesPlaceGeometry();
    void polygonStartsAtTheRightEdge();
    void lineFrame_data();
    void lineFrame();
    void textFontSizeAndBox_data();
    void textFontSizeAndBox();
    void convertTextToPathKeepsThePlace();
    void imageShape();
    void recentreKeepsTheShapeInPlace();
    void strokeStyles_data();
    void strokeStyles();
    void markers_data();
    void markers();
    void openArrowsAreStrokedOutlines();
    void stopsSortAndInsert();
    void hitOutlines();
    void brushes();
    void penDashesStaySafe();
    void blurWeights_data();
    void blurWeights();
    void shadowCoversTheShape();
    void paintBoxHoldsThePaint_data();
    void paintBoxHoldsThePaint();
    void cloneCarriesNoRasters();
    void wireframeColours();
    void imageStore();

private:
    SDocument doc;
    // Belongs to doc and is null until initTestCase sets it, so helpers that run earlier must not
    // use it.
    SLayer *layer = nullptr;
};

void TestShape::initTestCase()
{
    layer = doc.currentLayer;
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    // QFont silently falls back to another family when the one asked for is missing, and QFontInfo
    // tells which one is really used. A failure here makes QtTest skip the remaining tests, which
    // is clearer than text sizes that do not match.
    if (QFontInfo(dejaVu).family() != QLatin1String("DejaVu Sans"))
        QFAIL("the DejaVu fonts are missing (scripts/test.sh installs fonts-dejavu-core)");
}

void TestShape::newShapeDefaults()
{
    // Made directly, without a document or layer, so these values come from the shape and its
    // style alone.
    const SShape s;
    const SStyle &st = s.style;
    QCOMPARE(st.stroke.color(), QColor(50, 50, 50, 255));
    QCOMPARE(st.fill.color(), QColor(150, 150, 150, 200));
    QCOMPARE(st.strokeWidth, 1.0f);
    QCOMPARE(st.capStyle, CapRound);
    QCOMPARE(st.joinStyle, JoinMiter);
    QCOMPARE(st.miterLimit, 2.0f);
    QVERIFY(!st.shadowEnabled);
    QCOMPARE(st.shadowOffsetX, 0.0f);
    QCOMPARE(st.shadowOffsetY, 2.0f);
    QCOMPARE(st.shadowBlur, 4.0f);
    QCOMPARE(st.shadowOpacity, 160.0f);
    QCOMPARE(st.fontPointSize, 20);
    QCOMPARE(st.fontWeight, -1);
    QCOMPARE(s.roundedRectRadius, 12.0f);
    QCOMPARE(s.polygonSides, 6);
    QCOMPARE(s.starPoints, 5);
    QCOMPARE(st.fill.stops.count, 2);
    QCOMPARE(st.fill.stops[1].color, QColor(255, 255, 255, 255));
    const SShape next;
    // Numbers go up by one with each shape made. No other shape may be made between s and next, or
    // this check fails.
    QCOMPARE(next.shapeNumber, s.shapeNumber + 1);
}

void TestShape::factoriesPlaceGeometry()
{
    // Every factory leaves the nodes centred on the origin and the matrix
    // translation at the shape's centre on the canvas.
    const QRectF rect(10, 20, 100, 50);
    // Pairs each new shape with the kind its factory should record, so that the loop can run the
    // same checks on all four.
    const struct {
        SShape *shape;
        BasicType basicType;
    } made[] = {{layer->addRect(rect), BasicRect},
                {layer->addRoundedRect(rect, 8), BasicRoundedRect},
                {layer->addEllipse(rect), BasicEllipse},
                {layer->addPolygon(rect, 5), BasicPolygon}};
    for (const auto &m : made) {
        QCOMPARE(m.shape->basicType, m.basicType);
        QCOMPARE(m.shape->layer, layer);
        // The stored place and the layer's list have to agree, whatever earlier tests left in the
        // layer.
        QCOMPARE(layer->shapes[m.shape->indexInLayer], m.shape);
        QVERIFY(samePoint(boundingRect(m.shape->nodes).center(), QPointF(0, 0)));
        QVERIFY(samePoint(m.shape->bounds.center(), QPointF(0, 0)));
        const QRectF placed = m.shape->documentOutline().boundingRect();
        // The rectangle is widened by a thousandth because the float nodes and matrix may land
        // slightly outside it.
        QVERIFY(rect.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(placed));
        if (m.basicType != BasicPolygon) // a pentagon does not fill its box
            QVERIFY(samePoint(placed.center(), rect.center()));
        // A new linear gradient runs across the shape through its centre line.
        QCOMPARE(m.shape->style.fill.start.x, float(-m.shape->bounds.width() / 2));
        // Gradient points are in the shape's own coordinates. On the rectangle, 100 wide, the fill
        // starts at x = -50 and the stroke's gradient ends at x = 50.
        QCOMPARE(m.shape->style.stroke.end.x, float(m.shape->bounds.width() / 2));
    }
    QCOMPARE(made[0].shape->bounds, QRectF(-50, -25, 100, 50));
    // The rectangle runs from 10 to 110 and from 20 to 70, so its centre is (60, 45). Row 3 of the
    // matrix holds that translation, while the nodes keep to -50..50 and -25..25.
    QCOMPARE(made[0].shape->matrix.m[3][0], 60.0f);
    QCOMPARE(made[0].shape->matrix.m[3][1], 45.0f);
    QCOMPARE(made[1].shape->roundedRectRadius, 8.0f);
    QCOMPARE(made[3].shape->polygonSides, 5);
    // The outline returns to its first corner with a line of its own before it closes, which is
    // why a rectangle has five nodes and not four.
    QCOMPARE(writePathData(made[0].shape->nodes), QStringLiteral("M-50,-25 L50,-25 L50,25 L-50,25 L-50,-25 Z"));
}

// With y pointing down, the corners follow clockwise from the middle of the right edge: right,
// bottom, left, top. The fifth element repeats the first to close the shape.
void TestShape::polygonStartsAtTheRightEdge()
{
    const QPainterPath square = polygonPath(QRectF(0, 0, 100, 100), 4);
    const QPointF expected[] = {{100, 50}, {50, 100}, {0, 50}, {50, 0}, {100, 50}};
    QCOMPARE(square.elementCount(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY(samePoint(square.elementAt(i), expected[i], 1e-3));
}

// row0 is the direction of the line's own x axis on the canvas and row1 that of its y axis, as
// found in the first two rows of the matrix.
void TestShape::lineFrame_data()
{
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("p2");
    QTest::addColumn<QPointF>("row0");
    QTest::addColumn<QPointF>("row1");
    QTest::newRow("horizontal") << QPointF(0, 0) << QPointF(10, 0) << QPointF(1, 0) << QPointF(0, 1);
    // A plain half turn would give (0, -1) for the second row. Keeping (0, 1) makes the frame a
    // mirrored one, so code that reads an angle from the matrix cannot assume a pure rotation. The
    // vertical line below is mirrored as well.
    QTest::newRow("leftwards keeps local y down") << QPointF(10, 0) << QPointF(0, 0) << QPointF(-1, 0)
                                                  << QPointF(0, 1);
    QTest::newRow("vertical") << QPointF(0, 0) << QPointF(0, 10) << QPointF(0, 1) << QPointF(1, 0);
    // Two equal ends have no direction, and dividing by their distance would spoil the matrix, so
    // the axes stay as they are on the canvas.
    QTest::newRow("no length") << QPointF(3, 3) << QPointF(3, 3) << QPointF(1, 0) << QPointF(0, 1);
}

void TestShape::lineFrame()
{
    QFETCH(QPointF, p1);
    QFETCH(QPointF, p2);
    QFETCH(QPointF, row0);
    QFETCH(QPointF, row1);
    SShape *line = layer->addLine({float(p1.x()), float(p1.y())}, {float(p2.x()), float(p2.y())});
    QCOMPARE(line->type, ShapeLine);
    const SMatrix &m = line->matrix;
    QVERIFY(samePoint({m.m[0][0], m.m[0][1]}, row0, 1e-6));
    QVERIFY(samePoint({m.m[1][0], m.m[1][1]}, row1, 1e-6));
    QVERIFY(samePoint({m.m[3][0], m.m[3][1]}, (p1 + p2) / 2, 1e-6));
    const double len = QLineF(p1, p2).length();
    // The box lies along the line and reaches 10 units to either side. A line of length 10 has
    // bounds (-5, -10, 10, 20), and a line without length still has a box 20 high.
    QCOMPARE(line->bounds, QRectF(-len / 2, -10, len, 20));
    // Taking the two nodes through the matrix must give back the points the line was made from, in
    // the same order, also in the mirrored frames.
    QVERIFY(samePoint(corner(line, position(line->nodes[0])), p1));
    QVERIFY(samePoint(corner(line, position(line->nodes[1])), p2));
    // recentre rebuilds a line from its ends.
    line->recentre();
    QVERIFY(samePoint(corner(line, position(line->nodes[1])), p2));
}

// The point size comes from the height of the box: a height of 10 is raised to 18, while 40.7 is
// cut down to 40 and not rounded to 41.
void TestShape::textFontSizeAndBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("short box gets 18") << "Hello" << 10.0 << 18;
    QTest::newRow("tall box gets its integer height") << "Hello" << 40.7 << 40;
    QTest::newRow("empty text is a square of the size") << "" << 30.0 << 30;
}

void TestShape::textFontSizeAndBox()
{
    QFETCH(QString, text);
    QFETCH(double, height);
    QFETCH(int, pointSize);
    SShape *shape = doc.newShape(); // not listed: only the geometry matters here
    // The family is set before setText because the text is measured there. A later change needs
    // layoutText to bring the box up to date.
    shape->style.fontFamily = QStringLiteral("DejaVu Sans");
    shape->setText(text, QRectF(100, 100, 200, height));
    QCOMPARE(shape->type, ShapeText);
    QCOMPARE(shape->style.fontPointSize, pointSize);
    // The shape's origin lands on the centre of the box asked for, whatever size the text turns
    // out to have. For the height of 10 that is (200, 105).
    QVERIFY(samePoint(corner(shape, {}), QPointF(200, 100 + height / 2)));
    if (text.isEmpty()) {
        // Without letters there is nothing to measure, so the box is a square of the point size
        // about the origin: for 30 it is (-15, -15, 30, 30).
        QCOMPARE(shape->bounds, QRectF(-pointSize / 2.0, -pointSize / 2.0, pointSize, pointSize));
    } else {
        const QRect metrics = QFontMetrics(shape->font()).boundingRect(text);
        // Just the size is compared with the font's metrics, as the shape centres its box and the
        // metrics place theirs on the baseline.
        QCOMPARE(shape->bounds.size(), QSizeF(metrics.width(), metrics.height()));
        QVERIFY(shape->bounds.width() > shape->bounds.height());
    }
    QCOMPARE(shape->nodes.count, 5); // the box as a rectangle
}

void TestShape::convertTextToPathKeepsThePlace()
{
    SShape *shape = layer->addText(QStringLiteral("Lumetra"), QRectF(0, 0, 300, 40));
    shape->style.fontFamily = QStringLiteral("DejaVu Sans");
    // The font changed after addText had laid the text out, so the layout is run again. Otherwise
    // the bounds would still belong to the earlier font.
    shape->layoutText();
    const QRectF before = shape->documentOutline().boundingRect();
    shape->convertTextToPath();
    QCOMPARE(shape->type, ShapePath);
    // Text is held as a box of five nodes. More than 20 shows that the outlines of the letters
    // have taken its place.
    QVERIFY(shape->nodes.count > 20);
    QCOMPARE(shape->documentOutline().boundingRect(), before);
    const int count = shape->nodes.count;
    shape->convertTextToPath(); // no longer text: nothing happens
    QCOMPARE(shape->nodes.count, count);
}

void TestShape::imageShape()
{
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::red);
    SShape *shape = layer->addImage(ImageStore::instance().add(image));
    QCOMPARE(shape->type, ShapeImage);
    QCOMPARE(shape->bounds, QRectF(-150, -100, 300, 200));
    // The picture's top left corner is put at the canvas origin at one unit per pixel, so the
    // centre of 300 x 200 is (150, 100).
    QCOMPARE(shape->matrix.m[3][0], 150.0f);
    QCOMPARE(shape->matrix.m[3][1], 100.0f);
}

void TestShape::recentreKeepsTheShapeInPlace()
{
    // A rotated, scaled shape whose nodes were moved off-centre: recentre
    // centres them and moves the matrix so nothing moves on the canvas.
    SShape *shape = layer->addRect(QRectF(0, 0, 40, 20));
    // The rotation is the first factor, so it turns the shape about its own centre before the
    // placement moves it.
    shape->matrix = multiply(rotation({0, 0, 1, 0}, 0.5f), shape->matrix);
    // Doubling one cell of a rotated matrix leaves its two axes no longer at right angles.
    // recentre must therefore carry the shift through the whole matrix and cannot just add it to
    // the translation.
    shape->matrix.m[0][0] *= 2;
    for (SPathNode &n : shape->nodes)
        n.x += 7;
    const QPainterPath before = shape->documentOutline();
    shape->recentre();
    QVERIFY(samePoint(boundingRect(shape->nodes).center(), QPointF(0, 0)));
    const QPainterPath after = shape->documentOutline();
    // The outlines are compared element by element, so a node that moved would be noticed even if
    // the box stayed the same.
    for (int i = 0; i < before.elementCount(); ++i)
        QVERIFY(samePoint(before.elementAt(i), after.elementAt(i)));

    SShape empty;
    empty.recentre(); // "No path points!" and nothing else
    QCOMPARE(empty.nodes.count, 0);
}

// The numbers select a preset of markers and dashes together. A row gives the marker kinds
// expected at the start and the end and the dash list, which is empty for a solid line.
void TestShape::strokeStyles_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<float>>("dash");
    QTest::newRow("0 plain") << 0 << 0 << 0 << QList<float>{};
    QTest::newRow("1 arrow at the end") << 1 << 0 << 1 << QList<float>{};
    QTest::newRow("4 notched both ends") << 4 << 2 << 2 << QList<float>{};
    QTest::newRow("5 barred both ends") << 5 << 4 << 4 << QList<float>{};
    QTest::newRow("8 dash dot") << 8 << 0 << 0 << QList<float>{6, 2, 2, 2};
    QTest::newRow("9 long dash dot") << 9 << 0 << 0 << QList<float>{10, 3, 1, 3};
    QTest::newRow("11 barred and dashed") << 11 << 4 << 4 << QList<float>{6, 3};
    QTest::newRow("12 clears") << 12 << 0 << 0 << QList<float>{};
}

void TestShape::strokeStyles()
{
    QFETCH(int, n);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QList<float>, dash);
    SStyle style;
    // Style 10 is put on first so that a preset which sets too little fails. Row 12 in particular
    // has to leave no markers and no dashes.
    applyStrokeStyle(style, 10); // something to clear first
    applyStrokeStyle(style, n);
    QCOMPARE(style.strokeStyle, n);
    QCOMPARE(style.markerStart, start);
    QCOMPARE(style.markerEnd, end);
    QCOMPARE(QList<float>(style.dash.begin(), style.dash.end()), dash);
    // A negative number is ignored, and the style keeps the preset it had.
    applyStrokeStyle(style, -1);
    QCOMPARE(style.strokeStyle, n);
}

void TestShape::markers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("endBox"); // the end marker's box on a line from (0,0) to (100,0), width 2
    // Arrows point out of the end: the tip sticks out 2 widths beyond it and
    // the base sits 8 widths inside.
    QTest::newRow("triangle") << 1 << QRectF(84, -8, 20, 16);
    QTest::newRow("notched") << 2 << QRectF(84, -8, 20, 16);
    // The circle is centred on the end itself with a radius of 4 widths. At width 2 that is 8
    // units, so it reaches from 92 to 108.
    QTest::newRow("circle") << 5 << QRectF(92, -8, 16, 16);
}

void TestShape::markers()
{
    QFETCH(int, kind);
    QFETCH(QRectF, endBox);
    SShape shape;
    shape.style.strokeWidth = 2;
    shape.style.markerEnd = kind;
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    const QRectF box = shape.markerPath(line).boundingRect();
    QVERIFY2(samePoint(box.topLeft(), endBox.topLeft(), 0.01) && samePoint(box.bottomRight(), endBox.bottomRight(), 0.01),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    // The same marker at the start mirrors it.
    shape.style.markerEnd = 0;
    shape.style.markerStart = kind;
    const QRectF startBox = shape.markerPath(line).boundingRect();
    // Mirroring about the middle of the line, x = 50, sends x to 100 - x. The triangle's box has
    // its centre at 94 at the end and so at 6 at the start, and the circle goes from 100 to 0.
    QVERIFY(samePoint(startBox.center(), QPointF(100 - endBox.center().x(), 0), 0.01));
    // An empty path has no end to put a marker on and no direction to turn it to.
    QVERIFY(shape.markerPath(QPainterPath()).isEmpty());
}

void TestShape::openArrowsAreStrokedOutlines()
{
    // The open arrows are outlines of their stroke: they have area, sit at
    // the end, and their tips stick out just beyond it.
    SShape shape;
    shape.style.strokeWidth = 2;
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    for (int kind : {3, 4}) {
        shape.style.markerEnd = kind;
        const QPainterPath arrow = shape.markerPath(line);
        const QRectF box = arrow.boundingRect();
        // The marker must stay near the end at 100: its tip passes it by less than 7 units, and it
        // starts beyond x = 80.
        QVERIFY2(box.right() > 100 && box.right() < 107 && box.left() > 80 && box.height() > 10,
                 qPrintable(QStringLiteral("kind %1: %2 %3").arg(kind).arg(box.left()).arg(box.right())));
        // A point just behind the tip on the line's axis is inside, which holds for a filled
        // outline but not for a thin open path.
        QVERIFY(arrow.contains(QPointF(box.right() - 1.5, 0)));
    }
}

void TestShape::stopsSortAndInsert()
{
    SPaint paint;
    // A new paint already has two stops, and these have to go before the test adds its own.
    paint.stops.clear();
    paint.stops.append({1, QColor(0, 0, 255)});
    paint.stops.append({0, QColor(255, 0, 0)});
    paint.stops.append({1, QColor(0, 255, 0)});
    sortStops(paint);
    QCOMPARE(paint.stops[0].color, QColor(255, 0, 0));
    QCOMPARE(paint.stops[1].color, QColor(0, 0, 255)); // equal positions keep their order
    QCOMPARE(paint.stops[2].color, QColor(0, 255, 0));

    // The colour is mixed from the neighbours, red at 0 and blue at 1, a quarter of the way along.
    // Red is 255 * 0.75 = 191.25, rounded to 191, and blue is 255 * 0.25 = 63.75, rounded to 64.
    // Green does not come in, as it is the second stop at 1.
    insertStop(paint, 0.25f);
    QCOMPARE(paint.stops.count, 4);
    QCOMPARE(paint.stops[1].position, 0.25f);
    QCOMPARE(paint.stops[1].color.red(), 191);
    QCOMPARE(paint.stops[1].color.blue(), 64);
    // In front of the first stop there is nothing to mix, so the new stop takes the first one's
    // red.
    insertStop(paint, -1);
    QCOMPARE(paint.stops[0].color, QColor(255, 0, 0));
    insertStop(paint, NAN);
    // A position that is not a number adds nothing. The count of 5 comes from the three first
    // stops and the two inserted before this.
    QCOMPARE(paint.stops.count, 5);
}

void TestShape::hitOutlines()
{
    SShape *rect = layer->addRect(QRectF(0, 0, 100, 100));
    QVERIFY(rect->hitOutline().contains(QPointF(50, 50)));
    rect->style.fill.enabled = false; // closed: still picked inside
    QVERIFY(rect->hitOutline().contains(QPointF(50, 50)));

    SShape *open = layer->addPath([] {
        QPainterPath p;
        p.moveTo(0, 200);
        p.lineTo(100, 200);
        p.lineTo(100, 300);
        return p;
    }());
    open->style.fill.enabled = false;
    // The point is 50 units from both segments, on the straight line that would close the path. An
    // open path without a fill is not hit there.
    QVERIFY(!open->hitOutline().contains(QPointF(50, 250)));
    QVERIFY(open->hitOutline().contains(QPointF(50, 203))); // within the 8-unit band

    SShape *line = layer->addLine({0, 400, 0, 0}, {100, 400, 0, 0});
    // A line is picked within the 10 units on either side that its bounds have: 9 units away is a
    // hit and 11 units is a miss.
    QVERIFY(line->hitOutline().contains(QPointF(50, 409)));
    QVERIFY(!line->hitOutline().contains(QPointF(50, 411)));
}

void TestShape::brushes()
{
    SShape *shape = layer->addRect(QRectF(0, 0, 200, 100));
    QCOMPARE(shape->fillBrush().color(), QColor(150, 150, 150, 200));
    shape->style.fill.enabled = false;
    QCOMPARE(shape->fillBrush().style(), Qt::NoBrush);
    shape->style.fill.enabled = true;

    shape->style.fill.kind = PaintLinear;
    // The brush is kept in a variable because gradient() returns a pointer into it. The style is
    // checked before the cast, since the cast itself does not check the kind of gradient.
    const QBrush linear = shape->fillBrush();
    QCOMPARE(linear.style(), Qt::LinearGradientPattern);
    const auto *gradient = static_cast<const QLinearGradient *>(linear.gradient());
    // In the shape's own coordinates the gradient runs from (-100, 0) to (100, 0). The centre at
    // (100, 50) moves it to (0, 50) and (200, 50), so the brush is in canvas coordinates.
    QCOMPARE(gradient->start(), QPointF(0, 50));
    QCOMPARE(gradient->finalStop(), QPointF(200, 50));

    // A radial gradient is centred on the start, with the radius |end - start|.
    shape->style.fill.kind = PaintRadial;
    shape->style.fill.focal = {-50, 10, 0, 0};
    const QBrush radial = shape->fillBrush();
    QCOMPARE(radial.style(), Qt::RadialGradientPattern);
    const auto *circle = static_cast<const QRadialGradient *>(radial.gradient());
    QCOMPARE(circle->center(), QPointF(0, 50));
    // The ends are 200 units apart, so the circle around the left one just reaches the right edge.
    // The focal point (-50, 10) moves with the centre to (50, 60).
    QCOMPARE(circle->radius(), 200.0);
    QCOMPARE(circle->focalPoint(), QPointF(50, 60));

    // A pattern covers the frame: a 100 x 100 image on a 200 x 100 frame is
    // scaled by 2 and starts at the frame's corner.
    QImage tile(100, 100, QImage::Format_ARGB32);
    tile.fill(Qt::blue);
    shape->style.fill.kind = PaintPattern;
    shape->style.fill.patternImageId = ImageStore::instance().add(tile);
    const QBrush pattern = shape->fillBrush();
    QCOMPARE(pattern.style(), Qt::TexturePattern);
    // The scale is the larger of 200 / 100 and 100 / 100, which fills the frame in both directions
    // and lets the image run past its lower edge.
    QCOMPARE(pattern.transform().map(QPointF(100, 100)), QPointF(200, 200));
    QCOMPARE(shape->style.fill.paintMatrix.m[0][0], 2.0f);
    QCOMPARE(shape->style.fill.paintMatrix.m[3][0], 0.0f);

    // The store hands out ids one after another, so this number has to stay well above the count
    // of images these tests add.
    shape->style.fill.patternImageId = 99999; // not in the store
    QCOMPARE(shape->fillBrush().style(), Qt::NoBrush);
}

void TestShape::penDashesStaySafe()
{
    SShape shape;
    shape.style.strokeWidth = 3;
    applyStrokeStyle(shape.style, 8);
    // Qt measures dashes in pen widths. The list is therefore passed on as it is, and at width 3
    // the first dash of 6 is 18 units long.
    QCOMPARE(shape.pen().dashPattern(), (QList<qreal>{6, 2, 2, 2}));
    QCOMPARE(shape.pen().widthF(), 3.0);
    shape.style.dash.clear();
    shape.style.dash.append(4);
    QCOMPARE(shape.pen().dashPattern(), (QList<qreal>{4, 4})); // odd lists repeat
    shape.style.dash.append(-1);
    // The list is now 4, -1. Its length is even, so it is the negative entry that makes the pen
    // solid.
    QCOMPARE(shape.pen().style(), Qt::SolidLine); // nonsense from a file stays solid
    shape.style.stroke.enabled = false;
    QCOMPARE(shape.pen().style(), Qt::NoPen);
}

void TestShape::blurWeights_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<QList<int>>("alphas");
    // Three pixels, alpha 255, 0, 0, worked by hand: acc starts at the run's
    // first value * 16, then acc += w * (value * 16 - acc) / 16 (truncating)
    // and value = acc >> 4, once forwards and once backwards.
    QTest::newRow("0: weight 16 copies") << 0 << QList<int>{255, 0, 0};
    // Forwards, acc starts at 4080 and gives 255. Then 4080 - 3570 = 510 gives 31, and 510 - 446 =
    // 64 gives 4. Backwards, acc starts at 4 * 16 = 64 and gives 4. Then 64 + 14 * (496 - 64) / 16
    // = 442 gives 27, and 442 + 3183 = 3625 gives 226.
    QTest::newRow("1: weight 14") << 1 << QList<int>{226, 27, 4};
    QTest::newRow("4: weight 6") << 4 << QList<int>{171, 121, 99};
    // At weight 1, acc moves a sixteenth of the way per pixel. Forwards that gives 255, 239, 224,
    // and backwards 224, 224, 226, so a run this short ends up almost even.
    QTest::newRow("40: weight 1") << 40 << QList<int>{226, 224, 224};
}

void TestShape::blurWeights()
{
    QFETCH(int, radius);
    QFETCH(QList<int>, alphas);
    // A row and a column must give the same numbers. The pass across them sees runs of one pixel,
    // where acc starts at the pixel's own value and leaves it unchanged.
    for (const QSize size : {QSize(3, 1), QSize(1, 3)}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(0, 0, qRgba(0, 0, 0, 255));
        blurAlpha(image, radius);
        for (int i = 0; i < 3; ++i) {
            const QRgb pixel = size.width() == 3 ? image.pixel(i, 0) : image.pixel(0, i);
            QCOMPARE(qAlpha(pixel), alphas[i]);
            QCOMPARE(qRed(pixel), 0); // only alpha moves; black stays black
        }
    }
}

void TestShape::shadowCoversTheShape()
{
    SShape *shape = layer->addRect(QRectF(10, 10, 100, 50));
    shape->style.shadowBlur = 4;
    shape->setShadowEnabled(true);
    // This is a reference to the shape's own image, not a copy, so it follows what
    // setShadowEnabled does to it.
    const QImage &shadow = shape->shadowImage;
    QVERIFY(!shadow.isNull());
    // The raster is larger than the shape by twice the blur plus 20 on each side. With a blur of 4
    // that is 28, which makes the image 156 x 106 for a shape of 100 x 50.
    const double margin = 2 * 4 + 20;
    QCOMPARE(shape->shadowMargin, float(margin));
    QCOMPARE(shadow.size(), QSize(int(100 + 2 * margin), int(50 + 2 * margin)));
    // Solid in the middle (alpha of the fill opacity), clear far outside.
    const int inside = qAlpha(shadow.pixel(int(margin) + 50, int(margin) + 25));
    // A range is used because the blur and its truncation shift the value a little. The upper end
    // is the default shadow opacity of 160.
    QVERIFY2(inside >= 120 && inside <= 160, qPrintable(QString::number(inside)));
    QCOMPARE(qAlpha(shadow.pixel(1, 1)), 0);
    shape->setShadowEnabled(false);
    QVERIFY(shape->shadowImage.isNull());

    // A very large shape gets a coarser shadow, not a giant image.
    SShape *huge = layer->addRect(QRectF(0, 0, 50000, 40000));
    huge->setShadowEnabled(true);
    QVERIFY(!huge->shadowImage.isNull());
    // At full size this shadow would have 2,000 million pixels. The limit is 16 * 1024 * 1024,
    // with some slack for rounding the sides. The product is made in double because the sides are
    // ints.
    QVERIFY(double(huge->shadowImage.width()) * huge->shadowImage.height() <= 16.0 * 1024 * 1024 + 1e5);
    QVERIFY(huge->shadowScale < 1);
}

void TestShape::paintBoxHoldsThePaint_data()
{
    QTest::addColumn<int>("sides"); // 0: a line
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<float>("turn");
    QTest::addColumn<int>("strokeStyle");
    // Corners sharp enough that a mitred join reaches its limit.
    QTest::newRow("flat triangle") << 3 << QRectF(100, 100, 120, 30) << 0.0f << 12;
    QTest::newRow("thin rhombus, turned") << 4 << QRectF(100, 100, 160, 16) << 0.4f << 12;
    QTest::newRow("line with arrows") << 0 << QRectF(100, 100, 150, 40) << 0.0f << 4;
}

void TestShape::paintBoxHoldsThePaint()
{
    QFETCH(int, sides);
    QFETCH(QRectF, rect);
    QFETCH(float, turn);
    QFETCH(int, strokeStyle);
    SShape *shape = sides ? layer->addPolygon(rect, sides)
                          : layer->addLine({float(rect.left()), float(rect.top())},
                                           {float(rect.right()), float(rect.bottom())});
    // Turns the shape about its own centre, because the rotation comes before the placement.
    shape->matrix = multiply(rotation({0, 0, 1, 0}, turn), shape->matrix);
    applyStrokeStyle(shape->style, strokeStyle);
    shape->style.strokeWidth = 14;
    shape->style.joinStyle = JoinMiter;

    // Points are scaled first and then moved, so (100, 100) lands at (157.3, 154.6). The fractions
    // keep edges off the pixel grid, where antialiasing spreads paint into the neighbouring
    // pixels.
    const QTransform view = QTransform::fromTranslate(7.3, 4.6).scale(1.5, 1.5);
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    // Starting fully transparent means that a pixel with some alpha was touched by the shape,
    // however faintly.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(view);
    shape->paint(painter);
    painter.end();
    // Starts null and grows by each touched pixel, as joining with a null QRect gives back the
    // other one.
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)))
                painted |= QRect(x, y, 1, 1);
        }
    }
    const QRect box = paintBox(*shape, view);
    // The box may be larger than the paint but must not miss a pixel of it. QRect::contains is
    // false for a null rectangle, so a shape that painted nothing fails here too.
    QVERIFY2(box.contains(painted), qPrintable(QStringLiteral("painted %1,%2 %3x%4 outside %5,%6 %7x%8")
                                                   .arg(painted.x()).arg(painted.y()).arg(painted.width())
                                                   .arg(painted.height()).arg(box.x()).arg(box.y())
                                                   .arg(box.width()).arg(box.height())));
}

void TestShape::cloneCarriesNoRasters()
{
    SShape *shape = layer->addEllipse(QRectF(0, 0, 30, 30));
    shape->group = std::make_shared<SGroup>();
    shape->group->members.append(shape);
    shape->setShadowEnabled(true);
    // Makes sure there is a raster to leave behind, as the null image of the copy would prove
    // little otherwise.
    QVERIFY(!shape->shadowImage.isNull());
    std::unique_ptr<SShape> copy(shape->clone());
    // A clone is a snapshot of the same shape: it keeps the number, the layer and the very same
    // group instead of getting new ones. The caller owns it, here through the unique_ptr.
    QCOMPARE(copy->shapeNumber, shape->shapeNumber);
    QCOMPARE(copy->group, shape->group);
    QCOMPARE(copy->layer, shape->layer);
    QCOMPARE(writePathData(copy->nodes), writePathData(shape->nodes));
    QVERIFY(copy->shadowImage.isNull());
    QVERIFY(copy->meshImage.isNull());

    // A mesh's grid travels with the copy.
    SContour row;
    // One straight segment is enough as a grid line. p[3] is the segment's end point, so the last
    // check shows that the points themselves reached the copy and not just the counts.
    row.append(straightSegment(nodeAt({0, 0}), nodeAt({10, 0})));
    shape->mesh.mesh = 1;
    shape->mesh.rows.append(row);
    shape->mesh.columns.append(row);
    std::unique_ptr<SShape> meshCopy(shape->clone());
    QCOMPARE(meshCopy->mesh.mesh, 1);
    QCOMPARE(meshCopy->mesh.rows.count, 1);
    QCOMPARE(meshCopy->mesh.columns[0][0].p[3].x, 10.0f);
}

// The colour is steady for one shape and differs between two made one after the other. Half
// brightness and full opacity are fixed, and the small tolerance covers QColor's rounding.
void TestShape::wireframeColours()
{
    SShape a, b;
    QCOMPARE(wireframeColor(&a), wireframeColor(&a));
    QVERIFY(wireframeColor(&a) != wireframeColor(&b));
    QVERIFY(std::fabs(wireframeColor(&a).valueF() - 0.5f) < 0.01f);
    QCOMPARE(wireframeColor(&a).alpha(), 255);
}

void TestShape::imageStore()
{
    // The store is one object for the whole program, and earlier tests have already put images in
    // it. Ids are therefore compared with the first one added here and not with fixed numbers.
    ImageStore &store = ImageStore::instance();
    QImage small(10, 10, QImage::Format_RGB32);
    const int first = store.add(small);
    const int named = store.add(small, QStringLiteral("logo.png"));
    // Adding the same image again gives a new id: the store does not look for equal pictures.
    QCOMPARE(named, first + 1);
    QCOMPARE(store.name(first), QString::number(first));
    QCOMPARE(store.name(named), QStringLiteral("logo.png"));

    QImage wide(5000, 1000, QImage::Format_RGB32);
    const int scaled = store.add(wide);
    // The longer side is brought down to 2048 and the other one follows: 1000 * 2048 / 5000 =
    // 409.6, cut to 409.
    QCOMPARE(store.image(scaled).size(), QSize(2048, 409));
    QImage justFits(4096, 100, QImage::Format_RGB32);
    // A side of 4096 is kept, so 2048 is the size an image is reduced to and not the size at which
    // reducing begins.
    QCOMPARE(store.image(store.add(justFits)).size(), QSize(4096, 100));

    QVERIFY(store.image(123456).isNull());
    QCOMPARE(store.name(123456), QString());

    // Readers and the reader threads of files add at once: every image
    // gets an id of its own and is found under it.
    constexpr int kThreads = 4, kEach = 200;
    // The outer vector gets its full size before the threads start, and each thread appends to its
    // own inner one. The ids thus need no lock, and what is tested is the store's own locking.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&store, &ids, t] {
            for (int i = 0; i < kEach; ++i) {
                // The width tells the thread and the height follows the round, so an image stored
                // under another thread's id shows up as a wrong size.
                QImage image(1 + t, 1 + i % 7, QImage::Format_RGB32);
                const int id = store.add(image, QStringLiteral("t%1-%2").arg(t).arg(i));
                ids[size_t(t)].push_back(id);
                // Reads the entry before its own, which may come from another thread, so that
                // lookups run while others are adding.
                store.image(id - 1);
                store.name(id);
            }
        });
    }
    // After the joins no thread touches ids or the store, so the checks below can read both from
    // the main thread.
    for (std::thread &thread : threads)
        thread.join();
    QSet<int> seen;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            const int id = ids[size_t(t)][size_t(i)];
            seen.insert(id);
            QCOMPARE(store.image(id).size(), QSize(1 + t, 1 + i % 7));
            QCOMPARE(store.name(id), QStringLiteral("t%1-%2").arg(t).arg(i));
        }
    }
    // The set drops duplicates, so 4 * 200 = 800 entries mean that no id was given out twice.
    QCOMPARE(seen.size(), kThreads * kEach);
}

// The application object that QTEST_MAIN creates is needed before fonts can be used, and the tests
// measure and draw text.
QTEST_MAIN(TestShape)
#include "tst_shape.moc"

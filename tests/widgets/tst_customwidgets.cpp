/*
 * Checks the icon outlines, the small custom widgets that draw them and two styles, mostly by
 * rendering a widget into an image and reading single pixels. The icon library is tested first,
 * because the image buttons take their shapes from it by index or name. The segmented control is
 * then tested as a row of such buttons with one signal for its clicks. Expected positions and
 * sizes follow from the fitting rules, so changing a margin or scale factor means working out the
 * numbers here again.
 */
#include "app/widgets/imagebutton.h"
#include "app/widgets/imageview.h"
#include "app/widgets/segmentedcontrol.h"
#include "app/widgets/styles.h"
#include "canvas/iconlibrary.h"

#include <QSignalSpy>
#include <QSlider>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

namespace {

// Feeds the data rows of both the existence and the fitting tests, so an icon added here is
// covered by both.
const QStringList kIconNames = {
    "Tool_0", "Tool_1", "Tool_2", "Tool_3", "Tool_4", "Tool_5", "Tool_6", "Tool_7", "Tool_8", "Tool_9",
    "Tool_10", "Lock", "Close", "StrokeShader", "FillShader", "ToolButtonGrid", "ColorSlider", "ColorPicker"};

bool isUniform(const QImage &image)
{
    // Everything is compared with the top left pixel, so the image must have at least one.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestCustomWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyIconExists_data();
    void everyIconExists();
    void unknownIconIsEmpty();
    void fittedOutlineFitsAndIsCentred_data();
    void fittedOutlineFitsAndIsCentred();
    void gridKeepsItsCoordinates();
    void shaderContains_data();
    void shaderContains();
    void iconImageIsCentredWithGradient();

    void segmentsSplitTheControl();
    void clickEmitsSegmentIndex_data();
    void clickEmitsSegmentIndex();
    void selectIsQuietAndBounded_data();
    void selectIsQuietAndBounded();

    void imageButtonPaints_data();
    void imageButtonPaints();
    void pickerButtonFrameAndIcon();
    void imageViewFitsAndCentres();

    void styles();
    void sliderJumpsToAnyClick_data();
    void sliderJumpsToAnyClick();
};

void TestCustomWidgets::everyIconExists_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : kIconNames)
        QTest::newRow(qPrintable(name)) << name;
}

void TestCustomWidgets::everyIconExists()
{
    QFETCH(QString, name);
    QVERIFY(IconLibrary::contains(name));
    QVERIFY(!IconLibrary::outlineScaled(name, 1).isEmpty());
    const QRectF box = IconLibrary::outlineScaled(name, 1).boundingRect();
    // Rules out a path that has elements but collapses to a point or a line, which isEmpty() alone
    // would let through.
    QVERIFY(box.width() > 1 && box.height() > 1);
}

void TestCustomWidgets::unknownIconIsEmpty()
{
    // The tools end at Tool_10, so this is the first index past them.
    QVERIFY(!IconLibrary::contains("Tool_11"));
    QVERIFY(IconLibrary::outlineFitted("Tool_11", 20, 20).isEmpty());
    QVERIFY(IconLibrary::outlineScaled("", 1).isEmpty());
    const QImage image = IconLibrary::iconImage("nothing", 16);
    // An unknown name still gives an image of the requested size. It is uniform and its middle is
    // transparent, so the whole of it is.
    QCOMPARE(image.size(), QSize(16, 16));
    QVERIFY(isUniform(image));
    QCOMPARE(qAlpha(image.pixel(8, 8)), 0);
}

void TestCustomWidgets::fittedOutlineFitsAndIsCentred_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("box");
    for (const QString &name : kIconNames) {
        // The grid keeps its own origin instead of being centred; gridKeepsItsCoordinates() covers
        // it.
        if (name == "ToolButtonGrid")
            continue;
        // The wide and the tall box make different sides the limit: a square icon becomes 20 x 20
        // in the first and 15 x 15 in the second.
        QTest::addRow("%s wide", qPrintable(name)) << name << QSizeF(60, 20);
        QTest::addRow("%s tall", qPrintable(name)) << name << QSizeF(15, 45);
    }
}

void TestCustomWidgets::fittedOutlineFitsAndIsCentred()
{
    QFETCH(QString, name);
    QFETCH(QSizeF, box);
    const QRectF fitted = IconLibrary::outlineFitted(name, box.width(), box.height()).boundingRect();
    // It fills the box in one direction and stays inside it in the other.
    QVERIFY2(fitted.width() <= box.width() + 1e-3 && fitted.height() <= box.height() + 1e-3,
             qPrintable(QString("%1 x %2").arg(fitted.width()).arg(fitted.height())));
    QVERIFY(qAbs(fitted.width() - box.width()) < 1e-3 || qAbs(fitted.height() - box.height()) < 1e-3);
    // The fitted outline is centred on the origin, so whoever draws it has to move the painter to
    // the middle of the target first.
    QVERIFY(qAbs(fitted.center().x()) < 1e-3 && qAbs(fitted.center().y()) < 1e-3);

    // Scaling is linear, so a factor of 3 triples both sides of the box.
    const QRectF unit = IconLibrary::outlineScaled(name, 1).boundingRect();
    const QRectF triple = IconLibrary::outlineScaled(name, 3).boundingRect();
    QVERIFY(qAbs(triple.width() - 3 * unit.width()) < 1e-3 && qAbs(triple.height() - 3 * unit.height()) < 1e-3);
}

// The grid is the one icon that is not centred. Fitted into 50 x 1000, the smaller of the factors
// 50 / 100 and 1000 / 250 applies, 0.5. It halves the origin along with the size: (5.5, 0.5)
// becomes (2.75, 0.25) and 100 x 250 becomes 50 x 125.
void TestCustomWidgets::gridKeepsItsCoordinates()
{
    const QPainterPath grid = IconLibrary::outlineScaled("ToolButtonGrid", 1);
    QCOMPARE(grid.boundingRect(), QRectF(5.5, 0.5, 100, 250));
    QCOMPARE(QPointF(grid.elementAt(0)), QPointF(55.5, 0.5));
    // Fitting scales about the origin, so the lines stay where the panel
    // expects them relative to it.
    QCOMPARE(IconLibrary::outlineFitted("ToolButtonGrid", 50, 1000).boundingRect(), QRectF(2.75, 0.25, 50, 125));
}

void TestCustomWidgets::shaderContains_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    // The stroke icon is a 131-unit square with a 51-unit hole, both centred:
    //   +-----------+
    //   |  +-----+  |   ring: 25.5 < |x| < 65.5
    //   |  |     |  |   hole: |x| < 25.5
    //   |  +-----+  |
    //   +-----------+
    QTest::newRow("stroke: hole") << "StrokeShader" << QPointF(0, 0) << false;
    // 24 is 1.5 units short of the hole's edge at 25.5, so a hole drawn slightly too small fails
    // here.
    QTest::newRow("stroke: hole near ring") << "StrokeShader" << QPointF(24, -24) << false;
    QTest::newRow("stroke: ring left") << "StrokeShader" << QPointF(-45, 0) << true;
    QTest::newRow("stroke: ring corner") << "StrokeShader" << QPointF(60, 60) << true;
    QTest::newRow("stroke: outside") << "StrokeShader" << QPointF(70, 0) << false;
    QTest::newRow("fill: centre") << "FillShader" << QPointF(0, 0) << true;
    QTest::newRow("fill: outside") << "FillShader" << QPointF(0, 66) << false;
}

void TestCustomWidgets::shaderContains()
{
    QFETCH(QString, name);
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    const QPainterPath path = IconLibrary::outlineScaled(name, 1);
    // Both icons share the same outer square, so the pair differs in the hole alone.
    QCOMPARE(path.boundingRect(), QRectF(-65.5, -65.5, 131, 131));
    QCOMPARE(path.contains(point), inside);
}

void TestCustomWidgets::iconImageIsCentredWithGradient()
{
    const QImage image = IconLibrary::iconImage("FillShader", 50);
    QCOMPARE(image.size(), QSize(50, 50));
    // The square covers 0.8 of the image, centred: 5 to 45.
    for (const QPoint corner : {QPoint(1, 1), QPoint(48, 1), QPoint(1, 48), QPoint(48, 48)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    QCOMPARE(qAlpha(image.pixel(25, 25)), 255);
    // The gradient runs from (160, 160, 160) at the image's top edge to
    // (80, 80, 80) at its bottom edge, not over the square alone.
    const int top = qRed(image.pixel(25, 10));
    // Row 10 gives 160 - 80 * 10 / 50 = 144 and row 40 gives 96. A gradient over the square alone
    // would give 150 and 90, which the tolerance of 4 rejects.
    const int bottom = qRed(image.pixel(25, 40));
    QVERIFY2(qAbs(top - 144) <= 4 && qAbs(bottom - 96) <= 4, qPrintable(QString("%1 %2").arg(top).arg(bottom)));

    // A ring icon leaves its hole empty.
    const QImage ring = IconLibrary::iconImage("StrokeShader", 50);
    QCOMPARE(qAlpha(ring.pixel(25, 25)), 0);
    // The 131 units are drawn 40 pixels wide, so the hole reaches about 7.8 pixels from the
    // middle, from 17.2 to 32.8. Column 10 lies in the ring.
    QCOMPARE(qAlpha(ring.pixel(10, 25)), 255);
}

void TestCustomWidgets::segmentsSplitTheControl()
{
    SegmentedControl control;
    QCOMPARE(control.size(), QSize(100, 27));
    const QList<ImageButton *> segments = control.findChildren<ImageButton *>();
    QCOMPARE(segments.size(), 4);
    // findChildren() lists the segments in the order in which they were added, so position i in
    // the list has to match both the place from the left and the index property.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(segments[i]->geometry(), QRect(25 * i, 0, 25, 27));
        QCOMPARE(segments[i]->property("index").toInt(), i);
        QCOMPARE(segments[i]->isChecked(), i == 0);
        // Without a focus policy a click on a segment does not take the keyboard focus from the
        // widget being edited.
        QCOMPARE(segments[i]->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(control.role(), 0);
    QVERIFY(!control.isActive());
}

void TestCustomWidgets::clickEmitsSegmentIndex_data()
{
    QTest::addColumn<QList<int>>("clicks");
    // A click on the segment that is already checked must still be reported, although its state
    // does not change.
    QTest::newRow("already checked first") << QList<int>{0};
    QTest::newRow("last") << QList<int>{3};
    QTest::newRow("switch and back") << QList<int>{2, 1, 2};
    QTest::newRow("same twice") << QList<int>{1, 1};
}

void TestCustomWidgets::clickEmitsSegmentIndex()
{
    QFETCH(QList<int>, clicks);
    SegmentedControl control;
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSignalSpy spy(&control, &SegmentedControl::controlClick);
    // Segment i spans 25 pixels, so its middle is at 25 * i + 12; for the last one that is x 87.
    for (int index : clicks) {
        // Whatever lies under the segment's middle takes the click.
        QWidget *target = control.childAt(QPoint(25 * index + 12, 13));
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    QCOMPARE(spy.size(), clicks.size());
    for (int i = 0; i < clicks.size(); ++i)
        QCOMPARE(spy[i].at(0).toInt(), clicks[i]);
    const QList<ImageButton *> segments = control.findChildren<ImageButton *>();
    // Exactly one segment is checked at the end, and a second click on it does not clear it.
    for (int i = 0; i < segments.size(); ++i)
        QCOMPARE(segments[i]->isChecked(), i == clicks.last());
}

void TestCustomWidgets::selectIsQuietAndBounded_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("checked");
    // Both indexes outside 0 to 3 must leave segment 1 checked, which the test selects beforehand.
    QTest::newRow("before the first") << -1 << 1;
    QTest::newRow("past the last") << 4 << 1;
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 3 << 3;
}

void TestCustomWidgets::selectIsQuietAndBounded()
{
    QFETCH(int, index);
    QFETCH(int, checked);
    SegmentedControl control;
    // Selected before the spy exists and different from the default of 0, so an ignored index can
    // be told from one that falls back to the first segment.
    control.select(1);
    QSignalSpy spy(&control, &SegmentedControl::controlClick);
    control.select(index);
    QCOMPARE(spy.size(), 0);
    const QList<ImageButton *> segments = control.findChildren<ImageButton *>();
    for (int i = 0; i < segments.size(); ++i)
        QCOMPARE(segments[i]->isChecked(), i == checked);
}

void TestCustomWidgets::imageButtonPaints_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("middleCovered");
    // Tool icons are drawn at a fixed share of their own size, not fitted, so the expected width
    // is taken from the outline.
    const auto toolWidth = [](int index) {
        return IconLibrary::outlineScaled(QString("Tool_%1").arg(index), 1).boundingRect().width();
    };
    // A 41-pixel button fits a named icon to 41 - 14 - 7 = 20 pixels and
    // shows a tool icon at 0.6 of its size.
    QTest::newRow("no icon") << -1 << QString() << false << 0.0 << false;
    QTest::newRow("no icon, checked") << -1 << QString() << true << 0.0 << false;
    QTest::newRow("tool 3") << 3 << QString() << false << 0.6 * toolWidth(3) << true;
    // Covered or not depends on the shape: the middle of this icon is open, so the background must
    // show there.
    QTest::newRow("tool 4, checked") << 4 << QString() << true << 0.6 * toolWidth(4) << false;
    QTest::newRow("named") << -1 << "FillShader" << false << 20.0 << true;
    QTest::newRow("named, checked") << -1 << "FillShader" << true << 20.0 << true;
    QTest::newRow("index wins over name") << 6 << "FillShader" << false << 0.6 * toolWidth(6) << false;
}

void TestCustomWidgets::imageButtonPaints()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(bool, checked);
    QFETCH(double, width);
    QFETCH(bool, middleCovered);
    ImageButton button;
    // An odd size gives the button a true middle pixel, (20, 20).
    button.resize(41, 41);
    button.setCheckable(true);
    button.setChecked(checked);
    button.setIconIndex(index);
    button.setIconName(name);
    const QImage image = grabbed(button);
    if (width == 0) {
        // Without an icon even a checked button is one flat colour, so the background can be read
        // from any pixel, as done below from the corner.
        QVERIFY(isUniform(image));
        return;
    }
    const QRgb background = image.pixel(0, 0);
    // Start values that any found pixel replaces. If nothing was drawn, the width comes out as -1
    // - 41 + 1 = -41 and the check fails.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Both end columns count, hence the + 1: an icon on columns 10 to 29 is 20 wide and its middle
    // is (10 + 29 + 1) / 2 = 20. The tolerance takes up antialiased edges and fractional widths.
    QVERIFY2(qAbs(right - left + 1 - width) <= 2, qPrintable(QString("%1 %2").arg(right - left + 1).arg(width)));
    QVERIFY(qAbs((left + right + 1) / 2.0 - 20) <= 1);

    const QRgb middle = image.pixel(20, 20);
    QCOMPARE(middle != background, middleCovered);
    if (!middleCovered)
        return;
    // The state shows in the icon's colour: bluish when checked, otherwise a neutral grey darker
    // than 160.
    if (checked)
        QVERIFY(qBlue(middle) > qRed(middle) + 10);
    else
        QVERIFY(qRed(middle) == qGreen(middle) && qGreen(middle) == qBlue(middle) && qRed(middle) < 160);
}

void TestCustomWidgets::pickerButtonFrameAndIcon()
{
    PickerButton button;
    button.resize(25, 25);
    button.setCheckable(true);
    QImage red(25, 25, QImage::Format_ARGB32);
    red.fill(Qt::red);
    button.setIcon(QIcon(QPixmap::fromImage(red)));
    // The icon is as large as the button, yet column 0 must show the frame, so the frame has to be
    // painted over the icon.
    button.setIconSize(button.size());

    QImage image = grabbed(button);
    QCOMPARE(QColor(image.pixel(0, 12)), QColor(170, 170, 170));
    QCOMPARE(QColor(image.pixel(12, 12)), QColor(Qt::red));

    // Armed, the background turns grey; a vector icon replaces the QIcon.
    button.setChecked(true);
    button.setIconName("FillShader");
    image = grabbed(button);
    QCOMPARE(QColor(image.pixel(0, 12)), QColor(170, 170, 170));
    QCOMPARE(QColor(image.pixel(2, 2)), QColor(180, 180, 180));
    // The QIcon is still set and pure red, so a pixel with more blue than red proves that the
    // vector icon took its place, in the colour for a checked button.
    QVERIFY(qBlue(image.pixel(12, 12)) > qRed(image.pixel(12, 12)));
}

void TestCustomWidgets::imageViewFitsAndCentres()
{
    ImageView view;
    view.resize(100, 100);
    const QImage empty = grabbed(view);
    QVERIFY(isUniform(empty));

    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    view.setImage(picture);
    QCOMPARE(view.image(), picture);
    const QImage image = grabbed(view);
    // Scaled by 5 to 100 x 50 and centred: rows 25 to 75.
    QCOMPARE(QColor(image.pixel(50, 50)), QColor(Qt::blue));
    // Column 1 shows that the picture fills the full width, and row 30 that it reaches well above
    // the middle.
    QCOMPARE(QColor(image.pixel(1, 30)), QColor(Qt::blue));
    // Rows 20 and 80 lie outside the picture and must look the same as in the empty view.
    QCOMPARE(image.pixel(50, 20), empty.pixel(50, 20));
    QCOMPARE(image.pixel(50, 80), empty.pixel(50, 80));
}

void TestCustomWidgets::styles()
{
    MyStyle style;
    // This one metric is replaced; the two compared below must still come from Fusion.
    QCOMPARE(style.pixelMetric(QStyle::PM_SmallIconSize), 48);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QCOMPARE(style.pixelMetric(QStyle::PM_ButtonMargin), fusion->pixelMetric(QStyle::PM_ButtonMargin));
    QCOMPARE(style.pixelMetric(QStyle::PM_ToolBarIconSize), fusion->pixelMetric(QStyle::PM_ToolBarIconSize));

    MyProxyStyle proxy;
    // 7 is the left, right and middle button together, 1 + 2 + 4. The hint for paging is left to
    // the application's style.
    QCOMPARE(proxy.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), 7);
    QCOMPARE(proxy.styleHint(QStyle::SH_Slider_PageSetButtons),
             QApplication::style()->styleHint(QStyle::SH_Slider_PageSetButtons));
}

void TestCustomWidgets::sliderJumpsToAnyClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestCustomWidgets::sliderJumpsToAnyClick()
{
    QFETCH(Qt::MouseButton, button);
    // setStyle() does not take ownership, so the style is declared first and outlives the slider.
    MyProxyStyle style;
    QSlider slider(Qt::Horizontal);
    slider.setStyle(&style);
    slider.setRange(0, 100);
    // Makes the two behaviours easy to tell apart: paging from 0 would stop at 10, while a jump to
    // x 150 of 200 lands near 75. The tolerance of 5 allows for the handle's width.
    slider.setPageStep(10);
    slider.resize(200, 30);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QTest::mouseClick(&slider, button, Qt::NoModifier, QPoint(150, 15));
    QVERIFY2(qAbs(slider.value() - 75) <= 5, qPrintable(QString::number(slider.value())));
}

QTEST_MAIN(TestCustomWidgets)
#include "tst_customwidgets.moc"

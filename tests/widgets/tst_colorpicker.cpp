/*
 * Drives a colour picker window with synthetic mouse and key events and checks that its wheel,
 * sliders, swatch, number fields and delegate agree on one colour. A fixture holds the picker
 * together with a delegate that records its reports, so a test can tell a silent setColor() from a
 * user's edit. Picking from the screen also uses state outside the window: a static grabber, a
 * property of the application and the override cursor. That state outlives a picker, so it is
 * checked to be at rest after each test.
 */
#include "app/application.h"
#include "app/colorpicker/colorpicker.h"
#include "app/colorpicker/colorresult.h"
#include "app/colorpicker/colorslider.h"
#include "app/colorpicker/colorwheel.h"
#include "app/colorpicker/alphaslider.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

namespace {

class RecordingDelegate : public IColorPickerDelegate {
public:
    // Keeps the reports in order, so a test can check how many came as well as which colour.
    void colorChanged(const QColor &color) override { colors.append(color); }
    QList<QColor> colors;
};

// A shown picker that reports to a recording delegate.
struct Fixture {
    Fixture()
    {
        picker.setDelegate(&delegate);
        picker.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&picker); }
    // The lookups go by object name or by type and give null when nothing matches. The tests use
    // the result directly, so renaming a field in the form stops them here.
    QLineEdit *field(const QString &name) const { return picker.findChild<QLineEdit *>(name); }
    QToolButton *pickerButton() const { return picker.findChild<QToolButton *>("toolButtonPicker"); }
    SColorWheel *wheel() const { return picker.findChild<SColorWheel *>(); }
    SColorSlider *valueSlider() const { return picker.findChild<SColorSlider *>(); }
    SAlphaSlider *alphaSlider() const { return picker.findChild<SAlphaSlider *>(); }
    SColorResult *swatch() const { return picker.findChild<SColorResult *>(); }

    // Declared before the picker and so destroyed after it: the picker holds a plain pointer to
    // this delegate for its whole life.
    RecordingDelegate delegate;
    SColorPicker picker;
};

QImage grabbed(QWidget *widget)
{
    // ARGB32 is not premultiplied, so a pixel read from it compares directly with a QColor. grab()
    // renders the widget itself and does not need it to be exposed.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The tolerance holds for each channel by itself, alpha included, so an expected colour written
// without alpha demands an opaque one.
bool colorsNear(QColor actual, QColor expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QString describe(const QColor &color)
{
    return QString("(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

qint64 pickingColor()
{
    // An unset property reads as 0, the same as a mode that has ended. While a picker is armed the
    // number is that picker's address.
    return qApp->property("PickingColor").toLongLong();
}

qint64 addressOf(const SColorPicker &picker)
{
    return qint64(reinterpret_cast<quintptr>(&picker));
}

// A desktop whose every pixel tells where it is.
QPixmap positionCodedDesktop()
{
    // Pixel (300, 20) gets the colour (44, 20, 77), as 300 % 256 is 44. The code repeats every 256
    // pixels, and the constant blue of 77 marks a colour as coming from here. Positions count from
    // the top left of the virtual desktop, not from the primary screen's origin.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QImage image(desktop.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores one QRgb per pixel, which is what allows writing whole rows through
        // this cast.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, 77);
    }
    return QPixmap::fromImage(image);
}

enum class Edit { WheelClick, ValueKey, ValueClick, AlphaKey, AlphaClick, Field };
enum class Press { Client, ClientRightButton, NonClient, Release, Move, Key };

} // namespace

// QFETCH carries its values in a QVariant, so both enums need a metatype. The macro specialises a
// Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Press)

class TestColorPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void formPlacesTheWidgets();
    void wheelRule_data();
    void wheelRule();
    void wheelClick_data();
    void wheelClick();
    void markerSurroundsTheClick();
    void valueDarkensTheWheel_data();
    void valueDarkensTheWheel();
    void valueSliderPaintsHueAndHandle();
    void swatchShowsTranslucencyOverBlackAndWhite();

    void setColorIsQuiet_data();
    void setColorIsQuiet();
    void userEditReportsOnce_data();
    void userEditReportsOnce();
    void fieldInput_data();
    void fieldInput();
    void noDelegateIsFine();

    void screenPick_data();
    void screenPick();
    void screenPickWithTheRealGrab();
    void refusedGrabDisarmsAndTells();
    void armingTwiceStacksNoCursor();
    void destroyedPickerEndsTheMode();
};

void TestColorPicker::cleanup()
{
    // The grabber is static and would leak into the next test. This runs after each data row too,
    // so the checks below point at the very row that left the mode armed.
    SColorPicker::setScreenGrabber({});
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(pickingColor(), 0);
}

void TestColorPicker::formPlacesTheWidgets()
{
    Fixture f;
    QCOMPARE(f.picker.windowTitle(), QString("Colors"));
    // Equal minimum and maximum sizes make the window fixed, so the absolute geometries below
    // hold.
    QCOMPARE(f.picker.minimumSize(), QSize(200, 320));
    QCOMPARE(f.picker.maximumSize(), QSize(200, 320));
    QVERIFY(f.picker.windowFlags() & Qt::Tool);
    QCOMPARE(f.swatch()->geometry(), QRect(40, 10, 151, 25));
    QCOMPARE(f.wheel()->geometry(), QRect(9, 50, 161, 161));
    QCOMPARE(f.valueSlider()->geometry(), QRect(170, 40, 22, 190));
    QCOMPARE(f.alphaSlider()->geometry(), QRect(10, 240, 161, 22));
    // These widgets come from the form and merely mark places; the custom widgets checked above
    // are shown instead, so a visible placeholder would mean two widgets on one spot.
    for (const char *placeholder : {"labelColorResult", "labelColorWheel", "verticalSliderColor", "horizontalSlider"})
        QVERIFY2(f.picker.findChild<QWidget *>(placeholder)->isHidden(), placeholder);
    // A new picker starts at opaque white, which other tests here rely on as their starting
    // colour.
    for (const char *name : {"lineEditR", "lineEditG", "lineEditB", "lineEditA"})
        QCOMPARE(f.field(name)->text(), QString("255"));
    QCOMPARE(f.picker.color(), QColor(Qt::white));
    QCOMPARE(f.valueSlider()->value(), 255);
    QCOMPARE(f.alphaSlider()->value(), 255);
    QVERIFY(f.pickerButton()->isCheckable());
    QVERIFY(!f.pickerButton()->icon().isNull());
}

void TestColorPicker::wheelRule_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    // A 128-pixel wheel has its centre at (63.5, 63.5) and a radius of 64.
    const QSize wheel(128, 128);
    // At the centre the colour has no hue, which QColor reports as -1; wheelRule() skips the hue
    // for such rows.
    QTest::newRow("centre") << QPointF(63.5, 63.5) << wheel << -1.0 << 0.0;
    QTest::newRow("right edge") << QPointF(127.5, 63.5) << wheel << 0.0 << 1.0;
    // Angles grow counterclockwise from the right, so the top is 90 degrees. The hue is the angle
    // over 359, not 360, and the saturation is the distance over the radius: 63.5 / 64 is about
    // 0.992.
    QTest::newRow("top edge") << QPointF(63.5, 0) << wheel << 90 / 359.0 << 63.5 / 64;
    QTest::newRow("left, half way") << QPointF(31.5, 63.5) << wheel << 180 / 359.0 << 0.5;
    QTest::newRow("bottom") << QPointF(63.5, 127) << wheel << 270 / 359.0 << 63.5 / 64;
    // Within a tenth of a pixel below the axis still counts as above it.
    QTest::newRow("just below the axis") << QPointF(95.5, 63.55) << wheel << 0.09 / 359 << 0.5;
    // The point lies 0.4 below the axis, at about 359.64 degrees. Divided by 359 that exceeds 1,
    // so the hue has to be capped at 1.
    QTest::newRow("past 359 degrees") << QPointF(127.5, 63.9) << wheel << 1.0 << 1.0;
    // The distance of 136.5 is more than twice the radius of 64, and the saturation stops at 1.
    QTest::newRow("beyond the rim") << QPointF(200, 63.5) << wheel << 0.0 << 1.0;
    // Half of 161 is taken as a whole number, 80, which is the radius; the centre lies half a
    // pixel before it, at 79.5.
    QTest::newRow("odd size") << QPointF(79.5, 79.5) << QSize(161, 161) << -1.0 << 0.0;
    // With no size there is no radius to divide by, and the answer is plain white.
    QTest::newRow("empty wheel") << QPointF(3, 4) << QSize(0, 0) << -1.0 << 0.0;
}

void TestColorPicker::wheelRule()
{
    QFETCH(QPointF, point);
    QFETCH(QSize, size);
    QFETCH(double, hue);
    QFETCH(double, saturation);
    const QColor color = wheelColorAt(point, size);
    // The rule itself yields full value and opacity; the picker puts its own value and alpha back
    // in, as wheelClick() checks.
    QCOMPARE(color.valueF(), 1.0f);
    QCOMPARE(color.alphaF(), 1.0f);
    QVERIFY2(qAbs(color.hsvSaturationF() - saturation) < 1e-3, qPrintable(QString::number(color.hsvSaturationF())));
    // Hue means nothing without saturation.
    if (saturation > 0)
        QVERIFY2(qAbs(color.hsvHueF() - hue) < 1e-3, qPrintable(QString::number(color.hsvHueF())));
}

void TestColorPicker::wheelClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QColor>("expected");
    const QColor dimTranslucent = QColor::fromHsvF(0.6f, 0.2f, 0.5f, 0.4f);
    // The picker's wheel is 161 pixels wide: centre (79.5, 79.5), radius 80.
    QTest::newRow("centre is white") << Qt::LeftButton << QPoint(80, 80) << QColor(Qt::blue) << QColor(Qt::white);
    // x 160 is 80.5 from the centre, just past the radius of 80, so the saturation is capped at 1.
    // y 80 is half a pixel below the axis, about 359.6 degrees, and its capped hue is red again.
    QTest::newRow("right edge is red") << Qt::LeftButton << QPoint(160, 80) << QColor(Qt::white) << QColor(Qt::red);
    QTest::newRow("top edge is chartreuse") << Qt::LeftButton << QPoint(80, 0) << QColor(Qt::white) << QColor(127, 255, 0);
    // A click replaces hue and saturation only: the value of 0.5 and the alpha of 0.4 come from
    // the start colour.
    QTest::newRow("keeps value and alpha") << Qt::LeftButton << QPoint(160, 80) << dimTranslucent
                                           << QColor::fromHsvF(0, 1, 0.5f, 0.4f);
    // An invalid expected colour tells wheelClick() that nothing may be reported or changed.
    QTest::newRow("right button does nothing") << Qt::RightButton << QPoint(160, 80) << QColor(Qt::white) << QColor();
}

void TestColorPicker::wheelClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, point);
    QFETCH(QColor, start);
    QFETCH(QColor, expected);
    Fixture f;
    QVERIFY(f.exposed());
    f.picker.setColor(start);
    QTest::mouseClick(f.wheel(), button, Qt::NoModifier, point);
    if (!expected.isValid()) {
        QVERIFY(f.delegate.colors.isEmpty());
        QCOMPARE(f.picker.color(), start);
        return;
    }
    QCOMPARE(f.delegate.colors.size(), 1);
    // The centre row needs this tolerance. Pixel (80, 80) is about 0.7 away from (79.5, 79.5), a
    // saturation near 0.009, which gives roughly (255, 253, 253) instead of pure white.
    QVERIFY2(colorsNear(f.delegate.colors.first(), expected, 3), qPrintable(describe(f.delegate.colors.first())));
    // rgba() compares the colour alone, whereas QColor's == also tells an HSV colour from an equal
    // RGB one.
    QCOMPARE(f.picker.color().rgba(), f.delegate.colors.first().rgba());
}

void TestColorPicker::markerSurroundsTheClick()
{
    Fixture f;
    QVERIFY(f.exposed());
    const QPoint click(100, 50);
    QTest::mouseClick(f.wheel(), Qt::LeftButton, Qt::NoModifier, click);
    const QImage image = grabbed(f.wheel());
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor pixel = image.pixelColor(click + QPoint(dx, dy));
            const bool black = pixel == QColor(Qt::black);
            // Checks both ways: the eight pixels around the click must be pure black and the
            // clicked pixel itself must not be.
            QVERIFY2(black == (dx != 0 || dy != 0), qPrintable(QString("%1 %2 %3").arg(dx).arg(dy).arg(describe(pixel))));
        }
    }
    // The clicked colour shows through the marker's middle.
    QVERIFY(colorsNear(image.pixelColor(click), f.picker.color(), 12));
}

void TestColorPicker::valueDarkensTheWheel_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("overlayAlpha");
    // The overlay's alpha is (1 - value) * 255 with the fraction dropped: value 0.5 gives 127.5
    // and so 127, value 0.25 gives 191.25 and so 191.
    QTest::newRow("full") << 1.0 << 0;
    QTest::newRow("half") << 0.5 << 127;
    QTest::newRow("quarter") << 0.25 << 191;
    QTest::newRow("none") << 0.0 << 255;
}

void TestColorPicker::valueDarkensTheWheel()
{
    QFETCH(double, value);
    QFETCH(int, overlayAlpha);
    Fixture f;
    // Grey keeps the marker in the middle, away from the pixels looked at.
    const QImage bright = grabbed(f.wheel());
    f.picker.setColor(QColor::fromHsvF(0, 0, float(value)));
    const QImage dark = grabbed(f.wheel());
    // The share of the bright pixel that shows through the black overlay. With an overlay alpha of
    // 127 it is 128 / 255, so a channel of 255 ends up at 128.
    const double kept = 1 - overlayAlpha / 255.0;
    for (const QPoint at : {QPoint(140, 80), QPoint(80, 20), QPoint(30, 110), QPoint(100, 100), QPoint(60, 60)}) {
        const QColor before = bright.pixelColor(at);
        const QColor expected(qRound(before.red() * kept), qRound(before.green() * kept), qRound(before.blue() * kept));
        QVERIFY2(colorsNear(dark.pixelColor(at), expected, 1),
                 qPrintable(describe(dark.pixelColor(at)) + " expected " + describe(expected)));
    }
}

void TestColorPicker::valueSliderPaintsHueAndHandle()
{
    Fixture f;
    SColorSlider *slider = f.valueSlider();
    // 190 pixels high: the handle's middle runs from y 182 at value 0 up to
    // y 8 at value 255.
    const QPoint low(14, 182), high(14, 8);
    // Built as HSV because black written as RGB has no hue left, and the slider's gradient needs
    // the hue of 0.5, cyan, even at value 0.
    f.picker.setColor(QColor::fromHsvF(0.5f, 1, 0));
    QImage image = grabbed(slider);
    QCOMPARE(slider->value(), 0);
    // The gradient starts at the colour's hue at full value, whatever its value.
    QVERIFY2(colorsNear(image.pixelColor(15, 4), QColor(0, 255, 255), 4), qPrintable(describe(image.pixelColor(15, 4))));
    QCOMPARE(image.pixelColor(low), QColor(250, 250, 250));

    f.picker.setColor(QColor::fromHsvF(0.5f, 1, 1));
    image = grabbed(slider);
    QCOMPARE(image.pixelColor(high), QColor(250, 250, 250));
    // With the handle gone to the top, the same spot shows the dark end of the gradient. This also
    // proves that the light grey seen there before was the handle.
    QVERIFY(image.pixelColor(low).value() < 30);
}

void TestColorPicker::swatchShowsTranslucencyOverBlackAndWhite()
{
    Fixture f;
    // An alpha of 128 is about one half. Over black red becomes (128, 0, 0); over white green and
    // blue keep 255 - 128 = 127.
    f.picker.setColor(QColor(255, 0, 0, 128));
    const QImage image = grabbed(f.swatch());
    // Columns 0 and 150 are the first and last of the 151-pixel swatch, so both belong to its grey
    // frame.
    QCOMPARE(image.pixelColor(0, 12), QColor(170, 170, 170));
    QCOMPARE(image.pixelColor(150, 12), QColor(170, 170, 170));
    // Upper left over black, lower right over white.
    QVERIFY2(colorsNear(image.pixelColor(5, 4), QColor(128, 0, 0), 2), qPrintable(describe(image.pixelColor(5, 4))));
    QVERIFY2(colorsNear(image.pixelColor(145, 20), QColor(255, 127, 127), 2), qPrintable(describe(image.pixelColor(145, 20))));
}

void TestColorPicker::setColorIsQuiet_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("alpha");
    // The value slider follows the largest of the three channels, here the blue of 30.
    QTest::newRow("translucent rgb") << QColor(10, 20, 30, 40) << QStringList{"10", "20", "30", "40"} << 30 << 40;
    // One half reads differently in two places: the red field shows the colour's 8-bit channel,
    // 128, while the slider drops the fraction of 127.5 and stands at 127. Rounding both alike
    // would break this row.
    QTest::newRow("hsv, value a half")
        << QColor::fromHsvF(0, 1, 0.5f, 0.75f) << QStringList{"128", "0", "0", "191"} << 127 << 191;
    // Transparent black is a valid colour and must be shown, unlike the invalid one in the next
    // row, although both have nothing but zero channels to offer.
    QTest::newRow("transparent black") << QColor(0, 0, 0, 0) << QStringList{"0", "0", "0", "0"} << 0 << 0;
    QTest::newRow("invalid is ignored") << QColor() << QStringList{"255", "255", "255", "255"} << 255 << 255;
}

void TestColorPicker::setColorIsQuiet()
{
    QFETCH(QColor, color);
    QFETCH(QStringList, fields);
    QFETCH(int, value);
    QFETCH(int, alpha);
    Fixture f;
    QVERIFY(f.exposed());
    f.picker.setColor(color);
    // Setting a colour from code reaches the widgets but not the delegate, so a caller can load a
    // colour without having it reported back.
    QVERIFY(f.delegate.colors.isEmpty());
    const QColor shown = color.isValid() ? color : QColor(Qt::white);
    // QColor's == compares the colour model as well, so an HSV colour has to arrive in the picker
    // and its parts unconverted. Otherwise a grey or black would lose its hue.
    QCOMPARE(f.picker.color(), shown);
    QCOMPARE(f.swatch()->color(), shown);
    QCOMPARE(f.wheel()->color(), shown);
    QCOMPARE(f.valueSlider()->color(), shown);
    QCOMPARE(f.valueSlider()->value(), value);
    QCOMPARE(f.alphaSlider()->value(), alpha);
    const QStringList names = {"lineEditR", "lineEditG", "lineEditB", "lineEditA"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(f.field(names[i])->text(), fields[i]);
}

void TestColorPicker::userEditReportsOnce_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QColor>("expected");
    // Each edit starts from opaque cyan.
    QTest::newRow("wheel click") << Edit::WheelClick << QColor(255, 0, 0);
    QTest::newRow("value slider key") << Edit::ValueKey << QColor(0, 0, 0);
    QTest::newRow("value slider click at the bottom") << Edit::ValueClick << QColor(0, 0, 0);
    // Page Down moves the slider by a page of 32, from 255 to 223.
    QTest::newRow("opacity slider key") << Edit::AlphaKey << QColor(0, 255, 255, 223);
    QTest::newRow("opacity slider click at the left") << Edit::AlphaClick << QColor(0, 255, 255, 0);
    // Typing 128 into the green field changes that channel alone: (0, 255, 255) becomes (0, 128,
    // 255).
    QTest::newRow("field") << Edit::Field << QColor(0, 128, 255);
}

void TestColorPicker::userEditReportsOnce()
{
    QFETCH(Edit, edit);
    QFETCH(QColor, expected);
    Fixture f;
    QVERIFY(f.exposed());
    // Silent, as setColorIsQuiet() checks, so the count below holds the edit's report and no
    // other.
    f.picker.setColor(QColor(0, 255, 255));
    switch (edit) {
    case Edit::WheelClick:
        QTest::mouseClick(f.wheel(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 80));
        break;
    case Edit::ValueKey:
        QTest::keyClick(f.valueSlider(), Qt::Key_Home);
        break;
    case Edit::ValueClick:
        // The last row of the 190-pixel slider. The value has to jump straight to 0; moving by one
        // page would leave the colour far from black.
        QTest::mouseClick(f.valueSlider(), Qt::LeftButton, Qt::NoModifier, QPoint(11, 189));
        break;
    case Edit::AlphaKey:
        QTest::keyClick(f.alphaSlider(), Qt::Key_PageDown);
        break;
    case Edit::AlphaClick:
        QTest::mouseClick(f.alphaSlider(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 11));
        break;
    case Edit::Field: {
        QLineEdit *green = f.field("lineEditG");
        // The field already holds 255, so typing must replace the selection; digits added at the
        // end would go past the limit.
        green->selectAll();
        QTest::keyClicks(green, "128");
        QTest::keyClick(green, Qt::Key_Return);
        break;
    }
    }
    // An edit in one widget also updates the others. If one of those updates were taken for a
    // user's edit, a second report would turn up here.
    QCOMPARE(f.delegate.colors.size(), 1);
    QVERIFY2(colorsNear(f.delegate.colors.first(), expected, 1), qPrintable(describe(f.delegate.colors.first())));
    QCOMPARE(f.picker.color().rgba(), f.delegate.colors.first().rgba());
    QCOMPARE(f.swatch()->color().rgba(), f.delegate.colors.first().rgba());
}

void TestColorPicker::fieldInput_data()
{
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("expected");
    // The limit is applied key by key: 3 and 30 are accepted, the last 0 would make 300 and is
    // dropped, so 30 stays and is what Enter commits.
    QTest::newRow("300 is refused") << "" << "lineEditR" << "300" << "30" << QColor(30, 255, 255);
    QTest::newRow("256 is refused") << "" << "lineEditB" << "256" << "25" << QColor(255, 255, 25);
    QTest::newRow("signs and letters are refused") << "" << "lineEditG" << "-1x2" << "12" << QColor(255, 12, 255);
    QTest::newRow("alpha") << "" << "lineEditA" << "0" << "0" << QColor(255, 255, 255, 0);
    // Green is emptied without being committed. When Enter is pressed in the red field, the other
    // fields are read too, and the empty one counts as 0.
    QTest::newRow("an empty field reads as 0") << "lineEditG" << "lineEditR" << "7" << "7" << QColor(7, 0, 255);
}

void TestColorPicker::fieldInput()
{
    QFETCH(QString, cleared);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QColor, expected);
    Fixture f;
    QVERIFY(f.exposed());
    if (!cleared.isEmpty())
        f.field(cleared)->clear();
    QLineEdit *edit = f.field(field);
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    QTest::keyClick(edit, Qt::Key_Enter);
    // Comparing the whole list also shows that clearing and typing reported nothing before Enter.
    QCOMPARE(f.delegate.colors, QList<QColor>{expected});
    QCOMPARE(f.picker.color(), expected);
    // The field left empty is filled in again from the colour that was set.
    if (!cleared.isEmpty())
        QCOMPARE(f.field(cleared)->text(), QString("0"));
}

void TestColorPicker::noDelegateIsFine()
{
    SColorPicker picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTest::mouseClick(picker.findChild<SColorWheel *>(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 80));
    QCOMPARE(picker.color().rgba(), QColor(Qt::red).rgba());
    // Called directly as well, so the missing delegate is met without any widget's signal in
    // between.
    picker.reportColor(Qt::blue);
}

void TestColorPicker::screenPick_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<bool>("picks");
    QTest::newRow("left press in a window") << Press::Client << true;
    QTest::newRow("right press in a window") << Press::ClientRightButton << true;
    // A title bar lies outside the client area, and a press there arrives as another event type,
    // which the picker has to recognise as well.
    QTest::newRow("press on a title bar") << Press::NonClient << true;
    QTest::newRow("release") << Press::Release << false;
    QTest::newRow("move") << Press::Move << false;
    QTest::newRow("key") << Press::Key << false;
}

void TestColorPicker::screenPick()
{
    QFETCH(Press, press);
    QFETCH(bool, picks);
    SColorPicker::setScreenGrabber(positionCodedDesktop);
    Fixture f;
    // A window of its own, not a child of the picker: a press in another window of the program has
    // to pick too.
    QPushButton target("target");
    target.move(300, 300);
    target.show();
    QVERIFY(f.exposed() && QTest::qWaitForWindowExposed(&target));
    QCursor::setPos(target.mapToGlobal(QPoint(5, 5)));

    // The button acts on the release, so the press of this very click comes before the mode is
    // armed and picks nothing, which the empty list below confirms.
    QTest::mouseClick(f.pickerButton(), Qt::LeftButton);
    QCOMPARE(pickingColor(), addressOf(f.picker));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QVERIFY(f.pickerButton()->isChecked());
    QVERIFY(f.delegate.colors.isEmpty());

    // Read back instead of assumed, since a platform may place the pointer elsewhere than asked;
    // the expected colour then follows the real position.
    const QPoint cursor = QCursor::pos();
    const QPoint local = target.mapFromGlobal(cursor);
    switch (press) {
    case Press::Client:
        QTest::mousePress(&target, Qt::LeftButton, Qt::NoModifier, local);
        // The press is not consumed: it still reaches the button.
        QVERIFY(target.isDown());
        QTest::mouseRelease(&target, Qt::LeftButton, Qt::NoModifier, local);
        break;
    case Press::ClientRightButton:
        QTest::mouseClick(&target, Qt::RightButton, Qt::NoModifier, local);
        break;
    case Press::NonClient: {
        // QTest has no call for presses outside the client area, so the event is built by hand.
        // sendEvent() still takes it through the application's event filters.
        QMouseEvent event(QEvent::NonClientAreaMouseButtonPress, QPointF(local), QPointF(cursor), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        break;
    }
    case Press::Release: {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(local), QPointF(cursor), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        break;
    }
    case Press::Move:
        QTest::mouseMove(&target, local + QPoint(3, 3));
        break;
    case Press::Key:
        QTest::keyClick(&target, Qt::Key_A);
        break;
    }

    if (!picks) {
        // Events other than presses leave the mode fully armed, with the property, the checked
        // button and the cross cursor unchanged.
        QVERIFY(f.delegate.colors.isEmpty());
        QCOMPARE(pickingColor(), addressOf(f.picker));
        QVERIFY(f.pickerButton()->isChecked());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        f.picker.setScreenPickerColor(Qt::black);
        return;
    }
    // The desktop can begin at negative coordinates when a screen lies left of the primary one. If
    // it begins at (-1920, 0), a cursor at (305, 305) is pixel (2225, 305) of the image and its
    // colour is (177, 49, 77).
    const QPoint onDesktop = cursor - QGuiApplication::primaryScreen()->virtualGeometry().topLeft();
    const QColor expected(onDesktop.x() % 256, onDesktop.y() % 256, 77);
    QCOMPARE(f.delegate.colors, QList<QColor>{expected});
    QCOMPARE(f.picker.color(), expected);
    QCOMPARE(f.field("lineEditR")->text(), QString::number(expected.red()));
    QCOMPARE(pickingColor(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f.pickerButton()->isChecked());
}

// Installs no grabber, so the picker reads the actual display. What is on the screen there is not
// known for sure, so the test asks just for one valid, opaque colour and for the mode to end.
void TestColorPicker::screenPickWithTheRealGrab()
{
    Fixture f;
    QVERIFY(f.exposed());
    // Over the wheel's rim, beside its marker.
    f.picker.setColor(Qt::black);
    QCursor::setPos(f.wheel()->mapToGlobal(QPoint(80, 5)));
    QTest::mouseClick(f.pickerButton(), Qt::LeftButton);
    QTest::mousePress(f.swatch(), Qt::LeftButton);
    QTest::mouseRelease(f.swatch(), Qt::LeftButton);
    QCOMPARE(f.delegate.colors.size(), 1);
    QVERIFY(f.delegate.colors.first().isValid());
    QCOMPARE(f.delegate.colors.first().alpha(), 255);
    QCOMPARE(pickingColor(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void TestColorPicker::refusedGrabDisarmsAndTells()
{
    // A null pixmap is how a grabber says that the display refused.
    SColorPicker::setScreenGrabber([] { return QPixmap(); });
    Fixture f;
    QVERIFY(f.exposed());
    QTest::mouseClick(f.pickerButton(), Qt::LeftButton);
    // One press does two things: it ends the mode, and it lands on the wheel as an ordinary click.
    // The single report is therefore the wheel's red.
    QTest::mouseClick(f.wheel(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 80));

    // The press still reaches the wheel; the screen gives no colour.
    QCOMPARE(f.delegate.colors.size(), 1);
    QCOMPARE(f.delegate.colors.first().rgba(), QColor(Qt::red).rgba());
    QCOMPARE(pickingColor(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f.pickerButton()->isChecked());
    // The warning must be shown without blocking. A modal exec() would keep the click above from
    // returning, and this line would not be reached while the box is open.
    auto *box = f.picker.findChild<QMessageBox *>();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->text(),
             QString("The screen cannot be read here: this display does not allow programs to capture it."));
    box->close();
}

void TestColorPicker::armingTwiceStacksNoCursor()
{
    SColorPicker::setScreenGrabber(positionCodedDesktop);
    Fixture f;
    QVERIFY(f.exposed());
    QTest::mouseClick(f.pickerButton(), Qt::LeftButton);
    // Space is no mouse press: it toggles the button and arms once more.
    QTest::keyClick(f.pickerButton(), Qt::Key_Space);
    // Two toggles alone would leave the button unchecked, so arming has to check it again itself.
    QVERIFY(f.pickerButton()->isChecked());
    QCOMPARE(pickingColor(), addressOf(f.picker));
    QTest::mouseClick(f.swatch(), Qt::LeftButton);
    QCOMPARE(f.delegate.colors.size(), 1);
    // Override cursors form a stack and ending the mode takes one off. A second cursor pushed by
    // the second arming would still be there.
    QVERIFY(!QApplication::overrideCursor());
}

void TestColorPicker::destroyedPickerEndsTheMode()
{
    auto picker = std::make_unique<SColorPicker>();
    // Arms the mode directly, which needs no visible window.
    picker->screenPickerClicked();
    QVERIFY(QApplication::overrideCursor());
    picker.reset();
    QCOMPARE(pickingColor(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // The property held the address of the picker that is now gone. Had it stayed set, this press
    // would be passed on to a destroyed object.
    QTest::mouseClick(&other, Qt::LeftButton);
}

// Written out in place of QTEST_MAIN, which would create a plain QApplication without the filter
// that screen picking depends on.
int main(int argc, char **argv)
{
    // The program's own application object, so presses reach the picker
    // through its event filter.
    AwesomeApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestColorPicker test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_colorpicker.moc"

/*
 * Keeps one current colour in step across the wheel, the sliders, the fields and the swatch. User
 * input takes one path: a slot builds the new colour, keeping from the current one what its widget
 * does not set, and takeUserColor() shows it through setColor() and then reports it to the
 * delegate. Screen picking finds its picker through the address in the application property, and
 * the picked colour joins the same path. The property and the override cursor have to change
 * together, also when an armed picker is destroyed.
 */
#include "app/colorpicker/colorpicker.h"

#include "app/colorpicker/alphaslider.h"
#include "app/colorpicker/colorbyte.h"
#include "app/colorpicker/colorresult.h"
#include "app/colorpicker/colorslider.h"
#include "app/colorpicker/colorwheel.h"
#include "app/widgets/styles.h"
#include "canvas/iconlibrary.h"

#include <QApplication>
#include <QCursor>
#include <QIntValidator>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace {

const char *const kPickingColor = "PickingColor";

qint64 addressOf(const SColorPicker *picker)
{
    return qint64(reinterpret_cast<quintptr>(picker));
}

qint64 armedAddress()
{
    // A property that was never set reads as 0, the same as the mode being off.
    return qApp->property(kPickingColor).toLongLong();
}

QPoint desktopOrigin()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry().topLeft() : QPoint();
}

QPixmap grabVirtualDesktop()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return QPixmap();
    const QRect desktop = primary->virtualGeometry();
    QPixmap composed(desktop.size());
    // Screens of unequal size leave gaps in the bounding rectangle, and a new pixmap's pixels are
    // undefined until filled.
    composed.fill(Qt::black);
    QPainter painter(&composed);
    for (QScreen *screen : primary->virtualSiblings()) {
        const QPixmap shot = screen->grabWindow(0);
        // One refused screen voids the whole capture, so the caller reports a failure instead of
        // picking from a black area.
        if (shot.isNull())
            return QPixmap();
        // Shots come in device pixels; laid out at each screen's logical
        // place, the cursor's logical position finds its pixel.
        painter.drawPixmap(screen->geometry().translated(-desktop.topLeft()), shot);
    }
    return composed;
}

SColorPicker::ScreenGrabber &screenGrabber()
{
    static SColorPicker::ScreenGrabber grabber = grabVirtualDesktop;
    return grabber;
}

// Qt 6's QIntValidator takes a number beyond the top but no longer than it
// ("300" over 255) as input still being typed, which would leave such a
// number standing in a field; refusing it keeps every field within range.
class ComponentValidator : public QIntValidator {
public:
    explicit ComponentValidator(QObject *parent)
        : QIntValidator(0, 255, parent)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const State state = QIntValidator::validate(input, pos);
        // An empty field stays Intermediate, since its text converts to 0; that lets the user
        // clear it before typing.
        return state == Intermediate && input.toInt() > top() ? Invalid : state;
    }
};

// The custom widget takes the place of the form's placeholder.
template <typename Widget>
Widget *inPlaceOf(QWidget *placeholder, Widget *widget)
{
    // geometry() is relative to the parent, so the widget and its placeholder must share one.
    widget->setGeometry(placeholder->geometry());
    placeholder->hide();
    return widget;
}

} // namespace

SColorPicker::SColorPicker(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setupUi(this);
    colorResult = inPlaceOf(labelColorResult, new SColorResult(this));
    colorSlider = inPlaceOf(verticalSliderColor, new SColorSlider(this));
    alphaSlider = inPlaceOf(horizontalSlider, new SAlphaSlider(this));
    colorWheel = inPlaceOf(labelColorWheel, new SColorWheel(this));

    // Children are deleted in the order they were made, so styles made after
    // the widgets outlive the widgets that use them.
    auto *sliderStyle = new MyProxyStyle;
    // setStyle() takes no ownership; the parent is what deletes the style.
    sliderStyle->setParent(this);
    colorSlider->setStyle(sliderStyle);
    alphaSlider->setStyle(sliderStyle);
    auto *buttonStyle = new MyStyle;
    buttonStyle->setParent(this);
    toolButtonPicker->setStyle(buttonStyle);
    const QImage icon = IconLibrary::iconImage(QStringLiteral("ColorPicker"), toolButtonPicker->width(),
                                                  toolButtonPicker->devicePixelRatioF());
    toolButtonPicker->setIcon(QIcon(QPixmap::fromImage(icon)));
    toolButtonPicker->setIconSize(toolButtonPicker->size());

    auto *validator = new ComponentValidator(this);
    for (QLineEdit *field : fields()) {
        field->setValidator(validator);
        connect(field, &QLineEdit::editingFinished, this, &SColorPicker::rgbaChanged);
    }
    connect(toolButtonPicker, &QToolButton::clicked, this, &SColorPicker::screenPickerClicked);
    connect(colorWheel, &SColorWheel::wheelClicked, this, &SColorPicker::wheelPicked);
    connect(colorSlider, &QSlider::valueChanged, this, &SColorPicker::valueMoved);
    connect(alphaSlider, &QSlider::valueChanged, this, &SColorPicker::alphaMoved);

    // A picker made while another one is picking leaves that mode alone.
    if (!qApp->property(kPickingColor).isValid())
        qApp->setProperty(kPickingColor, 0);
    // Brings every widget to the starting colour; setColor() itself reports nothing.
    setColor(current);
}

SColorPicker::~SColorPicker()
{
    // The mode must not outlive the picker it would hand the colour to.
    leavePickingMode();
}

void SColorPicker::showPicker()
{
    show();
}

void SColorPicker::hidePicker()
{
    hide();
}

bool SColorPicker::isPickerVisible() const
{
    return isVisible();
}

void SColorPicker::setColor(const QColor &color)
{
    if (!color.isValid())
        return;
    current = color;
    // The blockers last until the function returns. Without them, moving a slider here would call
    // valueMoved() or alphaMoved(), which would report a colour the user never made and replace
    // the exact one with a value rounded to a byte.
    std::vector<QSignalBlocker> quiet;
    for (QObject *widget : std::initializer_list<QObject *>{colorSlider, alphaSlider, colorWheel, lineEditR, lineEditG,
                                                            lineEditB, lineEditA})
        quiet.emplace_back(widget);

    colorResult->setColor(color);
    colorSlider->setColor(color);
    colorSlider->setValue(toByte(color.valueF()));
    alphaSlider->setValue(toByte(color.alphaF()));
    colorWheel->setColor(color);
    const std::array<int, 4> components = {color.red(), color.green(), color.blue(), color.alpha()};
    const std::array<QLineEdit *, 4> edits = fields();
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(QString::number(components[i]));
}

void SColorPicker::reportColor(const QColor &color)
{
    if (delegate)
        delegate->colorChanged(color);
}

QPoint SColorPicker::pickerPosition() const
{
    return pos();
}

void SColorPicker::movePicker(int x, int y)
{
    move(x, y);
}

bool SColorPicker::pickFromScreen(QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::NonClientAreaMouseButtonPress)
        return false;
    const qint64 address = armedAddress();
    if (address == 0)
        return false;
    // A nonzero address names a living picker, because the destructor clears the property when it
    // holds its own address.
    auto *picker = reinterpret_cast<SColorPicker *>(quintptr(address));
    event->accept();
    // Both outcomes below disarm the picker, so one press ends the mode whether or not the capture
    // works.
    const QImage desktop = screenGrabber()().toImage();
    if (desktop.isNull()) {
        picker->screenGrabFailed();
        return true;
    }
    // The desktop can start at negative coordinates. With its origin at (-1920, 0), a cursor at
    // (-1900, 50) reads pixel (20, 50).
    const QPoint at = QCursor::pos() - desktopOrigin();
    // A capture smaller than the desktop still gives its nearest pixel.
    const QPoint pixel(std::clamp(at.x(), 0, desktop.width() - 1), std::clamp(at.y(), 0, desktop.height() - 1));
    picker->setScreenPickerColor(desktop.pixelColor(pixel));
    return true;
}

void SColorPicker::setScreenGrabber(ScreenGrabber grabber)
{
    screenGrabber() = grabber ? std::move(grabber) : ScreenGrabber(grabVirtualDesktop);
}

void SColorPicker::rgbaChanged()
{
    const auto component = [](const QLineEdit *field) { return field->text().toInt(); };
    // A component outside 0 to 255 would make the colour invalid and takeUserColor() would drop
    // it; the validator keeps typed numbers within range.
    takeUserColor(QColor(component(lineEditR), component(lineEditG), component(lineEditB), component(lineEditA)));
}

void SColorPicker::screenPickerClicked()
{
    // Armed again (the button pressed from the keyboard), the cursor is not
    // pushed twice, so the one restore at the end of the mode clears it.
    if (armedAddress() == 0)
        QApplication::setOverrideCursor(Qt::CrossCursor);
    // This replaces the address of another armed picker, so the last one armed receives the
    // colour.
    qApp->setProperty(kPickingColor, addressOf(this));
    toolButtonPicker->setChecked(true);
}

void SColorPicker::setScreenPickerColor(const QColor &color)
{
    // The mode ends before the colour is reported, so the delegate runs with the property and
    // cursor already restored.
    disarmScreenPicker();
    takeUserColor(color);
}

void SColorPicker::wheelPicked(const QColor &wheelColor)
{
    // The wheel shows colours at full value, so only hue and saturation come from it. Picking pure
    // red while the current value is 0.5 gives about (128, 0, 0).
    takeUserColor(QColor::fromHsvF(wheelColor.hsvHueF(), wheelColor.hsvSaturationF(), current.valueF(), current.alphaF()));
}

void SColorPicker::valueMoved(int value)
{
    // Built as HSV, the colour keeps its hue and saturation even at value 0, so dragging down to
    // black and back up returns the same hue. Going through RGB would lose it.
    takeUserColor(QColor::fromHsvF(current.hsvHueF(), current.hsvSaturationF(), value / 255.0f, current.alphaF()));
}

void SColorPicker::alphaMoved(int alpha)
{
    QColor color = current;
    color.setAlpha(alpha);
    takeUserColor(color);
}

void SColorPicker::takeUserColor(const QColor &color)
{
    // setColor() would ignore an invalid colour, but reportColor() has no such check and would
    // pass it on.
    if (!color.isValid())
        return;
    // Shown first, so a delegate that asks for color() during the report gets the new one.
    setColor(color);
    reportColor(color);
}

void SColorPicker::leavePickingMode()
{
    // Destroying an idle picker must not end a mode that another one armed, nor pop its cursor.
    if (armedAddress() != addressOf(this))
        return;
    qApp->setProperty(kPickingColor, 0);
    QApplication::restoreOverrideCursor();
}

void SColorPicker::disarmScreenPicker()
{
    // The button is released even when another picker now holds the mode.
    leavePickingMode();
    toolButtonPicker->setChecked(false);
}

void SColorPicker::screenGrabFailed()
{
    disarmScreenPicker();
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                tr("The screen cannot be read here: this display does not allow programs to capture it."),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, whereas exec() would run a nested event loop inside the event filter
    // that led here. The box deletes itself when closed.
    box->open();
}

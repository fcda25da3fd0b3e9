#pragma once

#include "app/colorpicker/icolorpicker.h"
#include "ui_colorpicker.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

class QEvent;
class QLineEdit;
class SAlphaSlider;
class SColorResult;
class SColorSlider;
class SColorWheel;

// The floating colour window: a hue-and-saturation wheel, a value slider, an
// opacity slider, R, G, B, A fields, a swatch and a screen picker. Colours
// set from outside are shown quietly; every colour the user makes is handed
// to the delegate.
//
// Screen picking is a mode of the whole application, kept in its property
// "PickingColor": 0 while off, else the address of the picker that armed it.
// The cross cursor is the override cursor exactly while the mode is on.
class SColorPicker : public QWidget, public IColorPicker, private Ui_ColorPicker {
    Q_OBJECT
public:
    explicit SColorPicker(QWidget *parent = nullptr);
    ~SColorPicker() override;

    void setDelegate(IColorPickerDelegate *colorDelegate) { delegate = colorDelegate; }
    QColor color() const { return current; }

    void showPicker() override;
    void hidePicker() override;
    bool isPickerVisible() const override;
    // An invalid colour is ignored.
    void setColor(const QColor &color) override;
    void reportColor(const QColor &color) override;
    QPoint pickerPosition() const override;
    void movePicker(int x, int y) override;
    QSize pickerSize() const override { return size(); }

    // The application's event filter passes every event here. While the
    // mode is on, a mouse press in a window's client or non-client area
    // takes the colour under the pointer for the picker that armed it, and
    // the event is marked accepted. Returns whether the press was taken;
    // either way the filter lets the event through, so the press still
    // reaches the widget under the pointer.
    static bool pickFromScreen(QEvent *event);

    // Captures the whole virtual desktop, its top-left pixel at the
    // desktop's top-left; a null pixmap where the display refuses captures.
    using ScreenGrabber = std::function<QPixmap()>;
    // Replaces the capture, as tests do to stand in for such displays; an
    // empty function restores the real one.
    static void setScreenGrabber(ScreenGrabber grabber);

public Q_SLOTS:
    // Takes the colour from the four fields; an empty field counts as 0.
    void rgbaChanged();
    // Arms screen picking for this picker.
    void screenPickerClicked();
    // Ends screen picking with the colour picked from the screen.
    void setScreenPickerColor(const QColor &color);

private Q_SLOTS:
    void wheelPicked(const QColor &wheelColor);
    void valueMoved(int value);
    void alphaMoved(int alpha);

private:
    std::array<QLineEdit *, 4> fields() const { return {lineEditR, lineEditG, lineEditB, lineEditA}; }
    void takeUserColor(const QColor &color);
    // Ends the mode if this picker armed it.
    void leavePickingMode();
    void disarmScreenPicker();
    void screenGrabFailed();

    IColorPickerDelegate *delegate = nullptr;
    QColor current = Qt::white;
    SColorResult *colorResult = nullptr;
    SColorSlider *colorSlider = nullptr;
    SColorWheel *colorWheel = nullptr;
    SAlphaSlider *alphaSlider = nullptr;
};

#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>

// Told when the user has chosen a colour in the picker.
class IColorPickerDelegate {
public:
    virtual ~IColorPickerDelegate() = default;
    virtual void colorChanged(const QColor &color) = 0;
};

// The colour picker as the tool panel and the main window see it.
class IColorPicker {
public:
    virtual ~IColorPicker() = default;
    virtual void showPicker() = 0;
    virtual void hidePicker() = 0;
    virtual bool isPickerVisible() const = 0;
    // Shows the colour everywhere in the picker without telling the delegate.
    virtual void setColor(const QColor &color) = 0;
    // Hands the colour to the delegate, if there is one.
    virtual void reportColor(const QColor &color) = 0;
    virtual QPoint pickerPosition() const = 0;
    virtual void movePicker(int x, int y) = 0;
    // The window's size, to keep a restored position on the screen.
    virtual QSize pickerSize() const = 0;
};

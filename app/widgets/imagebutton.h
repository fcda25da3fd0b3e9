#pragma once

#include <QString>
#include <QToolButton>

class QPainter;

// A button that paints a vector icon of the icon library instead of the
// style's look: a tool icon by index, or any icon by name. With neither it
// paints nothing and serves as a clickable area over something drawn beneath.
class ImageButton : public QToolButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    QString iconName() const { return name; }
    void setIconName(const QString &iconName);
    // Index i >= 0 shows the tool icon "Tool_i" and takes precedence over the
    // name; -1 means none.
    int iconIndex() const { return index; }
    void setIconIndex(int iconIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hasVectorIcon() const { return index >= 0 || !name.isEmpty(); }
    void paintVectorIcon(QPainter &painter) const;

private:
    QString name;
    int index = -1;
};

// The colour picker's screen-pick button: the icon on a framed background
// that turns grey while picking is armed. Without a vector icon it shows its
// QIcon, which the picker renders from the library at the button's size.
class PickerButton : public ImageButton {
    Q_OBJECT
public:
    using ImageButton::ImageButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

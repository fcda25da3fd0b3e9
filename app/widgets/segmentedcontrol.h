#pragma once

#include <QToolButton>
#include <QVector>

class ImageButton;
class QPainter;

// The four-way paint-kind selector of the stroke or fill: solid, linear
// gradient, radial gradient, none. The control paints all four segments
// itself; each segment is an icon-less button on top that takes the click.
class SegmentedControl : public QToolButton {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    // Checks segment index without emitting anything; an index out of range
    // changes nothing.
    void select(int index);

    // 0 shows the stroke icon, 1 the fill icon.
    int role() const { return iconRole; }
    void setRole(int role);
    // Whether the colour picker currently edits this control's paint.
    bool isActive() const { return active; }
    void setActive(bool isActive);

Q_SIGNALS:
    // A segment was clicked, even one already checked.
    void controlClick(int index);

public Q_SLOTS:
    void btClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFrame(QPainter &painter) const;
    void paintSeparators(QPainter &painter) const;
    void paintSegment(QPainter &painter, int index) const;

    QVector<ImageButton *> segments;
    int iconRole = 0;
    bool active = false;
};

#pragma once

#include <QColor>
#include <QLabel>

// The swatch of the current colour, laid over black and white halves so
// that a translucent colour shows how it covers dark and light alike.
class SColorResult : public QLabel {
    Q_OBJECT
public:
    explicit SColorResult(QWidget *parent = nullptr);

    QColor color() const { return current; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor current = Qt::white;
};

#pragma once

#include <QImage>
#include <QToolButton>

// A thumbnail: one image scaled to fit the widget, centred, kept in
// proportion.
class ImageView : public QToolButton {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    QImage image() const { return picture; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture;
};

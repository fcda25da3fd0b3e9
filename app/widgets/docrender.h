#pragma once

#include "canvas/render.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

class CanvasController;
class SDocGLRender;

// The canvas: shows the current document and hands the mouse to the
// controller. It paints through a backing image, or lets its OpenGL child
// paint straight onto a multisampled surface; the child passes its mouse
// events on to this widget, so input takes one way in both modes.
class SDocRender : public QWidget, public SRender {
    Q_OBJECT

public:
    explicit SDocRender(QWidget *parent = nullptr);

    void setController(CanvasController *controller);
    // The receiver of context-menu actions: an object with a command() slot
    // that reads the sending action's data as a command id.
    void setCommandReceiver(QObject *receiver) { commandReceiver = receiver; }
    // Files named on the command line, opened at the first resize.
    QStringList startupFiles;

    void setUseOpenGL(bool on);
    bool useOpenGL() const { return openGL; }
    SDocGLRender *glCanvas() const { return glChild; }

    // SRender
    void redraw() override;
    QRect widgetRect() const override;
    void setCursorShape(Qt::CursorShape shape) override;

Q_SIGNALS:
    // A start-up file to open; the window opens it and reports failures.
    void openFileRequested(const QString &path);
    // The pointer moved over the canvas, here in document units.
    void pointerMoved(const QPointF &documentPoint);
    // A frame was painted (raster or OpenGL): the view or the selection may
    // have changed.
    void framePainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void openContextMenu(const QPointF &pos, const QPoint &globalPos);

    CanvasController *controller = nullptr;
    QObject *commandReceiver = nullptr;
    SDocGLRender *glChild = nullptr;
    bool openGL = false;
    QImage backing;
};

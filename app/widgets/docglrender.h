#pragma once

#include "canvas/render.h"

#include <QOpenGLWidget>

class CanvasController;

// The OpenGL back end of the canvas: the same frame, painted straight onto
// an 8-sample multisampled surface. It handles no mouse events; they pass
// to the raster canvas behind it.
class SDocGLRender : public QOpenGLWidget, public SRender {
    Q_OBJECT

public:
    explicit SDocGLRender(QWidget *parent = nullptr);
    void setController(CanvasController *c) { controller = c; }

    // SRender
    void redraw() override { QOpenGLWidget::update(); }
    QRect widgetRect() const override { return QRect(0, 0, width(), height()); }
    void setCursorShape(Qt::CursorShape shape) override;

protected:
    void paintGL() override;

private:
    CanvasController *controller = nullptr;
};

// A hidden OpenGL widget that checks the fixed-function pipeline with one
// shaded triangle; it is made once per process and never shown.
class SPathGLRender : public QOpenGLWidget {
    Q_OBJECT

public:
    static SPathGLRender *instance();

protected:
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    SPathGLRender() = default;
};

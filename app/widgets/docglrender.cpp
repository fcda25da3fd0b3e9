/*
 * Paints the controller's frame with a QPainter on an OpenGL widget, and keeps a hidden helper
 * widget that draws with plain OpenGL calls. After a frame the controller runs afterPaint, and
 * then the raster canvas, if it is the parent, emits framePainted as it does for its own frames.
 */
#include "app/widgets/docglrender.h"

#include "app/widgets/docrender.h"
#include "canvas/controller.h"

#include <QPainter>

#include <GL/gl.h>

SDocGLRender::SDocGLRender(QWidget *parent)
    : QOpenGLWidget(parent)
{
    // The format has to be set before the widget creates its context.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(8);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    setFormat(format);
}

void SDocGLRender::setCursorShape(Qt::CursorShape shape)
{
    // The cursor shows on the canvas behind as well as on this child.
    setCursor(shape);
    if (parentWidget())
        parentWidget()->setCursor(shape);
}

void SDocGLRender::paintGL()
{
    QPainter painter(this);
    if (!controller) {
        painter.fillRect(rect(), QColor(180, 180, 180));
        return;
    }
    controller->paintFrame(painter, widgetRect());
    // Ended by hand, so painting is finished before afterPaint runs.
    painter.end();
    controller->afterPaint();
    if (auto *canvas = qobject_cast<SDocRender *>(parentWidget()))
        Q_EMIT canvas->framePainted();
}

SPathGLRender *SPathGLRender::instance()
{
    // Built on the first call, which needs an existing QApplication.
    static SPathGLRender *helper = [] {
        auto *widget = new SPathGLRender;
        widget->setGeometry(0, 0, 0, 0);
        widget->hide();
        return widget;
    }();
    return helper;
}

void SPathGLRender::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
}

void SPathGLRender::paintGL()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glScalef(0.5f, 0.5f, 0.5f);
    glBegin(GL_TRIANGLES);
    glColor3f(1, 1, 0.5f);
    glVertex2f(0, 1);
    glColor3f(1, 0, 0.5f);
    glVertex2f(-1, -1);
    glColor3f(0.2f, 0, 1);
    glVertex2f(1, -1);
    glEnd();
}

/*
 * Paints the controller's frame into a backing image and passes mouse and wheel input on to the
 * controller. An OpenGL child of the same size covers the canvas when that back end is on;
 * setUseOpenGL decides which of the two the controller draws to. Until setController is called,
 * input is ignored and nothing is painted.
 */
#include "app/widgets/docrender.h"

#include "app/menubuilder.h"
#include "app/widgets/docglrender.h"
#include "canvas/controller.h"

#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <atomic>

namespace {

// The start-up files are opened by the first canvas of the process only.
std::atomic<int> canvasesResized{0};

} // namespace

SDocRender::SDocRender(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    glChild = new SDocGLRender(this);
    glChild->setGeometry(rect());
    glChild->hide();
    SPathGLRender::instance();
}

void SDocRender::setController(CanvasController *c)
{
    controller = c;
    // Applies a back end chosen earlier: without a controller, setUseOpenGL only stores the flag
    // and returns.
    setUseOpenGL(openGL);
}

void SDocRender::setUseOpenGL(bool on)
{
    openGL = on;
    if (!controller)
        return;
    if (on) {
        controller->setRender(glChild);
        glChild->setController(controller);
        glChild->show();
    } else {
        controller->setRender(this);
        glChild->setController(nullptr);
        glChild->hide();
    }
    controller->render()->redraw();
}

void SDocRender::redraw()
{
    QWidget::update();
}

QRect SDocRender::widgetRect() const
{
    return QRect(0, 0, width(), height());
}

void SDocRender::setCursorShape(Qt::CursorShape shape)
{
    setCursor(shape);
}

void SDocRender::paintEvent(QPaintEvent *)
{
    if (openGL || !controller)
        return;
    // The frame is painted at the screen's pixel density: one backing pixel
    // per device pixel, so edges and text stay as sharp as an export.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The image is kept between frames and made anew only when size or density changes. A canvas
    // of 800 by 600 at ratio 1.5 needs 1200 by 900 pixels.
    if (backing.size() != pixels || backing.devicePixelRatio() != ratio) {
        backing = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        backing.setDevicePixelRatio(ratio);
    }
    {
        // The inner scope ends this painter before afterPaint runs and the image is drawn.
        QPainter painter(&backing);
        controller->paintFrame(painter, widgetRect());
    }
    controller->afterPaint();
    QPainter(this).drawImage(0, 0, backing);
    Q_EMIT framePainted();
}

void SDocRender::resizeEvent(QResizeEvent *)
{
    glChild->setGeometry(rect());
    // The counter goes up before controller is tested, so the first resize in the process uses up
    // the turn either way. Controller and start-up files have to be set before it.
    if (canvasesResized++ > 0 || !controller)
        return;
    if (startupFiles.isEmpty() && !controller->currentDocument()) {
        controller->newDocument(640, 480);
        return;
    }
    for (const QString &path : startupFiles) {
        if (QFileInfo(path).isFile()) // a name that is no file is skipped without a word
            Q_EMIT openFileRequested(path);
    }
}

void SDocRender::mousePressEvent(QMouseEvent *event)
{
    if (!controller)
        return;
    // Set first, so the press is handled with the keys held at that moment.
    controller->setModifiers(event->modifiers());
    if (event->button() == Qt::LeftButton)
        controller->leftPress(event->position());
    else if (event->button() == Qt::RightButton)
        controller->rightPress(event->position());
    else if (event->button() == Qt::MiddleButton)
        controller->beginPan(event->position());
}

void SDocRender::mouseReleaseEvent(QMouseEvent *event)
{
    if (!controller)
        return;
    controller->setModifiers(event->modifiers());
    if (event->button() == Qt::MiddleButton) {
        controller->endPan();
    } else if (event->button() == Qt::LeftButton) {
        controller->leftRelease(event->position());
    } else if (event->button() == Qt::RightButton) {
        // The controller decides whether the release opens the menu.
        if (controller->rightRelease(event->position()))
            openContextMenu(event->position(), event->globalPosition().toPoint());
    }
}

void SDocRender::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (controller && event->button() == Qt::LeftButton) {
        controller->setModifiers(event->modifiers());
        controller->leftDoubleClick(event->position());
    }
}

void SDocRender::mouseMoveEvent(QMouseEvent *event)
{
    if (controller) {
        controller->setModifiers(event->modifiers());
        controller->move(event->position());
        // Reported in document coordinates: with a view scaled by 2 and shifted by 100, 50, the
        // widget point 300, 250 becomes 100, 100.
        if (controller->currentDocument())
            Q_EMIT pointerMoved(controller->viewTransform().inverted().map(event->position()));
    }
}

void SDocRender::wheelEvent(QWheelEvent *event)
{
    if (controller)
        controller->wheel(event->position(), event->angleDelta().y());
}

void SDocRender::openContextMenu(const QPointF &pos, const QPoint &globalPos)
{
    const QList<MenuItem> items = controller->contextMenuItems(pos);
    if (items.isEmpty())
        return;
    QMenu menu(this);
    addMenuItems(&menu, items, [this](QAction *action) {
        if (commandReceiver)
            connect(action, SIGNAL(triggered()), commandReceiver, SLOT(command()));
    });
    // Blocks until the menu closes, so a chosen command has been triggered before
    // contextMenuClosed runs.
    menu.exec(globalPos);
    controller->contextMenuClosed();
}

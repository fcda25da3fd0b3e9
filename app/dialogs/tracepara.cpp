#include "app/dialogs/tracepara.h"

#include "canvas/controller.h"
#include "model/imagestore.h"
#include "trace/traceshapes.h"
#include "trace/tracer.h"

TracePara::TracePara(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setupUi(this);
    progressBarBusy->hide();
    connect(horizontalSliderTolerance, SIGNAL(valueChanged(int)), this, SLOT(reTrace(int)));
    connect(horizontalSliderNoise, SIGNAL(valueChanged(int)), this, SLOT(reTrace(int)));
    connect(checkBox2Color, SIGNAL(stateChanged(int)), this, SLOT(reTrace(int)));
    connect(pushButtonOK, SIGNAL(clicked()), this, SLOT(OKClick()));
    connect(pushButtonCancel, SIGNAL(clicked()), this, SLOT(cancelClick()));
    connect(&thread, SIGNAL(finished()), this, SLOT(traceFinished()));
}

TracePara::~TracePara()
{
    // The engine is process-wide: a trace still running must end before the
    // panel (and the thread object) go.
    thread.wait();
}

void TracePara::setController(CanvasController *canvasController)
{
    controller = canvasController;
}

bool TracePara::startTrace()
{
    // The engine is loaded only between traces: a start while one runs is
    // refused, as a re-trace is.
    if (thread.isRunning() || !controller || !controller->currentDocument())
        return false;
    // No image kept: sliders moved after a start without one trace nothing.
    thread.image = QImage();
    const auto &selection = controller->selection();
    const SShape *image = selection.isEmpty() ? nullptr : selection.first();
    if (!image || image->type != ShapeImage)
        return false;
    ++n;
    controller->beginTrace();
    placement = placementBeside(*image);
    thread.image = ImageStore::instance().image(image->imageId);
    return !thread.image.isNull() && launch();
}

void TracePara::reTrace(int)
{
    if (thread.isRunning() || thread.image.isNull())
        return;
    launch();
}

bool TracePara::launch()
{
    takeParameters();
    if (!thread.startTrace())
        return false;
    progressBarBusy->show();
    return true;
}

void TracePara::takeParameters()
{
    TraceParameters &parameters = Tracer::instance().parameters;
    parameters.pathTolerance = horizontalSliderTolerance->value() * 0.25f + 0.5f;
    parameters.noiseLevel = horizontalSliderNoise->value() + 1;
    parameters.twoColours = checkBox2Color->isChecked();
}

void TracePara::traceFinished()
{
    if (controller)
        controller->applyTrace(Tracer::instance(), n, placement);
    progressBarBusy->hide();
}

void TracePara::OKClick()
{
    hide();
}

void TracePara::cancelClick()
{
    if (controller)
        controller->removeTrace(n);
    hide();
}

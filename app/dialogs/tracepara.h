#pragma once

#include "geometry/matrix.h"
#include "trace/tracethread.h"
#include "ui_tracepara.h"

#include <QWidget>

class CanvasController;

// The live-trace panel: traces the selected image on a worker thread and
// traces it again whenever a parameter changes, replacing the previous
// result. OK keeps the result, Cancel removes it; the whole trace, however
// often repeated, is one undo step.
class TracePara : public QWidget, private Ui_TracePara {
    Q_OBJECT

public:
    explicit TracePara(QWidget *parent = nullptr);
    ~TracePara() override;

    void setController(CanvasController *controller);
    // The number of the current trace: its shapes are named "Trace_" and it.
    int traceNumber() const { return n; }
    bool isTracing() const { return thread.isRunning(); }

public Q_SLOTS:
    // Starts a new trace of the first selected shape; false when that is not
    // an image or a trace is still running.
    bool startTrace();
    void reTrace(int);
    void traceFinished();
    void OKClick();
    void cancelClick();

private:
    // The engine's parameters from the sliders and the check box.
    void takeParameters();
    bool launch();

    CanvasController *controller = nullptr;
    STraceThread thread;
    int n = 0;
    SMatrix placement;
};
